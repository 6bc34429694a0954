// When the window loop shows a frame and how long it waits for the next one. Times are ticks of a counter
// of `frequency` ticks per second (SDL's performance counter in the window). Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>

#include "util/file.h"

struct CycPaceClock {
    uint64_t (*now)(void* user);
    // Sleeps until the counter reaches `until`, or about; false when it cannot.
    bool (*sleep_until)(void* user, uint64_t until);
    void (*sleep_ms)(void* user, uint32_t milliseconds);
    void* user;
};

struct CycPacer {
    uint64_t frequency;    // F
    uint64_t period;       // P: F x the frame's seconds, truncated
    uint64_t spin_margin;  // F / 20,000: the last 50 us before a deadline are spun
    uint64_t base;         // T: the deadline of the previous pass, or the counter at a resynchronisation
    uint64_t last_present; // the counter after the last present; 0 before the first
    uint64_t resyncs;
};

// --- cyc_pacing/schedule.cpp ---

// At start, just before the first pass.
void cyc_pacing_begin(CycPacer* pacer, uint64_t frequency, double frame_seconds, uint64_t now);

// What the pass was.
struct CycPassKind {
    bool held;         // by the in-game menu, or by the lost focus
    bool fast;         // fast-forward, a disk's fast load, or --uncapped
    bool disk_unpaced; // the disk layer asked for this frame unpaced
};
// Vsync is switched off for fast passes, which must not wait for the display. A game's own in-between
// presenter leaves it as it is.
bool cyc_pacing_vsync_wanted(bool vsync_setting, bool fast);
// Whether this pass's frame is not shown.
bool cyc_pacing_skip_present(const CycPacer* pacer, const CycPassKind& pass, bool vsync_active, uint64_t now);
void cyc_pacing_presented(CycPacer* pacer, uint64_t now);

// Waits for the next deadline, or starts a new schedule after a fast pass or a loop late by a quarter second.
void cyc_pacing_wait(CycPacer* pacer, bool fast, const CycPaceClock& clock);

// SDL's performance counter; the sleeps end on CLOCK_MONOTONIC at an absolute time.
CycPaceClock cyc_pacing_system_clock();

// --- cyc_pacing/logs.cpp ---

// Where the time of a frame went, as the loop marks it: at its start, after emulation, after the game's
// hooks.
struct CycPaceMarks {
    uint64_t frame_start, emulation_done, extras_done;
};

// The two logs of a window run.
struct CycPacingLogs {
    FileHandle pass;    // "NESZORVAT_PACING_LOG"
    FileHandle present; // "CYC_PACING_LOG", to which the presentation may add on the current line
    bool present_looked_up;
};

// "NESZORVAT_PACING_LOG", when set and not empty: a header now, then one line per pass.
void cyc_pacing_logs_open(CycPacingLogs* logs, const CycPacer* pacer, double frame_seconds);
void cyc_pacing_log_pass(CycPacingLogs* logs, const CycPacer* pacer, long frames, uint64_t now);
// After every present, before the pacing step; "CYC_PACING_LOG" is looked up at the first.
void cyc_pacing_log_present(CycPacingLogs* logs, const CycPacer* pacer, long frames,
                            const CycPaceMarks& marks, uint64_t present_start, bool vsync_active);
void cyc_pacing_logs_close(CycPacingLogs* logs);
