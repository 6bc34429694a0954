// File dialogs on the launcher's own dialog window (launcher_dialog_window.h), with a readable filter text
// and a check of the chosen file's extension.
#pragma once

#include <cstddef>
#include <string>

// The readable list of patterns ("*.nes", "*.zip" as ".nes, .zip"; "Any file"; " (other filenames also
// shown)" after a "*"), at most 511 characters, and the same after a filter label as "%s (%s)", at most 767.
// The dialog window and the built-in browser show the same text.
std::string launcher_pattern_list(const char* const* patterns, int count);
std::string launcher_pattern_description(const char* const* patterns, int count, const char* label);

// 1 chosen, 0 cancelled or refused (a path that does not fit the buffer is refused, with a line on standard
// error), -1 unusable (no buffer, or the dialog window could not open: the caller
// then opens the built-in browser).
int launcher_try_pick_file(const char* title, const char* const* patterns, int count, const char* description,
                           char* out, size_t size);
// The same, opening in the folder `start` (null or empty: the working folder) with `name` (null or empty:
// nothing) proposed in the name field.
int launcher_try_pick_file_in(const char* title, const char* start, const char* name,
                              const char* const* patterns, int count, const char* description, char* out,
                              size_t size);
int launcher_pick_file(const char* title, const char* const* patterns, int count, const char* description,
                       char* out, size_t size);
int launcher_try_pick_save_file(const char* title, const char* const* patterns, int count,
                                const char* description, char* out, size_t size);
int launcher_try_pick_save_file_in(const char* title, const char* start, const char* name,
                                   const char* const* patterns, int count, const char* description, char* out,
                                   size_t size);
int launcher_pick_save_file(const char* title, const char* const* patterns, int count,
                            const char* description, char* out, size_t size);
int launcher_try_pick_folder(const char* title, char* out, size_t size);
int launcher_try_pick_folder_in(const char* title, const char* start, char* out, size_t size);
int launcher_pick_folder(const char* title, char* out, size_t size);
int launcher_pick_rom(char* out, size_t size);
// Always 1: the dialog window is part of the launcher.
int launcher_native_file_picker_available();
// Runs when ZORVAT_UI_PICKER_SELFTEST is set (not "", "0" or "false"): prints three "[picker-selftest]"
// lines.
int launcher_file_picker_selftest();
inline int launcher_picker_selftest() {
    return launcher_file_picker_selftest();
}
