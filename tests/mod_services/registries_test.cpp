// The registries of built-in plug-ins: function entries and save-state sections.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "mods/mod_function_hooks.h"
#include "mods/mod_savestates.h"

namespace {

// Fills both registries with stub callbacks and reads back what they keep: names, order, flags and
// limits. The function-entry stubs log their names in calls and return 1 to replace the function
// or 0 to pass it on, so the log shows how far a chain ran. The save-state stubs do no work; their
// addresses tell which callback is registered. Entries outlive the test that made them, so counts
// and positions are taken relative to the count at the start.
std::vector<std::string> calls;
// Raised by the listener and set back to 0 in the middle of the first test, so that only the
// switching of hooks is counted.
int listener_calls;

int replaces(uint16_t) {
    calls.push_back("replaces");
    return 1;
}
int passes(uint16_t) {
    calls.push_back("passes");
    return 0;
}
// Has its own log entry, so the test would notice if the chain ran on past the hook that replaces
// the function.
int also_replaces(uint16_t) {
    calls.push_back("also_replaces");
    return 1;
}

uint32_t save_nothing(uint8_t*, uint32_t) {
    return 0;
}
int load_anything(const uint8_t*, uint32_t) {
    return 1;
}
// Behaves like load_anything but is a separate function, so a lookup can show that registering
// again replaced the callback.
int load_other(const uint8_t*, uint32_t) {
    return 1;
}
int refuse(const uint8_t*, uint32_t) {
    return 0;
}

// The registries live for the process, so every test uses names of its own and fills them up last.
TEST(FunctionEntryRegistry, RegistersOnceAndCallsInOrderUntilOneReplaces) {
    nes_mod_function_hooks_set_listener([] { ++listener_calls; });
    // A null name, an empty name and a null callback are each refused.
    EXPECT_EQ(nes_mod_register_function_entry_plugin(nullptr, 0x8000, passes), 0);
    EXPECT_EQ(nes_mod_register_function_entry_plugin("", 0x8000, passes), 0);
    EXPECT_EQ(nes_mod_register_function_entry_plugin("reg.none", 0x8000, nullptr), 0);

    const int before = nes_mod_function_hook_count();
    EXPECT_EQ(nes_mod_register_function_entry_plugin("reg.pass", 0x9000, passes), 1);
    EXPECT_EQ(nes_mod_register_function_entry_plugin("reg.pass", 0x9000, passes), 1); // the same again
    EXPECT_EQ(nes_mod_register_function_entry_plugin("reg.pass", 0x9001, passes), 0); // another address
    EXPECT_EQ(nes_mod_register_function_entry_plugin("reg.pass", 0x9000, replaces), 0);
    EXPECT_EQ(nes_mod_register_function_entry_plugin("reg.first", 0x9000, replaces), 1);
    EXPECT_EQ(nes_mod_register_function_entry_plugin("reg.second", 0x9000, also_replaces), 1);
    // Six calls add three entries: the exact repeat reports success without adding one, and the
    // two that reuse the name with another address or callback are refused.
    EXPECT_EQ(nes_mod_function_hook_count(), before + 3);

    const char* name = nullptr;
    uint16_t address = 0;
    int enabled = -1;
    NesModFunctionHook callback = nullptr;
    // Positions follow the order of registration, so the first new entry is at the old count.
    ASSERT_TRUE(nes_mod_function_hook_at(before, &name, &address, &enabled, &callback));
    EXPECT_STREQ(name, "reg.pass");
    EXPECT_EQ(address, 0x9000);
    // A new entry starts disabled and has to be switched on by name.
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(callback, passes);
    // Each output may be null when the caller does not want it.
    EXPECT_TRUE(nes_mod_function_hook_at(before, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(nes_mod_function_hook_at(-1, &name, nullptr, nullptr, nullptr));
    // Valid positions run from 0 to the count less one, so the count itself is already out of
    // range.
    EXPECT_FALSE(nes_mod_function_hook_at(nes_mod_function_hook_count(), &name, nullptr, nullptr, nullptr));

    // Nothing is called while none is enabled.
    EXPECT_FALSE(nes_mod_function_entry(0x9000));
    EXPECT_TRUE(calls.empty());

    listener_calls = 0;
    const int active = nes_mod_function_hooks_active();
    EXPECT_TRUE(nes_mod_set_function_hook_enabled("reg.pass", 1));
    // Any nonzero value means on: the 7 is read back as 1 below, and so the next call changes
    // nothing.
    EXPECT_TRUE(nes_mod_set_function_hook_enabled("reg.first", 7));
    EXPECT_TRUE(nes_mod_set_function_hook_enabled("reg.first", 1)); // already: no change, no call
    EXPECT_TRUE(nes_mod_set_function_hook_enabled("reg.second", 1));
    EXPECT_FALSE(nes_mod_set_function_hook_enabled("reg.unknown", 1));
    EXPECT_FALSE(nes_mod_set_function_hook_enabled(nullptr, 1));
    // Six calls, three changes: one call repeats the state already set and two name no known hook,
    // and none of those reaches the listener.
    EXPECT_EQ(listener_calls, 3);
    EXPECT_EQ(nes_mod_function_hooks_active(), active + 3);
    EXPECT_EQ(nes_mod_function_hook_enabled("reg.first"), 1);
    EXPECT_EQ(nes_mod_function_hook_enabled("reg.unknown"), 0);
    EXPECT_EQ(nes_mod_function_hook_enabled(nullptr), 0);

    const uint64_t hits = nes_mod_function_hook_hits();
    EXPECT_TRUE(nes_mod_function_entry(0x9000));
    // reg.pass runs first and returns 0, then reg.first returns 1 and ends the chain, so
    // reg.second is not called although it is enabled.
    EXPECT_EQ(calls, (std::vector<std::string>{"passes", "replaces"}));
    // Two callbacks ran, but the entry counts as one hit.
    EXPECT_EQ(nes_mod_function_hook_hits(), hits + 1);
    // Nothing is registered at $9001, because the attempt to move reg.pass there was refused.
    EXPECT_FALSE(nes_mod_function_entry(0x9001));

    nes_mod_disable_all_function_hooks();
    EXPECT_EQ(nes_mod_function_hooks_active(), 0);
    // Three hooks go off in one call and the listener hears of it once, from 3 to 4.
    EXPECT_EQ(listener_calls, 4);
    EXPECT_EQ(nes_mod_function_hook_enabled("reg.first"), 0);
    // The listener is a global of the registry, so it is taken out before other tests change
    // hooks.
    nes_mod_function_hooks_set_listener(nullptr);
}

TEST(FunctionEntryRegistry, Refuses129th) {
    // Earlier tests may have left entries behind, so this fills up to the limit and does not add a
    // fixed number.
    while (nes_mod_function_hook_count() < kFunctionHookLimit) {
        // Being static, the names also outlive the test, as the registered pointers do.
        static std::deque<std::string> names; // the registry keeps the pointers: no element may move
        names.push_back("fill." + std::to_string(names.size()));
        ASSERT_EQ(nes_mod_register_function_entry_plugin(names.back().c_str(), 0x8000, passes), 1);
    }
    EXPECT_EQ(nes_mod_register_function_entry_plugin("one.too.many", 0x8000, passes), 0);
    EXPECT_EQ(nes_mod_function_hook_count(), kFunctionHookLimit);
}

TEST(SavestateRegistry, KeepsValidatorsAndSwitchesKindOnReregistration) {
    // An id and its terminator must fit the 64-byte id field: 63 characters do, 64 do not.
    const std::string id63(63, 'i'), id64(64, 'i');
    EXPECT_EQ(nes_mod_register_savestate_hook(nullptr, save_nothing, load_anything), 0);
    EXPECT_EQ(nes_mod_register_savestate_hook("", save_nothing, load_anything), 0);
    EXPECT_EQ(nes_mod_register_savestate_hook(id64.c_str(), save_nothing, load_anything), 0);
    EXPECT_EQ(nes_mod_register_savestate_hook("reg.state", nullptr, load_anything), 0);
    EXPECT_EQ(nes_mod_register_savestate_hook("reg.state", save_nothing, nullptr), 0);
    EXPECT_EQ(nes_mod_register_savestate_validator("reg.state", refuse), 0); // not yet registered

    const uint32_t before = nes_mod_savestate_hook_count();
    EXPECT_EQ(nes_mod_register_savestate_hook(id63.c_str(), save_nothing, load_anything), 1);
    EXPECT_EQ(nes_mod_register_savestate_hook("reg.state", save_nothing, load_anything), 1);
    EXPECT_EQ(nes_mod_register_savestate_validator("reg.state", refuse), 1);
    // A null validator is refused and does not clear the one in place, which is still found below.
    EXPECT_EQ(nes_mod_register_savestate_validator("reg.state", nullptr), 0);
    EXPECT_EQ(nes_mod_register_savestate_validator(nullptr, refuse), 0);
    ASSERT_EQ(nes_mod_savestate_hook_count(), before + 2);
    EXPECT_EQ(nes_mod_savestate_hook_id_at(before), id63);
    EXPECT_STREQ(nes_mod_savestate_hook_id_at(before + 1), "reg.state");
    EXPECT_EQ(nes_mod_savestate_hook_presentation_at(before + 1), 0);
    EXPECT_EQ(nes_mod_savestate_hook_validate_at(before + 1), refuse);

    // Registering the id again as the other kind keeps its position and its validator, and
    // replaces the load callback and the kind. The count therefore stays the same.
    EXPECT_EQ(nes_mod_register_presentation_savestate_hook("reg.state", save_nothing, load_other), 1);
    EXPECT_EQ(nes_mod_savestate_hook_count(), before + 2);
    EXPECT_EQ(nes_mod_savestate_hook_presentation_at(before + 1), 1);
    EXPECT_EQ(nes_mod_savestate_hook_validate_at(before + 1), refuse);
    EXPECT_EQ(nes_mod_savestate_hook_find_set("reg.state"), load_other);
    EXPECT_EQ(nes_mod_savestate_hook_get_at(before + 1), save_nothing);
    // Ids are compared with case.
    EXPECT_EQ(nes_mod_savestate_hook_find_set("REG.STATE"), nullptr);
    EXPECT_EQ(nes_mod_savestate_hook_find_set(nullptr), nullptr);

    EXPECT_EQ(nes_mod_savestate_hook_id_at(nes_mod_savestate_hook_count()), nullptr);
    EXPECT_EQ(nes_mod_savestate_hook_get_at(nes_mod_savestate_hook_count()), nullptr);
    EXPECT_EQ(nes_mod_savestate_hook_validate_at(nes_mod_savestate_hook_count()), nullptr);
    // Out of range gives 0, the same answer as for an ordinary hook, so a caller must check the
    // position against the count.
    EXPECT_EQ(nes_mod_savestate_hook_presentation_at(nes_mod_savestate_hook_count()), 0);
}

TEST(SavestateRegistry, Refuses33rd) {
    static std::vector<std::string> ids;
    // Tops the registry up from whatever earlier tests left in it, so one more id has to be
    // refused.
    while (nes_mod_savestate_hook_count() < kModSavestateHookLimit) {
        ids.push_back("fill." + std::to_string(ids.size()));
        ASSERT_EQ(nes_mod_register_savestate_hook(ids.back().c_str(), save_nothing, load_anything), 1);
    }
    EXPECT_EQ(nes_mod_register_savestate_hook("one.too.many", save_nothing, load_anything), 0);
    EXPECT_EQ(nes_mod_savestate_hook_count(), kModSavestateHookLimit);
}

} // namespace
