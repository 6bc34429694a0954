// The mod-set text and identity by which two players agree on one set of mods for online play, the check and
// the adoption of a host's set, and the row lists of a lobby screen.
#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

#include "mods/mod_catalog.h"
#include "mods/mod_runtime.h"
#include "util/sha256.h"

namespace {

// One line of a mod-set text as read.
struct SetLine {
    std::string package;
    std::string version;
    std::string feature;
    // The pairs keep the order of the line and repeats are not removed; when adopt writes them
    // into a selection, the last one wins.
    std::vector<std::pair<std::string, std::string>> options;
};

// A fixed list of characters, unlike std::isspace, does not vary with the locale and is defined
// for negative char values.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// True when every line is well formed; the lines read before a malformed one stay in `lines`.
bool parse_set(std::string_view text, std::vector<SetLine>& lines) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Lets a text with CRLF line ends parse the same way as one with plain newlines.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // An empty set is written as "(none)", so that line adds nothing and is not an error.
        if (line.empty() || line == "(none)") continue;

        const size_t at = line.find('@');
        if (at == std::string_view::npos || at == 0) return false;
        // The slash is sought from the '@' on, so a slash in front of it stays in the package
        // name. The version ends at the first slash after the '@'.
        const size_t slash = line.find('/', at);
        if (slash == std::string_view::npos) return false;
        SetLine read;
        read.package = std::string(line.substr(0, at));
        read.version = std::string(line.substr(at + 1, slash - at - 1));
        std::vector<std::string_view> words;
        std::string_view rest = line.substr(slash + 1);
        // Splits the rest of the line at runs of white space, so an option value cannot contain a
        // space. The first word is the feature and the others are options.
        for (size_t i = 0; i < rest.size();) {
            while (i < rest.size() && is_space(rest[i]))
                ++i;
            size_t j = i;
            while (j < rest.size() && !is_space(rest[j]))
                ++j;
            if (j > i) words.push_back(rest.substr(i, j - i));
            i = j;
        }
        if (words.empty()) return false;
        read.feature = std::string(words[0]);
        for (size_t w = 1; w < words.size(); ++w) {
            // The first equals sign separates id and value: "a=b=c" gives the value "b=c" and "a="
            // an empty one, but "=b" has no id and makes the whole text malformed.
            const size_t equals = words[w].find('=');
            if (equals == std::string_view::npos || equals == 0) return false;
            read.options.emplace_back(std::string(words[w].substr(0, equals)),
                                      std::string(words[w].substr(equals + 1)));
        }
        lines.push_back(std::move(read));
    }
    return true;
}

} // namespace

namespace NESZorvat {

void copy_out(char* out, size_t size, std::string_view text) {
    if (!out || size == 0) return;
    // One byte is kept for the terminating zero, so a longer text is cut: with a size of 4,
    // "abcdef" arrives as "abc". A null buffer or a size of 0 writes nothing.
    const size_t length = std::min(text.size(), size - 1);
    memcpy(out, text.data(), length);
    out[length] = 0;
}

namespace {

// The length of the text `make` gives, copied out as a flat function hands texts out; 0 and an empty text
// when it throws.
template <typename Make>
size_t hand_out(char* buffer, size_t size, Make make) {
    try {
        const std::string text = make();
        copy_out(buffer, size, text);
        // This is the full length, without the terminating zero, even when the copy was cut. A
        // caller can therefore compare it with the buffer size, or pass a null buffer to learn the
        // length first.
        return text.size();
    } catch (...) {
        copy_out(buffer, size, "");
        return 0;
    }
}

} // namespace

std::string hex32(const uint8_t digest[32]) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text(64, '0');
    for (int i = 0; i < 32; ++i) {
        // The high half of a byte comes first, so 0xAF becomes "af".
        text[2 * i] = kDigits[digest[i] >> 4];
        text[2 * i + 1] = kDigits[digest[i] & 15];
    }
    return text;
}

namespace {

// The SHA-256 of every regular file of the package in path order: relative path, size, bytes. Empty when
// the walk or a file fails after the walk has started.
std::string package_digest(const Package& package) {
    ZmodSha256Context context;
    zmod_sha256_init(&context);
    std::vector<fs::path> files;
    std::error_code code;
    fs::recursive_directory_iterator walk(package.root, code);
    if (!code) {
        for (const fs::recursive_directory_iterator end; walk != end; walk.increment(code)) {
            if (code) return {};
            const bool regular = walk->is_regular_file(code);
            if (code) return {};
            if (regular) files.push_back(walk->path());
        }
        if (code) return {};
    }
    // A directory walk has no fixed order, so the files are sorted; otherwise equal packages could
    // give different digests.
    std::sort(files.begin(), files.end());
    std::vector<char> block(65536);
    for (const fs::path& file : files) {
        const fs::path relative = file.lexically_relative(package.root);
        if (relative.empty()) return {};
        const uint64_t size = fs::file_size(file, code);
        if (code) return {};
        // Path and size go in front of the bytes, so moving content from one file to the next
        // changes the digest. generic_string writes forward slashes on each platform, which keeps
        // the paths alike between systems.
        const std::string head = relative.generic_string() + "\n" + std::to_string(size) + "\n";
        zmod_sha256_update(&context, head.data(), head.size());
        std::ifstream in(file, std::ios::binary);
        if (!in) return {};
        while (in) {
            in.read(block.data(), static_cast<std::streamsize>(block.size()));
            // The last read normally comes up short and sets the fail state, which ends the loop,
            // but its bytes still count; gcount tells how many there are.
            if (in.gcount() > 0) zmod_sha256_update(&context, block.data(), static_cast<size_t>(in.gcount()));
        }
        // Reaching the end of the file also stops the loop, so only the bad state is taken as a
        // read error.
        if (in.bad()) return {};
    }
    uint8_t digest[32];
    zmod_sha256_final(&context, digest);
    return hex32(digest);
}

// Null when either the package or that version of it is not in the catalog.
const Package* catalog_version(const Runtime& runtime, std::string_view id, std::string_view version) {
    const auto package = runtime.catalog.find(id);
    if (package == runtime.catalog.end()) return nullptr;
    const auto found = package->second.find(std::string(version));
    return found == package->second.end() ? nullptr : &found->second;
}

} // namespace

// Hashes the set text together with a digest of the files of each package it names, so players
// with the same text but different package files get different identities. The text is hashed
// exactly as given, including the order of its lines.
std::string set_identity(Runtime& runtime, std::string_view text) {
    std::set<std::string> prefixes;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const size_t at = line.find('@');
        if (at == std::string_view::npos) continue;
        const size_t slash = line.find('/', at);
        if (slash != std::string_view::npos) prefixes.emplace(line.substr(0, slash));
    }
    std::string input = "nes-modset/1\n";
    input += text;
    for (const std::string& prefix : prefixes) {
        const size_t at = prefix.find('@');
        std::string digest;
        if (const Package* package = catalog_version(runtime, prefix.substr(0, at), prefix.substr(at + 1))) {
            // Package files are hashed once per id and version, and later calls take the digest
            // from this cache. The empty entry is stored before the work begins, so it also
            // remains if package_digest throws.
            const std::string key = package->id + "@" + package->version;
            const auto cached = runtime.package_digests.find(key);
            if (cached != runtime.package_digests.end()) {
                digest = cached->second;
            } else {
                runtime.package_digests[key] = ""; // a failed computation stays cached as empty
                digest = runtime.package_digests[key] = package_digest(*package);
            }
        }
        input += prefix + "#" + digest + "\n";
    }
    uint8_t digest[32];
    zmod_sha256_compute(input.data(), input.size(), digest);
    return hex32(digest);
}

namespace {

// 0 when every line can be honoured, else 1 to 3 with the reason.
int honourable(Runtime& runtime, const std::vector<SetLine>& lines, std::string& reason) {
    // The first line that fails decides the result: 1 for a missing package, 2 for a missing
    // version, 3 for an unknown feature, option or value. The selection is not touched.
    for (const SetLine& line : lines) {
        const auto versions = runtime.catalog.find(line.package);
        if (versions == runtime.catalog.end() || versions->second.empty()) {
            reason = "missing mod: " + line.package;
            return 1;
        }
        const auto found = versions->second.find(line.version);
        if (found == versions->second.end()) {
            reason = line.package + " needs version " + line.version;
            return 2;
        }
        const Package& package = found->second;
        if (!find_feature(package, line.feature)) {
            reason = line.package + " has no feature " + line.feature;
            return 3;
        }
        for (const auto& [id, value] : line.options) {
            const Option* option = find_option(package, line.feature, id);
            if (!option) {
                reason = line.package + " has no option " + id;
                return 3;
            }
            if (!validate_option_value(*option, value, nullptr)) {
                reason = id + "=" + value + " is not available here";
                return 3;
            }
        }
    }
    return 0;
}

std::string expected_text(const char* text, const std::vector<SetLine>& lines) {
    // A text without any set line, such as an empty one, is compared as "(none)\n". Otherwise the
    // text is used as it came, so the comparison is exact to the byte, including line order and
    // line ends.
    return lines.empty() ? std::string("(none)\n") : std::string(text);
}

bool stored_enabled(const Selection& selection, const FeatureKey& key) {
    const auto package = selection.find(key.first);
    // A package or feature with no stored entry counts as off.
    if (package == selection.end()) return false;
    const auto feature = package->second.features.find(key.second);
    return feature != package->second.features.end() && feature->second.enabled;
}

std::string diagnostic_text(Runtime& runtime, const Diagnostic& d) {
    const Package* package = selected_package(runtime, d.package_id);
    // Falls back to the id when the package is not selected or has no name. A typical result is
    // "Pack / Wide needs code: message", where the code part is left out if it is empty.
    std::string text = package && !package->name.empty() ? package->name : d.package_id;
    if (const Feature* feature = package ? find_feature(*package, d.feature_id) : nullptr)
        text += " / " + (feature->name.empty() ? feature->id : feature->name);
    text += " needs ";
    text += d.code.empty() ? d.message : d.code + ": " + d.message;
    return text;
}

// Returns 0 when the host's set is in place. message must arrive empty, because the later steps
// take any text in it as a failure.
int adopt(Runtime& runtime, const char* text, std::string& message) {
    if (!runtime.loaded) {
        message = "the mod catalog is not loaded";
        return 1;
    }
    std::vector<SetLine> lines;
    if (!text || !parse_set(text, lines)) {
        message = "the host's mod set is not readable";
        return 3;
    }
    if (int code = honourable(runtime, lines, message)) return code;

    // Kept for two uses: to put the selection back when a later test fails, and to become the
    // saved selection when adoption succeeds.
    const Selection before = runtime.selection;
    // First turns off the features of the listed packages and marks that as explicit, so a feature
    // of theirs that the host does not name is off. The host's lines then switch on their own
    // features, so this loop must run first.
    for (const Package* package : catalog_packages(runtime)) {
        PackageSelection& entry = runtime.selection[package->id];
        if (entry.version.empty()) entry.version = package->version;
        for (const Feature& feature : package->features) {
            FeatureSelection& chosen = entry.features[feature.id];
            chosen.enabled = false;
            chosen.is_explicit = true;
        }
    }
    for (const SetLine& line : lines) {
        PackageSelection& entry = runtime.selection[line.package];
        entry.version = line.version;
        FeatureSelection& chosen = entry.features[line.feature];
        chosen.enabled = true;
        chosen.is_explicit = true;
        for (const auto& [id, value] : line.options)
            chosen.values[id] = value;
    }
    // Copied before validate() runs, so the lock test below compares what the host's lines asked
    // for.
    const Selection adopted = runtime.selection;
    Validation validation = validate(runtime);
    if (validation.ok) {
        // A valid selection is not enough: the set text it produces must equal the host's, or the
        // two sides would differ without notice.
        if (effective_set_text(runtime) != expected_text(text, lines))
            message = "the host's mod set could not be reproduced here";
    } else if (validation.diagnostics.empty()) {
        message = "the host's mod set does not validate here";
    } else {
        message = diagnostic_text(runtime, validation.diagnostics.front());
    }
    if (message.empty())
        for (const FeatureKey& key : runtime.locked_features)
            if (stored_enabled(before, key) != stored_enabled(adopted, key)) {
                message = "match the host's mods in the launcher, then restart the game";
                break;
            }
    if (!message.empty()) {
        runtime.selection = before;
        // The restored selection is validated again, so that the stored validation describes it
        // and not the attempt that failed.
        runtime.validation = validate(runtime);
        return 3;
    }
    // Only the first adoption saves the player's selection. If a second host's set is adopted
    // before the first is ended, before holds the first host's set and must not replace the saved
    // one.
    if (!runtime.temporary_active) {
        runtime.saved_selection = before;
        runtime.temporary_active = true;
    }
    runtime.validation = std::move(validation);
    return 0;
}

bool local_only_feature(const Feature& feature) {
    // One local-only plugin is enough to keep the whole feature out of the planned rows.
    return std::any_of(feature.plugins.begin(), feature.plugins.end(),
                       [](const PluginRef& plugin) { return is_local_only_plugin(plugin.id); });
}

bool row_fits(const std::string& id, const std::string& version) {
    // The extra 1 is for the terminating zero. Id and version identify a package, so a row is left
    // out rather than holding a cut one; name and feature list may be cut.
    return id.size() + 1 <= sizeof(NesModSetRow::id) && version.size() + 1 <= sizeof(NesModSetRow::version);
}

void fill_row(NesModSetRow& row, const Package& package, std::string_view features) {
    // Clears the whole row first, so no bytes of an earlier use remain behind the short texts.
    memset(&row, 0, sizeof row);
    copy_out(row.id, sizeof row.id, package.id);
    copy_out(row.version, sizeof row.version, package.version);
    copy_out(row.name, sizeof row.name, package.name.empty() ? package.id : package.name);
    copy_out(row.features, sizeof row.features, features);
}

} // namespace

} // namespace NESZorvat

using namespace NESZorvat;

unsigned nes_mod_runtime_effective_set_c(char* buffer, unsigned size) {
    return static_cast<unsigned>(hand_out(buffer, size, [] {
        Runtime& runtime = state();
        return runtime.loaded ? effective_set_text(runtime) : std::string("(none)\n");
    }));
}

unsigned nes_mod_runtime_offer_identity_c(char* buffer, unsigned size) {
    return static_cast<unsigned>(hand_out(buffer, size, [] {
        Runtime& runtime = state();
        return runtime.loaded ? set_identity(runtime, effective_set_text(runtime)) : std::string();
    }));
}

size_t nes_mod_runtime_committed_identity_c(char* buffer, size_t size) {
    return hand_out(buffer, size, [] {
        Runtime& runtime = state();
        // Uses the text stored at the commit and not the current selection, so later changes to
        // the selection do not alter it. Before a commit the result is empty.
        return runtime.loaded && runtime.committed ? set_identity(runtime, runtime.committed_set_text)
                                                   : std::string();
    });
}

unsigned nes_mod_runtime_check_set_c(const char* text, char* message, unsigned size) {
    try {
        Runtime& runtime = state();
        std::vector<SetLine> lines;
        std::string reason;
        unsigned code = 0;
        if (!text || !parse_set(text, lines)) {
            reason = "the host's mod set is not readable";
            code = 3;
        } else if (expected_text(text, lines) != effective_set_text(runtime)) {
            code = static_cast<unsigned>(honourable(runtime, lines, reason));
            // The host's set could be honoured here but is not the one selected, so it is still
            // reported as a mismatch.
            if (code == 0) {
                reason = "your mod selection differs from the host's";
                code = 3;
            }
        }
        copy_out(message, size, reason);
        return code;
    } catch (...) {
        copy_out(message, size, "the host's mod set could not be checked");
        return 3;
    }
}

int nes_mod_runtime_adopt_set_c(const char* text, char* message, unsigned size) {
    Runtime& runtime = state();
    std::string reason;
    int code;
    try {
        code = adopt(runtime, text, reason);
    } catch (...) {
        reason = "the host's mod set could not be adopted";
        code = 3;
    }
    // The message is written on success too, where it is empty, so the caller's buffer does not
    // keep an old text.
    copy_out(message, size, reason);
    return code;
}

void nes_mod_runtime_end_temporary_c() {
    // Exceptions are stopped here, so that they do not leave through this flat interface.
    try {
        Runtime& runtime = state();
        if (runtime.temporary_active) end_temporary(runtime);
    } catch (...) {
    }
}

int nes_mod_runtime_plan_rows_c(NesModSetRow* rows, int capacity) {
    try {
        Runtime& runtime = state();
        if (!rows || capacity <= 0 || !runtime.loaded) return 0;
        int count = 0;
        for (const Package* package : catalog_packages(runtime)) {
            if (count >= capacity) break;
            std::string features;
            for (const Feature& feature : package->features)
                if (feature_enabled(runtime, *package, feature) && !local_only_feature(feature))
                    features += (features.empty() ? "" : ",") + feature.id;
            // A package without a feature to list, or with an id that does not fit, takes no row,
            // so count grows only with rows that are filled. Two features appear as "a,b".
            if (features.empty() || !row_fits(package->id, package->version)) continue;
            fill_row(rows[count++], *package, features);
        }
        return count;
    } catch (...) {
        return 0;
    }
}

int nes_mod_runtime_installed_rows_c(NesModSetRow* rows, int capacity) {
    try {
        Runtime& runtime = state();
        if (!rows || capacity <= 0 || !runtime.loaded) return 0;
        int count = 0;
        for (const auto& [id, versions] : runtime.catalog)
            for (const auto& [version, package] : versions) {
                // Each installed version gets its own row, and a full array ends the listing; the
                // return value is the number of rows filled.
                if (count >= capacity) return count;
                if (row_fits(id, version)) fill_row(rows[count++], package, "");
            }
        return count;
    } catch (...) {
        return 0;
    }
}

int nes_mod_runtime_have_package_c(const char* id, const char* version, char* name, unsigned size) {
    // Emptied first, so the early returns below leave a valid empty text.
    copy_out(name, size, "");
    if (!id) return -1;
    const Runtime& runtime = state();
    const auto versions = runtime.catalog.find(std::string_view(id));
    if (versions == runtime.catalog.end() || versions->second.empty()) return -1;
    const Package& lowest = versions->second.begin()->second;
    // The name comes from the first version in the map's order, and is given even when the version
    // asked for is not there.
    copy_out(name, size, lowest.name.empty() ? lowest.id : lowest.name);
    if (!version || !*version) return 1;
    // 1 means the version is present, 0 that only other versions are; -1 above means the package
    // is not installed at all. Without a version, any installed one counts.
    return versions->second.count(std::string(version)) ? 1 : 0;
}
