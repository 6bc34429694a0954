// The panel registry and the Settings view drawn offscreen: which panels a profile's list composes, where
// their containers go for a width, the disc console's tabs, the row widths and the audio-buffer slider.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/settings/panel_registry.h"
#include "launcher/pages/settings/settings_view.h"
#include "launcher/run/launcher_run.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/fake_port.h"
#include "tests/support/ui_harness.h"

namespace {

// The spacing that the expected positions below are worked out with: between the two columns,
// between stacked panels, and between a label and its control.
constexpr float kGap = 16;

// Looks the id up in the launcher's profile table by its text. An unknown id gives nullptr, so the
// caller asserts on the result before drawing with it.
const LauncherSystemProfile* profile(const char* id) {
    for (int i = 0; i < launcher_system_profile_count(); ++i)
        if (!strcmp(launcher_system_profile_at(i)->id, id)) return launcher_system_profile_at(i);
    return nullptr;
}

// Shared set-up for the tests that draw. The members are built before the constructor body runs,
// so the harness already exists when the theme is filled in. A test's own model is a local, so it
// is destroyed before the port it was made from.
class SettingsView : public testing::Test {
protected:
    SettingsView() { launcher_theme_for_game(&theme, "nes"); }

    // The view in a child exactly `width` pixels wide, as the body of the launcher gives it.
    std::function<void()> drawer(LauncherModel* m, float width) {
        // The closure keeps the bare model pointer and the fixture, so it must run while both are
        // alive. The width is copied, which lets a test ask for a new drawer for each width it
        // tries.
        return [this, m, width] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(1280, 800));
            ImGui::Begin("Settings test", nullptr, ImGuiWindowFlags_NoDecoration);
            ImGui::BeginChild("body", ImVec2(width, 700), false);
            draw_settings(m, &theme);
            ImGui::EndChild();
            ImGui::End();
        };
    }

    // The narrowest column that holds the widest row: the label's measured width, 150 for the
    // smallest control, and three gaps of 16. It draws a frame of its own, because ImGui can
    // measure text only once a font is current.
    float need() {
        float width = 0;
        ui.frame([&] { width = ImGui::CalcTextSize("Affine background smoothing").x + 150 + 3 * kGap; });
        return width;
    }

    test::UiHarness ui{test::UiMode::Offscreen, 1280, 800};
    LauncherTheme theme;
    test::FakePort port{"system = nes"};
};

TEST(PanelRegistry, TwelveRowsThenTheEnd) {
    const char* const ids[] = {"game",  "controller", "identity", "save",  "tpak",    "video",
                               "audio", "input",      "system",   "solar", "hotkeys", "controller_config"};
    // Columns by index, matching the ids above: "game" and "video" are in 0, "save", "hotkeys" and
    // "controller_config" in 2, the rest in 1.
    const int columns[] = {0, 1, 1, 2, 1, 0, 1, 1, 1, 1, 2, 2};
    const LauncherPanel* all = launcher_panels_all();
    ASSERT_EQ(kPanelRegistryCount, 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_STREQ(all[i].id, ids[i]);
        EXPECT_EQ(all[i].column, columns[i]) << ids[i];
        // Compares addresses, not contents: the lookup must return the entry inside the table
        // itself.
        EXPECT_EQ(launcher_panel_find(ids[i]), &all[i]);
    }
    // The table has one more entry after the counted twelve, with a null id, so a loop may stop
    // there instead of using the count.
    EXPECT_EQ(all[12].id, nullptr);
    EXPECT_EQ(launcher_panel_find("nope"), nullptr);
    EXPECT_EQ(launcher_panel_find(nullptr), nullptr);
    // A null panel counts as unavailable, while "video" is available even without a model.
    EXPECT_EQ(launcher_panel_available(nullptr, nullptr), 0);
    EXPECT_EQ(launcher_panel_available(launcher_panel_find("video"), nullptr), 1);
}

TEST_F(SettingsView, TheNesListComposesVideoAndAudioButNeverSystem) {
    test::PortModel m(port);
    const char* const* list = m->profile->settings_panels;
    EXPECT_NE(find_composed(list, "video", m.get()), nullptr);
    EXPECT_NE(find_composed(list, "audio", m.get()), nullptr);
    EXPECT_EQ(find_composed(list, "system", m.get()), nullptr);  // listed, not available
    EXPECT_EQ(find_composed(list, "hotkeys", m.get()), nullptr); // available, not listed
    // A list may hold an empty id and an id the registry does not know. "nope" is listed here and
    // still composes to nothing, and "controller" is found although the empty id comes before it.
    const char* const odd[] = {"", "game", "controller", "nope", nullptr};
    EXPECT_EQ(find_composed(odd, "nope", m.get()), nullptr);
    EXPECT_NE(find_composed(odd, "controller", m.get()), nullptr);

    ui.frames(2, drawer(m.get(), 1100));
    ImGuiWindow* video = test::drawn_child("set_l");
    ImGuiWindow* audio = test::drawn_child("set_r");
    ASSERT_NE(video, nullptr);
    ASSERT_NE(audio, nullptr);
    EXPECT_LT(video->Pos.x, audio->Pos.x); // video left, audio right
    EXPECT_EQ(video->Pos.y, audio->Pos.y);
    EXPECT_EQ(test::drawn_child("set_r_system"), nullptr);

    // A system file provider makes the system panel available: it goes under the audio panel.
    static const ZorvatLauncherCSystemFileProvider files{};
    // The model holds only the address, so the provider is static and outlives it. Setting the
    // pointer is enough to bring the panel in, though the provider's own members are all zero.
    m->system_files = &files;
    ui.frames(2, drawer(m.get(), 1100));
    ImGuiWindow* system = test::drawn_child("set_r_system");
    ASSERT_NE(system, nullptr);
    // Looked up again so that the position and height compared with the system panel come from the
    // frames just drawn.
    audio = test::drawn_child("set_r");
    EXPECT_EQ(system->Pos.x, audio->Pos.x);
    EXPECT_EQ(system->Pos.y, audio->Pos.y + audio->Size.y + kGap);
}

TEST_F(SettingsView, TwoColumnsExactlyWhenHalfTheWidthHoldsTheWidestRow) {
    test::PortModel m(port);
    // At this width half is exactly need(), so two columns fit. One pixel less leaves need() - 0.5
    // for a column and the view falls back to one; 40 more leaves need() + 20. CalcTextSize rounds
    // widths up to whole pixels, so the two-column halves are whole and can be compared exactly.
    const float two = 2 * need() + kGap; // (width - gap) / 2 == need
    struct Case {
        float width;
        bool two_columns;
    };
    for (const Case c : {Case{two, true}, Case{two - 1, false}, Case{two + 40, true}}) {
        ui.frames(2, drawer(m.get(), c.width));
        EXPECT_EQ(m->settings_page.two_columns != 0, c.two_columns) << c.width;
        ImGuiWindow* video = test::drawn_child("set_l");
        ImGuiWindow* audio = test::drawn_child("set_r");
        ASSERT_TRUE(video && audio);
        if (c.two_columns) {
            EXPECT_EQ(video->Size.x, (c.width - kGap) / 2);
            EXPECT_EQ(audio->Pos.x, video->Pos.x + video->Size.x + kGap);
        } else {
            EXPECT_EQ(video->Size.x, c.width);
            EXPECT_EQ(audio->Pos.x, video->Pos.x);
            EXPECT_EQ(audio->Pos.y, video->Pos.y + video->Size.y + kGap);
        }
    }
}

TEST_F(SettingsView, ShortPanelsGet240PixelBoxesOnlyInTwoColumns) {
    test::PortModel m(port);
    // The rewind flag adds a row to the video panel and a language count of 2 adds one to the
    // audio panel. Either makes only its own panel lose the 240 pixel height.
    struct Case {
        const char* what;
        float width;
        uint8_t rewind, languages;
        bool video_box, audio_box;
    };
    const Case cases[] = {
        {"short panels", 1100, 0, 0, true, true},
        {"video with a row of its own", 1100, 1, 0, false, true},
        {"audio with a row of its own", 1100, 0, 2, true, false},
        {"one column", 500, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        // Both fields are set on every pass, so a case does not inherit the extra row of the one
        // before it.
        m->rewind_offered = c.rewind;
        m->language_count = c.languages;
        ui.frames(2, drawer(m.get(), c.width));
        ImGuiWindow* video = test::drawn_child("set_l");
        ImGuiWindow* audio = test::drawn_child("set_r");
        ASSERT_TRUE(video && audio) << c.what;
        // Compares two truth values, so a panel that should not have the box fails if it is
        // exactly 240 high.
        EXPECT_EQ(video->Size.y == 240, c.video_box) << c.what;
        EXPECT_EQ(audio->Size.y == 240, c.audio_box) << c.what;
    }
}

// The disc console's tab bar: entering the view selects General, staying keeps the player's tab.
TEST_F(SettingsView, TheDiscConsoleStartsOnGeneralEachTimeTheViewIsEntered) {
    test::PortModel m(port);
    m->profile = profile("psx");
    ASSERT_NE(m->profile, nullptr);
    // Reads the selection from ImGui's internal pool of tab bars, skipping empty slots. The result
    // is an empty string when no bar has a selected tab.
    auto selected = [&] {
        for (int i = 0; i < GImGui->TabBars.GetMapSize(); ++i)
            if (ImGuiTabBar* bar = GImGui->TabBars.TryGetMapData(i))
                for (ImGuiTabItem& tab : bar->Tabs)
                    if (tab.ID == bar->SelectedTabId) return std::string(bar->GetTabName(&tab));
        return std::string();
    };
    // Where a tab is drawn: its offset in its bar.
    auto tab_centre = [&](const char* name) {
        // A tab's offset counts from the left edge of its bar: a bar at x 100 with a tab at offset
        // 60 and width 40 gives 180. A name that is not found gives -1, which the assertion before
        // the click catches.
        for (int i = 0; i < GImGui->TabBars.GetMapSize(); ++i)
            if (ImGuiTabBar* bar = GImGui->TabBars.TryGetMapData(i))
                for (ImGuiTabItem& tab : bar->Tabs)
                    if (!strcmp(bar->GetTabName(&tab), name))
                        return ImVec2(bar->BarRect.Min.x + tab.Offset + tab.Width / 2,
                                      (bar->BarRect.Min.y + bar->BarRect.Max.y) / 2);
        return ImVec2(-1, -1);
    };
    ui.frames(3, drawer(m.get(), 1100));
    EXPECT_EQ(selected(), "General");
    const ImVec2 hotkeys = tab_centre("Hotkeys");
    ASSERT_GE(hotkeys.x, 0);
    ui.click(hotkeys.x, hotkeys.y);
    ui.frames(4, drawer(m.get(), 1100));
    EXPECT_EQ(selected(), "Hotkeys");
    EXPECT_EQ(ui.texts().find("PGXP"), std::string::npos);
    // Nothing tells the view that it was left. Frames in which it is not drawn are enough for the
    // next drawing to count as a new entry.
    ui.frames(2, [] {}); // another view
    ui.frames(2, drawer(m.get(), 1100));
    EXPECT_EQ(selected(), "General");
}

TEST_F(SettingsView, ControlsFitBesideTheirLabelsAndNeverShrinkBelow150) {
    float narrow = 0, wide = 0, room = 0, small = 0;
    ui.frame([&] {
        ImGui::Begin("Rows", nullptr, ImGuiWindowFlags_NoDecoration);
        // The fitted width depends on the room in the current window, so it is asked for inside
        // children of known width. A child without a border has no padding, so all 600 or 200
        // pixels are usable.
        ImGui::BeginChild("wide", ImVec2(600, 100));
        wide = settings_fit_w("VSync", &theme, 300, true);
        small = settings_fit_w("VSync", &theme, 20, false);
        ImGui::EndChild();
        ImGui::BeginChild("narrow", ImVec2(200, 100));
        narrow = settings_fit_w("VSync", &theme, 300, true);
        room = 200 - ImGui::CalcTextSize("VSync").x - kGap;
        ImGui::EndChild();
        ImGui::End();
    });
    const ImGuiStyle& style = ImGui::GetStyle();
    // With true as the last argument, the requested 300 grows by both frame paddings and one frame
    // height. With false, the 20 asked for above is only raised to the minimum of 150.
    EXPECT_EQ(wide, 300 + 2 * style.FramePadding.x + ImGui::GetFrameHeight());
    EXPECT_EQ(small, 150);
    // The label and gap are taken from 200. A 30 pixel label would leave 154, which is used; a 40
    // pixel one would leave 144, and 150 wins.
    EXPECT_EQ(narrow, std::max(room, 150.0f));
}

TEST_F(SettingsView, TheAudioBufferSliderShowsItsValueAndStoresFiveMillisecondSteps) {
    struct Shown {
        int ms, position;
        const char* text;
    };
    // Position is (ms - 20) / 5, rounded down and held to 0..32: 73 gives 53 / 5 = 10, 17 is held
    // at 0 and 200 at 32. The text shows the stored number, not the step it falls on.
    const Shown shown[] = {
        {17, 0, "17 ms - Experimental"},  {200, 32, "200 ms - More reserve"},
        {73, 10, "73 ms - More reserve"}, {20, 0, "20 ms - Experimental / Unstable"},
        {70, 10, "70 ms - Recommended"},  {45, 5, "45 ms - Experimental"},
    };
    int ms = 0;
    ImRect slider, reset;
    auto draw = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(700, 200));
        ImGui::Begin("Audio", nullptr, ImGuiWindowFlags_NoDecoration);
        // Taken before the slider is drawn, as its top left corner. With the item width of 400 set
        // below, this gives the rectangle that the clicks aim at.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        slider = ImRect(at, ImVec2(at.x + 400, at.y + ImGui::GetFrameHeight()));
        ImGui::SetNextItemWidth(400);
        draw_audio_buffer_slider("##buffer", &ms);
        reset = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()); // the last item drawn
        ImGui::End();
    };
    for (const Shown& s : shown) {
        ms = s.ms;
        ui.frames(2, draw);
        EXPECT_EQ(audio_buffer_position(s.ms), s.position) << s.ms;
        EXPECT_NE(ui.texts().find(s.text), std::string::npos) << ui.texts();
        EXPECT_EQ(ms, s.ms); // shown, not changed
    }
    for (float at : {0.0f, 0.13f, 0.5f, 0.77f, 1.0f}) {
        // 73 is not a multiple of five, so a click that had no effect would fail the check on the
        // remainder.
        ms = 73;
        // Aims one pixel inside either end: 0 clicks at Min.x + 1 and 1 at Min.x + 399, so the
        // outermost clicks still hit the slider.
        ui.click(slider.Min.x + 1 + at * (slider.GetWidth() - 2), (slider.Min.y + slider.Max.y) / 2);
        ui.frames(3, draw);
        EXPECT_EQ(ms % 5, 0) << at;
        EXPECT_GE(ms, 20) << at;
        EXPECT_LE(ms, 180) << at;
        if (at == 0) {
            EXPECT_EQ(ms, 20);
        }
        if (at == 1) {
            EXPECT_EQ(ms, 180);
        }
    }
    ms = 33;
    ui.move(650, 150); // away from the slider and its tooltip
    // Draws again before the click, so that the reset rectangle belongs to the button as it stands
    // for 33 ms.
    ui.frames(2, draw);
    EXPECT_NE(ui.texts().find("Reset to Defaults"), std::string::npos) << ui.texts();
    ui.click((reset.Min.x + reset.Max.x) / 2, (reset.Min.y + reset.Max.y) / 2);
    ui.frames(3, draw);
    EXPECT_EQ(ms, 70);
}

// The frame's texts in draw order: ImGui's log lines and the texts the pages looked up, a heading drawn
// letter by letter whole.
TEST_F(SettingsView, TheDumpListsLogLinesAndLookedUpTextsInDrawOrder) {
    ui.frame([] {
        ImGui::Begin("Dump", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::TextUnformatted("before");
        const char* heading = launcher_i18n_text("AUDIO");
        for (const char* c = heading; *c; ++c) {
            ImGui::Text("%c", *c);
            ImGui::SameLine(0, 0);
        }
        // Ends the line that the last SameLine kept open, so "Volume" starts on a line of its own.
        ImGui::NewLine();
        ImGui::TextUnformatted(launcher_i18n_text("Volume"));
        ImGui::End();
    });
    const std::string dump = ui.dump();
    const size_t before = dump.find("T before\n"), audio = dump.find("I AUDIO\n"),
                 volume_i = dump.find("I Volume\n"), volume_t = dump.find("T Volume\n");
    // These must come before the order checks: npos is the largest size_t, so a missing later text
    // would otherwise pass as being in order.
    ASSERT_NE(before, std::string::npos) << dump;
    ASSERT_NE(audio, std::string::npos) << dump;
    ASSERT_NE(volume_i, std::string::npos) << dump;
    ASSERT_NE(volume_t, std::string::npos) << dump;
    EXPECT_LT(before, audio);
    EXPECT_LT(audio, volume_i);
    // The text is looked up before it is handed to ImGui, so its "I" line comes ahead of its "T"
    // line.
    EXPECT_LT(volume_i, volume_t);
}

} // namespace
