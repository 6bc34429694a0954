// Speed of the mod services: frames with an armed hook site and without, an isolated call's round trip, and
// a frame's cheats with the hold table full.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "hardware/cyc_machine.h"
#include "mods/cyc_cheat.h"
#include "mods/cyc_hooks.h"
#include "mods/cyc_mod.h"
#include "mods/mod_function_hooks.h"
#include "native/cyc_run.h"
#include "native/game_cyc.h"
#include "tests/console/console.h"
#include "tests/support/ines_image.h"
#include "tests/support/test_data.h"

// One site, placed at lantern's NMI handler when the program is booted.
CycHookSite bench_sites[1] = {{"bench.site", 0, 0, 0}};
extern const uint32_t cyc_native_hook_site_count = 1;
extern const CycHookSite* const cyc_native_hook_sites = bench_sites;

namespace {

constexpr int kFrames = 600;

benchmark::Counter per_second(double amount) {
    return {amount, benchmark::Counter::kIsRate};
}

uint64_t s_site_calls;

int passing_plugin(uint16_t) {
    ++s_site_calls;
    return 0;
}

uint16_t nmi_handler() {
    return uint16_t(cyc_mod_peek(0xFFFA) | cyc_mod_peek(0xFFFB) << 8);
}

// One iteration is 600 frames of lantern from power-on, with the site armed or not.
void frames(benchmark::State& state, bool armed) {
    const test::Bytes image = test::read_bytes(test::program_path("lantern"));
    test::boot(image);
    bench_sites[0].address = nmi_handler();
    nes_mod_register_function_entry_plugin("bench.site", bench_sites[0].address, passing_plugin);
    nes_mod_set_function_hook_enabled("bench.site", armed);
    s_site_calls = 0;
    for (auto _ : state) {
        test::boot(image);
        if (!cyc_hooks_validate() || cyc_hooks_armed != armed) state.SkipWithError("the site did not arm");
        for (int frame = 0; frame < kFrames; ++frame)
            cyc_run_frame();
    }
    state.counters["frames"] = per_second(double(state.iterations()) * kFrames);
    state.counters["site calls"] = double(s_site_calls) / double(state.iterations());
}
BENCHMARK_CAPTURE(frames, without_hooks, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frames, armed_passing_site, true)->Unit(benchmark::kMillisecond);

// Scope, a ten-instruction routine and its commit, round and round.
void isolated_call(benchmark::State& state) {
    test::boot(test::InesImage().with_code({0x4C, 0x00, 0xF0}));
    test::run_frames(2);
    const uint8_t routine[] = {0xA2, 0x08, 0xE6, 0x10,
                               0xCA, 0xD0, 0xFB, 0x60}; // LDX #8; INC $10; DEX; BNE; RTS
    for (size_t k = 0; k < sizeof routine; ++k)
        cyc_mod_poke(uint16_t(0x0300 + k), routine[k]);
    CycModRegs regs{};
    cyc_mod_regs(&regs);
    for (auto _ : state) {
        CycModRegs result = regs;
        if (!cyc_mod_call_commit(0x0300, &result)) state.SkipWithError("the call failed");
        benchmark::DoNotOptimize(result);
    }
    state.counters["calls"] = per_second(double(state.iterations()));
}
BENCHMARK(isolated_call);

// 256 holds of 128 bytes each over $6000-$DFFF: work RAM is held, the ROM above it passed over.
void cheat_frame(benchmark::State& state) {
    test::boot(test::with_work_ram(test::InesImage().with_code({0x4C, 0x00, 0xF0})));
    cyc_cheat_reset();
    for (uint32_t hold = 0; hold < 256; ++hold) {
        char text[64];
        std::snprintf(text, sizeof text, "HOLD %04X-%04X %02X", 0x6000 + hold * 128,
                      0x6000 + hold * 128 + 127, hold & 0xFF);
        CycCheat cheat{};
        char error[96];
        if (!cyc_cheat_parse(text, &cheat, error, sizeof error)) state.SkipWithError(error);
        cyc_cheat_apply_now(&cheat);
    }
    if (cyc_cheat_hold_count() != 256) state.SkipWithError("the holds did not register");
    int32_t frame = 0;
    for (auto _ : state) {
        cyc_mod_poke(0x6000, 0x55); // one byte to put back each time
        cyc_cheat_frame(frame++);
    }
    state.counters["frames"] = per_second(double(state.iterations()));
    cyc_cheat_reset();
}
BENCHMARK(cheat_frame);

} // namespace
