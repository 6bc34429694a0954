// A build without the Datach board, the only one that has a barcode reader.
#include "hardware/cyc_cartridge.h"

bool cyc_scan_barcode(const char*, uint32_t) {
    return false;
}
