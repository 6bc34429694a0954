// Dots 0-256 of the sprite unit: secondary OAM is cleared, then filled with the sprites of the next line.
// OAM is read on odd dots and secondary OAM written on even ones; a $2004 read sees that traffic.
#pragma once

#include <cstdint>

#include "hardware/hw_ppu/raster.h"
#include "hardware/hw_ppu/register_bits.h"

namespace dot_exact {

constexpr int kFirstEvaluationDot = kLastOamClearDot + 1;
constexpr int kSprite0EvaluationDot = kFirstEvaluationDot + 1;

inline bool evaluation_active() {
    return fetches_enabled() || on_pal_refresh_line();
}

inline unsigned sprite_height() {
    return ppu.sprite16 ? 2 * kTileSize : kTileSize;
}

inline bool covers_line(uint8_t y) {
    return unsigned(ppu.scanline - y) < sprite_height();
}

// The comparator sees only eight bits of the line, which makes the NTSC pre-render line a second line 5.
inline uint16_t row_in_sprite(uint8_t y) {
    return (on_pal_refresh_line() ? ppu.scanline : ppu.scanline & 0xFF) - y;
}

constexpr uint8_t sprite_start(unsigned address) {
    return address & ~(kSpriteBytes - 1);
}

inline uint8_t& oam2_cell() {
    return ppu.oam2[ppu.oam2_addr];
}

inline void move_oam2_addr(unsigned address) {
    ppu.oam2_addr = address % kSecondaryOamSize;
    if (address >= kSecondaryOamSize) ppu.oam2_full = 1;
}

inline void advance_oam2_addr() {
    if (!ppu.oam2_full) move_oam2_addr(ppu.oam2_addr + 1);
}

// A store through $2004 while OAM is free. The attribute byte has no bits 2-4.
inline void store_oam(uint8_t value) {
    if (ppu.oam_addr % kSpriteBytes == kSpriteAttributes) value &= kSpriteAttributeBits;
    ppu.oam[ppu.oam_addr++] = value;
}

// --- OAM corruption ---
// Disabling rendering leaves the row that secondary OAM was addressing selected. When rendering resumes, row
// 0 is copied over it.

inline bool oam_disable_seen() {
    return ppu.oamc_disabled | ppu.oamc_disabled_now;
}

inline void arm_oam_corruption() {
    ppu.oamc_pending = 1;
    ppu.oamc_disabled = 0;
    ppu.oamc_disabled_now = 0;
}

inline void record_oam_disable() {
    arm_oam_corruption();
    ppu.oamc_index = ppu.oam2_addr;
}

inline void record_disable_in_evaluation(bool pre_render) {
    const bool inside_sprite = ppu.oam2_addr % kSpriteBytes != 0;
    if (inside_sprite && !ppu.eval_wrapped && !pre_render)
        move_oam2_addr(sprite_start(ppu.oam2_addr + kSpriteBytes));
    record_oam_disable();
    if (ppu.dot == kLastPixelDot) ppu.oamc_index = !ppu.eval_odd_corrupt;
}

// The enables stay set for a few dots after the very write that armed the corruption. That does not count as
// resuming (AccuracyCoin, "OAM Corruption").
inline bool oam_rendering_resumed() {
    const bool disable_under_way = ppu.w2001_delay != 0 && !has_bit(ppu.w2001_value, kMaskEnables);
    return (ppu.instant_bg | ppu.instant_spr) && !disable_under_way;
}

inline void apply_oam_corruption() {
    constexpr unsigned kRowSize = kOamSize / kSecondaryOamSize;
    if (!ppu.oamc_reenabled) {
        const unsigned row = ppu.oamc_index % kSecondaryOamSize;
        for (unsigned i = 0; i < kRowSize; ++i)
            ppu.oam[row * kRowSize + i] = ppu.oam[i];
        ppu.oam2[row] = ppu.oam2[0];
    }
    ppu.oamc_pending = 0;
    ppu.oamc_reenabled = 0;
}

// --- Dots 0-64 ---

inline void clear_step_read(bool pre_render) {
    ppu.oam_buffer_in = pre_render ? oam2_cell() : 0xFF;
}

inline void clear_step_write(bool pre_render) {
    if (!pre_render) oam2_cell() = ppu.oam_buffer;
    advance_oam2_addr();
}

inline void eval_clear(bool pre_render) {
    const bool odd_dot = ppu.dot % 2 == 1;
    if (!evaluation_active()) {
        if (!odd_dot && ppu.dot != 0 && oam_disable_seen()) record_oam_disable();
    } else if (ppu.dot == 0) {
        advance_oam2_addr();
    } else if (odd_dot) {
        clear_step_read(pre_render);
        if (ppu.dot == 1) ppu.oam2_addr = ppu.eval_tick = ppu.eval_wrapped = 0;
        if (oam_disable_seen()) record_oam_disable();
    } else {
        if (ppu.oamc_disabled) record_oam_disable();
        clear_step_write(pre_render);
        if (ppu.dot == kLastOamClearDot && ppu.oamc_disabled_now) arm_oam_corruption();
    }
}

// --- Dots 65-256 ---
// The three kinds of even dot return the OAM address to read next.

inline uint8_t next_sprite() {
    return sprite_start(ppu.oam_addr + kSpriteBytes);
}

inline void advance_eval_tick() {
    ppu.eval_tick = (ppu.eval_tick + 1) % kSpriteBytes;
}

// While secondary OAM has room. Every Y is written there; only one in range is kept.
inline uint8_t copy_sprite_byte(bool pre_render) {
    const uint8_t byte = ppu.oam_buffer;
    if (!pre_render) oam2_cell() = byte;

    if (ppu.eval_tick == kSpriteY) {
        ppu.sprite_row = row_in_sprite(byte);
        const bool in_range = !pre_render && ppu.sprite_row < sprite_height();
        if (ppu.dot == kSprite0EvaluationDot) ppu.next_has_s0 = in_range;
        if (!in_range) return next_sprite();
    }

    const bool y_overwritten_next = ppu.eval_tick == kSpriteY && ppu.eval_odd_corrupt;
    if (!pre_render && !y_overwritten_next) advance_oam2_addr();
    // The range check is also made on X, and realigns an address that started in mid-sprite.
    const bool realign = ppu.eval_tick == kSpriteX && !covers_line(byte);
    advance_eval_tick();
    return realign ? sprite_start(ppu.oam_addr + 1) : ppu.oam_addr + 1;
}

// Once eight sprites are found.
inline uint8_t search_for_overflow(bool pre_render) {
    const bool in_range = !pre_render && covers_line(ppu.oam_buffer);
    ppu.oam_buffer_in = oam2_cell();

    if (ppu.eval_tick == kSpriteY) {
        if (ppu.eval_nine) return next_sprite();
        // The chip's fault: a miss steps the byte along with the sprite, so the search runs diagonally.
        if (!in_range) return next_sprite() | (ppu.oam_addr + 1) % kSpriteBytes;
        ppu.overflow = 1;
        ppu.eval_nine = 1;
    }

    const bool last_byte = ppu.eval_tick == kSpriteX;
    advance_eval_tick();
    if (!last_byte) return ppu.oam_addr + 1;
    return in_range ? ppu.oam_addr + kSpriteBytes : sprite_start(ppu.oam_addr + 1);
}

// After sprite 63.
inline uint8_t idle_through_oam() {
    ppu.oam_buffer_in = oam2_cell();
    return next_sprite();
}

inline void begin_object_evaluation() {
    ppu.eval_odd_corrupt = ppu.eval_wrapped = ppu.eval_nine = 0;
}

inline void object_step_read() {
    ppu.oam_buffer_in = ppu.oam[ppu.oam_addr];
}

inline void object_step_write(bool pre_render) {
    uint8_t next;
    if (ppu.eval_wrapped)
        next = idle_through_oam();
    else if (ppu.oam2_full)
        next = search_for_overflow(pre_render);
    else
        next = copy_sprite_byte(pre_render);

    if (pre_render || ppu.eval_odd_corrupt) return;
    if (next < ppu.oam_addr && next < kSpriteBytes) ppu.eval_wrapped = 1;
    ppu.oam_addr = next;
}

inline void eval_objects(bool pre_render) {
    if (ppu.dot == kFirstEvaluationDot && evaluation_active()) begin_object_evaluation();
    if (!(ppu.instant_bg | ppu.instant_spr | ppu.oamc_disabled_now) && !on_pal_refresh_line()) return;

    if (ppu.dot % 2 == 0) {
        object_step_write(pre_render);
        if (ppu.oamc_disabled_now) record_disable_in_evaluation(pre_render);
        ppu.eval_odd_corrupt = 0;
        return;
    }

    object_step_read();
    if (ppu.oamc_disabled_now) { // the address then moves on this dot instead of the next
        ppu.oamc_disabled = 0;
        if (!pre_render) ++ppu.oam_addr;
        ppu.eval_odd_corrupt = 1;
    }
}

} // namespace dot_exact
