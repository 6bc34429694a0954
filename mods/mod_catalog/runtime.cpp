// The runtime's one record and the opening of a catalog.
#include <cerrno>
#include <exception>
#include <memory>

#include "mods/mod_catalog.h"
#include "util/file.h"

namespace NESZorvat {

namespace {

bool fail(Runtime& runtime, std::string message, std::string* error) {
    // The message is moved into last_error first, so the caller's copy has to be taken from there
    // and not from `message`.
    runtime.last_error = std::move(message);
    if (error) *error = runtime.last_error;
    return false;
}

// A feature that replaces an older feature's boolean option takes over the player's choice of it.
void migrate(Runtime& runtime) {
    for (const Package* package : catalog_packages(runtime)) {
        for (const Feature& feature : package->features) {
            if (feature.migrate_from_option.empty()) continue;
            const std::vector<std::string> from = reference_parts(feature.migrate_from_option, 3);
            if (from.empty()) continue;
            const auto old_package = runtime.selection.find(from[0]);
            if (old_package == runtime.selection.end()) continue;
            const auto old_feature = old_package->second.features.find(from[1]);
            if (old_feature == old_package->second.features.end()) continue;
            const auto old_value = old_feature->second.values.find(from[2]);
            // Only the exact texts "true" and "false" are taken over; with another value the new
            // feature keeps its own default.
            if (old_value == old_feature->second.values.end() ||
                (old_value->second != "true" && old_value->second != "false"))
                continue;

            const FeatureSelection old = old_feature->second; // the maps below may move it
            FeatureSelection& chosen = package_selection(runtime, *package).features[feature.id];
            if (chosen.is_explicit) continue; // a choice made for the new feature wins
            // The old option had an effect only while its feature was on, so both must hold. An
            // enabled feature with the option at "false" gives a new feature that is off, and that
            // counts as an explicit choice too.
            chosen.enabled = old.enabled && old.values.at(from[2]) == "true";
            chosen.is_explicit = true;
            for (const Option& option : package->options) {
                // Other options carry over by equal id, where the new feature has no value yet and
                // the old value is still valid for the new option.
                if (option.feature != feature.id || chosen.values.contains(option.id)) continue;
                const auto value = old.values.find(option.id);
                if (value != old.values.end() && validate_option_value(option, value->second, nullptr))
                    chosen.values[option.id] = value->second;
            }
        }
    }
}

// Every feature gets an entry; one that is on by default but lacks its files is switched off for good.
void apply_defaults(Runtime& runtime) {
    for (const Package* package : catalog_packages(runtime)) {
        for (const Feature& feature : package->features) {
            FeatureSelection& chosen = package_selection(runtime, *package).features[feature.id];
            if (!chosen.is_explicit) chosen.enabled = feature.default_enabled;
            // This covers features the player enabled as well as those on by default.
            if (chosen.enabled && !feature_resources_valid(runtime, *package, feature, true, nullptr)) {
                // The check receives the runtime itself and may alter the selection, so the entry
                // is looked up again instead of being reached through `chosen`. The explicit mark
                // keeps the default from switching the feature back on at a later start.
                FeatureSelection& again = package_selection(runtime, *package).features[feature.id];
                again.enabled = false;
                again.is_explicit = true;
            }
        }
    }
}

bool valid_target_identity(std::string_view game_id, std::string_view target_crc32) {
    return !game_id.empty() && is_lower_hex(target_crc32, 8);
}

bool initialize(Runtime& runtime, const fs::path& root, std::string_view game_id,
                std::string_view target_crc32, std::string* error) {
    // The old record is dropped before anything is checked, so a failed call does not leave the
    // former catalog in use. Locks and the committed selection go with it, and pointers into the
    // old catalog are no longer valid.
    runtime = Runtime();
    runtime.mods_root = root;
    runtime.game_id = game_id;
    runtime.target_crc32 = target_crc32;
    if (!valid_target_identity(game_id, target_crc32))
        return fail(runtime, "invalid NES mod target identity", error);

    std::string message;
    if (!scan(runtime, &message)) return fail(runtime, std::move(message), error);

    runtime.selection.clear();
    const fs::path state_path = root / kStateFileName;
    std::error_code code;
    const fs::file_status status = fs::status(state_path, code);
    // A missing state file is a normal first start with an empty selection. A file that exists but
    // cannot be read stops the opening, so the player's choices are not silently replaced by
    // defaults.
    if (status.type() != fs::file_type::not_found) {
        std::vector<uint8_t> bytes;
        if (code || !read_file(state_path, bytes, nullptr))
            return fail(runtime,
                        "cannot read mod state " + state_path.string() + ": " +
                            file_failure_reason(code ? code.value() : errno),
                        error);
        read_state_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                        runtime.selection);
    }
    // Migration must come before the defaults: apply_defaults may mark a feature as explicit,
    // which would block the migration, and it also checks the files of the features that migration
    // has just enabled. Validation then sees the finished selection.
    migrate(runtime);
    apply_defaults(runtime);
    runtime.validation = validate(runtime);
    runtime.last_error.clear();
    // Set last, so that the queries that test it do not answer from a half-built record.
    runtime.loaded = true;
    return true;
}

} // namespace

Runtime& state() {
    // Created on the first call and kept for the life of the program. initialize assigns into this
    // same object, so a reference to the record stays good even when its contents are replaced.
    // There is no lock around its use.
    static const std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>();
    return *runtime;
}

bool mod_runtime_initialize(const fs::path& root, std::string_view game_id, std::string_view target_crc32,
                            std::string* error) {
    Runtime& runtime = state();
    try {
        return initialize(runtime, root, game_id, target_crc32, error);
    } catch (const std::exception& failure) {
        // Listing folders and reading their types throw on file-system errors; memory may run out.
        runtime.loaded = false;
        // File-system exceptions derive from std::system_error; its code gives the plain reason
        // without the paths that what() may add.
        const auto* system = dynamic_cast<const std::system_error*>(&failure);
        return fail(runtime,
                    "cannot scan mods directory: " + (system ? system->code().message() : failure.what()),
                    error);
    }
}

void refresh_validation() {
    Runtime& runtime = state();
    // Replaces the working validation only. The committed one, which running components are
    // answered from, stays as it was.
    runtime.validation = validate(runtime);
}

} // namespace NESZorvat
