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
    int32_t kinds[4] = {};
    explicit HostPaks(int offered) { zorvat_launcher_set_n64_pak_options(offered, kinds); }
    ~HostPaks() { zorvat_launcher_set_n64_pak_options(0, nullptr); }
};

// One body drawn in a window filling the display, as the home page or the controller panel draws it.
struct Page {
    test::UiHarness ui;
    LauncherTheme theme{};
    LauncherModel* m;
    std::function<void(LauncherModel*, const LauncherTheme*)> body;
    Page(LauncherModel* model, std::function<void(LauncherModel*, const LauncherTheme*)> what,
         int width = 1000, int height = 800)
        : ui(test::UiMode::Offscreen, width, height), m(model), body(std::move(what)) {
        launcher_theme_for_game(&theme, "n64");
        g_th = &theme;
    }
    ~Page() {
        g_th = nullptr;
        g_picker = BuiltinPickerState();
    }
    std::function<void()> draw() {
        return [this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
            ImGui::Begin("Body", nullptr, ImGuiWindowFlags_NoDecoration);
            body(m, &theme);
            ImGui::End();
        };
    }
    void frames(int n = 2) { ui.frames(n, draw()); }
    bool shows(const std::string& text) const { return ui.texts().find(text) != std::string::npos; }
    static ImGuiWindow* child(const char* part) { return test::drawn_window(part); }
    // An item under the ids a page pushes, in the child window named by `window`.
    test::UiItem item(const char* window, std::initializer_list<const char*> ids, int port = -1) {
        ImGuiWindow* w = child(window);
        if (!w) return {};
        ImGuiID id = w->ID;
        if (port >= 0) id = ImHashData(&port, sizeof port, id);
        for (const char* part : ids)
            id = ImHashStr(part, 0, id);
        return ui.item_in(w, id, draw());
    }
    bool click(const test::UiItem& item) {
        if (!item.found) return false;
        ui.click(item.rect.GetCenter().x, item.rect.GetCenter().y);
        frames(3);
        ui.move(1, 799);
        frames(2);
        return true;
    }
    bool click(const std::string& label) { return click(ui.item_labelled(label, draw())); }
    // Entry `index` of the open combo, whose items sit under their index.
    bool click_entry(int index, const char* label) {
        ImGuiWindow* popup = nullptr;
        for (ImGuiWindow* w : GImGui->Windows)
            if (w->WasActive && !strncmp(w->Name, "##Combo", 7)) popup = w;
        if (!popup) return false;
        const ImGuiID seed = ImHashData(&index, sizeof index, popup->ID);
        return click(ui.item_in(popup, ImHashStr(label, 0, seed), draw()));
    }
    void shot(const char* name) {
        if (const char* dir = getenv("CONTROLLER_TEST_SHOTS"))
            test::UiHarness::write_png(ui.frame_and_capture(draw()), std::string(dir) + "/" + name);
    }
};

const char* const kN64 = "system = n64\nplayers = 4\npak_count = 4\ntpak_offered = 1\n";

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
    for (int p = 0; p < 3; ++p)
        port.settings.tpak_enabled[p] = 1;
    PortModel m(port);
    EXPECT_TRUE(avail_tpak(m.get()));
    Page page(m.get(), panel_tpak_draw, 700 + 16, 700); // 8 px of window padding each side
    page.frames(3);
    const char* const titles[] = {"PLAYER 1 - TRANSFER PAK", "PLAYER 2 - TRANSFER PAK",
                                  "PLAYER 3 - TRANSFER PAK", "PLAYER 4 - NONE"};
    for (int p = 0; p < 4; ++p) {
        char title[96];
        pak_card_title(m.get(), p, title, sizeof title);
        EXPECT_STREQ(title, titles[p]);
    }
    EXPECT_EQ(Page::child("/pk3_"), nullptr);
    ImGuiWindow* cards[3] = {Page::child("/pk0_"), Page::child("/pk1_"), Page::child("/pk2_")};
    for (ImGuiWindow* card : cards)
        ASSERT_NE(card, nullptr);
    EXPECT_EQ(cards[0]->Pos.y, cards[1]->Pos.y);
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
    FakePort off("system = n64\nplayers = 4\npak_count = 4\n");
    off.settings.tpak_enabled[0] = 1;
    EXPECT_FALSE(avail_tpak(PortModel(off).get()));
}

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
        std::unique_ptr<HostPaks> host = c.offered >= 0 ? std::make_unique<HostPaks>(c.offered) : nullptr;
        Page page(m.get(),
                  [](LauncherModel* model, const LauncherTheme*) { pak_kind_picker(model, 1, 200); });
        page.frames();
        ASSERT_TRUE(page.click(page.item("Body", {"pak", "##pakkind"}))) << "the picker";
        EXPECT_TRUE(page.shows("Transfer Pak"));
        EXPECT_EQ(page.shows("Rumble Pak"), c.rumble) << page.ui.texts();
        ASSERT_TRUE(page.click(c.rumble ? "Rumble Pak" : "Transfer Pak"));
        EXPECT_EQ(launcher_model_n64_pak_kind(m.get(), 1), c.rumble ? 2 : 1);
    }
}

TEST(TransferPak, BrowseClearAndTheBatterySaveWithoutACatalog) {
    test::TempDir dir;
    const std::string rom = (dir / "Red.gb").string(), save = (dir / "red.sav").string();
    test::write_text(rom, "rom");
    test::write_text(save, "save");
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
    EXPECT_TRUE(page.shows("Battery save file unavailable"));

    dialogs.answer(save);
    ASSERT_TRUE(page.click(page.item("/pak0_", {"battery-save", "Browse"}, 0)));
    EXPECT_EQ(dialogs.calls().back().title, "Select battery save");
    EXPECT_EQ(dialogs.calls().back().label, "Game Boy battery save (.sav .srm)");
    EXPECT_STREQ(m->settings.tpak_save[0], save.c_str());
    page.frames();
    EXPECT_TRUE(page.shows("red.sav"));
    EXPECT_FALSE(page.shows("unavailable"));
    EXPECT_EQ(launcher_model_tpak_blocking_port(m.get()), -1);
    page.shot("tpak_card.png");

    // A cancelled chooser changes nothing; Clear empties the port and keeps its Transfer Pak.
    dialogs.cancel();
    page.click(page.item("/pak0_", {"cartridge", "Browse"}, 0));
    EXPECT_STREQ(m->settings.tpak_rom[0], rom.c_str());
    ASSERT_TRUE(page.click(page.item("/pak0_", {"cartridge", "Clear"}, 0)));
    EXPECT_STREQ(m->settings.tpak_rom[0], "");
    EXPECT_STREQ(m->settings.tpak_save[0], "");
    EXPECT_EQ(launcher_model_n64_pak_kind(m.get(), 0), 1);
    // The footer names the port that keeps Play back.
    m->rom_selected = 1;
    snprintf(m->rom_size_text, sizeof m->rom_size_text, "8 MiB");
    EXPECT_EQ(play_disabled_reason(m.get()),
              "Select a cartridge and battery save for Player 1's Transfer Pak");
}

TEST(TransferPak, TheCatalogFlowLocatesVerifiesAndClears) {
    test::TempDir dir;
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
    EXPECT_TRUE(page.shows("No Cartridge"));
    EXPECT_FALSE(page.shows("Battery save")) << "no save part without a cartridge";

    // An entry the port has is taken as it is.
    ASSERT_TRUE(page.click(page.item("/pak2_", {"##cartridge"}, 2)));
    ASSERT_TRUE(page.click_entry(0, "Blue Version"));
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
    EXPECT_STREQ(m->settings.tpak_rom[2], "");
    EXPECT_STREQ(m->tpak_refusal[2], "That is a Red cartridge.");
    EXPECT_EQ(launcher_model_n64_pak_kind(m.get(), 2), 1);
    page.frames();
    EXPECT_TRUE(page.shows("That is a Red cartridge."));

    port.tpak_verify = "fail:";
    dialogs.answer(located);
    page.click(page.item("/pak2_", {"##cartridge"}, 2));
    page.click_entry(1, "Yellow Version");
    EXPECT_STREQ(m->tpak_refusal[2], "That file is not this cartridge.");

    // A cartridge the catalog does not know is cleared as soon as the card shows it.
    port.tpak_inspect_answer = "Green | | | 4 | 0 | 0 |";
    launcher_model_set_tpak_rom(m.get(), 2, located.c_str());
    EXPECT_STREQ(m->settings.tpak_rom[2], located.c_str());
    page.frames();
    EXPECT_STREQ(m->settings.tpak_rom[2], "");

    port.tpak_verify = "ok";
    port.tpak_inspect_answer = "Yellow | | | 3 | 0 | 0 |";
    dialogs.answer(located);
    page.click(page.item("/pak2_", {"##cartridge"}, 2));
    page.click_entry(1, "Yellow Version");
    EXPECT_STREQ(m->settings.tpak_rom[2], located.c_str());
    EXPECT_EQ(m->tpak_info[2].art, 3);
}

} // namespace
