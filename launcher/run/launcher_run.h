// The launcher's flat entry points for ports, the run behind the two window entry points, and the frame
// loop's port hooks.
#pragma once

#include <cstddef>

#include <SDL.h>

#include "launcher/port/launcher_ng_capi.h"
#include "launcher/services/launcher_i18n.h"

struct LauncherModel;
struct LauncherPlatform;
struct LauncherTheme;

// Results: 0 play (the image path is in `out`), 1 closed or a refused hand-off, 2 no window (or the
// picker self-test ran), 3 relaunch (`zorvat_launcher_relaunch_exe`), 4 early exit (nothing committed).
int zorvat_launcher_run_window(const char* title, ZorvatLauncherCSettings* settings,
                               const ZorvatLauncherCGameInfo* game, const char* assets_dir,
                               const char* content_path, char* out, size_t out_size);
int zorvat_launcher_run_on_window(SDL_Window* window, const char* title, ZorvatLauncherCSettings* settings,
                                  const ZorvatLauncherCGameInfo* game, const char* assets_dir,
                                  const char* content_path, char* out, size_t out_size);
void zorvat_launcher_set_preserve_sdl(int preserve);
void zorvat_launcher_set_window_hidden(int hidden);
// The port's query of a request to end the process (a stop signal, say), asked once a pass by every launcher
// window: a non-zero answer ends the launcher, its dialogs and its loading window as closing them would.
void zorvat_launcher_set_stop_query(int (*query)());
int zorvat_launcher_relaunch_exe(char* out, size_t size);
// The settings the last run of the window started from, once it had put them in its ranges (null before a
// run made its model): what a port compares the returned settings with to tell the player's changes.
const ZorvatLauncherCSettings* zorvat_launcher_start_settings();
// 0 none, 1 "--launcher", 2 "--no-launcher" or "--skip-launcher" (the last wins); the switches are removed.
int zorvat_launcher_parse_cli_args(int* argc, char** argv);
int zorvat_launcher_cli_should_skip(int cli_result, int skip_setting);
size_t zorvat_launcher_set_game_version(const char* version);
const char* zorvat_launcher_get_game_version();

// The size value of a "logical_width=" or "logical_height=" line (the text after "="), 0 when invalid.
int launcher_window_dimension(const char* text);

// --- The frame loop (launcher_frame_loop.cpp)

// 1 play, 2 closed, 3 relaunch, 0 when a setup job still ran at the end.
int launcher_backend_run(LauncherPlatform* platform, LauncherModel* model, const LauncherTheme* theme);
const char* launcher_backend_name();
// One pass's D-pad capture of the "psx" profile from the pad `pad_slot` - 1 (0: no pad known).
void launcher_loop_psx_dpad_capture(LauncherModel* model, int pad_slot);
struct LauncherGamepadInfo;
void launcher_loop_saturn_seats(LauncherModel* model, const LauncherGamepadInfo* pads, int count);
void launcher_backend_set_assets_directory(const char* path);

struct ZorvatLauncherCHostControls;
// Called in a pass with phase 0 before the ImGui frame (not while a job or a setup runs), 2 right after its
// new frame, before anything is drawn, and 1 once it rendered, before the present (2 and 1 not during a save
// import); the loading window calls phase 1 without a model.
using ZorvatLauncherCHostFrameHook = void (*)(void* context, LauncherModel* model, LauncherPlatform* platform,
                                              int phase);
void zorvat_launcher_set_host_controls(const ZorvatLauncherCHostControls* table);
void zorvat_launcher_set_host_frame_hook(ZorvatLauncherCHostFrameHook hook, void* context);
extern ZorvatLauncherCHostFrameHook s_host_frame;
extern void* s_host_frame_context;

// The view router: one launcher frame when no job runs.
void draw_ui(LauncherModel* model, const LauncherTheme* theme, float width);
