// What the launch gate asks of the media features that a port may offer: console keys, ROM sources, system
// files, custom content, the BIOS, Transfer Paks, host memory cards and peripherals. Each feature's own code
// answers here; for a port that offers none of them (this one) each answers "not offered" or "ready", so
// the gate reduces to the image checks.
#pragma once

#include "launcher/model/launcher_model.h"

bool launcher_model_media_key_missing(const LauncherModel* model);   // required and not present
bool launcher_model_rom_sources_ready(const LauncherModel* model);   // every source of a provider is ready
bool launcher_model_system_files_ready(const LauncherModel* model);  // every required system file is set
int launcher_model_custom_content_state(const LauncherModel* model); // 1 importing, 4 awaiting review
bool launcher_model_bios_ready(const LauncherModel* model);
bool launcher_model_bios_needs_build(const LauncherModel* model); // the chosen BIOS must be compiled in first
bool launcher_model_image_prepare_offered(const LauncherModel* model);  // the host can prepare an image
bool launcher_model_peripherals_allow_play(const LauncherModel* model); // netplay hook or Transfer Paks
bool launcher_model_host_cards_allow_play(const LauncherModel* model);
bool launcher_model_peripherals_attached(const LauncherModel* model);
