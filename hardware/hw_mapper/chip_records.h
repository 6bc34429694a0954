// The state of single cartridge chips, as it lies inside the cartridge record (record.h).
#pragma once

#include <cstdint>

// A 24C01 or 24C02 serial EEPROM of the Bandai boards.
struct HwEeprom {
    uint8_t data[256];
    uint16_t size;    // bytes of `data` in use; 0: no chip
    uint8_t scl, sda; // clock and data line as last seen
    uint8_t out;      // the chip pulls the data line low
    uint8_t state;
    uint8_t next;  // state after the acknowledge
    uint8_t count; // bits of the current byte
    uint8_t shift;
    uint8_t addr;
    uint8_t page[4];   // write buffer
    uint8_t page_mask; // which bytes of `page` hold data
    uint8_t page_base;
    uint8_t ack; // phase of the acknowledge, 0-2
    uint8_t reserved[7];
    uint64_t busy_until; // CPU cycle at which `page` lands in `data`; 0: no write pending
};

// The card being pulled through the Datach reader.
struct HwBarcode {
    uint8_t bits[192]; // one per module: 1 space, 0 bar
    uint32_t bit_count;
    uint32_t bit_cycles; // CPU cycles per module
    uint64_t start;      // CPU cycle of the first module
};

struct HwMmc5Pulse {
    uint8_t reg[4]; // as written; there is no sweep, so reg[1] stays 0
    uint8_t length;
    uint8_t step; // of the duty sequence, 0-7
    uint8_t envelope_decay, envelope_divider, envelope_start;
    uint8_t reserved;
    uint16_t timer; // in CPU cycles
};

struct HwMmc5 {
    uint8_t prg_ram_bank; // $5113
    uint8_t prg_bank[4];  // $5114-$5117
    uint8_t reserved_5;
    uint16_t chr_bank[12];                        // $5120-$512B, as 1 KB bank numbers
    uint8_t prg_mode, chr_mode;                   // $5100, $5101
    uint8_t ram_protect1, ram_protect2;           // $5102, $5103
    uint8_t exram_mode, nt_mapping;               // $5104, $5105
    uint8_t fill_tile, fill_attr;                 // $5106, $5107
    uint8_t chr_upper;                            // $5130
    uint8_t chr_last_b;                           // the last CHR register written was one of $5128-$512B
    uint8_t ppu_ctrl, ppu_mask;                   // snooped from $2000 and $2001
    uint8_t split_mode, split_scroll, split_bank; // $5200-$5202
    uint8_t split_y, split_tile, split_active;
    uint8_t mul_a, mul_b;         // $5205, $5206
    uint8_t irq_line, irq_enable; // $5203, $5204
    uint8_t irq_pending;

    // The scanline detector, which follows the PPU's reads.
    uint8_t in_frame;
    uint8_t scanline;
    uint8_t ppu_reading; // the read strobe in progress has been seen
    uint8_t idle_cycles; // CPU cycles without a read, 0-3
    uint8_t repeats;     // consecutive reads of one nametable address, 0-3
    uint8_t fetch_count; // reads since the line began
    uint8_t ext_byte;    // ExRAM byte of the last background tile
    uint8_t bg_fetch;
    uint8_t reserved_61;
    uint16_t last_addr; // $FFFF: none
    uint16_t split_nt;

    uint8_t io_dir, io_data; // $5207, $5208
    uint8_t timer_running, timer_irq;
    uint16_t timer;       // $5209, $520A; in CPU cycles
    uint64_t timer_start; // CPU cycle that the timer does not count

    HwMmc5Pulse pulse[2];   // $5000-$5007
    uint16_t frame_counter; // in CPU cycles
    uint8_t enables;        // $5015
    uint8_t pcm_control;    // $5010
    uint8_t pcm_zero;       // the last sample was 0
    uint8_t pcm_level;
    uint8_t reserved_110[2];
};

// Channels 0 and 1 are the pulses, 2 is the sawtooth.
struct HwVrc6Sound {
    uint8_t reg[3][3]; // $9000-$9002, $A000-$A002, $B000-$B002
    uint8_t control;   // $9003: halt, x16, x256
    uint8_t step[3];   // pulses count 15 down to 0, the sawtooth 0 up to 13
    uint8_t accumulator;
    uint16_t timer[3]; // in CPU cycles
};

struct HwFme7 {
    uint8_t command;
    uint8_t chr[8]; // commands 0-7
    uint8_t prg[4]; // commands 8-11: $6000, $8000, $A000, $C000
    uint8_t mirror;
    uint8_t irq_ctrl;
    uint8_t reserved;
    uint16_t counter; // in CPU cycles
};

struct HwSunsoft5b {
    uint8_t reg[16];
    uint8_t address;   // $C000
    uint8_t prescaler; // CPU cycles, 0-15
    uint8_t noise_toggle, noise_counter;
    uint8_t squares;        // outputs of channels A, B and C in bits 0-2
    uint8_t envelope_level; // 0-31
    uint8_t envelope_rising, envelope_holding;
    uint16_t tone_counter[3];
    uint16_t envelope_counter;
    uint32_t lfsr; // 17 bits
};

struct HwVrc7Sound {
    uint8_t reg[64]; // copy of what was written to the FM core
    uint8_t address; // $9010
    uint8_t reserved_65[7];
    uint64_t phase; // accumulates CPU cycles towards the next sample
    int16_t output;
    uint8_t reserved_82[6];
};
