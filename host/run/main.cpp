// The program's entry: the session log and the exit report around the host.
#include <cstdio>

#include "host/diagnostics/cyc_diagnostics.h"
#include "host/diagnostics/cyc_path_report.h"
#include "host/run/cyc_host.h"

int main(int argc, char** argv) {
    cyc_diagnostics_startup();
    const int code = host_main(argc, argv);
    cyc_path_report_print(stdout, "exit");
    cyc_diagnostics_exit(code);
    return code;
}
