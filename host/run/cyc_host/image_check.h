// Loads the player's cartridge image and refuses any but the one that the program was translated from.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "hardware/cyc_cartridge.h"
#include "host/run/cyc_host/run_options.h"

// What the build knows of the image it was translated from.
struct CompiledImage {
    const char* program_name; // null: there is no translated program, and any image will do
    uint32_t prg_hash;
    uint32_t cart_hash; // of the header's description
};

struct CartridgeImage {
    std::vector<uint8_t> bytes; // the whole file
    NesCartDescription description;

    std::span<const uint8_t> prg() const {
        return std::span(bytes).subspan(description.data_offset, description.header.prg_rom_size);
    }

    // The CRC-32 of what follows the 16-byte header, or of the whole file when it has none: the same for two
    // copies of one game, whatever their names, and different for two games of one name.
    uint32_t content_crc() const;
};

// The hash that a translation records of the cartridge's description, as an NTSC iNES header gives it.
uint32_t cyc_cart_description_hash(const HwCartHeader& header);

// Reads the run's image into the cartridge slot. A refusal goes to standard error and the session log, and
// in a window run to a message box.
std::optional<CartridgeImage> load_checked_image(const RunOptions& run, const CompiledImage& compiled);
