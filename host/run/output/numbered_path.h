// The file of one frame in a numbered series.
#pragma once

#include <filesystem>
#include <string>

// "shot.png" at frame 60 is "shot_00060.png"; the extension is the file name's (".png" without one), so
// "out.d/frame" is "out.d/frame_00060.png".
std::string numbered_path(std::filesystem::path path, long frame);
