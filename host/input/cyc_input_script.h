// The input script of --input and --window-input. Each line is a frame number and one command:
//
//   120 A+RIGHT       hold these buttons on controller 1 from that frame on ("-" releases them)
//   120 2:START       the same for controller 1 to 4
//   120 L2:START      override what plug-ins see of a controller ("L2:=" ends the override)
//   120 X2:L R        the game-input word of a controller
//   120 POKE 75 09    a cheat: POKE, HOLD, HOLD_MAX, HOLD_MIN or UNHOLD
//   120 DISK_EJECT    a disk event: DISK_EJECT, DISK_INSERT, DISK_SELECT or DISK_ACTION
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

constexpr size_t kScriptPorts = 4;

enum ScriptGameButton : uint32_t { kGameButtonL = 1, kGameButtonR = 2 };

struct InputStep {
    enum class Kind : uint8_t { kHeld, kSetLogical, kClearLogical, kGameWord };

    int32_t frame;
    uint8_t port;
    uint8_t buttons;
    Kind kind;
    uint32_t value; // the game-input word

    bool operator==(const InputStep&) const = default;
};

struct InputScript {
    std::vector<InputStep> input_steps; // in file order
    size_t input_next = 0;

    std::array<uint8_t, kScriptPorts> input_held{};
    std::array<std::optional<uint8_t>, kScriptPorts> input_logical;
    std::array<std::optional<uint32_t>, kScriptPorts> input_game;

    int cheat_count = 0;
    bool window_scripted_input = false;
};
// --- cyc_input_script/load.cpp ---

// Appends the file's steps, cheats and disk events. A failure is explained on standard error.
bool load_input(InputScript* script, const char* path);
// The same, and switches the window run's replay on.
bool load_window_input(InputScript* script, const char* path);

// --- cyc_input_script/replay.cpp ---

struct ScriptedPads {
    std::array<uint8_t, kScriptPorts> held;
    std::array<uint8_t, kScriptPorts> logical; // the override where there is one, else the held buttons
    std::array<uint32_t, kScriptPorts> game;
};

// Headless run: applies every step that is due. All zero without a script.
ScriptedPads input_tick(InputScript* script, int32_t frame);

// Window run: the same without logical overrides, and with the disk events. False without a script.
bool cyc_host_window_replay(InputScript* script, int32_t frame, uint8_t* pads, size_t count);
// Overwrites only the words that the script has set.
void cyc_host_window_game_input(const InputScript* script, uint32_t* words, size_t count);
