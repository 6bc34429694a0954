// The order of things within a dot: the general path, which is the model; the shortcut for blank dots; and
// the choice between the paths.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

#include "hardware/hw_apu/irq_sample.h"
#include "hardware/hw_machine/early_inputs.h"
#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/every_dot.h"
#include "hardware/hw_ppu/io_latch.h"
#include "hardware/hw_ppu/picture_native.h"
#include "hardware/hw_ppu/pixels.h"
#include "hardware/hw_ppu/run_check.h"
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

// `fetch_line` as on_fetch_line() has it.
void draw(bool fetch_line) {
    const bool visible = on_visible_line();
    if (visible && is_pixel_dot(ppu.dot))
        compute_pixel();
    else
        repeat_last_pixel();

    if (is_pixel_dot(ppu.dot) && fetch_line) {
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
    if (mask_write_under_way()) step_mask_write();

    const bool last_dummy_fetch = ppu.scanline == kPostRenderLine && ppu.dot == 0;
    if (fetches_enabled() && (fetch_line || last_dummy_fetch)) fetch_background(ppu.dot);
    // Asked again, not passed on from the dot's start: passing it on made the per-dot path about 4% slower
    // (run/game_batched_apu_per_dot).
    draw(on_fetch_line());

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
    const bool fetch_line = on_fetch_line();
    if (fetch_line) {
        if (ppu.dot > kLastPixelDot) sprite_evaluation();
    } else if (on_pal_refresh_line()) {
        refresh_oam_on_pal();
    }
    follow_rendering_state();
    draw(fetch_line);
    finish_first_phase();
}

void blank_half_dot() {
    // The buffer follows the sprite unit's reads of OAM while it evaluates, which on the blank path it does
    // only in PAL's refresh.
    if (on_pal_refresh_line()) ppu.oam_buffer = ppu.oam_buffer_in;
    vblank_second_phase();
    sprite0_second_phase();
}

// --- Runs of blank dots ---
// In the middle of a line a blank dot only moves the counters, the picture and the sprite unit's reads of
// OAM; every latch it sets takes the value it took on the dot before. So a run of them is a few assignments,
// but for PAL's refresh of OAM, which goes on a dot at a time.

constexpr int kLastRunDot = kLastDot - 1; // the line's end has its events

// Nothing in flight that the dots would move on, and no board or watcher to tell of each one.
bool blank_run_possible() {
    const bool flags_settled = ppu.vset_latch1 && !(ppu.vset_latch2 | ppu.vset | ppu.vblank_pending |
                                                    ppu.read2002 | ppu.s0hit_pending1 | ppu.s0hit_pending2);
    const uint16_t bus = rendering_shown() ? ppu.vbus : ppu.v;
    const bool board_hears_nothing =
        !hw_board.ppu_read_ended &&
        (!hw_cart.ppu_watch ||
         (!hw_board.ppu_address && (!hw_board.a12_changed || (bus >> 12 & 1) == hw_cart.a12)));
    return dot_kind == kDotBlank && flags_settled && board_hears_nothing && !rendering_now() &&
           !oam_disable_seen() && !(ppu.palc_disabled | ppu.palc_v_left) && !ppu.skipped_dot &&
           !cyc_background_enabled && hw_zapper.port == 0 && within(ppu.dot + 1, kFirstSpanDot, kLastRunDot);
}

// The colour pipeline and the picture over the dots `first` to `last` of the line.
void blank_run_pixels(int first, int last) {
    const bool visible = on_visible_line();
    const uint8_t backdrop = ppu.palette[in_palette(ppu.v) ? palette_index(ppu.v) : 0] & kColourMask;
    const unsigned emphasis = output_emphasis() << kIndexEmphasisShift;
    const bool drawn = visible && !ppu_picture_skipped;
    if (drawn && first <= kLastPixelDot) {
        const int end = std::min(last, kLastPixelDot);
        std::fill(hw_frame_bg + pixel_number(first - 1), hw_frame_bg + pixel_number(end), uint8_t(0));
    }
    constexpr uint32_t kEveryStage = 0x01010101;
    uint32_t stages;
    std::memcpy(&stages, ppu.color, sizeof stages);
    int dot = first;
    // Until every stage holds what the dots push from here on, the pipeline moves a dot at a time.
    for (; dot <= last; ++dot) {
        const bool composed = visible && is_pixel_dot(dot);
        const uint8_t pushed = composed ? backdrop : uint8_t(stages);
        if (stages == pushed * kEveryStage) break;
        stages = stages << 8 | pushed;
        if (drawn && is_output_dot(dot))
            hw_frame_index[pixel_number(dot - kFirstOutputDot)] =
                apply_greyscale(uint8_t(stages >> 24)) | emphasis;
    }
    if (pn_tiles_planted_fault == PnTilesFault::kBlankRun) [[unlikely]]
        stages ^= 1;
    std::memcpy(ppu.color, &stages, sizeof stages);
    if (!drawn || dot > last) return;
    const int from = std::max(dot, kFirstOutputDot), to = std::min(last, kLastOutputDot);
    if (from > to) return;
    const uint16_t index = apply_greyscale(uint8_t(stages >> 24)) | emphasis;
    std::fill(hw_frame_index + pixel_number(from - kFirstOutputDot),
              hw_frame_index + pixel_number(to - kFirstOutputDot) + 1, index);
}

// The sprite unit over the same dots: its X counters run on the pixel dots, and it reads OAM after them.
void blank_run_sprites(int first, int last) {
    if (!on_fetch_line()) return;
    if (first <= kLastPixelDot) {
        count_down_sprite_x(unsigned(std::min(last, kLastPixelDot) - first + 1));
    }
    if (last <= kLastPixelDot) return;
    if (first <= kLastSpriteFetchDot) ppu.cur_has_s0 = ppu.next_has_s0;
    ppu.oam_buffer_in = ppu.oam[ppu.oam_addr];
    if (within(kRewindForClearDot, first, last)) std::memset(ppu.spr_x, 0, sizeof ppu.spr_x);
}

// PAL's refresh of OAM over the dots `first` to `last`, a dot at a time: the sprite unit's reads and writes,
// and what each dot takes of the flags that the search may set.
void refresh_oam_over(int first, int last) {
    for (int dot = first; dot <= last; ++dot) {
        ppu.dot = uint16_t(dot);
        latch_sprite_flags();
        ppu.oam_latch = ppu.oam_buffer;
        refresh_oam_on_pal();
        const bool stale = dot == last && pn_tiles_planted_fault == PnTilesFault::kRefresh;
        if (!stale) [[likely]]
            ppu.oam_buffer = ppu.oam_buffer_in;
    }
}

// Up to `most` blank dots, both phases each, within the line's middle; returns how many.
unsigned run_blank_dots(unsigned most) {
    const unsigned dots = std::min<unsigned>(most, unsigned(kLastRunDot - ppu.dot));
    const int first = ppu.dot + 1, last = ppu.dot + int(dots);
    hr_dot_kind[kDotBlank] += dots;
    if (on_pal_refresh_line()) {
        refresh_oam_over(first, last);
    } else {
        latch_sprite_flags();
        ppu.oam_latch = ppu.oam_buffer;
    }
    ppu.dot = uint16_t(last);
    ppu.nat.nat_clock += dots;

    ppu.vset_latch1 = 1;
    ppu.blnk_latch = 1;
    ppu.ale = ppu.rd = 0;
    // Each dot takes the palette strobe from the bus as the dot before left it.
    if (rendering_shown()) {
        ppu.pal_enable = in_palette(ppu.vbus);
        ppu.render_count = uint8_t(std::min<unsigned>(kRenderCountLimit, ppu.render_count + dots));
    } else {
        ppu.pal_enable = in_palette(dots > 1 ? ppu.v : ppu.vbus);
        ppu.vbus = ppu.v;
        ppu.render_count = 0;
    }
    blank_run_sprites(first, last);
    blank_run_pixels(first, last);
    io_bus_decay_span(dots);
    return dots;
}

// --- Choosing the path ---

// No register access is still taking effect, and no corruption is waiting to be noticed.
bool undisturbed() {
    const bool write_under_way = mask_write_under_way() | ppu.w2005_delay | ppu.w2006_delay | ppu.copy_v;
    const bool enables_agree = ppu.eval_bg == ppu.show_bg && ppu.eval_spr == ppu.show_spr &&
                               ppu.instant_bg == ppu.show_bg && ppu.instant_spr == ppu.show_spr;
    return sm_rest && !write_under_way && enables_agree && !oam_disable_seen() &&
           !(ppu.palc_disabled | ppu.palc_v_left);
}

// PAL's refresh of OAM in vertical blank is the one thing a blank dot's sprite unit does there.
bool is_blank() {
    return !rendering_now();
}

bool render_span_ready() {
    const bool flags_settled =
        ppu.vset_latch1 && !(ppu.vset_latch2 | ppu.vset | ppu.vblank_pending | ppu.read2002);
    return on_visible_line() && rendering_shown() && ppu.render_count == kRenderCountLimit && flags_settled &&
           ppu.dot >= kFirstSpanDot - 1 && !ppu.oamc_pending;
}

// The pre-render line, rendering, and nothing under way: its dots after the line's events may run as a
// span's.
bool pre_render_span_ready() {
    const bool flags_settled =
        ppu.vset_latch1 && !(ppu.vset_latch2 | ppu.vset | ppu.vblank_pending | ppu.read2002);
    return ppu_shortcuts_enabled && dot_kind == kDotGeneral && on_pre_render_line() && rendering_shown() &&
           ppu.render_count == kRenderCountLimit && flags_settled &&
           within(ppu.dot, kFirstSpanDot - 1, kLastDot - 1) &&
           !(ppu.oamc_pending | ppu.oam2_reset | ppu.skipped_dot) && undisturbed();
}

// Between two dots, when the second phase has left nothing half done. Inlined: without the shortcuts its
// first test is all it asks.
[[gnu::always_inline]] inline DotKind choose_dot_kind() {
    if (!ppu_shortcuts_enabled || ppu.oam2_reset != 0 || ppu.skipped_dot) return kDotGeneral;
    if (render_span_ready()) return undisturbed() ? kDotRenderSpan : kDotGeneral;
    return is_blank() && undisturbed() ? kDotBlank : kDotGeneral;
}

// --- The start of a rendered line ---
// Dots 0-2 of a visible line that follows one, rendering on and nothing under way since the span of the line
// before: the general path less what cannot happen there (no write lands, the $2007 sequencer rests, `v`
// does not step and the enables agree).

template <int dot>
void line_start_dot() {
    advance_counters();
    flags_first_phase();
    set_strobes(true);
    hw_cart_ppu_rd(ppu.rd);
    ppu.oam_latch = ppu.oam_buffer;
    ppu.copy_v = 0;
    oam2_rewind_first_phase();
    sprite_evaluation();
    fetch_background(dot);
    draw(on_fetch_line());
    if (ppu.pd_rb) load_read_buffer();
    finish_first_phase();

    const bool shift_left_out = dot == 1 && pn_tiles_planted_fault == PnTilesFault::kLineStart;
    if (is_shifting_dot(dot) && !shift_left_out) shift_background();
    oam2_rewind_second_phase();
    if (ppu.commit) bg_commit(dot);
    ppu.oam_buffer = ppu.oam_buffer_in;
    vblank_second_phase();
    sprite0_second_phase();
    ppu.ale = ppu.wr = 0;
}

// At the last dot of a visible line whose span ran to its end, the next line visible too.
bool line_start_possible(unsigned most) {
    return pn_tiles_enabled && dot_kind == kDotRenderSpan && ppu.dot == kLastDot &&
           ppu.scanline + 1 < kScreenHeight && most >= unsigned(kFirstSpanDot) && rendering_shown() &&
           ppu.render_count == kRenderCountLimit && !(ppu.oamc_pending | ppu.oam2_reset) && undisturbed();
}

// --- The start of a rendered line in one go ---
// Dots 0-8 where no board follows the bus but for A12, its fetches read memory as it stands and nothing looks
// at the pixels as they are made: the three units of the line side by side, each with what the dots would
// have shown it. The sprite unit clears four cells of secondary OAM, the background fetches the line's third
// tile, and the pixels of the first tile come from the shifters as the line before left them.

constexpr unsigned kLineStartDots = kTileSize + 1;

bool line_start_in_one_go(unsigned most) {
    return most >= kLineStartDots && ppu_shortcuts_enabled && !hw_board.ppu_address && plain_video_memory() &&
           hw_zapper.port == 0 && !cyc_background_enabled && !(ppu.vset | ppu.vblank_pending | ppu.wr);
}

// Dots 1-8 of the sprite unit and the background, both phases each; `clock` is dot 0's. The clear reads $FF
// on each odd dot and writes it to secondary OAM on the next. The fetches read memory as it stands and leave
// the bus, the latch and the pattern address as the last of them does; A12 falls for the nametable as dot 1
// ends and shows the pattern table as dot 5 does, before the reads that follow.
void first_tile_fetches(bool a12_heard, uint64_t clock) {
    ppu.oam2_addr = ppu.eval_tick = ppu.eval_wrapped = 0;
    constexpr unsigned kClearedCells = kTileSize / 2;
    if (ppu.oam2_full) [[unlikely]] {
        oam2_cell() = 0xFF; // the address stays
    } else {
        std::memset(ppu.oam2, 0xFF, kClearedCells);
        ppu.oam2_addr = kClearedCells;
    }
    ppu.oam_buffer_in = 0xFF;

    if (a12_heard && pn_tiles_planted_fault != PnTilesFault::kFirstA12) [[unlikely]] {
        ppu.vbus = nametable_address();
        tell_dot_a12(clock + 1);
    }
    const uint8_t tile = nametable_cell(nametable_address());
    const uint8_t quadrant = attribute_quadrant(nametable_cell(attribute_address()));
    copy_bits(ppu.par_chr, tile << kPatternTileShift, kPatternTile);
    const uint16_t low_address = bg_pattern_address(0);
    if (a12_heard) [[unlikely]] {
        ppu.vbus = low_address;
        tell_dot_a12(clock + 5);
    }
    const bool wrong_plane = pn_tiles_planted_fault == PnTilesFault::kFirstFetch;
    const uint8_t low = hw_cart_chr_peek(low_address);
    const uint8_t high =
        hw_cart_chr_peek(wrong_plane ? low_address : uint16_t(low_address | kPatternHighPlane));
    leave_fetched_tile(low_address, low, high, quadrant);
    const uint32_t next_tile = ppu_hle_spread8[high] << 1 | ppu_hle_spread8[low];
    store_shifter(kPatternShifter, uint32_t(ppu.bg_hi) << 16 | next_tile);
    ppu.attr_latch = quadrant;
    increment_coarse_x();
}

[[gnu::flatten]] void first_tile_in_one_go() {
    // Dot 0, whose only events are those of a visible line's start: the sprite unit's step before the clear
    // moves the address of secondary OAM, and the fetch starts on the pattern of the tile of dots 337-340,
    // the strobes latching nothing.
    advance_counters();
    flags_first_phase();
    set_strobes(true);
    ppu.oam_latch = ppu.oam_buffer;
    ppu.copy_v = 0;
    advance_oam2_addr();
    ppu.vbus = bg_pattern_address(0);
    repeat_last_pixel();
    const bool a12_heard = hw_cart.ppu_watch && hw_board.a12_changed;
    const uint64_t clock = ppu.nat.nat_clock;
    if (a12_heard) [[unlikely]]
        tell_dot_a12(clock);
    if (ppu.commit) bg_commit(0);
    ppu.oam_buffer = ppu.oam_buffer_in;
    vblank_second_phase();
    sprite0_second_phase();
    // The first dot's events; the second clears the skip, which a line after a visible one never has.
    record_frame_line();
    ppu.skipped_dot = 0;

    // Dots 1-8. The pixels read the shifters, which only the fetch of dot 8 loads, after they shift.
    const unsigned missed_shift = pn_tiles_planted_fault == PnTilesFault::kLineStart;
    const unsigned hit = span_piece_pixels(0, kTileSize, missed_shift);
    first_tile_fetches(a12_heard, clock);
    // Each dot reads $FF and writes what the one before read.
    ppu.oam_latch = ppu.oam_buffer = ppu.oam_buffer_in;
    if (hit != 0 || ppu.s0hit_pending1 | ppu.s0hit_pending2) [[unlikely]] {
        for (unsigned dot = 1; dot <= unsigned(kTileSize); ++dot) {
            if (dot == hit) ppu.s0hit_pending1 = 1;
            sprite0_second_phase();
        }
    } else {
        ppu.s0hit_late = ppu.s0hit;
    }
    ppu.ale = ppu.wr = 0;
    ppu.dot = uint16_t(kTileSize);
    ppu.nat.nat_clock += kTileSize;
    io_bus_decay_span(kLineStartDots);
    hr_dot_kind[kDotRenderSpan] += kTileSize + 1 - kFirstSpanDot;
}

// Dots 0-2, then the span's dots up to the first tile, within `most`; returns how many.
unsigned run_line_start(unsigned most) {
    if (line_start_in_one_go(most)) {
        // What made the line start possible keeps the dots on the span's path.
        first_tile_in_one_go();
        return kLineStartDots;
    }
    line_start_dot<0>();
    line_start_dot<1>();
    line_start_dot<2>();
    dot_kind = choose_dot_kind();
    return kFirstSpanDot + render_span_dots(dots_before_tiles(most - kFirstSpanDot));
}

} // namespace

void reference_ppu_dot() {
    if (ppu.dot == kLastDot) [[unlikely]]
        dot_kind = kDotGeneral; // no shortcut leads into the next line
    if (dot_kind == kDotRenderSpan) {
        // A read of $2002 that came in since the span's path was chosen lands on this dot, as it would on the
        // general path's, and leaves the span going.
        if (ppu.read2002) [[unlikely]]
            ppu.read2002 = ppu.vblank = 0;
        render_clock_dot();
    } else if (dot_kind == kDotBlank)
        blank_dot();
    else
        general_dot();
}

// Called, not inlined into the clock's tick loops: so the per-dot path runs about 7% faster, on the same
// instructions (run/game_batched_apu_per_dot).
[[gnu::noinline]] void reference_ppu_half_dot() {
    if (dot_kind == kDotRenderSpan) {
        render_span_half_dot();
    } else if (dot_kind == kDotBlank) {
        blank_half_dot();
    } else {
        general_half_dot();
        dot_kind = choose_dot_kind();
    }
}

unsigned dot_exact::blank_dots_in_bulk(unsigned most) {
    if (!pn_tiles_enabled || !blank_run_possible()) return 0;
    if (!pn_tiles_checked) [[likely]]
        return run_blank_dots(most);
    // What the dot entry runs for each of them: no dot of the run is the line's last.
    const auto step = [](unsigned dots) {
        for (unsigned i = 0; i < dots; ++i) {
            blank_dot();
            blank_half_dot();
        }
        return dots;
    };
    return checked_run(run_blank_dots, step, most, "blank dots");
}

unsigned dot_exact::pre_render_dots_in_bulk(unsigned most) {
    if (!pn_tiles_enabled || !pre_render_span_ready()) return 0;
    if (!pn_tiles_checked) [[likely]]
        return pre_render_span_dots(most);
    // What the dot entry runs for each of them: the general path, which the dots of the line keep.
    const auto step = [](unsigned dots) {
        for (unsigned i = 0; i < dots; ++i) {
            general_dot();
            general_half_dot();
            dot_kind = choose_dot_kind();
        }
        return dots;
    };
    return checked_run(pre_render_span_dots, step, most, "pre-render dots");
}

void dot_exact::choose_dot_path() {
    dot_kind = pn_tiles_planted_fault == PnTilesFault::kOamPath ? kDotBlank : choose_dot_kind();
}

unsigned dot_exact::render_line_start(unsigned most) {
    if (!line_start_possible(most)) return 0;
    if (!pn_tiles_checked) [[likely]]
        return run_line_start(most);
    // What the dot entry runs for each of them.
    const auto step = [](unsigned dots) {
        for (unsigned i = 0; i < dots; ++i) {
            reference_ppu_dot();
            reference_ppu_half_dot();
        }
        return dots;
    };
    return checked_run(run_line_start, step, most, "line start");
}

namespace {

// Ticks 1-11 of an NTSC cycle in which every phase is a blank dot's, as the clock's ticks run them: the
// sampling of NMI and IRQ first in their ticks, then the tick's phase.
template <int alignment>
void blank_tail() {
#pragma GCC unroll 12
    for (int tick = 1; tick < kNtsc.ticks_per_cycle; ++tick) {
        if (tick == kNtsc.nmi_tick) hw_sample_early_inputs();
        if (tick == kNtsc.irq_tick) apu_sample_irq();
        const int dot_tick = (tick + alignment) % kNtsc.ticks_per_dot;
        if (dot_tick == 0)
            blank_dot();
        else if (dot_tick == kHalfDotTicks)
            blank_half_dot();
    }
}

// The same where the cycle's whole dots may run as a run of blank dots: these move nothing that the interrupt
// inputs show, so the inputs are sampled before them. The second phase of the dot under way comes first, and
// the first phase of one that ends in the next cycle last; neither disturbs the run.
template <int alignment>
void blank_cycle_tail() {
    constexpr bool kUnderWay = alignment < kHalfDotTicks;
    constexpr bool kEndsLater = alignment == 1 || alignment == kHalfDotTicks;
    constexpr unsigned kWholeDots = (alignment == 0 ? 2 : 3) - kEndsLater;
    if (kUnderWay) blank_half_dot();
    hw_sample_early_inputs();
    apu_sample_irq();
    const bool short_run = alignment == 0 && hw_clock_planted_fault == HwClockFault::kBlankRun;
    run_blank_dots(kWholeDots - short_run);
    if (kEndsLater) blank_dot();
}

} // namespace

// The blank path goes on through the cycle: it is never left within a line, and the dots stop short of the
// line's last, where the general path takes over, and of its first events, which may hand the PPU over.
bool reference_ppu_clock_blank_tail(unsigned alignment) {
    static constexpr std::array kTails = {blank_tail<0>, blank_tail<1>, blank_tail<2>, blank_tail<3>};
    static constexpr std::array kRunTails = {blank_cycle_tail<0>, blank_cycle_tail<1>, blank_cycle_tail<2>,
                                             blank_cycle_tail<3>};
    const int first_phases = alignment == 0 ? 2 : 3;
    if (dot_kind != kDotBlank || ppu.dot < 1 || ppu.dot + first_phases >= kLastDot) return false;
    const bool misplaced = alignment == 0 && hw_clock_planted_fault == HwClockFault::kBlankTail;
    if (blank_run_possible() && !misplaced)
        kRunTails[alignment]();
    else
        kTails[misplaced ? 3 : alignment]();
    return true;
}
