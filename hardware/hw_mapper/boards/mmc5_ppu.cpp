// The MMC5 on the PPU's bus. It has no scanline input, so it counts lines by their fetches: the PPU reads
// one nametable address three times in a row only across the end of a line (two dummy reads, then the first
// read of the next line). It also tells background fetches from the 32 sprite fetches of each line, which
// lets it give the background its own CHR banks, ExRAM attributes, and a split screen.
#include <cstdio>
#include <cstdlib>

#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"
#include "hardware/hw_mapper/boards/mmc5.h"
#include "hardware/hw_ppu.h"

namespace {

// Tracks the PPU's reads one by one and answers those the cartridge serves. Pattern reads and
// strobed nametable reads first pass through track, which brings the line and fetch counters up to
// date; only then is a bank or byte chosen from them. A background name fetch latches the ExRAM
// byte and the split decision, and the attribute and pattern fetches of the same tile rely on
// both. mmc5_ppu_read_ended has to follow a read, or track ignores the next one.
HwMmc5& mmc5 = hw_cart.mmc5;

constexpr uint16_t kNoAddress = 0xFFFF;
constexpr uint8_t kLastLine = 239;
constexpr uint8_t kVisibleLines = 240;
constexpr uint16_t kAttributeTable = 0x3C0; // within a nametable
constexpr uint8_t kFirstSpriteFetch = 128, kLastSpriteFetch = 159, kFirstPrefetch = 160;
constexpr uint8_t kIdleCyclesToLeaveFrame = 3;

// `split_mode`
constexpr uint8_t kSplitOn = 0x80, kSplitRight = 0x40, kSplitColumn = 0x1F;
// `ppu_ctrl`
constexpr uint8_t kSprites8x16 = 0x20;

// A split can start at a scroll of 240 to 255; the row after it is 0, as after 239.
uint8_t next_row(uint8_t y) {
    return y >= kLastLine ? 0 : uint8_t(y + 1);
}

bool is_nametable(uint16_t address) {
    return address >= 0x2000 && address < 0x3000;
}

bool trace_enabled() {
    static const bool enabled = std::getenv("CYC_MMC5_TRACE") != nullptr;
    return enabled;
}

void leave_frame() {
    mmc5.split_active = mmc5.bg_fetch = mmc5.repeats = mmc5.in_frame = 0;
    mmc5.last_addr = kNoAddress;
    mmc5.split_y = mmc5.split_scroll;
}

void line_recognised() {
    if (!mmc5.in_frame) {
        mmc5.in_frame = 1;
        mmc5.scanline = 0;
        mmc5.irq_pending = 0;
        mmc5.split_y = mmc5.split_scroll;
    } else if (++mmc5.scanline == kVisibleLines) {
        mmc5.scanline = 0;
        mmc5.irq_pending = mmc5.in_frame = 0;
        mmc5.last_addr = kNoAddress;
        mmc5.split_y = next_row(mmc5.split_scroll);
    } else {
        // An irq_line of 0 never matches, so it works as "no IRQ".
        if (mmc5.irq_line && mmc5.irq_line == mmc5.scanline) mmc5.irq_pending = 1;
        mmc5.split_y = next_row(mmc5.split_y);
    }
    mmc5.fetch_count = 1;
    mmc5.repeats = 0;
}

// A name fetch of the background: where the split would take its tile from.
void background_name_read(uint16_t address, bool next_line) {
    const uint8_t count = mmc5.fetch_count;
    mmc5.ext_byte = hw_cart.exram[address & 0x3FF];
    const bool ahead = count >= kFirstPrefetch;
    // Four fetches make a tile, and a line's first two tiles are fetched at the end of the line
    // before. So fetch 0 is for column 2, while fetches 160 and 164 are for columns 0 and 1 of the
    // next line.
    const unsigned column = ahead ? count / 4u - 40 : (count / 4u + 2) & 31;
    const unsigned edge = mmc5.split_mode & kSplitColumn;
    const bool inside = mmc5.split_mode & kSplitRight ? column >= edge : column < edge;
    mmc5.split_active = mmc5.split_mode & kSplitOn && mmc5.exram_mode < 2 && inside;
    // split_y advances in line_recognised, one read after the line's first name fetch, so fetches
    // that already belong to the next line step the row here.
    const uint8_t y = ahead || next_line ? next_row(mmc5.split_y) : mmc5.split_y;
    // Row 17 and column 5 give 2 * 32 + 5 = 69. Even row 255 stays inside the 1 KB of ExRAM.
    mmc5.split_nt = uint16_t(y / 8 * 32 + (column & 31));
    mmc5.split_tile = hw_cart.exram[mmc5.split_nt];
}

uint8_t fill_byte(uint16_t address) {
    // Multiplying by 0x55 copies two bits into all four positions: 2 becomes 0xAA.
    return (address & 0x3FF) >= kAttributeTable ? uint8_t(mmc5.fill_attr * 0x55) : mmc5.fill_tile;
}

// The attribute of a tile of the split, from ExRAM's own attribute table, in all four positions.
uint8_t split_attribute() {
    const unsigned nt = mmc5.split_nt;
    // For split_nt 69 (tile row 2, column 5) this is the byte at 0x3C0 + 0 + 1, and the shift is 0
    // + 4, its lower left pair.
    const uint8_t byte = hw_cart.exram[kAttributeTable + (nt / 128) * 8 + ((nt / 4) & 7)];
    const unsigned shift = (nt & 2) + ((nt >> 5) & 2) * 2;
    return uint8_t((byte >> shift & 3) * 0x55);
}

unsigned mapping_of(uint16_t address) {
    return mmc5.nt_mapping >> (nametable_of(address) * 2) & 3;
}

void track(uint16_t address) {
    // Several calls may ask for data during one strobe; ppu_reading lets only the first advance
    // the counters.
    if (!mmc5.ppu_reading) mmc5_ppu_read(address);
}

} // namespace

void mmc5_ppu_read(uint16_t address) {
    if (trace_enabled())
        fprintf(stderr, "M5 %04x fetch=%u line=%u frame=%u repeats=%u split=%u y=%u nt=%u\n", address,
                mmc5.fetch_count, mmc5.scanline, mmc5.in_frame, mmc5.repeats, mmc5.split_active, mmc5.split_y,
                mmc5.split_nt);
    mmc5.ppu_reading = 1;
    // A 3 here was left by the previous read, the first of the new line.
    if (mmc5.repeats == 3)
        line_recognised();
    else if (mmc5.in_frame)
        ++mmc5.fetch_count;

    bool next_line = false;
    if (is_nametable(address) && address == mmc5.last_addr) {
        if (++mmc5.repeats == 3) {
            mmc5.fetch_count = 0;
            mmc5.bg_fetch = mmc5_rendering();
            next_line = mmc5.in_frame;
        }
    } else {
        mmc5.last_addr = address;
        mmc5.repeats = is_nametable(address) ? 1 : 0;
    }
    if (mmc5.repeats != 3) {
        const uint8_t count = mmc5.fetch_count;
        const bool sprite_fetch = count >= kFirstSpriteFetch && count <= kLastSpriteFetch;
        mmc5.bg_fetch = mmc5_rendering() && mmc5.in_frame && !sprite_fetch;
    }
    if (mmc5.bg_fetch && address >= 0x2000 && (address & 0x3FF) < kAttributeTable)
        background_name_read(address, next_line);
}

void mmc5_ppu_read_ended() {
    mmc5.ppu_reading = 0;
}

void mmc5_rendering_changed(bool was_on) {
    if (mmc5_rendering() && !was_on) {
        mmc5.repeats = mmc5.irq_pending = mmc5.in_frame = mmc5.scanline = 0;
        mmc5.last_addr = kNoAddress;
        mmc5.split_y = mmc5.split_scroll;
    }
    if (!mmc5_rendering()) mmc5.bg_fetch = mmc5.split_active = 0;
}

void mmc5_watch_idle() {
    if (ppu.rd) {
        mmc5.idle_cycles = 0;
    } else if (mmc5.idle_cycles < kIdleCyclesToLeaveFrame && ++mmc5.idle_cycles == kIdleCyclesToLeaveFrame) {
        // The counter stops at its limit, so this runs once per pause.
        leave_frame();
    }
}

uint32_t hw_cart_mmc5_chr_index(uint16_t address) {
    const unsigned slot = address >> 10 & 7;
    const unsigned per_register = 1u << (3 - mmc5.chr_mode); // 1 KB banks
    const bool background = mmc5.bg_fetch;
    unsigned bank;
    if (background && mmc5.split_active) {
        bank = (slot & 3) + 4u * mmc5.split_bank;
    } else if (background && mmc5.exram_mode == 1) {
        // The low six bits pick a 4 KB bank and the top two, the palette, fall away: 0xC5 gives
        // 0x14, plus the slot and chr_upper.
        bank = ((mmc5.ext_byte * 4u) & 0xFF) + (slot & 3) + 256u * mmc5.chr_upper;
    } else {
        // With 8x16 sprites the background has registers of its own, $5128-$512B.
        const bool rendering = mmc5.in_frame && mmc5_rendering();
        const bool set_b = mmc5.ppu_ctrl & kSprites8x16 && (rendering ? background : mmc5.chr_last_b);
        const unsigned index =
            set_b ? (((slot & 3) | (per_register - 1)) & 3) + 8 : (per_register - 1) | slot;
        // The last register of a group serves the whole group. With 4 KB banks, slot 5 uses
        // register 7, or 11 in the second set; a value of 0x42 gives 0x40 + 1.
        bank = (mmc5.chr_bank[index] & ~(per_register - 1)) + (slot & (per_register - 1));
    }
    const uint32_t index = (bank & (hw_cart.chr_banks - 1)) * kChrSlotSize + (address & (kChrSlotSize - 1));
    return hw_cart.chr_is_ram && hw_cart.chr_size ? index % hw_cart.chr_size : index;
}

uint8_t mmc5_chr_read(uint16_t address) {
    // Has to come before the index, which depends on the bg_fetch this read may change.
    track(address);
    return hw_cart_chr_data[hw_cart_mmc5_chr_index(address)];
}

bool mmc5_nt_page(uint16_t address) {
    return mapping_of(address) == 1;
}

bool mmc5_nt_read(uint16_t address, bool strobe, uint8_t* value) {
    // Without the strobe, nothing is counted and *value stays untouched.
    if (!strobe) return mapping_of(address) >= 2;
    track(address);
    const bool attribute = (address & 0x3FF) >= kAttributeTable;
    if (mmc5.bg_fetch && mmc5.split_active) {
        *value = attribute ? split_attribute() : mmc5.split_tile;
        return true;
    }
    if (mmc5.bg_fetch && attribute && mmc5.exram_mode == 1) {
        *value = uint8_t((mmc5.ext_byte >> 6) * 0x55);
        return true;
    }
    switch (mapping_of(address)) {
    case 2: *value = mmc5.exram_mode < 2 ? hw_cart.exram[address & 0x3FF] : 0; return true;
    case 3: *value = fill_byte(address); return true;
    default: return false;
    }
}

bool mmc5_nt_write(uint16_t address, uint8_t value) {
    switch (mapping_of(address)) {
    case 2:
        // In the other modes the write is dropped but still claimed.
        if (mmc5.exram_mode < 2) hw_cart.exram[address & 0x3FF] = value;
        return true;
    case 3: return true;
    default: return false;
    }
}
