// Key writes into a port's INI file: one key of one section set, every other line kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/file.h"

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

// --- Files the launcher reads and replaces

// A pipe, a device or a folder at a name the launcher reads would hold it forever or read without end, and
// one at a name it writes is the user's and not the launcher's to replace; so is a file that is there but
// cannot be read (no permission). Each such file is skipped with one line on standard error naming it:
// "TAG Could not read PATH: WHY" or "TAG Left PATH as it is: WHY", WHY "not a regular file" or the system's
// reason; each of the two is said once a run for each file. A missing file is skipped without a word, and so
// is every file when the tag is null (a file that another part of the program reads and names).

// The file opened for reading; null when it is missing, unreadable or not a regular file.
FileHandle launcher_input_open(const char* path, const char* tag);
// Everything the file holds, by the same rule.
std::optional<std::vector<uint8_t>> launcher_input_read(const char* path, const char* tag,
                                                        size_t limit = SIZE_MAX);
// Whether the launcher may create or replace the file: true when it is absent, or regular and readable.
bool launcher_output_replaceable(const char* path, const char* tag);
