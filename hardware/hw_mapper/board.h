// What a board does, as a table of hooks. Each board states only where it differs from NROM.
#pragma once

#include <cstdint>

struct HwCart;

// "No limit", as a native deadline.
constexpr uint32_t kNoCartDeadline = 65535;

// --- banking.cpp ---

// The first 32 KB of PRG and the first 8 KB of CHR.
void nrom_reset();

// --- work_ram.cpp ---

// Work RAM at $6000-$7FFF, as far as it is present and enabled.
bool wram_read(uint16_t address, uint8_t* value);
void wram_write(uint16_t address, uint8_t value);

struct HwBoard {
    // Finds the registers cleared, the header's mirroring set and the first 8 KB of CHR mapped.
    void (*power_on)() = nrom_reset;

    // CPU accesses below $8000.
    bool (*read_low)(uint16_t address, uint8_t* value) = wram_read;
    void (*write_low)(uint16_t address, uint8_t value) = wram_write;

    // The rest are optional; testing for null is cheaper than calling a function that does nothing.

    // CPU accesses at $8000-$FFFF.
    void (*write)(uint16_t address, uint8_t value) = nullptr;
    void (*read_snoop)(uint16_t address, uint8_t value) = nullptr;

    // Every CPU cycle, and how many of them are sure to pass before `irq_out` rises.
    void (*clock)() = nullptr;
    uint32_t (*deadline)() = nullptr;
    // In place of `irq_out`.
    bool (*irq)() = nullptr;

    // The PPU's address bus: every address, or only the changes of `hw_cart.a12`. `cpu_cycle` is the CPU
    // cycle in which the address was on the bus.
    void (*ppu_address)(uint16_t address, uint64_t cpu_cycle) = nullptr;
    void (*a12_changed)(uint64_t cpu_cycle) = nullptr;

    // The PPU's pattern reads.
    uint8_t (*chr_read)(uint16_t address) = nullptr;
    void (*ppu_read_ended)() = nullptr;
    void (*ppu_data_read)() = nullptr;

    // Nametables: which page of nametable RAM an address shows, and memory of the board in its place.
    bool (*nt_page)(uint16_t address) = nullptr;
    bool (*nt_read)(uint16_t address, bool strobe, uint8_t* value) = nullptr;
    bool (*nt_write)(uint16_t address, uint8_t value) = nullptr;

    // The board's own sound, in the units of the APU's mix.
    double (*audio_level)() = nullptr;

    // Before a save state puts a record of this board in place: the board's registers that count or index
    // hold values it could have reached.
    bool (*state_check)(const HwCart& record) = nullptr;
};

// The hooks of the board in the slot; power-on sets them.
extern HwBoard hw_board;
