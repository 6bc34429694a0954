/*
 * Decodes PNG files into packed ARGB pixels and reduces a picture to its size and a checksum of
 * its colours; the two defines must precede the stb header, which then emits its decoder here, for
 * PNG alone.
 */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "tests/support/png_image.h"

#include <stb/stb_image.h>
#include <zlib.h>

#include <stdexcept>

namespace test {

Picture read_png(const std::filesystem::path& path) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* rgba = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!rgba) throw std::runtime_error("not a PNG: " + path.string());
    Picture picture{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const stbi_uc* p = rgba + 4 * i;
        // stb delivers the bytes in the order R, G, B, A, so 11 22 33 FF becomes 0xFF112233.
        picture.pixels[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    stbi_image_free(rgba);
    return picture;
}

std::string describe_rgb(const Picture& picture) {
    std::vector<uint8_t> rgb;
    rgb.reserve(picture.pixels.size() * 3);
    // Alpha is left out, so pictures that differ only in it get the same line.
    for (uint32_t pixel : picture.pixels)
        for (int shift : {16, 8, 0})
            rgb.push_back(static_cast<uint8_t>(pixel >> shift));
    return std::to_string(picture.width) + " " + std::to_string(picture.height) + " " +
           std::to_string(crc32(0, rgb.data(), static_cast<uInt>(rgb.size()))) + "\n";
}

} // namespace test
