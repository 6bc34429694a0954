// The entry points that are too rare to be inline.
#include "hardware/hw_disk.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"

// Passes the less frequent cartridge events on to the current board's handlers, or to the disk
// system. Writes below kPrgStart need a write_low handler; from there up, a board without a write
// handler ignores them.
void hw_cart_cpu_write(uint16_t address, uint8_t value) {
    if (address < kPrgStart)
        hw_board.write_low(address, value);
    else if (hw_board.write)
        hw_board.write(address, value);
}

void hw_cart_cpu_clock_late() {
    if (hw_cart.mapper == kMapperDiskSystem) fds_cpu_clock();
}

void hw_cart_picture_addr(uint16_t address, uint64_t cpu_cycle) {
    hw_cart_ppu_addr_at(address, cpu_cycle);
}

bool hw_cart_famicom_only() {
    switch (hw_cart.mapper) {
    case kMapperNamco163:
    case kMapperDiskSystem:
    case kMapperVrc6a:
    case kMapperVrc6b:
    case kMapperVrc7: return true;
    default: return false;
    }
}

// The board's own handler comes first; without one, boards other than the disk system give 0.0.
double hw_cart_audio_level() {
    if (hw_board.audio_level) return hw_board.audio_level();
    return hw_cart.mapper == kMapperDiskSystem ? fds_audio_level() : 0.0;
}
