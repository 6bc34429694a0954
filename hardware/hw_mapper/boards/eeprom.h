// The 24C01 and 24C02 serial EEPROMs (HwEeprom) of the Bandai boards.
#pragma once

#include "hardware/hw_mapper.h"

// One look at the two lines in a CPU cycle; a chip that is writing a page only notes them.
void eeprom_step(HwEeprom& eeprom, bool clock, bool data, uint64_t cpu_cycle);
// Stores the page once its write time has passed.
void eeprom_land_page(HwEeprom& eeprom, uint64_t cpu_cycle);
// The Datach's two chips, which share the data line: steps both after any change of their lines.
void datach_lines(uint64_t cpu_cycle);
// High unless a chip pulls it low.
bool eeprom_data_line();
