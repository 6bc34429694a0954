// The Mods page fetches every record from the provider in every frame it draws: milliseconds per frame (the
// page and ImGui's draw lists, no GPU) and provider calls per frame for a catalog of 48 features with three
// options each; and what the integer widgets' edit states cost once 1,000 widget ids have drawn.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "bench/headless_imgui.h"
#include "launcher/model/launcher_model.h"
#include "launcher/pages/mods/mods_page.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/fake_port.h"

namespace {

void fill(test::FakeModProvider& fake, int count) {
    for (const char* slot : {"catalog_diagnostic_count", "feature_resource_count", "diagnostic_count"})
        fake.answers[slot] = 0;
    for (int i = 0; i < count; ++i) {
        ZorvatLauncherCModFeature f{};
        snprintf(f.package_id, sizeof f.package_id, "pack%d", i / 8);
        snprintf(f.feature_id, sizeof f.feature_id, "feature%d", i);
        snprintf(f.feature_name, sizeof f.feature_name, "Feature %d", (i * 37) % count);
        snprintf(f.group, sizeof f.group, "Group %d", i % 5);
        f.option_count = 3;
        fake.features.push_back(f);
        for (int k = 0; k < 3; ++k) {
            ZorvatLauncherCModOption o{};
            snprintf(o.option_id, sizeof o.option_id, "option%d", k);
            snprintf(o.label, sizeof o.label, "Option %d", k);
            snprintf(o.value, sizeof o.value, "%d", k);
            o.kind = k, o.max = 10, o.step = 1, o.choice_count = 0;
            fake.options[f.feature_id].push_back(o);
        }
    }
}

void FeatureViewFrame(benchmark::State& state) {
    test::FakePort port("system = nes\ntitle = Lantern");
    test::PortModel model(port);
    test::FakeModProvider fake;
    fill(fake, int(state.range(0)));
    model->mod_provider = &fake.table;
    start_headless_imgui();
    LauncherTheme theme{};
    launcher_theme_for_game(&theme, "nes");
    g_th = &theme;
    size_t calls = 0, frames = 0;
    for (auto _ : state) {
        fake.log.clear();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1280, 800));
        ImGui::Begin("Mods");
        draw_mods(model.get(), &theme);
        ImGui::End();
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
        calls += fake.log.calls().size();
        ++frames;
    }
    g_th = nullptr;
    ImGui::DestroyContext();
    state.counters["provider_calls_per_frame"] = double(calls) / double(frames ? frames : 1);
}
BENCHMARK(FeatureViewFrame)->Arg(48)->Unit(benchmark::kMillisecond);

// Each edit state holds the value and the text it came from; entries are never removed, so the map grows
// with the number of integer widgets that ever drew.
void IntegerEditsAfterManyWidgets(benchmark::State& state) {
    test::FakePort port("system = nes\ntitle = Lantern");
    test::PortModel model(port);
    start_headless_imgui();
    ZorvatLauncherCModOption o{};
    snprintf(o.label, sizeof o.label, "%s", "Value");
    snprintf(o.value, sizeof o.value, "%s", "5");
    o.kind = 2, o.max = 100, o.step = 1;
    char value[128];
    for (auto _ : state) {
        ImGui::NewFrame();
        ImGui::Begin("Edits");
        for (int i = 0; i < state.range(0); ++i) {
            ImGui::PushID(i);
            draw_mod_integer_option(model.get(), &o, value, false);
            ImGui::PopID();
        }
        ImGui::End();
        ImGui::Render();
    }
    ImGui::DestroyContext();
    state.counters["edit_states"] =
        double(mod_integer_edit_count(model.get())); // the same ids each run: no growth
}
BENCHMARK(IntegerEditsAfterManyWidgets)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
