// The serial EEPROMs of the Bandai boards, followed bit by bit on their two lines: the 24C02 with a device
// address, and the older 24C01, which takes a 7-bit word address straight after the start.
#include "hardware/hw_mapper/boards/eeprom.h"

namespace {

enum State : uint8_t { kIdle, kControl, kWordAddress, kDataIn, kAcknowledge, kDataOut, kMasterAcknowledge };

// About 5 ms: how long the chip stays off the bus while it writes a page.
constexpr uint64_t kWriteCycles = 8949;
constexpr uint8_t kPageBytes = 4;
constexpr uint8_t k24c02Device = 0x50; // 1010 and A2-A0 tied low

bool is_24c01(const HwEeprom& eeprom) {
    return eeprom.size == 128;
}

uint8_t byte_at(const HwEeprom& eeprom, unsigned address) {
    return eeprom.data[address & (eeprom.size - 1)];
}

// The chip pulls the line low for a 0.
uint8_t pull_for_bit(const HwEeprom& eeprom, unsigned bit) {
    return !(byte_at(eeprom, eeprom.addr) >> bit & 1);
}

void byte_received(HwEeprom& eeprom) {
    const uint8_t byte = eeprom.shift;
    switch (eeprom.state) {
    case kControl:
        if (is_24c01(eeprom)) {
            eeprom.addr = byte >> 1;
            eeprom.next = byte & 1 ? kDataOut : kDataIn;
        } else {
            eeprom.next = byte >> 1 != k24c02Device ? kIdle : byte & 1 ? kDataOut : kWordAddress;
        }
        break;
    case kWordAddress:
        eeprom.addr = byte;
        eeprom.next = kDataIn;
        break;
    default: {
        // Bytes after the fourth go round the page buffer again.
        const unsigned slot = eeprom.addr % kPageBytes;
        eeprom.page[slot] = byte;
        eeprom.page_mask |= 1 << slot;
        eeprom.page_base = eeprom.addr & ~(kPageBytes - 1);
        eeprom.addr = eeprom.page_base | (eeprom.addr + 1) % kPageBytes;
        break;
    }
    }
    eeprom.state = kAcknowledge;
    eeprom.ack = 0;
    eeprom.count = 0;
}

void clock_rises(HwEeprom& eeprom, bool data) {
    switch (eeprom.state) {
    case kControl:
    case kWordAddress:
    case kDataIn:
        eeprom.shift = uint8_t(eeprom.shift << 1 | data);
        if (++eeprom.count == 8) byte_received(eeprom);
        break;
    case kDataOut: ++eeprom.count; break;
    case kMasterAcknowledge:
        eeprom.ack = 1;
        eeprom.next = data ? kIdle : kDataOut;
        break;
    case kAcknowledge:
        if (eeprom.ack == 1) eeprom.ack = 2;
        break;
    }
}

void clock_falls(HwEeprom& eeprom) {
    switch (eeprom.state) {
    case kAcknowledge:
        if (eeprom.ack == 0) {
            eeprom.ack = 1;
            eeprom.out = eeprom.next != kIdle;
        } else if (eeprom.ack == 2) {
            eeprom.count = 0;
            eeprom.state = eeprom.next;
            eeprom.out = eeprom.state == kDataOut ? pull_for_bit(eeprom, 7) : 0;
        }
        break;
    case kDataOut:
        if (eeprom.count == 8) {
            eeprom.out = 0;
            eeprom.state = kMasterAcknowledge;
            eeprom.ack = 0;
            eeprom.addr = uint8_t((eeprom.addr + 1) & (eeprom.size - 1));
        } else {
            eeprom.out = pull_for_bit(eeprom, 7 - eeprom.count);
        }
        break;
    case kMasterAcknowledge:
        if (!eeprom.ack) break;
        eeprom.count = 0;
        eeprom.state = eeprom.next;
        eeprom.out = eeprom.state == kDataOut ? pull_for_bit(eeprom, 7) : 0;
        break;
    }
}

// A data change while the clock is high.
void start_or_stop(HwEeprom& eeprom, bool data, uint64_t cpu_cycle) {
    if (!data) {
        // A start; a page not yet stopped is lost.
        eeprom.state = kControl;
        eeprom.page_mask = eeprom.count = eeprom.shift = 0;
    } else {
        eeprom.state = kIdle;
        if (eeprom.page_mask) eeprom.busy_until = cpu_cycle + kWriteCycles;
    }
}

} // namespace

void eeprom_land_page(HwEeprom& eeprom, uint64_t cpu_cycle) {
    if (!eeprom.busy_until || cpu_cycle < eeprom.busy_until) return;
    for (unsigned i = 0; i < kPageBytes; ++i)
        if (eeprom.page_mask >> i & 1)
            eeprom.data[(eeprom.page_base + i) & (eeprom.size - 1)] = eeprom.page[i];
    eeprom.page_mask = 0;
    eeprom.busy_until = 0;
}

void eeprom_step(HwEeprom& eeprom, bool clock, bool data, uint64_t cpu_cycle) {
    eeprom_land_page(eeprom, cpu_cycle);
    if (!eeprom.busy_until) {
        if (clock && !eeprom.scl)
            clock_rises(eeprom, data);
        else if (clock && data != eeprom.sda && !eeprom.out)
            start_or_stop(eeprom, data, cpu_cycle);
        else if (!clock && eeprom.scl)
            clock_falls(eeprom);
    }
    eeprom.scl = clock;
    eeprom.sda = data;
}

void datach_lines(uint64_t cpu_cycle) {
    constexpr uint8_t kClock = 0x20, kData = 0x40, kRelease = 0x80; // of `ctrl`
    constexpr uint8_t kCartridgeClock = 0x08;                       // of the register `bank_select` names
    HwEeprom& unit = hw_cart.eeprom[0];
    HwEeprom& cartridge = hw_cart.eeprom[1];
    const bool master_high = hw_cart.ctrl & (kData | kRelease);
    const bool unit_clock = hw_cart.ctrl & kClock;
    const bool cartridge_clock = hw_cart.reg[hw_cart.bank_select & 7] & kCartridgeClock;
    // One chip's answer is a change on the line the other watches, so the pair settles in three passes.
    for (int pass = 0; pass < 3; ++pass) {
        eeprom_step(unit, unit_clock, master_high && !unit.out && !cartridge.out, cpu_cycle);
        if (cartridge.size)
            eeprom_step(cartridge, cartridge_clock, master_high && !unit.out && !cartridge.out, cpu_cycle);
    }
}

bool eeprom_data_line() {
    return !hw_cart.eeprom[0].out && !hw_cart.eeprom[1].out;
}
