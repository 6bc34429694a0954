// The mod catalog's work per launcher change: one validation of a large selection.
#include <benchmark/benchmark.h>

#include <string>

#include "mods/mod_catalog.h"

namespace {

using namespace NESZorvat;

void plugin() {}

// 100 packages of 10 features, all on; each feature requires the one before it and names its own plug-in.
void fill_catalog(Runtime& runtime) {
    runtime = Runtime();
    runtime.game_id = "lantern-of-moss-usa";
    runtime.target_crc32 = "00000000";
    for (int p = 0; p < 100; ++p) {
        Package package;
        package.id = "package-" + std::to_string(p);
        package.version = "1.0";
        package.targets = {{runtime.game_id, runtime.target_crc32}};
        for (int f = 0; f < 10; ++f) {
            Feature feature{.id = "feature-" + std::to_string(f), .default_enabled = true};
            if (f > 0) feature.requirements = {package.id + "/feature-" + std::to_string(f - 1)};
            feature.exclusive_group = package.id + ".group-" + std::to_string(f);
            const std::string plugin_id = "bench." + package.id + "." + feature.id;
            nes_mod_register_activation_plugin(plugin_id.c_str(), plugin);
            feature.plugins = {{plugin_id, {}, {}}};
            package.features.push_back(std::move(feature));
        }
        const std::string id = package.id;
        runtime.catalog[id].emplace("1.0", std::move(package));
    }
}

void BM_ValidateHundredPackages(benchmark::State& bench) {
    Runtime& runtime = state();
    fill_catalog(runtime);
    for (auto _ : bench) {
        Validation validation = validate(runtime);
        if (!validation.ok || validation.plugins.size() != 1000)
            bench.SkipWithError("the selection did not resolve");
        benchmark::DoNotOptimize(validation);
    }
    bench.counters["features"] = 1000;
}
BENCHMARK(BM_ValidateHundredPackages)->Unit(benchmark::kMillisecond);

} // namespace
