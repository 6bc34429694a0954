// Key writes into a port's INI file: one key of one section set, every other line kept.
#pragma once

#include <string>

// The text `launcher_ini_kv_write` would leave in a file that held `text`. Lines end in "\n" afterwards;
// a "\r" before a line break is dropped. A null value counts as empty.
std::string launcher_ini_set(const std::string& text, const char* section, const char* key,
                             const char* value);

// Several keys set in turn and the file replaced once, with the bytes that one write per key would leave.
// Nothing is written when the list is empty; failures are silent.
struct LauncherIniEdit {
    std::string section;
    std::string key;
    std::string value;
};
void launcher_ini_write_all(const char* path, const LauncherIniEdit* edits, size_t count);
