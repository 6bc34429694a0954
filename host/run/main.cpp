// The program's entry: the session log and the exit report around the host.
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/diagnostics/cyc_diagnostics.h"
#include "host/diagnostics/cyc_path_report.h"
#include "host/run/cyc_host.h"

int main(int argc, char** argv) {
    // A device that refuses every write (/dev/full) is not a file or a pipe, so the session log takes
    // standard output in its place and the loss would go unseen at the end. A closed one is given /dev/null
    // on purpose.
    const bool output_refused = write(STDOUT_FILENO, "", 0) < 0 && errno != EBADF;
    cyc_diagnostics_startup();
    int code = host_main(argc, argv);
    cyc_path_report_print(stdout, "exit");
    // A summary lost on a full disk or a closed pipe is a failed run, not a silent success.
    if ((output_refused || std::fflush(stdout) != 0 || std::ferror(stdout)) && code == kExitOk) {
        std::fputs("cannot write the standard output\n", stderr);
        code = kExitError;
    }
    cyc_diagnostics_exit(code);
    return code;
}
