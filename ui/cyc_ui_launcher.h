// The launcher bridge's steps apart, for tests and probes: the records handed to the launcher, and the
// copy of what the player chose back into the host settings. cyc_ui_launcher (host/window/cyc_ui.h) runs
// them around the launcher. Main thread only.
#pragma once

#include <cstdint>

#include "launcher/port/launcher_ng_capi.h"

struct CycSettings;
struct CycHostExtras;
struct CycDiskHandover;
struct ZorvatLauncherCBiosStatus;

struct CycUiLauncherRecords {
    ZorvatLauncherCSettings* settings; // the player's settings as the launcher edits them
    ZorvatLauncherCSettings* defaults;
    ZorvatLauncherCGameInfo* game;
    const char* title; // the game's, without " - Launcher"
};

// Fills the launcher's records from the host settings and describes the game (the records are the
// bridge's own, reused by every run).
CycUiLauncherRecords cyc_ui_launcher_describe(const CycSettings* settings, const char* settings_path,
                                              const CycHostExtras* extras, const char* image_path,
                                              uint8_t disk_system, const CycDiskHandover* disk,
                                              const ZorvatLauncherCModProvider* mods);
// The launcher's settings back into the host's, each in its range; texts cut on a UTF-8 boundary.
void cyc_ui_launcher_copy_back(const ZorvatLauncherCSettings& from, CycSettings* to);
// The launcher's BIOS check for disk images: `lookup` is the host's hand-over record.
int cyc_ui_bios_verify(const CycDiskHandover* lookup, const char* candidate, const char* image_path,
                       ZorvatLauncherCBiosStatus* result);
// The folder whose "assets" the launcher reads; null: the program's folder (the default).
void cyc_ui_launcher_set_assets_folder(const char* folder);
