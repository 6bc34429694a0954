// How wide the presented picture is: the console's 256 pixels, or up to 864 for a game that shows a wider
// view. Once the window exists a new width waits for the next present, so that no frame is composed at one
// width and shown at another. Main thread only.
#pragma once

#include <cstdint>

#include "hardware/hw_timing.h"

enum CycVideoMode : int32_t { kVideoStock, kVideo16By9, kVideo21By9, kVideo32By9, kVideoFit };

constexpr int32_t kVideoMinWidth = kScreenWidth;
constexpr int32_t kVideoMaxWidth = 864;

// --- cyc_video/width.cpp ---

CycVideoMode cyc_video_mode();
// Even, 256..864.
int32_t cyc_video_width();
// Where the console's 256 columns start inside the picture.
int32_t cyc_video_native_x0();

// Modes above kVideoFit are ignored.
void cyc_video_set_mode(int32_t mode);
// Stock mode at this width, clamped and made even; clears the override. Returns the width before.
int32_t cyc_video_request_width(int32_t width);
// Wins over the mode while set; 0 clears it, a negative width is ignored.
void cyc_video_override_width(int32_t width);

// From now on width changes wait for cyc_video_apply_pending.
void cyc_video_window_ready();
// The window's drawable size, from which kVideoFit takes its width.
void cyc_video_window_resized(int32_t width, int32_t height);
// Either pointer may be null; 0 before the first report.
void cyc_video_drawable_size(int32_t* width, int32_t* height);
// After every present. Returns whether the width changed.
bool cyc_video_apply_pending();

// Sets everything as a replay recorded it, or refuses and changes nothing.
bool cyc_video_restore(int32_t mode, int32_t width, int32_t drawable_width, int32_t drawable_height);
