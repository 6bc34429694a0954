// Shows a picture the way the window run does and reads back what the window holds:
//   present_probe IN.png SCALE PRESET|- OUT.png [--aim X,Y]
// The window is SCALE times the picture, with the default settings and PRESET as the shader ("-": none);
// --aim attaches a Zapper on port 1 aimed at picture pixel X,Y and turns the crosshair on. Prints
// "renderer=NAME gl=VERSION shader=drawn|unavailable|none".
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include "host/game/cyc_host_extras.h"
#include "host/output/png_writer.h"
#include "host/window/cyc_present.h"
#include "tests/support/png_image.h"

namespace {

// main fills in the window, renderer, settings and aim, and show() draws from them. Afterwards
// main reads `shader_drawn` for the report and releases the shader and texture found here.
CycPresentation present; // as the window record holds it

// main sets the picture and its size before show() runs. The callback below hands out a pointer
// into this vector, so it must not be resized while that pointer is in use.
std::vector<uint32_t> s_picture;
int s_width = 0, s_height = 0;

const uint32_t* picture(void*, int* width, int* height) {
    *width = s_width;
    *height = s_height;
    return s_picture.data();
}

// The members not named here are zero. The object is static, so the pointer that cyc_host_extras
// returns stays valid.
const CycHostExtras kExtras = {.picture = picture};

int usage() {
    std::fputs("usage: present_probe IN.png SCALE PRESET|- OUT.png [--aim X,Y]\n", stderr);
    return 2;
}

} // namespace

const CycHostExtras* cyc_host_extras() {
    return &kExtras;
}

int main(int argc, char** argv) {
    // Either the four plain arguments, or six with "--aim" as the fifth.
    if (argc != 5 && !(argc == 7 && std::strcmp(argv[5], "--aim") == 0)) return usage();
    // atof gives 0 for text that is no number, and the check of the scale below then refuses it.
    const double scale = std::atof(argv[2]);
    const bool with_shader = std::strcmp(argv[3], "-") != 0;
    // Below zero means no crosshair. A negative X given with --aim therefore leaves it off as
    // well.
    int aim_x = -1, aim_y = -1;
    if (argc == 7 && std::sscanf(argv[6], "%d,%d", &aim_x, &aim_y) != 2) return usage();
    if (scale <= 0) return usage();
    try {
        test::Picture in = test::read_png(argv[1]);
        s_width = in.width;
        s_height = in.height;
        s_picture = std::move(in.pixels);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
        return 2;
    }
    // Makes each pixel opaque whatever alpha the PNG had, so blending cannot change the colours
    // that are compared later.
    for (uint32_t& pixel : s_picture)
        pixel |= 0xFF000000u;

    // The window run asks for SDL's OpenGL renderer when a shader is set, unless told otherwise.
    if (with_shader && !std::getenv("SDL_RENDER_DRIVER")) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    // Rounded to whole pixels: a width of 250 at scale 1.5 makes a window 375 wide.
    const int window_width = static_cast<int>(std::lround(s_width * scale));
    const int window_height = static_cast<int>(std::lround(s_height * scale));
    present.window = SDL_CreateWindow("present_probe", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      window_width, window_height, SDL_WINDOW_SHOWN);
    // Without a window no renderer is asked for, so the one check below catches either failure.
    present.renderer = present.window ? SDL_CreateRenderer(present.window, -1, 0) : nullptr;
    if (!present.renderer) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    // Drawing coordinates are picture pixels from here on, and SDL scales them to the window.
    SDL_RenderSetLogicalSize(present.renderer, s_width, s_height);
    CycSettings settings;
    cyc_settings_default(&settings);
    // snprintf cuts a preset path that is too long for the array and still ends it with a null.
    if (with_shader) std::snprintf(settings.shader, sizeof settings.shader, "%s", argv[3]);
    if (aim_x >= 0) {
        settings.zapper_crosshair = 1;
        cyc_zapper_attach(1);
        present.aim_x = aim_x;
        present.aim_y = aim_y;
    }
    // Just a pointer: `settings` has to live as long as `present` is drawn from.
    present.settings = &settings;

    show(&present);
    int out_width = 0, out_height = 0;
    SDL_GetRendererOutputSize(present.renderer, &out_width, &out_height);
    // The cast makes the product a size_t, so it cannot overflow an int.
    std::vector<uint32_t> pixels(static_cast<size_t>(out_width) * out_height);
    // Undoes the logical size and the viewport. SDL_RenderReadPixels with no rectangle reads the
    // current viewport, which would otherwise leave out borders around the picture.
    SDL_RenderSetLogicalSize(present.renderer, 0, 0);
    SDL_RenderSetViewport(present.renderer, nullptr);
    // Has to come before SDL_RenderPresent, after which the back buffer's contents are undefined.
    // SDL takes the row length in bytes, hence the 4.
    const bool read = SDL_RenderReadPixels(present.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                           out_width * 4) == 0;
    SDL_RenderPresent(present.renderer);
    if (!read || zp_png_write_argb(argv[4], pixels.data(), out_width, out_height, out_width) != 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[4]);
        return 1;
    }

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(present.renderer, &info);
    const char* version = "none";
    if (std::strcmp(info.name, "opengl") == 0) {
        using GetString = const unsigned char* (*)(unsigned);
        // Asked while the renderer and its context still exist. If the function or its answer is
        // missing, the version stays "none", as it does for other renderers.
        if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
            if (const unsigned char* text = get(GL_VERSION)) version = reinterpret_cast<const char*>(text);
    }
    std::printf("renderer=%s gl=%s shader=%s\n", info.name, version,
                !with_shader           ? "none"
                : present.shader_drawn ? "drawn"
                                       : "unavailable");
    // The shader and texture go before the renderer they were used with, and the renderer before
    // its window.
    cyc_shader_destroy(present.shader, 0);
    zp_sdl2_destroy(present.texture);
    SDL_DestroyRenderer(present.renderer);
    SDL_DestroyWindow(present.window);
    SDL_Quit();
    return 0;
}
