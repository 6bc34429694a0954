// Which picture is presented, made at most once per generation and width.
#include <algorithm>

#include "hardware/cyc_machine.h"
#include "hardware/hw_timing.h"
#include "host/picture/cyc_render.h"
#include "host/picture/cyc_video.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000;

// The compositor and what it last made. The game's calls below carry no context, so the program has one.
struct Compositor {
    CycCompositor fn = nullptr;
    void* user = nullptr;
    bool stock_compositing = false;
    int32_t margin_left = -1, margin_right = -1;
    // Starts ahead of composed_generation, so the first present never finds a cached picture.
    uint64_t generation = 1;

    uint64_t composed_generation = 0;
    int32_t composed_width = 0;
    // Tells whether the cached 256-pixel picture lies in s_canvas or is the machine's own frame.
    bool stock_painted = false;
    int32_t origin = 0;
    bool origin_requested = false;
    int32_t origin_request = 0;
    bool presented = false;
    CycRenderStats stats = {};
};
Compositor s_compositor;
Compositor& c = s_compositor;
// The composed picture, apart from the record so that it stays zero-filled in .bss.
uint32_t s_canvas[kVideoMaxWidth * kScreenHeight];

// Whatever can change the picture must raise the generation, or the old picture is presented
// again.
bool cached(int32_t width) {
    return c.composed_generation == c.generation && c.composed_width == width;
}

// Called once the picture is made. Until then cyc_render_native_origin still answers with the
// origin of the picture before.
void note(int32_t width, int32_t origin) {
    c.composed_generation = c.generation;
    c.composed_width = width;
    c.origin = origin;
    c.presented = true;
}

// Rows are packed at `width`, not at the widest canvas. The origin request is cleared first, so
// that one made for an earlier picture cannot move this one. Without a compositor the result is 0
// and the canvas stays black.
int32_t compose(int32_t width, int32_t origin) {
    std::fill_n(s_canvas, width * kScreenHeight, kBlack);
    c.origin_requested = false;
    return c.fn ? c.fn(s_canvas, width, kScreenHeight, origin, cyc_frame_argb(), c.user) : 0;
}

// Cuts a composed picture to the margins around the game area.
void cut_margins(int32_t width, int32_t origin) {
    // At width 426 with origin 85 and both margins 40, left is 45 and right is 381, so columns 45
    // to 380 stay. The clamps keep both edges inside the row wherever the compositor put the game
    // area.
    if (c.margin_left < 0 && c.margin_right < 0) return;
    const int32_t left = c.margin_left >= 0 ? std::clamp(origin - c.margin_left, 0, width) : 0;
    const int32_t right =
        c.margin_right >= 0 ? std::clamp(origin + kScreenWidth + c.margin_right, 0, width) : width;
    for (int32_t row = 0; row < kScreenHeight; ++row) {
        uint32_t* line = s_canvas + row * width;
        std::fill(line, line + left, kBlack);
        std::fill(line + right, line + width, kBlack);
    }
}

// Without stock compositing the machine's frame is returned directly and s_canvas is not touched.
// A compositor that declines also leaves the frame as the result, and stock_painted remembers that
// for repeated calls.
const uint32_t* present_stock() {
    const uint32_t* frame = cyc_frame_argb();
    if (!c.fn || !c.stock_compositing) {
        if (!cached(kScreenWidth)) {
            ++c.stats.native;
            note(kScreenWidth, 0);
        }
        c.stock_painted = false;
        return frame;
    }
    if (cached(kScreenWidth)) return c.stock_painted ? s_canvas : frame;
    const int32_t painted = compose(kScreenWidth, 0);
    note(kScreenWidth, 0);
    c.stock_painted = painted != 0;
    ++(c.stock_painted ? c.stats.composed : c.stats.native);
    return c.stock_painted ? s_canvas : frame;
}

const uint32_t* present_wide(int32_t width) {
    if (cached(width)) return s_canvas;
    int32_t origin = width / 2 - kScreenWidth / 2;
    if (compose(width, origin)) {
        ++c.stats.composed;
        // The request is taken before the cut because the margins count from where the game area
        // really is.
        if (c.origin_requested) origin = c.origin_request;
        cut_margins(width, origin);
    } else {
        const uint32_t* frame = cyc_frame_argb();
        // Only the 256 game columns are copied; the bars are the black that compose filled in.
        for (int32_t row = 0; row < kScreenHeight; ++row)
            std::copy_n(frame + row * kScreenWidth, kScreenWidth, s_canvas + row * width + origin);
        ++c.stats.pillarboxed;
    }
    note(width, origin);
    return s_canvas;
}

} // namespace

void cyc_render_set_compositor(CycCompositor compositor, void* user) {
    c.fn = compositor;
    c.user = user;
    // Raised even for the same function, since `user` may differ.
    ++c.generation;
}

bool cyc_render_has_compositor() {
    return c.fn != nullptr;
}

void cyc_render_set_stock_compositing(uint8_t on) {
    const bool value = on != 0;
    // An unchanged setting keeps the cached picture, so a game may repeat this call every frame
    // without composing again.
    if (value == c.stock_compositing) return;
    c.stock_compositing = value;
    ++c.generation;
}

uint8_t cyc_render_stock_compositing() {
    return c.stock_compositing;
}

void cyc_render_set_margins(int32_t left, int32_t right) {
    if (left == c.margin_left && right == c.margin_right) return;
    c.margin_left = left;
    c.margin_right = right;
    ++c.generation;
}

void cyc_render_set_native_origin(int32_t x) {
    // Lasts for the current call of the compositor only; present_wide reads it when that call
    // reports a painted picture.
    c.origin_requested = true;
    c.origin_request = x;
}

// The origin of the last picture if it had this width, else the centred one: 426 / 2 - 128 = 85.
int32_t cyc_render_native_origin(int32_t width) {
    if (width <= kScreenWidth) return 0;
    if (c.presented && width == c.composed_width) return c.origin;
    return width / 2 - kScreenWidth / 2;
}

void cyc_render_frame_done() {
    ++c.generation;
}

uint64_t cyc_render_generation() {
    return c.generation;
}

// The result may point to the shared canvas, which the next composition overwrites.
const uint32_t* cyc_render_present(int* width, int* height) {
    const int32_t picture_width = cyc_video_width();
    *height = kScreenHeight;
    *width = picture_width <= kScreenWidth ? kScreenWidth : picture_width;
    return picture_width <= kScreenWidth ? present_stock() : present_wide(picture_width);
}

void cyc_render_stats(CycRenderStats* stats) {
    *stats = c.stats;
}
