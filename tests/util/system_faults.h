// Makes the system fail for the length of a scope, in ways that work for root too.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <string_view>

namespace test {

// Writes are cut short at `bytes` into a file, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();

private:
    rlimit previous_limit_;
    sighandler_t previous_handler_;
};

// Calls of "close", "fsync" or "renameat2" fail with `error`.
class FailingCall {
public:
    FailingCall(std::string_view function, int error);
    ~FailingCall();
};

} // namespace test
