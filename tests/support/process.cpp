/*
 * Runs commands and forked functions as child processes and brings their results back. run_process
 * sends a command's output to files in a temporary folder and reads them once the child has ended,
 * so no pipe can fill up and block it. run_forked runs a function in a copy of this process
 * instead and takes its answer through a pipe, under a deadline. When their work is done the
 * children leave by exec or _exit, which skips the exit handlers and destructors copied from the
 * parent.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/files.h"

namespace test {
namespace {

constexpr int kCannotExecute = 127;

void redirect(int stream, const std::filesystem::path& path, int flags) {
    // A failed open gives -1, which dup2 refuses as well, so one test covers both. The copy dup2
    // makes lacks the close-on-exec flag, so the stream survives exec while the opened descriptor
    // does not.
    if (dup2(open(path.c_str(), flags | O_CLOEXEC, 0600), stream) < 0) _exit(kCannotExecute);
}

[[noreturn]] void become(std::vector<std::string> command, ProcessOptions options, const TempDir& streams) {
    redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
    redirect(STDOUT_FILENO, streams / "out", O_WRONLY | O_CREAT);
    redirect(STDERR_FILENO, streams / "err", O_WRONLY | O_CREAT);
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(kCannotExecute);
    // putenv keeps the pointer and makes no copy; the strings last until exec because this
    // function does not return.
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
    // become does not return, so the child never destroys `streams`, whose files the parent still
    // has to read.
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

std::vector<std::string> unprivileged_wrapper() {
    if (geteuid() != 0) return {};
    return {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
}

std::optional<std::string> run_forked(const std::function<std::string()>& body, bool as_nobody, int seconds) {
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNoGroup = 65534;
    int answer[2];
    if (pipe2(answer, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child < 0) {
        close(answer[0]);
        close(answer[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(answer[0]);
        // Groups and group id go first: once the user id is nobody's, the process may no longer
        // change them.
        if (as_nobody && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNoGroup) != 0 || setuid(kNobody) != 0))
            _exit(kCannotExecute);
        const std::string text = body();
        // write may take only part of the text, so each round goes on where the last one stopped.
        for (size_t done = 0; done < text.size();) {
            const ssize_t count = write(answer[1], text.data() + done, text.size() - done);
            if (count <= 0) _exit(kCannotExecute);
            done += static_cast<size_t>(count);
        }
        _exit(0);
    }
    // While the parent held this end open, read would never report the end of the answer.
    close(answer[1]);
    // The answer ends when the child closes its end; a child that has not by the deadline is killed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::string text;
    bool ended = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready = {answer[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, int(left.count())) == 0) break;
        char block[4096];
        const ssize_t count = read(answer[0], block, sizeof block);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            ended = count == 0;
            break;
        }
        text.append(block, static_cast<size_t>(count));
    }
    close(answer[0]);
    // The kill comes before the wait, which would otherwise last as long as a hung child.
    if (!ended) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Text received before a failure is dropped: it counts only with a proper end of the pipe and
    // exit status 0.
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

std::optional<std::string> run_unprivileged(const std::function<std::string()>& body) {
    constexpr int kLongEnough = 120;
    return run_forked(body, true, kLongEnough);
}

} // namespace test
