// The picture of a build without a compositor or wider views: always the machine's own.
#include <cstdio>
#include <utility>

#include "hardware/cyc_machine.h"
#include "hardware/hw_timing.h"
#include "host/cyc_render.h"
#include "host/cyc_video.h"

namespace {

CycRenderStats s_stats;
bool s_new_picture = true;

} // namespace

CycVideoMode cyc_video_mode() {
    return kVideoStock;
}

int32_t cyc_video_width() {
    return kScreenWidth;
}

void cyc_video_window_resized(int32_t, int32_t) {} // the stock width does not follow the window

bool cyc_video_restore(int32_t mode, int32_t width, int32_t drawable_width, int32_t drawable_height) {
    if (mode != kVideoStock || width != kScreenWidth) {
        std::fputs("this build shows only the stock picture (mode 0, width 256)\n", stderr);
        return false;
    }
    return (drawable_width == 0 && drawable_height == 0) || (drawable_width > 0 && drawable_height > 0);
}

void cyc_render_frame_done() {
    s_new_picture = true;
}

const uint32_t* cyc_render_present(int* width, int* height) {
    if (std::exchange(s_new_picture, false)) ++s_stats.native;
    *width = kScreenWidth;
    *height = kScreenHeight;
    return cyc_frame_argb();
}

void cyc_render_stats(CycRenderStats* stats) {
    *stats = s_stats;
}
