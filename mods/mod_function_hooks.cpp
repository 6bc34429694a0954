// The registry of function-entry plug-ins. Zero-initialised storage, so that static initialisers may register
// before anything else runs.
#include <cstring>

#include "mods/mod_function_hooks.h"

namespace {

// Keeps named hooks in a fixed array and runs the enabled ones when their address is entered.
// Records are only appended, so an index or record pointer stays good. The active count must equal
// the number of enabled records, because nes_mod_function_entry() trusts it to skip the search.
// Changes to the flags are passed on to a single listener.
struct NesModFunctionHookRecord {
    const char* name;
    uint16_t address;
    int32_t enabled;
    NesModFunctionHook callback;
};

struct FunctionHooks {
    NesModFunctionHookRecord hooks[kFunctionHookLimit];
    int count;
    int active;
    uint64_t hits;
    NesModFunctionHookListener listener;
};
FunctionHooks s_functions;

NesModFunctionHookRecord* find_function(const char* name) {
    if (!name) return nullptr;
    // Only the first count records are searched; the names behind them are still null, which
    // strcmp must not be given.
    for (int index = 0; index < s_functions.count; ++index) {
        if (std::strcmp(s_functions.hooks[index].name, name) == 0) return &s_functions.hooks[index];
    }
    return nullptr;
}

void tell_listener() {
    if (s_functions.listener) s_functions.listener();
}

} // namespace

// --- Function entries ---

int nes_mod_register_function_entry_plugin(const char* name, uint16_t address, NesModFunctionHook callback) {
    if (!name || !*name || !callback) return 0;
    // Repeating the same registration succeeds, even when the registry is full, and leaves the
    // enabled flag as it is.
    if (const NesModFunctionHookRecord* known = find_function(name))
        return known->address == address && known->callback == callback;
    if (s_functions.count == kFunctionHookLimit) return 0;
    s_functions.hooks[s_functions.count++] = {name, address, 0, callback};
    return 1;
}

bool nes_mod_set_function_hook_enabled(const char* name, int enabled) {
    NesModFunctionHookRecord* hook = find_function(name);
    if (!hook) return false;
    const int32_t wanted = enabled != 0;
    // Enabling a hook twice must not count it twice in active.
    if (hook->enabled == wanted) return true;
    hook->enabled = wanted;
    s_functions.active += wanted ? 1 : -1;
    // Comes after flag and count are updated, so a listener that queries them sees the new state.
    tell_listener();
    return true;
}

void nes_mod_disable_all_function_hooks() {
    for (int index = 0; index < s_functions.count; ++index)
        s_functions.hooks[index].enabled = 0;
    s_functions.active = 0;
    // The listener is called even if no hook was enabled.
    tell_listener();
}

int nes_mod_function_hook_enabled(const char* name) {
    const NesModFunctionHookRecord* hook = find_function(name);
    return hook ? hook->enabled : 0;
}

bool nes_mod_function_entry(uint16_t address) {
    if (s_functions.active == 0) return false;
    for (int index = 0; index < s_functions.count; ++index) {
        const NesModFunctionHookRecord& hook = s_functions.hooks[index];
        // If two enabled hooks share an address and the first returns 0, the second runs too;
        // should it return 1, hits grows by one.
        if (hook.enabled && hook.address == address && hook.callback(address) != 0) {
            ++s_functions.hits;
            return true;
        }
    }
    return false;
}

uint64_t nes_mod_function_hook_hits() {
    return s_functions.hits;
}

int nes_mod_function_hook_count() {
    return s_functions.count;
}

int nes_mod_function_hooks_active() {
    return s_functions.active;
}

bool nes_mod_function_hook_at(int index, const char** name, uint16_t* address, int* enabled,
                              NesModFunctionHook* callback) {
    if (index < 0 || index >= s_functions.count) return false;
    const NesModFunctionHookRecord& hook = s_functions.hooks[index];
    if (name) *name = hook.name;
    if (address) *address = hook.address;
    if (enabled) *enabled = hook.enabled;
    if (callback) *callback = hook.callback;
    return true;
}

void nes_mod_function_hooks_set_listener(NesModFunctionHookListener listener) {
    // Replaces the previous listener; null ends the notifications.
    s_functions.listener = listener;
}
