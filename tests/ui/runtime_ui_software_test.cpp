// The software menu renderer: its layout, its drawing read back pixel by pixel, its pointer handling, and
// three whole frames pinned by their digests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/output/png_writer.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/files.h"
#include "tests/support/png_image.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"
#include "tests/ui/runtime_ui_fixture.h"
#include "ui/zorvat_runtime_ui/software.h"
#include "util/sha256.h"

namespace {

using test::FakePort;
using test::press;
using test::UiPtr;
using zorvat_runtime_ui::RuntimeLayout;

// The probes' pattern, with an alpha byte that is not 0xFF so that drawing shows where it went.
struct Frame {
    // The pixels are stored row by row without padding, one 0xAARRGGBB word each, so pixel (x, y)
    // sits at index y * width + x.
    int width, height;
    std::vector<uint32_t> pixels;
    // The alpha argument is ORed in whole, so it must hold nothing below its top byte. Red is 7x,
    // green 5y and blue x + y, each cut to eight bits: pixel (10, 3) gets red 70, green 15 and
    // blue 13, which is 0x40460F0D. Neighbouring pixels differ, so a drawing that is off by one
    // pixel shows up in a comparison.
    Frame(int w, int h, uint32_t alpha = 0x40000000)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h) {
        // The pattern depends on nothing but position and alpha, so two frames of equal size start
        // out identical. The tests rely on this when they build a second Frame as the picture from
        // before drawing.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[static_cast<size_t>(y) * w + x] =
                    alpha | ((7 * x) & 255) << 16 | ((5 * y) & 255) << 8 | ((x + y) & 255);
    }
    // There is no bounds check, so the caller must keep x and y inside the frame.
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // The renderer takes its pitch in bytes, hence the factor of 4; a frame 256 pixels wide has a
    // pitch of 1024.
    int pitch() const { return width * 4; }
};

// Gives the colour as 0xRRGGBB with no alpha, so tests that compare it with a drawn pixel must OR
// in 0xFF000000 first.
uint32_t theme_rgb(ImVec4 LauncherTheme::*field) {
    const LauncherTheme theme = launcher_theme_for_game(nullptr, "nes");
    const ImVec4& c = theme.*field;
    // The cast to int truncates instead of rounding: a channel of 0.5 becomes 127, not 128. Pixel
    // comparisons are exact, so rounding here could miss the drawn colour by one.
    return static_cast<uint32_t>(static_cast<int>(c.x * 255)) << 16 |
           static_cast<uint32_t>(static_cast<int>(c.y * 255)) << 8 |
           static_cast<uint32_t>(static_cast<int>(c.z * 255));
}

// A menu of `rows` toggles in one section, plus whatever the port adds.
struct Menu {
    // Members are destroyed in reverse order, so ui goes first, while the port, the keys and the
    // items still exist. Keep ui last.
    FakePort port;
    std::vector<std::string> keys;
    std::vector<ZorvatRuntimeUiItem> items;
    UiPtr ui;

    // The menu comes out open and already inside its first section, so tests start on the item
    // rows. With rows at 0 that section comes from the extra items alone.
    explicit Menu(int rows, uint32_t layout_flags = 0, std::vector<ZorvatRuntimeUiItem> extra = {}) {
        keys.reserve(rows);
        for (int i = 0; i < rows; ++i) {
            keys.push_back("row." + std::to_string(i));
            // The generated rows alone get a starting value here; a test that passes extra items
            // sets theirs through port.values afterwards.
            port.values[keys.back()] = 0;
        }
        // This is a second loop because c_str() pointers may be taken only once keys has stopped
        // growing. A reallocation can move short strings and leave earlier pointers dangling.
        for (int i = 0; i < rows; ++i)
            items.push_back(test::toggle(keys[i].c_str(), "Game", "Row"));
        items.insert(items.end(), extra.begin(), extra.end());
        // The config receives the address of the item array, so this must come after the insert
        // above, which may move the array.
        ZorvatRuntimeUiConfig config = port.config(items.data(), items.size());
        config.layout_flags = layout_flags;
        ui.reset(zorvat_runtime_ui_create(&config));
        zorvat_runtime_ui_open(ui.get());
        zorvat_runtime_ui_enter_section(ui.get(), 0);
    }
};

TEST(RuntimeUiSoftware, LayoutScalesWithTheFrame) {
    // The two menus differ in the touch flag alone, so the two 256x224 cases show exactly what
    // that flag changes: taller rows, a slightly higher list bottom and half as many visible rows.
    Menu plain(3), touch(3, ZORVAT_RUNTIME_UI_LAYOUT_TOUCH);
    // The expected numbers can be checked by hand. At 256x224 the list is 190 - 38 = 152 high,
    // which holds 10 whole rows of 15; with touch it is 148 high and holds 5 rows of 26. At
    // 1920x1080 the panel is centred: (1920 - 976) / 2 = 472.
    const struct {
        int width, height;
        bool touch;
        // A case that leaves title_wrap out gets 0 from the designated initializer, meaning the
        // header fits on one line. The 10x100 case alone sets it.
        int scale, panel_x, panel_w, panel_h, title_wrap, list_top, list_bottom, row_height, visible_rows,
            button_w;
    } cases[] = {
        {.width = 256,
         .height = 224,
         .touch = false,
         .scale = 1,
         .panel_x = 6,
         .panel_w = 244,
         .panel_h = 212,
         .list_top = 38,
         .list_bottom = 190,
         .row_height = 15,
         .visible_rows = 10,
         .button_w = 54},
        {.width = 256,
         .height = 224,
         .touch = true,
         .scale = 1,
         .panel_x = 6,
         .panel_w = 244,
         .panel_h = 212,
         .list_top = 38,
         .list_bottom = 186,
         .row_height = 26,
         .visible_rows = 5,
         .button_w = 54},
        {.width = 512,
         .height = 448,
         .touch = false,
         .scale = 2,
         .panel_x = 12,
         .panel_w = 488,
         .panel_h = 424,
         .list_top = 76,
         .list_bottom = 380,
         .row_height = 30,
         .visible_rows = 10,
         .button_w = 108},
        {.width = 1920,
         .height = 1080,
         .touch = false,
         .scale = 4,
         .panel_x = 472,
         .panel_w = 976,
         .panel_h = 1032,
         .list_top = 152,
         .list_bottom = 944,
         .row_height = 60,
         .visible_rows = 13,
         .button_w = 216},
        {.width = 10,
         .height = 100,
         .touch = false,
         .scale = 1,
         .panel_x = 4,
         .panel_w = 1,
         .panel_h = 88,
         .title_wrap = 10,
         .list_top = 48,
         .list_bottom = 66,
         .row_height = 15,
         .visible_rows = 1,
         .button_w = -6},
    };
    for (const auto& c : cases) {
        // Both menus are reused for all sizes, since the frame size is passed in with the call.
        const RuntimeLayout layout =
            zorvat_runtime_ui::runtime_layout((c.touch ? touch : plain).ui.get(), c.width, c.height);
        const std::string name =
            std::to_string(c.width) + "x" + std::to_string(c.height) + (c.touch ? " touch" : "");
        EXPECT_EQ(layout.scale, c.scale) << name;
        EXPECT_EQ(layout.pad, 8 * c.scale) << name;
        EXPECT_EQ(layout.panel_x, c.panel_x) << name;
        EXPECT_EQ(layout.panel_y, 6 * c.scale) << name;
        EXPECT_EQ(layout.panel_w, c.panel_w) << name;
        EXPECT_EQ(layout.panel_h, c.panel_h) << name;
        EXPECT_EQ(layout.title_wrap, c.title_wrap) << name;
        EXPECT_EQ(layout.list_top, c.list_top) << name;
        EXPECT_EQ(layout.list_bottom, c.list_bottom) << name;
        EXPECT_EQ(layout.row_height, c.row_height) << name;
        EXPECT_EQ(layout.visible_rows, c.visible_rows) << name;
        EXPECT_EQ(layout.row_count, 3u) << name;
        EXPECT_EQ(layout.buttons[0].x, c.panel_x + 8 * c.scale) << name;
        EXPECT_EQ(layout.buttons[0].y, c.list_bottom + c.scale) << name;
        // Four buttons share the panel width less two pads of 8 and three gaps of 4, times the
        // scale: (244 - 16 - 12) / 4 = 54. In the 10 pixel wide frame this is (1 - 28) / 4, which
        // truncates to -6, so a very narrow frame yields a negative width.
        EXPECT_EQ(layout.buttons[0].w, c.button_w) << name;
        EXPECT_EQ(layout.buttons[0].h, 22 * c.scale) << name;
        // Checking the last button as well as the first pins the spacing of the whole row: at
        // 256x224 it starts at 14 + 3 * 58 = 188 and ends at 242, one pad inside the panel's right
        // edge.
        EXPECT_EQ(layout.buttons[3].x, c.panel_x + 8 * c.scale + 3 * (c.button_w + 4 * c.scale)) << name;
    }
}

TEST(RuntimeUiSoftware, LongHeadersWrapAndTheSelectionStaysOnTheLastLine) {
    Menu menu(20);
    // The selection is written straight into the model, with no input in between, so the scroll
    // position must follow from the selection when the layout is computed.
    menu.ui->selected = 12;
    RuntimeLayout layout = zorvat_runtime_ui::runtime_layout(menu.ui.get(), 256, 224);
    // Ten rows fit, so row 12 can sit on the last line only if the list starts at 12 - 9 = 3. Row
    // 9 below still fits with the list unscrolled.
    EXPECT_EQ(layout.first_row, 3u);
    menu.ui->selected = 9;
    EXPECT_EQ(zorvat_runtime_ui::runtime_layout(menu.ui.get(), 256, 224).first_row, 0u);

    // Rows 3 to 12 are drawn, with the highlight on the last line.
    menu.ui->selected = 12;
    Frame frame(256, 224);
    zorvat_runtime_ui_render_argb8888(menu.ui.get(), frame.pixels.data(), 256, 224, frame.pitch());
    const uint32_t hovered = 0xFF000000 | theme_rgb(&LauncherTheme::control_hovered);
    const int last_line = layout.list_top - 3 + 9 * layout.row_height;
    EXPECT_EQ(frame.at(layout.panel_x + 4, last_line), hovered);
    // This is the opposite corner, (245, 184). Together with the first corner and the two lines
    // just outside, it fixes the highlight's extent without comparing the text drawn over it.
    EXPECT_EQ(frame.at(layout.panel_x + 4 + layout.panel_w - 9, last_line + layout.row_height - 1), hovered);
    EXPECT_NE(frame.at(layout.panel_x + 4, last_line - 1), hovered);
    EXPECT_NE(frame.at(layout.panel_x + 4, last_line + layout.row_height), hovered);

    // A title and subtitle too wide for one line push the list down by 10s.
    menu.ui->config.subtitle = "A SUBTITLE FAR TOO LONG TO SIT BESIDE IT";
    layout = zorvat_runtime_ui::runtime_layout(menu.ui.get(), 256, 224);
    EXPECT_EQ(layout.title_wrap, 10);
    EXPECT_EQ(layout.list_top, 48);
    layout = zorvat_runtime_ui::runtime_layout(menu.ui.get(), 512, 448);
    // The wrap is 10 times the scale, so the doubled frame moves by 20.
    EXPECT_EQ(layout.title_wrap, 20);
}

TEST(RuntimeUiSoftware, PrimitivesBlendTruncateAndClip) {
    Frame frame(8, 4, 0x12000000);
    const uint32_t before = frame.at(1, 1);
    // The rectangle starts at -3 and is 5 wide, so it ends before x = 2, and likewise in y. The
    // part inside the frame is the 2x2 corner.
    zorvat_runtime_ui::rect(frame.pixels.data(), 8, 4, frame.pitch(), -3, -3, 5, 5, 0xFF8040, 100);
    // Integer division truncates. Pixel (1, 1) starts with red 7, so its new red is (255 * 100 + 7
    // * 155) / 255 = 104; green becomes 53 and blue 26.
    const auto blend = [](uint32_t c, uint32_t old) { return (c * 100 + old * 155) / 255; };
    EXPECT_EQ(frame.at(1, 1), 0xFF000000 | blend(0xFF, before >> 16 & 255) << 16 |
                                  blend(0x80, before >> 8 & 255) << 8 | blend(0x40, before & 255));
    EXPECT_EQ(frame.at(2, 1), Frame(8, 4, 0x12000000).at(2, 1)) << "clipped at x + w";
    // A height of 9 from row 3 runs past the 4 row frame and must be cut to that single row. Even
    // at alpha 0 the pixels count as drawn: their alpha byte becomes 0xFF.
    zorvat_runtime_ui::rect(frame.pixels.data(), 8, 4, frame.pitch(), 0, 3, 8, 9, 0x123456, 0);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(frame.at(x, 3), 0xFF000000 | (Frame(8, 4).at(x, 3) & 0xFFFFFF))
            << "alpha 0 keeps the colour";

    Frame box(6, 6);
    zorvat_runtime_ui::outline(box.pixels.data(), 6, 6, box.pitch(), 0, 0, 6, 6, 2, 0x00FF00);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // With a thickness of 2 in a 6x6 box, the inner 2x2 square is left over. The
            // comparison below works both ways, so a band that is too thick fails as well as one
            // that is too thin.
            const bool band = x < 2 || x > 3 || y < 2 || y > 3;
            EXPECT_EQ(box.at(x, y) == 0xFF00FF00u, band) << x << "," << y;
        }
}

// What the probe wrote, as the reference script describes a picture: "WIDTH HEIGHT CRC".
std::string probe_picture(const std::vector<std::string>& arguments, const test::TempDir& folder) {
    std::vector<std::string> command = {test::build_path("tests/ui/ui_probe")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The output path goes last, after the caller's arguments. Successive calls with the same
    // folder overwrite the same picture.
    command.push_back(folder / "out.png");
    const test::ProcessResult result = test::run_process(command);
    // ASSERT macros cannot be used in a function that returns a value, so a failed run is recorded
    // and the code still goes on to read the picture.
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return test::describe_rgb(test::read_png(folder / "out.png"));
}

TEST(RuntimeUiSoftware, TextDrawsAsTheFontTableSays) {
    const std::vector<std::vector<std::string>> cases = {
        {"text", "64", "12", "1", "2", "1", "ffd24d", "Az09?!"},
        {"text", "64", "12", "1", "2", "1", "ffffff", "\"$&*;@\\^"}, // the fallback codes
        {"text", "80", "20", "2", "1", "2", "40ff80", "lower UPPER"},
        {"text", "70", "10", "0", "0", "1", "ffffff", "caf\xc3\xa9 ok"}, // UTF-8 bytes vanish without a gap
        {"text", "60", "10", "0", "0", "1", "ffffff", "{|}~\x7f"},       // outside the font
        {"text", "29", "10", "0", "0", "1", "ffffff", "ABCDEFG"},        // whole glyphs only: 5 fit
        {"text", "40", "16", "-7", "-3", "2", "102030", "CLIP"},
    };
    test::TempDir folder;
    // The same argument list goes to the probe and to the reference script, so the two drawings
    // are compared without any expected picture stored here.
    for (const auto& arguments : cases)
        EXPECT_EQ(probe_picture(arguments, folder), test::run_script("tests/ui/font_reference.py", arguments))
            << arguments.back();

    Frame frame(40, 10);
    // The text is split into two literals because A and B are hex digits and would be read as part
    // of the \x94 escape. The three bytes of the dash take no room, so the result is two
    // characters of 6 pixels.
    EXPECT_EQ(zorvat_runtime_ui::draw_text(frame.pixels.data(), 40, 10, frame.pitch(), 0, 0, 1, 0xFFFFFF,
                                           "\xe2\x80\x94"
                                           "AB",
                                           40),
              12);
    // Five glyphs end at 4 * 6 + 5 = 29 and just fit the limit, yet the result is 30, because the
    // advance includes the gap after the last glyph.
    EXPECT_EQ(zorvat_runtime_ui::draw_text(frame.pixels.data(), 40, 10, frame.pitch(), 0, 0, 1, 0xFFFFFF,
                                           "ABCDEFG", 29),
              30);
    // Only the t counts: 6 pixels at scale 2.
    EXPECT_EQ(zorvat_runtime_ui::text_width("\xc3\xa9t\xc3\xa9", 2), 12);
}

TEST(RuntimeUiSoftware, BadFramesAreLeftAlone) {
    Menu menu(3);
    // A toast is drawn apart from the menu itself, so setting one checks that a bad frame stops
    // both.
    zorvat_runtime_ui_set_toast(menu.ui.get(), "Toast", "text");
    const Frame untouched(64, 64);
    Frame frame(64, 64);
    // The pitch is one byte short of a full row, the closest value that must be refused.
    zorvat_runtime_ui_render_argb8888(menu.ui.get(), frame.pixels.data(), 64, 64, 64 * 4 - 1);
    EXPECT_EQ(frame.pixels, untouched.pixels) << "a pitch below width x 4, not even the toast";
    // From here the pitch is valid and one other argument at a time is bad: the width, the menu,
    // then the pixels.
    zorvat_runtime_ui_render_argb8888(menu.ui.get(), frame.pixels.data(), 0, 64, 256);
    zorvat_runtime_ui_render_argb8888(nullptr, frame.pixels.data(), 64, 64, 256);
    zorvat_runtime_ui_render_argb8888(menu.ui.get(), nullptr, 64, 64, 256);
    EXPECT_EQ(frame.pixels, untouched.pixels);

    // Closed without a toast: nothing at all.
    zorvat_runtime_ui_set_toast(menu.ui.get(), nullptr, nullptr);
    // The toast has to be cleared as well, since a closed menu still draws one.
    zorvat_runtime_ui_close(menu.ui.get());
    zorvat_runtime_ui_render_argb8888(menu.ui.get(), frame.pixels.data(), 64, 64, 256);
    EXPECT_EQ(frame.pixels, untouched.pixels);
}

TEST(RuntimeUiSoftware, BackdropDimsByTheModelsFloat) {
    Menu menu(3);
    const Frame before(256, 224);
    Frame frame(256, 224);
    zorvat_runtime_ui_render_argb8888(menu.ui.get(), frame.pixels.data(), 256, 224, frame.pitch());
    // Outside the panel only the backdrop: alpha 130 of black.
    const std::vector<std::pair<int, int>> outside = {{0, 0}, {5, 100}, {255, 223}, {250, 3}};
    // The points lie right beside the panel, which covers x 6 to 249 and y 6 to 217, as well as in
    // the frame's corners.
    for (const auto& [x, y] : outside) {
        const uint32_t old = before.at(x, y);
        // Black adds nothing, so the old colour is scaled by 255 - 130 = 125. At (5, 100) the red,
        // green and blue of 35, 244 and 105 become 17, 119 and 51.
        const uint32_t r = (old >> 16 & 255) * 125 / 255, g = (old >> 8 & 255) * 125 / 255,
                       b = (old & 255) * 125 / 255;
        EXPECT_EQ(frame.at(x, y), 0xFF000000 | r << 16 | g << 8 | b) << x << "," << y;
    }
    // With no dimming the colours outside the panel stay as they were, but the backdrop still
    // passes over them and sets their alpha to 0xFF.
    zorvat_runtime_ui_set_backdrop(menu.ui.get(), 0.0f, 1.0f);
    // Rendering blends onto what is already there, so the frame must be restored before each new
    // draw or the dimming would add up.
    frame = before;
    zorvat_runtime_ui_render_argb8888(menu.ui.get(), frame.pixels.data(), 256, 224, frame.pitch());
    // Columns 5 and 250 touch the panel on either side, so this also catches a panel drawn one
    // pixel too wide. ASSERT stops at the first bad pixel instead of reporting up to 896.
    for (int y = 0; y < 224; ++y)
        for (int x : {0, 5, 250, 255})
            ASSERT_EQ(frame.at(x, y), 0xFF000000 | (before.at(x, y) & 0xFFFFFF)) << x << "," << y;
    zorvat_runtime_ui_set_backdrop(menu.ui.get(), 1.0f, 1.0f);
    frame = before;
    zorvat_runtime_ui_render_argb8888(menu.ui.get(), frame.pixels.data(), 256, 224, frame.pitch());
    EXPECT_EQ(frame.at(0, 0), 0xFF000000u) << "a full dim is capped at 255: black";
}

TEST(RuntimeUiSoftware, StatusShowsForItsTicksInDrawnFrames) {
    Menu menu(3);
    const Frame before(256, 224);
    Frame plain = before;
    // This reference is drawn before the status is set, so a later frame that differs from it is
    // one that shows the status.
    zorvat_runtime_ui_render_argb8888(menu.ui.get(), plain.pixels.data(), 256, 224, plain.pitch());
    zorvat_runtime_ui_set_status(menu.ui.get(), "SAVED TO SLOT 3");
    int shown = 0;
    // Nothing but rendering happens in this loop, so the drawn frames themselves run the status
    // down. 200 draws leave 20 after the expected 180 to show that it stays gone.
    for (int n = 0; n < 200; ++n) {
        Frame frame = before;
        zorvat_runtime_ui_render_argb8888(menu.ui.get(), frame.pixels.data(), 256, 224, frame.pitch());
        if (frame.pixels != plain.pixels) {
            // The count equals n only while every earlier frame showed the status too, so a gap or
            // a late start fails here.
            EXPECT_EQ(shown, n) << "only the first frames";
            ++shown;
        }
    }
    EXPECT_EQ(shown, 180);
    // The counter is unsigned; the 20 further draws must leave it at 0 and not wrap it round.
    EXPECT_EQ(menu.ui->status_ticks, 0u);
}

TEST(RuntimeUiSoftware, ToastShowsEightLinesAtMost) {
    Menu menu(1);
    // With the menu closed the toast is all that gets drawn, so no panel pixel can be mistaken for
    // its outline.
    zorvat_runtime_ui_close(menu.ui.get());
    const uint32_t accent2 = 0xFF000000 | theme_rgb(&LauncherTheme::accent2);
    // The box's outline, one pixel at scale 1: its bottom row is at 4 + 9 x lines + 6 - 1.
    const auto lines_shown = [&](const char* title, const char* text) {
        zorvat_runtime_ui_set_toast(menu.ui.get(), title, text);
        Frame frame(200, 224);
        zorvat_runtime_ui_render_argb8888(menu.ui.get(), frame.pixels.data(), 200, 224, frame.pitch());
        // The search goes to 10, past the limit of 8, so a box that is too tall is reported with
        // its real line count. Eight lines put the bottom row at 4 + 72 + 5 = 81.
        for (int lines = 1; lines <= 10; ++lines) {
            const int bottom = 4 + 9 * lines + 6 - 1;
            if (frame.at(100, bottom) == accent2 && frame.at(100, bottom + 1) != accent2) return lines;
        }
        // No outline was found at any expected height; 0 matches none of the counts below.
        return 0;
    };
    EXPECT_EQ(lines_shown(nullptr, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10"), 8);
    // The title uses up one of the eight lines, leaving seven for the text.
    EXPECT_EQ(lines_shown("TITLE", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10"), 8);
    EXPECT_EQ(lines_shown("TITLE", "ONE\n"), 2) << "a closing line feed adds no line";
    EXPECT_EQ(lines_shown("TITLE", nullptr), 1);
    // An empty line in the middle keeps its place, unlike the one after a closing line feed.
    EXPECT_EQ(lines_shown(nullptr, "A\n\nB"), 3);
}

TEST(RuntimeUiSoftware, PointerActsOnlyWhenReleasedWhereItWasPressed) {
    // The range comes after the three toggles and is therefore row 3.
    Menu menu(3, 0, {test::range("range", "Game", 0, 10, 1)});
    menu.port.values["range"] = 4;
    ZorvatRuntimeUi* ui = menu.ui.get();
    // One layout serves the whole test because all four rows fit, so selecting another row does
    // not scroll the list.
    const RuntimeLayout layout = zorvat_runtime_ui::runtime_layout(ui, 256, 224);
    const int x = layout.panel_x + 20;
    const auto row_y = [&](int row) { return layout.list_top + row * layout.row_height; };

    // The last argument is the button state: 1 for a press, 0 for a release and -1 for a cancel.
    // The result is whether the menu is open, not whether anything was hit.
    EXPECT_EQ(zorvat_runtime_ui_handle_pointer(ui, 256, 224, x, row_y(1), 1), 1);
    EXPECT_EQ(zorvat_runtime_ui_handle_pointer(ui, 256, 224, x, row_y(2), 0), 1);
    EXPECT_EQ(menu.port.values["row.1"] + menu.port.values["row.2"], 0)
        << "pressed on one row, released on another";
    // Neither the press nor the mismatched release moves the selection.
    EXPECT_EQ(ui->selected, 0u);

    zorvat_runtime_ui_handle_pointer(ui, 256, 224, x, row_y(1), 1);
    // The first press stays in force, so the release on row 1 still counts as a tap there.
    zorvat_runtime_ui_handle_pointer(ui, 256, 224, x, row_y(2), 1); // a second press is ignored
    zorvat_runtime_ui_handle_pointer(ui, 256, 224, x, row_y(1), 0);
    EXPECT_EQ(menu.port.values["row.1"], 1) << "a tap activates a toggle";
    EXPECT_EQ(ui->selected, 1u);

    zorvat_runtime_ui_handle_pointer(ui, 256, 224, x, row_y(3), 1);
    zorvat_runtime_ui_handle_pointer(ui, 256, 224, x, row_y(3), 0);
    EXPECT_EQ(ui->selected, 3u);
    EXPECT_EQ(menu.port.values["range"], 4) << "a tap only selects a range";

    zorvat_runtime_ui_handle_pointer(ui, 256, 224, x, row_y(0), 1);
    EXPECT_EQ(zorvat_runtime_ui_handle_pointer(ui, 256, 224, x, row_y(0), -1), 1)
        << "a cancel answers the open flag";
    // This release lands on the row that was pressed, so it would toggle it had the cancel not
    // dropped the press.
    zorvat_runtime_ui_handle_pointer(ui, 256, 224, x, row_y(0), 0);
    EXPECT_EQ(menu.port.values["row.0"], 0) << "the cancelled press is gone";

    zorvat_runtime_ui_handle_pointer(ui, 256, 224, x, row_y(0), 1);
    EXPECT_EQ(zorvat_runtime_ui_handle_pointer(ui, 0, 224, x, row_y(0), 0), 1);
    EXPECT_EQ(ui->pointer_pressed, 0) << "a bad frame size is consumed and clears the press";
    // The panel starts at (6, 6), so this is a complete tap on the backdrop, which must not close
    // the menu.
    zorvat_runtime_ui_handle_pointer(ui, 256, 224, 2, 2, 1);
    zorvat_runtime_ui_handle_pointer(ui, 256, 224, 2, 2, 0);
    EXPECT_EQ(zorvat_runtime_ui_is_open(ui), 1) << "outside the panel is nothing";

    // On the section list a tap enters the section.
    zorvat_runtime_ui_leave_section(ui);
    zorvat_runtime_ui_handle_pointer(ui, 256, 224, x, row_y(0), 1);
    zorvat_runtime_ui_handle_pointer(ui, 256, 224, x, row_y(0), 0);
    EXPECT_EQ(ui->in_section, 1);
    zorvat_runtime_ui_close(ui);
    EXPECT_EQ(zorvat_runtime_ui_handle_pointer(ui, 256, 224, x, row_y(0), 1), 0) << "closed: the open flag";
}

TEST(RuntimeUiSoftware, TouchButtonsStepAndNavigate) {
    // No rows are generated, so the range is row 0, the toggle row 1 and the Sub folder row 2.
    Menu menu(0, ZORVAT_RUNTIME_UI_LAYOUT_TOUCH,
              {test::range("range", "Game", 0, 10, 3), test::toggle("toggle", "Game"),
               test::toggle("t2", "Game/Sub")});
    // The values are set after the menu was opened, so the step to 7 below works only if it starts
    // from the port's current 4.
    menu.port.values = {{"range", 4}, {"toggle", 0}};
    ZorvatRuntimeUi* ui = menu.ui.get();
    const RuntimeLayout layout = zorvat_runtime_ui::runtime_layout(ui, 256, 224);
    const int s = layout.scale, right = layout.panel_x + layout.panel_w - layout.pad;
    const int y = layout.list_top; // row 0: the range, value "4"
    // At scale 1 the right edge is 6 + 244 - 8 = 242, which puts plus_x at 223 and minus_x at 187,
    // each 3 pixels inside its button.
    const int plus_x = right - 22 * s + 3, minus_x = right - 30 * s - 6 * s - 22 * s + 3;
    const auto tap = [&](int px, int py) {
        zorvat_runtime_ui_handle_pointer(ui, 256, 224, px, py, 1);
        zorvat_runtime_ui_handle_pointer(ui, 256, 224, px, py, 0);
    };
    tap(plus_x, y);
    EXPECT_EQ(menu.port.values["range"], 7) << "plus steps once";
    tap(minus_x + 0, y + 1);
    EXPECT_EQ(menu.port.values["range"], 4);
    // Both points are in the same row but on different targets, so being on the same row is not
    // enough for a tap to count.
    zorvat_runtime_ui_handle_pointer(ui, 256, 224, layout.panel_x + 20, y, 1);
    zorvat_runtime_ui_handle_pointer(ui, 256, 224, plus_x, y, 0);
    EXPECT_EQ(menu.port.values["range"], 4) << "pressed on the row, released on its plus";

    // Down, Up, Back and Close are the navigation inputs.
    const auto button = [&](int k) { return std::pair{layout.buttons[k].x + 2, layout.buttons[k].y + 2}; };
    tap(button(2).first, button(2).second);
    EXPECT_EQ(ui->selected, 1u);
    // A second Down goes to row 2 and the Up returns to row 1, so both buttons are seen to move by
    // one.
    tap(button(2).first, button(2).second);
    tap(button(1).first, button(1).second);
    EXPECT_EQ(ui->selected, 1u);
    tap(layout.panel_x + 20, y + 2 * layout.row_height);
    EXPECT_EQ(std::string(ui->folder_path), "Sub") << "a tap on a folder enters it";
    // Back leaves the folder first, which empties the path but keeps the menu open; Close then
    // shuts it in one tap.
    tap(button(0).first, button(0).second);
    EXPECT_EQ(ui->folder_path[0], 0);
    tap(button(3).first, button(3).second);
    EXPECT_EQ(zorvat_runtime_ui_is_open(ui), 0);
}

// Three frames pinned whole: the section list, a folder page at double size with a status, and the touch
// layout with a toast. A change to any pixel must be looked at and the digest renewed.
TEST(RuntimeUiSoftware, FramesMatchTheirDigests) {
    // These arrays and the items stand outside the loop, so the pointers stored in the items
    // outlive every menu built from them.
    const int32_t view_values[] = {0, 1};
    const char* const view_labels[] = {"Native", "Wide"};
    std::vector<ZorvatRuntimeUiItem> items = {
        {.key = "display.fullscreen",
         .section = "Display",
         .label = "Fullscreen",
         .help = "Choose the output.",
         .kind = ZORVAT_RUNTIME_UI_CHOICE,
         .min = 0,
         .max = 2,
         .step = 1,
         .choice_labels = kFullscreenChoices,
         .choice_count = 3},
        {.key = "display.window_scale",
         .section = "Display",
         .label = "Window scale",
         .help = "",
         .kind = ZORVAT_RUNTIME_UI_RANGE,
         .min = 1,
         .max = 6,
         .step = 1},
        {.key = "view",
         .section = "Display/Advanced",
         .label = "View",
         .kind = ZORVAT_RUNTIME_UI_CHOICE,
         .choice_labels = view_labels,
         .choice_count = 2,
         .choice_values = view_values},
        test::toggle("hud", "Display/Advanced", "Edge HUD"),
        test::action("quit", "System", "Quit game"),
        test::range("volume", "Audio", 0, 100, 5),
    };
    struct Shot {
        const char* name;
        int width, height;
        uint32_t flags;
        const char* digest;
    };
    const Shot shots[] = {
        {"sections", 256, 224, 0, "89b24f55032ff426bcec69ed0673ff2a4c1e6e913836f06ec89f5014b9d0d9d2"},
        {"folder", 512, 448, 0, "7ba77a967c28a72c57b3737227c51038890a5cba63784a7baaa473a6bf552868"},
        {"touch", 320, 240, ZORVAT_RUNTIME_UI_LAYOUT_TOUCH,
         "cba71f3118fb58c7bcb22efc1dad8fb0e826a68fc2bbac446e83717bb3b851bc"},
    };
    // Each shot gets a fresh port and menu, so no selection, status or toast carries over from the
    // one before.
    for (const Shot& shot : shots) {
        FakePort port;
        port.values = {
            {"display.fullscreen", 0}, {"display.window_scale", 3}, {"view", 1}, {"hud", 1}, {"volume", 80}};
        ZorvatRuntimeUiConfig config = port.config(items.data(), items.size());
        config.layout_flags = shot.flags;
        UiPtr ui(zorvat_runtime_ui_create(&config));
        zorvat_runtime_ui_open(ui.get());
        // The name is a C string, so it is wrapped in std::string to compare the text and not the
        // pointers.
        if (std::string(shot.name) == "sections") {
            press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_DOWN);
        } else if (std::string(shot.name) == "folder") {
            press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT);
            // Accept has entered Display on its first row; Up wraps round to the last row, the
            // Advanced folder, and the next Accept opens it.
            press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_UP);
            press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT);
            zorvat_runtime_ui_set_status(ui.get(), "Saved");
        } else {
            press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_ACCEPT);
            press(ui.get(), ZORVAT_RUNTIME_UI_INPUT_DOWN);
            zorvat_runtime_ui_set_toast(ui.get(), "Disk", "Side A inserted\nMotor on");
        }
        // The frame starts opaque here, unlike in the other tests, so the digest covers an
        // ordinary picture and an image written out below is not see-through.
        Frame frame(shot.width, shot.height, 0xFF000000);
        zorvat_runtime_ui_render_argb8888(ui.get(), frame.pixels.data(), shot.width, shot.height,
                                          frame.pitch());
        uint8_t digest[kSha256Size];
        // The digest is taken over the pixel words as they lie in memory, so the pinned values
        // hold for little-endian machines.
        zmod_sha256_compute(frame.pixels.data(), frame.pixels.size() * 4, digest);
        char hex[2 * kSha256Size + 1];
        // Each call writes two digits and a terminator, which the next call overwrites; the last
        // terminator takes the extra byte of the buffer.
        for (size_t i = 0; i < kSha256Size; ++i)
            std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
        EXPECT_STREQ(hex, shot.digest) << shot.name;
        // When the variable names a folder, the pictures are written whether or not the digest
        // matched, since the check above does not end the test. The last argument is the row
        // length in pixels, not the byte pitch.
        if (const char* folder = std::getenv("UI_TEST_PICTURES"))
            zp_png_write_argb((std::string(folder) + "/" + shot.name + ".png").c_str(), frame.pixels.data(),
                              shot.width, shot.height, shot.width);
    }
}

} // namespace
