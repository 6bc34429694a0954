#include "tests/support/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "tests/support/files.h"

namespace test {
namespace {

constexpr int kCannotExecute = 127;

void redirect(int stream, const std::filesystem::path& path, int flags) {
    if (dup2(open(path.c_str(), flags | O_CLOEXEC, 0600), stream) < 0) _exit(kCannotExecute);
}

[[noreturn]] void become(std::vector<std::string> command, ProcessOptions options, const TempDir& streams) {
    redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
    redirect(STDOUT_FILENO, streams / "out", O_WRONLY | O_CREAT);
    redirect(STDERR_FILENO, streams / "err", O_WRONLY | O_CREAT);
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(kCannotExecute);
    for (std::string& variable : options.environment)
        putenv(variable.data());

    std::vector<char*> argv;
    for (std::string& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(kCannotExecute);
}

} // namespace

ProcessResult run_process(const std::vector<std::string>& command, const ProcessOptions& options) {
    const TempDir streams;
    const pid_t child = fork();
    if (child == 0) become(command, options, streams);

    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) < 0) throw std::runtime_error("cannot run " + command[0]);
    return {
        .exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1,
        .signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0,
        .out = read_text(streams / "out"),
        .err = read_text(streams / "err"),
    };
}

} // namespace test
