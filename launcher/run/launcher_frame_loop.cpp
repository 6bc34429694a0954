// The launcher's main loop: one ImGui frame a pass, routed to the views or to a job's progress, events
// waited for at most 16 ms, and the decision of the run handed back when a page or a close ends it.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <strings.h>

#include <GL/gl.h>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/controllers/controllers.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/mods/mods_page.h"
#include "launcher/run/launcher_debug.h"
#include "launcher/run/launcher_jobs.h"
#include "launcher/run/launcher_run.h"
#include "launcher/services/launcher_boot.h"
#include "launcher/services/zorvat_emoji.h"
#include "launcher/services/zorvat_emoji_text.h"
#include "launcher/services/zorvat_moderation.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_input.h"
#include "launcher/window/launcher_platform.h"
#include "launcher/window/launcher_texture.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_ui_scale.h"

// The host sets these through the C API before any launcher window opens; they hold for the process.
const ZorvatLauncherCHostControls* s_host_controls = nullptr;
ZorvatLauncherCHostFrameHook s_host_frame = nullptr;
void* s_host_frame_context = nullptr;

namespace {

// SDL's quit, or the event a port pushes to close the launcher.
constexpr uint32_t kPortCloseEvent = 0x7FFFFFF0;

bool job_active(const LauncherModCommitJob& job) {
    return job.active != 0;
}

void cancel_mod_capture(LauncherModel* model) {
    mod_binding_capture_clear(&model->mods_page.binding_capture);
}

// True when the mod binding capture took the event (captured or swallowed).
bool mod_capture_event(LauncherModBindingCapture& c, const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
        if (e.key.repeat) return false;
        if (e.key.keysym.sym == 27) {
            mod_binding_capture_clear(&c);
            return true;
        }
        if (e.key.keysym.scancode >= 1 && e.key.keysym.scancode <= 511) {
            snprintf(c.result, sizeof c.result, "key:%d", static_cast<int>(e.key.keysym.scancode));
            c.armed = 0;
        }
        return true;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button >= 1 && e.button.button <= 5) {
            snprintf(c.result, sizeof c.result, "mouse:%d", static_cast<int>(e.button.button));
            c.armed = 0;
        }
        return true;
    case SDL_MOUSEWHEEL: {
        int amount = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
        if (c.wheel_allowed && amount != 0) {
            snprintf(c.result, sizeof c.result, "%s", amount > 0 ? "wheel:up" : "wheel:down");
            c.armed = 0;
        }
        return true;
    }
    case SDL_KEYUP:
    case SDL_MOUSEBUTTONUP: return true;
    default: return false;
    }
}

// This pass's gamepads and what the binding layer does with them.
void poll_gamepads(LauncherModel* model) {
    model->pad_count = launcher_input_poll(g_pads, kLauncherMaxPads, model->gyro_offered);
    if (model->profile && model->profile->pad_seats == kPadSeatsPhysical)
        launcher_model_sync_physical_sources(model, g_pads, model->pad_count);
    launcher_binds_sync_psx_pad_sources(model, g_pads, model->pad_count);
    launcher_binds_hydrate_snes_pad_names(model, g_pads, model->pad_count);
    launcher_loop_saturn_seats(model, g_pads, model->pad_count);
}

bool ends_with_save_extension(const std::string& path) {
    if (path.size() <= 3) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return tail == ".sav" || tail == ".srm";
}

// A save file dropped on the lobby goes to the room's cartridge library while the room is connected and the
// library is neither busy nor showing an entry of its own.
bool drop_save_on_lobby(const LauncherModel* model, const std::string& path) {
    const ZorvatLauncherCRoomCartridges* library = model->game ? model->game->cartridge_library : nullptr;
    const ZorvatLauncherCNetplayCallbacks* netplay = model->netplay;
    if (model->view != kViewLobby || !library || !library->cart_set_save_path) return false;
    if (library->cart_summary) {
        const char* pending = library->cart_summary(library->user);
        if (pending && pending[0]) return false;
    }
    if (!netplay || !netplay->in_lobby || !netplay->in_lobby(netplay->user_data)) return false;
    if (library->cart_busy && library->cart_busy(library->user)) return false;
    if (!ends_with_save_extension(path)) return false;
    library->cart_set_save_path(library->user, path.c_str());
    return true;
}

} // namespace

// The Saturn profile's gamepad seats follow the pad they remember by instance + 1, or say that it is gone.
void launcher_loop_saturn_seats(LauncherModel* model, const LauncherGamepadInfo* pads, int count) {
    if (!model->profile || model->profile->pad_seats != kPadSeatsByInstance) return;
    for (int seat = 0; seat < 8; ++seat) {
        if (model->settings.input_source[seat] != 2) continue;
        const LauncherGamepadInfo* pad = nullptr;
        for (int i = 0; i < count && !pad; ++i)
            if (pads[i].instance_id + 1 == model->settings.pad_slot[seat]) pad = &pads[i];
        model->seat_pad_instance[seat] = pad ? pad->instance_id : -1;
        snprintf(model->seat_labels[seat], sizeof model->seat_labels[seat], "%s",
                 pad ? pad->name : launcher_i18n_text("Gamepad disconnected"));
    }
}

// The PS1 profile captures D-pad directions from the pad's button mask. `pad_slot` is the capture's pad as
// instance + 1, 0 when no particular pad is known.
void launcher_loop_psx_dpad_capture(LauncherModel* model, int pad_slot) {
    const char* id = model->profile && model->profile->id ? model->profile->id : "";
    if (!model->capturing || !model->capture_pad || model->capture_row < 0 || model->capture_row > 3 ||
        strcmp(id, "psx") != 0 || pad_slot <= 0)
        return;
    const int32_t pad = pad_slot - 1;
    if (model->wait_release && launcher_input_gamepad_at_rest(pad)) model->wait_release = 0;
    if (model->wait_release) return;
    int button = 11 + model->capture_row;
    if (!(launcher_input_gamepad_button_mask(pad) & (1u << button))) return;
    launcher_binds_set_pad_button(model, model->config_player + 1, model->capture_row, 1, button, 0);
    if (model->map_all)
        launcher_model_map_all_advance(model);
    else
        launcher_model_cancel_capture(model);
}

namespace {

// A fixed controller's device test stops unless its panel is on screen.
void stop_fixed_controller_test(LauncherModel* model) {
    const ZorvatLauncherCGameInfo* game = model->game;
    const ZorvatLauncherCFixedController* fixed = game ? game->fixed_controller : nullptr;
    if (!fixed || !fixed->mic_test) return;
    if (model->view == kViewDashboard &&
        launcher_model_controller_port(model, launcher_model_player_tab(model)) == fixed->port)
        return;
    ZorvatLauncherCFixedControllerStatus status;
    memset(&status, 0, sizeof status);
    fixed->mic_test(fixed->user_data, 2, fixed->choice ? *fixed->choice : 0, &status);
}

struct Loop {
    LauncherPlatform* platform;
    LauncherModel* model;
    const LauncherTheme* theme;
    LauncherJobs jobs;
    bool keyboard_focus = true; // the window's, as its focus events last said
    bool pad_nav_armed = false; // a pad button was pressed: pad navigation may move ImGui's cursor
    int mod_capture_view = -1;  // the view the armed mod binding capture belongs to, -1 none

    bool any_job() const { return job_active(jobs.save_import) || job_active(jobs.launch_commit); }

    // A quit, or the port's stop: a running job ends the launcher when it finishes.
    void request_close() {
        if (job_active(jobs.launch_commit))
            jobs.launch_commit_end_after = 1;
        else if (job_active(jobs.save_import))
            jobs.save_import_end_after = 1;
        else
            platform->close_requested = 1;
    }

    void handle_event(SDL_Event& e) {
        const float scale = platform->window_scale;
        if (scale != 1 && scale > 0) {
            if (e.type == SDL_MOUSEMOTION) {
                e.motion.x = static_cast<int>(e.motion.x / scale);
                e.motion.y = static_cast<int>(e.motion.y / scale);
                e.motion.xrel = static_cast<int>(e.motion.xrel / scale);
                e.motion.yrel = static_cast<int>(e.motion.yrel / scale);
            } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
                e.button.x = static_cast<int>(e.button.x / scale);
                e.button.y = static_cast<int>(e.button.y / scale);
            }
        }
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) keyboard_focus = false;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            keyboard_focus = true;
        std::string dropped;
        if (e.type == SDL_DROPFILE && e.drop.file) {
            dropped = e.drop.file;
            SDL_free(e.drop.file);
            e.drop.file = nullptr;
        }
        if (e.type == SDL_QUIT || e.type == kPortCloseEvent) request_close();
        if (any_job()) {
            imgui_compat_process_event(&e);
            return;
        }
        if (model->mods_page.binding_capture.armed) {
            // A capture whose page is gone (a pad, a script or a job moved the view) lets go instead of
            // holding every key and click until Escape; the event then goes on.
            if (mod_capture_view >= 0 && model->view != mod_capture_view) {
                cancel_mod_capture(model);
                mod_capture_view = -1;
            } else if (mod_capture_event(model->mods_page.binding_capture, e)) {
                if (!model->mods_page.binding_capture.armed) mod_capture_view = -1;
                return;
            }
        }
        if (!dropped.empty() && drop_save_on_lobby(model, dropped)) return;
        if (try_capture(model, &e)) return;
        if (e.type == SDL_JOYBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONDOWN) pad_nav_armed = true;
        imgui_compat_process_event(&e);
    }

    // --- The phases of the run: the start, each pass's steps in order, the end

    ImGuiContext* context = nullptr;
    bool keep_nav_cursor = false;
    std::string fonts[4];
    long smoke_limit = 0;
    long passes = 0;
    float font_scale = 0;
    bool first_pass = true;

    void open() {
        launcher_jobs_publish(&jobs);
        launcher_boot_timing_mark("zui:backend_run:begin");

        imgui_compat_check_version();
        context = ImGui::CreateContext();
        cancel_mod_capture(model);
        mod_capture_view = -1;
        ImGuiIO& io = ImGui::GetIO();
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
        io.IniFilename = nullptr;
        pad_nav_armed = false;
        const char* nav_always = getenv("LNG_NAV_ALWAYS");
        keep_nav_cursor = nav_always && nav_always[0] == '1';
        g_th = theme;

        ImGui_ImplSDL2_InitForOpenGL(platform->window, platform->gl_context);
        ImGui_ImplOpenGL3_Init("#version 330");
        imgui_compat_reset_input();
        launcher_boot_timing_mark("zui:imgui_gl_ready");

        launcher_pictures_load(model);
        launcher_flag_sheet_load();
        launcher_boot_timing_mark("zui:textures_loaded");

        fonts[0] = asset(kLauncherUiFont);
        fonts[1] = asset(kLauncherJapaneseFont);
        fonts[2] = asset(kLauncherSymbolsFont);
        fonts[3] = asset(kLauncherEmojiFont);
        launcher_debug_init(np_debug_lan_command, press_play);
        zorvat_moderation_load(asset("").c_str());
        const char* smoke = getenv("LNG_SMOKE_FRAMES");
        smoke_limit = smoke ? strtol(smoke, nullptr, 10) : 0;
    }

    // True when the run ends before this pass: a decision or a close once no job keeps it open, a job that
    // ended it, or the smoke limit of LNG_SMOKE_FRAMES.
    bool ends() {
        if (launcher_platform_stop_requested()) request_close();
        if (model->exit_request || platform->close_requested) {
            if (!job_active(jobs.launch_commit) && !job_active(jobs.save_import) && !model->prep_running)
                return true;
        }
        if (!any_job() && !platform->close_requested) launcher_model_start_pending_prepare(model);
        if (launcher_jobs_reap_save_import(&jobs, model, platform)) return true;
        if (launcher_jobs_reap_launch_commit(&jobs, model, platform)) return true;
        if (smoke_limit > 0 && ++passes > smoke_limit) {
            if (job_active(jobs.launch_commit))
                jobs.launch_commit_end_after = 1;
            else if (job_active(jobs.save_import))
                jobs.save_import_end_after = 1;
            else {
                platform->close_requested = 1;
                if (!model->prep_running) return true;
            }
        }
        return false;
    }

    // Before the events: a capture armed since the last pass belongs to the view that shows now, and a
    // binding capture that another view took away ends before it takes an event.
    void capture_before_events() {
        if (!model->mods_page.binding_capture.armed)
            mod_capture_view = -1;
        else if (mod_capture_view < 0)
            mod_capture_view = model->view;
        launcher_capture_follow_view(model);
    }

    void input() {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 16)) {
            handle_event(e);
            while (SDL_PollEvent(&e))
                handle_event(e);
        }
        // SDL's polling hands out only its own range of event types, so the port's close event is fetched by
        // its type.
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, kPortCloseEvent, kPortCloseEvent) == 1)
            handle_event(e);
    }

    // After the events: a job or another view takes the page that armed a mod binding capture away.
    void capture_after_events() {
        if (model->mods_page.binding_capture.armed &&
            (any_job() || (mod_capture_view >= 0 && model->view != mod_capture_view))) {
            cancel_mod_capture(model);
            mod_capture_view = -1;
        }
    }

    // A close cancels a preparation; unsaved memory cards hold it back and ask.
    void hold_close() {
        if (platform->close_requested) launcher_model_cancel_prepare(model);
        card_manager_ui::Manager& cards = card_manager_ui::manager(model);
        // The port's stop ends the launcher without asking.
        if (!any_job() && !model->prep_running && platform->close_requested &&
            !launcher_platform_stop_requested() && (cards.cards[0].dirty || cards.cards[1].dirty)) {
            platform->close_requested = 0;
            cards.start_guard(card_manager_ui::kGuardQuit, 0, {}, nullptr);
        }
    }

    // Metrics, and the fonts again for a new density or a new emoji sprite; the gamepads and what the
    // binding layer does with them; the host hook before the frame.
    void before_frame() {
        launcher_platform_refresh_metrics(platform);
        if (platform->content_scale != font_scale || g_emoji_atlas_dirty) {
            bool first_build = font_scale == 0;
            ImGui_ImplOpenGL3_DestroyFontsTexture();
            apply_scale(*theme, platform->content_scale, fonts[0].c_str(), fonts[1].c_str(), fonts[2].c_str(),
                        fonts[3].c_str());
            font_scale = platform->content_scale;
            g_emoji_atlas_dirty = 0;
            if (first_build) launcher_boot_timing_mark("zui:fonts_built");
        }
        if (!any_job()) {
            poll_gamepads(model);
            launcher_loop_psx_dpad_capture(model, selected_capture_pad_instance(model));
        }
        if (s_host_frame && !any_job() && !model->prep_running)
            s_host_frame(s_host_frame_context, model, platform, 0);
    }

    // The ImGui frame with a launch that is due, a job's progress, the setup wizard or the views, then the
    // jobs the frame asked for and the picture.
    void draw() {
        ImGuiIO& io = ImGui::GetIO();
        ImGui_ImplOpenGL3_NewFrame();
        bool pad_nav = !any_job() && !model->capturing && !model->map_all && pad_nav_armed;
        if (pad_nav)
            io.ConfigFlags |= ImGuiConfigFlags_NavEnableGamepad;
        else
            io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableGamepad;
        if (!job_active(jobs.save_import) && launcher_model_launch_due(model))
            launcher_model_launch_finish(model, launch_play_now(model));
        ImGui_ImplSDL2_NewFrame();
        imgui_compat_new_frame();
        if (platform->window_scale != 1 && platform->logical_width > 0 && platform->logical_height > 0)
            apply_logical_display(platform);
        ImGui::NewFrame();
        imgui_compat_nav_new_frame();
        if (keep_nav_cursor) imgui_compat_keep_nav_cursor_visible();
        if (s_host_frame && !job_active(jobs.save_import))
            s_host_frame(s_host_frame_context, model, platform, 2);
        // A fixed controller's device test stops while its panel is off screen.
        if (!any_job()) stop_fixed_controller_test(model);
        if (any_job())
            launcher_jobs_draw_progress(&jobs, theme, platform);
        else if (model->prep_running)
            draw_setup_wizard_modal(model, theme);
        else
            draw_ui(model, theme, static_cast<float>(platform->logical_width));
        launcher_capture_follow_view(model); // notes the view a capture was armed in this frame
        // A mod key capture whose widget went away in this frame (a pad chose another feature, an option
        // vanished) would take every key and click until Escape.
        mod_binding_capture_end_frame(&model->mods_page.binding_capture, keyboard_focus);
        if (!any_job()) card_manager_ui::manager(model).draw(model);
        imgui_compat_nav_end_frame();
        ImGui::Render();
        // Mod preparation and a waiting launch commit.
        launcher_jobs_auto_prepare(&jobs, model, platform);
        launcher_jobs_start_launch_commit(&jobs, platform);
        glViewport(0, 0, platform->drawable_width, platform->drawable_height);
        glClearColor(theme->background.x, theme->background.y, theme->background.z, theme->background.w);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        if (s_host_frame && !job_active(jobs.save_import))
            s_host_frame(s_host_frame_context, model, platform, 1);
    }

    // The script driver: a job or a setup in progress turns a pending step into an end after it.
    void script_step() {
        if (job_active(jobs.save_import) || launcher_jobs_save_import_requested(model)) {
            if (launcher_debug_pending()) jobs.save_import_end_after = 1;
        } else if (job_active(jobs.launch_commit)) {
            if (launcher_debug_pending()) jobs.launch_commit_end_after = 1;
        } else if (!model->prep_running) {
            launcher_debug_step(platform, model);
        } else if (launcher_debug_pending()) {
            platform->close_requested = 1;
        }
    }

    // A save import the model asks for, then a pending mod-resource import; the present; the card
    // manager's file dialog outside the frame, and its unsaved-changes guard letting the close through.
    void after_frame() {
        launcher_jobs_start_save_import(&jobs, model, platform);
        if (!any_job()) launcher_model_start_pending_mod_import(model);
        launcher_platform_present(platform);
        if (!any_job()) card_manager_ui::manager(model).serve_picker();
        if (card_manager_ui::manager(model).exit_ready) platform->close_requested = 1;
        if (first_pass) {
            launcher_boot_timing_mark("zui:first_swap");
            first_pass = false;
        }
    }

    // Frees what the start made and answers the run's decision.
    int close() {
        launcher_boot_timing_mark("zui:action_requested");
        card_manager_ui::manager(model).shutdown();
        launcher_input_shutdown();
        launcher_boot_timing_mark("zui:input_closed");
        launcher_pictures_free(&model->pictures);
        launcher_texture_free(&model->home_page.source_boxart);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(context);
        g_th = nullptr;
        launcher_boot_timing_mark("zui:backend_closed");

        int result;
        if (model->prep_running) {
            model->exit_request = 0;
            result = 0;
        } else if (!platform->close_requested || model->exit_request) {
            result = model->exit_request;
        } else if (model->resume_mode) {
            mod_commit_launch(model);
            model->exit_request = result = 1;
        } else {
            model->exit_request = result = 2;
        }
        if (result == 1) launcher_debug_note_launch();
        if (result == 1 || result == 3) launcher_binds_prepare_psx_launch(model, g_pads, model->pad_count);
        launcher_jobs_release(&jobs);
        return result;
    }
};

} // namespace

const char* launcher_backend_name() {
    return "Dear ImGui";
}

void launcher_backend_set_assets_directory(const char* path) {
    s_assets_directory = path ? path : "";
}

void zorvat_launcher_set_host_controls(const ZorvatLauncherCHostControls* table) {
    s_host_controls = table;
}

void zorvat_launcher_set_host_frame_hook(ZorvatLauncherCHostFrameHook hook, void* context) {
    s_host_frame = hook;
    s_host_frame_context = context;
}

int launcher_backend_run(LauncherPlatform* platform, LauncherModel* model, const LauncherTheme* theme) {
    Loop loop{platform, model, theme, {}};
    loop.open();
    while (!loop.ends()) {
        loop.capture_before_events();
        loop.input();
        loop.capture_after_events();
        loop.hold_close();
        loop.before_frame();
        loop.draw();
        loop.script_step();
        loop.after_frame();
    }
    return loop.close();
}
