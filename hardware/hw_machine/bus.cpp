// The CPU memory map, with open bus and the two data latches.
#include "hardware/cyc_machine.h"
#include "hardware/cyc_mod_slots.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_machine/plain_read.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_native.h"
#include "hardware/hw_ppu.h"
#include "native/cyc_trace_probe.h"

#include <span>

const CycRomReadOverride* cyc_mod_rom_read_overrides;
uint32_t cyc_mod_rom_read_override_entries;
void (*cyc_mod_apu_write_hook)(uint16_t, uint8_t, uint64_t);

namespace {

constexpr uint16_t kRegisterSelectMask = 0x1F;
constexpr uint16_t kDiskRamEnd = 0xE000;

constexpr uint8_t kPortOpenBusBits = 0xE0;
constexpr uint8_t kZapperNoLight = 0x08;
constexpr uint8_t kZapperTrigger = 0x10;

void trace(uint16_t address, uint8_t value, bool write) {
    if (cyc_trace_enabled) [[unlikely]]
        cyc_trace_access(address, value, write);
}

void drive_bus(uint8_t value) {
    hw.data_driven = 1;
    hw.data_bus = value;
}

uint8_t complete_read(uint16_t address, uint8_t value) {
    hw.internal_bus = value;
    trace(address, value, false);
    return value;
}

} // namespace

uint8_t hw_apply_rom_overrides(uint16_t address, uint8_t value) {
    if (!cyc_mod_rom_read_overrides) [[likely]]
        return value;
    // The flags of a slot that shows no ROM put its offset beyond any image.
    const uint32_t offset = hw_cart.prg_off[hw_prg_slot(address)] + address % kPrgSlotSize;
    for (const CycRomReadOverride& rule :
         std::span(cyc_mod_rom_read_overrides, cyc_mod_rom_read_override_entries)) {
        const bool matches =
            rule.by_offset ? offset < hw_cart.prg_size && offset == rule.prg_offset && value == rule.expected
                           : address == rule.address;
        if (matches) return rule.value;
    }
    return value;
}

bool hw_rom_overrides_installed() {
    return cyc_mod_rom_read_overrides != nullptr;
}

namespace {

// The board sees the byte as the cartridge gave it; the CPU sees it after the mods' overrides.
uint8_t deliver_prg_byte(uint16_t address, uint8_t value) {
    hw_cart_cpu_read_snoop(address, value);
    return hw_apply_rom_overrides(address, value);
}

uint8_t read_zapper() {
    if (ppu_native_on && !hw_isolated) ppu_native_service(hw_access_time());
    return (hw_zapper_sees_light() ? 0 : kZapperNoLight) | (hw_zapper.trigger ? kZapperTrigger : 0);
}

uint8_t read_controller_port(uint16_t address, int port) {
    uint8_t bits = apu_read_controller(port); // clocks the pad even when a gun answers in its place
    if (hw_zapper.port == port + 1) bits = read_zapper();

    // In a conflict with the memory that OAM DMA is reading, the memory wins.
    if (hw_oam_dma_active() && hw.data_driven) {
        trace(address, hw.data_bus, false);
        return hw.data_bus;
    }
    hw.data_bus = bits | (hw.data_bus & kPortOpenBusBits);
    return complete_read(address, hw.data_bus);
}

// The registers are enabled by the CPU's own address but selected by the low five bits on the bus, so a
// DMA read reaches them when it halts the CPU on any address of $4000-$401F.
[[gnu::noinline]] uint8_t read_register_window(uint16_t address) {
    switch (kApuRegistersStart | (address & kRegisterSelectMask)) {
    case kApuStatusRegister: {
        const uint8_t status = apu_read_status(); // on the internal bus only: open bus keeps its value
        trace(address, status, false);
        return status;
    }
    case kPort1Register: return read_controller_port(address, 0);
    case kPort2Register: return read_controller_port(address, 1);
    default: return complete_read(address, hw.data_bus);
    }
}

[[gnu::noinline]] uint8_t read_ppu(uint16_t address) {
    drive_bus(ppu_read(address));
    return complete_read(address, hw.data_bus);
}

[[gnu::noinline]] void read_cartridge_low(uint16_t address) {
    uint8_t value = hw.data_bus;
    if (hw_cart_cpu_read(address, &value)) drive_bus(value);
}

// The MMC5 listens to the whole bus: it keeps copies of PPU registers.
void let_board_snoop_write(uint16_t address, uint8_t value) {
    if (hw_cart.mapper == kMapperMmc5 && address < kCartridgeStart) hw_cart_cpu_write(address, value);
}

void write_apu(uint16_t address, uint8_t value) {
    const bool is_sound_register = address != kOamDmaRegister && address != kPort1Register;
    if (hw_isolated && cyc_mod_apu_write_hook && is_sound_register)
        cyc_mod_apu_write_hook(address, value, hw_isolated_cycles);
    apu_write(address, value);
}

[[gnu::noinline]] void write_device(uint16_t address, uint8_t value) {
    if (address < kApuRegistersStart) {
        ppu_write(address, value);
    } else if (address <= kPort2Register) {
        write_apu(address, value);
    } else if (address >= kCartridgeStart) {
        ppu_native_cart_write(address, false);
        hw_cart_cpu_write(address, value);
        ppu_native_cart_write(address, true);
    }
}

bool is_plain_memory(uint16_t address) {
    const uint16_t work_ram_end = hw_cart.mapper == kMapperDiskSystem ? kDiskRamEnd : kPrgStart;
    return hw_is_cpu_ram(address) || (address >= kWorkRamStart && address < work_ram_end);
}

} // namespace

[[gnu::noinline]] uint8_t hw_bus_read_in_full(uint16_t address) {
    hw.data_driven = 0;
    if (address >= kPrgStart) {
        hw.data_driven = hw_prg_is_mapped(address);
        hw.data_bus = deliver_prg_byte(address, hw_prg_read(address, hw.data_bus));
    } else if (hw_is_cpu_ram(address)) {
        drive_bus(hw.ram[address & kCpuRamMask]);
    } else if (address < kApuRegistersStart) {
        return read_ppu(address);
    } else if (address >= kCartridgeStart) {
        read_cartridge_low(address);
    }

    if ((hw.cpu_addr & ~kRegisterSelectMask) == kApuRegistersStart) [[unlikely]]
        return read_register_window(address);
    return complete_read(address, hw.data_bus);
}

uint8_t hw_bus_read(uint16_t address) {
    if (uint8_t value; hw_plain_read(address, &value)) [[likely]]
        return value;
    return hw_bus_read_in_full(address);
}

uint8_t hw_read_rom(uint16_t address, uint8_t carried) {
    const uint8_t value = hw_prg_data_modified ? hw_prg_read(address, hw.data_bus) : carried;
    drive_bus(deliver_prg_byte(address, value));
    return complete_read(address, hw.data_bus);
}

uint8_t hw_read_code_ram(uint16_t address, uint8_t value) {
    drive_bus(value);
    return complete_read(address, value);
}

void hw_bus_write(uint16_t address, uint8_t value) {
    trace(address, value, true);
    let_board_snoop_write(address, value);
    if (hw_is_cpu_ram(address)) {
        const uint16_t index = address & kCpuRamMask;
        hw_store_watched(hw.ram[index], index, value);
    } else {
        write_device(address, value);
    }
    // Only now: while a device takes the write, the latch still shows the previous cycle's value.
    hw.data_bus = hw.internal_bus = value;
}

void hw_bus_write_ppu(uint16_t address, uint8_t value) {
    trace(address, value, true);
    let_board_snoop_write(address, value);
    ppu_write(address, value);
    hw.data_bus = hw.internal_bus = value;
}

void hw_write(uint16_t address, uint8_t value) {
    if (hw_isolated && !is_plain_memory(address)) ++hw_isolated_io_writes;
    hw_bus_write(address, value);
}

void hw_write_ram_view(uint16_t address, uint8_t value) {
    trace(address, value, true);
    let_board_snoop_write(address, value);
    hw.data_bus = hw.internal_bus = value;
}

bool cyc_debug_peek(uint16_t address, uint8_t* value) {
    if (hw_is_cpu_ram(address)) {
        *value = hw.ram[address & kCpuRamMask];
    } else if (address >= kPrgStart) {
        if (!hw_prg_is_mapped(address)) return false;
        *value = hw_prg_read(address, 0);
    } else {
        if (address < kWorkRamStart || !hw_cart.wram_present || hw_cart.wram_size == 0) return false;
        const bool banked = hw_cart.mapper != kMapperDiskSystem;
        *value = hw_cart.wram[banked ? hw_cart_wram_index(address) : address - kWorkRamStart];
    }
    return true;
}
