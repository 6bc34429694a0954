// First-run setup: the wording groups, the step numbers, the progress label's shortening, and the wizard and
// the progress modal drawn offscreen over FakePort descriptions.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "launcher/model/launcher_model/gate_queries.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/model/launcher_model/prep_job.h"
#include "launcher/pages/setup/setup_wizard.h"
#include "launcher/run/launcher_modals.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/ui_harness.h"

namespace fs = std::filesystem;

namespace {

// Code points of UTF-8 text; -1 when it is not well formed.
int code_points(const std::string& text) {
    // Walks one sequence at a time: n grows in the loop header while i jumps by the length of the
    // sequence just checked. "aé€" is 6 bytes and gives 3; an empty text gives 0.
    int n = 0;
    for (size_t i = 0; i < text.size(); ++n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >> 4 is 14,
        // so 3. A continuation byte such as 0x82 matches none of the patterns and gets 0, which
        // the next line turns into -1.
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Tested before the inner loop, so that text[i + k] below stays within the text when the
        // last sequence is cut short.
        if (!length || i + length > text.size()) return -1;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return -1;
        i += length;
    }
    return n;
}

// One wizard over one port description. Members are built in the order they are declared, which
// the constructor relies on: model needs port, and m is taken from model. The object has to stay
// where it is, because g_th points at its theme and the function from draw() holds its address.
struct Wizard {
    test::FakePort port;
    test::PortModel model;
    test::UiHarness ui{test::UiMode::Offscreen, 1280, 900};
    LauncherTheme theme{};
    LauncherModel* m;

    explicit Wizard(const std::string& text) : port(text), model(port), m(model.get()) {
        launcher_theme_for_game(&theme, "nes");
        // The drawing code reads the current theme through this global, so it is set before any
        // frame is drawn.
        g_th = &theme;
        m->host_owns_setup_files = 1;
    }
    // The body runs before the members are destroyed, so g_th never points at a dead theme, and
    // the next Wizard sets its own.
    ~Wizard() { g_th = nullptr; }
    // Captures this and reads m and theme at each frame, so changes that a test makes to the model
    // between frames show in the next one.
    std::function<void()> draw() {
        return [this] { draw_setup_wizard_modal(m, &theme); };
    }
    // Draws more than one frame by default, as ImGui needs a frame to measure a new window before
    // it can show it at its final size. The text is returned by reference and lives no longer than
    // the harness.
    const std::string& frames(int n = 3) {
        ui.frames(n, draw());
        return ui.texts();
    }
    bool shows(const std::string& text) const { return ui.texts().find(text) != std::string::npos; }
};

} // namespace

// The group is found by looking for a known word anywhere in the name, whatever its case: "my ps1
// port" is kSetupPs1. Unknown, empty and null names fall back to kSetupGeneric, and so does
// "Nintendo Entertainment System", since "Nintendo" alone must not select the SNES wording.
TEST(SetupWizard, TheWordingGroupComesFromTheSystemName) {
    struct Row {
        const char* name;
        SetupPlatform group;
    };
    for (const Row& row :
         {Row{"Sony PlayStation", kSetupPs1}, Row{"playstation", kSetupPs1}, Row{"PSX", kSetupPs1},
          Row{"my ps1 port", kSetupPs1}, Row{"Game Boy Advance", kSetupGba}, Row{"gba", kSetupGba},
          Row{"Super Nintendo", kSetupSnes}, Row{"snes", kSetupSnes},
          Row{"Nintendo Entertainment System", kSetupGeneric}, Row{"", kSetupGeneric},
          Row{nullptr, kSetupGeneric}})
        EXPECT_EQ(setup_platform(row.name), row.group) << (row.name ? row.name : "(null)");
    EXPECT_EQ(setup_plat_contains_ci("PlayStation 2", "STATION 2"), 1);
    // The needle is one letter longer than the tail it matches, so the search has to stop at the
    // end of the name instead of reading past it.
    EXPECT_EQ(setup_plat_contains_ci("PlayStation", "stations"), 0);
    EXPECT_EQ(setup_plat_contains_ci(nullptr, "a"), 0);
}

// A step that does not apply has number 0, and the steps after it move up. With BIOS, image and
// preparation the numbers are 1, 2, 3; without the BIOS they are 0, 1, 2; with the image alone
// only that one is numbered.
TEST(SetupWizard, StepsAreNumberedWithAndWithoutTheBios) {
    {
        test::FakePort port("system = psx\nbios_required = 1\nprepare = plain");
        test::PortModel model(port);
        const SetupSteps s = setup_steps(model.get());
        EXPECT_EQ(s.bios, 1);
        EXPECT_EQ(s.image, 2);
        EXPECT_EQ(s.prepare, 3);
    }
    {
        test::FakePort port("system = psx\nprepare = progress");
        test::PortModel model(port);
        const SetupSteps s = setup_steps(model.get());
        EXPECT_EQ(s.bios, 0);
        EXPECT_EQ(s.image, 1);
        EXPECT_EQ(s.prepare, 2);
    }
    {
        test::FakePort port("system = nes");
        test::PortModel model(port);
        const SetupSteps s = setup_steps(model.get());
        EXPECT_EQ(s.image, 1);
        EXPECT_EQ(s.prepare, 0);
    }
}

TEST(SetupWizard, ALongLabelIsShortenedBetweenCharactersToTwoLines) {
    // A measurer of two lines of 40 characters each.
    auto fits = [](const char* text) { return code_points(text) >= 0 && code_points(text) <= 80; };
    std::string label;
    // 67 two-byte, 67 three-byte and 66 one-byte characters make 134 + 201 + 66 = 401 bytes, so
    // the line after the loop adds 199 z's to reach 600. With mixed widths, a cut at an arbitrary
    // byte would usually fall inside a character.
    for (int i = 0; i < 200; ++i)
        label += i % 3 == 0 ? "\xc3\xa9" : i % 3 == 1 ? "\xe2\x82\xac" : "a"; // é, €, a: 1 to 3 bytes
    label += std::string(600 - label.size(), 'z');
    ASSERT_EQ(label.size(), 600u);
    char out[kSetupLabelSize];
    // fits also refuses malformed text, so a candidate cut in the middle of a character never
    // counts as fitting.
    setup_fit_label(label.c_str(), fits, out);
    const std::string shown = out;
    // Stops the test here if the result is shorter than the ellipsis; otherwise size() - 3 would
    // wrap around and substr would throw.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "\xe2\x80\xa6");
    // The ellipsis counts as one of the 80, which leaves 79 characters of the label: 26 groups of
    // 6 bytes and one "é", 158 bytes. With the 3 bytes of "…" that is 161, so here the measurer
    // sets the limit and not the buffer.
    EXPECT_EQ(code_points(shown), 80) << "the longest prefix that fits";
    const std::string prefix = shown.substr(0, shown.size() - 3);
    // What stands before the ellipsis must be the label's own beginning, byte for byte.
    EXPECT_EQ(label.compare(0, prefix.size(), prefix), 0);

    // The system's converter takes it as UTF-8.
    test::TempDir dir;
    test::write_text(dir / "label.txt", shown);
    // iconv exits with an error at a malformed sequence, which makes this a check independent of
    // code_points. Only the exit code matters; the converted text is ignored.
    const test::ProcessResult iconv =
        test::run_process({"iconv", "-f", "UTF-8", "-t", "UTF-32", (dir / "label.txt").string()});
    EXPECT_EQ(iconv.exit_code, 0) << iconv.err;

    // A label that fits is kept whole; one where nothing fits is "…" alone.
    setup_fit_label("Step 1", fits, out);
    EXPECT_STREQ(out, "Step 1");
    // "…" takes all 3 bytes this measurer allows, so even one letter in front of it would be too
    // much.
    setup_fit_label(
        label.c_str(), [](const char* text) { return strlen(text) <= 3; }, out);
    EXPECT_STREQ(out, "\xe2\x80\xa6");
    // Within the 260-byte buffer even when everything would fit.
    setup_fit_label(
        label.c_str(), [](const char*) { return true; }, out);
    // Strictly less, because the terminating zero needs a byte of its own.
    EXPECT_LT(strlen(out), kSetupLabelSize);
    // A cut forced by the buffer size must also fall between characters, not just one forced by
    // the measurer.
    EXPECT_GE(code_points(out), 0);
}

TEST(SetupWizard, TheHeaderSpeaksEachGroupsWords) {
    struct Row {
        const char* description;
        const char* words;
    };
    // The SNES row requires a BIOS and yet its sentence asks for a ROM alone, while the two NES
    // rows differ only in bios_required and get different sentences. Each text is searched for as
    // a part of what was drawn, so it need not be the whole header.
    const std::vector<Row> rows = {
        {"system = psx\nbios_required = 1",
         "Lantern needs a disc to launch. You must legally own the dumps."},
        {"system = snes\nbios_required = 1",
         "Lantern needs a playable Super Nintendo ROM before you can launch. Pick your file below (you must "
         "legally own this dump)."},
        {"system = gba\nbios_required = 1",
         "Lantern needs a Game Boy Advance BIOS dump and a playable ROM before you can launch."},
        {"system = nes\nbios_required = 1",
         "Lantern needs a BIOS image and a playable ROM before you can launch."},
        {"system = nes", "Lantern needs a playable ROM before you can launch. Pick your file below"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        // The noun follows the system, "disc" for psx and "ROM" for the rest, because the
        // sentences are checked with that word in them.
        Wizard w(std::string(row.description) + "\nsetup_wizard = 1\ntitle = Lantern\nmedia_noun = " +
                 (std::string(row.description).find("psx") != std::string::npos ? "disc" : "ROM"));
        ASSERT_TRUE(w.m->setup_open);
        const std::string& t = w.frames();
        EXPECT_NE(t.find("Setup required"), std::string::npos) << t;
        EXPECT_NE(t.find(row.words), std::string::npos) << t;
        EXPECT_NE(t.find("Quit"), std::string::npos);
        // ImGui returns null for a window it has never created, so this is asserted before the
        // size is read. The width is the same 640 for every wording group.
        ImGuiWindow* window = ImGui::FindWindowByName("First-run setup");
        ASSERT_NE(window, nullptr);
        EXPECT_FLOAT_EQ(window->Size.x, 640);
    }
}

TEST(SetupWizard, TheBiosAndImageStepsTellWhatIsNeededAndTheFooterWhy) {
    // A preparation the setup needs shows its step; the wizard then closes by itself, without a button.
    Wizard w("system = psx\nbios_required = 1\nsetup_wizard = 1\nmedia_noun = disc\nprepare = plain");
    // Set on the model after it is built; the draw function reads it at the next frame.
    w.m->setup_needs_prepare = 1;
    const std::string& t = w.frames();
    for (const char* text :
         {"1. PlayStation BIOS", "Needed", "(none selected)", "Browse BIOS", "2. disc image", "Open redumper",
          "Browse disc", "3. Generate from disc", "Prepare disc\xe2\x80\xa6"})
        EXPECT_NE(t.find(text), std::string::npos) << text << "\n" << t;
    // Without a preparation the footer has the button and says why it waits.
    w.m->setup_needs_prepare = 0;
    // Clearing the flag is not enough: a port that keeps its preparation callback but needs no
    // preparation can be reduced to confirming the picks, as the next test shows, and this part is
    // about the full setup.
    w.m->prepare_image_cb = nullptr;
    w.frames();
    EXPECT_TRUE(w.shows("Continue to launcher")) << w.ui.texts();
    const test::UiItem go = w.ui.item_labelled("Continue to launcher", w.draw());
    ASSERT_TRUE(go.found);
    // The pointer is put on the button before the next frames, so that the reason is looked for
    // while the button is hovered. No disc has been picked yet, hence "Select a disc first".
    w.ui.move(go.rect.GetCenter().x, go.rect.GetCenter().y);
    w.frames();
    EXPECT_TRUE(w.shows("Select a disc first")) << w.ui.texts();

    // A track image of a PlayStation disc is warned about, with its extension as written.
    test::TempDir dir;
    const fs::path track = dir / "Game (Track 1).BIN";
    // The file holds plain text, so nothing in its content marks it as a PlayStation disc.
    test::write_text(track, "not much of a disc");
    launcher_model_set_rom(w.m, track.c_str());
    // Takes the pointer off the button, so that no hover text is drawn in the frames checked next.
    w.ui.move(1, 1);
    w.frames();
    EXPECT_TRUE(w.shows("You picked a track image (.BIN).")) << w.ui.texts();
    EXPECT_TRUE(w.shows(track.string()));

    // Quit asks the launcher to close.
    const test::UiItem quit = w.ui.item_labelled("Quit", w.draw());
    ASSERT_TRUE(quit.found);
    // The click only queues events; the frames after it let the button see them and set
    // exit_request.
    w.ui.click(quit.rect.GetCenter().x, quit.rect.GetCenter().y);
    w.frames();
    EXPECT_EQ(w.m->exit_request, 2);
}

// A port that prepares images but needs no preparation before setup asks only to confirm the picks; without
// a preparation callback (or when one must run) the wizard stays a full setup.
TEST(SetupWizard, APreparingPortWithoutARequiredPreparationOnlyConfirms) {
    struct Row {
        const char* prepare;
        bool needs_prepare;
        bool confirm_only;
    };
    // Confirming is enough only when a preparation is offered and not needed. The third row offers
    // one and needs it, the fourth offers none, and both stay a full setup.
    for (const Row& row : std::vector<Row>{
             {"plain", false, true}, {"progress", false, true}, {"plain", true, false}, {"", false, false}}) {
        SCOPED_TRACE(std::string(row.prepare) + (row.needs_prepare ? " needs" : ""));
        // An empty prepare leaves the whole line out of the description instead of writing an
        // empty value.
        Wizard w(std::string("system = nes\nsetup_wizard = 1\ntitle = Lantern\nmedia_noun = ROM") +
                 (row.prepare[0] ? std::string("\nprepare = ") + row.prepare : std::string()));
        w.m->setup_needs_prepare = row.needs_prepare;
        // Whether a preparation is offered depends on the port alone: it stays true in the third
        // row, where needs_prepare is set.
        EXPECT_EQ(launcher_model_image_prepare_offered(w.m), row.prepare[0] != 0);
        EXPECT_EQ(launcher_model_setup_media_confirm_only(w.m), row.confirm_only);
        const std::string& t = w.frames();
        // This check and the next take opposite values, so exactly one of the two titles may be on
        // screen.
        EXPECT_EQ(t.find("Confirm ROM") != std::string::npos, row.confirm_only) << t;
        EXPECT_EQ(t.find("Setup required") != std::string::npos, !row.confirm_only) << t;
    }
}

TEST(SetupWizard, TheProgressModalTakesTheWizardsPlaceWhileAJobRuns) {
    // 400 letters without a space cannot fit on two lines of a 480-pixel modal, so the label has
    // to be shortened.
    Wizard w("system = nes\nsetup_wizard = 1\ntitle = Lantern\nhost_prepares_image = 1\nprepare = report\n"
             "prepare_wait_label = WARNING: " +
             std::string(400, 'w'));
    w.frames();
    EXPECT_TRUE(w.shows("Setup required"));
    test::TempDir dir;
    const fs::path image = dir / "game.nes";
    test::write_text(image, "NES\x1a");
    launcher_model_start_prepare_disc(w.m, image.c_str());
    ASSERT_TRUE(w.m->prep_running);
    // The job's label reaches the model while frames are drawn, so frames are drawn one at a time
    // until it arrives. The limit of 50 ends the wait if it never does, and the checks below then
    // fail.
    for (int i = 0; i < 50 && !strstr(w.m->prep_label, "WARNING"); ++i)
        w.frames(1);
    w.frames();
    EXPECT_FALSE(w.shows("Setup required")) << w.ui.texts();
    EXPECT_TRUE(w.shows("Preparing game image")) << w.ui.texts();
    EXPECT_TRUE(w.shows("Preparing your original game image."));
    EXPECT_TRUE(w.shows("\xe2\x80\xa6")) << "the label is shortened";
    // ImGui derives a window's identity from the part starting at "###", so this finds the modal
    // whatever title is shown in front of it.
    ImGuiWindow* modal = ImGui::FindWindowByName("###Setup progress");
    ASSERT_NE(modal, nullptr);
    EXPECT_FLOAT_EQ(modal->Size.x, 480);
    // ImGui names a child window after its parent, a slash, its own label and an underscore with
    // its id; the slash and the underscore here match that form.
    ImGuiWindow* label = test::drawn_window("/##setup_label_");
    ASSERT_NE(label, nullptr);
    // Two lines of text and one pixel more: the area keeps this height however long the job's
    // label is.
    EXPECT_FLOAT_EQ(label->Size.y, 2 * ImGui::GetTextLineHeight() + 1);

    const test::UiItem cancel = w.ui.item_labelled("Cancel", w.draw());
    ASSERT_TRUE(cancel.found);
    w.ui.click(cancel.rect.GetCenter().x, cancel.rect.GetCenter().y);
    // Cancelling is a request that the job has to notice, so frames go on until it has stopped.
    // The limit turns a job that never stops into a failed check instead of an endless loop.
    for (int i = 0; i < 500 && w.m->prep_running; ++i)
        w.frames(1);
    EXPECT_FALSE(w.m->prep_running);
    w.frames();
    EXPECT_TRUE(w.shows("Setup required")) << "the wizard comes back\n" << w.ui.texts();
}
