// The manifest dialect: a line-oriented subset of TOML. Tables are "[[name]]" only; values are strings,
// booleans, integers and one-line string arrays. Packages are downloads, so every problem is one message
// and nothing is thrown for bad content.
#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <span>

#include "mods/mod_catalog.h"

namespace NESZorvat {

namespace {

// valid_id accepts exactly this many characters and refuses one more, because it compares with
// greater-than.
constexpr size_t kMaxIdLength = 96;

// --- Sections and their keys

enum class Section { kTop, kTarget, kFeature, kOption, kChoice, kPlugin, kExternalRom, kHdPack };

// Holds a [[plugin]] table while its lines are being read. Its keys may come in any order, so the
// owning feature is known only when the table ends; commit_plugin then turns this record into an
// entry of that feature's plugin list.
struct PendingPlugin {
    std::string feature, id, when_option, when_value;
};

// Pairs a manifest key with a pointer to the text member it fills, so a new plain text field takes
// one more row in a table below and no new branch in the reader.
template <class Record>
struct StringKey {
    std::string_view key;
    std::string Record::*field;
};

template <class Record>
struct BoolKey {
    std::string_view key;
    bool Record::*field;
};

// Listing a key here only makes it legal. Whether it must be present is decided in check(), which
// insists on id, version and name but accepts a package without the other three. The remaining
// top-level keys have rules of their own and are handled in top_key.
constexpr StringKey<Package> kPackageStrings[] = {
    {"id", &Package::id},         {"version", &Package::version},         {"name", &Package::name},
    {"author", &Package::author}, {"description", &Package::description}, {"license", &Package::license},
};
constexpr StringKey<Target> kTargetStrings[] = {{"game_id", &Target::game_id},
                                                {"rom_crc32", &Target::rom_crc32}};
// The two list keys of a feature, "exclusive_groups" and "requires", are missing here because they
// are arrays; key() takes them before it looks in this table.
constexpr StringKey<Feature> kFeatureStrings[] = {
    {"id", &Feature::id},
    {"name", &Feature::name},
    {"description", &Feature::description},
    {"group", &Feature::group},
    {"exclusive_group", &Feature::exclusive_group},
    {"migrate_from_option", &Feature::migrate_from_option},
};
constexpr BoolKey<Feature> kFeatureBools[] = {
    {"default_enabled", &Feature::default_enabled},
    {"experimental", &Feature::experimental},
    {"camera_controls", &Feature::camera_controls},
};
constexpr StringKey<Option> kOptionStrings[] = {
    {"feature", &Option::feature},         {"id", &Option::id},       {"label", &Option::label},
    {"description", &Option::description}, {"group", &Option::group},
};
constexpr StringKey<OptionChoice> kChoiceStrings[] = {{"value", &OptionChoice::value},
                                                      {"label", &OptionChoice::label}};
constexpr StringKey<PendingPlugin> kPluginStrings[] = {
    {"feature", &PendingPlugin::feature},
    {"id", &PendingPlugin::id},
    {"when_option", &PendingPlugin::when_option},
    {"when_value", &PendingPlugin::when_value},
};
constexpr StringKey<ExternalRom> kExternalRomStrings[] = {
    {"feature", &ExternalRom::feature}, {"id", &ExternalRom::id},
    {"label", &ExternalRom::label},     {"description", &ExternalRom::description},
    {"format", &ExternalRom::format},   {"identity", &ExternalRom::identity},
};
constexpr BoolKey<ExternalRom> kExternalRomBools[] = {{"required", &ExternalRom::required},
                                                      {"shared", &ExternalRom::shared}};
constexpr StringKey<HdPack> kHdPackStrings[] = {
    {"feature", &HdPack::feature},
    {"directory", &HdPack::directory},
    {"patch", &HdPack::patch},
    {"patched_rom_crc32", &HdPack::patched_rom_crc32},
    {"source", &HdPack::source},
    {"resource_id", &HdPack::resource_id},
    {"label", &HdPack::label},
    {"description", &HdPack::description},
    {"artwork_provider", &HdPack::artwork_provider},
};
constexpr BoolKey<HdPack> kHdPackBools[] = {{"require_patch", &HdPack::require_patch}};

// What a key of a table's string or boolean lists does; none when the key is not in them.
template <class Record, size_t N>
std::optional<bool> set_string(std::span<const StringKey<Record>, N> keys, Record& record,
                               std::string_view key, std::string_view value) {
    // A known key returns the result of the parse, so false means a bad value and nullopt an
    // unknown key. Callers that try a second table need that difference: a bad value must stop the
    // search, while an unknown key may still be found in the other table.
    for (const auto& entry : keys)
        if (entry.key == key) return parse_string(value, record.*entry.field);
    return std::nullopt;
}

// Same contract as set_string. The callers wrap the arrays in std::span themselves, because
// template deduction does not turn an array into a span.
template <class Record, size_t N>
std::optional<bool> set_bool(std::span<const BoolKey<Record>, N> keys, Record& record, std::string_view key,
                             std::string_view value) {
    for (const auto& entry : keys)
        if (entry.key == key) return parse_bool(value, record.*entry.field);
    return std::nullopt;
}

// Reads in one pass that appends to the caller's package, then checks the result as a whole, since
// a table may refer to something that stands further down. What carries over between lines is
// section_ and plugin_; other keys go to the last element of the matching vector. Neither the
// section nor the package is reset, so one object serves one text.
class ManifestReader {
public:
    explicit ManifestReader(Package& package) : package_(package) {}

    // Stops at the first problem, and the package then keeps whatever was read before it. Callers
    // must not use the package after false.
    bool read(std::string_view text, std::string& error);

private:
    bool header(std::string_view name, std::string& error);
    bool key(std::string_view key, std::string_view value);
    bool top_key(std::string_view key, std::string_view value);
    bool option_key(Option& option, std::string_view key, std::string_view value);
    bool external_rom_key(ExternalRom& rom, std::string_view key, std::string_view value);
    bool commit_plugin(std::string& error);
    bool check(std::string& error);
    bool check_external_roms();
    bool check_hd_packs();
    bool check_options(std::string& error);
    bool check_plugin_conditions(std::string& error);

    // A reference to the caller's object, which must outlive the reader.
    Package& package_;
    // Once a header has been read this does not return to kTop, as no section name maps to it. A
    // line name = "x" below [[feature]] therefore names the feature and not the package.
    Section section_ = Section::kTop;
    PendingPlugin plugin_;
};

bool ManifestReader::read(std::string_view text, std::string& error) {
    size_t line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // The newline is dropped with its line; a last line without one takes the whole rest. For
        // "a\nb" the first pass removes 2 characters and leaves "b", and the second removes 1 and
        // ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        // A NUL would cut a text short where it crosses into C, and a version cut short names another folder.
        if (raw.find('\0') != std::string_view::npos) {
            // The search covers the raw line, so a NUL inside a comment is refused too.
            error = "invalid manifest line " + std::to_string(line_number);
            return false;
        }
        // Comments are cut before the header test, so that a remark after a header does not hide
        // its closing brackets. A line that held nothing else is now empty and is skipped, but it
        // has been counted, which keeps the numbers in messages right.
        const std::string line = trim(cut_comment(raw));
        if (line.empty()) continue;
        // Such a line has at least 4 characters, so size() - 4 cannot wrap around. "[[plugin]]"
        // has 10 and yields the 6 of "plugin".
        if (line.starts_with("[[") && line.size() > 3 && line.ends_with("]]")) {
            if (!header(trim(std::string_view(line).substr(2, line.size() - 4)), error)) return false;
            continue;
        }
        // The first equals sign splits the line, so later ones stay in the value: name = "a=b"
        // gives the text a=b.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            error = "invalid manifest line " + std::to_string(line_number);
            return false;
        }
        const std::string name = trim(std::string_view(line).substr(0, equals));
        if (!key(name, trim(std::string_view(line).substr(equals + 1)))) {
            error =
                "invalid or unsupported manifest field '" + name + "' on line " + std::to_string(line_number);
            return false;
        }
    }
    // A plugin table at the end of the text has no header after it to file it, so that happens
    // here. It must come before check(), which looks at the conditions of filed plugins.
    return commit_plugin(error) && check(error);
}

bool ManifestReader::header(std::string_view name, std::string& error) {
    // A new header ends the table above it, so a pending plugin is filed first. The lookup sees
    // only features read so far, which means a feature must stand above the plugin that names it.
    if (!commit_plugin(error)) return false;
    static const std::map<std::string_view, Section> kSections = {
        {"target", Section::kTarget},  {"feature", Section::kFeature},
        {"option", Section::kOption},  {"option.choice", Section::kChoice},
        {"plugin", Section::kPlugin},  {"external_rom", Section::kExternalRom},
        {"hd_pack", Section::kHdPack},
    };
    const auto found = kSections.find(name);
    if (found == kSections.end()) {
        error = "unsupported manifest section [[" + std::string(name) + "]]";
        return false;
    }
    section_ = found->second;
    switch (section_) {
    case Section::kTarget: package_.targets.emplace_back(); break;
    case Section::kFeature: package_.features.emplace_back(); break;
    case Section::kOption: package_.options.emplace_back(); break;
    case Section::kChoice:
        // A choice belongs to the latest option, even when tables of another kind stand between
        // them. Without this test, back() would be called on an empty vector.
        if (package_.options.empty()) {
            error = "option.choice appears before option";
            return false;
        }
        package_.options.back().choices.emplace_back();
        break;
    case Section::kPlugin: plugin_ = {}; break;
    case Section::kExternalRom: package_.external_roms.emplace_back(); break;
    case Section::kHdPack: package_.hd_packs.emplace_back(); break;
    case Section::kTop: break;
    }
    return true;
}

// Returns false for an unknown key and for a bad value alike; read() reports both with the same
// message. The back() calls below have an element to work on, because header() appends one
// whenever it lets one of these sections begin.
bool ManifestReader::key(std::string_view key, std::string_view value) {
    switch (section_) {
    case Section::kTop: return top_key(key, value);
    case Section::kTarget:
        return set_string(std::span(kTargetStrings), package_.targets.back(), key, value).value_or(false);
    case Section::kFeature: {
        Feature& feature = package_.features.back();
        // parse_string_array clears its output first, so a repeated key replaces the earlier list
        // instead of extending it.
        if (key == "exclusive_groups") return parse_string_array(value, feature.exclusive_groups);
        if (key == "requires") return parse_string_array(value, feature.requirements);
        if (auto set = set_string(std::span(kFeatureStrings), feature, key, value)) return *set;
        return set_bool(std::span(kFeatureBools), feature, key, value).value_or(false);
    }
    case Section::kOption: return option_key(package_.options.back(), key, value);
    case Section::kChoice:
        return set_string(std::span(kChoiceStrings), package_.options.back().choices.back(), key, value)
            .value_or(false);
    case Section::kPlugin: return set_string(std::span(kPluginStrings), plugin_, key, value).value_or(false);
    case Section::kExternalRom: return external_rom_key(package_.external_roms.back(), key, value);
    case Section::kHdPack: {
        HdPack& pack = package_.hd_packs.back();
        // When the key is a string key, its result is final, even if it is false. Only a key
        // missing from that table goes on to the booleans.
        if (auto set = set_string(std::span(kHdPackStrings), pack, key, value)) return *set;
        return set_bool(std::span(kHdPackBools), pack, key, value).value_or(false);
    }
    }
    return false;
}

bool ManifestReader::top_key(std::string_view key, std::string_view value) {
    if (key == "format_version") {
        int64_t version = 0;
        // A version other than 1 fails at once, with its line number. check() tests the field
        // again for a manifest that never gives the key.
        if (!parse_int(value, version) || version != 1) return false;
        package_.format_version = 1;
        return true;
    }
    std::string text;
    // These two keys are verified but not stored: resolver must be the text "declarative", and
    // save_compatibility may be any string that parses.
    if (key == "resolver") return parse_string(value, text) && text == "declarative";
    if (key == "save_compatibility") return parse_string(value, text);
    return set_string(std::span(kPackageStrings), package_, key, value).value_or(false);
}

bool ManifestReader::option_key(Option& option, std::string_view key, std::string_view value) {
    if (key == "type") {
        static const std::map<std::string, OptionType, std::less<>> kTypes = {
            {"boolean", kOptionBoolean}, {"choice", kOptionChoice}, {"integer", kOptionInteger}};
        std::string text;
        // A type that is not a string and a type outside the map both count as a bad value, and
        // option.type is then left as it was.
        if (!parse_string(value, text)) return false;
        const auto found = kTypes.find(text);
        if (found == kTypes.end()) return false;
        option.type = found->second;
        return true;
    }
    // The default is kept as text whatever the type of the option. It is compared with the type,
    // limits and choices only in check_options, because those lines may follow this one.
    if (key == "default") return zorvat::toml::parse_scalar_text(value, option.default_value);
    if (key == "min") return parse_int(value, option.min);
    if (key == "max") return parse_int(value, option.max);
    if (key == "step") return parse_int(value, option.step);
    return set_string(std::span(kOptionStrings), option, key, value).value_or(false);
}

bool ManifestReader::external_rom_key(ExternalRom& rom, std::string_view key, std::string_view value) {
    if (key == "normalized_sha1") {
        std::string single;
        // Accepts one string or an array of strings. The string form is tried first and becomes a
        // list of one, so later code deals with a list only. The form of each digest is checked in
        // check_external_roms.
        if (!parse_string(value, single)) return parse_string_array(value, rom.normalized_sha1);
        rom.normalized_sha1 = {single};
        return true;
    }
    // Zero and negative sizes are refused here, where the line number is known;
    // check_external_roms repeats the test for a table without this key.
    if (key == "size") return parse_int(value, rom.size) && rom.size > 0;
    if (auto set = set_string(std::span(kExternalRomStrings), rom, key, value)) return *set;
    return set_bool(std::span(kExternalRomBools), rom, key, value).value_or(false);
}

bool ManifestReader::commit_plugin(std::string& error) {
    // The pending record is emptied before anything is tested, so a plugin is filed once, although
    // this runs at each header and again at the end of the text.
    PendingPlugin plugin = std::exchange(plugin_, {});
    // Four empty texts mean that nothing is pending, which is the usual case for a header that
    // does not follow a plugin table.
    if (plugin.feature.empty() && plugin.id.empty() && plugin.when_option.empty() &&
        plugin.when_value.empty())
        return true;
    const auto feature = std::find_if(package_.features.begin(), package_.features.end(),
                                      [&](const Feature& f) { return f.id == plugin.feature; });
    if (feature == package_.features.end() || !valid_id(plugin.id)) {
        error = "plugin has an invalid feature or id";
        return false;
    }
    // Comparing the two emptiness flags works as an exclusive or: an option without a value gives
    // false != true and is refused, while both set or both empty pass.
    if (plugin.when_option.empty() != plugin.when_value.empty()) {
        error = "plugin condition requires both when_option and when_value";
        return false;
    }
    feature->plugins.push_back({plugin.id, plugin.when_option, plugin.when_value});
    return true;
}

// The order of the tests matters. Feature ids are verified before ROMs, packs and options look
// them up, and check_hd_packs adds its plugins before the conditions are walked. The first failure
// ends the check, so error holds a single message.
bool ManifestReader::check(std::string& error) {
    const Package& p = package_;
    if (p.format_version != 1 || !valid_id(p.id) || p.version.empty() || p.name.empty() ||
        p.targets.empty() || p.features.empty()) {
        error = "manifest is missing required package fields";
        return false;
    }
    for (const Target& target : p.targets) {
        if (target.game_id.empty() || !is_lower_hex(target.rom_crc32, 8)) {
            error = "manifest has an invalid target";
            return false;
        }
    }
    // The views point into the package's own strings, which are not changed while this set is in
    // use.
    std::set<std::string_view> feature_ids;
    for (const Feature& feature : p.features) {
        // A requirement has two parts and a migration source three, so "base/wide" can be required
        // but "base" cannot. The insert stands last, and its false result for an id already seen
        // is what reports a duplicate.
        const bool valid =
            valid_id(feature.id) && !feature.name.empty() &&
            (feature.exclusive_group.empty() || valid_id(feature.exclusive_group)) &&
            std::all_of(feature.exclusive_groups.begin(), feature.exclusive_groups.end(), valid_id) &&
            std::all_of(feature.requirements.begin(), feature.requirements.end(),
                        [](const std::string& r) { return !reference_parts(r, 2).empty(); }) &&
            (feature.migrate_from_option.empty() ||
             !reference_parts(feature.migrate_from_option, 3).empty()) &&
            feature_ids.insert(feature.id).second;
        if (!valid) {
            error = "manifest has an invalid or duplicate feature";
            return false;
        }
    }
    if (!check_external_roms()) {
        error = "manifest has an invalid external ROM resource";
        return false;
    }
    if (!check_hd_packs()) {
        error = "manifest has an invalid HD pack descriptor";
        return false;
    }
    return check_options(error) && check_plugin_conditions(error);
}

// Several entries may carry the same id only if they describe the same shared resource; any other
// repeat is an error.
bool ManifestReader::check_external_roms() {
    std::map<std::string_view, const ExternalRom*> first_by_id;
    for (const ExternalRom& rom : package_.external_roms) {
        std::set<std::string_view> digests;
        // Repeating a digest within one entry is refused, and an entry without digests fails in
        // the test below.
        for (const std::string& digest : rom.normalized_sha1)
            if (!is_lower_hex(digest, 40) || !digests.insert(digest).second) return false;
        if (digests.empty() || !find_feature(package_, rom.feature) || !valid_id(rom.id) ||
            rom.label.empty() || rom.identity.empty() || rom.size <= 0 ||
            (rom.format != "raw" && rom.format != "n64" && rom.format != "nes"))
            return false;
        // try_emplace leaves an existing entry alone, so the first ROM with an id remains the one
        // that later ones are compared with.
        const auto [earlier, first] = first_by_id.try_emplace(rom.id, &rom);
        if (first) continue;
        const ExternalRom& other = *earlier->second;
        // The feature is not part of the comparison, which is what lets two features ask for one
        // shared ROM. A difference in any field compared here, such as the size, refuses the
        // manifest.
        const bool same_resource =
            rom.shared && other.shared && rom.label == other.label && rom.description == other.description &&
            rom.format == other.format && rom.identity == other.identity && rom.size == other.size &&
            rom.normalized_sha1 == other.normalized_sha1 && rom.required == other.required;
        if (!same_resource) return false;
    }
    return true;
}

bool ManifestReader::check_hd_packs() {
    std::set<std::string_view> resource_ids;
    // Packs and external ROMs share one set of ids. Filling it with the ROM ids first makes the
    // insert below fail for a pack that takes the id of a ROM or of another pack.
    for (const ExternalRom& rom : package_.external_roms)
        resource_ids.insert(rom.id);
    std::set<std::string_view> features_with_pack;
    for (const HdPack& pack : package_.hd_packs) {
        const auto owner = std::find_if(package_.features.begin(), package_.features.end(),
                                        [&](const Feature& f) { return f.id == pack.feature; });
        if (owner == package_.features.end()) return false;
        const bool crc_valid = is_lower_hex(pack.patched_rom_crc32, 8);
        // A "mesen" pack is named by a resource id and a label and may have neither a directory
        // nor a patch. Its checksum is optional, but one that is given must be well formed.
        if (pack.source == "mesen") {
            if (!pack.directory.empty() || !pack.patch.empty() || !valid_id(pack.resource_id) ||
                pack.label.empty() || !resource_ids.insert(pack.resource_id).second ||
                (!pack.patched_rom_crc32.empty() && !crc_valid))
                return false;
        } else {
            // The other kind is a directory inside the package. It must leave source empty, so an
            // unknown source word ends up here and is refused.
            if (!pack.source.empty() || !pack.resource_id.empty() || pack.require_patch ||
                !package_relative_path(pack.directory))
                return false;
            // Patch and checksum go together: without a patch the checksum must be empty, and with
            // one both must be valid. A patch path with no checksum is refused.
            if (pack.patch.empty() ? !pack.patched_rom_crc32.empty()
                                   : !package_relative_path(pack.patch) || !crc_valid)
                return false;
        }
        // An artwork provider is accepted only for a "mesen" pack that neither requires a patch
        // nor gives a checksum.
        if (!pack.artwork_provider.empty() &&
            (pack.source != "mesen" || pack.require_patch || !pack.patch.empty() ||
             !pack.patched_rom_crc32.empty() || !valid_id(pack.artwork_provider)))
            return false;
        if (!features_with_pack.insert(pack.feature).second) return false;
        // The pack becomes a plugin of its feature with no condition, so check_plugin_conditions
        // passes over it. This changes the package, so running the check twice would add the
        // plugin twice.
        owner->plugins.push_back({std::string(kHdPackPlugin), {}, {}});
    }
    return true;
}

bool ManifestReader::check_options(std::string& error) {
    // The key is the pair of feature and option id, so two features may each have an option
    // "size", but one feature may not have two.
    std::set<std::pair<std::string_view, std::string_view>> seen;
    for (const Option& option : package_.options) {
        if (!find_feature(package_, option.feature) || !valid_id(option.id) || option.label.empty() ||
            !seen.insert({option.feature, option.id}).second) {
            error = "manifest has an invalid option";
            return false;
        }
        // validate_option_value gets the caller's error text to fill, so no message is set here.
        if (!validate_option_value(option, option.default_value, &error)) return false;
        if (option.type == kOptionChoice &&
            (option.choices.empty() ||
             std::any_of(option.choices.begin(), option.choices.end(),
                         [](const OptionChoice& c) { return c.value.empty() || c.label.empty(); }))) {
            error = "choice option has no valid choices";
            return false;
        }
    }
    return true;
}

bool ManifestReader::check_plugin_conditions(std::string& error) {
    // This waits until the whole text is read, because an option may stand below the plugin that
    // depends on it. The option is sought in the plugin's own feature, so a condition cannot name
    // one of another feature.
    for (const Feature& feature : package_.features) {
        for (const PluginRef& plugin : feature.plugins) {
            if (plugin.when_option.empty()) continue;
            const Option* option = find_option(package_, feature.id, plugin.when_option);
            if (!option) {
                error = "plugin condition references unknown option '" + plugin.when_option + "'";
                return false;
            }
            if (!validate_option_value(*option, plugin.when_value, &error)) return false;
        }
    }
    return true;
}

} // namespace

// Splits at the commas outside quotes and hands each piece to parse_string. In ["a,b", "c"] the
// comma between a and b is inside quotes and is passed over, so there are two pieces. On false,
// out may hold the elements read so far.
bool parse_string_array(std::string_view value, std::vector<std::string>& out) {
    out.clear();
    const std::string text = trim(value);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
    const std::string_view inner = std::string_view(text).substr(1, text.size() - 2);
    bool in_string = false;
    size_t start = 0;
    // The loop runs one step past the last character, so that the final element is taken although
    // no comma follows it.
    for (size_t i = 0; i <= inner.size(); ++i) {
        if (i < inner.size()) {
            if (in_string && inner[i] == '\\') {
                ++i;
                continue;
            }
            if (inner[i] == '"') in_string = !in_string;
            if (in_string || inner[i] != ',') continue;
        }
        std::string element;
        if (!parse_string(inner.substr(start, i - start), element)) return false;
        out.push_back(std::move(element));
        start = i + 1;
    }
    return true;
}

// Plain character comparisons keep the result independent of the locale. "a.b-1" passes, while
// "A", ".a" and "a/b" do not; because a slash is refused, reference_parts can use it as its
// separator.
bool valid_id(std::string_view text) {
    if (text.empty() || text.size() > kMaxIdLength || text.front() == '.' || text.back() == '.') return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
    });
}

// An empty result means failure. With a count of 2, "a/b" gives two parts, "a" has too few, "a//b"
// fails on its empty middle part, and "a/b/c" is dropped at the third part.
std::vector<std::string> reference_parts(std::string_view text, size_t count) {
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t slash = text.find('/', start);
        parts.emplace_back(
            text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (!valid_id(parts.back()) || parts.size() > count) return {};
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (parts.size() != count) return {};
    return parts;
}

// The reader appends to the vectors in out, so pass an empty package. error may be null and is
// written only on failure.
bool read_manifest_text(std::string_view text, Package& out, std::string* error) {
    std::string message;
    if (ManifestReader(out).read(text, message)) return true;
    if (error) *error = std::move(message);
    return false;
}

bool read_manifest(const fs::path& path, Package& out, std::string* error) {
    std::vector<uint8_t> bytes;
    std::string message;
    if (!read_file(path, bytes, &message)) {
        // Only a message that begins with "cannot open " is replaced, so this depends on the
        // wording read_file uses. Other messages pass through unchanged.
        if (error)
            *error = message.starts_with("cannot open ") ? "cannot open manifest: " + path.string() : message;
        return false;
    }
    return read_manifest_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                              out, error);
}

} // namespace NESZorvat
