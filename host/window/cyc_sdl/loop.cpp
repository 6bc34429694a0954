// The window run: start-up, one pass of the loop after another, and the release of everything in order.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "hardware/cyc_cartridge.h"
#include "hardware/cyc_machine.h"
#include "hardware/hw_timing.h"
#include "host/base/cyc_exit_code.h"
#include "host/base/cyc_stop_signals.h"
#include "host/diagnostics/cyc_diagnostics.h"
#include "host/game/cyc_host_disk.h"
#include "host/game/cyc_session.h"
#include "host/input/cyc_input_script.h"
#include "host/output/png_writer.h"
#include "host/picture/cyc_render.h"
#include "host/picture/cyc_video.h"
#include "host/window/cyc_chat.h"
#include "host/window/cyc_pacing.h"
#include "host/window/cyc_replay_host.h"
#include "host/window/cyc_sdl.h"
#include "host/window/cyc_sdl/state.h"
#include "host/window/cyc_shader.h"
#include "mods/cyc_cheat.h"
#include "native/cyc_run.h"
#include "state/cyc_replay.h"
#include "state/cyc_state.h"
#include "util/file.h"

namespace {

constexpr size_t kWindowErrorSize = 700;
constexpr int32_t kMaxPicture = 8192;
constexpr int32_t kAudioRate = 48000;
constexpr uint32_t kWindowAudioReason = 1;
constexpr uint32_t kWindowPictureReason = 1;
constexpr int kShotNumbers = 10000;

// Menu navigation.
enum NavAction : int { kNavBack = 1, kNavUp = 2, kNavDown = 3, kNavLeft = 4, kNavRight = 5, kNavAccept = 6 };

uint64_t counter() {
    return SDL_GetPerformanceCounter();
}

// The text after the last separator, without its extension; a name without a separator is used whole.
void set_run_name(CycWindow* w, const char* name) {
    const char* start = name ? name : "";
    bool separated = false;
    for (const char* c = start; *c; ++c)
        if (*c == '/' || *c == '\\') {
            start = c + 1;
            separated = true;
        }
    size_t length = std::strlen(start);
    // Only the last dot counts, so "roms/a.b.nes" gives "a.b". A dot in first place is kept, so
    // that "roms/.nes" does not end up empty.
    if (separated)
        if (const char* dot = std::strrchr(start, '.'); dot && dot != start) length = dot - start;
    std::snprintf(w->run_name, sizeof w->run_name, "%.*s", static_cast<int>(length), start);
}

// Ends a start-up that got only part of the way, so each object is tested before its release. The
// SDL error text is taken first, before a release can replace it. The result is the exit code that
// start_window returns directly.
int window_failure(CycWindow* w, const char* what) {
    char text[kWindowErrorSize];
    std::snprintf(text, sizeof text, "%s: %s", what, SDL_GetError());
    cyc_diagnostics_error("%s\n", text);
    if (w->present.texture) zp_sdl2_destroy(w->present.texture);
    w->present.texture = nullptr;
    if (w->present.renderer) SDL_DestroyRenderer(w->present.renderer);
    w->present.renderer = nullptr;
    if (w->present.window) SDL_DestroyWindow(w->present.window);
    w->present.window = nullptr;
    // The box's process shares this one's display connection: no window of ours is left for it to touch.
    cyc_sdl_error_box("Cannot start game", text);
    SDL_Quit();
    return kExitFailed;
}

// Accelerated first, then software, with SDL choosing the driver. Null when both fail.
SDL_Renderer* any_renderer(CycWindow* w) {
    if (SDL_Renderer* renderer = SDL_CreateRenderer(w->present.window, -1, SDL_RENDERER_ACCELERATED))
        return renderer;
    return SDL_CreateRenderer(w->present.window, -1, SDL_RENDERER_SOFTWARE);
}

SDL_Renderer* create_renderer(CycWindow* w) {
    // A chosen shader prefers the driver named "opengl". An explicit driver index would override
    // SDL_RENDER_DRIVER, so a driver named there is left to SDL.
    if (cyc_shader_available() && w->settings.shader[0] && !SDL_getenv("SDL_RENDER_DRIVER")) {
        for (int driver = 0; driver < SDL_GetNumRenderDrivers(); ++driver) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(driver, &info) != 0 || std::strcmp(info.name, "opengl") != 0)
                continue;
            if (SDL_Renderer* renderer =
                    SDL_CreateRenderer(w->present.window, driver, SDL_RENDERER_ACCELERATED))
                return renderer;
            // If the OpenGL driver fails to start, the search ends and the general choice takes
            // over.
            break;
        }
    }
    return any_renderer(w);
}

// Switching vsync on and off again tells whether the renderer can; one that cannot switch it off is made
// again without it.
void probe_vsync(CycWindow* w) {
    // Both flags start at zero, so each early return below reports no vsync. With the setting off
    // the renderer is not probed at all.
    w->present.vsync_supported = w->present.vsync_active = 0;
    if (!w->settings.vsync) return;
    if (SDL_RenderSetVSync(w->present.renderer, 1) != 0) return;
    if (SDL_RenderSetVSync(w->present.renderer, 0) != 0) {
        SDL_DestroyRenderer(w->present.renderer);
        // This may be null, so the caller has to test the renderer again after the probe. The
        // probe also has to run before the texture is made, because destroying a renderer takes
        // its textures with it.
        w->present.renderer = any_renderer(w);
        return;
    }
    w->present.vsync_supported = 1;
    // An uncapped run keeps vsync off although the renderer supports it; otherwise the display
    // would limit the frame rate.
    if (!w->uncapped && SDL_RenderSetVSync(w->present.renderer, 1) == 0) w->present.vsync_active = 1;
}

void report_drawable(CycWindow* w) {
    int width = 0, height = 0;
    // The output size is in pixels, which on a high-DPI display differs from the window size.
    SDL_GetRendererOutputSize(w->present.renderer, &width, &height);
    cyc_video_window_resized(width, height);
}

// Builds the record through which the menu reaches the run. It holds pointers into the window's
// own buffers, so slot_path is filled first and the window object must outlive the menu. The
// lambdas capture nothing and go through s_window, the same object that cyc_sdl_main passes
// around.
void fill_host(CycWindow* w) {
    quick_slot_path(w, w->slot_path, sizeof w->slot_path, true);
    w->ui_host = {
        .settings = &w->settings,
        .extras = w->extras,
        .disk_system = w->fds,
        .apply_settings = [] { apply_settings(&s_window); },
        .save_settings = [] { save_settings(&s_window); },
        .request_quit = [] { request_quit(&s_window); },
        .frames_done = [] { return frames_done(&s_window); },
        .now = now_ms,
        .title = w->run_name,
        .save_quick_slot = [] { return save_state_slot(&s_window); },
        .load_quick_slot = [] { return load_state_slot(&s_window); },
        .mod_provider = cyc_session_mods_provider(),
        .image_path = w->image,
        .mods_changed = state_mods_changed,
        .slot_path = w->slot_path,
        .save_state_to_memory = cyc_state_save,
        .restore_state_from_memory =
            [](const uint8_t* data, size_t size, char* error, size_t capacity) {
                return restore_state_blob(&s_window, data, size, error, capacity);
            },
        .states_available = states_available,
        .frame_seconds = cyc_host_frame_seconds(),
    };
}

// Called at start-up and again on each pass, so a change of the rewind settings made in the menu
// takes effect on the next pass.
void configure_rewind(CycWindow* w) {
    cyc_ui_slots.states_configure(w->settings.rewind_enabled, w->settings.rewind_depth,
                                  w->settings.rewind_interval);
}

// Opens everything the loop needs, in order of dependence: SDL, the settings, the picture size,
// window, renderer, texture, menu, sound, controllers, replay capture and pacing. Only the steps
// up to the texture can fail the start, and window_failure has then already released what was
// opened. A missing menu or sound device is tolerated.
int start_window(CycWindow* w, int scale) {
    SDL_SetMainReady();
    // The run's own handlers end it the orderly way, with the signal's exit code.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A hidden window has no focus, and SDL drops joystick events without focus unless this hint
    // is set.
    if (w->hidden) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    cyc_diagnostics_note("initializing SDL video/controllers/audio");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
        return window_failure(w, "SDL initialization failed");

    // Without a settings file the defaults apply, with the bindings profile on top if the extras
    // name one. Loaded settings are not touched by the profile.
    if (w->settings_path[0] == '\0') {
        cyc_settings_default(&w->settings);
        if (w->extras && w->extras->controller_profile)
            cyc_bindings_profile(&w->settings.bindings, w->extras->controller_profile);
    }
    if (scale > 0) w->settings.window_scale = scale;

    w->fds = cyc_is_fds();
    constexpr uint32_t kDiskBit = 1u << kShortcutDisk;
    // The bit is forced both ways, whatever the settings held: cleared for a disk system, set for
    // anything else.
    w->settings.bindings.disabled_shortcuts = w->fds ? w->settings.bindings.disabled_shortcuts & ~kDiskBit
                                                     : w->settings.bindings.disabled_shortcuts | kDiskBit;

    // The picture size has to be known before window_size, which computes from tex_w and tex_h.
    const CycShownPicture picture = current_picture(w);
    w->tex_w = picture.width;
    w->tex_h = picture.height;

    // There is no window yet to ask for its display, so the first display's bounds are used.
    window_size(w, 0, &w->window_w, &w->window_h);
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= w->hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    w->present.window = SDL_CreateWindow(w->run_name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         w->window_w, w->window_h, flags);
    if (!w->present.window) return window_failure(w, "Could not create the game window or renderer");
    w->present.renderer = create_renderer(w);
    if (!w->present.renderer) return window_failure(w, "Could not create the game window or renderer");
    probe_vsync(w);
    // probe_vsync may have made the renderer again and failed, hence the second test.
    if (!w->present.renderer || !ensure_texture(w, w->tex_w, w->tex_h))
        return window_failure(w, "Could not create the game window or renderer");
    if (w->settings.vsync)
        std::fprintf(stderr, "vsync %s\n",
                     w->present.vsync_supported ? "available: disabled while fast-forwarding or uncapped"
                                                : "unavailable: presenting without synchronization");

    apply_settings(w);
    const bool windowed = !(SDL_GetWindowFlags(w->present.window) & SDL_WINDOW_FULLSCREEN);
    if (windowed && cyc_video_mode() == kVideoFit && w->extras && w->extras->requested_width > 0) {
        // The requested width is clamped, made even by dropping the lowest bit, and scaled by the
        // texture's height over the console's. With a texture of twice the console's height, 341
        // becomes 340 and then 680 pixels, times the window scale.
        const int width = std::clamp(w->extras->requested_width, kVideoMinWidth, kVideoMaxWidth) & ~1;
        const int picture_w = static_cast<int>(std::lround(width * w->tex_h / double(kScreenHeight)));
        w->window_w = w->settings.window_scale * picture_w;
        w->window_h = w->settings.window_scale * w->tex_h;
        SDL_SetWindowSize(w->present.window, w->window_w, w->window_h);
    }

    SDL_RendererInfo info = {};
    const bool have_info = SDL_GetRendererInfo(w->present.renderer, &info) == 0;
    cyc_diagnostics_note("game window ready driver=%s renderer=%s flags=%u texture=%dx%d displays=%d",
                         SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none",
                         have_info && info.name ? info.name : "unknown", have_info ? info.flags : 0, w->tex_w,
                         w->tex_h, SDL_GetNumVideoDisplays());
    cyc_video_window_ready();
    report_drawable(w);

    fill_host(w);
    configure_rewind(w);
    // The host record must be complete by now. When this returns false, have_menu keeps the rest
    // of the run from opening or asking the menu.
    w->have_menu = cyc_ui_start(w->present.window, w->present.renderer, &w->ui_host);
    // The starting count, which the benchmark subtracts so that it reports only this run's
    // samples.
    w->first_samples = cyc_audio_synthesis_samples();

    // The device logs its own line when it opens.
    if (!cyc_sdl_audio_open(&w->sound, w->review_paused))
        cyc_diagnostics_note("audio device=0 driver=%s rate=0 device_rate=0 bridge=zorvat-audio-core "
                             "game_controllers=%d",
                             SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "none",
                             SDL_NumJoysticks());
    // The virtual pad is started before the controllers are opened, so that open_pads can already
    // find it among the joysticks.
    vpad_start(w);
    open_pads(w);
    // The mods were committed before the capture could see the catalog: ask it again with the host's facts.
    cyc_replay_install_host();
    cyc_replay_mods_applied();
    cyc_replay_set_config_path(w->settings_path);
    cyc_replay_init(w->run_name);

    const uint64_t frequency = SDL_GetPerformanceFrequency();
    // The clock is read here, after the slow parts of start-up, so that opening the window and the
    // devices does not count against the first frames.
    cyc_pacing_begin(&w->pacer, frequency, cyc_host_frame_seconds(), counter());
    cyc_pacing_logs_open(&w->present.pacing_logs, &w->pacer, cyc_host_frame_seconds());
    SDL_SetWindowTitle(w->present.window, w->run_name);
    return kExitOk;
}

bool window_focused(CycWindow* w) {
    return SDL_GetWindowFlags(w->present.window) & SDL_WINDOW_INPUT_FOCUS;
}

bool held_by_focus(CycWindow* w) {
    // A hidden window never gains focus, so without that exception a hidden run with this option
    // would stay held forever.
    return w->pause_unfocused && !w->hidden && !window_focused(w);
}

// The player whose controller sent the event: 0, 1, or -1.
int event_player(CycWindow* w, const SDL_Event& event) {
    // Only stick and trigger motion is traced to a player; other events report -1.
    if (event.type != SDL_CONTROLLERAXISMOTION) return -1;
    CycInputFrame frame;
    // This read does not take the taps, which must stay for read_input later in the same pass.
    read_frame(w, &frame);
    int32_t slots[kCycPlayers];
    cyc_input_assign(&w->settings.bindings, &frame, slots);
    for (int player = 0; player < kCycPlayers; ++player) {
        // The slot follows the bindings' assignment, so player 0 may hold any of the open
        // controllers. A negative slot means that the player has none.
        const int32_t slot = slots[player];
        if (slot < 0 || slot >= w->pad_count) continue;
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(w->pads[slot])) == event.caxis.which)
            return player;
    }
    return -1;
}

// Turns keys and controller buttons into menu steps. The key that is bound to the menu shortcut is
// left out where noted, because shortcuts() acts on it later in the same pass.
void navigate(CycWindow* w, const SDL_Event& event) {
    const CycBinding& menu = w->settings.bindings.shortcuts[kShortcutMenu];
    if (event.type == SDL_KEYDOWN) {
        const int repeat = event.key.repeat;
        switch (event.key.keysym.scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_SPACE:
        case SDL_SCANCODE_KP_ENTER: cyc_ui_slots.nav(kNavAccept, repeat); break;
        case SDL_SCANCODE_ESCAPE:
            // If Escape is itself the menu key, sending Back as well would make one press act
            // twice.
            if (menu.key != SDL_SCANCODE_ESCAPE) cyc_ui_slots.nav(kNavBack, repeat);
            break;
        case SDL_SCANCODE_BACKSPACE: cyc_ui_slots.nav(kNavBack, repeat); break;
        case SDL_SCANCODE_RIGHT: cyc_ui_slots.nav(kNavRight, repeat); break;
        case SDL_SCANCODE_LEFT: cyc_ui_slots.nav(kNavLeft, repeat); break;
        case SDL_SCANCODE_DOWN: cyc_ui_slots.nav(kNavDown, repeat); break;
        case SDL_SCANCODE_UP: cyc_ui_slots.nav(kNavUp, repeat); break;
        default: break;
        }
    } else if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        // Pad bindings store the button plus one: SDL's button 0 is stored as 1.
        if (menu.pad == event.cbutton.button + 1) return;
        switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: cyc_ui_slots.nav(kNavAccept, 0); break;
        case SDL_CONTROLLER_BUTTON_B: cyc_ui_slots.nav(kNavBack, 0); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: cyc_ui_slots.nav(kNavUp, 0); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: cyc_ui_slots.nav(kNavDown, 0); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: cyc_ui_slots.nav(kNavLeft, 0); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: cyc_ui_slots.nav(kNavRight, 0); break;
        default: break;
        }
    }
}

bool is_enter(const SDL_Event& event) {
    // The event is a union, so the key fields may be read only after the type is known to be a key
    // event.
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    const SDL_Scancode code = event.key.keysym.scancode;
    return code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
}

// Empties SDL's queue for one pass. The menu state is the one from the start of the pass, so
// events that arrive after a Back in the same batch still go to the menu and not to the game's
// session.
void handle_events(CycWindow* w, bool menu_open) {
    const bool session_gets_events = !menu_open && !w->review_paused && !held_by_focus(w);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Alt+Enter is the fullscreen shortcut's alone.
        if (is_enter(event) && ((event.key.keysym.mod & KMOD_ALT) || w->fullscreen_chord)) continue;
        cyc_ui_slots.process_event(&event);
        latch_press(w, event);
        // A removal goes to the session even while the menu is open or the run is held, so that it
        // does not miss a controller that has gone.
        if (event.type == SDL_CONTROLLERDEVICEREMOVED)
            cyc_session_event(&event, -1);
        else if (session_gets_events)
            cyc_session_event(&event, event_player(w, event));
        if (menu_open) navigate(w, event);

        switch (event.type) {
        case SDL_QUIT: w->running = 0; break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            if (w->present.shader)
                cyc_shader_destroy(w->present.shader, event.type == SDL_RENDER_DEVICE_RESET);
            w->present.shader = nullptr;
            w->present.shader_tried = false;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE ||
                event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                if (w->present.pointer_hidden) SDL_ShowCursor(SDL_ENABLE);
                w->present.pointer_hidden = false;
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // The new output may have become too small, or large enough, for whole-number
                // scaling.
                apply_picture_scale(w);
                report_drawable(w);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED: open_pads(w); break;
        default: break;
        }
    }
}

// "cyc_shot_NNNN.png" in the working folder, never over a file that is there: a taken number is skipped, and
// a file that could not be written whole is removed.
void take_screenshot(CycWindow* w) {
    const CycShownPicture picture = current_picture(w);
    // The number is kept between screenshots, so the next one goes on after the last name tried.
    // The limit ends the search if every name is taken.
    for (int attempt = 0; attempt < kShotNumbers; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "cyc_shot_%04d.png", w->shot_number++);
        FileDescriptor descriptor = file_create_new(name);
        if (!descriptor) {
            // Only a taken name moves on to the next number. Another error, such as a folder that
            // cannot be written, would fail again for each name, so it gives up.
            if (errno == EEXIST) continue;
            return;
        }
        FileHandle file = file_open(std::move(descriptor), "wb");
        bool written = file && picture.pixels &&
                       zp_png_write_argb_file(file.get(), picture.pixels, picture.width, picture.height,
                                              picture.width) == 0;
        // Closing flushes the buffer, so a full disk may show up only here. The close stands first
        // in the condition so that it happens after a failed write too.
        if (file) written = std::fclose(file.release()) == 0 && written;
        if (!written) {
            std::remove(name);
            return;
        }
        std::printf("saved %s\n", name);
        std::fflush(stdout);
        return;
    }
}

void shortcuts(CycWindow* w, const CycInputState& input, bool menu_open_at_start) {
    bool rose[kCycShortcuts];
    for (int i = 0; i < kCycShortcuts; ++i) {
        // A shortcut acts on the pass in which it goes down: held for three passes, it rises only
        // in the first. Fast-forward does not use this; run_frame and pass read its held state.
        rose[i] = input.shortcuts[i] && !w->shortcuts_before[i];
        w->shortcuts_before[i] = input.shortcuts[i];
    }
    const uint64_t ticks = now_ms();
    // If the menu was open at the start and an event of this pass has already closed it, toggling
    // would open it again.
    if (rose[kShortcutMenu] && w->have_menu && (!menu_open_at_start || cyc_ui_slots.menu_open())) {
        cyc_ui_slots.toggle_menu();
        std::printf("[cyc ui] f=%ld menu %s\n", static_cast<long>(w->frames_done),
                    cyc_ui_slots.menu_open() ? "open" : "closed");
        std::fflush(stdout);
    }
    if (rose[kShortcutDisk] && w->fds) cyc_host_disk_press(ticks, w->frames_done);
    if (rose[kShortcutFullscreen]) {
        // From either kind of fullscreen this goes back to a window; from a window it goes to
        // desktop fullscreen.
        w->settings.fullscreen = w->settings.fullscreen == 0 ? 1 : 0;
        apply_settings(w);
        save_settings(w);
    }
    if ((rose[kShortcutStateMenu] || rose[kShortcutRewind]) && w->have_menu) {
        // The panel gets the current picture before it opens, so that a state saved there can show
        // this moment.
        const CycShownPicture picture = current_picture(w);
        cyc_ui_slots.states_picture(picture.pixels, picture.width, picture.height);
        cyc_ui_slots.open_states(rose[kShortcutRewind] ? 1 : 0);
    }
    if (rose[kShortcutScreenshot]) take_screenshot(w);
}

void zapper_from_mouse(CycWindow* w) {
    CycZapperState zapper;
    cyc_zapper_state(&zapper);
    if (zapper.port == 0) return;
    int mouse_x = 0, mouse_y = 0;
    bool trigger = SDL_GetMouseState(&mouse_x, &mouse_y) & SDL_BUTTON_LMASK;
    // The click that closed the menu must not fire the gun. The trigger reads released until the
    // button has been seen up once.
    if (w->zapper_release) {
        if (!trigger) w->zapper_release = 0;
        trigger = false;
    }
    // All bits set stands for a position off the screen.
    const uint32_t off = static_cast<uint32_t>(-1);
    if (!w->settings.zapper_mouse || SDL_GetMouseFocus() != w->present.window) {
        // With the mouse switched off or outside the window, there is neither an aim mark nor a
        // trigger.
        w->present.aim_x = w->present.aim_y = -1;
        cyc_set_zapper(off, off, false);
        return;
    }
    float lx = 0, ly = 0;
    // Undoes the renderer's scaling and borders, so the position is in picture pixels whatever the
    // window size.
    SDL_RenderWindowToLogical(w->present.renderer, mouse_x, mouse_y, &lx, &ly);
    const CycShownPicture picture = current_picture(w);
    const bool on_picture = lx >= 0 && lx < picture.width && ly >= 0 && ly < picture.height;
    w->present.aim_x = on_picture ? static_cast<int32_t>(lx) : -1;
    w->present.aim_y = on_picture ? static_cast<int32_t>(ly) : -1;

    float x = lx;
    // A picture wider than the console's screen has extra columns on its left. When it is 128
    // pixels wider and not from the renderer, 64 are subtracted, so picture column 64 becomes
    // console column 0.
    if (picture.width > kScreenWidth)
        x -= picture.rendered ? cyc_render_native_origin(picture.width) : (picture.width - kScreenWidth) / 2;
    if (x < 0 || x >= kScreenWidth || ly < 0 || ly >= kScreenHeight) {
        // Here the trigger still counts: a shot beside the console's screen is a pull that hits
        // nothing, although the aim mark may still show in the wide part of the picture.
        cyc_set_zapper(off, off, trigger);
        return;
    }
    cyc_set_zapper(static_cast<uint32_t>(x), static_cast<uint32_t>(ly), trigger);
}

// The pads and game buttons of one frame: the player's, or a replay's, held at nothing after the menu closed
// until every button is let go; the chat takes the first pad's buttons while it is open.
struct FramePads {
    uint8_t pads[kCycPlayers];
    uint32_t words[kCycGameButtons];
    // Two of the four entries are filled from the pads; the others stay zero through the aggregate
    // initialization in frame_pads.
    uint8_t before_chat[4];
    uint8_t after_chat[2];
};

FramePads frame_pads(CycWindow* w, const CycInputState& input) {
    FramePads frame = {.pads = {input.pads[0], input.pads[1]},
                       .words = {static_cast<uint32_t>(input.game_buttons[0]),
                                 static_cast<uint32_t>(input.game_buttons[1])}};
    uint8_t* pads = frame.pads;
    uint32_t* words = frame.words;
    // The order matters: the script's input replaces or joins the player's first, then the hold
    // after the menu applies to the result, and the chat comes last.
    cyc_host_window_replay(&w->script, w->frames_done, pads, kCycPlayers);
    cyc_host_window_game_input(&w->script, words, kCycPlayers);
    // The hold ends on the first frame with nothing pressed. If A is held while the menu closes,
    // the game sees zero until it is let go, and then the next press.
    if (w->input_hold) {
        if (pads[0] | pads[1] | words[0] | words[1])
            pads[0] = pads[1] = 0, words[0] = words[1] = 0;
        else
            w->input_hold = false;
    }
    // Taken after the hold and before the chat, so that the replay capture gets the buttons on
    // both sides of the chat.
    frame.before_chat[0] = pads[0];
    frame.before_chat[1] = pads[1];
    pads[0] = static_cast<uint8_t>(cyc_chat_frame(w->chat, pads[0]));
    frame.after_chat[0] = pads[0];
    frame.after_chat[1] = pads[1];
    return frame;
}

// Hands the frame's input to the disk drive, the game's hooks, the console's ports, the light gun and the
// cheats.
void feed_machine(CycWindow* w, FramePads* frame) {
    // Disk and session come before the console's ports, so the ports receive whatever the session
    // calls leave in the pads. The caller's record is passed by pointer for the same reason:
    // run_frame hands the same pads to the replay capture.
    const uint64_t ticks = now_ms();
    cyc_host_disk_frame(ticks, w->frames_done);
    cyc_session_logical_input(frame->pads, kCycPlayers);
    cyc_session_game_input(frame->words, kCycPlayers);
    cyc_session_input(frame->pads);
    cyc_set_controller(0, frame->pads[0]);
    cyc_set_controller(1, frame->pads[1]);
    zapper_from_mouse(w);
    cyc_cheat_frame(w->frames_done);
}

// The save-state panel's picture and rewind history after a frame.
void capture_for_states(CycWindow* w) {
    if (!w->have_menu) return;
    // The picture is handed over before states_frame, so that a capture made for this frame has
    // this frame's picture.
    if (cyc_ui_slots.states_capture_due(w->frames_done)) {
        const CycShownPicture picture = current_picture(w);
        cyc_ui_slots.states_picture(picture.pixels, picture.width, picture.height);
    }
    cyc_ui_slots.states_frame(w->frames_done);
}

// The part of a pass that runs the game: the input of the frame, the frame and what follows it.
void run_frame(CycWindow* w, const CycInputState& input) {
    // Runs exactly one console frame. pass() calls it only when neither the menu, lost focus nor a
    // review pause holds the game.
    const bool fast_forward = input.shortcuts[kShortcutFastForward];
    FramePads frame = frame_pads(w, input);
    feed_machine(w, &frame);

    const uint32_t policy =
        w->extras && w->extras->view_mode ? static_cast<uint32_t>(w->extras->view_mode(w->extras->user)) : 0;
    // The frame runs inside the capture's call, so that the capture gets the input along with the
    // work that uses it.
    cyc_replay_frame(policy, frame.after_chat, frame.before_chat, frame.pads, [&] {
        // Nobody hears the sound in a review pause, or when it is switched off and no session
        // consumer wants it.
        const bool unobserved =
            w->review_paused || (!w->settings.audio_enabled && !cyc_session_audio_consumers());
        cyc_audio_output_unobserved(kWindowAudioReason, unobserved);
        // The three time stamps split the work: from the first to the second is the emulated
        // frame, from there to the third the session's work after it.
        w->present.pace_frame_start = counter();
        cyc_picture_unobserved(kWindowPictureReason, false);
        cyc_session_frame_begin();

        cyc_present_run_frame(&w->present, fast_forward, w->uncapped);

        w->present.pace_emu_done = counter();
        cyc_session_frame_end();
        w->present.pace_extras_done = counter();
    });
    // frames_done is the running frame number, which may start above zero; frames_run counts from
    // this run and serves the benchmark.
    ++w->frames_done;
    ++w->frames_run;
    cyc_host_frame_done();
    capture_for_states(w);
}

// The input phase of a pass: the window's events, the controls read and evaluated once, and the shortcuts
// they raise. Every key and button of the pass goes through here.
CycInputState read_input(CycWindow* w, bool menu_open_at_start) {
    // Events come first: polling them updates SDL's keyboard state and fills the taps that the
    // read below takes.
    handle_events(w, menu_open_at_start);
    CycInputFrame frame;
    read_frame(w, &frame, true);
    CycInputState input;
    cyc_input_eval(&w->settings.bindings, &frame, &input);
    shortcuts(w, input, menu_open_at_start);
    return input;
}

// Whether the menu is open now; closing it silences the pads and the light gun until they are let go.
bool follow_menu(CycWindow* w) {
    const bool menu_open = w->have_menu && cyc_ui_slots.menu_open();
    if (menu_open) cyc_sdl_audio_reset(&w->sound);
    // Acts once, on the pass in which the menu goes from open to closed. The two flags are cleared
    // elsewhere: zapper_release in zapper_from_mouse, input_hold in frame_pads.
    if (w->menu_was_open && !menu_open) {
        w->zapper_release = 1;
        w->input_hold = true;
    }
    w->menu_was_open = menu_open;
    // A note shows until its time runs out; after that each pass clears it.
    if (now_ms() < w->note_until)
        cyc_ui_slots.set_toast(w->note_title, w->note_body[0] ? w->note_body : nullptr);
    else
        cyc_ui_slots.set_toast(nullptr, nullptr);
    return menu_open;
}

// The draw phase: the sound of the pass, the picture and the pacing.
void present_pass(CycWindow* w, const CycPassKind& kind, bool push) {
    // A pass that pushes nothing, such as fast-forward or an open menu, also resets the sound, so
    // that old samples are not played on.
    if (!push) cyc_sdl_audio_reset(&w->sound);
    cyc_sdl_audio_feed(&w->sound, push, w->settings.volume);
    cyc_present_vsync(&w->present, kind.fast);
    cyc_present_step(&w->present, &w->pacer, kind, w->passes, w->frames_done);
}

// One turn of the loop: input, then the frame unless the game is held, then sound and picture,
// then pacing. Held passes still handle events and draw, but leave frames_done where it is.
void pass(CycWindow* w) {
    configure_rewind(w);
    vpad_pass(w); // the script's step: the virtual pad's buttons of this pass
    // Sampled before the events and again by follow_menu after them. A menu opened in this pass
    // therefore holds the game at once, while the events themselves were treated as coming before
    // it.
    const bool menu_open_at_start = w->have_menu && cyc_ui_slots.menu_open();
    const CycInputState input = read_input(w, menu_open_at_start);
    const bool menu_open = follow_menu(w);

    CycPassKind kind = {};
    kind.held = menu_open || held_by_focus(w);
    bool push = false;
    if (!kind.held && !w->review_paused) {
        run_frame(w, input);
        // While the disk host asks for unpaced frames, the pass runs as fast as it can and pushes
        // no sound.
        if (w->fds && cyc_host_frame_unpaced()) {
            kind.disk_unpaced = true;
            kind.fast = true;
        } else {
            const bool fast_forward = input.shortcuts[kShortcutFastForward];
            push = !fast_forward && w->sound.device && w->settings.audio_enabled;
            kind.fast = fast_forward;
        }
    }
    kind.fast = kind.fast || w->uncapped;
    present_pass(w, kind, push);

    ++w->passes;
    // Negative means no limit. The limit is compared with the frame number, not the frames of this
    // run: starting at 100 with a limit of 160 runs 60 frames.
    if (w->exit_after >= 0 && w->frames_done >= w->exit_after) w->running = 0;
    if (cyc_host_stop_signal() != 0) w->running = 0;
    // Logged before cyc_pacing_step, so that the time stamp marks the end of the pass's own work.
    cyc_pacing_log_pass(&w->present.pacing_logs, &w->pacer, w->frames_done, counter());
    cyc_pacing_step(&w->present, &w->pacer, kind, cyc_pacing_system_clock());
}

// Needs the window, the renderer and the sound device still open, so shut_down calls it before it
// releases them.
void print_benchmark(CycWindow* w, uint64_t first_base) {
    SDL_RendererInfo info = {};
    const bool have_info = SDL_GetRendererInfo(w->present.renderer, &info) == 0;
    int window_w = 0, window_h = 0, drawable_w = 0, drawable_h = 0;
    SDL_GetWindowSize(w->present.window, &window_w, &window_h);
    SDL_GetRendererOutputSize(w->present.renderer, &drawable_w, &drawable_h);
    const char* video = SDL_GetCurrentVideoDriver();
    const char* audio = SDL_GetCurrentAudioDriver();
    std::printf("window_backend: video_driver=%s renderer=%s flags=%u window_w=%d window_h=%d drawable_w=%d "
                "drawable_h=%d audio_driver=%s\n",
                video ? video : "none", have_info && info.name ? info.name : "unknown",
                have_info ? info.flags : 0, window_w, window_h, drawable_w, drawable_h,
                audio ? audio : "none");
    const double seconds =
        static_cast<double>(counter() - first_base) / static_cast<double>(SDL_GetPerformanceFrequency());
    zab_stats totals;
    cyc_sdl_audio_totals(&w->sound, &totals);
    std::printf("window benchmark: ppu=%s frames=%ld seconds=%.6f fps=%.3f cycles=%llu native_cycles=%llu "
                "audio_device=%u audio_enabled=%u produced_samples=%llu queued_samples=%llu\n",
                cyc_ppu_implementation(), w->frames_run, seconds, seconds > 0 ? w->frames_run / seconds : 0.0,
                static_cast<unsigned long long>(cyc_cycle_count()),
                static_cast<unsigned long long>(cyc_run_native_cycles), w->sound.device ? 1u : 0u,
                w->settings.audio_enabled ? 1u : 0u,
                static_cast<unsigned long long>(cyc_audio_synthesis_samples() - w->first_samples),
                static_cast<unsigned long long>(totals.pushed));
    CycFastPathCounts fast;
    cyc_fast_path_counts(&fast);
    std::printf("native_intervals: cycles=%llu spans=%llu\n",
                static_cast<unsigned long long>(fast.native_interval_cycles),
                static_cast<unsigned long long>(fast.native_interval_spans));
    std::fflush(stdout);
}

// False when the replay recording ended without its archive.
bool shut_down(CycWindow* w, uint64_t first_base) {
    // Releases in reverse order of need: whatever reads or draws through the renderer goes before
    // it, the renderer before the window, and SDL itself last. The archive's result is kept until
    // the end, so a failed recording does not cut the release short.
    cyc_pacing_logs_close(&w->present.pacing_logs);
    if (w->uncapped) print_benchmark(w, first_base);
    cyc_present_shutdown(&w->present);
    cyc_diagnostics_note("game loop ended; releasing SDL resources");
    save_settings(w);
    const bool archived = cyc_replay_shutdown();
    cyc_ui_slots.shutdown();
    cyc_sdl_audio_close(&w->sound);
    // The controllers are closed before the virtual pad's device is taken away beneath them.
    close_pads(w);
    vpad_stop(w);
    if (w->present.shader) cyc_shader_destroy(w->present.shader, false);
    w->present.shader = nullptr;
    if (w->present.pointer_hidden) SDL_ShowCursor(SDL_ENABLE);
    w->present.pointer_hidden = false;
    if (w->present.texture) zp_sdl2_destroy(w->present.texture);
    w->present.texture = nullptr;
    SDL_DestroyRenderer(w->present.renderer);
    w->present.renderer = nullptr;
    SDL_DestroyWindow(w->present.window);
    w->present.window = nullptr;
    SDL_Quit();
    return archived;
}

} // namespace

int cyc_sdl_main(const char* name, int scale) {
    CycWindow* const w = &s_window;
    // Refused before SDL starts, so there is nothing to release. An uncapped run must have a frame
    // limit to end at.
    if (w->uncapped && w->exit_after <= 0) {
        std::fputs("--uncapped requires a positive --exit-after frame limit\n", stderr);
        return kExitError;
    }
    w->running = 1;
    // The options and settings were put into the window object before this call, so only the
    // fields of the run itself are set here.
    w->present.settings = &w->settings;
    w->present.texture = nullptr;
    w->texture_ok = 0;
    w->pad_count = 0;
    w->vpad_joy = nullptr;
    // Numbering goes on from the ring's frame rather than from zero, and the exit limit, the input
    // script and the cheats all see this number.
    w->frames_done = static_cast<int32_t>(cyc_ring_frame);
    set_run_name(w, name);

    if (const int failed = start_window(w, scale); failed != kExitOk) return failed;
    // Copied before the loop, so the benchmark measures from the start even if the pacer moves its
    // base.
    const uint64_t first_base = w->pacer.base;
    // Clearing the flag does not cut a pass short: the frame in progress is still drawn and logged
    // before the loop ends.
    while (w->running)
        pass(w);
    return shut_down(w, first_base) ? kExitOk : kExitError;
}
