// The slots through which the mod services reach into the console. The console defines them and reads them
// on its hot paths; the mod services (mods/) fill them and answer the two calls.
#pragma once

#include <cstdint>

// --- hw_machine/bus.cpp ---

// Replaces what the CPU reads from PRG ROM. The first matching record wins.
struct CycRomReadOverride {
    uint16_t address;
    uint8_t value;
    uint8_t expected;
    bool by_offset; // match `prg_offset` and `expected` instead of `address`
    uint32_t prg_offset;
};
extern const CycRomReadOverride* cyc_mod_rom_read_overrides; // null: none installed
// Defined by the mod services.
uint32_t cyc_mod_rom_read_override_count();

// The mod services' RTS observer: it catches the machine up before it calls a plug-in, so native intervals
// may stay in use while it is the CPU's observer.
void cyc_mod_return_observer();

// Sees the sound-register writes of an isolated call, with the cycles that call has spent.
extern void (*cyc_mod_apu_write_hook)(uint16_t address, uint8_t value, uint64_t isolated_cycles);

// --- hw_ppu/records.cpp ---

// Background capture. While it is enabled the PPU moves each dot's background-only colour through the pipe
// (in at byte 0, out at byte 3) and reports every output pixel to the mod services' handler.
extern bool cyc_background_enabled;
extern uint8_t cyc_background_pipe[4];
void cyc_render_background_output(unsigned pixel, unsigned emphasis, bool greyscale);
