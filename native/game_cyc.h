// The translated program that this build carries: routines generated ahead of time for one cartridge.
#pragma once

#include <cstdint>

// Null in a build without a translated program, which then accepts any image.
extern const char* const cyc_native_program_name;
extern const char* const cyc_native_display_name;
// Hashes of the PRG ROM and of the header of the image that was translated.
extern const uint32_t cyc_native_prg_hash;
extern const uint32_t cyc_native_cart_hash;
// The CRC-32 by which mod packages name that image.
extern const uint32_t cyc_native_rom_crc32;
// The image to run when none is named; null for a cartridge game.
extern const char* const cyc_native_fds_image_path;
extern const uint32_t cyc_native_ram_view_count;
extern const uint32_t cyc_native_hook_site_count;

// A translated routine may be entered at `pc` under the present bank mapping.
bool cyc_native_has(uint16_t pc);
// Runs routines for as long as the PC stays on entry points and the frame has not ended.
void cyc_native_run();
// Changed PRG bytes can be checked against the translation.
bool cyc_native_prg_guard_available();
