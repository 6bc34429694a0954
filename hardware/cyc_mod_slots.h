// The slots through which the mod services reach into the console. The console defines them and reads them
// on its hot paths; the mod services (mods/) fill them. The console calls nothing of the mod services but
// what they put here.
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
extern uint32_t cyc_mod_rom_read_override_entries;           // of the table above

// --- hw_machine/native_interval.cpp ---

// The mod services' RTS observer, once they have installed one: it catches the machine up before it calls a
// plug-in, so native intervals may stay in use while it is the CPU's observer.
extern void (*cyc_mod_catching_observer)();

// Sees the sound-register writes of an isolated call, with the cycles that call has spent.
extern void (*cyc_mod_apu_write_hook)(uint16_t address, uint8_t value, uint64_t isolated_cycles);

// --- hw_ppu/records.cpp ---

// Background capture. While it is enabled the PPU moves each dot's background-only colour through the pipe
// (in at byte 0, out at byte 3) and reports every output pixel to the mod services' handler.
extern bool cyc_background_enabled;
extern uint8_t cyc_background_pipe[4];
// Takes each output pixel while the capture is enabled; null: nobody takes them.
extern void (*cyc_background_output)(unsigned pixel, unsigned emphasis, bool greyscale);
