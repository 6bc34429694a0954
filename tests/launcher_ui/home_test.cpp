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
#include "tests/support/probe_output.h"
#include "tests/support/ui_harness.h"

namespace fs = std::filesystem;

namespace {

// Binds the shared port model to one fake port. The port is handed over by reference, so it has to
// be built before the Model and, in the fixtures below, is declared ahead of it.
struct Model : test::PortModel {
    explicit Model(const test::FakePort& port) : PortModel(port, "") {}
};

// The header asks for 2 program banks of 16 KiB and 1 character bank of 8 KiB, which is 32768 +
// 8192 = 40960 bytes, the length the loop appends. The seed shifts each data byte, wrapping at
// 256, so images with seeds 3 and 4 have the same size and header and differ only in their
// checksum.
test::Bytes ines(uint8_t seed) {
    test::Bytes bytes = {'N', 'E', 'S', 0x1A, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 40960; ++i)
        bytes.push_back(uint8_t(i * 7 + seed));
    return bytes;
}

// The checksum leaves out the 16 header bytes, so it identifies the data and not the header in
// front of it. The input must hold at least 16 bytes, or the unsigned subtraction would wrap
// round. Eight padded hex digits and the terminator fill the 9 characters exactly.
std::string crc_of(const test::Bytes& b) {
    char hex[9];
    snprintf(hex, sizeof hex, "%08lX", crc32(0, b.data() + 16, uInt(b.size() - 16))); // after the header
    return hex;
}

// A port that wants good.nes, with wrong.nes beside it.
struct TwoImages {
    // Members are built in the order they are declared, and that order matters here. The folder
    // must exist before description() writes into it, the port needs the text description()
    // returns, and the model needs the port. Destruction runs backwards, so the folder goes last.
    test::TempDir dir;
    test::FakePort port{description(dir)};
    Model model{port};
    // Writes both images as a side effect of building the port's text, so the files are on disk
    // before a model sees the port. Only the checksum of good.nes goes into the text. That is what
    // makes wrong.nes, a well-formed image of the same size, the refused one.
    static std::string description(const test::TempDir& dir) {
        const test::Bytes good = ines(3);
        test::write_bytes(dir / "good.nes", good);
        test::write_bytes(dir / "wrong.nes", ines(4));
        return "system = nes\ntitle = Lantern\nexpected_crc32 = " + crc_of(good);
    }
};

// Pins the space kept free below the artwork and the height the artwork then gets. Only sums are
// compared, so a change to one block's height in the layout must be matched in the rows that
// contain it.
TEST(HomeLayout, TheArtReserveAndItsAdditions) {
    struct Case {
        const char* name;
        HomeArtRoom room;
        float reserve;
    };
    // The rows build on each other: 198 is the bare page, a second disc adds 62, a gallery adds
    // 174 and its tabs 30, so 198 + 174 + 30 + 62 = 464. The row with every addition comes to 980;
    // its notice counts at its own height of 20, while the report's 50 brings 90 with it.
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
    // The height left is the total less the reserve and two gaps of 8: 400 - 198 - 16 = 186. It is
    // capped at 368, which is why 1000 and 720 agree. 310 leaves exactly 96 and is drawn, while
    // 309 would leave 95 and gives 0, meaning no artwork.
    EXPECT_EQ(home_art_height(1000, 8, 198), 368);
    EXPECT_EQ(home_art_height(720, 8, 198), 368);
    EXPECT_EQ(home_art_height(400, 8, 198), 186);
    EXPECT_EQ(home_art_height(310, 8, 198), 96); // the least worth drawing
    EXPECT_EQ(home_art_height(309, 8, 198), 0);
}

TEST(HomeLayout, PicturesColumnsAndTheThreePlayerArea) {
    // The limits are passed height first, then width. A 1000 x 500 picture in 300 high by 400 wide
    // scales by the smaller of 400 / 1000 and 300 / 500, which is 0.4, giving 400 x 200. The tall
    // one is bound by its height instead: 300 / 1000 gives 150 x 300.
    const HomeSize fit = boxart_fit(1000, 500, 300, 400);
    EXPECT_EQ(fit.w, 400);
    EXPECT_EQ(fit.h, 200);
    const HomeSize tall = boxart_fit(500, 1000, 300, 400);
    EXPECT_EQ(tall.w, 150);
    EXPECT_EQ(tall.h, 300);
    // The width is 0.72 of the height unless the room is narrower: 300 high would want 216, so a
    // limit of 100 wins and a limit of 400 does not.
    EXPECT_EQ(cartridge_box(300, 100).w, 100);
    EXPECT_FLOAT_EQ(cartridge_box(300, 400).w, 216);
    // Width is decided first: at 819 the page stacks whatever else holds. From 820 on, a page
    // without a save has its own mode, tabs win over the player count, and only then do two or
    // three players choose between the last two modes.
    EXPECT_EQ(home_dashboard_mode(819, false, false, 2), HomeDashboardMode::Stacked);
    EXPECT_EQ(home_dashboard_mode(820, false, false, 2), HomeDashboardMode::NoSave);
    EXPECT_EQ(home_dashboard_mode(820, true, true, 2), HomeDashboardMode::TabbedSave);
    EXPECT_EQ(home_dashboard_mode(820, true, false, 2), HomeDashboardMode::SaveTwoUp);
    EXPECT_EQ(home_dashboard_mode(820, true, false, 3), HomeDashboardMode::SaveThreeUp);
    // 1280 less the 400 wide game column and one gap of 16 leaves 864. The flag takes another 256
    // off, leaving 608.
    EXPECT_EQ(home_right_width(1280, 16, false), 864);
    EXPECT_EQ(home_right_width(1280, 16, true), 608);
    // Going from 600 to 350 would leave 34 if the panel shrank one for one from 284, but it stops
    // at 100. The right column has a floor too, so 40 comes back as 80.
    EXPECT_EQ(home_controller_height(600, 16), 284);
    EXPECT_EQ(home_controller_height(350, 16), 100);
    EXPECT_EQ(home_right_height(40), 80);
}

// Walks one model through its states in sequence, so each step starts from what the one before it
// left behind. The second argument of play_disabled_reason is optional: the first call does
// without it.
TEST(HomePlay, TheReasonAndTheLabel) {
    TwoImages images;
    Model& model = images.model;
    const fs::path& dir = images.dir.path();
    EXPECT_STREQ(play_label(model.get()), "PLAY");
    EXPECT_EQ(play_disabled_reason(model.get()), "Select a valid ROM first");

    launcher_model_set_rom(model.get(), (dir / "wrong.nes").c_str());
    // Starts false so that the check below proves the call set it. It reports that the reason is
    // the long form, the headline and the report on separate lines.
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

// The files are created out of order, so the expected order can only come from the ranking: front,
// back, disc, then manual, ignoring case. The text file, the oversized picture and the link drop
// out. In the budget check 20,000,000 + 13,554,432 is exactly 33,554,432 and still fits; the
// second picture would have made 40,000,000, and the last is one too many.
TEST(HomeArtwork, RanksKeysSizesAndTheBudget) {
    test::TempDir dir;
    const fs::path folder = dir / "SLUS-1";
    fs::create_directories(folder);
    for (const char* name :
         {"manual.jpeg", "disc1.tga", "back.jpg", "Front.PNG", "notes.txt", "big_back.png"})
        test::write_text(folder / name, "x");
    // Only the length is changed, which is enough for a limit that looks at the file's size. The
    // name would otherwise rank as a picture, so its absence from the result is down to the size
    // alone.
    fs::resize_file(folder / "big_back.png", 40u << 20); // above the 32 MiB a picture may have
    fs::create_symlink(folder / "back.jpg", folder / "link_front.jpg");
    const std::vector<std::string> want = {(folder / "Front.PNG").string(), (folder / "back.jpg").string(),
                                           (folder / "disc1.tga").string(),
                                           (folder / "manual.jpeg").string()};
    EXPECT_EQ(launcher_artwork::scan(dir.path().string(), "SLUS-1"), want);
    // A key becomes a folder name below the artwork root, so separators, a leading dot, spaces and
    // an empty key are refused. So is one of 65 characters.
    for (const std::string& key : std::vector<std::string>{"a/b", std::string(65, 'a'), ".x", "", "SLUS 1"})
        EXPECT_TRUE(launcher_artwork::scan(dir.path().string(), key).empty()) << key;
    EXPECT_TRUE(launcher_artwork::scan((dir / "none").string(), "SLUS-1").empty());

    // The budget keeps what fits and skips the rest, so a later, smaller picture may still come in.
    EXPECT_EQ(launcher_artwork::keep_within_budget({20000000, 20000000, 13554432, 1}),
              (std::vector<bool>{true, false, true, false}));
}

// Fake textures: the size is in the file's name ("front_4000x4000.png"); nothing reaches the GPU.
LauncherTexture fake_load(LauncherTexture* out, const char* path) {
    // Names count up from 1 across all loads, which leaves 0 free to mean no texture, the value
    // fake_free writes back.
    static uint32_t next = 1;
    int w = 0, h = 0;
    const std::string name = fs::path(path).filename().string();
    // Reads from just after the first underscore. Without one, find gives npos and the + 1 wraps
    // to 0, so the name is read from its start. A name that holds no size leaves *out as the
    // caller had it, which reads as a failed load.
    if (sscanf(name.c_str() + name.find('_') + 1, "%dx%d", &w, &h) == 2) *out = {next++, w, h};
    return *out;
}
// The names of the textures given back, in order. The list outlives a single test, so a test that
// counts entries has to clear it first.
std::vector<uint32_t> g_freed;
void fake_free(LauncherTexture* t) {
    // The name has to be recorded before it is zeroed, since the zero that marks the texture as
    // gone would otherwise be what the list holds.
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
    // Must be set before the first rebuild, because rebuild itself gives textures back: it has to
    // load a picture to learn its size, and one that goes over the budget is freed right there.
    gallery.free_texture = fake_free;
    g_freed.clear();
    gallery.rebuild(dir.path().string(), "K1", fake_load);
    // The running total is 16,000,000, then 32,000,000. The 2,000,000 of the disc picture would
    // make 34,000,000, past 33,554,432, while the 1,000,000 of the last one makes 33,000,000 and
    // stays. The order is again the ranking's, with the unranked name last.
    ASSERT_EQ(gallery.paths.size(), 3u);
    EXPECT_EQ(fs::path(gallery.paths[2]).filename(), "x_1000x1000.png");
    EXPECT_EQ(g_freed.size(), 1u); // the picture over the budget is given back at once
    EXPECT_EQ(gallery.counter(), "1 / 3");
    // Stepping back from the first picture lands on the last, and stepping on from the last
    // returns to the first. The counter shows the position counted from 1.
    gallery.step(-1);
    EXPECT_EQ(gallery.counter(), "3 / 3");
    gallery.step(1);
    EXPECT_EQ(gallery.counter(), "1 / 3");
    // This key is one scan refuses, so nothing is loaded in place of the old set. The three
    // pictures still held are freed, which with the one given back earlier makes 4.
    gallery.rebuild(dir.path().string(), "a/b", fake_load); // a new key frees the old pictures
    EXPECT_EQ(g_freed.size(), 4u);
    EXPECT_TRUE(gallery.textures.empty());
}

// The page as the router draws it: the body in a window filling the display, the footer under it.
struct HomePage {
    // The constructor points the global g_th at this object's own theme, and the destructor clears
    // it. A page therefore must not be copied or moved while in use, and two must not overlap;
    // tests that need several give each its own scope.
    test::UiHarness ui{test::UiMode::Offscreen, 1280, 720};
    LauncherTheme theme{};
    LauncherModel* m;
    // The width handed to the dashboard, separate from the window's. Lowering it makes the page
    // choose its narrow layout while the display stays 1280 wide.
    float width = 1280;
    float footer_width = 0; // 0: the display's
    float body_height = 0;  // 0: the display's less the footer
    explicit HomePage(LauncherModel* model) : m(model) {
        launcher_theme_for_game(&theme, "nes");
        g_th = &theme;
    }
    ~HomePage() { g_th = nullptr; }
    // The closure holds this and reads the fields when it runs, not when it is made. A test can
    // change width, footer_width or body_height between frames and the next frame follows. It must
    // not outlive the page.
    std::function<void()> draw() {
        return [this] {
            const ImVec2 size = ImGui::GetIO().DisplaySize;
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            // On the 720 high display the body gets 720 - 90 = 630, so it ends where the footer
            // begins. A fixed body_height makes the body shorter and leaves the footer in place.
            ImGui::SetNextWindowSize(ImVec2(size.x, body_height > 0 ? body_height : size.y - 90));
            ImGui::Begin("Body", nullptr, ImGuiWindowFlags_NoDecoration);
            draw_dashboard(m, &theme, width);
            ImGui::End();
            ImGui::SetNextWindowPos(ImVec2(0, size.y - 90));
            ImGui::SetNextWindowSize(ImVec2(footer_width > 0 ? footer_width : size.x, 90));
            ImGui::Begin("Footer", nullptr, ImGuiWindowFlags_NoDecoration);
            draw_footer(m, &theme);
            ImGui::End();
        };
    }
    // Looks the item up by drawing the page, clicks its centre, then draws two more frames so that
    // the press is handled and its result is on screen when this returns. A label that is not
    // found ends only this method: the calling test records the failure and goes on.
    void click(const std::string& label) {
        const test::UiItem item = ui.item_labelled(label, draw());
        ASSERT_TRUE(item.found) << label;
        ui.click(item.rect.GetCenter().x, item.rect.GetCenter().y);
        ui.frames(2, draw());
    }
};

// Follows one page through a good and then a bad image. The page reads the model afresh in each
// frame, so after launcher_model_set_rom only new frames are needed, not a new page.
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
    // The report must hold something before it is searched for, since looking for an empty text
    // succeeds at the start of any string.
    ASSERT_NE(model->rom_report[0], 0);
    EXPECT_NE(page.ui.texts().find(model->rom_report), std::string::npos);
    if (shots)
        test::UiHarness::write_png(page.ui.frame_and_capture(page.draw()), fs::path(shots) / "wrong.png");
    // The clipboard is compared with the model's full report, which is composed separately from
    // the short rom_report text shown on the page.
    page.click("Copy details");
    char details[2048];
    launcher_model_rom_report(model.get(), details, sizeof details);
    EXPECT_STREQ(ImGui::GetClipboardText(), details);

    // Hovering the disabled Play names the headline and the report.
    const test::UiItem play = page.ui.item("Footer/##play", page.draw());
    ASSERT_TRUE(play.found);
    // The pointer has to rest on the button over several frames before the tooltip is among the
    // drawn texts. The disabled button must still react to hovering for this to work.
    page.ui.move(play.rect.GetCenter().x, play.rect.GetCenter().y);
    page.ui.frames(3, page.draw());
    EXPECT_NE(page.ui.texts().find(std::string(headline) + "\n" + model->rom_report), std::string::npos)
        << page.ui.texts();
}

// Pixels of the footer (the display's last 90 rows, right half) in the focus ring's teal, drawn smoothed:
// green and blue well over red, which nothing else there has.
int ring_pixels(const test::UiCapture& shot) {
    int count = 0;
    for (int y = shot.height - 90; y < shot.height; ++y)
        for (int x = shot.width / 2; x < shot.width; ++x) {
            // Red sits in the top byte, then green, blue and alpha. A pixel 0x20C0B0FF has red 32,
            // green 192 and blue 176: green leads by 160 and blue by 144, both above 40, so it
            // counts. A grey pixel has no lead and does not.
            const uint32_t p = shot.pixel(x, y);
            const int red = int(p >> 24), green = int(p >> 16 & 0xFF), blue = int(p >> 8 & 0xFF);
            count += green - red > 40 && blue - red > 40;
        }
    return count;
}

// Play, focused while it is enabled, keeps the focus when its image is refused but no longer wears the ring.
TEST(HomeOffscreen, APlayDisabledUnderTheFocusWearsNoRing) {
    TwoImages images;
    Model& model = images.model;
    HomePage page(model.get());
    ASSERT_TRUE(page.ui.ok()) << page.ui.error();
    // This value holds red, green and blue without alpha, so the shifts differ from those in
    // ring_pixels. The lead of 60 asked for here is above the 40 used when counting. Should the
    // theme's ring colour drift away from teal, the test stops here instead of finding no ring for
    // the wrong reason.
    const uint32_t teal = test::rgb_of(page.theme.focus_ring);
    ASSERT_GT(int(teal >> 8 & 0xFF) - int(teal >> 16), 60) << std::hex << teal;

    launcher_model_set_rom(model.get(), (images.dir / "good.nes").c_str());
    page.ui.frames(3, page.draw());
    const ImGuiID play = page.ui.id_of("Footer/##play");
    // The focus is checked apart from the ring. Both halves of the test expect the same focused
    // item, so the drop in the pixel count cannot be explained by the focus having moved
    // elsewhere.
    ASSERT_EQ(GImGui->NavId, play);
    EXPECT_GT(ring_pixels(page.ui.frame_and_capture(page.draw())), 100);

    launcher_model_set_rom(model.get(), (images.dir / "wrong.nes").c_str());
    page.ui.frames(2, page.draw());
    EXPECT_EQ(GImGui->NavId, play);
    // No ring pixel at all is allowed. The count above 100 taken earlier with the same function
    // shows that a ring would have been seen here.
    EXPECT_EQ(ring_pixels(page.ui.frame_and_capture(page.draw())), 0);
}

// The width of the child window whose name holds `part` in the last frame, 0 when there was none.
float child_width(const char* part) {
    // Returning 0 for a window that was not drawn lets a test check for absence and width with the
    // same call.
    const ImGuiWindow* w = test::drawn_window(part);
    return w ? w->Size.x : 0;
}

TEST(HomeOffscreen, TheGameColumnIs400WideFrom820AndStacksBelow) {
    TwoImages images;
    HomePage page(images.model.get());
    ASSERT_TRUE(page.ui.ok()) << page.ui.error();
    page.ui.frames(2, page.draw());
    EXPECT_EQ(child_width("/dash_l_"), kHomeLeftWidth);
    EXPECT_GT(child_width("/dash_r_"), 0);
    // One below the limit. Only the width given to the dashboard changes, so the two columns
    // vanish because of the layout rule and not because the window shrank.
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
    // Draws the credits straight into a window of its own, without the dashboard or the footer, so
    // the text found can only come from draw_credits.
    page.ui.frame([&] {
        ImGui::Begin("Body");
        draw_credits(model.get(), &page.theme);
        ImGui::End();
    });
    EXPECT_NE(page.ui.texts().find("Credits have not been supplied for this title."), std::string::npos);
}

} // namespace

namespace {

TEST(HomeLayout, SourceArtBrowseTextsAndTheFolderName) {
    // From a base of 210 the third flag adds 70, the second 90 and the first 88. The first two do
    // not add up: with both set only the 88 counts, so all three give 210 + 88 + 70 = 368.
    EXPECT_EQ(home_source_art_reserve(true, true, true), 368);
    EXPECT_EQ(home_source_art_reserve(false, true, true), 370);
    EXPECT_EQ(home_source_art_reserve(false, false, true), 280);
    EXPECT_EQ(home_source_art_reserve(true, false, false), 298);
    EXPECT_EQ(home_source_art_reserve(false, true, false), 300);
    EXPECT_EQ(home_source_art_reserve(false, false, false), 210);
    // The room is the total less the reserve and the 20: 396 - 280 - 20 = 96 is drawn, 95 is not,
    // and 1000 is capped at 320. With the last flag the minimum falls to 64, so 460 - 368 - 20 =
    // 72 is kept while 450 leaves 62 and gives 0.
    EXPECT_EQ(home_source_art_height(1000, 280, 20, false), 320);
    EXPECT_EQ(home_source_art_height(396, 280, 20, false), 96);
    EXPECT_EQ(home_source_art_height(395, 280, 20, false), 0);
    EXPECT_EQ(home_source_art_height(460, 368, 20, true), 72); // a save import takes art down to 64
    EXPECT_EQ(home_source_art_height(450, 368, 20, true), 0);

    struct Case {
        int disc;
        bool sbi;
        const char *label, *title;
    };
    const Case cases[] = {
        {0, false, "Browse For Disc", "Select Disc"},
        {2, false, "Browse For Disc 2", "Select Disc 2"},
        {0, true, "Browse For Disc / SBI", "Select Disc / SBI"},
        {2, true, "Browse For Disc 2 / SBI", "Select Disc 2"},
    };
    // Disc 0 means that no number is shown. The button names the SBI file in both cases, but the
    // dialog's title does so only when there is no disc number.
    for (const Case& c : cases) {
        const HomeBrowseTexts t = home_browse_texts("Browse For", "Disc", "Disc", c.disc, c.sbi);
        EXPECT_EQ(t.label, c.label);
        EXPECT_EQ(t.title, c.title);
    }
    // The label keeps 47 characters: " / SBI" goes in as far as it fits.
    const std::string n30(30, 'n'), n32(32, 'n'), n40(40, 'n');
    // "Browse For " is 11 characters. With 30 more and the 6 of " / SBI" the label is exactly 47
    // and stays whole. With 32 there is room for 4 of the 6, and with 40 the noun itself is cut to
    // 36.
    EXPECT_EQ(home_browse_texts("Browse For", n30.c_str(), "n", 0, true).label,
              "Browse For " + n30 + " / SBI");
    EXPECT_EQ(home_browse_texts("Browse For", n32.c_str(), "n", 0, true).label, "Browse For " + n32 + " / S");
    EXPECT_EQ(home_browse_texts("Browse For", n40.c_str(), "n", 0, true).label,
              "Browse For " + n40.substr(0, 36));

    // The name must be a single file name. Either kind of slash, a colon, an empty name and the
    // two special folder names are refused, and so is a null pointer. Only exactly one or two dots
    // are special, so "..." passes, as does a name that begins with a dot.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "c:x"})
        EXPECT_FALSE(extracted_name_ok(bad)) << bad;
    EXPECT_FALSE(extracted_name_ok(nullptr));
    for (const char* good : {"game.iso", "...", ".hidden"})
        EXPECT_TRUE(extracted_name_ok(good)) << good;
}

TEST(HomeExtractedFolder, TheSearchTakesOneMatchAndSaysWhyItFoundNone) {
    test::TempDir dir;
    test::FakePort port("system = nes\ntitle = Lantern");
    Model model(port);
    // The wanted name is matched without regard to case, and the path stored in the model keeps
    // the spelling found on disk: game.nes finds GAME.NES.
    model->extracted_image_name = "game.nes";
    fs::create_directories(dir / "one");
    test::write_bytes(dir / "one" / "GAME.NES", ines(1));
    extracted_folder_search(model.get(), (dir / "one").c_str());
    EXPECT_EQ(std::string(model->rom_path), (dir / "one" / "GAME.NES").string());

    fs::create_directories(dir / "two");
    // The two names differ only in case, so this part needs a file system that tells them apart;
    // elsewhere the second write would replace the first and leave a single match. With two
    // matches neither is picked, and the notice spells the name as the port gives it.
    test::write_bytes(dir / "two" / "Game.nes", ines(1));
    test::write_bytes(dir / "two" / "GAME.NES", ines(1));
    extracted_folder_search(model.get(), (dir / "two").c_str());
    EXPECT_STREQ(
        model->media_notice,
        "This folder contains more than one file named game.nes. Select the intended file directly.");
    EXPECT_EQ(std::string(model->rom_path), (dir / "one" / "GAME.NES").string()); // unchanged

    fs::create_directories(dir / "none" / "game.nes"); // a folder of that name does not count
    extracted_folder_search(model.get(), (dir / "none").c_str());
    EXPECT_STREQ(model->media_notice, "The extracted folder does not contain game.nes.");
    // A folder that cannot be opened gets a different notice from one that was read and held no
    // match, so the two cases can be told apart.
    extracted_folder_search(model.get(), (dir / "missing").c_str());
    EXPECT_STREQ(model->media_notice, "The extracted folder could not be read.");

    // A link that leads to a file counts.
    fs::create_directories(dir / "link");
    fs::create_symlink(dir / "one" / "GAME.NES", dir / "link" / "Game.Nes");
    extracted_folder_search(model.get(), (dir / "link").c_str());
    EXPECT_EQ(std::string(model->rom_path), (dir / "link" / "Game.Nes").string());
}

TEST(HomePlay, EveryReasonInItsOrder) {
    TwoImages images;
    Model& model = images.model;
    LauncherModel* m = model.get();
    launcher_model_set_rom(m, (images.dir / "wrong.nes").c_str());
    test::FakePort sources("system = nes\nrom_source = Main | | 1 | 1 | 0");
    // Static so that the lambda below can use it without a capture. Only a lambda without captures
    // converts to the plain function pointer the model holds.
    static int missing_answer = 0;
    auto missing = [](void*, uint32_t) { return missing_answer; };
    // Each row switches one more cause on; the reason is the row's while the rows above it stay off.
    struct Row {
        const char* cause;
        std::function<void()> on, off;
        std::string reason;
    };
    const std::vector<Row> rows = {
        {"job", [&] { m->prep_running = 1; }, [&] { m->prep_running = 0; },
         "Wait for the current setup job to finish"},
        {"disc", [&] { m->disc_count = 1, m->disc_verdict = 3; },
         [&] { m->disc_count = 0, m->disc_verdict = 0; }, "Select a verified ROM first"},
        {"BIOS", [&] { m->bios_applies = 1, m->bios_ok = m->builtin_bios_ok = 0; },
         [&] { m->bios_applies = 0; }, "Select a valid BIOS first."},
        {"BIOS label", [&] { m->bios_label = "FDS BIOS"; }, [&] { m->bios_label = nullptr; },
         "Select the FDS BIOS first"},
        {"sources", [&] { m->rom_sources = sources.game.rom_sources; }, [&] { m->rom_sources = nullptr; },
         "Select and verify every required game image on Home first."},
        {"keys", [&] { m->media_key_required = 1, m->media_key_present = 0; },
         [&] { m->media_key_required = 0; }, "Select the common key in Settings first."},
        {"controller", [&] { m->missing_controller_cb = missing, missing_answer = 2; },
         [&] { m->missing_controller_cb = nullptr; }, "Player 2 requires a controller."},
    };
    bool wide = false;
    char headline[64];
    launcher_model_rom_headline(m, headline, sizeof headline);
    ASSERT_NE(m->rom_report[0], 0);
    EXPECT_EQ(play_disabled_reason(m, &wide), std::string(headline) + "\n" + m->rom_report);
    EXPECT_TRUE(wide);
    // Nothing is switched off between rows, so each reason also shows that its cause outranks all
    // those already on. Read from the bottom up, the rows give the precedence: controller, keys,
    // sources, BIOS, disc, job, and last the refused image's own report. The BIOS label only
    // rewords the reason of the row before it.
    for (const Row& row : rows) {
        row.on();
        EXPECT_EQ(play_disabled_reason(m), row.reason) << row.cause;
    }
    // Undone from the last to the first. If one cause stayed on, its reason would show up in the
    // checks below in place of the missing image's.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        row->off();
    launcher_model_set_rom(m, "");
    EXPECT_EQ(play_disabled_reason(m), "Select a valid ROM first");
    m->media_noun = "Disc";
    EXPECT_EQ(play_disabled_reason(m), "Select a valid Disc first");
    m->system_media_title = "System";
    EXPECT_STREQ(play_label(m), "LAUNCH");
    // media_key_present is still 0 from the keys row, so requiring the key again is enough to make
    // it missing. The label then falls back from LAUNCH to PLAY.
    m->media_key_required = 1; // keys still missing: not a launch yet
    EXPECT_STREQ(play_label(m), "PLAY");
}

TEST(HomeFooterRules, LobbyBlockersAndAutomatchTexts) {
    LauncherLobbySnapshot s{};
    s.is_host = true;
    EXPECT_EQ(lobby_play_blocker(s), "Waiting for another player to join");
    s.members = 2;
    s.game_missing = true;
    // All the blockers are set together and then cleared one by one, so each step reveals the next
    // in rank: the own copy of the game, the own mod files, players who are not ready, and last
    // the other members' mod files. An empty answer means the host may start.
    s.local_mods_missing = s.not_ready = s.members_mods_missing = 1;
    EXPECT_EQ(lobby_play_blocker(s), "Select your copy of the game first");
    s.game_missing = false;
    EXPECT_EQ(lobby_play_blocker(s), "Select the files this lobby's mods need first");
    s.local_mods_missing = 0;
    EXPECT_EQ(lobby_play_blocker(s),
              "Waiting for every player to be ready (their copy of the game, or this lobby's mods)");
    s.not_ready = 0;
    EXPECT_EQ(lobby_play_blocker(s), "Waiting for every player to select the files this lobby's mods need");
    s.members_mods_missing = 0;
    EXPECT_EQ(lobby_play_blocker(s), "");
    EXPECT_EQ(lobby_select_label("ROM"), "Select ROM\xE2\x80\xA6");

    LauncherAutomatchState q{};
    // The build's support is asked before the server's offer, so a build without it gives the same
    // answer whatever the server does. Only with both in place does the queue's state decide.
    EXPECT_EQ(automatch_tooltip(q), "This build has no automatch support yet");
    q.supported = true;
    EXPECT_EQ(automatch_tooltip(q), "This lobby server does not offer automatch");
    q.server_offers = true;
    EXPECT_EQ(automatch_tooltip(q), "Queue for a match against anyone else waiting");
    EXPECT_EQ(automatch_label(q), "\xE2\x9A\xA1 Automatch");
    q.state = 1;
    // 75 seconds show as 1:15. The tooltip for a queued player depends on waiting as well: 0 says
    // nobody else is there, 3 says others are. In state 3 the pending offer replaces both texts.
    q.seconds = 75;
    EXPECT_EQ(automatch_label(q), "\xE2\x9A\xA1 Queued 1:15");
    EXPECT_EQ(automatch_tooltip(q), "Nobody else is waiting yet - click to leave");
    q.waiting = 3;
    EXPECT_EQ(automatch_tooltip(q), "Others are waiting in this queue - click to leave");
    q.state = 3;
    EXPECT_EQ(automatch_tooltip(q), "Answer the match offer to continue");
    EXPECT_TRUE(footer_collapses(707));
    EXPECT_FALSE(footer_collapses(708));
}

bool has(const std::string& texts, const std::string& text) {
    return texts.find(text) != std::string::npos;
}

TEST(HomeOffscreen, SourcesDiscsAndTheExtractedFolderButton) {
    {
        // Each part has a scope of its own, so its page, with the harness and the global theme
        // pointer, is gone before the next one is built.
        test::FakePort port("system = nes\ntitle = Lantern\nrom_source = Main | | 1 | 1 | 0");
        port.sources.clear(); // the provider lists nothing
        Model model(port);
        HomePage page(model.get());
        ASSERT_TRUE(page.ui.ok()) << page.ui.error();
        page.ui.frames(2, page.draw());
        EXPECT_TRUE(has(page.ui.texts(), "The required game images could not be listed.")) << page.ui.texts();
        EXPECT_FALSE(has(page.ui.texts(), "Browse For"));
    }
    {
        test::FakePort port("system = nes\ntitle = Lantern\nrom_source = Main | | 1 | 1 | 0\n"
                            "rom_source = Extra | | 1 | 0 | 2");
        Model model(port);
        HomePage page(model.get());
        page.ui.frames(2, page.draw());
        EXPECT_TRUE(has(page.ui.texts(), "Select every required game image to enable Play."))
            << page.ui.texts();
        EXPECT_TRUE(has(page.ui.texts(), "Choose this game image"));
        // The second of the two tabs, on the right half of the tab row at the top of the game panel.
        ImGuiWindow* game = test::drawn_window("/game_");
        ASSERT_NE(game, nullptr);
        const ImVec2 at = game->InnerRect.Min;
        // Three quarters of the inner width is the middle of the second tab when two tabs share
        // the row equally. The position is taken from the panel as last drawn, so frames must have
        // run before this.
        page.ui.click(at.x + game->InnerRect.GetWidth() * 0.75f,
                      at.y + ImGui::GetStyle().WindowPadding.y + 17);
        page.ui.frames(2, page.draw());
        EXPECT_EQ(model->rom_source_selected, 1);
        EXPECT_TRUE(has(page.ui.texts(), "This game image is not supported")) << page.ui.texts();
    }
    {
        // A disc profile with nothing chosen: the checklist shows dashes and no marks.
        test::FakePort port("system = psx\ntitle = Moss\nmedia_noun = Disc\ndisc = 1 | | "
                            "/nowhere/a.cue\ndisc = 2 | | /nowhere/b.cue");
        Model model(port);
        HomePage page(model.get());
        page.ui.frames(2, page.draw());
        const std::string& t = page.ui.texts();
        EXPECT_TRUE(has(t, "No disc selected")) << t;
        EXPECT_TRUE(has(t, "Serial")) << t;
        EXPECT_TRUE(has(t, "ISO header")) << t;
        EXPECT_TRUE(has(t, "SBI File")) << t;
        EXPECT_TRUE(has(t, "\xE2\x80\x94")) << t;
        EXPECT_TRUE(has(t, "Disc Selection")) << t;
        // The index counts from 0 and the button from 1, so index 1 gives "Browse For Disc 2".
        launcher_model_select_disc(model.get(), 1);
        page.ui.frames(2, page.draw());
        EXPECT_TRUE(has(page.ui.texts(), "Browse For Disc 2")) << page.ui.texts();
        // With the disc locked both ways of changing it go away. The shorter text "Browse For
        // Disc" is looked for because it is also the beginning of the numbered label.
        model->disc_locked = 1;
        page.ui.frames(2, page.draw());
        EXPECT_TRUE(has(page.ui.texts(), "This disc was chosen before the game started.")) << page.ui.texts();
        EXPECT_FALSE(has(page.ui.texts(), "Browse For Disc"));
        EXPECT_FALSE(has(page.ui.texts(), "Disc Selection"));
    }
    TwoImages images;
    HomePage page(images.model.get());
    // The same names that extracted_name_ok turns down hide the button. An accepted name brings it
    // back on the same page.
    for (const char* name : {"../x", "a/b", "..", ""}) {
        images.model->extracted_image_name = name;
        page.ui.frames(2, page.draw());
        EXPECT_FALSE(has(page.ui.texts(), "Choose extracted folder...")) << name;
    }
    images.model->extracted_image_name = "good.nes";
    page.ui.frames(2, page.draw());
    EXPECT_TRUE(has(page.ui.texts(), "Choose extracted folder...")) << page.ui.texts();
}

TEST(HomeOffscreen, TheBiosLineTheSaveRowReserveAndMsu1Block) {
    TwoImages images;
    LauncherModel* m = images.model.get();
    HomePage page(m);
    m->bios_label = "FDS BIOS";
    m->bios_applies = 1;
    m->bios_ok = 0;
    snprintf(m->modals.bios_status, sizeof m->modals.bios_status, "%s", "BIOS file not found.");
    m->msu1_offered = 1;
    page.ui.frames(2, page.draw());
    const std::string& t = page.ui.texts();
    EXPECT_TRUE(has(t, "FDS BIOS required")) << t;
    EXPECT_TRUE(has(t, "BIOS file not found.")) << t;
    EXPECT_TRUE(has(t, "Select it in Settings > System.")) << t;
    EXPECT_TRUE(has(t, "MSU-1 patch available")) << t;
    EXPECT_TRUE(has(t, "Skip (Play Unpatched)")) << t;
}

// The footer as the router draws it on the Settings view and on the two netplay views.
TEST(HomeOffscreen, RestoreDefaultsAndTheNetplayFooters) {
    test::FakePort port("system = nes\ntitle = Lantern");
    Model model(port);
    LauncherModel* m = model.get();
    HomePage page(m);
    m->view = kViewSettings;
    m->defaults_present = 1;
    page.ui.frames(2, page.draw());
    page.click("Restore Defaults");
    EXPECT_EQ(m->restore_confirm, 1);
    m->restore_confirm = 0;

    test::FakeNetplay netplay;
    // The fake table answers by the slot's name. A host with a single member is alone in the room,
    // which is the state in which the lobby's PLAY has to wait.
    netplay.answers["is_host"] = 1;
    netplay.members.resize(1);
    m->netplay = &netplay.table;
    m->netplay_enabled = 1;
    m->view = kViewNetplay;
    page.ui.frames(2, page.draw());
    EXPECT_TRUE(has(page.ui.texts(), "Host Lobby")) << page.ui.texts();
    EXPECT_TRUE(has(page.ui.texts(), "Network Settings"));
    EXPECT_FALSE(has(page.ui.texts(), "PLAY"));
    // ImGui shows only what stands before the two hash signs and takes the rest as the identity,
    // so the suffix picks out this button whatever its visible text says.
    const test::UiItem automatch = page.ui.item_labelled("\xE2\x9A\xA1 Automatch##np_automatch", page.draw());
    ASSERT_TRUE(automatch.found);
    EXPECT_EQ(automatch.rect.GetWidth(), 190);
    page.click("Network Settings");
    EXPECT_EQ(m->modals.network_settings, 1);
    m->modals.network_settings = 0;

    // One below the 708 that footer_collapses pins. The buttons leave the footer for a popup
    // behind Actions, so "Host Lobby" must first be missing and then appear once the popup is
    // open.
    page.footer_width = 707;
    page.ui.frames(2, page.draw());
    EXPECT_TRUE(has(page.ui.texts(), "Actions")) << page.ui.texts();
    EXPECT_FALSE(has(page.ui.texts(), "Host Lobby"));
    page.click("Actions##np_footer");
    EXPECT_TRUE(has(page.ui.texts(), "Host Lobby")) << page.ui.texts(); // in the popup
    page.footer_width = 708;
    page.ui.frames(3, page.draw());
    EXPECT_FALSE(has(page.ui.texts(), "Actions"));
    page.footer_width = 0;

    m->view = kViewLobby;
    page.ui.frames(2, page.draw());
    EXPECT_TRUE(has(page.ui.texts(), "Leave Lobby")) << page.ui.texts();
    const test::UiItem play = page.ui.item("Footer/##lobby_play", page.draw());
    ASSERT_TRUE(play.found); // a host alone: PLAY waits for another player (lobby_play_blocker)
    EXPECT_EQ(play.rect.GetWidth(), 210);
    // Fills in both kinds of state before leaving: the server address and lobby name, which must
    // survive, and the session, listing and dismissal marks, which belong to the room and must be
    // reset. Without planted values the checks after the click would prove nothing.
    snprintf(m->lobby.lobby_url, sizeof m->lobby.lobby_url, "lobby.example:9000");
    snprintf(m->lobby.host_lobby_name, sizeof m->lobby.host_lobby_name, "Friday");
    m->lobby.np_lan_session = 1;
    m->lobby.np_listing = 1;
    m->lobby.rom_dismissed = true;
    page.click("Leave Lobby");
    EXPECT_EQ(m->view, kViewNetplay);
    EXPECT_FALSE(m->lobby.rom_dismissed); // the next room asks for the game again
    // Leaving keeps the lobby server and the lobby name; only the room's own state goes.
    EXPECT_STREQ(m->lobby.lobby_url, "lobby.example:9000");
    EXPECT_STREQ(m->lobby.host_lobby_name, "Friday");
    EXPECT_EQ(m->lobby.np_lan_session, 0);
    EXPECT_EQ(m->lobby.np_listing, 0);
    // Resetting the model is not enough: the other side has to be told as well, so the table's own
    // leave_lobby must have been called.
    const std::vector<std::string> calls = netplay.log.slots();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "leave_lobby"), calls.end());
}

} // namespace

namespace {

// The fetch the cover worker runs in place of the download: records the address, finds no cover.
std::string g_fetched;
int fake_fetch(void*, const char* address, const char*) {
    g_fetched = address;
    return 1; // not found
}

// The automatch button asks the table: queued, it counts the time and the players waiting and leaves the
// queue when pressed; idle, it joins; without the table's automatch slots it stays disabled.
TEST(HomeOffscreen, TheAutomatchButtonFollowsTheTablesQueue) {
    test::FakePort port("system = nes\ntitle = Lantern");
    Model model(port);
    LauncherModel* m = model.get();
    HomePage page(m);
    test::FakeNetplay netplay;
    netplay.answers["automatch_offered"] = 1;
    netplay.answers["automatch_state"] = 1;
    netplay.answers["queue_seconds"] = 75;
    netplay.answers["queue_waiting"] = 2;
    m->netplay = &netplay.table;
    m->netplay_enabled = 1;
    m->view = kViewNetplay;
    page.ui.frames(2, page.draw());
    EXPECT_TRUE(has(page.ui.texts(), "2 waiting")) << page.ui.texts();
    // Drawing already calls into the table. Clearing the log just before the click keeps those
    // earlier calls out of what is checked after it.
    netplay.log.clear();
    page.click("\xE2\x9A\xA1 Queued 1:15##np_automatch");
    std::vector<std::string> calls = netplay.log.slots();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "leave_queue"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "join_queue"), calls.end());

    netplay.answers["automatch_state"] = 0;
    netplay.log.clear();
    page.click("\xE2\x9A\xA1 Automatch##np_automatch");
    calls = netplay.log.slots();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "join_queue"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "leave_queue"), calls.end());

    LauncherAutomatchState queue{};
    // Called directly, past the buttons. The same struct is used for three calls, so fields left
    // true by the first must be actively set to false by the later ones.
    np_automatch_state(m, &netplay.table, &queue);
    EXPECT_TRUE(queue.supported);
    EXPECT_TRUE(queue.server_offers);
    netplay.answers["automatch_offered"] = 0;
    np_automatch_state(m, &netplay.table, &queue);
    EXPECT_FALSE(queue.server_offers);
    // Taking the slot away differs from answering 0. An answer of 0 means that the server does not
    // offer the queue; a missing slot means that the build cannot ask at all.
    ASSERT_TRUE(netplay.clear_slot("automatch_offered"));
    np_automatch_state(m, &netplay.table, &queue);
    EXPECT_FALSE(queue.supported);
}

TEST(HomeOffscreen, TheCoverButtonStartsAFetchAndShowsItsOutcome) {
    test::TempDir dir;
    test::FakePort port("system = psx\ntitle = Moss\nmedia_noun = Disc");
    Model model(port);
    LauncherModel* m = model.get();
    // The serial stands in for the placeholder, so SLUS-00001 gives an address ending in
    // SLUS-00001.jpg, which is what the fake fetch must have been handed.
    m->cover_url_template = "https://covers.example/{serial}.jpg";
    snprintf(m->user_dir, sizeof m->user_dir, "%s/", dir.path().c_str());
    snprintf(m->disc_serial, sizeof m->disc_serial, "%s", "SLUS-00001");
    launcher_cover_set_tool("/bin/sh"); // an executable stands for curl; the fake fetch runs instead
    // The cover's state and fetch function live outside the model and carry over from one test to
    // the next, so they are reset first here and put back at the end.
    cover_reset(m);
    cover_set_fetch(fake_fetch, nullptr);
    HomePage page(m);
    ASSERT_TRUE(page.ui.ok()) << page.ui.error();
    page.ui.frames(2, page.draw());
    page.click("##cover_fetch");
    EXPECT_STREQ(cover_line_text(m), "Fetching the cover...");
    // The job runs beside the test, and 1 means it is still busy. The wait is bounded at 200 steps
    // of 5 ms, about a second of pauses, so a stuck job fails the checks below instead of hanging
    // the run. The frames after it let the page take over the outcome.
    for (int i = 0; i < 200 && launcher_cover_job_poll(nullptr) == 1; ++i)
        SDL_Delay(5);
    page.ui.frames(2, page.draw());
    EXPECT_STREQ(cover_line_text(m), "No cover for this disc at the source.");
    EXPECT_EQ(g_fetched, "https://covers.example/SLUS-00001.jpg");

    // Without a serial there is nothing to look up.
    m->disc_serial[0] = 0;
    page.click("##cover_fetch");
    EXPECT_STREQ(cover_line_text(m), "This disc has no serial to look up.");
    // Without a place to fetch from the button is not offered.
    m->cover_url_template = nullptr;
    page.ui.frames(2, page.draw());
    EXPECT_FALSE(page.ui.item_labelled("##cover_fetch", page.draw()).found);
    // Undoes the three settings this test changed, the fetch function, the cover's state and the
    // tool's path, so that a later test does not run with the fake ones.
    cover_set_fetch(nullptr, nullptr);
    cover_reset(m);
    launcher_cover_set_tool("/usr/bin/curl");
}

} // namespace

// Once a chosen save was looked at, the page brings the save block of that source to the top of its view,
// but not while an import still runs, and only for the source the import was about.
TEST(HomeOffscreen, TheSaveBlockScrollsIntoViewOnceNothingRuns) {
    test::FakePort port("system = nes\ntitle = Lantern\nrom_source = Main | /roms/main.nes | 1 | 1 | 1\n"
                        "save_import = 2 | /saves/found.srm | 7:Slot A:1\n");
    Model model(port);
    LauncherModel* m = model.get();
    HomePage page(m);
    page.body_height = 140; // shorter than the game panel, whose own view then scrolls
    page.ui.frames(2, page.draw());
    // The pointer is used across many frames. ImGui keeps a window for as long as its context
    // lives, so it stays valid until the page is gone.
    ImGuiWindow* view = test::drawn_window("/game_");
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->ScrollMax.y, 0) << "the view must be taller than its window for this test";
    EXPECT_EQ(view->Scroll.y, 0);

    // The case that scrolls has to come last: once the view has moved its offset stays above 0,
    // and the two cases before it could no longer show that nothing moved.
    const struct {
        int source, busy;
        bool scrolls;
    } cases[] = {{0, 1, false}, {1, 0, false}, {0, 0, true}};
    for (const auto& c : cases) {
        m->save_import_scroll = 1;
        m->save_import_request_source = c.source;
        m->save_import_request = c.busy;
        // ImGui applies a requested scroll when the window next begins, so the offset is only
        // visible some frames after the page asked for it.
        page.ui.frames(3, page.draw());
        EXPECT_EQ(view->Scroll.y > 0, c.scrolls) << c.source << " " << c.busy;
        // A request that cannot be served yet stays at 1 for a later frame, and one that was
        // served is set to 0 so that the view does not jump again.
        EXPECT_EQ(m->save_import_scroll, c.scrolls ? 0 : 1) << c.source << " " << c.busy;
    }
    m->save_import_request = 0;
}
