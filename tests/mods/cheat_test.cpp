// The cheat command language, the schedule and the holds, acting on CPU RAM.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mods/cyc_cheat.h"
#include "mods/cyc_mod.h"
#include "tests/support/captured.h"

namespace {

using Kind = CycCheat::Kind;
using Comparison = CycCheat::Comparison;

// Parses cheat commands and runs them on CPU RAM, either at once or from a schedule. Pokes write
// when they are carried out, while holds are only entered in a table, which cyc_cheat_frame then
// applies on each call after running the events that are due. A hook logs the writes the cheats
// make in this vector, so tests can check their order as well as the bytes left in memory. The
// schedule, its cursor and the holds are shared state, reset before and after each test of the
// fixture.
std::vector<std::pair<uint16_t, uint8_t>> changes;

class Cheats : public testing::Test {
protected:
    void SetUp() override {
        cyc_cheat_reset();
        // The memory has to start from zero because conditions and bounds depend on it. Plain
        // cyc_mod_poke writes are not logged by the hook, so tests can prepare bytes without
        // adding to changes.
        for (uint16_t a = 0; a < 0x800; ++a)
            cyc_mod_poke(a, 0);
        changes.clear();
        cyc_cheat_change_hook = [](uint16_t address, uint8_t value) { changes.emplace_back(address, value); };
    }
    void TearDown() override {
        cyc_cheat_change_hook = nullptr;
        cyc_cheat_reset();
    }

    static CycCheat parsed(const char* text) {
        CycCheat cheat;
        char error[96];
        EXPECT_TRUE(cyc_cheat_parse(text, &cheat, error, sizeof error)) << text << ": " << error;
        return cheat;
    }
    // A failed ASSERT leaves only this helper; the calling test goes on.
    static void schedule(int32_t frame, const char* text) {
        const CycCheat cheat = parsed(text);
        ASSERT_TRUE(cyc_cheat_schedule(frame, &cheat));
    }
    // Skips the schedule. A poke acts immediately, but a hold is only registered and writes
    // nothing until the next cyc_cheat_frame.
    static void now(const char* text) {
        const CycCheat cheat = parsed(text);
        cyc_cheat_apply_now(&cheat);
    }
    static uint8_t peek(uint16_t address) {
        // Starts at a value the tests do not expect, so a read that stores nothing is noticed.
        uint8_t value = 0xEE;
        EXPECT_TRUE(cyc_mod_peek_ok(address, &value));
        return value;
    }
    // The buffer is filled with question marks, so a missing terminator would leave them in the
    // result. The text is then cut at its first zero byte.
    static std::string described(size_t size = 256) {
        std::string text(size, '?');
        cyc_cheat_describe(text.data(), size);
        return text.substr(0, std::strlen(text.c_str()));
    }
};

// Compares field by field, since a comparison of raw memory could also see padding bytes.
bool same(const CycCheat& a, const CycCheat& b) {
    return a.kind == b.kind && a.first == b.first && a.last == b.last && a.value == b.value &&
           a.conditional == b.conditional && a.comparison == b.comparison &&
           a.condition_address == b.condition_address && a.condition_byte == b.condition_byte;
}

TEST_F(Cheats, CommandTextsParseToRecordsOrExactMessages) {
    // A command without IF must still fill the condition fields with these defaults, because
    // same() compares them too.
    const CycCheat poke75{Kind::kPoke, 0x75, 0x75, 9, false, Comparison::kEqual, 0, 0};
    const CycCheat all{Kind::kUnholdAll, 0, 0xFFFF, 0, false, Comparison::kEqual, 0, 0};
    const std::string if_ops = "cheat: IF needs == != < <= > >= & !&";
    // A row without a record must fail with exactly its message. Numbers are hexadecimal, with or
    // without $ or 0x. "10-F" fails because 0x0F is below 0x10; "10 - 20" takes 10 as the address
    // and then finds the dash where the value belongs. A command word must end before its address,
    // and so must IF, yet "IF$30==2" needs no spaces.
    const struct {
        const char* text;
        std::optional<CycCheat> record;
        std::string message;
    } rows[] = {
        {"poke 0075 9", poke75, ""},
        {"POKE $75 09", poke75, ""},
        {"POKE 0x75 9 # lives", poke75, ""},
        {"POKE 2000 1", {}, "cheat: $2000-$2000 is not RAM ($0000-$1FFF, $6000-$DFFF)"},
        {"POKE 1FF0-6000 1", {}, "cheat: $1FF0-$6000 is not RAM ($0000-$1FFF, $6000-$DFFF)"},
        {"POKE 6000-DFFF 0", CycCheat{Kind::kPoke, 0x6000, 0xDFFF, 0, false, Comparison::kEqual, 0, 0}, ""},
        {"POKE 10-F 1", {}, "cheat: bad address range"},
        {"POKE 10 - 20 1", {}, "cheat: bad byte value"},
        {"UNHOLD ALL", all, ""},
        {"unhold all # clear", all, ""},
        {"UNHOLD ALL 5", {}, "cheat: trailing text"},
        {"UNHOLD", {}, "cheat: bad address"},
        {"HOLD 75 9 IF 30 >= 2", CycCheat{Kind::kHold, 0x75, 0x75, 9, true, Comparison::kAtLeast, 0x30, 2},
         ""},
        {"HOLD 75 9 IF 30 => 2", {}, if_ops},
        {"HOLDX 75 9", {}, "unknown cheat command"},
        {"POKE75 9", {}, "unknown cheat command"},
        {"HOLD 75 9 IF30 == 2", {}, "cheat: trailing text"},
        {"HOLD 75 9 IF$30==2", CycCheat{Kind::kHold, 0x75, 0x75, 9, true, Comparison::kEqual, 0x30, 2}, ""},
        // Beyond the first eighteen: the other words, operators and bounds.
        {"", {}, "unknown cheat command"},
        {"hold_max 100-103 63 if 30 !& 80\r\n",
         CycCheat{Kind::kHoldMax, 0x100, 0x103, 0x63, true, Comparison::kNoBit, 0x30, 0x80}, ""},
        {"Hold_Min $6000 0X7f IF FFFF < 1",
         CycCheat{Kind::kHoldMin, 0x6000, 0x6000, 0x7F, true, Comparison::kBelow, 0xFFFF, 1}, ""},
        {"UNHOLD 10-1f", CycCheat{Kind::kUnhold, 0x10, 0x1F, 0, false, Comparison::kEqual, 0, 0}, ""},
        {"UNHOLD 10 5", {}, "cheat: trailing text"},
        {"POKE 10000 1", {}, "cheat: bad address"},
        {"POKE 0xZ 1", {}, "cheat: bad address"},
        {"POKE 10-10000 1", {}, "cheat: bad address range"},
        {"POKE 10 100", {}, "cheat: bad byte value"},
        {"POKE 10", {}, "cheat: bad byte value"},
        {"POKE 10 1 IF", {}, "cheat: bad IF address"},
        {"POKE 10 1 IF 10000 == 1", {}, "cheat: bad IF address"},
        {"POKE 10 1 IF 30", {}, if_ops},
        {"POKE 10 1 IF 30 ==", {}, "cheat: bad IF byte"},
        {"POKE 10 1 IF 30 == 100", {}, "cheat: bad IF byte"},
        {"POKE 10 1 IF 30 == 1 x", {}, "cheat: trailing text"},
        {"POKE 10 1 IF 2002 & 1", CycCheat{Kind::kPoke, 0x10, 0x10, 1, true, Comparison::kAnyBit, 0x2002, 1},
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        CycCheat cheat;
        char error[96] = "untouched";
        const bool ok = cyc_cheat_parse(row.text, &cheat, error, sizeof error);
        // An unexpected outcome ends the test here, so the record is not read from an empty
        // optional.
        ASSERT_EQ(ok, row.record.has_value()) << error;
        if (ok)
            EXPECT_TRUE(same(cheat, *row.record));
        else
            EXPECT_EQ(std::string(error), row.message);
    }
}

TEST_F(Cheats, MessagesAreCutToTheirBuffers) {
    CycCheat cheat;
    char error[8];
    EXPECT_FALSE(cyc_cheat_parse("POKE 2000 1", &cheat, error, sizeof error));
    // Eight bytes hold seven characters and the terminator, which is exactly "cheat: ".
    EXPECT_STREQ(error, "cheat: ");
    char one[1] = {'x'};
    EXPECT_FALSE(cyc_cheat_parse("HOLDX", &cheat, one, sizeof one));
    // A one-byte buffer has room for the terminator alone, and a null buffer of size 0 is allowed.
    EXPECT_EQ(one[0], '\0');
    EXPECT_FALSE(cyc_cheat_parse("HOLDX", &cheat, nullptr, 0));
}

TEST_F(Cheats, ConditionsCompareUnsignedBytes) {
    // 0x82 has bits 7 and 1 set, so "& 02" acts, "& 01" does not, "!& 01" does and "!& 80" does
    // not.
    cyc_mod_poke(0x30, 0x82);
    const std::pair<const char*, bool> rows[] = {
        {"== 82", true}, {"== 02", false}, {"!= 82", false}, {"!= 02", true},
        {"< 83", true},  {"< 82", false},  {"<= 82", true},  {"<= 81", false},
        {"> 81", true},  {"> 82", false},  {">= 82", true},  {">= 83", false},
        {"& 02", true},  {"& 01", false},  {"!& 01", true},  {"!& 80", false},
    };
    for (const auto& [op, acts] : rows) {
        SCOPED_TRACE(op);
        // Cleared for each row, so a 1 found afterwards was written by that row.
        cyc_mod_poke(0x10, 0);
        now(("POKE 10 1 IF 30 " + std::string(op)).c_str());
        EXPECT_EQ(peek(0x10), acts ? 1 : 0);
    }
}

TEST_F(Cheats, BoundsChangeOnlyBytesPastThem) {
    cyc_mod_poke(0x100, 0x70);
    cyc_mod_poke(0x101, 0x50);
    cyc_mod_poke(0x200, 0x10);
    cyc_mod_poke(0x201, 0x30);
    now("HOLD_MAX 100-101 63");
    now("HOLD_MIN 200-201 20");
    EXPECT_EQ(cyc_cheat_hold_count(), 2);
    EXPECT_TRUE(changes.empty()); // registered, not yet applied
    // 0x70 is above the maximum 0x63 and comes down to it, and 0x10 is below the minimum 0x20 and
    // goes up. 0x50 and 0x30 are within bounds and are neither written nor logged.
    cyc_cheat_frame(0);
    EXPECT_EQ(peek(0x100), 0x63);
    EXPECT_EQ(peek(0x101), 0x50);
    EXPECT_EQ(peek(0x200), 0x20);
    EXPECT_EQ(peek(0x201), 0x30);
    EXPECT_EQ(changes, (decltype(changes){{0x100, 0x63}, {0x200, 0x20}}));
    changes.clear();
    // The bytes now sit on their bounds, so a second frame has nothing to change.
    cyc_cheat_frame(1);
    EXPECT_TRUE(changes.empty());
}

TEST_F(Cheats, WritesOutsideRamArePassedOver) {
    // The RAM window holds no cartridge here; the range's CPU RAM part is written all the same.
    now("POKE 1FFE-1FFF 5");
    now("POKE 6000 5");
    // The log gives the address as the command named it, not the mirrored index: $1FFF is logged,
    // while the byte lands at 0x1FFF & 0x7FF = 0x7FF.
    EXPECT_EQ(changes, (decltype(changes){{0x1FFE, 5}, {0x1FFF, 5}}));
    EXPECT_EQ(peek(0x7FF), 5); // mirrored
}

TEST_F(Cheats, UnholdCutsHoldsInPlace) {
    now("HOLD 8 1");
    now("HOLD 10-1F 9 IF 30 == 0");
    now("HOLD 40 2");
    now("UNHOLD 14-17");
    // Cutting 14-17 out of 10-1F leaves 10-13 and 18-1F, so three holds become four. Both pieces
    // keep the value, the condition and the place in the list.
    EXPECT_EQ(cyc_cheat_hold_count(), 4);
    EXPECT_EQ(described(),
              "hold 0008-0008 01, hold 0010-0013 09 if 0030 == 00, hold 0018-001F 09 if 0030 == 00, "
              "hold 0040-0040 02");
    // A hold over a held range replaces that part of it.
    now("HOLD_MIN 12-18 3");
    // 12-18 takes 12-13 from one piece and 18 from the other, leaving 10-11 and 19-1F. The new
    // hold goes to the end of the list.
    EXPECT_EQ(described(),
              "hold 0008-0008 01, hold 0010-0011 09 if 0030 == 00, hold 0019-001F 09 if 0030 == 00, "
              "hold 0040-0040 02, hold_min 0012-0018 03");
    now("UNHOLD ALL");
    EXPECT_EQ(cyc_cheat_hold_count(), 0);
    EXPECT_EQ(described(), "");
}

TEST_F(Cheats, TheTableHoldsAtMost256) {
    // One range that can be split later, plus 255 single addresses from $0100 to $02FC, fills the
    // table exactly.
    now("HOLD 0-F 1");
    char text[32];
    for (int i = 0; i < 255; ++i) {
        std::snprintf(text, sizeof text, "HOLD %X 1", 0x100 + i * 2);
        now(text);
    }
    const auto output = test::captured([] { now("HOLD 300 1"); });
    EXPECT_EQ(output.err, "cheat: more than 256 holds; $0300 ignored\n");
    EXPECT_EQ(cyc_cheat_hold_count(), 256);
    // A split past the table's size keeps the first 256 pieces: the newest hold goes.
    now("UNHOLD 8");
    // Taking out 8 turns 0-F into 0-7 and 9-F, which makes 257 pieces. The last one, the hold on
    // $02FC, is dropped, so that byte stays 0 below while $02FA is still held.
    EXPECT_EQ(cyc_cheat_hold_count(), 256);
    EXPECT_EQ(described().substr(0, 36), "hold 0000-0007 01, hold 0009-000F 01");
    cyc_cheat_frame(0);
    EXPECT_EQ(peek(0x8), 0);
    EXPECT_EQ(peek(0x9), 1);
    EXPECT_EQ(peek(0x2FA), 1);
    EXPECT_EQ(peek(0x2FC), 0);
    EXPECT_EQ(peek(0x300), 0);
}

TEST_F(Cheats, TheScheduleRunsInFrameOrderThenTheCursor) {
    schedule(100, "POKE 20 1");
    schedule(50, "POKE 21 1");
    // Shares frame 100 with the first event. Events of one frame run in the order they were added,
    // so the 2 is written after the 1.
    schedule(100, "POKE 20 2");
    cyc_cheat_frame(49);
    EXPECT_TRUE(changes.empty());
    // Frames may be skipped: everything due up to 60 runs, including the event for 50.
    cyc_cheat_frame(60);
    EXPECT_EQ(changes, (decltype(changes){{0x21, 1}}));
    schedule(5, "POKE 22 3"); // already passed: it goes to the cursor
    cyc_cheat_frame(61);
    EXPECT_EQ(changes, (decltype(changes){{0x21, 1}, {0x22, 3}}));
    cyc_cheat_frame(100);
    EXPECT_EQ(changes, (decltype(changes){{0x21, 1}, {0x22, 3}, {0x20, 1}, {0x20, 2}}));
    // Many events: the schedule grows past its first sizes.
    for (int i = 0; i < 300; ++i)
        schedule(1000 - i, "POKE 23 4");
    // The events were added with falling frame numbers, from 1000 down to 701, so each had to go
    // in before those already waiting. All but the one for frame 1000 are due here.
    cyc_cheat_frame(999);
    EXPECT_EQ(peek(0x23), 4);
}

TEST(CheatSchedule, GrowsByDoublingUntilNoLargerArrayCanExist) {
    // The largest capacity that can still double: limit * 2 events fit in SIZE_MAX bytes. One more
    // gives 0, the sign that the array cannot grow, while an empty array starts at 64.
    const size_t limit = SIZE_MAX / 2 / sizeof(CycCheatEvent);
    const std::pair<size_t, size_t> rows[] = {
        {0, 64},        {64, 128},
        {128, 256},     {limit, limit * 2},
        {limit + 1, 0}, {SIZE_MAX / sizeof(CycCheatEvent), 0},
    };
    for (const auto& [cap, grown] : rows)
        EXPECT_EQ(cyc_cheat_grown_capacity(cap), grown) << cap;
}

TEST_F(Cheats, ASeekRegistersHoldsAndSkipsPokes) {
    schedule(10, "POKE 30 1");
    schedule(20, "HOLD 31 2");
    schedule(30, "HOLD 32-33 3");
    schedule(40, "UNHOLD 33");
    schedule(200, "POKE 34 4");
    // The seek goes through the events before frame 200 without writing memory. The poke at 10 is
    // skipped for good, the holds are entered, and the unhold at 40 shortens 32-33 to 32.
    cyc_cheat_seek(200);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(described(), "hold 0031-0031 02, hold 0032-0032 03");
    cyc_cheat_frame(200);
    // The event at frame 200 itself was left for this call. It runs first, and the holds follow in
    // table order.
    EXPECT_EQ(changes, (decltype(changes){{0x34, 4}, {0x31, 2}, {0x32, 3}}));
    EXPECT_EQ(peek(0x30), 0);
    cyc_cheat_seek(100); // the cursor never moves back
    cyc_cheat_reset();
    EXPECT_EQ(cyc_cheat_hold_count(), 0);
    changes.clear();
    cyc_cheat_frame(1000);
    EXPECT_TRUE(changes.empty());
}

TEST_F(Cheats, DescribeFitsWhatRoomAllows) {
    now("HOLD 75 9");
    now("HOLD_MAX 100-103 63 IF 30 == 1");
    EXPECT_EQ(described(), "hold 0075-0075 09, hold_max 0100-0103 63 if 0030 == 01");
    // An entry is added only while at least 49 bytes remain, whatever its own length. The first
    // entry is 17 characters long, so the second needs a buffer of 17 + 49 = 66.
    EXPECT_EQ(described(48), "");
    EXPECT_EQ(described(49), "hold 0075-0075 09");
    EXPECT_EQ(described(65), "hold 0075-0075 09");
    EXPECT_EQ(described(66), "hold 0075-0075 09, hold_max 0100-0103 63 if 0030 == 01");
    char untouched = 'x';
    // With size 0 there is no room even for a terminator, so the byte must stay as it was.
    cyc_cheat_describe(&untouched, 0);
    EXPECT_EQ(untouched, 'x');
}

} // namespace
