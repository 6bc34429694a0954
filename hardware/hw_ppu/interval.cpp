// Native intervals: whole CPU cycles that the PPU runs in one go after the CPU has run them without the bus.
//
// An interval is granted only where nothing the PPU does in it can reach the CPU: the quiet middle of the
// lines around vertical blank, and the rest of a render span. The run then leaves exactly what the clock
// would have left, tick by tick.
#include <algorithm>

#include "hardware/hw_mapper.h"
#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/every_dot.h"
#include "hardware/hw_ppu/pixels.h"

using namespace dot_exact;

uint64_t hr_iv_ppu_calls, hr_idle_bulk_dots, hr_short_iv_dots;

namespace {

constexpr int kDotsPerCycle = kNtsc.ticks_per_cycle / kNtsc.ticks_per_dot;
constexpr int kMmc3 = 4;

// The stretch of an idle line that no line event reaches.
constexpr int kFirstIdleDot = 8;
constexpr int kIdleEndDot = 337;
constexpr int kLastIdleStartDot = kIdleEndDot - 1 - kDotsPerCycle;
constexpr int kLastIdleLine = kNtsc.pre_render_line() - 1;

// A render span may be handed whole cycles up to here; the next dots belong to the line's end.
constexpr int kRenderIntervalEndDot = 249;
constexpr int kLastRenderStartDot = kRenderIntervalEndDot - 1;

// Why the last limit was 0, in the profiler's order.
enum Refusal : int {
    kRefusedBlank,
    kRefusedGeneral,
    kRefusedUnknown,
    kRefusedIdleEnd,
    kRefusedA12,
    kRefusedLine249,
};
int refusal = kRefusedUnknown;

uint32_t refuse(Refusal reason) {
    refusal = reason;
    return 0;
}

// Nothing is on its way in and nothing is left to settle: every further dot of the line only moves latches
// into the places they already hold.
bool idle_state_settled() {
    const bool writes_under_way =
        ppu.w2001_delay | ppu.w2001_oam_delay | ppu.w2001_emph_delay | ppu.w2005_delay | ppu.w2006_delay;
    const bool corruption_under_way =
        ppu.oamc_disabled | ppu.oamc_disabled_now | ppu.oamc_pending | ppu.palc_disabled | ppu.palc_v_left;
    const bool flags_moving = ppu.read2002 | ppu.vset | ppu.vblank_pending | ppu.vset_latch2 |
                              ppu.s0hit_pending1 | ppu.s0hit_pending2 | !ppu.vset_latch1;
    const bool enables_agree = ppu.eval_bg == ppu.show_bg && ppu.eval_spr == ppu.show_spr &&
                               ppu.instant_bg == ppu.show_bg && ppu.instant_spr == ppu.show_spr;
    const bool fetch_under_way = ppu.commit | ppu.oam2_reset | hw_cart.pattern_pending;
    return sm_rest && enables_agree && !writes_under_way && !corruption_under_way && !flags_moving &&
           !fetch_under_way && ppu.oam_buffer_in == ppu.oam_buffer && !ppu.skipped_dot &&
           (!rendering_shown() || ppu.render_count == kRenderCountLimit);
}

// The board sees no call in the bulk: only a board that would see nothing new may be skipped over.
bool board_sees_nothing_new() {
    if (hw_board.ppu_read_ended || (hw_cart.ppu_watch && hw_board.ppu_address)) return false;
    const uint16_t bus = rendering_shown() ? ppu.vbus : ppu.v;
    return !hw_cart.ppu_watch || !hw_board.a12_changed || (bus >> 12 & 1) == hw_cart.a12;
}

// What a run of idle dots leaves, all at once.
void run_idle_bulk(unsigned dots) {
    ppu.dot += dots;
    ppu.nat.nat_clock += dots;
    if (hw_zapper.port != 0) hw_zapper.dot_clock += dots;

    latch_sprite_flags();
    ppu.blnk_latch = 1;
    ppu.copy_v = 0;
    ppu.wr = ppu.ale = ppu.rd = 0;
    ppu.oam_latch = ppu.oam_buffer;
    if (!rendering_shown()) {
        ppu.vbus = ppu.v;
        ppu.render_count = 0;
    }
    ppu.pal_enable = in_palette(ppu.vbus);
    std::fill(ppu.color + 1, std::end(ppu.color), ppu.color[0]);
    if (cyc_background_enabled)
        std::fill(cyc_background_pipe + 1, std::end(cyc_background_pipe), cyc_background_pipe[0]);
    io_bus_decay_span(dots);
}

// The PPU's ticks of `cycles` CPU cycles from tick 1 on, as the clock orders them. The cycle counter is the
// one the clock shows at each tick: the next cycle's from its tick 0.
void run_cycles_by_dot(uint32_t cycles, unsigned phase) {
    const uint64_t first_cycle = hw.cycles;
    for (uint32_t i = 0; i < cycles; ++i) {
        for (int tick = 1; tick <= kNtsc.ticks_per_cycle; ++tick) {
            if (tick == kNtsc.ticks_per_cycle) hw.cycles = first_cycle + i + 1;
            const int dot_tick = (tick + phase) % kNtsc.ticks_per_dot;
            if (dot_tick == 0) reference_ppu_dot();
            if (dot_tick == kHalfDotTicks) reference_ppu_half_dot();
        }
    }
    hw.cycles = first_cycle;
}

} // namespace

bool dot_exact::idle_span_ready() {
    const bool idle_line = within(ppu.scanline, kPostRenderLine, kLastIdleLine);
    return !hw_region_timing.pal && idle_line && within(ppu.dot, kFirstIdleDot, kIdleEndDot - 1) &&
           !hw_extra_timing.active && idle_state_settled();
}

unsigned dot_exact::idle_dots_in_bulk(unsigned most) {
    if (!idle_span_ready() || !board_sees_nothing_new()) return 0;
    const unsigned dots = std::min<unsigned>(most, kIdleEndDot - 1 - ppu.dot);
    if (dots != 0) run_idle_bulk(dots);
    hr_dot_kind[kDotKindIdle] += dots;
    return dots;
}

uint8_t dot_exact::io_bus_decay_span(uint64_t dots) {
    while (dots != 0 && ppu.io_bus != 0) {
        const uint64_t next = ppu.io_decay_next;
        if (next <= ppu.io_decay_clock || next - ppu.io_decay_clock > dots) {
            ppu.io_decay_clock += dots;
            break;
        }
        dots -= next - ppu.io_decay_clock;
        ppu.io_decay_clock = next;
        drop_decayed_io_bits();
    }
    return ppu.io_bus;
}

uint32_t reference_ppu_native_interval_limit() {
    if (hw_region_timing.pal) return refuse(kRefusedUnknown);
    if (idle_span_ready()) {
        if (ppu.dot > kLastIdleStartDot) return refuse(kRefusedIdleEnd);
        return (kIdleEndDot - ppu.dot) / kDotsPerCycle;
    }
    // The next background fetch would raise A12 and clock the counter.
    if (hw_cart.mapper == kMmc3 && ppu.bg_table && !hw_cart.a12) return refuse(kRefusedA12);
    switch (dot_kind) {
    case kDotRenderSpan:
        if (ppu.dot > kLastRenderStartDot) return refuse(kRefusedLine249);
        return (kRenderIntervalEndDot - ppu.dot) / kDotsPerCycle;
    case kDotBlank: return refuse(kRefusedBlank);
    case kDotGeneral: return refuse(kRefusedGeneral);
    }
    return refuse(kRefusedUnknown);
}

int ppu_native_limit_reason() {
    return ppu_native_on ? pn_refusal_reason() : refusal;
}

int reference_hr_ppu_reason() {
    constexpr int kAllows = 6;
    constexpr int kLastAllowingIdleDot = 333, kLastAllowingRenderDot = 246;
    if (idle_span_ready()) return ppu.dot <= kLastAllowingIdleDot ? kAllows : kRefusedIdleEnd;
    if (hw_cart.mapper == kMmc3 && ppu.bg_table && !hw_cart.a12) return kRefusedA12;
    switch (dot_kind) {
    case kDotRenderSpan: return ppu.dot <= kLastAllowingRenderDot ? kAllows : kRefusedLine249;
    case kDotBlank: return kRefusedBlank;
    case kDotGeneral: return kRefusedGeneral;
    }
    return kRefusedUnknown;
}

void reference_ppu_native_interval_run(uint32_t cycles, unsigned phase) {
    ++hr_iv_ppu_calls;
    if (cycles == 0) return;
    const unsigned dots = cycles * kDotsPerCycle;
    if (idle_span_ready() && ppu.dot + dots < kIdleEndDot && board_sees_nothing_new()) {
        run_idle_bulk(dots);
        hr_idle_bulk_dots += dots;
        return;
    }
    run_cycles_by_dot(cycles, phase);
    hr_short_iv_dots += dots;
}
