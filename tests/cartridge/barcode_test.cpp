// The Datach's barcodes: which codes a scan takes, and the levels its sensor then sees.
#include <gtest/gtest.h>

#include <sstream>

#include "hardware/hw_machine.h"
#include "tests/cartridge/slot.h"
#include "tests/support/test_data.h"

namespace test {
namespace {

std::string levels_seen() {
    std::string levels;
    for (uint32_t i = 0; i < hw_cart.barcode.bit_count; ++i)
        levels += char('0' + hw_cart.barcode.bits[i]);
    return levels;
}

// barcode_reference.py makes the codes, with their check digits, and their levels.
TEST(Barcode, MatchesAnIndependentEncoder) {
    insert(typical_image(157));
    std::istringstream lines(run_script("tests/cartridge/barcode_reference.py", {"1000", "17"}));
    unsigned codes = 0;
    for (std::string digits, levels; lines >> digits >> levels; ++codes) {
        ASSERT_TRUE(cyc_scan_barcode(digits.c_str(), 10)) << digits;
        ASSERT_EQ(levels_seen(), levels) << digits;
        for (char wrong = '0'; wrong <= '9'; ++wrong) {
            if (wrong == digits.back()) continue;
            std::string changed = digits;
            changed.back() = wrong;
            ASSERT_FALSE(cyc_scan_barcode(changed.c_str(), 10)) << changed;
        }
    }
    EXPECT_EQ(codes, 3000u);
}

TEST(Barcode, RefusesWhatIsNoCode) {
    insert(typical_image(157));
    const struct {
        const char* digits;
        uint32_t cycles;
    } kRefused[] = {{nullptr, 10},        {"", 10},
                    {"4901234567894", 0}, {"4901234567894", 1000001},
                    {"490123456789", 10}, {"49012345678940", 10},
                    {"490123456789x", 10}};
    for (const auto& refused : kRefused)
        EXPECT_FALSE(cyc_scan_barcode(refused.digits, refused.cycles))
            << (refused.digits ? refused.digits : "null");
    EXPECT_TRUE(cyc_scan_barcode("4901234567894", 1000000));
    insert(typical_image(16));
    EXPECT_FALSE(cyc_scan_barcode("4901234567894", 10)) << "only the Datach has a reader";
}

// The sensor sees one level per module from the cycle of the scan on, then spaces again... as 0.
TEST(Barcode, PassesUnderTheSensorInTime) {
    insert(typical_image(157));
    write({{0x800D, 0x80}});
    const auto line = [] { return read_low(0x6000).value() >> 3 & 1; };
    EXPECT_EQ(line(), 0) << "no card";
    ASSERT_TRUE(cyc_scan_barcode("96385074", 3));
    std::string seen;
    for (uint32_t module = 0; module < 132; ++module) {
        seen += char('0' + line());
        hw.cycles += 3;
    }
    EXPECT_EQ(seen, levels_seen());
    EXPECT_EQ(line(), 0) << "the card has passed";
}

} // namespace
} // namespace test
