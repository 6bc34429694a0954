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

const CycHostExtras* s_extras;
ImGuiContext* s_context;
SDL_Renderer* s_renderer;
bool s_ready;

bool game_overlay_open() {
    return s_extras && s_extras->overlay_open && s_extras->overlay_open(s_extras->user);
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

} // namespace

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
    s_extras = host ? host->extras : nullptr;
    if (!cyc_ui_menu_create(host)) {
        std::fputs("cyc ui: the runtime menu could not be created\n", stderr);
        return false;
    }
    // The pages are written for 1.91.9b; imgui_compat.h stands between them and the 1.86 this build links.
    imgui_compat_check_version();
    s_context = ImGui::CreateContext();
    ImGui::SetCurrentContext(s_context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForSDLRenderer(window)) {
        std::fputs("cyc ui: ImGui SDL2 platform initialization failed\n", stderr);
        ImGui::DestroyContext(s_context);
        s_context = nullptr;
        return false;
    }
    if (!cyc_ui_renderer_backend_init(renderer)) {
        std::fputs("cyc ui: ImGui SDL_Renderer2 initialization failed\n", stderr);
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(s_context);
        s_context = nullptr;
        return false;
    }
    imgui_compat_reset_input();
    s_renderer = renderer;
    cyc_state_ui_init(renderer, host);
    s_ready = true;
    return true;
}

void cyc_ui_shutdown() {
    if (s_ready) {
        ImGui::SetCurrentContext(s_context);
        cyc_ui_script_stop();
        cyc_state_ui_shutdown();
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(s_context);
        s_context = nullptr;
        s_ready = false;
    }
    cyc_ui_menu_destroy();
    s_renderer = nullptr;
}

void cyc_ui_process_event(const SDL_Event* event) {
    if (!s_ready || !event) return;
    ImGui::SetCurrentContext(s_context);
    imgui_compat_process_event(event);
    cyc_state_ui_event(event);
}

void cyc_ui_render() {
    ZorvatRuntimeUi* ui = cyc_ui_runtime();
    if (!s_ready || !ui) return;
    cyc_ui_script_pass();
    ImGui::SetCurrentContext(s_context);
    const bool overlay = game_overlay_open();
    if (!zorvat_runtime_ui_is_open(ui) && !zorvat_runtime_ui_toast_visible(ui) && !cyc_state_ui_is_open() &&
        !overlay) {
        cyc_ui_script_shot(s_renderer);
        return;
    }
    cyc_ui_menu_refresh();

    // Draw at the output's full resolution, then give the game picture its logical size back.
    {
        const CycUiFullOutput full(s_renderer);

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
        if (s_extras && s_extras->draw_overlay) s_extras->draw_overlay(s_extras->user);
        ImGui::Render();
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    }
    SDL_SetRenderDrawBlendMode(s_renderer, SDL_BLENDMODE_NONE);
    cyc_ui_script_shot(s_renderer);
}
