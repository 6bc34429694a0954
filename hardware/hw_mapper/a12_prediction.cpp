// What the boards that count A12 rises tell a renderer that runs behind the CPU: how many counted rises
// stand between now and the next change of their IRQ output.
#include "hardware/hw_mapper.h"
#include "hardware/hw_mapper/board.h"
#include "hardware/hw_mapper/boards.h"
#include "hardware/hw_mapper/mapper_numbers.h"

namespace {

// The later MMC3 revision: a clock reloads a counter that is 0 or asked to reload, else counts it down, and
// fires when the counter is then 0.
unsigned mmc3_rises() {
    if (hw_cart.irq_counter == 0 || hw_cart.irq_reload)
        return hw_cart.irq_latch == 0 ? 1 : 1u + hw_cart.irq_latch;
    return hw_cart.irq_counter;
}

// The RAMBO-1 reloads with the latch made odd, and a counter at 0 takes the latch.
unsigned rambo_rises() {
    unsigned reloaded = hw_cart.irq_latch;
    if (hw_cart.irq_reload)
        reloaded = hw_cart.irq_latch ? hw_cart.irq_latch | 1u : 0;
    else if (hw_cart.irq_counter != 0)
        return hw_cart.irq_counter;
    return reloaded == 0 ? 1 : 1 + reloaded;
}

} // namespace

bool hw_cart_irq_follows_a12() {
    switch (hw_cart.mapper) {
    case kMapperMmc3:
    case kMapperTxsrom:
    case kMapperTqrom:
    case kMapperTaitoTc0690:
    case kMapperRambo1:
    case kMapperTengen800037: return true;
    default: return false;
    }
}

unsigned hw_cart_a12_rises_to_irq() {
    if (!hw_cart.irq_enable || hw_cart.irq_out) return 0;
    switch (hw_cart.mapper) {
    case kMapperMmc3:
    case kMapperTxsrom:
    case kMapperTqrom: return mmc3_rises();
    // The IRQ follows the count by a delay that the board counts in CPU cycles; one under way is not
    // started again.
    case kMapperTaitoTc0690: return hw_cart.latch ? 0 : mmc3_rises();
    case kMapperRambo1:
    case kMapperTengen800037: return hw_cart.rambo_irq_mode || hw_cart.rambo_delay ? 0 : rambo_rises();
    default: return 0;
    }
}

bool hw_cart_a12_moves_banks() {
    switch (hw_cart.mapper) {
    case kMapperMmc1:
    case kMapperMmc1a: return mmc1_a12_moves_banks();
    default: return false;
    }
}

bool hw_cart_low_write_reaches_board() {
    return hw_board.write_low != wram_write;
}
