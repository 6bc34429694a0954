// The iNES and NES 2.0 header, and the defaults for what the older format leaves out.
#include <algorithm>
#include <optional>

#include "hardware/cyc_cartridge/loading.h"
#include "hardware/hw_mapper/mapper_numbers.h"

namespace {

constexpr uint8_t kMagic[] = {'N', 'E', 'S', 0x1A};
constexpr size_t kHeaderSize = 16;
constexpr size_t kTrainerSize = 512;
constexpr uint32_t kPrgUnit = 16 * kKilobyte;
constexpr uint32_t kChrUnit = 8 * kKilobyte;

enum HeaderByte {
    kPrgCount = 4,
    kChrCount = 5,
    kBoardFlags = 6,
    kFormatFlags = 7,
    // Byte 8 has two meanings: a count of work RAM pages in iNES, and two nibbles in NES 2.0.
    // `nes2` must be known before it is read.
    kInesWorkRamCount = 8,
    // NES 2.0. Each of the first four holds two nibbles.
    kMapperAndSubmapper = 8,
    kRomCountsHigh = 9,
    kPrgRamShifts = 10,
    kChrRamShifts = 11,
    kTiming = 12,
};

HwCartHeader read_flags(const uint8_t* bytes) {
    const uint8_t board = bytes[kBoardFlags], format = bytes[kFormatFlags];
    HwCartHeader header = {};
    header.vertical = board & 1;
    header.battery = board >> 1 & 1;
    header.trainer = board >> 2 & 1;
    header.four_screen = board >> 3 & 1;
    // Byte 6 gives the low nibble and byte 7 the high one: 0x12 and 0x40 make mapper 0x41, which
    // is 65. NES 2.0 adds four more bits later.
    header.mapper = (format & 0xF0) | board >> 4;
    header.console_type = format & 3;
    // Both bits count: 0x08 in byte 7 means NES 2.0, but 0x0C does not.
    header.nes2 = (format >> 2 & 3) == 2;
    return header;
}

std::optional<uint32_t> nes2_rom_size(uint8_t low, uint8_t high, uint32_t unit) {
    constexpr uint8_t kExponentForm = 0x0F;
    constexpr unsigned kMaxExponent = 26; // 64 MiB
    // Here the size is a 12-bit count of units: `high` 1 and `low` 0 give 256 units, or 4 MiB of
    // PRG ROM. The largest count, 0xEFF, stays below 64 MiB and cannot overflow.
    if (high != kExponentForm) return (high << 8 | low) * unit;

    // In this form the result is in bytes and `unit` plays no part. For `low` 0x45 the exponent is
    // 17 and the multiplier 3, which gives 393216 bytes, or 384 KB.
    const unsigned exponent = low >> 2, multiplier = (low & 3) * 2 + 1;
    // The exponent can be as high as 63, so it is tested first; the shift on the right is then at
    // most 7 << 26, which fits in 32 bits.
    if (exponent > kMaxExponent || multiplier << exponent > 1u << kMaxExponent) return std::nullopt;
    return multiplier << exponent;
}

// A shift of 0 means no memory, not 64 bytes. A shift of 7 gives 8 KB, and the highest, 15, gives
// 2 MiB.
uint32_t nes2_ram_size(unsigned shift) {
    return shift ? 64u << shift : 0;
}

bool read_nes2_fields(const uint8_t* bytes, HwCartHeader& header) {
    const auto prg_size = nes2_rom_size(bytes[kPrgCount], bytes[kRomCountsHigh] & 0x0F, kPrgUnit);
    const auto chr_size = nes2_rom_size(bytes[kChrCount], bytes[kRomCountsHigh] >> 4, kChrUnit);
    // Both sizes are checked before either is stored. A ROM of size 0 is a valid value here and
    // differs from an empty optional.
    if (!prg_size || !chr_size) return false;
    header.prg_rom_size = *prg_size;
    header.chr_rom_size = *chr_size;
    // These become bits 8 to 11 of the mapper, above the eight that `read_flags` has set; a 1 here
    // turns mapper 1 into 257.
    header.mapper |= (bytes[kMapperAndSubmapper] & 0x0F) << 8;
    header.submapper = bytes[kMapperAndSubmapper] >> 4;
    header.prg_ram_size = nes2_ram_size(bytes[kPrgRamShifts] & 0x0F);
    header.prg_nvram_size = nes2_ram_size(bytes[kPrgRamShifts] >> 4);
    header.chr_ram_size = nes2_ram_size(bytes[kChrRamShifts] & 0x0F);
    header.chr_nvram_size = nes2_ram_size(bytes[kChrRamShifts] >> 4);
    header.timing = bytes[kTiming] & 3;
    return true;
}

// The RAM inside a Taito X1 chip; 0 for other boards.
uint32_t on_chip_ram_size(uint16_t mapper) {
    switch (mapper) {
    case kMapperTaitoX1005:
    case kMapperTaitoX1005ChrMirroring: return 128;
    case kMapperTaitoX1017:
    case kMapperTaitoX1017Nes2: return 5 * kKilobyte;
    default: return 0;
    }
}

// Enough for every game on the board.
uint32_t default_work_ram_size(const HwCartHeader& header) {
    switch (header.mapper) {
    case kMapperMmc1:
    case kMapperMmc1a: return 32 * kKilobyte;
    case kMapperMmc5: return 64 * kKilobyte;
    case kMapperMmc3:
    case kMapperMmc4:
    case kMapperVrc4ac:
    case kMapperVrc2bVrc4ef:
    case kMapperVrc6a:
    case kMapperVrc2cVrc4bd:
    case kMapperVrc6b:
    case kMapperSunsoft4:
    case kMapperFme7:
    case kMapperVrc3:
    case kMapperVrc7:
    case kMapperTxsrom: return kWorkRamPageSize;
    // For these boards the battery bit decides: a page of work RAM with it, none without.
    case kMapperJalecoSs88006:
    case kMapperNamco163:
    case kMapperDxrom:
    case kMapperNamco175And340: return header.battery ? kWorkRamPageSize : 0;
    // Two boards share this number. An image with 16 KB of CHR ROM gets work RAM, one with 8 KB or
    // with CHR RAM gets none.
    case kMapperBnromNina001: return header.chr_rom_size > kChrUnit ? kWorkRamPageSize : 0;
    default: return 0;
    }
}

// Boards whose memory is what it is, whatever the header counts; all of it survives power-off.
std::optional<uint32_t> fixed_nvram_size(const HwCartHeader& header) {
    constexpr uint32_t k24c01Size = 128, k24c02Size = 256;
    // A result of 0 means that the board is known to have no such memory; `nullopt` means that the
    // header has to be consulted.
    switch (header.mapper) {
    case kMapperBandaiFcg: return header.battery ? k24c02Size : 0;
    case kMapperBandaiJump2: return kWorkRamPageSize;
    case kMapperDatach: return header.battery ? k24c01Size : 0;
    case kMapperBandai24c01: return k24c01Size;
    default: return std::nullopt;
    }
}

uint32_t ines_work_ram_size(const HwCartHeader& header, uint8_t stated_pages) {
    if (const uint32_t size = on_chip_ram_size(header.mapper)) return size;
    // Drops even a stated page count. Without a battery the board is later taken for the 340,
    // which `header_fits_board` accepts only with no work RAM.
    if (header.mapper == kMapperNamco175And340 && !header.battery) return 0;
    // A count of 0 is read as "not stated" and leads to the default, not to a board without RAM.
    return stated_pages ? stated_pages * kWorkRamPageSize : default_work_ram_size(header);
}

uint32_t ines_chr_ram_size(const HwCartHeader& header) {
    // Tested first because these boards have RAM beside their ROM; the next line would give them
    // none.
    if (has_chr_rom_and_ram(header.mapper)) return kChrUnit;
    if (header.chr_rom_size) return 0;
    switch (header.mapper) {
    case kMapperCprom: return 16 * kKilobyte;
    case kMapperOekaKids: return 32 * kKilobyte;
    default: return kChrUnit;
    }
}

void read_ines_fields(const uint8_t* bytes, HwCartHeader& header) {
    header.prg_rom_size = bytes[kPrgCount] * kPrgUnit;
    header.chr_rom_size = bytes[kChrCount] * kChrUnit;
    // Depends on `chr_rom_size`, so it must follow the line that sets it.
    header.chr_ram_size = ines_chr_ram_size(header);
    // This tests whether there is a value, not whether it is nonzero. A Bandai FCG image without a
    // battery takes this branch with 0, and its page count is ignored.
    if (const auto size = fixed_nvram_size(header))
        header.prg_nvram_size = *size;
    else if (header.battery)
        header.prg_nvram_size = ines_work_ram_size(header, bytes[kInesWorkRamCount]);
    else
        header.prg_ram_size = ines_work_ram_size(header, bytes[kInesWorkRamCount]);
    if (header.mapper == kMapperIremLrog017) header.four_screen = 1;
}

// An NES 2.0 header is trusted, unless it leaves open a submapper without which the board cannot be told.
bool wants_known_dump(const HwCartHeader& header) {
    const bool needs_submapper =
        header.mapper == kMapperProtectedCnrom || header.mapper == kMapperNamco175And340;
    // An NES 2.0 image on one of these two boards is looked up when its submapper is 0; with
    // submapper 4, say, its header stands.
    return !header.nes2 || (needs_submapper && header.submapper == 0);
}

// On the boards that modified games use most, a stated size is deliberate.
bool states_own_work_ram(const HwCartHeader& header, const uint8_t* bytes) {
    // When this applies, `correct_known_dump` still corrects the board but leaves the RAM sizes
    // and the battery flag alone.
    constexpr uint16_t kMappers[] = {kMapperMmc1, kMapperUxrom, kMapperMmc3, kMapperMmc1a};
    return !header.nes2 && bytes[kInesWorkRamCount] && std::ranges::count(kMappers, header.mapper);
}

void guess_unknown_dump(HwCartHeader& header) {
    // By convention, iNES marks Holy Diver's variant of the board with the four-screen bit.
    if (header.mapper == kMapperJalecoJf16 && !header.nes2 && header.four_screen) {
        header.submapper = kSubmapperHolyDiver;
        // The bit has served as a marker and must go, since `header_fits_board` refuses
        // four-screen wiring on this board.
        header.four_screen = 0;
    }
    if (header.mapper == kMapperNamco175And340 && header.submapper == 0)
        header.submapper = header.battery ? kSubmapperNamco175 : kSubmapperNamco340;
    // Helps NES 2.0 headers that leave out the RAM inside the chip; iNES sizes already include it.
    // On other boards this stores the 0 that was there.
    if (header.work_ram_total() == 0) header.prg_ram_size = on_chip_ram_size(header.mapper);
}

void correct_header(HwCartHeader& header, const uint8_t* bytes, std::span<const uint8_t> body) {
    // The CHR size is repaired before the lookup, because `correct_known_dump` computes its
    // checksum over just the PRG and CHR bytes that the header counts.
    if (header.nes2)
        correct_mislabelled_mmc1(header, body);
    else if (!header.trainer)
        repair_chr_size(header, body);
    const bool known =
        wants_known_dump(header) && correct_known_dump(header, body, states_own_work_ram(header, bytes));
    // Also reached by NES 2.0 headers that were not looked up, so the guesses must leave a stated
    // submapper alone.
    if (!known) guess_unknown_dump(header);
}

} // namespace

const char* describe_image(std::span<const uint8_t> image, NesCartDescription* description) {
    // The size is checked before any header byte is read, so the readers below may index all 16
    // bytes.
    if (!image.data() || image.size() < kHeaderSize ||
        !std::ranges::equal(image.first(sizeof kMagic), kMagic))
        return "not an iNES or NES 2.0 image";

    HwCartHeader header = read_flags(image.data());
    if (!header.nes2)
        read_ines_fields(image.data(), header);
    else if (!read_nes2_fields(image.data(), header))
        return "the header gives a ROM size above 64 MiB";
    if (header.prg_rom_size < kPrgSlotSize) return "the image has less than 4 KB of PRG ROM";

    const size_t data_offset = kHeaderSize + (header.trainer ? kTrainerSize : 0);
    // The corrections take spans of these sizes from the body, so this must pass first. Bytes
    // beyond the stated sizes are allowed.
    if (image.size() < data_offset + header.prg_rom_size + header.chr_rom_size)
        return "the file is shorter than its header says";

    correct_header(header, image.data(), image.subspan(data_offset));
    *description = {header, data_offset};
    // `description` is written just before this, so a caller that gets a message finds its own
    // value unchanged.
    return nullptr;
}

bool nes_cart_image(const uint8_t* data, size_t size, NesCartDescription* description) {
    *description = {};
    // The result was cleared first, so after a failure it holds an empty description and not one
    // from an earlier call.
    return describe_image({data, size}, description) == nullptr;
}
