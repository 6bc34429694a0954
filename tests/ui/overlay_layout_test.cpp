// Where the in-game overlays draw their texts, on SDL's software renderer in windows of the game's sizes at
// window scales 2, 3 and 4 and fullscreen on a 1920 x 1080 screen: the menu's section list and every
// section's page, the save-state panel and the rewind panel, each with no text over another and none across
// its box's edge. LAYOUT_SHOTS names a folder to keep their pictures in.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/text_layout.h"
#include "tests/support/ui_harness.h"
#include "tests/ui/overlay_fixture.h"

namespace {

struct Screen {
    int scale;
    int width, height;
};
constexpr Screen kScreens[] = {
    {2, 512, 480}, {3, 768, 720}, {4, 1024, 960}, {0, 1920, 1080}}; // 0: fullscreen

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

struct Overlays {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    int width, height;

    Overlays(int w, int h) : width(w), height(h) {
        window = SDL_CreateWindow("overlays", 0, 0, w, h, SDL_WINDOW_HIDDEN);
        if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    ~Overlays() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }

    // Two frames, the second recorded (a window takes its size in its first), and what they showed.
    std::vector<std::string> faults(const std::string& shot) {
        SDL_SetRenderDrawColor(renderer, 10, 20, 30, 255);
        SDL_RenderClear(renderer);
        cyc_ui_render();
        test::record_texts(true);
        cyc_ui_render();
        test::record_texts(false);
        if (const char* keep = std::getenv("LAYOUT_SHOTS")) {
            test::UiCapture capture{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
            SDL_RenderSetLogicalSize(renderer, 0, 0);
            SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, capture.rgba.data(), width * 4);
            SDL_RenderSetLogicalSize(renderer, 256, 240);
            test::UiHarness::write_png(capture, std::filesystem::path(keep) / (shot + ".png"));
        }
        if (test::drawn_texts().empty()) return {"nothing drawn"};
        return test::text_layout_faults(test::drawn_texts());
    }
};

TEST(OverlayLayout, EveryTextFitsItsBoxAndNoneCoversAnother) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    for (const Screen& screen : kScreens) {
        const std::string scale = screen.scale ? "scale " + std::to_string(screen.scale) : "fullscreen";
        SCOPED_TRACE(scale);
        test::TempDir folder;
        test::FakeHost host;
        const std::string base = (folder / "saves/game.cycstate").string();
        host.record.slot_path = base.c_str();
        Overlays overlays(screen.width, screen.height);
        ASSERT_NE(overlays.renderer, nullptr) << SDL_GetError();
        cyc_state_ui_configure(1, 100, 4);
        ASSERT_TRUE(cyc_ui_init(overlays.window, overlays.renderer, &host.record));
        SDL_RenderSetLogicalSize(overlays.renderer, 256, 240);
        // Rewind history for the panel's picture and its row of moments.
        std::vector<uint32_t> picture(256 * 240, 0xFF336699);
        for (int32_t f = 0; f <= 200; ++f) {
            host.frames = f;
            cyc_state_ui_picture(picture.data(), 256, 240);
            if (cyc_state_ui_capture_due(f)) cyc_state_ui_frame(f);
        }
        const std::string name = std::to_string(screen.scale) + "_";

        ZorvatRuntimeUi* ui = cyc_ui_runtime();
        cyc_ui_toggle_menu();
        ASSERT_TRUE(cyc_ui_menu_open());
        EXPECT_EQ(joined(overlays.faults(name + "sections")), "") << "the sections";
        for (uint64_t s = 0; s < ui->section_count; ++s) {
            const std::string section = ui->sections[s];
            zorvat_runtime_ui_enter_section(ui, s);
            // Each row selected in turn, so that the page scrolls down to its last.
            const uint64_t rows = zorvat_runtime_ui_page_entry_count(ui);
            for (uint64_t r = 0; r < rows; ++r) {
                ui->selected = r;
                EXPECT_EQ(joined(overlays.faults(name + section + (r ? "_" + std::to_string(r) : ""))), "")
                    << section << " row " << r;
            }
            zorvat_runtime_ui_leave_section(ui);
        }
        cyc_ui_toggle_menu();
        ASSERT_TRUE(cyc_state_ui_open(0));
        EXPECT_EQ(joined(overlays.faults(name + "states")), "") << "the save-state panel";
        // Each slot's caption keeps clear of the title of the slot below it.
        for (const test::DrawnText& caption : test::drawn_texts()) {
            if (caption.text != "Empty") continue;
            for (const test::DrawnText& title : test::drawn_texts()) {
                const bool below =
                    title.text.starts_with("Slot ") && title.rect.Min.y >= caption.rect.Min.y &&
                    title.rect.Min.x < caption.rect.Max.x && caption.rect.Min.x < title.rect.Max.x;
                if (below) {
                    EXPECT_GE(title.rect.Min.y - caption.rect.Max.y, 8) << title.text;
                }
            }
        }
        cyc_state_ui_close();
        ASSERT_TRUE(cyc_state_ui_open(1));
        EXPECT_EQ(joined(overlays.faults(name + "rewind")), "") << "the rewind panel";
        cyc_state_ui_close();
        cyc_ui_shutdown();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
