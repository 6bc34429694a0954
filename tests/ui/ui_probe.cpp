// Draws with the in-game menus' software drawing over a test pattern and writes a PNG, for checks from
// outside:
//   ui_probe text W H X Y S RRGGBB TEXT OUT.png   the menu's text (right limit W)
//   ui_probe browser W H SLOTS SELECTED OUT.png   an open state browser: no saves, no thumbnails, no hints
//   ui_probe launcher ... | bridge ...                the launcher bridge (ui_probe_launcher.cpp)
// The pattern is pixel(x, y) = 0xFF000000 | (7x & 255) << 16 | (5y & 255) << 8 | ((x + y) & 255).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/output/png_writer.h"
#include "ui/zorvat_runtime_ui/software.h"
#include "ui/zorvat_state_browser.h"

namespace {

int usage() {
    std::fputs("usage: ui_probe text W H X Y S RRGGBB TEXT OUT.png | browser W H SLOTS SELECTED OUT.png\n"
               "       ui_probe launcher CONFIG [--image P] [--mods-root DIR] [--assets DIR] [--ui STEPS]\n"
               "       ui_probe bridge CONFIG KEY=VALUE...\n",
               stderr);
    return 2;
}

int number(const char* text) {
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

int no_save(void*, uint32_t, ZorvatStateBrowserSlot*) {
    return 0;
}

int no_action(void*, uint32_t, uint32_t, ZorvatStateBrowser*) {
    return 0;
}

} // namespace

int launcher_probe_main(int argc, char** argv);

int main(int argc, char** argv) {
    if (const int launched = launcher_probe_main(argc, argv); launched >= 0) return launched;
    const bool text = argc == 10 && std::strcmp(argv[1], "text") == 0;
    const bool browser = argc == 7 && std::strcmp(argv[1], "browser") == 0;
    if (!text && !browser) return usage();
    const int width = number(argv[2]), height = number(argv[3]);
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return usage();
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] =
                0xFF000000 | ((7 * x) & 255) << 16 | ((5 * y) & 255) << 8 | ((x + y) & 255);
    if (text) {
        const uint32_t colour = static_cast<uint32_t>(std::strtoul(argv[7], nullptr, 16));
        const int pen =
            zorvat_runtime_ui::draw_text(pixels.data(), width, height, width * 4, number(argv[4]),
                                         number(argv[5]), number(argv[6]), colour, argv[8], width);
        std::printf("%d\n", pen);
    } else {
        ZorvatStateBrowserDesc desc{};
        desc.version = 1;
        desc.slot_count = static_cast<uint32_t>(number(argv[4]));
        desc.describe_slot = no_save;
        desc.slot_action = no_action;
        ZorvatStateBrowser* shown = zorvat_state_browser_create(&desc);
        if (!shown) {
            std::fputs("ui_probe: the browser refused the slot count\n", stderr);
            return 2;
        }
        zorvat_state_browser_open(shown);
        zorvat_state_browser_select_slot(shown, static_cast<uint32_t>(number(argv[5])));
        zorvat_state_browser_render_argb8888(shown, pixels.data(), width, height, width * 4);
        zorvat_state_browser_destroy(shown);
    }
    return zp_png_write_argb(argv[argc - 1], pixels.data(), width, height, width) == 0 ? 0 : 1;
}
