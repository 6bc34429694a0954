// The built-in file browser lists, filters and sorts its folder on every frame it is drawn: milliseconds per
// frame (listing and ImGui's draw lists, no GPU) of a folder of 1,000 and 10,000 files, half of them
// matching the request's pattern, and the listing alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/headless_imgui.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/files.h"

namespace {

void fill(const test::TempDir& dir, int count) {
    for (int i = 0; i < count; ++i) {
        char name[64];
        snprintf(name, sizeof name, "Game %05d.%s", (i * 7919) % count, i % 2 ? "nes" : "txt");
        std::ofstream(dir / name);
    }
    for (int i = 0; i < count / 100; ++i)
        std::filesystem::create_directory(dir / ("folder " + std::to_string(i)));
}

PickRequest request(const test::TempDir& dir) {
    PickRequest r;
    r.patterns = {"*.nes"};
    r.filter_label = "Game image";
    r.start_path = dir.path().string();
    return r;
}

void BrowserFrame(benchmark::State& state) {
    test::TempDir dir;
    fill(dir, int(state.range(0)));
    start_headless_imgui();
    LauncherTheme theme{};
    launcher_theme_for_game(&theme, "nes");
    open_builtin_picker(nullptr, request(dir));
    for (auto _ : state) {
        ImGui::NewFrame();
        draw_builtin_picker_modal(nullptr, theme);
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
    }
    g_picker = BuiltinPickerState();
    ImGui::DestroyContext();
    state.counters["entries"] = double(state.range(0) / 2 + state.range(0) / 100);
}
BENCHMARK(BrowserFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BrowserListing(benchmark::State& state) {
    test::TempDir dir;
    fill(dir, int(state.range(0)));
    std::vector<PickerEntry> entries;
    for (auto _ : state) {
        picker_list(dir.path().c_str(), PickOpenFile, {"*.nes"}, &entries);
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["entries"] = double(entries.size());
}
BENCHMARK(BrowserListing)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
