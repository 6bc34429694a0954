// The Settings view's panels drawn offscreen over fake port descriptions: which rows a description switches
// on and in which order, what the rows store, and the shader presets read from a fixture tree.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/controllers/controllers.h"
#include "launcher/pages/settings/panel_registry.h"
#include "launcher/pages/settings/settings_panels.h"
#include "launcher/pages/settings/settings_view.h"
#include "launcher/run/launcher_run.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_ui_scale.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_port.h"
#include "tests/support/ui_fakes.h"
#include "tests/support/ui_harness.h"

namespace fs = std::filesystem;

namespace {

// What the program's bridge switches on for this game (ui/cyc_ui_launcher.cpp).
constexpr const char* kNesDescription = "system = nes\n"
                                        "players = 1\n"
                                        "integer_scale_offered = 1\n"
                                        "scaling_filter_offered = 1\n"
                                        "rewind_offered = 1\n"
                                        "vsync_offered = 1\n"
                                        "shader_offered = 1\n"
                                        "bindings_in_settings = 1\n";

// The "T " lines of a dump, in order.
std::vector<std::string> logged(const std::string& dump) {
    // Walks the dump line by line and keeps the ones that start with "T ", without those two
    // characters: "T Rewind [ ]\nI DISPLAY\n" gives the single entry "Rewind [ ]". Lines with
    // another mark, such as "I ", are dropped, so a test that needs them has to search the raw
    // dump.
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < dump.size()) {
        size_t end = dump.find('\n', at);
        // A last line without a newline ends where the dump ends. The step to end + 1 then passes
        // the size, and the loop stops.
        if (end == std::string::npos) end = dump.size();
        if (dump.compare(at, 2, "T ") == 0) lines.push_back(dump.substr(at + 2, end - at - 2));
        at = end + 1;
    }
    return lines;
}

// Whether a line of the log shows the text.
bool has_line(const std::vector<std::string>& lines, const std::string& text) {
    // The text may stand anywhere in the line, so a short text also matches inside a longer one.
    // Use has_row where the label itself has to be told apart from longer labels.
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Whether the line is the row of that label: the label, then its control ("Rewind [ ]", "VSync { On }"), or a
// checkbox before its visible label ("[ ] HD textures ...").
bool row_line(const std::string& line, const std::string& row) {
    // rfind with position 0 only tests the start of the line. What follows the label must be
    // nothing or the opening of a control, so "Rewind" does not match "Rewind buffer [ ... ]",
    // whose rest starts with " buffer".
    if (line.rfind(row, 0) == 0) {
        const std::string rest = line.substr(row.size());
        return rest.empty() || rest.rfind(" [", 0) == 0 || rest.rfind(" {", 0) == 0;
    }
    // The checkbox form is a plain prefix test, because such a line goes on after the label with
    // other text, for example a folder name. A label that starts with another row's label would
    // match here too.
    return line.rfind("[ ] " + row, 0) == 0 || line.rfind("[x] " + row, 0) == 0;
}

// Fails the test unless the rows come in this order (other lines between them).
void expect_rows(const std::vector<std::string>& lines, std::initializer_list<const char*> rows,
                 const std::string& dump) {
    // The position moves only forward through the log and is shared by all the rows, which is what
    // makes this a check of the order. A row that stands earlier than the one before it is not
    // found again and is reported as missing.
    size_t at = 0;
    for (const char* row : rows) {
        while (at < lines.size() && !row_line(lines[at], row))
            ++at;
        // A failed ASSERT leaves only this helper, not the test that called it. The caller goes on
        // with its own checks, and the test still counts as failed.
        ASSERT_LT(at, lines.size()) << row << " missing or out of order in\n" << dump;
        // Stepping past the matched line keeps one line from serving two rows, so a label listed
        // twice needs two lines.
        ++at;
    }
}

// Matches whole row labels through row_line. That makes it usable for absence checks, where a
// plain text search could hit an unrelated line.
bool has_row(const std::vector<std::string>& lines, const std::string& row) {
    for (const std::string& line : lines)
        if (row_line(line, row)) return true;
    return false;
}

// A feature of a fake provider that forces VSync off while enabled.
ZorvatLauncherCModFeature vsync_feature(const char* name) {
    // Value initialisation zeroes the fields not set below, and snprintf cuts the texts to their
    // fields and always ends them with a zero.
    ZorvatLauncherCModFeature f{};
    snprintf(f.package_id, sizeof f.package_id, "%s", "fast.pack");
    snprintf(f.feature_id, sizeof f.feature_id, "%s", "no-vsync");
    snprintf(f.feature_name, sizeof f.feature_name, "%s", name);
    f.enabled = 1;
    f.forces_vsync_off = 1;
    return f;
}

// Base of the panel fixtures. Its helpers return draw functions instead of drawing, because the
// harness runs the same function again for every frame, and item lookups need one as well. Those
// functions hold the model by plain pointer, so a test must keep its model alive as long as it
// uses them. GoogleTest makes a new fixture, and with it a new harness, for each test.
class SettingsPanels : public testing::Test {
protected:
    // The theme is that of "nes" for every test here, including those whose description names
    // another system.
    SettingsPanels() { launcher_theme_for_game(&theme, "nes"); }

    // The Settings view in a body of `width`, as the launcher gives it.
    std::function<void()> view(LauncherModel* m, float width = 1100) {
        // The outer window keeps its size of 1280 by 800; `width` only sets the child the panels
        // are laid out in. EndChild and End are called whatever the Begin calls returned, as ImGui
        // requires.
        return [this, m, width] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(1280, 800));
            ImGui::Begin("Panels test", nullptr, ImGuiWindowFlags_NoDecoration);
            ImGui::BeginChild("body", ImVec2(width, 780), false);
            draw_settings(m, &theme);
            ImGui::EndChild();
            ImGui::End();
        };
    }
    // One draw function alone, in a window of its own.
    std::function<void()> alone(const std::function<void()>& draw, float width = 560) {
        // The draw function is copied into the result. Callers pass temporaries, and a reference
        // would dangle by the time the harness runs the frame.
        return [draw, width] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(width, 800));
            ImGui::Begin("Panel", nullptr, ImGuiWindowFlags_NoDecoration);
            draw();
            ImGui::End();
        };
    }
    std::function<void()> display(LauncherModel* m) {
        return alone([this, m] { draw_display_controls(m, &theme); });
    }
    // An item of the "Panel" window under the ids the rows push.
    test::UiItem item(std::initializer_list<const char*> ids, const std::function<void()>& draw) {
        // ImGui knows the window only after a frame has drawn it, so draw at least one frame
        // through alone() before looking an item up. Without the window the result is an empty
        // item, which the tests catch through its `found` field.
        ImGuiWindow* w = ImGui::FindWindowByName("Panel");
        if (!w) return {};
        // Rebuilds the id as ImGui does: each part is hashed with the id so far as its seed,
        // starting at the window's own id. So {"Rewind buffer", "###cycle"} stands for a
        // "###cycle" item drawn while "Rewind buffer" is pushed. A part missing or out of order
        // gives another id, and the item is not found.
        ImGuiID id = w->ID;
        for (const char* part : ids)
            id = ImHashStr(part, 0, id);
        return ui.item_in(w, id, draw);
    }
    // Parks the mouse in the last pixel of the 1280 by 800 screen, which lies outside the windows
    // made by alone(), and draws two frames there. This takes hover colours and tooltips off the
    // panel before a pixel or the log is read.
    void away(const std::function<void()>& draw) {
        ui.move(1279, 799);
        ui.frames(2, draw);
    }

    // Declared before the theme, so the harness is already there when the constructor body fills
    // the theme in.
    test::UiHarness ui{test::UiMode::Offscreen, 1280, 800};
    LauncherTheme theme;
};

// --- Video

TEST_F(SettingsPanels, TheNesDescriptionShowsItsNineVideoRowsInOrder) {
    // The port is declared before the model made from it, so it is destroyed after the model. The
    // other tests keep the same order.
    test::FakePort port(kNesDescription);
    test::PortModel m(port);
    ui.frames(3, view(m.get()));
    const std::string dump = ui.dump();
    const std::vector<std::string> lines = logged(dump);
    expect_rows(lines,
                {"Window scale", "Integer scaling", "Fullscreen", "Scaling filter", "Shader", "VSync",
                 "Rewind", "Rewind buffer", "Rewind interval"},
                dump);
    // The section title is logged on an "I " line, which logged() drops, so it is looked for in
    // the raw dump.
    EXPECT_NE(dump.find("I DISPLAY\n"), std::string::npos) << dump;
    for (const char* absent : {"Linear filtering", "Frame blending", "Run-ahead", "Renderer", "Aspect ratio",
                               "HD textures", "Window size", "Sample rate"})
        EXPECT_FALSE(has_row(lines, absent)) << absent;
    EXPECT_NE(test::drawn_child("disp"), nullptr);
}

// A stored scale the list does not hold stays as stored until the player picks one: 0 reads "1x", and 8
// (which the in-game menu allows) reads "8x".
TEST_F(SettingsPanels, AWindowScaleOutsideTheListIsShownAndKeptUntilOneIsPicked) {
    test::FakePort port(std::string(kNesDescription) + "settings.window_scale = 0\n");
    test::PortModel m(port);
    // The test proves something only if the model really starts with 0, a value the list does not
    // hold. One frame is then drawn, and the value must still be 0: showing "1x" may not write 1.
    ASSERT_EQ(m->settings.window_scale, 0);
    ui.frame(display(m.get()));
    EXPECT_EQ(m->settings.window_scale, 0);
    EXPECT_TRUE(has_line(logged(ui.dump()), "Window scale { 1x }")) << ui.dump();
    m->settings.window_scale = 8;
    ui.frames(3, display(m.get()));
    EXPECT_EQ(m->settings.window_scale, 8);
    EXPECT_TRUE(has_line(logged(ui.dump()), "Window scale { 8x }")) << ui.dump();
    // The entry can be looked up only once the list is open, so the combo is clicked first and a
    // few frames are drawn. Picking "3x" is the first step in this test that lets the panel change
    // the stored 8.
    const test::UiItem combo = item({"##window_scale"}, display(m.get()));
    ASSERT_TRUE(combo.found);
    ui.click(combo.rect.GetCenter().x, combo.rect.GetCenter().y);
    ui.frames(3, display(m.get()));
    const test::UiItem three = ui.item_labelled("3x", display(m.get()));
    ASSERT_TRUE(three.found) << ui.texts();
    ui.click(three.rect.GetCenter().x, three.rect.GetCenter().y);
    ui.frames(3, display(m.get()));
    EXPECT_EQ(m->settings.window_scale, 3);
}

TEST_F(SettingsPanels, InFullscreenTheScaleComboIsDisabledAndStillExplainsItself) {
    test::FakePort port(kNesDescription);
    test::PortModel m(port);
    // The combo's place is measured while still windowed. Fullscreen is switched on afterwards,
    // and the mouse then goes to that same place.
    m->settings.window_scale = 2;
    ui.frames(2, display(m.get()));
    const test::UiItem combo = item({"##window_scale"}, display(m.get()));
    ASSERT_TRUE(combo.found);
    m->settings.fullscreen = 1;
    ui.move(combo.rect.GetCenter().x, combo.rect.GetCenter().y);
    ui.frames(40, display(m.get()));
    // (The harness's log misses a frame with a tooltip: the text asked for and the tooltip window tell.)
    EXPECT_NE(ui.dump().find("I Window scale applies to windowed mode only.\n"), std::string::npos)
        << ui.dump();
    // ImGui keeps the record of a window after it has closed, so finding the tooltip by name is
    // not enough. WasActive tells whether it was really in use.
    ImGuiWindow* tooltip = ImGui::FindWindowByName("##Tooltip_00");
    EXPECT_TRUE(tooltip && tooltip->WasActive);
    ui.click(combo.rect.GetCenter().x, combo.rect.GetCenter().y);
    ui.frames(3, display(m.get()));
    // The stored scale is 2, so a "6x" on the screen would come from the entries of an opened
    // list.
    EXPECT_EQ(ui.texts().find("6x"), std::string::npos) << "the disabled combo opened: " << ui.texts();
    m->settings.window_scale = 5;
    ui.frame(display(m.get()));
    EXPECT_EQ(m->settings.window_scale, 5); // the model ignores the scale in fullscreen
}

TEST_F(SettingsPanels, AModForcingVsyncOffReplacesTheRowInBothLayouts) {
    struct Case {
        const char* what;
        const char* description;
        const char* usual_id; // the row the mod replaces
    };
    // The first description offers the shader and rewind too and gets the full layout; the second
    // leaves them out and gets the compact one. The two layouts draw VSync under different ids, so
    // each case names the id that has to be gone.
    const Case cases[] = {
        {"full", kNesDescription, "##vsync_mode"},
        {"compact", "system = nes\nvsync_offered = 1\ninteger_scale_offered = 1\n", "##vsync"},
    };
    for (const Case& c : cases) {
        test::FakePort port(std::string(c.description) + "mod_provider = fake port\n");
        // The feature is put into the fake provider before the model is made, so that the first
        // frame already finds VSync forced off.
        port.mods->features.push_back(vsync_feature("Turbo Presenter"));
        test::PortModel m(port);
        ui.frames(2, display(m.get()));
        const std::vector<std::string> lines = logged(ui.dump());
        EXPECT_TRUE(has_line(lines, "Off while this mod is on: Turbo Presenter")) << c.what << "\n"
                                                                                  << ui.dump();
        EXPECT_TRUE(has_line(lines, "VSync { Off }")) << c.what;
        EXPECT_TRUE(item({"##vsync_overridden"}, display(m.get())).visible) << c.what;
        EXPECT_FALSE(item({c.usual_id}, display(m.get())).found) << c.what;
        // The combo cannot be opened.
        m->settings.vsync = 1;
        // The stored value was set to 1 although the row reads "Off". Neither the drawing nor the
        // click may change it, because the mod replaces only what is shown and the player's own
        // choice must still be there afterwards.
        const test::UiItem combo = item({"##vsync_overridden"}, display(m.get()));
        ui.click(combo.rect.GetCenter().x, combo.rect.GetCenter().y);
        ui.frames(3, display(m.get()));
        EXPECT_FALSE(has_line(logged(ui.dump()), "Adaptive")) << c.what;
        EXPECT_EQ(m->settings.vsync, 1) << c.what;
    }
}

// Rewind and the shader are the offers left out compared with the full layout. The compact one
// also has another order, with "Fullscreen" before "Integer scaling".
TEST_F(SettingsPanels, VsyncIntegerScalingAndTheFilterAloneGiveTheCompactLayout) {
    test::FakePort port(
        "system = nes\nvsync_offered = 1\ninteger_scale_offered = 1\nscaling_filter_offered = 1\n");
    test::PortModel m(port);
    m->settings.vsync = 1;
    ui.frames(2, display(m.get()));
    const std::vector<std::string> lines = logged(ui.dump());
    EXPECT_FALSE(has_row(lines, "Rewind"));
    // The id tells the layouts apart: "##vsync" is the compact checkbox, "##vsync_mode" the row of
    // the full layout. Only one of them may exist at a time.
    const test::UiItem box = item({"##vsync"}, display(m.get()));
    ASSERT_TRUE(box.found) << ui.dump();
    EXPECT_FALSE(item({"##vsync_mode"}, display(m.get())).found);
    // Compact order: Window scale, Fullscreen, Integer scaling, Scaling filter, VSync.
    expect_rows(lines, {"Window scale", "Fullscreen", "Integer scaling", "Scaling filter", "VSync"},
                ui.dump());
    away(display(m.get()));
    ui.click(box.rect.GetCenter().x, box.rect.GetCenter().y);
    ui.frames(3, display(m.get()));
    // The checkbox switches the stored value between 1 and 2, not between 1 and 0. Starting at 1,
    // the first click stores 2 and the second stores 1 again.
    EXPECT_EQ(m->settings.vsync, 2);
    ui.click(box.rect.GetCenter().x, box.rect.GetCenter().y);
    ui.frames(3, display(m.get()));
    EXPECT_EQ(m->settings.vsync, 1);
}

// The frame in which the box is unticked already draws the two cycles disabled (faded).
TEST_F(SettingsPanels, UntickingRewindDisablesItsTwoCyclesInTheSameFrame) {
    test::FakePort port(kNesDescription);
    test::PortModel m(port);
    m->settings.rewind_enabled = 1;
    ui.frames(2, display(m.get()));
    const test::UiItem box = item({"##rewind_enabled"}, display(m.get()));
    const test::UiItem buffer = item({"Rewind buffer", "###cycle"}, display(m.get()));
    ASSERT_TRUE(box.found && buffer.found);
    away(display(m.get()));
    // A point three pixels inside the left edge of the cycle, at half its height. The test
    // compares the colour of this one pixel, so it has to lie on the control itself.
    const int x = int(buffer.rect.Min.x + 3), y = int(buffer.rect.GetCenter().y);
    // The reference colour is taken with the mouse away, so that a hover highlight is not mistaken
    // for the enabled look.
    const uint32_t enabled = ui.frame_and_capture(display(m.get())).pixel(x, y);
    ui.click(box.rect.GetCenter().x, box.rect.GetCenter().y);
    bool seen = false;
    // The click may take some frames to reach the setting, so up to six are captured one at a
    // time. Frames in which rewind is still on are skipped, and the first with it off is compared.
    // Drawing several frames at once would miss the very frame this test is about.
    for (int i = 0; i < 6 && !seen; ++i) {
        const test::UiCapture shot = ui.frame_and_capture(display(m.get()));
        if (m->settings.rewind_enabled) continue;
        seen = true;
        EXPECT_NE(shot.pixel(x, y), enabled) << "the cycles were still enabled in the frame of the click";
    }
    // If the click never reached the box, the loop compared nothing. This keeps the test from
    // passing in that case.
    ASSERT_TRUE(seen);
    // And a press on a disabled cycle changes nothing.
    const int depth = m->settings.rewind_depth;
    away(display(m.get()));
    ui.click(buffer.rect.GetCenter().x, buffer.rect.GetCenter().y);
    ui.frames(3, display(m.get()));
    EXPECT_EQ(m->settings.rewind_depth, depth);
}

TEST_F(SettingsPanels, FmvFilteringWithAntialiasingOffShowsADisabledNearest) {
    test::FakePort port("system = nes\nfmv_filter_offered = 1\nmodel_switch = antialiasing_offered\n");
    test::PortModel m(port);
    m->settings.anti_aliasing = 0;
    // With antialiasing at 0 the row reads "Nearest" while the 4 stays stored. That shows at the
    // end of the test: once antialiasing is on, the row reads "Bicubic" without anyone having
    // picked it.
    m->settings.fmv_filter = 4; // bicubic stored
    ui.frames(2, display(m.get()));
    std::vector<std::string> lines = logged(ui.dump());
    EXPECT_TRUE(has_line(lines, "FMV filtering [ Nearest ]")) << ui.dump();
    const test::UiItem aa = item({"antialiasing", "###cycle"}, display(m.get()));
    ASSERT_TRUE(aa.found);
    away(display(m.get()));
    ui.click(aa.rect.GetCenter().x, aa.rect.GetCenter().y);
    ui.frames(3, display(m.get()));
    // One press takes antialiasing from 0 straight to 2; the cycle does not pass through 1.
    EXPECT_EQ(m->settings.anti_aliasing, 2);
    lines = logged(ui.dump());
    EXPECT_TRUE(has_line(lines, "FMV filtering [ Bicubic ]")) << ui.dump();
}

// Each switch brings its own row, in the full layout's order.
TEST_F(SettingsPanels, TheFullLayoutListsEveryOfferedRowInItsOrder) {
    // Switches nearly every row on at once, so one pass through the log checks their order. The
    // window size row stands in the place of "Window scale", which must therefore be absent.
    test::FakePort port(
        "system = nes\nwindow_size_offered = 1\ninteger_scale_offered = 1\naspect_bits = 2\n"
        "scaling_filter_offered = 1\nframe_blend_offered = 1\nfmv_filter_offered = 1\n"
        "affine_filter_offered = 1\nshader_offered = 1\nscanlines_offered = 1\nvsync_offered = 1\n"
        "rewind_offered = 1\nrun_ahead_offered = 1\nhdpack_offered = 1\n"
        "model_switch = antialiasing_offered\nmodel_switch = skip_fmv_offered\n"
        "model_switch = aspect_experimental\n");
    test::PortModel m(port);
    ui.frames(2, display(m.get()));
    const std::vector<std::string> lines = logged(ui.dump());
    expect_rows(lines,
                {"Window size", "Integer scaling", "Fullscreen", "Aspect ratio", "Scaling filter",
                 "Frame blending", "Antialiasing", "FMV filtering", "Affine background smoothing", "Shader",
                 "Scanlines", "VSync", "Skip FMVs", "Rewind", "Run-ahead", "HD textures"},
                ui.dump());
    // The mark set by aspect_experimental is logged on the same line as the row's control, so
    // label, value and mark are checked as one text.
    EXPECT_TRUE(has_line(lines, "Aspect ratio [ 4:3 (Native) ] EXPERIMENTAL"));
    EXPECT_FALSE(has_row(lines, "Window scale"));
    EXPECT_TRUE(has_line(lines, "(none selected)"));
    EXPECT_TRUE(panel_video_optional_rows(m.get()));
}

// --- Shader presets, over one tree for the whole run (the presets folder is taken once)

class ShaderTree : public testing::Environment {
public:
    // A static inside a function exists from its first use, whatever the order of initialisation
    // between files. The reference lets SetUp assign the folder, while the tests reach the path
    // without holding the environment object.
    static fs::path& base() {
        static fs::path path;
        return path;
    }
    static fs::path shaders() { return base() / "assets" / "shaders"; }
    static void write(const fs::path& relative) {
        // An output stream does not create folders, so the parents are made first. The stream in
        // the next statement is a temporary and closes at its end, so the file is complete when
        // write() returns.
        fs::create_directories((shaders() / relative).parent_path());
        std::ofstream(shaders() / relative) << "// shader\n";
    }
    // Five of these files are presets: the two below "crt" and "deep/er", "A.GLSL", whose ending
    // is in capitals, and the pair "crt_a.glsl" and "crt-a.glslp", which get the same label. The
    // others must be skipped, for a part that starts with "_" or "." or for the ending ".txt".
    static void fill() {
        for (const char* file :
             {"crt/easy-mode.glslp", "_old/test.glsl", ".hidden.glslp", "x/.git/a.glsl", "A.GLSL",
              "crt_a.glsl", "crt-a.glslp", "notes.txt", "deep/er/sharp-bilinear.glsl"})
            write(file);
        fs::create_directories(base() / "elsewhere");
        std::ofstream(base() / "elsewhere" / "b.glsl") << "// outside\n";
        // The link leads to a folder that holds a shader, and no label for that shader is
        // expected, so linked folders must not be followed. Creating the link throws when "linked"
        // already exists, so fill() may run again only after the shaders folder has been removed.
        fs::create_directory_symlink(base() / "elsewhere", shaders() / "linked");
    }
    void SetUp() override {
        // mkdtemp writes the final name into the array it is given, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/shader_tree.XXXXXX";
        base() = mkdtemp(pattern);
        fill();
        // Points the launcher's asset lookup at the fixture tree. This happens before the first
        // test runs, because the presets folder is taken once and a later change would come too
        // late.
        s_assets_directory = (base() / "assets").string();
    }
    void TearDown() override {
        // With an error code remove_all does not throw, so a failed clean-up does not disturb the
        // run. It removes a link itself and does not go into the folder it leads to.
        std::error_code ec;
        fs::remove_all(base(), ec);
    }
};
// Registers the tree during static initialisation, before the tests are run. GoogleTest takes
// ownership of the object and deletes it, so nothing here may do so.
const testing::Environment* const kShaderTree = testing::AddGlobalTestEnvironment(new ShaderTree);

std::vector<std::string> preset_labels() {
    // Reads the folder again into the global g_shader_presets before copying the labels. Callers
    // rely on this side effect when they look at the entries' paths afterwards.
    refresh_shader_presets();
    std::vector<std::string> labels;
    for (const ShaderPresetEntry& preset : g_shader_presets)
        labels.push_back(preset.label);
    return labels;
}

TEST(ShaderPresets, TheTreeListsItsPresetsByNameAndSkipsHiddenParts) {
    EXPECT_EQ(shader_presets_root(), (ShaderTree::shaders()).string());
    const std::vector<std::string> labels = preset_labels();
    // Byte order; the two "Crt A" come in either order.
    const std::vector<std::string> expected = {"A", "Crt A", "Crt A", "Crt Easy Mode",
                                               "Deep Er Sharp Bilinear"};
    EXPECT_EQ(labels, expected);
    for (const ShaderPresetEntry& preset : g_shader_presets) {
        EXPECT_EQ(preset.path.find('\\'), std::string::npos);
        // The slash after the root matters: without it, a sibling folder whose name merely starts
        // the same way would pass as well.
        EXPECT_EQ(preset.path.rfind(ShaderTree::shaders().string() + "/", 0), 0u) << preset.path;
    }
    // A file added shows at the next refresh, a removed one goes.
    ShaderTree::write("new-one.glsl");
    EXPECT_EQ(preset_labels().size(), expected.size() + 1);
    fs::remove(ShaderTree::shaders() / "new-one.glsl");
    EXPECT_EQ(preset_labels(), expected);
}

TEST(ShaderPresets, AStoredPathMatchesThePresetFileHoweverItIsWritten) {
    const std::string preset = (ShaderTree::shaders() / "crt" / "easy-mode.glslp").string();
    const fs::path here = fs::current_path();
    // The working folder belongs to the whole process and is put back below. The checks in between
    // are EXPECTs, so a failing one does not leave the test before that happens.
    fs::current_path(ShaderTree::base());
    EXPECT_TRUE(shader_path_matches(preset, "assets/shaders/crt/easy-mode.glslp"));
    EXPECT_TRUE(shader_path_matches(preset, "assets/shaders/crt/../crt/easy-mode.glslp"));
    fs::current_path(here);
    EXPECT_TRUE(shader_path_matches(preset, "assets/shaders/crt/easy-mode.glslp")); // through asset()
    EXPECT_TRUE(shader_path_matches(preset, preset.c_str()));
    EXPECT_FALSE(shader_path_matches(preset, ""));
    EXPECT_FALSE(shader_path_matches(preset, nullptr));
    // A real shader file outside the preset's folder does not match, and neither does a path below
    // the folder that names no file.
    EXPECT_FALSE(shader_path_matches(preset, (ShaderTree::base() / "elsewhere" / "b.glsl").c_str()));
    EXPECT_FALSE(shader_path_matches(preset, "assets/shaders/crt/missing.glslp"));
}

// Adds the shader row's own steps: combo() finds the closed combo, choose() opens it and picks an
// entry, and entries() and preview() read the result back from the last dump. The helpers draw the
// row alone, so nothing else in the log starts with "Shader { ".
class ShaderRow : public SettingsPanels {
protected:
    std::function<void()> row(LauncherModel* m) {
        return alone([this, m] { draw_shader_row(m, &theme); });
    }
    test::UiItem combo(LauncherModel* m) {
        ui.frames(2, row(m));
        return item({"##shader_preset"}, row(m));
    }
    // The entries of the open list: the lines between the row's own and its buttons'.
    std::vector<std::string> entries() {
        // The entries are logged after the row's own line and before its buttons. The flag is set
        // after the push, so the "Shader { ... }" line stays out, and "[ Browse ]" ends the list.
        // The lines "Shader { None }", "None", "A", "[ Browse ]" give "None" and "A".
        std::vector<std::string> list;
        bool in = false;
        for (const std::string& line : logged(ui.dump())) {
            if (line.rfind("[ Browse ]", 0) == 0) break;
            if (in) list.push_back(line);
            if (line.rfind("Shader { ", 0) == 0) in = true;
        }
        return list;
    }
    // Opens the list and picks the entry of that label.
    void choose(LauncherModel* m, const std::string& label) {
        const test::UiItem c = combo(m);
        ASSERT_TRUE(c.found);
        ui.click(c.rect.GetCenter().x, c.rect.GetCenter().y);
        ui.frames(3, row(m));
        // ImGui names the popup of a first-level combo "##Combo_00". As its record outlives the
        // popup, WasActive is checked too, or a list closed earlier would pass for an open one.
        ImGuiWindow* popup = ImGui::FindWindowByName("##Combo_00");
        ASSERT_TRUE(popup && popup->WasActive);
        // The index has to be an int. It is hashed byte by byte as a pushed int id would be, and a
        // counter of another size would give ids that no entry has.
        for (int i = 0; i < int(g_shader_presets.size()); ++i) {
            if (g_shader_presets[size_t(i)].label != label) continue;
            // An entry's id is made of its index and then its label, seeded with the popup's id.
            // The index keeps two entries with the same label apart, such as the two "Crt A"; of
            // such a pair this loop picks the first.
            const ImGuiID id = ImHashStr(label.c_str(), 0, ImHashData(&i, sizeof i, popup->ID));
            const test::UiItem entry = ui.item_in(popup, id, row(m));
            ASSERT_TRUE(entry.found) << label;
            ui.click(entry.rect.GetCenter().x, entry.rect.GetCenter().y);
            ui.frames(3, row(m));
            return;
        }
        FAIL() << "no preset " << label;
    }
    // The mouse is moved away first, because the log misses a frame with a tooltip. "Shader { " is
    // nine characters long, so for "Shader { None }" the " }" is found at 13 and the 4 characters
    // from position 9 are "None".
    std::string preview(LauncherModel* m) {
        away(row(m));
        for (const std::string& line : logged(ui.dump()))
            if (line.rfind("Shader { ", 0) == 0) return line.substr(9, line.find(" }") - 9);
        return "?";
    }
};

TEST_F(ShaderRow, StoredPathsSelectTheirPresetAndAFileOutsideIsCustom) {
    test::FakePort port(kNesDescription);
    test::PortModel m(port);
    const std::string preset = (ShaderTree::shaders() / "crt" / "easy-mode.glslp").string();
    struct Case {
        std::string stored, shown;
    };
    // The same preset is stored once relative to the assets and once as a full path, and both must
    // show its label. The order matters: the last case leaves the outside file stored, and the
    // open list checked below needs it for its "Custom" entry.
    const Case cases[] = {
        {"", "None"},
        {"assets/shaders/crt/easy-mode.glslp", "Crt Easy Mode"},
        {preset, "Crt Easy Mode"},
        {(ShaderTree::base() / "elsewhere" / "b.glsl").string(), "Custom"},
    };
    for (const Case& c : cases) {
        snprintf(m->settings.shader_path, sizeof m->settings.shader_path, "%s", c.stored.c_str());
        EXPECT_EQ(preview(m.get()), c.shown) << c.stored;
    }
    // The open list ends with a disabled, selected "Custom" for the file outside.
    const test::UiItem c = combo(m.get());
    ui.click(c.rect.GetCenter().x, c.rect.GetCenter().y);
    ui.frames(3, row(m.get()));
    const std::vector<std::string> expected = {
        "None", "A", "Crt A", "Crt A", "Crt Easy Mode", "Deep Er Sharp Bilinear", "Custom"};
    EXPECT_EQ(entries(), expected) << ui.dump();
}

TEST_F(ShaderRow, ChoosingAPresetStoresItUnderAssetsForThisGameAndFromTheWorkingFolderElsewhere) {
    {
        test::FakePort port(kNesDescription);
        test::PortModel m(port);
        // The working folder is not the tree's here, yet the stored path starts with "assets/":
        // for this game it is written relative to the assets and not to where the program runs.
        // Choosing a preset also sets output_method to 2.
        choose(m.get(), "Crt Easy Mode");
        EXPECT_STREQ(m->settings.shader_path, "assets/shaders/crt/easy-mode.glslp");
        EXPECT_EQ(m->settings.output_method, 2);
        EXPECT_EQ(preview(m.get()), "Crt Easy Mode");
    }
    {
        test::FakePort port("system = genesis\nshader_offered = 1\n");
        test::PortModel m(port);
        const fs::path here = fs::current_path();
        // For the other system the path is stored relative to the working folder. With the tree's
        // base as that folder the result is a short, known text. choose() can fail only within
        // itself, so the folder is put back in any case.
        fs::current_path(ShaderTree::base());
        choose(m.get(), "Deep Er Sharp Bilinear");
        fs::current_path(here);
        EXPECT_STREQ(m->settings.shader_path, "assets/shaders/deep/er/sharp-bilinear.glsl");
        // Back in the usual folder the same rule gives a path that depends on where the tests run.
        // The expected text is therefore computed here, with forward slashes on every platform.
        const std::string preset = (ShaderTree::shaders() / "A.GLSL").string();
        EXPECT_EQ(shader_stored_path(m.get(), preset),
                  fs::relative(preset, fs::current_path()).generic_string());
    }
}

TEST_F(ShaderRow, BrowseStoresTheChosenFileAndClearForgetsIt) {
    test::FakePort port(kNesDescription);
    test::PortModel m(port);
    test::FakeFileDialogs dialogs;
    // The answer has to be queued before the click, since the fake dialog replies at once instead
    // of waiting for a user.
    dialogs.answer("/somewhere/else/mine.glslp");
    ui.frames(2, row(m.get()));
    const test::UiItem browse = item({"Browse"}, row(m.get()));
    ASSERT_TRUE(browse.found);
    ui.click(browse.rect.GetCenter().x, browse.rect.GetCenter().y);
    ui.frames(3, row(m.get()));
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, "Select GLSL shader");
    EXPECT_EQ(dialogs.calls()[0].patterns, (std::vector<std::string>{"*.glsl", "*.glslp"}));
    EXPECT_EQ(dialogs.calls()[0].label, "GLSL shader (.glsl .glslp)");
    EXPECT_STREQ(m->settings.shader_path, "/somewhere/else/mine.glslp");
    // The file lies outside the presets folder and matches no entry, so the row shows "Custom"
    // while the full path is stored unchanged.
    EXPECT_EQ(preview(m.get()), "Custom");
    const test::UiItem clear = item({"Clear"}, row(m.get()));
    ASSERT_TRUE(clear.found);
    ui.click(clear.rect.GetCenter().x, clear.rect.GetCenter().y);
    ui.frames(3, row(m.get()));
    EXPECT_STREQ(m->settings.shader_path, "");
}

// Without the folder only "None" is offered; "Folder" makes it and opens it in the desktop's file viewer.
TEST_F(ShaderRow, WithoutTheFolderOnlyNoneIsListedAndFolderCreatesIt) {
    test::FakePort port(kNesDescription);
    test::PortModel m(port);
    // Removes the folder that all shader tests share. The end of this test has to build it again.
    fs::remove_all(ShaderTree::shaders());
    const test::UiItem c = combo(m.get());
    ui.click(c.rect.GetCenter().x, c.rect.GetCenter().y);
    ui.frames(3, row(m.get()));
    EXPECT_TRUE(g_shader_presets.empty());
    EXPECT_EQ(entries(), std::vector<std::string>{"None"}) << ui.dump();
    // Closes the open list first. ImGui uses a click outside a popup to close it, so the button
    // below might otherwise never get the press.
    ui.key(SDL_SCANCODE_ESCAPE);
    ui.frames(3, row(m.get()));
    // Made before the click, so that the opened address is recorded here and can be checked.
    test::RecordingUrlOpener opener;
    const test::UiItem folder = item({"Folder"}, row(m.get()));
    ASSERT_TRUE(folder.found);
    ui.click(folder.rect.GetCenter().x, folder.rect.GetCenter().y);
    ui.frames(3, row(m.get()));
    EXPECT_TRUE(fs::is_directory(ShaderTree::shaders()));
    ASSERT_EQ(opener.urls().size(), 1u);
    EXPECT_EQ(opener.urls()[0].rfind("file://", 0), 0u) << opener.urls()[0];
    EXPECT_NE(opener.urls()[0].find("/assets/shaders"), std::string::npos) << opener.urls()[0];
    // The button has left an empty folder. It is removed and the whole tree built again, so that
    // tests running later find the files they expect.
    fs::remove_all(ShaderTree::shaders());
    ShaderTree::fill();
}

// Paths from the settings are shown as they are, never read as formats.
TEST_F(SettingsPanels, FolderPathsAreDrawnAsData) {
    test::FakePort port("system = nes\nhdpack_offered = 1\nrewind_offered = 1\n");
    test::PortModel m(port);
    // The path is passed as an argument to "%s", so it reaches the setting letter by letter. The
    // row shows only its last part, "100%s%d%n", and the percent signs must come through
    // untouched.
    snprintf(m->settings.hdpack_dir, sizeof m->settings.hdpack_dir, "%s", "/packs/100%s%d%n");
    ui.frames(2, display(m.get()));
    EXPECT_TRUE(has_line(logged(ui.dump()), "HD textures 100%s%d%n")) << ui.dump();
}

// --- Audio

class AudioPanel : public SettingsPanels {
protected:
    std::function<void()> audio(LauncherModel* m) {
        return alone([this, m] { draw_audio_controls(m, &theme); });
    }
    // Draws first so that the window and the button exist, then leaves the panel so that the press
    // starts without an old hover. The button's place is looked up again on each call, because the
    // texts before it can change the layout.
    void press(LauncherModel* m, std::initializer_list<const char*> ids) {
        ui.frames(2, audio(m));
        const test::UiItem button = item(ids, audio(m));
        ASSERT_TRUE(button.found);
        away(audio(m));
        ui.click(button.rect.GetCenter().x, button.rect.GetCenter().y);
        ui.frames(3, audio(m));
    }
};

TEST_F(AudioPanel, TheNesPanelShowsOnlyTheVolumeAndOtherConsolesTheSampleRate) {
    {
        // A rate is stored although this system has no row for it, so the missing row comes from
        // the system and not from an empty setting.
        test::FakePort port(std::string(kNesDescription) + "settings.audio_rate = 48000\n");
        test::PortModel m(port);
        ui.frames(3, view(m.get()));
        const std::string dump = ui.dump();
        EXPECT_NE(dump.find("I AUDIO\n"), std::string::npos) << dump;
        const std::vector<std::string> lines = logged(dump);
        EXPECT_TRUE(has_line(lines, "Volume [ - ]")) << dump;
        EXPECT_FALSE(has_line(lines, "Sample rate"));
        EXPECT_FALSE(panel_audio_optional_rows(m.get()));
        ImGuiWindow* box = test::drawn_child("set_r");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Size.y, 240); // the short box of two columns
    }
    {
        test::FakePort port("system = genesis\nsettings.audio_rate = 44100\n");
        test::PortModel m(port);
        ui.frames(2, audio(m.get()));
        EXPECT_TRUE(has_line(logged(ui.dump()), "Sample rate [ 44100 Hz ]")) << ui.dump();
        // ImGui hashes only the part from "###" on, so the id stays the same while the visible
        // rate changes. The press moves the setting from 44100 to 48000.
        press(m.get(), {"44100 Hz###sample_rate"});
        EXPECT_EQ(m->settings.audio_rate, 48000);
    }
}

TEST_F(AudioPanel, TheVolumeStepsByFiveWithinItsRange) {
    test::FakePort port(kNesDescription);
    test::PortModel m(port);
    struct Case {
        int from;
        const char* button;
        int to;
    };
    // A step is 5 and the result is kept within 0 and 100. From 98 a press on "+" gives 100 and
    // not 103; at either end a press changes nothing.
    for (const Case c :
         {Case{100, "+", 100}, Case{0, "-", 0}, Case{50, "+", 55}, Case{50, "-", 45}, Case{98, "+", 100}}) {
        m->settings.volume = c.from;
        press(m.get(), {"vol", c.button});
        EXPECT_EQ(m->settings.volume, c.to) << c.from << c.button;
    }
    m->settings.volume = 35;
    ui.frames(2, audio(m.get()));
    EXPECT_TRUE(has_line(logged(ui.dump()), "35% [ + ]")) << ui.dump();
}

TEST_F(AudioPanel, AStoredPackHidesTheFolderRowAndCustomShowsItFromTheNextFrame) {
    test::FakePort port("system = snes\nmsu1_available = 1\n");
    test::PortModel m(port);
    // The list is flat, an id followed by its label, so four strings make a count of 2. The model
    // keeps the pointer; a static array outlives it, which a local one declared after the model
    // would not.
    static const char* const packs[] = {"orchestral", "Orchestral", "chiptune", "Chiptune"};
    m->msu1_packs = packs;
    m->msu1_pack_count = 2;
    ASSERT_EQ(launcher_model_set_msu1_pack(m.get(), "chiptune"), 1);
    // No answer is queued, so the dialog opened below brings no file and the folder row reads
    // "(not set)".
    test::FakeFileDialogs dialogs;
    ui.frames(2, audio(m.get()));
    std::vector<std::string> lines = logged(ui.dump());
    EXPECT_TRUE(has_line(lines, "Chiptune")) << ui.dump();
    EXPECT_FALSE(has_line(lines, "(not set)")) << ui.dump();
    // Open the list and take "Custom...", the entry after the two packs.
    const test::UiItem combo = item({"##msu_soundtrack"}, audio(m.get()));
    ASSERT_TRUE(combo.found);
    ui.click(combo.rect.GetCenter().x, combo.rect.GetCenter().y);
    ui.frames(3, audio(m.get()));
    ImGuiWindow* popup = ImGui::FindWindowByName("##Combo_00");
    ASSERT_TRUE(popup && popup->WasActive);
    // This entry hangs directly under the popup's id with no index pushed, unlike the shader
    // presets, so its label alone gives the id.
    const test::UiItem custom = ui.item_in(popup, ImHashStr("Custom...", 0, popup->ID), audio(m.get()));
    ASSERT_TRUE(custom.found);
    ui.click(custom.rect.GetCenter().x, custom.rect.GetCenter().y);
    ui.frames(3, audio(m.get()));
    // Taking "Custom..." clears the stored pack and opens the file dialog in the same step. The
    // row with the folder is then drawn from the next frame on.
    EXPECT_STREQ(m->settings.msu1_pack, "");
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, "Select MSU-1 music file");
    EXPECT_EQ(dialogs.calls()[0].patterns, std::vector<std::string>{"*.msu"});
    lines = logged(ui.dump());
    EXPECT_TRUE(has_line(lines, "(not set) [ Browse ]")) << ui.dump();
    EXPECT_TRUE(has_line(lines, "Custom...")) << ui.dump();
}

TEST_F(AudioPanel, WithoutPacksTheFolderSitsBesideTheSwitch) {
    test::FakePort port("system = snes\nmsu1_available = 1\n");
    test::PortModel m(port);
    snprintf(m->settings.msu1_dir, sizeof m->settings.msu1_dir, "%s", "/music/%s%n");
    ui.frames(2, audio(m.get()));
    EXPECT_TRUE(has_line(logged(ui.dump()), "Enable MSU-1 music /music/%s%n [ Browse ]")) << ui.dump();
}

TEST_F(AudioPanel, AnUnknownSoundtrackIsSaidToBeMissing) {
    struct Case {
        const char* current;
        const char* shown;
    };
    for (const Case c : {Case{"gone", "Previously selected soundtrack (not installed)"},
                         Case{"live", "Live Band"}, Case{"", "Installed pack music"}}) {
        // The line music_current is added only for a case that names a soundtrack. "gone" is in
        // neither music line, so the panel has to say that it is not installed instead of showing
        // a bare id.
        test::FakePort port(std::string("system = snes\nmsu1_available = 1\nmusic = live | Live Band\n"
                                        "music = synth | Synth\n") +
                            (c.current[0] ? std::string("music_current = ") + c.current + "\n" : ""));
        test::PortModel m(port);
        ui.frames(2, audio(m.get()));
        EXPECT_TRUE(has_line(logged(ui.dump()), c.shown)) << c.current << "\n" << ui.dump();
    }
}

TEST_F(AudioPanel, TheProviderNoteFollowsTheSoundtrackList) {
    test::FakePort port("system = snes\nmsu1_available = 1\nmusic = live | Live Band\n"
                        "music_note = Packs found beside the game are listed here.\n");
    test::PortModel m(port);
    ui.frames(2, audio(m.get()));
    const std::vector<std::string> lines = logged(ui.dump());
    // The size of the log stands for "not found". If the soundtrack line were missing, `list`
    // would stay at that size, the note's index would be smaller, and the last check would fail as
    // it should.
    size_t list = lines.size(), note = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (list == lines.size() && lines[i].find("Installed pack music") != std::string::npos) list = i;
        if (lines[i].find("Packs found beside the game are listed here.") != std::string::npos) note = i;
    }
    ASSERT_LT(note, lines.size()) << ui.dump();
    EXPECT_LT(list, note) << ui.dump();
}

// --- System, input, hotkeys and solar sensor

TEST(SystemPanel, PatternsSplitAtCommasAndSemicolonsAndFallBackToAny) {
    using List = std::vector<std::string>;
    // Text made only of separators and blanks holds no pattern, and neither does a null pointer.
    // The result is then "*" and never an empty list, so the dialog always has something to filter
    // by.
    EXPECT_EQ(system_file_patterns(", ;"), List{"*"});
    EXPECT_EQ(system_file_patterns(" \t,;\t "), List{"*"});
    EXPECT_EQ(system_file_patterns(""), List{"*"});
    EXPECT_EQ(system_file_patterns(nullptr), List{"*"});
    // Blanks around a pattern are trimmed and empty parts are dropped, while a space inside a
    // pattern stays, as the next line shows. The extra parentheses are needed because the macro
    // would otherwise split its arguments at the commas in the braces.
    EXPECT_EQ(system_file_patterns("*.bin, *.rom ;\t*.img;;"), (List{"*.bin", "*.rom", "*.img"}));
    EXPECT_EQ(system_file_patterns("keys file.bin"), List{"keys file.bin"});
}

class SystemPanels : public SettingsPanels {
protected:
    std::function<void()> system(LauncherModel* m) {
        return alone([this, m] { panel_system_draw(m, &theme); });
    }
    // An item in one of the panels' own child windows.
    test::UiItem in_child(const char* window, std::initializer_list<const char*> ids,
                          const std::function<void()>& draw) {
        ImGuiWindow* w = test::drawn_child(window);
        if (!w) return {};
        ImGuiID id = w->ID;
        for (const char* part : ids)
            id = ImHashStr(part, 0, id);
        return ui.item_in(w, id, draw);
    }
    // An item under the index a row pushes, then its label.
    test::UiItem in_row(const char* window, int index, const char* label, const std::function<void()>& draw) {
        // Rows of a list repeat the same button label, so the row's index is hashed in before the
        // label. It has to be an int, as ImGui hashes a pushed int by its bytes.
        ImGuiWindow* w = test::drawn_child(window);
        if (!w) return {};
        return ui.item_in(w, ImHashStr(label, 0, ImHashData(&index, sizeof index, w->ID)), draw);
    }
    // The place was looked up before this call and is used after two more frames with the mouse
    // away, so the layout must not move in between. If the item was not found, only this helper
    // returns and the test goes on.
    void click(const test::UiItem& item, const std::function<void()>& draw) {
        ASSERT_TRUE(item.found);
        away(draw);
        ui.click(item.rect.GetCenter().x, item.rect.GetCenter().y);
        ui.frames(3, draw);
    }
};

TEST_F(SystemPanels, AFileWithOnlySeparatorsForPatternsOffersAnyFile) {
    test::FakePort port("system = nes\nsystem_file = firmware | Firmware | | 1 | 0\n");
    // The patterns are written straight into the port's entry, before the model is made from it.
    // They contain separators and blanks only, which must offer any file.
    snprintf(port.system_files[0].patterns, sizeof port.system_files[0].patterns, "%s", " , ;\t");
    test::PortModel m(port);
    EXPECT_EQ(avail_system(m.get()), 1);
    test::FakeFileDialogs dialogs;
    dialogs.answer("/roms/firmware.bin");
    ui.frames(2, system(m.get()));
    EXPECT_TRUE(has_line(logged(ui.dump()), "Not selected")) << ui.dump();
    EXPECT_TRUE(has_line(logged(ui.dump()), "Required")) << ui.dump();
    click(in_row("system", 0, "Select...", system(m.get())), system(m.get()));
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, "Select Firmware");
    EXPECT_EQ(dialogs.calls()[0].patterns, std::vector<std::string>{"*"});
    EXPECT_EQ(dialogs.calls()[0].label, "Firmware");
    // The chosen path ends up in the port's own entry for the file, which is where the panel's
    // "Ready" afterwards comes from.
    EXPECT_STREQ(port.system_files[0].path, "/roms/firmware.bin");
    ui.frames(2, system(m.get()));
    EXPECT_TRUE(has_line(logged(ui.dump()), "Ready")) << ui.dump();
}

namespace original_options {
// The port takes the setter as a plain function pointer, which cannot carry state, so the state is
// global. `answer` decides whether a change is accepted, `asked` records each request, and `shown`
// is the value the panel reads and changes only when a request is accepted.
int32_t shown = 0;
int answer = 0;
std::vector<int> asked;
int store(int value) {
    asked.push_back(value);
    if (answer) shown = value;
    return answer;
}
} // namespace original_options

// "Show original system options" goes through the port's setter; a refusal says so under the switch until
// a later change is saved.
TEST_F(SystemPanels, AnOriginalOptionsSetterThatRefusesIsSaidToHaveFailed) {
    namespace oo = original_options;
    test::FakePort port("system = nes\nmedia_key = 1 | 0\n");
    port.game.media_options = oo::store;
    test::PortModel m(port);
    // The panel reads the switch through this pointer, so it shows what the setter really stored
    // and not what was clicked.
    m->system_media_info = &oo::shown;
    oo::asked.clear();
    oo::answer = 0;
    const char* refused = "This setting could not be saved.";
    ui.frames(2, system(m.get()));
    EXPECT_FALSE(has_line(logged(ui.dump()), refused)) << ui.dump();
    // One lookup serves both clicks: the message appears below the switch, so it does not move the
    // box.
    const test::UiItem box = ui.item_labelled("Show original system options", system(m.get()));
    click(box, system(m.get()));
    EXPECT_EQ(oo::asked, std::vector<int>{1});
    EXPECT_EQ(oo::shown, 0);
    EXPECT_TRUE(has_line(logged(ui.dump()), refused)) << ui.dump();
    oo::answer = 1;
    click(box, system(m.get()));
    // The first request was refused and `shown` stayed 0, so the second click asks for 1 again. A
    // panel that remembered the click itself would have asked for 0 here.
    EXPECT_EQ(oo::asked, (std::vector<int>{1, 1}));
    EXPECT_EQ(oo::shown, 1);
    EXPECT_FALSE(has_line(logged(ui.dump()), refused)) << ui.dump();
}

namespace host_rows {
// Twenty rows, four more than the panel lists. Each buffer holds 32 bytes, ending zero included,
// and rom_path counts its calls so that the test can tell whether a folder was taken over.
char buffers[20][32];
ZorvatLauncherCHostRomRow rows[20];
int asked = 0;
const char* rom_path(void*, int) {
    ++asked;
    return "";
}
} // namespace host_rows

TEST_F(SystemPanels, TheRomSourceListStopsAtSixteenAndAFolderTooLongForItsRowIsIgnored) {
    for (int i = 0; i < 20; ++i) {
        snprintf(host_rows::buffers[i], sizeof host_rows::buffers[i], "/games/%d", i);
        host_rows::rows[i] = {"Game folder", "Where the game lives.", host_rows::buffers[i], 32, 0};
    }
    ZorvatLauncherCHostControls table{};
    table.rom_rows = host_rows::rows;
    table.rom_row_count = 20;
    table.rom_path = host_rows::rom_path;
    // The host controls are global and not part of the port, so they are set before the model is
    // made and taken away again at the end of the test. Otherwise later tests would see these rows
    // too.
    zorvat_launcher_set_host_controls(&table);
    test::FakePort port("system = nes\n");
    test::PortModel m(port);
    EXPECT_EQ(avail_system(m.get()), 1);
    ui.frames(2, system(m.get()));
    int buttons = 0;
    for (const std::string& line : logged(ui.dump()))
        if (line.find("Choose folder") != std::string::npos) ++buttons;
    EXPECT_EQ(buttons, 16);
    test::FakeFileDialogs dialogs;
    // This folder is 47 characters long and does not fit the row's 32 bytes. It must be dropped
    // whole: a shortened path would name another folder. The second answer fits and is stored.
    dialogs.answer("/a/folder/name/that/is/far/too/long/for/the/row");
    dialogs.answer("/short");
    const test::UiItem choose = in_row("system", 0, "Choose folder", system(m.get()));
    // Reset right before the clicks, so that calls made earlier do not count. The refused folder
    // must leave the count at 0, and the accepted one brings exactly one call.
    host_rows::asked = 0;
    click(choose, system(m.get()));
    EXPECT_STREQ(host_rows::buffers[0], "/games/0");
    EXPECT_EQ(host_rows::asked, 0);
    click(choose, system(m.get()));
    EXPECT_STREQ(host_rows::buffers[0], "/short");
    EXPECT_EQ(host_rows::asked, 1);
    zorvat_launcher_set_host_controls(nullptr);
}

TEST_F(SystemPanels, TheBiosRowOfADiskDescriptionNamesItsBios) {
    test::FakePort port("system = nes\nbios_required = 1\n");
    test::PortModel m(port);
    // The BIOS state is set on the model by hand: it applies, it is not in order, and the status
    // text is empty. The row then has to build its own message from the label, "FDS BIOS
    // required".
    m->bios_label = "FDS BIOS";
    m->bios_applies = 1;
    m->bios_ok = 0;
    m->modals.bios_status[0] = 0;
    ui.frames(2, system(m.get()));
    const std::vector<std::string> lines = logged(ui.dump());
    EXPECT_TRUE(has_line(lines, "BIOS")) << ui.dump();
    EXPECT_TRUE(has_line(lines, "[ Select BIOS... ]")) << ui.dump();
    EXPECT_TRUE(has_line(lines, "FDS BIOS required")) << ui.dump();
}

TEST(HotkeysPanel, ColumnsFollowTheWidthAndTheMaskTheSwitches) {
    // The count grows with the width but stays between 1 and 3: even a width of 0 gives one
    // column, and 3000 gives no more than 900 does.
    EXPECT_EQ(hotkeys_columns(900), 3);
    EXPECT_EQ(hotkeys_columns(500), 1);
    EXPECT_EQ(hotkeys_columns(560), 2);
    EXPECT_EQ(hotkeys_columns(3000), 3);
    EXPECT_EQ(hotkeys_columns(0), 1);
    LauncherModel m{};
    // Bits 0 to 10 are always set, which makes eleven hotkeys. The three switches together add
    // bits 11 to 13 (0x3800), 16 and 20, so the full mask is 0x113FFF.
    EXPECT_EQ(hotkeys_shown_mask(&m), 0x7FFu);
    m.solar_offered = 1;
    m.open_launcher_hotkey = 1;
    m.screenshot_hotkey = 1;
    EXPECT_EQ(hotkeys_shown_mask(&m), 0x7FFu | 0x3800u | (1u << 16) | (1u << 20));
}

TEST_F(SettingsPanels, TwoHotkeysOnOneKeyBothWarnAndUnboundNeverDoes) {
    test::FakePort port("system = snes\n"); // hotkeys 0-10, 14 and 15
    test::PortModel m(port);
    // Clears the preset keys, so that only the texts written below can clash. The reference
    // matters, since each entry is an array inside the model that has to be changed in place.
    for (auto& text : m->hotkey_texts)
        text[0] = 0;
    snprintf(m->hotkey_texts[0], 32, "%s", "F5");
    snprintf(m->hotkey_texts[4], 32, "%s", "F5");
    snprintf(m->hotkey_texts[7], 32, "%s", "F7");
    const unsigned mask = 0x7FF;
    // The result is the index of the other hotkey with the same text, or -1. Many hotkeys share
    // the empty text here, and that must not count as a clash. With bit 4 taken from the mask,
    // hotkey 0 has no twin left among those shown.
    EXPECT_EQ(hotkey_twin(m.get(), mask, 0), 4);
    EXPECT_EQ(hotkey_twin(m.get(), mask, 4), 0);
    EXPECT_EQ(hotkey_twin(m.get(), mask, 7), -1);
    EXPECT_EQ(hotkey_twin(m.get(), mask, 1), -1);              // unbound, like most
    EXPECT_EQ(hotkey_twin(m.get(), mask & ~(1u << 4), 0), -1); // the other one is not shown
    // Drawn: each of the two says which other hotkey has its key; a press starts the capture.
    auto draw = alone([this, &m] { panel_hotkeys_draw(m.get(), &theme); }, 900);
    ui.frames(2, draw);
    const std::vector<std::string> lines = logged(ui.dump());
    EXPECT_TRUE(has_line(lines, "(unbound)")) << ui.dump();
    ImGuiWindow* box = test::drawn_child("hotkeys");
    ASSERT_NE(box, nullptr);
    const int index = 0;
    // The id is built from the child, the table, the row's index and then the label. Of "F5###hk"
    // only the part from "###" on counts, so the button keeps its id when its text changes to the
    // capture prompt.
    const ImGuiID table = ImHashStr("hk", 0, box->ID); // a table's cells are under its own id
    const test::UiItem first =
        ui.item_in(box, ImHashStr("F5###hk", 0, ImHashData(&index, sizeof index, table)), draw);
    ASSERT_TRUE(first.found);
    ui.move(first.rect.GetCenter().x, first.rect.GetCenter().y);
    ui.frames(3, draw);
    const std::string name = launcher_hotkey_name(4);
    // The dump keeps the tooltip's text as it was passed in, so the placeholder is still there.
    EXPECT_NE(ui.dump().find("I Also assigned to %s\n"), std::string::npos) << ui.dump();
    ui.click(first.rect.GetCenter().x, first.rect.GetCenter().y);
    ui.frames(3, draw);
    EXPECT_TRUE(m->hotkey_capture);
    EXPECT_EQ(m->hotkey_row, 0);
    // The mouse still rests on the button with its tooltip, which would keep the frame out of the
    // log. Moving away must not end the capture.
    away(draw);
    EXPECT_TRUE(has_line(logged(ui.dump()), "[ press... ]")) << ui.dump();
}

TEST_F(SystemPanels, EnterInThePostalCodeStoresItLikeSave) {
    test::FakePort port("system = gba\nsolar_offered = 1\n");
    test::PortModel m(port);
    auto draw = alone([this, &m] { panel_solar_draw(m.get(), &theme); });
    ui.frames(2, draw);
    std::vector<std::string> lines = logged(ui.dump());
    // The escapes are the UTF-8 bytes of the signs, so the comparison with the log does not depend
    // on the encoding of the source.
    EXPECT_TRUE(has_line(lines, "Live \xE2\x9C\x93")) << ui.dump();
    EXPECT_TRUE(has_line(lines, "(not set \xE2\x80\x94 sensor stays dark)")) << ui.dump();
    EXPECT_TRUE(has_line(lines, "900 W/m\xC2\xB2")) << ui.dump();
    click(in_child("solar", {"Edit"}, draw), draw);
    click(in_child("solar", {"##solarzip"}, draw), draw);
    ui.text("  12345 ");
    // The typed text has to be taken in by the field before Return arrives, so frames are drawn
    // between the two. The blanks around the number are trimmed when it is stored.
    ui.frames(2, draw);
    ui.key(SDL_SCANCODE_RETURN);
    ui.frames(3, draw);
    EXPECT_STREQ(m->settings.solar_zip, "12345");
    lines = logged(ui.dump());
    EXPECT_TRUE(has_line(lines, "12345 [ Edit ]")) << ui.dump();
    // Fixed: the level slider instead of the texts.
    click(in_child("solar", {"Live###live"}, draw), draw);
    // The click on "Live" first shows that the button can be pressed while already chosen. After
    // "Fixed" the source is 1, and the level is shown out of 8.
    click(in_child("solar", {"Fixed###fixed"}, draw), draw);
    EXPECT_EQ(m->settings.solar_source, 1);
    away(draw);
    EXPECT_TRUE(has_line(logged(ui.dump()), "/ 8")) << ui.dump();
}

TEST_F(SystemPanels, TheInputPanelShowsOnlyWhatTheModelOffers) {
    test::FakePort port("system = nes\nvirtual_stylus_offered = 1\n");
    test::PortModel m(port);
    EXPECT_EQ(avail_input(m.get()), 1);
    auto draw = alone([this, &m] { draw_input_controls(m.get(), &theme); });
    ui.frames(2, draw);
    const std::vector<std::string> lines = logged(ui.dump());
    EXPECT_TRUE(has_line(lines, "Virtual Stylus")) << ui.dump();
    EXPECT_FALSE(has_line(lines, "Multitap"));
    // The starting value is read instead of assumed, so the test checks that a click flips the
    // switch whatever the default is.
    const bool before = launcher_model_virtual_stylus_enabled(m.get());
    click(item({"Virtual Stylus"}, draw), draw);
    EXPECT_NE(launcher_model_virtual_stylus_enabled(m.get()), before);
}

} // namespace
