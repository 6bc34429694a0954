// Nintendo's MMC5: PRG ROM and up to 128 KB of work RAM in four banking modes, 1 KB of ExRAM, a multiplier,
// a CPU-cycle timer and a scanline IRQ found by watching the PPU's reads (mmc5_ppu.cpp), and sound
// (mmc5_sound.cpp). It sees every CPU write, $2000 and $2001 included.
#include "hardware/hw_mapper/boards/mmc5.h"
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"
#include "hardware/hw_native.h"

namespace {

// A reference into the cartridge record, so the chip keeps no state of its own here. A change to
// `prg_mode` or `prg_bank` reaches the CPU only once mmc5_prg_apply has rebuilt the slots.
HwMmc5& mmc5 = hw_cart.mmc5;

constexpr uint8_t kRomBank = 0x80;       // of a PRG register; clear: a work RAM page
constexpr uint8_t kRenderingBits = 0x18; // of $2001

bool is_rom(uint8_t value) {
    return value & kRomBank;
}

// An 8 KB window: a ROM bank, as two 4 KB slots, or a work RAM page.
void map_window(unsigned window, uint8_t value, bool force_rom = false) {
    // Window 1 covers slots 2 and 3. As ROM, value $85 is 8 KB bank 5, hence the 4 KB banks 10 and
    // 11.
    const unsigned slot = window * 2;
    if (force_rom || is_rom(value)) {
        map_prg4(slot, (value & 0x7F) * 2u);
        map_prg4(slot + 1, (value & 0x7F) * 2u + 1);
        return;
    }
    const uint32_t page = mmc5_ram_bank(value);
    hw_cart.prg_off[slot] = page;
    // The unmapped marker is copied unchanged, because it is a flag and not an offset to add to.
    hw_cart.prg_off[slot + 1] = page & kPrgSlotUnmapped ? page : page + kPrgSlotSize;
    hw_native_interval.prg_slot[slot] = hw_native_interval.prg_slot[slot + 1] = nullptr;
}

// The slot value at an address of $6000-$FFFF.
uint32_t slot_of(uint16_t address) {
    // $6000-$7FFF has no entry in `prg_off`. Its page is worked out on each access, which is why a
    // write to $5113 needs no mmc5_prg_apply.
    if (address < kPrgStart) {
        const uint32_t page = mmc5_ram_bank(mmc5.prg_ram_bank);
        return page & kPrgSlotUnmapped ? page : page + (address & 0x1FFF);
    }
    return hw_cart.prg_off[hw_prg_slot(address)] | (address & (kPrgSlotSize - 1));
}

// Both registers must hold their own key value at once. Power-on sets them to 1 and 2, the reverse
// of the pair needed, so work RAM starts locked.
bool writes_unlocked() {
    return mmc5.ram_protect1 == 2 && mmc5.ram_protect2 == 1;
}

void write_ram_through_slot(uint16_t address, uint8_t value) {
    const uint32_t slot = slot_of(address);
    // A ROM slot lacks the work RAM flag, so writes to it are dropped. The mask then strips the
    // flags and leaves the offset.
    if (slot & kPrgSlotWorkRam && !(slot & kPrgSlotUnmapped) && writes_unlocked())
        wram_store(slot & (kMaxWorkRamSize - 1), value);
}

// In modes 0 and 1 a write outside the frame still lands, but stores 0. Mode 3 has no case, which
// makes ExRAM read-only.
void write_exram(uint16_t address, uint8_t value) {
    switch (mmc5.exram_mode) {
    case 0:
    case 1: hw_cart.exram[address & 0x3FF] = mmc5.in_frame ? value : 0; break;
    case 2: hw_cart.exram[address & 0x3FF] = value; break;
    }
}

void write_chr_bank(unsigned index, uint8_t value) {
    // Banks are kept in 1 KB units: in mode 1 (4 KB banks) value 5 becomes 5 << 2 = 20. The mode
    // and upper bits are applied at the time of the write, so later changes to $5101 or $5130
    // leave stored banks alone.
    mmc5.chr_bank[index] = uint16_t(((mmc5.chr_upper * 256u + value) << (3 - mmc5.chr_mode)) & 0x3FF);
    // Remembers whether the last write went to $5128-$512B or to the eight registers before them.
    mmc5.chr_last_b = index >= 8;
}

void write_register(uint16_t address, uint8_t value) {
    switch (address) {
    case 0x5100: mmc5.prg_mode = value & 3; return mmc5_prg_apply();
    case 0x5101: mmc5.chr_mode = value & 3; return;
    case 0x5102: mmc5.ram_protect1 = value & 3; return;
    case 0x5103: mmc5.ram_protect2 = value & 3; return;
    case 0x5104: mmc5.exram_mode = value & 3; return;
    case 0x5105: mmc5.nt_mapping = value; return;
    case 0x5106: mmc5.fill_tile = value; return;
    case 0x5107: mmc5.fill_attr = value & 3; return;
    case 0x5113: mmc5.prg_ram_bank = value; return;
    case 0x5114:
    case 0x5115:
    case 0x5116:
    case 0x5117: mmc5.prg_bank[address - 0x5114] = value; return mmc5_prg_apply();
    case 0x5130: mmc5.chr_upper = value & 3; return;
    case 0x5200: mmc5.split_mode = value; return;
    case 0x5201:
        mmc5.split_scroll = value;
        // During a frame only `split_scroll` changes; the running `split_y` is left undisturbed.
        if (!mmc5.in_frame) mmc5.split_y = value;
        return;
    case 0x5202: mmc5.split_bank = value; return;
    case 0x5203: mmc5.irq_line = value; return;
    case 0x5204: mmc5.irq_enable = value >> 7; return;
    case 0x5205: mmc5.mul_a = value; return;
    case 0x5206: mmc5.mul_b = value; return;
    case 0x5207: mmc5.io_dir = value; return;
    case 0x5208: mmc5.io_data = value; return;
    case 0x5209:
        mmc5.timer = uint16_t((mmc5.timer & 0xFF00) | value);
        // Only the low byte starts the timer, and it tests all 16 bits: with $01 already in the
        // high byte, writing $00 here starts a count of 256.
        mmc5.timer_running = mmc5.timer != 0;
        // mmc5_clock skips the cycle stored here, so the count begins one cycle later.
        mmc5.timer_start = hw.cycles + 1;
        return;
    case 0x520A:
        mmc5.timer = uint16_t((mmc5.timer & 0x00FF) | value << 8);
        mmc5.timer_start = hw.cycles + 1;
        return;
    }
    if (address >= 0x5120 && address <= 0x512B) write_chr_bank(address - 0x5120, value);
}

void mmc5_write(uint16_t address, uint8_t value) {
    if (address < 0x4000) {
        // The mask folds the mirrors of the PPU registers, so $2008 counts as $2000.
        if ((address & 7) == 0) mmc5.ppu_ctrl = value;
        if ((address & 7) != 1) return;
        // Must be read before `ppu_mask` changes, since mmc5_rendering looks at that field.
        const bool was_on = mmc5_rendering();
        mmc5.ppu_mask = value;
        return mmc5_rendering_changed(was_on);
    }
    if (address >= 0x5000 && address <= 0x5015) return mmc5_sound_write(address, value);
    if (address >= 0x5C00 && address < kWorkRamStart) return write_exram(address, value);
    if (address >= kWorkRamStart) return write_ram_through_slot(address, value);
    write_register(address, value);
}

// Returns false when the chip does not answer, leaving `value` as it was.
bool mmc5_read_low(uint16_t address, uint8_t* value) {
    if (address >= kWorkRamStart) {
        const uint32_t slot = slot_of(address);
        if (slot & kPrgSlotUnmapped) return false;
        *value = hw_cart.wram[slot & (kMaxWorkRamSize - 1)];
        return true;
    }
    if (address >= 0x5C00) {
        if (mmc5.exram_mode < 2) return false;
        *value = hw_cart.exram[address & 0x3FF];
        return true;
    }
    // Multiplied afresh on each read, so no write order matters: $FF times $FF is $FE01, read as
    // $01 at $5205 and $FE at $5206.
    const unsigned product = mmc5.mul_a * mmc5.mul_b;
    switch (address) {
    case 0x5204:
        *value = uint8_t(mmc5.irq_pending << 7 | mmc5.in_frame << 6);
        // Reading acknowledges the scanline IRQ, so the status must be composed first. $5209 does
        // the same for the timer.
        mmc5.irq_pending = 0;
        return true;
    case 0x5205: *value = uint8_t(product); return true;
    case 0x5206: *value = uint8_t(product >> 8); return true;
    case 0x5208: *value = uint8_t((~mmc5.io_dir & mmc5.io_data & 0xC0) | (*value & 0x3F)); return true;
    case 0x5209:
        *value = uint8_t(mmc5.timer_irq << 7);
        mmc5.timer_irq = 0;
        return true;
    default: return mmc5_sound_read(address, value);
    }
}

void mmc5_clock() {
    mmc5_watch_idle();
    // The order of the tests matters: the decrement happens only when the timer runs and this is
    // not its skipped cycle. At 0 it stops and does not reload.
    if (mmc5.timer_running && hw.cycles != mmc5.timer_start && --mmc5.timer == 0) {
        mmc5.timer_running = 0;
        mmc5.timer_irq = 1;
    }
    mmc5_sound_clock();
}

uint32_t mmc5_deadline() {
    if (!mmc5.timer_running) return kNoCartDeadline;
    // The clocks that can pass before the one that expires: a timer of 1 gives 0.
    return mmc5.timer ? mmc5.timer - 1u : 0;
}

bool mmc5_irq() {
    // `irq_enable` gates only the scanline IRQ, whose pending flag is kept while it is off. The
    // timer has no such gate.
    return (mmc5.irq_enable && mmc5.irq_pending) || mmc5.timer_irq || mmc5_pcm_irq();
}

void mmc5_power_on() {
    mmc5.ram_protect1 = 1;
    mmc5.ram_protect2 = 2;
    mmc5.prg_mode = 3;
    mmc5.exram_mode = 3;
    mmc5.prg_bank[0] = 0x80;
    mmc5.prg_bank[1] = 0x81;
    mmc5.prg_bank[2] = 0x82;
    // Selects ROM bank $7F for the window at $E000, which holds the CPU's vectors.
    mmc5.prg_bank[3] = 0xFF;
    mmc5.io_dir = 0xC0;
    mmc5.last_addr = 0xFFFF;
    mmc5_sound_power_on();
    // Comes after the mode and the bank registers are set, because it builds the map from them.
    mmc5_prg_apply();
}

} // namespace

bool mmc5_rendering() {
    return mmc5.ppu_mask & kRenderingBits;
}

uint32_t mmc5_ram_bank(uint8_t value) {
    const uint32_t total = hw_cart.wram_size;
    const uint32_t volatile_size = hw_cart.header.prg_ram_size, battery_size = hw_cart.header.prg_nvram_size;
    const uint32_t page = (value & 3u) * kWorkRamPageSize;
    const bool second_chip = value & 4;
    uint32_t offset;
    if (total == 0) return kPrgSlotUnmapped;
    // Volatile RAM comes first in `wram` and battery RAM after it. With 8 KB of each, value 0
    // gives offset $2000 and value 4 gives 0. This test must precede the one for 16 KB, which such
    // a board would also match.
    if (volatile_size && battery_size) {
        offset = second_chip ? page % volatile_size : volatile_size + page % battery_size;
    } else if (total == 8 * kKilobyte) {
        if (second_chip) return kPrgSlotUnmapped;
        offset = 0;
    } else if (total == 16 * kKilobyte) {
        offset = second_chip ? kWorkRamPageSize : 0;
    } else if (total == 32 * kKilobyte) {
        if (second_chip) return kPrgSlotUnmapped;
        offset = page;
    } else {
        // Larger page numbers wrap: with 64 KB, value 9 means 72 KB and lands at 8 KB.
        offset = (value & 15u) * kWorkRamPageSize % total;
    }
    return kPrgSlotWorkRam | offset;
}

// Mode 0 is one 32 KB bank, mode 1 two of 16 KB, mode 2 one of 16 KB and two of 8 KB, and mode 3
// four of 8 KB. Larger banks ignore the low bits of their register: in mode 0, $85 gives banks 4
// to 7. The window at $E000 is forced to ROM in every mode, whatever bit 7 says.
void mmc5_prg_apply() {
    const uint8_t* reg = mmc5.prg_bank; // $5114-$5117
    const uint8_t last = reg[3];
    switch (mmc5.prg_mode) {
    case 0:
        for (unsigned window = 0; window < 4; ++window)
            map_window(window, uint8_t((last & 0x7C) + window), true);
        break;
    case 1:
        // Bit 7 survives the mask, so this 16 KB pair can still be work RAM.
        map_window(0, reg[1] & 0xFE);
        map_window(1, reg[1] | 1);
        map_window(2, last & 0x7E, true);
        map_window(3, last | 1, true);
        break;
    case 2:
        map_window(0, reg[1] & 0xFE);
        map_window(1, reg[1] | 1);
        map_window(2, reg[2]);
        map_window(3, last, true);
        break;
    default:
        map_window(0, reg[0]);
        map_window(1, reg[1]);
        map_window(2, reg[2]);
        map_window(3, last, true);
    }
}

// One handler serves both write hooks, so mmc5_write must sort out the whole address range itself.
const HwBoard kMmc5Board = {
    .power_on = mmc5_power_on,
    .read_low = mmc5_read_low,
    .write_low = mmc5_write,
    .write = mmc5_write,
    .read_snoop = mmc5_sound_snoop,
    .clock = mmc5_clock,
    .deadline = mmc5_deadline,
    .irq = mmc5_irq,
    .chr_read = mmc5_chr_read,
    .ppu_read_ended = mmc5_ppu_read_ended,
    .nt_page = mmc5_nt_page,
    .nt_read = mmc5_nt_read,
    .nt_write = mmc5_nt_write,
    .audio_level = mmc5_sound_level,
};
