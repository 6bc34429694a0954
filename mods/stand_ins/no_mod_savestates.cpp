// A build without the mod runtime's registry: no plug-in has registered a save-state hook.
#include "mods/mod_savestates.h"

uint32_t nes_mod_savestate_hook_count() {
    return 0;
}

const char* nes_mod_savestate_hook_id_at(uint32_t) {
    return nullptr;
}

NesModSavestateSave nes_mod_savestate_hook_get_at(uint32_t) {
    return nullptr;
}

NesModSavestateValidate nes_mod_savestate_hook_validate_at(uint32_t) {
    return nullptr;
}

int nes_mod_savestate_hook_presentation_at(uint32_t) {
    return 0;
}

NesModSavestateLoad nes_mod_savestate_hook_find_set(const char*) {
    return nullptr;
}
