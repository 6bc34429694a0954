// The window run's controls: what the keyboard and up to eight game controllers press for the two players
// and for the window's shortcuts, in the codes and texts that "config.ini" stores. Names come from SDL.
//
// A key code is an SDL scancode, 1 to 511 (0 none; 512 and above are never held here). A pad code is
//   0          none
//   1 .. 32    SDL game-controller button (code - 1)
//   100 .. 111 SDL game-controller axis (code - 100) / 2; odd codes its positive direction, even the negative
//   > 1000     a chord: bit i of (code - 1000) is button i, held while all of them are held
// and every other code is never held. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kCycPlayers = 2;
constexpr int kCycButtons = 8;
constexpr int kCycShortcuts = 7;
constexpr int kCycGameButtons = 2;
constexpr int kCycMaxPads = 8;
constexpr int kCycKeyCount = 512;
constexpr int kCycPadButtons = 21; // SDL's game-controller buttons
constexpr int kCycPadAxes = 6;     // SDL's game-controller axes
constexpr size_t kCycDeviceSize = 40;

constexpr int32_t kCycPadAxisFirst = 100;
constexpr int32_t kCycPadChordBase = 1000;

enum CycShortcut : int {
    kShortcutDisk = 0,
    kShortcutMenu = 1,
    kShortcutFastForward = 2,
    kShortcutScreenshot = 3,
    kShortcutFullscreen = 4,
    kShortcutStateMenu = 5,
    kShortcutRewind = 6,
};

// Player sources.
enum CycInputSource : int32_t {
    kSourceNone = 0,
    kSourceKeyboard = 1,   // player 1 also takes the first free controller
    kSourceController = 2, // the controller whose GUID text is `device`, else the first free one
};

struct CycBinding {
    int32_t key;
    int32_t pad;
};

// The controls held in the settings.
struct CycBindings {
    int32_t source[kCycPlayers];                  // CycInputSource; any other value acts as none
    char device[kCycPlayers][kCycDeviceSize];     // controller GUID text as SDL prints it; empty: any
    int32_t deadzone[kCycPlayers];                // percent, used clamped to 5..95
    CycBinding buttons[kCycPlayers][kCycButtons]; // in the order of cyc_button_key
    CycBinding shortcuts[kCycShortcuts];          // CycShortcut
    CycBinding game_buttons[kCycPlayers][kCycGameButtons];
    uint32_t disabled_shortcuts; // bit i switches shortcut i off
};

// Controls a game may bring along. Every text may be null.
struct CycBindingProfile {
    const char* name;
    const char* game_labels[kCycGameButtons];
    const char* game_keys[kCycGameButtons];
    const char* game_pads[kCycGameButtons];
    const char* shortcut_pads[kCycShortcuts];
};

// One snapshot of the devices, taken by the window loop.
struct CycInputFrame {
    const uint8_t* keys; // one byte per scancode, nonzero while held
    int32_t key_count;
    int32_t pad_count;             // open controllers; those beyond the eighth are ignored
    uint32_t buttons[kCycMaxPads]; // bit n while game-controller button n is held
    int16_t axes[kCycMaxPads][kCycPadAxes];
    const char* guid[kCycMaxPads]; // SDL's GUID string
};

// What one evaluation found. Levels, not edges.
struct CycInputState {
    uint8_t pads[kCycPlayers]; // NES pad bytes: A 0x80, B 0x40, Select, Start, Up, Down, Left, Right 0x01
    uint8_t shortcuts[kCycShortcuts];  // 1 while held
    int32_t slot[kCycPlayers];         // the player's controller, -1 none
    int32_t game_buttons[kCycPlayers]; // bit 0 Game L, bit 1 Game R
};

// --- cyc_input/bindings.cpp ---

// The settings keys and the labels of the tables; "" beyond them.
const char* cyc_button_key(int index);
const char* cyc_button_label(int index);
const char* cyc_shortcut_key(int index);
const char* cyc_shortcut_label(int index);
const char* cyc_game_button_key(int index);
const char* cyc_game_button_label(int index);

void cyc_bindings_default(CycBindings* bindings);

// Return the characters written, which always end in a NUL when `size` is not 0.
size_t cyc_key_text(int32_t key, char* text, size_t size);
size_t cyc_pad_text(int32_t pad, char* text, size_t size);
// Return 1 and set `*code`, or 0 and leave it.
int cyc_key_parse(const char* text, int32_t* code);
int cyc_pad_parse(const char* text, int32_t* code);

// Null does nothing. A text that does not parse leaves its binding.
void cyc_bindings_profile(CycBindings* bindings, const CycBindingProfile* profile);

// A short upper-case name of the binding, as the menus show it: "ESCAPE / RB".
void cyc_binding_hint(const CycBinding* binding, char* text, size_t size);

// --- cyc_input/evaluation.cpp ---

void cyc_input_assign(const CycBindings* bindings, const CycInputFrame* frame, int32_t slots[kCycPlayers]);
void cyc_input_eval(const CycBindings* bindings, const CycInputFrame* frame, CycInputState* state);
