// Overlay text and toasts, against pictures drawn by a script from the font table and the toast rules.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/window/cyc_overlay.h"
#include "tests/support/files.h"
#include "tests/support/png_image.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace {

TEST(OverlayFont, GlyphsFoldLowerCaseAndSkipTheRest) {
    // The loop below uses one index for both GLYPH_CHARS and GLYPHS, so a wrong length has to stop
    // the test here.
    ASSERT_EQ(std::strlen(GLYPH_CHARS), 48u);
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(cyc_overlay_glyph(GLYPH_CHARS[i]), GLYPHS[i]) << GLYPH_CHARS[i];
    EXPECT_EQ(cyc_overlay_glyph('q'), cyc_overlay_glyph('Q'));
    // Zero has no glyph, although a zero byte ends GLYPH_CHARS. 'a' - 1 lies just below the
    // letters that fold to upper case, and 200 and -3 lie outside ASCII.
    for (int character : {0, int(' '), int('#'), int('\n'), 'a' - 1, 200, -3})
        EXPECT_EQ(cyc_overlay_glyph(character), nullptr);

    std::vector<uint32_t> picture(40 * 10, 7);
    EXPECT_EQ(cyc_overlay_text(picture.data(), 40, 10, 3, 1, 2, 0x123456, ""), 3);
    // The return value is the x after the text. Each character here, the space included, takes 4
    // columns times the scale, so "a b" advances 3 * 4 * 2 = 24 and B starts at 3 + 16 = 19.
    EXPECT_EQ(cyc_overlay_text(picture.data(), 40, 10, 3, 1, 2, 0x123456, "a b"), 3 + 24);
    EXPECT_EQ(picture[1 * 40 + 5], 0xFF123456u);  // the top of A, forced opaque
    EXPECT_EQ(picture[1 * 40 + 19], 0xFF123456u); // B, 16 pixels on
    // Neither character has a glyph, so no pixel is written through the null pointer, yet both
    // advance: 2 * 4 * 1 = 8.
    EXPECT_EQ(cyc_overlay_text(nullptr, 40, 10, 0, 0, 1, 0, "\n#"), 8);
}

// What the probe wrote, as the script describes a picture.
std::string probe_picture(const std::vector<std::string>& arguments, const test::TempDir& folder) {
    std::vector<std::string> command = {test::build_path("tests/host/render_probe")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    command.push_back(folder / "out.png");
    const test::ProcessResult result = test::run_process(command);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return test::describe_rgb(test::read_png(folder / "out.png"));
}

TEST(Overlay, DrawsAsTheFontAndToastRulesSay) {
    const std::string all = GLYPH_CHARS;
    // At 4 columns a character, 70 letters need at least 280 pixels, more than the 200 of the
    // toast that shows them.
    const std::string wide(70, 'W');
    // The doubled backslash hands over a backslash and an n as two characters, and the probe and
    // the script get the same arguments.
    const std::vector<std::vector<std::string>> cases = {
        {"text", "200", "8", "1", "1", "1", "ffffff", all},
        {"text", "60", "20", "4", "3", "2", "80ff10", "a b"},
        {"text", "30", "12", "-5", "-3", "2", "00ff00", "Mo!"},
        {"text", "30", "12", "22", "8", "2", "ff0000", "XYZ"},
        {"text", "16", "9", "0", "0", "3", "ffffff", "8\\n8"},
        {"toast", "100", "40", "DISK A", "-"},
        {"toast", "100", "40", "-", "SIDE B\\nINSERTED"},
        {"toast", "100", "40", "", "only text"},
        {"toast", "120", "90", "Disk", "1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9"},
        {"toast", "120", "90", "-", "1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9"},
        {"toast", "100", "40", "T", "line\\n"},
        {"toast", "100", "6", "T", "line"},
        {"toast", "100", "15", "T", "-"},
        {"toast", "4", "30", "T", "-"},
        {"toast", "200", "40", "-", wide + "\\n" + std::string(100, '1')},
    };
    test::TempDir folder;
    for (const auto& arguments : cases) {
        EXPECT_EQ(probe_picture(arguments, folder),
                  test::run_script("tests/host/overlay_reference.py", arguments))
            << arguments[0] << " " << arguments[arguments.size() - 1];
    }
}

} // namespace
