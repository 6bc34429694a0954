// The launcher's look under the software renderer (Mesa llvmpipe): milliseconds per frame of the "nes"
// backdrop and of the start-up field at 1100 x 880, drawn and finished in a real GL window (wall time: the
// rasteriser's threads do the work), and the font atlas build.
// Needs a display: run it through tools/with_xvfb.sh.
#include <benchmark/benchmark.h>

#include <SDL_opengl.h>

#include <cstdio>
#include <string>

#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_backdrop.h"
#include "launcher/window/launcher_platform.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_ui_scale.h"

namespace {

void backdrop_frames(benchmark::State& state, const char* id) {
    LauncherTheme theme{};
    launcher_theme_for_game(&theme, id);
    g_th = &theme;
    LauncherPlatform platform{};
    if (!launcher_platform_open(&platform, "bench", 1100, 880)) {
        state.SkipWithError("no display: run through tools/with_xvfb.sh");
        return;
    }
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplSDL2_InitForOpenGL(platform.window, platform.gl_context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    SDL_GL_SetSwapInterval(0);
    double t = 0;
    for (auto _ : state) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        GImGui->Time = t;
        t += 1.0 / 60.0;
        ImGui::NewFrame();
        draw_crt_background(ImVec2(0, 0), ImGui::GetIO().DisplaySize);
        ImGui::Render();
        glViewport(0, 0, platform.drawable_width, platform.drawable_height);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glFinish();
    }
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    launcher_platform_close(&platform);
    g_th = nullptr;
}

void NesBackdropFrame(benchmark::State& state) {
    backdrop_frames(state, "nes");
}
BENCHMARK(NesBackdropFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

void StartUpFieldFrame(benchmark::State& state) {
    backdrop_frames(state, "ps2");
}
BENCHMARK(StartUpFieldFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// The UI font at the given density (the build's DejaVu Sans, else ImGui's built-in font).
void FontAtlasBuild(benchmark::State& state) {
    ImGui::CreateContext();
    LauncherTheme theme{};
    launcher_theme_for_game(&theme, "nes");
    std::string font = std::string(BINARY_DIR) + "/assets/fonts/LatoLatin-Regular.ttf";
    float scale = float(state.range(0)) / 100.0f;
    for (auto _ : state) {
        apply_scale(theme, scale, font.c_str(), "", "", "");
        benchmark::DoNotOptimize(ImGui::GetIO().Fonts->TexPixelsAlpha8);
    }
    ImGui::DestroyContext();
}
BENCHMARK(FontAtlasBuild)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
