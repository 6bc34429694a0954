// The registry of mod save-state hooks, as the tests fill it.
#include "mods/mod_savestates.h"
#include "tests/state/machine_state.h"

namespace test {

std::vector<FakeModHook> fake_mod_hooks;

} // namespace test

using test::fake_mod_hooks;

namespace {

// The registry hands out plain function pointers; these forward to the hook of a fixed index.
template <uint32_t kIndex>
uint32_t save_at(uint8_t* buffer, uint32_t capacity) {
    return fake_mod_hooks[kIndex].save(buffer, capacity);
}

template <uint32_t kIndex>
int validate_at(const uint8_t* data, uint32_t length) {
    return fake_mod_hooks[kIndex].validate(data, length);
}

template <uint32_t kIndex>
int load_at(const uint8_t* data, uint32_t length) {
    return fake_mod_hooks[kIndex].load(data, length);
}

constexpr NesModSavestateSave kSaves[] = {save_at<0>, save_at<1>, save_at<2>};
constexpr NesModSavestateValidate kValidators[] = {validate_at<0>, validate_at<1>, validate_at<2>};
constexpr NesModSavestateLoad kLoads[] = {load_at<0>, load_at<1>, load_at<2>};

bool exists(uint32_t index) {
    return index < fake_mod_hooks.size() && index < std::size(kSaves);
}

} // namespace

uint32_t nes_mod_savestate_hook_count() {
    return uint32_t(std::min(fake_mod_hooks.size(), std::size(kSaves)));
}

const char* nes_mod_savestate_hook_id_at(uint32_t index) {
    return exists(index) ? fake_mod_hooks[index].id.c_str() : nullptr;
}

NesModSavestateSave nes_mod_savestate_hook_get_at(uint32_t index) {
    return exists(index) && fake_mod_hooks[index].save ? kSaves[index] : nullptr;
}

NesModSavestateValidate nes_mod_savestate_hook_validate_at(uint32_t index) {
    return exists(index) && fake_mod_hooks[index].validate ? kValidators[index] : nullptr;
}

int nes_mod_savestate_hook_presentation_at(uint32_t index) {
    return exists(index) && fake_mod_hooks[index].presentation;
}

NesModSavestateLoad nes_mod_savestate_hook_find_set(const char* id) {
    for (uint32_t index = 0; index < nes_mod_savestate_hook_count(); ++index) {
        if (fake_mod_hooks[index].id == id && fake_mod_hooks[index].load) return kLoads[index];
    }
    return nullptr;
}

// Registration is the fake's own business (the vector above); these only keep the real registry out.
int nes_mod_register_savestate_hook(const char*, NesModSavestateSave, NesModSavestateLoad) {
    return 0;
}

int nes_mod_register_presentation_savestate_hook(const char*, NesModSavestateSave, NesModSavestateLoad) {
    return 0;
}

int nes_mod_register_savestate_validator(const char*, NesModSavestateValidate) {
    return 0;
}
