// Makes the system fail for the length of a scope, in ways that work for root too.
#pragma once

#include <string_view>

namespace test {

// Calls of "close", "fsync", "renameat2" or "flock" fail with `error`: after the first `passes` of them, and
// only `failures` times unless that is negative.
class FailingCall {
public:
    FailingCall(std::string_view function, int error, int passes = 0, int failures = -1);
    ~FailingCall();
};

} // namespace test
