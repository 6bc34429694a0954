// The steps of loading an image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "hardware/cyc_cartridge.h"

// --- image_header.cpp ---

// Returns what is wrong with the file, or null.
const char* describe_image(std::span<const uint8_t> image, NesCartDescription* description);

// --- known_dumps.cpp ---

// `body` is the file from the PRG data on.

// Corrects the CHR size of a known dump whose header accounts for less than the file holds.
void repair_chr_size(HwCartHeader& header, std::span<const uint8_t> body);
// Corrects the board of a known dump and returns whether it is one. With `keep_ram_sizes` the header's stay.
bool correct_known_dump(HwCartHeader& header, std::span<const uint8_t> body, bool keep_ram_sizes);
// One dump carries a mapper number that was given to another board; it is a plain MMC1.
void correct_mislabelled_mmc1(HwCartHeader& header, std::span<const uint8_t> body);

// --- board_limits.cpp ---

// The submapper, the sizes and the nametable wiring are ones that the header's board exists with.
bool header_fits_board(const HwCartHeader& header);

// --- loader.cpp ---

// Replaces the cartridge with one that has passed every check, and powers it on. False, with nothing changed,
// when memory has run out.
bool install_cartridge(const NesCartDescription& description, std::span<const uint8_t> image);
