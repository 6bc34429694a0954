// Both bitmap fonts of the in-game menus against a second copy typed apart in tests/ui/font_reference.py.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/test_data.h"
#include "ui/zorvat_runtime_ui/software.h"
#include "ui/zorvat_state_browser/inside.h"

namespace {

// Prints both fonts as text, one line per glyph with its code in decimal and its bits in hex. The
// layout must match the script's output to the character, since the two are compared as whole
// strings.
std::string tables() {
    std::string out;
    char line[64];
    // The cast fits the argument to %llx, because uint64_t is a plain unsigned long on some
    // platforms.
    std::snprintf(line, sizeof line, "5x7 fallback %016llx\n",
                  static_cast<unsigned long long>(zorvat_runtime_ui::kFont5x7Fallback));
    out += line;
    for (int i = 0; i < zorvat_runtime_ui::kFont5x7Count; ++i) {
        std::snprintf(line, sizeof line, "5x7 %d %016llx\n", zorvat_runtime_ui::kFont5x7First + i,
                      static_cast<unsigned long long>(zorvat_runtime_ui::kFont5x7[i]));
        out += line;
    }
    for (int i = 0; i < zorvat_state_browser::kFont8Count; ++i) {
        std::snprintf(line, sizeof line, "8x8 %d", zorvat_state_browser::kFont8First + i);
        out += line;
        for (uint8_t row : zorvat_state_browser::FONT8[i]) {
            std::snprintf(line, sizeof line, " %02x", row);
            out += line;
        }
        out += "\n";
    }
    return out;
}

TEST(MenuFonts, MatchTheSecondCopyByteForByte) {
    EXPECT_EQ(tables(), test::run_script("tests/ui/font_reference.py", {"tables"}));
    // Counts the codes that share the fallback picture, so a glyph lost or added in both copies at
    // once still fails the test.
    int fallbacks = 0;
    for (uint64_t word : zorvat_runtime_ui::kFont5x7)
        fallbacks += word == zorvat_runtime_ui::kFont5x7Fallback;
    EXPECT_EQ(fallbacks, 8);
}

} // namespace
