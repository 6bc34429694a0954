// The keys of "config.ini" and where each value goes in the record, with its range: the reader looks keys up
// here, the writer walks the same table in its order, and the launcher bridge clamps with the same ranges.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/settings/cyc_settings.h"

namespace cyc_settings_keys {

// kDisplay to kGame are the plain sections in the file's order; the writer puts the controls sections
// between [FDS] and [Game].
enum class Section : uint8_t {
    kNone, // before the first section, or an unknown one: keys are ignored
    kDisplay,
    kAudio,
    kInput,
    kLauncher,
    kRewind,
    kNetplay,
    kZapper,
    kFds,
    kGame,
    kKeyboardPlayer,
    kGamepadPlayer,
    kKeyboardShortcuts,
    kGamepadShortcuts,
};

// The names of kDisplay to kGame.
inline const char* const PLAIN_SECTIONS[] = {"Display", "Audio",  "Input", "Launcher", "Rewind",
                                             "Netplay", "Zapper", "FDS",   "Game"};

enum class Kind : uint8_t { kNumber, kSwitch, kText, kShader, kSynthesis, kZapper };

// Where a value goes: an int32_t field clamped to min..max, or a text field of `max` bytes.
struct Field {
    Kind kind;
    size_t offset;
    int32_t min, max;
    uint32_t given_bit; // of zapper_keys_given
};

struct Key {
    Section section;
    const char* name;
    Field field;
    bool only_when_set = false; // an empty text is not written
    const char* note = nullptr; // comment lines written before the key
};

// "Player1Source" and the like in [Input]: one field per player, `stride` bytes apart.
struct PlayerKey {
    const char* suffix;
    Field field;
    size_t stride;
};

constexpr Field number(size_t offset, int32_t min, int32_t max) {
    return {Kind::kNumber, offset, min, max, 0};
}
constexpr Field toggle(size_t offset) {
    return {Kind::kSwitch, offset, 0, 1, 0};
}
constexpr Field text(size_t offset, size_t size) {
    return {Kind::kText, offset, 0, static_cast<int32_t>(size), 0};
}

#define CYC_AT(field) offsetof(CycSettings, field)

inline const Key KEYS[] = {
    {Section::kDisplay, "WindowScale", number(CYC_AT(window_scale), 1, 8)},
    {Section::kDisplay, "Fullscreen", number(CYC_AT(fullscreen), 0, 2)},
    {Section::kDisplay, "IntegerScale", toggle(CYC_AT(integer_scale))},
    {Section::kDisplay, "LinearFilter", toggle(CYC_AT(linear_filter))},
    {Section::kDisplay, "SharpFilter", toggle(CYC_AT(sharp_filter))},
    {Section::kDisplay, "VSync", toggle(CYC_AT(vsync))},
    {Section::kDisplay, "Shader", {Kind::kShader, CYC_AT(shader), 0, kCycPathSize, 0}, true},
    {Section::kDisplay, "HdPackEnabled", toggle(CYC_AT(hd_pack_enabled))},
    {Section::kDisplay, "HdPackDir", text(CYC_AT(hd_pack_dir), kCycPathSize)},
    {Section::kAudio, "Enabled", toggle(CYC_AT(audio_enabled))},
    {Section::kAudio, "Volume", number(CYC_AT(volume), 0, 100)},
    {Section::kAudio, "Synthesis", {Kind::kSynthesis, CYC_AT(synthesis), 0, 1, 0}},
    {Section::kInput, "GameProfile", text(CYC_AT(game_profile), kCycNameSize), true},
    {Section::kLauncher, "SkipLauncher", toggle(CYC_AT(skip_launcher))},
    {Section::kRewind, "Enabled", toggle(CYC_AT(rewind_enabled))},
    {Section::kRewind, "Depth", number(CYC_AT(rewind_depth), 4, 240)},
    {Section::kRewind, "Interval", number(CYC_AT(rewind_interval), 1, 60)},
    {Section::kNetplay, "PlayerName", text(CYC_AT(player_name), kCycNameSize)},
    {Section::kZapper, "Mouse", {Kind::kZapper, CYC_AT(zapper_mouse), 0, 1, 1}},
    {Section::kZapper, "Crosshair", {Kind::kZapper, CYC_AT(zapper_crosshair), 0, 1, 2}},
    {Section::kFds, "Bios", text(CYC_AT(bios), kCycPathSize), false,
     "# on, off, or default (the game's own setting)\n"
     "# the FDS BIOS file, any name (checked by size and CRC); empty: the launcher asks for it\n"},
    {Section::kGame, "ViewMode", number(CYC_AT(view_mode), 0, 2)},
};

constexpr size_t kBindings = CYC_AT(bindings);

inline const PlayerKey PLAYER_KEYS[] = {
    {"Source", number(kBindings + offsetof(CycBindings, source), 0, 2), sizeof(int32_t)},
    {"Device", text(kBindings + offsetof(CycBindings, device), kCycDeviceSize), kCycDeviceSize},
    {"Deadzone", number(kBindings + offsetof(CycBindings, deadzone), 0, 100), sizeof(int32_t)},
};

#undef CYC_AT

} // namespace cyc_settings_keys
