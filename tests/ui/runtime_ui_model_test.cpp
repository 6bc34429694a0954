// The menu model: sections, pages and folders, navigation, value changes, the two-press confirmation and
// what a missing model or callback does.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/runtime_ui_fixture.h"

namespace {

using test::FakePort;
using test::press;
using test::UiPtr;

// Copies the names into strings so that a failed comparison prints them and a whole list can be
// checked at once, order included.
std::vector<std::string> sections(const ZorvatRuntimeUi* ui) {
    std::vector<std::string> names;
    for (uint64_t s = 0; s < ui->section_count; ++s)
        names.push_back(ui->sections[s]);
    return names;
}

// The page as "item label" or "[folder]" rows.
std::vector<std::string> page(const ZorvatRuntimeUi* ui) {
    std::vector<std::string> rows;
    for (uint64_t r = 0; r < zorvat_runtime_ui_page_entry_count(ui); ++r) {
        char folder[96];
        // A null item is the sign for a folder, whose name is then in the buffer; for an item the
        // buffer is not read.
        const ZorvatRuntimeUiItem* item = zorvat_runtime_ui_page_entry(ui, r, folder, sizeof folder);
        rows.push_back(item ? std::string(item->label) : "[" + std::string(folder) + "]");
    }
    return rows;
}

std::string title(const ZorvatRuntimeUi* ui, size_t size = 256) {
    // The filler bytes make sure that the terminator found by c_str is one the call wrote. If it
    // wrote none, the filler would show up in the comparison.
    std::string buffer(size, '\xAA');
    zorvat_runtime_ui_page_title(ui, buffer.data(), size);
    return buffer.c_str();
}

TEST(RuntimeUiModel, SectionsPagesAndFoldersFollowTheItemPaths) {
    const ZorvatRuntimeUiItem items[] = {
        test::toggle("a", "Mods", "Plain"),
        test::toggle("b", "Mods/Options", "First option"),
        test::toggle("c", "/a", "Leading slash"),
        test::toggle("d", "a//b", "Double slash"),
        test::toggle("e", "a/", "Trailing slash"),
        test::toggle("f", nullptr, "No path"),
        test::toggle("g", "Mods/Options/Deep", "Deeper"),
        test::toggle("h", "Mods", "Second plain"),
        test::toggle("i", "Mods/Options", "Second option"),
        test::toggle("j", "", "Empty path"),
    };
    FakePort port;
    const ZorvatRuntimeUiConfig config = port.config(items, std::size(items));
    UiPtr ui(zorvat_runtime_ui_create(&config));
    ASSERT_TRUE(ui);
    // Sections appear in the order of their first item. A null or empty path falls into
    // \"Settings\", and the paths with an empty part, such as \"a//b\", create no section \"a\".
    EXPECT_EQ(sections(ui.get()), (std::vector<std::string>{"Mods", "Settings"}));

    zorvat_runtime_ui_enter_section(ui.get(), 0);
    // The folder takes the place of its first item, between the two plain ones, and is listed once
    // although three items lie in or below it.
    EXPECT_EQ(page(ui.get()), (std::vector<std::string>{"Plain", "[Options]", "Second plain"}));
    EXPECT_EQ(title(ui.get()), "Mods");
    ASSERT_EQ(zorvat_runtime_ui_enter_folder(ui.get(), 1), 1);
    EXPECT_EQ(title(ui.get()), "Mods > Options");
    EXPECT_EQ(page(ui.get()), (std::vector<std::string>{"First option", "[Deep]", "Second option"}));
    EXPECT_EQ(zorvat_runtime_ui_enter_folder(ui.get(), 0), 0) << "an item is no folder";
    ASSERT_EQ(zorvat_runtime_ui_enter_folder(ui.get(), 1), 1);
    EXPECT_EQ(title(ui.get()), "Mods > Options > Deep");
    EXPECT_EQ(std::string(ui->folder_path), "Options/Deep");

    // Back leaves one folder at a time, onto the row it was entered from, then the page, then the menu.
    zorvat_runtime_ui_open(ui.get());
    // Entering a section starts again at its top page and first row, although the menu was still
    // inside Options/Deep. The presses that follow count on that: one step down reaches the
    // folder.
    zorvat_runtime_ui_enter_section(ui.get(), 0);
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_DOWN);
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT);
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_DOWN);
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT);
    EXPECT_EQ(ui->folder_depth, 2u);
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_BACK);
    EXPECT_EQ(std::string(ui->folder_path), "Options");
    // Row 1 is \"[Deep]\", the folder just left. The next step back lands on row 1 of the top
    // page, which is \"[Options]\".
    EXPECT_EQ(ui->selected, 1u);
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_BACK);
    EXPECT_EQ(ui->selected, 1u);
    EXPECT_EQ(ui->in_section, 1);
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_BACK);
    EXPECT_EQ(ui->in_section, 0);
    EXPECT_EQ(zorvat_runtime_ui_is_open(ui.get()), 1);
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_BACK);
    EXPECT_EQ(zorvat_runtime_ui_is_open(ui.get()), 0);
    // One opening and one closing are reported; moving through folders and sections does not call
    // the port.
    EXPECT_EQ(port.visibility, (std::vector<int32_t>{1, 0}));

    // Items with a bad path are nowhere, not even counted in their would-be section.
    zorvat_runtime_ui_enter_section(ui.get(), 1);
    EXPECT_EQ(page(ui.get()), (std::vector<std::string>{"No path", "Empty path"}));
    // The count covers the items directly in the section, \"Plain\" and \"Second plain\". Those
    // inside folders are left out, so index 2 is already past the end.
    EXPECT_EQ(zorvat_runtime_ui_section_item_count(ui.get(), 0), 2u);
    EXPECT_STREQ(zorvat_runtime_ui_section_item(ui.get(), 0, 1)->label, "Second plain");
    EXPECT_EQ(zorvat_runtime_ui_section_item(ui.get(), 0, 2), nullptr);
}

TEST(RuntimeUiModel, PageTitleKeepsFiveBytesForEachCharacter) {
    const ZorvatRuntimeUiItem items[] = {test::toggle("a", "Mods/Options")};
    FakePort port;
    const ZorvatRuntimeUiConfig config = port.config(items, 1);
    UiPtr ui(zorvat_runtime_ui_create(&config));
    zorvat_runtime_ui_enter_section(ui.get(), 0);
    zorvat_runtime_ui_enter_folder(ui.get(), 0);
    // "Mods > Options": a character goes in only while 5 bytes remain.
    EXPECT_EQ(title(ui.get(), 8), "Mods");
    // After \"Mods\" exactly 5 of the 9 bytes remain, and the separator goes in whole under that
    // one check. The 2 bytes left are too few for the next letter. With 12 bytes, 5 remain after
    // the separator, so \"O\" still fits.
    EXPECT_EQ(title(ui.get(), 9), "Mods > ");
    EXPECT_EQ(title(ui.get(), 11), "Mods > ");
    EXPECT_EQ(title(ui.get(), 12), "Mods > O");
    EXPECT_EQ(title(ui.get(), 4), "");
    // The index is written straight into the model, past the calls that would choose a section, to
    // reach the range check.
    ui->section = 5;
    EXPECT_EQ(title(ui.get()), "") << "no title for a section index out of range";
    EXPECT_EQ(zorvat_runtime_ui_page_entry_count(ui.get()), 0u);
}

TEST(RuntimeUiModel, FoldersStopAtEightLevelsAndAtTheLongestPath) {
    // Nine folders lie below the section S, one more than the menu enters. The strings are locals
    // because the items keep only pointers to them, so they must outlive the menu.
    const std::string deep = "S/1/2/3/4/5/6/7/8/9";
    const std::string wide = "W/" + std::string(191, 'x');
    const std::string too_wide = "V/" + std::string(192, 'x');
    const ZorvatRuntimeUiItem items[] = {test::toggle("a", deep.c_str()), test::toggle("b", wide.c_str()),
                                         test::toggle("c", too_wide.c_str())};
    FakePort port;
    const ZorvatRuntimeUiConfig config = port.config(items, 3);
    UiPtr ui(zorvat_runtime_ui_create(&config));
    zorvat_runtime_ui_enter_section(ui.get(), 0);
    int entered = 0;
    // The loop ends at the first refusal, so a missing depth limit would show up as 9 entered
    // folders.
    while (zorvat_runtime_ui_enter_folder(ui.get(), 0))
        ++entered;
    EXPECT_EQ(entered, 8);
    // The path leaves out the section name, so the 191 characters tested further down are those
    // after \"W/\".
    EXPECT_EQ(std::string(ui->folder_path), "1/2/3/4/5/6/7/8");
    zorvat_runtime_ui_adjust_current(ui.get(), 1, 1, 0);
    EXPECT_EQ(ui->folder_depth, 8u) << "accepting a folder at depth 8 does nothing";

    zorvat_runtime_ui_enter_section(ui.get(), 1);
    EXPECT_EQ(zorvat_runtime_ui_enter_folder(ui.get(), 0), 1) << "191 characters fit";
    zorvat_runtime_ui_enter_section(ui.get(), 2);
    EXPECT_EQ(zorvat_runtime_ui_enter_folder(ui.get(), 0), 0) << "192 do not";
    // The refusal leaves the path empty; no shortened name is stored, which would match no item.
    EXPECT_EQ(ui->folder_path[0], 0);
}

TEST(RuntimeUiModel, ValuesStepWithinTheirLimits) {
    // The stored value is an entry of this list and not its index, so \"Low\" is saved as -1.
    const int32_t values[] = {-1, 0, 1};
    const char* const labels[] = {"Low", "Mid", "High"};
    ZorvatRuntimeUiItem choice{.key = "choice",
                               .section = "S",
                               .label = "Choice",
                               .kind = ZORVAT_RUNTIME_UI_CHOICE,
                               .min = 0,
                               .max = 2,
                               .step = 1,
                               .choice_labels = labels,
                               .choice_count = 3,
                               .choice_values = values};
    // A choice without labels or values steps through the numbers from min to max, here 3, 4, 5,
    // and wraps at both ends.
    ZorvatRuntimeUiItem counted{.key = "counted",
                                .section = "S",
                                .label = "Counted",
                                .kind = ZORVAT_RUNTIME_UI_CHOICE,
                                .min = 3,
                                .max = 5,
                                .step = 1};
    const ZorvatRuntimeUiItem items[] = {choice, test::range("range", "S", 1, 8, 0),
                                         test::toggle("toggle", "S"), counted,
                                         test::range("inverted", "S", 5, 3, 1)};
    FakePort port;
    const ZorvatRuntimeUiConfig config = port.config(items, std::size(items));
    UiPtr ui(zorvat_runtime_ui_create(&config));
    zorvat_runtime_ui_open(ui.get());
    zorvat_runtime_ui_enter_section(ui.get(), 0);

    struct Case {
        const char* key;
        uint64_t row;
        int32_t before;
        uint32_t input;
        int32_t repeat;
        int32_t after;
    };
    // A choice value that is not in the list counts as index 0: from 5, right gives index 1, the
    // value 0, and left wraps to index 2, the value 1. A range stops at its ends instead of
    // wrapping, and its step of 0 acts as 1. A held key moves choices and ranges but does not flip
    // a toggle, which would flicker.
    const Case cases[] = {
        {.key = "choice", .row = 0, .before = 5, .input = ZORVAT_RUNTIME_UI_INPUT_RIGHT, .after = 0},
        {.key = "choice", .row = 0, .before = 5, .input = ZORVAT_RUNTIME_UI_INPUT_LEFT, .after = 1},
        {.key = "choice", .row = 0, .before = 1, .input = ZORVAT_RUNTIME_UI_INPUT_RIGHT, .after = -1},
        {.key = "choice",
         .row = 0,
         .before = 0,
         .input = ZORVAT_RUNTIME_UI_INPUT_LEFT,
         .repeat = 1,
         .after = -1},
        {.key = "range", .row = 1, .before = 7, .input = ZORVAT_RUNTIME_UI_INPUT_RIGHT, .after = 8},
        {.key = "range", .row = 1, .before = 8, .input = ZORVAT_RUNTIME_UI_INPUT_RIGHT, .after = 8},
        {.key = "range", .row = 1, .before = 1, .input = ZORVAT_RUNTIME_UI_INPUT_LEFT, .after = 1},
        {.key = "range",
         .row = 1,
         .before = 3,
         .input = ZORVAT_RUNTIME_UI_INPUT_RIGHT,
         .repeat = 1,
         .after = 4},
        {.key = "range", .row = 1, .before = 20, .input = ZORVAT_RUNTIME_UI_INPUT_LEFT, .after = 8},
        {.key = "toggle", .row = 2, .before = 0, .input = ZORVAT_RUNTIME_UI_INPUT_LEFT, .after = 1},
        {.key = "toggle", .row = 2, .before = 7, .input = ZORVAT_RUNTIME_UI_INPUT_ACCEPT, .after = 0},
        {.key = "toggle",
         .row = 2,
         .before = 0,
         .input = ZORVAT_RUNTIME_UI_INPUT_RIGHT,
         .repeat = 1,
         .after = 0},
        {.key = "counted", .row = 3, .before = 5, .input = ZORVAT_RUNTIME_UI_INPUT_RIGHT, .after = 3},
        {.key = "counted", .row = 3, .before = 3, .input = ZORVAT_RUNTIME_UI_INPUT_LEFT, .after = 5},
        {.key = "inverted",
         .row = 4,
         .before = 4,
         .input = ZORVAT_RUNTIME_UI_INPUT_RIGHT,
         .after = 3}, // max wins
    };
    for (const Case& c : cases) {
        // The row is set directly, so a case does not depend on navigation or on the case before
        // it.
        ui->selected = c.row;
        port.values[c.key] = c.before;
        // The count is taken before each input because it runs on over all cases. Stepping right
        // from 8 in a range that ends at 8, for example, must not add a save.
        const int saves = port.saves;
        EXPECT_EQ(zorvat_runtime_ui_handle_input(ui.get(), c.input, 1, c.repeat), 1);
        EXPECT_EQ(port.values[c.key], c.after) << c.key << " from " << c.before;
        EXPECT_EQ(port.saves, saves + (c.after != c.before ? 1 : 0)) << c.key << " saves only a change";
    }
    // The last case changed 4 to 3, so its message is the one that stands, with its full time
    // still left.
    EXPECT_STREQ(ui->status, "Saved");
    EXPECT_EQ(ui->status_ticks, 90u);

    // No value, no change: get_value failing blocks it, and shows "?".
    port.values.erase("range");
    ui->selected = 1;
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_RIGHT);
    // The port's set_value would have created the key again, so its absence proves that no write
    // was tried.
    EXPECT_EQ(port.values.count("range"), 0u);
    char value[96];
    zorvat_runtime_ui::item_value(ui.get(), &ui->config.items[1], value);
    EXPECT_STREQ(value, "?");
}

TEST(RuntimeUiModel, ValueTextsNameWhatTheItemHolds) {
    const int32_t values[] = {-1, 0, 1};
    const char* const labels[] = {"Low", "Mid", "High"};
    const ZorvatRuntimeUiItem items[] = {
        {.key = "listed",
         .section = "S",
         .kind = ZORVAT_RUNTIME_UI_CHOICE,
         .choice_labels = labels,
         .choice_count = 3,
         .choice_values = values},
        {.key = "indexed",
         .section = "S",
         .kind = ZORVAT_RUNTIME_UI_CHOICE,
         .min = 10,
         .max = 12,
         .choice_labels = labels,
         .choice_count = 3},
        {.key = "bare", .section = "S", .kind = ZORVAT_RUNTIME_UI_CHOICE, .min = 0, .max = 4},
        test::toggle("toggle", "S"),
        test::range("range", "S", 0, 100, 5),
        test::action("action", "S"),
        {.key = "text", .section = "S", .kind = ZORVAT_RUNTIME_UI_TEXT},
    };
    FakePort port;
    port.texts["text"] = "Player One";
    const ZorvatRuntimeUiConfig config = port.config(items, std::size(items));
    UiPtr ui(zorvat_runtime_ui_create(&config));
    struct Case {
        int item;
        int32_t value;
        const char* text;
    };
    // A listed choice looks the value up, so 1 is \"High\" and 7 is unknown. Without a value list
    // the label index is value minus min: 11 - 10 = 1 gives \"Mid\", while 9 and 13 fall outside.
    // Without labels the number itself is shown, and for a toggle anything but 0 is \"On\".
    const Case cases[] = {
        {.item = 0, .value = 1, .text = "High"},       {.item = 0, .value = 7, .text = "?"},
        {.item = 1, .value = 11, .text = "Mid"},       {.item = 1, .value = 9, .text = "?"},
        {.item = 1, .value = 13, .text = "?"},         {.item = 2, .value = 3, .text = "3"},
        {.item = 3, .value = 0, .text = "Off"},        {.item = 3, .value = -2, .text = "On"},
        {.item = 4, .value = -35, .text = "-35"},      {.item = 5, .value = 0, .text = ">"},
        {.item = 6, .value = 0, .text = "Player One"},
    };
    for (const Case& c : cases) {
        port.values[items[c.item].key] = c.value;
        char text[96];
        zorvat_runtime_ui::item_value(ui.get(), &ui->config.items[c.item], text);
        EXPECT_STREQ(text, c.text) << items[c.item].key << " = " << c.value;
    }
    port.texts.clear();
    // The buffer starts with a character in it, so the empty result must have been written by the
    // call.
    char text[96] = "x";
    zorvat_runtime_ui::item_value(ui.get(), &ui->config.items[6], text);
    EXPECT_STREQ(text, "") << "a text that cannot be read is empty";
}

TEST(RuntimeUiModel, PromptedActionRunsOnlyOnTheSecondAcceptWhileItsPromptShows) {
    const ZorvatRuntimeUiItem extras[] = {test::toggle("other", "System")};
    FakePort port;
    ZorvatRuntimeUiStandardConfig standard{};
    // The base has no items of its own: the mask brings in the built-in rows, and the extra items
    // follow them. The extra toggle names the section \"System\" and so lands on the same page.
    standard.base = port.config(nullptr, 0);
    standard.feature_mask = ZORVAT_RUNTIME_UI_STD_QUIT | ZORVAT_RUNTIME_UI_STD_RESUME;
    standard.extra_items = extras;
    standard.extra_item_count = 1;
    UiPtr ui(zorvat_runtime_ui_create_standard(&standard));
    ASSERT_TRUE(ui);
    zorvat_runtime_ui_open(ui.get());
    zorvat_runtime_ui_enter_section(ui.get(), 0);
    ASSERT_EQ(page(ui.get()), (std::vector<std::string>{"Resume game", "Quit game", "Toggle"}));

    // A plain action runs at once.
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT);
    EXPECT_EQ(port.actions, (std::vector<std::string>{"system.resume"}));
    EXPECT_STREQ(ui->status, "Done");
    port.actions.clear();

    ui->selected = 1;
    // The first accept only marks the item and shows the prompt. The mark is good for as long as
    // the prompt's ticks last, 180 here against 90 for \"Saved\".
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT);
    EXPECT_TRUE(port.actions.empty());
    EXPECT_STREQ(ui->status, "Press again to quit");
    EXPECT_EQ(ui->status_ticks, 180u);
    // A key held down sends repeats, so counting them would let one long press confirm itself.
    zorvat_runtime_ui_handle_input(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT, 1, 1);
    EXPECT_TRUE(port.actions.empty()) << "a repeat is no second press";
    // The ticks are set by hand, as no frames pass in this test. One tick left still counts as
    // showing.
    ui->status_ticks = 1; // the last tick of the prompt
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT);
    EXPECT_EQ(port.actions, (std::vector<std::string>{"system.quit"}));
    EXPECT_STREQ(ui->status, "Done");
    port.actions.clear();

    // The mark dies with the prompt's ticks.
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT);
    // With no ticks left the next accept is a first press again: it prompts anew and runs nothing.
    ui->status_ticks = 0;
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT);
    EXPECT_TRUE(port.actions.empty());
    EXPECT_STREQ(ui->status, "Press again to quit");

    // A value applied in between drops it.
    ui->selected = 2;
    // The toggle needs a readable value, since without one the accept would change nothing and
    // leave the mark in place.
    port.values["other"] = 0;
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT);
    ui->selected = 1;
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT);
    EXPECT_TRUE(port.actions.empty());

    // So does closing, together with the prompt on the status line.
    zorvat_runtime_ui_close(ui.get());
    EXPECT_STREQ(ui->status, "");
    EXPECT_EQ(ui->status_ticks, 0u);
    EXPECT_EQ(ui->pending_confirm, nullptr);
    zorvat_runtime_ui_open(ui.get());
    zorvat_runtime_ui_enter_section(ui.get(), 0);
    ui->selected = 1;
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT);
    EXPECT_TRUE(port.actions.empty());

    // The family's own confirmation works the same way for any item.
    const ZorvatRuntimeUiItem* other = &ui->config.items[2];
    // The quit row is still marked from the accept above, yet this call returns 0: a mark belongs
    // to one item and does not confirm another. A null prompt selects the default text.
    EXPECT_EQ(zorvat_runtime_ui_confirm(ui.get(), other, nullptr), 0);
    EXPECT_STREQ(ui->status, "Press again to confirm");
    EXPECT_EQ(zorvat_runtime_ui_confirm(ui.get(), other, nullptr), 1);
    // The confirmation used up the mark, so a third call starts over and returns 0.
    EXPECT_EQ(zorvat_runtime_ui_confirm(ui.get(), other, "Sure?"), 0);
    zorvat_runtime_ui_set_status(ui.get(), "Something else");
    EXPECT_EQ(zorvat_runtime_ui_confirm(ui.get(), other, "Sure?"), 0) << "any status message drops the mark";
}

TEST(RuntimeUiModel, WindowScaleIsDisabledWhileTheWindowIsFullscreen) {
    FakePort port;
    ZorvatRuntimeUiStandardConfig standard{};
    standard.base = port.config(nullptr, 0);
    standard.feature_mask = ZORVAT_RUNTIME_UI_STD_FULLSCREEN | ZORVAT_RUNTIME_UI_STD_WINDOW_SCALE;
    UiPtr ui(zorvat_runtime_ui_create_standard(&standard));
    // The fullscreen row comes first, so the window scale is item 1, which is also its row on the
    // page.
    const ZorvatRuntimeUiItem* scale = &ui->config.items[1];
    for (int32_t fullscreen : {0, 1, 2}) {
        port.values["display.fullscreen"] = fullscreen;
        // Any value but 0 counts as fullscreen, so 2 disables the scale just as 1 does.
        EXPECT_EQ(zorvat_runtime_ui_item_enabled(ui.get(), scale), fullscreen == 0 ? 1 : 0) << fullscreen;
    }
    port.values.erase("display.fullscreen");
    EXPECT_EQ(zorvat_runtime_ui_item_enabled(ui.get(), scale), 1)
        << "an unreadable fullscreen disables nothing";
    // The fullscreen rule comes on top of the port's own answer, and either of them is enough to
    // disable the item.
    port.disabled["display.window_scale"] = 1;
    EXPECT_EQ(zorvat_runtime_ui_item_enabled(ui.get(), scale), 0);

    // A disabled item does not change.
    port.values = {{"display.fullscreen", 1}, {"display.window_scale", 3}};
    // The port must allow the item again, so that fullscreen alone is what blocks the change from
    // 3.
    port.disabled.clear();
    zorvat_runtime_ui_open(ui.get());
    zorvat_runtime_ui_enter_section(ui.get(), 0);
    ui->selected = 1;
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_RIGHT);
    EXPECT_EQ(port.values["display.window_scale"], 3);
}

TEST(RuntimeUiModel, SkippingDisabledRowsStopsAtFoldersAndStaysWhenNoneIsLeft) {
    const ZorvatRuntimeUiItem items[] = {test::toggle("a", "S"), test::toggle("b", "S"),
                                         test::toggle("c", "S/F"), test::toggle("d", "S")};
    FakePort port;
    ZorvatRuntimeUiConfig config = port.config(items, std::size(items));
    config.nav_flags = ZORVAT_RUNTIME_UI_NAV_SKIP_DISABLED;
    UiPtr ui(zorvat_runtime_ui_create(&config));
    // The rows are a, b, [F], d, and with all three toggles disabled the folder is the one place
    // left to stop.
    port.disabled = {{"a", 1}, {"b", 1}, {"d", 1}};
    zorvat_runtime_ui_open(ui.get());
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT);
    EXPECT_EQ(ui->selected, 2u) << "the first row that is a folder or an enabled item";
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_DOWN);
    EXPECT_EQ(ui->selected, 2u) << "a round without another stop stays";
    port.disabled.erase("a");
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_DOWN);
    // Going down from row 2 passes row 3, which is disabled, and wraps to row 0, now enabled.
    // Going up retraces that way back to the folder.
    EXPECT_EQ(ui->selected, 0u) << "wraps past the disabled last row";
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_UP);
    EXPECT_EQ(ui->selected, 2u);

    // Inside the folder every row is disabled: row 0, and up and down leave it.
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT);
    // The item is disabled only after the folder was entered, so the choice of the first row is
    // run again by hand. With nowhere to stop it falls back to row 0.
    port.disabled["c"] = 1;
    zorvat_runtime_ui::select_first_row(ui.get());
    EXPECT_EQ(ui->selected, 0u);
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_UP);
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_DOWN);
    EXPECT_EQ(ui->selected, 0u);
}

TEST(RuntimeUiModel, ClosedMenuTakesOnlyTheMenuKey) {
    const ZorvatRuntimeUiItem items[] = {test::toggle("a", "One"), test::toggle("b", "Two"),
                                         test::toggle("c", "Three")};
    FakePort port;
    const ZorvatRuntimeUiConfig config = port.config(items, 3);
    UiPtr ui(zorvat_runtime_ui_create(&config));
    // A closed menu answers 0 to these inputs, which tells the caller that they were not used and
    // remain the game's.
    for (uint32_t input = 1; input <= 7; ++input)
        EXPECT_EQ(press(ui.get(), input), 0) << input;
    EXPECT_EQ(zorvat_runtime_ui_handle_input(ui.get(), ZORVAT_RUNTIME_UI_INPUT_OPEN, 1, 1), 0) << "a repeat";
    EXPECT_EQ(zorvat_runtime_ui_handle_input(ui.get(), ZORVAT_RUNTIME_UI_INPUT_OPEN, 0, 0), 0) << "a release";
    EXPECT_EQ(port.visibility.size(), 0u);
    EXPECT_EQ(press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_OPEN), 1);
    EXPECT_EQ(port.visibility, (std::vector<int32_t>{1}));

    // Open, every input is the menu's; the section list wraps both ways.
    EXPECT_EQ(press(ui.get(), 99), 1);
    EXPECT_EQ(zorvat_runtime_ui_handle_input(ui.get(), ZORVAT_RUNTIME_UI_INPUT_DOWN, 0, 0), 1);
    EXPECT_EQ(ui->section, 0u);
    // Three sections, so up from 0 wraps to 2 and down from there returns to 0.
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_UP);
    EXPECT_EQ(ui->section, 2u);
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_DOWN);
    EXPECT_EQ(ui->section, 0u);
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_LEFT);
    EXPECT_EQ(ui->in_section, 0) << "left and right do nothing on the section list";
    zorvat_runtime_ui_handle_input(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT, 1, 1);
    EXPECT_EQ(ui->in_section, 0) << "a repeated accept opens no section";
    ui->pointer_pressed = 1;
    // The repeated menu key is used because it does nothing else, so clearing the press is its one
    // visible effect.
    zorvat_runtime_ui_handle_input(ui.get(), ZORVAT_RUNTIME_UI_INPUT_OPEN, 1, 1);
    EXPECT_EQ(ui->pointer_pressed, 0) << "every input clears the pointer press";
    EXPECT_EQ(zorvat_runtime_ui_is_open(ui.get()), 1) << "a repeated menu key does not close";
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_OPEN);
    EXPECT_EQ(zorvat_runtime_ui_is_open(ui.get()), 0);
    EXPECT_EQ(port.visibility, (std::vector<int32_t>{1, 0}));

    // An unknown name answers 0 and leaves the menu closed: the list of visibility calls at the
    // end has just one more opening, that of \"Two\".
    EXPECT_EQ(zorvat_runtime_ui_open_section(ui.get(), "Four"), 0);
    EXPECT_EQ(zorvat_runtime_ui_open_section(ui.get(), "Two"), 1);
    EXPECT_EQ(ui->section, 1u);
    EXPECT_EQ(ui->in_section, 1);
    // Releasing the pointer hands the menu to the destroy call alone, so the UiPtr does not
    // destroy it a second time. The closing is reported while the port still exists to record it.
    zorvat_runtime_ui_destroy(ui.release());
    EXPECT_EQ(port.visibility, (std::vector<int32_t>{1, 0, 1, 0})) << "destroying an open menu closes it";
}

TEST(RuntimeUiModel, TextItemsEditABufferAndCommitThroughThePort) {
    const ZorvatRuntimeUiItem items[] = {
        {.key = "name", .section = "S", .label = "Name", .kind = ZORVAT_RUNTIME_UI_TEXT}};
    FakePort port;
    // The text is longer than the model's buffer on purpose, to force the cut when editing starts.
    port.texts["name"] = std::string(200, 'n');
    const ZorvatRuntimeUiConfig config = port.config(items, 1);
    UiPtr ui(zorvat_runtime_ui_create(&config));
    zorvat_runtime_ui_open(ui.get());
    // The first accept enters the only section, and the second one starts editing its only row.
    // Text input is asked for from then on, not as soon as a text row is selected.
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT);
    EXPECT_EQ(zorvat_runtime_ui_wants_text_input(ui.get()), 0);
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT);
    EXPECT_EQ(zorvat_runtime_ui_wants_text_input(ui.get()), 1);
    EXPECT_EQ(std::string(ui->text), std::string(127, 'n')) << "the port's text cut to the buffer";
    // The text to commit is passed in and need not be the edited buffer. A successful commit goes
    // through set_text, then counts as a change: it is saved and reported on the status line.
    EXPECT_EQ(zorvat_runtime_ui_commit_text(ui.get(), &ui->config.items[0], "Moss"), 1);
    EXPECT_EQ(port.texts["name"], "Moss");
    EXPECT_STREQ(ui->status, "Saved");
    EXPECT_EQ(port.saves, 1);
    ZorvatRuntimeUiRow row;
    ASSERT_EQ(zorvat_runtime_ui_view_row(ui.get(), 0, &row), 1);
    EXPECT_STREQ(row.label, "Name");
    EXPECT_STREQ(row.value, "Moss");
    EXPECT_EQ(row.enabled, 1);
    EXPECT_EQ(zorvat_runtime_ui_view_row(ui.get(), 1, &row), 0);
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_OPEN);
    EXPECT_EQ(zorvat_runtime_ui_wants_text_input(ui.get()), 0) << "closing ends the editing";
    // The same row index now gives the section's name, because closing also left the page. The row
    // call thus follows the view that is current, whether or not the menu is open.
    ASSERT_EQ(zorvat_runtime_ui_view_row(ui.get(), 0, &row), 1);
    EXPECT_STREQ(row.label, "S") << "the section list's rows are the sections";
}

TEST(RuntimeUiModel, MissingModelCallbacksAndItemsSwitchThingsOff) {
    const ZorvatRuntimeUiItem items[] = {test::toggle("t", "S"), test::action("a", "S")};
    // Every callback is null, so each call below has to manage without its port.
    ZorvatRuntimeUiConfig bare{};
    bare.items = items;
    EXPECT_EQ(zorvat_runtime_ui_create(nullptr), nullptr);
    EXPECT_EQ(zorvat_runtime_ui_create(&bare), nullptr) << "no count";
    bare.item_count = 2;
    UiPtr ui(zorvat_runtime_ui_create(&bare));
    ASSERT_TRUE(ui);
    EXPECT_FLOAT_EQ(ui->backdrop_dim, 150.0f / 255.0f);
    EXPECT_FLOAT_EQ(ui->backdrop_opacity, 1.0f);
    zorvat_runtime_ui_open(ui.get());
    // The first accept enters the section and the second meets the toggle. With no way to read or
    // write its value nothing changes, so no \"Saved\" appears, and the action after it gives no
    // \"Done\".
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT);
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT);
    ui->selected = 1;
    press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT);
    EXPECT_STREQ(ui->status, "") << "nothing was applied or run";
    // Without an is_enabled callback an item counts as enabled; a missing callback must not lock
    // the whole menu.
    EXPECT_EQ(zorvat_runtime_ui_item_enabled(ui.get(), &items[0]), 1);
    EXPECT_EQ(zorvat_runtime_ui_commit_text(ui.get(), &items[0], "x"), 0);

    // Both numbers are clamped to 0 to 1, so -1 becomes 0 and 2 becomes 1.
    zorvat_runtime_ui_set_backdrop(ui.get(), -1.0f, 2.0f);
    EXPECT_EQ(ui->backdrop_dim, 0.0f);
    EXPECT_EQ(ui->backdrop_opacity, 1.0f);
    zorvat_runtime_ui_set_toast(ui.get(), std::string(200, 't').c_str(), nullptr);
    // Titles are cut rather than refused: 95 of the 200 characters stay. The status line below
    // keeps 47 of 60 in the same way.
    EXPECT_EQ(std::strlen(ui->toast_title), 95u);
    EXPECT_EQ(zorvat_runtime_ui_toast_visible(ui.get()), 1);
    zorvat_runtime_ui_set_toast(ui.get(), nullptr, "");
    // A null title and an empty second text leave nothing to show, so this call also serves to
    // take a toast away.
    EXPECT_EQ(zorvat_runtime_ui_toast_visible(ui.get()), 0);
    zorvat_runtime_ui_set_status(ui.get(), std::string(60, 's').c_str());
    EXPECT_EQ(std::strlen(ui->status), 47u);
    zorvat_runtime_ui_set_status(ui.get(), nullptr);
    EXPECT_EQ(ui->status_ticks, 0u);

    // A null model does nothing and answers 0, null or empty.
    char text[8] = "x";
    EXPECT_EQ(zorvat_runtime_ui_handle_input(nullptr, 0, 1, 0), 0);
    EXPECT_EQ(zorvat_runtime_ui_is_open(nullptr), 0);
    EXPECT_EQ(zorvat_runtime_ui_page_entry_count(nullptr), 0u);
    EXPECT_EQ(zorvat_runtime_ui_page_entry(nullptr, 0, text, sizeof text), nullptr);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(zorvat_runtime_ui_view_row_count(nullptr), 0u);
    EXPECT_EQ(zorvat_runtime_ui_enter_folder(nullptr, 0), 0);
    EXPECT_EQ(zorvat_runtime_ui_leave_folder(nullptr), 0);
    EXPECT_EQ(zorvat_runtime_ui_open_section(nullptr, "S"), 0);
    EXPECT_EQ(zorvat_runtime_ui_confirm(nullptr, &items[0], nullptr), 0);
    EXPECT_EQ(zorvat_runtime_ui_toast_visible(nullptr), 0);
    // These calls return nothing, so coming back from them is the whole check.
    zorvat_runtime_ui_open(nullptr);
    zorvat_runtime_ui_close(nullptr);
    zorvat_runtime_ui_destroy(nullptr);
    EXPECT_EQ(zorvat_runtime_ui_handle_pointer(nullptr, 256, 224, 0, 0, 1), 0);
}

} // namespace
