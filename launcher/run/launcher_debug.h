// The launcher's script driver: LNG_SCRIPT's commands, one a frame, as a player would click, type, switch
// views or press Play; screenshots of the window as PNG files. Reports go to standard error as "[dbg] ".
#pragma once

#include <SDL.h>

struct LauncherModel;
struct LauncherPlatform;

using LauncherPlayHandler = int (*)(LauncherModel* model);
using LauncherNetplayHandler = int (*)(LauncherModel* model, const char* command);

// At launcher start: continues a script whose Play launched the game, else starts LNG_SCRIPT.
void launcher_debug_init(LauncherNetplayHandler netplay, LauncherPlayHandler play);
void launcher_debug_init_script(const char* text);
// Whether a script runs at all: launcher_debug_active, in launcher/pages/launcher_pages.h.
// A script runs and has something left to do (a command, a wait or the close at its end).
bool launcher_debug_pending();
// Whether the next launcher_debug_init continues the running script (its Play launched the game).
bool launcher_debug_resumes();
void launcher_debug_set_play_handler(LauncherPlayHandler handler);
void launcher_debug_set_netplay_handler(LauncherNetplayHandler handler);
void launcher_debug_note_launch();
void launcher_debug_step(LauncherPlatform* platform, LauncherModel* model);
// Window commands only; 1 when a command asks to stop or the script has ended.
int launcher_debug_step_pending(LauncherPlatform* platform);
int launcher_capture_png(const char* path, int width, int height);
void synth_key(LauncherPlatform* platform, SDL_Keycode key);
// A click as the mouse makes it: the pointer moved to `x`, `y` (window coordinates), `button` down and up.
void launcher_debug_push_click(LauncherPlatform* platform, float x, float y, int button);
