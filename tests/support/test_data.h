// Where tests find their inputs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// A file of the repository or of the build folder, by its path from the top.
std::filesystem::path source_path(std::string_view relative);
std::filesystem::path build_path(std::string_view relative);

// The image assembled from programs/NAME.s.
std::filesystem::path program_path(std::string_view name);

// Runs a Python script of the repository and returns its standard output; throws when it fails.
std::string run_script(std::string_view relative, const std::vector<std::string>& arguments = {});

// The public conformance ROMs: $NESZORVAT_TEST_ROMS, or ../shared/testroms beside the repository.
std::filesystem::path test_roms_dir();
inline std::filesystem::path test_rom_path(std::string_view relative) {
    return test_roms_dir() / relative;
}

// Every ".nes" file below test_roms_dir(), by its path from there, sorted; none without the folder.
std::vector<std::string> every_test_rom();
// The path as a test name: every character but letters and digits becomes "_".
std::string test_rom_test_name(const std::string& rom);

bool running_in_ci();
// An X display to open windows on: DISPLAY is set, as tools/with_xvfb.sh does.
bool display_available();

} // namespace test

// First line of a test (or SetUp) that reads conformance ROMs. Without them it is skipped, but CI must not
// pass by accident.
#define REQUIRE_TEST_ROMS()                                                                                  \
    do {                                                                                                     \
        if (std::filesystem::is_directory(test::test_roms_dir())) break;                                     \
        ASSERT_FALSE(test::running_in_ci()) << "no conformance ROMs in " << test::test_roms_dir();           \
        GTEST_SKIP() << "no conformance ROMs in " << test::test_roms_dir() << "; set NESZORVAT_TEST_ROMS";   \
    } while (false)

// First line of a test (or SetUp) that opens windows: skipped without a display, failed under CI.
#define REQUIRE_DISPLAY()                                                                                    \
    do {                                                                                                     \
        if (test::display_available()) break;                                                                \
        ASSERT_FALSE(test::running_in_ci()) << "no X display; run the test through tools/with_xvfb.sh";      \
        GTEST_SKIP() << "no X display; run the test through tools/with_xvfb.sh";                             \
    } while (false)
