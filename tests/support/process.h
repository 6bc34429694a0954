// Child processes for tests.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace test {

struct ProcessResult {
    int exit_code = -1; // -1 when a signal ended the process
    int signal = 0;
    std::string out, err;
};

struct ProcessOptions {
    std::filesystem::path directory;      // working folder; empty: ours
    std::vector<std::string> environment; // "NAME=value" sets a variable, "NAME" removes it
};

// Runs command[0] (looked up on PATH, no shell) and waits for it to end.
ProcessResult run_process(const std::vector<std::string>& command, const ProcessOptions& options = {});

// --- A user whom permissions refuse. Root reads a file of mode 000; CI runs as root.

// What goes before a command so that it runs as such a user: as root, setpriv to "nobody" without groups;
// nothing otherwise. The files and folders the command needs must be open to that user.
std::vector<std::string> unprivileged_wrapper();

// Runs `body` in a forked copy of this process, as such a user when `as_nobody`, and answers what it
// returned; null when the child could not become "nobody", did not answer within `seconds` (it is then
// killed) or ended badly. Nothing the body changes in memory comes back, and it must not use the test's
// assertions.
std::optional<std::string> run_forked(const std::function<std::string()>& body, bool as_nobody, int seconds);
// The same as such a user, with a limit that only a hung child reaches.
std::optional<std::string> run_unprivileged(const std::function<std::string()>& body);

} // namespace test
