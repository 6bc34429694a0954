// One native cycle, as every executor makes it inside an open interval.
#pragma once

#include "hardware/hw_machine.h"
#include "hardware/hw_native.h"

// Takes one cycle of the open interval, opening one when the budget is spent. False: make a full cycle.
[[gnu::always_inline]] inline bool hw_native_take(bool fetch) {
    HwNativeInterval& interval = hw_native_interval;
    if (!interval.enabled) return false;
    // The CPU unmasked an IRQ that holds the line: the interval closes, and the next one opens only when
    // hw_native_prepare finds the line low or the interrupt taken.
    if (interval.stop && *interval.stop == 0) [[unlikely]] {
        hw_native_flush();
        return false;
    }
    if (interval.budget == 0 && !hw_native_prepare()) return false;
    --interval.budget;
    ++interval.consumed;
    interval.fetches += fetch;
    hw_dma_stalls = 0;
    return true;
}

[[gnu::always_inline]] inline void hw_native_note(uint16_t address, uint8_t value, HwNativeAccessType type) {
    HwNativeInterval& interval = hw_native_interval;
    interval.last_addr = address;
    interval.last_value = value;
    interval.last_type = type;
    if (type != kNativeWrite) interval.last_driven = 1;
}

// Where a native access to `address` lands in memory: CPU RAM or the work-RAM window; null for anything else.
[[gnu::always_inline]] inline uint8_t* hw_native_memory(uint16_t address) {
    if (hw_is_cpu_ram(address)) return &hw.ram[address & kCpuRamMask];
    const uint16_t index = address - kWorkRamStart;
    if (address >= kWorkRamStart && index < hw_native_interval.window_size)
        return &hw_native_interval.work_ram[index];
    return nullptr;
}

// A native read of RAM or of the work-RAM window; false when the cycle must be clocked in full.
[[gnu::always_inline]] inline bool hw_native_read(uint16_t address, uint8_t* value) {
    if (!hw_native_interval.enabled) return false;
    uint8_t* const cell = hw_native_memory(address);
    if (!cell || !hw_native_take(false)) return false;
    *value = *cell;
    hw_native_note(address, *value, kNativeRead);
    return true;
}

// A native write; watched bytes always take a full cycle.
[[gnu::always_inline]] inline bool hw_native_write(uint16_t address, uint8_t value) {
    if (!hw_native_interval.enabled) return false;
    uint8_t* const cell = hw_native_memory(address);
    if (!cell) return false;
    const bool watched = hw_is_cpu_ram(address) ? hw_code_watch[address & kCpuRamMask]
                                                : hw_native_interval.work_ram_watch[address - kWorkRamStart];
    if (watched || !hw_native_take(false)) return false;
    *cell = value;
    hw_native_note(address, value, kNativeWrite);
    return true;
}

// A native fetch or read of a PRG byte that the translation carries.
[[gnu::always_inline]] inline bool hw_native_rom(uint16_t address, uint8_t carried, bool fetch,
                                                 uint8_t* value) {
    if (!hw_native_take(fetch)) return false;
    *value = hw_rom_reads_live ? hw_native_rom_value(address, carried) : carried;
    hw_native_note(address, *value, fetch ? kNativeFetch : kNativeRead);
    return true;
}
