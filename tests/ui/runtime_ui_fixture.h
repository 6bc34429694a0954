// A port for menu tests: settings by key in a map, every callback counted, and a model built from items.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/zorvat_runtime_ui.h"

namespace test {

// Stands in for the host program: the menu calls the static functions with the user pointer, and
// they work on the public members, which the tests fill beforehand and read afterwards. The config
// carries the object's address, so the port must stay in place and outlive the menu.
struct FakePort {
    std::map<std::string, int32_t> values;
    std::map<std::string, std::string> texts;
    std::map<std::string, int> disabled; // keys is_enabled says no to
    std::vector<std::string> actions;    // keys of the actions run
    std::vector<int32_t> visibility;
    int saves = 0;
    bool actions_succeed = true;

    // An item without a key maps to the empty string, so all such items share one entry.
    static std::string key(const ZorvatRuntimeUiItem* item) { return item->key ? item->key : ""; }
    static FakePort* of(void* user) { return static_cast<FakePort*>(user); }

    static int get_value(void* user, const ZorvatRuntimeUiItem* item, int32_t* value) {
        auto found = of(user)->values.find(key(item));
        // A missing key means that the value cannot be read, and the output is left untouched.
        // Tests erase a key to bring this about.
        if (found == of(user)->values.end()) return 0;
        *value = found->second;
        return 1;
    }
    static int set_value(void* user, const ZorvatRuntimeUiItem* item, int32_t value) {
        // The value is stored as it arrives, without clamping, so a test sees exactly what the
        // menu sent. A missing key is created, which lets a test detect an unwanted write.
        of(user)->values[key(item)] = value;
        return 1;
    }
    static int run_action(void* user, const ZorvatRuntimeUiItem* item) {
        // The key is recorded before the result is decided, so an action that reports failure is
        // listed too.
        of(user)->actions.push_back(key(item));
        return of(user)->actions_succeed ? 1 : 0;
    }
    static int is_enabled(void* user, const ZorvatRuntimeUiItem* item) {
        // Being in the map is what disables an item; the number stored with the key is not looked
        // at.
        return of(user)->disabled.count(key(item)) ? 0 : 1;
    }
    static void save(void* user) { ++of(user)->saves; }
    static void visible(void* user, int32_t open) { of(user)->visibility.push_back(open); }
    static int get_text(void* user, const ZorvatRuntimeUiItem* item, char* buffer, uint64_t size) {
        auto found = of(user)->texts.find(key(item));
        if (found == of(user)->texts.end()) return 0;
        // A longer text is cut to size bytes, and after a shorter one the rest of the buffer is
        // filled with zeros.
        std::strncpy(buffer, found->second.c_str(), size);
        return 1;
    }
    static int set_text(void* user, const ZorvatRuntimeUiItem* item, const char* text) {
        of(user)->texts[key(item)] = text;
        return 1;
    }

    // The items are passed by pointer and not copied here, so the caller's array must live on.
    // Fields not set below are zero or null, and a test may still change the result before
    // creating a menu.
    ZorvatRuntimeUiConfig config(const ZorvatRuntimeUiItem* items, size_t count) {
        ZorvatRuntimeUiConfig c{};
        c.title = "Lantern of Moss";
        c.subtitle = "NES";
        c.items = items;
        c.item_count = count;
        c.user_data = this;
        c.get_value = get_value;
        c.set_value = set_value;
        c.run_action = run_action;
        c.is_enabled = is_enabled;
        c.save = save;
        c.visibility = visible;
        c.get_text = get_text;
        c.set_text = set_text;
        c.theme_id = "nes";
        return c;
    }
};

// Destroying an open menu still calls the visibility callback, so a test declares its port before
// the UiPtr; locals are destroyed in reverse order and the port is then still there.
struct UiDeleter {
    void operator()(ZorvatRuntimeUi* ui) const { zorvat_runtime_ui_destroy(ui); }
};
using UiPtr = std::unique_ptr<ZorvatRuntimeUi, UiDeleter>;

// Only the pointers go into the item, so the strings behind them must outlive it.
inline ZorvatRuntimeUiItem toggle(const char* key, const char* section, const char* label = "Toggle") {
    return {.key = key,
            .section = section,
            .label = label,
            .help = "",
            .kind = ZORVAT_RUNTIME_UI_TOGGLE,
            .min = 0,
            .max = 1,
            .step = 1};
}
// The limits are passed on unchecked, so tests can build a step of 0 or a minimum above the
// maximum.
inline ZorvatRuntimeUiItem range(const char* key, const char* section, int32_t min, int32_t max,
                                 int32_t step) {
    return {.key = key,
            .section = section,
            .label = "Range",
            .help = "",
            .kind = ZORVAT_RUNTIME_UI_RANGE,
            .min = min,
            .max = max,
            .step = step};
}
inline ZorvatRuntimeUiItem action(const char* key, const char* section, const char* label = "Action") {
    // The limits, the step and the choice fields are left out and therefore zero or null.
    return {.key = key, .section = section, .label = label, .help = "", .kind = ZORVAT_RUNTIME_UI_ACTION};
}

// Inputs as a player gives them: pressed, not repeated.
inline int press(ZorvatRuntimeUi* ui, uint32_t input) {
    return zorvat_runtime_ui_handle_input(ui, input, 1, 0);
}

} // namespace test
