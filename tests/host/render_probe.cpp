// Draws overlay text or a toast over a test pattern and writes it as a PNG, for checks from outside:
//   render_probe text W H X Y SCALE RRGGBB TEXT OUT.png
//   render_probe toast W H TITLE TEXT OUT.png      ("-" for an absent text, "\n" in TEXT for a newline)
// The pattern is pixel(x, y) = 0xFF000000 | (7x & 255) << 16 | (5y & 255) << 8 | ((x + y) & 255).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/output/png_writer.h"
#include "host/window/cyc_overlay.h"

namespace {

int usage() {
    std::fputs("usage: render_probe text W H X Y SCALE RRGGBB TEXT OUT.png | toast W H TITLE TEXT OUT.png\n",
               stderr);
    return 2;
}

int number(const char* text) {
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

// "-" is no text; the two characters "\n" are a newline.
const char* given(const char* text, std::string& storage) {
    if (std::strcmp(text, "-") == 0) return nullptr;
    storage = text;
    for (size_t at; (at = storage.find("\\n")) != std::string::npos;)
        storage.replace(at, 2, "\n");
    return storage.c_str();
}

} // namespace

int main(int argc, char** argv) {
    const bool text = argc == 10 && std::strcmp(argv[1], "text") == 0;
    const bool toast = argc == 7 && std::strcmp(argv[1], "toast") == 0;
    if (!text && !toast) return usage();
    const int width = number(argv[2]), height = number(argv[3]);
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return usage();
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] =
                0xFF000000 | ((7 * x) & 255) << 16 | ((5 * y) & 255) << 8 | ((x + y) & 255);
    std::string first, second;
    if (text) {
        const uint32_t colour = static_cast<uint32_t>(std::strtoul(argv[7], nullptr, 16));
        const int pen = cyc_overlay_text(pixels.data(), width, height, number(argv[4]), number(argv[5]),
                                         number(argv[6]), colour, given(argv[8], first));
        std::printf("%d\n", pen);
    } else {
        cyc_overlay_toast(pixels.data(), width, height, given(argv[4], first), given(argv[5], second));
    }
    return zp_png_write_argb(argv[argc - 1], pixels.data(), width, height, width) == 0 ? 0 : 1;
}
