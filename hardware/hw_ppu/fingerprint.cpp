// The PPU's share of the machine's state hash and state dump.
#include <cstddef>
#include <iterator>

#include "hardware/hw_ppu.h"
#include "hardware/hw_ppu/background.h"
#include "native/cyc_trace_probe.h"

namespace {

#define FIELD(name, offset) STORED_FIELD(Ppu, name, offset)
constexpr StoredField kFields[] = {
    FIELD(scanline, 0),
    FIELD(dot, 2),
    FIELD(odd_frame, 4),
    FIELD(skipped_dot, 5),
    FIELD(nmi_enable, 6),
    FIELD(inc32, 7),
    FIELD(sprite16, 8),
    FIELD(sprite_table, 9),
    FIELD(bg_table, 10),
    FIELD(greyscale, 11),
    FIELD(emphasis, 12),
    FIELD(show_bg8, 13),
    FIELD(show_spr8, 14),
    FIELD(show_bg, 15),
    FIELD(show_spr, 16),
    FIELD(eval_bg, 17),
    FIELD(eval_spr, 18),
    FIELD(instant_bg, 19),
    FIELD(instant_spr, 20),
    FIELD(render_count, 21),
    FIELD(w2001_value, 22),
    FIELD(w2001_delay, 23),
    FIELD(w2001_emph_delay, 24),
    FIELD(w2001_oam_delay, 25),
    FIELD(w2001_was_rendering, 26),
    FIELD(w2005_value, 27),
    FIELD(w2005_delay, 28),
    FIELD(w2006_delay, 29),
    FIELD(copy_v, 30),
    FIELD(w2006_value, 32),
    FIELD(w2006_old_v, 34),
    FIELD(v, 36),
    FIELD(t, 38),
    FIELD(fine_x, 40),
    FIELD(addr_latch, 41),
    FIELD(vblank, 42),
    FIELD(s0hit, 43),
    FIELD(s0hit_late, 44),
    FIELD(s0hit_pending1, 45),
    FIELD(s0hit_pending2, 46),
    FIELD(can_s0hit, 47),
    FIELD(overflow, 48),
    FIELD(overflow_late, 49),
    FIELD(vset, 50),
    FIELD(vset_latch1, 51),
    FIELD(vset_latch2, 52),
    FIELD(vblank_pending, 53),
    FIELD(read2002, 54),
    FIELD(io_bus, 55),
    FIELD(io_decay_clock, 56),
    FIELD(io_decay_deadline, 64),
    FIELD(read_buffer, 136),
    FIELD(oam_addr, 137),
    FIELD(vbus, 138),
    FIELD(octal_latch, 140),
    FIELD(ale, 141),
    FIELD(rd, 142),
    FIELD(wr, 143),
    FIELD(rd_sr, 144),
    FIELD(wr_sr, 145),
    FIELD(rl, 146),
    FIELD(wl, 151),
    FIELD(pd_rb, 156),
    FIELD(rd_ale, 157),
    FIELD(wr_ale, 158),
    FIELD(db_par, 159),
    FIELD(tstep_latch, 160),
    FIELD(blnk_latch, 161),
    FIELD(pal_enable, 162),
    FIELD(write_data, 163),
    FIELD(par_chr, 164),
    FIELD(fetch_data, 166),
    FIELD(commit, 167),
    FIELD(lo_plane, 168),
    FIELD(hi_plane, 169),
    FIELD(attribute, 170),
    FIELD(attr_latch, 171),
    FIELD(bg_lo, 172),
    FIELD(bg_hi, 174),
    FIELD(attr_lo, 176),
    FIELD(attr_hi, 178),
    FIELD(oam2, 180),
    FIELD(oam2_addr, 212),
    FIELD(oam2_full, 213),
    FIELD(oam2_reset, 214),
    FIELD(eval_tick, 215),
    FIELD(eval_wrapped, 216),
    FIELD(eval_nine, 217),
    FIELD(eval_odd_corrupt, 218),
    FIELD(sprite_row, 220),
    FIELD(oam_buffer_in, 222),
    FIELD(oam_buffer, 223),
    FIELD(oam_latch, 224),
    FIELD(spr_lo, 225),
    FIELD(spr_hi, 233),
    FIELD(spr_attr, 241),
    FIELD(spr_x, 249),
    FIELD(load_tile, 257),
    FIELD(load_attr, 258),
    FIELD(next_has_s0, 259),
    FIELD(cur_has_s0, 260),
    FIELD(oamc_disabled, 261),
    FIELD(oamc_disabled_now, 262),
    FIELD(oamc_pending, 263),
    FIELD(oamc_index, 264),
    FIELD(oamc_reenabled, 265),
    FIELD(palc_disabled, 266),
    FIELD(palc_v_left, 267),
    FIELD(color, 268),
    FIELD(nat, 4656),
};
#undef FIELD
static_assert(std::size(kFields) == 110);

uint16_t even_bits(uint32_t word) {
    uint16_t bits = 0;
    for (int bit = 0; bit < 16; ++bit)
        bits |= (word >> 2 * bit & 1) << bit;
    return bits;
}

void separate_planes(dot_exact::Shifter shifter, uint16_t& low, uint16_t& high) {
    const uint32_t pixels = load_shifter(shifter);
    low = even_bits(pixels);
    high = even_bits(pixels >> 1);
}

// The record as it is shown: up to date, and with one bit plane in each shifter field.
Ppu presented_record() {
    ppu_native_observe();
    Ppu record = ppu;
    separate_planes(dot_exact::kPatternShifter, record.bg_lo, record.bg_hi);
    separate_planes(dot_exact::kAttributeShifter, record.attr_lo, record.attr_hi);
    return record;
}

} // namespace

const std::span<const StoredField> ppu_fields = kFields;

uint64_t ppu_state_hash(uint64_t seed) {
    const Ppu record = presented_record();
    return cyc_trace_mix(seed, stored_fields_fold(&record, ppu_fields));
}

void ppu_state_dump(FILE* file) {
    const Ppu record = presented_record();
    stored_fields_dump(file, "ppu.", &record, ppu_fields);
}
