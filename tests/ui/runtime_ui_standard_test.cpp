// The family's standard items: which a mask builds, in what order, with what limits and texts.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/runtime_ui_fixture.h"

namespace {

using test::FakePort;
using test::UiPtr;

// Creates a model with no port items of its own, so what it holds comes from the mask and the
// extras. The result owns the model and is empty when creation gives none, which
// NothingToBuildIsNoModel relies on. The hook is a plain function pointer, so a lambda passed to
// it must capture nothing.
UiPtr standard(FakePort& port, uint64_t mask, const ZorvatRuntimeUiItem* extras = nullptr,
               uint64_t extra_count = 0, void (*adjust)(ZorvatRuntimeUiStandardConfig&) = nullptr) {
    // The braces zero every field not set below. A test without a hook therefore passes 0 for each
    // maximum and view option, and a null pointer for each label.
    ZorvatRuntimeUiStandardConfig config{};
    config.base = port.config(nullptr, 0);
    config.feature_mask = mask;
    config.extra_items = extras;
    config.extra_item_count = extra_count;
    // Runs last, so a hook can overwrite anything set above, including the mask and the extras.
    if (adjust) adjust(config);
    return UiPtr(zorvat_runtime_ui_create_standard(&config));
}

// Copies the item keys into strings, so that comparisons are by text and not by pointer. The model
// must exist, as the pointer is read unchecked.
std::vector<std::string> keys(const ZorvatRuntimeUi* ui) {
    std::vector<std::string> out;
    for (uint64_t i = 0; i < ui->config.item_count; ++i)
        out.push_back(ui->config.items[i].key);
    return out;
}

// The mask sets bits 0 to 21, which is 22 bits, yet the table has 23 rows: the menu look bit alone
// builds both display.menu_dim and display.menu_opacity.
TEST(RuntimeUiStandard, EveryBitBuildsItsItemInOrder) {
    // One expected item. For a choice, the range covers the indices of its choices, so four FMV
    // filters go with 0 to 3; the other kinds have a choice count of 0. Actions have no range at
    // all and keep 0 for min, max and step.
    struct Row {
        const char* key;
        const char* section;
        const char* label;
        const char* help;
        uint32_t kind;
        int32_t min, max, step;
        uint64_t choices;
    };
    constexpr uint32_t T = ZORVAT_RUNTIME_UI_TOGGLE, R = ZORVAT_RUNTIME_UI_RANGE,
                       C = ZORVAT_RUNTIME_UI_CHOICE, A = ZORVAT_RUNTIME_UI_ACTION;
    // The order is part of the test, since row i is compared with item i. The checks after the
    // loop also use fixed positions (0, 2, 8 and 9), so a row added before those shifts them.
    const Row rows[] = {
        {"display.fullscreen", "Display", "Fullscreen", "Choose windowed or fullscreen output.", C, 0, 2, 1,
         3},
        {"display.window_scale", "Display", "Window scale", "Resize the window in native-size steps.", R, 1,
         8, 1, 0},
        {"display.view_mode", "Display", "View mode", "Native, fixed widescreen, or live window aspect.", C,
         0, 2, 1, 3},
        {"display.widescreen_hud", "Display", "Edge HUD", "Anchor status groups to widescreen edges.", T, 0,
         1, 1, 0},
        {"display.menu_dim", "Display", "Game dimming", "How dark the game gets behind a menu.", R, 0, 100,
         10, 0},
        {"display.menu_opacity", "Display", "Menu opacity", "How solid the menus' backgrounds are.", R, 0,
         100, 10, 0},
        {"graphics.integer_scale", "Graphics", "Integer scaling",
         "Snap output to whole native-pixel multiples.", T, 0, 1, 1, 0},
        {"graphics.linear_filter", "Graphics", "Linear filter", "Smooth the final game image.", T, 0, 1, 1,
         0},
        {"graphics.texture_filter", "Graphics", "Texture filtering", "Choose nearest or linear sampling.", C,
         0, 1, 1, 2},
        {"graphics.fmv_filter", "Graphics", "FMV filtering", "Choose how full-motion video is scaled up.", C,
         0, 3, 1, 4},
        {"graphics.resolution_scale", "Graphics", "Resolution scale",
         "Set the internal rendering resolution.", R, 1, 8, 1, 0},
        {"graphics.color_correction", "Graphics", "Color correction",
         "Use display-aware handheld color correction.", T, 0, 1, 1, 0},
        {"graphics.lcd_ghosting", "Graphics", "LCD ghosting", "Simulate the original LCD response.", T, 0, 1,
         1, 0},
        {"audio.enabled", "Audio", "Audio", "Enable or mute game audio output.", T, 0, 1, 1, 0},
        {"audio.volume", "Audio", "Volume", "Set the in-game mixer volume.", R, 0, 100, 5, 0},
        {"system.resume", "System", "Resume game", "Close settings and return to the game.", A, 0, 0, 0, 0},
        {"system.state_slot", "System", "State slot", "The slot Save state and Load state use.", R, 1, 10, 1,
         0},
        {"system.save_state", "System", "Save state", "Save the current state.", A, 0, 0, 0, 0},
        {"system.load_state", "System", "Load state", "Load the current state slot.", A, 0, 0, 0, 0},
        {"system.pause_in_menu", "System", "Pause in menu", "Hold the game while a menu is open.", T, 0, 1, 1,
         0},
        {"system.reset", "System", "Reset game", "Reset the emulated machine.", A, 0, 0, 0, 0},
        {"system.return_to_launcher", "System", "Return to launcher",
         "Close the game, open the launcher. Press twice.", A, 0, 0, 0, 0},
        {"system.quit", "System", "Quit game", "Close the game. Press twice.", A, 0, 0, 0, 0},
    };
    FakePort port;
    UiPtr ui = standard(port, 0x3FFFFF, nullptr, 0, [](ZorvatRuntimeUiStandardConfig& c) {
        // Both options are needed for the three view modes in the table. With neither, the item
        // would offer Native alone.
        c.view_mode_options = ZORVAT_RUNTIME_UI_VIEW_FIXED_WIDESCREEN | ZORVAT_RUNTIME_UI_VIEW_ADAPTIVE;
    });
    ASSERT_TRUE(ui);
    // This has to stop the test, because the loop below indexes the model's items by the table's
    // length and would read past a shorter array.
    ASSERT_EQ(ui->config.item_count, std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const ZorvatRuntimeUiItem& item = ui->config.items[i];
        const Row& row = rows[i];
        EXPECT_STREQ(item.key, row.key);
        EXPECT_STREQ(item.section, row.section) << row.key;
        EXPECT_STREQ(item.label, row.label) << row.key;
        EXPECT_STREQ(item.help, row.help) << row.key;
        EXPECT_EQ(item.kind, row.kind) << row.key;
        EXPECT_EQ(item.min, row.min) << row.key;
        EXPECT_EQ(item.max, row.max) << row.key;
        EXPECT_EQ(item.step, row.step) << row.key;
        EXPECT_EQ(item.choice_count, row.choices) << row.key;
        // The prompts run parallel to the items: one entry per item, null where an action needs no
        // second press. The array can be indexed here because two items do have a prompt.
        const char* prompt = ui->owned_prompts[i];
        if (std::string(row.key) == "system.return_to_launcher") {
            EXPECT_STREQ(prompt, "Press again for the launcher");
        } else if (std::string(row.key) == "system.quit") {
            EXPECT_STREQ(prompt, "Press again to quit");
        } else {
            EXPECT_EQ(prompt, nullptr) << row.key;
        }
    }
    // Compares addresses, not text: the item has to point at the shared label table itself.
    EXPECT_EQ(ui->config.items[0].choice_labels, kFullscreenChoices);
    EXPECT_STREQ(kFullscreenChoices[1], "Borderless");
    EXPECT_EQ(ui->config.items[8].choice_labels, kTextureFilterChoices);
    EXPECT_EQ(ui->config.items[9].choice_labels, kFmvFilterChoices);
    EXPECT_STREQ(kFmvFilterChoices[3], "Bicubic");
    // These labels depend on the configured options and names, so they are compared by content
    // instead of by address.
    const ZorvatRuntimeUiItem& view = ui->config.items[2];
    EXPECT_EQ(std::vector<std::string>(view.choice_labels, view.choice_labels + 3),
              (std::vector<std::string>{"Native", "16:9 fixed", "Adaptive"}));
    EXPECT_EQ(std::vector<int32_t>(view.choice_values, view.choice_values + 3),
              (std::vector<int32_t>{0, 1, 2}));
}

TEST(RuntimeUiStandard, ThisPortsMaskGivesItsRowsAndSections) {
    // One extra uses a section that the standard items already have and two bring new ones, to
    // show how both cases are placed.
    const ZorvatRuntimeUiItem extras[] = {test::toggle("cyc.one", "Mods"), test::toggle("cyc.two", "System"),
                                          test::action("cyc.quit", "Game")};
    FakePort port;
    // 0x1C13 sets bits 0, 1, 4, 10, 11 and 12, which gives six standard items. The three extras
    // follow them in their own order, even cyc.two, whose section is System.
    UiPtr ui = standard(port, 0x1C13, extras, 3);
    ASSERT_TRUE(ui);
    EXPECT_EQ(keys(ui.get()),
              (std::vector<std::string>{"display.fullscreen", "display.window_scale",
                                        "graphics.integer_scale", "audio.enabled", "audio.volume",
                                        "system.resume", "cyc.one", "cyc.two", "cyc.quit"}));
    std::vector<std::string> names;
    for (uint64_t s = 0; s < ui->section_count; ++s)
        names.push_back(ui->sections[s]);
    // Sections are listed once, in order of first appearance. Nine items give six names, because
    // cyc.two joins the System section that system.resume has already opened.
    EXPECT_EQ(names, (std::vector<std::string>{"Display", "Graphics", "Audio", "System", "Mods", "Game"}));
    EXPECT_EQ(ui->owned_prompts, nullptr) << "no confirmed action, no prompt array";
    // The standard items and the extras end up in one array that the model owns, not in the
    // caller's array.
    EXPECT_EQ(ui->owned_items, ui->config.items);
}

TEST(RuntimeUiStandard, OptionsAndMaximaShapeTheItems) {
    FakePort port;
    // This is the previous test's mask plus bit 2, which adds the view mode as the third item. No
    // view option is set, so only the native choice remains.
    UiPtr native = standard(port, 0x1C17);
    ASSERT_TRUE(native);
    const ZorvatRuntimeUiItem& view = native->config.items[2];
    ASSERT_STREQ(view.key, "display.view_mode");
    ASSERT_EQ(view.choice_count, 1u);
    EXPECT_STREQ(view.choice_labels[0], "Native");
    EXPECT_EQ(view.choice_values[0], 0);

    UiPtr adaptive =
        standard(port, ZORVAT_RUNTIME_UI_STD_VIEW_MODE, nullptr, 0, [](ZorvatRuntimeUiStandardConfig& c) {
            c.view_mode_options = ZORVAT_RUNTIME_UI_VIEW_ADAPTIVE;
            c.native_label = "Plain";
            c.adaptive_label = "Live";
        });
    const ZorvatRuntimeUiItem& two = adaptive->config.items[0];
    ASSERT_EQ(two.choice_count, 2u);
    EXPECT_STREQ(two.choice_labels[1], "Live");
    // The value names the mode and is not the position in the list: without the fixed mode,
    // adaptive moves to index 1 but keeps the value 2.
    EXPECT_EQ(two.choice_values[1], 2);
    EXPECT_STREQ(two.choice_labels[0], "Plain");

    // A maximum of zero or less selects the default, so 0 gives 8 window scales and -3 gives 10
    // state slots, while the positive 4 is taken as it is.
    UiPtr maxima = standard(port, 0x200082, nullptr, 0, [](ZorvatRuntimeUiStandardConfig& c) {
        c.window_scale_max = 0;
        c.resolution_scale_max = 4;
        c.state_slot_max = -3;
    });
    EXPECT_EQ(
        keys(maxima.get()),
        (std::vector<std::string>{"display.window_scale", "graphics.resolution_scale", "system.state_slot"}));
    EXPECT_EQ(maxima->config.items[0].max, 8);
    EXPECT_EQ(maxima->config.items[1].max, 4);
    EXPECT_EQ(maxima->config.items[2].min, 1);
    EXPECT_EQ(maxima->config.items[2].max, 10);

    UiPtr look = standard(port, ZORVAT_RUNTIME_UI_STD_MENU_LOOK);
    EXPECT_EQ(keys(look.get()), (std::vector<std::string>{"display.menu_dim", "display.menu_opacity"}));
}

TEST(RuntimeUiStandard, NothingToBuildIsNoModel) {
    FakePort port;
    EXPECT_EQ(zorvat_runtime_ui_create_standard(nullptr), nullptr);
    EXPECT_FALSE(standard(port, 0));
    // Sets bits 40 to 47. The mask is not zero, but no item comes of it, so the result is the same
    // as for an empty mask.
    EXPECT_FALSE(standard(port, 0xFFull << 40)) << "only bits without a meaning";
    const ZorvatRuntimeUiItem extras[] = {test::toggle("x", "X")};
    UiPtr spare = standard(port, 0xFFull << 40, extras, 1);
    ASSERT_TRUE(spare) << "spare records, one item";
    // The count is of items built, not of mask bits set: eight bits without an item and one extra
    // make 1.
    EXPECT_EQ(spare->config.item_count, 1u);
}

} // namespace
