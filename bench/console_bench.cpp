// Speed of the whole console, headless.
#include <benchmark/benchmark.h>

#include <array>

#include "hardware/cyc_machine.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_ppu/dot_exact.h"
#include "native/cyc_run.h"
#include "tests/console/console.h"
#include "tests/support/test_data.h"

namespace {

constexpr int kFrames = 600;
constexpr int kSampleRate = 48000;
constexpr uint32_t kBenchPictureReason = 1;

benchmark::Counter per_second(double amount) {
    return {amount, benchmark::Counter::kIsRate};
}

struct Setup {
    const char* program;
    CycRegion region = kRegionNtsc;
    bool batched_apu = true;
    bool audio = false;
    bool ppu_shortcuts = true; // false: every dot on the PPU's general path
    bool native = false;       // on the build's translation, which must be lantern's
    bool unobserved = false;   // nobody looks at the picture, as with the window hidden
    // The picture-native renderer where the board allows it, or the clocked dot-exact PPU.
    PpuTestMode ppu = PpuTestMode::kPictureNative;
};

// One iteration is 600 frames from power-on.
void run(benchmark::State& state, Setup setup) {
    const test::Bytes image = test::read_bytes(test::program_path(setup.program));
    const uint64_t instructions_before = cyc_run_interp_rom_instructions;
    uint64_t cycles = 0, interval_cycles = 0;
    std::array<int16_t, 4096> samples;

    for (auto _ : state) {
        ppu_shortcuts_enabled = setup.ppu_shortcuts;
        const PpuTestMode mode_before = ppu_test_mode();
        ppu_test_set_mode(setup.ppu);
        test::boot(image, {.region = setup.region});
        ppu_test_set_mode(mode_before);
        cyc_run_native = setup.native;
        cyc_picture_unobserved(kBenchPictureReason, setup.unobserved);
        cyc_apu_operation_select(setup.batched_apu);
        cyc_audio_enable(setup.audio ? kSampleRate : 0);
        for (int frame = 0; frame < kFrames; ++frame) {
            cyc_run_frame();
            benchmark::DoNotOptimize(cyc_audio_read(samples.data(), samples.size()));
        }
        CycFastPathCounts counts;
        cyc_fast_path_counts(&counts);
        cycles += cyc_cycle_count();
        interval_cycles += counts.native_interval_cycles;
    }
    cyc_run_native = false;
    cyc_picture_unobserved(kBenchPictureReason, false);

    ppu_shortcuts_enabled = true;
    const double frames = double(state.iterations()) * kFrames;
    state.counters["instructions"] = per_second(cyc_run_interp_rom_instructions - instructions_before);
    state.counters["frames"] = per_second(frames);
    state.counters["x real time"] = per_second(frames * cyc_frame_seconds());
    state.counters["interval share"] = cycles ? double(interval_cycles) / double(cycles) : 0;
}

#define CONSOLE_BENCHMARK(name, ...)                                                                         \
    BENCHMARK_CAPTURE(run, name, Setup{__VA_ARGS__})->Unit(benchmark::kMillisecond)

CONSOLE_BENCHMARK(cpu_bound, .program = "sieve");
CONSOLE_BENCHMARK(game_batched_apu, .program = "lantern");
#if NESZORVAT_TRANSLATES_LANTERN
CONSOLE_BENCHMARK(game_native, .program = "lantern", .native = true);
CONSOLE_BENCHMARK(game_native_unobserved, .program = "lantern", .native = true, .unobserved = true);
// The translation on the clocked dot-exact PPU, whose native intervals run render spans in bulk.
CONSOLE_BENCHMARK(game_native_spans, .program = "lantern", .native = true, .ppu = PpuTestMode::kDotExact);
CONSOLE_BENCHMARK(game_native_audio, .program = "lantern", .audio = true, .native = true);
#endif
CONSOLE_BENCHMARK(game_stepped_apu, .program = "lantern", .batched_apu = false);
// The PPU three ways: every dot on the general path, the clocked PPU with its spans, and the picture-native
// renderer (game_batched_apu above).
CONSOLE_BENCHMARK(game_batched_apu_per_dot, .program = "lantern", .ppu_shortcuts = false,
                  .ppu = PpuTestMode::kDotExact);
CONSOLE_BENCHMARK(game_batched_apu_spans, .program = "lantern", .ppu = PpuTestMode::kDotExact);
// The picture-native renderer without its tile path.
CONSOLE_BENCHMARK(game_batched_apu_no_tiles, .program = "lantern", .ppu = PpuTestMode::kNoTiles);
CONSOLE_BENCHMARK(game_batched_apu_audio, .program = "lantern", .audio = true);
CONSOLE_BENCHMARK(game_stepped_apu_audio, .program = "lantern", .batched_apu = false, .audio = true);
CONSOLE_BENCHMARK(game_pal, .program = "lantern", .region = kRegionPal);
// A board that counts A12 rises: the renderer against the clocked PPU with its spans.
CONSOLE_BENCHMARK(mmc3_board, .program = "board_mmc3");
CONSOLE_BENCHMARK(mmc3_board_spans, .program = "board_mmc3", .ppu = PpuTestMode::kDotExact);
// Two 4 KB CHR banks that differ only on lines that reach the CHR ROM: the renderer draws.
CONSOLE_BENCHMARK(mmc1_board, .program = "board_mmc1");
// Splits of the picture: by the MMC3's IRQ four times a frame, and by timed writes to the scroll registers.
CONSOLE_BENCHMARK(mmc3_irq_splits, .program = "mmc3_splits");
CONSOLE_BENCHMARK(raster_splits, .program = "raster_splits");
// A loop that reads $2002 and $4015 about 2,000 times a frame each, the scanline IRQ splitting the picture.
CONSOLE_BENCHMARK(mmc3_polling, .program = "mmc3_polling");

} // namespace
