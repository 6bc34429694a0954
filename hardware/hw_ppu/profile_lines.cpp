// What the PPU tells the profiler: why it allows no native interval, and its four report lines.
#include "hardware/hr_profiler.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_ppu.h"
#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/picture_native.h"
#include "hardware/hw_ppu/tiles.h"

namespace {

using Ull = unsigned long long;

} // namespace

int hr_ppu_reason() {
    return ppu_native_on ? pn_refusal_reason() : reference_hr_ppu_reason();
}

void hr_ppu_print() {
    // The PPU runs no frame or row in one go: every dot goes through the model.
    hr_print("HR_ppu_frame calls=%llu dots=%llu rows=%llu\n", 0ULL, 0ULL, 0ULL);
    // First phases by path; "idle" are the dots of idle lines that the catch-up skipped in bulk.
    hr_print(
        "HR_ppu_fullclock_dots unknown=%llu blank=%llu general=%llu render=%llu idle=%llu render_ge253=%llu "
        "tail_calls=%llu tail_dots=%llu\n",
        Ull(hr_dot_kind[0]), Ull(hr_dot_kind[kDotBlank]), Ull(hr_dot_kind[kDotGeneral]),
        Ull(hr_dot_kind[kDotRenderSpan]), Ull(hr_dot_kind[kDotKindIdle]),
        Ull(hr_dot_kind[kDotKindRenderLate]), Ull(hr_tail_calls), Ull(hr_tail_dots));
    // The tile path is the raster span; its runs that had a sprite to show are the sprite spans. "line_end"
    // are the dots 257-340 that ran in one go; "iv_raster" and "iv_sprite" the dots of the clocked PPU's
    // native intervals that ran as raster spans (tiles where they could) and as sprite-output spans.
    hr_print(
        "HR_ppu_interval_dots calls=%llu idle_bulk=%llu raster_span=%llu raster_tiles=%llu sprite_span=%llu "
        "short=%llu sprite_dots_ctr=%llu line_end=%llu iv_raster=%llu iv_sprite=%llu\n",
        Ull(hr_iv_ppu_calls), Ull(hr_idle_bulk_dots), Ull(pn_hr_tile_dots), Ull(ppu_native_raster_tiles),
        Ull(ppu_native_sprite_dots), Ull(hr_short_iv_dots), Ull(ppu_native_sprite_dots),
        Ull(pn_hr_line_end_dots), Ull(hr_raster_span_dots), Ull(hr_sprite_span_dots));
    // Nothing is approximated and there is no replacement picture: those three stay 0.
    hr_print(
        "HR_ppu_native on=%d fallback=%s fallback_powerons=%llu syncs=%llu spans=%llu services=%llu "
        "reads=%llu writes=%llu cart_syncs=%llu lands=%llu frames_drawn=%llu frames_undrawn=%llu "
        "lines_drawn=%llu a12_offers=%llu irq_predictions=%llu interval_cycles=%llu oam_read_approx=%llu "
        "hdpack_frames_unserved=%llu pipe_approx=%llu a12_prg_edges=%llu hdpack_switches=%llu "
        "handovers=%llu board_fallbacks=%llu\n",
        int(ppu_native_on), pn_fallback_reason ? pn_fallback_reason : "none", Ull(pn_hr_fallback_powerons),
        Ull(pn_hr_syncs), Ull(pn_hr_span_dots), Ull(pn_hr_services), Ull(pn_hr_reads), Ull(pn_hr_writes),
        Ull(pn_hr_cart_syncs), Ull(pn_hr_lands), Ull(pn_hr_frames_drawn), Ull(pn_hr_frames_undrawn),
        Ull(pn_hr_lines_drawn), Ull(pn_hr_a12_offers), Ull(pn_hr_predictions), Ull(pn_hr_interval_cycles),
        0ULL, 0ULL, 0ULL, Ull(pn_hr_a12_prg_edges), Ull(pn_hr_take_backs), Ull(ppu_handovers),
        Ull(pn_hr_board_fallbacks));
}
