// How wide the presented picture is: the console's 256 pixels, or more for a game that shows a wider view.
#pragma once

#include <cstdint>

enum CycVideoMode : int32_t { kVideoStock, kVideo16By9, kVideo21By9, kVideo32By9, kVideoFit };

CycVideoMode cyc_video_mode();
int32_t cyc_video_width();

// The window's drawable size, from which kVideoFit takes its width.
void cyc_video_window_resized(int32_t width, int32_t height);
// Sets everything as a replay recorded it, or refuses and changes nothing.
bool cyc_video_restore(int32_t mode, int32_t width, int32_t drawable_width, int32_t drawable_height);
