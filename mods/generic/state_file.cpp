// "state.toml": the player's selection between runs. The reader takes what it understands and passes over the
// rest, so a file edited by hand or written by a newer version never stops the catalog from opening; what
// does not fit the catalog shows at validation. The writer's output reads back to the same selection.
#include <optional>

#include "mods/generic/runtime.h"

namespace ZorvatMod {
namespace {

using zorvat::toml::cut_comment;

// The table header read last decides what a key means, so the same "id" can name a package, a
// feature or a resource. Keys before the first header fall under kNone and are ignored, which is
// how "format_version" passes.
enum class Section { kNone, kPackage, kFeature, kValues, kResource };

// Reads line by line and writes straight into the runtime's selection. The ids seen in the current
// table are remembered, and a key that depends on one is skipped until it has appeared, so the
// order of lines within a table matters.
class StateReader {
public:
    explicit StateReader(ZmodRuntime& runtime) : runtime_(runtime), selection_(runtime.selection) {}

    void line(std::string_view raw) {
        const std::string text = trim(cut_comment(raw));
        if (text.empty()) return;
        if (text == "[[package]]" || text == "[[feature]]" || text == "[[resource]]") {
            section_ = text == "[[package]]"   ? Section::kPackage
                       : text == "[[feature]]" ? Section::kFeature
                                               : Section::kResource;
            // Each new table starts without ids; otherwise a [[feature]] lacking its package_id
            // would write into the package of the table before it.
            package_.reset();
            feature_.reset();
            resource_.reset();
            return;
        }
        if (text == "[feature.values]") {
            // The ids are kept here, because the values belong to the feature whose table came
            // just before.
            section_ = Section::kValues;
            return;
        }
        // Only the first "=" splits the line, so a quoted value such as "a=b" stays whole.
        const size_t equals = text.find('=');
        if (equals == std::string::npos) return;
        key(trim(std::string_view(text).substr(0, equals)), trim(std::string_view(text).substr(equals + 1)));
    }

private:
    void key(const std::string& name, const std::string& value) {
        std::string text;
        bool flag = false;
        switch (section_) {
        case Section::kNone: return;
        case Section::kPackage:
            if (name == "id" && parse_string(value, text)) {
                package_ = text;
                // Indexing creates the entry, so a package listed without a version is still
                // selected, with the empty version that stands for the default.
                selection_[text];
            } else if (name == "version" && package_ && parse_string(value, text)) {
                selection_[*package_].version = text;
            }
            return;
        case Section::kFeature:
            if (name == "package_id" && parse_string(value, text)) {
                take_package(text);
            } else if (name == "id" && parse_string(value, text)) {
                take_feature(text);
            } else if (name == "enabled" && package_ && feature_ && parse_bool(value, flag)) {
                ZmodFeatureSelection& chosen = selection_[*package_].features[*feature_];
                chosen.enabled = flag;
                // An "enabled" line counts as the player's own choice, so the feature no longer
                // follows its default_enabled.
                chosen.enabled_explicit = true;
            }
            return;
        case Section::kValues:
            if (package_ && feature_ && parse_string(value, text))
                selection_[*package_].features[*feature_].values[name] = text;
            return;
        case Section::kResource:
            if (name == "package_id" && parse_string(value, text)) {
                take_package(text);
            } else if (name == "feature_id" && parse_string(value, text)) {
                take_feature(text);
            } else if (name == "id" && parse_string(value, text)) {
                resource_ = text;
                // Inference happens when the id is read, so a feature_id has to stand above the id
                // to take precedence.
                if (package_ && !feature_) infer_feature();
                // Records the resource even if no path follows; try_emplace leaves a path from an
                // earlier table untouched, whereas a "path" line replaces it.
                if (package_ && feature_)
                    selection_[*package_].features[*feature_].resources.try_emplace(text);
            } else if (name == "path" && package_ && feature_ && resource_ && parse_string(value, text)) {
                selection_[*package_].features[*feature_].resources[*resource_] = text;
            }
            return;
        }
    }

    void take_package(const std::string& id) {
        package_ = id;
        selection_[id];
    }

    void take_feature(const std::string& id) {
        feature_ = id;
        if (package_) selection_[*package_].features[id];
    }

    // The first feature of the version in use that owns a resource of that id.
    void infer_feature() {
        // The version in use depends on the [[package]] tables read so far. With no installed
        // version, or no resource of that id, feature_ stays empty and the table's path is
        // dropped.
        const ZmodPackage* package = selected_package(runtime_, *package_);
        if (!package) return;
        for (const Resource& resource : package->resources)
            if (resource.id == *resource_) {
                take_feature(resource.feature);
                return;
            }
    }

    ZmodRuntime& runtime_;
    std::map<std::string, ZmodPackageSelection>& selection_;
    Section section_ = Section::kNone;
    std::optional<std::string> package_, feature_, resource_;
};

} // namespace

// Adds to the selection already there without clearing it. The catalog must be filled beforehand
// for features to be inferred.
void read_state_text(std::string_view text, ZmodRuntime& runtime) {
    StateReader reader(runtime);
    for (size_t start = 0; start < text.size();) {
        // A last line without a newline ends at the text's size. For "a\nb" the ends are 1 and 3,
        // and start then becomes 4, which stops the loop.
        const size_t end = std::min(text.find('\n', start), text.size());
        reader.line(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string state_text(const std::map<std::string, ZmodPackageSelection>& selection) {
    std::string text = "format_version = 1\n";
    // All packages come before any feature, so their versions are known by the time the reader
    // reaches the later tables.
    for (const auto& [id, chosen] : selection)
        text += "\n[[package]]\nid = " + quote_toml(id) + "\nversion = " + quote_toml(chosen.version) + "\n";
    for (const auto& [id, chosen] : selection) {
        for (const auto& [feature_id, feature] : chosen.features) {
            text += "\n[[feature]]\npackage_id = " + quote_toml(id) + "\nid = " + quote_toml(feature_id) +
                    "\nenabled = " + (feature.enabled ? "true" : "false") + "\n";
            // Written directly after its [[feature]] table, since [feature.values] carries no ids
            // of its own and the reader applies it to the ids it holds.
            if (!feature.values.empty()) {
                text += "\n[feature.values]\n";
                for (const auto& [option_id, value] : feature.values)
                    text += option_id + " = " + quote_toml(value) + "\n";
            }
            // A resource with an empty path has no choice to keep and is left out. Within the
            // table, package_id and feature_id precede id, and id precedes path, as the reader
            // needs.
            for (const auto& [resource_id, path] : feature.resources)
                if (!path.empty())
                    text += "\n[[resource]]\npackage_id = " + quote_toml(id) +
                            "\nfeature_id = " + quote_toml(feature_id) + "\nid = " + quote_toml(resource_id) +
                            "\npath = " + quote_toml(path) + "\n";
        }
    }
    return text;
}

} // namespace ZorvatMod
