#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "tests/support/png_image.h"

#include <stb/stb_image.h>

#include <stdexcept>

namespace test {

Picture read_png(const std::filesystem::path& path) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* rgba = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!rgba) throw std::runtime_error("not a PNG: " + path.string());
    Picture picture{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const stbi_uc* p = rgba + 4 * i;
        picture.pixels[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    stbi_image_free(rgba);
    return picture;
}

} // namespace test
