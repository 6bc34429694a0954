// The program's exit codes, for the drivers that end a run and the session log that reports them.
#pragma once

enum HostExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,      // an AccuracyCoin test failed or did not run, or the window could not be opened
    kExitError = 2,       // a bad option, image, save, mod or output file
    kExitAborted = 3,     // chosen by the session log's abort handler, never by the host
    kExitSignalled = 128, // plus the signal (SIGHUP 129, SIGINT 130, SIGTERM 143) that ended the run
};
