// The window run: start-up, one pass of the loop after another, and the release of everything in order.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "hardware/cyc_cartridge.h"
#include "hardware/cyc_machine.h"
#include "hardware/hw_timing.h"
#include "host/diagnostics/cyc_diagnostics.h"
#include "host/diagnostics/cyc_replay_host.h"
#include "host/game/cyc_host_disk.h"
#include "host/game/cyc_session.h"
#include "host/input/cyc_input_script.h"
#include "host/run/cyc_host.h"
#include "host/run/output/png_writer.h"
#include "host/window/cyc_chat.h"
#include "host/window/cyc_pacing.h"
#include "host/window/cyc_render.h"
#include "host/window/cyc_sdl.h"
#include "host/window/cyc_sdl/state.h"
#include "host/window/cyc_shader.h"
#include "host/window/cyc_video.h"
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

CycUiHost s_host;
char s_name[kCycRunNameSize];
char s_slot_path[kCycSlotPathSize];
CycPacer s_pacer;
uint8_t s_shortcuts_before[kCycShortcuts];
bool s_menu_was_open;
bool s_input_hold;
int s_shot_number;
long s_passes;
long s_frames_run;
uint64_t s_first_samples;

uint64_t counter() {
    return SDL_GetPerformanceCounter();
}

// The text after the last separator, without its extension; a name without a separator is used whole.
void run_name(const char* name) {
    const char* start = name ? name : "";
    bool separated = false;
    for (const char* c = start; *c; ++c)
        if (*c == '/' || *c == '\\') {
            start = c + 1;
            separated = true;
        }
    size_t length = std::strlen(start);
    if (separated)
        if (const char* dot = std::strrchr(start, '.'); dot && dot != start) length = dot - start;
    std::snprintf(s_name, sizeof s_name, "%.*s", static_cast<int>(length), start);
}

int window_failure(const char* what) {
    char text[kWindowErrorSize];
    std::snprintf(text, sizeof text, "%s: %s", what, SDL_GetError());
    cyc_diagnostics_error("%s\n", text);
    cyc_sdl_error_box("Cannot start game", text);
    if (s_pres) zp_sdl2_destroy(s_pres);
    s_pres = nullptr;
    if (s_ren) SDL_DestroyRenderer(s_ren);
    s_ren = nullptr;
    if (s_win) SDL_DestroyWindow(s_win);
    s_win = nullptr;
    SDL_Quit();
    return kExitFailed;
}

SDL_Renderer* any_renderer() {
    if (SDL_Renderer* renderer = SDL_CreateRenderer(s_win, -1, SDL_RENDERER_ACCELERATED)) return renderer;
    return SDL_CreateRenderer(s_win, -1, SDL_RENDERER_SOFTWARE);
}

SDL_Renderer* create_renderer() {
    if (cyc_shader_available() && s_set.shader[0] && !SDL_getenv("SDL_RENDER_DRIVER")) {
        for (int driver = 0; driver < SDL_GetNumRenderDrivers(); ++driver) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(driver, &info) != 0 || std::strcmp(info.name, "opengl") != 0)
                continue;
            if (SDL_Renderer* renderer = SDL_CreateRenderer(s_win, driver, SDL_RENDERER_ACCELERATED))
                return renderer;
            break;
        }
    }
    return any_renderer();
}

// Switching vsync on and off again tells whether the renderer can; one that cannot switch it off is made
// again without it.
void probe_vsync() {
    s_vsync_supported = s_vsync_active = 0;
    if (!s_set.vsync) return;
    if (SDL_RenderSetVSync(s_ren, 1) != 0) return;
    if (SDL_RenderSetVSync(s_ren, 0) != 0) {
        SDL_DestroyRenderer(s_ren);
        s_ren = any_renderer();
        return;
    }
    s_vsync_supported = 1;
    if (!s_uncapped && SDL_RenderSetVSync(s_ren, 1) == 0) s_vsync_active = 1;
}

void report_drawable() {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(s_ren, &width, &height);
    cyc_video_window_resized(width, height);
}

void fill_host() {
    quick_slot_path(s_slot_path, sizeof s_slot_path, true);
    s_host = {
        .settings = &s_set,
        .extras = s_extras,
        .disk_system = s_fds,
        .apply_settings = apply_settings,
        .save_settings = save_settings,
        .request_quit = request_quit,
        .frames_done = frames_done,
        .now = now_ms,
        .title = s_name,
        .save_quick_slot = save_state_slot,
        .load_quick_slot = load_state_slot,
        .mod_provider = cyc_session_mods_provider(),
        .image_path = s_image,
        .mods_changed = state_mods_changed,
        .slot_path = s_slot_path,
        .save_state_to_memory = cyc_state_save,
        .restore_state_from_memory = restore_state_blob,
        .states_available = states_available,
        .frame_seconds = cyc_host_frame_seconds(),
    };
}

void configure_rewind() {
    cyc_state_ui_configure(s_set.rewind_enabled, s_set.rewind_depth, s_set.rewind_interval);
}

int start_window(int scale) {
    SDL_SetMainReady();
    // The run's own handlers end it the orderly way, with the signal's exit code.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (s_hidden) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    cyc_diagnostics_note("initializing SDL video/controllers/audio");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
        return window_failure("SDL initialization failed");

    if (s_set_path[0] == '\0') {
        cyc_settings_default(&s_set);
        if (s_extras && s_extras->controller_profile)
            cyc_bindings_profile(&s_set.bindings, s_extras->controller_profile);
    }
    if (scale > 0) s_set.window_scale = scale;

    s_fds = cyc_is_fds();
    constexpr uint32_t kDiskBit = 1u << kShortcutDisk;
    s_set.bindings.disabled_shortcuts =
        s_fds ? s_set.bindings.disabled_shortcuts & ~kDiskBit : s_set.bindings.disabled_shortcuts | kDiskBit;

    const CycShownPicture picture = current_picture();
    s_tex_w = picture.width;
    s_tex_h = picture.height;

    window_size(0, &s_window_w, &s_window_h);
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= s_hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    s_win = SDL_CreateWindow(s_name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s_window_w, s_window_h,
                             flags);
    if (!s_win) return window_failure("Could not create the game window or renderer");
    s_ren = create_renderer();
    if (!s_ren) return window_failure("Could not create the game window or renderer");
    probe_vsync();
    if (!s_ren || !ensure_texture(s_tex_w, s_tex_h))
        return window_failure("Could not create the game window or renderer");
    if (s_set.vsync)
        std::fprintf(stderr, "vsync %s\n",
                     s_vsync_supported ? "available: disabled while fast-forwarding or uncapped"
                                       : "unavailable: presenting without synchronization");

    apply_settings();
    const bool windowed = !(SDL_GetWindowFlags(s_win) & SDL_WINDOW_FULLSCREEN);
    if (windowed && cyc_video_mode() == kVideoFit && s_extras && s_extras->requested_width > 0) {
        const int width = std::clamp(s_extras->requested_width, kVideoMinWidth, kVideoMaxWidth) & ~1;
        const int picture_w = static_cast<int>(std::lround(width * s_tex_h / double(kScreenHeight)));
        s_window_w = s_set.window_scale * picture_w;
        s_window_h = s_set.window_scale * s_tex_h;
        SDL_SetWindowSize(s_win, s_window_w, s_window_h);
    }

    SDL_RendererInfo info = {};
    const bool have_info = SDL_GetRendererInfo(s_ren, &info) == 0;
    cyc_diagnostics_note("game window ready driver=%s renderer=%s flags=%u texture=%dx%d displays=%d",
                         SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none",
                         have_info && info.name ? info.name : "unknown", have_info ? info.flags : 0, s_tex_w,
                         s_tex_h, SDL_GetNumVideoDisplays());
    cyc_video_window_ready();
    report_drawable();

    fill_host();
    configure_rewind();
    s_have_menu = cyc_ui_init(s_win, s_ren, &s_host);
    s_first_samples = cyc_audio_synthesis_samples();

    // The device logs its own line when it opens.
    if (!cyc_sdl_audio_open(s_review_paused))
        cyc_diagnostics_note("audio device=0 driver=%s rate=0 device_rate=0 bridge=zorvat-audio-core "
                             "game_controllers=%d",
                             SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "none",
                             SDL_NumJoysticks());
    vpad_start();
    open_pads();
    // The mods were committed before the capture could see the catalog: ask it again with the host's facts.
    cyc_replay_install_host();
    cyc_replay_mods_applied();
    cyc_replay_set_config_path(s_set_path);
    cyc_replay_init(s_name);

    const uint64_t frequency = SDL_GetPerformanceFrequency();
    cyc_pacing_begin(&s_pacer, frequency, cyc_host_frame_seconds(), counter());
    cyc_pacing_logs_open(&s_pacer, cyc_host_frame_seconds());
    SDL_SetWindowTitle(s_win, s_name);
    return kExitOk;
}

bool window_focused() {
    return SDL_GetWindowFlags(s_win) & SDL_WINDOW_INPUT_FOCUS;
}

bool held_by_focus() {
    return s_pause_unfocused && !s_hidden && !window_focused();
}

// The player whose controller sent the event: 0, 1, or -1.
int event_player(const SDL_Event& event) {
    if (event.type != SDL_CONTROLLERAXISMOTION) return -1;
    CycInputFrame frame;
    read_frame(&frame);
    int32_t slots[kCycPlayers];
    cyc_input_assign(&s_set.bindings, &frame, slots);
    for (int player = 0; player < kCycPlayers; ++player) {
        const int32_t slot = slots[player];
        if (slot < 0 || slot >= s_pad_count) continue;
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s_pads[slot])) == event.caxis.which)
            return player;
    }
    return -1;
}

void navigate(const SDL_Event& event) {
    const CycBinding& menu = s_set.bindings.shortcuts[kShortcutMenu];
    if (event.type == SDL_KEYDOWN) {
        const int repeat = event.key.repeat;
        switch (event.key.keysym.scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_SPACE:
        case SDL_SCANCODE_KP_ENTER: cyc_ui_nav(kNavAccept, repeat); break;
        case SDL_SCANCODE_ESCAPE:
            if (menu.key != SDL_SCANCODE_ESCAPE) cyc_ui_nav(kNavBack, repeat);
            break;
        case SDL_SCANCODE_BACKSPACE: cyc_ui_nav(kNavBack, repeat); break;
        case SDL_SCANCODE_RIGHT: cyc_ui_nav(kNavRight, repeat); break;
        case SDL_SCANCODE_LEFT: cyc_ui_nav(kNavLeft, repeat); break;
        case SDL_SCANCODE_DOWN: cyc_ui_nav(kNavDown, repeat); break;
        case SDL_SCANCODE_UP: cyc_ui_nav(kNavUp, repeat); break;
        default: break;
        }
    } else if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        if (menu.pad == event.cbutton.button + 1) return;
        switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: cyc_ui_nav(kNavAccept, 0); break;
        case SDL_CONTROLLER_BUTTON_B: cyc_ui_nav(kNavBack, 0); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: cyc_ui_nav(kNavUp, 0); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: cyc_ui_nav(kNavDown, 0); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: cyc_ui_nav(kNavLeft, 0); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: cyc_ui_nav(kNavRight, 0); break;
        default: break;
        }
    }
}

bool is_enter(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    const SDL_Scancode code = event.key.keysym.scancode;
    return code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
}

void handle_events(bool menu_open) {
    const bool session_gets_events = !menu_open && !s_review_paused && !held_by_focus();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Alt+Enter is the fullscreen shortcut's alone.
        if (is_enter(event) && ((event.key.keysym.mod & KMOD_ALT) || s_fullscreen_chord)) continue;
        cyc_ui_process_event(&event);
        if (event.type == SDL_CONTROLLERDEVICEREMOVED)
            cyc_session_event(&event, -1);
        else if (session_gets_events)
            cyc_session_event(&event, event_player(event));
        if (menu_open) navigate(event);

        switch (event.type) {
        case SDL_QUIT: s_running = 0; break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            if (s_shader) cyc_shader_destroy(s_shader, event.type == SDL_RENDER_DEVICE_RESET);
            s_shader = nullptr;
            s_shader_tried = false;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE ||
                event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                if (s_pointer_hidden) SDL_ShowCursor(SDL_ENABLE);
                s_pointer_hidden = false;
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                apply_picture_scale();
                report_drawable();
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED: open_pads(); break;
        default: break;
        }
    }
}

// "cyc_shot_NNNN.png" in the working folder, never over a file that is there: a taken number is skipped, and
// a file that could not be written whole is removed.
void take_screenshot() {
    const CycShownPicture picture = current_picture();
    for (int attempt = 0; attempt < kShotNumbers; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "cyc_shot_%04d.png", s_shot_number++);
        FileDescriptor descriptor = file_create_new(name);
        if (!descriptor) {
            if (errno == EEXIST) continue;
            return;
        }
        FileHandle file = file_open(std::move(descriptor), "wb");
        bool written = file && picture.pixels &&
                       zp_png_write_argb_file(file.get(), picture.pixels, picture.width, picture.height,
                                              picture.width) == 0;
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

void shortcuts(const CycInputState& input, bool menu_open_at_start) {
    bool rose[kCycShortcuts];
    for (int i = 0; i < kCycShortcuts; ++i) {
        rose[i] = input.shortcuts[i] && !s_shortcuts_before[i];
        s_shortcuts_before[i] = input.shortcuts[i];
    }
    const uint64_t ticks = now_ms();
    if (rose[kShortcutMenu] && s_have_menu && (!menu_open_at_start || cyc_ui_menu_open())) {
        cyc_ui_toggle_menu();
        std::printf("[cyc ui] f=%ld menu %s\n", static_cast<long>(s_frames_done),
                    cyc_ui_menu_open() ? "open" : "closed");
        std::fflush(stdout);
    }
    if (rose[kShortcutDisk] && s_fds) cyc_host_disk_press(ticks, s_frames_done);
    if (rose[kShortcutFullscreen]) {
        s_set.fullscreen = s_set.fullscreen == 0 ? 1 : 0;
        apply_settings();
        save_settings();
    }
    if ((rose[kShortcutStateMenu] || rose[kShortcutRewind]) && s_have_menu) {
        const CycShownPicture picture = current_picture();
        cyc_state_ui_picture(picture.pixels, picture.width, picture.height);
        cyc_ui_open_states(rose[kShortcutRewind] ? 1 : 0);
    }
    if (rose[kShortcutScreenshot]) take_screenshot();
}

void zapper_from_mouse() {
    CycZapperState zapper;
    cyc_zapper_state(&zapper);
    if (zapper.port == 0) return;
    int mouse_x = 0, mouse_y = 0;
    bool trigger = SDL_GetMouseState(&mouse_x, &mouse_y) & SDL_BUTTON_LMASK;
    if (s_zapper_release) {
        if (!trigger) s_zapper_release = 0;
        trigger = false;
    }
    const uint32_t off = static_cast<uint32_t>(-1);
    if (!s_set.zapper_mouse || SDL_GetMouseFocus() != s_win) {
        s_aim_x = s_aim_y = -1;
        cyc_set_zapper(off, off, false);
        return;
    }
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(s_ren, mouse_x, mouse_y, &lx, &ly);
    const CycShownPicture picture = current_picture();
    const bool on_picture = lx >= 0 && lx < picture.width && ly >= 0 && ly < picture.height;
    s_aim_x = on_picture ? static_cast<int32_t>(lx) : -1;
    s_aim_y = on_picture ? static_cast<int32_t>(ly) : -1;

    float x = lx;
    if (picture.width > kScreenWidth)
        x -= picture.rendered ? cyc_render_native_origin(picture.width) : (picture.width - kScreenWidth) / 2;
    if (x < 0 || x >= kScreenWidth || ly < 0 || ly >= kScreenHeight) {
        cyc_set_zapper(off, off, trigger);
        return;
    }
    cyc_set_zapper(static_cast<uint32_t>(x), static_cast<uint32_t>(ly), trigger);
}

// The part of a pass that runs the game: the input of the frame, the frame and what follows it.
void run_frame(const CycInputState& input) {
    const bool fast_forward = input.shortcuts[kShortcutFastForward];
    uint8_t pads[kCycPlayers] = {input.pads[0], input.pads[1]};
    uint32_t words[kCycGameButtons] = {static_cast<uint32_t>(input.game_buttons[0]),
                                       static_cast<uint32_t>(input.game_buttons[1])};
    cyc_host_window_replay(s_frames_done, pads, kCycPlayers);
    cyc_host_window_game_input(words, kCycPlayers);
    if (s_input_hold) {
        if (pads[0] | pads[1] | words[0] | words[1])
            pads[0] = pads[1] = 0, words[0] = words[1] = 0;
        else
            s_input_hold = false;
    }
    const uint8_t before_chat[4] = {pads[0], pads[1], 0, 0};
    pads[0] = static_cast<uint8_t>(cyc_chat_frame(pads[0]));
    const uint8_t after_chat[2] = {pads[0], pads[1]};

    const uint64_t ticks = now_ms();
    cyc_host_disk_frame(ticks, s_frames_done);
    cyc_session_logical_input(pads, kCycPlayers);
    cyc_session_game_input(words, kCycPlayers);
    cyc_session_input(pads);
    cyc_set_controller(0, pads[0]);
    cyc_set_controller(1, pads[1]);

    zapper_from_mouse();
    cyc_cheat_frame(s_frames_done);

    const uint32_t policy =
        s_extras && s_extras->view_mode ? static_cast<uint32_t>(s_extras->view_mode(s_extras->user)) : 0;
    cyc_replay_frame(policy, after_chat, before_chat, pads, [&] {
        const bool unobserved = s_review_paused || (!s_set.audio_enabled && !cyc_session_audio_consumers());
        cyc_audio_output_unobserved(kWindowAudioReason, unobserved);
        s_pace_frame_start = counter();
        cyc_picture_unobserved(kWindowPictureReason, false);
        cyc_session_frame_begin();

        cyc_present_run_frame(fast_forward, s_uncapped);

        s_pace_emu_done = counter();
        cyc_session_frame_end();
        s_pace_extras_done = counter();
    });
    ++s_frames_done;
    ++s_frames_run;
    cyc_host_frame_done();

    if (s_have_menu) {
        if (cyc_state_ui_capture_due(s_frames_done)) {
            const CycShownPicture picture = current_picture();
            cyc_state_ui_picture(picture.pixels, picture.width, picture.height);
        }
        cyc_state_ui_frame(s_frames_done);
    }
}

void pass() {
    configure_rewind();
    vpad_pass();
    const bool menu_open_at_start = s_have_menu && cyc_ui_menu_open();
    handle_events(menu_open_at_start);

    CycInputFrame frame;
    read_frame(&frame);
    CycInputState input;
    cyc_input_eval(&s_set.bindings, &frame, &input);
    shortcuts(input, menu_open_at_start);

    const bool menu_open = s_have_menu && cyc_ui_menu_open();
    if (menu_open) cyc_sdl_audio_reset();
    if (s_menu_was_open && !menu_open) {
        s_zapper_release = 1;
        s_input_hold = true;
    }
    s_menu_was_open = menu_open;

    if (now_ms() < s_note_until)
        cyc_ui_set_toast(s_note_title, s_note_body[0] ? s_note_body : nullptr);
    else
        cyc_ui_set_toast(nullptr, nullptr);

    CycPassKind kind = {};
    kind.held = menu_open || held_by_focus();
    bool push = false;
    if (!kind.held && !s_review_paused) {
        run_frame(input);
        if (s_fds && cyc_host_frame_unpaced()) {
            kind.disk_unpaced = true;
            kind.fast = true;
        } else {
            const bool fast_forward = input.shortcuts[kShortcutFastForward];
            push = !fast_forward && s_audio_dev && s_set.audio_enabled;
            kind.fast = fast_forward;
        }
    }
    kind.fast = kind.fast || s_uncapped;
    if (!push) cyc_sdl_audio_reset();
    cyc_sdl_audio_feed(push, s_set.volume);

    cyc_present_vsync(kind.fast);
    cyc_present_step(&s_pacer, kind, s_passes, s_frames_done);

    ++s_passes;
    if (s_exit_after >= 0 && s_frames_done >= s_exit_after) s_running = 0;
    if (cyc_host_stop_signal() != 0) s_running = 0;
    cyc_pacing_log_pass(&s_pacer, s_frames_done, counter());
    cyc_pacing_step(&s_pacer, kind, cyc_pacing_system_clock());
}

void print_benchmark(uint64_t first_base) {
    SDL_RendererInfo info = {};
    const bool have_info = SDL_GetRendererInfo(s_ren, &info) == 0;
    int window_w = 0, window_h = 0, drawable_w = 0, drawable_h = 0;
    SDL_GetWindowSize(s_win, &window_w, &window_h);
    SDL_GetRendererOutputSize(s_ren, &drawable_w, &drawable_h);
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
    cyc_sdl_audio_totals(&totals);
    std::printf("window benchmark: ppu=%s frames=%ld seconds=%.6f fps=%.3f cycles=%llu native_cycles=%llu "
                "audio_device=%u audio_enabled=%u produced_samples=%llu queued_samples=%llu\n",
                cyc_ppu_implementation(), s_frames_run, seconds, seconds > 0 ? s_frames_run / seconds : 0.0,
                static_cast<unsigned long long>(cyc_cycle_count()),
                static_cast<unsigned long long>(cyc_run_native_cycles), s_audio_dev ? 1u : 0u,
                s_set.audio_enabled ? 1u : 0u,
                static_cast<unsigned long long>(cyc_audio_synthesis_samples() - s_first_samples),
                static_cast<unsigned long long>(totals.pushed));
    CycFastPathCounts fast;
    cyc_fast_path_counts(&fast);
    std::printf("native_intervals: cycles=%llu spans=%llu\n",
                static_cast<unsigned long long>(fast.native_interval_cycles),
                static_cast<unsigned long long>(fast.native_interval_spans));
    std::fflush(stdout);
}

// False when the replay recording ended without its archive.
bool shut_down(uint64_t first_base) {
    cyc_pacing_logs_close();
    if (s_uncapped) print_benchmark(first_base);
    cyc_present_shutdown();
    cyc_diagnostics_note("game loop ended; releasing SDL resources");
    save_settings();
    const bool archived = cyc_replay_shutdown();
    cyc_ui_shutdown();
    cyc_sdl_audio_close();
    close_pads();
    vpad_stop();
    if (s_shader) cyc_shader_destroy(s_shader, false);
    s_shader = nullptr;
    if (s_pointer_hidden) SDL_ShowCursor(SDL_ENABLE);
    s_pointer_hidden = false;
    if (s_pres) zp_sdl2_destroy(s_pres);
    s_pres = nullptr;
    SDL_DestroyRenderer(s_ren);
    s_ren = nullptr;
    SDL_DestroyWindow(s_win);
    s_win = nullptr;
    SDL_Quit();
    return archived;
}

} // namespace

int cyc_sdl_main(const char* name, int scale) {
    if (s_uncapped && s_exit_after <= 0) {
        std::fputs("--uncapped requires a positive --exit-after frame limit\n", stderr);
        return kExitError;
    }
    s_running = 1;
    s_show_settings = &s_set;
    s_pres = nullptr;
    s_texture_ok = 0;
    s_pad_count = 0;
    s_vpad_joy = nullptr;
    s_frames_done = static_cast<int32_t>(cyc_ring_frame);
    run_name(name);

    if (const int failed = start_window(scale); failed != kExitOk) return failed;
    const uint64_t first_base = s_pacer.base;
    while (s_running)
        pass();
    return shut_down(first_base) ? kExitOk : kExitError;
}
