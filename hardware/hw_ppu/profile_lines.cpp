// What the PPU tells the profiler: why it allows no native interval, and its four report lines.
#include "hardware/hr_profiler.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_ppu.h"
#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/picture_native.h"
#include "hardware/hw_ppu/tiles.h"

namespace {

using Ull = unsigned long long;

constexpr int kIdleEnd = 3;
constexpr int kAllows = 6;

} // namespace

int hr_ppu_reason() {
    if (!ppu_native_on) return reference_hr_ppu_reason();
    // A deadline of 0 is due to be worked out again; until then the renderer allows nothing.
    const uint64_t ticks = hw_region_clock().ticks_per_cycle;
    const uint64_t now = hw.cycles * ticks;
    return ppu_native_deadline >= now + ticks + 2 ? kAllows : kIdleEnd;
}

void hr_ppu_print() {
    hr_print("HR_ppu_frame calls=%llu dots=%llu rows=%llu\n", 0ULL, 0ULL, 0ULL);
    // The dot-exact PPU keeps no per-kind dot counts and hands no CPU tails over in counted form.
    hr_print(
        "HR_ppu_fullclock_dots unknown=%llu blank=%llu general=%llu render=%llu idle=%llu render_ge253=%llu "
        "tail_calls=%llu tail_dots=%llu\n",
        0ULL, 0ULL, 0ULL, 0ULL, 0ULL, 0ULL, 0ULL, 0ULL);
    hr_print(
        "HR_ppu_interval_dots calls=%llu idle_bulk=%llu raster_span=%llu raster_tiles=%llu sprite_span=%llu "
        "short=%llu sprite_dots_ctr=%llu\n",
        Ull(hr_iv_ppu_calls), Ull(hr_idle_bulk_dots), 0ULL, Ull(ppu_native_raster_tiles), 0ULL,
        Ull(hr_short_iv_dots), Ull(ppu_native_sprite_dots));
    hr_print(
        "HR_ppu_native on=%d fallback=%s fallback_powerons=%llu syncs=%llu spans=%llu services=%llu "
        "reads=%llu writes=%llu cart_syncs=%llu lands=%llu frames_drawn=%llu frames_undrawn=%llu "
        "lines_drawn=%llu a12_offers=%llu irq_predictions=%llu interval_cycles=%llu oam_read_approx=%llu "
        "hdpack_frames_unserved=%llu pipe_approx=%llu a12_prg_edges=%llu hdpack_switches=%llu "
        "handovers=%llu\n",
        int(ppu_native_on), pn_fallback_reason ? pn_fallback_reason : "none", Ull(pn_hr_fallback_powerons),
        Ull(pn_hr_syncs), Ull(pn_hr_span_dots), 0ULL, 0ULL, 0ULL, Ull(pn_hr_cart_syncs), 0ULL,
        Ull(pn_hr_frames_drawn), Ull(pn_hr_frames_undrawn), 0ULL, 0ULL, Ull(pn_hr_predictions),
        Ull(pn_hr_interval_cycles), 0ULL, 0ULL, 0ULL, 0ULL, 0ULL, Ull(ppu_handovers));
}
