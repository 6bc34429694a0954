// Corrections for images that are recognised by their contents.
#include "hardware/cyc_cartridge/loading.h"
#include "hardware/hw_mapper/mapper_numbers.h"
#include "util/crc32.h"

// Tables are generated from a dump database as rows of raw bytes.
ASSERT_STORED_SIZE(NesKnownDump, 28);
// The offsets tie the struct to the stored rows. Moving a field or changing its width means
// changing the generator of the tables as well.
ASSERT_STORED_OFFSET(NesKnownDump, mapper, 4);
ASSERT_STORED_OFFSET(NesKnownDump, other_mapper, 6);
ASSERT_STORED_OFFSET(NesKnownDump, submapper, 8);
ASSERT_STORED_OFFSET(NesKnownDump, mirroring, 9);
ASSERT_STORED_OFFSET(NesKnownDump, has_ram_sizes, 10);
ASSERT_STORED_OFFSET(NesKnownDump, prg_ram_size, 12);
ASSERT_STORED_OFFSET(NesKnownDump, prg_nvram_size, 14);
ASSERT_STORED_OFFSET(NesKnownDump, four_screen, 16);
ASSERT_STORED_OFFSET(NesKnownDump, prg_rom_size, 20);
ASSERT_STORED_OFFSET(NesKnownDump, chr_rom_size, 24);

// Empty until a table is assigned. Until then no lookup succeeds, and headers are left to the
// guesses for unknown dumps.
std::span<const NesKnownDump> nes_known_dumps;

namespace {

// The first row for these bytes and this mapper number that `accepts` agrees to.
template <typename Predicate>
const NesKnownDump* find_dump(std::span<const uint8_t> data, uint16_t mapper, Predicate accepts) {
    // The checksum covers exactly the bytes passed in, so the caller decides whether trailing data
    // counts.
    const uint32_t crc = crc32_compute(data.data(), data.size());
    for (const NesKnownDump& row : nes_known_dumps)
        if (row.crc == crc && (row.mapper == mapper || row.other_mapper == mapper) && accepts(row))
            return &row;
    return nullptr;
}

} // namespace

void repair_chr_size(HwCartHeader& header, std::span<const uint8_t> body) {
    // With the length already checked, a mismatch means that the body is longer than stated.
    if (!header.chr_rom_size || header.prg_rom_size + header.chr_rom_size == body.size()) return;
    // The row must account for the whole body. A header with 128 KB of PRG and 128 KB of CHR
    // before a body of 384 KB needs a row with 256 KB of CHR; the repaired size then still lies
    // within the file.
    const NesKnownDump* dump = find_dump(body, header.mapper, [&](const NesKnownDump& row) {
        return row.prg_rom_size == header.prg_rom_size &&
               row.chr_rom_size == body.size() - header.prg_rom_size;
    });
    if (dump) header.chr_rom_size = dump->chr_rom_size;
}

bool correct_known_dump(HwCartHeader& header, std::span<const uint8_t> body, bool keep_ram_sizes) {
    // Needs a body at least this long, which `describe_image` has checked. Extra bytes at the end
    // do not prevent a match.
    const auto data = body.first(header.prg_rom_size + header.chr_rom_size);
    const NesKnownDump* dump = find_dump(data, header.mapper, [](const NesKnownDump&) { return true; });
    if (!dump) return false;

    // The row may have matched through `other_mapper`; from here on the header has the row's main
    // number.
    header.mapper = dump->mapper;
    header.submapper = dump->submapper;
    header.four_screen = dump->four_screen;
    if (dump->mirroring != kKnownKeepMirroring) header.vertical = dump->mirroring == kKnownVertical;
    // The battery flag goes with the sizes, so that it agrees with whether there is battery RAM.
    if (dump->has_ram_sizes && !keep_ram_sizes) {
        header.prg_ram_size = dump->prg_ram_size;
        header.prg_nvram_size = dump->prg_nvram_size;
        header.battery = dump->prg_nvram_size != 0;
    }
    return true;
}

void correct_mislabelled_mmc1(HwCartHeader& header, std::span<const uint8_t> body) {
    // Fields not named are zero, so an image with a submapper, CHR ROM or another timing does not
    // match.
    constexpr HwCartHeader kHeader = {
        .prg_rom_size = 128 * kKilobyte,
        .prg_nvram_size = 8 * kKilobyte,
        .chr_ram_size = 32 * kKilobyte,
        .mapper = 257,
        .nes2 = 1,
        .battery = 1,
    };
    constexpr uint32_t kPrgCrc = 0x981FCEB6;
    // The header is compared first, which spares other images the checksum and guarantees 128 KB
    // of PRG to compute it over.
    if (header == kHeader && crc32_compute(body.data(), header.prg_rom_size) == kPrgCrc)
        header.mapper = kMapperMmc1;
}
