// Tests: a run of dots made in one go, checked against the same dots one by one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "hardware/hw_machine.h"
#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/pixels.h"
#include "hardware/hw_ppu/raster.h"
#include "hardware/hw_ppu/tiles.h"

namespace dot_exact {

// What a run of dots within a line may change.
struct RunOutcome {
    Ppu record;
    HwCart cart;
    HwZapper zapper;
    uint8_t background[sizeof cyc_background_pipe];
    uint16_t indices[kScreenWidth];
    uint8_t flags[kScreenWidth];

    void take() {
        record = ppu;
        cart = hw_cart;
        zapper = hw_zapper;
        std::memcpy(background, cyc_background_pipe, sizeof background);
        if (!on_visible_line()) return;
        std::memcpy(indices, hw_frame_index + pixel_number(0), sizeof indices);
        std::memcpy(flags, hw_frame_bg + pixel_number(0), sizeof flags);
    }
    void put() const {
        ppu = record;
        hw_cart = cart;
        hw_zapper = zapper;
        std::memcpy(cyc_background_pipe, background, sizeof background);
        if (!on_visible_line()) return;
        std::memcpy(hw_frame_index + pixel_number(0), indices, sizeof indices);
        std::memcpy(hw_frame_bg + pixel_number(0), flags, sizeof flags);
    }
    bool operator==(const RunOutcome& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};

// Runs up to `most` dots with `run`, then the same dots one by one from the same state with `step` (given
// their number, it returns how many it ran), and compares; a difference counts in `pn_tile_check_failures`.
// The counts of dot kinds stay those of the run.
template <typename Run, typename Step>
[[gnu::noinline]] unsigned checked_run(Run run, Step step, unsigned most, const char* what) {
    static RunOutcome before, by_dots, by_run; // zero-filled, so padding compares equal
    before.take();
    const unsigned dots = run(most);
    if (dots == 0) return 0;
    uint64_t counted[std::size(hr_dot_kind)];
    std::memcpy(counted, hr_dot_kind, sizeof counted);
    by_run.take();
    before.put();
    const unsigned stepped = step(dots);
    by_dots.take();
    by_run.put();
    std::memcpy(hr_dot_kind, counted, sizeof counted);
    if (stepped != dots || !(by_dots == by_run)) {
        constexpr uint64_t kFailuresTold = 10;
        if (++pn_tile_check_failures <= kFailuresTold)
            std::fprintf(stderr, "[ppu %s] line %u dots %u-%u differ from the dots one by one\n", what,
                         unsigned(ppu.scanline), unsigned(before.record.dot) + 1, unsigned(ppu.dot));
    }
    return dots;
}

} // namespace dot_exact
