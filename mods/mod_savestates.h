// The save-state sections of plug-ins: each registered hook writes its own bytes into every save state and
// takes them back when one is loaded. Hooks are listed in registration order; registration works from static
// initialisers, before anything else of the mod runtime exists.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kModSavestateHookLimit = 32;
constexpr size_t kModSavestateIdLimit = 63; // characters of a hook's id

// Returns the bytes written; more than `capacity` means the hook's state does not fit.
using NesModSavestateSave = uint32_t (*)(uint8_t* buffer, uint32_t capacity);
// Non-zero when the bytes are acceptable; null and 0 when the state has no section for the hook.
using NesModSavestateValidate = int (*)(const uint8_t* data, uint32_t length);
// Non-zero when the hook took its bytes.
using NesModSavestateLoad = int (*)(const uint8_t* data, uint32_t length);

// 0 for a null or empty id, one of more than 63 characters, or a null callback. Registering an id again
// replaces its callbacks and its kind ("MOD " or, for presentation state, "MOUT") and keeps its validator.
int nes_mod_register_savestate_hook(const char* id, NesModSavestateSave save, NesModSavestateLoad load);
int nes_mod_register_presentation_savestate_hook(const char* id, NesModSavestateSave save,
                                                 NesModSavestateLoad load);
// 0 unless a hook of that id is registered.
int nes_mod_register_savestate_validator(const char* id, NesModSavestateValidate validate);

uint32_t nes_mod_savestate_hook_count();
// Null for an index out of range.
const char* nes_mod_savestate_hook_id_at(uint32_t index);
NesModSavestateSave nes_mod_savestate_hook_get_at(uint32_t index);
NesModSavestateValidate nes_mod_savestate_hook_validate_at(uint32_t index);
// Non-zero when the hook's bytes are only for presentation: "MOUT" sections rather than "MOD ".
int nes_mod_savestate_hook_presentation_at(uint32_t index);
// The load callback of the hook with that id, or null.
NesModSavestateLoad nes_mod_savestate_hook_find_set(const char* id);
