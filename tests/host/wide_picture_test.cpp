// A replay's wide picture, from outside: the presented picture holds the machine's between black bars.
#include "tests/host/program_fixture.h"
#include "tests/support/png_image.h"

namespace {

// Runs the program headless once per replay geometry, writing both the presented picture and the
// machine's own screenshot into the fixture's folder, then compares the two files pixel by pixel.
// The report line, the picture's size and its contents must all agree on the width the geometry
// asked for.
class WidePicture : public ProgramTest {};

TEST_F(WidePicture, ReplayGeometryWidensThePresentedPicture) {
    REQUIRE_TEST_ROMS();
    std::filesystem::copy_file(test::test_rom_path("nestest/nestest.nes"), folder / "nestest.nes");
    struct Case {
        const char* geometry;
        int width;
        const char* mode;
    };
    for (const Case& c : {Case{.geometry = "1,426,0,0", .width = 426, .mode = "16:9"},
                          Case{.geometry = "0,300,0,0", .width = 300, .mode = "stock"},
                          Case{.geometry = "4,864,3840,1080", .width = 864, .mode = "fit"}}) {
        const std::string out = run_ok(std::string("nestest.nes --headless --replay-exact --replay-video ") +
                                       c.geometry + " --frames 60 --present-out p.png --screenshot s.png");
        EXPECT_THAT(out, testing::HasSubstr(std::string("\npresent: width ") + std::to_string(c.width) +
                                            " (" + c.mode + "), 0 composed, "));
        EXPECT_THAT(out, testing::HasSubstr(" pillarboxed, 0 native\n"));
        const test::Picture presented = test::read_png(folder / "p.png"),
                            machine = test::read_png(folder / "s.png");
        ASSERT_EQ(presented.width, c.width);
        ASSERT_EQ(presented.height, 240);
        // The spare width splits evenly: 426 gives x0 = 85, so columns 85 to 340 show the machine
        // and 85 black columns stand on each side.
        const int x0 = (c.width - 256) / 2;
        int wrong = 0;
        // Mismatches are counted, so a shifted picture gives one failure instead of thousands.
        // Bars must be opaque black, alpha included.
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < c.width; ++x)
                wrong += presented.at(x, y) != (x >= x0 && x < x0 + 256 ? machine.at(x - x0, y) : 0xFF000000);
        EXPECT_EQ(wrong, 0) << c.geometry;
    }
    // Differs from the accepted first case only in its width, 427 for 426.
    expect_error("nestest.nes --headless --replay-exact --replay-video 1,427,0,0 --frames 1",
                 "--replay-video: invalid geometry");
}

} // namespace
