// ROM images that the player supplies for a feature: brought into one byte form (N64 images big-endian, NES
// images without their header), hashed and compared with the digests the manifest accepts. Results are
// cached by path, size and write time, so that redrawing the launcher reads no file twice.
#include <sys/stat.h>

#include <algorithm>

#include "mods/mod_catalog.h"
#include "mods/mod_runtime.h"
#include "util/sha1.h"

namespace NESZorvat {

namespace {

constexpr size_t kInesHeaderSize = 16;
// The header counts program and character data in these units: counts of 2 and 1 mean 2 * 16384 +
// 8192 = 40960 bytes.
constexpr size_t kPrgUnit = 16384;
constexpr size_t kChrUnit = 8192;

using Bytes = std::vector<uint8_t>;

// The status of a normalisation that fails, or none.
std::optional<std::string> normalise_n64(Bytes& bytes) {
    // Needs at least four bytes, which compute ensures. They are read as a big-endian number
    // whatever the host's byte order, so the value shows how the file was stored.
    const uint32_t first =
        uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
    switch (first) {
    case 0x80371240: return std::nullopt; // big-endian, as the hash wants it
    // Each pair of bytes is swapped: 37 80 40 12 becomes 80 37 12 40. An odd last byte stays as it
    // is.
    case 0x37804012:
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            std::swap(bytes[i], bytes[i + 1]);
        return std::nullopt;
    // Each group of four is reversed: 40 12 37 80 becomes 80 37 12 40. Up to three bytes at the
    // end stay as they are.
    case 0x40123780:
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
            std::reverse(bytes.begin() + i, bytes.begin() + i + 4);
        return std::nullopt;
    default: return "Unrecognized N64 ROM byte order";
    }
}

// `size` counts the data without the header, so the same manifest entry accepts a dump with a
// header and one without.
std::optional<std::string> normalise_nes(Bytes& bytes, uint64_t size) {
    const std::string wrong_size = "Wrong normalized NES size — expected " + std::to_string(size) + " bytes";
    const bool has_header = bytes.size() >= kInesHeaderSize && bytes[0] == 'N' && bytes[1] == 'E' &&
                            bytes[2] == 'S' && bytes[3] == 0x1A;
    // With no header to describe the contents, only the exact length is checked; the digest
    // decides the rest.
    if (!has_header) {
        if (bytes.size() != size) return wrong_size;
        return std::nullopt;
    }
    // A trainer would sit between the header and the program data, so removing the header alone
    // would not give the bytes that the digest covers.
    if (bytes[6] & 0x04) return "Trainer-bearing NES ROMs are unsupported";
    uint64_t prg = bytes[4], chr = bytes[5];
    // These two bits mark NES 2.0, where byte 9 holds the upper four bits of both counts. Byte 4 =
    // 0 with a low half of 1 in byte 9 gives 256 program units, or 4 MiB.
    if ((bytes[7] & 0x0C) == 0x08) {
        // A half of 0xF switches that count to exponent form, which the multiplication below would
        // misread.
        if ((bytes[9] & 0x0F) == 0x0F || (bytes[9] & 0xF0) == 0xF0)
            return "NES 2.0 exponent-sized ROMs are unsupported";
        prg |= static_cast<uint64_t>(bytes[9] & 0x0F) << 8;
        chr |= static_cast<uint64_t>(bytes[9] >> 4) << 8;
    }
    // The header's claim is tested before the file's length, so a different game and a damaged
    // file get different messages. Extra bytes at the end are refused as well.
    if (prg * kPrgUnit + chr * kChrUnit != size) return wrong_size;
    if (bytes.size() != kInesHeaderSize + size) return "Malformed or truncated NES ROM image";
    bytes.erase(bytes.begin(), bytes.begin() + kInesHeaderSize);
    return std::nullopt;
}

// The accepted digests are part of the key, so a manifest that changes them does not get a result
// computed against the old list.
std::string rom_cache_key(const Package& package, const ExternalRom& rom) {
    std::string key = package.id + ":" + package.version + ":" + rom.id;
    for (const std::string& digest : rom.normalized_sha1)
        key += ":" + digest;
    return key;
}

RomCheck compute(const ExternalRom& rom, const std::string& path, uint64_t file_size) {
    // Fixed-size formats are refused before the file is read. An NES file may carry a header, so
    // its length is judged in normalise_nes instead.
    if (rom.format != "nes" && file_size != static_cast<uint64_t>(rom.size))
        return {false, "Wrong size — expected " + std::to_string(rom.size) + " bytes"};
    Bytes bytes;
    // The length test covers N64 entries whose declared size is below four, for which
    // normalise_n64 would read past the end.
    if (!read_file(path, bytes, nullptr) || (rom.format == "n64" && bytes.size() < 4))
        return {false, "Cannot read selected file"};
    const std::optional<std::string> refused = rom.format == "n64"   ? normalise_n64(bytes)
                                               : rom.format == "nes" ? normalise_nes(bytes, rom.size)
                                                                     : std::nullopt;
    if (refused) return {false, *refused};
    const std::string digest = sha1_hex(bytes);
    if (std::find(rom.normalized_sha1.begin(), rom.normalized_sha1.end(), digest) ==
        rom.normalized_sha1.end())
        return {false, "Checksum mismatch — unsupported ROM revision"};
    return {true, "Verified — " + rom.identity};
}

// Null stands for no entry and for an empty path alike. The pointer leads into the runtime's
// selection and must not be kept across a change to it.
const std::string* selected_path(Runtime& runtime, const Package& package, std::string_view id) {
    const PackageSelection& chosen = package_selection(runtime, package);
    const auto path = chosen.resource_paths.find(id);
    return path == chosen.resource_paths.end() || path->second.empty() ? nullptr : &path->second;
}

bool file_stamp(const std::string& path, uint64_t& size, int64_t& write_time, std::string& status) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        status = "Cannot read selected file";
        return false;
    }
    size = static_cast<uint64_t>(info.st_size);
    // Seconds and nanoseconds are joined into one number, so 2 s and 5 ns give 2000000005 and two
    // writes within one second can still differ.
    write_time = int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

} // namespace

std::string sha1_hex(std::span<const uint8_t> bytes) {
    uint8_t digest[kSha1Size];
    char text[kSha1HexSize];
    zorvatui_sha1_compute(bytes.data(), bytes.size(), digest);
    zorvatui_sha1_hex(digest, text);
    return text;
}

std::string external_rom_key(std::string_view a, std::string_view b, std::string_view c) {
    return std::string(a) + ":" + std::string(b) + ":" + std::string(c);
}

RomCheck verify_external_rom(Runtime& runtime, const Package& package, const ExternalRom& rom, bool force) {
    const std::string* chosen = selected_path(runtime, package, rom.id);
    // An unselected image is never ok, even an optional one. A caller that accepts a missing
    // optional image has to test selected_path first, as the snapshot does.
    if (!chosen)
        return {false, rom.required ? "Not selected — required before enabling" : "Not selected — optional"};
    const std::string path = *chosen;
    uint64_t file_size = 0;
    int64_t write_time = 0;
    std::string status;
    if (!file_stamp(path, file_size, write_time, status)) return {false, status};

    ResourceCache& cached = runtime.resource_cache[rom_cache_key(package, rom)];
    // A forced check passes over the cached result but still replaces it below, so later unforced
    // calls see the newer answer.
    if (!force && cached.valid && cached.path == path && cached.file_size == file_size &&
        cached.write_time == write_time)
        return {cached.ok, cached.status};
    const RomCheck result = compute(rom, path, file_size);
    cached = {path, file_size, write_time, result.ok, result.status, true};
    return result;
}

bool snapshot_committed_external_rom_paths(Runtime& runtime, const Validation& validation,
                                           std::string* error) {
    // Paths are gathered here and moved into the runtime only once every image has passed, so a
    // failure leaves no partial set behind.
    std::map<std::string, std::string, std::less<>> paths;
    std::set<FeatureKey> seen;
    const auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    for (const ResolvedPlugin& plugin : validation.plugins) {
        // A feature with several plug-ins appears several times in the validation; its images,
        // which may be large, are hashed only once.
        if (!seen.insert({plugin.package_id, plugin.feature_id}).second) continue;
        const Package* package = selected_package(runtime, plugin.package_id);
        if (!package) return fail("Committed plugin package is unavailable.");
        const Feature* feature = find_feature(*package, plugin.feature_id);
        if (!feature || !feature_enabled(runtime, *package, *feature))
            return fail("Committed plugin feature is unavailable.");
        for (const ExternalRom& rom : package->external_roms) {
            // An optional image may be missing, but once a file is chosen for it, that file must
            // verify or the commit fails.
            if (rom.feature != feature->id || (!rom.required && !selected_path(runtime, *package, rom.id)))
                continue;
            const RomCheck check = verify_external_rom(runtime, *package, rom, true);
            if (!check.ok) return fail(rom.label + ": " + check.status);
            paths.try_emplace(external_rom_key(package->id, feature->id, rom.id),
                              *selected_path(runtime, *package, rom.id));
        }
    }
    runtime.committed_external_rom_paths = std::move(paths);
    return true;
}

} // namespace NESZorvat

using namespace NESZorvat;

// Answers only after a successful commit and only from the frozen paths, so later changes in the
// launcher do not show. The pointer lasts until a commit replaces the map.
const char* nes_mod_external_rom_path(const char* package_id, const char* feature_id, const char* rom_id) {
    const Runtime& runtime = state();
    if (!package_id || !feature_id || !rom_id || !runtime.loaded || !runtime.committed) return nullptr;
    const auto found =
        runtime.committed_external_rom_paths.find(external_rom_key(package_id, feature_id, rom_id));
    return found == runtime.committed_external_rom_paths.end() ? nullptr : found->second.c_str();
}

// Needs neither a commit nor an enabled feature: it checks the player's currently selected file
// anew on each call, and a failed check leaves its message in last_error.
const char* nes_mod_netplay_external_rom_path(const char* package_id, const char* feature_id,
                                              const char* rom_id) try {
    Runtime& runtime = state();
    if (!package_id || !feature_id || !rom_id || !runtime.loaded) return nullptr;
    const Package* package = selected_package(runtime, package_id);
    if (!package || !target_matches(*package, runtime) || !find_feature(*package, feature_id)) return nullptr;
    const auto rom =
        std::find_if(package->external_roms.begin(), package->external_roms.end(),
                     [&](const ExternalRom& r) { return r.feature == feature_id && r.id == rom_id; });
    if (rom == package->external_roms.end()) return nullptr;
    const RomCheck check = verify_external_rom(runtime, *package, *rom, true);
    if (!check.ok) {
        runtime.last_error = rom->label + ": " + check.status;
        return nullptr;
    }
    // Held in a map of its own so that the returned pointer outlives this call. Asking again for
    // the same image overwrites the string.
    std::string& stored =
        runtime.session_external_rom_paths[external_rom_key(package_id, feature_id, rom_id)];
    stored = package_selection(runtime, *package).resource_paths.at(rom_id);
    return stored.c_str();
} catch (const std::exception&) {
    return nullptr;
}

// Counts features that lack a required image, whether or not they are enabled, and lists their ids
// with commas. The count is returned even when the buffer is null or too small.
int nes_mod_runtime_missing_files_c(const char* package_id, char* buffer, size_t capacity) try {
    if (buffer && capacity > 0) buffer[0] = 0;
    Runtime& runtime = state();
    if (!package_id || !runtime.loaded) return 0;
    const Package* package = selected_package(runtime, package_id);
    if (!package) return 0;
    std::string list;
    int count = 0;
    for (const Feature& feature : package->features) {
        for (const ExternalRom& rom : package->external_roms) {
            if (rom.feature != feature.id || !rom.required ||
                verify_external_rom(runtime, *package, rom, false).ok)
                continue;
            list += (count++ ? "," : "") + feature.id;
            // A feature counts once, however many of its images are missing.
            break;
        }
    }
    // The list is written whole or not at all: "hud,music" has 9 characters and needs a capacity
    // of 10 for the closing zero. Otherwise the buffer keeps the empty string set at the start.
    if (buffer && list.size() < capacity) std::copy(list.c_str(), list.c_str() + list.size() + 1, buffer);
    return count;
} catch (const std::exception&) {
    return 0;
}
