// A diagnostic session in a folder of its own, for tests that drive one: standard error must hold exactly
// `expected_stderr` when the test ends.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "state/session.h"
#include "tests/support/files.h"
#include "util/text.h"

namespace test {

inline std::string segment_header(uint32_t segment) {
    return text_format("SEGMENT %u\n", segment);
}

class SessionFixture : public testing::Test {
protected:
    using Options = zorvat::diagnostics::DiagnosticSession::Options;
    using Profile = Options (*)(std::filesystem::path folder, std::string name);

    SessionFixture(const char* subfolder, Profile profile)
        : folder(temp / subfolder), options(profile(folder, "s")) {}

    void SetUp() override { testing::internal::CaptureStderr(); }
    void TearDown() override {
        session.reset();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), expected_stderr);
    }

    void start() { session.emplace(options); }
    std::vector<std::string> files() { return file_names(folder); }

    TempDir temp;
    const std::filesystem::path folder;
    Options options;
    std::optional<zorvat::diagnostics::DiagnosticSession> session;
    std::string expected_stderr;
};

} // namespace test
