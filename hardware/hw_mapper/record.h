// The cartridge record. It is a stored format; record_layout.cpp pins its offsets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hardware/hw_mapper/chip_records.h"
#include "hardware/stored_record.h"

constexpr uint32_t kKilobyte = 1024;

// The CPU sees $8000-$FFFF, and the PPU $0000-$1FFF, through eight slots each.
constexpr unsigned kSlotCount = 8;
constexpr uint32_t kPrgSlotSize = 4 * kKilobyte;
constexpr uint32_t kChrSlotSize = kKilobyte;

// Flags of a `prg_off` entry. With neither set it is an offset into PRG ROM.
constexpr uint32_t kPrgSlotWorkRam = 1u << 31;
constexpr uint32_t kPrgSlotUnmapped = 1u << 30;

constexpr uint32_t kWorkRamPageSize = 8 * kKilobyte; // what $6000-$7FFF shows at a time
constexpr uint32_t kMaxWorkRamSize = 128 * kKilobyte;
constexpr uint32_t kNamcoSoundRamSize = 128;

enum HwMirroring : uint8_t {
    kMirrorHorizontal = 0, // nametable RAM A10 = PPU A11
    kMirrorVertical = 1,   // nametable RAM A10 = PPU A10
    kMirrorPage0 = 2,
    kMirrorPage1 = 3,
};

enum HwCartTiming : uint8_t { kTimingNtsc = 0, kTimingPal = 1, kTimingMultiRegion = 2, kTimingDendy = 3 };

// The image's header with defaults filled in and corrections made. Sizes are in bytes.
struct HwCartHeader {
    uint32_t prg_rom_size, chr_rom_size;
    uint32_t prg_ram_size;
    uint32_t prg_nvram_size; // battery-backed; on EEPROM boards the size of the EEPROM
    uint32_t chr_ram_size, chr_nvram_size;
    uint16_t mapper;
    uint8_t submapper;
    uint8_t nes2;
    uint8_t four_screen;
    uint8_t vertical;
    uint8_t battery;
    uint8_t trainer;
    uint8_t timing;       // HwCartTiming; 0 for iNES
    uint8_t console_type; // 0: a plain NES or Famicom
    uint8_t reserved[6];

    uint32_t work_ram_total() const { return prg_ram_size + prg_nvram_size; }
    uint32_t chr_ram_total() const { return chr_ram_size + chr_nvram_size; }
    bool operator==(const HwCartHeader&) const = default;
};

// Save-state section "CART". The memories lie beside it, in `hw_cart_prg_data` and `hw_cart_chr_data`; the
// two slots where earlier builds kept pointers to them are stored as 0.
struct HwCart {
    uint8_t reserved_000[8];
    uint32_t prg_size;  // without the padding
    uint32_t prg_banks; // of 4 KB, with the padding
    uint8_t reserved_010[8];
    uint32_t chr_size;  // of the ROM, or of the RAM when there is no ROM
    uint32_t chr_banks; // of 1 KB, with the padding
    uint8_t chr_is_ram; // there is no CHR ROM
    uint8_t reserved_21[3];
    uint32_t chr_ram_offset, chr_ram_size; // within `hw_cart_chr_data`

    // What the board has mapped.
    uint8_t chr_writable[kSlotCount];
    uint8_t ciram_chr_mask; // bit n: `chr_off[n]` is an offset into nametable RAM instead
    uint8_t reserved_35[3];
    uint32_t prg_off[kSlotCount];
    uint32_t chr_off[kSlotCount];

    HwCartHeader header;
    uint64_t data_offset; // of the PRG data in the image file
    HwEeprom eeprom[2];
    HwBarcode barcode;
    uint8_t exram[kKilobyte]; // MMC5 expansion RAM; the Namco 163 keeps its sound RAM at the start

    uint32_t wram_size;
    uint32_t wram_bank; // byte offset that $6000 shows
    uint16_t mapper;
    uint8_t mirroring;             // HwMirroring; four-screen cartridges and hw_cart_nt_a10 override it
    uint8_t ppu_watch;             // the board wants hw_cart_ppu_addr_watched
    uint8_t cpu_clocked;           // the board wants hw_cart_cpu_clock
    uint8_t clock_late;            // the board wants hw_cart_cpu_clock_late
    uint8_t wram[kMaxWorkRamSize]; // volatile bytes first, battery-backed ones after them
    uint8_t wram_present, wram_readable, wram_writable;
    uint8_t reserved_207c9[7];

    // Board registers, from here to the end; power-on clears them. The first group is shared: each board
    // says what it keeps where.
    uint8_t shift, shift_count; // MMC1 serial port
    uint8_t ctrl, chr0, chr1, prg;
    uint8_t reserved_207d6[2];
    uint64_t cycle_stamp; // MMC1: CPU cycle of the last write; timers: the CPU cycle that is not counted
    uint8_t bank_select;
    uint8_t reg[8];
    uint8_t mirror_reg, ram_protect; // as written
    uint8_t irq_latch, irq_counter, irq_reload, irq_enable;
    uint8_t irq_out; // a level: it stays high until the program acknowledges it
    uint8_t a12;     // last level of PPU A12
    uint8_t reserved_207f1[7];
    uint64_t a12_low_cycle; // CPU cycle at which A12 last fell
    uint8_t latch;
    uint8_t ppu_data_reads;  // of $2007, saturating
    uint8_t pattern_pending; // MMC2, MMC4: the fetch at `pattern_addr` has not ended yet
    uint8_t reserved_20803;
    uint16_t pattern_addr;
    uint16_t vrc_chr[8];
    uint16_t irq_latch16, irq_counter16;
    int16_t irq_prescaler; // in PPU dots
    uint8_t irq_mode;
    uint8_t reserved_2081d[3];

    HwMmc5 mmc5;
    uint8_t reserved_20890[220];
    HwVrc6Sound vrc6;

    uint8_t namco_reg[16]; // one per 2 KB of $8000-$FFFF
    uint8_t namco_ram_enable;
    uint8_t namco_sound_address, namco_sound_increment; // from $F800
    uint8_t namco_sound_divider;                        // CPU cycles, 0-14
    uint8_t namco_sound_channel;                        // updated next
    uint8_t reserved_20995;
    uint16_t namco_irq; // bit 15 enables; the rest counts CPU cycles
    int16_t namco_sound_output;

    uint8_t jaleco_reg[11]; // three PRG banks, eight CHR banks
    uint8_t jaleco_ram;
    uint8_t jaleco_irq[6];   // four reload nibbles, control, mirroring
    uint16_t jaleco_counter; // in CPU cycles

    uint8_t rambo_reg[16];
    uint8_t rambo_irq_mode;  // 0: counts A12 rises, 1: counts CPU cycles
    uint8_t rambo_prescaler; // CPU cycles, 0-3
    uint8_t rambo_delay;     // CPU cycles until `irq_out` rises
    uint8_t rambo_chr_a17[kSlotCount];
    uint8_t reserved_209c9;

    HwFme7 fme7;
    HwSunsoft5b s5b;
    HwVrc7Sound vrc7;
};

// Beside the record, so that a load of it keeps them. PRG is padded with zeros to a power of two; CHR (ROM or
// RAM) likewise, and a board that has both keeps its RAM after the padding.
extern uint8_t* hw_cart_prg_data;
extern uint8_t* hw_cart_chr_data;

extern HwCart hw_cart;
