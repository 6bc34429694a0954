// The save panel drawn offscreen over fake ports: the card grid's cells, the tabs and their block counts,
// the block strip's squares, the Memory Card Manager's button, the host card slots and the battery-save and
// password row.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "launcher/model/launcher_cards.h"
#include "launcher/model/launcher_model.h"
#include "launcher/pages/cards/save_panel.h"
#include "launcher/pages/home/home_page.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/settings/panel_registry.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"
#include "tests/support/ui_fakes.h"
#include "tests/support/ui_harness.h"

namespace fs = std::filesystem;

namespace {

// The child window drawn last frame whose name ends in "/name_XXXXXXXX".
ImGuiWindow* child(const std::string& name) {
    // ImGui names a child "parent/name_" plus eight hex digits of its ID. Matching the last
    // "/name_" and requiring exactly eight characters after it keeps out deeper children: "body"
    // doesn't match ".../body_XXXXXXXX/mcp0_XXXXXXXX", and "mcp" doesn't match "mcp0".
    const std::string tail = "/" + name + "_";
    for (ImGuiWindow* w : GImGui->Windows) {
        const std::string n = w->Name;
        const size_t at = n.rfind(tail);
        // ImGui keeps windows in its list after they stop being drawn, so without WasActive a
        // child from an earlier layout would still be found. NewFrame sets WasActive from the
        // frame before, so a layout has to be drawn for at least two frames before it is looked up
        // here.
        if (w->WasActive && at != std::string::npos && n.size() == at + tail.size() + 8) return w;
    }
    return nullptr;
}

// Plain substring search: "0 / 15" would also be found inside "10 / 15", which matters when a test
// expects a text to be absent.
bool shows(const std::string& dump, const std::string& text) {
    return dump.find(text) != std::string::npos;
}

uint32_t rgb(const ImVec4& c) {
    auto channel = [](float v) { return uint32_t(v * 255.0f + 0.5f) & 0xFF; };
    return channel(c.x) << 16 | channel(c.y) << 8 | channel(c.z);
}

// gtest builds a new fixture for each test, so harness, theme and ImGui windows start afresh;
// within one test, several models share them.
class SavePanel : public testing::Test {
protected:
    // The theme stays "psx" even in the tests for other consoles; there the port's "system =" line
    // sets the system.
    SavePanel() { launcher_theme_for_game(&theme, "psx"); }

    // The panel in a body `width` x `height` without padding, as a home-page column gives it.
    std::function<void()> panel(LauncherModel* m, float width, float height = 760, bool fill = false) {
        // Width, height and fill are copied, so the returned function can be kept and drawn many
        // times. The model and the fixture are held by pointer and must outlive it.
        return [this, m, width, height, fill] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(1280, 800));
            ImGui::Begin("Save test", nullptr, ImGuiWindowFlags_NoDecoration);
            ImGui::BeginChild("body", ImVec2(width, height), false, ImGuiWindowFlags_NoScrollbar);
            // The panel clears this flag while drawing, so it is set again before every draw;
            // otherwise only the first of several frames would fill. The value left behind is read
            // straight after the call.
            m->home_page.save_fill_h = fill;
            panel_save_draw(m, &theme);
            fill_after = m->home_page.save_fill_h;
            ImGui::EndChild();
            ImGui::End();
        };
    }
    // Clicks the item of that label and lets two frames pass.
    void press(const std::string& label, const std::function<void()>& draw) {
        test::UiItem item = ui.item_labelled(label, draw);
        // A fatal assertion in a helper returns only from the helper. The calling test goes on, so
        // its own checks still have to prove what the click did.
        ASSERT_TRUE(item.found) << label;
        ui.click(item.rect.GetCenter().x, item.rect.GetCenter().y);
        ui.frames(3, draw);
    }

    // The same for an item under the slot's id in the child window `window`.
    void press_in(const std::string& window, int slot, const char* label, const std::function<void()>& draw) {
        // The child must already have been drawn, so callers run a few frames before the first
        // press.
        ImGuiWindow* w = child(window);
        ASSERT_NE(w, nullptr) << window;
        // Rebuilds the ID ImGui gives a label after PushID(slot) in that window: the window's ID
        // seeds the hash of the int, and that seeds the hash of the label. This tells apart equal
        // labels in different slots. The slot must stay an int, because its bytes are hashed.
        const ImGuiID id = ImHashStr(label, 0, ImHashData(&slot, sizeof slot, w->ID));
        test::UiItem item = ui.item_in(w, id, draw);
        ASSERT_TRUE(item.found) << label;
        ui.click(item.rect.GetCenter().x, item.rect.GetCenter().y);
        ui.frames(3, draw);
    }

    test::UiHarness ui{test::UiMode::Offscreen, 1280, 800};
    LauncherTheme theme;
    // Starts true so that a false afterwards shows the panel really was drawn and cleared the
    // flag.
    bool fill_after = true;
};

TEST_F(SavePanel, TheGridPlacesCellsOf300OrOneNarrowerCell) {
    struct Row {
        float width;
        int cells;
        MemcardGrid grid;
    };
    // With gaps of 8, two cells of 300 need 608 pixels and three need 924. So 620 holds two and
    // 1000 holds three, while 400 holds one that keeps its 300. At 250 not even one fits, and the
    // single cell shrinks to the panel's width.
    const Row rows[] = {
        {.width = 620, .cells = 3, .grid = {.fit = 2, .cell_width = 300, .columns = 2}},
        {.width = 250, .cells = 1, .grid = {.fit = 1, .cell_width = 250, .columns = 1}},
        {.width = 250, .cells = 2, .grid = {.fit = 1, .cell_width = 250, .columns = 1}},
        {.width = 400, .cells = 1, .grid = {.fit = 1, .cell_width = 300, .columns = 1}},
        {.width = 1000, .cells = 3, .grid = {.fit = 3, .cell_width = 300, .columns = 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        const MemcardGrid g = memcard_grid(row.width, 8, row.cells);
        EXPECT_EQ(g.fit, row.grid.fit);
        EXPECT_EQ(g.cell_width, row.grid.cell_width);
        EXPECT_EQ(g.columns, row.grid.columns);
    }
}

TEST_F(SavePanel, TwoCardsAndQuickModsIn620PixelsTakeTwoColumnsWithQuickModsBelow) {
    test::FakePort port("system = psx\nmod_provider = fake port\n");
    test::PortModel m(port);
    // The profile is copied so that card_tabs can be switched off for this model alone. The model
    // only points at the copy, which must live as long as the panel is drawn.
    LauncherSystemProfile untabbed = *m->profile;
    untabbed.card_tabs = 0;
    m->profile = &untabbed;
    // Adds a third cell after the two cards. Since 620 pixels hold two columns, it wraps to the
    // start of a second row.
    m->mods_page.quick_mods_offered = 1;
    ui.frames(3, panel(m.get(), 620));
    ImGuiWindow* first = child("mcc0");
    ImGuiWindow* second = child("mcc1");
    ImGuiWindow* quick = child("mc_quick");
    ASSERT_TRUE(first && second && quick);
    EXPECT_EQ(first->Size.x, 300);
    EXPECT_EQ(second->Size.x, 300);
    EXPECT_EQ(second->Pos.x, first->Pos.x + 308);
    EXPECT_EQ(second->Pos.y, first->Pos.y);
    EXPECT_EQ(quick->Pos.x, first->Pos.x);
    // Only a lower bound: the second row starts below the tallest cell of the first, which need
    // not be the first card.
    EXPECT_GE(quick->Pos.y, first->Pos.y + first->Size.y + 8);
    EXPECT_EQ(quick->Size.y, 250);
    EXPECT_NE(child("mcp0"), nullptr);
    EXPECT_NE(child("mcp1"), nullptr);

    // One slot in 250 pixels: one cell as wide as the panel.
    test::FakePort narrow_port("system = psx\ncard_slots = 1\n");
    test::PortModel narrow(narrow_port);
    LauncherSystemProfile one = *narrow->profile;
    one.card_tabs = 0;
    narrow->profile = &one;
    ui.frames(3, panel(narrow.get(), 250));
    ASSERT_NE(child("mcc0"), nullptr);
    EXPECT_EQ(child("mcc0")->Size.x, 250);
    // The harness still holds the "mcc1" window drawn for the two-slot model above; it counts as
    // gone because the last frames did not draw it.
    EXPECT_EQ(child("mcc1"), nullptr);
}

TEST_F(SavePanel, CellsFillTheColumnOnlyAbove180PixelsAndThePanelClearsTheFlag) {
    test::FakePort port("system = psx\n");
    test::PortModel m(port);
    LauncherSystemProfile untabbed = *m->profile;
    untabbed.card_tabs = 0;
    m->profile = &untabbed;

    ui.frames(3, panel(m.get(), 620, 150));
    ASSERT_NE(child("mcc0"), nullptr);
    // The natural height without filling, kept as the baseline for the last case.
    const float content = child("mcc0")->Size.y;
    EXPECT_FALSE(fill_after);

    // Both cards share one row at this width, so each can take the full 400 pixels.
    ui.frames(3, panel(m.get(), 620, 400, true));
    EXPECT_EQ(child("mcc0")->Size.y, 400);
    EXPECT_EQ(child("mcc1")->Size.y, 400);
    EXPECT_FALSE(fill_after);

    ui.frames(3, panel(m.get(), 620, 150, true));
    EXPECT_EQ(child("mcc0")->Size.y, content);
    // Guards the check above: if the natural height happened to be 150, a cell that wrongly filled
    // the column would pass as well.
    EXPECT_NE(content, 150);
    EXPECT_FALSE(fill_after);
}

TEST_F(SavePanel, TheStripFillsOneSquarePerUsedBlock) {
    struct Row {
        int mask;
        int filled;
    };
    // Bit i stands for block i. 0x4001 sets bits 0 and 14, the first and last squares; 0x0155 sets
    // bits 0, 2, 4, 6 and 8, so gaps between used blocks must show too.
    const Row rows[] = {{.mask = 0x7FFF, .filled = 15},
                        {.mask = 0, .filled = 0},
                        {.mask = 0x4001, .filled = 2},
                        {.mask = 0x0155, .filled = 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mask);
        ImVec2 at;
        auto draw = [&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(420, 100));
            ImGui::Begin("Strip", nullptr, ImGuiWindowFlags_NoDecoration);
            // Noted on each draw, so after the capture it holds the screen position of the strip's
            // top left corner.
            at = ImGui::GetCursorScreenPos();
            memcard_block_strip(&theme, row.mask);
            ImGui::End();
        };
        ui.frames(2, draw);
        const test::UiCapture shot = ui.frame_and_capture(draw);
        // 18-pixel squares 4 apart, each read at its centre: accent for a used block, the control colour
        // for a free one.
        std::string squares;
        // Squares start every 18 + 4 = 22 pixels, so the last one is read at 14 * 22 + 9 = 317,
        // well inside the 420-pixel window. Each read adds one character, '0' for the accent
        // colour, so squares[i] belongs to block i.
        for (int i = 0; i < 15; ++i)
            squares += shot.row_pattern(int(at.y) + 9, int(at.x) + i * 22 + 9, 1,
                                        {rgb(theme.accent), rgb(theme.control)});
        int filled = 0;
        for (int i = 0; i < 15; ++i) {
            // Checks which squares are filled, not just how many, so a strip drawn in reverse
            // would fail on 0x0155.
            EXPECT_EQ(squares[i] == '0', ((row.mask >> i) & 1) != 0) << i << " " << squares;
            filled += squares[i] == '0';
        }
        EXPECT_EQ(filled, row.filled) << squares;
    }
}

TEST_F(SavePanel, TabsCountUsedBlocksAndAnUnreadCardShowsDashes) {
    test::FakePort port("system = psx\ncard_inspect = 1 | 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14\n");
    test::PortModel m(port);
    launcher_model_set_memcard_path(m.get(), 0, "/cards/full.mcd");
    ui.frames(3, panel(m.get(), 620));
    std::string dump = ui.dump();
    // "\xC2\xB7" is the middle dot in UTF-8. A hex escape swallows every hex digit that follows,
    // so the space after it is needed to end it before the count.
    EXPECT_EQ(memcard_tab_label(m.get(), 0), "Card 1 \xC2\xB7 15/15");
    EXPECT_TRUE(shows(dump, "T 15 / 15")) << dump;
    EXPECT_TRUE(shows(dump, "full.mcd")) << dump;
    // Slot 2 has no card file: nothing read it.
    EXPECT_EQ(memcard_tab_label(m.get(), 1), "Card 2 \xC2\xB7 --/15");
    EXPECT_NE(child("mc_tab"), nullptr);
    EXPECT_NE(child("mcp"), nullptr);

    // No inspection at all: the counts are unknown, not zero.
    test::FakePort bare_port("system = psx\n");
    test::PortModel bare(bare_port);
    // Written straight into the settings, past launcher_model_set_memcard_path, so the slot has a
    // path but no inspection result.
    snprintf(bare->settings.memcard_path[0], sizeof bare->settings.memcard_path[0], "%s", "/cards/a.mcd");
    bare->card_block_mask[0] = 0x7FFF; // stale bits that nothing vouches for
    ui.frames(3, panel(bare.get(), 620));
    dump = ui.dump();
    EXPECT_TRUE(shows(dump, "T -- / 15")) << dump;
    EXPECT_EQ(memcard_tab_label(bare.get(), 0), "Card 1 \xC2\xB7 --/15");
    EXPECT_FALSE(shows(dump, "0 / 15")) << dump;
}

TEST_F(SavePanel, TheManagerButtonNeedsVersionOneAndIsDisabledWhileResuming) {
    test::FakeCardService service;
    test::FakePort port("system = psx\n");
    test::PortModel m(port);
    // The model borrows the table, so the service is declared first and outlives it. Later changes
    // to the table's version reach the panel on its next draw.
    m->card_service = &service.table;

    service.table.version = 2;
    ui.frames(3, panel(m.get(), 620));
    EXPECT_FALSE(shows(ui.dump(), "Open Memory Card Manager")) << ui.dump();

    service.table.version = 1;
    m->resume_mode = 1;
    ui.frames(3, panel(m.get(), 620));
    EXPECT_TRUE(shows(ui.dump(), "Open Memory Card Manager")) << ui.dump();
    press("Open Memory Card Manager", panel(m.get(), 620));
    // The button is still drawn while resuming, and press() finds and clicks it, but the click
    // must not open the manager.
    EXPECT_FALSE(card_manager_ui::manager(m.get()).open);

    m->resume_mode = 0;
    press("Open Memory Card Manager", panel(m.get(), 620));
    EXPECT_TRUE(card_manager_ui::manager(m.get()).open);
    card_manager_ui::manager(m.get()).shutdown(); // while the service it opened is still there
}

TEST_F(SavePanel, HostCardTabsShowBlocksExceptOnGameCubeAndEjectClearsTheCard) {
    const std::string description =
        "host_cards = 2 | 0 | create,inspect\nhost_card_inspect = 1 | 15 | 3 | Card OK\n";
    test::FakePort cube_port("system = gamecube\n" + description);
    test::PortModel cube(cube_port);
    ASSERT_TRUE(launcher_model_select_card_path(cube.get(), 0, "/cards/one.raw", 0));
    ui.frames(3, panel(cube.get(), 620));
    std::string dump = ui.dump();
    EXPECT_EQ(host_card_tab_label(cube.get(), 0), "Slot A");
    EXPECT_TRUE(shows(dump, "T Slot A 3 / 15")) << dump; // in the slot itself
    EXPECT_TRUE(shows(dump, "one.raw")) << dump;
    EXPECT_TRUE(shows(dump, "Card OK")) << dump;
    EXPECT_NE(child("host_mc_tab"), nullptr);

    // Another console with tabs counts them in the label.
    LauncherSystemProfile other = *cube->profile;
    // Only the id differs from the GameCube profile, so the count that now appears in the label
    // depends on the id alone.
    other.id = "dreamcast";
    cube->profile = &other;
    ui.frames(3, panel(cube.get(), 620));
    EXPECT_EQ(host_card_tab_label(cube.get(), 0), "Slot A \xC2\xB7 3/15");
    EXPECT_EQ(host_card_tab_label(cube.get(), 1), "Slot B"); // no card, nothing known

    // Without a switch a slot with a card can be ejected.
    press_in("host_mc", 0, "Eject", panel(cube.get(), 620));
    EXPECT_STREQ(cube->settings.memcard_path[0], "");

    // Without tabs each slot has its own bordered child.
    other.card_tabs = 0;
    ui.frames(3, panel(cube.get(), 620));
    EXPECT_NE(child("host_mc_slot"), nullptr);
    EXPECT_TRUE(shows(ui.dump(), "Slot B")) << ui.dump();
}

TEST_F(SavePanel, PasswordEditingSurvivesRedrawsAndSaveAlwaysEndsIt) {
    test::TempDir dir;
    const fs::path text_file = dir / "password.txt";
    test::FakePort port("system = nes\n");
    port.game.password_text_path = port.keep(text_file.string());
    port.game.native_save_path = port.keep((dir / "game.srm").string());
    test::PortModel m(port);
    auto draw = panel(m.get(), 620);
    ui.frames(3, draw);
    EXPECT_TRUE(shows(ui.dump(), "(Not set)")) << ui.dump();
    EXPECT_TRUE(shows(ui.dump(), "I SAVES")) << ui.dump();

    press("Edit", draw);
    // ImGui hides everything from "##" on and uses it only for the ID. The field exists only while
    // editing, so finding it is the test for edit mode.
    test::UiItem field = ui.item_labelled("##pwedit", draw);
    ASSERT_TRUE(field.found);
    ui.click(field.rect.GetCenter().x, field.rect.GetCenter().y);
    ui.frames(2, draw);
    ui.text("MOSS-1");
    ui.frames(10, draw); // redraws keep the editor and its text
    EXPECT_TRUE(ui.item_labelled("##pwedit", draw).found);
    press("Save", draw);
    EXPECT_EQ(test::read_text(text_file), "MOSS-1\n");
    EXPECT_FALSE(ui.item_labelled("##pwedit", draw).found);
    EXPECT_TRUE(shows(ui.dump(), "Password MOSS-1")) << ui.dump();
    // The label is the port's, else what the game calls its password, else "Password".
    struct Label {
        const char *label, *name, *shown;
    };
    // A null label and an empty one both fall back to the game's name, while a filled one wins
    // over it. The value shown is the MOSS-1 saved above, read from the same file. The last
    // fallback, "Password", was covered by the first port, which sets neither.
    for (const Label c : {Label{nullptr, "Spell", "Spell MOSS-1"}, Label{"", "Spell", "Spell MOSS-1"},
                          Label{"Pass phrase", "Spell", "Pass phrase MOSS-1"}}) {
        test::FakePort named("system = nes\n");
        named.game.password_text_path = named.keep(text_file.string());
        named.game.save_row_text = c.label;
        named.game.password_name = c.name;
        test::PortModel named_model(named);
        ui.frames(3, panel(named_model.get(), 620));
        EXPECT_TRUE(shows(ui.dump(), c.shown)) << ui.dump();
    }

    // A record path takes twelve digits 1-8 only: anything else is refused silently and editing ends.
    test::FakePort record_port("system = nes\n");
    record_port.game.password_save_path = record_port.keep((dir / "record.sav").string());
    test::PortModel record(record_port);
    auto record_draw = panel(record.get(), 620);
    ui.frames(3, record_draw);
    press("Edit", record_draw);
    field = ui.item_labelled("##pwedit", record_draw);
    ui.click(field.rect.GetCenter().x, field.rect.GetCenter().y);
    ui.frames(2, record_draw);
    // Both digits are in the range 1-8, so it is the length, two instead of twelve, that gets this
    // refused.
    ui.text("12");
    ui.frames(2, record_draw);
    press("Save", record_draw);
    EXPECT_FALSE(ui.item_labelled("##pwedit", record_draw).found);
    EXPECT_TRUE(shows(ui.dump(), "(Not set)")) << ui.dump();
    EXPECT_FALSE(fs::exists(dir / "record.sav"));
}

TEST_F(SavePanel, TheBatteryRowImportsAndClearsTheSave) {
    test::TempDir dir;
    const fs::path save = dir / "game.srm";
    const fs::path source = dir / "other.sav";
    test::write_text(source, "12345678");
    test::FakePort port("system = nes\n");
    port.game.native_save_path = port.keep(save.string());
    test::PortModel m(port);
    auto draw = panel(m.get(), 620);
    ui.frames(3, draw);
    EXPECT_TRUE(shows(ui.dump(), "Save no save yet")) << ui.dump();
    EXPECT_FALSE(shows(ui.dump(), "(Not set)")) << ui.dump(); // no password without its paths

    test::FakeFileDialogs dialogs;
    // Queued before the click, because the dialog opens and takes its answer while the press is
    // handled.
    dialogs.answer(source.string());
    press("Import", draw);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, "Import SRAM save");
    EXPECT_EQ(dialogs.calls()[0].patterns, (std::vector<std::string>{"*.srm", "*.sav"}));
    EXPECT_EQ(dialogs.calls()[0].label, "Battery save (.srm .sav)");
    EXPECT_EQ(test::read_text(save), "12345678");
    ui.frames(2, draw);
    EXPECT_TRUE(shows(ui.dump(), "Imported 8 native save bytes.")) << ui.dump();
    EXPECT_TRUE(shows(ui.dump(), "Save game.srm")) << ui.dump();

    press("Clear", draw);
    EXPECT_FALSE(fs::exists(save));
    // Clearing removes the save under its own name, but its bytes remain in a copy with ".bak"
    // added to the full file name.
    EXPECT_EQ(test::read_text(dir / "game.srm.bak"), "12345678");
}

TEST_F(SavePanel, BrowseAndNewChooseAndCreateTheSlotsCard) {
    test::TempDir dir;
    test::FakePort port("system = psx\n");
    test::PortModel m(port);
    test::FakeFileDialogs dialogs;
    const fs::path chosen = dir / "chosen.mcd";
    const fs::path created = dir / "created.mcd";
    // Answers are used in the order queued: the first goes to Browse, the second to New.
    dialogs.answer(chosen.string());
    dialogs.answer(created.string());
    auto draw = panel(m.get(), 400); // narrow: the slot's own layout
    ui.frames(3, draw);
    press_in("mcp", 0, "Browse", draw);
    // No file of that name is ever created here, so Browse stores the chosen path without needing
    // a readable card behind it.
    EXPECT_EQ(m->settings.memcard_path[0], chosen.string());
    press_in("mcp", 0, "New", draw);
    EXPECT_EQ(m->settings.memcard_path[0], created.string());
    // A PS1 card is 128 KiB: 16 blocks of 8 KiB, the first of which holds the directory. That
    // leaves the 15 blocks the panel counts.
    EXPECT_EQ(fs::file_size(created), 131072u);
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[0].title, "Select memory card image");
    EXPECT_EQ(dialogs.calls()[0].kind, PickOpenFile);
    EXPECT_EQ(dialogs.calls()[0].patterns, (std::vector<std::string>{"*.mcd", "*.mcr", "*.mc"}));
    EXPECT_EQ(dialogs.calls()[0].label, "PS1 memory card (.mcd .mcr .mc)");
    EXPECT_EQ(dialogs.calls()[1].title, "Create new memory card");
    EXPECT_EQ(dialogs.calls()[1].kind, PickSaveFile);
    EXPECT_EQ(dialogs.calls()[1].label, "PS1 memory card (.mcd)");
    ui.frames(2, draw);
    EXPECT_TRUE(shows(ui.dump(), "created.mcd")) << ui.dump();
    // This port has no card_inspect line, yet the count is a known zero rather than "--", unlike a
    // card that was never read.
    EXPECT_TRUE(shows(ui.dump(), "T 0 / 15")) << ui.dump(); // the launcher made it blank
}

} // namespace
