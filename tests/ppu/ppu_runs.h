// What the tests that run whole programs on several kinds of PPU share.
#pragma once

#include <algorithm>
#include <functional>
#include <string_view>

#include "hardware/cyc_machine.h"
#include "hardware/cyc_mod_slots.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_ppu.h"
#include "native/cyc_trace.h"
#include "tests/console/console.h"

namespace test {

// Folds a record's bytes into a hash.
template <typename Record>
uint64_t mix_record(uint64_t hash, const Record& record) {
    return cyc_trace_mix(
        hash, std::hash<std::string_view>()({reinterpret_cast<const char*>(&record), sizeof record}));
}

// Everything a frame leaves: the machine's hashes (which bring the renderer and the APU up to date first),
// the frame outputs, the whole PPU and APU records and the trace of every instruction.
inline uint64_t frame_fingerprint() {
    uint64_t hash = cyc_trace_mix(cyc_hw_state_hash(), cyc_mem_state_hash());
    hash = mix_record(hash, ppu);
    hash = mix_record(hash, apu);
    hash = mix_record(hash, hw_frame_index);
    hash = mix_record(hash, hw_frame_bg);
    hash = mix_record(hash, hw_frame_lines);
    hash = mix_record(hash, hw);
    return cyc_trace_mix(hash, cyc_trace_hash);
}

// Powers on with `mode` chosen; later power-ons choose as before.
inline void boot_in_mode(const Bytes& image, PpuTestMode mode, PowerOn power_on = {}) {
    const PpuTestMode before = ppu_test_mode();
    ppu_test_set_mode(mode);
    boot(image, power_on);
    ppu_test_set_mode(before);
}

// A light gun on port 2 aimed at (x, y), and the background capture: both see the pixels.
inline void watch_pixels(int x, int y) {
    cyc_zapper_attach(2);
    cyc_set_zapper(x, y, false);
    std::ranges::fill(cyc_background_pipe, 0);
    cyc_background_enabled = true;
}

} // namespace test
