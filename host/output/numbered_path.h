// The file of one frame in a numbered series.
#pragma once

#include <filesystem>
#include <string>

// "shot.png" at frame 60 is "shot_00060.png"; the extension is the file name's (".png" without one), so
// "out.d/frame" is "out.d/frame_00060.png".
std::string numbered_path(std::filesystem::path path, long frame);

// The files a numbered picture must never take the place of: the run's image, the files it reads and its
// other outputs, each with what it is ("it is the game image", "also the output of --hash-out").
void numbered_protect(const std::filesystem::path& path, std::string what);

// Whether the run may write this numbered file: it is none of the protected files, and no file of that name
// is there that the run did not write itself. Null when it may, and then the name counts as the run's own;
// else why not.
const char* numbered_refusal(const std::string& path);
