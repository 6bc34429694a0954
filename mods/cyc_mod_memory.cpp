// Plug-ins' reads and writes of the machine's memories and registers. Nothing here makes a bus cycle.
#include <cstring>

#include "hardware/cpu6502.h"
#include "hardware/cyc_machine.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_native.h"
#include "hardware/hw_ppu.h"
#include "mods/cyc_mod.h"

// Gives plug-ins direct access to RAM, cartridge memory, PPU memory and CPU registers. Single-byte
// writes to RAM and work RAM go through the watched store helpers, while PPU changes are followed
// by a reload notice. Bulk PRG and PPU edits are refused while a scope is open, and refusals come
// back as false, -1 or null.
uint8_t cyc_mod_peek(uint16_t address) {
    uint8_t value = 0;
    return cyc_debug_peek(address, &value) ? value : 0;
}

bool cyc_mod_peek_ok(uint16_t address, uint8_t* value) {
    return cyc_debug_peek(address, value);
}

bool cyc_mod_poke(uint16_t address, uint8_t value) {
    if (hw_is_cpu_ram(address)) {
        // Masking folds a mirrored address onto the one RAM cell behind it.
        const uint16_t index = address & kCpuRamMask;
        hw_store_watched(hw.ram[index], index, value);
        return true;
    }
    if (hw_cart.mapper == kMapperDiskSystem) {
        if (address < kWorkRamStart || address >= 0xE000) return false;
        const uint16_t index = address - kWorkRamStart;
        // The watch index of work RAM starts after CPU RAM, so the two ranges can't collide.
        hw_store_watched(hw_cart.wram[index], kCpuRamSize + index, value);
        return true;
    }
    if (address < kWorkRamStart || address >= kPrgStart || !hw_cart.wram_present || hw_cart.wram_size == 0)
        return false;
    wram_store(hw_cart_wram_index(address), value);
    return true;
}

bool cyc_mod_chr_poke(uint16_t address, uint8_t value) {
    const unsigned slot = address / kChrSlotSize;
    if (address >= 0x2000 || cyc_mod_scope.open || !hw_cart.chr_writable[slot] || !hw_cart_chr_data)
        return false;
    // This shift binds tighter than the mask, so it tests the bit of this slot alone.
    if (hw_cart.ciram_chr_mask >> slot & 1) return false; // the slot shows nametable RAM
    const uint32_t index =
        hw_cart.mapper == kMapperMmc5 ? hw_cart_mmc5_chr_index(address) : hw_cart_chr_index(address);
    hw_cart_chr_data[index] = value;
    ppu_state_reloaded();
    return true;
}

bool cyc_mod_ciram_upload(size_t offset, const void* data, size_t length) {
    size_t size = 0;
    uint8_t* ciram = cyc_ppu_ciram(&size);
    // Subtracting after the offset check can't wrap, as offset + length could. With 2048 bytes,
    // offset 2000 and length 100, 100 > 48 refuses the copy.
    if (!data || cyc_mod_scope.open || offset > size || length > size - offset) return false;
    if (length == 0) return true;
    std::memcpy(ciram + offset, data, length);
    ppu_state_reloaded();
    return true;
}

int64_t cyc_mod_prg_offset(uint16_t address) {
    if (address < kPrgStart || hw_cart.mapper == kMapperDiskSystem) return -1;
    const uint32_t slot = hw_cart.prg_off[hw_prg_slot(address)];
    // A slot entry carries flag bits beside its offset, so it must be tested before it is used in
    // a sum.
    if (slot & (kPrgSlotUnmapped | kPrgSlotWorkRam)) return -1;
    const uint64_t offset = uint64_t{slot} + address % kPrgSlotSize;
    return offset < hw_cart.prg_size ? int64_t(offset) : -1;
}

uint8_t* cyc_mod_prg_data_rw(size_t* length) {
    if (length) *length = 0;
    if (cyc_mod_scope.open || hw_cart.mapper == kMapperDiskSystem || !hw_cart_prg_data ||
        hw_cart.prg_size == 0)
        return nullptr;
    // Marked before the pointer leaves, because writes made through it later pass no function
    // here.
    hw_prg_modified = true;
    hw_prg_guard_write(true);
    if (length) *length = hw_cart.prg_size;
    return hw_cart_prg_data;
}

CycModRegs cyc_mod_regs_now() {
    return {
        .a = cpu.a,
        .x = cpu.x,
        .y = cpu.y,
        .s = cpu.s,
        .p = uint8_t(cpu_status() | kStatusAlwaysSet),
        .zero = 0,
        .pc = cpu.pc,
    };
}

// Leaves the stack pointer and program counter alone; cyc_mod_set_regs adds the stack pointer.
// Bits 4 and 5 of the status are ignored: 0xC3 sets c, z, v and n and clears i and d.
void cyc_mod_regs_load(const CycModRegs& regs) {
    cpu.a = regs.a;
    cpu.x = regs.x;
    cpu.y = regs.y;
    cpu.c = regs.p & 1;
    cpu.z = regs.p >> 1 & 1;
    cpu.i = regs.p >> 2 & 1;
    cpu.d = regs.p >> 3 & 1;
    cpu.v = regs.p >> 6 & 1;
    cpu.n = regs.p >> 7 & 1;
}

void cyc_mod_regs(CycModRegs* regs) {
    *regs = cyc_mod_regs_now();
}

void cyc_mod_set_regs(const CycModRegs* regs) {
    cyc_mod_regs_load(*regs);
    cpu.s = regs->s;
}

void cyc_mod_set_apu_audio_mute(uint8_t mask) {
    apu_set_audio_mute(mask);
}
