// The session log: one text file per run that takes the program's notes and, unless they already go to a file
// or a pipe, standard output and standard error (a terminal still shows them). While it is open, a crash
// leaves a dump beside it.
#pragma once

#include <cstdint>

struct ZorvatLauncherCModProvider;

// --- cyc_diagnostics/session_log.cpp ---

// The first and the last call of `main`. In between the log stays open, whatever mods are selected.
void cyc_diagnostics_startup();
void cyc_diagnostics_exit(int code);

// Every opening makes a new file. Returns whether the log is open.
bool cyc_diagnostics_enable();
void cyc_diagnostics_disable();
// Opens or closes the log as the selected mods ask.
void cyc_diagnostics_sync();

bool cyc_diagnostics_active();
// Null while no log is open.
const char* cyc_diagnostics_log_path();

// One "[diagnostics] " line; dropped while no log is open.
[[gnu::format(printf, 1, 2)]] void cyc_diagnostics_note(const char* format, ...);
// The text as it stands, to standard error and to the log.
[[gnu::format(printf, 1, 2)]] void cyc_diagnostics_error(const char* format, ...);

// After every frame: where the machine stands, for the heartbeat and for a crash line.
void cyc_diagnostics_frame(uint64_t frame, uint64_t cycles, uint32_t pc);

// --- cyc_diagnostics/provider.cpp ---

// A copy of `provider` that logs the player's choices and the commit before play; null for null. There is one
// copy, which the next call replaces.
const ZorvatLauncherCModProvider* cyc_diagnostics_provider(const ZorvatLauncherCModProvider* provider);
