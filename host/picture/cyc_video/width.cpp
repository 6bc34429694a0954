// The picture width and the mode, request, override and window size that decide it.
#include <algorithm>
#include <cmath>

#include "host/picture/cyc_video.h"

namespace {

int32_t s_mode = kVideoStock;
int32_t s_width = kVideoMinWidth;
int32_t s_override = 0;
int32_t s_draw_w = 0, s_draw_h = 0;
bool s_window = false;
int32_t s_pending_width = kVideoMinWidth;
bool s_pending = false;

constexpr double kConsoleAspect = 16.0 / 15.0; // 256 x 240
constexpr double kWidestAspect = 32.0 / 9.0;

int32_t usable(int32_t width) {
    return std::clamp(width, kVideoMinWidth, kVideoMaxWidth) & ~1;
}

// The nearest even width for a 240-line picture of the window's aspect.
int32_t fitted_width() {
    if (s_draw_w <= 0 || s_draw_h <= 0) return kVideoMinWidth;
    const double aspect = static_cast<double>(s_draw_w) / s_draw_h;
    if (aspect < kConsoleAspect) return kVideoMinWidth;
    return usable(
        2 * static_cast<int32_t>(std::floor(std::min(aspect, kWidestAspect) * kScreenHeight * 0.5 + 0.5)));
}

int32_t mode_width() {
    if (s_override) return usable(s_override);
    switch (s_mode) {
    case kVideo16By9: return 426;
    case kVideo21By9: return 560;
    case kVideo32By9: return 854;
    case kVideoFit: return fitted_width();
    default: return kVideoMinWidth;
    }
}

void apply(int32_t width) {
    if (!s_window) {
        s_width = width;
        return;
    }
    s_pending_width = width;
    s_pending = width != s_width;
}

bool valid_drawable(int32_t width, int32_t height) {
    return width >= 0 && height >= 0 && (width == 0) == (height == 0);
}

} // namespace

CycVideoMode cyc_video_mode() {
    return static_cast<CycVideoMode>(s_mode);
}

int32_t cyc_video_width() {
    return s_width;
}

int32_t cyc_video_native_x0() {
    return (s_width - kVideoMinWidth) / 2;
}

void cyc_video_set_mode(int32_t mode) {
    if (mode < kVideoStock || mode > kVideoFit) return;
    s_mode = mode;
    apply(mode_width());
}

int32_t cyc_video_request_width(int32_t width) {
    const int32_t previous = s_width;
    s_override = 0;
    s_mode = kVideoStock;
    apply(usable(width));
    return previous;
}

void cyc_video_override_width(int32_t width) {
    if (width < 0) return;
    s_override = width == 0 ? 0 : usable(width);
    apply(mode_width());
}

void cyc_video_window_ready() {
    s_window = true;
    s_pending_width = s_width;
}

void cyc_video_window_resized(int32_t width, int32_t height) {
    s_draw_w = width;
    s_draw_h = height;
    if (s_override)
        apply(usable(s_override));
    else if (s_mode == kVideoFit)
        apply(fitted_width());
}

void cyc_video_drawable_size(int32_t* width, int32_t* height) {
    if (width) *width = s_draw_w;
    if (height) *height = s_draw_h;
}

bool cyc_video_apply_pending() {
    if (!s_pending) return false;
    s_pending = false;
    if (s_pending_width == s_width) return false;
    s_width = s_pending_width;
    return true;
}

bool cyc_video_restore(int32_t mode, int32_t width, int32_t drawable_width, int32_t drawable_height) {
    if (mode < kVideoStock || mode > kVideoFit || width % 2 || width < kVideoMinWidth ||
        width > kVideoMaxWidth)
        return false;
    if (!valid_drawable(drawable_width, drawable_height)) return false;
    s_mode = mode;
    s_width = s_pending_width = width;
    s_pending = false;
    s_draw_w = drawable_width;
    s_draw_h = drawable_height;
    return true;
}
