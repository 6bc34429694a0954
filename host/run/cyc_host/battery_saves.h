// The files that stand in for a cartridge's battery: raw memory, without a header. Every failure is explained
// on standard error.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hardware/cyc_cartridge.h"
#include "host/run/cyc_host/run_options.h"

struct BatterySave {
    std::string path;
    CycNvram region;
    std::string older; // read when `path` does not exist yet: the name the save had before
};
using BatterySaves = std::vector<BatterySave>;

// Between loading the image and power-on: chooses the run's save files and loads those that exist. A window
// run's own save is named after the image and its content (`image_crc`), so two games of one file name keep
// two saves; one kept under the image's name alone is read once, when it fits.
std::optional<BatterySaves> load_battery_saves(const RunOptions& run, uint32_t image_crc);
// Stops at the first failure, which leaves the previous file as it was.
bool write_battery_saves(const BatterySaves& saves);
