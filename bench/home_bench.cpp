// The home page's cost per frame on the UI thread: the dashboard with its game panel (a verified image and
// one with a report) and the footer, laid out by Dear ImGui at 1280 x 720 and turned into draw lists. No
// back end renders them, so the figure is the page's own work.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/headless_imgui.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"

namespace {

void home_frames(benchmark::State& state, bool wrong) {
    std::vector<unsigned char> image = {'N', 'E', 'S', 0x1A, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    image.resize(16 + 40960, 7);
    const std::string path = std::string(P_tmpdir) + "/home_bench.nes";
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(image.data(), 1, image.size(), f);
    fclose(f);

    ZorvatLauncherCGameInfo game{};
    game.system_name = "NINTENDO ENTERTAINMENT SYSTEM";
    game.title = "Lantern of Moss";
    game.expected_crc32 = wrong ? 0x12345678u : 0;
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), nullptr, &game, nullptr);
    launcher_model_set_rom(model.get(), path.c_str());

    LauncherTheme theme{};
    launcher_theme_for_game(&theme, "nes");
    g_th = &theme;
    ImGuiIO& io = start_headless_imgui(1280, 720);
    for (auto _ : state) {
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1280, 630));
        ImGui::Begin("Body", nullptr, ImGuiWindowFlags_NoDecoration);
        draw_dashboard(model.get(), &theme, 1280);
        ImGui::End();
        ImGui::SetNextWindowPos(ImVec2(0, 630));
        ImGui::SetNextWindowSize(ImVec2(1280, 90));
        ImGui::Begin("Footer", nullptr, ImGuiWindowFlags_NoDecoration);
        draw_footer(model.get(), &theme);
        ImGui::End();
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData());
    }
    state.counters["ms/frame"] = benchmark::Counter(
        double(state.iterations()) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    ImGui::DestroyContext();
    g_th = nullptr;
    launcher_model_release(model.get());
    std::remove(path.c_str());
}

void HomeFrameVerified(benchmark::State& state) {
    home_frames(state, false);
}
BENCHMARK(HomeFrameVerified)->Unit(benchmark::kMicrosecond);

void HomeFrameWithReport(benchmark::State& state) {
    home_frames(state, true);
}
BENCHMARK(HomeFrameWithReport)->Unit(benchmark::kMicrosecond);

} // namespace
