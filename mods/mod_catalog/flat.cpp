// The catalog's flat entry points. Nothing is thrown across them.
#include "mods/mod_catalog.h"
#include "mods/mod_runtime.h"

bool nes_mod_runtime_initialize_c(const char* root, const char* game_id, const char* rom_crc32) {
    return NESZorvat::mod_runtime_initialize(root ? root : "mods", game_id ? game_id : "",
                                             rom_crc32 ? rom_crc32 : "", nullptr);
}

const char* nes_mod_runtime_last_error_c() {
    return NESZorvat::state().last_error.c_str();
}
