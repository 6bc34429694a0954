/*
 * Resolves the paths of sources, built files, programs and ROMs, runs the repository's Python
 * scripts, and reads from the environment which ROM folder to use and whether CI or a display is
 * there.
 */
#include "tests/support/test_data.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/process.h"

namespace fs = std::filesystem;

namespace test {

fs::path source_path(std::string_view relative) {
    return fs::path(SOURCE_DIR) / relative;
}

fs::path build_path(std::string_view relative) {
    return fs::path(BINARY_DIR) / relative;
}

fs::path program_path(std::string_view name) {
    return build_path("programs") / (std::string(name) + ".nes");
}

std::string run_script(std::string_view relative, const std::vector<std::string>& arguments) {
    // -B keeps Python from writing bytecode caches beside the scripts.
    std::vector<std::string> command = {PYTHON, "-B", source_path(relative)};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const ProcessResult result = run_process(command);
    // A script ended by a signal has exit code -1 and so throws too.
    if (result.exit_code != 0) throw std::runtime_error(std::string(relative) + " failed:\n" + result.err);
    return result.out;
}

fs::path test_roms_dir() {
    const char* chosen = std::getenv("NESZORVAT_TEST_ROMS");
    // A variable that is set but empty counts as unset.
    return chosen && *chosen ? fs::path(chosen) : source_path("../shared/testroms");
}

std::vector<std::string> every_test_rom() {
    std::vector<std::string> names;
    std::error_code error;
    // With an error code, a folder that is not there gives an empty walk instead of an exception.
    for (const auto& entry : fs::recursive_directory_iterator(test_roms_dir(), error))
        if (entry.path().extension() == ".nes")
            names.push_back(fs::relative(entry.path(), test_roms_dir()).string());
    // Directory order is unspecified; sorting makes the list the same on every machine.
    std::ranges::sort(names);
    return names;
}

std::string test_rom_test_name(const std::string& rom) {
    std::string name = rom;
    // "a/b-1.nes" becomes "a_b_1_nes". The cast is needed because isalnum is undefined for
    // negative values of char.
    std::ranges::replace_if(
        name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

bool running_in_ci() {
    const char* ci = std::getenv("CI");
    // Only the exact text "true" counts, so CI=1 does not.
    return ci && std::string_view(ci) == "true";
}

bool display_available() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

} // namespace test
