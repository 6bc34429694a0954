// The picture width and the mode, request, override and window size that decide it.
#include <algorithm>
#include <cmath>

#include "host/picture/cyc_video.h"

namespace {

// The picture width and what decides it. The game and the window ask with no context: the program has one.
struct VideoWidth {
    int32_t mode = kVideoStock;
    int32_t width = kVideoMinWidth;
    int32_t override_width = 0;
    int32_t draw_w = 0, draw_h = 0;
    bool window = false; // once the window exists, changes wait for cyc_video_apply_pending
    // The width waiting for the next present; it counts only while `pending` is set.
    int32_t pending_width = kVideoMinWidth;
    bool pending = false;
};
VideoWidth s_video;
VideoWidth& v = s_video;

constexpr double kConsoleAspect = 16.0 / 15.0; // 256 x 240
constexpr double kWidestAspect = 32.0 / 9.0;

// Both limits are even, so clearing the low bit cannot leave the range: 427 becomes 426 and 100
// becomes 256.
int32_t usable(int32_t width) {
    return std::clamp(width, kVideoMinWidth, kVideoMaxWidth) & ~1;
}

// The nearest even width for a 240-line picture of the window's aspect.
int32_t fitted_width() {
    // No size has been reported yet, and the division below needs a height.
    if (v.draw_w <= 0 || v.draw_h <= 0) return kVideoMinWidth;
    const double aspect = static_cast<double>(v.draw_w) / v.draw_h;
    if (aspect < kConsoleAspect) return kVideoMinWidth;
    // 1920 x 1080 has an aspect of 1.778, and 1.778 * 240 / 2 rounds to 213, so the width is 426.
    // Halving before rounding and doubling after keeps it even. The cap at 32:9 gives 854 at most.
    return usable(
        2 * static_cast<int32_t>(std::floor(std::min(aspect, kWidestAspect) * kScreenHeight * 0.5 + 0.5)));
}

// The override comes first and leaves the mode as it is, so clearing the override brings the
// mode's width back.
int32_t mode_width() {
    if (v.override_width) return usable(v.override_width);
    switch (v.mode) {
    case kVideo16By9: return 426;
    case kVideo21By9: return 560;
    case kVideo32By9: return 854;
    case kVideoFit: return fitted_width();
    default: return kVideoMinWidth;
    }
}

void apply(int32_t width) {
    if (!v.window) {
        v.width = width;
        return;
    }
    v.pending_width = width;
    // Decided anew on each call, so going back to the shown width cancels a waiting change: with
    // 256 shown and 426 waiting, asking for 256 leaves nothing pending.
    v.pending = width != v.width;
}

// Both zero, as before the first report, or both positive.
bool valid_drawable(int32_t width, int32_t height) {
    return width >= 0 && height >= 0 && (width == 0) == (height == 0);
}

} // namespace

CycVideoMode cyc_video_mode() {
    return static_cast<CycVideoMode>(v.mode);
}

int32_t cyc_video_width() {
    return v.width;
}

int32_t cyc_video_native_x0() {
    return (v.width - kVideoMinWidth) / 2;
}

void cyc_video_set_mode(int32_t mode) {
    if (mode < kVideoStock || mode > kVideoFit) return;
    v.mode = mode;
    // The mode is kept even while an override decides the width.
    apply(mode_width());
}

int32_t cyc_video_request_width(int32_t width) {
    // The width in use, not one that is still waiting.
    const int32_t previous = v.width;
    v.override_width = 0;
    v.mode = kVideoStock;
    apply(usable(width));
    return previous;
}

void cyc_video_override_width(int32_t width) {
    if (width < 0) return;
    v.override_width = width == 0 ? 0 : usable(width);
    apply(mode_width());
}

// A width set earlier stays in use; only later changes wait.
void cyc_video_window_ready() {
    v.window = true;
    v.pending_width = v.width;
}

void cyc_video_window_resized(int32_t width, int32_t height) {
    // Kept in every mode, so that a later switch to kVideoFit can use it at once.
    v.draw_w = width;
    v.draw_h = height;
    if (v.override_width)
        apply(usable(v.override_width));
    else if (v.mode == kVideoFit)
        apply(fitted_width());
}

void cyc_video_drawable_size(int32_t* width, int32_t* height) {
    if (width) *width = v.draw_w;
    if (height) *height = v.draw_h;
}

// Cleared before the comparison, so a request is handled once.
bool cyc_video_apply_pending() {
    if (!v.pending) return false;
    v.pending = false;
    if (v.pending_width == v.width) return false;
    v.width = v.pending_width;
    return true;
}

bool cyc_video_restore(int32_t mode, int32_t width, int32_t drawable_width, int32_t drawable_height) {
    if (mode < kVideoStock || mode > kVideoFit || width % 2 || width < kVideoMinWidth ||
        width > kVideoMaxWidth)
        return false;
    // The last check before the first assignment, so a refusal leaves the state untouched.
    if (!valid_drawable(drawable_width, drawable_height)) return false;
    v.mode = mode;
    // Set at once even with a window, and the waiting change is dropped so that it cannot replace
    // the restored width at the next present.
    v.width = v.pending_width = width;
    v.pending = false;
    v.draw_w = drawable_width;
    v.draw_h = drawable_height;
    return true;
}
