// The Settings view's panels: video (with the shader presets), audio, system, input, hotkeys and solar
// sensor. Each panel function opens its own child and draws the rows of the matching draw_* function, which
// the disc console's settings cards reuse. Every value lives in the model and changes through its
// operations.
#pragma once

#include <string>
#include <vector>

struct LauncherModel;
struct LauncherTheme;
struct ZorvatLauncherCModFeature;

// --- Video (video_panel.cpp)

struct SettingsChoice {
    int value;
    const char* label;
};
// Constants of each file that includes them (the in-game menu has a fullscreen table of the same name).
constexpr SettingsChoice kScaleChoices[6] = {{1, "1x"}, {2, "2x"}, {3, "3x"},
                                             {4, "4x"}, {5, "5x"}, {6, "6x"}};
constexpr SettingsChoice kFullscreenChoices[3] = {{0, "Off"}, {1, "Borderless"}, {2, "Exclusive"}};
constexpr SettingsChoice kRunAheadChoices[5] = {
    {0, "Off"}, {1, "1 frame"}, {2, "2 frames"}, {3, "3 frames"}, {4, "4 frames"}};
// The last, VRR, only with the VRR switch.
constexpr SettingsChoice kVsyncChoices[4] = {{2, "Off"}, {1, "On"}, {3, "Adaptive"}, {4, "VRR"}};

void panel_video_draw(LauncherModel* model, const LauncherTheme* theme);
void draw_display_controls(LauncherModel* model, const LauncherTheme* theme);
void row_window_scale(LauncherModel* model, const LauncherTheme* theme);
void row_fullscreen(LauncherModel* model, const LauncherTheme* theme);
void row_run_ahead(LauncherModel* model, const LauncherTheme* theme);
void draw_aspect_row(LauncherModel* model, const LauncherTheme* theme);
// True when a mod feature forces VSync off and the row said so.
bool draw_vsync_overridden_row(LauncherModel* model, const LauncherTheme* theme);
void draw_render_pipeline_controls(LauncherModel* model, const LauncherTheme* theme);

// --- Shader presets (shader_presets.cpp)

struct ShaderPresetEntry {
    std::string label; // "Crt Easy Mode"
    std::string path;  // the file, with "/" separators
};
// Rebuilt from the presets folder every time the shader row draws.
extern std::vector<ShaderPresetEntry> g_shader_presets;
// asset("assets/shaders"), taken once, on first use.
const std::string& shader_presets_root();
void refresh_shader_presets();
// Whether the stored setting names that preset file: the same file, directly or through asset(stored).
bool shader_path_matches(const std::string& preset_path, const char* stored);
// What choosing a preset stores: "assets/shaders/..." for the consoles whose hosts look there, else the
// path from the working folder; the full path when no relative one exists.
std::string shader_stored_path(const LauncherModel* model, const std::string& preset_path);
void draw_shader_row(LauncherModel* model, const LauncherTheme* theme);

// --- Audio (audio_panel.cpp)

void panel_audio_draw(LauncherModel* model, const LauncherTheme* theme);
void draw_audio_controls(LauncherModel* model, const LauncherTheme* theme);

// --- System, input, hotkeys and solar sensor (system_panels.cpp)

void panel_system_draw(LauncherModel* model, const LauncherTheme* theme);
void draw_system_controls(LauncherModel* model, const LauncherTheme* theme);
// A system file's patterns: split at "," and ";", trimmed of blanks and tabs; "*" when none remain.
std::vector<std::string> system_file_patterns(const char* text);
void panel_input_draw(LauncherModel* model, const LauncherTheme* theme);
void draw_input_controls(LauncherModel* model, const LauncherTheme* theme);
void panel_hotkeys_draw(LauncherModel* model, const LauncherTheme* theme);
// The hotkeys the panel shows, bit n for hotkey n, and its column count for a width.
unsigned hotkeys_shown_mask(const LauncherModel* model);
int hotkeys_columns(float width);
// Another shown hotkey with the same binding label as hotkey i (the first), or -1; "(unbound)" has none.
int hotkey_twin(const LauncherModel* model, unsigned mask, int i);
void panel_solar_draw(LauncherModel* model, const LauncherTheme* theme);

// --- The disc console's runtime rows (psx_runtime_rows.cpp, drawn only for that console)

// The package whose features ("general", "display", "pgxp") carry the runtime's own settings.
inline constexpr const char* kPsxSettingsPackage = "psx.runtime.settings";
// The runtime feature with that id, copied into `out` when given.
bool psx_feature(const LauncherModel* model, const char* id, ZorvatLauncherCModFeature* out);
// Counts, and with `draw` draws, the runtime options of one section that belong to a card or a heading.
int psx_runtime_rows(LauncherModel* model, const char* section, const char* card, const char* heading,
                     bool draw);
// One collapsible group per feature of an enhancement package.
void psx_package_group(LauncherModel* model, const char* package_id);
