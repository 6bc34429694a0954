// The syntax of option values.
#pragma once

#include <cstdint>
#include <optional>

#include "host/run/cyc_host/run_options.h"

// Each refuses a text that is not of its form.

// Digits only, at most INT32_MAX: no sign, no letters.
std::optional<int32_t> parse_frame_count(const char* text);
// Digits only, at most UINT32_MAX.
std::optional<uint32_t> parse_whole_unsigned(const char* text);
std::optional<uint32_t> parse_extra_scanlines(const char* text);
std::optional<FrameRange> parse_frame_range(const char* text);    // FIRST:LAST
std::optional<FileAtFrame> parse_file_at_frame(const char* text); // FRAME:FILE
std::optional<PixelSize> parse_pixel_size(const char* text);      // WxH
std::optional<ReplayVideo> parse_replay_video(const char* text);  // MODE,WIDTH,DRAWABLE_W,DRAWABLE_H
std::optional<int32_t> parse_view_mode(const char* text);
std::optional<int32_t> parse_boot_side(const char* text); // "none" or a disk side
