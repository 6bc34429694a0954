// The launcher's window, textures and backdrops in real GL windows: each test through tools/with_xvfb.sh,
// an X server of its own (1920x1080, no window manager, so borders are 0 and maximising shows nothing).
#include <gtest/gtest.h>

#include <SDL_opengl.h>
#include <SDL_syswm.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <regex>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/services/launcher_picture_file.h"
#include "launcher/services/zorvat_emoji.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_platform.h"
#include "launcher/window/launcher_texture.h"
#include "launcher/window/launcher_ui_scale.h"
#include "tests/support/captured.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"
#include "tests/support/ui_harness.h"

namespace {

// The window cases and draw_backdrop run this helper as a child process. Its first argument picks
// the mode, "window" or "backdrop", so each run starts with SDL and the launcher's statics
// untouched by the tests in this process.
std::string probe() {
    return test::build_path("tests/launcher/launcher_probe").string();
}

// --- The window

TEST(LookWindow, TheWindowFitsTheUsableArea) {
    REQUIRE_DISPLAY();
    // Where a request is too big, the window gets the usable area less 32 on that side: 1024x600
    // allows 992x568. Those rows expect maximise=1 and one side of the initial size 32 smaller
    // again, as 568 - 32 = 536 or 1248 - 32 = 1216. A forced scale multiplies the window but not
    // the logical size: 800x600 at 1.5 is 1200x900 and still 800x600 logical. Values that cannot
    // be used act as if unset: "abc" falls back to the 1920 wide screen (1920 - 32 = 1888), and
    // "4.5" gives scale 1 while "4" is still taken.
    struct Case {
        const char* bounds; // LNG_FORCE_USABLE_BOUNDS, or null
        const char* scale;  // LNG_FORCE_SCALE, or null
        int width, height;
        const char* want;
    } cases[] = {
        {"1024x600", nullptr, 1100, 880,
         "initial=820x536 window=992x568 drawable=992x568 logical=992x568 content_scale=1 window_scale=1 "
         "maximise=1"},
        {"1280x800", nullptr, 2000, 900,
         "initial=1216x600 window=1248x768 drawable=1248x768 logical=1248x768 content_scale=1 window_scale=1 "
         "maximise=1"},
        {"1280x720", nullptr, 1100, 880,
         "initial=820x656 window=1100x688 drawable=1100x688 logical=1100x688 content_scale=1 window_scale=1 "
         "maximise=1"},
        {nullptr, nullptr, 800, 600,
         "initial=800x600 window=800x600 drawable=800x600 logical=800x600 content_scale=1 window_scale=1 "
         "maximise=0"},
        {"0x900", nullptr, 800, 600,
         "initial=800x600 window=800x600 drawable=800x600 logical=800x600 content_scale=1 window_scale=1 "
         "maximise=0"},
        {"abc", nullptr, 2400, 600,
         "initial=1856x600 window=1888x600 drawable=1888x600 logical=1888x600 content_scale=1 window_scale=1 "
         "maximise=1"},
        {nullptr, "1.5", 800, 600,
         "initial=1200x900 window=1200x900 drawable=1200x900 logical=800x600 content_scale=1.5 "
         "window_scale=1.5 maximise=0"},
        {nullptr, "4", 300, 200,
         "initial=1200x800 window=1200x800 drawable=1200x800 logical=300x200 content_scale=4 window_scale=4 "
         "maximise=0"},
        {nullptr, "1", 800, 600,
         "initial=800x600 window=800x600 drawable=800x600 logical=800x600 content_scale=1 window_scale=1 "
         "maximise=0"},
        {nullptr, "4.5", 800, 600,
         "initial=800x600 window=800x600 drawable=800x600 logical=800x600 content_scale=1 window_scale=1 "
         "maximise=0"},
    };
    for (const Case& c : cases) {
        test::ProcessOptions options;
        // A null field is passed as the bare variable name without an equals sign, which is a
        // different entry from the name with an empty value.
        options.environment = {c.bounds ? std::string("LNG_FORCE_USABLE_BOUNDS=") + c.bounds
                                        : "LNG_FORCE_USABLE_BOUNDS",
                               c.scale ? std::string("LNG_FORCE_SCALE=") + c.scale : "LNG_FORCE_SCALE"};
        test::ProcessResult run = test::run_process(
            {probe(), "window", std::to_string(c.width), std::to_string(c.height)}, options);
        // A helper that fails ends the whole table here, since its output would mean nothing to
        // the comparisons below.
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out, std::string(c.want) + "\n")
            << (c.bounds ? c.bounds : "") << " " << (c.scale ? c.scale : "");
        // Only the shape of the version line is checked, so the test does not depend on which SDL
        // 2 release is installed.
        EXPECT_TRUE(std::regex_search(run.err, std::regex(R"(\[launcher\] SDL runtime \d+\.\d+\.\d+ \()")))
            << run.err;
    }
}

// Base fixture for tests that open a launcher window in this process. The scale and bounds
// overrides are process-wide environment variables, so SetUp removes whatever an earlier test
// left, such as the forced scale of 2 from the DPI test.
struct Window : testing::Test {
    LauncherPlatform platform{};
    void SetUp() override {
        unsetenv("LNG_FORCE_USABLE_BOUNDS");
        unsetenv("LNG_FORCE_SCALE");
    }
    void TearDown() override {
        // The DPI query is a process-wide hook, so a fake one left here would scale the window of
        // the next test.
        launcher_platform_set_dpi_query(nullptr);
        // Tests may close the platform themselves. Closing clears the window pointer, and that is
        // how a second close is avoided here.
        if (platform.window) launcher_platform_close(&platform);
    }
};

// Where the X server put the window, as xwininfo reads it.
std::pair<int, int> x_position(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL compares this version with its own before it fills the struct, so it has to be set
    // before SDL_GetWindowWMInfo is called.
    SDL_VERSION(&info.version);
    // Without an X11 window there is no id to hand to xwininfo. The pair -1, -1 stands for "not
    // known" here and below, and the caller's retry loop simply tries again.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {-1, -1};
    SDL_PumpEvents();
    test::ProcessResult run = test::run_process({"xwininfo", "-id", std::to_string(info.info.x11.window)});
    std::smatch x, y;
    // Coordinates can be negative when a window lies partly off the screen, so the patterns accept
    // a minus sign.
    if (!std::regex_search(run.out, x, std::regex(R"(Absolute upper-left X:\s+(-?\d+))")) ||
        !std::regex_search(run.out, y, std::regex(R"(Absolute upper-left Y:\s+(-?\d+))")))
        return {-1, -1};
    return {std::stoi(x[1]), std::stoi(y[1])};
}

TEST_F(Window, AWindowThatFitsIsCentred) {
    REQUIRE_DISPLAY();
    // A null title is allowed and becomes "Launcher", as the next check shows.
    ASSERT_EQ(launcher_platform_open(&platform, nullptr, 800, 600), 1);
    EXPECT_STREQ(SDL_GetWindowTitle(platform.window), "Launcher");
    EXPECT_EQ(launcher_platform_last_placement().maximise, 0);
    std::pair<int, int> at{-1, -1};
    // The X server moves the window asynchronously, so the position is polled up to 50 times with
    // 10 ms between tries. Centred on the 1920x1080 screen means (1920 - 800) / 2 = 560 and (1080
    // - 600) / 2 = 240.
    for (int i = 0; i < 50 && at != std::pair<int, int>{560, 240}; ++i) {
        SDL_Delay(10);
        at = x_position(platform.window);
    }
    EXPECT_EQ(at, (std::pair<int, int>{560, 240}));
    launcher_platform_present(&platform);
    launcher_platform_close(&platform);
    // The closed platform must hold null pointers, because TearDown looks at the window pointer to
    // decide whether there is still something to close.
    EXPECT_EQ(platform.window, nullptr);
    EXPECT_EQ(platform.gl_context, nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u); // closing quits SDL
}

// Stands in for the display's DPI query and answers 0 for success. With 96 DPI as scale 1, 144
// gives 144 / 96 = 1.5.
int dpi_144(int, float* d, float* h, float* v) {
    *d = *h = *v = 144;
    return 0;
}
int dpi_96(int, float* d, float* h, float* v) {
    *d = *h = *v = 96;
    return 0;
}

TEST_F(Window, TheDisplaysDpiScalesTheUi) {
    REQUIRE_DISPLAY();
    // The query has to be in place before the window opens, since opening already reads the scale
    // to size the window: 800 x 1.5 = 1200 and 600 x 1.5 = 900.
    launcher_platform_set_dpi_query(dpi_144);
    ASSERT_EQ(launcher_platform_open(&platform, "dpi", 800, 600), 1);
    EXPECT_FLOAT_EQ(platform.content_scale, 1.5f);
    EXPECT_EQ(platform.drawable_width, 1200); // placing it grew the window by the window scale
    EXPECT_EQ(platform.drawable_height, 900);
    EXPECT_EQ(platform.logical_width, 800);
    EXPECT_EQ(platform.logical_height, 600);
    EXPECT_FLOAT_EQ(platform.window_scale, 1.5f);

    // The same window at 96 DPI: both scales 1, logical = window.
    launcher_platform_set_dpi_query(dpi_96);
    launcher_platform_refresh_metrics(&platform);
    EXPECT_FLOAT_EQ(platform.content_scale, 1.0f);
    EXPECT_FLOAT_EQ(platform.window_scale, 1.0f);
    // A refresh measures again but does not resize. The window is still 1200 wide, so at scale 1
    // its logical width is 1200 and not the 800 that was asked for.
    EXPECT_EQ(platform.logical_width, 1200);

    // A forced scale replaces the DPI's.
    setenv("LNG_FORCE_SCALE", "2", 1);
    launcher_platform_refresh_metrics(&platform);
    // The 96 DPI query is still installed, so a content scale of 2 can only come from the
    // variable. The unchanged 1200x900 window then gives 1200 / 2 = 600 and 900 / 2 = 450 logical
    // units.
    EXPECT_FLOAT_EQ(platform.content_scale, 2.0f);
    EXPECT_EQ(platform.logical_width, 600);
    EXPECT_EQ(platform.logical_height, 450);
    EXPECT_FLOAT_EQ(platform.window_scale, 2.0f);
}

// Attaching to a window that someone else made must leave that owner's SDL, window and GL context
// as they were once the launcher closes. The test plays the owner: it starts SDL, creates the
// window and context, and destroys them itself at the end.
TEST_F(Window, AttachingBorrowsThePortsWindow) {
    REQUIRE_DISPLAY();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    SDL_Window* plain = SDL_CreateWindow("plain", 0, 0, 200, 100, 0);
    ASSERT_NE(plain, nullptr);
    // The window has no OpenGL flag, so attaching must fail. Filling the struct with a byte
    // pattern first lets the memcmp below show any field that the failed call wrote.
    memset(&platform, 0x5A, sizeof platform);
    LauncherPlatform before = platform;
    EXPECT_EQ(launcher_platform_open_on_window(&platform, plain), 0);
    EXPECT_EQ(memcmp(&platform, &before, sizeof platform), 0);
    // The pattern has to go before any later assertion can return early, or TearDown would see a
    // non-null window pointer and try to close it.
    platform = {};

    // SDL reads the GL attributes when a window or context is created, so the profile and version
    // are set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_Window* port = SDL_CreateWindow("port", 0, 0, 320, 200, SDL_WINDOW_OPENGL);
    ASSERT_NE(port, nullptr);
    SDL_GLContext port_context = SDL_GL_CreateContext(port);
    ASSERT_NE(port_context, nullptr);
    SDL_GL_MakeCurrent(port, port_context);
    // The controller subsystem must be off at this point. Otherwise the later checks could not
    // tell what the launcher started from what was already running.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);

    ASSERT_EQ(launcher_platform_open_on_window(&platform, port), 1);
    EXPECT_EQ(platform.borrowed, 1);
    EXPECT_EQ(platform.window, port);
    // The owner's context is remembered because the launcher makes a context of its own current.
    // Closing uses the remembered one to put the owner's back.
    EXPECT_EQ(platform.previous_context, port_context);
    EXPECT_NE(platform.gl_context, port_context);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), platform.gl_context);
    // The mask records only what attaching started. Video was already running for the owner, so it
    // must not appear, or closing would stop it too.
    EXPECT_EQ(platform.started_subsystems,
              uint32_t(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) & ~uint32_t(SDL_INIT_VIDEO));
    EXPECT_EQ(platform.logical_width, 320);
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);

    launcher_platform_close(&platform);
    LauncherPlatform zero{};
    // Closing leaves an all-zero struct, so the fixture's TearDown finds no window and does
    // nothing more.
    EXPECT_EQ(memcmp(&platform, &zero, sizeof platform), 0);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), port_context);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u); // what it started, it stopped
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);          // the port's SDL stays
    EXPECT_EQ(SDL_GetWindowID(port) != 0, true);
    SDL_GL_DeleteContext(port_context);
    SDL_DestroyWindow(port);
    SDL_DestroyWindow(plain);
    SDL_Quit();
}

TEST(LookWindow, TheGlobalPointerArrivesInLogicalUnits) {
    REQUIRE_DISPLAY();
    test::UiHarness ui(test::UiMode::Windowed, 600, 450);
    ASSERT_TRUE(ui.ok()) << ui.error();
    // The platform is filled in by hand to describe a 600x450 window at scale 1.5: 600 / 1.5 = 400
    // and 450 / 1.5 = 300 logical units. It only lends the harness window and is never opened or
    // closed as a launcher platform.
    LauncherPlatform platform{};
    platform.window = ui.window();
    platform.logical_width = 400;
    platform.logical_height = 300;
    platform.content_scale = platform.window_scale = 1.5f;
    SDL_RaiseWindow(ui.window());
    SDL_SetWindowInputFocus(ui.window());
    // Focus is granted by the X server and reaches SDL as an event, so the flag changes only while
    // events are pumped. The wait is limited to 100 rounds of 5 ms.
    for (int i = 0; i < 100 && !(SDL_GetWindowFlags(ui.window()) & SDL_WINDOW_INPUT_FOCUS); ++i) {
        SDL_Delay(5);
        SDL_PumpEvents();
    }
    ASSERT_TRUE(SDL_GetWindowFlags(ui.window()) & SDL_WINDOW_INPUT_FOCUS);
    // These are static so that the lambda below can use them without a capture. A lambda that
    // captures cannot become the plain function pointer which the mouse hook takes.
    static int window_x, window_y;
    SDL_GetWindowPosition(ui.window(), &window_x, &window_y);
    auto pointer = [](int* x, int* y) -> uint32_t {
        *x = window_x + 300; // 300 pixels right of the window's left edge
        *y = window_y + 150;
        return 0;
    };
    // On x11 the pointer 300 right and 150 below the window's corner must arrive as 300 / 1.5 =
    // 200 and 150 / 1.5 = 100. On wayland nothing may be queued, so the position keeps the value
    // set before the frame.
    struct Driver {
        const char* (*name)();
        float want_x; // -1: nothing queued
    } drivers[] = {{[] { return "x11"; }, 200}, {[] { return "wayland"; }, -1}};
    for (const Driver& d : drivers) {
        imgui_compat_reset_input();
        ImGuiIO& io = ImGui::GetIO();
        // ImGui uses -FLT_MAX for "no mouse". Starting each round from it shows whether this frame
        // moved the pointer and drops the position left by the round before.
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        LauncherGlobalMouse previous = launcher_set_global_mouse({pointer, d.name});
        apply_logical_display(&platform);
        imgui_compat_new_frame();
        // The real mouse functions go back in before the checks, so a failed check cannot leave
        // the fake ones installed.
        launcher_set_global_mouse(previous);
        EXPECT_EQ(io.DisplaySize.x, 400);
        EXPECT_EQ(io.DisplayFramebufferScale.y, 1.5f);
        if (d.want_x < 0) {
            EXPECT_EQ(io.MousePos.x, -FLT_MAX) << d.name();
        } else {
            EXPECT_FLOAT_EQ(io.MousePos.x, d.want_x) << d.name();
            EXPECT_FLOAT_EQ(io.MousePos.y, 100) << d.name();
        }
    }
}

// --- Textures

// An uncompressed TGA stored from the top row; `pixels` are RGB or RGBA.
void write_tga(const std::filesystem::path& path, int width, int height, int depth,
               const std::vector<uint8_t>& pixels) {
    // The 18 byte TGA header starts as zeros, and only the fields that matter are set: type 2 for
    // uncompressed true colour, width and height with the low byte first, the bit depth, and a
    // descriptor with the top-left origin bit and 8 alpha bits for 32-bit files.
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = uint8_t(width), bytes[13] = uint8_t(width >> 8);
    bytes[14] = uint8_t(height), bytes[15] = uint8_t(height >> 8);
    bytes[16] = uint8_t(depth);
    bytes[17] = uint8_t(0x20 | (depth == 32 ? 8 : 0));
    int channels = depth / 8;
    // TGA stores blue first, so red and blue are swapped on the way out. The list must hold whole
    // pixels of depth / 8 bytes, because the loop reads ahead to the last channel without a check.
    for (size_t i = 0; i < pixels.size(); i += size_t(channels)) {
        bytes.push_back(pixels[i + 2]), bytes.push_back(pixels[i + 1]), bytes.push_back(pixels[i]);
        if (channels == 4) bytes.push_back(pixels[i + 3]);
    }
    test::write_bytes(path, bytes);
}

std::vector<uint8_t> texture_pixels(const LauncherTexture& texture) {
    // Reads level 0 back from GL as RGBA, whatever the source file held, so byte i * 4 + 3 is the
    // alpha of pixel i. A GL context must be current, which the Textures fixture sees to.
    std::vector<uint8_t> pixels(size_t(texture.width) * size_t(texture.height) * 4);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

// Adds a small hidden window, and with it a current GL context, to the Window fixture. TearDown is
// inherited, so the context closes before the folder member is destroyed and its files are
// removed.
struct Textures : Window {
    test::TempDir folder;
    void SetUp() override {
        Window::SetUp();
        // Without a display SetUp leaves quietly, and REQUIRE_DISPLAY in each test body decides
        // what happens.
        if (!test::display_available()) return;
        launcher_platform_set_hidden_window(1);
        ASSERT_EQ(launcher_platform_open(&platform, "textures", 64, 64), 1);
        // The hidden switch is global, so it is turned off again for windows that later tests
        // open.
        launcher_platform_set_hidden_window(0);
    }
    std::string path(const char* name) const { return (folder / name).string(); }
};

TEST_F(Textures, TheSizeLimitComesBeforeAnyDecode) {
    REQUIRE_DISPLAY();
    {
        // Builds a real picture of exactly the largest allowed size. The raw data is 4096 rows of
        // 1 + 16384 bytes, 67,112,960 in all, and compresses to very little. The enclosing block
        // frees these buffers before the other cases run.
        std::vector<uint8_t> rows(size_t(4096) * (1 + 4096 * 4), 0); // filter byte 0 and transparent black
        std::vector<uint8_t> packed(compressBound(uLong(rows.size())));
        uLongf packed_size = uLongf(packed.size());
        ASSERT_EQ(compress2(packed.data(), &packed_size, rows.data(), uLong(rows.size()), 1), Z_OK);
        test::write_png_header_only(path("head.png"), 4096, 4096);
        std::vector<uint8_t> file = test::read_bytes(path("head.png"));
        // Appends one PNG chunk: the length with its high byte first, the type, the data and a
        // CRC. The CRC covers type and data but not the length, so start is taken after the length
        // is written and the size passed to crc32 is size + 4.
        auto chunk = [&](const char* type, const uint8_t* data, size_t size) {
            for (int i = 0; i < 4; ++i)
                file.push_back(uint8_t(size >> (24 - 8 * i)));
            size_t start = file.size();
            file.insert(file.end(), type, type + 4);
            file.insert(file.end(), data, data + size);
            uLong crc = crc32(0, file.data() + start, uInt(size + 4));
            for (int i = 0; i < 4; ++i)
                file.push_back(uint8_t(crc >> (24 - 8 * i)));
        };
        chunk("IDAT", packed.data(), packed_size);
        chunk("IEND", nullptr, 0);
        test::write_bytes(path("big.png"), file);
    }
    // Both pictures break the limit by their number of pixels: 4097 x 4096 is 4096 more than the
    // 16,777,216 allowed, and 2 x 10000000 is 20 million although it is only 2 wide. The files
    // hold a header only, so they can be refused only from the size stated there.
    test::write_png_header_only(path("wide.png"), 4097, 4096);
    test::write_png_header_only(path("strip.png"), 2, 10000000);
    test::write_text(path("text.png"), "not a picture at all");

    LauncherTexture texture{};
    EXPECT_NE(launcher_texture_load(&texture, path("big.png").c_str()).name, 0u);
    EXPECT_EQ(texture.width, 4096);
    EXPECT_EQ(texture.height, 4096);
    launcher_texture_free(&texture);
    EXPECT_EQ(texture.name, 0u);

    // Wider than a texture may be, on this GL, though few pixels.
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    ASSERT_GT(side, 0);
    test::write_png_header_only(path("line.png"), uint32_t(side) + 1, 1);

    // Taken after the big picture was loaded, so an unchanged count at the end means that none of
    // the refused files reached the decoder.
    uint64_t decodes = launcher_picture_decode_count();
    const struct {
        const char* name;
        std::string line;
    } refusals[] = {
        {"wide.png", "[launcher] Could not use " + path("wide.png") +
                         ": it is 4097 x 4096 pixels, more than 4096 x 4096\n"},
        {"strip.png", "[launcher] Could not use " + path("strip.png") +
                          ": it is 2 x 10000000 pixels, more than 4096 x 4096\n"},
        {"line.png", "[launcher] Could not use " + path("line.png") + ": it is " + std::to_string(side + 1) +
                         " x 1 pixels, more than the " + std::to_string(side) +
                         " a texture may have on a side\n"},
        {"text.png", ""},
        {"missing.png", ""},
    };
    // Files that are too large name the path and the reason. A file that is no picture, or is
    // missing, fails without a word.
    for (const auto& refusal : refusals) {
        // The sevens make sure that a failed load writes the caller's struct: stale values would
        // survive if it only returned an empty texture.
        LauncherTexture refused = {7, 7, 7};
        const test::Captured said = test::captured([&] {
            EXPECT_EQ(launcher_texture_load(&refused, path(refusal.name).c_str()).name, 0u) << refusal.name;
        });
        EXPECT_EQ(said.err, refusal.line) << refusal.name;
        EXPECT_EQ(refused.width, 0) << refusal.name;
        EXPECT_EQ(refused.height, 0) << refusal.name;
    }
    EXPECT_EQ(launcher_picture_decode_count(), decodes);
    LauncherTexture empty{};
    // Freeing an empty texture or a null pointer must do nothing, so callers need not keep track
    // of whether a load succeeded.
    launcher_texture_free(&empty);
    launcher_texture_free(nullptr);
    EXPECT_EQ(launcher_texture_from_rgba(&empty, nullptr, 4, 4).name, 0u);
    uint8_t one[4] = {1, 2, 3, 4};
    EXPECT_EQ(launcher_texture_from_rgba(&empty, one, 0, 1).name, 0u);
    // The output pointer may be null. The returned value is then the only handle to the texture
    // and the one to free.
    LauncherTexture small = launcher_texture_from_rgba(nullptr, one, 1, 1);
    EXPECT_NE(small.name, 0u);
    EXPECT_EQ(texture_pixels(small), std::vector<uint8_t>(one, one + 4));
    launcher_texture_free(&small);
}

TEST_F(Textures, TheColourKeyClearsThePixelsNearTheCorner) {
    REQUIRE_DISPLAY();
    // A magenta background and pixels at a distance of 0, 15, 24, 25 and far from it.
    std::vector<uint8_t> rgb = {255, 0, 255, 240, 10, 235, 255, 24, 231, 230, 0, 255, 255, 0, 254, 0, 0, 0};
    write_tga(path("keyed.tga"), 6, 1, 24, rgb);
    // The distance is the largest difference in any one channel. From the corner's 255, 0, 255 the
    // six pixels are 0, 20, 24, 25, 1 and 255 away, so tolerance 24 clears pixels 0, 1, 2 and 4,
    // and tolerance 1 clears 0 and 4. Adding up the channels would put pixel 2 at 48 and keep it.
    // A negative tolerance acts like 0.
    struct Case {
        int tolerance;
        std::vector<int> alpha;
    } cases[] = {
        {24, {0, 0, 0, 255, 0, 255}},
        {0, {0, 255, 255, 255, 255, 255}},
        {-5, {0, 255, 255, 255, 255, 255}},
        {1, {0, 255, 255, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        LauncherTexture texture =
            launcher_texture_load_colorkey(nullptr, path("keyed.tga").c_str(), c.tolerance);
        ASSERT_NE(texture.name, 0u);
        std::vector<uint8_t> pixels = texture_pixels(texture);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(pixels[size_t(i) * 4 + 3], c.alpha[size_t(i)])
                << "tolerance " << c.tolerance << " pixel " << i;
            EXPECT_EQ(pixels[size_t(i) * 4], rgb[size_t(i) * 3]); // colours stay
        }
        launcher_texture_free(&texture);
    }
    // The plain loader applies no key, so the same corner pixel stays opaque.
    LauncherTexture plain = launcher_texture_load(nullptr, path("keyed.tga").c_str());
    EXPECT_EQ(texture_pixels(plain)[3], 255);
    launcher_texture_free(&plain);
}

TEST_F(Textures, APadPictureKeepsItsAlphaOnlyWhenItHasOne) {
    REQUIRE_DISPLAY();
    write_tga(path("pad32.tga"), 2, 1, 32, {255, 0, 255, 128, 10, 20, 30, 255});
    write_tga(path("pad24.tga"), 2, 1, 24, {255, 0, 255, 10, 20, 30});
    std::vector<uint8_t> png_pixels = {255, 0, 255, 200, 10, 20, 30, 255};
    ASSERT_TRUE(stbi_write_png(path("pad.png").c_str(), 2, 1, 4, png_pixels.data(), 8));
    test::write_text(path("short.tga"), "tiny");
    // All three pictures have the key colour in the corner. The 32-bit TGA and the PNG keep the
    // alpha they were stored with, 128 and 200. The 24-bit TGA has none, so its corner is keyed to
    // 0. The second pixel is far from the key and stays opaque in each.
    struct Case {
        const char* name;
        int corner_alpha;
    } cases[] = {{"pad32.tga", 128}, {"pad24.tga", 0}, {"pad.png", 200}};
    for (const Case& c : cases) {
        LauncherTexture texture = launcher_texture_load_pad(nullptr, path(c.name).c_str());
        ASSERT_NE(texture.name, 0u) << c.name;
        std::vector<uint8_t> pixels = texture_pixels(texture);
        EXPECT_EQ(pixels[3], c.corner_alpha) << c.name;
        EXPECT_EQ(pixels[7], 255) << c.name;
        launcher_texture_free(&texture);
    }
    EXPECT_EQ(launcher_texture_load_pad(nullptr, path("short.tga").c_str()).name, 0u);

    int w = 0, h = 0;
    unsigned char* icon = launcher_picture_decode(path("pad24.tga").c_str(), nullptr, 0, &w, &h);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    // The decoded picture has four bytes a pixel even for a 24-bit file, so index 4 is the red of
    // the second pixel.
    EXPECT_EQ(icon[4], 10);
    launcher_picture_free(icon);
    launcher_platform_set_icon(&platform, path("pad24.tga").c_str());
    // A missing icon file must be tolerated, as the call has no result to check.
    launcher_platform_set_icon(&platform, path("missing.tga").c_str());
    EXPECT_EQ(launcher_picture_decode("", nullptr, 0, &w, &h), nullptr);
    // The width was 2 from the decode above, so 0 shows that a failed decode resets the size as
    // well.
    EXPECT_EQ(w, 0);
}

TEST_F(Textures, ThePictureSetComesFromTheAssetsFolder) {
    REQUIRE_DISPLAY();
    std::filesystem::create_directories(folder / "assets" / "img");
    write_tga(folder / "assets" / "img" / "pad_nes.tga", 2, 1, 24,
              {255, 0, 255, 10, 20, 30}); // the profile's
    write_tga(folder / "assets" / "img" / "brand_nes.tga", 3, 2, 24, std::vector<uint8_t>(18, 40));
    write_tga(folder / "assets" / "img" / "verdict_ok.tga", 1, 1, 32, {1, 2, 3, 4});
    write_tga(folder / "assets" / "img" / "cover.tga", 5, 4, 24, std::vector<uint8_t>(60, 90));
    // This is a global that the picture and flag loaders search under. It is cleared at the end so
    // that later tests do not look into a deleted folder.
    s_assets_directory = folder.path().string();

    write_tga(folder / "assets" / "img" / "type_zapper.tga", 4, 3, 24, std::vector<uint8_t>(36, 70));
    // Each entry of the port's controller-type table brings its picture to its own slot.
    const PortTypeRow types[] = {
        {.id = 0, .player_mask = 3, .label = "Pad", .art = nullptr},
        {.id = 1, .player_mask = 2, .label = "Zapper", .art = "assets/img/type_zapper.tga"},
        {.id = 2, .player_mask = 2, .label = "Paddle", .art = "assets/img/type_missing.tga"},
    };
    // The system name selects the "nes" profile, and through it the pad_nes and brand_nes
    // pictures, while the box art path comes straight from the game.
    ZorvatLauncherCGameInfo game{};
    game.system_name = "NINTENDO ENTERTAINMENT SYSTEM";
    game.box_art = "assets/img/cover.tga";
    game.port_type_table = types;
    game.port_type_count = 3;
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), nullptr, &game, nullptr);
    launcher_pictures_load(model.get());
    EXPECT_EQ(model->pictures.boxart.width, 5);
    EXPECT_EQ(model->pictures.boxart.height, 4);
    ASSERT_NE(model->pictures.pad.name, 0u);
    EXPECT_EQ(texture_pixels(model->pictures.pad)[3], 0); // a 24-bit pad picture is keyed
    EXPECT_EQ(model->pictures.brand.width, 3);
    EXPECT_NE(model->pictures.verdict_ok.name, 0u);
    EXPECT_EQ(model->pictures.type_art[1].width, 4);
    // A picture without a file leaves its slot empty and does not stop the rest. Type 0 names no
    // art, type 2 names a file that is not there, and slot 3 has no row in the table.
    for (const LauncherTexture* missing :
         {&model->pictures.verdict_bad, &model->pictures.memcard, &model->pictures.wordmark,
          &model->pictures.fixed_controller, &model->pictures.cart[0], &model->pictures.type_art[0],
          &model->pictures.type_art[2], &model->pictures.type_art[3]})
        EXPECT_EQ(missing->name, 0u);
    // Freeing clears the names and sizes, not just the GL textures, so the same model can load its
    // pictures again below.
    launcher_pictures_free(&model->pictures);
    for (const LauncherTexture* texture :
         {&model->pictures.boxart, &model->pictures.pad, &model->pictures.brand, &model->pictures.verdict_ok,
          &model->pictures.type_art[1]}) {
        EXPECT_EQ(texture->name, 0u);
        EXPECT_EQ(texture->width, 0);
    }
    // The game's own brand picture comes first.
    write_tga(folder / "assets" / "img" / "brand_game.tga", 7, 1, 24, std::vector<uint8_t>(21, 40));
    launcher_pictures_load(model.get());
    // Both brand files exist now. A width of 7 means brand_game won, where brand_nes would give 3.
    EXPECT_EQ(model->pictures.brand.width, 7);
    launcher_pictures_free(&model->pictures);
    launcher_model_release(model.get());
    s_assets_directory.clear();
}

// The flag sheet beside the pictures: without one the launcher says so once and flags stay text, as they do
// with one it refuses, which it names with the reason; a sheet that is there is taken quietly.
TEST_F(Textures, AMissingFlagSheetIsReportedAndAPresentOneIsTaken) {
    REQUIRE_DISPLAY();
    std::filesystem::create_directories(folder / "assets" / "img");
    s_assets_directory = folder.path().string();
    test::Captured missing = test::captured([] { EXPECT_EQ(launcher_flag_sheet_load(), 0); });
    EXPECT_EQ(missing.err,
              "[zui] no flag sheet at assets/img/flags.png; flags fall back to the emoji provider\n");
    EXPECT_EQ(zorvat_emoji_flags_available(), 0);

    // The height divides by 26 (52 / 26 = 2) but the width does not (100 / 26), so the sheet has
    // no whole-pixel grid and is refused.
    const std::vector<uint8_t> odd(100 * 52 * 4, 255);
    ASSERT_NE(
        stbi_write_png((folder / "assets" / "img" / "flags.png").c_str(), 100, 52, 4, odd.data(), 100 * 4),
        0);
    test::Captured refused = test::captured([] { EXPECT_EQ(launcher_flag_sheet_load(), 0); });
    EXPECT_EQ(refused.err,
              "[zui] the flag sheet assets/img/flags.png cannot be used: it is 100 x 52 pixels, "
              "which make no grid of 26 x 26 cells of whole pixels; flags fall back to the emoji "
              "provider\n");
    EXPECT_EQ(zorvat_emoji_flags_available(), 0);

    // A 52 x 26 sheet has cells of 2 x 1 pixels, so "AB" covers x 2 and 3 in row 0. Only its alpha
    // is set: a flag counts as present when its cell is not fully transparent, which is why "AC"
    // at x 4 and 5 is reported as absent.
    std::vector<uint8_t> sheet(52 * 26 * 4, 0);
    for (int y = 0; y < 1; ++y) // the cell of "AB": row A, column B
        for (int x = 2; x < 4; ++x)
            sheet[(size_t(y) * 52 + size_t(x)) * 4 + 3] = 255;
    ASSERT_NE(
        stbi_write_png((folder / "assets" / "img" / "flags.png").c_str(), 52, 26, 4, sheet.data(), 52 * 4),
        0);
    test::Captured present = test::captured([] { EXPECT_EQ(launcher_flag_sheet_load(), 1); });
    EXPECT_EQ(present.err, "");
    EXPECT_EQ(zorvat_emoji_flags_has('A', 'B'), 1);
    EXPECT_EQ(zorvat_emoji_flags_has('A', 'C'), 0);
    s_assets_directory.clear();
}

// --- Backdrops

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Returns red, green and blue only and checks no bounds, so a test has to confirm the
    // picture's size before it samples.
    std::array<int, 3> at(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
};

Png draw_backdrop(const test::TempDir& folder, const char* id, int w, int h, const char* time,
                  const char* name) {
    std::string out = (folder / name).string();
    test::ProcessResult run =
        test::run_process({probe(), "backdrop", id, std::to_string(w), std::to_string(h), time, out});
    // This has to be EXPECT, since ASSERT cannot be used in a function that returns a value. If
    // the helper fails, the returned picture may be empty, and the callers' ASSERT on its width
    // stops them.
    EXPECT_EQ(run.exit_code, 0) << run.err;
    Png png;
    int channels;
    // The last argument forces four channels, which is the layout that at() computes with. The
    // channels variable only receives the file's own count.
    unsigned char* pixels = stbi_load(out.c_str(), &png.width, &png.height, &channels, 4);
    if (pixels) png.rgba.assign(pixels, pixels + size_t(png.width) * size_t(png.height) * 4);
    stbi_image_free(pixels);
    return png;
}

TEST(LookBackdrop, TheNesGradientBandAndScanlines) {
    REQUIRE_DISPLAY();
    test::TempDir folder;
    Png png = draw_backdrop(folder, "nes", 640, 300, "2.5", "nes.png");
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 300);
    // A row is darkened when it is darker than both rows around it (the gradient moves by at most 1 a row).
    auto sum = [&](int x, int y) {
        std::array<int, 3> p = png.at(x, y);
        return p[0] + p[1] + p[2];
    };
    std::vector<int> dark;
    for (int y = 0; y < 300; ++y) {
        // Rows outside the picture count as white, 3 x 255 = 765, so the first and last rows can
        // be found dark by their one real neighbour.
        int above = y > 0 ? sum(320, y - 1) : 765, below = y < 299 ? sum(320, y + 1) : 765;
        // A step of 1 in each channel changes the sum by at most 3, so a margin of 4 ignores the
        // gradient and finds only scanlines.
        if (sum(320, y) + 4 < above && sum(320, y) + 4 < below) dark.push_back(y);
    }
    std::vector<int> want;
    for (int y = 0; y < 300; y += 3)
        want.push_back(y);
    EXPECT_EQ(dark, want);
    // The same rows across the whole width.
    for (int x : {0, 1, 639})
        EXPECT_LT(sum(x, 0) + 4, sum(x, 1)) << x;
    // Below 42 % of the height: background2 (0.086 0.094 0.106) on the first row that is no scanline.
    std::array<int, 3> inner = png.at(320, 127);
    // 42 % of 300 is row 126, which is a multiple of 3 and so a scanline. Row 127 is therefore the
    // one sampled. The colour is the fraction times 255: 0.086 gives 22, 0.094 gives 24 and 0.106
    // gives 27.
    std::array<int, 3> want_inner = {22, 24, 27};
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(std::abs(inner[i] - want_inner[i]), 1) << i;
    // The top rows carry the red accent over the grey background; the band is gone by row 92.
    std::array<int, 3> top = png.at(320, 1);
    EXPECT_GT(top[0], top[1] + 10);
    std::array<int, 3> below_band = png.at(320, 92);
    EXPECT_LE(std::abs(below_band[0] - below_band[1]), 3);
}

TEST(LookBackdrop, StartUpAndGlassFramesRepeatExactly) {
    REQUIRE_DISPLAY();
    test::TempDir folder;
    for (const char* id : {"ps2", "gamecube"}) {
        Png first = draw_backdrop(folder, id, 480, 300, "7.25", "a.png");
        Png second = draw_backdrop(folder, id, 480, 300, "7.25", "b.png");
        ASSERT_EQ(first.width, 480) << id;
        // Two processes given the same time must write the same bytes, so the picture may depend
        // on the time argument but not on the clock or on random numbers.
        EXPECT_EQ(test::read_bytes(folder / "a.png"), test::read_bytes(folder / "b.png")) << id;
        // No scanlines: rows 0 to 8 at the left edge change smoothly.
        for (int y = 1; y < 9; ++y)
            for (int i = 0; i < 3; ++i)
                EXPECT_LE(std::abs(first.at(2, y)[i] - first.at(2, y - 1)[i]), 2) << id << y;
        // Guards the check above: a backdrop that ignored the time would also repeat exactly.
        Png later = draw_backdrop(folder, id, 480, 300, "9.5", "c.png");
        EXPECT_NE(later.rgba, first.rgba) << id << " does not move";
    }
    // The start-up field: dark floor at the corners under the vignette, lit column tops near the middle.
    Png field = draw_backdrop(folder, "ps2", 480, 300, "7.25", "field.png");
    EXPECT_LT(field.at(1, 1)[0], 20);
    int bright = 0;
    for (int y = 100; y < 200; ++y)
        for (int x = 140; x < 340; ++x)
            bright += field.at(x, y)[0] > 120;
    // The sampled middle is 200 x 100 pixels, so more than a tenth of its 20,000 must be bright.
    EXPECT_GT(bright, 2000);
    // The glass: the opaque corner colour of the four-colour background at the top left.
    Png glass = draw_backdrop(folder, "gamecube", 480, 300, "7.25", "glass.png");
    std::array<int, 3> corner = glass.at(0, 0);
    EXPECT_LE(std::abs(corner[0] - 13), 2);
    EXPECT_LE(std::abs(corner[2] - 29), 2);
}

} // namespace
