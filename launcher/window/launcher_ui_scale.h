// Logical units on any display: the font atlas and the ImGui style built for a content scale, ImGui's
// display size and mouse in logical units when window coordinates are pixels, and `asset`, which finds every
// launcher picture, font and data file.
#pragma once

#include <cstdint>
#include <string>

#include <imgui.h>

struct LauncherTheme;
struct LauncherPlatform;

// The assets folder the port gave (empty: none); set by the frame loop, read by `asset`.
extern std::string s_assets_directory;

// Glyph ranges of the UI font, the symbol font and the monochrome emoji font (pairs, ending with 0).
extern const ImWchar kRanges[];
extern const ImWchar kSymbolRanges[];
extern const ImWchar kEmojiRanges[];

// The launcher's font files, resolved with `asset` by the caller.
inline constexpr const char* kLauncherUiFont = "assets/fonts/LatoLatin-Regular.ttf";
inline constexpr const char* kLauncherJapaneseFont = "assets/fonts/NotoSansJP-Subset.ttf";
inline constexpr const char* kLauncherSymbolsFont = "assets/fonts/NotoSansSymbols2-Regular.ttf";
inline constexpr const char* kLauncherEmojiFont = "assets/fonts/OpenMoji-black-glyf.ttf";

// Rebuilds the atlas (UI font, merged fonts that open, colour emoji sprites as glyphs) at the density of
// `scale` (not above 0: 1) and installs the style from the dark preset and the theme, in logical units.
void apply_scale(const LauncherTheme& theme, float scale, const char* ui_font, const char* japanese_font,
                 const char* symbols_font, const char* emoji_font);
// The style alone, as apply_scale installs it.
void launcher_style_from_theme(const LauncherTheme& theme, ImGuiStyle* style);

// Display size and framebuffer scale for a platform whose window scale is not 1; the global mouse in
// logical units on drivers that report it.
void apply_logical_display(const LauncherPlatform* platform);

// The global pointer and the driver name that apply_logical_display reads; tests put fixed ones in place.
struct LauncherGlobalMouse {
    uint32_t (*state)(int* x, int* y);
    const char* (*driver)();
};
LauncherGlobalMouse launcher_set_global_mouse(LauncherGlobalMouse source);

// A launcher path ("assets/img/boxart.tga") as a file path.
std::string asset(const char* path);
