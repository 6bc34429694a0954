// The registry of plug-ins' save-state sections. Zero-initialised storage, so that static initialisers may
// register before anything else runs.
#include <cstring>

#include "mods/mod_savestates.h"

namespace {

// One registered hook. The id array has room for 63 characters and the terminator, and `validate`
// stays null until a validator is registered for the id.
struct NesModSavestateHook {
    char id[kModSavestateIdLimit + 1];
    NesModSavestateSave save;
    NesModSavestateLoad load;
    NesModSavestateValidate validate;
    int32_t presentation;
};

// Entries 0 to `count` - 1 are in use. They are never removed or moved, so an index and the id
// pointer handed out for it stay valid.
struct SavestateHooks {
    NesModSavestateHook hooks[kModSavestateHookLimit];
    uint32_t count;
};
SavestateHooks s_savestates;

NesModSavestateHook* find_savestate(const char* id) {
    if (!id) return nullptr;
    for (uint32_t index = 0; index < s_savestates.count; ++index) {
        if (std::strcmp(s_savestates.hooks[index].id, id) == 0) return &s_savestates.hooks[index];
    }
    return nullptr;
}

const NesModSavestateHook* savestate_at(uint32_t index) {
    return index < s_savestates.count ? &s_savestates.hooks[index] : nullptr;
}

int register_savestate(const char* id, NesModSavestateSave save, NesModSavestateLoad load,
                       bool presentation) {
    // The length check is what keeps the strcpy below inside the id array: 63 characters pass, 64
    // are refused.
    if (!id || !*id || !save || !load || std::strlen(id) > kModSavestateIdLimit) return 0;
    NesModSavestateHook* hook = find_savestate(id);
    if (!hook) {
        // A full table refuses only new ids; with 32 hooks registered, a known id can still
        // replace its callbacks.
        if (s_savestates.count == kModSavestateHookLimit) return 0;
        hook = &s_savestates.hooks[s_savestates.count++];
        std::strcpy(hook->id, id);
        // Cleared only for a new entry, which is how a repeated registration keeps the validator
        // it had.
        hook->validate = nullptr;
    }
    hook->save = save;
    hook->load = load;
    hook->presentation = presentation;
    return 1;
}

} // namespace

int nes_mod_register_savestate_hook(const char* id, NesModSavestateSave save, NesModSavestateLoad load) {
    return register_savestate(id, save, load, false);
}

int nes_mod_register_presentation_savestate_hook(const char* id, NesModSavestateSave save,
                                                 NesModSavestateLoad load) {
    return register_savestate(id, save, load, true);
}

// The hook must be registered first. A null `validate` is refused too, so it cannot remove a
// validator already set.
int nes_mod_register_savestate_validator(const char* id, NesModSavestateValidate validate) {
    NesModSavestateHook* hook = validate ? find_savestate(id) : nullptr;
    if (!hook) return 0;
    hook->validate = validate;
    return 1;
}

uint32_t nes_mod_savestate_hook_count() {
    return s_savestates.count;
}

const char* nes_mod_savestate_hook_id_at(uint32_t index) {
    const NesModSavestateHook* hook = savestate_at(index);
    return hook ? hook->id : nullptr;
}

NesModSavestateSave nes_mod_savestate_hook_get_at(uint32_t index) {
    const NesModSavestateHook* hook = savestate_at(index);
    return hook ? hook->save : nullptr;
}

NesModSavestateValidate nes_mod_savestate_hook_validate_at(uint32_t index) {
    const NesModSavestateHook* hook = savestate_at(index);
    return hook ? hook->validate : nullptr;
}

// 0 also comes back for an index out of range, so compare the index with the count first.
int nes_mod_savestate_hook_presentation_at(uint32_t index) {
    const NesModSavestateHook* hook = savestate_at(index);
    return hook ? hook->presentation : 0;
}

// Searches by id, so the result does not depend on registration order.
NesModSavestateLoad nes_mod_savestate_hook_find_set(const char* id) {
    const NesModSavestateHook* hook = find_savestate(id);
    return hook ? hook->load : nullptr;
}
