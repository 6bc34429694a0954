// The NES rows of the in-game menu against a fake host and a fake mod provider: which rows exist, what each
// reads and writes, the quit arm, and the mod rows with their commit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hardware/cyc_machine.h"
#include "host/game/cyc_host_extras.h"
#include "tests/support/ui_fakes.h"
#include "tests/ui/fake_disk.h"
#include "tests/ui/overlay_fixture.h"

namespace {

using test::FakeHost;

// The names are copied into strings so that the tests compare them by text and in order; comparing
// the raw pointers would only test addresses.
std::vector<std::string> sections(const ZorvatRuntimeUi* ui) {
    std::vector<std::string> names;
    for (uint64_t s = 0; s < ui->section_count; ++s)
        names.push_back(ui->sections[s]);
    return names;
}

// A linear search for the first row whose key has this text. Rows without a key are passed over,
// and null comes back when none matches, so callers that dereference the result count on the row
// being there.
const ZorvatRuntimeUiItem* item_of(const ZorvatRuntimeUi* ui, const std::string& key) {
    for (uint64_t i = 0; i < ui->config.item_count; ++i)
        if (ui->config.items[i].key && key == ui->config.items[i].key) return &ui->config.items[i];
    return nullptr;
}

// Opens the item's section and selects its row, as a player would with the arrows.
void select(ZorvatRuntimeUi* ui, const std::string& key) {
    const ZorvatRuntimeUiItem* item = item_of(ui, key);
    // An ASSERT in a helper returns from the helper alone: the calling test runs on with the old
    // selection, but is marked as failed.
    ASSERT_NE(item, nullptr) << key;
    // The section is opened only when the menu is closed, shows its section list or shows another
    // section. A second select() of the same row therefore stays on the page, which the two
    // presses of the quit test need.
    if (!zorvat_runtime_ui_is_open(ui) || !ui->in_section ||
        std::string(ui->sections[ui->section]) != item->section) {
        ASSERT_EQ(zorvat_runtime_ui_open_section(ui, item->section), 1) << item->section;
    }
    // ui->selected counts rows of the open page, not entries of config.items, so the row is found
    // by comparing item pointers. If the page does not list the item, the selection stays as it
    // was.
    for (uint64_t r = 0; r < zorvat_runtime_ui_page_entry_count(ui); ++r)
        if (zorvat_runtime_ui_page_entry(ui, r, nullptr, 0) == item) ui->selected = r;
}

// The read's return code is ignored; -99 is what shows if nothing was written. It must stay a
// number that no row can hold: -1 would not do, as it is the disk row's value for an empty drive.
int32_t value_of(const ZorvatRuntimeUi* ui, const std::string& key) {
    int32_t value = -99;
    zorvat_runtime_ui_current_value(ui, item_of(ui, key), &value);
    return value;
}

// Each feature gets the same package id, which the mod test expects to see in the logged calls.
// snprintf cuts a text too long for its field and still ends it with a zero.
ZorvatLauncherCModFeature feature(const char* id, const char* name, int enabled) {
    ZorvatLauncherCModFeature f{};
    std::snprintf(f.package_id, sizeof f.package_id, "moss.pack");
    std::snprintf(f.feature_id, sizeof f.feature_id, "%s", id);
    std::snprintf(f.feature_name, sizeof f.feature_name, "%s", name);
    std::snprintf(f.description, sizeof f.description, "About %s", name);
    f.enabled = enabled;
    return f;
}

// In these tests kind 0 is a switch with the text "true", kind 1 a choice whose entries come from
// mods.choices, and kind 2 a number with limits. The limits are 64-bit so that a test can pass
// ones that a 32-bit row cannot hold.
ZorvatLauncherCModOption option(const char* id, int kind, const char* value, int64_t min = 0,
                                int64_t max = 0) {
    ZorvatLauncherCModOption o{};
    std::snprintf(o.option_id, sizeof o.option_id, "%s", id);
    std::snprintf(o.label, sizeof o.label, "Option %s", id);
    std::snprintf(o.value, sizeof o.value, "%s", value);
    o.kind = kind;
    o.min = min;
    o.max = max;
    o.step = 1;
    return o;
}

// The menu, the Zapper port and the fake drive are shared by the whole process, while host and
// mods belong to one test. Each test fills in host.record before it creates the menu, because the
// set of rows is settled at creation.
struct Overlay : testing::Test {
    FakeHost host;
    test::FakeModProvider mods;
    // Runs after a failed ASSERT too, so no menu, Zapper or disk state reaches the next test. The
    // host and mods members still exist at this point and are destroyed only afterwards.
    void TearDown() override {
        cyc_ui_menu_destroy();
        cyc_zapper_attach(0);
        test::FakeDisk::drive().reset();
    }
    // Call this before cyc_ui_menu_create.
    void with_mods() {
        mods.features = {feature("lanterns", "Brighter lanterns", 1), feature("plain", "Plain feature", 0)};
        // Options without a row take no number: glow, count, colour and huge become cyc.mod.1 to
        // cyc.mod.4, and the plain feature follows directly as cyc.mod.5.
        mods.options["lanterns"] = {option("glow", 0, "true"),
                                    option("count", 2, "3", 1, 9),
                                    option("colour", 1, "blue"),
                                    option("empty", 1, "x"),
                                    option("huge", 2, "5", 0, int64_t(1) << 32),
                                    option("inverted", 2, "5", int64_t(3000000000), 10)};
        mods.options["plain"] = {};
        // The order here sets the row's values: red is 0 and blue is 1.
        mods.choices["colour"] = {{"red", "Red"}, {"blue", "Blue"}};
        mods.choices["empty"] = {};
        host.record.mod_provider = &mods.table;
    }
};

TEST_F(Overlay, SectionsFollowWhatTheHostOffers) {
    cyc_zapper_attach(2);
    with_mods();
    ZorvatRuntimeUi* ui = cyc_ui_menu_create(&host.record);
    ASSERT_TRUE(ui);
    EXPECT_EQ(sections(ui), (std::vector<std::string>{"Display", "Graphics", "Audio", "System", "Controls",
                                                      "Mods", "Zapper"}));
    EXPECT_STREQ(ui->config.subtitle, "NES");
    EXPECT_STREQ(ui->config.theme_id, "nes");
    EXPECT_STREQ(ui->config.select_label, "Enter / A");
    EXPECT_STREQ(ui->config.back_label, "Backspace / B");
    EXPECT_EQ(ui->config.get_text, nullptr);

    std::vector<std::string> keys;
    // Building a string from a null key is undefined, so this loop relies on each row having a
    // key.
    for (uint64_t i = 0; i < ui->config.item_count; ++i)
        keys.push_back(ui->config.items[i].key);
    // The whole list is compared, so a row added, dropped or moved fails here. cyc.shortcut.0
    // belongs to the disk drive and is missing without one; the other shortcuts keep their numbers
    // all the same.
    const std::vector<std::string> expected = {
        "display.fullscreen", "display.window_scale", "graphics.integer_scale", "audio.enabled",
        "audio.volume", "system.resume", "audio.synthesis", "cyc.scaling_filter", "cyc.vsync",
        "cyc.shortcut.1", "cyc.shortcut.2", "cyc.shortcut.3", "cyc.shortcut.4", "cyc.shortcut.5",
        "cyc.shortcut.6",
        // lanterns and 4 of its options (a choice without choices and limits that cross get no row), then the
        // plain feature, which has none
        "cyc.mod.0", "cyc.mod.1", "cyc.mod.2", "cyc.mod.3", "cyc.mod.4", "cyc.mod.5", "cyc.zapper.mouse",
        "cyc.zapper.crosshair", "cyc.quit", "cyc.states", "cyc.rewind"};
    EXPECT_EQ(keys, expected);
    EXPECT_STREQ(item_of(ui, "cyc.mod.0")->label, "Brighter lanterns");
    // An option's row names its feature in the help text, while the feature's own row has that
    // name as its label.
    EXPECT_STREQ(item_of(ui, "cyc.mod.1")->help, "Brighter lanterns");
    EXPECT_EQ(item_of(ui, "cyc.mod.3")->choice_count, 2u) << "the choice option";
    EXPECT_STREQ(item_of(ui, "cyc.mod.3")->choice_labels[1], "Blue");
    // An option limit beyond 32 bits is held at the 32-bit end, not cut to its low bits (2^32 would be 0).
    EXPECT_EQ(item_of(ui, "cyc.mod.4")->max, INT32_MAX);
    EXPECT_STREQ(item_of(ui, "cyc.mod.5")->label, "Plain feature") << "3e9 > 10: no row for 'inverted'";
    EXPECT_STREQ(item_of(ui, "cyc.shortcut.1")->label, "Menu: ESCAPE / RB");
    EXPECT_EQ(zorvat_runtime_ui_item_enabled(ui, item_of(ui, "cyc.shortcut.3")), 0);

    // Rows are not added or removed on a living menu: it is destroyed, the host changed and a new
    // one created. Pointers from the old menu, such as those item_of returned, must not be used
    // after this.
    cyc_ui_menu_destroy();
    cyc_zapper_attach(0);
    host.record.mod_provider = nullptr;
    ui = cyc_ui_menu_create(&host.record);
    EXPECT_EQ(sections(ui), (std::vector<std::string>{"Display", "Graphics", "Audio", "System", "Controls"}));
}

TEST_F(Overlay, DiskRowsWorkTheDrive) {
    test::FakeDisk& disk = test::FakeDisk::drive();
    // Four sides make two disks, and with "Empty" in front the row has five choices. A choice's
    // value is its index less one: index 0 is -1 for the empty drive, index 4 is side 3, "Disk 2
    // Side B".
    disk.sides = 4;
    disk.inserted = 0;
    disk.motor = true;
    host.record.disk_system = 1;
    ZorvatRuntimeUi* ui = cyc_ui_menu_create(&host.record);
    ASSERT_TRUE(ui);
    EXPECT_EQ(sections(ui),
              (std::vector<std::string>{"Display", "Graphics", "Audio", "System", "Disk Drive", "Controls"}));
    EXPECT_STREQ(ui->config.subtitle, "FAMICOM DISK SYSTEM");
    // This pointer serves the whole test, since a refresh changes the row's help in place and does
    // not rebuild the list.
    const ZorvatRuntimeUiItem* side = item_of(ui, "cyc.disk.side");
    ASSERT_TRUE(side && item_of(ui, "cyc.disk.next") && item_of(ui, "cyc.shortcut.0"));
    ASSERT_EQ(side->choice_count, 5u);
    EXPECT_STREQ(side->choice_labels[0], "Empty");
    EXPECT_STREQ(side->choice_labels[4], "Disk 2 Side B");
    EXPECT_EQ(side->choice_values[4], 3);
    EXPECT_STREQ(item_of(ui, "cyc.shortcut.0")->label, "Disk (show / swap side): D / LB");
    EXPECT_STREQ(side->help, "Motor on.");
    EXPECT_STREQ(item_of(ui, "cyc.disk.eject")->label, "Eject the disk");
    EXPECT_EQ(value_of(ui, "cyc.disk.side"), 0);

    // Presses a row as the player would, then refreshes, so that the labels and help checked next
    // describe the drive as the press left it.
    const auto press = [&](const char* key) {
        select(ui, key);
        cyc_ui_nav(ZORVAT_RUNTIME_UI_INPUT_ACCEPT, 0);
        cyc_ui_menu_refresh();
    };
    // Eject, then the same row puts the side that was in back.
    press("cyc.disk.eject");
    EXPECT_EQ(value_of(ui, "cyc.disk.side"), -1);
    EXPECT_STREQ(side->help, "The drive is empty.");
    // The ejected side is remembered: side 0 is offered by name, and the next press logs "insert
    // 0".
    EXPECT_STREQ(item_of(ui, "cyc.disk.eject")->label, "Insert Disk 1 Side A");
    press("cyc.disk.eject");
    EXPECT_EQ(disk.log, (std::vector<std::string>{"eject 0", "insert 0"}));

    // With no disk message up the swap row presses the shortcut twice: show, then swap.
    disk.log.clear();
    press("cyc.disk.next");
    EXPECT_EQ(disk.log, (std::vector<std::string>{"peek", "swap"}));
    EXPECT_EQ(value_of(ui, "cyc.disk.side"), 1) << "the target while the swap runs";
    EXPECT_STREQ(side->help, "Swapping: the drive is empty for a moment.");
    // The label follows the swap and not the drive, which is empty at this moment: during a swap
    // the row acts as a cancel, not as an insert.
    EXPECT_STREQ(item_of(ui, "cyc.disk.eject")->label, "Eject the disk");
    host.clock += 100; // the message still shows: one press swaps on
    press("cyc.disk.next");
    EXPECT_EQ(disk.log, (std::vector<std::string>{"peek", "swap", "swap"}));
    EXPECT_EQ(value_of(ui, "cyc.disk.side"), 2);
    press("cyc.disk.eject");
    EXPECT_EQ(disk.log.back(), "cancel") << "eject during a swap cancels it";

    // The side row: a side swaps to it, "Empty" ejects. Neither is a setting.
    disk.log.clear();
    disk.inserted = 1;
    host.applies = 0;
    // set_value is called directly, past the menu's navigation. It answers 1 for a value taken and
    // 0 for one refused; with four sides only 0 to 3 and -1 are valid, and the refused 7 leaves no
    // entry in the log.
    EXPECT_EQ(ui->config.set_value(ui->config.user_data, side, 3), 1);
    EXPECT_EQ(ui->config.set_value(ui->config.user_data, side, 7), 0) << "no such side";
    // The test ends the swap by hand and puts side 2 in. With a swap still running, an eject would
    // be logged as a cancel.
    disk.swapping = false;
    disk.inserted = 2;
    EXPECT_EQ(ui->config.set_value(ui->config.user_data, side, -1), 1);
    EXPECT_EQ(disk.log, (std::vector<std::string>{"choose 3", "eject 2"}));
    EXPECT_EQ(host.applies, 0);

    disk.inserted = 1;
    disk.writing = true;
    // The fake's fields were set directly, with no press to refresh the rows, so the help text has
    // to be brought up to date here.
    cyc_ui_menu_refresh();
    EXPECT_STREQ(side->help, "Waiting for the disk write to finish.");
    disk.writing = false;
    disk.motor = false;
    cyc_ui_menu_refresh();
    EXPECT_STREQ(side->help, "Motor off.");
}

TEST_F(Overlay, RowsReadAndWriteTheSettings) {
    ZorvatRuntimeUi* ui = cyc_ui_menu_create(&host.record);
    host.settings.synthesis = 0;
    // An unknown synthesis is refused outright, whereas the out-of-range values in the table below
    // are brought to a valid one and accepted.
    EXPECT_EQ(ui->config.set_value(ui->config.user_data, item_of(ui, "audio.synthesis"), 2), 0);
    EXPECT_EQ(host.settings.synthesis, 0) << "synthesis 2 is refused";
    EXPECT_EQ(host.applies, 0);

    // The pointer to member lets one table cover different settings: the row is written by its key
    // and the result read from the field named beside it.
    struct Case {
        const char* key;
        int32_t value;
        int32_t CycSettings::*field;
        int32_t stored;
    };
    // Fullscreen is held to 0 to 2, the window scale to 1 to 8 and the volume to at most 100; for
    // vsync even -3 counts as on. The filter row drives two flags, so each of its values is
    // written twice to check both. The cases share one settings record and run in order: filter 1
    // has to clear the sharp flag that filter 2 set.
    const Case cases[] = {
        {"display.fullscreen", 7, &CycSettings::fullscreen, 2},
        {"display.fullscreen", -1, &CycSettings::fullscreen, 0},
        {"display.window_scale", 12, &CycSettings::window_scale, 8},
        {"display.window_scale", 0, &CycSettings::window_scale, 1},
        {"graphics.integer_scale", 5, &CycSettings::integer_scale, 1},
        {"cyc.vsync", -3, &CycSettings::vsync, 1},
        {"audio.enabled", 0, &CycSettings::audio_enabled, 0},
        {"audio.volume", 130, &CycSettings::volume, 100},
        {"audio.synthesis", 1, &CycSettings::synthesis, 1},
        {"cyc.scaling_filter", 2, &CycSettings::sharp_filter, 1},
        {"cyc.scaling_filter", 2, &CycSettings::linear_filter, 0},
        {"cyc.scaling_filter", 1, &CycSettings::linear_filter, 1},
        {"cyc.scaling_filter", 1, &CycSettings::sharp_filter, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui->config.set_value(ui->config.user_data, item_of(ui, c.key), c.value), 1) << c.key;
        EXPECT_EQ(host.settings.*c.field, c.stored) << c.key << " = " << c.value;
    }
    host.settings.sharp_filter = 1;
    host.settings.linear_filter = 1;
    EXPECT_EQ(value_of(ui, "cyc.scaling_filter"), 2) << "sharp wins";
    EXPECT_EQ(ui->config.set_value(ui->config.user_data, item_of(ui, "cyc.quit"), 1), 0) << "not a value";

    // Through the menu a change applies and saves once.
    host.applies = host.saves = 0;
    // One press to the right moves the volume by 5, from 50 to 55.
    host.settings.volume = 50;
    select(ui, "audio.volume");
    cyc_ui_nav(ZORVAT_RUNTIME_UI_INPUT_RIGHT, 0);
    EXPECT_EQ(host.settings.volume, 55);
    EXPECT_EQ(host.applies, 1);
    EXPECT_EQ(host.saves, 1);
    EXPECT_STREQ(ui->status, "Saved");

    // The row's state is worked out when asked: the setting changes under a living menu and no
    // refresh is needed. Any window scale would have no effect to show in fullscreen, so the row
    // is greyed.
    host.settings.fullscreen = 1;
    EXPECT_EQ(zorvat_runtime_ui_item_enabled(ui, item_of(ui, "display.window_scale")), 0);
    host.settings.fullscreen = 0;
    EXPECT_EQ(zorvat_runtime_ui_item_enabled(ui, item_of(ui, "display.window_scale")), 1);
}

TEST_F(Overlay, QuitWantsTwoPressesWithinOneVisit) {
    ZorvatRuntimeUi* ui = cyc_ui_menu_create(&host.record);
    const auto press_quit = [&] {
        select(ui, "cyc.quit");
        cyc_ui_nav(ZORVAT_RUNTIME_UI_INPUT_ACCEPT, 0);
    };
    press_quit();
    EXPECT_STREQ(ui->status, "Press again to quit");
    // The fake clock moves only when the test moves it, so the limit is tested to the millisecond:
    // 2,999 ms after the first press still quits, 3,000 ms does not.
    host.clock += 2999;
    press_quit();
    EXPECT_EQ(host.quits, 1) << "within 2,999 ms";

    cyc_ui_toggle_menu();
    cyc_ui_toggle_menu();
    host.clock = 50000;
    press_quit();
    // The press at 53,000 comes too late for the one at 50,000, so it counts as a first press and
    // arms the row again, as the status shows.
    host.clock += 3000;
    press_quit();
    EXPECT_EQ(host.quits, 1) << "3,000 ms is too late";
    EXPECT_STREQ(ui->status, "Press again to quit");

    host.clock += 10;
    // The row was armed at 53,000 and the clock now reads 53,010, well within the limit. Only the
    // closing can make the next press a first one; the quit then comes with the press at 53,020.
    cyc_ui_toggle_menu(); // closing between the presses disarms
    cyc_ui_toggle_menu();
    press_quit();
    EXPECT_EQ(host.quits, 1) << "a new visit needs two new presses";
    host.clock += 10;
    press_quit();
    EXPECT_EQ(host.quits, 2);
}

TEST_F(Overlay, ModRowsWriteThroughTheProviderAndCommit) {
    with_mods();
    ZorvatRuntimeUi* ui = cyc_ui_menu_create(&host.record);
    EXPECT_EQ(value_of(ui, "cyc.mod.0"), 1);
    EXPECT_EQ(value_of(ui, "cyc.mod.1"), 1) << "\"true\"";
    EXPECT_EQ(value_of(ui, "cyc.mod.2"), 3);
    EXPECT_EQ(value_of(ui, "cyc.mod.3"), 1) << "blue is the second choice";
    EXPECT_EQ(zorvat_runtime_ui_item_enabled(ui, item_of(ui, "cyc.mod.2")), 1);
    // The plain feature is switched off, yet its own row stays usable, or it could not be switched
    // on from the menu.
    EXPECT_EQ(zorvat_runtime_ui_item_enabled(ui, item_of(ui, "cyc.mod.5")), 1) << "a feature row";

    // Creating the menu and reading its values also call the provider, so the log is emptied just
    // before the press under test.
    mods.log.clear();
    select(ui, "cyc.mod.3");
    cyc_ui_nav(ZORVAT_RUNTIME_UI_INPUT_RIGHT, 0);
    std::vector<std::string> writes;
    // Only the three reading calls are left out. Any other call would appear in the list, which
    // therefore proves one write followed by one commit, in that order.
    for (const test::FakeCall& call : mods.log.calls())
        if (call.slot != "feature_count" && call.slot != "feature_get" && call.slot != "feature_option_get")
            writes.push_back(call.slot + "(" + call.arguments + ")");
    // Blue is the last choice, so a step to the right wraps round to red. The provider receives
    // the choice's id, "red", and not its index or its label.
    EXPECT_EQ(writes, (std::vector<std::string>{"feature_set_option(moss.pack|lanterns|colour|red)",
                                                "commit(lantern.nes)"}));
    EXPECT_EQ(host.mods_changed, 1);
    EXPECT_STREQ(ui->status, "Saved");

    // A commit that fails puts the old value back through the same slot, so that the catalog and the game
    // agree.
    mods.answers["commit"] = 0;
    mods.error_text = "the image is busy";
    mods.log.clear();
    cyc_ui_nav(ZORVAT_RUNTIME_UI_INPUT_RIGHT, 0);
    writes.clear();
    for (const test::FakeCall& call : mods.log.calls())
        if (call.slot == "feature_set_option" || call.slot == "commit") writes.push_back(call.arguments);
    // The row starts from blue again: red is written, the commit fails and blue is written back.
    // No second commit follows the write-back.
    EXPECT_EQ(writes, (std::vector<std::string>{"moss.pack|lanterns|colour|red", "lantern.nes",
                                                "moss.pack|lanterns|colour|blue"}));
    EXPECT_STREQ(ui->status, "the image is busy");
    // The count stays at 1 from the first press: the host is told of a change only when the commit
    // succeeds.
    EXPECT_EQ(host.mods_changed, 1);

    // A set that fails reports the provider's words, or the port's own.
    mods.answers["feature_set_option"] = 0;
    mods.error_text = "";
    cyc_ui_nav(ZORVAT_RUNTIME_UI_INPUT_RIGHT, 0);
    EXPECT_STREQ(ui->status, "The mod setting was not applied");

    // Options of a disabled feature are greyed.
    mods.features[0].enabled = 0;
    // The feature's state is read from the provider at the time of the call, so the options grey
    // without a new menu.
    EXPECT_EQ(zorvat_runtime_ui_item_enabled(ui, item_of(ui, "cyc.mod.2")), 0);
}

TEST_F(Overlay, StatesRowsFollowTheHostsCallbacks) {
    ZorvatRuntimeUi* ui = cyc_ui_menu_create(&host.record);
    EXPECT_EQ(zorvat_runtime_ui_item_enabled(ui, item_of(ui, "cyc.states")), 1);
    host.record.states_available = [] { return false; };
    cyc_ui_menu_destroy();
    ui = cyc_ui_menu_create(&host.record);
    EXPECT_EQ(zorvat_runtime_ui_item_enabled(ui, item_of(ui, "cyc.rewind")), 0);
    // This time no callback answers false; the host lacks the one that restores a state from
    // memory, and that greys the row as well.
    host.record.states_available = nullptr;
    host.record.restore_state_from_memory = nullptr;
    cyc_ui_menu_destroy();
    ui = cyc_ui_menu_create(&host.record);
    EXPECT_EQ(zorvat_runtime_ui_item_enabled(ui, item_of(ui, "cyc.states")), 0);
    // Opening the panel directly is refused too, so a caller that bypasses the greyed row does not
    // get in.
    EXPECT_EQ(cyc_ui_open_states(0), false);
}

} // namespace

namespace {

// A game with rows of its own, two view modes and an overlay.
struct Game {
    int32_t value = 3;
    int actions = 0;
    bool overlay = false;
    bool enabled = true;
    int32_t view = 0;
};
// The handlers below are plain functions that ignore their user pointer, so the game's state has
// to be global.
Game s_game;

int game_get(void*, const ZorvatRuntimeUiItem*, int32_t* value) {
    *value = s_game.value;
    return 1;
}
int game_set(void*, const ZorvatRuntimeUiItem*, int32_t value) {
    s_game.value = value;
    return 1;
}
// Opens the overlay as a side effect, which lets the test watch the menu give way to it.
int game_action(void*, const ZorvatRuntimeUiItem*) {
    ++s_game.actions;
    s_game.overlay = true;
    return 1;
}
// One flag answers for both of the game's rows, so the test must set it back before it can press
// moss.map.
int game_enabled(void*, const ZorvatRuntimeUiItem*) {
    return s_game.enabled;
}

TEST_F(Overlay, GameRowsAndViewModesGoThroughTheGamesTables) {
    // The state is global and would otherwise carry over when the test is run again in the same
    // process.
    s_game = {};
    static const ZorvatRuntimeUiItem rows[] = {
        {.key = "moss.speed",
         .section = "Game",
         .label = "Speed",
         .kind = ZORVAT_RUNTIME_UI_RANGE,
         .min = 1,
         .max = 5,
         .step = 1},
        {.key = "moss.map", .section = "Game", .label = "Map", .kind = ZORVAT_RUNTIME_UI_ACTION},
    };
    // The order is get, set, action, enabled. The last two have the same signature, so swapping
    // them would still compile.
    static const ZorvatRuntimeUiCallbacks handlers = {game_get, game_set, game_action, game_enabled};
    CycHostExtras extras{};
    extras.menu_rows = rows;
    // This count is kept by hand and must match the rows array.
    extras.menu_row_count = 2;
    extras.menu_row_handlers = &handlers;
    extras.view_mode_count = 2;
    extras.view_mode = [](void*) { return s_game.view; };
    // A refused mode leaves the game's view as it was. The menu has to heed the answer, or the
    // saved setting and the game would differ.
    extras.set_view_mode = [](void*, int32_t mode) {
        if (mode > 1) return false;
        s_game.view = mode;
        return true;
    };
    extras.overlay_open = [](void*) { return s_game.overlay; };
    host.record.extras = &extras;
    ZorvatRuntimeUi* ui = cyc_ui_menu_create(&host.record);
    ASSERT_TRUE(ui);
    EXPECT_EQ(sections(ui),
              (std::vector<std::string>{"Display", "Graphics", "Audio", "System", "Controls", "Game"}));
    const ZorvatRuntimeUiItem* view = item_of(ui, "display.view_mode");
    ASSERT_NE(view, nullptr) << "two view modes and a setter offer the view-mode row";
    EXPECT_EQ(view->choice_count, 2u);

    // The game's rows read and write through its table, and are not applied as settings.
    EXPECT_EQ(value_of(ui, "moss.speed"), 3);
    select(ui, "moss.speed");
    cyc_ui_nav(ZORVAT_RUNTIME_UI_INPUT_RIGHT, 0);
    EXPECT_EQ(s_game.value, 4);
    EXPECT_EQ(host.applies, 0);
    s_game.enabled = false;
    EXPECT_EQ(zorvat_runtime_ui_item_enabled(ui, item_of(ui, "moss.speed")), 0);
    s_game.enabled = true;

    // An action that opens the game's overlay closes the menu; the overlay then holds the input.
    select(ui, "moss.map");
    cyc_ui_nav(ZORVAT_RUNTIME_UI_INPUT_ACCEPT, 0);
    EXPECT_EQ(s_game.actions, 1);
    // The two queries differ: this one asks for the settings menu alone, while cyc_ui_menu_open
    // also counts the game's overlay.
    EXPECT_FALSE(cyc_ui_menu_settings_open());
    EXPECT_TRUE(cyc_ui_menu_open()) << "the game's overlay counts as a menu";
    cyc_ui_nav(ZORVAT_RUNTIME_UI_INPUT_OPEN, 0);
    EXPECT_FALSE(cyc_ui_menu_settings_open()) << "navigation is the overlay's";

    // The view mode: the game's setter must take it.
    s_game.overlay = false;
    // The call needs no open menu. Mode 1 is taken by the game and then stored in the settings;
    // mode 2 is turned down by the setter, so the stored mode stays 1.
    EXPECT_EQ(ui->config.set_value(ui->config.user_data, view, 1), 1);
    EXPECT_EQ(host.settings.view_mode, 1);
    EXPECT_EQ(value_of(ui, "display.view_mode"), 1);
    EXPECT_EQ(ui->config.set_value(ui->config.user_data, view, 2), 0);
    EXPECT_EQ(host.settings.view_mode, 1);
}

} // namespace
