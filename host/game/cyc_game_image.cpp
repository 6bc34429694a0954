// The check of an image against the translated build: its program's hash, then its header's description.
#include "host/game/cyc_game_image.h"

#include <algorithm>

#include "hardware/hw_mapper/mapper_numbers.h"
#include "host/game/cyc_host_extras.h"
#include "native/game_cyc.h"
#include "util/fnv1a.h"

namespace {

// The same cartridge circulates under several headers, which differ only in these two.
struct HeaderVariant {
    // Goes into the hash as a number: 1 for an NES 2.0 header, 0 for an iNES one.
    uint8_t nes2;
    HwCartTiming timing;
};

// Takes the kind of header and the timing from `variant`, never from `header`, so one cartridge
// can be tried under several headers. FNV-1a depends on order: moving, adding or dropping a field
// changes the result, and hashes recorded earlier no longer match.
uint32_t description_hash(const HwCartHeader& header, HeaderVariant variant) {
    const uint32_t fields[] = {
        header.prg_rom_size, header.chr_rom_size,   header.prg_ram_size, header.prg_nvram_size,
        header.chr_ram_size, header.chr_nvram_size, header.mapper,       header.submapper,
        variant.nes2,        header.four_screen,    header.vertical,     header.battery,
        header.trainer,      variant.timing,        header.console_type,
    };
    uint32_t hash = kFnv1a32Basis;
    for (const uint32_t field : fields)
        hash = fnv1a32_word(field, hash);
    return hash;
}

bool description_matches(const HwCartHeader& header, CycRegion region, uint32_t expected_hash) {
    const HwCartTiming timing = region == kRegionPal ? kTimingPal : kTimingNtsc;
    // The hash leaves out the header's own timing, so a conflict has to be caught here. An NES 2.0
    // header marked NTSC fails a PAL run at this point; an iNES header skips the test.
    if (header.nes2 && header.timing != timing && header.timing != kTimingMultiRegion) return false;

    // A PAL run tries iNES with NTSC, NES 2.0 with PAL and NES 2.0 with multi-region. The iNES
    // entry keeps NTSC in either region, because cyc_cart_description_hash hashes it that way.
    const HeaderVariant variants[] = {{0, kTimingNtsc}, {1, timing}, {1, kTimingMultiRegion}};
    return std::ranges::any_of(variants, [&](HeaderVariant variant) {
        // On this board the kind of header decides how the mirroring is wired.
        if (header.mapper == kMapperCamerica && variant.nes2 != header.nes2) return false;
        return description_hash(header, variant) == expected_hash;
    });
}

} // namespace

CompiledImage cyc_compiled_image() {
    return {cyc_native_program_name, cyc_native_prg_hash, cyc_native_cart_hash};
}

ImageFit cyc_image_fit(const HwCartHeader& header, uint32_t prg_hash, CycRegion region,
                       const CompiledImage& compiled) {
    // Must come first: without a translated program the two hashes have nothing to say.
    if (!compiled.program_name) return ImageFit::kPlays;
    // The program decides before the header does, so an image that the game accepts for the
    // interpreter never has its description compared.
    if (prg_hash != compiled.prg_hash)
        return cyc_game_image_accepted(prg_hash) ? ImageFit::kInterpreted : ImageFit::kOtherProgram;
    return description_matches(header, region, compiled.cart_hash) ? ImageFit::kPlays
                                                                   : ImageFit::kOtherCartridge;
}

ImageFit cyc_image_file_fit(std::span<const uint8_t> bytes, CycRegion region, const CompiledImage& compiled) {
    NesCartDescription description;
    // `description` is used only after the loader accepts the bytes, since subspan does not check
    // the offset and size it is given.
    if (!nes_cart_image(bytes.data(), bytes.size(), &description)) return ImageFit::kUnreadable;
    const std::span<const uint8_t> prg =
        bytes.subspan(description.data_offset, description.header.prg_rom_size);
    // Only PRG ROM is hashed by content. CHR ROM counts through its size in the header's
    // description.
    return cyc_image_fit(description.header, fnv1a32(prg), region, compiled);
}

const char* cyc_image_fit_advice(ImageFit fit) {
    switch (fit) {
    case ImageFit::kPlays:
    case ImageFit::kInterpreted: return nullptr;
    case ImageFit::kUnreadable:
        return "Cannot read the selected ROM, or its cartridge format is unsupported. "
               "Select the original ROM again in the launcher.";
    case ImageFit::kOtherProgram:
        return "This build plays only its own cartridge. neszorvat-interp runs other images.";
    case ImageFit::kOtherCartridge:
        return "The ROM cartridge metadata differs from this build. "
               "Select the matching original ROM in the launcher.";
    }
    // Reached only by a value outside the enumeration; each enumerator returns above.
    return nullptr;
}

uint32_t cyc_cart_description_hash(const HwCartHeader& header) {
    return description_hash(header, {0, kTimingNtsc});
}
