// MMC2 and MMC4: each pattern table has two banks (`reg[0]` to `reg[3]`) and a latch (`chr0`, `chr1`) that
// the PPU flips between them by fetching tile $FD or $FE.
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"

namespace {

// The second plane of each trigger tile, within a pattern table.
constexpr uint16_t kTileFd = 0x0FD8;
constexpr uint16_t kTileFe = 0x0FE8;

bool is_mmc4() {
    return hw_cart.mapper == kMapperMmc4;
}

void mmc2_apply() {
    if (is_mmc4())
        map_uxrom_prg(hw_cart.prg);
    else
        map_prg8_banks(hw_cart.prg, kSecondLastBank - 1, kSecondLastBank);
    map_chr4(kLowHalf, hw_cart.reg[hw_cart.chr0 & 1]);
    map_chr4(kHighHalf, hw_cart.reg[2 + (hw_cart.chr1 & 1)]);
}

void mmc2_power_on() {
    hw_cart.chr0 = hw_cart.chr1 = 1;
    mmc2_apply();
}

void mmc2_write(uint16_t address, uint8_t value) {
    switch (page_of(address)) {
    case 0xA000: hw_cart.prg = value & 0x0F; break;
    case 0xB000:
    case 0xC000:
    case 0xD000:
    case 0xE000: hw_cart.reg[pages_after(0xB000, address)] = value & 0x1F; break;
    case 0xF000: hw_cart.mirroring = horizontal_if(value & 1); break;
    }
    mmc2_apply();
}

// The latch moves only when the fetch ends, so the trigger tile itself still comes from the old bank.
uint8_t mmc2_chr_read(uint16_t address) {
    if (!hw_cart.pattern_pending) {
        hw_cart.pattern_pending = 1;
        hw_cart.pattern_addr = address;
    }
    return hw_cart_chr_peek(address);
}

void mmc2_read_ended() {
    if (!hw_cart.pattern_pending) return;
    hw_cart.pattern_pending = 0;

    // Any row of the tile triggers, except in the MMC2's low table, where only the first does.
    const bool high_table = hw_cart.pattern_addr & 0x1000;
    const uint16_t fetched = hw_cart.pattern_addr & (high_table || is_mmc4() ? 0x0FF8 : 0x0FFF);
    if (fetched != kTileFd && fetched != kTileFe) return;
    uint8_t& latch = high_table ? hw_cart.chr1 : hw_cart.chr0;
    latch = fetched == kTileFe;
    mmc2_apply();
}

} // namespace

const HwBoard kMmc2Board = {
    .power_on = mmc2_power_on,
    .write = mmc2_write,
    .chr_read = mmc2_chr_read,
    .ppu_read_ended = mmc2_read_ended,
};
