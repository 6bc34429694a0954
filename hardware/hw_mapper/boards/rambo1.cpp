// Tengen RAMBO-1: an MMC3 with a third PRG register, two more CHR registers and a counter that can also run
// on CPU cycles.
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"
#include "hardware/hw_mapper/boards/mmc3.h"

namespace {

// `bank_select`, beside the MMC3's bits.
constexpr uint8_t kRegisterIndex = 0x0F;
constexpr uint8_t kChr1k = 0x20;

// In cycle mode `rambo_clock` calls `count` once in this many CPU cycles.
constexpr unsigned kCyclesPerCount = 4;

// Without `kChr1k` the banks follow the MMC3 layout. With it, registers 8 and 9 fill the slots
// beside registers 0 and 1, so each 1 KB slot has a register of its own: uninverted slot 1 takes
// register 8 and slot 3 register 9.
uint8_t chr_bank(unsigned slot) {
    constexpr unsigned kRegisterIn1kMode[kSlotCount] = {0, 8, 1, 9, 2, 3, 4, 5};
    const bool inverted = hw_cart.bank_select & kMmc3ChrInvert;
    if (hw_cart.bank_select & kChr1k)
        return hw_cart.rambo_reg[kRegisterIn1kMode[uninverted_slot(slot, inverted)]];
    return mmc3_chr_bank(hw_cart.rambo_reg, slot, inverted);
}

void rambo_apply() {
    const uint8_t* reg = hw_cart.rambo_reg;
    map_prg8_swappable(reg[6], reg[7], reg[15], hw_cart.bank_select & kMmc3PrgSwap);
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        const uint8_t bank = chr_bank(slot);
        map_chr1(slot, bank);
        // Keeps the top bit of each slot's bank for `chr_a17_nt_page`, which is then a plain
        // lookup. It must be refreshed whenever the banks are.
        hw_cart.rambo_chr_a17[slot] = bank >> 7;
    }
    if (!hw_cart_drives_nt_a10()) hw_cart.mirroring = horizontal_if(hw_cart.mirror_reg & 1);
}

void rambo_write(uint16_t address, uint8_t value) {
    switch (address & kMmc3Decode) {
    case 0x8000: hw_cart.bank_select = value; break;
    case 0x8001: hw_cart.rambo_reg[hw_cart.bank_select & kRegisterIndex] = value; break;
    case 0xA000: hw_cart.mirror_reg = value; break;
    case 0xC000: hw_cart.irq_latch = value; break;
    case 0xC001:
        hw_cart.irq_reload = 1;
        // Restarting the prescaler puts the next count of cycle mode a full four clocks after this
        // write.
        hw_cart.rambo_prescaler = 0;
        hw_cart.rambo_irq_mode = value & 1;
        break;
    // Clearing the delay as well cancels an IRQ whose count has ended but which has not risen yet.
    case 0xE000: hw_cart.irq_enable = hw_cart.irq_out = hw_cart.rambo_delay = 0; break;
    case 0xE001: hw_cart.irq_enable = 1; break;
    }
    rambo_apply();
}

// The IRQ follows the end of the count by `delay` CPU cycles.
void count(uint8_t delay) {
    // A reload sets the lowest bit of a latch that isn't 0, so 6 loads 7 while 0 stays 0. Running
    // out without a reload request takes the latch as it is.
    if (hw_cart.irq_reload)
        hw_cart.irq_counter = hw_cart.irq_latch ? hw_cart.irq_latch | 1 : 0;
    else
        hw_cart.irq_counter = hw_cart.irq_counter ? hw_cart.irq_counter - 1 : hw_cart.irq_latch;
    hw_cart.irq_reload = 0;

    // An IRQ that is up or on its way is left alone, so a second end of count can't restart its
    // delay.
    const bool already_raised = hw_cart.irq_out || hw_cart.rambo_delay;
    if (hw_cart.irq_counter == 0 && hw_cart.irq_enable && !already_raised) hw_cart.rambo_delay = delay;
}

void rambo_a12_changed(uint64_t cpu_cycle) {
    if (a12_starts_scanline(cpu_cycle) && !hw_cart.rambo_irq_mode) count(2);
}

void rambo_clock() {
    // The delay runs before the count below. In the other order a delay of 1 set by `count` would
    // expire in the same clock instead of the next.
    if (hw_cart.rambo_delay && --hw_cart.rambo_delay == 0) hw_cart.irq_out = 1;
    if (!hw_cart.rambo_irq_mode) return;
    hw_cart.rambo_prescaler = (hw_cart.rambo_prescaler + 1) % kCyclesPerCount;
    if (hw_cart.rambo_prescaler == 0) count(1);
}

bool chr_a17_nt_page(uint16_t address) {
    return hw_cart.rambo_chr_a17[nametable_of(address)];
}

constexpr HwBoard rambo_board(bool (*nt_page)(uint16_t)) {
    return {
        .power_on = rambo_apply,
        .write = rambo_write,
        .clock = rambo_clock,
        .deadline = a12_counter_deadline,
        .a12_changed = rambo_a12_changed,
        .nt_page = nt_page,
    };
}

} // namespace

const HwBoard kRambo1Board = rambo_board(nullptr);
const HwBoard kTengen800037Board = rambo_board(chr_a17_nt_page);
