// The loading window: the launcher's look around a port's long start-up, with the box art, a status line
// the port writes, an endless bar and Cancel, until the port's poll says it is done.
#include "launcher/run/launcher_loading.h"

#include <cstring>
#include <string>

#include <GL/gl.h>

#include "launcher/run/launcher_debug.h"
#include "launcher/run/launcher_run.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_backdrop.h"
#include "launcher/window/launcher_platform.h"
#include "launcher/window/launcher_texture.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_ui_scale.h"

namespace {

constexpr uint32_t kPortCloseEvent = 0x7FFFFFF0;

// Sets `cancel` on a click but never clears it, so a request made elsewhere is kept as well.
void draw_window(const char* heading, const char* status, const LauncherTexture& art, bool* cancel) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    draw_crt_background(vp->Pos, vp->Size);
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x / 2, vp->Pos.y + vp->Size.y / 2), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    // Leaves 16 units free on either side and stops at 560: a viewport of 1280 gives 560, one of
    // 500 gives 468. The height of 0 below fits the content.
    float width = vp->Size.x - 32;
    ImGui::SetNextWindowSize(ImVec2(width < 560 ? width : 560, 0));
    ImGui::Begin("##game_startup", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings);
    if (art.name && art.width > 0 && art.height > 0) {
        float sx = 220.0f / art.width, sy = 240.0f / art.height;
        // The smaller factor fits the picture into 220 by 240 without distortion: 440 by 240 gives
        // 0.5 and 1, so it is drawn at 220 by 120. Small art is enlarged in the same way.
        float s = sx < sy ? sx : sy;
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(art.name)),
                     ImVec2(art.width * s, art.height * s));
    }
    ImGui::TextUnformatted(heading);
    ImGui::Dummy(ImVec2(0, 4));
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(status[0] ? status : launcher_i18n_text("Starting game\xE2\x80\xA6"));
    ImGui::PopTextWrapPos();
    ImGuiCompat::ProgressBar(-1.0f, ImVec2(-1, 12), "");
    // Once a cancel is under way the button gives place to a text, since the window stays up until
    // the port answers.
    if (*cancel)
        ImGui::TextUnformatted(launcher_i18n_text("Canceling startup\xE2\x80\xA6"));
    else if (ImGui::Button(launcher_i18n_text("Cancel")))
        *cancel = true;
    ImGui::End();
}

} // namespace

int zorvat_launcher_run_loading(const char* title, const ZorvatLauncherCGameInfo* game,
                                const char* assets_dir, ZorvatLauncherCLoadingPoll poll, void* user) {
    if (!poll) return -1;
    char status[256];
    LauncherPlatform platform{};
    if (!launcher_platform_open(&platform, title, 760, 540)) {
        // Without a window the port must still wind down its start-up, so it is polled with cancel
        // set until it answers. That answer is dropped, and the caller sees -1.
        for (;;) {
            memset(status, 0, sizeof status);
            if (int r = poll(user, 1, status, sizeof status)) {
                (void)r;
                return -1;
            }
            SDL_Delay(16);
        }
    }
    if (game) launcher_platform_set_icon(&platform, game->icon);
    launcher_backend_set_assets_directory(assets_dir);
    LauncherTheme theme;
    launcher_theme_for_game(&theme, game ? game->system_id : nullptr);
    // The global points at a local variable and is therefore reset to null before this function
    // returns.
    g_th = &theme;

    imgui_compat_check_version();
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Keeps ImGui from writing a settings file for this short-lived window.
    io.IniFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    ImGui_ImplSDL2_InitForOpenGL(platform.window, platform.gl_context);
    ImGui_ImplOpenGL3_Init("#version 330");
    imgui_compat_reset_input();

    LauncherTexture art{};
    const char* art_path = game && game->box_art ? game->box_art : "assets/img/boxart.tga";
    launcher_texture_load(&art, asset(art_path).c_str());
    const std::string fonts[4] = {asset(kLauncherUiFont), asset(kLauncherJapaneseFont),
                                  asset(kLauncherSymbolsFont), asset(kLauncherEmojiFont)};
    const char* script = getenv("LNG_LOADING_SCRIPT");
    const bool scripted = script && script[0];
    if (scripted) launcher_debug_init_script(script);
    // Without a title of its own the window is headed with the game's.
    const char* heading = title ? title : game && game->title && game->title[0] ? game->title : "Launcher";

    // Stays set once raised. It does not end the loop but is passed to each later poll, and only
    // the port's non-zero answer closes the window.
    bool cancel = false;
    // No real scale is 0, so the first frame always builds the fonts.
    float font_scale = 0;
    int result = 0;
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            imgui_compat_process_event(&e);
            // The port's own close event is treated like the window system's quit.
            if (e.type == SDL_QUIT || e.type == kPortCloseEvent) cancel = true;
        }
        if (platform.close_requested || launcher_platform_stop_requested()) cancel = true;
        memset(status, 0, sizeof status);
        // Polled before drawing, so the status shown is this frame's and a finished port gets no
        // further frame.
        if ((result = poll(user, cancel ? 1 : 0, status, sizeof status)) != 0) break;
        // The port may have filled the whole buffer; this keeps the text terminated.
        status[sizeof status - 1] = 0;
        launcher_platform_refresh_metrics(&platform);
        if (platform.content_scale != font_scale) {
            // The old texture belongs to the old scale and has to go before the fonts are rebuilt.
            ImGui_ImplOpenGL3_DestroyFontsTexture();
            apply_scale(theme, platform.content_scale, fonts[0].c_str(), fonts[1].c_str(), fonts[2].c_str(),
                        fonts[3].c_str());
            font_scale = platform.content_scale;
        }
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        imgui_compat_new_frame();
        // Comes after the SDL backend, which writes its own display size, and before NewFrame,
        // which reads it.
        if (platform.window_scale != 1 && platform.logical_width > 0 && platform.logical_height > 0)
            apply_logical_display(&platform);
        ImGui::NewFrame();
        draw_window(heading, status, art, &cancel);
        ImGui::Render();
        glViewport(0, 0, platform.drawable_width, platform.drawable_height);
        glClearColor(theme.background.x, theme.background.y, theme.background.z, theme.background.w);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        // The host's hook runs over the finished frame, before it is presented.
        if (s_host_frame) s_host_frame(s_host_frame_context, nullptr, &platform, 1);
        if (scripted && launcher_debug_step_pending(&platform)) cancel = true;
        launcher_platform_present(&platform);
        SDL_Delay(16);
    }
    launcher_texture_free(&art);
    // The order matters: the backends need the ImGui context, and the texture and renderer need
    // the GL context, so the platform is closed last.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context);
    g_th = nullptr;
    launcher_backend_set_assets_directory(nullptr);
    launcher_platform_close(&platform);
    return result;
}
