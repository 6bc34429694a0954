// The translation tables of a build without a translated program: there is no entry point anywhere.
#include "native/game_cyc.h"

const char* const cyc_native_program_name = nullptr;
const char* const cyc_native_display_name = nullptr;
const uint32_t cyc_native_prg_hash = 0;
const uint32_t cyc_native_cart_hash = 0;
const uint32_t cyc_native_rom_crc32 = 0;
const char* const cyc_native_fds_image_path = nullptr;
const uint32_t cyc_native_ram_view_count = 0;
const uint32_t cyc_native_hook_site_count = 0;

bool cyc_native_has(uint16_t) {
    return false;
}

void cyc_native_run() {}

bool cyc_native_prg_guard_available() {
    return false;
}
