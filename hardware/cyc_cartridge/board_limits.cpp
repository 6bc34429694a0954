// Which submappers, memory sizes and nametable wirings each board exists with.
#include "hardware/cyc_cartridge/loading.h"
#include "hardware/hw_mapper/mapper_numbers.h"

namespace {

constexpr uint32_t operator""_KB(unsigned long long kilobytes) {
    return kilobytes * kKilobyte;
}

// Converting the choices to `uint32_t` lets plain integers and submapper constants be compared
// with a header field without mixing signs.
template <typename... Choices>
bool one_of(uint32_t value, Choices... choices) {
    return ((value == uint32_t(choices)) || ...);
}

// The total must equal the volatile size too, so a header that adds battery-backed CHR RAM is
// refused.
bool has_only_chr_ram(const HwCartHeader& header, uint32_t size) {
    return header.chr_ram_size == size && header.chr_ram_total() == size;
}

bool fits_mmc1(const HwCartHeader& header) {
    const uint32_t prg = header.prg_rom_size, wram = header.work_ram_total();
    // `header_fits_board` lets just one of CHR ROM and CHR RAM be present on this path, so the sum
    // is the size of whichever there is.
    const uint32_t chr = header.chr_rom_size + header.chr_ram_total();
    // The CHR lines that select more PRG ROM or work RAM are free only while there is little CHR.
    if (header.four_screen || chr > 128_KB || wram > 32_KB || prg > (chr > 8_KB ? 256_KB : 512_KB))
        return false;
    // This is limited to NES 2.0 because an iNES header that states no work RAM gets a default of
    // 32 KB on this board. Without the `nes2` test, such an image with more than 8 KB of CHR would
    // fail the 16 KB check below.
    const bool szrom = header.nes2 && wram > 8_KB && chr > 8_KB;
    if (szrom && (wram != 16_KB || chr > 64_KB)) return false;

    // Submappers 0, 3 and 7 add nothing to the limits above; the other accepted ones narrow them
    // to one kind of board.
    switch (header.submapper) {
    case 0:
    case 3:
    case 7: return true;
    case 1: return prg == 512_KB && chr == 8_KB && wram == 8_KB;  // SUROM
    case 2: return prg <= 256_KB && chr == 8_KB && wram == 16_KB; // SOROM
    case 4: return chr == 8_KB && wram == 32_KB;                  // SXROM
    case 5: return prg == 32_KB;                                  // SEROM
    default: return false;
    }
}

bool fits_mmc5(const HwCartHeader& header) {
    if (header.submapper || header.four_screen || header.prg_rom_size > 1024_KB ||
        header.chr_rom_size > 1024_KB)
        return false;
    // With both volatile and battery RAM, each part is judged alone: 8 KB + 32 KB passes, 16 KB +
    // 8 KB does not. With one kind, the total is looked up in the longer list below.
    if (header.prg_ram_size && header.prg_nvram_size)
        return one_of(header.prg_ram_size, 8_KB, 32_KB) && one_of(header.prg_nvram_size, 8_KB, 32_KB);
    return one_of(header.work_ram_total(), 0, 8_KB, 16_KB, 32_KB, 64_KB, 128_KB);
}

bool fits_bandai_fcg(const HwCartHeader& header) {
    const uint32_t prg = header.prg_rom_size, nvram = header.prg_nvram_size, submapper = header.submapper;
    // Work RAM on these boards counts as battery memory, so a volatile size in the header is
    // already wrong.
    if (header.prg_ram_size || header.chr_rom_size > 256_KB) return false;
    switch (header.mapper) {
    case kMapperBandaiJump2:
        return submapper == 0 && prg <= 512_KB && nvram == 8_KB && has_only_chr_ram(header, 8_KB);
    case kMapperDatach:
        // The 128 bytes are the EEPROM of the cartridge itself; the one in the reader is not
        // counted in the header.
        return submapper == 0 && prg <= 256_KB && one_of(nvram, 0, 128) && has_only_chr_ram(header, 8_KB);
    case kMapperBandai24c01: return submapper == 0 && prg <= 256_KB && nvram == 128;
    default:
        // `kMapperBandaiFcg` ends up here, as the caller sends just four mappers and the other
        // three have cases. Submapper 4 passes without an EEPROM, while 0 and 5 may also have 256
        // bytes.
        return one_of(submapper, 0, 4, 5) && prg <= 256_KB &&
               (nvram == 0 || (nvram == 256 && submapper != 4));
    }
}

bool fits_chr_rom_and_ram_board(const HwCartHeader& header) {
    if (header.submapper || !header.chr_rom_size || !has_only_chr_ram(header, 8_KB)) return false;
    // TQROM must not be four-screen, whereas the other board handled here must be.
    if (header.mapper == kMapperTqrom) return !header.four_screen && header.chr_rom_size <= 64_KB;
    return header.four_screen && header.chr_rom_size <= 32_KB && header.prg_rom_size <= 512_KB;
}

} // namespace

bool header_fits_board(const HwCartHeader& header) {
    // This has to come before the check that CHR ROM and CHR RAM exclude each other, because these
    // boards need both.
    if (has_chr_rom_and_ram(header.mapper)) return fits_chr_rom_and_ram_board(header);

    const uint32_t prg = header.prg_rom_size, chr_rom = header.chr_rom_size;
    const uint32_t wram = header.work_ram_total(), submapper = header.submapper;
    const bool two_screens = !header.four_screen;
    // Refuses an image with both CHR ROM and CHR RAM, and one with neither. The cases below rely
    // on it: where one demands `chr_rom`, there is no CHR RAM.
    if ((chr_rom != 0) == (header.chr_ram_total() != 0)) return false;

    switch (header.mapper) {
    case kMapperMmc1:
    case kMapperMmc1a: return fits_mmc1(header);
    case kMapperMmc5: return fits_mmc5(header);
    case kMapperBandaiFcg:
    case kMapperBandaiJump2:
    case kMapperDatach:
    case kMapperBandai24c01: return fits_bandai_fcg(header);
    case kMapperCamerica:
    case kMapperDxrom:
    case kMapperQuattro: return submapper <= 1;
    case kMapperUxrom:
    case kMapperCnrom:
    case kMapperAxrom:
    case kMapperVrc4ac:
    case kMapperBnromNina001:
    case kMapperVrc7: return submapper <= 2;
    case kMapperVrc2bVrc4ef:
    case kMapperVrc2cVrc4bd: return submapper <= 3;
    case kMapperJalecoSs88006:
    case kMapperTaitoX1005:
    case kMapperTaitoX1017:
    case kMapperTaitoX1005ChrMirroring:
    case kMapperTaitoX1017Nes2: return submapper == 0 && two_screens && wram <= 8_KB;
    case kMapperNamco163:
        // When saves are kept in the sound chip, the board has no work RAM, so the limit drops
        // from 8 KB to 0.
        return submapper <= 5 && two_screens && chr_rom &&
               wram <= (submapper == kSubmapperNamco163SaveOnChip ? 0 : 8_KB);
    case kMapperNamco175And340:
        // Submapper 0 is refused here. `guess_unknown_dump` has replaced it by the time a loaded
        // image gets this far.
        return one_of(submapper, kSubmapperNamco175, kSubmapperNamco340) && two_screens && chr_rom &&
               wram <= (submapper == kSubmapperNamco175 ? 8_KB : 0);
    case kMapperIremG101: return submapper <= 1 && two_screens;
    case kMapperNtdec2722:
        return submapper == 0 && two_screens && wram == 0 && chr_rom <= 8_KB && prg == 64_KB;
    case kMapperSunsoft4: return submapper == 0 && two_screens && chr_rom && wram <= 8_KB;
    case kMapperJalecoJf16: return one_of(submapper, 0, 1, kSubmapperHolyDiver) && two_screens;
    case kMapperOekaKids: return submapper == 0 && header.chr_ram_size == 32_KB && prg <= 128_KB;
    case kMapperTxsrom: return submapper == 0 && two_screens;
    case kMapperProtectedCnrom:
        return one_of(submapper, 0, 4, 5, 6, 7) && chr_rom == 8_KB && wram == 0 && prg <= 32_KB;
    // Boards that are not listed have just their submapper checked; for their RAM sizes the
    // general caps in `reason_to_refuse` are what remains.
    default: return submapper == 0;
    }
}
