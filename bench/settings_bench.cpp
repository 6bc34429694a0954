// The shader row reads its presets folder again on every draw: microseconds per refresh of a folder of 50
// and of 1,000 presets (the Time column), spread over ten subfolders, with a few hidden and other files
// beside them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "launcher/pages/settings/settings_panels.h"
#include "launcher/window/launcher_ui_scale.h"
#include "tests/support/files.h"

namespace {

// One tree for the run (the presets folder is taken once); each case fills it to its count.
test::TempDir& tree() {
    static test::TempDir dir;
    return dir;
}

void fill(int count) {
    const std::filesystem::path shaders = tree() / "assets" / "shaders";
    std::filesystem::remove_all(shaders);
    for (int i = 0; i < count; ++i) {
        const std::filesystem::path folder = shaders / ("group-" + std::to_string(i % 10));
        std::filesystem::create_directories(folder);
        char name[64];
        snprintf(name, sizeof name, "%s_preset-%04d.%s", i % 3 ? "crt" : "sharp", i,
                 i % 2 ? "glslp" : "glsl");
        std::ofstream(folder / name) << "// preset\n";
    }
    std::filesystem::create_directories(shaders / "_old");
    std::ofstream(shaders / "_old" / "retired.glsl");
    std::ofstream(shaders / "README.txt");
}

void ShaderRefresh(benchmark::State& state) {
    s_assets_directory = (tree() / "assets").string();
    fill(int(state.range(0)));
    for (auto _ : state) {
        refresh_shader_presets();
        benchmark::DoNotOptimize(g_shader_presets.data());
    }
    state.counters["presets"] = double(g_shader_presets.size());
}
BENCHMARK(ShaderRefresh)->Arg(50)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
