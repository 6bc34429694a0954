// The home page: its layout numbers, Play's disabled reasons, the artwork folder's rules, and the page drawn
// offscreen for a port with a right and a wrong image.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <imgui_internal.h>
#include <memory>
#include <string>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/home/covers.h"
#include "launcher/pages/home/home_layout.h"
#include "launcher/pages/home/home_page.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"
#include "tests/support/ui_harness.h"

namespace fs = std::filesystem;

namespace {

struct Model : test::PortModel {
    explicit Model(const test::FakePort& port) : PortModel(port, "") {}
};

test::Bytes ines(uint8_t seed) {
    test::Bytes bytes = {'N', 'E', 'S', 0x1A, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 40960; ++i)
        bytes.push_back(uint8_t(i * 7 + seed));
    return bytes;
}

std::string crc_of(const test::Bytes& b) {
    char hex[9];
    snprintf(hex, sizeof hex, "%08lX", crc32(0, b.data() + 16, uInt(b.size() - 16))); // after the header
    return hex;
}

// A port that wants good.nes, with wrong.nes beside it.
struct TwoImages {
    test::TempDir dir;
    test::FakePort port{description(dir)};
    Model model{port};
    static std::string description(const test::TempDir& dir) {
        const test::Bytes good = ines(3);
        test::write_bytes(dir / "good.nes", good);
        test::write_bytes(dir / "wrong.nes", ines(4));
        return "system = nes\ntitle = Lantern\nexpected_crc32 = " + crc_of(good);
    }
};

TEST(HomeLayout, TheArtReserveAndItsAdditions) {
    struct Case {
        const char* name;
        HomeArtRoom room;
        float reserve;
    };
    const Case cases[] = {
        {"cartridge", {}, 198},
        {"two discs", {.disc_count = 2}, 260},
        {"gallery", {.gallery = true}, 372},
        {"gallery, two discs", {.gallery = true, .disc_count = 2}, 434},
        {"gallery, tabbed, two discs", {.gallery = true, .tabbed = true, .disc_count = 2}, 464},
        {"every addition",
         {.dlc_height = 88,
          .save_row = true,
          .password = true,
          .bios_missing = true,
          .msu1 = true,
          .builtin_line = true,
          .notice_height = 20,
          .report_height = 50},
         198 + 88 + 96 + 96 + 110 + 198 + 84 + 20 + 90},
        {"a gallery leaves the report out", {.gallery = true, .report_height = 50}, 372},
    };
    for (const Case& c : cases)
        EXPECT_EQ(home_art_reserve(c.room), c.reserve) << c.name;
    EXPECT_EQ(home_art_height(1000, 8, 198), 368);
    EXPECT_EQ(home_art_height(720, 8, 198), 368);
    EXPECT_EQ(home_art_height(400, 8, 198), 186);
    EXPECT_EQ(home_art_height(310, 8, 198), 96); // the least worth drawing
    EXPECT_EQ(home_art_height(309, 8, 198), 0);
}

TEST(HomeLayout, PicturesColumnsAndTheThreePlayerArea) {
    const HomeSize fit = boxart_fit(1000, 500, 300, 400);
    EXPECT_EQ(fit.w, 400);
    EXPECT_EQ(fit.h, 200);
    const HomeSize tall = boxart_fit(500, 1000, 300, 400);
    EXPECT_EQ(tall.w, 150);
    EXPECT_EQ(tall.h, 300);
    EXPECT_EQ(cartridge_box(300, 100).w, 100);
    EXPECT_FLOAT_EQ(cartridge_box(300, 400).w, 216);
    EXPECT_EQ(home_dashboard_mode(819, false, false, 2), HomeDashboardMode::Stacked);
    EXPECT_EQ(home_dashboard_mode(820, false, false, 2), HomeDashboardMode::NoSave);
    EXPECT_EQ(home_dashboard_mode(820, true, true, 2), HomeDashboardMode::TabbedSave);
    EXPECT_EQ(home_dashboard_mode(820, true, false, 2), HomeDashboardMode::SaveTwoUp);
    EXPECT_EQ(home_dashboard_mode(820, true, false, 3), HomeDashboardMode::SaveThreeUp);
    EXPECT_EQ(home_right_width(1280, 16, false), 864);
    EXPECT_EQ(home_right_width(1280, 16, true), 608);
    EXPECT_EQ(home_controller_height(600, 16), 284);
    EXPECT_EQ(home_controller_height(350, 16), 100);
    EXPECT_EQ(home_right_height(40), 80);
}

TEST(HomePlay, TheReasonAndTheLabel) {
    TwoImages images;
    Model& model = images.model;
    const fs::path& dir = images.dir.path();
    EXPECT_STREQ(play_label(model.get()), "PLAY");
    EXPECT_EQ(play_disabled_reason(model.get()), "Select a valid ROM first");

    launcher_model_set_rom(model.get(), (dir / "wrong.nes").c_str());
    bool wide = false;
    const std::string reason = play_disabled_reason(model.get(), &wide);
    EXPECT_TRUE(wide);
    char headline[64];
    launcher_model_rom_headline(model.get(), headline, sizeof headline);
    EXPECT_EQ(reason, std::string(headline) + "\n" + model->rom_report);

    model->prep_running = 1; // a job comes before the report
    EXPECT_EQ(play_disabled_reason(model.get()), "Wait for the current setup job to finish");
    model->prep_running = 0;
    model->resume_mode = 1;
    EXPECT_STREQ(play_label(model.get()), "RESUME");
}

TEST(HomeArtwork, RanksKeysSizesAndTheBudget) {
    test::TempDir dir;
    const fs::path folder = dir / "SLUS-1";
    fs::create_directories(folder);
    for (const char* name :
         {"manual.jpeg", "disc1.tga", "back.jpg", "Front.PNG", "notes.txt", "big_back.png"})
        test::write_text(folder / name, "x");
    fs::resize_file(folder / "big_back.png", 40u << 20); // above the 32 MiB a picture may have
    fs::create_symlink(folder / "back.jpg", folder / "link_front.jpg");
    const std::vector<std::string> want = {(folder / "Front.PNG").string(), (folder / "back.jpg").string(),
                                           (folder / "disc1.tga").string(),
                                           (folder / "manual.jpeg").string()};
    EXPECT_EQ(launcher_artwork::scan(dir.path().string(), "SLUS-1"), want);
    for (const std::string& key : std::vector<std::string>{"a/b", std::string(65, 'a'), ".x", "", "SLUS 1"})
        EXPECT_TRUE(launcher_artwork::scan(dir.path().string(), key).empty()) << key;
    EXPECT_TRUE(launcher_artwork::scan((dir / "none").string(), "SLUS-1").empty());

    // The budget keeps what fits and skips the rest, so a later, smaller picture may still come in.
    EXPECT_EQ(launcher_artwork::keep_within_budget({20000000, 20000000, 13554432, 1}),
              (std::vector<bool>{true, false, true, false}));
}

// Fake textures: the size is in the file's name ("front_4000x4000.png"); nothing reaches the GPU.
LauncherTexture fake_load(LauncherTexture* out, const char* path) {
    static uint32_t next = 1;
    int w = 0, h = 0;
    const std::string name = fs::path(path).filename().string();
    if (sscanf(name.c_str() + name.find('_') + 1, "%dx%d", &w, &h) == 2) *out = {next++, w, h};
    return *out;
}
std::vector<uint32_t> g_freed;
void fake_free(LauncherTexture* t) {
    g_freed.push_back(t->name);
    t->name = 0;
}

TEST(HomeArtwork, TheGalleryKeepsItsBudgetAndWrapsAround) {
    test::TempDir dir;
    fs::create_directories(dir / "K1");
    // 4000 x 4000 twice is 32,000,000 pixels; the 2000 x 1000 picture after them no longer fits, the
    // 1000 x 1000 one still does.
    for (const char* name :
         {"front_4000x4000.png", "back_4000x4000.png", "disc_2000x1000.png", "x_1000x1000.png"})
        test::write_text(dir / "K1" / name, "x");
    ArtworkGallery gallery;
    gallery.free_texture = fake_free;
    g_freed.clear();
    gallery.rebuild(dir.path().string(), "K1", fake_load);
    ASSERT_EQ(gallery.paths.size(), 3u);
    EXPECT_EQ(fs::path(gallery.paths[2]).filename(), "x_1000x1000.png");
    EXPECT_EQ(g_freed.size(), 1u); // the picture over the budget is given back at once
    EXPECT_EQ(gallery.counter(), "1 / 3");
    gallery.step(-1);
    EXPECT_EQ(gallery.counter(), "3 / 3");
    gallery.step(1);
    EXPECT_EQ(gallery.counter(), "1 / 3");
    gallery.rebuild(dir.path().string(), "a/b", fake_load); // a new key frees the old pictures
    EXPECT_EQ(g_freed.size(), 4u);
    EXPECT_TRUE(gallery.textures.empty());
}

// The page as the router draws it: the body in a window filling the display, the footer under it.
struct HomePage {
    test::UiHarness ui{test::UiMode::Offscreen, 1280, 720};
    LauncherTheme theme{};
    LauncherModel* m;
    float width = 1280;
    explicit HomePage(LauncherModel* model) : m(model) {
        launcher_theme_for_game(&theme, "nes");
        g_th = &theme;
    }
    ~HomePage() { g_th = nullptr; }
    std::function<void()> draw() {
        return [this] {
            const ImVec2 size = ImGui::GetIO().DisplaySize;
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(size.x, size.y - 90));
            ImGui::Begin("Body", nullptr, ImGuiWindowFlags_NoDecoration);
            draw_dashboard(m, &theme, width);
            ImGui::End();
            ImGui::SetNextWindowPos(ImVec2(0, size.y - 90));
            ImGui::SetNextWindowSize(ImVec2(size.x, 90));
            ImGui::Begin("Footer", nullptr, ImGuiWindowFlags_NoDecoration);
            draw_footer(m, &theme);
            ImGui::End();
        };
    }
    void click(const std::string& label) {
        const test::UiItem item = ui.item_labelled(label, draw());
        ASSERT_TRUE(item.found) << label;
        ui.click(item.rect.GetCenter().x, item.rect.GetCenter().y);
        ui.frames(2, draw());
    }
};

TEST(HomeOffscreen, AVerifiedImageAWrongOneItsReportAndPlaysTooltip) {
    TwoImages images;
    Model& model = images.model;
    const fs::path& dir = images.dir.path();
    HomePage page(model.get());
    ASSERT_TRUE(page.ui.ok()) << page.ui.error();

    launcher_model_set_rom(model.get(), (dir / "good.nes").c_str());
    page.ui.frames(2, page.draw());
    EXPECT_NE(page.ui.texts().find("ROM verified"), std::string::npos) << page.ui.texts();
    EXPECT_NE(page.ui.texts().find("good.nes"), std::string::npos);
    EXPECT_NE(page.ui.texts().find("Browse For ROM"), std::string::npos);
    // HOME_TEST_SHOTS names a folder for the pictures, to look at by eye.
    const char* shots = getenv("HOME_TEST_SHOTS");
    if (shots)
        test::UiHarness::write_png(page.ui.frame_and_capture(page.draw()), fs::path(shots) / "verified.png");

    launcher_model_set_rom(model.get(), (dir / "wrong.nes").c_str());
    page.ui.frames(2, page.draw());
    char headline[64];
    launcher_model_rom_headline(model.get(), headline, sizeof headline);
    EXPECT_NE(page.ui.texts().find(headline), std::string::npos) << page.ui.texts();
    ASSERT_NE(model->rom_report[0], 0);
    EXPECT_NE(page.ui.texts().find(model->rom_report), std::string::npos);
    if (shots)
        test::UiHarness::write_png(page.ui.frame_and_capture(page.draw()), fs::path(shots) / "wrong.png");
    page.click("Copy details");
    char details[2048];
    launcher_model_rom_report(model.get(), details, sizeof details);
    EXPECT_STREQ(ImGui::GetClipboardText(), details);

    // Hovering the disabled Play names the headline and the report.
    const test::UiItem play = page.ui.item("Footer/##play", page.draw());
    ASSERT_TRUE(play.found);
    page.ui.move(play.rect.GetCenter().x, play.rect.GetCenter().y);
    page.ui.frames(3, page.draw());
    EXPECT_NE(page.ui.texts().find(std::string(headline) + "\n" + model->rom_report), std::string::npos)
        << page.ui.texts();
}

// The width of the child window whose name holds `part` in the last frame, 0 when there was none.
float child_width(const char* part) {
    for (ImGuiWindow* w : GImGui->Windows)
        if (w->Active && strstr(w->Name, part)) return w->Size.x;
    return 0;
}

TEST(HomeOffscreen, TheGameColumnIs400WideFrom820AndStacksBelow) {
    TwoImages images;
    HomePage page(images.model.get());
    ASSERT_TRUE(page.ui.ok()) << page.ui.error();
    page.ui.frames(2, page.draw());
    EXPECT_EQ(child_width("/dash_l_"), kHomeLeftWidth);
    EXPECT_GT(child_width("/dash_r_"), 0);
    page.width = 819;
    page.ui.frames(2, page.draw());
    EXPECT_EQ(child_width("/dash_l_"), 0);
    EXPECT_GT(child_width("/game_"), kHomeLeftWidth); // the game panel spans the page
}

TEST(HomeOffscreen, TheCreditsViewSaysThereAreNone) {
    test::FakePort port("system = nes\ntitle = Lantern");
    Model model(port);
    HomePage page(model.get());
    ASSERT_TRUE(page.ui.ok()) << page.ui.error();
    page.ui.frame([&] {
        ImGui::Begin("Body");
        draw_credits(model.get(), &page.theme);
        ImGui::End();
    });
    EXPECT_NE(page.ui.texts().find("Credits have not been supplied for this title."), std::string::npos);
}

} // namespace
