// PNG files read by an independent decoder (stb_image), for comparing pictures the program wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, row after row

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Throws when the file is not a PNG.
Picture read_png(const std::filesystem::path& path);

// "WIDTH HEIGHT CRC\n", the CRC-32 of the RGB bytes row by row: how the reference scripts describe a picture.
std::string describe_rgb(const Picture& picture);

} // namespace test
