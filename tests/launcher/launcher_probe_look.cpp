// The launcher's window and look from the shell:
//   launcher_probe window W H                  opens the launcher window, prints its sizes and scales
//   launcher_probe theme ID                    the theme for a system id: 16 keyed colours, shadow, kind,
//   scanlines launcher_probe backdrop ID W H T OUT.png   one frame of the theme's backdrop at ImGui time T
#include <SDL_opengl.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_backdrop.h"
#include "launcher/window/launcher_platform.h"
#include "launcher/window/launcher_theme.h"

namespace {

// Reports three views of the same window: the placement the platform chose, the size SDL gives
// once the window is open, and the platform's own drawable and logical sizes. Returns 1 without
// printing if the window can't be opened.
int window(int width, int height) {
    LauncherPlatform platform{};
    if (!launcher_platform_open(&platform, "probe", width, height)) return 1;
    LauncherPlacement placement = launcher_platform_last_placement();
    int w = 0, h = 0;
    SDL_GetWindowSize(platform.window, &w, &h);
    printf("initial=%dx%d window=%dx%d drawable=%dx%d logical=%dx%d content_scale=%g window_scale=%g "
           "maximise=%d\n",
           placement.initial_width, placement.initial_height, w, h, platform.drawable_width,
           platform.drawable_height, platform.logical_width, platform.logical_height,
           double(platform.content_scale), double(platform.window_scale), placement.maximise);
    launcher_platform_close(&platform);
    return 0;
}

void print_color(const char* name, const ImVec4& c) {
    printf("%s %.3f %.3f %.3f %.3f\n", name, double(c.x), double(c.y), double(c.z), double(c.w));
}

int theme(const char* id) {
    LauncherTheme t{};
    // A lone "-" stands for no id and is passed on as null. Only this command translates it;
    // backdrop passes its id through unchanged.
    launcher_theme_for_game(&t, strcmp(id, "-") == 0 ? nullptr : id);
    for (int i = 0; i < kLauncherThemeKeyCount; ++i)
        print_color(kLauncherThemeKeys[i], *launcher_theme_color(&t, i));
    print_color("shadow", t.shadow);
    printf("background_kind %d\nscanlines %d\n", t.background_kind, t.scanlines);
    return 0;
}

int backdrop(const char* id, int width, int height, double time, const char* out) {
    LauncherTheme t{};
    launcher_theme_for_game(&t, id);
    // g_th holds the address of the local theme, so t has to outlive the drawing below.
    g_th = &t;
    LauncherPlatform platform{};
    // Zero or negative sizes open a 64-pixel window, but the draw call still gets the raw numbers:
    // W=0 H=200 opens 64x200 and draws at 0x200.
    int window_w = width > 0 ? width : 64, window_h = height > 0 ? height : 64;
    if (!launcher_platform_open(&platform, "probe", window_w, window_h)) return 1;
    ImGui::CreateContext();
    // With no ini file, ImGui neither loads nor saves window state between runs.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplSDL2_InitForOpenGL(platform.window, platform.gl_context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = 1.0f / 60.0f;
    // NewFrame adds DeltaTime to the clock, so starting one step early makes the frame land on the
    // requested time: for T=2, about 1.9833 + 0.0167. This must follow the SDL backend's NewFrame,
    // which sets DeltaTime itself.
    GImGui->Time = time - double(io.DeltaTime);
    ImGui::NewFrame();
    draw_crt_background(ImVec2(0, 0), ImVec2(float(width), float(height)));
    int vertices =
        ImGui::GetBackgroundDrawList()->VtxBuffer.Size + ImGui::GetForegroundDrawList()->VtxBuffer.Size;
    ImGui::Render();
    int w = platform.drawable_width, h = platform.drawable_height;
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4), rows(pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // No buffer swap has happened yet, so the frame is still in the back buffer.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL returns the bottom row first and PNG wants the top row first. With h=3, output row 0
    // comes from row 2.
    for (int y = 0; y < h; ++y)
        memcpy(&rows[size_t(y) * size_t(w) * 4], &pixels[size_t(h - 1 - y) * size_t(w) * 4], size_t(w) * 4);
    int written = stbi_write_png(out, w, h, 4, rows.data(), w * 4);
    printf("vertices=%d size=%dx%d\n", vertices, w, h);
    // The backends go before the ImGui context they belong to, and the platform last, because the
    // OpenGL shutdown still needs its GL context.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    launcher_platform_close(&platform);
    return written ? 0 : 1;
}

} // namespace

// Returns -1 for a command that is not one of these.
int look_main(int argc, char** argv) {
    if (argc == 4 && !strcmp(argv[1], "window")) return window(atoi(argv[2]), atoi(argv[3]));
    if (argc == 3 && !strcmp(argv[1], "theme")) return theme(argv[2]);
    if (argc == 7 && !strcmp(argv[1], "backdrop"))
        return backdrop(argv[2], atoi(argv[3]), atoi(argv[4]), atof(argv[5]), argv[6]);
    return -1;
}
