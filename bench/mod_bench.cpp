// The mod catalog's work per launcher change: one validation of a large selection.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>

#include "mods/mod_catalog.h"
#include "mods/mod_provider.h"
#include "mods/mod_runtime.h"
#include "util/atomic_file.h"
#include "util/crc32.h"

namespace {

using namespace NESZorvat;

// One empty function serves all 1,000 plug-in ids: the ids differ, the function behind them does
// not.
void plugin() {}

// 100 packages of 10 features, all on; each feature requires the one before it and names its own plug-in.
void fill_catalog(Runtime& runtime) {
    // The caller passes the shared runtime, so whatever an earlier benchmark left in it is dropped
    // first. The game id and checksum must follow this reset and precede the loop, because each
    // package copies them into its one target.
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
            // Feature 0 requires nothing; package-3/feature-4 requires package-3/feature-3, so
            // each package holds a chain of ten.
            if (f > 0) feature.requirements = {package.id + "/feature-" + std::to_string(f - 1)};
            // The group name carries the package id and the feature number, so no two features
            // share a group and none shuts another out.
            feature.exclusive_group = package.id + ".group-" + std::to_string(f);
            const std::string plugin_id = "bench." + package.id + "." + feature.id;
            // The ids are the same on each call of fill_catalog, so later runs register them again
            // with the same function.
            nes_mod_register_activation_plugin(plugin_id.c_str(), plugin);
            feature.plugins = {{plugin_id, {}, {}}};
            package.features.push_back(std::move(feature));
        }
        // The key is copied out before the package is moved into the map, so it does not depend on
        // the moved-from object.
        const std::string id = package.id;
        runtime.catalog[id].emplace("1.0", std::move(package));
    }
}

// The parameter is named bench because state() is already the call that returns the shared
// runtime.
void BM_ValidateHundredPackages(benchmark::State& bench) {
    Runtime& runtime = state();
    fill_catalog(runtime);
    for (auto _ : bench) {
        Validation validation = validate(runtime);
        // 100 packages times 10 features with one plug-in each give 1,000. A selection that
        // resolved only in part would be less work, so it is reported as an error and not as a
        // time.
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
    // The catalog was filled in memory, so the loaded flag and the validation are set by hand
    // before the provider table is asked for rows.
    runtime.loaded = true;
    runtime.validation = validate(runtime);
    const ZorvatLauncherCModProvider* table = nes_mod_runtime_launcher_provider_c();
    // One record is reused for every row, so each feature_get writes over the row before it.
    ZorvatLauncherCModFeature row;
    for (auto _ : bench) {
        // The count is fetched inside the timed loop as part of the frame: 1,000 rows cost 1,001
        // provider calls.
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
    // The first term repeats every 256 bytes; the second adds one per 64 KiB, so neighbouring
    // blocks differ. Byte 0 is 0 and byte 65,536 is 1.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + (i >> 16));
    if (!zorvat_atomic_file_store(path.c_str(), bytes.data(), bytes.size()))
        bench.SkipWithError("cannot write");
    Runtime& runtime = state();
    runtime = Runtime();
    Package package{.id = "bench", .version = "1.0"};
    // The expected digest and size come from the same bytes that were written, so the check can
    // succeed.
    const ExternalRom rom{.id = "rom",
                          .format = "raw",
                          .normalized_sha1 = {sha1_hex(bytes)},
                          .size = static_cast<int64_t>(bytes.size())};
    // The keys must equal package.id and rom.id, or the chosen path would not belong to this ROM.
    runtime.selection["bench"].resource_paths["rom"] = path.string();
    // This untimed call fills the cache, so the cached case finds its answer from the first
    // iteration on. In the loop the last argument is true only for the cold case, which hashes the
    // file again each time.
    verify_external_rom(runtime, package, rom, true);
    for (auto _ : bench)
        if (!verify_external_rom(runtime, package, rom, !cached).ok)
            bench.SkipWithError("the ROM did not verify");
    // The cached case does not read the file, so a throughput would mean nothing there.
    if (!cached) bench.SetBytesProcessed(int64_t(bench.iterations()) * int64_t(bytes.size()));
    fs::remove(path);
}
BENCHMARK(BM_VerifyExternalRom)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A stored ZIP archive of `members` (name, contents).
std::vector<uint8_t> stored_zip(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members) {
    // Local headers and file data go to out while the central records gather in directory, which
    // is appended once all members are written.
    std::vector<uint8_t> out, directory;
    // Appends the low bytes of value, lowest first: 0x04034B50 in 4 bytes becomes 50 4B 03 04.
    // Higher bytes are dropped, so sizes and offsets must fit 32 bits and names and member counts
    // 16.
    const auto put = [](std::vector<uint8_t>& to, uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            to.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    for (const auto& [name, data] : members) {
        const uint32_t crc = crc32_compute(data.data(), data.size());
        // Taken before the local header is appended, because the central record must point at that
        // header's first byte.
        const uint32_t offset = static_cast<uint32_t>(out.size());
        // Both records share the fields from the needed version to the name, so one pass writes
        // each; the central one adds its own fields around them.
        for (std::vector<uint8_t>* to : {&out, &directory}) {
            const bool central = to == &directory;
            put(*to, central ? 0x02014B50 : 0x04034B50, 4);
            if (central) put(*to, 20, 2);
            put(*to, 20, 2); // version needed
            put(*to, 0, 4);  // flags, method
            put(*to, 0, 4);  // time, date
            put(*to, crc, 4);
            // Method 0 stores the data as it is, so the compressed and the plain size are the same
            // number.
            put(*to, data.size(), 4);
            put(*to, data.size(), 4);
            put(*to, name.size(), 2);
            put(*to, 0, 2); // extra
            if (central) {
                put(*to, 0, 6); // comment, disk, internal attributes
                put(*to, 0, 4); // external attributes
                put(*to, offset, 4);
            }
            to->insert(to->end(), name.begin(), name.end());
        }
        out.insert(out.end(), data.begin(), data.end());
    }
    // Must be read before the directory is appended, since the end record stores where the
    // directory starts.
    const uint32_t directory_offset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    put(out, 0x06054B50, 4);
    put(out, 0, 4);
    // Entries on this disk, then entries in total; the archive has a single disk, so they are
    // equal.
    put(out, members.size(), 2);
    put(out, members.size(), 2);
    put(out, directory.size(), 4);
    put(out, directory_offset, 4);
    put(out, 0, 2);
    return out;
}

// A 64 MiB HD pack download: imported (read, hashed, unpacked, walked, copied, published), or chosen again
// after the cache forgot it, when only its digest finds the copy made before.
void BM_ImportHdPack(benchmark::State& bench) {
    const bool again = bench.range(0);
    const fs::path folder =
        fs::temp_directory_path() / ("neszorvat-bench-import-" + std::to_string(getpid()));
    // The 4,096 bytes left out make room for the headers and the two small members, so the archive
    // stays under 64 MiB.
    std::vector<uint8_t> picture((64 << 20) - 4096);
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<uint8_t>(i * 13 + (i >> 16));
    const std::string hires = "<ver>106\n<img>tiles/moss.png\n";
    const std::vector<uint8_t> download = stored_zip({{"hires.txt", {hires.begin(), hires.end()}},
                                                      {"readme.md", {'#', '\n'}},
                                                      {"tiles/moss.png", picture}});
    picture = {};
    fs::create_directories(folder);
    const fs::path path = folder / "pack.zip";
    if (!zorvat_atomic_file_store(path.c_str(), download.data(), download.size()))
        bench.SkipWithError("cannot write");

    Runtime& runtime = state();
    runtime = Runtime();
    runtime.mods_root = folder / "mods";
    Package package{.id = "bench", .version = "1.0"};
    const HdPack pack{.feature = "hd", .source = "mesen", .resource_id = "download", .label = "Download"};
    // A reference into the runtime, so it is taken only after the runtime has been replaced above.
    PackageSelection& chosen = runtime.selection["bench"];
    chosen.resource_paths["download"] = path.string();
    const fs::path published = runtime.mods_root / "imports" / sha1_hex(download);
    // One untimed import makes the copy that each timed iteration of this case then finds by
    // digest.
    if (again) verify_hd_source(runtime, package, pack, true);
    for (auto _ : bench) {
        bench.PauseTiming();
        // Both cases forget the cached check and the import keys, with the clock stopped. Only the
        // first import also loses its published folder, so it has to unpack again.
        runtime.resource_cache.clear();
        chosen.import_keys.clear();
        if (!again) fs::remove_all(published);
        bench.ResumeTiming();
        const RomCheck check = verify_hd_source(runtime, package, pack, true);
        if (!check.ok) bench.SkipWithError(check.status.c_str());
    }
    bench.SetBytesProcessed(int64_t(bench.iterations()) * int64_t(download.size()));
    fs::remove_all(folder);
}
BENCHMARK(BM_ImportHdPack)->ArgName("again")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
