// Runs the built program in a folder of its own.
#pragma once

#include <gmock/gmock.h>

#include <set>
#include <sstream>
#include <string>

#include "tests/support/files.h"
#include "tests/support/ines_image.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

// The folder starts with "game.nes", the battery counter, and "plain.nes", an NROM cartridge that only loops.
class ProgramTest : public testing::Test {
protected:
    ProgramTest() {
        std::filesystem::copy_file(test::program_path("battery_counter"), folder / "game.nes");
        test::write_bytes(folder / "plain.nes", test::InesImage().with_code({0x4C, 0x00, 0xF0})); // jmp *
    }

    // The arguments are separated by spaces; '' stands for an empty one.
    test::ProcessResult run(const std::string& arguments) const {
        std::vector<std::string> command = {program};
        std::istringstream words(arguments);
        for (std::string word; words >> word;)
            command.push_back(word == "''" ? "" : word);
        // A window run stops at once for want of a display, and the launcher stays closed; a test that wants
        // a window or the launcher opens one itself.
        return test::run_process(command,
                                 {folder.path(),
                                  {"NESZORVAT_DIAGNOSTICS_DIR=" + logs.path().string(), "DISPLAY",
                                   "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11", "NESZORVAT_NO_LAUNCHER=1"}});
    }

    // Returns standard output.
    std::string run_ok(const std::string& arguments) const {
        const test::ProcessResult result = run(arguments);
        EXPECT_EQ(result.exit_code, 0) << arguments;
        EXPECT_EQ(result.err, "") << arguments;
        return result.out;
    }

    void expect_error(const std::string& arguments, const std::string& message) const {
        const test::ProcessResult result = run(arguments);
        EXPECT_EQ(result.exit_code, 2) << arguments;
        EXPECT_EQ(result.err, message + "\n") << arguments;
    }

    std::vector<std::string> lines_of(const std::string& name) const {
        return test::split_lines(test::read_text(folder / name));
    }

    // What the runs have left in the folder.
    std::set<std::string> new_files() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.insert(entry.path().filename());
        names.erase("game.nes");
        names.erase("plain.nes");
        return names;
    }

    // What describe_media.py makes of a PNG or WAV file.
    std::string describe(const std::string& name) const {
        return test::split_lines(test::run_script("tests/host/describe_media.py", {folder / name})).at(0);
    }

    const test::TempDir folder;
    const test::TempDir logs;
    std::filesystem::path program = test::build_path("neszorvat-interp");
};
