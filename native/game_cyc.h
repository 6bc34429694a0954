// The translated program that this build carries: routines generated ahead of time for one cartridge, the
// tables that say where they may be entered, and the dispatcher that enters them.
#pragma once

#include <cstdint>

// --- Descriptors; null names in a build without a translated program, which then accepts any image ---

extern const char* const cyc_native_program_name;
extern const char* const cyc_native_display_name;
// Hashes of the PRG ROM and of the cartridge description of the image that was translated.
extern const uint32_t cyc_native_prg_hash;
extern const uint32_t cyc_native_cart_hash;
// The CRC-32 by which mod packages name that image.
extern const uint32_t cyc_native_rom_crc32;
// The SHA-256 of the same bytes as 64 hex digits, by which the launcher verifies the player's image.
extern const char* const cyc_native_image_sha256;
extern const uint8_t cyc_native_console; // 0: a cartridge
extern const uint32_t cyc_native_fds_bios_crc32;
// The image to run when none is named; null for a cartridge game.
extern const char* const cyc_native_fds_image_path;
// Where the build keeps the image that was translated, as a path from the folder it puts the program in;
// null when it did not say.
extern const char* const cyc_native_image_file;

// A subroutine entry that plug-ins may take over ("game.toml", [[mod_function_hook]]). Several sites may
// share an address; they are visited in table order.
struct CycHookSite {
    const char* name;         // null: any plug-in registered at the address attaches
    uint16_t address;         // of the subroutine's first instruction
    uint8_t signature_length; // program bytes from the address to compare before firing, 0-16; 0: none
    uint32_t signature;       // CRC-32 of those bytes
};
extern const uint32_t cyc_native_hook_site_count;
extern const CycHookSite* const cyc_native_hook_sites;
// A translated view of code in RAM: valid only while RAM holds the bytes it was made from.
struct CycRamRange {
    uint16_t start;  // CPU address
    uint16_t length; // bytes
};
struct CycRamView {
    void (*run)();             // runs from the `cpu` state and leaves the next instruction's address in it
    const uint16_t* entries;   // where the view may be entered
    const CycRamRange* ranges; // the RAM the translation depends on
    const uint8_t* bytes;      // what the ranges held, one after the other
    uint16_t entry_count;      // at least 1
    uint16_t range_count;      // 0: valid wherever it is entered
    uint32_t hash;             // of the view's code, for the view list
    uint32_t image;            // of the RAM image it was made from, for volatile records
};
extern const uint32_t cyc_native_ram_view_count;
extern const CycRamView* const* const cyc_native_ram_views;
extern const uint32_t cyc_native_observed_read_count;
extern const void* const cyc_native_observed_reads;

// --- Tables ---

constexpr unsigned kNativeBanks = 8;          // 4 KB PRG banks of a translated 32 KB image
constexpr unsigned kNativeWindowsPerPage = 4; // of 1 KB
constexpr unsigned kNativeViewCount = kNativeBanks * 8;
constexpr unsigned kNativeWindowCount = kNativeBanks * kNativeWindowsPerPage;
constexpr unsigned kNativeImageSize = 0x8000;
constexpr unsigned kNativeBitmapBytes = 0x1000 / 8;

using CycNativeRoutine = void (*)();

// The translation of one 4 KB bank as one CPU slot shows it.
struct CycNativeView {
    const uint8_t* bits;            // an instruction may be entered at each set offset; null: no code
    const CycNativeRoutine* chunks; // one per 1 KB window, null where a window holds no code
};
// Indexed by bank x 8 + slot: plain, checked (PRG modified), profiled, and both.
extern const CycNativeView VIEWS[kNativeViewCount];
extern const CycNativeView CHECKED_VIEWS[kNativeViewCount];
extern const CycNativeView PROFILE_VIEWS[kNativeViewCount];
extern const CycNativeView CHECKED_PROFILE_VIEWS[kNativeViewCount];

// An instruction at page offset $FFE or $FFF whose bytes run on into the next 4 KB page. Stored format.
struct CycCrossEntry {
    uint32_t offset;   // in PRG, of the first byte in the next page
    uint8_t count;     // of its bytes there: 0 (no record), 1 or 2
    uint8_t next_bank; // the next slot must show this bank + 1
    uint8_t first, second;
};
static_assert(sizeof(CycCrossEntry) == 8);
// Indexed by (bank x 8 + slot) x 2 + (offset - $FFE).
extern const CycCrossEntry CROSS[kNativeViewCount * 2];
// One bit per PRG byte that belongs to a translated instruction.
extern const uint8_t PRG_CODE_BYTES[kNativeImageSize / 8];
// FNV-1a 64 of each 1 KB window's code bytes, taken to two bytes past the window within its page.
extern const uint64_t PRG_GUARD_HASH[kNativeWindowCount];

// --- The dispatcher ---

// A translated routine may be entered at `pc` under the present bank mapping.
bool cyc_native_has(uint16_t pc);
// Runs routines for as long as the PC stays on entry points and the frame has not ended.
void cyc_native_run();
// Changed PRG bytes can be checked against the translation.
bool cyc_native_prg_guard_available();
// 1 when PRG offset `offset` is part of a translated instruction.
int cyc_native_prg_code_byte(uint32_t offset);
