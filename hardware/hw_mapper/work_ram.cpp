// Work RAM at $6000-$7FFF.
#include "hardware/hw_mapper/banking.h"

// Serves CPU accesses from $6000 up through the board's current bank mapping; a refused read
// returns false with `*value` untouched, a refused write is dropped.
bool wram_read(uint16_t address, uint8_t* value) {
    if (address < kWorkRamStart || !hw_cart.wram_present || !hw_cart.wram_readable) return false;
    *value = hw_cart.wram[hw_cart_wram_index(address)];
    return true;
}

void wram_write(uint16_t address, uint8_t value) {
    if (address < kWorkRamStart || !hw_cart.wram_present || !hw_cart.wram_writable) return;
    wram_store(hw_cart_wram_index(address), value);
}

void wram_store(uint32_t index, uint8_t value) {
    // Watch positions count CPU RAM first, so work-RAM index 0 is passed as `kCpuRamSize`.
    if (hw_code_cart_watch && index < kWatchedWorkRamSize)
        hw_store_watched(hw_cart.wram[index], kCpuRamSize + index, value);
    else
        hw_cart.wram[index] = value;
}
