// The order of things within a dot: the general path, which is the model; the shortcut for blank dots; and
// the choice between the paths.
#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/every_dot.h"
#include "hardware/hw_ppu/picture_native.h"
#include "hardware/hw_ppu/pixels.h"
#include "hardware/hw_ppu/tiles.h"

using namespace dot_exact;

DotKind dot_kind = kDotGeneral;
bool sm_rest;
bool ppu_shortcuts_enabled = true;
uint64_t hr_dot_kind[6];

namespace {

// --- The counters and the status flags ---

// The odd-frame skip goes by the enables as the last dot's fetch saw them, so a $2001 write that lands on
// that very dot is too late; on alignment 2, whose writes land a dot later, by the enables as the picture has
// them (ppu_vbl_nmi/10-even_odd_timing on every alignment).
bool skip_sees_rendering() {
    return hw.align == 2 ? rendering_shown() : fetches_enabled();
}

void start_next_line() {
    ppu.dot = 0;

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

    if (ppu.scanline == 0 && ppu.odd_frame && skip_sees_rendering() && !hw_region_timing.pal) {
        ppu.dot = 1;
        ppu.skipped_dot = 1;
    }
}

void record_frame_line() {
    if (ppu_picture_skipped) [[unlikely]]
        return;
    if (ppu_native_on) ++pn_hr_lines_drawn;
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
        ++(pn_native_frame() ? picture_native_frames : picture_emulated_frames);
        hw_frame_end_hit = hw_frame_done = true;
        pn_take_back();
        pn_frame_ended();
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
    if (ppu.dot == kLastDot && ppu.scanline == pre_render_line() - 1) {
        ppu.odd_frame ^= 1;
        pn_choose_drawing();
    }
}

void flags_first_phase() {
    latch_sprite_flags();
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

// --- The bus ---

void set_strobes(bool rendering) {
    ppu.blnk_latch = !rendering;
    ppu.pal_enable = !rendering && in_palette(ppu.vbus);
    if (rendering)
        set_rendering_strobes(ppu.dot);
    else
        ppu.ale = ppu.rd = 0;
}

// --- The general path ---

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

void draw() {
    const bool visible = on_visible_line();
    if (visible && is_pixel_dot(ppu.dot))
        compute_pixel();
    else
        repeat_last_pixel();

    if (is_pixel_dot(ppu.dot) && on_fetch_line()) {
        if (rendering_shown())
            shift_sprites(ppu.skipped_dot);
        else if (!ppu.skipped_dot)
            count_down_sprite_x();
    }
    if (visible && is_output_dot(ppu.dot)) output_pixel();
}

[[gnu::flatten, gnu::noinline]] void general_dot() {
    ++hr_dot_kind[kDotGeneral];
    if (ppu.w2005_delay) step_scroll_write();
    if (rendering_now() && ppu.render_count != 0) step_scroll_position(ppu.dot, !on_visible_line());
    advance_counters();
    flags_first_phase();

    // On this alignment a change of the enables reaches the sprite unit a dot later.
    const bool enables_late = hw.align == 1;
    const bool fetch_line = on_fetch_line();
    if (!enables_late) pass_enables_to_fetches();

    set_strobes(fetch_line && rendering_shown());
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

    const bool last_dummy_fetch = ppu.scanline == kPostRenderLine && ppu.dot == 0;
    if (fetches_enabled() && (fetch_line || last_dummy_fetch)) fetch_background(ppu.dot);
    draw();

    if (ppu.pd_rb) load_read_buffer();
    finish_first_phase();
}

[[gnu::flatten, gnu::noinline]] void general_half_dot() {
    // Unlike `v`, the shifters move on the very dot that enables rendering (AccuracyCoin, "BG Serial In").
    if (is_shifting_dot(ppu.dot) && rendering_now()) shift_background();
    oam2_rewind_second_phase();
    if (ppu.commit) bg_commit(ppu.dot);
    if (rendering_shown() || evaluation_active()) ppu.oam_buffer = ppu.oam_buffer_in;
    vblank_second_phase();
    sprite0_second_phase();

    if (sm_rest) {
        ppu.ale = ppu.wr = 0;
    } else {
        data_port_second_phase();
        sm_rest = ppu_shortcuts_enabled && data_port_at_rest();
    }
}

// --- Blank dots ---

[[gnu::flatten, gnu::noinline]] void blank_dot() {
    ++hr_dot_kind[kDotBlank];
    advance_counters();
    flags_first_phase();
    set_strobes(false);
    hw_cart_ppu_rd(false);
    ppu.oam_latch = ppu.oam_buffer;
    if (ppu.dot > kLastPixelDot && on_fetch_line()) sprite_evaluation();
    follow_rendering_state();
    draw();
    finish_first_phase();
}

void blank_half_dot() {
    vblank_second_phase();
    sprite0_second_phase();
}

// --- Choosing the path ---

// No register access is still taking effect, and no corruption is waiting to be noticed.
bool undisturbed() {
    const bool write_under_way = ppu.w2001_delay | ppu.w2001_oam_delay | ppu.w2001_emph_delay |
                                 ppu.w2005_delay | ppu.w2006_delay | ppu.copy_v;
    const bool enables_agree = ppu.eval_bg == ppu.show_bg && ppu.eval_spr == ppu.show_spr &&
                               ppu.instant_bg == ppu.show_bg && ppu.instant_spr == ppu.show_spr;
    return sm_rest && !write_under_way && enables_agree && !oam_disable_seen() &&
           !(ppu.palc_disabled | ppu.palc_v_left);
}

bool is_blank() {
    return !rendering_now() && !on_pal_refresh_line();
}

bool render_span_ready() {
    const bool flags_settled =
        ppu.vset_latch1 && !(ppu.vset_latch2 | ppu.vset | ppu.vblank_pending | ppu.read2002);
    return on_visible_line() && rendering_shown() && ppu.render_count == kRenderCountLimit && flags_settled &&
           ppu.dot >= kFirstSpanDot - 1 && !ppu.oamc_pending;
}

// Between two dots, when the second phase has left nothing half done.
DotKind choose_dot_kind() {
    if (!ppu_shortcuts_enabled || ppu.oam2_reset != 0 || ppu.skipped_dot) return kDotGeneral;
    if (render_span_ready()) return undisturbed() ? kDotRenderSpan : kDotGeneral;
    return is_blank() && undisturbed() ? kDotBlank : kDotGeneral;
}

} // namespace

void reference_ppu_dot() {
    if (ppu.dot == kLastDot) [[unlikely]]
        dot_kind = kDotGeneral; // no shortcut leads into the next line
    if (dot_kind == kDotRenderSpan)
        render_clock_dot();
    else if (dot_kind == kDotBlank)
        blank_dot();
    else
        general_dot();
}

void reference_ppu_half_dot() {
    if (dot_kind == kDotRenderSpan) {
        render_span_half_dot();
    } else if (dot_kind == kDotBlank) {
        blank_half_dot();
    } else {
        general_half_dot();
        dot_kind = choose_dot_kind();
    }
}
