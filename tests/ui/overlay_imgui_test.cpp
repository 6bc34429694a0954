// The ImGui menu renderer in a context of the test's own (no window: the display size is set by hand), and
// the UI host on SDL's software renderer of a window of the dummy video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <utility>
#include <vector>

#include "launcher/window/imgui_compat.h"
#include "tests/support/text_layout.h"
#include "tests/ui/overlay_fixture.h"

namespace {

using test::FakeHost;

struct Context {
    ImGuiContext* context = ImGui::CreateContext();
    Context(float width, float height) {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(width, height);
        io.DeltaTime = 1.0f / 60;
        unsigned char* pixels;
        int w, h;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~Context() { ImGui::DestroyContext(context); }
};

ImVec2 menu_window_size(ZorvatRuntimeUi* ui) {
    ImGui::NewFrame();
    zorvat_runtime_ui_render_imgui(ui);
    ImGuiWindow* window = ImGui::FindWindowByName("##cyc_settings");
    const ImVec2 size = window ? window->Size : ImVec2(0, 0);
    ImGui::EndFrame();
    return size;
}

// The rectangle of the text "Resume" in one frame, and whether the status line showed.
struct Footer {
    ImRect resume;
    bool status_shown = false;
};

Footer drawn_footer(ZorvatRuntimeUi* ui) {
    test::record_texts(true);
    ImGui::NewFrame();
    zorvat_runtime_ui_render_imgui(ui);
    ImGui::EndFrame();
    test::record_texts(false);
    Footer footer;
    for (const test::DrawnText& text : test::drawn_texts()) {
        if (text.text == "Resume") footer.resume = text.rect;
        footer.status_shown = footer.status_shown || text.text == ui->status;
    }
    return footer;
}

struct Imgui : testing::Test {
    FakeHost host;
    void TearDown() override { cyc_ui_menu_destroy(); }
};

TEST_F(Imgui, WindowAndPanesFollowTheDisplay) {
    ZorvatRuntimeUi* ui = cyc_ui_menu_create(&host.record);
    zorvat_runtime_ui_open(ui);
    struct Case {
        float width, height;
        float window_w, window_h;
        bool two_panes;
        float pane;
    };
    const Case cases[] = {
        {.width = 1280, .height = 720, .window_w = 780, .window_h = 672, .two_panes = true, .pane = 190},
        {.width = 2560, .height = 1440, .window_w = 1560, .window_h = 1344, .two_panes = true, .pane = 380},
        {.width = 600, .height = 400, .window_w = 552, .window_h = 352, .two_panes = false, .pane = 190},
        {.width = 660, .height = 500, .window_w = 612, .window_h = 452, .two_panes = false, .pane = 190},
    };
    for (const Case& c : cases) {
        const RuntimeUiImguiLayout layout = runtime_ui_imgui_layout(ui, c.width, c.height);
        EXPECT_FLOAT_EQ(layout.width, c.window_w) << c.width;
        EXPECT_FLOAT_EQ(layout.height, c.window_h) << c.width;
        EXPECT_EQ(layout.two_panes, c.two_panes) << c.width;
        EXPECT_FLOAT_EQ(layout.section_pane, c.pane) << c.width;
        Context context(c.width, c.height);
        const ImVec2 size = menu_window_size(ui);
        EXPECT_FLOAT_EQ(size.x, c.window_w) << c.width;
        EXPECT_FLOAT_EQ(size.y, c.window_h) << c.width;
    }
    // The touch layout leaves a margin of at least 20 and has two panes from 900 on.
    ui->config.layout_flags = ZORVAT_RUNTIME_UI_LAYOUT_TOUCH;
    const RuntimeUiImguiLayout touch = runtime_ui_imgui_layout(ui, 1280, 720);
    EXPECT_FLOAT_EQ(touch.width, 1280 - 2 * 20);
    EXPECT_TRUE(touch.two_panes);
    EXPECT_FLOAT_EQ(touch.section_pane, 280);
}

// "Saved" comes after a click on a row, while the pointer may be on its way to Resume: the footer does not
// move under it, and a click where Resume was before the status came still resumes.
TEST_F(Imgui, TheStatusLineLeavesResumeWhereItWas) {
    ZorvatRuntimeUi* ui = cyc_ui_menu_create(&host.record);
    for (const ImVec2 display : {ImVec2(1000, 760), ImVec2(600, 400), ImVec2(2560, 1440)}) {
        SCOPED_TRACE(testing::Message() << display.x << " x " << display.y);
        Context context(display.x, display.y);
        zorvat_runtime_ui_open(ui);
        zorvat_runtime_ui_set_status(ui, nullptr);
        const Footer before = drawn_footer(ui);
        ASSERT_GT(before.resume.GetArea(), 0) << "Resume drawn";
        zorvat_runtime_ui_set_status(ui, "Saved");
        ui->status_ticks = kZorvatRuntimeUiSavedTicks;
        const Footer saved = drawn_footer(ui);
        EXPECT_TRUE(saved.status_shown);
        for (const auto& [now, then] : {std::pair(saved.resume.Min, before.resume.Min),
                                        std::pair(saved.resume.Max, before.resume.Max)}) {
            EXPECT_FLOAT_EQ(now.x, then.x);
            EXPECT_FLOAT_EQ(now.y, then.y);
        }

        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = before.resume.GetCenter();
        for (const bool down : {true, false}) {
            io.MouseDown[0] = down;
            EXPECT_TRUE(drawn_footer(ui).status_shown);
        }
        EXPECT_FALSE(zorvat_runtime_ui_is_open(ui)) << "the click resumed";
    }
}

TEST_F(Imgui, SavedEndsAfterASecondAndAHalfAtAnyFrameRate) {
    ZorvatRuntimeUi* ui = cyc_ui_menu_create(&host.record);
    for (const int rate : {30, 60, 144}) {
        zorvat_runtime_ui_set_status(ui, "x");
        ui->status_ticks = kZorvatRuntimeUiSavedTicks;
        int frames = 0;
        while (ui->status_ticks > 0 && frames < 1000) {
            runtime_ui_imgui_count_down(ui, 1.0f / static_cast<float>(rate));
            ++frames;
        }
        const double seconds = frames / static_cast<double>(rate);
        EXPECT_NEAR(seconds, 1.5, 1.0 / rate) << rate << " fps";
    }
    runtime_ui_imgui_count_down(ui, 0); // no time, no change
}

// The UI host over a software renderer: nothing open draws nothing, a toast alone draws and the game's
// logical size comes back.
TEST_F(Imgui, HostDrawsOnlyWhatIsOpen) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("overlay", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    const auto read = [&] {
        std::vector<uint32_t> pixels(640 * 480);
        SDL_RenderSetLogicalSize(renderer, 0, 0);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 640 * 4);
        SDL_RenderSetLogicalSize(renderer, 256, 240);
        return pixels;
    };
    const auto clear = [&] {
        SDL_SetRenderDrawColor(renderer, 10, 20, 30, 255);
        SDL_RenderClear(renderer);
    };

    ASSERT_TRUE(cyc_ui_init(window, renderer, &host.record));
    SDL_RenderSetLogicalSize(renderer, 256, 240);
    clear();
    const std::vector<uint32_t> before = read();
    cyc_ui_render();
    EXPECT_EQ(read(), before) << "nothing open, nothing drawn";

    cyc_ui_set_toast("Disk", "Side A");
    cyc_ui_render(); // an auto-sized window shows from its second frame
    clear();
    cyc_ui_render();
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(renderer, &w, &h);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 240);
    EXPECT_NE(read(), before) << "a toast alone is drawn";

    cyc_ui_set_toast(nullptr, nullptr);
    cyc_ui_toggle_menu();
    EXPECT_TRUE(cyc_ui_menu_open());
    clear();
    cyc_ui_render();
    const std::vector<uint32_t> menu = read();
    EXPECT_NE(menu, before);
    // The backdrop dims the game by round(255 x 150/255) = 150 of 255 outside the window.
    const uint32_t corner = menu[5 * 640 + 5];
    EXPECT_NEAR(static_cast<int>(corner >> 16 & 255), 10 * 105 / 255, 2);
    EXPECT_NEAR(static_cast<int>(corner & 255), 30 * 105 / 255, 2);
    cyc_ui_shutdown();

    // Without a model nothing comes up, and events and frames do nothing.
    EXPECT_FALSE(cyc_ui_init(window, renderer, nullptr));
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    cyc_ui_process_event(&event);
    clear();
    cyc_ui_render();
    EXPECT_EQ(read(), before);
    cyc_ui_shutdown();

    // A renderer back end that will not start: the host says so, and then events and frames do nothing, even
    // with the menu open.
    bool (*const real_init)(SDL_Renderer*) = cyc_ui_renderer_backend_init;
    cyc_ui_renderer_backend_init = [](SDL_Renderer*) { return false; };
    testing::internal::CaptureStderr();
    EXPECT_FALSE(cyc_ui_init(window, renderer, &host.record));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "cyc ui: ImGui SDL_Renderer2 initialization failed\n");
    cyc_ui_renderer_backend_init = real_init;
    cyc_ui_toggle_menu();
    cyc_ui_set_toast("Disk", "Side A");
    cyc_ui_process_event(&event);
    clear();
    cyc_ui_render();
    cyc_ui_render();
    EXPECT_EQ(read(), before);
    cyc_ui_shutdown();
    // What the failed start made is gone: the next start works and draws.
    ASSERT_TRUE(cyc_ui_init(window, renderer, &host.record));
    cyc_ui_toggle_menu();
    clear();
    cyc_ui_render();
    EXPECT_NE(read(), before);
    cyc_ui_shutdown();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
