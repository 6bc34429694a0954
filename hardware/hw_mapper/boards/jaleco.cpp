// Jaleco SS88006. It has only four data lines, so every register is written a nibble at a time.
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"

namespace {

// Gathers nibbles into bank registers, reload value and control, then maps everything anew after
// each write. `jaleco_irq` holds the reload nibbles first, then the counter's control and the
// mirroring. The reload nibbles reach the counter only through a write to $F000, and the clock and
// deadline both take the counter's width from `counting_bits`.
constexpr unsigned kFirstChrRegister = 3; // of `jaleco_reg`
constexpr uint8_t kPrgLines = 0x3F;

// Indices into `jaleco_irq`.
constexpr unsigned kReloadNibbles = 4;
constexpr unsigned kControl = 4;
constexpr unsigned kMirroring = 5;

// `jaleco_ram`
constexpr uint8_t kWramEnable = 0x01;
constexpr uint8_t kWramAllowWrites = 0x02;

// The control register; the narrowest width that is set wins.
constexpr uint8_t kCounterEnable = 0x01;
constexpr uint8_t kCount12Bits = 0x02;
constexpr uint8_t kCount8Bits = 0x04;
constexpr uint8_t kCount4Bits = 0x08;

void jaleco_apply() {
    const uint8_t* reg = hw_cart.jaleco_reg;
    map_prg8_banks(reg[0] & kPrgLines, reg[1] & kPrgLines, reg[2] & kPrgLines);
    map_chr1_banks(reg + kFirstChrRegister);
    // The stored field is used directly as the mirroring value, so it depends on the numbering of
    // HwMirroring.
    hw_cart.mirroring = hw_cart.jaleco_irq[kMirroring];
    hw_cart.wram_readable = hw_cart.wram_present && hw_cart.jaleco_ram & kWramEnable;
    // Writing needs the read enable too: 0x02 alone opens nothing.
    hw_cart.wram_writable = hw_cart.wram_readable && hw_cart.jaleco_ram & kWramAllowWrites;
}

// Every page from `first_page` on holds two of the banks from `first_register` on.
void write_bank(unsigned first_register, uint16_t first_page, uint16_t address, uint8_t nibble) {
    // A1 picks the bank within the page and A0 the nibble. For CHR, $B003 gives 3 + 1 * 2 + 1 = 6,
    // high nibble.
    const unsigned index = first_register + pages_after(first_page, address) * 2 + (address >> 1 & 1);
    set_nibble(hw_cart.jaleco_reg[index], address & 1, nibble);
}

void write_control(unsigned index, uint8_t nibble) {
    switch (index) {
    case 0:
        // The value written is ignored. Stored nibbles 4, 3, 2, 1 load 0x1234.
        for (unsigned i = 0; i < kReloadNibbles; ++i)
            set_nibble(hw_cart.jaleco_counter, i, hw_cart.jaleco_irq[i]);
        hw_cart.irq_out = 0;
        break;
    case 1:
        hw_cart.jaleco_irq[kControl] = nibble;
        hw_cart.irq_out = 0;
        break;
    case 2: hw_cart.jaleco_irq[kMirroring] = nibble & 3; break;
    }
}

void jaleco_write(uint16_t address, uint8_t value) {
    const uint8_t nibble = value & 0x0F;
    // A2-A11 are ignored. $9003 matches no branch below and changes no register.
    const uint16_t decoded = address & 0xF003;
    if (decoded < 0x9002)
        write_bank(0, 0x8000, address, nibble);
    else if (decoded == 0x9002)
        hw_cart.jaleco_ram = nibble;
    else if (decoded >= 0xA000 && decoded < 0xE000)
        write_bank(kFirstChrRegister, 0xA000, address, nibble);
    else if (page_of(address) == 0xE000)
        hw_cart.jaleco_irq[address & 3] = nibble;
    else if (page_of(address) == 0xF000)
        write_control(address & 3, nibble);
    jaleco_apply();
}

bool counter_enabled() {
    return hw_cart.jaleco_irq[kControl] & kCounterEnable;
}

// The mask of counter bits that take part; a control of 0x0A has both the 4-bit and 12-bit flags
// and yields 0x000F.
uint16_t counting_bits() {
    const uint8_t control = hw_cart.jaleco_irq[kControl];
    if (control & kCount4Bits) return 0x000F;
    if (control & kCount8Bits) return 0x00FF;
    return control & kCount12Bits ? 0x0FFF : 0xFFFF;
}

void jaleco_clock() {
    if (!counter_enabled()) return;
    uint16_t& counter = hw_cart.jaleco_counter;
    if ((counter & counting_bits()) == 0) hw_cart.irq_out = 1;
    // The borrow must not reach the bits outside the mask: in 8-bit mode 0x1200 raises the line
    // and becomes 0x12FF, not 0x11FF.
    counter = replace_bits(counter, counting_bits(), counter - 1);
}

uint32_t jaleco_deadline() {
    // Only the counting bits matter: 0x1205 in 8-bit mode leaves five cycles before the one that
    // raises the line.
    return counter_enabled() ? hw_cart.jaleco_counter & counting_bits() : kNoCartDeadline;
}

} // namespace

const HwBoard kJalecoSs88006Board = {
    .power_on = jaleco_apply,
    .write = jaleco_write,
    .clock = jaleco_clock,
    .deadline = jaleco_deadline,
};
