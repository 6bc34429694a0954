// The MMC5's parts, which boards/mmc5*.cpp share.
#pragma once

#include <cstdint>

// --- mmc5.cpp ---

// A work RAM page number as a `prg_off` value: work RAM, or nothing.
uint32_t mmc5_ram_bank(uint8_t value);
void mmc5_prg_apply();
bool mmc5_rendering();

// --- mmc5_ppu.cpp ---

// Follows one PPU read strobe: the scanline detector and the split.
void mmc5_ppu_read(uint16_t address);
// After a write of $2001.
void mmc5_rendering_changed(bool was_on);
// Every CPU cycle: three without a read strobe and the PPU has left the frame.
void mmc5_watch_idle();
uint8_t mmc5_chr_read(uint16_t address);
bool mmc5_nt_page(uint16_t address);
bool mmc5_nt_read(uint16_t address, bool strobe, uint8_t* value);
bool mmc5_nt_write(uint16_t address, uint8_t value);
void mmc5_ppu_read_ended();

// --- mmc5_sound.cpp ---

void mmc5_sound_power_on();
void mmc5_sound_write(uint16_t address, uint8_t value);
// $5010 and $5015.
bool mmc5_sound_read(uint16_t address, uint8_t* value);
// Reads of $8000-$BFFF, which the PCM channel can take as its samples.
void mmc5_sound_snoop(uint16_t address, uint8_t value);
void mmc5_sound_clock();
bool mmc5_pcm_irq();
double mmc5_sound_level();
