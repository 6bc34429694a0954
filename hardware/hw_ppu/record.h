// The PPU's stored records. Flags hold 0 or 1. A "dot" has two phases, half a dot apart.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hardware/stored_record.h"

constexpr size_t kOamSize = 256;
constexpr size_t kSecondaryOamSize = 32;
constexpr size_t kPaletteSize = 32;
constexpr size_t kConsoleCiramSize = 0x800;
constexpr size_t kFourScreenCiramSize = 0x1000;
constexpr int kSpriteSlots = 8;

// "Not scheduled", on every clock of the PPU.
constexpr uint64_t kPpuNever = UINT64_MAX;

// State of the picture-native renderer. Times are in dots of `nat_clock`, or kPpuNever.
struct PpuNative {
    uint64_t nat_clock;        // 1 at power-on; the dot-exact PPU advances it too
    uint64_t nat_frame_origin; // line 0, dot 0 of the current frame
    uint64_t nat_s0_time;
    uint64_t nat_overflow_time;
    uint64_t nat_land_time[5]; // register writes that have yet to take effect
    uint16_t nat_land_value[5];
    uint8_t nat_scroll_phase;
    uint8_t reserved_83;
    uint16_t nat_extra_lines;
    uint8_t nat_vset_passed;
    uint8_t nat_vset_cancelled;
    uint8_t nat_a12;
    uint8_t reserved_89[7];
    uint64_t nat_v_change_time;
    uint64_t nat_ctrl_time;
    uint16_t nat_prev_v;
    uint8_t nat_prev_bg_table;
    uint8_t nat_spr_count, nat_spr_count_next;
    uint8_t nat_spr0, nat_spr0_next;
    uint8_t nat_spr_attr[kSpriteSlots], nat_spr_x[kSpriteSlots];
    uint8_t nat_spr_lo[kSpriteSlots], nat_spr_hi[kSpriteSlots];
    uint8_t nat_next_attr[kSpriteSlots], nat_next_x[kSpriteSlots];
    uint8_t nat_next_lo[kSpriteSlots], nat_next_hi[kSpriteSlots];
    uint8_t nat_s0_tile, nat_s0_tile_next;
    uint8_t nat_s0_bg[3], nat_s0_bg_next[3];
    uint8_t nat_wanted;
    uint8_t nat_active;
    uint8_t nat_pal_phase; // the PAL alignment at power-on
    uint8_t reserved_194[6];
};
ASSERT_STORED_SIZE(PpuNative, 200);
ASSERT_STORED_OFFSET(PpuNative, nat_land_time, 32);
ASSERT_STORED_OFFSET(PpuNative, nat_land_value, 72);
ASSERT_STORED_OFFSET(PpuNative, nat_extra_lines, 84);
ASSERT_STORED_OFFSET(PpuNative, nat_a12, 88);
ASSERT_STORED_OFFSET(PpuNative, nat_v_change_time, 96);
ASSERT_STORED_OFFSET(PpuNative, nat_prev_v, 112);
ASSERT_STORED_OFFSET(PpuNative, nat_spr_attr, 119);
ASSERT_STORED_OFFSET(PpuNative, nat_next_attr, 151);
ASSERT_STORED_OFFSET(PpuNative, nat_s0_tile, 183);
ASSERT_STORED_OFFSET(PpuNative, nat_wanted, 191);
ASSERT_STORED_OFFSET(PpuNative, nat_pal_phase, 193);

// Save-state section "PPU ". The offset of every single field is asserted where `ppu_fields` lists it.
struct Ppu {
    uint16_t scanline; // stays at the post-render line during extra scanlines
    uint16_t dot;
    uint8_t odd_frame;
    uint8_t skipped_dot; // this is dot 1 of a frame that left out its dot 0

    // $2000
    uint8_t nmi_enable;
    uint8_t inc32;
    uint8_t sprite16;
    uint8_t sprite_table;
    uint8_t bg_table;

    // $2001. Different circuits see the two enables change at different moments.
    uint8_t greyscale;
    uint8_t emphasis; // 3 bits
    uint8_t show_bg8, show_spr8;
    uint8_t show_bg, show_spr;       // as the picture sees them
    uint8_t eval_bg, eval_spr;       // as the fetches and sprite evaluation see them
    uint8_t instant_bg, instant_spr; // as the OAM logic sees them
    uint8_t render_count;            // dots since rendering was enabled, up to 5

    // Writes on their way in; every delay counts first phases.
    uint8_t w2001_value;
    uint8_t w2001_delay;      // until the enables and the left-column bits land
    uint8_t w2001_emph_delay; // until greyscale and emphasis land
    uint8_t w2001_oam_delay;  // until the OAM-corruption logic sees the enables
    uint8_t w2001_was_rendering;
    uint8_t w2005_value;
    uint8_t w2005_delay;
    uint8_t w2006_delay;
    uint8_t copy_v; // a $2006 write landed on this dot
    uint8_t reserved_31;
    uint16_t w2006_value;
    uint16_t w2006_old_v;

    // $2005, $2006
    uint16_t v, t;      // current and temporary video address, 15 bits
    uint8_t fine_x;     // 3 bits
    uint8_t addr_latch; // the next write is the second of its pair

    // $2002. The `_late` copies are what a read returns.
    uint8_t vblank;
    uint8_t s0hit, s0hit_late;
    uint8_t s0hit_pending1, s0hit_pending2;
    uint8_t can_s0hit;
    uint8_t overflow, overflow_late;
    uint8_t vset, vset_latch1, vset_latch2; // the pulse that sets `vblank`, and its edge detector
    uint8_t vblank_pending;
    uint8_t read2002; // a read is waiting to clear `vblank`

    // The I/O latch: what the write-only registers read back, until its bits leak away.
    uint8_t io_bus;
    uint64_t io_decay_clock;       // in dots; runs only while a bit is set
    uint64_t io_decay_deadline[8]; // per bit, on that clock
    uint64_t io_decay_next;        // earliest deadline ahead, or kPpuNever

    uint8_t read_buffer; // $2007
    uint8_t oam_addr;    // $2003

    // The video bus. Its low byte carries the address first and then the data; the external latch keeps
    // the address meanwhile.
    uint16_t vbus;
    uint8_t octal_latch;
    uint8_t ale, rd, wr; // strobes, level-sensitive: address latch, read, write

    // The $2007 sequencer: two chains of inverting stages, clocked on alternate phases.
    uint8_t rd_sr, wr_sr; // an access is requested
    uint8_t rl[5], wl[5];
    uint8_t pd_rb; // load the read buffer
    uint8_t rd_ale, wr_ale;
    uint8_t db_par;      // the write was performed
    uint8_t tstep_latch; // step `v` for it
    uint8_t blnk_latch;  // the bus is not being used for rendering
    uint8_t pal_enable;  // ... and points at the palette
    uint8_t write_data;

    // Background
    uint16_t par_chr; // pattern address register, shared with the sprite fetches
    uint8_t fetch_data;
    uint8_t commit; // 4 bits: which of a tile's fetches `fetch_data` has just received
    uint8_t lo_plane, hi_plane;
    uint8_t attribute, attr_latch; // 2 bits each
    // Two 32-bit shifters of 2-bit pixels, each stored as its low and its high word: the bit planes are
    // interleaved, and only the dump and the hash show a plane under each name.
    uint16_t bg_lo, bg_hi;
    uint16_t attr_lo, attr_hi;

    // Sprite evaluation
    uint8_t oam2[kSecondaryOamSize];
    uint8_t oam2_addr; // 5 bits
    uint8_t oam2_full;
    uint8_t oam2_reset;       // in phases, until both are cleared
    uint8_t eval_tick;        // byte of the sprite being copied, 0-3
    uint8_t eval_wrapped;     // the search has passed sprite 63
    uint8_t eval_nine;        // a ninth sprite was found
    uint8_t eval_odd_corrupt; // rendering was disabled on the odd dot before this one
    uint8_t reserved_219;
    uint16_t sprite_row;
    uint8_t oam_buffer_in, oam_buffer, oam_latch; // the OAM data bus, and it one and two phases later

    // Sprite output slots
    uint8_t spr_lo[kSpriteSlots], spr_hi[kSpriteSlots];
    uint8_t spr_attr[kSpriteSlots];
    uint8_t spr_x[kSpriteSlots]; // in dots, until the slot starts shifting
    uint8_t load_tile, load_attr;
    uint8_t next_has_s0, cur_has_s0;

    // OAM corruption
    uint8_t oamc_disabled;     // a write that disables rendering has landed
    uint8_t oamc_disabled_now; // ... has been made
    uint8_t oamc_pending;      // row `oamc_index` is overwritten when rendering resumes
    uint8_t oamc_index;
    uint8_t oamc_reenabled; // ... unless it resumes on an alignment that spares it

    // Palette corruption, due at the next visible pixel
    uint8_t palc_disabled; // because rendering was disabled
    uint8_t palc_v_left;   // because `v` left the palette

    uint8_t color[4]; // computed into [0], output from [3]

    uint8_t oam[kOamSize];
    uint8_t palette[kPaletteSize]; // 6 bits each
    uint8_t ciram[kFourScreenCiramSize];

    PpuNative nat;
};
ASSERT_STORED_SIZE(Ppu, 4856);
ASSERT_STORED_OFFSET(Ppu, io_decay_next, 128);
ASSERT_STORED_OFFSET(Ppu, oam, 272);
ASSERT_STORED_OFFSET(Ppu, palette, 528);
ASSERT_STORED_OFFSET(Ppu, ciram, 560);

// The registers at dot 1 of a visible line; save-state section "PICL" holds one for each.
struct HwFrameLine {
    uint16_t v;
    uint8_t fine_x;
    uint8_t ctrl; // bits 3-5 of $2000
    uint8_t mask; // $2001
    uint8_t reserved;
};
ASSERT_STORED_SIZE(HwFrameLine, 6);
ASSERT_STORED_OFFSET(HwFrameLine, fine_x, 2);
ASSERT_STORED_OFFSET(HwFrameLine, ctrl, 3);
ASSERT_STORED_OFFSET(HwFrameLine, mask, 4);

// Save-state section "PICR": the tiles that the picture-native renderer is drawing from.
struct HwPpuRaster {
    uint64_t raster_time;
    uint8_t drawing;
    uint8_t row;
    uint8_t nt_latch, at_latch, lo_latch;
    uint8_t last_palette;
    uint8_t pipe_count, pipe_pending, pipe_valid;
    uint8_t reserved[7];
    uint64_t tile_mask[2];
    uint8_t tiles[2][34][4];
    uint8_t pipe_capture[16], pipe_pixels[16];
};
ASSERT_STORED_SIZE(HwPpuRaster, 344);
ASSERT_STORED_OFFSET(HwPpuRaster, tile_mask, 24);
ASSERT_STORED_OFFSET(HwPpuRaster, tiles, 40);
ASSERT_STORED_OFFSET(HwPpuRaster, pipe_capture, 312);
