// The program's driver: from the command line to a running game, headless or in a window. Main thread only.
#pragma once

enum HostExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,      // an AccuracyCoin test failed or did not run, or the window could not be opened
    kExitError = 2,       // a bad option, image, save, mod or output file
    kExitAborted = 3,     // chosen by the session log's abort handler, never by the host
    kExitSignalled = 128, // plus the signal (SIGHUP 129, SIGINT 130, SIGTERM 143) that ended a headless run
};

// --- cyc_host/start_up.cpp ---

// Returns a HostExitCode.
int host_main(int argc, const char* const* argv);

// --- cyc_host/battery_saves.cpp ---

// False under --no-save.
bool cyc_host_saves_enabled();
