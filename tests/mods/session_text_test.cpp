// The session keys of an online match and their "nes-session/1" text.
#include <gmock/gmock.h>

#include <cstring>
#include <map>
#include <string>

#include "mods/nes_netplay_session.h"

namespace {

// The session callbacks are plain functions without a context argument, so what they read and
// record has to be global.
std::map<std::string, std::string> g_values;  // what each key describes
std::map<std::string, std::string> g_applied; // what each key was given
// Holds the restore and finalize calls in the order they happen.
std::vector<std::string> g_events;

// The number gives each key a function of its own and links it to "k1", "k2" and so on in the
// maps, whatever name the key is registered under. A value that was not set reads as empty text.
template <int N>
void describe(char* value, uint32_t size) {
    snprintf(value, size, "%s", g_values["k" + std::to_string(N)].c_str());
}
template <int N>
int apply(const char* value) {
    // Recorded before the answer, so a refused value shows up in the map too.
    g_applied["k" + std::to_string(N)] = value;
    return std::string(value) != "refused";
}
template <int N>
void restore() {
    g_events.push_back("restore k" + std::to_string(N));
}
// Writes a fixed text, so a test can tell an offer from a description.
void offer(char* value, uint32_t size) {
    snprintf(value, size, "offered");
}
void finalize() {
    g_events.push_back("finalize");
}

// Registered keys belong to the whole process. Without the reset in SetUp, keys from one test
// would appear in the text of the next.
struct SessionText : testing::Test {
    void SetUp() override {
        nes_netplay_session_reset_for_test();
        g_values.clear();
        g_applied.clear();
        g_events.clear();
    }
    // Returns the text up to its terminating zero, while length gets the number the call returned.
    // The two differ when the text was cut. The size must not be 0.
    std::string describe_all(uint32_t size = 512, uint32_t* length = nullptr, bool offered = false) {
        std::vector<char> buffer(size);
        uint32_t n = offered ? nes_netplay_session_describe_offer(buffer.data(), size)
                             : nes_netplay_session_describe(buffer.data(), size);
        if (length) *length = n;
        return buffer.data();
    }
    std::string apply_text(const char* text, int expected) {
        // The starting text shows whether the call wrote anything; success replaces it with an
        // empty message. The size of 128 also limits how much of a long message comes back.
        char message[128] = "untouched";
        EXPECT_EQ(nes_netplay_session_apply(text, message, sizeof message), expected) << text;
        return message;
    }
};

TEST_F(SessionText, WithoutKeys) {
    uint32_t length = 0;
    EXPECT_EQ(describe_all(512, &length), "nes-session/1\n");
    // Thirteen characters and the newline; the terminating zero is not counted.
    EXPECT_EQ(length, 14u);
    nes_netplay_session_set_finalize(finalize);
    EXPECT_EQ(apply_text("nes-session/1\n", 1), "");
    // Finalize runs even when there is no key to apply.
    EXPECT_EQ(g_events, std::vector<std::string>{"finalize"});
    EXPECT_EQ(nes_netplay_session_describe(nullptr, 10), 0u);
}

TEST_F(SessionText, DescribesAndAppliesItsKeys) {
    ASSERT_EQ(nes_netplay_session_register("a", describe<1>, apply<1>, restore<1>), 1);
    // A key may have no restore function, but it cannot do without the other two.
    ASSERT_EQ(nes_netplay_session_register("b", describe<2>, apply<2>, nullptr), 1);
    g_values = {{"k1", "1"}, {"k2", "2"}};
    EXPECT_EQ(describe_all(), "nes-session/1\na=1\nb=2\n");
    EXPECT_EQ(nes_netplay_session_set_offer("b", offer), 1);
    EXPECT_EQ(nes_netplay_session_set_offer("c", offer), 0);
    EXPECT_EQ(nes_netplay_session_set_offer(nullptr, offer), 0);
    // "a" has no offer function, so its usual description is used.
    EXPECT_EQ(describe_all(512, nullptr, true), "nes-session/1\na=1\nb=offered\n");

    nes_netplay_session_set_finalize(finalize);
    // Keys may come in any order and blank lines are skipped. A value begins after the first "=",
    // so "a" gets "x=y", and the carriage return stays part of it. "b" is given twice and the last
    // value stands. The final line needs no newline.
    EXPECT_EQ(apply_text("nes-session/1\nb=7\n\na=x=y\r\nb=8", 1), "");
    EXPECT_EQ(g_applied["k1"], "x=y\r");
    EXPECT_EQ(g_applied["k2"], "8");
    // Once for the whole text, not once per key.
    EXPECT_EQ(g_events, std::vector<std::string>{"finalize"});

    struct Case {
        const char* text;
        const char* message;
    };
    // Unsettled keys are looked for only after every line has been read, in the order of
    // registration: with both missing, "a" is named. A bad line is therefore reported first, even
    // though "b" is missing as well. The header must match exactly, without a carriage return.
    const Case cases[] = {
        {"nes-session/1\n", "host did not settle 'a'"},
        {"nes-session/1\na=1\n", "host did not settle 'b'"},
        {"nes-session/1\r\na=1\nb=2\n", "not a nes-session/1 configuration"},
        {"nes-session/2\n", "not a nes-session/1 configuration"},
        {"nes-session/1\na=1\nnoequals\n", "malformed line 'noequals'"},
        {"nes-session/1\nc=1\n", "unknown session key 'c'"},
        {"nes-session/1\na=1\nb=refused\n", "cannot apply b=refused"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(apply_text(c.text, 0), c.message) << c.text;
    EXPECT_EQ(apply_text(nullptr, 0), "not a nes-session/1 configuration");
    // A caller that wants no message may pass null and 0.
    EXPECT_EQ(nes_netplay_session_apply("nes-session/1\nc=1\n", nullptr, 0), 0);

    // A refusal leaves what came before applied; the restore brings every key back.
    g_applied.clear();
    apply_text("nes-session/1\na=5\nb=refused\n", 0);
    EXPECT_EQ(g_applied["k1"], "5");
    g_events.clear();
    nes_netplay_session_restore();
    // "b" was registered without a restore function and is passed over. Restoring does not run
    // finalize.
    EXPECT_EQ(g_events, std::vector<std::string>{"restore k1"});
}

TEST_F(SessionText, LongLinesAreRefusedNotCut) {
    ASSERT_EQ(nes_netplay_session_register("a", describe<1>, apply<1>, nullptr), 1);
    // Makes a line of 159 characters, the longest that is accepted. One more is refused below.
    std::string line = "a=" + std::string(157, 'v');
    EXPECT_EQ(apply_text(("nes-session/1\n" + line + "\n").c_str(), 1), "");
    EXPECT_EQ(g_applied["k1"].size(), 157u);
    line += "w";
    // The message buffer holds 127 characters and the zero. The words before the value take 16,
    // which leaves 111 for the line, and the closing quote is lost.
    EXPECT_EQ(apply_text(("nes-session/1\n" + line + "\n").c_str(), 0),
              "malformed line '" + line.substr(0, 111));
}

TEST_F(SessionText, RegistersTwelveKeysOfAtMostThirtyOneCharacters) {
    EXPECT_EQ(nes_netplay_session_register("", describe<1>, apply<1>, nullptr), 0);
    EXPECT_EQ(nes_netplay_session_register("a", nullptr, apply<1>, nullptr), 0);
    EXPECT_EQ(nes_netplay_session_register("a", describe<1>, nullptr, nullptr), 0);
    EXPECT_EQ(nes_netplay_session_register(std::string(32, 'n').c_str(), describe<1>, apply<1>, nullptr), 0);
    EXPECT_EQ(nes_netplay_session_register(std::string(31, 'n').c_str(), describe<1>, apply<1>, nullptr), 1);
    // Eleven more keys after the one with the long name make twelve, which fills the table.
    for (int i = 1; i < 12; ++i)
        EXPECT_EQ(
            nes_netplay_session_register(("k" + std::to_string(i)).c_str(), describe<1>, apply<1>, nullptr),
            1);
    EXPECT_EQ(nes_netplay_session_register("k12", describe<1>, apply<1>, nullptr), 0);
    EXPECT_EQ(nes_netplay_session_has("k12"), 0);
    EXPECT_EQ(nes_netplay_session_has(nullptr), 0);
    ASSERT_EQ(nes_netplay_session_set_offer("k3", offer), 1);
    // A known name can be registered again even when the table is full. Its functions are
    // replaced, but the offer set just before stays.
    EXPECT_EQ(nes_netplay_session_register("k3", describe<2>, apply<2>, restore<2>), 1);
    g_values["k2"] = "two";
    const std::string offered = describe_all(1024, nullptr, true);
    EXPECT_THAT(offered, testing::HasSubstr("\nk3=offered\n"));
    EXPECT_THAT(describe_all(1024), testing::HasSubstr("\nk3=two\n"));
}

TEST_F(SessionText, CutsWhereTheBufferEnds) {
    ASSERT_EQ(nes_netplay_session_register("a", describe<1>, apply<1>, nullptr), 1);
    ASSERT_EQ(nes_netplay_session_register("b", describe<2>, apply<2>, nullptr), 1);
    g_values = {{"k1", "1111"}, {"k2", "2"}};
    uint32_t length = 0;
    // Room for 15 characters and the zero: 14 for the header line and one for "a".
    EXPECT_EQ(describe_all(16, &length), "nes-session/1\na");
    // 14 for the header and 7 for "a=1111" with its newline. The line for "b" is not counted, so
    // this is not the full length needed. A result not below the buffer size tells the caller that
    // the text was cut.
    EXPECT_EQ(length, 21u); // stopped after the line that reached the size
    EXPECT_GE(length, 16u);
}

TEST_F(SessionText, WireForm) {
    char wire[64], back[64];
    nes_netplay_session_to_wire("nes-session/1\na=1;2\n", wire, sizeof wire);
    // Each newline becomes a ";", so the text travels as a single line.
    EXPECT_STREQ(wire, "nes-session/1;a=1;2;");
    nes_netplay_session_from_wire(wire, back, sizeof back);
    EXPECT_STREQ(back, "nes-session/1\na=1\n2\n"); // a ";" in a value becomes a further line
    nes_netplay_session_to_wire(nullptr, wire, sizeof wire);
    EXPECT_STREQ(wire, "");
    nes_netplay_session_to_wire("abcdef", wire, 4);
    // The size includes the terminating zero, so 4 leaves three characters.
    EXPECT_STREQ(wire, "abc");
}

} // namespace
