// The AccuracyCoin drivers against made-up tables and RAM.
#include <gmock/gmock.h>

#include <cstring>

#include "hardware/cyc_machine.h"
#include "host/run/cyc_accuracycoin.h"
#include "tests/support/files.h"

using namespace std::literals;
using namespace testing;

namespace {

// Offsets into ram through which the tests play the part of the running program. A kMenu value of
// 10 counts as the menu being shown, while 9 does not.
constexpr int kPage = 0x14, kRow = 0x16, kRunning = 0x35, kMenu = 0xEC;

// The address goes in low byte first, so 0x402 becomes 02 04. Both halves are appended as single
// chars, which keeps a zero byte such as the low half of 0x400.
std::string entry(const std::string& name, uint16_t result_address) {
    return name + '\xFF' + static_cast<char>(result_address) + static_cast<char>(result_address >> 8) +
           "\xFF\xFF";
}

// The pointer table sits at offset 0x100 and the first page follows it directly. With two pages
// the first pointer is 04 81, low byte first, for offset 0x104 seen at $8104. Each page gets one
// more FF behind its last entry.
test::Bytes prg_with_pages(const std::vector<std::string>& pages) {
    test::Bytes prg(0x8000);
    size_t table = 0x100, offset = table + 2 * pages.size();
    for (const std::string& page : pages) {
        prg[table++] = offset & 0xFF;
        prg[table++] = 0x80 | offset >> 8;
        std::ranges::copy(page + '\xFF', prg.begin() + offset);
        offset += page.size() + 1;
    }
    return prg;
}

class AccuracyCoin : public Test {
protected:
    // The report also fills `result`, so a test has to call this before it reads the exit code.
    std::string report(bool verbose) {
        return test::printed([&](FILE* out) { acccoin_report(&result, prg, ram, out, verbose); });
    }

    // Returns the number of frames until the driver is done; `starts` lists those with START held.
    int drive(const std::function<void(int frame)>& program) {
        // The driver starts afresh on each call, but `starts` keeps what earlier calls added.
        acccoin_driver_init(&driver);
        int frame = 0;
        // The bound ends the loop for a driver that never finishes; it lies above the longest
        // expected run, 72,158 frames.
        while (!driver.done && frame < 100'000) {
            program(++frame);
            if (acccoin_driver_tick(&driver, ram) == kButtonStart) starts.push_back(frame);
        }
        return frame;
    }

    // Seven entries give a total of six in the reports: "draws", with its result at $3FF, is
    // neither listed nor counted. The result of "hangs" at $C05 is read from ram[0x405], as the 2
    // KB of RAM repeat.
    test::Bytes prg = prg_with_pages({
        "CPU\xFF" + entry("plain", 0x400) + entry("coded", 0x401) + entry("draws", 0x3FF),
        "PPU\xFF" + entry("broken", 0x402) + entry("skipped", 0x403) + entry("un\x01touched", 0x404) +
            entry("hangs", 0xC05),
    });
    uint8_t ram[0x800] = {};
    AcccoinDriver driver;
    AcccoinResult result;
    std::vector<int> starts;
};

TEST_F(AccuracyCoin, ReportsEveryKindOfResult) {
    // The low two bits give the kind and the rest a code: 09 is a pass with code 2, 2A a failure
    // with error A. FF means skipped, while 00 and 03 both count as not run. memcpy is needed
    // because of the zero among the bytes.
    std::memcpy(ram + 0x400, "\x01\x09\x2A\xFF\x00\x03", 6);
    const std::string failed = "  [FAIL] broken                       $402=2A (error A)\n";
    // The unprintable byte 01 in the name comes out as a question mark.
    const std::string not_run = "  [----] un?touched                   $404=00\n"
                                "  [----] hangs                        $C05=03\n";
    const std::string summary = "AccuracyCoin: 2/6 passed, 1 failed, 1 skipped, 2 not run\n";

    EXPECT_EQ(report(false), failed + not_run + summary);
    EXPECT_EQ(report(true), "Page 1: CPU\n"
                            "  [PASS] plain                        $400=01\n"
                            "  [PASS] coded                        $401=09 (code 2)\n"
                            "Page 2: PPU\n" +
                                failed + "  [SKIP] skipped                      $403=FF\n" + not_run +
                                summary);
}

TEST_F(AccuracyCoin, OnlyFailedAndUnfinishedTestsFailTheRun) {
    // All six counted results start as passes, so the value put at $400 alone decides the exit
    // code.
    std::memset(ram + 0x400, 1, 6);
    for (const auto& [value, exit_code] : {std::pair{0x01, 0}, {0xFF, 0}, {0x06, 1}, {0x00, 1}, {0x03, 1}}) {
        ram[0x400] = value;
        report(false);
        EXPECT_EQ(result.exit_code(), exit_code) << value;
    }
}

TEST_F(AccuracyCoin, SurvivesImagesThatAreNotTheTestProgram) {
    prg.assign(0x1000, 0);
    EXPECT_EQ(report(true), "AccuracyCoin: 0/0 passed, 0 failed, 0 skipped, 0 not run\n");

    // One page whose name never ends.
    prg[0x100] = 0x02;
    // The pointer is $8102, right behind itself, so the table has room for one page only. Its name
    // runs through zeros to the end of the image without an FF, and the report cuts it at 95
    // characters.
    prg[0x101] = 0x81;
    EXPECT_THAT(report(true), StartsWith("Page 1: " + std::string(95, '?') + "\nAccuracyCoin: 0/0"));
}

TEST_F(AccuracyCoin, DriverPressesStartUntilTheTestsRunAndWaitsOutShortPauses) {
    ram[kMenu] = 10;
    const int frames = drive([&](int frame) {
        // The pause covers frames 300 to 358, 59 in all, one short of the 60 idle frames after
        // which the driver takes the tests as finished.
        const bool pause = frame >= 300 && frame < 359;
        ram[kRunning] = frame >= 200 && frame < 1000 && !pause;
    });
    // START is held for 4 frames and then released for 121, so the second press begins at 32 + 125
    // = 157. A third would begin at 282, but the tests are running from frame 200.
    EXPECT_THAT(starts, ElementsAre(32, 33, 34, 35, 157, 158, 159, 160));
    EXPECT_EQ(frames, 999 + 60 + 121);
    EXPECT_FALSE(driver.timed_out);
}

TEST_F(AccuracyCoin, DriverTimesOut) {
    // ram stays constant within a case, so only the driver's own limits can end it. Ignoring START
    // costs 30 presses of 4 + 121 frames after the first 31, which makes 3,781.
    const struct {
        const char* program;
        uint8_t menu, running;
        int frames;
    } cases[] = {
        {"never shows its menu", 9, 0, 3601},
        {"ignores START", 10, 0, 31 + 30 * (4 + 121)},
        {"never finishes", 10, 1, 31 + 4 + 1 + 72001 + 121},
    };
    for (const auto& stuck : cases) {
        ram[kMenu] = stuck.menu;
        ram[kRunning] = stuck.running;
        EXPECT_EQ(drive([](int) {}), stuck.frames) << stuck.program;
        EXPECT_TRUE(driver.timed_out) << stuck.program;
    }
}

class AccuracyCoinSpam : public AccuracyCoin {
protected:
    // Plays the menu until the driver has reached its row.
    void start(int page, int row, uint32_t seed, bool dpad, FILE* out = nullptr) {
        acccoin_spam_init(&spam, prg, page, row, seed, dpad);
        ram[kMenu] = 10;
        ram[kPage] = 0;
        // The cursor starts above the first row: the first press of Down wraps FF to 0.
        ram[kRow] = 0xFF;
        for (uint8_t held = 0; spam.state != AcccoinSpam::State::kSpam && spam.frames < 1000;) {
            const uint8_t buttons = acccoin_spam_tick(&spam, ram, out);
            // Only buttons that were up on the frame before count, so holding one for several
            // frames moves the cursor a single step.
            const uint8_t pressed = buttons & ~std::exchange(held, buttons);
            ram[kPage] += pressed == kButtonRight;
            ram[kRow] += pressed == kButtonDown;
        }
    }

    test::Bytes next_buttons(size_t count) {
        test::Bytes buttons(count);
        std::ranges::generate(buttons, [&] { return acccoin_spam_tick(&spam, ram, nullptr); });
        return buttons;
    }

    AcccoinSpam spam;
};

TEST_F(AccuracyCoinSpam, FindsItsRowAndCountsFinishedTests) {
    const std::string printed = test::printed([&](FILE* out) {
        start(1, 1, 1, true, out);
        // A fixed count makes the frame number in the output predictable: the fifth pair below
        // falls on frame 105.
        spam.frames = 100;
        // A result counts when its byte goes from 3 to a finished value. The first byte does so
        // once, from 3 to 5, a pass; the second does so from 3 to 12, a failure with error 4. Its
        // step from 3 to 0 does not count, nor does the first byte's change from 5 to 1.
        for (const auto& [first, second] : {std::pair{1, 0}, {3, 3}, {3, 0}, {5, 3}, {5, 0x12}, {1, 0x12}}) {
            ram[0x403] = first;
            ram[0x404] = second;
            acccoin_spam_tick(&spam, ram, out);
        }
        acccoin_spam_summary(&spam, out);
    });
    EXPECT_EQ(ram[kPage], 1);
    EXPECT_EQ(ram[kRow], 1);
    EXPECT_EQ(printed, "spam: page 2 row 1, results $403 and $404\n"
                       "frame 105: row 2 FAIL error 4 ($404=12) after 2 results\n"
                       "spam: 2 results, 1 passed, 1 failed\n");
}

TEST_F(AccuracyCoinSpam, TheRowBelowTheLastHasNoResults) {
    // Row 3, "hangs", is the last of page 2, so there is no second result to watch.
    start(1, 3, 1, true);
    for (const uint8_t scratch : {3, 2}) {
        // Going from 3 to 2 would look like a failure if the missing result were read at address
        // 0.
        ram[0] = scratch;
        next_buttons(1);
    }
    EXPECT_EQ(spam.results, 0);
}

TEST_F(AccuracyCoinSpam, ButtonsFollowTheSeedAndTheCursor) {
    // The low bits of xorshift32 from seed 1, which also stands in for seed 0: 1 1 1 1 1 0 0 0 1 0 1 1.
    constexpr uint8_t A = kButtonA, D = kButtonDown, U = kButtonUp;
    // Without the d-pad each frame takes one bit, for A. With it each frame takes two, first A and
    // then the direction, so the pairs 11 11 10 00 give both, both, A alone and nothing. The
    // direction leads away from row 0 when the cursor is on it and back up when it is below.
    const struct {
        uint32_t seed;
        bool dpad;
        uint8_t cursor;
        test::Bytes buttons;
    } cases[] = {
        {1, false, 0, {A, A, A, A, A, 0, 0, 0}},
        {0, true, 0, {A | D, A | D, A, 0}},
        {1, true, 1, {A | U, A | U, A, 0}},
    };
    for (const auto& [seed, dpad, cursor, buttons] : cases) {
        acccoin_spam_init(&spam, prg, 0, 0, seed, dpad);
        // Setting the state directly skips the walk through the menu, so the first tick already
        // uses the first random bit.
        spam.state = AcccoinSpam::State::kSpam;
        ram[kRow] = cursor;
        EXPECT_EQ(next_buttons(buttons.size()), buttons);
    }
}

} // namespace
