// The table of known boards.
#include "hardware/hw_mapper/mappers.h"

#include <algorithm>
#include <iterator>

#include "hardware/hw_mapper.h"
#include "hardware/hw_mapper/boards.h"

namespace {

// Maps a mapper number to its display name, its board and its flags. The queries below all go
// through find_mapper(), so a number without a row is unknown to each of them. Rows are found by
// number, not by position, and gaps in the numbering cost nothing. Several numbers may share one
// board: the rows that do so agree on kWatchesPpu but may differ in kHasWorkRam, as MMC2 and MMC4
// do. The table is constant, so pointers to its rows and names stay valid for the whole run.
constexpr MapperRow MAPPERS[] = {
    {kMapperNrom, "NROM", &kNromBoard},
    {kMapperMmc1, "MMC1", &kMmc1Board, kWatchesPpu | kHasWorkRam},
    {kMapperUxrom, "UxROM", &kUxromBoard},
    {kMapperCnrom, "CNROM", &kCnromBoard},
    {kMapperMmc3, "MMC3", &kMmc3Board, kWatchesPpu | kHasWorkRam},
    {kMapperMmc5, "MMC5", &kMmc5Board, kHasWorkRam},
    {kMapperAxrom, "AxROM", &kAxromBoard},
    {kMapperMmc2, "MMC2", &kMmc2Board},
    {kMapperMmc4, "MMC4", &kMmc2Board, kHasWorkRam},
    {kMapperColorDreams, "Color Dreams", &kColorDreamsBoard},
    {kMapperCprom, "CPROM", &kCpromBoard},
    {kMapperBandaiFcg, "Bandai FCG / LZ93D50", &kBandaiFcgBoard},
    {kMapperJalecoSs88006, "Jaleco SS88006", &kJalecoSs88006Board},
    {kMapperNamco163, "Namco 163", &kNamco163Board},
    {kMapperVrc4ac, "VRC4a/c", &kVrc24Board, kHasWorkRam},
    {kMapperVrc2a, "VRC2a", &kVrc24Board},
    {kMapperVrc2bVrc4ef, "VRC2b / VRC4e/f", &kVrc24Board, kHasWorkRam},
    {kMapperVrc6a, "VRC6a", &kVrc6Board, kHasWorkRam},
    {kMapperVrc2cVrc4bd, "VRC2c / VRC4b/d", &kVrc24Board, kHasWorkRam},
    {kMapperVrc6b, "VRC6b", &kVrc6Board, kHasWorkRam},
    {kMapperNsf, "NSF cartridge", &kNsfBoard},
    {kMapperIremG101, "Irem G-101", &kIremG101Board},
    {kMapperTaitoTc0190, "Taito TC0190", &kTaitoTc0190Board},
    {kMapperBnromNina001, "BNROM / NINA-001", &kBnromNina001Board},
    {kMapperNtdec2722, "NTDEC 2722", &kNtdec2722Board},
    {kMapperCaltron, "Caltron 6-in-1", &kCaltronBoard},
    {kMapperTaitoTc0690, "Taito TC0690", &kTaitoTc0690Board, kWatchesPpu},
    {kMapperRambo1, "Tengen RAMBO-1", &kRambo1Board, kWatchesPpu},
    {kMapperIremH3001, "Irem H3001", &kIremH3001Board},
    {kMapperGxrom, "GxROM", &kGxromBoard},
    {kMapperSunsoft3, "Sunsoft-3", &kSunsoft3Board},
    {kMapperSunsoft4, "Sunsoft-4", &kSunsoft4Board, kHasWorkRam},
    {kMapperFme7, "Sunsoft FME-7 / 5B", &kFme7Board, kHasWorkRam},
    {kMapperBandai74161, "Bandai 74161/7432", &kBandai74161Board},
    {kMapperCamerica, "Camerica", &kCamericaBoard},
    {kMapperJalecoJf17, "Jaleco JF-17", &kJalecoJf17Board},
    {kMapperVrc3, "VRC3", &kVrc3Board, kHasWorkRam},
    {kMapperVrc1, "VRC1", &kVrc1Board},
    {kMapperNamco109, "Namco 109", &kNamco109Board},
    {kMapperIremLrog017, "Irem LROG017", &kIremLrog017Board},
    {kMapperJalecoJf16, "Irem 74HC161 / Jaleco JF-16", &kJalecoJf16Board},
    {kMapperNina003, "NINA-003/006", &kNina003Board},
    {kMapperTaitoX1005, "Taito X1-005", &kTaitoX1Board},
    {kMapperTaitoX1017, "Taito X1-017", &kTaitoX1Board},
    {kMapperVrc7, "VRC7", &kVrc7Board, kHasWorkRam},
    {kMapperJalecoJf13, "Jaleco JF-13", &kJalecoJf13Board},
    {kMapperJ87, "J87", &kJ87Board},
    {kMapperNamco118SplitChr, "Namco 118 (CHR A16 = PPU A12)", &kDxromBoard},
    {kMapperSunsoft2On3, "Sunsoft-2 (Sunsoft-3 board)", &kSunsoft2On3Board},
    {kMapperJalecoJf19, "Jaleco JF-19", &kJalecoJf17Board},
    {kMapperSunsoft2On3R, "Sunsoft-2 (Sunsoft-3R board)", &kSunsoft2On3RBoard},
    {kMapperUn1rom, "UN1ROM", &kUn1romBoard},
    {kMapperNamco118ChrMirroring, "Namco 118 (CHR A15 = CIRAM A10)", &kNamco118ChrMirroringBoard},
    {kMapperOekaKids, "Bandai Oeka Kids", &kOekaKidsBoard, kWatchesPpu},
    {kMapperIremTamS1, "Irem TAM-S1", &kIremTamS1Board},
    {kMapperJalecoJf10, "Jaleco JF-10 (mapper 101)", &kJalecoJf10Board},
    {kMapperHes, "HES", &kHesBoard},
    {kMapperTxsrom, "TxSROM", &kTxsromBoard, kWatchesPpu | kHasWorkRam},
    {kMapperTqrom, "TQROM", &kMmc3Board, kWatchesPpu},
    {kMapperJalecoJf11, "Jaleco JF-11/14", &kJalecoJf11Board},
    {kMapperDeathRace, "Color Dreams (Death Race)", &kDeathRaceBoard},
    {kMapperSachen3015, "Sachen 3015 / SA-016", &kNina003Board},
    {kMapperSachenSa008, "Sachen SA-008-A / Tengen 800008", &kSachenSa008Board},
    {kMapperBandai74161OneScreen, "Bandai 74161/7432 (one-screen)", &kBandai74161OneScreenBoard},
    {kMapperBandaiJump2, "Bandai BA-JUMP2", &kBandaiWatchingBoard, kWatchesPpu | kHasWorkRam},
    {kMapperNamco118OneScreen, "Namco 118 (CHR A16 = PPU A12, one-screen)", &kNamco118OneScreenBoard},
    {kMapperMmc1a, "MMC1A", &kMmc1Board, kWatchesPpu | kHasWorkRam},
    {kMapperDatach, "Bandai Datach", &kBandaiWatchingBoard, kWatchesPpu},
    {kMapperTengen800037, "Tengen 800037 (RAMBO-1, CHR A17 mirroring)", &kTengen800037Board, kWatchesPpu},
    {kMapperBandai24c01, "Bandai LZ93D50 / X24C01", &kBandaiFcgBoard},
    {kMapperCrazyClimber, "Crazy Climber", &kCrazyClimberBoard},
    {kMapperSunsoft1, "Sunsoft-1", &kSunsoft1Board},
    {kMapperProtectedCnrom, "CNROM + copy protection", &kProtectedCnromBoard},
    {kMapperDxrom, "DxROM", &kDxromBoard},
    {kMapperTaitoX1005ChrMirroring, "Taito X1-005 (CHR mirroring)", &kTaitoX1005ChrMirroringBoard},
    {kMapperNamco175And340, "Namco 175 / 340", &kNamco175And340Board},
    {kMapperAction52, "Active Enterprises", &kAction52Board},
    {kMapperQuattro, "Camerica Quattro", &kQuattroBoard},
    {kMapperTaitoX1017Nes2, "Taito X1-017 (NES 2.0)", &kTaitoX1Board},
};
// Adding or removing a row means changing this count too, so a row lost by accident stops the
// build. It does not notice two rows with the same number.
static_assert(std::size(MAPPERS) == 79);

} // namespace

// Returns null for an unknown number, and callers must test for that before they use the row.
const MapperRow* find_mapper(uint32_t mapper) {
    // A linear search that compares `number` alone. If a number stood in two rows, the first would
    // win and the second would never be reached.
    const auto row = std::ranges::find(MAPPERS, mapper, &MapperRow::number);
    // A failed search yields the position past the last row, which must not be read; it becomes
    // null here. Iterators of an array are plain pointers, so a hit can be returned as it is.
    return row == std::end(MAPPERS) ? nullptr : row;
}

// Asks only for a row and does not look at its board.
bool hw_cart_supports(uint32_t mapper) {
    return find_mapper(mapper) != nullptr;
}

// Stricter than hw_cart_supports(), as the row must also have a board. Each row above names one,
// so for this table the two give the same answer.
bool hw_cart_board_built(uint32_t mapper) {
    const MapperRow* row = find_mapper(mapper);
    // The row is tested first, so an unknown number gives false without a null pointer being
    // followed.
    return row && row->board;
}

// The result is never null and can be printed directly: it is a string literal either way, which
// the caller must not free.
const char* hw_cart_mapper_name(uint32_t mapper) {
    const MapperRow* row = find_mapper(mapper);
    return row ? row->name : "unsupported";
}
