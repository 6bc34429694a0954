// The steps that no path through a dot can leave out.
#pragma once

#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_ppu/io_latch.h"
#include "hardware/hw_ppu/picture_native.h"

namespace dot_exact {

inline void count_dot() {
    ++ppu.dot;
    ++ppu.nat.nat_clock;
    if (hw_zapper.port != 0) [[unlikely]]
        ++hw_zapper.dot_clock;
}

inline void finish_first_phase() {
    step_io_decay();
    if (!hw_cart.ppu_watch) return;
    if (!pn_behind) {
        hw_cart_ppu_addr_watched(ppu.vbus);
    } else if (hw_board.ppu_address || (ppu.vbus >> 12 & 1) != hw_cart.a12) [[unlikely]] {
        // Behind the clock, the dot's own CPU cycle; worked out only when the board is to hear of it.
        if (hw_board.a12_changed && (ppu.vbus >> 12 & 1) != hw_cart.a12) pn_count_a12_offer();
        hw_cart_ppu_addr_at(ppu.vbus, pn_dot_cycle());
    }
}

// What a $2002 read returns of the sprite flags is taken at the start of every dot, for a hit as for an
// overflow: a read that falls between the two phases of a dot already sees a hit made ready in the dot before
// (AccuracyCoin, "$2002 flag timing", on every alignment).
inline void latch_sprite_flags() {
    ppu.overflow_late = ppu.overflow;
    ppu.s0hit_late = ppu.s0hit;
}

// A hit takes two dots to reach $2002. The second phase takes the flag again, as the start of the next dot
// will, so that paths which run whole dots may leave out that start.
inline void sprite0_second_phase() {
    ppu.s0hit_late = ppu.s0hit;
    if (ppu.s0hit_pending1 | ppu.s0hit_pending2) [[unlikely]] {
        ppu.s0hit |= ppu.s0hit_pending2;
        ppu.s0hit_pending2 = ppu.s0hit_pending1;
        ppu.s0hit_pending1 = 0;
    }
}

} // namespace dot_exact
