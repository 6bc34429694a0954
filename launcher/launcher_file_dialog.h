// Native file dialogs through the desktop's helper program (zenity, else kdialog, found on PATH and started
// without a shell), with a readable filter text and a check of the chosen file's extension.
#pragma once

#include <cstddef>

// 1 chosen, 0 cancelled or refused, -1 unusable (no buffer, or no helper or display: the caller then opens
// the built-in browser).
int launcher_try_pick_file(const char* title, const char* const* patterns, int count, const char* description,
                           char* out, size_t size);
int launcher_pick_file(const char* title, const char* const* patterns, int count, const char* description, char* out,
                       size_t size);
int launcher_try_pick_save_file(const char* title, const char* const* patterns, int count, const char* description,
                                char* out, size_t size);
int launcher_pick_save_file(const char* title, const char* const* patterns, int count, const char* description,
                            char* out, size_t size);
int launcher_try_pick_folder(const char* title, char* out, size_t size);
int launcher_try_pick_folder_in(const char* title, const char* start, char* out, size_t size);
int launcher_pick_folder(const char* title, char* out, size_t size);
int launcher_pick_rom(char* out, size_t size);
// 1 when a helper program and a display are there.
int launcher_native_file_picker_available();
// Runs when ZORVAT_UI_PICKER_SELFTEST is set (not "", "0" or "false"): prints three "[picker-selftest]" lines.
int launcher_file_picker_selftest();
inline int launcher_picker_selftest() {
    return launcher_file_picker_selftest();
}
