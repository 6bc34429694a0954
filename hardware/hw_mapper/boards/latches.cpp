// Boards whose only register is a latch at $8000-$FFFF. Comments give its bits from 7 down to 0: P selects
// PRG, C selects CHR and M the mirroring.
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"

namespace {

uint8_t latch_with_conflict(uint16_t address, uint8_t value) {
    return hw_cart.latch = bus_conflict(address, value);
}

// UxROM, CNROM and AxROM were made both with and without a guard against bus conflicts.
uint8_t latch_by_submapper(uint16_t address, uint8_t value) {
    constexpr uint8_t kWithBusConflicts = 2;
    if (hw_cart.header.submapper == kWithBusConflicts) return latch_with_conflict(address, value);
    return hw_cart.latch = value;
}

// PPPP PPPP
void uxrom_write(uint16_t address, uint8_t value) {
    map_prg16(kLowHalf, latch_by_submapper(address, value));
}

// CCCC CCCC
void cnrom_write(uint16_t address, uint8_t value) {
    map_chr8(latch_by_submapper(address, value));
}

// ...M .PPP
void axrom_select(uint8_t latch) {
    map_prg32(latch & 7);
    hw_cart.mirroring = one_screen(latch & 0x10);
}

void axrom_write(uint16_t address, uint8_t value) {
    axrom_select(latch_by_submapper(address, value));
}

void cprom_power_on() {
    nrom_reset();
    map_chr4(kHighHalf, 0);
    hw_cart.mirroring = kMirrorVertical;
}

// .... ..CC
void cprom_write(uint16_t address, uint8_t value) {
    map_chr4(kHighHalf, latch_with_conflict(address, value) & 3);
}

// ..PP ..CC
void gxrom_write(uint16_t, uint8_t value) {
    hw_cart.latch = value;
    map_prg32(value >> 4 & 3);
    map_chr8(value & 3);
}

// ...P PP..
void un1rom_write(uint16_t address, uint8_t value) {
    map_prg16(kLowHalf, latch_with_conflict(address, value) >> 2 & 7);
}

void crazy_climber_power_on() {
    map_prg16(kLowHalf, 0);
    map_prg16(kHighHalf, 0);
}

// .... .PPP
void crazy_climber_write(uint16_t address, uint8_t value) {
    map_prg16(kHighHalf, latch_with_conflict(address, value) & 7);
}

// CCCC ..PP
void color_dreams_write(uint16_t address, uint8_t value) {
    const uint8_t latch = latch_with_conflict(address, value);
    map_prg32(latch & 3);
    map_chr8(latch >> 4);
}

// A resistor in D0 lets the ROM win that line whichever way it drives it.
void death_race_write(uint16_t address, uint8_t value) {
    color_dreams_write(address, value | 1);
}

// .... PCCC
void sachen_sa008_write(uint16_t address, uint8_t value) {
    const uint8_t latch = latch_with_conflict(address, value);
    map_prg32(latch >> 3 & 1);
    map_chr8(latch & 7);
}

// PPPP CCCC
void bandai_74161_write(uint16_t address, uint8_t value) {
    const uint8_t latch = latch_with_conflict(address, value);
    map_prg16(kLowHalf, latch >> 4);
    map_chr8(latch & 0x0F);
}

// MPPP CCCC
void bandai_one_screen_select(uint8_t latch) {
    map_uxrom_prg(latch >> 4 & 7);
    map_chr8(latch & 0x0F);
    hw_cart.mirroring = one_screen(latch & 0x80);
}

void bandai_one_screen_write(uint16_t address, uint8_t value) {
    bandai_one_screen_select(latch_with_conflict(address, value));
}

// Only Fire Hawk's board has the register. An iNES header cannot tell it from the others, whose programs
// write to $8000 at start-up, so there it answers only at the address that Fire Hawk uses.
bool is_camerica_mirroring_register(uint16_t address) {
    constexpr uint8_t kFireHawk = 1;
    if (!hw_cart.header.nes2) return page_of(address) == 0x9000;
    return hw_cart.header.submapper == kFireHawk && address < 0xA000;
}

// $C000: .... PPPP; $9000: ...M ....
void camerica_write(uint16_t address, uint8_t value) {
    if (address >= 0xC000)
        map_prg16(kLowHalf, value & 0x0F);
    else if (is_camerica_mirroring_register(address))
        hw_cart.mirroring = one_screen(value & 0x10);
}

// CCCC MPPP
void jaleco_jf16_write(uint16_t address, uint8_t value) {
    const uint8_t latch = latch_with_conflict(address, value);
    map_prg16(kLowHalf, latch & 7);
    map_chr8(latch >> 4);
    const bool mirroring_bit = latch & 0x08;
    hw_cart.mirroring = hw_cart.header.submapper == kSubmapperHolyDiver ? vertical_if(mirroring_bit)
                                                                        : one_screen(mirroring_bit);
}

// PC.. BBBB: a rising P or C loads B into that bank register. The JF-19 switches $C000 instead of $8000.
void jaleco_jf17_write(uint16_t address, uint8_t value) {
    const uint8_t previous = hw_cart.latch;
    const uint8_t latch = latch_with_conflict(address, value);
    const uint8_t rising = latch & ~previous;
    if (rising & 0x80) map_prg16(hw_cart.mapper == kMapperJalecoJf19 ? kHighHalf : kLowHalf, latch & 0x0F);
    if (rising & 0x40) map_chr8(latch & 0x0F);
}

// CCCC PPPP: 2 KB of CHR ROM, with RAM in the rest of the pattern tables.
void irem_lrog017_select(uint8_t latch) {
    constexpr unsigned kFirstRamSlot = 2;
    map_prg32(latch & 0x0F);
    map_chr2(0, latch >> 4);
    for (unsigned slot = kFirstRamSlot; slot < kSlotCount; ++slot)
        map_chr_ram1(slot, slot - kFirstRamSlot);
}

void irem_lrog017_write(uint16_t address, uint8_t value) {
    irem_lrog017_select(latch_with_conflict(address, value));
}

void irem_tam_s1_power_on() {
    map_prg16(kLowHalf, kLastBank);
    map_prg16(kHighHalf, 0);
}

// M..P PPPP, at $8000-$BFFF only.
void irem_tam_s1_write(uint16_t address, uint8_t value) {
    if (address >= 0xC000) return;
    hw_cart.latch = value;
    map_prg16(kHighHalf, value & 0x1F);
    hw_cart.mirroring = vertical_if(value & 0x80);
}

// CPPP MCCC
void sunsoft2_write(uint16_t address, uint8_t value) {
    const uint8_t latch = latch_with_conflict(address, value);
    map_prg16(kLowHalf, latch >> 4 & 7);
    map_chr8((latch >> 4 & 8) | (latch & 7));
    hw_cart.mirroring = one_screen(latch & 0x08);
}

} // namespace

const HwBoard kNromBoard = {};
const HwBoard kUxromBoard = {.power_on = uxrom_reset, .write = uxrom_write};
const HwBoard kCnromBoard = {.write = cnrom_write};
const HwBoard kAxromBoard = {.power_on = [] { axrom_select(0); }, .write = axrom_write};
const HwBoard kCpromBoard = {.power_on = cprom_power_on, .write = cprom_write};
const HwBoard kGxromBoard = {.write = gxrom_write};
const HwBoard kUn1romBoard = {.power_on = uxrom_reset, .write = un1rom_write};
const HwBoard kCrazyClimberBoard = {.power_on = crazy_climber_power_on, .write = crazy_climber_write};
const HwBoard kColorDreamsBoard = {.write = color_dreams_write};
const HwBoard kDeathRaceBoard = {.write = death_race_write};
const HwBoard kSachenSa008Board = {.write = sachen_sa008_write};
const HwBoard kBandai74161Board = {.power_on = uxrom_reset, .write = bandai_74161_write};
const HwBoard kBandai74161OneScreenBoard = {.power_on = [] { bandai_one_screen_select(0); },
                                            .write = bandai_one_screen_write};
const HwBoard kCamericaBoard = {.power_on = uxrom_reset, .write = camerica_write};
const HwBoard kJalecoJf16Board = {.power_on = uxrom_reset, .write = jaleco_jf16_write};
const HwBoard kJalecoJf17Board = {.power_on = uxrom_reset, .write = jaleco_jf17_write};
const HwBoard kIremLrog017Board = {.power_on = [] { irem_lrog017_select(0); }, .write = irem_lrog017_write};
const HwBoard kIremTamS1Board = {.power_on = irem_tam_s1_power_on, .write = irem_tam_s1_write};
const HwBoard kSunsoft2On3Board = {.power_on = uxrom_reset, .write = sunsoft2_write};
