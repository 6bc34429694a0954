// The record's defaults, its place on disk, and the game's controller profile.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/game/cyc_session.h"
#include "host/settings/cyc_settings.h"
#include "util/file.h"

namespace {

// Asks for the session's extras at every call, so the hook follows the current session and drops
// the key when there are none.
void read_game_key(void*, const char* key, const char* value) {
    const CycHostExtras* extras = cyc_session_extras();
    if (extras && extras->read_setting) extras->read_setting(extras->user, key, value);
}

void write_game_lines(void*, FILE* file) {
    const CycHostExtras* extras = cyc_session_extras();
    if (extras && extras->write_settings) extras->write_settings(extras->user, file);
}

} // namespace

// No user pointer is needed, as both functions look the session up themselves.
const CycSettingsHooks GAME_KEYS = {nullptr, read_game_key, write_game_lines};

void cyc_settings_default(CycSettings* settings) {
    // Comes first: what is not set below stays zero, such as windowed mode, legacy synthesis and
    // empty paths.
    std::memset(settings, 0, sizeof *settings);
    settings->window_scale = 3;
    settings->integer_scale = 1;
    settings->vsync = 1;
    settings->audio_enabled = 1;
    settings->volume = 100;
    settings->rewind_enabled = 1;
    settings->rewind_depth = 100;
    settings->rewind_interval = 4;
    settings->zapper_mouse = 1;
    settings->zapper_crosshair = 1;
    settings->hd_pack_enabled = 1;
    settings->disk_switch = -1;
    cyc_bindings_default(&settings->bindings);
}

const char* cyc_settings_default_path() {
    // Returned as text to callers with no buffer of their own, the replay host's table among them.
    static char s_path[1024];
    // Each call rewrites the one buffer, so an earlier result changes with it.
    std::snprintf(s_path, sizeof s_path, "%s/config.ini", program_folder(UserFolder::kConfig).c_str());
    return s_path;
}

bool cyc_settings_beside(const char* settings_path, const char* name, char* path, size_t size) {
    const char* slash = settings_path ? std::strrchr(settings_path, '/') : nullptr;
    // Copies the folder without its slash, then adds one: "a/config.ini" with "x.log" gives
    // "a/x.log", and "/config.ini" gives "/x.log".
    const int written = slash ? std::snprintf(path, size, "%.*s/%s", static_cast<int>(slash - settings_path),
                                              settings_path, name)
                              : std::snprintf(path, size, "%s", name);
    // snprintf returns the length it wanted without the NUL, so a result equal to `size` was
    // already cut.
    return written >= 0 && static_cast<size_t>(written) < size;
}

void cyc_settings_profile(CycSettings* settings, const CycBindingProfile* profile) {
    if (!settings || !profile || !profile->name || !*profile->name) return;
    if (std::strcmp(profile->name, settings->game_profile) == 0) return;
    // Scratch copies: `merged` is the defaults with the profile applied, and of it just the
    // shortcut pads reach the player's record.
    CycBindings defaults, merged;
    cyc_bindings_default(&defaults);
    merged = defaults;
    cyc_bindings_profile(&merged, profile);
    for (int shortcut = 0; shortcut < kCycShortcuts; ++shortcut) {
        int32_t& pad = settings->bindings.shortcuts[shortcut].pad;
        // A binding the player changed stays theirs.
        if (profile->shortcut_pads[shortcut] && pad == defaults.shortcuts[shortcut].pad)
            pad = merged.shortcuts[shortcut].pad;
    }
    // The name is saved as GameProfile, so a later start with the same profile returns early and
    // keeps what the player changed since.
    std::memset(settings->game_profile, 0, sizeof settings->game_profile);
    std::memcpy(settings->game_profile, profile->name,
                strnlen(profile->name, sizeof settings->game_profile - 1));
}

bool eq_ci(const char* a, const char* b) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (; *a && *b; ++a, ++b)
        if (lower(*a) != lower(*b)) return false;
    // True just when both texts end together: "on" against "only" stops at NUL and 'l'.
    return *a == *b;
}

bool parse_int(const char* text, int64_t* out) {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    // Without digits strtoll leaves `end` at the start, so an empty value fails here; "12px" fails
    // in the loop below, while "12 " reads as 12.
    if (end == text) return false;
    // Out of range saturates, and the caller clamps.
    for (; *end; ++end)
        if (!std::strchr(" \t\n\v\f\r", *end)) return false;
    *out = value;
    return true;
}
