// The mod catalog's readers of downloaded and player-edited text.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "mods/cyc_cheat.h"
#include "mods/mod_catalog.h"
#include "mods/mod_runtime.h"
#include "tests/fuzz/targets.h"
#include "tests/mods/fixtures.h"
#include "tests/mods/package_json.h"
#include "tests/support/files.h"
#include "util/zip.h"

namespace {

using namespace NESZorvat;

void require(bool promise_kept, const char* promise) {
    if (promise_kept) return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

std::string_view text_of(ByteSpan input) {
    return {reinterpret_cast<const char*>(input.data()), input.size()};
}

size_t line_count(std::string_view text) {
    size_t lines = 0;
    for (const char c : text)
        lines += c == '\n';
    return lines + (!text.empty() && text.back() != '\n');
}

// The line number that ends a message, when one does.
std::optional<size_t> line_of(const std::string& message) {
    const size_t digits = message.find_last_not_of("0123456789");
    if (digits == std::string::npos || digits + 1 == message.size() ||
        !message.substr(0, digits + 1).ends_with("line "))
        return std::nullopt;
    return std::strtoull(message.c_str() + digits + 1, nullptr, 10);
}

// AddressSanitizer refuses blocks over 32 MiB here, and a refused `new` aborts rather than throws. An archive
// whose member claims more is rightly unpacked into a block of that size, so such inputs are left out.
constexpr uint64_t kLargestMemberToExtract = 16 << 20;

bool claims_large_member(ByteSpan input) {
    std::vector<zorvat::mods::ZipEntry> entries;
    zorvat::mods::parse_zip(input, entries, nullptr);
    return std::any_of(entries.begin(), entries.end(), [](const zorvat::mods::ZipEntry& entry) {
        return entry.uncompressed_size > kLargestMemberToExtract;
    });
}

bool ids_valid(const Package& package) {
    bool valid = valid_id(package.id);
    for (const Feature& feature : package.features) {
        valid &=
            valid_id(feature.id) && (feature.exclusive_group.empty() || valid_id(feature.exclusive_group));
        for (const std::string& group : feature.exclusive_groups)
            valid &= valid_id(group);
        for (const PluginRef& plugin : feature.plugins)
            valid &= valid_id(plugin.id) && (plugin.when_option.empty() || valid_id(plugin.when_option));
    }
    for (const Option& option : package.options)
        valid &= valid_id(option.id);
    for (const ExternalRom& rom : package.external_roms)
        valid &= valid_id(rom.id);
    for (const HdPack& pack : package.hd_packs)
        valid &= (pack.resource_id.empty() || valid_id(pack.resource_id)) &&
                 (pack.artwork_provider.empty() || valid_id(pack.artwork_provider));
    return valid;
}

} // namespace

bool fuzz_manifest(ByteSpan input) {
    const std::string_view text = text_of(input);
    Package package;
    std::string error;
    if (!read_manifest_text(text, package, &error)) {
        require(!error.empty(), "a refusal says why");
        if (const auto line = line_of(error))
            require(*line >= 1 && *line <= line_count(text), "the line is in the file");
        return false;
    }
    require(error.empty(), "an accepted manifest has no message");
    require(ids_valid(package), "an accepted manifest has only valid ids");
    Package again;
    require(read_manifest_text(text, again, nullptr), "a manifest reads twice");
    require(test::package_json(package) == test::package_json(again), "a manifest reads the same twice");
    return true;
}

bool fuzz_state_file(ByteSpan input) {
    Selection first;
    read_state_text(text_of(input), first);
    const std::string written = state_text(first);
    Selection second;
    read_state_text(written, second);
    require(state_text(second) == written, "writing what was read is a fixed point");
    return true;
}

bool fuzz_mod_install(ByteSpan input) {
    if (claims_large_member(input)) return false;
    const test::TempDir folder;
    const std::filesystem::path archive = folder / "download.nesmod";
    test::write_bytes(archive, input);
    Runtime runtime;
    runtime.mods_root = folder / "mods";
    test::install_fixture(runtime.mods_root, "chain");
    const auto before = test::read_tree(folder.path());

    std::string id, version, error;
    const bool installed = install_archive(runtime, archive, &id, &version, &error, false);
    const auto after = test::read_tree(folder.path());
    if (!installed) {
        require(!error.empty(), "a refusal says why");
        require(after == before, "a refusal leaves everything as it was");
        return false;
    }
    // Exactly the members, in the package's own folder.
    std::vector<zorvat::mods::ZipEntry> members;
    require(zorvat::mods::parse_zip(input, members, nullptr), "an installed archive lists");
    const std::string prefix = "mods/packages/" + id + "/";
    size_t added = 0;
    for (const auto& [name, contents] : after) {
        if (before.contains(name)) {
            require(before.at(name) == contents, "nothing installed before changes");
            continue;
        }
        require(name.starts_with(prefix), "nothing appears outside the package");
        ++added;
    }
    // The reader takes a run of "/" as one separator.
    for (const auto& member : members)
        require(after.contains(prefix + version + "/" +
                               std::filesystem::path(member.name).lexically_normal().generic_string()),
                "every member is installed");
    require(added >= members.size(), "the members are all there is");
    return true;
}

bool fuzz_mesen_import(ByteSpan input) {
    if (claims_large_member(input)) return false;
    const test::TempDir folder;
    const std::filesystem::path download = folder / "download.zip";
    test::write_bytes(download, input);
    Runtime runtime;
    runtime.mods_root = folder / "mods";
    test::install_fixture(runtime.mods_root,
                          {"hd", "1.0",
                           test::manifest_text("hd", "1.0",
                                               "\n[[feature]]\nid = \"pack\"\nname = \"Pack\"\n"
                                               "\n[[hd_pack]]\nfeature = \"pack\"\nsource = "
                                               "\"mesen\"\nresource_id = \"download\"\n"
                                               "label = \"Download\"\n")});
    require(scan(runtime, nullptr), "the fixture scans");
    std::filesystem::create_directories(runtime.mods_root / "imports");
    const Package& package = runtime.catalog.at("hd").at("1.0");
    PackageSelection& chosen = runtime.selection["hd"];
    chosen.resource_paths["download"] = download.string();
    const auto before = test::read_tree(folder.path());

    const RomCheck check = verify_hd_source(runtime, package, package.hd_packs.front(), true);
    const auto after = test::read_tree(folder.path());
    if (!check.ok) {
        require(!check.status.empty(), "a refusal says why");
        require(after == before, "a refusal leaves everything as it was");
        require(!chosen.import_keys.contains("download"), "a refusal remembers no import");
        return false;
    }
    // One new folder named by the download's digest, holding the pack and its notices.
    const std::string key = sha1_hex(input);
    const std::string prefix = "mods/imports/" + key + "/";
    for (const auto& [name, contents] : after) {
        if (before.contains(name)) {
            require(before.at(name) == contents, "nothing imported before changes");
            continue;
        }
        require(name == prefix || name.starts_with(prefix + "pack/") || name.starts_with(prefix + "notices/"),
                "nothing appears outside the import");
    }
    require(after.contains(prefix + "pack/hires.txt"), "the pack is there");
    require(chosen.import_keys.at("download") == key, "the import is remembered");

    // The same download again, forgotten by the cache and the selection, copies nothing.
    runtime.resource_cache.clear();
    chosen.import_keys.clear();
    require(verify_hd_source(runtime, package, package.hd_packs.front(), true).ok, "an import imports twice");
    require(test::read_tree(folder.path()) == after, "a second import copies nothing");
    return true;
}

bool fuzz_cheat(ByteSpan input) {
    // Exactly the text and its end, so that a read past them is caught.
    const auto text = std::make_unique<char[]>(input.size() + 1);
    if (!input.empty()) std::memcpy(text.get(), input.data(), input.size());
    text[input.size()] = '\0';
    bool accepted = false;
    for (const size_t size : {size_t{96}, size_t{1}}) {
        const auto message = std::make_unique<char[]>(size);
        std::memset(message.get(), 'x', size);
        CycCheat cheat;
        const bool ok = cyc_cheat_parse(text.get(), &cheat, message.get(), size);
        if (ok) {
            const bool all = cheat.kind == CycCheat::Kind::kUnholdAll;
            require(all ? cheat.first == 0 && cheat.last == 0xFFFF : cheat.first <= cheat.last,
                    "range order");
            require(all || cheat.last <= 0x1FFF || (cheat.first >= 0x6000 && cheat.last <= 0xDFFF),
                    "RAM rule");
        } else {
            require(std::memchr(message.get(), '\0', size) != nullptr, "message ends inside its buffer");
        }
        accepted = ok;
    }
    return accepted;
}

bool fuzz_mod_set(ByteSpan input) {
    static const test::TempDir folder;
    static const bool installed = [] {
        test::install_fixture(folder / "mods", "modset");
        return true;
    }();
    require(installed, "the fixture is there");
    require(nes_mod_runtime_initialize_c((folder / "mods").c_str(), "lantern-of-moss-usa", "00000000"),
            "the fixture catalog opens");
    const std::string text(text_of(input));
    const auto terminated = [](const char* message, size_t size) {
        return std::memchr(message, 0, size) != nullptr;
    };

    char message[96];
    std::memset(message, 'x', sizeof message);
    const unsigned checked = nes_mod_runtime_check_set_c(text.c_str(), message, sizeof message);
    require(checked <= 3, "the check answers 0 to 3");
    require(terminated(message, sizeof message), "the check's message ends in its buffer");
    require((checked == 0) == (message[0] == 0), "only agreement has no message");

    const std::string before = state_text(state().selection);
    std::memset(message, 'x', sizeof message);
    const int adopted = nes_mod_runtime_adopt_set_c(text.c_str(), message, sizeof message);
    require(adopted >= 0 && adopted <= 3, "the adoption answers 0 to 3");
    require(terminated(message, sizeof message), "the adoption's message ends in its buffer");
    if (adopted != 0) {
        require(state_text(state().selection) == before, "a refused adoption leaves the selection as it was");
    } else {
        std::memset(message, 'x', sizeof message);
        require(nes_mod_runtime_check_set_c(text.c_str(), message, sizeof message) == 0 ||
                    text.find('\r') != std::string::npos,
                "an adopted set checks equal");
    }
    char tiny[1];
    nes_mod_runtime_check_set_c(text.c_str(), tiny, sizeof tiny);
    require(tiny[0] == 0, "a one-byte buffer holds the end");
    return std::string_view(message) != "the host's mod set is not readable";
}
