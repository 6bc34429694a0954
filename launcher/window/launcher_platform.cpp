/*
 * Opens, places, measures and closes the launcher's window and OpenGL context. A window of its own
 * is created at a size fitted to the first display, measured, then resized and placed with the
 * measured scale. On a borrowed window only a context and the lacking SDL subsystems are added,
 * and closing restores the context that was current before. The hidden, quit, DPI and stop
 * settings are shared by the whole process and outlive a window; the hidden one must be set before
 * opening, while the quit flag is read again at closing.
 */
#include "launcher/window/launcher_platform.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/services/launcher_boot.h"
#include "launcher/services/launcher_picture_file.h"
#include "launcher/window/launcher_texture.h"

// Set by the host through the C API (zorvat_launcher_set_*), which has no context, before a window opens.
uint8_t s_hidden_window = 0;
// When nonzero, closing an own window, or failing to create it or its context, also shuts SDL
// down. Zero leaves SDL running for the host.
uint8_t s_quit_sdl = 1;

namespace {

// SDL's DPI query, a plain function pointer that tests replace; the placement the last window took.
LauncherDpiQuery s_dpi_query = SDL_GetDisplayDPI;
LauncherPlacement s_placement;
// Set by the port through zorvat_launcher_set_stop_query (C API, no context).
LauncherStopQuery s_stop_query = nullptr;

// "WxH" with both sides above 0.
bool forced_usable_bounds(int* width, int* height) {
    const char* value = getenv("LNG_FORCE_USABLE_BOUNDS");
    if (!value || !*value) return false;
    int w = 0, h = 0;
    // "1280x720" gives 1280 by 720. On failure the caller's values stay untouched.
    if (sscanf(value, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return false;
    *width = w;
    *height = h;
    return true;
}

// A forced scale counts when 1 < f <= 4.
bool forced_scale(float* scale) {
    const char* value = getenv("LNG_FORCE_SCALE");
    if (!value || !*value) return false;
    float f = strtof(value, nullptr);
    // Written as a negation so that NaN is refused too. A value outside the range is ignored, not
    // clamped: 4.5 has no effect.
    if (!(f > 1.0f && f <= 4.0f)) return false;
    *scale = f;
    return true;
}

// Both variables must be present; their values do not matter, even when empty.
bool test_hidden() {
    return getenv("LNG_SCRIPT") && getenv("LNG_TEST_HIDDEN");
}

// The wanted size fitted to the usable area less 64 pixels, in single-precision floats.
void fit_initial_size(int* width, int* height) {
    int want_w = *width, want_h = *height;
    int usable_w = 0, usable_h = 0;
    if (!forced_usable_bounds(&usable_w, &usable_h)) {
        SDL_Rect bounds;
        // No window exists yet, so display 0 stands in for the one it will open on. On failure the
        // wanted size is kept.
        if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return;
        usable_w = bounds.w;
        usable_h = bounds.h;
    }
    if (usable_w <= 0 || usable_h <= 0) return;
    int avail_w = usable_w - 64, avail_h = usable_h - 64;
    if (avail_w <= 0 || avail_h <= 0) return;
    if (want_w <= avail_w && want_h <= avail_h) return;
    // One factor keeps the proportions. Wanting 1600x1000 in 1200x500 gives 0.5, so 800x500; the
    // width is then raised to 820, while the height stays at 500 because the area has no room for
    // 600.
    float f = std::fmin(float(avail_w) / float(want_w), float(avail_h) / float(want_h));
    int fitted_w = int(float(want_w) * f);
    int fitted_h = int(float(want_h) * f);
    // Each axis on its own: a short result is raised to 600 high or 820 wide when the area has that room.
    int w = fitted_w <= 819 && avail_w > 819 ? 820 : (fitted_w < avail_w ? fitted_w : avail_w);
    int h = fitted_h < 600 && avail_h >= 600 ? 600 : (fitted_h < avail_h ? fitted_h : avail_h);
    *width = w ? w : want_w;
    *height = h ? h : want_h;
}

// The final size and place in window coordinates, maximised when it does not fit.
void place_window(LauncherPlatform* p, int want_w, int want_h) {
    // Needs fresh metrics, as it reads window_scale. Wanting 1280x800 at 1.5 gives 1920x1200; with
    // 1920x1040 usable and no borders the margin is 48, so the window becomes 1872x992 at 24,24
    // and is maximised.
    float s = p->window_scale > 0 ? p->window_scale : 1.0f;
    int target_w = int(float(want_w) * s), target_h = int(float(want_h) * s);
    SDL_Rect usable{};
    int forced_w = 0, forced_h = 0;
    bool have_usable = false;
    if (forced_usable_bounds(&forced_w, &forced_h)) {
        usable = {0, 0, forced_w, forced_h};
        have_usable = true;
    } else {
        int display = SDL_GetWindowDisplayIndex(p->window);
        have_usable = display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0;
    }
    if (!have_usable) {
        // Without bounds nothing can be fitted, so only a scaled window is resized and SDL centres
        // it.
        if (s != 1.0f) {
            SDL_SetWindowSize(p->window, target_w, target_h);
            SDL_SetWindowPosition(p->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
            launcher_platform_refresh_metrics(p);
        }
        return;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    // Some platforms cannot report borders; they then count as zero.
    if (SDL_GetWindowBordersSize(p->window, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    int margin = 2 * int(16.0f * s);
    int room_w = usable.w - left - right - margin;
    int room_h = usable.h - top - bottom - margin;
    int w = target_w, h = target_h;
    bool maximise = false;
    if (room_w > 0 && room_h > 0 && (target_w > room_w || target_h > room_h)) {
        w = target_w < room_w ? target_w : room_w;
        h = target_h < room_h ? target_h : room_h;
        maximise = true;
    }
    // SDL positions the client area, so the frame as a whole is centred and the border added to
    // the origin.
    int x = usable.x + left + (usable.w - (left + w + right)) / 2;
    int y = usable.y + top + (usable.h - (top + h + bottom)) / 2;
    // Keeps the left border and title bar inside the usable area when the window is larger than
    // it.
    if (x < usable.x + left) x = usable.x + left;
    if (y < usable.y + top) y = usable.y + top;
    SDL_SetWindowSize(p->window, w, h);
    SDL_SetWindowPosition(p->window, x, y);
    s_placement.maximise = maximise;
    // Comes after the size and position, which the window returns to when the player restores it.
    if (maximise) SDL_MaximizeWindow(p->window);
    // The move may have changed the display or the scale, so the metrics are read again.
    launcher_platform_refresh_metrics(p);
}

} // namespace

LauncherPlacement launcher_platform_last_placement() {
    return s_placement;
}

void launcher_platform_set_stop_query(LauncherStopQuery query) {
    s_stop_query = query;
}

bool launcher_platform_stop_requested() {
    return s_stop_query && s_stop_query() != 0;
}

// Null brings back SDL's own query; the previous one is returned so that a test can restore it.
LauncherDpiQuery launcher_platform_set_dpi_query(LauncherDpiQuery query) {
    LauncherDpiQuery previous = s_dpi_query;
    s_dpi_query = query ? query : SDL_GetDisplayDPI;
    return previous;
}

// A width or height of 0 or less skips both the fitting and the placing. The struct is zeroed at
// the start, so it must not still hold an open window.
int launcher_platform_open(LauncherPlatform* p, const char* title, int width, int height) {
    if (!p) return 0;
    memset(p, 0, sizeof *p);
    launcher_boot_timing_mark("zui:platform_open:begin");

    // SDL needs this before SDL_Init when the program does not enter through SDL's own main. The
    // hints also come first, since the subsystems read them as they start.
    SDL_SetMainReady();
    SDL_SetHint("SDL_WINDOWS_DPI_AWARENESS", "permonitorv2");
    SDL_SetHint("SDL_WINDOWS_DPI_SCALING", "0");
    // Default priority lets a value from the environment or the host win.
    SDL_SetHintWithPriority("SDL_JOYSTICK_HIDAPI_PS5", "1", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority("SDL_JOYSTICK_HIDAPI_PS5_RUMBLE", "1", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority("SDL_GAMECONTROLLER_USE_BUTTON_LABELS", "0", SDL_HINT_DEFAULT);

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        fprintf(stderr, "[launcher] SDL_Init failed: %s\n", SDL_GetError());
        return 0;
    }
    SDL_version linked;
    SDL_GetVersion(&linked);
    fprintf(stderr, "[launcher] SDL runtime %u.%u.%u (%s)\n", linked.major, linked.minor, linked.patch,
            SDL_GetRevision());

    // The attributes must be set before the window is created, since its pixel format is chosen
    // from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    int w = width, h = height;
    bool fit = width > 0 && height > 0;
    if (fit) fit_initial_size(&w, &h);
    float forced = 0;
    // A forced scale replaces the fitted size and starts from the requested one: 1280x800 at 1.5
    // opens as 1920x1200.
    if (forced_scale(&forced)) {
        w = int(float(width) * forced);
        h = int(float(height) * forced);
    }

    // Records the size the window is created with; place_window later changes only the maximise
    // flag.
    s_placement = {w, h, 0};
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (test_hidden() || s_hidden_window) flags |= SDL_WINDOW_HIDDEN;
    p->window = SDL_CreateWindow(title ? title : "Launcher", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 w, h, flags);
    if (!p->window) {
        fprintf(stderr, "[launcher] SDL_CreateWindow failed: %s\n", SDL_GetError());
        if (s_quit_sdl) SDL_Quit();
        return 0;
    }
    p->gl_context = SDL_GL_CreateContext(p->window);
    if (!p->gl_context) {
        fprintf(stderr, "[launcher] SDL_GL_CreateContext failed: %s\n", SDL_GetError());
        SDL_DestroyWindow(p->window);
        p->window = nullptr;
        if (s_quit_sdl) SDL_Quit();
        return 0;
    }
    SDL_GL_MakeCurrent(p->window, p->gl_context);
    SDL_GL_SetSwapInterval(1);
    if (!test_hidden()) SDL_RaiseWindow(p->window);
    launcher_platform_refresh_metrics(p);

    if (fit) place_window(p, width, height);
    launcher_boot_timing_mark("zui:platform_open:window+gl_ready");
    return 1;
}

// Needs SDL's video already running and a window made for OpenGL; otherwise it returns 0 and
// leaves the struct untouched.
int launcher_platform_open_on_window(LauncherPlatform* p, SDL_Window* window) {
    if (!p || !window || !SDL_WasInit(SDL_INIT_VIDEO)) return 0;
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return 0;
    memset(p, 0, sizeof *p);
    launcher_boot_timing_mark("zui:platform_open:begin");
    // Set before anything can fail, so that launcher_platform_close takes the borrowed path and
    // never destroys the host's window.
    p->borrowed = 1;
    p->window = window;
    p->previous_window = SDL_GL_GetCurrentWindow();
    p->previous_context = SDL_GL_GetCurrentContext();

    // SDL_WasInit(0) returns all running subsystems, so only the lacking ones are started: if the
    // host already has controllers, just the sensors remain.
    uint32_t needed = (SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) & ~SDL_WasInit(0);
    if (needed) {
        if (SDL_InitSubSystem(needed) != 0) {
            fprintf(stderr, "[launcher] SDL_InitSubSystem failed: %s\n", SDL_GetError());
            // Of a partly failed start, only what really came up is recorded, so closing quits no
            // more than that.
            p->started_subsystems = needed & SDL_WasInit(0);
            launcher_platform_close(p);
            return 0;
        }
        p->started_subsystems = needed;
    }
    p->gl_context = SDL_GL_CreateContext(window);
    if (!p->gl_context || SDL_GL_MakeCurrent(window, p->gl_context) != 0) {
        fprintf(stderr, "[launcher] SDL GL attachment failed: %s\n", SDL_GetError());
        launcher_platform_close(p);
        return 0;
    }
    SDL_GL_SetSwapInterval(1);
    launcher_platform_refresh_metrics(p);
    launcher_boot_timing_mark("zui:platform_open:window+gl_ready");
    return 1;
}

void launcher_platform_close(LauncherPlatform* p) {
    if (!p) return;
    if (p->borrowed) {
        // The host's context is made current before ours is deleted; if there was none, ours is
        // just detached.
        if (p->previous_context)
            SDL_GL_MakeCurrent(p->previous_window, p->previous_context);
        else if (p->gl_context)
            SDL_GL_MakeCurrent(p->window, nullptr);
        if (p->gl_context) SDL_GL_DeleteContext(p->gl_context);
        if (p->started_subsystems) SDL_QuitSubSystem(p->started_subsystems);
        memset(p, 0, sizeof *p);
        return;
    }
    if (p->gl_context) SDL_GL_DeleteContext(p->gl_context);
    if (p->window) SDL_DestroyWindow(p->window);
    p->gl_context = nullptr;
    p->window = nullptr;
    // Puts the GL attributes back to SDL's defaults, so the 3.3 core request does not carry over
    // to a window made later.
    SDL_GL_ResetAttributes();
    if (s_quit_sdl) SDL_Quit();
}

void launcher_platform_present(LauncherPlatform* p) {
    if (p && p->window) SDL_GL_SwapWindow(p->window);
}

void launcher_platform_set_icon(LauncherPlatform* p, const char* path) {
    if (!p || !p->window || !path || !*path) return;
    int w = 0, h = 0;
    unsigned char* pixels = launcher_picture_decode(path, nullptr, 0, &w, &h);
    if (!pixels) return;
    // The masks match bytes in R, G, B, A order on a little-endian machine. The surface only
    // borrows the pixels, so they are freed after it; SDL keeps its own copy of the icon.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceFrom(pixels, w, h, 32, 4 * w, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (surface) {
        SDL_SetWindowIcon(p->window, surface);
        SDL_FreeSurface(surface);
    }
    launcher_picture_free(pixels);
}

void launcher_platform_refresh_metrics(LauncherPlatform* p) {
    if (!p || !p->window) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(p->window, &w, &h);
    SDL_GL_GetDrawableSize(p->window, &p->drawable_width, &p->drawable_height);
    float s = w > 0 && p->drawable_width > 0 ? float(p->drawable_width) / float(w) : 1.0f;
    // The drawable shows no scaling, so the display's DPI is asked instead: 144 gives 144 / 96 =
    // 1.5. A lower DPI never takes the scale below the ratio already found.
    if (s <= 1.001f) {
        float ddpi = 0, hdpi = 0, vdpi = 0;
        int display = SDL_GetWindowDisplayIndex(p->window);
        if (display >= 0 && s_dpi_query(display, &ddpi, &hdpi, &vdpi) == 0 && hdpi > 0)
            s = std::fmax(hdpi / 96.0f, s);
    }
    float f = 0;
    bool forced = forced_scale(&f);
    if (forced) s = f;
    p->content_scale = s;
    p->window_scale = 1.0f;
    p->logical_width = w;
    p->logical_height = h;
    // Where window units are pixels, the logical size is derived: 1920 wide at 1.5 gives 1280 and
    // a window_scale of 1.5. Where SDL already scales, as with 1280 units over 2560 pixels, the
    // window size is the logical size and window_scale stays 1.
    if (w > 0 && s > 1.0f && (w == p->drawable_width || forced)) {
        p->logical_width = int(float(p->drawable_width) / s);
        p->logical_height = int(float(p->drawable_height) / s);
        if (p->logical_width > 0) p->window_scale = float(w) / float(p->logical_width);
    }
}

void launcher_platform_set_hidden_window(int hidden) {
    // Only the low byte is kept, so 256 counts as 0.
    s_hidden_window = uint8_t(hidden & 0xFF);
}

void launcher_platform_set_quit_sdl(int quit) {
    s_quit_sdl = uint8_t(quit & 0xFF);
}
