// The in-game UI host: the settings menu, the save-state panel and the game's own overlay drawn over the
// running game in one ImGui frame of a context of their own, on the game window's SDL renderer. The window
// loop calls it on the main thread.
#include <SDL.h>

#include <cstdio>

#include "host/game/cyc_host_extras.h"
#include "host/window/cyc_ui.h"
#include "launcher/window/imgui_compat.h"
#include "ui/cyc_ui_menu.h"

namespace {

struct UiHost {
    const CycHostExtras* extras;
    ImGuiContext* context;
    SDL_Renderer* renderer;
    bool ready;
};

// The one UI host: the slots of host/window/cyc_ui.h that drive it carry no user pointer.
UiHost s_ui_host;

bool game_overlay_open(UiHost& frame_host) {
    return frame_host.extras && frame_host.extras->overlay_open &&
           frame_host.extras->overlay_open(frame_host.extras->user);
}

// Linked into a program, the menus and the save-state browser answer the window front end's slots.
struct FillSlots {
    FillSlots() {
        cyc_ui_slots.init = cyc_ui_init;
        cyc_ui_slots.shutdown = cyc_ui_shutdown;
        cyc_ui_slots.process_event = cyc_ui_process_event;
        cyc_ui_slots.menu_open = cyc_ui_menu_open;
        cyc_ui_slots.toggle_menu = cyc_ui_toggle_menu;
        cyc_ui_slots.open_states = cyc_ui_open_states;
        cyc_ui_slots.nav = cyc_ui_nav;
        cyc_ui_slots.set_toast = cyc_ui_set_toast;
        cyc_ui_slots.render = cyc_ui_render;
        cyc_ui_slots.states_configure = cyc_state_ui_configure;
        cyc_ui_slots.states_reset = cyc_state_ui_reset;
        cyc_ui_slots.states_capture_due = cyc_state_ui_capture_due;
        cyc_ui_slots.states_frame = cyc_state_ui_frame;
        cyc_ui_slots.states_picture = cyc_state_ui_picture;
    }
} fill_slots;

// SDL hands pointer events over in the game picture's logical coordinates; the overlays are drawn over the
// whole output in window points, at any window size, scale and fullscreen letterbox.
SDL_Event in_window_points(SDL_Renderer* renderer, const SDL_Event& event) {
    SDL_Event out = event;
    int logical_w = 0, logical_h = 0;
    SDL_RenderGetLogicalSize(renderer, &logical_w, &logical_h);
    if (logical_w <= 0 || logical_h <= 0) return out;
    int* x = nullptr;
    int* y = nullptr;
    if (event.type == SDL_MOUSEMOTION) {
        x = &out.motion.x, y = &out.motion.y;
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        x = &out.button.x, y = &out.button.y;
    } else {
        return out;
    }
    int window_x = 0, window_y = 0;
    SDL_RenderLogicalToWindow(renderer, static_cast<float>(*x), static_cast<float>(*y), &window_x, &window_y);
    *x = window_x;
    *y = window_y;
    return out;
}

} // namespace

// A seam the overlay tests replace to make the renderer's start fail; the start-up slot has no user pointer.
bool (*cyc_ui_renderer_backend_init)(SDL_Renderer* renderer) = ImGui_ImplSDLRenderer_Init;

CycUiFullOutput::CycUiFullOutput(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RenderGetLogicalSize(renderer_, &logical_w_, &logical_h_);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    viewport_[0] = viewport.x;
    viewport_[1] = viewport.y;
    viewport_[2] = viewport.w;
    viewport_[3] = viewport.h;
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    SDL_RenderSetViewport(renderer_, nullptr);
}

CycUiFullOutput::~CycUiFullOutput() {
    SDL_RenderSetLogicalSize(renderer_, logical_w_, logical_h_);
    if (logical_w_ <= 0) {
        const SDL_Rect viewport{viewport_[0], viewport_[1], viewport_[2], viewport_[3]};
        SDL_RenderSetViewport(renderer_, &viewport);
    }
}

bool cyc_ui_init(SDL_Window* window, SDL_Renderer* renderer, const CycUiHost* host) {
    UiHost& frame_host = s_ui_host;
    frame_host.extras = host ? host->extras : nullptr;
    if (!cyc_ui_menu_create(host)) {
        std::fputs("cyc ui: the runtime menu could not be created\n", stderr);
        return false;
    }
    // The pages are written for 1.91.9b; imgui_compat.h stands between them and the 1.86 this build links.
    imgui_compat_check_version();
    frame_host.context = ImGui::CreateContext();
    ImGui::SetCurrentContext(frame_host.context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForSDLRenderer(window)) {
        std::fputs("cyc ui: ImGui SDL2 platform initialization failed\n", stderr);
        ImGui::DestroyContext(frame_host.context);
        frame_host.context = nullptr;
        return false;
    }
    if (!cyc_ui_renderer_backend_init(renderer)) {
        std::fputs("cyc ui: ImGui SDL_Renderer2 initialization failed\n", stderr);
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(frame_host.context);
        frame_host.context = nullptr;
        return false;
    }
    imgui_compat_reset_input();
    frame_host.renderer = renderer;
    cyc_state_ui_init(renderer, host);
    frame_host.ready = true;
    return true;
}

void cyc_ui_shutdown() {
    UiHost& frame_host = s_ui_host;
    if (frame_host.ready) {
        ImGui::SetCurrentContext(frame_host.context);
        cyc_ui_script_stop();
        cyc_state_ui_shutdown();
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(frame_host.context);
        frame_host.context = nullptr;
        frame_host.ready = false;
    }
    cyc_ui_menu_destroy();
    frame_host.renderer = nullptr;
}

void cyc_ui_process_event(const SDL_Event* event) {
    UiHost& frame_host = s_ui_host;
    if (!frame_host.ready || !event) return;
    ImGui::SetCurrentContext(frame_host.context);
    const SDL_Event in_window = in_window_points(frame_host.renderer, *event);
    imgui_compat_process_event(&in_window);
    cyc_state_ui_event(event);
}

void cyc_ui_render() {
    UiHost& frame_host = s_ui_host;
    ZorvatRuntimeUi* ui = cyc_ui_runtime();
    if (!frame_host.ready || !ui) return;
    cyc_ui_script_pass(SDL_RenderGetWindow(frame_host.renderer));
    ImGui::SetCurrentContext(frame_host.context);
    const bool overlay = game_overlay_open(frame_host);
    if (!zorvat_runtime_ui_is_open(ui) && !zorvat_runtime_ui_toast_visible(ui) && !cyc_state_ui_is_open() &&
        !overlay) {
        // Nothing takes the pointer and keys now: what they did here is not carried into the next overlay.
        imgui_compat_reset_input();
        cyc_ui_script_shot(frame_host.renderer);
        return;
    }
    cyc_ui_menu_refresh();

    // Draw at the output's full resolution, then give the game picture its logical size back.
    {
        const CycUiFullOutput full(frame_host.renderer);

        // ImGui's own keyboard and pad navigation only for the game's overlay: the menu and the panel take
        // theirs from the window loop.
        ImGuiIO& io = ImGui::GetIO();
        if (overlay) {
            io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
        } else {
            io.ConfigFlags &= ~(ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad);
        }
        ImGui_ImplSDLRenderer_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        imgui_compat_new_frame();
        ImGui::NewFrame();
        zorvat_runtime_ui_render_imgui(ui);
        cyc_state_ui_render();
        if (frame_host.extras && frame_host.extras->draw_overlay)
            frame_host.extras->draw_overlay(frame_host.extras->user);
        ImGui::Render();
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    }
    SDL_SetRenderDrawBlendMode(frame_host.renderer, SDL_BLENDMODE_NONE);
    cyc_ui_script_shot(frame_host.renderer);
}
