// The start-from scan of a disc game's save folder: its recent save states and its boot replays, each told
// apart by whether the running game's code build made it. Every file it reads is outside data: only the
// headers are read, every length is checked in 64 bits, and a file that breaks a rule is left out.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/model/launcher_model.h"

// Fills `entries` with at most `capacity` entries from `saves` (UTF-8 folder): the save states of the game
// last saved, then its replays, each group newest first and cut to 24. The code-generation hash is looked
// up under `root`. `info`, when given, is filled even when nothing else is done.
int psx_start_scan(const char* saves, const char* root, LauncherStartEntry* entries, int capacity,
                   PsxStartScanInfo* info);

// 1 and the hash when "overlay_codegen_hash.h" under `root` holds a valid definition, else 0.
int psx_start_codegen_hash(const char* root, uint32_t* hash);

namespace psx_start {

// The BIOS folders of the save folder that hold save states, in the order they are searched.
inline constexpr const char* kBios[] = {"scph1001", "openbios"};

// A candidate save state found on disk.
struct StateFile {
    std::string bios;
    uint32_t game_id = 0;
    int32_t disc = 0;
    int32_t slot = 0;
    int64_t modified = 0;
    std::filesystem::path path;
    uint32_t header_hash = 0;
};

// What a valid replay file says about itself.
struct ReplayInfo {
    uint32_t frames = 0;
    uint8_t from_power_on = 0;
    uint8_t has_codegen = 0;
    uint32_t codegen = 0;
    std::string label;        // the stored title, empty when there is none
    int32_t thumb_offset = 0; // 0 without a thumbnail
    uint32_t thumb_width = 0;
    uint32_t thumb_height = 0;
};

// "state_<id>_disc<n>_slot<s>.pst" (disc above 0) or "state_<id>_slot<s>.pst": the id of 1 to 8
// hexadecimal digits, the disc of decimal digits, the slot of 1 or 2 decimal digits and 0 to 11. No blanks
// or signs anywhere.
bool parse_state_name(std::string_view name, uint32_t* game_id, int32_t* disc, int32_t* slot);
// "<id>-boot-YYYYMMDD-HHMMSSZ[-N].psxrpl" with an id of letters, digits and "_" and N from 1 to 99.
bool parse_replay_name(std::string_view name);
bool read_replay(const std::filesystem::path& file, ReplayInfo* info);
// The hash defined in one header file, searched in its first 2,047 bytes.
bool codegen_hash_in(const std::filesystem::path& file, uint32_t* hash);
// The sorted names of the regular files in `folder` that are UTF-8; none when it cannot be read.
std::vector<std::string> files_of(const std::filesystem::path& folder);
std::string to_utf8(const std::filesystem::path& path);
// The list's order: newer first, equal times by path, byte by byte.
bool newer(const LauncherStartEntry& a, const LauncherStartEntry& b);

} // namespace psx_start
