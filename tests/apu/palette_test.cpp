// The palette against an independent decoder and against known colours.
#include "hardware/hw_palette.h"

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/test_data.h"
#include "util/text.h"

namespace test {
namespace {

// The script prints one line of eight hex digits per palette entry, in index order. The table is
// compared as text, so both sides must use capitals and leading zeros.
TEST(Palette, EqualsAnIndependentRendering) {
    hw_palette_init();
    const std::vector<std::string> expected = split_lines(run_script("tests/apu/palette_reference.py"));
    // Stops here if the script failed or printed too little, since the loop indexes its lines.
    ASSERT_EQ(expected.size(), kPaletteColours);
    for (size_t index = 0; index < kPaletteColours; ++index)
        EXPECT_EQ(text_format("%08X", hw_palette_argb[index]), expected[index]) << "index " << index;
}

// The low six bits of an index are the colour and the three above them the emphasis. 0x70, 0xB0
// and 0x130 are colour 0x30 with one emphasis bit each, and 0x1F0 has all three.
TEST(Palette, HasTheKnownColours) {
    const struct {
        uint32_t index, red, green, blue;
    } colours[] = {
        {0x00, 102, 102, 102},  {0x01, 0, 32, 185},     {0x0D, 0, 0, 0},       {0x0F, 0, 0, 0},
        {0x10, 174, 174, 174},  {0x16, 198, 53, 0},     {0x20, 255, 255, 255}, {0x30, 255, 255, 255},
        {0x2A, 54, 246, 51},    {0x3D, 182, 182, 182},  {0x70, 255, 194, 153}, {0xB0, 155, 251, 153},
        {0x130, 211, 189, 255}, {0x1F0, 167, 167, 167},
    };
    hw_palette_init();
    // Alpha is always 0xFF. Entry 0x16, with 198, 53 and 0, has to be 0xFFC63500.
    for (const auto& [index, red, green, blue] : colours)
        EXPECT_EQ(hw_palette_argb[index], 0xFF000000 | red << 16 | green << 8 | blue) << "index " << index;
}

} // namespace
} // namespace test
