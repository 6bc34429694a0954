// The save panel in a real window (GL 3.3 under tools/with_xvfb.sh): the card picture as a texture beside
// the wide tab layout, and two grid cells with their pictures side by side. SAVE_PANEL_SHOTS names a folder
// for the pictures, to look at by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "launcher/model/launcher_cards.h"
#include "launcher/model/launcher_model.h"
#include "launcher/pages/settings/panel_registry.h"
#include "launcher/window/launcher_texture.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"
#include "tests/support/test_data.h"
#include "tests/support/ui_harness.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kPictureRgb = 0xC04080;

// The bounding box of the pixels within 8 of `rgb`, and how many separate runs the row through its middle
// has.
struct Found {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int runs = 0;
};
Found find_colour(const test::UiCapture& shot, uint32_t rgb) {
    Found f;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (shot.region_is(x, y, 1, 1, rgb, 8)) {
                f.left = std::min(f.left, x);
                f.right = std::max(f.right, x);
                f.top = std::min(f.top, y);
                f.bottom = std::max(f.bottom, y);
            }
    if (f.bottom < 0) return f;
    const int y = (f.top + f.bottom) / 2;
    bool inside = false;
    for (int x = 0; x < shot.width; ++x) {
        const bool here = shot.region_is(x, y, 1, 1, rgb, 8);
        if (here && !inside) ++f.runs;
        inside = here;
    }
    return f;
}

void maybe_write(const test::UiCapture& shot, const char* name) {
    const char* shots = getenv("SAVE_PANEL_SHOTS");
    if (shots) test::UiHarness::write_png(shot, fs::path(shots) / name);
}

TEST(SavePanelWindow, TheCardPictureStandsBesideTheTabAndInEveryGridCell) {
    REQUIRE_DISPLAY();
    test::UiHarness ui(test::UiMode::Windowed, 900, 640);
    ASSERT_TRUE(ui.ok()) << ui.error();
    LauncherTheme theme;
    launcher_theme_for_game(&theme, "psx");

    // An 87 x 96 picture of one colour: 108 pixels high it is 98 wide.
    test::TempDir dir;
    test::UiCapture picture;
    picture.width = 87;
    picture.height = 96;
    for (int i = 0; i < 87 * 96; ++i)
        picture.rgba.insert(picture.rgba.end(), {0xC0, 0x40, 0x80, 0xFF});
    ASSERT_TRUE(test::UiHarness::write_png(picture, dir / "memcard.png"));
    ui.frame([] {}); // the window's GL context is current from here on

    test::FakePort port("system = psx\ncard_inspect = 1 | 0,1,2\nmod_provider = fake port\n");
    test::PortModel m(port);
    launcher_texture_load(&m.get()->pictures.memcard, (dir / "memcard.png").c_str());
    ASSERT_EQ(m.get()->pictures.memcard.height, 96);
    launcher_model_set_memcard_path(m.get(), 0, "/cards/a.mcd");
    launcher_model_set_memcard_path(m.get(), 1, "/cards/b.mcd");
    launcher_model_toggle_memcard(m.get(), 0);
    auto draw = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(900, 640));
        ImGui::Begin("Save window test", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::BeginChild("body", ImVec2(860, 600), false, ImGuiWindowFlags_NoScrollbar);
        panel_save_draw(m.get(), &theme);
        ImGui::EndChild();
        ImGui::End();
    };

    // The tabs' wide layout: one picture, 108 high and scaled by its shape.
    ui.frames(3, draw);
    test::UiCapture shot = ui.frame_and_capture(draw);
    maybe_write(shot, "tabs.png");
    EXPECT_NE(ui.dump().find("a.mcd"), std::string::npos) << ui.dump();
    EXPECT_NE(ui.dump().find("3 / 15"), std::string::npos) << ui.dump();
    Found tab = find_colour(shot, kPictureRgb);
    ASSERT_GE(tab.bottom, 0);
    EXPECT_EQ(tab.runs, 1);
    EXPECT_NEAR(tab.bottom - tab.top + 1, 108, 1);
    EXPECT_NEAR(tab.right - tab.left + 1, 98, 1);

    // The grid, two cards and Quick Mods: a picture in each of the two cells of the first row.
    LauncherSystemProfile untabbed = *m->profile;
    untabbed.card_tabs = 0;
    m->profile = &untabbed;
    m->mods_page.quick_mods_offered = 1;
    ui.frames(3, draw);
    shot = ui.frame_and_capture(draw);
    maybe_write(shot, "grid.png");
    Found grid = find_colour(shot, kPictureRgb);
    EXPECT_EQ(grid.runs, 2);
    EXPECT_NEAR(grid.bottom - grid.top + 1, 108, 1);
    EXPECT_NE(ui.dump().find("b.mcd"), std::string::npos) << ui.dump();
    EXPECT_NE(ui.dump().find("Quick Mods"), std::string::npos) << ui.dump();

    launcher_texture_free(&m.get()->pictures.memcard);
}

} // namespace
