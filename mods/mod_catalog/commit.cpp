// The commit: the player's selection checked once more, the cartridge image checked against the catalog's
// target, and the plug-ins to activate frozen; for local play the selection is stored in "state.toml". An
// online commit leaves out the features whose plug-ins work only in local play.
#include <cstdio>

#include "mods/mod_catalog.h"
#include "mods/mod_runtime.h"
#include "util/crc32.h"
#include "util/text.h"

namespace NESZorvat {

namespace {

// Each pass leaves out at least one more feature or ends the loop. If problems remain after the
// last pass, the validation in run refuses the commit, so the bound costs no correctness.
constexpr int kMaxLeaveOutPasses = 8;
constexpr size_t kImageHeaderSize = 16;
// The target of a build that names no cartridge (one without a translated program): any image is its game.
constexpr std::string_view kNoTarget = "00000000";

// Maps a plug-in's id to the reason shown when it is left out. std::less<> allows a lookup by
// string_view without building a string.
std::map<std::string, std::string, std::less<>>& local_only_plugins() {
    static std::map<std::string, std::string, std::less<>>
        plugins; // made on first use: registrants run before main
    return plugins;
}

// Gives "package:version:feature" for the HD plug-in in the validation, such as "art:1.2:hd", and
// an empty string if there is none. run compares it with the stored key while the HD pack is
// locked, so choosing another pack, version or feature, or turning the pack off, counts as a
// change.
std::string hd_key_of(const Runtime& runtime, const Validation& validation) {
    std::string key;
    for (const ResolvedPlugin& plugin : validation.plugins) {
        if (plugin.plugin_id != kHdPackPlugin) continue;
        const Package* package = selected_package(runtime, plugin.package_id);
        key = plugin.package_id + ":" + (package ? package->version : "") + ":" + plugin.feature_id;
    }
    return key;
}

void clear_hd_state(Runtime& runtime) {
    runtime.hd_descriptor = {};
    runtime.hd_key.clear();
    runtime.hd_directory.clear();
    runtime.hd_overlay.clear();
    runtime.hd_unpatched.clear();
}

// One attempt at a commit. It works directly on the shared Runtime, so leaving features out
// changes the live selection; left_out_ belongs to this attempt alone and lets dependents be found
// by following requirements back to it.
class Commit {
public:
    Commit(Runtime& runtime, bool local) : runtime_(runtime), local_(local) {}

    bool run(const fs::path& image, std::string* error);

private:
    // The message goes to last_error even when the caller passes no error pointer, since the C
    // entry points report only through last_error. Returning false lets a caller refuse in one
    // statement.
    bool fail(std::string message, std::string* error) {
        runtime_.last_error = std::move(message);
        if (error) *error = runtime_.last_error;
        return false;
    }
    void leave_out(const Package& package, const Feature& feature, std::string_view reason);
    void leave_out_local_only();
    bool leave_out_dependents();
    std::optional<std::string> check_image(const fs::path& image);

    Runtime& runtime_;
    bool local_;
    std::set<FeatureKey> left_out_;
};

void Commit::leave_out(const Package& package, const Feature& feature, std::string_view reason) {
    left_out_.insert({package.id, feature.id});
    // Only the first change of a temporary session saves the selection. Saving again on a later
    // call would overwrite the player's own choice with one that already has features switched
    // off.
    if (!runtime_.temporary_active) {
        runtime_.saved_selection = runtime_.selection;
        runtime_.temporary_active = true;
    }
    FeatureSelection& chosen = package_selection(runtime_, package).features[feature.id];
    chosen.enabled = false;
    chosen.is_explicit = true;
    // The text grows into a list such as "Big HUD (local play only), map (needs a feature left
    // out)"; a feature without a name appears under its id.
    std::string& text = runtime_.left_out_text;
    if (!text.empty()) text += ", ";
    text += (feature.name.empty() ? feature.id : feature.name) + " (" + std::string(reason) + ")";
}

bool Commit::leave_out_dependents() {
    bool any = false;
    // Sweeps the catalog until a whole sweep finds nothing, because a dependent may be listed
    // before what it needs. With C needing B, B needing A, the order C, B, A, and A left out: the
    // first sweep drops B, the second drops C, the third changes nothing and ends the loop.
    for (bool more = true; more;) {
        more = false;
        for (const Package* package : catalog_packages(runtime_)) {
            for (const Feature& feature : package->features) {
                if (!feature_enabled(runtime_, *package, feature)) continue;
                for (const std::string& requirement : feature.requirements) {
                    const std::vector<std::string> parts = reference_parts(requirement, 2);
                    if (parts.empty() || !left_out_.contains({parts[0], parts[1]})) continue;
                    leave_out(*package, feature, "needs a feature left out");
                    more = any = true;
                    break;
                }
            }
        }
    }
    return any;
}

void Commit::leave_out_local_only() {
    const auto& local_only = local_only_plugins();
    for (const Package* package : catalog_packages(runtime_)) {
        for (const Feature& feature : package->features) {
            if (!feature_enabled(runtime_, *package, feature)) continue;
            for (const PluginRef& plugin : feature.plugins) {
                const auto found = local_only.find(plugin.id);
                if (found == local_only.end()) continue;
                leave_out(*package, feature, found->second);
                // One such plug-in is enough, and stopping here lists the feature once, with the
                // reason of the first match.
                break;
            }
        }
    }
    // run empties this text just before the call, so an empty text means that this attempt has
    // left nothing out and there are no dependents to follow.
    if (runtime_.left_out_text.empty()) return;
    // What needed a feature that was left out goes too.
    for (int pass = 0; pass < kMaxLeaveOutPasses; ++pass) {
        // Before validating: validation would switch a left-out feature back on for a feature that needs it.
        bool left_out = leave_out_dependents();
        const Validation validation = validate(runtime_);
        if (validation.ok && !left_out) break;
        for (const Diagnostic& diagnostic : validation.diagnostics) {
            const Package* package = selected_package(runtime_, diagnostic.package_id);
            const Feature* feature = package ? find_feature(*package, diagnostic.feature_id) : nullptr;
            // A diagnostic may name no known feature, or one that this pass has already switched
            // off. Skipping it keeps the feature from being listed twice and lets the loop notice
            // that nothing changed.
            if (!feature || !feature_enabled(runtime_, *package, *feature)) continue;
            leave_out(*package, *feature, "needs a feature left out");
            left_out = true;
        }
        // The selection is still invalid but no feature can be blamed for it; run validates again
        // and reports the diagnostics.
        if (!left_out) break;
    }
    std::fprintf(stderr, "[Mods] left out of this online session (local only): %s\n",
                 runtime_.left_out_text.c_str());
}

// The message of an image that the catalog's packages were not made for.
std::optional<std::string> Commit::check_image(const fs::path& image) {
    // An empty result means the image is accepted. A read failure is passed on as the refusal
    // message.
    std::vector<uint8_t> bytes;
    std::string error;
    if (!read_file(image, bytes, &error)) return error;
    const auto begins = [&](std::string_view magic) {
        return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
    };
    std::span<const uint8_t> covered;
    // The size must exceed the header, so at least one byte is left to hash. The header stays out
    // of the CRC, which makes dumps with differing headers but equal contents match.
    if (bytes.size() > kImageHeaderSize && (begins("NES\x1A") || begins("FDS\x1A"))) {
        covered = std::span(bytes).subspan(kImageHeaderSize); // a trainer counts
    } else if (bytes.size() >= 15 && begins("\x01*NINTENDO-HVC*")) {
        covered = bytes; // a disk side without a header
    } else {
        return "selected image is not a valid iNES ROM or FDS disk image";
    }
    // The checksum is compared as eight lower-case digits with leading zeros: 0x1A2B becomes
    // "00001a2b". The target has to be written the same way.
    if (runtime_.target_crc32 != kNoTarget &&
        text_format("%08x", crc32_compute(covered.data(), covered.size())) != runtime_.target_crc32)
        return "The selected ROM does not match this mod catalog target.";
    return std::nullopt;
}

// The steps depend on their order: refusals that keep the former commit come first, then the old
// commit is voided, features are left out, the image is checked, and the selection is validated
// and frozen. The committed flag is set last. Without a loaded catalog there is nothing to commit,
// and that counts as success.
bool Commit::run(const fs::path& image, std::string* error) {
    if (!runtime_.loaded) return true;
    // The player's own selection has to be back before the state file is written, or the session's
    // switched-off features would be stored as the player's choice.
    if (local_ && runtime_.temporary_active) end_temporary(runtime_);
    // Compared before anything is reset, so this refusal leaves the earlier commit in force.
    if (runtime_.hd_locked && hd_key_of(runtime_, validate(runtime_)) != runtime_.hd_key)
        return fail("Change the HD pack in the launcher, then restart the game.", error);

    // From here on the earlier commit is void; a failure below leaves committed false.
    runtime_.committed_validation = Validation();
    runtime_.committed_set_text.clear();
    runtime_.committed_external_rom_paths.clear();
    if (!runtime_.hd_locked) clear_hd_state(runtime_);
    runtime_.committed = false;
    runtime_.left_out_text.clear();

    if (!local_) leave_out_local_only();
    if (!image.empty()) {
        if (const auto refused = check_image(image)) return fail(*refused, error);
    }

    // Drops results of earlier file checks, so the validation that follows cannot rest on a cached
    // one.
    runtime_.resource_cache.clear();
    runtime_.validation = validate(runtime_);
    if (!runtime_.validation.ok) {
        for (const Diagnostic& d : runtime_.validation.diagnostics)
            std::fprintf(stderr, "[Mods] %s/%s: %s (%s)\n", d.package_id.c_str(), d.feature_id.c_str(),
                         d.message.c_str(), d.code.c_str());
        return fail("Resolve the highlighted mod conflicts before Play.", error);
    }
    std::string message;
    // On failure this function leaves the path map untouched, here still empty; the later failures
    // have to clear it themselves.
    if (!snapshot_committed_external_rom_paths(runtime_, runtime_.validation, &message))
        return fail(message, error);
    if (!runtime_.hd_locked && !snapshot_hd_pack(runtime_, image, &message)) {
        runtime_.committed_external_rom_paths.clear();
        return fail(message, error);
    }
    // Through a durable replacement: the old file is never deleted first.
    if (local_ && !write_state_file(runtime_)) {
        runtime_.committed_external_rom_paths.clear();
        runtime_.hd_descriptor = {};
        return fail(runtime_.last_error, error);
    }

    runtime_.committed_validation = runtime_.validation;
    runtime_.committed_set_text = effective_set_text(runtime_);
    runtime_.committed = true;
    runtime_.last_error.clear();
    return true;
}

// Turns exceptions into false plus last_error, since none may cross the C entry points. A null
// image path becomes an empty one, for which run skips the image check.
bool commit_guarded(const char* image_path, bool local) {
    Runtime& runtime = state();
    try {
        return mod_runtime_commit_plan(image_path ? image_path : "", nullptr, local);
    } catch (const std::exception& failure) {
        runtime.committed = false;
        runtime.committed_validation = Validation();
        runtime.last_error = std::string("cannot commit the mod selection: ") + failure.what();
        return false;
    }
}

} // namespace

bool mod_runtime_commit_plan(const fs::path& image, std::string* error, bool local) {
    return Commit(state(), local).run(image, error);
}

bool mod_runtime_commit(const fs::path& image, std::string* error) {
    return mod_runtime_commit_plan(image, error, true);
}

// Call it only while a temporary selection is active: otherwise saved_selection is not the
// player's choice, and it replaces the selection. File paths chosen during the session are carried
// over first; its other changes are dropped.
void end_temporary(Runtime& runtime) {
    for (const auto& [id, adopted] : runtime.selection)
        runtime.saved_selection[id].resource_paths = adopted.resource_paths;
    runtime.selection = std::move(runtime.saved_selection);
    // A moved-from map has unspecified contents, so it is emptied explicitly.
    runtime.saved_selection.clear();
    runtime.temporary_active = false;
    runtime.validation = validate(runtime);
}

bool is_local_only_plugin(std::string_view id) {
    return local_only_plugins().contains(id);
}

namespace {

// Integers in canonical decimal, so that " 5 " and "+5" stored by hand give the text "5" gives.
std::string set_value(const Option& option, std::string value) {
    int64_t number = 0;
    if (option.type == kOptionInteger && parse_int(value, number)) return std::to_string(number);
    return value;
}

} // namespace

std::string effective_set_text(Runtime& runtime) {
    std::string text;
    for (const Package* package : catalog_packages(runtime)) {
        for (const Feature& feature : package->features) {
            if (!feature_enabled(runtime, *package, feature)) continue;
            if (std::any_of(feature.plugins.begin(), feature.plugins.end(),
                            [](const PluginRef& plugin) { return is_local_only_plugin(plugin.id); }))
                continue;
            // The map sorts the values by option id, so the order of options in a manifest does
            // not affect the text.
            std::map<std::string, std::string> values;
            for (const Option& option : package->options)
                if (option.feature == feature.id)
                    values[option.id] = set_value(option, option_value(runtime, *package, feature, option));
            text += package->id + "@" + package->version + "/" + feature.id;
            for (const auto& [id, value] : values)
                text += " " + id + "=" + value;
            text += "\n";
        }
    }
    return text.empty() ? "(none)\n" : text;
}

} // namespace NESZorvat

using namespace NESZorvat;

bool nes_mod_runtime_commit_c(const char* image_path) {
    return commit_guarded(image_path, true);
}

bool nes_mod_runtime_commit_netplay_c(const char* image_path) {
    return commit_guarded(image_path, false);
}

// Returns 0 for a null or invalid id. Registering an id again replaces its reason, and a null or
// empty reason gets the default text.
int nes_mod_register_local_only_plugin(const char* id, const char* reason) {
    if (!id || !valid_id(id)) return 0;
    local_only_plugins()[id] = reason && *reason ? reason : "local play only";
    return 1;
}

// The pointer refers to the live string, so it may dangle after the next commit changes the text;
// copy it to keep it.
const char* nes_mod_runtime_left_out_c() {
    return state().left_out_text.c_str();
}
