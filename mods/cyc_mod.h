// Machine services for plug-ins, as far as the console model consults them.
#pragma once

#include <cstdint>

// Replaces what the CPU reads from PRG ROM. The first matching record wins.
struct CycRomReadOverride {
    uint16_t address;
    uint8_t value;
    uint8_t expected;
    bool by_offset; // match `prg_offset` and `expected` instead of `address`
    uint32_t prg_offset;
};
extern const CycRomReadOverride* cyc_mod_rom_read_overrides; // null: none installed
uint32_t cyc_mod_rom_read_override_count();

// Sees the sound-register writes of an isolated call, with the cycles that call has spent.
extern void (*cyc_mod_apu_write_hook)(uint16_t address, uint8_t value, uint64_t isolated_cycles);

void cyc_mod_frame_end();

// Isolated calls of game subroutines.
struct CycModStats {
    uint64_t scopes, calls, failed, cycles;
};
void cyc_mod_stats(CycModStats* stats);

// Background capture. While it is enabled the PPU moves each dot's background-only colour through the pipe
// (in at byte 0, out at byte 3) and reports every output pixel.
extern bool cyc_background_enabled;
extern uint8_t cyc_background_pipe[4];
void cyc_render_background_output(unsigned pixel, unsigned emphasis, bool greyscale);
