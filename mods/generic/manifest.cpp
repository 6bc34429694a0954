// The manifest dialect: TOML-like, but only what a declarative package needs. Arrays of tables
// ("[[feature]]") are the only headers, values are basic strings, integers and booleans, and the first
// failure ends the read with the one message a package author sees, so the words below are part of the
// format.
#include <algorithm>
#include <cctype>
#include <limits>
#include <set>
#include <span>
#include <utility>

#include "mods/generic/runtime.h"
#include "util/file.h"

namespace ZorvatMod {
namespace {

using zorvat::toml::cut_comment;
using zorvat::toml::is_lower_hex;

// Counted in characters and inclusive: 96 pass, 97 do not.
constexpr size_t kMaxIdLength = 96;

// "a/b, c/d": pieces cut at every ",", blanks and tabs off their ends, each one "/" neither first nor last.
bool parse_requirements(std::string_view value, std::vector<std::string>& list) {
    std::string text;
    if (!parse_string(value, text) || text.empty()) return false;
    // A repeated "requires" key replaces the earlier list instead of adding to it.
    list.clear();
    for (size_t start = 0;;) {
        const size_t end = std::min(text.find(',', start), text.size());
        std::string_view piece = std::string_view(text).substr(start, end - start);
        const size_t first = piece.find_first_not_of(" \t");
        // An all-blank piece has no first character to cut at, and substr(npos) would throw, so it
        // becomes an empty view. The next line keeps it empty (npos + 1 is 0), and the test below
        // refuses it.
        piece = first == std::string_view::npos ? std::string_view() : piece.substr(first);
        piece = piece.substr(0, piece.find_last_not_of(" \t") + 1);
        // For "a/b" the slash is at 1 and the size is 3, so it passes. "/b", "a/", "ab" and
        // "a/b/c" each fail one of these tests, and so does the empty piece after a trailing
        // comma, as in "a/b,".
        const size_t slash = piece.find('/');
        if (piece.empty() || slash == 0 || slash == std::string_view::npos || slash + 1 == piece.size() ||
            piece.find('/', slash + 1) != std::string_view::npos)
            return false;
        list.emplace_back(piece);
        if (end == text.size()) return true;
        start = end + 1;
    }
}

// The table that the next "key = value" line belongs to. Reading starts in kPackage and no header
// leads back there, so package fields must stand above the first "[[...]]".
enum class Section { kPackage, kTarget, kFeature, kOption, kChoice, kPlugin, kResource };

// Reads line by line straight into the package. A header appends an empty entry and the keys after
// it fill the last one, so rules that need several fields or entries wait for check, when every
// line has been read.
class ManifestReader {
public:
    explicit ManifestReader(ZmodPackage& package) : package_(package) {}

    bool read(std::string_view text, std::string& error) {
        size_t line_number = 0;
        // A newline at the very end makes no extra line: for "a\nb\n" the starts are 0 and 2, and
        // the next one, 4, ends the loop. Blank lines and comments still count, so the number in a
        // message matches the author's editor.
        for (size_t start = 0; start < text.size();) {
            const size_t end = std::min(text.find('\n', start), text.size());
            ++line_number;
            if (!read_line(text.substr(start, end - start), line_number, error)) return false;
            start = end + 1;
        }
        // A plug-in entry is normally closed by the header after it. The last one has none, so it
        // is closed here, before the final checks.
        return close_plugin(error) && check(error);
    }

private:
    bool read_line(std::string_view raw, size_t line_number, std::string& error) {
        const std::string line = trim(cut_comment(raw));
        if (line.empty()) return true;
        // For "[[target]]" the size is 10, so six characters from index 2 give "target". Blanks
        // inside the brackets are trimmed, and "[[ target ]]" means the same.
        if (line.size() >= 4 && line.starts_with("[[") && line.ends_with("]]"))
            return open_section(trim(std::string_view(line).substr(2, line.size() - 4)), error);
        // Only the first "=" divides the line, so a value may hold more of them: name = "a=b" has
        // the key name. A header in single brackets has no "=" and ends up as an invalid line.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            error = "invalid manifest line " + std::to_string(line_number);
            return false;
        }
        const std::string key = trim(std::string_view(line).substr(0, equals));
        const std::string value = trim(std::string_view(line).substr(equals + 1));
        if (read_key(key, value)) return true;
        error = "invalid or unsupported manifest field '" + key + "' on line " + std::to_string(line_number);
        return false;
    }

    bool open_section(const std::string& name, std::string& error) {
        // Must run before section_ changes, as section_ is the only sign that a plug-in entry is
        // still open.
        if (section_ == Section::kPlugin && !close_plugin(error)) return false;
        if (name == "target") {
            package_.targets.emplace_back();
            section_ = Section::kTarget;
        } else if (name == "feature") {
            package_.features.emplace_back();
            section_ = Section::kFeature;
        } else if (name == "option") {
            package_.options.emplace_back();
            section_ = Section::kOption;
        } else if (name == "option.choice") {
            // A choice goes to the option opened last, even if other sections stand between the
            // two. Without this test, back() would be called on an empty vector.
            if (package_.options.empty()) {
                error = "option.choice appears before option";
                return false;
            }
            package_.options.back().choices.emplace_back();
            section_ = Section::kChoice;
        } else if (name == "plugin") {
            // Nothing is appended yet: a plug-in is stored inside its feature, and which feature
            // that is shows only when its keys have been read.
            section_ = Section::kPlugin;
        } else if (name == "resource" || name == "external_rom") {
            package_.resources.emplace_back();
            section_ = Section::kResource;
        } else {
            error = "unsupported manifest section [[" + name + "]]";
            return false;
        }
        return true;
    }

    // Only features declared above the entry count, so that a plug-in never waits for one further down.
    bool close_plugin(std::string& error) {
        // An entry with neither key is dropped without an error. An entry with just one of them
        // goes on to the tests below.
        if (plugin_feature_.empty() && plugin_id_.empty()) return true;
        auto feature = std::ranges::find(package_.features, plugin_feature_, &ZmodFeature::id);
        if (feature == package_.features.end() || !valid_id(plugin_id_)) {
            error = "plugin has an invalid feature or id";
            return false;
        }
        // Both strings are left empty, so the next [[plugin]] starts afresh and a later call for
        // an entry already closed does nothing.
        feature->plugins.push_back(std::exchange(plugin_id_, {}));
        plugin_feature_.clear();
        return true;
    }

    bool read_key(const std::string& key, const std::string& value) {
        // Each back() is valid because open_section appends the entry before it switches section_.
        // For a choice, it has also made sure that an option exists.
        switch (section_) {
        case Section::kPackage: return package_key(key, value);
        case Section::kTarget: return target_key(package_.targets.back(), key, value);
        case Section::kFeature: return feature_key(package_.features.back(), key, value);
        case Section::kOption: return option_key(package_.options.back(), key, value);
        case Section::kChoice: return choice_key(package_.options.back().choices.back(), key, value);
        case Section::kPlugin:
            return (key == "feature" && parse_string(value, plugin_feature_)) ||
                   (key == "id" && parse_string(value, plugin_id_));
        case Section::kResource: return resource_key(package_.resources.back(), key, value);
        }
        return false;
    }

    bool package_key(const std::string& key, const std::string& value) {
        // Only 1 is accepted, so a manifest of a later format stops here with a field error
        // instead of being read by the wrong rules.
        if (key == "format_version") {
            int64_t number = 0;
            if (!parse_int(value, number) || number != 1) return false;
            package_.format_version = 1;
            return true;
        }
        std::string text;
        // Neither of these two is stored. The resolver must have this one value, while
        // save_compatibility only has to be a well-formed string.
        if (key == "resolver") return parse_string(value, text) && text == "declarative";
        if (key == "save_compatibility") return parse_string(value, text);
        // Name and target side by side, so that string_field can serve every table. A key given
        // twice overwrites the first value, and keys outside the list are refused.
        const std::pair<const char*, std::string*> fields[] = {
            {"id", &package_.id},
            {"version", &package_.version},
            {"name", &package_.name},
            {"author", &package_.author},
            {"description", &package_.description},
            {"license", &package_.license},
        };
        return string_field(fields, key, value);
    }

    // False means either an unknown key or a value that is not a basic string. read_line reports
    // both with the same message, which names the key.
    static bool string_field(std::span<const std::pair<const char*, std::string*>> fields,
                             const std::string& key, const std::string& value) {
        for (const auto& [name, field] : fields)
            if (key == name) return parse_string(value, *field);
        return false;
    }

    static bool target_key(ZmodTarget& target, const std::string& key, const std::string& value) {
        const std::pair<const char*, std::string*> fields[] = {{"game_id", &target.game_id},
                                                               {"rom_sha256", &target.rom_sha256}};
        return string_field(fields, key, value);
    }

    static bool feature_key(ZmodFeature& feature, const std::string& key, const std::string& value) {
        if (key == "requires") return parse_requirements(value, feature.requirements);
        if (key == "default_enabled") return parse_bool(value, feature.default_enabled);
        if (key == "channel") {
            // Parsed into a local first, so a channel outside the three known ones never reaches
            // the feature.
            std::string channel;
            if (!parse_string(value, channel) ||
                (channel != "stable" && channel != "experimental" && channel != "developer"))
                return false;
            feature.channel = std::move(channel);
            return true;
        }
        const std::pair<const char*, std::string*> fields[] = {
            {"id", &feature.id},
            {"name", &feature.name},
            {"description", &feature.description},
            {"group", &feature.group},
        };
        return string_field(fields, key, value);
    }

    static bool option_key(ZmodOption& option, const std::string& key, const std::string& value) {
        if (key == "type") {
            std::string type;
            if (!parse_string(value, type)) return false;
            if (type == "boolean")
                option.kind = kZmodOptionBoolean;
            else if (type == "choice")
                option.kind = kZmodOptionChoice;
            else if (type == "integer")
                option.kind = kZmodOptionInteger;
            else
                return false;
            return true;
        }
        // Kept as text and not judged yet, since "type", "min" or the choices may follow further
        // down. check tests it against the finished option.
        if (key == "default") return zorvat::toml::parse_scalar_text(value, option.default_value);
        if (key == "min") return parse_int(value, option.min);
        if (key == "max") return parse_int(value, option.max);
        if (key == "step") return parse_int(value, option.step);
        const std::pair<const char*, std::string*> fields[] = {
            {"feature", &option.feature},         {"id", &option.id},       {"label", &option.label},
            {"description", &option.description}, {"group", &option.group},
        };
        return string_field(fields, key, value);
    }

    static bool choice_key(Choice& choice, const std::string& key, const std::string& value) {
        const std::pair<const char*, std::string*> fields[] = {{"value", &choice.value},
                                                               {"label", &choice.label}};
        return string_field(fields, key, value);
    }

    static bool resource_key(Resource& resource, const std::string& key, const std::string& value) {
        // Zero and negative sizes are refused on the spot.
        if (key == "size") return parse_int(value, resource.size) && resource.size > 0;
        if (key == "required") return parse_bool(value, resource.required);
        const std::pair<const char*, std::string*> fields[] = {
            {"feature", &resource.feature},
            {"id", &resource.id},
            {"label", &resource.label},
            {"description", &resource.description},
            {"format", &resource.format},
            {"sha256", &resource.sha256},
            {"file_patterns", &resource.file_patterns},
            {"file_description", &resource.file_description},
        };
        return string_field(fields, key, value);
    }

    // What the whole file must hold; the first check that fails gives the message.
    bool check(std::string& error) {
        const auto fail = [&error](std::string message) {
            error = std::move(message);
            return false;
        };
        // No key is demanded while reading, so a missing one comes to light here. Author,
        // description and license may be left out, as nothing below asks for them.
        if (package_.format_version != 1 || !valid_id(package_.id) || !valid_id(package_.version) ||
            package_.name.empty() || package_.targets.empty() || package_.features.empty())
            return fail("manifest is missing required package fields");
        for (const ZmodTarget& target : package_.targets)
            if (target.game_id.empty() || !is_lower_hex(target.rom_sha256, 64))
                return fail("manifest has an invalid target");

        // The set holds views into the package's own strings, which is sound because check neither
        // adds nor removes features. insert reports false for an id seen before.
        std::set<std::string_view> features;
        for (const ZmodFeature& feature : package_.features)
            if (!valid_id(feature.id) || feature.name.empty() || !features.insert(feature.id).second)
                return fail("manifest has an invalid or duplicate feature");

        // An option id has to be unique only within its feature: ("a", "x") and ("b", "x") can
        // live together, a second ("a", "x") cannot.
        std::set<std::pair<std::string_view, std::string_view>> options;
        for (const ZmodOption& option : package_.options) {
            // The tests stop at the first that fails and validate_option_value comes last, so an
            // empty message means that an earlier one failed and the general wording is used.
            std::string message;
            if (!find_feature(package_, option.feature) || !valid_id(option.id) || option.label.empty() ||
                !options.emplace(option.feature, option.id).second ||
                !validate_option_value(option, option.default_value, &message))
                return fail(message.empty() ? "manifest has an invalid option" : message);
            // The default has already been matched with one of the choice values. This adds that
            // no choice lacks its value or its label.
            if (option.kind == kZmodOptionChoice &&
                (option.choices.empty() || std::ranges::any_of(option.choices, [](const Choice& choice) {
                     return choice.value.empty() || choice.label.empty();
                 })))
                return fail("choice option has no valid choices");
        }

        std::set<std::pair<std::string_view, std::string_view>> resources;
        // Not const like the loops above, because defaults are filled in below.
        for (Resource& resource : package_.resources) {
            if (!find_feature(package_, resource.feature) || !valid_id(resource.id) ||
                resource.label.empty() || !resources.emplace(resource.feature, resource.id).second)
                return fail("manifest has an invalid resource");
            if (!resource.sha256.empty() && !is_lower_hex(resource.sha256, 64))
                return fail("manifest has an invalid resource sha256");
            // A resource without a format is a file. The two names for a directory are known only
            // to resource_is_directory, so a new one has to be added there.
            const bool file = resource.format.empty() || resource.format == "file";
            if (!file && !resource_is_directory(resource))
                return fail("resource format must be file or directory");
            // The hash covers the bytes of a single file, so there is nothing to compare it with
            // for a folder.
            if (!file && !resource.sha256.empty())
                return fail("directory resources cannot declare a file hash");
            // Written into the package itself, so readers of a file resource find both fields
            // filled and need no fallback of their own.
            if (file && resource.file_patterns.empty()) resource.file_patterns = "*";
            if (file && resource.file_description.empty()) resource.file_description = "Owner resource";
        }
        return true;
    }

    // A reference, so the package must outlive the reader. Everything read goes into it directly,
    // without an intermediate copy.
    ZmodPackage& package_;
    Section section_ = Section::kPackage;
    std::string plugin_feature_, plugin_id_; // of the [[plugin]] entry being read
};

} // namespace

// After a failure the package holds whatever was read up to that point and must not be used. The
// error pointer may be null, and it is written only on failure.
bool read_manifest_text(std::string_view text, ZmodPackage& package, std::string* error) {
    std::string message;
    if (ManifestReader(package).read(text, message)) return true;
    if (error) *error = std::move(message);
    return false;
}

bool read_manifest(const std::filesystem::path& path, ZmodPackage& package, std::string* error) {
    const auto bytes = file_read_all(path);
    if (!bytes) {
        if (error) *error = "cannot open manifest: " + path.string();
        return false;
    }
    // The text is a view into bytes, which lives until this call returns. Keys and values are
    // copied into strings on the way, so the package keeps no pointer into it.
    return read_manifest_text({reinterpret_cast<const char*>(bytes->data()), bytes->size()}, package, error);
}

// Guards every id and also the version, and the installer turns both into folder names. No "/" can
// get through, ".." fails on its first character, and without capitals two ids cannot differ in
// case alone.
bool valid_id(std::string_view text) {
    if (text.empty() || text.size() > kMaxIdLength || text.front() == '.' || text.back() == '.') return false;
    const bool allowed = std::ranges::all_of(text, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
    });
    if (!allowed) return false;
    // Windows opens these as devices, whatever follows the first ".".
    const std::string_view stem = text.substr(0, text.find('.'));
    // "con" and "con.tools" are refused, as the stem is "con" in both, but "console" passes. In
    // the line below "com1" and "lpt9.x" are refused, while "com0" and "com10" pass.
    if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul") return false;
    return !(stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1' &&
             stem[3] <= '9');
}

// The pointer leads into package.features and goes stale when that vector changes. Null means
// there is no such feature.
const ZmodFeature* find_feature(const ZmodPackage& package, std::string_view feature_id) {
    const auto found = std::ranges::find(package.features, feature_id, &ZmodFeature::id);
    return found == package.features.end() ? nullptr : &*found;
}

bool resource_is_directory(const Resource& resource) {
    return resource.format == "directory" || resource.format == "folder";
}

// One rule for two callers: check applies it to the manifest's defaults, and
// internal_mod_set_option to the values a host sets.
bool validate_option_value(const ZmodOption& option, std::string_view value, std::string* error) {
    // Always returns false, so "test || fail(...)" yields true on success and otherwise sets the
    // message and yields false.
    const auto fail = [&](const char* problem) {
        if (error) *error = option.label + problem;
        return false;
    };
    switch (option.kind) {
    case kZmodOptionBoolean: return value == "true" || value == "false" || fail(" must be true or false");
    case kZmodOptionChoice:
        // Compared with the stored value of each choice, not with the label people read.
        return std::ranges::any_of(option.choices,
                                   [&](const Choice& choice) { return choice.value == value; }) ||
               fail(" has an unknown choice");
    case kZmodOptionInteger: {
        int64_t number = 0;
        // The step is tested here so that the remainder below never divides by zero and a negative
        // step is not cast to a huge unsigned one.
        if (!parse_int(value, number) || option.step <= 0 || number < option.min || number > option.max)
            return fail(" is outside its allowed range");
        // The distance from min can exceed int64 when the range is wider than 2^63.
        const uint64_t distance = uint64_t(number) - uint64_t(option.min);
        // Steps count from min, not from zero. With min -10 and step 5, the number 5 lies 15 away
        // and passes, while 7 lies 17 away, leaves a remainder of 2 and is refused.
        return distance % uint64_t(option.step) == 0 || fail(" is outside its allowed range");
    }
    }
    // Reached only when kind is none of the three cases above.
    return fail(" is outside its allowed range");
}

} // namespace ZorvatMod
