// Settings of the whole process, changed for the length of a scope.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace test {

// Sets an environment variable.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* previous = std::getenv(name)) previous_ = previous;
        setenv(name, value, true);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ~ScopedVariable() {
        if (previous_)
            setenv(name_.c_str(), previous_->c_str(), true);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// Makes `folder` the working folder.
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ~ScopedWorkingFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

// Writes are cut short at `bytes` into a file, as on a full disk. The system also raises SIGXFSZ at such a
// write, whose default action ends the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes, sighandler_t on_signal = SIG_IGN)
        : previous_handler_(std::signal(SIGXFSZ, on_signal)) {
        getrlimit(RLIMIT_FSIZE, &previous_limit_);
        const rlimit limit = {bytes, previous_limit_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_limit_);
        std::signal(SIGXFSZ, previous_handler_);
    }

private:
    rlimit previous_limit_;
    sighandler_t previous_handler_;
};

} // namespace test
