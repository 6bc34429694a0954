// The host facts that the replay capture (state/cyc_replay.h) reads, handed to it as one record.
#pragma once

#include <cstdint>

// Settings changes that should start a new replay segment raise this; nothing does yet.
extern uint32_t cyc_host_settings_revision;

// Installs the record for the window run: the session log, the settings and mods files, the taken game
// options, the picture geometry, the game input words, the disk hook and the per-user folder.
void cyc_replay_install_host();
