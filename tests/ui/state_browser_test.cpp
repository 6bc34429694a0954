// The software state browser: its refusals, the cards around the selection, the poll's timing, its close
// reasons, and its picture read back pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/png_image.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"
#include "ui/zorvat_state_browser.h"
#include "ui/zorvat_state_browser/inside.h"

namespace {

// Opaque colours as 0xAARRGGBB. The tests compare whole pixels with them, so a change to the
// browser's palette has to be repeated here.
constexpr uint32_t kBackground = 0xFF0F1118, kBand = 0xFF171B25, kHighlight = 0xFFFFD24D, kRange = 0xFF7F8796;

// Plays the host of the browser: it answers the callbacks from its vectors and records what the
// browser reports. The browser holds its address as user data, so it must stay in place while the
// browser lives; each test declares it before the browser and so destroys it afterwards.
struct Port {
    std::vector<ZorvatStateBrowserSlot> slots;
    std::vector<std::vector<uint32_t>> thumbs; // empty: none
    std::vector<uint32_t> closes;
    std::vector<std::pair<uint32_t, uint32_t>> actions; // slot, action
    // What the slot action returns: nonzero lets the browser close, 0 keeps it open.
    int action_result = 1;
    int describes = 0;

    static Port* of(void* user) { return static_cast<Port*>(user); }
    // Counts the call before the range check, so slots without a record count too.
    // FetchesSlotsOnlyOnOpenAndInvalidation needs this, as its port has no records at all.
    static int describe(void* user, uint32_t slot, ZorvatStateBrowserSlot* out) {
        Port* port = of(user);
        ++port->describes;
        if (slot >= port->slots.size()) return 0;
        *out = port->slots[slot];
        return 1;
    }
    // Copies width x height pixels of four bytes each, so a stored thumbnail must have at least
    // that many: 4 x 2 takes 8 pixels, or 32 bytes. A slot past the end and an empty entry both
    // report no image.
    static int thumbnail(void* user, uint32_t slot, uint32_t* pixels, int width, int height) {
        Port* port = of(user);
        if (slot >= port->thumbs.size() || port->thumbs[slot].empty()) return 0;
        std::memcpy(pixels, port->thumbs[slot].data(), static_cast<size_t>(width) * height * 4);
        return 1;
    }
    static int act(void* user, uint32_t slot, uint32_t action, ZorvatStateBrowser*) {
        of(user)->actions.push_back({slot, action});
        return of(user)->action_result;
    }
    static void closed(void* user, uint32_t reason) { of(user)->closes.push_back(reason); }

    // A descriptor that the browser accepts for 1 to 99 slots. The default size of 0 x 0 means no
    // thumbnails, and title, help and hints stay unset until a test fills them in.
    ZorvatStateBrowserDesc desc(uint32_t slot_count, int thumb_width = 0, int thumb_height = 0) {
        ZorvatStateBrowserDesc d{};
        d.version = 1;
        d.slot_count = slot_count;
        d.thumb_width = thumb_width;
        d.thumb_height = thumb_height;
        d.user_data = this;
        d.describe_slot = describe;
        d.load_thumbnail = thumbnail;
        d.slot_action = act;
        d.on_close = closed;
        return d;
    }
};

struct BrowserDeleter {
    void operator()(ZorvatStateBrowser* browser) const { zorvat_state_browser_destroy(browser); }
};
using BrowserPtr = std::unique_ptr<ZorvatStateBrowser, BrowserDeleter>;

// Works on an open browser only, since a closed one gives a null picture. Tests call it again
// after a change before they look at pixels. The size checks do not stop the test, because the
// ASSERT macros cannot be used in a function that returns a value.
const uint32_t* picture_of(ZorvatStateBrowser* browser) {
    int width = 0, height = 0;
    const uint32_t* picture = zorvat_state_browser_image(browser, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    return picture;
}

// Whether the picture holds the text at (x, y): every set bit of each glyph in the colour, every clear bit in
// another (lower case and bytes outside the font as the browser draws them).
bool shows(const uint32_t* picture, int x, int y, const std::string& text, uint32_t colour) {
    for (size_t i = 0; i < text.size(); ++i) {
        // The font starts at the space character, so "S" (83) is glyph 51. Nothing is converted
        // here: callers pass the text as drawn, in capitals and with ? for replaced bytes.
        const uint8_t* glyph = zorvat_state_browser::FONT8[text[i] - 32];
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                // Bit 0 is the leftmost column, so a row of 1E sets columns 1 to 4.
                const bool set = glyph[row] >> column & 1;
                const uint32_t pixel = picture[(y + row) * 640 + x + 8 * static_cast<int>(i) + column];
                // Fails in both directions: a set bit in another colour, or a clear bit in the
                // text's colour. That is how the same text in the highlight and in the plain
                // colour can be told apart.
                if ((pixel == colour) != set) return false;
            }
    }
    return true;
}

// Each case starts from a fresh descriptor that would be accepted and spoils one thing, so a
// refusal can be put down to that one change.
TEST(StateBrowser, RefusesBadDescriptors) {
    Port port;
    // Seven entries, so that the case with a count of 7 is backed by a real array and only the
    // count is at fault.
    const ZorvatStateBrowserHint hints[7] = {};
    struct Case {
        const char* name;
        void (*spoil)(ZorvatStateBrowserDesc&);
    };
    const Case cases[] = {
        {"version 2", [](ZorvatStateBrowserDesc& d) { d.version = 2; }},
        {"no slots", [](ZorvatStateBrowserDesc& d) { d.slot_count = 0; }},
        {"100 slots", [](ZorvatStateBrowserDesc& d) { d.slot_count = 100; }},
        {"1025-pixel thumbnail", [](ZorvatStateBrowserDesc& d) { d.thumb_width = d.thumb_height = 1025; }},
        {"width without height", [](ZorvatStateBrowserDesc& d) { d.thumb_height = 0; }},
        {"negative height", [](ZorvatStateBrowserDesc& d) { d.thumb_height = -4; }},
        {"7 hints", [](ZorvatStateBrowserDesc& d) { d.hint_count = 7; }},
        {"hints missing",
         [](ZorvatStateBrowserDesc& d) {
             d.hints = nullptr;
             // The count has to be raised as well, because the descriptor starts with 0 hints and
             // a null array would then not matter.
             d.hint_count = 1;
         }},
        {"no slot action", [](ZorvatStateBrowserDesc& d) { d.slot_action = nullptr; }},
        {"no description", [](ZorvatStateBrowserDesc& d) { d.describe_slot = nullptr; }},
        {"thumbnails without a loader", [](ZorvatStateBrowserDesc& d) { d.load_thumbnail = nullptr; }},
    };
    for (const Case& c : cases) {
        // The thumbnail size is not zero here, which is what makes the loader required. With 0 x 0
        // a browser can do without one.
        ZorvatStateBrowserDesc desc = port.desc(12, 32, 18);
        desc.hints = hints;
        c.spoil(desc);
        EXPECT_EQ(zorvat_state_browser_create(&desc), nullptr) << c.name;
    }
    EXPECT_EQ(zorvat_state_browser_create(nullptr), nullptr);
    // The largest slot count, side and hint count that are accepted, together with the smallest
    // thumbnail height, 1.
    ZorvatStateBrowserDesc edge = port.desc(99, 1024, 1);
    edge.hints = hints;
    edge.hint_count = 6;
    BrowserPtr browser(zorvat_state_browser_create(&edge));
    EXPECT_TRUE(browser) << "99 slots, a 1024-pixel side and 6 hints are allowed";
    EXPECT_EQ(zorvat_state_browser_is_open(browser.get()), 0);
    EXPECT_EQ(zorvat_state_browser_image(browser.get(), nullptr, nullptr), nullptr) << "closed: no picture";
}

// Three cards are visible at a time. The first is the slot before the selection, held between 0
// and the slot count minus 3.
TEST(StateBrowser, CardsKeepTheSelectionInTheMiddle) {
    Port port;
    const ZorvatStateBrowserDesc desc = port.desc(12);
    BrowserPtr browser(zorvat_state_browser_create(&desc));
    zorvat_state_browser_open(browser.get());
    struct Case {
        uint32_t selected;
        const char* range;
        int first;
    };
    // With 12 slots the first card is at most 9. Slot 5 gives 5 - 1 = 4, shown as 05-07 because
    // labels count from 1; slot 11 would give 10 and is held at 9.
    const Case cases[] = {{.selected = 0, .range = "01-03 / 12", .first = 0},
                          {.selected = 5, .range = "05-07 / 12", .first = 4},
                          {.selected = 11, .range = "10-12 / 12", .first = 9}};
    for (const Case& c : cases) {
        ASSERT_EQ(zorvat_state_browser_select_slot(browser.get(), c.selected), 1);
        const uint32_t* picture = picture_of(browser.get());
        EXPECT_TRUE(shows(picture, 24, 42, c.range, kRange)) << c.range;
        // The cards are 114 pixels apart, so their top edges are at 58, 172 and 286. Later tests
        // use these numbers directly.
        for (int k = 0; k < 3; ++k) {
            char label[24];
            std::snprintf(label, sizeof label, "SLOT %02d", c.first + k + 1);
            const bool chosen = static_cast<uint32_t>(c.first + k) == c.selected;
            EXPECT_TRUE(shows(picture, 46, 58 + 114 * k + 18, label, chosen ? kHighlight : 0xFFE2E5EB))
                << label;
            EXPECT_TRUE(shows(picture, 197, 58 + 114 * k + 46, "NEW", 0xFF707887)) << label;
            // Compares with the flag instead of expecting true, so it also proves that the cards
            // not chosen do not show SELECT.
            EXPECT_EQ(shows(picture, 524, 58 + 114 * k + 82, "SELECT", kHighlight), chosen) << label;
        }
    }
    // Slots count from 0, so 12 is one past the last. The call is refused and the selection stays
    // where it was.
    EXPECT_EQ(zorvat_state_browser_select_slot(browser.get(), 12), 0);
    EXPECT_EQ(zorvat_state_browser_selected_slot(browser.get()), 11u);

    // With fewer slots than cards, the range ends at the last slot instead of running on to 03.
    Port two;
    const ZorvatStateBrowserDesc small = two.desc(2);
    BrowserPtr pair(zorvat_state_browser_create(&small));
    zorvat_state_browser_open(pair.get());
    zorvat_state_browser_select_slot(pair.get(), 1);
    EXPECT_TRUE(shows(picture_of(pair.get()), 24, 42, "01-02 / 02", kRange));
}

// A fresh press steps at once, and a held button steps again 160 ms after the last step. Times are
// passed in, so nothing depends on a real clock.
TEST(StateBrowser, HeldStepsRepeatEvery160Milliseconds) {
    Port port;
    const ZorvatStateBrowserDesc desc = port.desc(12);
    BrowserPtr browser(zorvat_state_browser_create(&desc));
    ZorvatStateBrowser* b = browser.get();
    zorvat_state_browser_open(b);
    const uint32_t next = ZORVAT_STATE_BROWSER_HOLD_NEXT;
    // The polls form one sequence on one browser, so each row builds on those before it. Held from
    // 1000, the button steps at 1160 and 1320. Released at 1330, it steps again at 1340 without
    // waiting for 1480. In the last row only next is newly pressed; previous has been down for 10
    // ms and does not repeat yet.
    const struct {
        uint32_t buttons;
        uint64_t now;
        uint32_t selected;
    } polls[] = {
        {.buttons = next, .now = 1000, .selected = 1},
        {.buttons = next, .now = 1100, .selected = 1},
        {.buttons = next, .now = 1159, .selected = 1},
        {.buttons = next, .now = 1160, .selected = 2},
        {.buttons = next, .now = 1319, .selected = 2},
        {.buttons = next, .now = 1320, .selected = 3},
        {.buttons = 0, .now = 1330, .selected = 3},
        {.buttons = next, .now = 1340, .selected = 4},
        {.buttons = ZORVAT_STATE_BROWSER_HOLD_PREVIOUS, .now = 1350, .selected = 3},
        {.buttons = next | ZORVAT_STATE_BROWSER_HOLD_PREVIOUS, .now = 1360, .selected = 4},
    };
    for (const auto& poll : polls) {
        zorvat_state_browser_poll(b, poll.buttons, poll.now);
        EXPECT_EQ(zorvat_state_browser_selected_slot(b), poll.selected) << poll.now;
    }
    // Starts from the first slot, so that one step back has to wrap round to the last.
    zorvat_state_browser_select_slot(b, 0);
    EXPECT_EQ(zorvat_state_browser_press(b, ZORVAT_STATE_BROWSER_PREVIOUS), 1);
    EXPECT_EQ(zorvat_state_browser_selected_slot(b), 0u) << "a press steps at the next poll";
    zorvat_state_browser_poll(b, 0, 2000);
    EXPECT_EQ(zorvat_state_browser_selected_slot(b), 11u) << "previous from the first slot is the last";
    zorvat_state_browser_press(b, ZORVAT_STATE_BROWSER_NEXT);
    // No button is down in this poll, so the step comes from the queued press alone: 11 plus 1
    // wraps to 0.
    zorvat_state_browser_poll(b, 0, 2001);
    EXPECT_EQ(zorvat_state_browser_selected_slot(b), 0u);
    // A value that is not a known press is refused with 0.
    EXPECT_EQ(zorvat_state_browser_press(b, 5), 0);
}

// The port's list of reasons grows through the whole test: 0 for the open key, back and the close
// press, 1 for a slot action that succeeds, 2 for a direct close call.
TEST(StateBrowser, ClosesWithItsReasons) {
    Port port;
    const ZorvatStateBrowserDesc desc = port.desc(4);
    BrowserPtr browser(zorvat_state_browser_create(&desc));
    ZorvatStateBrowser* b = browser.get();
    const uint32_t open_key = ZORVAT_STATE_BROWSER_HOLD_OPEN_KEY;

    // The key that opened it is still down: it does not close it until pressed again.
    zorvat_state_browser_open(b);
    zorvat_state_browser_poll(b, open_key, 0);
    zorvat_state_browser_poll(b, open_key, 16);
    EXPECT_EQ(zorvat_state_browser_is_open(b), 1);
    // The poll without buttons counts as the release. Without it the next poll would still see the
    // key as held and the browser would stay open.
    zorvat_state_browser_poll(b, 0, 32);
    zorvat_state_browser_poll(b, open_key, 48);
    EXPECT_EQ(zorvat_state_browser_is_open(b), 0);
    EXPECT_EQ(port.closes, (std::vector<uint32_t>{0}));

    // A slot action that fails leaves it open; one that succeeds closes it. Held, it acts once.
    zorvat_state_browser_open(b);
    zorvat_state_browser_select_slot(b, 2);
    port.action_result = 0;
    zorvat_state_browser_poll(b, ZORVAT_STATE_BROWSER_HOLD_ACTION1, 64);
    zorvat_state_browser_poll(b, ZORVAT_STATE_BROWSER_HOLD_ACTION1, 80);
    // Two polls with the button down give one entry, slot 2 with action 1. The failed action is
    // not tried again while the button is held.
    EXPECT_EQ(port.actions, (std::vector<std::pair<uint32_t, uint32_t>>{{2, 1}}));
    EXPECT_EQ(zorvat_state_browser_is_open(b), 1);
    port.action_result = 1;
    // Both buttons are newly pressed in the same poll, so this fixes their order: one close with
    // reason 1, and no second close for back.
    zorvat_state_browser_poll(b, ZORVAT_STATE_BROWSER_HOLD_ACTION0 | ZORVAT_STATE_BROWSER_HOLD_BACK, 96);
    EXPECT_EQ(port.closes, (std::vector<uint32_t>{0, 1}))
        << "the action closes it first; back finds it closed";
    EXPECT_EQ(zorvat_state_browser_selected_slot(b), 2u) << "the selection outlives a close";

    zorvat_state_browser_open(b);
    zorvat_state_browser_poll(b, ZORVAT_STATE_BROWSER_HOLD_BACK, 112);
    EXPECT_EQ(zorvat_state_browser_is_open(b), 1) << "back was held through the last poll: no fresh press";
    zorvat_state_browser_poll(b, 0, 128);
    zorvat_state_browser_poll(b, ZORVAT_STATE_BROWSER_HOLD_BACK, 144);
    zorvat_state_browser_open(b);
    // Unlike a step, a pressed action runs at once and needs no poll. The port still answers 1, so
    // the browser closes here.
    EXPECT_EQ(zorvat_state_browser_press(b, ZORVAT_STATE_BROWSER_ACTION0), 1);
    zorvat_state_browser_open(b);
    zorvat_state_browser_close(b);
    // The browser is already closed, so the second call reports nothing. The list below has a
    // single 2.
    zorvat_state_browser_close(b);
    zorvat_state_browser_open(b);
    zorvat_state_browser_press(b, ZORVAT_STATE_BROWSER_CLOSE);
    EXPECT_EQ(port.closes, (std::vector<uint32_t>{0, 1, 0, 1, 2, 0}));
    EXPECT_EQ(zorvat_state_browser_press(b, ZORVAT_STATE_BROWSER_CLOSE), 0) << "closed";
}

TEST(StateBrowser, CardsShowWhatThePortDescribes) {
    // The card shows local time, so the zone is fixed before anything is drawn. The expected text
    // would otherwise depend on the machine.
    setenv("TZ", "UTC", 1);
    tzset();
    Port port;
    port.slots.resize(3);
    // 1970 has 365 days, so this is one hour and two minutes into 1971. The empty label makes the
    // card fall back to its slot number.
    port.slots[0] = {.exists = 1, .saved_at = 365 * 86400 + 3600 + 120, .label = "", .detail = "world 1-2"};
    std::strcpy(port.slots[1].label, "boss room");
    port.slots[1].exists = 1;
    // The last letter is two bytes in UTF-8, so the card shows two question marks for it.
    std::strcpy(port.slots[1].detail, "caf\xc3\xa9");
    port.slots[2].exists = 0;
    // A 4 x 2 thumbnail of distinct colours (alpha 0) for slot 1 only.
    port.thumbs.resize(2);
    // Pixel 0 is 0x00100000 and pixel 7 is 0x00800007. All eight differ, so a sample from the
    // wrong place is noticed, and their zero alpha shows whether the browser makes them opaque.
    for (uint32_t i = 0; i < 8; ++i)
        port.thumbs[1].push_back(0x00100000 * (i + 1) | i);
    ZorvatStateBrowserDesc desc = port.desc(3, 4, 2);
    desc.title = "Saves";
    desc.help = "pick a slot";
    const ZorvatStateBrowserHint hints[] = {
        {.kind = ZORVAT_STATE_BROWSER_HINT_CROSS, .label = "", .text = "load", .action = 2},
        {.kind = ZORVAT_STATE_BROWSER_HINT_KEY, .label = "F5", .text = "save", .action = 3},
        {.kind = 9, .label = "", .text = "choose", .action = 0},
    };
    desc.hints = hints;
    desc.hint_count = 3;
    BrowserPtr browser(zorvat_state_browser_create(&desc));
    ZorvatStateBrowser* b = browser.get();
    zorvat_state_browser_open(b);
    // The middle of three slots is chosen, so all three cards are in view and the selected card's
    // colours can be compared with the others'.
    zorvat_state_browser_select_slot(b, 1);
    const uint32_t* picture = picture_of(b);
    const uint32_t soft = 0xFFB2B8C2;
    EXPECT_TRUE(shows(picture, 46, 58 + 18, "SLOT 01", 0xFFE2E5EB));
    EXPECT_TRUE(shows(picture, 306, 58 + 42, "1971-01-01 01:02", soft)) << "local time, here UTC";
    EXPECT_TRUE(shows(picture, 306, 58 + 62, "WORLD 1-2", soft)) << "lower case in capitals";
    EXPECT_TRUE(shows(picture, 182, 58 + 46, "NO IMAGE", 0xFF707887));
    EXPECT_TRUE(shows(picture, 46, 172 + 18, "BOSS ROOM", kHighlight));
    EXPECT_TRUE(shows(picture, 306, 172 + 62, "CAF??", 0xFFFFFFFF)) << "each byte outside the font is a ?";
    EXPECT_TRUE(shows(picture, 306, 286 + 42, "NEW SLOT", soft));
    // No label has been set for the open key yet, so this is the browser's default.
    EXPECT_TRUE(shows(picture, 432, 18, "F7 MENU", 0xFFB8BDC8));
    EXPECT_TRUE(shows(picture, 32, 454, "PICK A SLOT", 0xFFB8BDC8));
    EXPECT_TRUE(shows(picture, 32 + 24, 428, "LOAD", 0xFFE2E5EB));

    // The thumbnail, nearest neighbour over 136 x 102, opaque.
    for (const auto& [row, column] :
         std::vector<std::pair<int, int>>{{0, 0}, {50, 33}, {51, 34}, {101, 135}}) {
        // Row 50 gives 100 / 102 = 0 and row 51 gives 1; column 33 gives 132 / 136 = 0 and column
        // 34 gives 1. The middle two points thus lie on either side of a source pixel's edge, and
        // the outer two are the corners.
        const uint32_t expected = port.thumbs[1][(2 * row / 102) * 4 + 4 * column / 136] | 0xFF000000;
        EXPECT_EQ(picture[(172 + 3 + row) * 640 + 146 + column], expected) << row << "," << column;
    }

    // The title in double size: the top-left 2 x 2 block of "S" (row 0 = 1E: columns 1-4).
    EXPECT_EQ(picture[14 * 640 + 24 + 2], kHighlight);
    EXPECT_EQ(picture[15 * 640 + 24 + 3], kHighlight);
    EXPECT_EQ(picture[14 * 640 + 24 + 0], kBand);

    // Unavailable greys the hints of actions 2 and 3 and takes the bottom line.
    zorvat_state_browser_set_unavailable(b, "no states here");
    EXPECT_STREQ(zorvat_state_browser_unavailable(b), "no states here");
    zorvat_state_browser_set_open_key_label(b, "F9");
    picture = picture_of(b);
    EXPECT_TRUE(shows(picture, 32 + 24, 428, "LOAD", 0xFF707887));
    EXPECT_TRUE(shows(picture, 132 + 24, 428, "SAVE", 0xFF707887));
    // This hint belongs to action 0, so it keeps its normal colour while the browser is
    // unavailable.
    EXPECT_TRUE(shows(picture, 230 + 24, 428, "CHOOSE", 0xFFE2E5EB));
    EXPECT_TRUE(shows(picture, 32, 454, "NO STATES HERE", kHighlight));
    EXPECT_TRUE(shows(picture, 432, 18, "F9 MENU", 0xFFB8BDC8));
    // The cap's centre is at 132 + 10, and two glyphs of 8 pixels are 16 wide, so the label starts
    // 8 to the left of it.
    EXPECT_TRUE(shows(picture, 132 + 10 - 8, 430, "F5", 0xFFD7DCE6)) << "the key cap's label, centred";
    // Null clears the message. Otherwise it would still hold the bottom line that the status is
    // expected to take next.
    zorvat_state_browser_set_unavailable(b, nullptr);
    EXPECT_EQ(zorvat_state_browser_unavailable(b), nullptr);
    zorvat_state_browser_set_status(b, "saved");
    EXPECT_TRUE(shows(picture_of(b), 32, 454, "SAVED", 0xFFE2E5EB));
}

// Counts describe calls. All five slots are fetched each time, although only three cards fit in
// the picture.
TEST(StateBrowser, FetchesSlotsOnlyOnOpenAndInvalidation) {
    Port port;
    const ZorvatStateBrowserDesc desc = port.desc(5);
    BrowserPtr browser(zorvat_state_browser_create(&desc));
    ZorvatStateBrowser* b = browser.get();
    zorvat_state_browser_open(b);
    picture_of(b);
    EXPECT_EQ(port.describes, 5);
    // A new selection and a new status both change the picture, so it must be redrawn, but the
    // slot data is still valid.
    zorvat_state_browser_select_slot(b, 3);
    zorvat_state_browser_set_status(b, "x");
    picture_of(b);
    EXPECT_EQ(port.describes, 5) << "redrawn, not fetched";
    zorvat_state_browser_invalidate(b);
    picture_of(b);
    EXPECT_EQ(port.describes, 10);
    zorvat_state_browser_close(b);
    zorvat_state_browser_open(b);
    picture_of(b);
    EXPECT_EQ(port.describes, 15);
}

// In 1280 x 720 the largest 4:3 area is 960 x 720. That leaves bars of 160 columns on each side,
// with the picture in columns 160 to 1119.
TEST(StateBrowser, RendersIntoTheLargest4By3AreaAndWritesEveryPixel) {
    Port port;
    const ZorvatStateBrowserDesc desc = port.desc(12);
    BrowserPtr browser(zorvat_state_browser_create(&desc));
    ZorvatStateBrowser* b = browser.get();
    // The fill value has an alpha of 01, which none of the browser's opaque pixels has, so an
    // untouched pixel can be recognised.
    std::vector<uint32_t> frame(1280 * 720, 0x01020304);
    zorvat_state_browser_render_argb8888(b, frame.data(), 1280, 720, 1280 * 4);
    EXPECT_EQ(frame[0], 0x01020304u) << "closed: untouched";
    zorvat_state_browser_open(b);
    // The pitch is in bytes and four short of a full row, so rows would overlap. The call must
    // leave the frame alone.
    zorvat_state_browser_render_argb8888(b, frame.data(), 1280, 720, 1280 * 4 - 4);
    EXPECT_EQ(frame[0], 0x01020304u) << "a short pitch: untouched";
    zorvat_state_browser_render_argb8888(b, frame.data(), 1280, 720, 1280 * 4);
    const uint32_t* picture = picture_of(b);
    for (int y : {0, 359, 719}) {
        EXPECT_EQ(frame[y * 1280 + 0], kBackground);
        EXPECT_EQ(frame[y * 1280 + 159], kBackground);
        EXPECT_EQ(frame[y * 1280 + 1120], kBackground);
        EXPECT_EQ(frame[y * 1280 + 1279], kBackground);
        // Columns 160 and 161 both come from picture column 0, 700 comes from 360, and 1119 from
        // 639, the last one.
        for (int x : {160, 161, 700, 1119})
            EXPECT_EQ(frame[y * 1280 + x], picture[(y * 480 / 720) * 640 + (x - 160) * 640 / 960])
                << x << "," << y;
    }
    // Stops at the first leftover pixel, since a failed draw could otherwise report up to 921600
    // of them.
    for (uint32_t pixel : frame)
        ASSERT_NE(pixel, 0x01020304u) << "every pixel written";

    // A tall frame: bars above and below.
    std::vector<uint32_t> tall(320 * 400, 7);
    zorvat_state_browser_render_argb8888(b, tall.data(), 320, 400, 320 * 4);
    EXPECT_EQ(tall[0], kBackground);
    EXPECT_EQ(tall[79 * 320 + 5], kBackground);
    EXPECT_EQ(tall[80 * 320 + 0], picture[0]);
    EXPECT_EQ(tall[320 * 320 + 0], kBackground);
    // So narrow that no row fits: untouched.
    std::vector<uint32_t> sliver(1 * 10, 7);
    // One column allows 1 * 3 / 4 = 0 rows. The pitch of 4 bytes is right for one pixel, so it is
    // not the reason for the refusal.
    zorvat_state_browser_render_argb8888(b, sliver.data(), 1, 10, 4);
    EXPECT_EQ(sliver, std::vector<uint32_t>(10, 7));
}

// Runs the drawing in a separate program and reads its PNG back, so the written file is checked as
// well. The arguments are the frame size, 12 slots and slot 5 selected.
TEST(StateBrowser, ProbeDrawsAnOpenBrowser) {
    test::TempDir folder;
    const test::ProcessResult result = test::run_process(
        {test::build_path("tests/ui/ui_probe"), "browser", "1280", "720", "12", "5", folder / "browser.png"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const test::Picture picture = test::read_png(folder / "browser.png");
    ASSERT_EQ(picture.width, 1280);
    EXPECT_EQ(picture.at(0, 300), kBackground);
    EXPECT_EQ(picture.at(1279, 300), kBackground);
    EXPECT_EQ(picture.at(160, 0), kBand);
    EXPECT_EQ(picture.at(1119, 719), kBand);
    // The range "05-07 / 12" at (24, 42) of the picture, 1.5 times as large: its first glyph's top row.
    EXPECT_EQ(picture.at(160 + 24 * 3 / 2 + 2, 42 * 3 / 2), kRange);
}

} // namespace
