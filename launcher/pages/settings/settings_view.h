// The Settings view and the row functions every settings panel lines its labels and controls up with.
#pragma once

struct LauncherModel;
struct LauncherTheme;

// Set while the disc console's settings page draws its card table: the rows use a compact label column.
extern bool g_psx_compact_settings;

void draw_settings(LauncherModel* model, const LauncherTheme* theme);

// Label, then the control on the same line one gap after it.
void row_label(const char* label, const LauncherTheme* theme);
// Label, then the cursor where a control of `control_width` ends at the right edge (at least a gap after
// the label); some labels explain themselves in a tooltip.
void row_label_right(const char* label, const LauncherTheme* theme, float control_width);
// The width of a combo or value control whose widest content is `content_width`, fitted beside the label.
float settings_fit_w(const char* label, const LauncherTheme* theme, float content_width, bool with_arrow);
// The width of a cycle button that shows any label of the cycle.
float settings_cycle_w(LauncherModel* model, const char* label, const LauncherTheme* theme,
                       void (*cycle)(LauncherModel*), const char* (*label_of)(const LauncherModel*));
// The larger of `max_width` and the width of the translated text.
float settings_measure_label(const char* text, float max_width);

// The audio buffer in milliseconds as a slider of 5 ms steps from 20 to 180, with a reset to 70; true when
// it changed the value.
bool draw_audio_buffer_slider(const char* name, int* milliseconds);
// The slider's position 0..32 for a value and the word it shows.
int audio_buffer_position(int milliseconds);
const char* audio_buffer_word(int milliseconds);

// Whether the video and audio panels have rows beyond their fixed ones: then their containers grow with
// them instead of the 240-pixel boxes that line two short columns up.
bool panel_video_optional_rows(const LauncherModel* model);
bool panel_audio_optional_rows(const LauncherModel* model);

// The disc console's settings pages, by their tab: 0 General, 1 Display, 2 PGXP.
void draw_psx_settings_page(LauncherModel* model, const LauncherTheme* theme, int page);
bool psx_has_pgxp_page(const LauncherModel* model);
