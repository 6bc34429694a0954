// The disc console's settings pages and picture presets over a fake provider that publishes
// "psx.runtime.settings" with its "general", "display" and "pgxp" features: when the presets are offered,
// what each sets and in which order, the current preset's name, and the pages drawn offscreen.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/settings/psx_pages.h"
#include "launcher/pages/settings/settings_panels.h"
#include "launcher/pages/settings/settings_view.h"
#include "tests/launcher_ui/psx_runtime_fake.h"

namespace {

using psx_test::choice;
using psx_test::feature;
using psx_test::last_table;
using psx_test::option;
using psx_test::Pages;
using psx_test::preset_option;
using psx_test::Presets;

// Each case starts from a fresh Presets and changes one thing, or the two that belong together, so
// a wrong answer points to a single condition. The reader, the setter, the verdict and the
// renderer choice are each required, while the resolution list and the runtime's options stand in
// for each other: either one is enough.
TEST(PsxPresets, OfferedOnlyWhenTheRuntimeTheModelAndTheRendererAllowThem) {
    struct Case {
        const char* what;
        std::function<void(Presets&)> change;
        bool offered;
    };
    const Case cases[] = {
        {"everything in place", [](Presets&) {}, true},
        {"no option reader", [](Presets& p) { p.fake.clear_slot("feature_option_get"); }, false},
        {"no option setter", [](Presets& p) { p.fake.clear_slot("feature_set_option"); }, false},
        {"mods may not change", [](Presets& p) { p.m->disc_verdict = 0; }, false},
        {"no renderer choice", [](Presets& p) { p.m->renderer_choice_offered = 0; }, false},
        {"no preset option and no 1080 in the list",
         [](Presets& p) {
             p.set_display({});
             // A count of 2 cuts the launcher's list short of its 1080 entry. Together with the
             // empty display list this leaves a preset nothing to set.
             p.m->internal_resolution_count = 2;
         },
         false},
        {"the resolution list alone", [](Presets& p) { p.set_display({}); }, true},
        {"the runtime's options alone", [](Presets& p) { p.m->internal_resolution_count = 2; }, true},
    };
    for (const Case& c : cases) {
        Presets p;
        c.change(p);
        EXPECT_EQ(psx_presets_offered(p.m), c.offered) << c.what;
        // An offered case ends here. The checks below are for presets that are not offered, which
        // must be inert.
        if (c.offered) continue;
        EXPECT_STREQ(psx_current_preset(p.m), "Custom") << c.what;
        // The call is made without asking psx_presets_offered first, so the refusal has to come
        // from psx_apply_preset itself.
        psx_apply_preset(p.m, true);
        EXPECT_TRUE(p.calls("feature_set_option").empty()) << c.what;
        EXPECT_TRUE(p.launcher_untouched()) << c.what;
    }
}

TEST(PsxPresets, BestSetsTheTableInOrderThenTheLaunchersOwnSettings) {
    Presets p;
    EXPECT_EQ(psx_preset_available(p.m), 16) << "the launcher's own resolution list leaves the runtime's out";
    EXPECT_STREQ(psx_current_preset(p.m), "Custom");
    // The port's log is emptied so that the "bios_check" expected below can only come from
    // applying the preset.
    p.port.log.clear();
    psx_apply_preset(p.m, true);
    // The whole list is compared, so an extra call, a missing one or two in the wrong order all
    // fail here.
    EXPECT_EQ(p.set_calls(), Presets::table(true));
    // A reference, not a copy: the check after Faithful is applied further down reads the new
    // resolution through it.
    const ZorvatLauncherCSettings& s = p.m->settings;
    EXPECT_EQ(s.internal_resolution, 1080);
    EXPECT_EQ(s.renderer_index, 1);
    EXPECT_EQ(s.display_aspect, 0);
    EXPECT_EQ(s.widescreen_fixed, 0);
    EXPECT_EQ(s.frame_interpolation, 0);
    EXPECT_EQ(s.render_pipeline_options[1], 0);
    EXPECT_EQ(p.port.log.slots(), std::vector<std::string>{"bios_check"}) << "the BIOS status is refreshed";
    EXPECT_STREQ(psx_current_preset(p.m), "Best");

    // Switching interpolation on, or another renderer, is Custom; the runtime is not asked to change.
    p.fake.log.clear();
    // Each step moves one field away from Best and puts it back before the next, so every "Custom"
    // has exactly one cause.
    p.m->settings.frame_interpolation = 1;
    EXPECT_STREQ(psx_current_preset(p.m), "Custom");
    p.m->settings.frame_interpolation = 0;
    p.m->settings.renderer_index = 2;
    EXPECT_STREQ(psx_current_preset(p.m), "Custom");
    p.m->settings.renderer_index = 1;
    p.m->settings.internal_resolution = 2;
    EXPECT_STREQ(psx_current_preset(p.m), "Custom") << "the resolution is part of the preset";
    p.m->settings.internal_resolution = 1080;
    // Overwriting the first character in place gives a value that equals neither preset's. It is
    // not put back, since applying Faithful below sets the option again.
    p.display_option("video.dithering")->value[0] = 'x';
    EXPECT_STREQ(psx_current_preset(p.m), "Custom") << "so is every runtime option";
    EXPECT_TRUE(p.calls("feature_set_option").empty());

    // The log was emptied after Best was applied, so only Faithful's calls are compared here.
    psx_apply_preset(p.m, false);
    EXPECT_EQ(p.set_calls(), Presets::table(false));
    EXPECT_EQ(s.internal_resolution, 1);
    EXPECT_STREQ(psx_current_preset(p.m), "Faithful");
}

// The runtime's options are set before the launcher's own settings, so a refusal part of the way
// leaves the second group as it was.
TEST(PsxPresets, AFailingCallStopsThePresetAndSaysWhy) {
    Presets p;
    // The number after "#" picks one call out of the series, so the setter works for the calls
    // before it and then refuses.
    p.fake.answers["feature_set_option#3"] = 0;
    psx_apply_preset(p.m, true);
    const std::vector<std::string> best = Presets::table(true);
    // The log must end after three calls, the first three of Best's table. Both iterators have to
    // come from one vector, hence the named copy above.
    EXPECT_EQ(p.set_calls(), std::vector<std::string>(best.begin(), best.begin() + 3));
    EXPECT_STREQ(p.m->mod_status, "The runtime is busy.");
    EXPECT_TRUE(p.launcher_untouched());
    // There is no rollback: an option set before the failure keeps its new value, so the picture
    // can end up between two presets.
    EXPECT_STREQ(p.display_option("video.texture_filtering")->value, "bilinear") << "what was set stays set";
}

// An option that lacks one of the two presets' values, or that cannot be written, drops out
// everywhere: from the count, from the calls and from the comparison that finds the current
// preset's name.
TEST(PsxPresets, OptionsWithoutBothValuesOrReadOnlyAreLeftOutAndTheRuntimeMayHoldTheResolution) {
    Presets p;
    // "fxaa_hq" is not among the choices; the bloom cannot be changed.
    p.fake.choices["video.antialiasing_mode"] = {choice("off"), choice("fxaa")};
    // The option is still published with its value; only writing it is ruled out.
    p.display_option("video.bloom")->read_only = 1;
    // The supersampling lives in the general feature: a feature without an option passes the search on.
    ZorvatLauncherCModOption supersample = *p.display_option("video.supersample");
    // The copy above was taken first and keeps the real id. Renaming the display option instead of
    // erasing it leaves the list as long as the feature's option_count says.
    snprintf(p.display_option("video.supersample")->option_id, 96, "video.supersample_unused");
    p.fake.options["general"] = {supersample};
    // The fake holds the count and the list separately, so a test that changes one has to set the
    // other too.
    p.fake.features[0].option_count = 1;
    // Without the launcher's own list the runtime's resolution takes part.
    p.m->internal_resolution_offered = 0;
    // From the 16 of the plain fixture, antialiasing and bloom drop out and the runtime's
    // resolution joins: 16 - 2 + 1 = 15. The supersampling still counts, found through the general
    // feature.
    EXPECT_EQ(psx_preset_available(p.m), 15);

    psx_apply_preset(p.m, true);
    // The second argument names the options to leave out of the expected calls.
    std::vector<std::string> expected = Presets::table(true, {"video.antialiasing_mode", "video.bloom"});
    // Only the feature in the call changes; the supersampling keeps its place in the order, which
    // follows the preset table and not the features.
    for (std::string& call : expected)
        if (call == "display|video.supersample|1") call = "general|video.supersample|1";
    // The runtime's resolution is set last, after the whole table.
    expected.push_back("display|video.internal_resolution|4x");
    EXPECT_EQ(p.set_calls(), expected);
    // The skipped option keeps a value that belongs to neither preset, and the name below is still
    // "Best".
    EXPECT_STREQ(p.display_option("video.antialiasing_mode")->value, "other");
    EXPECT_STREQ(psx_current_preset(p.m), "Best") << "the left-out option is not asked";
    // With the launcher's list not offered, the runtime's own value decides: 4x matched Best, and
    // 2x matches neither preset.
    snprintf(p.display_option("video.internal_resolution")->value, 128, "2x");
    EXPECT_STREQ(psx_current_preset(p.m), "Custom");
}

// Only table entries with equal values in both presets are published, so nothing can tell the two
// apart. The tie goes to Faithful even straight after Best was applied.
TEST(PsxPresets, WhenBothPresetsSetTheSameValuesFaithfulWins) {
    Presets p;
    // With the launcher's list in place the resolution alone, 1080 against 1, would separate the
    // presets and there would be no tie.
    p.m->internal_resolution_offered = 0;
    std::vector<ZorvatLauncherCModOption> same;
    for (const PsxPresetValue& entry : kPsxPreset)
        if (!strcmp(entry.faithful, entry.best)) same.push_back(preset_option(p.fake, entry));
    p.set_display(same);
    psx_apply_preset(p.m, true);
    EXPECT_EQ(p.calls("feature_set_option").size(), 6u);
    EXPECT_STREQ(psx_current_preset(p.m), "Faithful");
}

// --- The pages drawn

TEST(PsxPages, TheCardsFillThreeColumnsFrom1500PixelsAndTwoFrom840) {
    Pages p;
    // The third argument is the option's group. It is not the display feature's own, so the option
    // gets a bordered heading instead of a place on one of the cards.
    ZorvatLauncherCModOption tone = option("video.tone_curve", "Tone curve", "Tone mapping");
    p.fake.options["display"].push_back(tone);
    p.fake.features.back().option_count++;
    struct Case {
        float width;
        int columns;
    };
    // The widths sit on both sides of each limit: 1500 gives three columns and 1499 two, 840 gives
    // two and 839 one.
    for (const Case& c : {Case{1500, 3}, Case{1499, 2}, Case{840, 2}, Case{839, 1}}) {
        // ImGui sizes auto-fitted children from what it measured in the frame before, so the
        // layout needs a few frames to settle before positions are read.
        p.ui.frames(3, p.page(1, c.width));
        ImGuiTable* table = last_table();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->ColumnsCount, c.columns) << c.width;
        ImGuiWindow *display = test::drawn_child("Display"), *image = test::drawn_child("Image"),
                    *effects = test::drawn_child("Effects"), *heading = test::drawn_child("Tone mapping");
        ASSERT_TRUE(display && image && effects && heading) << c.width;
        EXPECT_TRUE(display->Flags & ImGuiWindowFlags_ChildWindow);
        EXPECT_GT(heading->WindowBorderSize, 0) << "a bordered child per heading";
        if (c.columns == 3) {
            EXPECT_LT(display->Pos.x, image->Pos.x);
            EXPECT_LT(image->Pos.x, effects->Pos.x);
        } else if (c.columns == 2) {
            EXPECT_LT(display->Pos.x, image->Pos.x);
            // Equal x and a greater y: the right column stacks Image and Effects while Display has
            // the left one to itself.
            EXPECT_EQ(effects->Pos.x, image->Pos.x) << "the third card sits below the second";
            EXPECT_GT(effects->Pos.y, image->Pos.y);
        } else {
            EXPECT_EQ(image->Pos.x, display->Pos.x);
            EXPECT_EQ(effects->Pos.x, display->Pos.x);
        }
        // The first heading starts the next row.
        EXPECT_EQ(heading->Pos.x, display->Pos.x) << c.width;
        // The heading has to clear both columns. In the two-column layout Display ends the left
        // one and Effects the right one, so the lower of their bottom edges is the limit.
        EXPECT_GE(heading->Pos.y,
                  std::max(display->Pos.y + display->Size.y, effects->Pos.y + effects->Size.y))
            << c.width;
    }
    EXPECT_NE(p.ui.texts().find("Tone curve"), std::string::npos);
    // The flag is global, so leaving it on would carry the compact layout over to settings drawn
    // outside the table.
    EXPECT_FALSE(g_psx_compact_settings) << "set only while the table draws";
}

// Of the six options, A and E share "Zeta", which is listed once, and D adds "Alpha". B has no
// group, C is in the feature's own group "Runtime", and the hidden one adds no heading.
TEST(PsxPages, HeadingsAreTheForeignGroupsInTheOrderFirstMet) {
    Pages p;
    p.fake.features[0] = feature(kPsxSettingsPackage, "general", "General", "Runtime", 6);
    ZorvatLauncherCModOption hidden = option("audio.h", "H", "Hidden");
    hidden.hidden = 1;
    p.fake.options["general"] = {option("audio.a", "A", "Zeta"),    option("audio.b", "B"),
                                 option("audio.c", "C", "Runtime"), option("audio.d", "D", "Alpha"),
                                 option("audio.e", "E", "Zeta"),    hidden};
    EXPECT_EQ(psx_page_headings(p.m, "general"), (std::vector<std::string>{"Zeta", "Alpha"}));
    // No "pgxp" feature is published here, which gives an empty list and not an error.
    EXPECT_TRUE(psx_page_headings(p.m, "pgxp").empty());
    p.fake.clear_slot("feature_option_get");
    EXPECT_TRUE(psx_page_headings(p.m, "general").empty());
}

TEST(PsxPages, PgxpTuningGoesWhereTheRuntimeHasAPageForIt) {
    Pages p;
    // The option belongs to the display feature throughout the test; only the page that shows it
    // changes.
    p.fake.options["display"].push_back(option("video.pgxp_vertex_cache", "Vertex cache"));
    p.fake.features.back().option_count++;
    p.fake.features.push_back(feature("psx.enhancement.pgxp", "cpu", "Precise geometry add-on"));
    // An option of the general feature in the Image class belongs to no page.
    p.fake.options["general"] = {option("video.dithering", "Stray dithering")};
    p.fake.features[0].option_count = 1;

    // Without a "pgxp" feature there is no page for these rows, so the Display page has to take
    // both the tuning and the add-on or the player could not reach them.
    std::string display = p.texts_of(1);
    EXPECT_NE(display.find("PGXP tuning"), std::string::npos) << display;
    EXPECT_NE(display.find("Vertex cache"), std::string::npos);
    EXPECT_NE(display.find("Precise geometry add-on"), std::string::npos) << "in the display rows";
    // The display feature's option is drawn with its id as the label and the general one as "Stray
    // dithering", so the two can be told apart in the text.
    EXPECT_NE(display.find("video.dithering"), std::string::npos) << "the display feature's own";

    // This feature is the only thing added, and it alone moves the tuning and the add-on from the
    // Display page to the PGXP page.
    p.fake.features.push_back(feature(kPsxSettingsPackage, "pgxp", "PGXP", "", 1));
    p.fake.options["pgxp"] = {option("pgxp.mode", "Geometry mode")};
    display = p.texts_of(1);
    EXPECT_EQ(display.find("Vertex cache"), std::string::npos) << display;
    EXPECT_EQ(display.find("Precise geometry add-on"), std::string::npos);
    const std::string pgxp = p.texts_of(2);
    EXPECT_NE(pgxp.find("PGXP tuning"), std::string::npos) << pgxp;
    EXPECT_NE(pgxp.find("Vertex cache"), std::string::npos);
    EXPECT_NE(pgxp.find("Geometry mode"), std::string::npos);
    EXPECT_NE(pgxp.find("Precise geometry add-on"), std::string::npos) << "the PGXP CPU card";
    for (int page : {0, 1, 2})
        EXPECT_EQ(p.texts_of(page).find("Stray dithering"), std::string::npos) << page;
}

TEST(PsxPages, ThePresetRowNamesThePresetAndItsButtonsApplyIt) {
    Pages p;
    std::string texts = p.texts_of(1);
    EXPECT_NE(texts.find("Picture preset"), std::string::npos) << texts;
    EXPECT_NE(texts.find("Custom"), std::string::npos);
    // The rectangle is kept and clicked again in the second half, which relies on the row staying
    // in place when its buttons are greyed.
    const test::UiItem best = p.ui.item_labelled("Best", p.page(1, 1200));
    ASSERT_TRUE(best.found);
    p.ui.click(best.rect.GetCenter().x, best.rect.GetCenter().y);
    // ImGui handles a press and its release in separate frames, so the click takes effect only
    // while these frames are drawn.
    p.ui.frames(3, p.page(1, 1200));
    EXPECT_EQ(p.set_calls(), Presets::table(true));
    // The pointer still rests on the button after the click, which brings up the tooltip.
    EXPECT_NE(p.ui.texts().find("Faithful: native resolution, 4:3"), std::string::npos) << "its tooltip";

    // Not offered: the buttons do nothing, and the tooltip still shows.
    p.fake.log.clear();
    p.m->disc_verdict = 0;
    // The pointer leaves first and the tooltip is seen to go; otherwise the text found after the
    // second click could be left over from the first.
    p.ui.move(1, 1);
    p.ui.frames(2, p.page(1, 1200));
    EXPECT_EQ(p.ui.texts().find("Faithful: native resolution"), std::string::npos);
    p.ui.click(best.rect.GetCenter().x, best.rect.GetCenter().y);
    p.ui.frames(3, p.page(1, 1200));
    EXPECT_TRUE(p.calls("feature_set_option").empty());
    EXPECT_NE(p.ui.texts().find("Faithful: native resolution, 4:3"), std::string::npos) << p.ui.texts();
    // The options still hold Best's values, yet the name is "Custom", because no preset is
    // offered.
    EXPECT_NE(p.ui.texts().find("Custom"), std::string::npos);
}

// The tab bar: a PGXP tab only with the runtime's "pgxp" feature, and General again each time the view is
// entered, whichever tab the player left it on.
TEST(PsxPages, ThePgxpTabComesWithItsFeatureAndGeneralOpensTheView) {
    Pages p;
    const auto view = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("Settings", nullptr, ImGuiWindowFlags_NoDecoration);
        draw_settings(p.m, &p.theme);
        ImGui::End();
    };
    // Searches ImGui's tab bars by tab name, and with selected_only accepts just the tab in front.
    // The pointer leads into ImGui's own array, so use it before more frames are drawn.
    auto tab = [&](const char* name, bool selected_only) -> ImGuiTabItem* {
        for (int i = 0; i < GImGui->TabBars.GetMapSize(); ++i)
            if (ImGuiTabBar* bar = GImGui->TabBars.TryGetMapData(i))
                for (ImGuiTabItem& item : bar->Tabs)
                    if (!strcmp(bar->GetTabName(&item), name) &&
                        (!selected_only || item.ID == bar->SelectedTabId))
                        return &item;
        return nullptr;
    };
    p.ui.frames(3, view);
    EXPECT_EQ(tab("PGXP", false), nullptr);
    p.fake.features.push_back(feature(kPsxSettingsPackage, "pgxp", "PGXP", "", 1));
    p.fake.options["pgxp"] = {option("pgxp.mode", "Geometry mode")};
    p.ui.frames(3, view);
    ImGuiTabItem* pgxp = tab("PGXP", false);
    ASSERT_NE(pgxp, nullptr);
    ImGuiTabBar* bar = nullptr;
    // Empty slots of the pool give null and are passed over; the first live bar is taken, which is
    // right only while the view draws a single tab bar.
    for (int i = 0; i < GImGui->TabBars.GetMapSize() && !bar; ++i)
        bar = GImGui->TabBars.TryGetMapData(i);
    ASSERT_NE(bar, nullptr);
    // A tab's offset counts from the left edge of its bar. With a bar at 10, an offset of 120 and
    // a width of 60, the click lands at 10 + 120 + 30 = 160.
    p.ui.click(bar->BarRect.Min.x + pgxp->Offset + pgxp->Width / 2,
               (bar->BarRect.Min.y + bar->BarRect.Max.y) / 2);
    p.ui.frames(4, view);
    EXPECT_NE(tab("PGXP", true), nullptr);
    EXPECT_NE(p.ui.texts().find("Geometry mode"), std::string::npos) << p.ui.texts();
    // Frames without the settings view make the next draw count as entering it again.
    p.ui.frames(2, [] {}); // another view
    p.ui.frames(2, view);
    EXPECT_NE(tab("General", true), nullptr);
}

} // namespace
