// Which picture is presented, made at most once per generation and width.
#include <algorithm>

#include "hardware/cyc_machine.h"
#include "hardware/hw_timing.h"
#include "host/picture/cyc_render.h"
#include "host/picture/cyc_video.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000;

CycCompositor s_fn = nullptr;
void* s_user = nullptr;
bool s_stock_compositing = false;
int32_t s_margin_left = -1, s_margin_right = -1;
uint64_t s_generation = 1;

uint32_t s_canvas[kVideoMaxWidth * kScreenHeight];
uint64_t s_composed_generation = 0;
int32_t s_composed_width = 0;
bool s_stock_painted = false;
int32_t s_origin = 0;
bool s_origin_requested = false;
int32_t s_origin_request = 0;
bool s_presented = false;
CycRenderStats s_stats;

bool cached(int32_t width) {
    return s_composed_generation == s_generation && s_composed_width == width;
}

void note(int32_t width, int32_t origin) {
    s_composed_generation = s_generation;
    s_composed_width = width;
    s_origin = origin;
    s_presented = true;
}

int32_t compose(int32_t width, int32_t origin) {
    std::fill_n(s_canvas, width * kScreenHeight, kBlack);
    s_origin_requested = false;
    return s_fn ? s_fn(s_canvas, width, kScreenHeight, origin, cyc_frame_argb(), s_user) : 0;
}

// Cuts a composed picture to the margins around the game area.
void cut_margins(int32_t width, int32_t origin) {
    if (s_margin_left < 0 && s_margin_right < 0) return;
    const int32_t left = s_margin_left >= 0 ? std::clamp(origin - s_margin_left, 0, width) : 0;
    const int32_t right =
        s_margin_right >= 0 ? std::clamp(origin + kScreenWidth + s_margin_right, 0, width) : width;
    for (int32_t row = 0; row < kScreenHeight; ++row) {
        uint32_t* line = s_canvas + row * width;
        std::fill(line, line + left, kBlack);
        std::fill(line + right, line + width, kBlack);
    }
}

const uint32_t* present_stock() {
    const uint32_t* frame = cyc_frame_argb();
    if (!s_fn || !s_stock_compositing) {
        if (!cached(kScreenWidth)) {
            ++s_stats.native;
            note(kScreenWidth, 0);
        }
        s_stock_painted = false;
        return frame;
    }
    if (cached(kScreenWidth)) return s_stock_painted ? s_canvas : frame;
    const int32_t painted = compose(kScreenWidth, 0);
    note(kScreenWidth, 0);
    s_stock_painted = painted != 0;
    ++(s_stock_painted ? s_stats.composed : s_stats.native);
    return s_stock_painted ? s_canvas : frame;
}

const uint32_t* present_wide(int32_t width) {
    if (cached(width)) return s_canvas;
    int32_t origin = width / 2 - kScreenWidth / 2;
    if (compose(width, origin)) {
        ++s_stats.composed;
        if (s_origin_requested) origin = s_origin_request;
        cut_margins(width, origin);
    } else {
        const uint32_t* frame = cyc_frame_argb();
        for (int32_t row = 0; row < kScreenHeight; ++row)
            std::copy_n(frame + row * kScreenWidth, kScreenWidth, s_canvas + row * width + origin);
        ++s_stats.pillarboxed;
    }
    note(width, origin);
    return s_canvas;
}

} // namespace

void cyc_render_set_compositor(CycCompositor compositor, void* user) {
    s_fn = compositor;
    s_user = user;
    ++s_generation;
}

bool cyc_render_has_compositor() {
    return s_fn != nullptr;
}

void cyc_render_set_stock_compositing(uint8_t on) {
    const bool value = on != 0;
    if (value == s_stock_compositing) return;
    s_stock_compositing = value;
    ++s_generation;
}

uint8_t cyc_render_stock_compositing() {
    return s_stock_compositing;
}

void cyc_render_set_margins(int32_t left, int32_t right) {
    if (left == s_margin_left && right == s_margin_right) return;
    s_margin_left = left;
    s_margin_right = right;
    ++s_generation;
}

void cyc_render_set_native_origin(int32_t x) {
    s_origin_requested = true;
    s_origin_request = x;
}

int32_t cyc_render_native_origin(int32_t width) {
    if (width <= kScreenWidth) return 0;
    if (s_presented && width == s_composed_width) return s_origin;
    return width / 2 - kScreenWidth / 2;
}

void cyc_render_frame_done() {
    ++s_generation;
}

uint64_t cyc_render_generation() {
    return s_generation;
}

const uint32_t* cyc_render_present(int* width, int* height) {
    const int32_t picture_width = cyc_video_width();
    *height = kScreenHeight;
    *width = picture_width <= kScreenWidth ? kScreenWidth : picture_width;
    return picture_width <= kScreenWidth ? present_stock() : present_wide(picture_width);
}

void cyc_render_stats(CycRenderStats* stats) {
    *stats = s_stats;
}
