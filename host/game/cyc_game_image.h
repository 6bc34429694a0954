// Whether an image is the cartridge that the program was translated from. The run refuses any other before
// it starts; the launcher and the remembered image ask the same question first, so that an image they offer
// is one the run plays.
#pragma once

#include <cstdint>
#include <span>

#include "hardware/cyc_cartridge.h"
#include "hardware/cyc_machine.h"

// What the build knows of the image it was translated from.
struct CompiledImage {
    const char* program_name; // null: there is no translated program, and any image will do
    uint32_t prg_hash;
    uint32_t cart_hash; // of the header's description
};

// The image that this program carries the translation of.
CompiledImage cyc_compiled_image();

enum class ImageFit : uint8_t {
    kPlays,          // the translated cartridge, or a build with nothing to compare with
    kInterpreted,    // another program that the game accepts: the whole run is interpreted
    kUnreadable,     // not an iNES or NES 2.0 image that the loader reads
    kOtherProgram,   // its program is not the translated one
    kOtherCartridge, // the same program, but its header describes another cartridge or a timing the region
                     // lacks
};

// The verdict on a header as the loader read it and the FNV-1a hash of its PRG ROM, for a run in `region`.
ImageFit cyc_image_fit(const HwCartHeader& header, uint32_t prg_hash, CycRegion region,
                       const CompiledImage& compiled);
// The same for a whole file in memory, read as the loader reads it, without touching the cartridge slot.
ImageFit cyc_image_file_fit(std::span<const uint8_t> bytes, CycRegion region, const CompiledImage& compiled);

// What the player is told of a refusal, as one or two sentences; null for an image that runs.
const char* cyc_image_fit_advice(ImageFit fit);

// The hash that a translation records of the cartridge's description, as an NTSC iNES header gives it.
uint32_t cyc_cart_description_hash(const HwCartHeader& header);
