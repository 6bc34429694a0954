// The launcher's window: SDL2 with an OpenGL 3.3 core context, sized to fit the desktop's usable area, or a
// port's own window borrowed for the launcher's frames. One `LauncherPlatform` per window, zeroed by the
// caller; its metrics (logical size in UI units, drawable size, scales) are what the frame loop and the font
// build read.
#pragma once

#include <cstdint>

#include <SDL.h>

struct LauncherPlatform {
    SDL_Window* window;          // owned unless borrowed
    SDL_GLContext gl_context;    // always this layer's own
    uint8_t borrowed;            // attached to a port's window
    uint32_t started_subsystems; // what the attach started and closing stops
    SDL_Window* previous_window; // current for GL before attaching
    SDL_GLContext previous_context;
    int32_t logical_width, logical_height;   // UI units
    int32_t drawable_width, drawable_height; // pixels
    float content_scale;                     // pixels per UI unit (1.0 at 96 DPI)
    float window_scale;                      // window coordinates per UI unit
    uint8_t close_requested;
};

// 1 when the window and its context are ready. Width and height are UI units; a non-positive one skips the
// fitting. A null title is "Launcher".
int launcher_platform_open(LauncherPlatform* platform, const char* title, int width, int height);
// Attaches to a port's window made with SDL_WINDOW_OPENGL.
int launcher_platform_open_on_window(LauncherPlatform* platform, SDL_Window* window);
void launcher_platform_close(LauncherPlatform* platform);
void launcher_platform_present(LauncherPlatform* platform);
void launcher_platform_set_icon(LauncherPlatform* platform, const char* path);
void launcher_platform_refresh_metrics(LauncherPlatform* platform);
void launcher_platform_set_hidden_window(int hidden);
void launcher_platform_set_quit_sdl(int quit);

extern uint8_t s_hidden_window; // windows open hidden
extern uint8_t s_quit_sdl;      // closing (or failing to open) a window quits SDL

// What the last launcher_platform_open decided: the size the window was created at and whether placing it
// asked to maximise it (without a window manager neither borders nor maximising show on screen).
struct LauncherPlacement {
    int32_t initial_width, initial_height;
    uint8_t maximise;
};
LauncherPlacement launcher_platform_last_placement();

// The display DPI query of the metrics, SDL_GetDisplayDPI by default. X servers without a reported DPI make
// it fail; tests put a known DPI in its place. Returns the previous query.
using LauncherDpiQuery = int (*)(int display, float* ddpi, float* hdpi, float* vdpi);
LauncherDpiQuery launcher_platform_set_dpi_query(LauncherDpiQuery query);

// The port's answer to "has this process been asked to end?" (a stop signal, say); null: never. Every loop of
// the launcher's windows (the frame loop, the dialog window, the loading window) asks it once a pass and
// ends as a closed window would.
using LauncherStopQuery = int (*)();
void launcher_platform_set_stop_query(LauncherStopQuery query);
bool launcher_platform_stop_requested();
