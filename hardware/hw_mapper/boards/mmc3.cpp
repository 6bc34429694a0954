// MMC3, with the TxSROM and TQROM boards. `reg[0]` to `reg[5]` bank CHR, `reg[6]` and `reg[7]` PRG.
#include "hardware/hw_mapper/boards/mmc3.h"

#include <cstdlib>

#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"
#include "hardware/hw_ppu.h"
#include "native/cyc_trace_probe.h"

namespace {

// `ram_protect`
constexpr uint8_t kWramEnable = 0x80;
constexpr uint8_t kWramReadOnly = 0x40;

constexpr uint8_t kChrA16 = 0x40;
constexpr uint8_t kChrA17 = 0x80;

uint8_t chr_bank(unsigned slot) {
    return mmc3_chr_bank(hw_cart.reg, slot, hw_cart.bank_select & kMmc3ChrInvert);
}

// TQROM uses CHR A16 to choose between its ROM and its RAM.
void map_tqrom_slot(unsigned slot, uint8_t bank) {
    if (bank & kChrA16) return map_chr_ram1(slot, bank % kSlotCount);
    map_chr1(slot, bank % kChrA16);
    hw_cart.chr_writable[slot] = 0;
}

void map_chr_slot(unsigned slot, uint8_t bank) {
    switch (hw_cart.mapper) {
    case kMapperTqrom: map_tqrom_slot(slot, bank); break;
    case kMapperNamco118SplitChr:
    case kMapperNamco118OneScreen:
        map_chr1(slot, bank % kChrA16 | (slot >= kSlotCount / 2 ? kChrA16 : 0));
        break;
    default: map_chr1(slot, bank);
    }
}

void mmc3_power_on() {
    mmc3_reset_banks();
    enable_wram(true);
    hw_cart.mirroring = kMirrorVertical;
}

void mmc3_write(uint16_t address, uint8_t value) {
    switch (address & kMmc3Decode) {
    case 0x8000:
        hw_cart.bank_select = value;
        mmc3_apply();
        break;
    case 0x8001:
        hw_cart.reg[hw_cart.bank_select & kMmc3RegisterIndex] = value;
        mmc3_apply();
        break;
    case 0xA000:
        hw_cart.mirror_reg = value;
        if (!hw_cart_drives_nt_a10()) hw_cart.mirroring = horizontal_if(value & 1);
        break;
    case 0xA001:
        hw_cart.ram_protect = value;
        hw_cart.wram_readable = (value & kWramEnable) != 0;
        hw_cart.wram_writable = hw_cart.wram_readable && !(value & kWramReadOnly);
        break;
    case 0xC000: hw_cart.irq_latch = value; break;
    case 0xC001: mmc3_request_reload(); break;
    case 0xE000: hw_cart.irq_enable = hw_cart.irq_out = 0; break;
    case 0xE001: hw_cart.irq_enable = 1; break;
    }
}

void mmc3_a12_changed(uint64_t cpu_cycle) {
    mmc3_count_scanline(cpu_cycle, [] { hw_cart.irq_out = 1; });
}

// TxSROM wires CHR A17 to the nametable RAM, and the chip takes a nametable address for a pattern address.
bool txsrom_nt_page(uint16_t address) {
    return chr_bank(nametable_of(address)) & kChrA17;
}

void trace_clock() {
    static const bool enabled = std::getenv("CYC_MMC3_TRACE") != nullptr;
    if (!enabled) return;
    fprintf(stderr, "MMC3 clk tc=%u sl=%u dot=%u ctr=%02X out=%u vbus=%04X\n", cyc_trace_cycle, ppu.scanline,
            ppu.dot, hw_cart.irq_counter, hw_cart.irq_out, ppu.vbus);
}

} // namespace

const HwBoard kMmc3Board = {.power_on = mmc3_power_on, .write = mmc3_write, .a12_changed = mmc3_a12_changed};

const HwBoard kTxsromBoard = {
    .power_on = mmc3_power_on,
    .write = mmc3_write,
    .a12_changed = mmc3_a12_changed,
    .nt_page = txsrom_nt_page,
};

void mmc3_apply() {
    constexpr uint8_t kUnbankedPrg = 1; // submapper
    if (hw_cart.mapper == kMapperDxrom && hw_cart.header.submapper == kUnbankedPrg)
        map_prg32(0);
    else
        map_prg8_swappable(hw_cart.reg[6], hw_cart.reg[7], kSecondLastBank,
                           hw_cart.bank_select & kMmc3PrgSwap);
    for (unsigned slot = 0; slot < kSlotCount; ++slot)
        map_chr_slot(slot, chr_bank(slot));
}

void mmc3_reset_banks() {
    hw_cart.reg[7] = 1;
    mmc3_apply();
}

// A12 also drops for the nametable fetches between two tiles; only a longer pause separates scanlines.
bool a12_starts_scanline(uint64_t cpu_cycle) {
    constexpr uint64_t kShortestPause = 3; // in CPU cycles
    if (hw_cart.a12) return cpu_cycle - hw_cart.a12_low_cycle >= kShortestPause;
    hw_cart.a12_low_cycle = cpu_cycle;
    return false;
}

// This is the later revision of the chip, which also fires when the counter merely reloads with 0.
void mmc3_count_scanline(uint64_t cpu_cycle, void (*expired)()) {
    if (!a12_starts_scanline(cpu_cycle)) return;
    if (hw_cart.irq_counter == 0 || hw_cart.irq_reload)
        hw_cart.irq_counter = hw_cart.irq_latch;
    else
        --hw_cart.irq_counter;
    hw_cart.irq_reload = 0;
    if (hw_cart.irq_counter == 0 && hw_cart.irq_enable) expired();
    trace_clock();
}

void mmc3_request_reload() {
    hw_cart.irq_counter = 0;
    hw_cart.irq_reload = 1;
}

uint32_t a12_counter_deadline() {
    return hw_cart.irq_enable ? 0 : kNoCartDeadline;
}
