// "state.toml", the player's selection between runs. The writer's layout is fixed; the reader forgives: a
// line it does not take is passed over, and no content makes it fail.
#include <cerrno>
#include <cstring>

#include "mods/mod_catalog.h"
#include "util/atomic_file.h"
#include "util/file.h"

namespace NESZorvat {

namespace {

// Turns the selection into TOML text and back. Reading feeds one line at a time to a StateReader,
// which remembers the open table and the ids seen in it and stores each accepted key straight into
// the Selection. Ids must therefore come before the keys that depend on them, which is the order
// state_text() writes. Saving builds the whole text first and then takes the atomic file through
// begin, write, flush and commit.
constexpr uint64_t kStateBudget = kReadFileLimit; // the reader takes no more

// The table opened by the last known header, which decides what a key means. Keys before the first
// header, such as format_version, fall under kNone and are ignored.
enum class Table { kNone, kPackage, kFeature, kValues, kResource };

struct StateReader {
    Selection& selection;
    Table table = Table::kNone;
    // Empty means not given yet in this table; keys that need the id are then dropped.
    std::string package_id, feature_id, resource_id;

    // Creates the entry when it is missing, so callers set or check package_id first.
    PackageSelection& package() { return selection[package_id]; }

    void line(std::string_view raw) {
        if (raw.find('\0') != std::string_view::npos) return; // a NUL would cut an id short
        const std::string text = trim(cut_comment(raw));
        if (text.empty()) return;
        if (text == "[[package]]" || text == "[[feature]]" || text == "[[resource]]") {
            table = text == "[[package]]"   ? Table::kPackage
                    : text == "[[feature]]" ? Table::kFeature
                                            : Table::kResource;
            // Without this, a table that lacks its own id would write into the entry of the table
            // before it.
            package_id.clear();
            feature_id.clear();
            resource_id.clear();
            return;
        }
        if (text == "[feature.values]") {
            // The ids stay, because the values belong to the [[feature]] just read. After a
            // [[package]] or [[resource]] header feature_id is empty, so the values are ignored.
            table = Table::kValues;
            return;
        }
        // The first "=" splits the line, so a quoted value may hold more of them: path = "a=b"
        // gives the key path and the value "a=b".
        const size_t equals = text.find('=');
        if (equals == std::string::npos) return;
        key(trim(std::string_view(text).substr(0, equals)), trim(std::string_view(text).substr(equals + 1)));
    }

    void key(const std::string& key, std::string_view value) {
        std::string text;
        bool flag = false;
        switch (table) {
        case Table::kNone: return;
        case Table::kPackage:
            if (key == "id" && parse_string(value, text)) {
                // The bare package() call creates the entry, so a package without a version line
                // is still recorded.
                package_id = text;
                package();
            } else if (key == "version" && !package_id.empty() && parse_string(value, text)) {
                package().version = text;
            }
            return;
        case Table::kFeature:
            if (key == "package_id" && parse_string(value, text)) {
                package_id = text;
                package();
            } else if (key == "id" && parse_string(value, text)) {
                feature_id = text;
                if (!package_id.empty()) package().features[feature_id];
            } else if (key == "enabled" && !package_id.empty() && !feature_id.empty() &&
                       parse_bool(value, flag)) {
                FeatureSelection& feature = package().features[feature_id];
                feature.enabled = flag;
                // state_text() writes an enabled line for every recorded feature, so one that
                // merely followed its default comes back as an explicit choice, and
                // feature_enabled() no longer applies the default to it.
                feature.is_explicit = true;
            }
            return;
        case Table::kValues:
            // Any key is taken as an option id and its text stored as it is; the catalog is not
            // consulted here.
            if (!package_id.empty() && !feature_id.empty() && parse_string(value, text))
                package().features[feature_id].values[key] = text;
            return;
        case Table::kResource:
            // A path or import key needs both ids first. An "imported" value that is_lower_hex()
            // refuses leaves the path without an import key.
            if (key == "package_id" && parse_string(value, text)) {
                package_id = text;
                package();
            } else if (key == "id" && !package_id.empty() && parse_string(value, text)) {
                resource_id = text;
                package().resource_paths[resource_id];
            } else if (key == "path" && !package_id.empty() && !resource_id.empty() &&
                       parse_string(value, text)) {
                package().resource_paths[resource_id] = text;
            } else if (key == "imported" && !package_id.empty() && !resource_id.empty() &&
                       parse_string(value, text) && is_lower_hex(text, 40)) {
                package().import_keys[resource_id] = text;
            }
            return;
        }
    }
};

} // namespace

void read_state_text(std::string_view text, Selection& selection) {
    // Entries already in the selection stay; the text adds to them or overwrites single fields.
    StateReader reader{selection};
    while (!text.empty()) {
        const size_t end = text.find('\n');
        reader.line(text.substr(0, end));
        // The last line may lack a newline. Adding 1 to npos would wrap to 0, remove nothing and
        // loop for ever, so the whole rest is removed instead.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

std::string state_text(const Selection& selection) {
    std::string text = "format_version = 1\n";
    for (const auto& [id, package] : selection)
        text += "\n[[package]]\nid = " + quote_toml(id) + "\nversion = " + quote_toml(package.version) + "\n";
    for (const auto& [id, package] : selection) {
        for (const auto& [feature_id, feature] : package.features) {
            text += "\n[[feature]]\npackage_id = " + quote_toml(id) + "\nid = " + quote_toml(feature_id) +
                    "\nenabled = " + (feature.enabled ? "true" : "false") + "\n";
            if (feature.values.empty()) continue;
            // Has to follow its own [[feature]] directly, since the reader takes both ids from
            // there.
            text += "\n[feature.values]\n";
            for (const auto& [option_id, value] : feature.values)
                text += option_id + " = " + quote_toml(value) + "\n";
        }
        for (const auto& [resource_id, path] : package.resource_paths) {
            // A resource that was recorded but has no path is left out, and its import key with
            // it.
            if (path.empty()) continue;
            text += "\n[[resource]]\npackage_id = " + quote_toml(id) + "\nid = " + quote_toml(resource_id) +
                    "\npath = " + quote_toml(path) + "\n";
            if (const auto key = package.import_keys.find(resource_id); key != package.import_keys.end())
                text += "imported = " + quote_toml(key->second) + "\n";
        }
    }
    return text;
}

bool write_state_file(Runtime& runtime) {
    std::error_code ignored;
    fs::create_directories(runtime.mods_root, ignored); // when this fails, so does the next step
    const std::string text = state_text(runtime.selection);
    const fs::path path = runtime.mods_root / kStateFileName;

    // Durable replacement: whatever fails, the old file stays whole and no temporary file is left.
    ZorvatAtomicFile* file = zorvat_atomic_file_begin(path.c_str(), kStateBudget);
    if (!file) {
        runtime.last_error = std::string("cannot write mod state: ") + file_failure_reason(errno);
        return false;
    }
    // Commit is reached only when both write and flush succeed; otherwise the handle is aborted
    // here.
    if (!zorvat_atomic_file_write(file, text.data(), text.size()) || !zorvat_atomic_file_flush(file)) {
        zorvat_atomic_file_abort(file);
        runtime.last_error = "cannot finish writing mod state";
        return false;
    }
    if (!zorvat_atomic_file_commit(file)) {
        runtime.last_error = std::string("cannot publish mod state: ") + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace NESZorvat
