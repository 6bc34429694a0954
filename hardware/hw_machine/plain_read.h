// The short path of a CPU read: RAM and mapped PRG that nobody watches, read without a call.
#pragma once

#include "hardware/cyc_mod_slots.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "native/cyc_trace_probe.h"

// Reads CPU RAM or mapped PRG at `address` and puts the byte on the data bus, or returns false having done
// nothing: the address is neither.
[[gnu::always_inline]] inline bool hw_plain_memory_read(uint16_t address, uint8_t* value) {
    if (address >= kPrgStart) {
        const uint32_t offset = hw_cart.prg_off[hw_prg_slot(address)] | address % kPrgSlotSize;
        if (offset & (kPrgSlotUnmapped | kPrgSlotWorkRam)) [[unlikely]]
            return false;
        *value = hw_cart_prg_data[offset];
    } else if (hw_is_cpu_ram(address)) {
        *value = hw.ram[address & kCpuRamMask];
    } else {
        return false;
    }
    hw.data_driven = 1;
    hw.data_bus = hw.internal_bus = *value;
    return true;
}

// Nothing watches a plain read: no board snoops PRG reads, the mods override no ROM byte, the trace is off.
[[gnu::always_inline]] inline bool hw_plain_reads_unwatched() {
    return !(hw_board.read_snoop || cyc_mod_rom_read_overrides || cyc_trace_enabled);
}

// Reads `address` as hw_bus_read would and returns true, or returns false having done nothing: a plain read
// is watched, the CPU is on the APU's registers (whose window a read may reach), or the address is neither
// CPU RAM nor mapped PRG.
[[gnu::always_inline]] inline bool hw_plain_read(uint16_t address, uint8_t* value) {
    constexpr uint16_t kRegisterWindowMask = 0x1F;
    const bool on_registers = (hw.cpu_addr & ~kRegisterWindowMask) == kApuRegistersStart;
    if (!hw_plain_reads_unwatched() || on_registers) [[unlikely]]
        return false;
    return hw_plain_memory_read(address, value);
}
