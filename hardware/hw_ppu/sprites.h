// The sprite unit: its step of each dot, the fetches that load the eight output slots, and the slots.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "hardware/hw_ppu/background.h"
#include "hardware/hw_ppu/sprite_evaluation.h"

namespace dot_exact {

// Secondary OAM is rewound for each of its three uses: evaluation, the fetches and the next clear.
constexpr int kRewindForEvaluationDot = 63;
constexpr int kRewindForFetchesDot = 255;
constexpr int kRewindForClearDot = 339;
constexpr uint8_t kRewindPhases = 3;

constexpr bool is_rewind_dot(int dot) {
    return dot == kRewindForEvaluationDot || dot == kRewindForFetchesDot || dot == kRewindForClearDot;
}

// --- Dots 257-340 ---

constexpr uint8_t reverse_bits(uint8_t byte) {
    byte = (byte & 0xF0) >> 4 | (byte & 0x0F) << 4;
    byte = (byte & 0xCC) >> 2 | (byte & 0x33) << 2;
    return (byte & 0xAA) >> 1 | (byte & 0x55) << 1;
}

[[gnu::always_inline]] inline uint16_t sprite_pattern_address(uint16_t plane) {
    const unsigned row = ppu.load_attr & kSpriteFlipY ? ~ppu.sprite_row : ppu.sprite_row;
    if (!ppu.sprite16) return par_context(ppu.sprite_table, plane, row & kPatternRow);

    // A tall sprite is a pair of tiles, and bit 0 of its number picks the table instead.
    copy_bits(ppu.par_chr, row / kTileSize << kPatternTileShift, 1 << kPatternTileShift);
    return par_context(ppu.load_tile & 1, plane, row & kPatternRow);
}

// Empty slots are fetched like any other, which is what boards count lines by.
inline uint8_t fetch_sprite_plane(unsigned slot, uint16_t plane) {
    const uint8_t pixels = read_latched(sprite_pattern_address(plane));
    if (ppu.sprite_row >= sprite_height()) return 0;
    return ppu.spr_attr[slot] & kSpriteFlipX ? reverse_bits(pixels) : pixels;
}

// `oam_buffer` trails the secondary OAM address by a dot. The bus meanwhile repeats the background's rhythm,
// with two nametable fetches whose data goes nowhere.
inline void sprite_fetch(unsigned step) {
    const unsigned slot = (ppu.dot - kFirstSpriteFetchDot) / unsigned(kTileSize);
    ppu.oam_addr = 0;
    ppu.oam_buffer_in = oam2_cell();
    switch (step) {
    case 0:
        ppu.vbus = nametable_address();
        advance_oam2_addr();
        break;
    case 1:
        ppu.sprite_row = row_in_sprite(ppu.oam_buffer);
        fetch_for_commit(nametable_address(), kCommitTile);
        advance_oam2_addr();
        break;
    case 2:
        ppu.load_tile = ppu.oam_buffer;
        ppu.vbus = nametable_address();
        advance_oam2_addr();
        break;
    case 3:
        ppu.spr_attr[slot] = ppu.load_attr = ppu.oam_buffer;
        fetch_for_commit(nametable_address(), kCommitTile);
        break;
    case 4:
        ppu.spr_x[slot] = ppu.oam_buffer;
        ppu.vbus = sprite_pattern_address(0);
        break;
    case 5: ppu.spr_lo[slot] = fetch_sprite_plane(slot, 0); break;
    case 6: ppu.vbus = sprite_pattern_address(kPatternHighPlane); break;
    case 7:
        ppu.spr_hi[slot] = fetch_sprite_plane(slot, kPatternHighPlane);
        advance_oam2_addr();
        break;
    }
}

inline void load_sprite_slots(int dot) {
    ppu.cur_has_s0 = ppu.next_has_s0;
    // The fetches read secondary OAM alone, so a switch-off that reaches the OAM logic now leaves OAM intact:
    // only the clear and the search leave a row of it selected (AccuracyCoin, "OAM Corruption", sees those).
    if (ppu.oamc_disabled) ppu.oamc_disabled = ppu.oamc_disabled_now = 0;

    if (ppu.rd) latch_low_address();
    if (fetches_enabled())
        sprite_fetch(fetch_step(dot));
    else
        object_step_read();
    latch_after_fetch();
}

inline void finish_sprite_line() {
    if (oam_disable_seen()) record_oam_disable();
    if (rendering_shown()) {
        ppu.oam_buffer_in = oam2_cell();
        return;
    }
    object_step_read();
    // The signal that starts the X counters needs rendering; without it every slot draws from column 0.
    if (ppu.dot == kRewindForClearDot) std::memset(ppu.spr_x, 0, sizeof ppu.spr_x);
}

// --- The step of a dot ---

// On visible lines and the pre-render line.
inline void sprite_evaluation() {
    if (ppu.oamc_pending && oam_rendering_resumed()) [[unlikely]]
        apply_oam_corruption();

    const int dot = ppu.dot;
    if (dot <= kLastOamClearDot)
        eval_clear(!on_visible_line());
    else if (dot <= kLastPixelDot)
        eval_objects(!on_visible_line());
    else if (dot <= kLastSpriteFetchDot)
        load_sprite_slots(dot);
    else
        finish_sprite_line();

    if (is_rewind_dot(dot) && fetches_enabled()) ppu.oam2_reset = kRewindPhases;
}

inline void refresh_oam_on_pal() {
    if (ppu.dot <= kLastOamClearDot)
        eval_clear(false);
    else if (ppu.dot <= kLastPixelDot)
        eval_objects(false);
    else if (ppu.dot <= kLastSpriteFetchDot)
        ppu.oam_addr = 0;
}

// The countdown runs in both phases, but only a second phase acts on its end.
inline void oam2_rewind_first_phase() {
    if (ppu.oam2_reset != 0) --ppu.oam2_reset;
}

inline void oam2_rewind_second_phase() {
    if (expires(ppu.oam2_reset)) ppu.oam2_addr = ppu.oam2_full = 0;
}

// --- The output slots ---

// One byte of each slot. All eight work in parallel, here as in the chip; a comparison gives $FF or 0 in
// each.
using Slots [[gnu::vector_size(kSpriteSlots)]] = uint8_t;

inline Slots load_slots(const uint8_t (&bytes)[kSpriteSlots]) {
    Slots slots;
    std::memcpy(&slots, bytes, sizeof slots);
    return slots;
}

inline void store_slots(uint8_t (&bytes)[kSpriteSlots], Slots slots) {
    std::memcpy(bytes, &slots, sizeof slots);
}

// The skipped dot also skips the signal that starts the X counters, so for one pixel every slot is active.
inline Slots active_slots(bool skipped_dot) {
    return skipped_dot ? ~Slots{} : Slots(load_slots(ppu.spr_x) == 0);
}

// The lowest slot that shows an opaque pixel, or kSpriteSlots.
inline unsigned front_sprite(bool skipped_dot) {
    const Slots opaque = (load_slots(ppu.spr_lo) | load_slots(ppu.spr_hi)) & active_slots(skipped_dot) & 0x80;
    return std::countr_zero(std::bit_cast<uint64_t>(opaque)) / 8;
}

// As an index into the palette.
inline unsigned sprite_pixel(unsigned slot) {
    const unsigned pixel = (ppu.spr_hi[slot] >> 7) << 1 | ppu.spr_lo[slot] >> 7;
    return kPaletteSize / 2 | (ppu.spr_attr[slot] & kSpritePalette) << 2 | pixel;
}

inline void count_down_sprite_x() {
    const Slots x = load_slots(ppu.spr_x);
    store_slots(ppu.spr_x, x + Slots(x != 0)); // $FF is minus one
}

// The X counters over `pixels` pixels in which no slot shows: each counts down and stops at 0, all eight at
// once.
inline void count_down_sprite_x(unsigned pixels) {
    const Slots x = load_slots(ppu.spr_x), step = Slots{} + uint8_t(std::min(pixels, 255u));
    store_slots(ppu.spr_x, (x - step) & Slots(x > step));
}

inline void shift_plane(uint8_t (&plane)[kSpriteSlots], Slots active) {
    const Slots pixels = load_slots(plane);
    store_slots(plane, pixels + (pixels & active)); // doubling is the left shift
}

// With rendering shown; without it only the counters run.
inline void shift_sprites(bool skipped_dot) {
    const Slots active = active_slots(skipped_dot);
    shift_plane(ppu.spr_lo, active);
    shift_plane(ppu.spr_hi, active);
    if (!skipped_dot) count_down_sprite_x();
}

} // namespace dot_exact
