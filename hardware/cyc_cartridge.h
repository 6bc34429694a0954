// The cartridge as a host sees it: loading an image, battery memory and the identity of the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "hardware/hw_mapper/record.h"

// --- cyc_cartridge/image_header.cpp ---

struct NesCartDescription {
    HwCartHeader header;
    uint64_t data_offset; // of the PRG data in the file; the CHR data follows it
};

// Reads the header of an iNES or NES 2.0 file exactly as the loader does, defaults and known-dump corrections
// included, and touches nothing else. False for a malformed file; whether the board can run is not asked.
bool nes_cart_image(const uint8_t* data, size_t size, NesCartDescription* description);

// --- cyc_cartridge/known_dumps.cpp ---

enum NesKnownMirroring : uint8_t { kKnownKeepMirroring = 0, kKnownHorizontal = 1, kKnownVertical = 2 };

// What an image really is, for dumps whose header is wrong or cannot say.
struct NesKnownDump {
    uint32_t crc; // CRC-32 of the PRG and CHR data
    uint16_t mapper;
    uint16_t other_mapper; // a second number that headers give this image
    uint8_t submapper;
    uint8_t mirroring;     // NesKnownMirroring
    uint8_t has_ram_sizes; // the next two replace the header's, even when both are 0
    uint8_t reserved_11;
    uint16_t prg_ram_size, prg_nvram_size;
    uint8_t four_screen;
    uint8_t reserved_17[3];
    uint32_t prg_rom_size, chr_rom_size;
};

// The first matching row wins. This build carries no rows.
extern std::span<const NesKnownDump> nes_known_dumps;

// --- cyc_cartridge/loader.cpp ---

// Copies the image into the slot and powers its board on. A refusal leaves the previous cartridge as it was.
bool cyc_load_ines(const uint8_t* data, size_t size);
// Refuses every image: this build has no disk system.
bool cyc_load_fds(const uint8_t* data, size_t size);
// Why the last load was refused, as a phrase without a full stop; empty after one that succeeded.
const char* cyc_load_error();

// The disk system is in the slot.
bool cyc_is_fds();

// FNV-1a of the PRG ROM, patches by mods included.
uint32_t cyc_prg_hash();

// --- cyc_cartridge/battery.cpp ---

enum CycNvram : unsigned { kNvramCartridge = 0, kNvramDatachUnit = 1 };

// 0 when the board keeps nothing under this index.
size_t cyc_nvram_size(unsigned index);
// Both refuse any `size` but cyc_nvram_size(index), and then copy nothing.
bool cyc_nvram_export(unsigned index, uint8_t* buffer, size_t size);
bool cyc_nvram_import(unsigned index, const uint8_t* data, size_t size);

// --- cyc_cartridge/barcode.cpp ---

// Starts a scan of 8, 12 or 13 digits with a valid check digit, each module lasting `module_cycles` CPU
// cycles (1 to 1,000,000). Every other board refuses.
bool cyc_scan_barcode(const char* digits, uint32_t module_cycles);
