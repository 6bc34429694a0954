// The launcher's look for one console: sixteen named colours (the keys of "theme_game.ini", in that order),
// the shadow, sizes in logical pixels, the backdrop kind and the scanline switch. "theme_game.ini" in the
// assets folder may replace any of the sixteen colours for the whole process.
#pragma once

#include <cstdint>

#include <imgui.h>

struct LauncherTheme {
    ImVec4 background;
    ImVec4 background2;
    ImVec4 panel;
    ImVec4 panel_hovered;
    ImVec4 control;
    ImVec4 control_hovered;
    ImVec4 border;
    ImVec4 accent;
    ImVec4 accent_dim;
    ImVec4 accent_text;
    ImVec4 accent2;
    ImVec4 text;
    ImVec4 text_muted;
    ImVec4 good;
    ImVec4 warn;
    ImVec4 focus_ring;
    ImVec4 shadow; // black at 0.18 everywhere; the scanlines' colour
    float space_xs;
    float space_s;
    float space_m;
    float space_l;
    float radius_control;
    float radius_panel;
    float row_height;
    float font_size;
    float size_unused_1; // 34 in every palette; nothing reads it
    float size_unused_2; // 13
    float focus_ring_width;
    int32_t background_kind; // 0 gradient, 1 start-up field, 2 glass, 3 gradient with spirals
    int32_t scanlines;
};

inline constexpr int kLauncherThemeKeyCount = 16;
extern const char* const kLauncherThemeKeys[kLauncherThemeKeyCount];

struct LauncherThemeOverrides {
    uint32_t mask; // bit i: colour i present
    ImVec4 colors[kLauncherThemeKeyCount];
};

// Colour i of the theme in key order (0 = background ... 15 = focus_ring).
ImVec4* launcher_theme_color(LauncherTheme* theme, int index);
const ImVec4* launcher_theme_color(const LauncherTheme* theme, int index);

// Clears `overrides`, then reads the [colors] section; returns the accepted lines.
int launcher_theme_overrides_parse(const char* text, LauncherThemeOverrides* overrides);
uint32_t launcher_theme_overrides_apply(const LauncherThemeOverrides* overrides, LauncherTheme* theme);
// Reads at most 65,536 bytes of the file into the process's overrides and marks them loaded.
int launcher_theme_load_game_overrides(const char* path);
const LauncherThemeOverrides* launcher_theme_game_overrides();
int launcher_theme_game_overrides_loaded();
uint32_t launcher_theme_apply_game_overrides(LauncherTheme* theme);
// The palette for the system id (null: the default), with the process's overrides laid over it.
LauncherTheme launcher_theme_for_game(LauncherTheme* out, const char* system_id);

// The names of the 18 palettes in the order of launcher_theme_palette_at; and the plain palette by name.
inline constexpr int kLauncherPaletteCount = 18;
extern const char* const kLauncherPaletteNames[kLauncherPaletteCount];
const LauncherTheme* launcher_theme_palette(const char* name);
// Which palette the id chooses, by name.
const char* launcher_theme_palette_name_for(const char* system_id);

extern LauncherThemeOverrides g_game_overrides;
extern int32_t g_game_overrides_loaded;
extern const LauncherTheme* g_th; // the theme in use, for widgets that take none
