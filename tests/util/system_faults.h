// Makes the system fail for the length of a scope, in ways that work for root too.
#pragma once

#include <string_view>

namespace test {

// Calls of "close", "fsync" or "renameat2" fail with `error`.
class FailingCall {
public:
    FailingCall(std::string_view function, int error);
    ~FailingCall();
};

} // namespace test
