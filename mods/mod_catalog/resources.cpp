// The files a feature needs from the player (its external ROMs, then an imported HD pack), as the launcher's
// resource rows show them, and the check that all of them, and a pack carried in the package, are in order.
#include <algorithm>
#include <cstring>

#include "mods/mod_catalog.h"
#include "mods/mod_provider.h"
#include "mods/mod_runtime.h"

namespace NESZorvat {

namespace {

// A pack with this source is chosen by the player and read from a stored path. A pack with another
// source is looked for in its own directory inside the package.
constexpr std::string_view kImportedPack = "mesen";

// Exactly one of the two pointers is set, and fill_row relies on it. They point into the package's
// vectors, so a Resource must not outlive the package.
struct Resource {
    const ExternalRom* rom = nullptr;
    const HdPack* pack = nullptr;
};

// The order, ROMs first and then packs, gives each row its index. The count and the get call both
// build this list, so an index below the count finds its row as long as the catalog is unchanged.
// Packs carried in the package are left out, as the player has no file to choose for them.
std::vector<Resource> resources_of(const Package& package, std::string_view feature_id) {
    std::vector<Resource> resources;
    for (const ExternalRom& rom : package.external_roms)
        if (rom.feature == feature_id) resources.push_back({.rom = &rom});
    for (const HdPack& pack : package.hd_packs)
        if (pack.feature == feature_id && pack.source == kImportedPack) resources.push_back({.pack = &pack});
    return resources;
}

struct PickerPatterns {
    std::string_view format, patterns, label;
};

constexpr PickerPatterns kRomPatterns[] = {
    {"n64", "*.z64,*.v64,*.n64", "Nintendo 64 ROM images"},
    {"nes", "*.nes", "Nintendo Entertainment System ROM images"},
};

void fill_row(Runtime& runtime, const Package& package, const Resource& resource,
              ZorvatLauncherCModResource& row) {
    // Clears the whole row first, so that fields not written below and the bytes after each text
    // are zero.
    std::memset(&row, 0, sizeof row);
    const std::string& id = resource.rom ? resource.rom->id : resource.pack->resource_id;
    const PackageSelection& chosen = package_selection(runtime, package);
    const auto path = chosen.resource_paths.find(id);
    copy_row_text(row.id, sizeof row.id, id);
    copy_row_text(row.path, sizeof row.path, path == chosen.resource_paths.end() ? "" : path->second);
    RomCheck check;
    // These stay in place for a ROM whose format is not in kRomPatterns, so the file picker then
    // offers all files.
    std::string_view patterns = "*.*", pattern_label = "ROM images";
    if (resource.rom) {
        const ExternalRom& rom = *resource.rom;
        copy_row_text(row.label, sizeof row.label, rom.label);
        copy_row_text(row.description, sizeof row.description, rom.description);
        for (const PickerPatterns& known : kRomPatterns)
            if (known.format == rom.format)
                std::tie(patterns, pattern_label) = std::pair(known.patterns, known.label);
        row.required = rom.required;
        check = verify_external_rom(runtime, package, rom, false);
    } else {
        copy_row_text(row.label, sizeof row.label, resource.pack->label);
        copy_row_text(row.description, sizeof row.description, resource.pack->description);
        patterns = "*.zip,hires.txt";
        pattern_label = "Mesen HD pack downloads";
        // A pack has no optional form here, unlike a ROM, which brings its own flag.
        row.required = 1;
        check = verify_hd_source(runtime, package, *resource.pack, false);
    }
    copy_row_text(row.status, sizeof row.status, check.status);
    copy_row_text(row.patterns, sizeof row.patterns, patterns);
    copy_row_text(row.pattern_label, sizeof row.pattern_label, pattern_label);
    row.verified = check.ok;
}

// Packs are searched before ROMs, so if both used the same id the pack would get the path. An id
// that matches neither returns 0 and leaves last_error as it was.
int set_path(Runtime& runtime, const SelectedFeature& found, const char* resource_id, const char* path) {
    const Package& package = *found.package;
    const std::string_view feature_id = found.feature->id;
    PackageSelection& chosen = package_selection(runtime, package);
    const auto pack = std::find_if(package.hd_packs.begin(), package.hd_packs.end(), [&](const HdPack& p) {
        return p.feature == feature_id && p.source == kImportedPack && p.resource_id == resource_id;
    });
    const auto report = [&](const std::string& label, const RomCheck& check) {
        // Validation is rebuilt first and the message written after it, so the outcome of this
        // choice is what last_error holds at the end. A failed check does not take the path back:
        // it stays stored, and the row shows it with its status.
        refresh_validation();
        runtime.last_error = check.ok ? "" : label + ": " + check.status;
        return check.ok ? 1 : 0;
    };
    if (pack != package.hd_packs.end()) {
        // Tested before anything is changed, so a refused choice leaves the previous path and
        // import in place.
        if (nes_mod_feature_requires_restart(package.id.c_str(), found.feature->id.c_str())) {
            runtime.last_error = "Choose the HD pack in the launcher, then restart the game.";
            return 0;
        }
        chosen.resource_paths[resource_id] = path;
        // The import key, the cached checks and the imported pack all belong to the former path.
        // They must go before verify_hd_source runs, or the new path could be judged by the old
        // file's results.
        chosen.import_keys.erase(resource_id);
        runtime.resource_cache.clear();
        runtime.imported_hd_packs.erase(external_rom_key(package.id, feature_id, resource_id));
        return report(pack->label, verify_hd_source(runtime, package, *pack, true));
    }
    const auto rom =
        std::find_if(package.external_roms.begin(), package.external_roms.end(),
                     [&](const ExternalRom& r) { return r.feature == feature_id && r.id == resource_id; });
    if (rom == package.external_roms.end()) return 0;
    chosen.resource_paths[resource_id] = path;
    runtime.resource_cache.clear();
    // An empty path clears the choice. For an optional ROM that is a success with nothing to
    // verify; for a required ROM the check still runs, so its status is reported.
    if (*path || rom->required) return report(rom->label, verify_external_rom(runtime, package, *rom, true));
    return report(rom->label, {true, ""});
}

} // namespace

void copy_row_text(char* out, size_t size, std::string_view text) {
    if (size == 0) return;
    // One byte is kept for the terminator. With size 5 and the five bytes of "abcé", the limit is
    // 4 and falls inside the two-byte "é"; the loop steps back to 3 and the result is "abc". For
    // "abcdef" the byte at 4 starts a new character, so "abcd" is kept.
    size_t length = std::min(text.size(), size - 1);
    // Step back over the continuation bytes of a character that does not fit whole.
    if (length < text.size()) {
        size_t start = length;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        if (start < length || (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) length = start;
    }
    std::memcpy(out, text.data(), length);
    out[length] = 0;
}

bool hd_asset_path(const Package& package, std::string_view relative, fs::path& out, std::string* error) {
    return package_file_path(package, relative, out, error, "HD pack asset");
}

// Goes through all packs and ROMs instead of stopping at the first problem, so that diagnostics
// lists each one. With null diagnostics just the result matters, as in apply_defaults.
bool feature_resources_valid(Runtime& runtime, const Package& package, const Feature& feature, bool force,
                             std::vector<Diagnostic>* diagnostics) {
    bool valid = true;
    const auto refuse = [&](std::string code, std::string message) {
        valid = false;
        if (diagnostics)
            diagnostics->push_back({package.id, feature.id, {}, {}, std::move(code), std::move(message)});
    };
    for (const HdPack& pack : package.hd_packs) {
        if (pack.feature != feature.id) continue;
        if (pack.source == kImportedPack) {
            const RomCheck check = verify_hd_source(runtime, package, pack, force);
            if (!check.ok) refuse("hd-pack:source", pack.label + ": " + check.status);
            continue;
        }
        fs::path description;
        std::string error;
        std::error_code code;
        // For a pack carried in the package, only the presence of hires.txt is tested, not what it
        // says. The path helper has already refused links and missing parts, so the second test
        // catches things such as a folder of that name.
        if (!hd_asset_path(package, pack.directory + "/hires.txt", description, &error))
            refuse("hd-pack:assets", error);
        else if (!fs::is_regular_file(fs::symlink_status(description, code)))
            refuse("hd-pack:assets", "HD pack assets are unavailable.");
    }
    for (const ExternalRom& rom : package.external_roms) {
        if (rom.feature != feature.id) continue;
        const PackageSelection& chosen = package_selection(runtime, package);
        const auto path = chosen.resource_paths.find(rom.id);
        // An optional ROM without a path is no obstacle. Once a path is chosen it is checked like
        // a required one, so a bad optional file makes the feature invalid.
        if (!rom.required && (path == chosen.resource_paths.end() || path->second.empty())) continue;
        const RomCheck check = verify_external_rom(runtime, package, rom, force);
        // The ROM id is part of the code, so a feature with several failing ROMs gives diagnostics
        // that can be told apart.
        if (!check.ok) refuse("external-rom:" + rom.id, rom.label + ": " + check.status);
    }
    return valid;
}

int provider_feature_resource_count(void*, const char* package_id, const char* feature_id) {
    const SelectedFeature found = find_selected_feature(state(), package_id, feature_id);
    return found.feature ? static_cast<int>(resources_of(*found.package, found.feature->id).size()) : 0;
}

int provider_feature_resource_get(void*, const char* package_id, const char* feature_id, int index,
                                  ZorvatLauncherCModResource* out) try {
    Runtime& runtime = state();
    const SelectedFeature found = find_selected_feature(runtime, package_id, feature_id);
    if (!found.feature || !out || index < 0) return 0;
    const std::vector<Resource> resources = resources_of(*found.package, found.feature->id);
    if (static_cast<size_t>(index) >= resources.size()) return 0;
    fill_row(runtime, *found.package, resources[index], *out);
    return 1;
} catch (const std::exception&) {
    return 0;
}

int provider_feature_resource_set_path(void*, const char* package_id, const char* feature_id,
                                       const char* resource_id, const char* path) try {
    Runtime& runtime = state();
    const SelectedFeature found = find_selected_feature(runtime, package_id, feature_id);
    // A null path is refused, while an empty one goes on to set_path as the way to clear a choice.
    if (!found.feature || !resource_id || !path) return 0;
    return set_path(runtime, found, resource_id, path);
} catch (const std::exception& failure) {
    state().last_error = failure.what();
    return 0;
}

} // namespace NESZorvat
