// The picture width, the presented picture, and a compositor that draws the frame again from the queries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "hardware/cyc_machine.h"
#include "hardware/cyc_picture.h"
#include "hardware/hw_ppu.h"
#include "hardware/hw_timing.h"
#include "host/picture/cyc_render.h"
#include "host/picture/cyc_video.h"
#include "host/picture/cyc_widescreen.h"
#include "tests/console/console.h"
#include "tests/support/ines_image.h"
#include "tests/support/test_data.h"

namespace {

// Tests how the picture's width is chosen, how a finished frame is presented, and what the query
// and drawing functions return. Presenting hands out the machine's own frame, a copy with black
// sides, or what an installed compositor painted; repaint is such a compositor, and its result is
// compared with the machine's frame. Modes, margins, the compositor and the line registers are
// state of the whole process, so tests set what they need first, and the Compositor fixture puts
// its settings back afterwards.
constexpr uint32_t kBlack = 0xFF000000;

// Restoring first gives each size the same start, whatever the size before it left. The width can
// be read straight after the resize only while the window is not ready; later a change waits for
// the next present.
int32_t fitted(int32_t width, int32_t height) {
    EXPECT_TRUE(cyc_video_restore(kVideoFit, 256, 0, 0));
    cyc_video_window_resized(width, height);
    return cyc_video_width();
}

// Ends with the window ready, which nothing undoes: keep it the last test of the width.
TEST(PictureWidth, FollowsModeRequestOverrideAndWindow) {
    struct Fit {
        int32_t width, height, gives;
    };
    // The width is 240 lines times the window's aspect: 1920x1080 gives 426.7 and so 426,
    // 2560x1080 gives 568.9 and so 568. A square window would need 240 and gets the least width,
    // 256; 10000x100 would need 24000 and stops at 854. An empty window counts as the least width
    // too.
    for (const Fit& fit : std::vector<Fit>{{.width = 1920, .height = 1080, .gives = 426},
                                           {.width = 2560, .height = 1080, .gives = 568},
                                           {.width = 640, .height = 480, .gives = 320},
                                           {.width = 1000, .height = 1000, .gives = 256},
                                           {.width = 10000, .height = 100, .gives = 854},
                                           {.width = 0, .height = 0, .gives = 256}})
        EXPECT_EQ(fitted(fit.width, fit.height), fit.gives) << fit.width << "x" << fit.height;

    struct Request {
        int32_t width, gives;
    };
    // A request is held between 256 and 864 and made even, so 257 becomes 256. The upper limit is
    // higher than the 854 at which fitting stops. After a request the mode reads as stock.
    for (const Request& request : std::vector<Request>{{.width = 1001, .gives = 864},
                                                       {.width = 300, .gives = 300},
                                                       {.width = 257, .gives = 256},
                                                       {.width = 100, .gives = 256}}) {
        cyc_video_request_width(request.width);
        EXPECT_EQ(cyc_video_width(), request.gives) << request.width;
        EXPECT_EQ(cyc_video_mode(), kVideoStock);
    }
    // The returned 256 is not the new width. The 400 shows in the next line, as the game area's
    // left edge: (400 - 256) / 2 = 72.
    EXPECT_EQ(cyc_video_request_width(400), 256);
    EXPECT_EQ(cyc_video_native_x0(), 72);

    // An override beats both the mode and the window's size. A negative one is ignored, and 0
    // takes it away, which brings back the mode's own width, 240 * 21 / 9 = 560.
    cyc_video_set_mode(kVideo21By9);
    cyc_video_override_width(500);
    EXPECT_EQ(cyc_video_width(), 500);
    cyc_video_window_resized(640, 480); // the override stands
    EXPECT_EQ(cyc_video_width(), 500);
    cyc_video_override_width(-4);
    EXPECT_EQ(cyc_video_width(), 500);
    cyc_video_override_width(0);
    EXPECT_EQ(cyc_video_width(), 560);
    // An unknown mode leaves the current one in place.
    cyc_video_set_mode(5);
    EXPECT_EQ(cyc_video_mode(), kVideo21By9);
    // Either pointer may be null. Starting from -1 shows that both were written, and 640 * 1000 +
    // 480 checks the two in one comparison.
    int32_t w = -1, h = -1;
    cyc_video_drawable_size(&w, nullptr);
    cyc_video_drawable_size(nullptr, &h);
    EXPECT_EQ(w * 1000 + h, 640480);

    // The rows are refused for an odd width, a drawable width without a height, an unknown mode, a
    // width above 864, one below 256, and negative drawable sizes. The check after the loop shows
    // that a refused call changes nothing.
    for (auto [mode, width, dw, dh] : std::vector<std::array<int32_t, 4>>{{1, 427, 0, 0},
                                                                          {4, 854, 1920, 0},
                                                                          {5, 256, 0, 0},
                                                                          {0, 866, 0, 0},
                                                                          {0, 254, 0, 0},
                                                                          {0, 256, -1, -1}})
        EXPECT_FALSE(cyc_video_restore(mode, width, dw, dh)) << mode << " " << width << " " << dw;
    EXPECT_EQ(cyc_video_width(), 560);
    EXPECT_TRUE(cyc_video_restore(kVideoStock, 256, 0, 0));

    // With the window up, a new width waits for the next present, and the last change wins.
    cyc_video_window_ready();
    cyc_video_set_mode(kVideo16By9);
    EXPECT_EQ(cyc_video_width(), 256);
    cyc_video_set_mode(kVideo32By9);
    EXPECT_EQ(cyc_video_width(), 256);
    // Applying empties the queue, so the second call has nothing to do and returns false. The 16:9
    // width never appears, because the 32:9 choice replaced it while it waited.
    EXPECT_TRUE(cyc_video_apply_pending());
    EXPECT_EQ(cyc_video_width(), 854);
    EXPECT_FALSE(cyc_video_apply_pending());
    cyc_video_set_mode(kVideoStock);
    cyc_video_set_mode(kVideo32By9); // back before the present: nothing changes
    EXPECT_FALSE(cyc_video_apply_pending());
    // Later tests in this process start from the stock width.
    EXPECT_TRUE(cyc_video_restore(kVideoStock, 256, 0, 0));
}

TEST(PictureWidth, WidescreenNamesAndHooks) {
    // The names are spelt with a hyphen. Another spelling, like a null name, falls back to fitting
    // the window.
    EXPECT_EQ(cyc_widescreen_mode("16-9"), kVideo16By9);
    EXPECT_EQ(cyc_widescreen_mode("21-9"), kVideo21By9);
    EXPECT_EQ(cyc_widescreen_mode("32-9"), kVideo32By9);
    EXPECT_EQ(cyc_widescreen_mode("16:9"), kVideoFit);
    EXPECT_EQ(cyc_widescreen_mode(nullptr), kVideoFit);
    // A table is a list of pointers closed by a null. Its own address serves as an entry that is
    // not null; a table without entries and a null table are both refused.
    const void* table[] = {&table, nullptr};
    const void* empty[] = {nullptr};
    EXPECT_TRUE(cyc_widescreen_register(table));
    EXPECT_FALSE(cyc_widescreen_register(empty));
    EXPECT_FALSE(cyc_widescreen_register(nullptr));
    // Nothing is compared here: the calls only have to return.
    cyc_affinity_pin(0);
    cyc_affinity_pin(1);
}

// Draws the frame again from the queries alone: each line's background at its scroll, then the sprites.
int32_t repaint(uint32_t* canvas, int32_t width, int32_t height, int32_t origin, const uint32_t*,
                void* user) {
    // The test passes its own vector as user. It is sized for this canvas and holds 1 where the
    // background drew a pixel, which the sprite pass needs for sprites behind the background.
    auto* opaque = static_cast<std::vector<uint8_t>*>(user);
    opaque->assign(static_cast<size_t>(width) * height, 0);
    // Colour 0 stands wherever nothing is drawn later, including on lines whose background is off.
    std::fill_n(canvas, width * height, cyc_render_color(0));
    for (int line = 0; line < height; ++line) {
        const uint8_t mask = cyc_render_line_mask(line);
        if (!(mask & 0x08)) continue;
        const int32_t scroll_x = cyc_render_line_scroll_x(line), scroll_y = cyc_render_line_scroll_y(line);
        // The vertical scroll already names the row shown on this line, so line is not added. A
        // value of 260 means the lower nametables, row 20.
        const int nt_y = scroll_y >= 240 ? 1 : 0, row = scroll_y % 240;
        // Starts up to 7 pixels left of the screen so that tiles fall on the scroll's fraction. A
        // scroll of 300 starts at x = -4 with column 296. Columns wrap at 512, the width of two
        // nametables.
        for (int32_t x = -(scroll_x & 7); x < 256; x += 8) {
            const int32_t column = (scroll_x + x) & 511;
            // Column 296 lies in the right-hand nametable, $2400 with the upper row, and there in
            // tile 40 / 8 = 5.
            const uint16_t nametable = 0x2000 | (nt_y * 2 + column / 256) * 0x400;
            const int tile_x = column % 256 / 8, tile_y = row / 8;
            const uint8_t tile = cyc_render_nametable(nametable + tile_y * 32 + tile_x);
            // An attribute byte covers 4 x 4 tiles, two bits for each 2 x 2 group. Tile (5, 2)
            // reads byte 1 of the table and shifts by 2 * 2 + 0 = 4. The shift binds tighter than
            // the "& 3".
            const uint8_t attribute = cyc_render_nametable(nametable + 0x3C0 + tile_y / 4 * 8 + tile_x / 4);
            const int palette = attribute >> ((tile_y & 2) * 2 + (tile_x & 2)) & 3;
            // The canvas is passed as one line high and the tile is moved up by row % 8, so
            // clipping leaves just the wanted row: for row 20 the tile sits at -4 and its fifth
            // row is drawn.
            cyc_render_tile(canvas + line * width, width, 1, origin + x, -(row % 8),
                            cyc_render_line_bg_table(line) + tile * 16, palette, 0, nullptr,
                            opaque->data() + line * width);
        }
        // The mask is cleared with the colours. Otherwise sprites behind the background would
        // vanish behind pixels that no longer show.
        if (!(mask & 0x02)) { // the left column hides the background
            std::fill_n(canvas + line * width + origin, 8, cyc_render_color(0));
            std::fill_n(opaque->data() + line * width + origin, 8, 0);
        }
    }
    // Comes after the loop because it needs the finished mask of the lines it draws on.
    cyc_render_sprites(canvas, width, height, origin, opaque->data(), nullptr, nullptr);
    // 1 says that the canvas was painted; with 0 the presenter falls back to black sides.
    return 1;
}

class Compositor : public testing::Test {
protected:
    // Runs before the members are destroyed, so the compositor is gone before the vector it was
    // given as user. Margins of -1 mean no cut.
    ~Compositor() override {
        cyc_render_set_compositor(nullptr, nullptr);
        cyc_render_set_stock_compositing(0);
        cyc_render_set_margins(-1, -1);
        cyc_video_restore(kVideoStock, 256, 0, 0);
    }

    // Copies the pixels, so that one result can be kept while another present is made.
    static std::vector<uint32_t> present() {
        int width = 0, height = 0;
        const uint32_t* pixels = cyc_render_present(&width, &height);
        EXPECT_EQ(height, 240);
        return {pixels, pixels + width * height};
    }
    static std::vector<uint32_t> frame() { return {cyc_frame_argb(), cyc_frame_argb() + kScreenPixels}; }

    std::vector<uint8_t> opaque;
};

TEST_F(Compositor, RepaintsAProgramsFrameFromTheQueries) {
    test::boot(test::read_bytes(test::program_path("lantern")));
    test::run_frames(30);
    cyc_render_set_compositor(repaint, &opaque);
    cyc_render_set_stock_compositing(1);
    cyc_render_frame_done();
    const std::vector<uint32_t> repainted = present(), machine = frame();
    // The console shows eight sprites a line, the repaint all of them: lines with more are left out.
    std::vector<int> sprites_on(kScreenHeight);
    for (int sprite = 0; sprite < 64; ++sprite)
        for (int line = cyc_render_oam()[sprite * 4] + 1;
             line < std::min(cyc_render_oam()[sprite * 4] + 9, 240); ++line)
            ++sprites_on[line];
    int differing = 0, compared = 0;
    // One index serves both pictures because the presented one is 256 wide here, as the machine's
    // is.
    for (int pixel = 0; pixel < kScreenPixels; ++pixel) {
        if (sprites_on[pixel / 256] > 8) continue;
        ++compared;
        // The count rises only on a mismatch, as && stops before it on equal pixels. The first
        // five are described and the rest merely counted.
        if (repainted[pixel] != machine[pixel] && differing++ < 5)
            ADD_FAILURE() << "x " << pixel % 256 << " y " << pixel / 256 << std::hex << " "
                          << repainted[pixel] << " " << machine[pixel];
    }
    EXPECT_EQ(differing, 0);
    // Leaving out crowded lines must not hollow out the test: more than 46080 of the 61440 pixels
    // have to be compared.
    EXPECT_GT(compared, kScreenPixels * 3 / 4);
}

TEST_F(Compositor, PillarboxesCutsMarginsAndCountsOncePerGeneration) {
    test::boot(test::read_bytes(test::program_path("lantern")));
    test::run_frames(10);
    CycRenderStats before, after;
    cyc_render_stats(&before);
    cyc_render_frame_done();
    int width = 0, height = 0;
    // Compares pointers: at the stock width no copy is made. The second present shows the same
    // generation, so the native counter rises by 1 and not by 2.
    EXPECT_EQ(cyc_render_present(&width, &height), cyc_frame_argb()); // the frame itself
    cyc_render_present(&width, &height);
    cyc_render_stats(&after);
    EXPECT_EQ(after.native - before.native, 1u);

    ASSERT_TRUE(cyc_video_restore(kVideo16By9, 426, 0, 0));
    const std::vector<uint32_t> wide = present();
    present();
    EXPECT_EQ(cyc_render_native_origin(426), 85);
    // The area is 256 wide and starts at (426 - 256) / 2 = 85, so the game covers columns 85 to
    // 340 and black the others.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 426; ++x)
            ASSERT_EQ(wide[y * 426 + x], x >= 85 && x < 341 ? cyc_frame_argb()[y * 256 + x - 85] : kBlack)
                << x;
    // The two snapshots take turns: here before is the newer one, which is why the subtraction
    // below runs the other way round.
    cyc_render_stats(&before);
    EXPECT_EQ(before.pillarboxed - after.pillarboxed, 1u);

    // A compositor that paints everything, cut to margins (10, 20) around its game area at 152.
    auto fill = [](uint32_t* canvas, int32_t w, int32_t h, int32_t, const uint32_t*, void*) -> int32_t {
        std::fill_n(canvas, w * h, 0xFF123456);
        cyc_render_set_native_origin(152);
        return 1;
    };
    ASSERT_TRUE(cyc_video_restore(kVideo21By9, 560, 0, 0));
    // Setting the compositor and changing the margins raise the generation once each. Repeating
    // the same margins does not, hence + 2.
    const uint64_t generation = cyc_render_generation();
    cyc_render_set_compositor(fill, nullptr);
    cyc_render_set_margins(10, 20);
    cyc_render_set_margins(10, 20);
    EXPECT_EQ(cyc_render_generation(), generation + 2);
    std::vector<uint32_t> cut = present();
    EXPECT_EQ(cyc_render_native_origin(560), 152);
    // The left cut is at 152 - 10 = 142 and the right one at 152 + 256 + 20 = 428, the first black
    // column again. Every 60th line is enough, since the fill is the same on all.
    for (int y = 0; y < 240; y += 60)
        for (int x = 0; x < 560; ++x)
            ASSERT_EQ(cut[y * 560 + x], x < 142 || x >= 428 ? kBlack : 0xFF123456) << x;
    cyc_render_set_margins(-1, -1);
    cut = present();
    EXPECT_TRUE(std::all_of(cut.begin(), cut.end(), [](uint32_t p) { return p == 0xFF123456; }));
    // The snapshot in before was taken ahead of both composed pictures, the cut one and the uncut
    // one.
    cyc_render_stats(&after);
    EXPECT_EQ(after.composed - before.composed, 2u);

    // One that paints nothing gives the pillarbox.
    cyc_render_set_compositor([](uint32_t*, int32_t, int32_t, int32_t, const uint32_t*, void*) { return 0; },
                              nullptr);
    present();
    cyc_render_stats(&before);
    EXPECT_EQ(before.pillarboxed - after.pillarboxed, 1u);
    EXPECT_EQ(cyc_render_native_origin(560), 152);
    EXPECT_EQ(cyc_render_native_origin(600), 172);
    EXPECT_EQ(cyc_render_native_origin(256), 0);
    // Stock compositing is off already, so switching it off again must not make a new generation.
    const uint64_t unchanged = cyc_render_generation();
    cyc_render_set_stock_compositing(0);
    EXPECT_EQ(cyc_render_generation(), unchanged);
}

TEST_F(Compositor, QueriesReadTheLineRegistersAndMemories) {
    test::boot(test::read_bytes(test::program_path("lantern")));
    test::run_frames(10);
    // Line numbers outside the frame are clamped to the first or last line, 0 and 239.
    EXPECT_EQ(cyc_render_line_mask(-5), cyc_render_line_mask(0));
    EXPECT_EQ(cyc_render_line_mask(300), cyc_render_line_mask(239));
    EXPECT_EQ(cyc_render_oam(), cyc_ppu_oam());
    // The index wraps at 32, so 37 reads entry 5, and only the low six bits of an entry are
    // returned.
    for (int index : {0, 5, 31, 37})
        EXPECT_EQ(cyc_render_palette(index), cyc_ppu_palette()[index & 31] & 0x3F) << index;
    EXPECT_EQ(cyc_render_color(3), cyc_render_color_value(cyc_render_palette(3)));
}

TEST(RenderQueries, LineScrollFromTheLinesRegisters) {
    struct Case {
        uint16_t v;
        uint8_t fine_x;
        int32_t x, y;
    };
    // The line's address is already two tiles ahead, so 16 dots come off: tile 2 with fine 5 gives
    // 16 + 5 - 16 = 5, and tile 0 gives -11, which wraps to 501 of 512. $7BE3 holds tile column 3,
    // tile row 31, fine row 7 and the lower nametable: x = 24 + 2 - 16 = 10 and y = 240 + 248 + 7
    // = 495.
    for (const Case& c : std::vector<Case>{{.v = 0x0002, .fine_x = 5, .x = 5, .y = 0},
                                           {.v = 0x0000, .fine_x = 5, .x = 501, .y = 0},
                                           {.v = 0x0401, .fine_x = 0, .x = 248, .y = 0},
                                           {.v = 0x0400, .fine_x = 7, .x = 247, .y = 0},
                                           {.v = 0x7BE3, .fine_x = 2, .x = 10, .y = 31 * 8 + 7 + 240},
                                           {.v = 0x3045, .fine_x = 1, .x = 25, .y = 2 * 8 + 3}}) {
        // In ctrl, $38 sets bits 3, 4 and 5: the sprite table at $1000, the background table at
        // $1000 and sprites 16 lines high.
        hw_frame_lines[17] = {.v = c.v, .fine_x = c.fine_x, .ctrl = 0x38, .mask = 0x1E};
        EXPECT_EQ(cyc_render_line_scroll_x(17), c.x) << std::hex << c.v;
        EXPECT_EQ(cyc_render_line_scroll_y(17), c.y) << std::hex << c.v;
    }
    EXPECT_EQ(cyc_render_line_bg_table(17), 0x1000);
    EXPECT_EQ(cyc_render_line_sprite_table(17), 0x1000);
    EXPECT_EQ(cyc_render_line_sprite16(17), 1);
    hw_frame_lines[17].ctrl = 0;
    EXPECT_EQ(cyc_render_line_bg_table(17) | cyc_render_line_sprite_table(17), 0);
}

TEST(RenderQueries, BoardsThatSelectNametablesThemselves) {
    // Mappers 0 and 4 are the counterexamples, boards that leave the choice of nametables to the
    // mirroring.
    for (unsigned mapper : {19u, 24u, 26u, 95u, 118u, 158u, 207u, 0u, 4u}) {
        test::boot(
            test::InesImage{.mapper = mapper, .prg_kb = 128, .chr_kb = 128}.with_code({0x4C, 0x00, 0xF0}));
        EXPECT_EQ(cyc_cart_drives_nametables(), mapper != 0 && mapper != 4) << mapper;
    }
    // CHR RAM repeats, and pattern reads beyond CHR ROM give 0.
    test::boot(test::InesImage{.chr_kb = 0}.with_code({0x4C, 0x00, 0xF0}));
    size_t size = 0;
    uint8_t* chr = cyc_chr_ram(&size);
    ASSERT_EQ(size, 8192u);
    chr[0x1234] = 0x5A;
    EXPECT_EQ(cyc_render_chr(0x1234), 0x5A);
    // $3234 is $1234 plus the 8192 bytes of the RAM, so it reads the same byte.
    EXPECT_EQ(cyc_render_chr(0x3234), 0x5A);
    // The nametables follow the mirroring.
    test::boot(test::InesImage{.vertical = true}.with_code({0x4C, 0x00, 0xF0}));
    uint8_t* ciram = cyc_ppu_ciram(&size);
    ciram[0x005] = 1;
    ciram[0x405] = 2;
    // Two digits check two reads at once: 12 means that $2005 gave 1 and $2405 gave 2. With
    // vertical mirroring the lower pair repeats the upper one.
    EXPECT_EQ(cyc_render_nametable(0x2005) * 10 + cyc_render_nametable(0x2405), 12);
    EXPECT_EQ(cyc_render_nametable(0x2805) * 10 + cyc_render_nametable(0x2C05), 12);
    test::boot(test::InesImage{.vertical = false}.with_code({0x4C, 0x00, 0xF0}));
    // Fetched and filled again because the machine has been booted anew. With horizontal mirroring
    // $2000 and $2400 share memory, hence 11, and the lower two share the other half, hence 22.
    ciram = cyc_ppu_ciram(&size);
    ciram[0x005] = 1;
    ciram[0x405] = 2;
    EXPECT_EQ(cyc_render_nametable(0x2005) * 10 + cyc_render_nametable(0x2405), 11);
    EXPECT_EQ(cyc_render_nametable(0x2805) * 10 + cyc_render_nametable(0x2C05), 22);
}

} // namespace

namespace {

// A cartridge with CHR RAM, so that the test writes the patterns it draws.
class Drawing : public testing::Test {
protected:
    // Sets up a scene without running a frame: the tests put patterns, palette, line registers and
    // OAM in place and call the drawing functions directly.
    Drawing() {
        test::boot(test::InesImage{.chr_kb = 0}.with_code({0x4C, 0x00, 0xF0}));
        chr = cyc_chr_ram(&size);
        // Tile 1: colour 1 in the left column, colour 2 in the top row, colour 3 where they meet.
        for (int row = 0; row < 8; ++row) {
            // A tile takes 16 bytes, eight for the low bit of its rows and eight for the high bit,
            // so tile 1 starts at 16. In row 0 the bytes $80 and $FF give colour 3 at the left and
            // 2 beside it.
            chr[16 + row] = 0x80;               // low plane
            chr[16 + 8 + row] = row ? 0 : 0xFF; // high plane
        }
        uint8_t* palette = cyc_ppu_palette();
        // Gives the 32 entries different values, so a wrong palette or colour number shows up in a
        // comparison.
        for (int entry = 0; entry < 32; ++entry)
            palette[entry] = static_cast<uint8_t>(entry + 1);
        // Mask $1E switches background and sprites on, in the left 8 pixels too. With ctrl 0 the
        // sprites are 8 lines high and both tables start at 0.
        for (HwFrameLine& line : hw_frame_lines)
            line = {.v = 0, .fine_x = 0, .ctrl = 0, .mask = 0x1E};
        // A Y of 255 puts the sprites below the picture, so a test shows only those it places.
        std::fill_n(cyc_ppu_oam(), 256, 0xFF);
    }

    uint32_t colour(int entry) const { return cyc_render_color(entry); }

    uint8_t* chr = nullptr;
    size_t size = 0;
    // 7 marks a pixel that nothing has drawn on.
    std::vector<uint32_t> canvas = std::vector<uint32_t>(32 * 32, 7);
};

TEST_F(Drawing, TilesMirrorClipAndKeepBehindTheBackground) {
    std::vector<uint8_t> written(32 * 32, 0);
    // Palette 1 begins at entry 4, so the tile's colours 1 to 3 are entries 5 to 7. The last
    // argument receives a 1 for a pixel drawn and is left alone where the tile is transparent.
    cyc_render_tile(canvas.data(), 32, 32, 2, 3, 16, 1, 0, nullptr, written.data());
    EXPECT_EQ(canvas[3 * 32 + 2], colour(4 + 3));
    EXPECT_EQ(canvas[3 * 32 + 3], colour(4 + 2));
    EXPECT_EQ(canvas[4 * 32 + 2], colour(4 + 1));
    EXPECT_EQ(canvas[4 * 32 + 3], 7u); // colour 0 is transparent
    EXPECT_EQ(written[4 * 32 + 2] * 10 + written[4 * 32 + 3], 10);

    // The tile covers 10 to 17 both ways. Mirrored twice, its top left corner lands on (17, 17)
    // and its left column on x = 17.
    cyc_render_tile(canvas.data(), 32, 32, 10, 10, 16, 0, kTileMirrorX | kTileMirrorY, nullptr, nullptr);
    EXPECT_EQ(canvas[17 * 32 + 17], colour(3)); // the corner moved to the other one
    EXPECT_EQ(canvas[10 * 32 + 17], colour(1));

    std::vector<uint8_t> mask(32 * 32, 0);
    // Only a set mask pixel holds back a tile drawn behind the background; the neighbour at 21
    // still appears.
    mask[20 * 32 + 20] = 1;
    cyc_render_tile(canvas.data(), 32, 32, 20, 20, 16, 2, kTileBehind, mask.data(), nullptr);
    EXPECT_EQ(canvas[20 * 32 + 20], 7u);
    EXPECT_EQ(canvas[20 * 32 + 21], colour(8 + 2));
    cyc_render_tile(canvas.data(), 32, 32, 28, -4, 16, 2, 0, nullptr,
                    nullptr); // cut at the right and the top
    EXPECT_EQ(canvas[0 * 32 + 28], colour(8 + 1));
    EXPECT_EQ(canvas[1 * 32 + 0], 7u);
}

TEST_F(Drawing, SpritesFromOamWithTheirLinesRegisters) {
    uint8_t* oam = cyc_ppu_oam();
    // Writes the four bytes in OAM's order: Y, tile, attributes, X. The sprite appears from line Y
    // + 1.
    auto place = [&](int sprite, int y, int tile, int attributes, int x) {
        oam[sprite * 4] = y;
        oam[sprite * 4 + 1] = tile;
        oam[sprite * 4 + 2] = attributes;
        oam[sprite * 4 + 3] = x;
    };
    place(0, 0, 1, 0x00, 4); // starts on line 1, on top of sprite 1
    place(1, 0, 1, 0x01, 5);
    place(2, 239, 1, 0, 20);   // never shown
    place(3, 10, 1, 0x20, 12); // behind the background
    place(4, 10, 1, 0x40, 0);  // mirrored, in the hidden left column
    // $1A is $1E without bit 2, which hides sprites in the left 8 pixels on this line alone.
    hw_frame_lines[11].mask = 0x1A;
    std::vector<uint8_t> mask(32 * 32, 0);
    mask[11 * 32 + 12] = 1;
    cyc_render_sprites(canvas.data(), 32, 32, 0, mask.data(), nullptr, nullptr);
    EXPECT_EQ(canvas[1 * 32 + 4], colour(16 + 3));
    EXPECT_EQ(canvas[1 * 32 + 5], colour(16 + 2)); // sprite 0's row, over sprite 1
    // Sprite 0 is transparent here, so the lower priority sprite 1 shows through. Its attribute 1
    // picks the second sprite palette, entries 20 to 23; the sprite palettes start at 16.
    EXPECT_EQ(canvas[2 * 32 + 5], colour(20 + 1)); // sprite 1 below
    EXPECT_EQ(canvas[11 * 32 + 12], 7u);
    EXPECT_EQ(canvas[11 * 32 + 13], colour(16 + 2));
    EXPECT_EQ(canvas[11 * 32 + 7], 7u); // the left 8 pixels hide sprites on line 11
    EXPECT_EQ(canvas[12 * 32 + 7], colour(16 + 1));

    // A filter that moves sprite 4 shows it in the left column, and one that skips all draws nothing.
    std::fill(canvas.begin(), canvas.end(), 7u);
    // The filter may change X through the pointer, and a return of 0 drops the sprite. Moved to X
    // = 1, sprite 4 has its corner at 1 + 7 = 8, just outside the hidden column.
    cyc_render_sprites(
        canvas.data(), 32, 32, 0, nullptr,
        [](int32_t sprite, int32_t, int32_t, int32_t* x, void*) -> int32_t {
            if (sprite == 4) *x += 1;
            return sprite == 4;
        },
        nullptr);
    EXPECT_EQ(canvas[11 * 32 + 8], colour(16 + 3));
    EXPECT_EQ(canvas[1 * 32 + 4], 7u);

    // 8 x 16 sprites take their table from the tile number's low bit.
    for (HwFrameLine& line : hw_frame_lines)
        line.ctrl = 0x20;
    // Takes the earlier sprites away, which would otherwise be drawn at double height.
    std::fill_n(oam, 256, 0xFF);
    place(0, 0, 0x03, 0x80, 0);      // tiles 2 and 3 of $1000, flipped: tile 3 on top
    chr[0x1000 + 3 * 16 + 7] = 0xFF; // the last row of tile 3
    std::fill(canvas.begin(), canvas.end(), 7u);
    // An origin of 8 moves X = 0 to canvas column 8, where the checks below look.
    cyc_render_sprites(canvas.data(), 32, 32, 8, nullptr, nullptr, nullptr);
    EXPECT_EQ(canvas[1 * 32 + 8], colour(16 + 1)); // the sprite's last row, on its first line
    EXPECT_EQ(canvas[16 * 32 + 8], 7u);
}

} // namespace
