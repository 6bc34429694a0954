// The parts of the controller pages beside the player panels, drawn offscreen: the N64 pak picker, pak
// cards and the "tpak" panel with the Transfer Pak body (file and catalog flows), the built-in controller's
// box and the peripheral slots.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <imgui_internal.h>
#include <string>
#include <vector>

#include "launcher/model/launcher_cards.h"
#include "launcher/pages/controllers/controllers.h"
#include "launcher/pages/home/home_layout.h"
#include "launcher/pages/home/home_page.h"
#include "launcher/pages/settings/panel_registry.h"
#include "launcher/run/launcher_run.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"
#include "tests/support/ui_harness.h"

namespace {

using test::FakePort;
using test::PortModel;

// The host's pak array is process-wide: every test leaves it as it found it.
struct HostPaks {
    // The array belongs to this object and the launcher is handed its address, so a HostPaks must
    // outlive the drawing that uses it; the destructor hands over a null pointer before the array
    // goes away.
    int32_t kinds[4] = {};
    // The argument is a set of bits: 1 offers the Transfer Pak alone and 3 offers the Rumble Pak
    // as well.
    explicit HostPaks(int offered) { zorvat_launcher_set_n64_pak_options(offered, kinds); }
    ~HostPaks() { zorvat_launcher_set_n64_pak_options(0, nullptr); }
};

// One body drawn in a window filling the display, as the home page or the controller panel draws it.
struct Page {
    // Declared first, so the ImGui harness is built before the other members and destroyed after
    // them.
    test::UiHarness ui;
    LauncherTheme theme{};
    LauncherModel* m;
    std::function<void(LauncherModel*, const LauncherTheme*)> body;
    // The global g_th is pointed at this object's own theme, so a Page must stay where it was
    // built, and two must not be alive at once: the first destructor to run would null the pointer
    // the other still draws with. The "n64" theme serves every test, including those whose port
    // describes another system.
    Page(LauncherModel* model, std::function<void(LauncherModel*, const LauncherTheme*)> what,
         int width = 1000, int height = 800)
        : ui(test::UiMode::Offscreen, width, height), m(model), body(std::move(what)) {
        launcher_theme_for_game(&theme, "n64");
        g_th = &theme;
    }
    ~Page() {
        g_th = nullptr;
        // The picker state is global too. Resetting it here keeps a picker left open by one test
        // from showing up in the next.
        g_picker = BuiltinPickerState();
    }
    // The closure holds `this` and reads `m` and `body` when it runs, so it is valid only as long
    // as the Page. The window is placed again on every frame and has no decoration, which leaves
    // the whole display, less the window padding, to the body.
    std::function<void()> draw() {
        return [this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
            ImGui::Begin("Body", nullptr, ImGuiWindowFlags_NoDecoration);
            body(m, &theme);
            ImGui::End();
        };
    }
    // Two frames by default, because ImGui sizes and places some things from what it measured the
    // frame before; tests with nested cards ask for three.
    void frames(int n = 2) { ui.frames(n, draw()); }
    // A plain substring search that minds case: "No cartridge" and "No Cartridge" are different
    // answers, and a short word also matches inside a longer text.
    bool shows(const std::string& text) const { return ui.texts().find(text) != std::string::npos; }
    static ImGuiWindow* child(const char* part) { return test::drawn_window(part); }
    // An item under the ids a page pushes, in the child window named by `window`.
    test::UiItem item(const char* window, std::initializer_list<const char*> ids, int port = -1) {
        // The id is rebuilt the way ImGui builds it: start from the window's id, hash in the
        // pushed integer, then each string in turn, every result seeding the next. The order
        // therefore has to match the order in which the page pushes its ids.
        ImGuiWindow* w = child(window);
        if (!w) return {};
        ImGuiID id = w->ID;
        // -1 means the page pushes no integer, while 0 is a real id. Pak cards push the port here
        // and peripheral slots push their row.
        if (port >= 0) id = ImHashData(&port, sizeof port, id);
        // ImHashStr starts over from the seed at "###", so "###choose" finds the ROM button
        // whatever text is shown before the marker.
        for (const char* part : ids)
            id = ImHashStr(part, 0, id);
        return ui.item_in(w, id, draw());
    }
    // An item that was not found gives false instead of a click at some stray position, so a test
    // can assert on the result or ignore it when the item may rightly be missing.
    bool click(const test::UiItem& item) {
        if (!item.found) return false;
        ui.click(item.rect.GetCenter().x, item.rect.GetCenter().y);
        frames(3);
        // The pointer is parked at the left edge after the click, so no hover highlight or tooltip
        // from the clicked item is left in the texts and pictures checked next.
        ui.move(1, 799);
        frames(2);
        return true;
    }
    bool click(const std::string& label) { return click(ui.item_labelled(label, draw())); }
    // Entry `index` of the open combo, whose items sit under their index.
    bool click_entry(int index, const char* label) {
        // ImGui names combo popups "##Combo_" and a number, so the prefix finds the open one
        // without knowing its depth. WasActive leaves out popups that were opened earlier and have
        // since closed, which stay in the window list.
        ImGuiWindow* popup = nullptr;
        for (ImGuiWindow* w : GImGui->Windows)
            if (w->WasActive && !strncmp(w->Name, "##Combo", 7)) popup = w;
        if (!popup) return false;
        // The index is hashed before the label, as a combo that pushes the index around each entry
        // does. Both have to be right, so a label at another position than expected is not found
        // and the click fails.
        const ImGuiID seed = ImHashData(&index, sizeof index, popup->ID);
        return click(ui.item_in(popup, ImHashStr(label, 0, seed), draw()));
    }
    void shot(const char* name) {
        // Pictures are written only when the environment variable names a directory. Without it no
        // additional frame is drawn, so a call to shot() changes nothing in an ordinary run.
        if (const char* dir = getenv("CONTROLLER_TEST_SHOTS"))
            test::UiHarness::write_png(ui.frame_and_capture(draw()), std::string(dir) + "/" + name);
    }
};

// Ends with a newline because tests append further description lines straight to it.
const char* const kN64 = "system = n64\nplayers = 4\npak_count = 4\ntpak_offered = 1\n";

// Two columns begin at exactly 610 pixels with a gap of 10, that is 300 + 10 + 300, and one pixel
// less leaves a single column. With no cards and no width the answer is still 1, so a caller can
// divide by it.
TEST(PakPanel, ColumnsOfTheTpakPanel) {
    EXPECT_EQ(pak_panel_columns(700, 10, 3), 2);
    EXPECT_EQ(pak_panel_columns(610, 10, 3), 2);
    EXPECT_EQ(pak_panel_columns(609, 10, 3), 1);
    EXPECT_EQ(pak_panel_columns(2000, 16, 3), 3) << "never more columns than cards";
    EXPECT_EQ(pak_panel_columns(0, 16, 0), 1);
}

// Three Transfer Pak ports in a 700-pixel panel: two cards on the first row, the third below.
TEST(PakPanel, ThreeTransferPakPortsMakeTwoRowsOfTitledCards) {
    FakePort port(kN64);
    // The settings are filled in before the model is built from the port. The checks at the end of
    // this test likewise build a new model after each change of settings.
    for (int p = 0; p < 3; ++p)
        port.settings.tpak_enabled[p] = 1;
    PortModel m(port);
    EXPECT_TRUE(avail_tpak(m.get()));
    Page page(m.get(), panel_tpak_draw, 700 + 16, 700); // 8 px of window padding each side
    page.frames(3);
    const char* const titles[] = {"PLAYER 1 - TRANSFER PAK", "PLAYER 2 - TRANSFER PAK",
                                  "PLAYER 3 - TRANSFER PAK", "PLAYER 4 - NONE"};
    // Every port has a title, also the fourth, whose pak kind is none; what it lacks is a card, as
    // the check for "/pk3_" below shows.
    for (int p = 0; p < 4; ++p) {
        char title[96];
        pak_card_title(m.get(), p, title, sizeof title);
        EXPECT_STREQ(title, titles[p]);
    }
    // Child window names carry the parent's name, a slash and a trailing "_" with the id, so
    // "/pk3_" matches this one card and nothing that merely contains the digits.
    EXPECT_EQ(Page::child("/pk3_"), nullptr);
    ImGuiWindow* cards[3] = {Page::child("/pk0_"), Page::child("/pk1_"), Page::child("/pk2_")};
    for (ImGuiWindow* card : cards)
        ASSERT_NE(card, nullptr);
    EXPECT_EQ(cards[0]->Pos.y, cards[1]->Pos.y);
    // Each card is (700 - 16) / 2 = 342 wide, which puts the second one 342 + 16 = 358 to the
    // right of the first. Anything above 300 shows it stands beside the first and does not overlap
    // it.
    EXPECT_GT(cards[1]->Pos.x, cards[0]->Pos.x + 300);
    EXPECT_GT(cards[2]->Pos.y, cards[0]->Pos.y);
    EXPECT_EQ(cards[2]->Pos.x, cards[0]->Pos.x);
    EXPECT_NEAR(cards[0]->Size.x, (700 - 16) / 2.0f, 1.0f);
    EXPECT_TRUE(page.shows("No cartridge"));
    EXPECT_TRUE(page.shows("No save selected"));
    page.shot("tpak_panel.png");

    // Without the description's Transfer Pak switch, or without a Transfer Pak port, there is no panel.
    port.settings = {};
    PortModel none(port);
    EXPECT_FALSE(avail_tpak(none.get()));
    // This description is kN64 without its tpak_offered line, so an enabled Transfer Pak on port 0
    // is not enough to bring up the panel.
    FakePort off("system = n64\nplayers = 4\npak_count = 4\n");
    off.settings.tpak_enabled[0] = 1;
    EXPECT_FALSE(avail_tpak(PortModel(off).get()));
}

// The home page draws the controller panel, with the chosen player's pak card, and the "tpak" panel in one
// column: each card is a window of its own, and the panel's cards keep their two rows.
TEST(PakPanel, TheControllerPanelsCardAndThePanelsCardsAreApart) {
    FakePort port(std::string(kN64) + "tpak_enabled = 1,1,1,0\n");
    PortModel m(port);
    Page page(
        m.get(),
        [](LauncherModel* model, const LauncherTheme* th) {
            // Both panels go into the same window in the same frame, so player 1's card is drawn
            // twice under one parent. Only different ids keep the two apart.
            panel_controller_draw(model, th);
            panel_tpak_draw(model, th);
        },
        700 + 16, 1400);
    page.frames(3);
    // The windows drawn whose own name (after the last "/") starts with `name`, in drawing order.
    auto windows = [](const char* name) {
        std::vector<ImGuiWindow*> found;
        for (ImGuiWindow* w : GImGui->Windows)
            if (w->Active &&
                strncmp(strrchr(w->Name, '/') ? strrchr(w->Name, '/') + 1 : w->Name, name, strlen(name)) == 0)
                found.push_back(w);
        return found;
    };
    const std::vector<ImGuiWindow*> first = windows("pak0_");
    // ImGui appends to an existing child when the same id is begun again in a frame, so cards
    // sharing an id would merge and only one window would be found here.
    ASSERT_EQ(first.size(), 2u) << "the player's card and the panel's";
    EXPECT_NE(first[0]->Pos.y, first[1]->Pos.y);
    // "pak0_" does not start with "pk", so this search finds other windows than the one above: one
    // for the controller panel's card and three for the panel's own.
    const std::vector<ImGuiWindow*> cards = windows("pk");
    ASSERT_EQ(cards.size(), 4u);
    // The panel's three cards come after the controller panel's, two on a row.
    ImGuiWindow* const* panel = &cards[1];
    EXPECT_EQ(panel[0]->Pos.y, panel[1]->Pos.y);
    EXPECT_GT(panel[2]->Pos.y, panel[0]->Pos.y);
    EXPECT_EQ(panel[2]->Pos.x, panel[0]->Pos.x);
    // The panel's first card must start below the bottom edge of the controller panel's card; the
    // one pixel allows for rounding.
    EXPECT_GT(panel[0]->Pos.y, cards[0]->Pos.y + cards[0]->Size.y - 1);
    page.shot("tpak_home_column.png");
}

// Without a registered array the picker still lists the Transfer Pak but not the Rumble Pak, and
// an array alone is not enough either: the bit for the Rumble Pak has to be set in what the host
// offers.
TEST(PakPicker, RumblePakOnlyWithTheHostsArrayAndItsBit) {
    struct Case {
        const char* what;
        int offered; // -1 no array
        bool rumble;
    };
    const Case cases[] = {{.what = "no array", .offered = -1, .rumble = false},
                          {.what = "array, Transfer Pak only", .offered = 1, .rumble = false},
                          {.what = "array, both", .offered = 3, .rumble = true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePort port(kN64);
        PortModel m(port);
        // A null pointer stands for the case without an array, where nothing is registered at all.
        // That case relies on every earlier HostPaks having withdrawn its own. The object lives
        // for one round of the loop and is destroyed after the Page, so the array is there for
        // every frame drawn.
        std::unique_ptr<HostPaks> host = c.offered >= 0 ? std::make_unique<HostPaks>(c.offered) : nullptr;
        Page page(m.get(),
                  [](LauncherModel* model, const LauncherTheme*) { pak_kind_picker(model, 1, 200); });
        page.frames();
        // The picker's ids hold no port number, unlike those of the cards, so item() is called
        // without one.
        ASSERT_TRUE(page.click(page.item("Body", {"pak", "##pakkind"}))) << "the picker";
        EXPECT_TRUE(page.shows("Transfer Pak"));
        EXPECT_EQ(page.shows("Rumble Pak"), c.rumble) << page.ui.texts();
        ASSERT_TRUE(page.click(c.rumble ? "Rumble Pak" : "Transfer Pak"));
        // Kind 2 is the Rumble Pak and 1 the Transfer Pak. The choice is made for port 1, the port
        // given to the picker in the body above.
        EXPECT_EQ(launcher_model_n64_pak_kind(m.get(), 1), c.rumble ? 2 : 1);
    }
}

TEST(TransferPak, BrowseClearAndTheBatterySaveWithoutACatalog) {
    test::TempDir dir;
    const std::string rom = (dir / "Red.gb").string(), save = (dir / "red.sav").string();
    // Both files are really written, because this description turns on tpak_file_checks.
    test::write_text(rom, "rom");
    test::write_text(save, "save");
    // The first three fields of the answer come back on the card as the name, the title and the
    // id: "Red Version", then "POKEMON RED" and "ID AAAE".
    FakePort port(std::string(kN64) +
                  "tpak_file_checks = 1\ntpak_inspect = Red Version | POKEMON RED | AAAE | 1 | 0 | 0 |");
    port.settings.tpak_enabled[0] = 1;
    PortModel m(port);
    test::FakeFileDialogs dialogs;
    Page page(m.get(),
              [](LauncherModel* model, const LauncherTheme* th) { draw_pak_card(model, th, 0, 400); });
    page.frames(3);
    EXPECT_TRUE(page.shows("No cartridge"));
    // The save's Browse waits for a usable cartridge.
    page.click(page.item("/pak0_", {"battery-save", "Browse"}, 0));
    EXPECT_TRUE(dialogs.calls().empty());

    // The answer is queued before the click, since the chooser is opened and answered while the
    // click's frames are drawn.
    dialogs.answer(rom);
    ASSERT_TRUE(page.click(page.item("/pak0_", {"cartridge", "Browse"}, 0)));
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, "Select Game Boy cartridge");
    EXPECT_EQ(dialogs.calls()[0].label, "Game Boy cartridge (.gb .gbc)");
    EXPECT_EQ(dialogs.calls()[0].patterns, (std::vector<std::string>{"*.gb", "*.gbc"}));
    EXPECT_STREQ(m->settings.tpak_rom[0], rom.c_str());
    page.frames();
    EXPECT_TRUE(page.shows("Red Version"));
    EXPECT_TRUE(page.shows("POKEMON RED  \xc2\xb7  ID AAAE"));
    // A usable cartridge with no save yet is already reported, because the port needs both before
    // it can be played.
    EXPECT_TRUE(page.shows("Battery save file unavailable"));

    dialogs.answer(save);
    ASSERT_TRUE(page.click(page.item("/pak0_", {"battery-save", "Browse"}, 0)));
    EXPECT_EQ(dialogs.calls().back().title, "Select battery save");
    EXPECT_EQ(dialogs.calls().back().label, "Game Boy battery save (.sav .srm)");
    EXPECT_STREQ(m->settings.tpak_save[0], save.c_str());
    page.frames();
    EXPECT_TRUE(page.shows("red.sav"));
    // The bare word is searched for, so a complaint about the cartridge would fail this check as
    // well as one about the save.
    EXPECT_FALSE(page.shows("unavailable"));
    // -1 means no port holds Play back, which needs both the cartridge and the save to be in
    // place.
    EXPECT_EQ(launcher_model_tpak_blocking_port(m.get()), -1);
    page.shot("tpak_card.png");

    // A cancelled chooser changes nothing; Clear empties the port and keeps its Transfer Pak.
    dialogs.cancel();
    page.click(page.item("/pak0_", {"cartridge", "Browse"}, 0));
    EXPECT_STREQ(m->settings.tpak_rom[0], rom.c_str());
    // Clearing the cartridge takes the save with it, although the button belongs to the
    // cartridge's part alone. The pak kind stays 1, so the port is now a Transfer Pak with nothing
    // in it and blocks Play again.
    ASSERT_TRUE(page.click(page.item("/pak0_", {"cartridge", "Clear"}, 0)));
    EXPECT_STREQ(m->settings.tpak_rom[0], "");
    EXPECT_STREQ(m->settings.tpak_save[0], "");
    EXPECT_EQ(launcher_model_n64_pak_kind(m.get(), 0), 1);
    // The footer names the port that keeps Play back.
    m->rom_selected = 1;
    // With a game chosen and its size text filled in, the empty Transfer Pak is the reason left to
    // report. The message counts players from 1, so port 0 is named as Player 1.
    snprintf(m->rom_size_text, sizeof m->rom_size_text, "8 MiB");
    EXPECT_EQ(play_disabled_reason(m.get()),
              "Select a cartridge and battery save for Player 1's Transfer Pak");
}

TEST(TransferPak, TheCatalogFlowLocatesVerifiesAndClears) {
    test::TempDir dir;
    // The first file is the path the catalog has for Blue Version. The second is what the chooser
    // returns for Yellow Version, whose catalog entry has an empty path.
    const std::string known = (dir / "blue.gb").string(), located = (dir / "found.gb").string();
    test::write_text(known, "rom");
    test::write_text(located, "rom");
    FakePort port(std::string(kN64) + "tpak_inspect = Blue | POKEMON BLUE | | 2 | 0 | 0 |\n" +
                  "tpak_catalog = Blue Version | " + known + "\ntpak_catalog = Yellow Version |\n");
    port.settings.tpak_enabled[2] = 1;
    PortModel m(port);
    test::FakeFileDialogs dialogs;
    Page page(m.get(),
              [](LauncherModel* model, const LauncherTheme* th) { draw_pak_card(model, th, 2, 400); });
    page.frames(3);
    // The catalog flow writes this with a capital C, unlike the file flow's "No cartridge", so the
    // check also tells which of the two was drawn.
    EXPECT_TRUE(page.shows("No Cartridge"));
    EXPECT_FALSE(page.shows("Battery save")) << "no save part without a cartridge";

    // An entry the port has is taken as it is.
    ASSERT_TRUE(page.click(page.item("/pak2_", {"##cartridge"}, 2)));
    ASSERT_TRUE(page.click_entry(0, "Blue Version"));
    // The path comes straight from the catalog entry, which is why no chooser may have been
    // opened.
    EXPECT_STREQ(m->settings.tpak_rom[2], known.c_str());
    EXPECT_TRUE(dialogs.calls().empty());
    page.frames();
    EXPECT_TRUE(page.shows("Battery save"));
    EXPECT_TRUE(page.shows("POKEMON BLUE"));

    // One it lacks is located and verified; a refused file clears the port with the catalog's text.
    port.tpak_verify = "fail:That is a Red cartridge.";
    dialogs.answer(located);
    ASSERT_TRUE(page.click(page.item("/pak2_", {"##cartridge"}, 2)));
    ASSERT_TRUE(page.click_entry(1, "Yellow Version"));
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, "Locate Yellow Version");
    // The port held Blue Version until now. A refused file does not leave the earlier cartridge in
    // place but empties the port, while its pak kind stays 1.
    EXPECT_STREQ(m->settings.tpak_rom[2], "");
    EXPECT_STREQ(m->tpak_refusal[2], "That is a Red cartridge.");
    EXPECT_EQ(launcher_model_n64_pak_kind(m.get(), 2), 1);
    page.frames();
    EXPECT_TRUE(page.shows("That is a Red cartridge."));

    port.tpak_verify = "fail:";
    dialogs.answer(located);
    page.click(page.item("/pak2_", {"##cartridge"}, 2));
    page.click_entry(1, "Yellow Version");
    // This text differs from the refusal left by the first attempt, so it also proves that the two
    // unchecked clicks above reached the entry.
    EXPECT_STREQ(m->tpak_refusal[2], "That file is not this cartridge.");

    // A cartridge the catalog does not know is cleared as soon as the card shows it.
    port.tpak_inspect_answer = "Green | | | 4 | 0 | 0 |";
    // The path is set directly, past the combo and the verification. The setter keeps it, as the
    // next check shows, and it is drawing the card that removes it: the card's drawing changes the
    // model.
    launcher_model_set_tpak_rom(m.get(), 2, located.c_str());
    EXPECT_STREQ(m->settings.tpak_rom[2], located.c_str());
    page.frames();
    EXPECT_STREQ(m->settings.tpak_rom[2], "");

    port.tpak_verify = "ok";
    // The inspection answer has to change along with the verification. With the "Green" answer
    // still in force, the frames drawn after the click would clear the port again.
    port.tpak_inspect_answer = "Yellow | | | 3 | 0 | 0 |";
    dialogs.answer(located);
    page.click(page.item("/pak2_", {"##cartridge"}, 2));
    page.click_entry(1, "Yellow Version");
    EXPECT_STREQ(m->settings.tpak_rom[2], located.c_str());
    // The art number is the fourth field of the inspection answer, which shows that the stored
    // information belongs to the newly located file.
    EXPECT_EQ(m->tpak_info[2].art, 3);
}

// --- The built-in controller and the peripheral slots

// A port whose controller 1 is built in (a unit with a microphone) with one slot in its box and one in the
// Peripherals box.
const char* const kBuiltIn = "system = nds\nplayers = 1\n"
                             "fixed_controller = 0 | Mic unit | Built into port 1 | Speak to play. |\n"
                             "fixed_choices = Desk mic, Headset\nfixed_boost = 6\n"
                             "fixed_mic = 0 | 0 | |\n"
                             "peripheral = Slot-2 | Empty, Rumble, Memory* | 0 | 1 | 1\n"
                             "peripheral = Storage | Empty, SD card* | 0 | 1 | 0\n";

// Returns a pointer into the string's own buffer, valid only while `path` lives unchanged. For
// "/a/b.gba" the last slash is at 2, so the result starts at 3 with "b.gba"; without a slash it is
// the whole path.
const char* file_name_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

// Has the signature Page expects of a body and draws row 0 straight into the "Body" window, so its
// items are looked up there and not in a child.
void draw_slot0(LauncherModel* model, const LauncherTheme* th) {
    draw_peripheral_slot(model, th, 0);
}

TEST(PeripheralRows, OwnersInTableOrderAndLiveOnlyWithAPluggedReadyDevice) {
    // The last field of a peripheral line is the owner: 0 for no port, otherwise the port counted
    // from 1. Rows 0 and 2 have no port here and row 1 belongs to port 2.
    FakePort port("system = nds\n"
                  "peripheral = A | Empty, Pak | 0 | 1 | 0\n"
                  "peripheral = B | Empty, Pak | 0 | 0 | 2\n"
                  "peripheral = C | Empty, Pak | 0 | 1 | 0\n");
    PortModel m(port);
    // The two functions together walk one owner's rows: the first call gives 0, the next after 0
    // gives 2 by skipping the row of port 2, and -1 ends the walk. An owner without rows gets -1
    // at once.
    EXPECT_EQ(launcher_model_peripheral_row_of(m.get(), 0), 0);
    EXPECT_EQ(launcher_model_peripheral_next_row_of(m.get(), 0, 0), 2);
    EXPECT_EQ(launcher_model_peripheral_next_row_of(m.get(), 0, 2), -1);
    EXPECT_EQ(launcher_model_peripheral_row_of(m.get(), 2), 1);
    EXPECT_EQ(launcher_model_peripheral_row_of(m.get(), 1), -1);

    struct Case {
        int device, ready;
        bool live;
    };
    for (const Case& c :
         {Case{.device = 0, .ready = 1, .live = false}, Case{.device = 1, .ready = 0, .live = false},
          Case{.device = 1, .ready = 1, .live = true}}) {
        // The port is changed after the model was built, so the answer has to follow the port's
        // present state and not a copy taken at the start.
        port.peripherals[1].current.device = c.device;
        port.peripherals[1].ready = c.ready;
        EXPECT_EQ(launcher_model_peripheral_live(m.get(), 1), c.live) << c.device << " " << c.ready;
    }
    // Without the attach callback no row is offered.
    m->peripheral_attach = nullptr;
    EXPECT_EQ(launcher_model_peripheral_row_of(m.get(), 0), -1);
    EXPECT_FALSE(launcher_model_peripheral_live(m.get(), 1));
}

TEST(FixedController, TheDeviceChoiceAndTheBoostAreClampedAndWrittenBack) {
    FakePort port(kBuiltIn);
    // Both values are out of range on purpose: the boost stops at 30, and with two devices in the
    // list the choice 7 becomes the last index, 1.
    port.fixed_boost = 45;
    port.fixed_choice = 7;
    PortModel m(port);
    Page page(m.get(), [](LauncherModel* model, const LauncherTheme* th) {
        draw_fixed_controller(model, launcher_model_fixed_controller(model, 0), th, 500);
    });
    page.frames();
    // Drawing the box is what corrects the values, and the check reads them from the port, so the
    // correction must be written back and not only displayed.
    EXPECT_EQ(port.fixed_boost, 30);
    EXPECT_EQ(port.fixed_choice, 1);
    EXPECT_TRUE(page.shows("+30 dB")) << page.ui.texts();
    EXPECT_TRUE(page.shows("Headset"));
    EXPECT_TRUE(page.shows("Microphone boost"));
    EXPECT_TRUE(page.shows("Built into port 1"));
    EXPECT_TRUE(page.shows("Speak to play."));
    EXPECT_NE(page.ui.dump().find("I Mic unit\n"), std::string::npos) << "the heading is its name";

    port.fixed_boost = -4;
    page.frames(1);
    // One frame is enough for the lower bound: -4 is raised to 0 in the same frame that first sees
    // it.
    EXPECT_EQ(port.fixed_boost, 0);
    ASSERT_TRUE(page.click(page.item("fixed_controller", {"##fixed_device_choice"})));
    ASSERT_TRUE(page.click_entry(0, "Desk mic"));
    EXPECT_EQ(port.fixed_choice, 0);
    // The slot tied to port 1 is drawn in the box; the other one is not.
    EXPECT_TRUE(page.item("fixed_controller", {"##kind"}, 0).found);
    // Slot ids carry the row and not the player: row 0 is "Slot-2" with owner 1, row 1 is
    // "Storage" with owner 0, which belongs to the Peripherals box.
    EXPECT_FALSE(page.item("fixed_controller", {"##kind"}, 1).found);
    page.shot("fixed_controller.png");
}

TEST(FixedController, TheMicrophoneButtonFollowsThePortsAnswer) {
    // The later fixed_mic line replaces the one in kBuiltIn. Its fields are whether a test is
    // running, the level, the hint and the input's name.
    FakePort port(std::string(kBuiltIn) + "fixed_mic = 0 | 0.5 | Say something. | Input: Headset\n");
    port.fixed_choice = 1;
    PortModel m(port);
    Page page(m.get(), [](LauncherModel* model, const LauncherTheme* th) {
        draw_fixed_controller(model, launcher_model_fixed_controller(model, 0), th, 500);
    });
    page.frames(2);
    // Each call is logged as the command and the chosen device: 0 asks for the state, 1 starts and
    // 2 stops, here with device 1. Two frames drawn give exactly two questions.
    EXPECT_EQ(port.log.arguments_of("mic_test"), (std::vector<std::string>{"0|1", "0|1"}))
        << "asked every frame";
    EXPECT_TRUE(page.shows("Test microphone"));
    EXPECT_FALSE(page.shows("Stop microphone test"));
    EXPECT_TRUE(page.shows("Say something."));
    EXPECT_TRUE(page.shows("Input: Headset"));

    // Every frame adds to the log, so it is emptied before each click to leave only what the click
    // and the frames after it caused.
    port.log.clear();
    ASSERT_TRUE(page.click("Test microphone"));
    std::vector<std::string> calls = port.log.arguments_of("mic_test");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "1|1"), calls.end());
    // The same button turns into the stop button under the pointer, so one click must not start
    // the test and stop it again in the following frames.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "2|1"), 0);
    EXPECT_TRUE(page.shows("Stop microphone test"));
    EXPECT_FALSE(page.shows("Test microphone"));

    port.log.clear();
    ASSERT_TRUE(page.click("Stop microphone test"));
    calls = port.log.arguments_of("mic_test");
    // Exactly one stop: a repeat in a later frame would be counted here.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "2|1"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "1|1"), 0);
    EXPECT_TRUE(page.shows("Test microphone"));
}

// The level bar of a running test, drawn in colours of its own: the filled part and the empty one.
TEST(FixedController, TheLevelBarIsClampedIntoZeroToOne) {
    FakePort port(std::string(kBuiltIn) + "fixed_mic = 1 | 0 | |\n");
    PortModel m(port);
    Page page(m.get(), [](LauncherModel* model, const LauncherTheme* th) {
        // Magenta is used for the filled part so that its pixels can be told from the rest of the
        // box and counted. The colour must be popped again in the same frame to keep ImGui's style
        // stack balanced.
        ImGui::PushStyleColor(ImGuiCol_PlotHistogram, ImVec4(1, 0, 1, 1));
        draw_fixed_controller(model, launcher_model_fixed_controller(model, 0), th, 500);
        ImGui::PopStyleColor();
    });
    // Sets the level on the port, lets two frames pass, then counts the magenta pixels of a third.
    // The count stands for the filled width, as the height of the bar does not change.
    auto filled = [&](float level) {
        port.mic.level = level;
        page.frames(2);
        const test::UiCapture shot = page.ui.frame_and_capture(page.draw());
        // The top starts below the picture and the bottom above it, so the first matching pixel
        // sets both.
        int count = 0, top = shot.height, bottom = -1;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
                if (shot.region_is(x, y, 1, 1, 0xFF00FF, 8)) {
                    ++count;
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        if (count) {
            EXPECT_LE(bottom - top + 1, 10) << "the bar is 10 pixels high";
        }
        return count;
    };
    const int full = filled(1.0f);
    // Guards the comparisons below: if no magenta were found at all, `full` would be 0 and the
    // checks for 1.7, -0.2 and 0.5 would pass without a bar.
    ASSERT_GT(full, 400 * 8);
    EXPECT_EQ(filled(1.7f), full);
    EXPECT_EQ(filled(-0.2f), 0);
    // Half the level fills half the pixels within a twentieth of the full count; for 4000 pixels
    // that would be 2000, give or take 200.
    EXPECT_NEAR(filled(0.5f), full / 2, full / 20);
    // The level is still passed as 1, so only the state of the test can be what hides the bar.
    port.mic.active = 0;
    EXPECT_EQ(filled(1.0f), 0) << "no bar without a running test";
}

TEST(FixedController, AReaderSlotGivesTheBoxTheReadersLayout) {
    // The third field of the peripheral line is the index of the reader in the device list, here 1
    // for "e-Reader", and a value other than 0 is what makes this a reader's slot. Its name is
    // left empty.
    FakePort port("system = gba\nplayers = 1\nfixed_controller = 0 | Reader unit | | |\n"
                  "fixed_buttons = Scan, Back\n"
                  "peripheral = | None, e-Reader, Card* | 1 | 0 | 1\n");
    PortModel m(port);
    Page page(m.get(), [](LauncherModel* model, const LauncherTheme* th) {
        draw_fixed_controller(model, launcher_model_fixed_controller(model, 0), th, 600);
    });
    page.frames();
    const std::string dump = page.ui.dump();
    // The layout depends on the slot and not on what is plugged in: device 0 is current here and
    // the heading is already "PLAYER" in place of the unit's name.
    EXPECT_NE(dump.find("I PLAYER\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("I Reader unit\n"), std::string::npos) << "no name heading in the reader's layout";
    EXPECT_TRUE(page.shows("Type"));
    EXPECT_FALSE(page.item("fixed_controller", {"##reader_input"}).found) << "only with the reader plugged";

    // Plugging the reader in adds the input choice, and the ROM row with its button appears under
    // the slot's row id.
    port.peripherals[0].current.device = 1;
    page.frames();
    EXPECT_TRUE(page.item("fixed_controller", {"##reader_input"}).found);
    EXPECT_TRUE(page.item("fixed_controller", {"rom", "###choose"}, 0).found);
    EXPECT_TRUE(page.shows("Choose ROM"));
    ASSERT_TRUE(page.click(page.item("fixed_controller", {"Configure"})));
    // Configure only changes the model's view and player. The Page goes on drawing the same body
    // whatever the view is, so the checks after this still see the box.
    EXPECT_EQ(m->view, kViewController);
    EXPECT_EQ(m->config_player, 0);
    page.shot("fixed_reader.png");

    // Without the controller's own rows there is no input choice.
    port.fixed.button_count = 0;
    page.frames();
    EXPECT_FALSE(page.item("fixed_controller", {"##reader_input"}).found);
}

// A slot tied to port 2 shows only in the built-in controller box of that port; the Peripherals box takes
// the slots of no port.
TEST(PeripheralSlot, EachSlotShowsInItsOwnersBox) {
    // Two ways of counting meet here: fixed_controller and the player tab count from 0, while a
    // slot's owner counts from 1. So "fixed_controller = 1" and the owner 2 of "Slot-2" are the
    // same port.
    FakePort port("system = nds\nplayers = 2\n"
                  "fixed_controller = 1 | Mic unit | | |\n"
                  "peripheral = Slot-2 | Empty, Rumble | 0 | 1 | 2\n"
                  "peripheral = Storage | Empty, SD card* | 0 | 1 | 0\n");
    PortModel m(port);
    Page page(m.get(), panel_controller_draw);
    page.frames(3);
    EXPECT_TRUE(page.item("peripherals", {"##kind"}, 1).found);
    // Row 0 is hidden altogether while player 1 is selected: it is tied to port 2, whose box is
    // not on the page.
    EXPECT_FALSE(page.item("peripherals", {"##kind"}, 0).found);
    EXPECT_EQ(Page::child("fixed_controller"), nullptr) << "player 1 has a panel of its own";
    EXPECT_TRUE(page.shows("Peripherals"));
    m->peripherals_title = "Expansion Slots"; // the port's heading, from its description
    page.frames();
    EXPECT_TRUE(page.shows("Expansion Slots"));
    // The port's heading replaces the standard one and is not drawn beside it.
    EXPECT_FALSE(page.shows("Peripherals"));
    m->peripherals_title = nullptr;

    // Tab 1 is the second player, whose controller is the built-in one. Its box now shows row 0,
    // and row 1 stays in the Peripherals box whichever player is selected.
    launcher_model_set_player_tab(m.get(), 1);
    page.frames(3);
    ASSERT_NE(Page::child("fixed_controller"), nullptr);
    EXPECT_TRUE(page.item("fixed_controller", {"##kind"}, 0).found);
    EXPECT_FALSE(page.item("fixed_controller", {"##kind"}, 1).found);
    EXPECT_TRUE(page.item("peripherals", {"##kind"}, 1).found);
    page.shot("peripherals_panel.png");
}

TEST(PeripheralSlot, AStorageDeviceWithoutAnImageAsksForOneFirst) {
    test::TempDir dir;
    // Only a path: no file is written there, since the chooser is a fake and hands back the name
    // it is given.
    const std::string card = (dir / "card.img").string();
    // The star after a device's name marks it as one that needs a storage image, and it is not
    // part of the label. "Rumble" has none and can be chosen without a chooser.
    FakePort port("system = nds\nperipheral = Slot | Empty, Rumble, Memory* | 0 | 0 | 0\n");
    PortModel m(port);
    test::FakeFileDialogs dialogs;
    Page page(m.get(), draw_slot0);
    page.frames();

    // Cancelled: nothing reaches the port.
    ASSERT_TRUE(page.click(page.item("Body", {"##kind"}, 0)));
    ASSERT_TRUE(page.click_entry(2, "Memory"));
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, "Mount storage image");
    // The choice is held back until there is an image, so a cancelled chooser must leave the port
    // without a call and the slot on its old device, 0.
    EXPECT_TRUE(port.log.arguments_of("peripheral_attach").empty());
    EXPECT_EQ(port.peripherals[0].current.device, 0);

    dialogs.answer(card);
    page.click(page.item("Body", {"##kind"}, 0));
    page.click_entry(2, "Memory");
    EXPECT_EQ(port.log.arguments_of("peripheral_attach"), (std::vector<std::string>{"0|2|1|" + card}))
        << "a new image is mounted read-only";
    EXPECT_EQ(port.peripherals[0].current.device, 2);
    page.frames();
    EXPECT_TRUE(page.shows("card.img"));
    page.shot("peripheral_image.png");

    // Read only off; Change image... starts at the image; Eject empties the slot.
    port.log.clear();
    // Turning off the tick attaches the same device and image again with the flag at 0; a changed
    // flag goes to the port as a whole new attachment.
    ASSERT_TRUE(page.click(page.item("Body", {"Read only"}, 0)));
    EXPECT_EQ(port.log.arguments_of("peripheral_attach"), (std::vector<std::string>{"0|2|0|" + card}));
    dialogs.cancel();
    ASSERT_TRUE(page.click(page.item("Body", {"Change image..."}, 0)));
    EXPECT_EQ(dialogs.calls().back().title, "Mount storage image");
    // A cancelled change keeps what is mounted, where an eject first and a choice afterwards would
    // have lost the image.
    EXPECT_EQ(port.peripherals[0].current.device, 2);
    port.log.clear();
    ASSERT_TRUE(page.click(page.item("Body", {"Eject"}, 0)));
    // Ejecting is an attachment of device 0 with no image and the read-only flag back at 0.
    EXPECT_EQ(port.log.arguments_of("peripheral_attach"), (std::vector<std::string>{"0|0|0|"}));
    EXPECT_EQ(port.peripherals[0].current.device, 0);
    EXPECT_STREQ(port.peripherals[0].current.image, "");
}

TEST(PeripheralSlot, ADeviceChoiceKeepsOrClearsTheImageByTheSlot) {
    struct Case {
        const char* what;
        const char* slot;
        // Indexes into the slot's device list, where 0 is the empty entry: in the first case 1 is
        // "Rumble" and 2 is "Memory".
        int from, to;
        const char* attached; // the attach call: row|device|read only|image
    };
    const Case cases[] = {
        {.what = "a storage device with an image attaches at once",
         .slot = "peripheral = Slot | Empty, Rumble, Memory* | 0 | 0 | 0",
         .from = 1,
         .to = 2,
         .attached = "0|2|1|/cards/old.img"},
        {.what = "a device without an image clears it",
         .slot = "peripheral = Slot | Empty, Rumble, Memory* | 0 | 0 | 0",
         .from = 2,
         .to = 1,
         .attached = "0|1|1|"},
        {.what = "a reader's slot keeps its ROM",
         .slot = "peripheral = Slot | None, e-Reader, Light | 1 | 0 | 0",
         .from = 1,
         .to = 2,
         .attached = "0|2|1|/cards/old.img"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePort port(std::string("system = gba\n") + c.slot + "\n");
        // Each case starts from a slot that is already filled, image and read-only flag included,
        // so the logged call shows which of them the new choice carries over. The flag stays 1 in
        // all three cases, even where the image is dropped.
        port.peripherals[0].current.device = c.from;
        port.peripherals[0].current.read_only = 1;
        snprintf(port.peripherals[0].current.image, sizeof port.peripherals[0].current.image,
                 "/cards/old.img");
        PortModel m(port);
        test::FakeFileDialogs dialogs;
        Page page(m.get(), draw_slot0);
        page.frames();
        ASSERT_TRUE(page.click(page.item("Body", {"##kind"}, 0)));
        ASSERT_TRUE(page.click_entry(c.to, port.peripherals[0].devices[c.to].label));
        // With an image already stored even the storage device needs no chooser, unlike a slot
        // that has none.
        EXPECT_TRUE(dialogs.calls().empty());
        EXPECT_EQ(port.log.arguments_of("peripheral_attach"), (std::vector<std::string>{c.attached}));
        EXPECT_EQ(port.peripherals[0].current.device, c.to);
    }
}

// A reader index other than 0 gives the reader's layout, a media title on the model gives the
// media layout, and neither gives the plain one. The plain layout shows the hint in both of its
// cases, the other two only with a device plugged in and not when the hint is about launch.
TEST(PeripheralSlot, HintsInTheThreeLayouts) {
    struct Case {
        const char* what;
        int rom_device;
        bool media_title;
        int device;
        const char* hint;
        bool shown;
    };
    // "media, plugged" and "media, at launch" differ in nothing but the hint, so its wording alone
    // decides whether it is shown. Changing these two texts can change what the cases test.
    const char* const plain = "Plug the pak in before playing.";
    const char* const launch = "The pak connects at launch.";
    const Case cases[] = {
        {.what = "plain, empty",
         .rom_device = 0,
         .media_title = false,
         .device = 0,
         .hint = plain,
         .shown = true},
        {.what = "plain, at launch",
         .rom_device = 0,
         .media_title = false,
         .device = 1,
         .hint = launch,
         .shown = true},
        {.what = "media, empty",
         .rom_device = 0,
         .media_title = true,
         .device = 0,
         .hint = plain,
         .shown = false},
        {.what = "media, plugged",
         .rom_device = 0,
         .media_title = true,
         .device = 1,
         .hint = plain,
         .shown = true},
        {.what = "media, at launch",
         .rom_device = 0,
         .media_title = true,
         .device = 1,
         .hint = launch,
         .shown = false},
        {.what = "reader, empty",
         .rom_device = 2,
         .media_title = false,
         .device = 0,
         .hint = plain,
         .shown = false},
        {.what = "reader, plugged",
         .rom_device = 2,
         .media_title = false,
         .device = 1,
         .hint = plain,
         .shown = true},
        {.what = "reader, at launch",
         .rom_device = 2,
         .media_title = false,
         .device = 2,
         .hint = launch,
         .shown = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePort port("system = gba\nperipheral = Slot | None, Light, e-Reader | " +
                      std::to_string(c.rom_device) + " | 0 | 0 | " + c.hint + "\n");
        port.peripherals[0].current.device = c.device;
        // The error is set in every case, so each layout must show it whether or not it shows the
        // hint.
        snprintf(port.peripherals[0].error, sizeof port.peripherals[0].error, "The pak was refused.");
        PortModel m(port);
        if (c.media_title) m->system_media_title = "System media";
        Page page(m.get(), draw_slot0);
        page.frames();
        EXPECT_EQ(page.shows(c.hint), c.shown) << page.ui.texts();
        EXPECT_TRUE(page.shows("The pak was refused.")) << "the error shows in every layout";
        EXPECT_TRUE(page.shows("Slot"));
    }
    // A slot without devices draws nothing; a stored device outside the list previews the first.
    FakePort port("system = gba\nperipheral = | None, Light | 0 | 0 | 0\n");
    // The list has two entries, so 9 points past its end. The preview must fall back to "None" and
    // not read beyond the devices. The slot has no name either, which is why "Device" appears as
    // its label.
    port.peripherals[0].current.device = 9;
    PortModel m(port);
    Page page(m.get(), draw_slot0);
    page.frames();
    EXPECT_TRUE(page.shows("Device"));
    EXPECT_TRUE(page.shows("None"));
    // The count is taken away after the slot has been drawn once, so the drawing has to check it
    // on each frame.
    port.peripherals[0].device_count = 0;
    page.frames();
    EXPECT_FALSE(page.shows("Device"));
}

TEST(ReaderRom, TheRomIsChosenShownAndRemovedWithTheDeviceKept) {
    test::TempDir dir;
    const std::string rom = (dir / "reader.gba").string();
    FakePort port("system = gba\nperipheral = | None, e-Reader | 1 | 0 | 0\n");
    port.peripherals[0].current.device = 1;
    PortModel m(port);
    test::FakeFileDialogs dialogs;
    Page page(m.get(), draw_slot0);
    page.frames();
    EXPECT_TRUE(page.shows("Type"));
    EXPECT_TRUE(page.shows("ROM"));
    // The "×" that removes the ROM is drawn only once there is one.
    EXPECT_FALSE(page.item("Body", {"rom", "\xc3\x97##clear"}, 0).found);

    dialogs.answer(rom);
    ASSERT_TRUE(page.click(page.item("Body", {"rom", "###choose"}, 0)));
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, "Choose e-Reader ROM");
    EXPECT_EQ(dialogs.calls()[0].label, "U.S. e-Reader cartridge (.gba or .zip)");
    EXPECT_EQ(dialogs.calls()[0].patterns, (std::vector<std::string>{"*.gba", "*.zip"}));
    // A reader's ROM is attached with the read-only flag at 0, while a new storage image is
    // attached with 1.
    EXPECT_EQ(port.log.arguments_of("peripheral_attach"), (std::vector<std::string>{"0|1|0|" + rom}));
    page.frames();
    EXPECT_TRUE(page.shows("reader.gba"));
    EXPECT_EQ(port.peripherals[0].ready, 0) << "the port says when a reader is ready";
    page.shot("reader_rom.png");

    // A long name is shortened on the button, never inside its "ü"; hovering shows the whole path.
    const std::string long_rom =
        (dir / "Gr\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc"
               "\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc"
               "\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc"
               "\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbcn.gba")
            .string();
    // Called directly, as the chooser's answer would call it, so the long name needs no second
    // click and no file on disk.
    reader_file(m.get(), 0, long_rom.c_str());
    page.frames();
    const std::string texts = page.ui.texts();
    const size_t cut = texts.find("Gr\xc3\xbc");
    ASSERT_NE(cut, std::string::npos) << texts;
    const size_t dots = texts.find("...", cut);
    ASSERT_NE(dots, std::string::npos) << texts;
    // The text between the start and the dots must occur in the path exactly where the file name
    // begins, so the button shows the front of the name and nothing of the directory.
    EXPECT_EQ(long_rom.find(texts.substr(cut, dots - cut)), long_rom.size() - strlen(file_name_of(long_rom)));
    // "ü" is the two bytes 0xC3 0xBC, so a label cut in the middle of one would have 0xC3 as the
    // last byte before the dots.
    EXPECT_NE(static_cast<unsigned char>(texts[dots - 1]), 0xC3)
        << "no half of a \"\xc3\xbc\" before the dots";
    const test::UiItem button = page.item("Body", {"rom", "###choose"}, 0);
    ASSERT_TRUE(button.found);
    // The header's combo is at most 300 wide; the button leaves room for the "×" after it.
    const float frame = ImGui::GetFrameHeight(), spacing = ImGui::GetStyle().ItemSpacing.x;
    // The ROM row is as wide as the combo: the button takes 300 less one frame height and one
    // spacing, and the square "×" takes that frame height.
    EXPECT_NEAR(page.item("Body", {"##kind"}, 0).rect.GetWidth(), 300, 0.5f);
    EXPECT_NEAR(button.rect.GetWidth(), 300 - frame - spacing, 0.5f);
    EXPECT_NEAR(page.item("Body", {"rom", "\xc3\x97##clear"}, 0).rect.GetWidth(), frame, 0.5f);
    page.ui.move(button.rect.GetCenter().x, button.rect.GetCenter().y);
    page.frames(3);
    EXPECT_TRUE(page.shows(long_rom)) << "the tooltip";
    // Moving the pointer away closes the tooltip before the "×" is clicked.
    page.ui.move(1, 799);
    page.frames();

    port.log.clear();
    ASSERT_TRUE(page.click(page.item("Body", {"rom", "\xc3\x97##clear"}, 0)));
    // Only the image goes: the device stays 1, where Eject on a storage slot attaches device 0.
    EXPECT_EQ(port.log.arguments_of("peripheral_attach"), (std::vector<std::string>{"0|1|0|"}));
    EXPECT_EQ(port.peripherals[0].current.device, 1);
    EXPECT_STREQ(port.peripherals[0].current.image, "");
}

TEST(ReaderRom, ThePickCallbackRefusesALongPathAndIgnoresNone) {
    FakePort port("system = gba\nperipheral = | None, e-Reader | 1 | 0 | 0\n");
    port.peripherals[0].current.device = 1;
    PortModel m(port);
    // Null, an empty path and a row that does not exist are all passed over without a call to the
    // port. A null path is what a callback receives when nothing was picked.
    reader_file(m.get(), 0, nullptr);
    reader_file(m.get(), 0, "");
    reader_file(m.get(), 5, "/a.gba");
    EXPECT_TRUE(port.log.calls().empty());
    // 1 + 1023 characters make 1024, which leaves no room for the terminator in 1024 bytes; 1 +
    // 1022 make 1023 and just fit. The long path is refused whole and not cut, since a shortened
    // path would name another file.
    const std::string too_long = "/" + std::string(1023, 'r');
    reader_file(m.get(), 0, too_long.c_str());
    EXPECT_STREQ(port.peripherals[0].error, "The file path is too long.");
    EXPECT_TRUE(port.log.calls().empty());
    EXPECT_STREQ(port.peripherals[0].current.image, "");
    const std::string fits = "/" + std::string(1022, 'r');
    reader_file(m.get(), 0, fits.c_str());
    EXPECT_EQ(std::string(port.peripherals[0].current.image), fits);
    // A successful choice also removes the error the refused path left behind.
    EXPECT_STREQ(port.peripherals[0].error, "");
}

// The ROM button's text never ends inside a character: the name is cut by whole characters, then "...".
TEST(ReaderRom, ALongNameIsShortenedByWholeCharacters) {
    // No Page is needed, as nothing is drawn; the harness only supplies a frame in which ImGui has
    // a font to measure with.
    test::UiHarness ui(test::UiMode::Offscreen, 400, 300);
    const std::string name =
        "Gr\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbcn.gba";
    std::vector<std::string> labels;
    ui.frame([&] {
        const float whole = ImGui::CalcTextSize(name.c_str()).x;
        // Steps one pixel at a time from narrower than the dots to wider than the whole name, so
        // every possible cut is met. The 64 bytes of the buffer hold the 25 bytes of the name with
        // room to spare, so only the width limits these labels.
        for (float width = 4; width < whole + 8; width += 1) {
            char out[64];
            reader_rom_label(name.c_str(), width, out, sizeof out);
            labels.push_back(out);
            if (width >= whole) {
                EXPECT_EQ(labels.back(), name) << "a name that fits stays whole";
            } else {
                // The dots are kept even where they do not fit, so for very small widths the label
                // may be as wide as "..." and no wider.
                EXPECT_LE(ImGui::CalcTextSize(out).x, std::max(width, ImGui::CalcTextSize("...").x));
            }
        }
        char small[8];
        // The width is ample here and the 8 bytes are the limit: "Gr" takes 2, one "ü" 2, the dots
        // 3 and the terminator 1, which fills the buffer exactly. This label is added last, so the
        // final check can take it from the back.
        reader_rom_label(name.c_str(), 1000, small, sizeof small);
        labels.push_back(small);
    });
    ASSERT_FALSE(labels.empty());
    for (const std::string& label : labels) {
        if (label == name) continue;
        ASSERT_GE(label.size(), 3u);
        EXPECT_EQ(label.substr(label.size() - 3), "...");
        // What is left must be the beginning of the name, and the byte that follows it in the name
        // must not be a UTF-8 continuation byte, whose top two bits are 10. `kept` may be empty,
        // in which case that byte is the "G".
        const std::string kept = label.substr(0, label.size() - 3);
        EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << label;
        // The next byte of the name starts a character: nothing of a "ü" is left behind.
        EXPECT_NE(static_cast<unsigned char>(name[kept.size()]) & 0xC0, 0x80) << label;
    }
    EXPECT_EQ(labels.back(), "Gr\xc3\xbc...") << "a short buffer cuts on a character too";
}

} // namespace
