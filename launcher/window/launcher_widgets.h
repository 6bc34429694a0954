// The widgets the launcher's pages share: a row of tabs with icons and marks, a tracked heading, a glowing
// call-to-action button, transparent containers, text elided from the left, pictures fitted into a box, the
// console-id tests and a folder as a "file:" URL. All draw in the current ImGui window of the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_texture.h"

struct LauncherTheme;

struct ZuiPlayerTabsLook {
    ImU32 fill;
    ImU32 fill_hovered;
    ImU32 selected_fill;
    ImU32 selected_border;
    ImU32 label;
    ImU32 label_selected;
    ImU32 bar;
    ImU32 mark_on;
    ImU32 mark_off;
    float height; // 34
    float gap;    // 4
    float rounding;
};

// 0 a status dot, 1 no icon, 2 a small gamepad glyph; others keep the dot's room and draw nothing.
struct ZuiTabIcon {
    int32_t kind;
};

inline constexpr int kZuiMaxTabs = 8;

ZuiPlayerTabsLook dash_tabs_look(const LauncherTheme& theme);
// Returns the tab to select: the one pressed this frame, else the (clamped, moved) selection. `move` is -1,
// 0 or +1; a move gives the selected tab the keyboard focus. Marks, icons and colours may be null.
int zui_tab_rows(const char* id, int count, int selected, const char* const* labels, const bool* marks,
                 float width, const ZuiPlayerTabsLook& look, int tabs_per_row, int move,
                 const ZuiTabIcon* icons, const ImU32* colours);

// True when pressed this frame and enabled. Reads g_th.
bool neon_cta(const char* id, const char* label, ImVec2 size, bool enabled, bool play_icon);
// A child with a transparent background; close it with ImGuiCompat::EndChild. Pass
// ImGuiChildFlags_AutoResizeY alone for a child as tall as its content.
void begin_container(const char* id, ImVec2 size, ImGuiChildFlags child_flags = 0,
                     ImGuiWindowFlags window_flags = 0);
void eyebrow_tracked(const char* text);
// A text wrapped at the window's edge, drawn in `colour`; the text is data, never a format.
void text_wrapped_coloured(const ImVec4& colour, const char* text);
// A tooltip of one text begun by the page itself, so that its window ends like the page's own; `wrap` wraps
// it at 32 font sizes.
void tooltip_text(const char* text, bool wrap = false);
// The longest tail of the text that fits, after "…" when shortened; whole UTF-8 characters only.
void elide_left(const char* text, float width, char* out, size_t out_size);
void image_fit(const LauncherTexture& texture, float box_width, float box_height);
void image_fit_centered(const LauncherTexture& texture, float box_width, float box_height,
                        float available_width);

bool launcher_console_is_gamecube(const char* id);
bool launcher_console_is_wii(const char* id);

// An existing folder's URL; otherwise false and the reason in `error`.
bool launcher_directory_url(const char* folder, std::string* url, std::string* error);
std::string launcher_directory_path_url(const std::filesystem::path& path);
std::string launcher_directory_utf8_bytes(const std::filesystem::path& path);
