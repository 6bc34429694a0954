// Working the drive without a report, for callers that word their own.
#pragma once

#include <cstdint>

// Each remembers the side in `host_disk.selected` when it succeeds.
bool disk_drive_eject();
bool disk_drive_insert(uint32_t side);
