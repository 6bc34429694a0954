// How every binding file is written: replaced whole through a temporary file, so a crash or a full disk
// leaves the old file as it was. A write that fails says so on standard error ("[Keybinds] Could not write
// PATH: REASON") and answers false; the store keeps the change in memory.
#pragma once

#include <cstddef>
#include <string>

#include "launcher/services/launcher_ini.h"

bool launcher_binding_file_store(const char* path, const std::string& text);
// Sets some keys of the file and keeps every other line (launcher_ini_write_all), reported alike.
bool launcher_binding_file_edit(const char* path, const LauncherIniEdit* edits, size_t count);
