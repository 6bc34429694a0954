// Applies the command line to the machine. A refusal is explained on standard error.
#pragma once

#include "host/run/cyc_host/run_options.h"

// Tries a scan, so that a bad barcode is refused before the run and not at its frame.
bool check_barcode(const BarcodeOptions& barcode);

// With the cartridge and its saves loaded.
bool power_on_machine(const MachineOptions& machine);

// Power-on removes the extra scanlines, and a loaded state brings its own.
bool apply_extra_scanlines(const MachineOptions& machine);
