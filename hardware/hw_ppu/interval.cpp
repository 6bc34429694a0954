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
#include "hardware/hw_ppu/run_check.h"
#include "hardware/hw_ppu/tiles.h"

using namespace dot_exact;

uint64_t hr_iv_ppu_calls, hr_idle_bulk_dots, hr_short_iv_dots, hr_raster_span_dots, hr_sprite_span_dots;
PpuIntervalSpans ppu_interval_spans = PpuIntervalSpans::kRaster;
bool ppu_interval_spans_checked;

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
    const bool writes_under_way = mask_write_under_way() | ppu.w2005_delay | ppu.w2006_delay;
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

// The PPU's ticks of `cycles` CPU cycles from tick 1 on, as the clock orders them, with `first` for each
// first phase and `second` for each second one. The cycle counter is the one the clock shows at each tick:
// the next cycle's from its tick 0.
template <typename First, typename Second>
void run_cycles_by_tick(uint32_t cycles, unsigned phase, First first, Second second) {
    const uint64_t first_cycle = hw.cycles;
    for (uint32_t i = 0; i < cycles; ++i) {
        for (int tick = 1; tick <= kNtsc.ticks_per_cycle; ++tick) {
            if (tick == kNtsc.ticks_per_cycle) hw.cycles = first_cycle + i + 1;
            const int dot_tick = (tick + phase) % kNtsc.ticks_per_dot;
            if (dot_tick == 0) first();
            if (dot_tick == kHalfDotTicks) second();
        }
    }
    hw.cycles = first_cycle;
}

void run_cycles_by_dot(uint32_t cycles, unsigned phase) {
    run_cycles_by_tick(cycles, phase, reference_ppu_dot, reference_ppu_half_dot);
}

// --- Spans of render-span dots ---

// Shorter intervals run dot by dot: preparing costs more than it saves.
constexpr uint32_t kShortestSpanCycles = 8;

// The front sprite of each of the next dots, and what the output slots hold after them.
struct PreparedSprites {
    uint8_t line[kRenderIntervalEndDot];
    uint8_t spr_x[kSpriteSlots], spr_lo[kSpriteSlots], spr_hi[kSpriteSlots];
};

// The next `dots` pixel dots of the output slots: a slot starts shifting when its counter has run down, shows
// its top bits, and is empty after eight shifts; lower slots are in front of higher ones.
void prepare_sprite_output(PreparedSprites& prepared, unsigned dots) {
    std::fill_n(prepared.line, dots, uint8_t(0));
    for (int slot = kSpriteSlots - 1; slot >= 0; --slot) {
        const unsigned x = ppu.spr_x[slot];
        const uint8_t lo = ppu.spr_lo[slot], hi = ppu.spr_hi[slot];
        if (x >= dots) {
            prepared.spr_x[slot] = uint8_t(x - dots);
            prepared.spr_lo[slot] = lo;
            prepared.spr_hi[slot] = hi;
            continue;
        }
        const unsigned shown = dots - x;
        if (ppu.show_spr && (lo | hi) != 0) {
            for (unsigned k = 0; k < std::min(shown, unsigned(kTileSize)); ++k) {
                const unsigned pixel = (hi >> (7 - k) & 1) << 1 | (lo >> (7 - k) & 1);
                if (pixel != 0) prepared.line[x + k] = uint8_t(slot << kPreparedSlotShift | pixel);
            }
        }
        prepared.spr_x[slot] = 0;
        prepared.spr_lo[slot] = shown >= kTileSize ? 0 : uint8_t(lo << shown);
        prepared.spr_hi[slot] = shown >= kTileSize ? 0 : uint8_t(hi << shown);
    }
}

// The dots of `cycles` cycles of a render span in the clock's order, each first phase with its front sprite
// prepared, then the output slots as the dots leave them.
void run_sprite_output_span(uint32_t cycles, unsigned phase) {
    const unsigned dots = cycles * kDotsPerCycle;
    PreparedSprites prepared;
    prepare_sprite_output(prepared, dots);
    if (pn_tiles_planted_fault == PnTilesFault::kPrepared) [[unlikely]]
        ++prepared.spr_x[0];
    unsigned next = 0;
    run_cycles_by_tick(
        cycles, phase, [&] { render_prepared_sprite_dot(prepared.line[next++]); }, render_span_half_dot);
    std::copy_n(prepared.spr_x, kSpriteSlots, ppu.spr_x);
    std::copy_n(prepared.spr_lo, kSpriteSlots, ppu.spr_lo);
    std::copy_n(prepared.spr_hi, kSpriteSlots, ppu.spr_hi);
    ++ppu_native_sprite_spans;
    ppu_native_sprite_dots += dots;
    hr_sprite_span_dots += dots;
}

// The same dots where nothing in them sees the cycle counter: whole dots a tile at a time from the tile
// boundaries on, through the tile path, and the others one by one.
void run_raster_output_span(uint32_t cycles, unsigned phase) {
    const unsigned dots = cycles * kDotsPerCycle;
    // Phases 0 and 1 begin with the second phase of the dot under way, and end with a first phase.
    const bool second_first = phase < kHalfDotTicks;
    if (second_first && pn_tiles_planted_fault != PnTilesFault::kRasterHalfDot) [[likely]]
        render_span_half_dot();
    for (unsigned whole = dots - second_first; whole != 0;) {
        unsigned done = render_tiles(whole);
        if (done == 0) done = render_span_dots(dots_before_tiles(whole));
        whole -= done;
    }
    if (second_first) render_clock_dot();
    hr_raster_span_dots += dots;
}

// No board follows the PPU's bus or its read strobe, and video memory is plain: nothing in the dots sees the
// cycle counter.
bool raster_span_possible() {
    return !hw_cart.ppu_watch && !hw_cart.pattern_pending && plain_video_memory();
}

// `cycles` cycles of a render span, within its dots 3-249, in one of the two spans; returns whether they ran.
bool run_render_span(uint32_t cycles, unsigned phase) {
    const unsigned dots = cycles * kDotsPerCycle;
    const bool spans = ppu_interval_spans != PpuIntervalSpans::kNone && dot_kind == kDotRenderSpan &&
                       on_visible_line() && cycles >= kShortestSpanCycles &&
                       ppu.dot + dots <= unsigned(kRenderIntervalEndDot);
    if (!spans) return false;
    const bool raster = ppu_interval_spans == PpuIntervalSpans::kRaster && raster_span_possible();
    const auto span = raster ? run_raster_output_span : run_sprite_output_span;
    if (!ppu_interval_spans_checked) [[likely]] {
        span(cycles, phase);
        return true;
    }
    checked_run(
        [&](unsigned) {
            span(cycles, phase);
            return dots;
        },
        [&](unsigned) {
            run_cycles_by_dot(cycles, phase);
            return dots;
        },
        dots, "interval span");
    return true;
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
    if (run_render_span(cycles, phase)) return;
    run_cycles_by_dot(cycles, phase);
    hr_short_iv_dots += dots;
}
