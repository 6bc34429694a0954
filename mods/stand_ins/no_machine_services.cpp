// The machine services of a build without a mod runtime: nothing is ever installed, and memory is only read
// and written directly.
#include "hardware/cyc_machine.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_mapper/banking.h"
#include "mods/cyc_hooks.h"
#include "mods/cyc_mod.h"

bool cyc_mod_peek_ok(uint16_t address, uint8_t* value) {
    return cyc_debug_peek(address, value);
}

uint8_t cyc_mod_peek(uint16_t address) {
    uint8_t value = 0;
    return cyc_mod_peek_ok(address, &value) ? value : 0;
}

bool cyc_mod_poke(uint16_t address, uint8_t value) {
    if (hw_is_cpu_ram(address)) {
        const uint16_t index = address & kCpuRamMask;
        hw_store_watched(hw.ram[index], index, value);
        return true;
    }
    if (address < kWorkRamStart || !hw_cart.wram_present || hw_cart.wram_size == 0) return false;
    if (hw_cart.mapper == kMapperDiskSystem) {
        if (address >= 0xE000) return false;
        const uint16_t index = address - kWorkRamStart;
        hw_store_watched(hw_cart.wram[index], kCpuRamSize + index, value);
        return true;
    }
    if (address >= kPrgStart) return false;
    wram_store(hw_cart_wram_index(address), value);
    return true;
}

uint32_t cyc_mod_rom_read_override_count() {
    return 0;
}
void cyc_mod_frame_end() {}
void cyc_mod_stats(CycModStats* stats) {
    *stats = {};
}

void cyc_render_background_output(unsigned, unsigned, bool) {}

bool cyc_hooks_armed;
bool cyc_hook_hit;
uint32_t cyc_hook_passed = kNoHookPassed;

bool cyc_hooks_due(uint16_t) {
    return false;
}
void cyc_hooks_fire(uint16_t) {}
void cyc_hooks_frame_end() {}
bool cyc_hooks_validate() {
    return true;
}
void cyc_hooks_stats(int, CycHookStats* stats) {
    *stats = {};
}
