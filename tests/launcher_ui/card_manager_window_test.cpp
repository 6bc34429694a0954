// The Memory Card Manager in the launcher's own window (launcher_probe port, under tools/with_xvfb.sh), over
// the acting two-card service, opened before the first frame: the texts of both panes as the player sees
// them. CARD_SHOTS names a folder to keep the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/png_image.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace {

// Reads the file in binary so the text comes back byte for byte. A file that cannot be opened
// yields an empty string, so a missing dump shows up further down as the first expected text not
// being found.
std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CardManagerWindow, TwoCardsShowTheirFilesStatusAndSaves) {
    REQUIRE_DISPLAY();
    test::TempDir dir;
    test::write_text(dir / "port.txt", "system = psx\ntitle = Card Game\ncard_service = fake two-cards\n"
                                       "open_card_manager = 1\n");
    test::ProcessOptions options;
    // The probe gets "port.txt" as a relative name, so it has to run in the folder where that file
    // was just written.
    options.directory = dir.path();
    options.environment = {"LNG_FORCE_SCALE=1", "LNG_FORCE_USABLE_BOUNDS"};
    const std::string dump = (dir / "dump.txt").string(), shot = (dir / "cards.png").string();
    const test::ProcessResult r =
        test::run_process({test::build_path("tests/launcher/launcher_probe").string(), "port", "port.txt",
                           "--ui", "wait:6;dump:" + dump + ";shot:" + shot},
                          options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Both cards were opened from the model's two card files, in slot order.
    EXPECT_NE(r.out.find("card: 0|0|0|0|0|0|\ncard: 0|1|"), std::string::npos) << r.out;

    std::vector<std::string> drawn;
    std::istringstream in(read_text(dump));
    // Keeps the lines that begin with "T " and drops those two characters, so "T Memory Card 1" is
    // stored as "Memory Card 1".
    for (std::string line; std::getline(in, line);)
        if (line.rfind("T ", 0) == 0) drawn.push_back(line.substr(2));
    const char* const in_order[] = {"Memory Card Manager",
                                    "Memory Card 1",
                                    "a.mcd",
                                    "Valid card | 12 / 15 blocks free",
                                    "| | ALPHA",
                                    "| | BETA",
                                    "| | GAMMA",
                                    "Memory Card 2",
                                    "b.mcd",
                                    "Valid card | 15 / 15 blocks free",
                                    "No saves. Drop a save from the other card here."};
    // The index moves forward and is never reset, so this checks order and not adjacency: other
    // drawn texts may stand between two expected ones. Stepping past a match keeps one drawn text
    // from satisfying two entries.
    size_t at = 0;
    for (const char* text : in_order) {
        while (at < drawn.size() && drawn[at] != text)
            ++at;
        ASSERT_LT(at, drawn.size()) << text << " missing or out of order in\n" << read_text(dump);
        ++at;
    }
    const test::Picture picture = test::read_png(shot);
    EXPECT_GT(picture.width, 0);
    // Skipped when the variable is unset. The folder must already exist, since copy_file creates
    // none and throws; overwriting lets a repeated run replace its earlier picture.
    if (const char* keep = std::getenv("CARD_SHOTS"))
        std::filesystem::copy_file(shot, std::filesystem::path(keep) / "cards.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

} // namespace
