// The order of things within a dot: the general path, which is the model, and the shortcuts that leave out
// what is known to change nothing.
#include "hardware/cpu6502.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/io_latch.h"
#include "hardware/hw_ppu/pixels.h"

using namespace dot_exact;

DotKind dot_kind;
bool sm_rest;
bool ppu_shortcuts_enabled = true;

namespace {

// --- The counters and the status flags ---

void count_dot() {
    ++ppu.dot;
    ++ppu.nat.nat_clock;
    if (hw_zapper.port != 0) [[unlikely]]
        ++hw_zapper.dot_clock;
}

void start_next_line() {
    ppu.dot = 0;
    dot_kind = kDotUndecided;

    hw_extra_timing.active =
        ppu.scanline == kPostRenderLine && hw_extra_timing.line < hw_extra_timing.scanlines;
    if (hw_extra_timing.active) {
        ++hw_extra_timing.line;
        return;
    }
    hw_extra_timing.line = 0;

    ppu.scanline = ppu.scanline >= pre_render_line() ? 0 : ppu.scanline + 1;
    if (ppu.scanline == kVblankLine) ppu.vblank_pending = 1;
    if (ppu.scanline == hw_observe_line) hw_frame_done = hw_observe_hit = true;

    // The skip goes by the enables as the last dot's fetch saw them: a $2001 write that lands on that very
    // dot is too late (ppu_vbl_nmi/10-even_odd_timing).
    if (ppu.scanline == 0 && ppu.odd_frame && fetches_enabled() && !hw_region_timing.pal) {
        ppu.dot = 1;
        ppu.skipped_dot = 1;
    }
}

void record_frame_line() {
    HwFrameLine& line = hw_frame_lines[ppu.scanline];
    line.v = ppu.v;
    line.fine_x = ppu.fine_x;
    line.ctrl = bit_if(ppu.sprite_table, kCtrlSpriteTable) | bit_if(ppu.bg_table, kCtrlBgTable) |
                bit_if(ppu.sprite16, kCtrlSprite16);
    line.mask = bit_if(ppu.greyscale, kMaskGreyscale) | bit_if(ppu.show_bg8, kMaskShowBg8) |
                bit_if(ppu.show_spr8, kMaskShowSpr8) | bit_if(ppu.show_bg, kMaskShowBg) |
                bit_if(ppu.show_spr, kMaskShowSpr) | ppu.emphasis << kMaskEmphasisShift;
}

void first_dot_events() {
    if (on_visible_line()) {
        record_frame_line();
    } else if (ppu.scanline == kVblankLine) {
        ++picture_emulated_frames;
        hw_frame_end_hit = hw_frame_done = true;
    } else if (on_pre_render_line()) {
        ppu.vblank = ppu.s0hit = ppu.s0hit_late = ppu.overflow = ppu.overflow_late = 0;
        ppu.can_s0hit = 1;
    }
}

void advance_counters() {
    count_dot();
    if (within(ppu.dot, 3, kLastDot - 1)) [[likely]]
        return;

    if (ppu.dot > kLastDot) start_next_line();
    if (ppu.dot == 1) first_dot_events();
    if (ppu.dot == 2) ppu.skipped_dot = 0;
    if (ppu.dot == kLastDot && ppu.scanline == pre_render_line() - 1) ppu.odd_frame ^= 1;
}

void flags_first_phase() {
    ppu.overflow_late = ppu.overflow;
    ppu.vset_latch1 = !ppu.vset;
    if (ppu.vset && !ppu.vset_latch2) ppu.vblank = 1;
    // The clear comes last, so a read just before the flag is set costs the frame its flag and its NMI.
    if (ppu.read2002) ppu.read2002 = ppu.vblank = 0;
}

void vblank_second_phase() {
    ppu.vset = ppu.vblank_pending;
    ppu.vblank_pending = 0;
    ppu.vset_latch2 = !ppu.vset_latch1;
}

void sprite0_second_phase() {
    ppu.s0hit_late = ppu.s0hit;
    if (ppu.s0hit_pending1 | ppu.s0hit_pending2) [[unlikely]] {
        ppu.s0hit |= ppu.s0hit_pending2;
        ppu.s0hit_pending2 = ppu.s0hit_pending1;
        ppu.s0hit_pending1 = 0;
    }
}

// --- The bus ---

// Rendering latches an address on odd dots and reads on even ones.
void set_strobes(bool rendering, bool odd_dot) {
    ppu.blnk_latch = !rendering;
    ppu.pal_enable = !rendering && in_palette(ppu.vbus);
    ppu.ale = rendering && odd_dot;
    ppu.rd = rendering && !odd_dot;
}

void release_strobes() {
    ppu.ale = ppu.wr = 0;
}

void finish_first_phase() {
    step_io_decay();
    if (hw_cart.ppu_watch) hw_cart_ppu_addr_watched(ppu.vbus);
}

// --- The general path ---

// These happen at the very end of the dot that the counter still shows.
void step_scroll_position() {
    constexpr int kFirstVerticalCopyDot = 280;
    constexpr int kLastVerticalCopyDot = 304;

    if (ppu.dot == kLastPixelDot)
        increment_y();
    else if (ppu.dot == kFirstSpriteFetchDot)
        copy_bits(ppu.v, ppu.t, kHorizontalScroll);
    else if (!on_visible_line() && within(ppu.dot, kFirstVerticalCopyDot, kLastVerticalCopyDot))
        copy_bits(ppu.v, ppu.t, kVerticalScroll);
}

void pass_enables_to_fetches() {
    ppu.eval_bg = ppu.show_bg;
    ppu.eval_spr = ppu.show_spr;
}

// While nothing is rendered the bus shows `v`.
void follow_rendering_state() {
    if (!rendering_shown()) {
        ppu.vbus = ppu.v;
        ppu.render_count = 0;
    } else if (ppu.render_count < kRenderCountLimit) {
        ++ppu.render_count;
    }
}

void fetch_background() {
    if (ppu.dot == 0 || ppu.dot > kLastPrefetchDot)
        dummy_fetch();
    else if (!within(ppu.dot, kFirstSpriteFetchDot, kLastSpriteFetchDot))
        bg_fetch(fetch_step(ppu.dot));
}

void draw() {
    if (within(ppu.dot, 1, kLastPixelDot)) {
        if (on_visible_line()) compute_pixel();
        if (rendering_shown())
            shift_sprites(ppu.skipped_dot);
        else if (!ppu.skipped_dot)
            count_down_sprite_x();
    }
    if (on_visible_line() && within(ppu.dot, kFirstOutputDot, kLastOutputDot)) output_pixel();
}

void general_dot() {
    if (ppu.w2005_delay) step_scroll_write();
    if (rendering_now() && ppu.render_count != 0) step_scroll_position();
    advance_counters();
    flags_first_phase();

    // On this alignment a change of the enables reaches the sprite unit a dot later.
    const bool enables_late = hw.align == 1;
    const bool fetch_line = on_fetch_line();
    if (!enables_late) pass_enables_to_fetches();

    set_strobes(fetch_line && rendering_shown(), ppu.dot % 2 == 1);
    if (!sm_rest) data_port_first_phase();
    hw_cart_ppu_rd(ppu.rd);

    ppu.oam_latch = ppu.oam_buffer;
    ppu.copy_v = 0;
    if (ppu.w2006_delay) step_address_write();

    oam2_rewind_first_phase();
    if (fetch_line)
        sprite_evaluation();
    else if (on_pal_refresh_line())
        refresh_oam_on_pal();

    if (enables_late) pass_enables_to_fetches();
    follow_rendering_state();
    if (ppu.w2001_delay | ppu.w2001_oam_delay | ppu.w2001_emph_delay) step_mask_write();

    advance_colour_pipelines();
    if (fetch_line) {
        if (fetches_enabled()) fetch_background();
        draw();
    } else if (ppu.dot == 0 && ppu.scanline == kPostRenderLine && fetches_enabled()) {
        dummy_fetch();
    }

    if (ppu.pd_rb) load_read_buffer();
    finish_first_phase();
}

void general_half_dot() {
    const bool shifting_dot =
        within(ppu.dot, 1, kLastPixelDot + 1) || within(ppu.dot, kLastSpriteFetchDot + 1, kLastPrefetchDot);
    if (shifting_dot && rendering_now()) shift_background();
    oam2_rewind_second_phase();
    if (ppu.commit) bg_commit();
    if (rendering_shown() || evaluation_active()) ppu.oam_buffer = ppu.oam_buffer_in;
    vblank_second_phase();
    sprite0_second_phase();

    if (sm_rest) {
        release_strobes();
    } else {
        data_port_second_phase();
        sm_rest = ppu_shortcuts_enabled && data_port_at_rest();
    }
}

// No register access is still taking effect, and no corruption is waiting to be noticed.
bool undisturbed() {
    const bool write_under_way =
        ppu.w2001_delay | ppu.w2001_oam_delay | ppu.w2001_emph_delay | ppu.w2005_delay | ppu.w2006_delay;
    const bool enables_agree = ppu.eval_bg == ppu.show_bg && ppu.eval_spr == ppu.show_spr &&
                               ppu.instant_bg == ppu.show_bg && ppu.instant_spr == ppu.show_spr;
    return sm_rest && !write_under_way && enables_agree && !ppu.skipped_dot && !oam_disable_seen() &&
           !(ppu.palc_disabled | ppu.palc_v_left);
}

// --- Blank dots ---

bool is_blank() {
    // The last dot of the line before the refresh already steps into it.
    const bool refresh_near = ppu.scanline == kPalFirstRefreshLine - 1 || on_pal_refresh_line();
    return !rendering_shown() && !refresh_near && !ppu.commit && undisturbed();
}

void blank_dot() {
    advance_counters();
    flags_first_phase();
    set_strobes(false, false);
    hw_cart_ppu_rd(false);
    ppu.oam_latch = ppu.oam_buffer;
    ppu.copy_v = 0;
    oam2_rewind_first_phase();
    follow_rendering_state();
    advance_colour_pipelines();

    if (on_fetch_line()) {
        if (ppu.dot > kLastPixelDot) sprite_evaluation();
        draw();
    }
    finish_first_phase();
}

void blank_half_dot() {
    oam2_rewind_second_phase();
    vblank_second_phase();
    sprite0_second_phase();
    release_strobes();
}

// --- Render spans ---

// A span's dots start from these: clear of the left column and of the events at the end of the line.
constexpr int kFirstSpanDot = 8;
constexpr int kLastSpanDot = 252;

bool render_span_ready() {
    if (!within(ppu.dot, kFirstSpanDot, kLastSpanDot) || !on_visible_line()) return false;
    const bool flags_settled = ppu.vset_latch1 && !(ppu.read2002 | ppu.vset | ppu.vblank_pending);
    return rendering_shown() && ppu.render_count == kRenderCountLimit && flags_settled && !ppu.oamc_pending &&
           undisturbed();
}

[[gnu::always_inline]] inline void render_span_sprite_step(bool odd_dot) {
    oam2_rewind_first_phase();
    if (ppu.dot > kLastOamClearDot) {
        if (!odd_dot) {
            object_step_write(false);
            ppu.eval_odd_corrupt = 0;
        } else {
            if (ppu.dot == kFirstEvaluationDot) begin_object_evaluation();
            object_step_read();
        }
    } else if (odd_dot) {
        clear_step_read(false);
        if (ppu.dot == kRewindForEvaluationDot) ppu.oam2_reset = kRewindPhases;
    } else {
        clear_step_write(false);
    }
}

template <unsigned step>
void render_clock_dot() {
    constexpr bool kOddDot = step % 2 == 0;
    count_dot();
    ppu.overflow_late = ppu.overflow;
    hw_cart_ppu_rd(!kOddDot);
    ppu.oam_latch = ppu.oam_buffer;
    ppu.copy_v = 0;
    render_span_sprite_step(kOddDot);
    advance_colour_pipelines();
    set_strobes(true, kOddDot);
    bg_fetch(step);
    look_up_colour(rendered_pixel(ppu.dot - 1, false, false));
    shift_sprites(false);
    output_pixel();
    finish_first_phase();
}

void render_clock_dot() {
    static constexpr void (*kSteps[kTileSize])() = {
        render_clock_dot<0>, render_clock_dot<1>, render_clock_dot<2>, render_clock_dot<3>,
        render_clock_dot<4>, render_clock_dot<5>, render_clock_dot<6>, render_clock_dot<7>};
    kSteps[fetch_step(ppu.dot + 1)]();
}

[[gnu::always_inline]] inline void render_span_half_dot() {
    shift_background();
    oam2_rewind_second_phase();
    if (ppu.commit) bg_commit();
    ppu.oam_buffer = ppu.oam_buffer_in;
    ppu.vset_latch2 = 0;
    sprite0_second_phase();
    release_strobes();
}

template <int alignment>
void render_span_tail() {
#pragma GCC unroll 12
    for (int tick = 1; tick < kNtsc.ticks_per_cycle; ++tick) {
        if (tick == kNtsc.nmi_tick) cpu_nmi_input(ppu_nmi_output());
        if (tick == kNtsc.irq_tick) apu_sample_irq();
        const int dot_tick = (tick + alignment) % kNtsc.ticks_per_dot;
        if (dot_tick == 0) render_clock_dot();
        if (dot_tick == kHalfDotTicks) render_span_half_dot();
    }
}

// --- Choosing the path ---

void decide_dot_kind() {
    if (dot_kind == kDotUndecided) dot_kind = ppu_shortcuts_enabled && is_blank() ? kDotBlank : kDotGeneral;
}

void choose_next_dot_kind() {
    if (!rendering_shown())
        dot_kind = kDotUndecided;
    else
        dot_kind = ppu_shortcuts_enabled && render_span_ready() ? kDotRenderSpan : kDotGeneral;
}

} // namespace

void reference_ppu_dot() {
    if (dot_kind == kDotRenderSpan && ppu.dot <= kLastSpanDot) return render_clock_dot();
    decide_dot_kind();
    if (dot_kind == kDotBlank) return blank_dot();
    general_dot();
    choose_next_dot_kind();
}

void reference_ppu_half_dot() {
    if (dot_kind == kDotRenderSpan) return render_span_half_dot();
    decide_dot_kind();
    if (dot_kind == kDotBlank) return blank_half_dot();
    general_half_dot();
    choose_next_dot_kind();
}

bool reference_ppu_clock_cpu_tail(unsigned alignment) {
    constexpr int kDotsPerCycle = kNtsc.ticks_per_cycle / kNtsc.ticks_per_dot;
    static constexpr void (*kTails[kNtsc.ticks_per_dot])() = {render_span_tail<0>, render_span_tail<1>,
                                                              render_span_tail<2>, render_span_tail<3>};
    if (dot_kind != kDotRenderSpan || ppu.dot > kLastSpanDot - kDotsPerCycle) return false;
    kTails[alignment]();
    return true;
}
