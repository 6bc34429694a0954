// Key writes into a port's INI file: one key of one section set, every other line kept.
#pragma once

#include <string>

// The text `launcher_ini_kv_write` would leave in a file that held `text`. Lines end in "\n" afterwards;
// a "\r" before a line break is dropped. A null value counts as empty.
std::string launcher_ini_set(const std::string& text, const char* section, const char* key,
                             const char* value);

// One key set in the file, which is replaced whole (or created). Control characters of the key and value
// become spaces, so the entry stays one line. Returns false, leaving the file as it was, when it could not
// be read or replaced.
bool launcher_ini_kv_write(const char* path, const char* section, const char* key, const char* value);

// Several keys set in turn and the file replaced once, with the bytes that one write per key would leave.
// Nothing is written when the list is empty.
struct LauncherIniEdit {
    std::string section;
    std::string key;
    std::string value;
};
bool launcher_ini_write_all(const char* path, const LauncherIniEdit* edits, size_t count);
