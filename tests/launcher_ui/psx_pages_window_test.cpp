// The disc console's Display page in a real window (under tools/with_xvfb.sh), with the launcher's style and
// font: the preset row, three columns of bordered cards and a heading of its own, as the player sees them
// after choosing Best. PSX_SHOTS names a folder to keep the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "launcher/window/launcher_ui_scale.h"
#include "tests/launcher_ui/psx_runtime_fake.h"
#include "tests/support/files.h"
#include "tests/support/test_data.h"

namespace {

TEST(PsxPagesWindow, TheDisplayPageAfterBest) {
    REQUIRE_DISPLAY();
    psx_test::Pages p(test::UiMode::Windowed);
    ASSERT_TRUE(p.ui.ok()) << p.ui.error();
    const std::string font = test::build_path("assets/fonts/LatoLatin-Regular.ttf").string();
    apply_scale(p.theme, 1, font.c_str(), "", "", "");
    p.fake.options["display"].push_back(psx_test::option("video.tone_curve", "Tone curve", "Tone mapping"));
    p.fake.features.back().option_count++;
    p.fake.features.push_back(psx_test::feature("psx.enhancement.crt-filter", "crt", "CRT filter", "", 1));
    p.fake.options["crt"] = {psx_test::option("curvature", "Screen curvature")};

    const auto draw = p.page(1, 1560);
    p.ui.frames(3, draw);
    const test::UiItem best = p.ui.item_labelled("Best", draw);
    ASSERT_TRUE(best.found);
    p.ui.click(best.rect.GetCenter().x, best.rect.GetCenter().y);
    p.ui.frames(3, draw);
    EXPECT_EQ(p.set_calls(), psx_test::Presets::table(true));
    p.ui.move(1590, 890); // away, so that the tooltip leaves
    p.ui.frames(3, draw);
    const test::UiCapture shot = p.ui.frame_and_capture(draw);
    EXPECT_NE(p.ui.texts().find("Best"), std::string::npos) << p.ui.texts();
    EXPECT_NE(p.ui.texts().find("Screen curvature"), std::string::npos);
    EXPECT_NE(p.ui.texts().find("Tone curve"), std::string::npos);

    // Each card and the heading is a bordered box: its left edge differs from the page beside it.
    const ImVec4 border = ImGui::GetStyle().Colors[ImGuiCol_Border];
    ASSERT_GT(border.w, 0);
    for (const char* name : {"Display", "Image", "Effects", "Tone mapping"}) {
        ImGuiWindow* box = test::drawn_child(name);
        ASSERT_NE(box, nullptr) << name;
        const int x = int(box->Pos.x), y = int(box->Pos.y + box->Size.y / 2);
        ASSERT_GT(x, 3) << name;
        EXPECT_NE(shot.pixel(x, y), shot.pixel(x - 3, y)) << name;
    }
    test::TempDir dir;
    const std::filesystem::path png = dir / "psx_display.png";
    ASSERT_TRUE(test::UiHarness::write_png(shot, png));
    if (const char* keep = std::getenv("PSX_SHOTS"))
        std::filesystem::copy_file(png, std::filesystem::path(keep) / "psx_display.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

} // namespace
