// Render spans: the dots of a visible line while rendering is on and no register access is taking effect.
//
// That is nine tenths of a rendered frame, and in them the position on the line alone decides what happens.
// So each kind of dot gets its own copy of the code, with every such decision made by the compiler, and a
// table picks the copy.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include <emmintrin.h>
#include <tmmintrin.h>

#include "hardware/hw_apu.h"
#include "hardware/hw_apu/irq_sample.h"
#include "hardware/hw_machine/early_inputs.h"
#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/every_dot.h"
#include "hardware/hw_ppu/pixels.h"
#include "hardware/hw_ppu/run_check.h"
#include "hardware/hw_ppu/tiles.h"

using namespace dot_exact;

uint64_t hr_tail_calls, hr_tail_dots;

namespace {

constexpr unsigned kLastEarlyDot = 252;

// The profiler's count of `dots` render-span dots run after dot `from`, and of those of them after dot 252.
void count_span_dots(unsigned from, unsigned dots) {
    hr_dot_kind[kDotRenderSpan] += dots;
    const unsigned end = from + dots;
    if (end > kLastEarlyDot) hr_dot_kind[kDotKindRenderLate] += end - std::max(from, kLastEarlyDot);
}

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

// One copy of each kind of dot's first phase serves the tables, the CPU-cycle tails and both phases. A copy
// inlined into each of them would save a call a dot, but leave more code than the instruction cache holds.
template <int dot, bool kPreRender = false>
[[gnu::noinline, gnu::flatten]] void first_phase() {
    first_phase_of<dot, kPreRender, false>(0);
}

template <int dot>
[[gnu::flatten]] void prepared_first_phase(uint8_t prepared) {
    first_phase_of<dot, false, true>(prepared);
}

template <int dot>
[[gnu::always_inline]] inline void second_phase_of() {
    if (is_shifting_dot(dot)) shift_background();
    if (is_rewind_dot(dot) || is_rewind_dot(dot - 1)) oam2_rewind_second_phase();
    if (dot % 2 == 0)
        bg_commit(dot);
    else
        ppu.ale = 0;
    ppu.oam_buffer = ppu.oam_buffer_in;
    sprite0_second_phase();
}

template <int dot>
[[gnu::flatten]] void second_phase() {
    second_phase_of<dot>();
}

template <int dot, bool kPreRender = false>
void both_phases() {
    first_phase<dot, kPreRender>();
    second_phase_of<dot>();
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

// Tick `tick` (from 1) of a cycle of `clock` whose dots are like `dots`: [0] the one under way at tick 1, [k]
// the k-th begun after it. A second phase that follows its first within the cycle is run together with it:
// the interrupt inputs that are sampled in between do not depend on it. The IRQ input is the caller's.
template <const HwRegionClock& clock, int alignment, int tick, int... dots>
[[gnu::always_inline]] inline void tail_tick() {
    constexpr int kDots[] = {dots...};
    constexpr int dot_tick = (tick + alignment) % clock.ticks_per_dot;
    // Dots begin on the ticks whose dot tick is 0: ticks 4 and 8 of an NTSC cycle on alignment 0, three on
    // the others and on PAL.
    constexpr int begun = (tick + alignment) / clock.ticks_per_dot;
    if constexpr (tick == clock.nmi_tick) hw_sample_early_inputs();
    if constexpr (dot_tick == kHalfDotTicks && tick <= kHalfDotTicks) kCodeOf<kDots[0]>.second_phase();
    if constexpr (dot_tick == 0 && tick + kHalfDotTicks <= clock.last_tick())
        kCodeOf<kDots[begun]>.both_phases();
    else if constexpr (dot_tick == 0)
        kCodeOf<kDots[begun]>.first_phase();
}

template <const HwRegionClock& clock, int alignment, int d0, int d1, int d2, int d3, int... ticks>
[[gnu::always_inline]] inline void tail_ticks(std::integer_sequence<int, ticks...>) {
    (tail_tick<clock, alignment, ticks + 1, d0, d1, d2, d3>(), ...);
}

// Ticks 1 to the last, each dot's code called straight, with the interrupt samples between them. The dots'
// code is shared by all the cycles that run it: a cycle's tail with its dots inlined would leave hundreds of
// tails, more than the instruction cache holds.
template <const HwRegionClock& clock, int alignment, int d0, int d1, int d2, int d3>
void cpu_tail() {
    // Counted here rather than by the caller, which runs every CPU cycle and is kept small.
    ++hr_tail_calls;
    hr_tail_dots += (clock.last_tick() + alignment) / clock.ticks_per_dot;
    tail_ticks<clock, alignment, d0, d1, d2, d3>(std::make_integer_sequence<int, clock.last_tick()>());
}

// The tail of the cycle in which `ppu.dot` is `dot` at tick 1. Dots that the tail does not run are given as
// the first span dot, so that cycles alike share their code.
template <const HwRegionClock& clock, int alignment, int dot>
constexpr void (*kTailOf)() = [] {
    constexpr auto like = [](int d) { return first_dot_like(std::min(d, kLastDot)); };
    // The dot under way has its second phase in ticks 1-2; the tail begins two or three more.
    constexpr int kHalfTick = (kHalfDotTicks - alignment + clock.ticks_per_dot) % clock.ticks_per_dot;
    constexpr int kUnderWay = within(kHalfTick, 1, kHalfDotTicks) ? like(dot) : kFirstSpanDot;
    constexpr int kThird =
        (clock.last_tick() + alignment) / clock.ticks_per_dot == 3 ? like(dot + 3) : kFirstSpanDot;
    return cpu_tail<clock, alignment, kUnderWay, like(dot + 1), like(dot + 2), kThird>;
}();

template <const HwRegionClock& clock, int alignment, int... dots>
constexpr std::array<void (*)(), sizeof...(dots)> tail_table(std::integer_sequence<int, dots...>) {
    return {kTailOf<clock, alignment, dots>...};
}

template <const HwRegionClock& clock, int... alignments>
constexpr auto tail_tables(std::integer_sequence<int, alignments...>) {
    return std::array{tail_table<clock, alignments>(std::make_integer_sequence<int, kDotsPerLine>())...};
}

constexpr auto kNtscRenderTails = tail_tables<kNtsc>(std::make_integer_sequence<int, kNtsc.ticks_per_dot>());
constexpr auto kPalRenderTails = tail_tables<kPal>(std::make_integer_sequence<int, kPal.ticks_per_dot>());

// The tail of a render span's cycle from `tails`, where its dots stay within the line.
template <const HwRegionClock& clock, typename Tails>
bool run_render_tail(const Tails& tails, unsigned alignment) {
    constexpr int kDotsPerCycle = clock.ticks_per_cycle / clock.ticks_per_dot;
    if (dot_kind != kDotRenderSpan || ppu.dot + kDotsPerCycle > kLastDot) return false;
    const bool misplaced = alignment == 0 && hw_clock_planted_fault == HwClockFault::kRenderTail;
    tails[alignment][ppu.dot + misplaced]();
    // At its tick the IRQ input would see what it sees now: the dots reach neither the APU nor the board's
    // IRQ, which the NMI tick took.
    apu_sample_irq();
    return true;
}

} // namespace

// The sprite unit's step of each dot of the uniform stretches of the line, first phase and second.
template <int dot>
void sprite_dot() {
    ppu.oam_latch = ppu.oam_buffer;
    sprite_step<dot, false>();
    ppu.oam_buffer = ppu.oam_buffer_in;
}

template <int... dots>
constexpr std::array<void (*)(), sizeof...(dots)> sprite_dot_table(std::integer_sequence<int, dots...>) {
    return {sprite_dot<first_dot_like(dots)>...};
}

constexpr auto kSpriteDots = sprite_dot_table(std::make_integer_sequence<int, kDotsPerLine>());

// Dots `first`-`last` lie in one tile of a stretch where the sprite unit's steps are uniform: between the
// line's first tile and the rewind for the search, or from the search's second dot to the rewind for the
// fetches.
bool piece_fits(unsigned first, unsigned last) {
    constexpr int kFirstPieceDot = kTileSize + 1;
    const auto in_stretch = [first, last](int from, int to) {
        return within(int(first), from, to) && within(int(last), from, to);
    };
    const bool uniform = in_stretch(kFirstPieceDot, kRewindForEvaluationDot - 1) ||
                         in_stretch(kSprite0EvaluationDot, kRewindForFetchesDot - 1);
    return uniform && (first - 1) / kTileSize == (last - 1) / kTileSize;
}

void dot_exact::tell_dot_a12(uint64_t clock) {
    if ((ppu.vbus >> kPatternTableShift & 1) == hw_cart.a12) return;
    pn_count_a12_offer();
    hw_cart_ppu_addr_at(ppu.vbus, pn_cycle_of_clock(clock));
}

// The dots from `first` on, `dots` of them, within one tile: the pixels from the shifters as they stand, then
// the sprite unit and the fetches dot by dot, neither of which sees the other or the pixels.
[[gnu::flatten]] void run_span_piece(unsigned first, unsigned dots) {
    const unsigned missed_shift = pn_tiles_planted_fault == PnTilesFault::kSpanPiece;
    const unsigned hit = span_piece_pixels(first - 1, dots, missed_shift);
    const bool a12_heard = hw_cart.ppu_watch && hw_board.a12_changed;
    const uint64_t clock = ppu.nat.nat_clock;
    for (unsigned i = 0; i < dots; ++i) {
        const unsigned dot = first + i;
        ppu.dot = uint16_t(dot);
        ppu.overflow_late = ppu.overflow;
        kSpriteDots[dot]();
        set_rendering_strobes(int(dot));
        bg_fetch(fetch_step(dot));
        if (a12_heard) [[unlikely]]
            tell_dot_a12(clock + i + 1);
        if (dot % 2 == 0) bg_commit(int(dot));
    }
    if (hit != 0 || ppu.s0hit_pending1 | ppu.s0hit_pending2) [[unlikely]] {
        for (unsigned i = 1; i <= dots; ++i) {
            if (i == hit) ppu.s0hit_pending1 = 1;
            sprite0_second_phase();
        }
    } else {
        ppu.s0hit_late = ppu.s0hit;
    }
    ppu.ale = 0;
    ppu.nat.nat_clock += dots;
    io_bus_decay_span(dots);
    count_span_dots(first - 1, dots);
}

// Counted here rather than by the caller, which runs every dot and is kept small enough to be inlined.
void dot_exact::render_clock_dot() {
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
    const unsigned start = ppu.dot;
    unsigned done = 0;
    for (; done < most && dot_kind == kDotRenderSpan && ppu.dot != kLastDot; ++done)
        kDotCode[ppu.dot + 1].both_phases();
    count_span_dots(start, done);
    return done;
}

unsigned dot_exact::pre_render_span_dots(unsigned most) {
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
    count_span_dots(start, done);
    return done;
}

bool reference_ppu_clock_cpu_tail(unsigned alignment) {
    return run_render_tail<kNtsc>(kNtscRenderTails, alignment);
}

bool reference_ppu_clock_pal_tail(unsigned phase) {
    return run_render_tail<kPal>(kPalRenderTails, phase);
}

namespace {

// No output slot that holds a pattern starts within the next `count` pixels, so the sprites show in none of
// them and the slots only count down.
bool no_sprite_within(unsigned count) {
    const Slots patterns = load_slots(ppu.spr_lo) | load_slots(ppu.spr_hi);
    const Slots starting = load_slots(ppu.spr_x) < uint8_t(count);
    return std::bit_cast<uint64_t>(Slots(patterns != 0) & Slots(starting)) == 0;
}

// The colours of eight palette indices below 16, a byte each, by a byte shuffle over the background's half of
// the palette.
[[gnu::target("ssse3")]] uint64_t shuffled_colours(uint64_t indices) {
    const unsigned half = pn_tiles_planted_fault == PnTilesFault::kEightShuffle ? kPaletteSize / 2 : 0;
    const __m128i palette = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ppu.palette + half));
    return uint64_t(_mm_cvtsi128_si64(_mm_shuffle_epi8(palette, _mm_cvtsi64_si128(int64_t(indices)))));
}

} // namespace

unsigned dot_exact::span_piece_pixels(unsigned first_x, unsigned count, unsigned missed_shift) {
    const bool left_column = first_x < unsigned(kTileSize);
    const bool background_shown = ppu.show_bg && (!left_column || ppu.show_bg8);
    const bool sprites_shown = ppu.show_spr && (!left_column || ppu.show_spr8);
    const bool sprites_loaded = std::bit_cast<uint64_t>(load_slots(ppu.spr_lo) | load_slots(ppu.spr_hi)) != 0;
    const unsigned scrolled = 2 * ppu.fine_x;
    const unsigned latch = ppu.attr_latch;
    const uint8_t grey = ppu.greyscale ? kColourBrightness : kColourMask;
    const uint16_t emphasis = uint16_t(output_emphasis() << kIndexEmphasisShift);
    const uint32_t pattern = load_shifter(kPatternShifter), attributes = load_shifter(kAttributeShifter);
    // Pixel i reads the shifters after i shifts, at `scrolled` from the top: the pattern's bits that were
    // there, and the attributes' from the low word on, then those shifted in from the latch.
    constexpr uint32_t kEveryPixel = 0x5555;
    const uint32_t patterns = pattern << scrolled;
    const uint32_t palettes = ((attributes & 0xFFFF) << 16 | latch * kEveryPixel) << scrolled;
    uint32_t stages;
    std::memcpy(&stages, ppu.color, sizeof stages);
    uint8_t opaque[kTileSize];
    uint16_t out[kTileSize];
    unsigned hit = 0;
    // Where no sprite shows, the pixels are the top sixteen bits of both windows, looked at all at once.
    const bool at_once = missed_shift == 0 && no_sprite_within(count);
    if (at_once) [[likely]] {
        const uint64_t pixels = eight_pixels(uint16_t(patterns >> 16));
        const uint64_t flags = background_shown ? opaque_bytes(pixels) : 0;
        const uint64_t indices =
            background_shown ? background_indices(pixels, eight_pixels(uint16_t(palettes >> 16))) : 0;
        std::memcpy(opaque, &flags, sizeof opaque);
        uint64_t colours = 0;
        if (pn_colour_lookup == PnColourLookup::kShuffle) {
            colours = shuffled_colours(indices);
        } else {
#pragma GCC unroll 8
            for (unsigned i = 0; i < count; ++i)
                colours |= uint64_t(ppu.palette[uint8_t(indices >> 8 * i)]) << 8 * i;
        }
        colours &= kColourMask * kEveryByte;
        // The colours in the order the pipeline takes them: the four in its stages, the oldest first, then
        // the pixels'. Pixel i pushes the one three before its own out of the last stage.
        const uint32_t oldest_first = __builtin_bswap32(stages);
        const unsigned __int128 pushed = (unsigned __int128)colours << 32 | oldest_first;
        typedef uint8_t Bytes __attribute__((vector_size(kTileSize)));
        typedef uint16_t Indices __attribute__((vector_size(kTileSize * 2)));
        const Bytes leaving = std::bit_cast<Bytes>(colours << 24 | oldest_first >> 8) & grey;
        const Indices picture = __builtin_convertvector(leaving, Indices) | emphasis;
        std::memcpy(out, &picture, sizeof out);
        const unsigned behind = pn_tiles_planted_fault == PnTilesFault::kPieceStages;
        stages = __builtin_bswap32(uint32_t(pushed >> 8 * (count - behind)));
    } else {
#pragma GCC unroll 8
        for (unsigned i = 0; i < count; ++i) {
            const unsigned shifts = i - (i != 0 ? missed_shift : 0);
            const unsigned pixel = patterns << 2 * shifts >> 30;
            const unsigned background =
                background_shown && pixel != 0 ? (palettes << 2 * shifts >> 30) << 2 | pixel : 0;
            opaque[i] = background != 0;
            unsigned shown = background;
            if (sprites_loaded) [[unlikely]] {
                const unsigned slot = sprites_shown ? front_sprite(false) : kSpriteSlots;
                if (slot != kSpriteSlots) {
                    // As `sprite_over` has it (the piece never holds the line's last pixel); the hit reaches
                    // the flags in the caller's second phases.
                    const unsigned sprite = sprite_pixel(slot);
                    shown = sprite;
                    if (background != 0) {
                        if (slot == 0 && ppu.cur_has_s0 && ppu.can_s0hit) {
                            hit = i + 1;
                            ppu.can_s0hit = 0;
                        }
                        if (ppu.spr_attr[slot] & kSpriteBehind) shown = background;
                    }
                }
                shift_sprites(false);
            }
            stages = stages << 8 | (ppu.palette[shown] & kColourMask);
            out[i] = uint16_t((uint8_t(stages >> 24) & grey) | emphasis);
        }
    }
    std::memcpy(ppu.color, &stages, sizeof stages);
    // The high plane's serial input is tied high, as `shift_background` has it, and the attributes' fed from
    // the latch.
    const unsigned shifted = 2 * (count - missed_shift);
    const uint32_t filled = (uint32_t(1) << shifted) - 1;
    store_shifter(kPatternShifter, pattern << shifted | (0xAAAAAAAA & filled));
    store_shifter(kAttributeShifter, attributes << shifted | (latch * 0x55555555u & filled));
    // Slots that show nothing only count down.
    if (at_once || !sprites_loaded) count_down_sprite_x(count);
    if (!ppu_picture_skipped) [[likely]] {
        std::memcpy(hw_frame_bg + pixel_number(first_x), opaque, count);
        // Dot d shows pixel d - 4.
        const unsigned first_dot = first_x + 1, last_dot = first_x + count;
        const unsigned from = std::max(first_dot, unsigned(kFirstOutputDot));
        if (from <= last_dot)
            std::memcpy(hw_frame_index + pixel_number(from - kFirstOutputDot), out + (from - first_dot),
                        (last_dot - from + 1) * sizeof *out);
    }
    return hit;
}

unsigned dot_exact::render_span_piece(unsigned most) {
    const unsigned first = ppu.dot + 1u;
    const unsigned dots = std::min(most, unsigned(kTileSize) - ppu.dot % kTileSize);
    if (!pn_tiles_enabled || dot_kind != kDotRenderSpan || dots < 2 || !piece_fits(first, first + dots - 1) ||
        hw_board.ppu_address || hw_board.ppu_read_ended || hw_zapper.port != 0 || cyc_background_enabled)
        return 0;
    const auto run = [first](unsigned n) {
        run_span_piece(first, n);
        return n;
    };
    if (pn_tiles_checked) [[unlikely]]
        return checked_run(run, render_span_dots, dots, "span piece");
    return run(dots);
}
