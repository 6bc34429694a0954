// Loads the player's cartridge image and refuses any but the one that the program was translated from.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "hardware/cyc_cartridge.h"
#include "host/game/cyc_game_image.h"
#include "host/run/cyc_host/run_options.h"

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

// Reads the run's image into the cartridge slot. A refusal goes to standard error and the session log, and
// in a window run to a message box.
std::optional<CartridgeImage> load_checked_image(const RunOptions& run, const CompiledImage& compiled);
