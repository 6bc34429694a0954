// MMC1: four five-bit registers (`ctrl`, `chr0`, `chr1`, `prg`) behind a serial port. Boards with little CHR
// wire the spare CHR lines to PRG ROM and work RAM instead, which then follow the PPU's A12.
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"

namespace {

constexpr uint8_t kSerialReset = 0x80;
constexpr unsigned kRegisterBits = 5;

// `ctrl`
constexpr uint8_t kPrgFixesLast = 0x04; // in 16 KB mode: $C000 is fixed rather than $8000
constexpr uint8_t kPrg16k = 0x08;
constexpr uint8_t kChr4k = 0x10;

// `prg`
constexpr uint8_t kPrgBank = 0x0F;
constexpr uint8_t kPrgWramOff = 0x10; // the MMC1A instead lets bit 3 reach the fixed bank too

// The CHR register line that boards with two PRG halves or SZROM's work RAM put to other uses.
constexpr uint8_t kChrA16 = 0x10;

// Submappers.
constexpr uint8_t kRevisionA = 3;
constexpr uint8_t kUnbankedPrg = 5;
constexpr uint8_t kWiredMirroring = 7;

bool is_mmc1a() {
    return hw_cart.mapper == kMapperMmc1a || hw_cart.header.submapper == kRevisionA;
}

bool has_two_prg_halves() {
    return hw_cart.prg_size > 256 * kKilobyte;
}

// The lines on which the two CHR registers disagree, and which therefore follow A12.
uint8_t lines_following_a12() {
    return hw_cart.ctrl & kChr4k ? hw_cart.chr0 ^ hw_cart.chr1 : 0;
}

HwMirroring selected_mirroring() {
    constexpr HwMirroring kModes[] = {kMirrorPage0, kMirrorPage1, kMirrorVertical, kMirrorHorizontal};
    if (hw_cart.header.submapper == kWiredMirroring) return vertical_if(hw_cart.header.vertical);
    return kModes[hw_cart.ctrl & 3];
}

// The outer PRG bank that the CHR lines in use select: bit 4 chooses the 256 KB half.
unsigned prg_outer(uint8_t chr_lines) {
    return has_two_prg_halves() ? chr_lines & kChrA16 : 0;
}

void map_prg(uint8_t chr_lines) {
    if (hw_cart.header.submapper == kUnbankedPrg) return map_prg32(0);

    const unsigned outer = prg_outer(chr_lines);
    const unsigned selected = outer | (hw_cart.prg & kPrgBank);
    if (!(hw_cart.ctrl & kPrg16k)) return map_prg32(selected / 2);

    const unsigned fixed_lines = is_mmc1a() && hw_cart.prg & kPrgWramOff ? 0x07 : kPrgBank;
    const bool fixes_last = hw_cart.ctrl & kPrgFixesLast;
    map_prg16(kLowHalf, fixes_last ? selected : selected & ~fixed_lines);
    map_prg16(kHighHalf, fixes_last ? selected | fixed_lines : selected);
}

void map_chr() {
    if (!(hw_cart.ctrl & kChr4k)) return map_chr8(hw_cart.chr0 / 2);
    map_chr4(kLowHalf, hw_cart.chr0);
    map_chr4(kHighHalf, hw_cart.chr1);
}

bool has_banked_chr() {
    return hw_cart.chr_size > 8 * kKilobyte;
}

unsigned wram_page(uint8_t chr_lines) {
    // 128 KB of CHR leaves no line spare. The 32 KB of work RAM that such an image gets from a silent iNES
    // header must not move with its graphics.
    if (hw_cart.chr_size > 64 * kKilobyte) return 0;

    const uint32_t size = hw_cart.wram_size;
    if (has_banked_chr()) return size >= 2 * kWorkRamPageSize ? chr_lines >> 4 & 1 : 0; // SZROM
    if (size == 4 * kWorkRamPageSize) return chr_lines >> 2 & 3;                        // SXROM
    if (size == 2 * kWorkRamPageSize) return chr_lines >> 3 & 1;                        // SOROM
    return 0;
}

bool wram_enabled(uint8_t chr_lines) {
    const bool is_snrom = !has_banked_chr() && !has_two_prg_halves() && hw_cart.wram_size == kWorkRamPageSize;
    if (is_snrom && chr_lines & kChrA16) return false;
    return is_mmc1a() || !(hw_cart.prg & kPrgWramOff);
}

// All that the CHR lines in use change for the CPU: the outer PRG bank, the work-RAM page and its enable.
unsigned cpu_view(uint8_t chr_lines) {
    const unsigned outer = hw_cart.header.submapper == kUnbankedPrg ? 0 : prg_outer(chr_lines);
    return outer | wram_page(chr_lines) << 8 | unsigned(wram_enabled(chr_lines)) << 16;
}

void mmc1_apply() {
    const uint8_t chr_lines = hw_cart.ctrl & kChr4k && hw_cart.a12 ? hw_cart.chr1 : hw_cart.chr0;
    hw_cart.mirroring = selected_mirroring();
    map_prg(chr_lines);
    map_chr();
    hw_cart.wram_bank = wram_page(chr_lines) * kWorkRamPageSize;
    enable_wram(wram_enabled(chr_lines));
}

void mmc1_reset() {
    hw_cart.shift = hw_cart.shift_count = 0;
    hw_cart.ctrl |= kPrg16k | kPrgFixesLast;
    mmc1_apply();
}

void mmc1_write(uint16_t address, uint8_t value) {
    // The chip needs a cycle without a write in between, so it sees only the first write of a
    // read-modify-write. An isolated call stops the cycle count, which could make it deaf for the whole call.
    if (hw.cycles == hw_cart.cycle_stamp + 1 && !hw_isolated) return;
    hw_cart.cycle_stamp = hw.cycles;
    if (value & kSerialReset) return mmc1_reset();

    hw_cart.shift = hw_cart.shift >> 1 | (value & 1) << (kRegisterBits - 1);
    if (++hw_cart.shift_count < kRegisterBits) return;

    uint8_t* const registers[] = {&hw_cart.ctrl, &hw_cart.chr0, &hw_cart.chr1, &hw_cart.prg};
    *registers[address >> 13 & 3] = hw_cart.shift;
    hw_cart.shift = hw_cart.shift_count = 0;
    mmc1_apply();
}

void mmc1_a12_changed(uint64_t) {
    if (mmc1_a12_moves_banks()) mmc1_apply();
}

} // namespace

// The serial port never holds a whole register: the fifth bit empties it.
bool mmc1_state_check(const HwCart& record) {
    return record.shift_count < kRegisterBits && record.shift < 1u << kRegisterBits;
}

const HwBoard kMmc1Board = {
    .power_on = mmc1_reset,
    .write = mmc1_write,
    .a12_changed = mmc1_a12_changed,
    .state_check = mmc1_state_check,
};

bool mmc1_a12_moves_banks() {
    // Where the two registers disagree only on lines that reach the CHR memory, A12 switches nothing the
    // CPU sees.
    return lines_following_a12() && cpu_view(hw_cart.chr0) != cpu_view(hw_cart.chr1);
}

bool mmc1_prg_follows_a12() {
    return has_two_prg_halves() && lines_following_a12() & kChrA16;
}

bool mmc1_wram_always_enabled() {
    return !(hw_cart.prg & kPrgWramOff) && !((hw_cart.chr0 | lines_following_a12()) & kChrA16);
}
