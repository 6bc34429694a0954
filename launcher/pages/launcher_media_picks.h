// One pick request per medium: the title, patterns, filter label, start and presentation of the request, and
// a callback that hands the chosen path to the model operation of that medium. A cancel changes nothing.
#pragma once

#include "launcher/pages/launcher_pick.h"
#include "launcher/port/launcher_ng_capi.h"

struct LauncherModel;

// The setup wizard's disc rows ask for these.
inline const char* const kDiscPatterns[6] = {"*.cue", "*.bin", "*.img", "*.iso", "*.car", "*.chd"};
inline constexpr const char* kDiscFileType = "Disc image (.cue .bin .img .iso .car .chd)";

// A game-image request (kind 0) without a callable: "Select game file" without a title; it starts at the
// model's image when that is a file, else at ZORVAT_DISC_HINT when that names a regular file.
PickRequest rom_pick_request(LauncherModel* model, const char* title, const char* const* patterns, int count,
                             const char* label, bool inline_view);
void request_rom_picker(LauncherModel* model, const char* title, const char* const* patterns, int count,
                        const char* label, bool inline_view);
void request_disc_slot_picker(LauncherModel* model, int slot, const char* title, const char* const* patterns,
                              int count, const char* label, bool inline_view);
void request_bios_picker(LauncherModel* model, const char* title, bool inline_view);
// A path of 1,024 bytes or more attaches nothing: the slot's status says "The image path is too long.".
void request_peripheral_image(LauncherModel* model, int slot, ZorvatLauncherCPeripheralConfig choice);
void request_system_media(LauncherModel* model, bool folder, bool nand_backup);
// Does nothing while the launch-time mod job or a save import runs, at the request and again at the answer.
void request_save_import_picker(LauncherModel* model, int index, bool builtin);
void request_rom_source_picker(LauncherModel* model, int index, bool builtin);
