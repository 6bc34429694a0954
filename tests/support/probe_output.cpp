/*
 * Writes a probe's input files into the test's folder, builds its command line and environment,
 * and runs it there through run_process.
 */
#include "tests/support/probe_output.h"

#include <fstream>

#include "tests/support/test_data.h"

namespace test {

ProcessResult run_port_probe(const std::filesystem::path& dir, const PortProbe& probe) {
    if (probe.width > 0)
        std::ofstream(dir / "launcher-window.ini")
            << "logical_width=" << probe.width << "\nlogical_height=" << probe.height << "\n";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // probe starts.
    std::ofstream(dir / "port.txt") << probe.port;
    ProcessOptions options;
    options.directory = dir;
    // A bare name removes the variable, so a value set around the test run does not reach the
    // probe.
    options.environment = {probe.script.empty() ? "LNG_SCRIPT" : "LNG_SCRIPT=" + probe.script,
                           "LNG_FORCE_SCALE=1", "LNG_FORCE_USABLE_BOUNDS"};
    std::vector<std::string> command = {build_path("tests/launcher/launcher_probe").string(), "port",
                                        (dir / "port.txt").string(), "--config",
                                        (dir / "config.ini").string()};
    command.insert(command.end(), probe.args.begin(), probe.args.end());
    command.push_back("--ui");
    command.push_back(probe.steps);
    return run_process(command, options);
}

} // namespace test
