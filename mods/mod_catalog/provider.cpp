// The table through which the launcher and the in-game menu drive the catalog. Every change re-validates the
// selection at once; nothing reaches "state.toml" before the next local commit.
#include <algorithm>
#include <cstring>

#include "mods/mod_catalog.h"
#include "mods/mod_provider.h"
#include "mods/mod_runtime.h"

namespace NESZorvat {

namespace {

// The answer of enable_one, disable_with_dependents and feature_set_option when
// nes_mod_feature_requires_restart() holds for a feature they would change.
constexpr char kRestart[] = "Change this mod in the launcher, then restart the game.";
constexpr char kOwnerRom[] = "Select and verify this feature's required owner ROM.";

// N is deduced from the array, so the field's size cannot be passed wrongly; a char pointer does
// not compile here.
template <size_t N>
void put(char (&field)[N], std::string_view text) {
    copy_row_text(field, N, text);
}

// Returns 0 so that a slot can end with "return fail(...)". The message is taken by value because
// a caller may pass on last_error itself. Slots that return a bare 0 leave the earlier message
// standing.
int fail(std::string message) {
    state().last_error = std::move(message);
    return 0;
}

// Returns 1 even if the new selection has problems: those appear as diagnostics in the rows, while
// last_error is kept for operations that were refused.
int succeed() {
    refresh_validation();
    state().last_error.clear();
    return 1;
}

// A null feature_id matches any diagnostic of the package, including those that name one of its
// features.
bool has_diagnostic(const Runtime& runtime, std::string_view package_id, const std::string* feature_id) {
    return std::any_of(runtime.validation.diagnostics.begin(), runtime.validation.diagnostics.end(),
                       [&](const Diagnostic& d) {
                           return d.package_id == package_id && (!feature_id || d.feature_id == *feature_id);
                       });
}

bool requires_restart(const Package& package, const Feature& feature) {
    return nes_mod_feature_requires_restart(package.id.c_str(), feature.id.c_str());
}

// The first missing file's message, or none when the feature's files are in place.
std::optional<std::string> missing_files(Runtime& runtime, const Package& package, const Feature& feature) {
    std::vector<Diagnostic> diagnostics;
    if (feature_resources_valid(runtime, package, feature, true, &diagnostics)) return std::nullopt;
    // Falls back to a general text when the check fails without giving a reason.
    return diagnostics.empty() ? kOwnerRom : diagnostics.front().message;
}

// A feature can name groups in two places, the single exclusive_group and the exclusive_groups
// list; one hit in either is enough.
bool names_group(const Feature& feature, const std::set<std::string>& groups) {
    if (groups.contains(feature.exclusive_group)) return true;
    return std::any_of(feature.exclusive_groups.begin(), feature.exclusive_groups.end(),
                       [&](const std::string& group) { return groups.contains(group); });
}

// features[] creates the entry if there is none and otherwise keeps its option values. is_explicit
// is set for off as well as on, so a recorded "off" differs from a feature that was never touched.
void set_explicitly(Runtime& runtime, const Package& package, const Feature& feature, bool enabled) {
    FeatureSelection& chosen = package_selection(runtime, package).features[feature.id];
    chosen.enabled = enabled;
    chosen.is_explicit = true;
}

// Switches one feature without looking at requirements. Enabling also turns off the features that
// share an exclusive group with it. Every refusal comes before the first change, so nothing has to
// be undone here.
int enable_one(Runtime& runtime, const char* package_id, const char* feature_id, bool enable) {
    const SelectedFeature found = find_selected_feature(runtime, package_id, feature_id);
    if (nes_mod_feature_requires_restart(package_id, feature_id)) return fail(kRestart);
    if (!found.feature) return 0;
    if (enable) {
        if (const auto missing = missing_files(runtime, *found.package, *found.feature))
            return fail(*missing);
        std::set<std::string> groups(found.feature->exclusive_groups.begin(),
                                     found.feature->exclusive_groups.end());
        // An empty name must stay out: names_group() looks up each feature's exclusive_group in
        // this set, and would then make rivals of features that belong to no group.
        if (!found.feature->exclusive_group.empty()) groups.insert(found.feature->exclusive_group);
        groups.erase("");
        // Gathered first and changed later, so that all rivals can be checked before one of them
        // is switched off.
        std::vector<std::pair<const Package*, const Feature*>> rivals;
        for (const auto& [package, feature] : selected_features(runtime))
            if (feature != found.feature && !groups.empty() && names_group(*feature, groups))
                rivals.emplace_back(package, feature);
        // A separate pass from the next loop: if the second rival needs a restart, the first must
        // not be off already.
        for (const auto& [package, feature] : rivals)
            if (requires_restart(*package, *feature)) return fail(kRestart);
        for (const auto& [package, feature] : rivals)
            set_explicitly(runtime, *package, *feature, false);
    }
    // Disabling comes straight here, so a feature whose files have gone missing can still be
    // switched off.
    set_explicitly(runtime, *found.package, *found.feature, enable);
    return succeed();
}

// Undoes a change made in several steps. Validation is refreshed after the old selection is back,
// so the diagnostics describe that one, and fail() comes last to leave its message in place.
int restore(Runtime& runtime, Selection saved, std::string message) {
    runtime.selection = std::move(saved);
    refresh_validation();
    return fail(std::move(message));
}

// Switches on the feature together with what it needs, or changes nothing: the selection is copied
// first and put back if a step fails or the result is not valid.
int enable_with_requirements(Runtime& runtime, const char* package_id, const char* feature_id) {
    Selection saved = runtime.selection;
    const FeatureKey key{package_id, feature_id};
    std::set<FeatureKey> visiting, done;
    std::vector<FeatureKey> order;
    std::vector<Diagnostic> diagnostics;
    // Taking front() relies on requirement_order() adding at least one diagnostic whenever it
    // returns false.
    if (!requirement_order(runtime, key, key, visiting, done, order, diagnostics))
        return restore(runtime, std::move(saved), diagnostics.front().message);
    for (const FeatureKey& entry : order) {
        const SelectedFeature found =
            find_selected_feature(runtime, entry.first.c_str(), entry.second.c_str());
        // A requirement that is already on is left alone, so its entry is not rewritten and a
        // restart rule on it does not block the call. The requested feature itself is never
        // skipped, which records it as an explicit choice.
        if (entry != key && found.feature && feature_enabled(runtime, *found.package, *found.feature))
            continue;
        if (!enable_one(runtime, entry.first.c_str(), entry.second.c_str(), true))
            return restore(runtime, std::move(saved), runtime.last_error);
    }
    // enable_one() ends in succeed(), so validation already reflects the last step. The individual
    // steps succeeding is not enough; the resulting selection has to be valid too.
    if (!runtime.validation.ok)
        return restore(runtime, std::move(saved), runtime.validation.diagnostics.front().message);
    runtime.last_error.clear();
    return 1;
}

// The feature and every enabled feature that needs it, directly or through others, go off together.
int disable_with_dependents(Runtime& runtime, const char* package_id, const char* feature_id) {
    if (!find_selected_feature(runtime, package_id, feature_id).feature) return 0;
    // Written as "package/feature", the form in which requirements name a feature, so the two can
    // be compared as plain text.
    std::set<std::string> members = {std::string(package_id) + "/" + feature_id};
    std::vector<std::pair<const Package*, const Feature*>> chosen = {
        {find_selected_feature(runtime, package_id, feature_id).package,
         find_selected_feature(runtime, package_id, feature_id).feature}};
    // Repeats until a pass adds nothing, since a dependent may be listed before the feature that
    // draws it in. Suppose b needs a, c needs b, and the list runs c, b: disabling a adds b in the
    // first pass, c in the second, and the third ends the loop. Features that need each other
    // cannot keep it running, because a member is not added twice.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [package, feature] : selected_features(runtime)) {
            const std::string name = package->id + "/" + feature->id;
            if (members.contains(name) || !feature_enabled(runtime, *package, *feature)) continue;
            if (std::none_of(feature->requirements.begin(), feature->requirements.end(),
                             [&](const std::string& r) { return members.contains(r); }))
                continue;
            members.insert(name);
            chosen.emplace_back(package, feature);
            grew = true;
        }
    }
    // Covers the requested feature as well as its dependents, and finishes before the first is
    // switched off, so a refusal leaves the whole chain on.
    for (const auto& [package, feature] : chosen)
        if (requires_restart(*package, *feature)) return fail(kRestart);
    for (const auto& [package, feature] : chosen)
        set_explicitly(runtime, *package, *feature, false);
    return succeed();
}

// --- The slots

int package_count(void*) {
    // package_get() indexes this same list, which is built anew on each call, so an index holds
    // only until the catalog or the selection changes.
    return static_cast<int>(selected_packages(state()).size());
}

// One feature that is both switched on and has its files in place is enough.
bool package_enabled(Runtime& runtime, const Package& package) {
    return std::any_of(package.features.begin(), package.features.end(), [&](const Feature& feature) {
        return feature_enabled(runtime, package, feature) &&
               feature_resources_valid(runtime, package, feature, false, nullptr);
    });
}

int package_get(void*, int index, ZorvatLauncherCModPackage* out) {
    Runtime& runtime = state();
    const std::vector<const Package*> packages = selected_packages(runtime);
    if (!out || index < 0 || static_cast<size_t>(index) >= packages.size()) return 0;
    const Package& package = *packages[index];
    // Clears the caller's row first, so fields not set below read as zero instead of holding data
    // from an earlier row.
    std::memset(out, 0, sizeof *out);
    put(out->package_id, package.id);
    put(out->version, package.version);
    put(out->name, package.name);
    put(out->author, package.author);
    put(out->description, package.description);
    put(out->license, package.license);
    out->enabled = package_enabled(runtime, package);
    out->needs_attention = has_diagnostic(runtime, package.id, nullptr);
    // Attention outranks the other two: a package with a diagnostic shows it even while its
    // features are on.
    put(out->status, out->needs_attention ? "Needs attention" : out->enabled ? "Enabled" : "Installed");
    // Options that name a feature the package does not have are left out of the count, as no
    // feature row could lead to them.
    out->option_count =
        static_cast<int>(std::count_if(package.options.begin(), package.options.end(),
                                       [&](const Option& o) { return find_feature(package, o.feature); }));
    // The row always offers removal; remove() makes the actual decision and refuses while a
    // feature of the selected version is on.
    out->removable = 1;
    return 1;
}

// Options belong to features and are read through feature_option_get, so a package has none of its
// own to list, although its row counts those of its features.
int no_package_option(void*, const char*, int, ZorvatLauncherCModOption*) {
    return 0;
}

int no_package_choice(void*, const char*, const char*, int, ZorvatLauncherCModChoice*) {
    return 0;
}

// Counts the installed versions of the package, selected or not; an unknown package has 0.
int version_count(void*, const char* package_id) {
    if (!package_id) return 0;
    const auto found = state().catalog.find(package_id);
    return found == state().catalog.end() ? 0 : static_cast<int>(found->second.size());
}

int version_get(void*, const char* package_id, int index, ZorvatLauncherCModVersion* out) {
    Runtime& runtime = state();
    if (!package_id || !out || index < 0) return 0;
    const auto found = runtime.catalog.find(package_id);
    if (found == runtime.catalog.end() || static_cast<size_t>(index) >= found->second.size()) return 0;
    // The index is a position in the container's own order. The range test above has to come
    // first, since stepping past the end is undefined.
    const Package& version = std::next(found->second.begin(), index)->second;
    const auto chosen = runtime.selection.find(package_id);
    // An entry can exist without a version, for instance with nothing but feature choices; then no
    // row is marked as selected.
    const bool has_selected = chosen != runtime.selection.end() && !chosen->second.version.empty();
    std::memset(out, 0, sizeof *out);
    put(out->version, version.version);
    out->selected = has_selected && chosen->second.version == version.version;
    // The && guards the lookup: chosen may be the end iterator, and selected is true only when it
    // is not.
    const bool any_enabled =
        out->selected &&
        std::any_of(version.features.begin(), version.features.end(), [&](const Feature& feature) {
            const auto entry = chosen->second.features.find(feature.id);
            return entry != chosen->second.features.end() && entry->second.enabled;
        });
    // Versions that are not selected can go at any time, the selected one only while no feature of
    // it is recorded as on.
    out->removable = !out->selected || !any_enabled;
    return 1;
}

// The rescan has to come between installing and selecting, because validation looks the new
// version up in the catalog. The final false keeps an installed copy of the same version from
// being replaced.
int install(void*, const char* archive) {
    Runtime& runtime = state();
    if (!archive) return 0;
    std::string id, version, error;
    if (!install_archive(runtime, archive, &id, &version, &error, false) || !scan(runtime, &error))
        return fail(error);
    // The new version is selected at once. Feature choices already stored under this id stay in
    // the entry and apply to it.
    runtime.selection[id].version = version;
    return succeed();
}

// symlink_status() looks at the entry itself, where status() would follow the link and describe
// its target. A path that does not exist counts as no link.
bool is_link(const fs::path& path) {
    std::error_code code;
    return fs::is_symlink(fs::symlink_status(path, code));
}

int remove(void*, const char* package_id, const char* version) {
    Runtime& runtime = state();
    if (!package_id || !version) return 0;
    const Package* in_use = selected_package(runtime, package_id);
    // Blocks removal only for the version in use with a feature on; other versions of the same
    // package can be deleted while it runs.
    if (in_use && in_use->version == version &&
        std::any_of(in_use->features.begin(), in_use->features.end(),
                    [&](const Feature& feature) { return feature_enabled(runtime, *in_use, feature); }))
        return fail("Disable this package's features before removing it.");
    const auto found = runtime.catalog.find(package_id);
    // Both texts become parts of a path that is deleted recursively, so they have to match an
    // installed version before the path is built.
    if (!valid_id(package_id) || found == runtime.catalog.end() || !found->second.contains(version))
        return fail("Cannot remove package version.");
    // A link in place of either folder would have its target emptied: refused, nothing is deleted.
    const fs::path parent = runtime.mods_root / "packages" / package_id;
    const fs::path folder = parent / version;
    std::error_code code;
    // The order of the || chain matters: remove_all() runs only after all three link tests came
    // back false. It signals failure by the largest uintmax_t value and through code.
    if (is_link(runtime.mods_root / "packages") || is_link(parent) || is_link(folder) ||
        fs::remove_all(folder, code) == static_cast<std::uintmax_t>(-1) || code)
        return fail("Cannot remove package version.");
    // The package's folder goes with its last version; one that still holds anything stays.
    if (fs::is_empty(parent, code) && !code) fs::remove(parent, code);
    std::string error;
    // The catalog is read again here, so in_use and found, which point into it, must not be used
    // past this call.
    if (!scan(runtime, &error)) return fail(error);
    return succeed();
}

int feature_enable(void*, const char* package_id, const char* feature_id, int enable);

// Switches the features of a package together. If the catalog has requirements, each goes through
// feature_enable(), which may change other packages too; otherwise the entries are set directly.
int enable(void*, const char* package_id, int enable) {
    Runtime& runtime = state();
    const Package* package = package_id ? selected_package(runtime, package_id) : nullptr;
    if (!package) return 0;
    if (catalog_has_requirements(runtime)) {
        // feature_enable() takes effect feature by feature, so if the third one fails, the first
        // two have to be undone with this copy.
        Selection saved = runtime.selection;
        for (const Feature& feature : package->features)
            if (!feature_enable(nullptr, package_id, feature.id.c_str(), enable))
                return restore(runtime, std::move(saved), runtime.last_error);
        runtime.last_error.clear();
        return 1;
    }
    if (enable) {
        // Looks at the files of all features before changing one; switching off needs no files and
        // skips this.
        for (const Feature& feature : package->features)
            if (const auto missing = missing_files(runtime, *package, feature)) return fail(*missing);
    }
    for (const Feature& feature : package->features)
        set_explicitly(runtime, *package, feature, enable);
    return succeed();
}

// Changes the version alone. Feature choices are stored per package id, not per version, so they
// carry over to features with the same id in the new version.
int select(void*, const char* package_id, const char* version) {
    Runtime& runtime = state();
    if (!package_id || !version) return 0;
    const auto found = runtime.catalog.find(package_id);
    if (found == runtime.catalog.end() || !found->second.contains(version))
        return fail("Unknown package version.");
    runtime.selection[package_id].version = version;
    return succeed();
}

int set_package_option(void*, const char*, const char*, const char*) {
    return fail("Package-level options are not used; edit the feature.");
}

// Shared by commit and commit_netplay, which differ only in the local flag. A null image is passed
// on as an empty text.
int commit_with(const char* image, bool local) {
    std::string error;
    return mod_runtime_commit_plan(image ? image : "", &error, local) ? 1 : 0;
}

int commit(void*, const char* image) {
    return commit_with(image, true);
}

int commit_netplay(void*, const char* image) {
    return commit_with(image, false);
}

// The pointer leads into last_error and is good only until that string changes, so a caller must
// read or copy the text before the next operation.
const char* error(void*) {
    return state().last_error.c_str();
}

int feature_count(void*) {
    return static_cast<int>(selected_features(state()).size());
}

// The first case that fits wins: attention, then disabled, then required by another feature, then
// plain enabled.
std::string feature_status(Runtime& runtime, const Package& package, const Feature& feature, bool enabled,
                           bool attention) {
    if (attention) return "Needs attention";
    if (!enabled) return "Disabled";
    const std::string name = package.id + "/" + feature.id;
    for (const Package* other_package : selected_packages(runtime)) {
        for (const Feature& other : other_package->features) {
            // Only a dependent that is itself on counts, and the first one found is named, even if
            // several need this feature.
            if (std::find(other.requirements.begin(), other.requirements.end(), name) !=
                    other.requirements.end() &&
                feature_enabled(runtime, *other_package, other))
                return "Required by " + other.name;
        }
    }
    return "Enabled";
}

// The index-th feature row, without listing them all: the launcher asks for every row in every frame.
std::pair<const Package*, const Feature*> nth_feature(const Runtime& runtime, int index) {
    if (index < 0) return {};
    for (const Package* package : selected_packages(runtime)) {
        if (static_cast<size_t>(index) < package->features.size())
            return {package, &package->features[index]};
        // Turns the index into one relative to the next package. With packages of 2 and 3
        // features, index 3 fails 3 < 2, becomes 1, and picks the second feature of the second
        // package.
        index -= static_cast<int>(package->features.size());
    }
    return {};
}

int feature_get(void*, int index, ZorvatLauncherCModFeature* out) {
    Runtime& runtime = state();
    const auto found = nth_feature(runtime, index);
    const Package* package = found.first;
    const Feature* feature = found.second;
    // nth_feature() answers an index out of range with two null pointers, so testing the feature
    // covers package as well.
    if (!out || !feature) return 0;
    std::memset(out, 0, sizeof *out);
    put(out->feature_id, feature->id);
    put(out->package_id, package->id);
    put(out->package_version, package->version);
    put(out->package_name, package->name);
    put(out->feature_name, feature->name);
    put(out->author, package->author);
    put(out->description, feature->description);
    put(out->group, feature->group);
    // A feature that is switched on but lacks its files is shown as off, while its stored choice
    // stays as it is.
    out->enabled = feature_enabled(runtime, *package, *feature) &&
                   feature_resources_valid(runtime, *package, *feature, false, nullptr);
    // Passing the feature id narrows the match to this feature; a problem in a sibling marks the
    // package row but not this one.
    out->needs_attention = has_diagnostic(runtime, package->id, &feature->id);
    put(out->status, feature_status(runtime, *package, *feature, out->enabled, out->needs_attention));
    out->option_count =
        static_cast<int>(std::count_if(package->options.begin(), package->options.end(),
                                       [&](const Option& o) { return o.feature == feature->id; }));
    out->camera_controls = feature->camera_controls;
    out->maturity = feature->experimental;
    return 1;
}

// The index drops only on options of this feature, because && skips the decrement for others. With
// options of a, b, a and index 1 for a, the first a lowers it to 0, b is passed over, and the
// second a is returned. The caller rules out negative indexes.
const Option* nth_option(const Package& package, std::string_view feature_id, int index) {
    for (const Option& option : package.options)
        if (option.feature == feature_id && index-- == 0) return &option;
    return nullptr;
}

int feature_option_get(void*, const char* package_id, const char* feature_id, int index,
                       ZorvatLauncherCModOption* out) {
    Runtime& runtime = state();
    const SelectedFeature found = find_selected_feature(runtime, package_id, feature_id);
    const Option* option =
        found.feature && out && index >= 0 ? nth_option(*found.package, feature_id, index) : nullptr;
    if (!option) return 0;
    std::memset(out, 0, sizeof *out);
    put(out->option_id, option->id);
    put(out->label, option->label);
    put(out->description, option->description);
    put(out->group, option->group);
    // Gives the value in force, next to the package's own default, so the launcher can show both.
    put(out->value, option_value(runtime, *found.package, *found.feature, *option));
    put(out->default_value, option->default_value);
    out->kind = option->type;
    out->min = option->min;
    out->max = option->max;
    out->step = option->step;
    out->choice_count = static_cast<int>(option->choices.size());
    return 1;
}

int feature_choice_get(void*, const char* package_id, const char* feature_id, const char* option_id,
                       int index, ZorvatLauncherCModChoice* out) {
    const SelectedFeature found = find_selected_feature(state(), package_id, feature_id);
    const Option* option =
        found.feature && option_id ? find_option(*found.package, feature_id, option_id) : nullptr;
    // Valid indexes run from 0 to choice_count - 1 of the matching option row; anything else
    // returns 0 and leaves out untouched.
    if (!option || !out || index < 0 || static_cast<size_t>(index) >= option->choices.size()) return 0;
    std::memset(out, 0, sizeof *out);
    put(out->value, option->choices[index].value);
    put(out->label, option->choices[index].label);
    return 1;
}

int feature_enable(void*, const char* package_id, const char* feature_id, int enable) {
    Runtime& runtime = state();
    if (!package_id || !feature_id) return 0;
    // The question is put to the whole catalog, not to this feature: as soon as requirements
    // exist, every switch takes the route that follows them.
    if (!catalog_has_requirements(runtime)) return enable_one(runtime, package_id, feature_id, enable);
    return enable ? enable_with_requirements(runtime, package_id, feature_id)
                  : disable_with_dependents(runtime, package_id, feature_id);
}

int feature_set_option(void*, const char* package_id, const char* feature_id, const char* option_id,
                       const char* value) {
    Runtime& runtime = state();
    if (!package_id || !feature_id || !option_id || !value) return 0;
    if (nes_mod_feature_requires_restart(package_id, feature_id)) return fail(kRestart);
    const SelectedFeature found = find_selected_feature(runtime, package_id, feature_id);
    const Option* option = found.feature ? find_option(*found.package, feature_id, option_id) : nullptr;
    if (!option) return 0;
    std::string message;
    // Checked before it is stored, so a refused value leaves the earlier one in force and the
    // reason in last_error.
    if (!validate_option_value(*option, value, &message)) return fail(message);
    // Creates the feature's entry if needed, but sets neither enabled nor is_explicit: editing an
    // option does not count as switching the feature.
    package_selection(runtime, *found.package).features[feature_id].values[option_id] = value;
    return succeed();
}

// The pointers lead into runtime.validation, so they must be used before the next refresh. Package
// and feature both have to match, and a null id gives an empty list.
std::vector<const Diagnostic*> diagnostics_of(const char* package_id, const char* feature_id) {
    std::vector<const Diagnostic*> found;
    if (!package_id || !feature_id) return found;
    for (const Diagnostic& d : state().validation.diagnostics)
        if (d.package_id == package_id && d.feature_id == feature_id) found.push_back(&d);
    return found;
}

int diagnostic_count(void*, const char* package_id, const char* feature_id) {
    return static_cast<int>(diagnostics_of(package_id, feature_id).size());
}

int diagnostic_get(void*, const char* package_id, const char* feature_id, int index,
                   ZorvatLauncherCModDiagnostic* out) {
    const auto found = diagnostics_of(package_id, feature_id);
    if (!out || index < 0 || static_cast<size_t>(index) >= found.size()) return 0;
    std::memset(out, 0, sizeof *out);
    // The same for every diagnostic; nothing in the record is used to grade it.
    out->severity = 2;
    put(out->subject, found[index]->code);
    put(out->message, found[index]->message);
    put(out->related_package_id, found[index]->related_package_id);
    put(out->related_feature_id, found[index]->related_feature_id);
    return 1;
}

// No exception crosses into the launcher: a failure is a 0 with a message.
template <auto slot, class... Arguments>
auto guarded(Arguments... arguments) -> decltype(slot(arguments...)) {
    // slot is a template argument, so each instantiation is a plain function of its own with the
    // slot's signature, which is what a table of C function pointers can hold.
    try {
        return slot(arguments...);
    } catch (const std::exception& failure) {
        state().last_error = std::string("The mod operation failed: ") + failure.what();
        // An empty initializer is 0 for the int slots: the failure value for an operation, and no
        // rows for a count.
        return {};
    }
}

} // namespace

// Designated initializers have to follow the order of the struct's members. The slots ignore their
// first argument and work on state(), which is why user is null. Those entered without guarded<>
// here either return a fixed 0 or the stored message, or are the resource slots declared
// elsewhere.
const ZorvatLauncherCModProvider provider = {
    .user = nullptr,
    .package_count = guarded<package_count>,
    .package_get = guarded<package_get>,
    .option_get = no_package_option,
    .choice_get = no_package_choice,
    .version_count = guarded<version_count>,
    .version_get = guarded<version_get>,
    .install = guarded<install>,
    .remove = guarded<remove>,
    .enable = guarded<enable>,
    .select = guarded<select>,
    .set_option = guarded<set_package_option>,
    .commit = guarded<commit>,
    .error = error,
    .feature_count = guarded<feature_count>,
    .feature_get = guarded<feature_get>,
    .feature_option_get = guarded<feature_option_get>,
    .feature_choice_get = guarded<feature_choice_get>,
    .feature_enable = guarded<feature_enable>,
    .feature_set_option = guarded<feature_set_option>,
    .diagnostic_count = guarded<diagnostic_count>,
    .diagnostic_get = guarded<diagnostic_get>,
    .archive_extension = ".nesmod",
    .archive_label = "NESZorvat mod package (.nesmod)",
    .commit_netplay = guarded<commit_netplay>,
    .feature_resource_count = provider_feature_resource_count,
    .feature_resource_get = provider_feature_resource_get,
    .feature_resource_set_path = provider_feature_resource_set_path,
};

} // namespace NESZorvat

// Null until the catalog is loaded, so callers must test the result. The table itself is a
// constant that lives as long as the program and must not be freed.
const ZorvatLauncherCModProvider* nes_mod_runtime_launcher_provider_c() {
    return NESZorvat::state().loaded ? &NESZorvat::provider : nullptr;
}
