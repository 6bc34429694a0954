// A host for the in-game overlays: settings, a clock the test moves, callbacks that count, and save states
// that are byte blocks the test chooses.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/settings/cyc_settings.h"
#include "host/window/cyc_ui.h"
#include "ui/cyc_ui_menu.h"

namespace test {

// The callbacks in the record are lambdas without captures, so they find their host through
// current(). That allows one live host at a time: a second would take over the callbacks of the
// first.
struct FakeHost {
    CycSettings settings{};
    CycUiHost record{};
    uint64_t clock = 10000;
    int32_t frames = 0;
    int applies = 0, saves = 0, quits = 0, mods_changed = 0;
    bool states_ok = true;
    size_t state_size = 64;    // bytes of the next state
    uint8_t state_fill = 0x5A; // their value
    std::vector<std::vector<uint8_t>> restored;
    bool restore_ok = true;
    std::string slot_path = "saves/game.cycstate";

    // A static inside an inline function is shared by every source that includes this header, so
    // no separate definition is needed.
    static FakeHost*& current() {
        static FakeHost* host = nullptr;
        return host;
    }

    FakeHost() {
        current() = this;
        cyc_settings_default(&settings);
        record.settings = &settings;
        record.apply_settings = [] { ++current()->applies; };
        record.save_settings = [] { ++current()->saves; };
        record.request_quit = [] { ++current()->quits; };
        record.frames_done = [] { return current()->frames; };
        record.now = [] { return current()->clock; };
        record.title = "Lantern of Moss";
        record.image_path = "lantern.nes";
        record.mods_changed = [] { ++current()->mods_changed; };
        // Points into the slot_path member, so a test that changes that string has to set this
        // field again.
        record.slot_path = slot_path.c_str();
        // The block comes from malloc and passes to the caller; the host keeps no pointer to it.
        // Size 0 still allocates one byte, because malloc(0) may return null.
        record.save_state_to_memory = [](uint8_t** block, size_t* length, char* error, size_t error_size) {
            FakeHost* host = current();
            if (!host->states_ok) {
                std::snprintf(error, error_size, "the machine would not save");
                return false;
            }
            *block = static_cast<uint8_t*>(std::malloc(host->state_size ? host->state_size : 1));
            // Larger blocks are not filled, so a test can rely on their length but not on their
            // bytes.
            if (host->state_size <= 4096) std::memset(*block, host->state_fill, host->state_size);
            *length = host->state_size;
            return true;
        };
        record.restore_state_from_memory = [](const uint8_t* data, size_t size, char* error,
                                              size_t capacity) {
            FakeHost* host = current();
            if (!host->restore_ok) {
                std::snprintf(error, capacity, "that state is not this game's");
                return false;
            }
            // Keeps a copy of the bytes, so the list stays valid after the caller frees its block.
            host->restored.emplace_back(data, data + size);
            return true;
        };
        record.frame_seconds = 1.0 / 60;
    }
    ~FakeHost() { current() = nullptr; }
};

} // namespace test
