// The program's driver: from the command line to a running game, headless or in a window. Main thread only.
#pragma once

enum HostExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,      // an AccuracyCoin test failed or did not run, or the window could not be opened
    kExitError = 2,       // a bad option, image, save, mod or output file
    kExitAborted = 3,     // chosen by the session log's abort handler, never by the host
    kExitSignalled = 128, // plus the signal (SIGHUP 129, SIGINT 130, SIGTERM 143) that ended the run
};

// --- cyc_host/stop_signals.cpp ---

// From now on SIGINT, SIGTERM and SIGHUP (a closed terminal) only ask the run to end: it finishes its frame
// and writes its files, the battery save and the replay archive, then ends with the signal's code. One that
// comes a second or more after the first has its default effect.
void cyc_host_catch_stop_signals();
// Past the file-size limit a write then fails with EFBIG, so the durable store keeps the old file, instead of
// the process being killed in the middle.
void cyc_host_ignore_file_size_signal();
// The signal that asked the run to end, or 0.
int cyc_host_stop_signal();

// --- cyc_host/start_up.cpp ---

// Returns a HostExitCode.
int host_main(int argc, const char* const* argv);

// --- cyc_host/battery_saves.cpp ---

// False under --no-save.
bool cyc_host_saves_enabled();
