// The mod catalog's work per launcher change: one validation of a large selection.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>

#include "mods/mod_catalog.h"
#include "mods/mod_provider.h"
#include "mods/mod_runtime.h"
#include "util/atomic_file.h"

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

// One launcher frame of the Mods page: every feature row of the catalog.
void BM_FeatureRowsOfOneFrame(benchmark::State& bench) {
    Runtime& runtime = state();
    fill_catalog(runtime);
    runtime.loaded = true;
    runtime.validation = validate(runtime);
    const ZorvatLauncherCModProvider* table = nes_mod_runtime_launcher_provider_c();
    ZorvatLauncherCModFeature row;
    for (auto _ : bench) {
        const int count = table->feature_count(nullptr);
        for (int i = 0; i < count; ++i)
            table->feature_get(nullptr, i, &row);
        benchmark::DoNotOptimize(row);
    }
    bench.counters["rows"] = table->feature_count(nullptr);
}
BENCHMARK(BM_FeatureRowsOfOneFrame)->Unit(benchmark::kMillisecond);

// A 64 MiB ROM the player chose: read and hashed (cold), or answered from the cache by its size and time.
void BM_VerifyExternalRom(benchmark::State& bench) {
    const bool cached = bench.range(0);
    const fs::path path = fs::temp_directory_path() / ("neszorvat-bench-rom-" + std::to_string(getpid()));
    std::vector<uint8_t> bytes(64 << 20);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + (i >> 16));
    if (!zorvat_atomic_file_store(path.c_str(), bytes.data(), bytes.size()))
        bench.SkipWithError("cannot write");
    Runtime& runtime = state();
    runtime = Runtime();
    Package package{.id = "bench", .version = "1.0"};
    const ExternalRom rom{.id = "rom",
                          .format = "raw",
                          .normalized_sha1 = {sha1_hex(bytes)},
                          .size = static_cast<int64_t>(bytes.size())};
    runtime.selection["bench"].resource_paths["rom"] = path.string();
    verify_external_rom(runtime, package, rom, true);
    for (auto _ : bench)
        if (!verify_external_rom(runtime, package, rom, !cached).ok)
            bench.SkipWithError("the ROM did not verify");
    if (!cached) bench.SetBytesProcessed(int64_t(bench.iterations()) * int64_t(bytes.size()));
    fs::remove(path);
}
BENCHMARK(BM_VerifyExternalRom)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
