// The PPU's share of the machine's state hash and state dump, and the values its fields may hold when a save
// state brings them.
#include <cstddef>
#include <iterator>

#include "hardware/hw_ppu.h"
#include "hardware/hw_ppu/background.h"
#include "hardware/hw_ppu/sprites.h"
#include "hardware/hw_timing.h"
#include "native/cyc_trace_probe.h"

using namespace dot_exact;

namespace {

// Two tables, one nested in the other, give the members of the PPU record their offsets and
// permitted values. The hash and the dump both start from presented_record, which brings the live
// PPU up to date, copies it and rewrites the copy's shifters as separate bit planes; both then
// walk that copy by the outer table. Static asserts tie each table to its struct, so a change to
// the layout of Ppu or PpuNative has to be carried into the rows here.
constexpr uint16_t kLastScanline = 311; // PAL's pre-render line; each region's own limit is checked apart
constexpr uint8_t kEmphasisBits = kEmphasisRed | kEmphasisGreen | kEmphasisBlue;
constexpr uint8_t kLongestDelay = 5; // in dots, of a $2006 write on the slowest alignment
// A mask serves as an upper limit because it is an unbroken run of ones from bit 0: a value no
// greater than 0x1FFF has no bit outside it, and 0x2000 is the first one over. The same holds for
// 15, 3 and 0x3F below. A mask with a gap in it could not be used this way.
constexpr uint16_t kPatternAddressMask = 0x1FFF;
constexpr uint8_t kCommitBits = 15;
constexpr uint8_t kQuadrantMask = 3;
constexpr uint8_t kPaletteEntryMask = 0x3F;
constexpr uint8_t kMaxSprites = kSpriteSlots;
// The limit is inclusive, so there are five phases, 0 to 4.
constexpr uint8_t kLastPalPhase = 4;

// The picture-native renderer's record. The times that power-on sets and nothing reads take any value.
#define FIELD(name, offset) STORED_FIELD(PpuNative, name, offset)
// One row covers a whole array: nat_land_time starts at 32 and the next member at 72, so its row
// stands for 40 bytes. Sprite counts use upto, not below, since a count equal to the number of
// slots means a full line and is valid. This table has to stand before kFields, whose nat row
// refers to it.
constexpr StoredField kNativeFields[] = {
    FIELD(nat_clock, 0).any(),
    FIELD(nat_frame_origin, 8).any(),
    FIELD(nat_s0_time, 16).any(),
    FIELD(nat_overflow_time, 24).any(),
    FIELD(nat_land_time, 32).any(),
    FIELD(nat_land_value, 72).any(),
    FIELD(nat_scroll_phase, 82).any(),
    FIELD(reserved_83, 83).any(),
    FIELD(nat_extra_lines, 84).upto(kMaxExtraScanlines),
    FIELD(nat_vset_passed, 86).flag(),
    FIELD(nat_vset_cancelled, 87).flag(),
    FIELD(nat_a12, 88).flag(),
    FIELD(reserved_89, 89).any(),
    FIELD(nat_v_change_time, 96).any(),
    FIELD(nat_ctrl_time, 104).any(),
    FIELD(nat_prev_v, 112).upto(kScrollMask),
    FIELD(nat_prev_bg_table, 114).flag(),
    FIELD(nat_spr_count, 115).upto(kMaxSprites),
    FIELD(nat_spr_count_next, 116).upto(kMaxSprites),
    FIELD(nat_spr0, 117).flag(),
    FIELD(nat_spr0_next, 118).flag(),
    FIELD(nat_spr_attr, 119).any(),
    FIELD(nat_spr_x, 127).any(),
    FIELD(nat_spr_lo, 135).any(),
    FIELD(nat_spr_hi, 143).any(),
    FIELD(nat_next_attr, 151).any(),
    FIELD(nat_next_x, 159).any(),
    FIELD(nat_next_lo, 167).any(),
    FIELD(nat_next_hi, 175).any(),
    FIELD(nat_s0_tile, 183).any(),
    FIELD(nat_s0_tile_next, 184).any(),
    FIELD(nat_s0_bg, 185).any(),
    FIELD(nat_s0_bg_next, 188).any(),
    FIELD(nat_wanted, 191).flag(),
    FIELD(nat_active, 192).flag(),
    FIELD(nat_pal_phase, 193).upto(kLastPalPhase),
    FIELD(reserved_194, 194).any(),
};
#undef FIELD
// Checked when compiling, against the full size of the struct, which is why the reserved bytes
// have rows of their own.
static_assert(stored_fields_cover(kNativeFields, sizeof(PpuNative)));

// The macro is defined anew because the struct it names is now Ppu; a row left under the wrong
// definition would take its member from the other record.
#define FIELD(name, offset) STORED_FIELD(Ppu, name, offset)
// Positions such as fine_x and oam2_addr use below, as the size itself is already one too far,
// while masks and counts use upto. Rows need not follow the order of the offsets: the unhashed
// ones are gathered at the end. Leaving a row out of the hash does not lift its limit, so palette
// entries are still held to 0x3F.
constexpr StoredField kFields[] = {
    FIELD(scanline, 0).upto(kLastScanline),
    FIELD(dot, 2).upto(kLastDot),
    FIELD(odd_frame, 4).flag(),
    FIELD(skipped_dot, 5).flag(),
    FIELD(nmi_enable, 6).flag(),
    FIELD(inc32, 7).flag(),
    FIELD(sprite16, 8).flag(),
    FIELD(sprite_table, 9).flag(),
    FIELD(bg_table, 10).flag(),
    FIELD(greyscale, 11).flag(),
    FIELD(emphasis, 12).upto(kEmphasisBits),
    FIELD(show_bg8, 13).flag(),
    FIELD(show_spr8, 14).flag(),
    FIELD(show_bg, 15).flag(),
    FIELD(show_spr, 16).flag(),
    FIELD(eval_bg, 17).flag(),
    FIELD(eval_spr, 18).flag(),
    FIELD(instant_bg, 19).flag(),
    FIELD(instant_spr, 20).flag(),
    FIELD(render_count, 21).upto(kRenderCountLimit),
    FIELD(w2001_value, 22).any(),
    FIELD(w2001_delay, 23).upto(kLongestDelay),
    FIELD(w2001_emph_delay, 24).upto(kLongestDelay),
    FIELD(w2001_oam_delay, 25).upto(kLongestDelay),
    FIELD(w2001_was_rendering, 26).flag(),
    FIELD(w2005_value, 27).any(),
    FIELD(w2005_delay, 28).upto(kLongestDelay),
    FIELD(w2006_delay, 29).upto(kLongestDelay),
    FIELD(copy_v, 30).flag(),
    FIELD(w2006_value, 32).any(),
    FIELD(w2006_old_v, 34).upto(kScrollMask),
    FIELD(v, 36).upto(kScrollMask),
    FIELD(t, 38).upto(kScrollMask),
    FIELD(fine_x, 40).below(kTileSize),
    FIELD(addr_latch, 41).flag(),
    FIELD(vblank, 42).flag(),
    FIELD(s0hit, 43).flag(),
    FIELD(s0hit_late, 44).flag(),
    FIELD(s0hit_pending1, 45).flag(),
    FIELD(s0hit_pending2, 46).flag(),
    FIELD(can_s0hit, 47).flag(),
    FIELD(overflow, 48).flag(),
    FIELD(overflow_late, 49).flag(),
    FIELD(vset, 50).flag(),
    FIELD(vset_latch1, 51).flag(),
    FIELD(vset_latch2, 52).flag(),
    FIELD(vblank_pending, 53).flag(),
    FIELD(read2002, 54).flag(),
    FIELD(io_bus, 55).any(),
    FIELD(io_decay_clock, 56).any(),
    FIELD(io_decay_deadline, 64).any(),
    FIELD(read_buffer, 136).any(),
    FIELD(oam_addr, 137).any(),
    FIELD(vbus, 138).upto(kScrollMask),
    FIELD(octal_latch, 140).any(),
    FIELD(ale, 141).flag(),
    FIELD(rd, 142).flag(),
    FIELD(wr, 143).flag(),
    FIELD(rd_sr, 144).flag(),
    FIELD(wr_sr, 145).flag(),
    FIELD(rl, 146).flag(),
    FIELD(wl, 151).flag(),
    FIELD(pd_rb, 156).flag(),
    FIELD(rd_ale, 157).flag(),
    FIELD(wr_ale, 158).flag(),
    FIELD(db_par, 159).flag(),
    FIELD(tstep_latch, 160).flag(),
    FIELD(blnk_latch, 161).flag(),
    FIELD(pal_enable, 162).flag(),
    FIELD(write_data, 163).any(),
    FIELD(par_chr, 164).upto(kPatternAddressMask),
    FIELD(fetch_data, 166).any(),
    FIELD(commit, 167).upto(kCommitBits),
    FIELD(lo_plane, 168).any(),
    FIELD(hi_plane, 169).any(),
    FIELD(attribute, 170).upto(kQuadrantMask),
    FIELD(attr_latch, 171).upto(kQuadrantMask),
    FIELD(bg_lo, 172).any(),
    FIELD(bg_hi, 174).any(),
    FIELD(attr_lo, 176).any(),
    FIELD(attr_hi, 178).any(),
    FIELD(oam2, 180).any(),
    FIELD(oam2_addr, 212).below(kSecondaryOamSize),
    FIELD(oam2_full, 213).flag(),
    FIELD(oam2_reset, 214).upto(kRewindPhases),
    FIELD(eval_tick, 215).below(kSpriteBytes),
    FIELD(eval_wrapped, 216).flag(),
    FIELD(eval_nine, 217).flag(),
    FIELD(eval_odd_corrupt, 218).flag(),
    FIELD(sprite_row, 220).any(),
    FIELD(oam_buffer_in, 222).any(),
    FIELD(oam_buffer, 223).any(),
    FIELD(oam_latch, 224).any(),
    FIELD(spr_lo, 225).any(),
    FIELD(spr_hi, 233).any(),
    FIELD(spr_attr, 241).any(),
    FIELD(spr_x, 249).any(),
    FIELD(load_tile, 257).any(),
    FIELD(load_attr, 258).any(),
    FIELD(next_has_s0, 259).flag(),
    FIELD(cur_has_s0, 260).flag(),
    FIELD(oamc_disabled, 261).flag(),
    FIELD(oamc_disabled_now, 262).flag(),
    FIELD(oamc_pending, 263).flag(),
    FIELD(oamc_index, 264).below(kSecondaryOamSize),
    FIELD(oamc_reenabled, 265).flag(),
    FIELD(palc_disabled, 266).flag(),
    FIELD(palc_v_left, 267).flag(),
    FIELD(color, 268).upto(kPaletteEntryMask),
    FIELD(nat, 4656).of(kNativeFields, sizeof(PpuNative)),

    // Neither hashed nor shown here: the memories go with the memory hash.
    FIELD(reserved_31, 31).any().unhashed(),
    FIELD(io_decay_next, 128).any().unhashed(),
    FIELD(reserved_219, 219).any().unhashed(),
    FIELD(oam, 272).any().unhashed(),
    FIELD(palette, 528).upto(kPaletteEntryMask).unhashed(),
    FIELD(ciram, 560).any().unhashed(),
};
#undef FIELD
// Counts rows, not bytes: the unhashed rows are included and the nested nat table counts as one.
// Adding, splitting or joining rows means changing this number as well.
static_assert(std::size(kFields) == 116);
static_assert(stored_fields_cover(kFields, sizeof(Ppu)));

// Gathers bits 0, 2, 4 up to 30 of the word into bits 0 to 15. For 13, binary 1101, bits 0 and 2
// are both set, so the result is 3.
uint16_t even_bits(uint32_t word) {
    uint16_t bits = 0;
    for (int bit = 0; bit < 16; ++bit)
        bits |= (word >> 2 * bit & 1) << bit;
    return bits;
}

// The shifter word holds two-bit pixels side by side, the low plane in the even bits and the high
// plane in the odd ones. Shifting right by one brings the odd bits to even places, so one helper
// serves both: 13 gives low 3, and 13 >> 1 = 6 gives high 2.
void separate_planes(dot_exact::Shifter shifter, uint16_t& low, uint16_t& high) {
    const uint32_t pixels = load_shifter(shifter);
    low = even_bits(pixels);
    high = even_bits(pixels >> 1);
}

// The record as it is shown: up to date, and with one bit plane in each shifter field.
Ppu presented_record() {
    // Has to come before the copy, which would otherwise miss whatever this call brings up to date
    // in ppu.
    ppu_native_observe();
    Ppu record = ppu;
    // The planes are written to the copy alone. The live shifters must keep their interleaved
    // form, since the dots go on working with it after a hash or a dump.
    separate_planes(dot_exact::kPatternShifter, record.bg_lo, record.bg_hi);
    separate_planes(dot_exact::kAttributeShifter, record.attr_lo, record.attr_hi);
    return record;
}

} // namespace

// The table itself is local to this file and is reached from elsewhere through this span. It has
// static storage, so the span stays valid for the whole run.
const std::span<const StoredField> ppu_fields = kFields;

uint64_t ppu_state_hash(uint64_t seed) {
    const Ppu record = presented_record();
    // The record is folded to one value first and then mixed with the seed, so the result depends
    // on both.
    return cyc_trace_mix(seed, stored_fields_fold(&record, ppu_fields));
}

void ppu_state_dump(FILE* file) {
    // Takes the same presented copy as the hash, so the values shown are those that were hashed
    // and two dumps can be compared to find where two hashes part.
    const Ppu record = presented_record();
    stored_fields_dump(file, "ppu.", &record, ppu_fields);
}
