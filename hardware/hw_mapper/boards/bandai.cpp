// Bandai's FCG family: mapper 16 (FCG-1, FCG-2 and LZ93D50, with a 24C02 on some), 159 (with a 24C01), 153
// (work RAM and a PRG ROM of two 256 KB halves) and 157 (the Datach reader, with its own 24C02, a 24C01 in
// some game packs, and a barcode line). `reg` holds the eight CHR registers, `prg` and `mirror_reg` the next
// two and `ctrl` the EEPROM lines.
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"
#include "hardware/hw_mapper/boards/eeprom.h"

namespace {

// `ctrl`
constexpr uint8_t kClock = 0x20;   // SCL; on 153 the work RAM enable
constexpr uint8_t kData = 0x40;    // SDA as the board drives it
constexpr uint8_t kRelease = 0x80; // lets the EEPROM drive SDA, and the $6000 port answer

constexpr uint8_t kSubmapperFcg = 4;     // of mapper 16: decodes only $6000-$7FFF
constexpr uint8_t kSubmapperLz93d50 = 5; // ... only $8000-$FFFF

constexpr uint8_t kDataLineBit = 0x10, kBarcodeBit = 0x08; // of a $6000 read

bool is_153() {
    return hw_cart.mapper == kMapperBandaiJump2;
}

void bandai_apply() {
    constexpr HwMirroring kMirroring[] = {kMirrorVertical, kMirrorHorizontal, kMirrorPage0, kMirrorPage1};
    constexpr uint32_t kBanksPerHalf = 16;
    const uint32_t half = is_153() ? (hw_cart.reg[hw_cart.bank_select & 7] & 1) * kBanksPerHalf : 0;
    map_prg16(kLowHalf, (hw_cart.prg & 15) + half);
    map_prg16(kHighHalf, is_153() ? 15 + half : kLastBank);
    if (hw_cart.chr_is_ram)
        map_chr8(0);
    else
        map_chr1_banks(hw_cart.reg);
    hw_cart.mirroring = kMirroring[hw_cart.mirror_reg & 3];
    if (is_153()) enable_wram(hw_cart.ctrl & kClock);
}

void bandai_power_on() {
    bandai_apply();
}

void write_ctrl(uint8_t value) {
    hw_cart.ctrl = value;
    switch (hw_cart.mapper) {
    case kMapperBandaiJump2: bandai_apply(); break;
    case kMapperDatach: datach_lines(hw.cycles); break;
    default:
        if (hw_cart.eeprom[0].size)
            eeprom_step(hw_cart.eeprom[0], value & kClock, value & (kData | kRelease), hw.cycles);
    }
}

void write_register(uint16_t address, uint8_t value) {
    const bool high = address >= kPrgStart;
    const unsigned index = address & 0x0F;
    if (index < 8) {
        hw_cart.reg[index] = value;
        bandai_apply();
        if (hw_cart.mapper == kMapperDatach) datach_lines(hw.cycles);
        return;
    }
    switch (index) {
    case 0x8: hw_cart.prg = value; return bandai_apply();
    case 0x9: hw_cart.mirror_reg = value; return bandai_apply();
    case 0xA:
        hw_cart.irq_out = 0;
        hw_cart.irq_enable = value & 1;
        // The LZ93D50 reloads the counter from its latch; the FCG-1/2 has no latch and counts its own value.
        if (high) hw_cart.irq_counter16 = hw_cart.irq_latch16;
        skip_next_clock();
        return;
    case 0xB:
    case 0xC: return set_byte(high ? hw_cart.irq_latch16 : hw_cart.irq_counter16, index == 0xC, value);
    case 0xD:
        if (high) write_ctrl(value);
        return;
    }
}

bool decodes(uint16_t address) {
    if (hw_cart.mapper != kMapperBandaiFcg) return address >= kPrgStart;
    switch (hw_cart.header.submapper) {
    case kSubmapperFcg: return address < kPrgStart;
    case kSubmapperLz93d50: return address >= kPrgStart;
    default: return true;
    }
}

void bandai_write(uint16_t address, uint8_t value) {
    if (decodes(address)) write_register(address, value);
}

void bandai_write_low(uint16_t address, uint8_t value) {
    if (address < kWorkRamStart) return;
    if (is_153()) return wram_write(address, value);
    if (decodes(address)) write_register(address, value);
}

uint8_t barcode_line() {
    const HwBarcode& barcode = hw_cart.barcode;
    if (!barcode.bit_cycles || hw.cycles < barcode.start) return 0;
    const uint64_t level = (hw.cycles - barcode.start) / barcode.bit_cycles;
    return level < barcode.bit_count && level < sizeof barcode.bits ? barcode.bits[level] : 0;
}

bool bandai_read_low(uint16_t address, uint8_t* value) {
    if (address < kWorkRamStart) return false;
    const bool port_open = hw_cart.ctrl & kRelease;
    if (is_153()) {
        if (!wram_read(address, value)) return false;
        if (port_open) *value &= ~kDataLineBit;
        return true;
    }
    if (!port_open || (hw_cart.mapper == kMapperBandaiFcg && hw_cart.header.submapper == kSubmapperFcg))
        return false;
    uint8_t byte = (*value & ~kDataLineBit) | (eeprom_data_line() ? kDataLineBit : 0);
    if (hw_cart.mapper == kMapperDatach) byte = (byte & ~kBarcodeBit) | (barcode_line() ? kBarcodeBit : 0);
    *value = byte;
    return true;
}

void bandai_clock() {
    for (HwEeprom& eeprom : hw_cart.eeprom)
        eeprom_land_page(eeprom, hw.cycles);
    if (!timer_counts_this_cycle()) return;
    if (hw_cart.irq_counter16-- == 0) hw_cart.irq_out = 1;
}

uint32_t bandai_deadline() {
    return hw_cart.irq_enable ? hw_cart.irq_counter16 : kNoCartDeadline;
}

// PPU A10 and A11 choose one of the first four CHR registers, whose bits reach PRG A18 (153) or the 24C01's
// clock (157).
void bandai_ppu_address(uint16_t address, uint64_t cpu_cycle) {
    const uint8_t select = address >> 10 & 3;
    if (select == hw_cart.bank_select) return;
    hw_cart.bank_select = select;
    if (is_153())
        bandai_apply();
    else
        datach_lines(cpu_cycle);
}

} // namespace

const HwBoard kBandaiFcgBoard = {
    .power_on = bandai_power_on,
    .read_low = bandai_read_low,
    .write_low = bandai_write_low,
    .write = bandai_write,
    .clock = bandai_clock,
    .deadline = bandai_deadline,
};

const HwBoard kBandaiWatchingBoard = [] {
    HwBoard board = kBandaiFcgBoard;
    board.ppu_address = bandai_ppu_address;
    return board;
}();
