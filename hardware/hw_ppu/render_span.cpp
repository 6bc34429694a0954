// Render spans: the dots of a visible line while rendering is on and no register access is taking effect.
//
// That is nine tenths of a rendered frame, and in them the position on the line alone decides what happens.
// So each kind of dot gets its own copy of the code, with every such decision made by the compiler, and a
// table picks the copy.
#include <algorithm>
#include <array>
#include <utility>

#include "hardware/hw_apu.h"
#include "hardware/hw_apu/irq_sample.h"
#include "hardware/hw_machine/early_inputs.h"
#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/every_dot.h"
#include "hardware/hw_ppu/pixels.h"
#include "hardware/hw_ppu/tiles.h"

using namespace dot_exact;

uint64_t hr_tail_calls, hr_tail_dots;

namespace {

// What a span never meets.
constexpr bool kSkippedDot = false;

// The first dot of the line that does the same as `dot`. Within these stretches only the fetch step differs.
constexpr int first_dot_like(int dot) {
    constexpr std::pair<int, int> kUniformStretches[] = {
        {kTileSize + 1, kRewindForEvaluationDot - 1},
        {kFirstEvaluationDot + 1, kRewindForFetchesDot - 1},
        {kLastOutputDot + 1, kLastSpriteFetchDot},
        {kLastSpriteFetchDot + 1, kLastPrefetchDot},
    };
    for (const auto& [first, last] : kUniformStretches)
        if (within(dot, first, last)) return first + (dot - first) % kTileSize;
    return std::max(dot, kFirstSpanDot);
}

// In the next three `dot` stands for every dot like it; `ppu.dot` is the real one.

// On the pre-render line the vertical scroll is copied into `v` at each of these dots' ends.
constexpr int kFirstVerticalCopyDot = 280;
constexpr int kLastVerticalCopyDot = 304;

constexpr int first_pre_render_dot_like(int dot) {
    return within(dot - 1, kFirstVerticalCopyDot, kLastVerticalCopyDot) ? dot : first_dot_like(dot);
}

template <int dot, bool kPreRender>
void sprite_step() {
    constexpr bool kOddDot = dot % 2 == 1;
    if (is_rewind_dot(dot - 1)) oam2_rewind_first_phase();

    if (dot <= kLastOamClearDot) {
        if (kOddDot)
            clear_step_read(kPreRender);
        else
            clear_step_write(kPreRender);
    } else if (dot <= kLastPixelDot && kOddDot) {
        if (dot == kFirstEvaluationDot) begin_object_evaluation();
        object_step_read();
    } else if (dot <= kLastPixelDot) {
        object_step_write(kPreRender);
        ppu.eval_odd_corrupt = 0;
    } else if (dot <= kLastSpriteFetchDot) {
        load_sprite_slots(dot);
    } else {
        ppu.oam_buffer_in = oam2_cell();
    }

    if (is_rewind_dot(dot)) ppu.oam2_reset = kRewindPhases;
}

// With `kPrepared` the front sprite's pixel is `prepared` (a byte of a prepared sprite line), and the output
// slots are left as they stand.
template <int dot, bool kPreRender, bool kPrepared>
[[gnu::flatten]] void first_phase_of(uint8_t prepared) {
    step_scroll_position(dot - 1, kPreRender);
    count_dot();
    latch_sprite_flags();
    set_rendering_strobes(dot);
    hw_cart_ppu_rd(ppu.rd);
    ppu.oam_latch = ppu.oam_buffer;

    sprite_step<dot, kPreRender>();
    fetch_background(dot);
    // The pre-render line composes nothing, but its sprite slots shift.
    if (is_pixel_dot(dot) && !kPreRender && kPrepared) {
        push_pixel(prepared_pixel(ppu.dot - 1, dot <= kTileSize, prepared));
    } else if (is_pixel_dot(dot) && !kPreRender) {
        push_pixel(rendered_pixel(ppu.dot - 1, dot <= kTileSize, kSkippedDot));
        shift_sprites(kSkippedDot);
    } else {
        repeat_last_pixel();
        if (is_pixel_dot(dot)) shift_sprites(kSkippedDot);
    }
    if (is_output_dot(dot) && !kPreRender) output_pixel();
    finish_first_phase();
}

template <int dot, bool kPreRender = false>
[[gnu::flatten]] void first_phase() {
    first_phase_of<dot, kPreRender, false>(0);
}

template <int dot>
[[gnu::flatten]] void prepared_first_phase(uint8_t prepared) {
    first_phase_of<dot, false, true>(prepared);
}

template <int dot>
[[gnu::flatten]] void second_phase() {
    if (is_shifting_dot(dot)) shift_background();
    if (is_rewind_dot(dot) || is_rewind_dot(dot - 1)) oam2_rewind_second_phase();
    if (dot % 2 == 0)
        bg_commit(dot);
    else
        ppu.ale = 0;
    ppu.oam_buffer = ppu.oam_buffer_in;
    sprite0_second_phase();
}

template <int dot, bool kPreRender = false>
[[gnu::flatten]] void both_phases() {
    first_phase<dot, kPreRender>();
    second_phase<dot>();
}

struct DotCode {
    void (*first_phase)();
    void (*second_phase)();
    void (*both_phases)();
    void (*prepared_first_phase)(uint8_t);
};

template <int dot>
constexpr DotCode kCodeOf = {first_phase<dot>, second_phase<dot>, both_phases<dot>,
                             prepared_first_phase<dot>};

template <int... dots>
constexpr std::array<DotCode, sizeof...(dots)> code_table(std::integer_sequence<int, dots...>) {
    return {kCodeOf<first_dot_like(dots)>...};
}

constexpr auto kDotCode = code_table(std::make_integer_sequence<int, kDotsPerLine>());

// The pre-render line's dots, both phases each.
template <int... dots>
constexpr std::array<void (*)(), sizeof...(dots)> pre_render_table(std::integer_sequence<int, dots...>) {
    return {both_phases<first_pre_render_dot_like(dots), true>...};
}

constexpr auto kPreRenderDots = pre_render_table(std::make_integer_sequence<int, kDotsPerLine>());

// Ticks 1-11. A second phase that follows its first within them is run together with it: the interrupt inputs
// that are sampled in between do not depend on it.
template <int alignment>
void cpu_tail() {
    // A dot begins on every fourth tick of ticks 1-11: ticks 4 and 8 on alignment 0, three on the others.
    // Counted here rather than by the caller, which runs every CPU cycle and is kept small.
    ++hr_tail_calls;
    hr_tail_dots += alignment == 0 ? 2 : 3;
#pragma GCC unroll 12
    for (int tick = 1; tick < kNtsc.ticks_per_cycle; ++tick) {
        if (tick == kNtsc.nmi_tick) hw_sample_early_inputs();
        if (tick == kNtsc.irq_tick) apu_sample_irq();

        const int dot_tick = (tick + alignment) % kNtsc.ticks_per_dot;
        if (dot_tick == kHalfDotTicks && tick <= kHalfDotTicks) render_span_half_dot();
        if (dot_tick != 0) continue;
        if (tick + kHalfDotTicks <= kNtsc.last_tick())
            kDotCode[ppu.dot + 1].both_phases();
        else
            kDotCode[ppu.dot + 1].first_phase();
    }
}

} // namespace

// Counted here rather than by the caller, which runs every dot and is kept small enough to be inlined.
void dot_exact::render_clock_dot() {
    constexpr int kLastEarlyDot = 252;
    ++hr_dot_kind[kDotRenderSpan];
    if (ppu.dot >= kLastEarlyDot) ++hr_dot_kind[kDotKindRenderLate];
    kDotCode[ppu.dot + 1].first_phase();
}

void dot_exact::render_prepared_sprite_dot(uint8_t prepared) {
    kDotCode[ppu.dot + 1].prepared_first_phase(prepared);
}

void dot_exact::render_span_half_dot() {
    kDotCode[ppu.dot].second_phase();
}

unsigned dot_exact::render_span_dots(unsigned most) {
    constexpr unsigned kLastEarlyDot = 252;
    const unsigned start = ppu.dot;
    unsigned done = 0;
    for (; done < most && dot_kind == kDotRenderSpan && ppu.dot != kLastDot; ++done)
        kDotCode[ppu.dot + 1].both_phases();
    hr_dot_kind[kDotRenderSpan] += done;
    const unsigned end = start + done;
    if (end > kLastEarlyDot) hr_dot_kind[kDotKindRenderLate] += end - std::max(start, kLastEarlyDot);
    return done;
}

unsigned dot_exact::pre_render_span_dots(unsigned most) {
    constexpr unsigned kLastEarlyDot = 252;
    const unsigned start = ppu.dot;
    unsigned done = 0;
    for (; done < most && ppu.dot != kLastDot; ++done) {
        const unsigned dot = ppu.dot + 1u;
        const bool copy_left_out = pn_tiles_planted_fault == PnTilesFault::kPreRender &&
                                   within(int(dot) - 1, kFirstVerticalCopyDot, kLastVerticalCopyDot);
        if (copy_left_out) [[unlikely]]
            kDotCode[dot].both_phases();
        else
            kPreRenderDots[dot]();
    }
    hr_dot_kind[kDotRenderSpan] += done;
    const unsigned end = start + done;
    if (end > kLastEarlyDot) hr_dot_kind[kDotKindRenderLate] += end - std::max(start, kLastEarlyDot);
    return done;
}

bool reference_ppu_clock_cpu_tail(unsigned alignment) {
    constexpr int kDotsPerCycle = kNtsc.ticks_per_cycle / kNtsc.ticks_per_dot;
    static constexpr std::array kTails = {cpu_tail<0>, cpu_tail<1>, cpu_tail<2>, cpu_tail<3>};
    if (dot_kind != kDotRenderSpan || ppu.dot + kDotsPerCycle > kLastDot) return false;
    kTails[alignment]();
    return true;
}
