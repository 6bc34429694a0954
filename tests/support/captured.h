// What code under test prints to standard output and standard error.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace test {

struct Captured {
    std::string out, err;
};

inline Captured captured(const std::function<void()>& work) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    work();
    return {testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
}

} // namespace test
