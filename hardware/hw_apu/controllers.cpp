// The two controller ports, each with the shift register of a standard pad.
#include "hardware/hw_apu/units.h"

namespace {

// Loads only on a get step, and once until `strobed` is cleared. A port read clears it, so the
// next get step loads the buttons again. Shifts still waiting are dropped on put steps too.
void load_while_strobed() {
    const bool load = !apu.put && !apu.strobed;
    for (unsigned port = 0; port < kControllerPorts; ++port) {
        apu.shift_delay[port] = 0;
        if (load) apu.shift[port] = apu.buttons[port];
    }
    if (load) apu.strobed = 1;
}

void shift_after_reads() {
    // Ones fill in from the right, so a register of 0x80 becomes 0x01, and after eight shifts a
    // port reads 1 until the next load.
    for (unsigned port = 0; port < kControllerPorts; ++port)
        if (apu.shift_delay[port] != 0 && --apu.shift_delay[port] == 0)
            apu.shift[port] = apu.shift[port] << 1 | 1;
    if (!apu.put) apu.strobed = 0;
}

} // namespace

bool controllers_idle() {
    return !(apu.strobe | apu.strobed | apu.shift_delay[0] | apu.shift_delay[1]);
}

void controllers_step() {
    if (controllers_idle()) [[likely]]
        return;
    if (apu.strobe)
        load_while_strobed();
    else
        shift_after_reads();
}

void controllers_write(uint8_t value) {
    apu.strobe = value & 1;
    if (!apu.strobe) apu.strobed = 0;
}

void hw_set_controller(int port, uint8_t buttons) {
    apu_operation_sync();
    apu.buttons[port & 1] = buttons;
}

uint8_t apu_read_controller(int port) {
    apu_operation_sync();
    apu.strobed = 0;
    // A second read before the countdown ends restarts it, so the two reads shift the register
    // only once.
    apu.shift_delay[port & 1] = kShiftDelay;
    return apu.shift[port & 1] >> 7;
}
