// The Mods page: its rules on their own (search, author links, file types, integers, bindings, order), and
// the page drawn offscreen over a fake provider and driven with clicks, keys and typed text.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <imgui_internal.h>
#include <string>
#include <vector>

#include "launcher/model/launcher_mod_text_path.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/mods/mods_page.h"
#include "launcher/run/launcher_modals.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"
#include "tests/support/ui_harness.h"

namespace {

// Checks the rule functions of the Mods page directly, then draws the page offscreen over a fake
// provider and drives it like a user. A page test fills the fake catalog with the small builder
// functions, draws frames, finds items by label or by ImGui id, clicks them and compares the
// provider's call log with the expected arguments. ModsPage holds the port, model, provider and
// window for this. The page is redrawn from the catalog, so a change to the catalog needs further
// frames before its text is checked. The log accumulates, so steps that are counted alone clear it
// first.
ZorvatLauncherCModFeature feature(const char* package, const char* id, const char* name,
                                  const char* group = "", int enabled = 0) {
    ZorvatLauncherCModFeature f{};
    snprintf(f.package_id, sizeof f.package_id, "%s", package);
    snprintf(f.package_name, sizeof f.package_name, "%s", package);
    snprintf(f.feature_id, sizeof f.feature_id, "%s", id);
    snprintf(f.feature_name, sizeof f.feature_name, "%s", name);
    snprintf(f.group, sizeof f.group, "%s", group);
    f.enabled = enabled;
    return f;
}

// The value is text for every kind used here: 0 draws a check box, 2 an integer field or slider, 3
// a text field and 4 key bindings. Range, step, divisor and default stay zeroed until the test
// sets them.
ZorvatLauncherCModOption option(const char* id, const char* label, int kind, const char* value) {
    ZorvatLauncherCModOption o{};
    snprintf(o.option_id, sizeof o.option_id, "%s", id);
    snprintf(o.label, sizeof o.label, "%s", label);
    snprintf(o.value, sizeof o.value, "%s", value);
    o.kind = kind;
    return o;
}

// --- The rules

TEST(ModRules, SearchAuthorLinksSettingsGroupsAndAddresses) {
    ZorvatLauncherCModPackage p{};
    snprintf(p.name, sizeof p.name, "Moss");
    // The version carries "nes" as a decoy. Once the description loses the word, the version is
    // the one place left that has it, and the search must fail.
    snprintf(p.version, sizeof p.version, "nes-2");
    snprintf(p.description, sizeof p.description, "Brighter lanterns for the nes game");
    // Upper-case "NES" finds "nes" in the description, so case is ignored.
    EXPECT_TRUE(mod_text_matches("NES", &p));
    EXPECT_TRUE(mod_text_matches("", &p));
    snprintf(p.description, sizeof p.description, "Brighter lanterns");
    EXPECT_FALSE(mod_text_matches("NES", &p)) << "the version is not searched";

    // The links stand in the opposite order to the names in the text, so the expected numbers
    // prove that a piece holds the index into this array: Ana comes first in the text but is link
    // 1.
    ZorvatLauncherCModAuthorLink links[2] = {{"Bo", "https://bo.example"}, {"Ana", "https://ana.example"}};
    std::vector<std::string> drawn;
    // A negative link marks plain text. The pieces keep their spaces, as in " and ", so joined
    // together they give the author string back.
    for (const ModAuthorPiece& piece : mod_author_pieces("Ana and Bo", links, 2))
        drawn.push_back((piece.link < 0 ? "plain:" : "link" + std::to_string(piece.link) + ":") + piece.text);
    EXPECT_EQ(drawn, (std::vector<std::string>{"link1:Ana", "plain: and ", "link0:Bo"}));
    ZorvatLauncherCModAuthorLink same[2] = {{"Ana", "https://first"}, {"Ana", "https://second"}};
    EXPECT_EQ(mod_author_pieces("Ana", same, 2)[0].link, 0) << "a tie goes to the first link";

    EXPECT_STREQ(launcher_settings_group("psx.feature.rewind"), "General");
    EXPECT_STREQ(launcher_settings_group("psx.enhancement.pgxp"), "Display");
    EXPECT_STREQ(launcher_settings_group("psx.runtime.settings"), "Runtime");
    // Null means that the package belongs to no settings group and stays on the Mods page. A
    // package with a group, such as Rewind in the page tests, is left out there.
    EXPECT_EQ(launcher_settings_group("moss.gfx"), nullptr);

    // The scheme is compared without regard to case, and a host of one letter is enough.
    for (const char* url : {"https://x.example", "HTTP://x.example", "hTtPs://x"})
        EXPECT_TRUE(mod_url_openable(url)) << url;
    // Other schemes and bare paths are refused, and so is "http:/x", which has one slash too few.
    for (const char* url :
         {"file:///etc/passwd", "javascript:x", "/usr/bin/xterm", "steam://run", "", "http:/x"})
        EXPECT_FALSE(mod_url_openable(url)) << url;

    ZorvatLauncherCModProvider empty{};
    empty.archive_extension = "";
    EXPECT_STREQ(mod_archive_extension(&empty), ".vexpak");
    EXPECT_STREQ(mod_archive_label(&empty), "PSXZorvat mod package (.vexpak)");
}

TEST(ModRules, TheFileTypeSummary) {
    struct Case {
        const char* patterns;
        const char* summary;
    };
    // In the first row the two spellings of .sfc merge into one, and the lone star becomes the
    // note in brackets. The gap between two commas is skipped, and a plain name such as hires.txt
    // is listed as it stands. A star with nothing beside it reads "Any file".
    const Case cases[] = {
        {"*.sfc,*.SFC,*", ".sfc (other filenames also shown)"},
        {"", "Any file"},
        {"*", "Any file"},
        {"*.nes,,*.fds", ".nes, .fds"},
        {"*.zip,hires.txt,*.*", ".zip, hires.txt (other filenames also shown)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mod_resource_file_types(c.patterns), c.summary) << c.patterns;
    ZorvatLauncherCModResource r{};
    for (const char* kind : {"directory", "folder"}) {
        snprintf(r.kind, sizeof r.kind, "%s", kind);
        EXPECT_TRUE(mod_resource_is_directory(&r)) << kind;
    }
    // "file-or-directory" contains the word but is no directory, so the kind has to be compared as
    // a whole and not searched.
    for (const char* kind : {"file", "file-or-directory", "managed", ""}) {
        snprintf(r.kind, sizeof r.kind, "%s", kind);
        EXPECT_FALSE(mod_resource_is_directory(&r)) << kind;
    }
}

TEST(ModRules, IntegersParseClampAndSnapOverTheWholeRange) {
    // The whole text must be a number. "12x" gives the minimum 3 and not 12, while a readable
    // number outside the range goes to the nearer end: 100 to 20, and -7 to -5.
    EXPECT_EQ(mod_integer_value("12", 3, 20), 12);
    EXPECT_EQ(mod_integer_value("12x", 3, 20), 3);
    EXPECT_EQ(mod_integer_value("", 3, 20), 3);
    // Twenty digits do not fit 64 bits. That counts as unreadable and gives the minimum 3, not the
    // maximum 20.
    EXPECT_EQ(mod_integer_value("99999999999999999999", 3, 20), 3);
    EXPECT_EQ(mod_integer_value("100", 3, 20), 20);
    EXPECT_EQ(mod_integer_value("-7", -5, 5), -5);
    struct Case {
        int64_t value, min, max, step, committed;
    };
    // The grid starts at min and the value is rounded down to it. For 11 with min 3 and step 5,
    // one whole step fits, giving 8. For 100, the clamp to 20 comes first, then three steps give
    // 18. A step of 0 leaves the value as it is.
    const Case cases[] = {
        {.value = 11, .min = 3, .max = 100, .step = 5, .committed = 8},
        {.value = 100, .min = 3, .max = 20, .step = 5, .committed = 18},
        {.value = 7, .min = 0, .max = 10, .step = 0, .committed = 7},
        {.value = INT64_MAX, .min = INT64_MIN + 1, .max = INT64_MAX, .step = 3, .committed = INT64_MAX - 2},
        {.value = 0, .min = INT64_MIN, .max = INT64_MAX, .step = 2, .committed = 0},
        {.value = -1, .min = INT64_MIN, .max = INT64_MAX, .step = INT64_MAX, .committed = -1},
    };
    // In the last three rows the distance from min does not fit a signed 64-bit number in general.
    // From INT64_MIN + 1 to INT64_MAX it is 2^64 - 2, which leaves 2 when divided by 3, hence
    // INT64_MAX - 2.
    for (const Case& c : cases)
        EXPECT_EQ(mod_integer_commit(c.value, c.min, c.max, c.step), c.committed)
            << c.value << " step " << c.step;
    // The count is the smallest number of decimals whose power of ten reaches the divisor: 50
    // needs 2 because 10 is too small and 100 is enough.
    EXPECT_EQ(mod_integer_decimals(2), 1);
    EXPECT_EQ(mod_integer_decimals(10), 1);
    EXPECT_EQ(mod_integer_decimals(50), 2);
    EXPECT_EQ(mod_integer_decimals(100), 2);
    EXPECT_EQ(mod_integer_decimals(1000), 3);
}

TEST(ModRules, TheBindingGrammar) {
    const std::vector<std::string> entries = mod_binding_entries("key:4,none,mouse:1");
    ASSERT_EQ(entries.size(), 3u);
    // 4 is SDL's scancode for the A key. The name is taken from SDL so that the test does not
    // depend on its wording.
    EXPECT_EQ(mod_binding_label(entries[0]), SDL_GetScancodeName(SDL_SCANCODE_A));
    EXPECT_EQ(mod_binding_label(entries[1]), "Add...");
    EXPECT_EQ(mod_binding_label(entries[2]), "Left mouse");
    EXPECT_EQ(mod_binding_label(""), "Add...");
    EXPECT_EQ(mod_binding_label("wheel:down"), "Wheel down");
    // What cannot be named is shown as its raw text. SDL's scancodes end at 511, so key:512 is the
    // first one past the end, and key:4x is not a whole number.
    EXPECT_EQ(mod_binding_label("mouse:6"), "mouse:6");
    EXPECT_EQ(mod_binding_label("key:512"), "key:512");
    EXPECT_EQ(mod_binding_label("key:4x"), "key:4x");
    // A binding has exactly three places: a fourth entry is dropped here, and the next check shows
    // missing ones filled with "none".
    EXPECT_EQ(mod_binding_entries("key:4,key:5,key:6,key:7"),
              (std::vector<std::string>{"key:4", "key:5", "key:6"}));
    EXPECT_EQ(mod_binding_entries("key:4"), (std::vector<std::string>{"key:4", "none", "none"}));
    EXPECT_EQ(mod_binding_join({"key:4", "none", "none"}), "key:4");
    // The position of an entry is its place on the page, so a leading "none" is kept and only
    // trailing ones are cut.
    EXPECT_EQ(mod_binding_join({"none", "key:5", "none"}), "none,key:5");
    EXPECT_EQ(mod_binding_join({"none", "none", "none"}), "none");
    EXPECT_EQ(mod_binding_join({"", "none", "none"}), "");
    // Trimming looks for the word "none". An empty entry in the middle is not cut, which leaves
    // the comma at the end.
    EXPECT_EQ(mod_binding_join({"key:4", "", "none"}), "key:4,");
}

// An edit committed in the frame of the Browse click is written before the chooser opens.
TEST(ModRules, BrowseWritesAPendingEditFirst) {
    test::FakeModProvider fake;
    ZorvatLauncherCModBrowseDescriptor descriptor{};
    descriptor.pattern_count = 2;
    snprintf(descriptor.patterns[0], 64, "%s", "*.txt");
    snprintf(descriptor.patterns[1], 64, "%s", "*.pack");
    // The registration is tied to this provider table, package, feature and option, and the browse
    // call below has to name the same four to get these patterns.
    ASSERT_EQ(zorvat_launcher_register_mod_text_path_v1(&fake.table, "pk", "f", "path", &descriptor), 1);
    std::vector<std::string> order;
    std::function<void(const char*)> answer;
    // The chooser lambda keeps on_pick instead of calling it, so the test decides when the answer
    // comes and can see what happened before the chooser opened.
    zui_mod_text_browse(
        &fake.table, "pk", "f", "path", "Title",
        [&](const char* title, const std::vector<std::string>& patterns, const char*,
            std::function<void(const char*)> on_pick) {
            order.push_back(std::string("pick ") + title + " " + patterns[0] + "," + patterns[1]);
            answer = std::move(on_pick);
        },
        [&](bool ok) { order.push_back(ok ? "done ok" : "done failed"); }, "typed.txt");
    // This answer stands for a cancel. Two answers are given, but only one "done ok" follows the
    // pick, so this one neither writes nor reports.
    answer("");
    answer("chosen.txt");
    // The provider's calls are appended after the callback events, so the list holds two
    // sequences, each in its own order. The first "done ok" stands before the pick and belongs to
    // the write of typed.txt.
    for (const test::FakeCall& call : fake.log.calls())
        order.push_back(call.slot + " " + call.arguments);
    EXPECT_EQ(order, (std::vector<std::string>{"done ok", "pick Title *.txt,*.pack", "done ok",
                                               "feature_set_option pk|f|path|typed.txt",
                                               "feature_set_option pk|f|path|chosen.txt"}));
    // The registration refers to fake.table, which goes away with this test, so it has to be
    // removed first.
    zorvat_launcher_unregister_mod_text_paths(&fake.table);
}

TEST(ModRules, AdvancedSortsLastAndTheDebugServerLastInItsGroup) {
    // Names and groups are chosen against the alphabet: "Advanced" would sort before "Audio", and
    // "Aardvark" before "Lanterns", if the two special rules did not apply.
    std::vector<ZorvatLauncherCModFeature> list = {
        feature("p", "a", "Alpha", "Advanced"),    feature("p", "debug-server", "Aardvark", "Graphics"),
        feature("p", "l", "Lanterns", "Graphics"), feature("q", "l", "Lanterns", "Graphics"),
        feature("p", "s", "Sound", "Audio"),       feature("p", "z", "Zed", "")};
    std::stable_sort(list.begin(), list.end(), mod_feature_less);
    std::vector<std::string> order;
    for (const ZorvatLauncherCModFeature& f : list)
        order.push_back(std::string(f.package_id) + "." + f.feature_id);
    // The feature without a group comes first, then Audio, then Graphics with its debug server at
    // the end, then Advanced. The two equal Lanterns features keep package p before q.
    EXPECT_EQ(order, (std::vector<std::string>{"p.z", "p.s", "p.l", "q.l", "p.debug-server", "p.a"}));
}

// --- The page

// The page as the router draws it, over a live fake catalog; after each frame the capture check that the
// frame loop runs.
struct ModsPage {
    // Members are initialised in the order they are declared. The model is built from port and m
    // from model, so neither may move above what it uses.
    test::FakePort port;
    test::PortModel model{port};
    test::FakeModProvider fake;
    test::UiHarness ui{test::UiMode::Offscreen, 1280, 800};
    LauncherTheme theme{};
    LauncherModel* m = model.get();

    explicit ModsPage(const std::string& description = "system = nes\ntitle = Lantern") : port(description) {
        fake.live = true;
        fake.error_text = "";
        // No failed packages, files or validation messages unless a test lists them.
        for (const char* slot : {"catalog_diagnostic_count", "feature_resource_count", "diagnostic_count"})
            fake.answers[slot] = 0;
        // The model keeps a pointer to the fake's table. Both live in this struct, so they share
        // one lifetime.
        m->mod_provider = &fake.table;
        launcher_theme_for_game(&theme, "nes");
        g_th = &theme;
        mod_binding_capture_clear(&m->mods_page.binding_capture);
    }
    // The global g_th points into this object, so it must be null before the theme goes away. The
    // capture is cleared as well, so that none is left armed for the next test.
    ~ModsPage() {
        g_th = nullptr;
        mod_binding_capture_clear(&m->mods_page.binding_capture);
    }
    // Returns the drawing as a function because the harness has to draw frames of its own while it
    // looks for an item. The function holds this, so it must not outlive the page.
    std::function<void()> draw() {
        return [this] {
            const ImVec2 size = ImGui::GetIO().DisplaySize;
            // Position and size must be set before Begin to take effect on that window. Filling
            // the display keeps the page's items within reach of the clicks.
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(size);
            ImGui::Begin("Mods", nullptr, ImGuiWindowFlags_NoDecoration);
            draw_mods(m, &theme);
            ImGui::End();
            // Drawn after End, so that the dialogs are windows of their own and not items of the
            // page.
            draw_modals(m, &theme);
            // Runs after all widgets had their turn, so it can tell whether the one that owns a
            // capture was drawn in this frame. If it ran earlier, it would judge by the frame
            // before.
            mod_binding_capture_end_frame(&m->mods_page.binding_capture, true);
        };
    }
    // Two frames by default, since ImGui takes hover and parts of its layout from the frame
    // before, and one frame may still show the old state.
    void frames(int n = 2) { ui.frames(n, draw()); }
    const std::string& texts() const { return ui.texts(); }
    bool shows(const std::string& text) const { return texts().find(text) != std::string::npos; }

    // ImGui names a child window from its parent's name, its own label and a hash seeded with the
    // parent's id, so the same name is rebuilt here. The Mods window must have been drawn at least
    // once, as its name and id are read.
    ImGuiWindow* child(const char* id) const {
        ImGuiWindow* parent = ImGui::FindWindowByName("Mods");
        char name[256];
        snprintf(name, sizeof name, "%s/%s_%08X", parent->Name, id, ImHashStr(id, 0, parent->ID));
        return ImGui::FindWindowByName(name);
    }
    // An item under the ids the page pushes, in a child window of the page.
    test::UiItem item(const char* window, std::initializer_list<const char*> ids) {
        ImGuiWindow* w = child(window);
        // Returns an item that is not found. click() turns that into a test failure with no mouse
        // event.
        if (!w) return {};
        // Repeats ImGui's id stack: the hash starts at the window's id, and each part is hashed
        // with the previous result as seed. Text in front of "###" does not count, so
        // "Inputs\nmoss.hud###row" has the same id as "###row".
        ImGuiID id = w->ID;
        for (const char* part : ids)
            id = ImHashStr(part, 0, id);
        return ui.item_in(w, id, draw());
    }
    // Button 1 is left and 3 is right. A failed ASSERT_TRUE leaves only this helper and the test
    // goes on, so the expectations that follow may fail as well.
    void click(const test::UiItem& item, int button = 1) {
        ASSERT_TRUE(item.found);
        ui.click(item.rect.GetCenter().x, item.rect.GetCenter().y, button);
        frames(2);
        ui.move(1, 799); // away, so that no tooltip covers the page
        frames(2);
    }
    // For labels that are distinct on the page. Items with repeated labels, such as the switch of
    // a feature row, are found through item() and their ids.
    void click(const std::string& label) {
        const test::UiItem found = ui.item_labelled(label, draw());
        ASSERT_TRUE(found.found) << label;
        click(found);
    }
    // Keeps the arguments of one slot in call order, so unrelated provider calls made while
    // drawing do not disturb a comparison.
    std::vector<std::string> calls(const std::string& slot) const {
        std::vector<std::string> list;
        for (const test::FakeCall& call : fake.log.calls())
            if (call.slot == slot) list.push_back(call.arguments);
        return list;
    }
};

TEST(ModsPageOffscreen, GroupsInOrderOsdBesideInputsAndTheInputDisplay) {
    ModsPage page;
    // The order here is that of the catalog, not of the page. The tests use these positions as
    // indexes: 2 is the trace feature and 4 is Inputs.
    page.fake.features = {feature("moss.gfx", "lanterns", "Brighter lanterns", "Graphics"),
                          feature("moss.gfx", "debug-server", "Aardvark server", "Graphics"),
                          feature("moss.dev", "trace", "Alpha trace", "Advanced"),
                          feature("moss.hud", "osd", "On-screen pad", "Display", 1),
                          feature("moss.hud", "inputs", "Inputs", "Display"),
                          feature("psx.feature.rewind", "rewind", "Rewind", "General")};
    // This mark makes the row show "EXP", which is looked for below.
    page.fake.features[2].maturity = 1;
    page.frames();
    const std::string& t = page.texts();
    EXPECT_TRUE(page.shows("Install .nesmod")) << t;
    const size_t display = t.find("Display"), graphics = t.find("Graphics"), advanced = t.find("Advanced");
    // Checking the last group is enough: npos is the largest value, so if another group were
    // missing, the comparisons below would fail.
    ASSERT_NE(advanced, std::string::npos) << t;
    EXPECT_LT(display, graphics);
    EXPECT_LT(graphics, advanced);
    EXPECT_LT(t.find("Brighter lanterns"), t.find("Aardvark server"));
    EXPECT_NE(t.find("EXP"), std::string::npos);
    EXPECT_EQ(t.find("On-screen pad"), std::string::npos) << "osd is the Input Display of inputs";
    EXPECT_EQ(t.find("Rewind"), std::string::npos) << "a package of the Settings pages";

    // The details of Inputs hold the Input Display combo, which switches osd.
    page.click(page.item("##mod_feature_list", {"moss.hud", "inputs", "Inputs\nmoss.hud###row"}));
    // The selection is an index into the catalog's list. Inputs is entry 4 there, although its
    // group is drawn first.
    EXPECT_EQ(page.m->mods_page.selected_feature, 4);
    EXPECT_TRUE(page.shows("Input Display")) << page.texts();
    page.click(page.item("##mod_feature_detail", {"##input_display"}));
    page.click("Off");
    // The call names osd and not inputs: the combo in the details of one feature switches the
    // other.
    EXPECT_EQ(page.calls("feature_enable"), (std::vector<std::string>{"moss.hud|osd|0"}));

    // A search that keeps nothing says so and keeps a listed feature selected.
    const test::UiItem search = page.ui.item_labelled("##mod_search", page.draw());
    page.click(search);
    page.ui.text("zzz");
    page.frames(3);
    EXPECT_TRUE(page.shows("No matching features.")) << page.texts();
    EXPECT_TRUE(page.shows("Inputs"));
}

TEST(ModsPageOffscreen, DisableAllIsAllOrNothing) {
    ModsPage page;
    page.fake.features = {feature("pk", "one", "One", "", 1), feature("pk", "two", "Two", "", 1),
                          feature("pk", "three", "Three", "", 1), feature("pk", "off", "Off", "", 0)};
    // Makes the third feature_enable call report failure, which hits "three" after "one" and "two"
    // have been switched off.
    page.fake.answers["feature_enable#3"] = 0;
    page.fake.error_text = "three is locked";
    page.frames();
    page.click("Disable all");
    // After the refusal, the two features already switched off are switched on again in reverse
    // order. "off" does not appear because it was not on.
    EXPECT_EQ(page.calls("feature_enable"),
              (std::vector<std::string>{"pk|one|0", "pk|two|0", "pk|three|0", "pk|two|1", "pk|one|1"}));
    EXPECT_STREQ(page.m->mod_status, "three is locked");
    EXPECT_TRUE(page.shows("three is locked")) << page.texts();

    page.fake.log.clear();
    page.click("Disable all");
    // The rollback left three features on, so the second press has three to switch off again, this
    // time with success.
    EXPECT_EQ(page.calls("feature_enable").size(), 3u);
    EXPECT_STREQ(page.m->mod_status, "All mod features disabled. Changes apply on PLAY.");
}

TEST(ModsPageOffscreen, AConfirmationAsksFirstAndAPlainSwitchApplies) {
    ModsPage page;
    page.fake.features = {feature("pk", "risky", "Risky", "", 0), feature("pk", "plain", "Plain", "", 0)};
    // A confirmation text is what sends the switch through the modal. "Plain" has none, and its
    // switch writes at once at the end of the test.
    snprintf(page.fake.features[0].confirmation, 512, "%s", "This changes your save.");
    page.frames();
    page.click(page.item("##mod_feature_list", {"pk", "risky", "##enabled"}));
    EXPECT_EQ(page.m->modals.mod_change, 1);
    EXPECT_EQ(page.m->modals.mod_change_enable, 1);
    // The modal points to the copy held in mods_page and not to a catalog entry, so "Enable" does
    // not depend on the list staying as it was.
    EXPECT_EQ(page.m->modals.mod_change_feature, &page.m->mods_page.pending_feature);
    EXPECT_STREQ(page.m->modals.mod_change_text, "This changes your save.");
    EXPECT_TRUE(page.calls("feature_enable").empty());
    EXPECT_TRUE(page.shows("Risky\nThis changes your save.")) << page.texts();
    // "Cancel" changes nothing; "Enable" applies the kept copy.
    page.click("Cancel");
    EXPECT_EQ(page.m->modals.mod_change, 0);
    EXPECT_TRUE(page.calls("feature_enable").empty());
    // The modal has to be opened again, since "Cancel" dropped the pending change.
    page.click(page.item("##mod_feature_list", {"pk", "risky", "##enabled"}));
    page.click("Enable");
    EXPECT_EQ(page.calls("feature_enable"), (std::vector<std::string>{"pk|risky|1"}));

    page.click(page.item("##mod_feature_list", {"pk", "plain", "##enabled"}));
    EXPECT_EQ(page.calls("feature_enable").back(), "pk|plain|1");
}

TEST(ModsPageOffscreen, TypedIntegersCommitOnTheStepGridAndAStepButtonCommitsAtOnce) {
    ModsPage page;
    page.fake.features = {feature("pk", "tune", "Tune")};
    // The count tells the page how many options to ask for, so it has to match the list stored
    // under "tune".
    page.fake.features[0].option_count = 2;
    ZorvatLauncherCModOption speed = option("speed", "Speed", 2, "3");
    speed.min = 3, speed.max = 100, speed.step = 5;
    // The stored text is no number, so the field has no usable value to start from and the typed
    // one has to replace it.
    ZorvatLauncherCModOption cap = option("cap", "Cap", 2, "nonsense");
    cap.min = 3, cap.max = 20, cap.step = 5;
    page.fake.options["tune"] = {speed, cap};
    page.frames();
    struct Typed {
        const char* option;
        const char* text;
        const char* committed;
    };
    // The same numbers as in the rules test, now going from typed text through the field to the
    // provider: 11 becomes 8 on the grid 3, 8, 13, and 100 is first clamped to 20 and then becomes
    // 18.
    for (const Typed& t : {Typed{"speed", "11", "8"}, Typed{"cap", "100", "18"}}) {
        page.fake.log.clear();
        page.click(page.item("##mod_feature_detail", {t.option, "##integer"}));
        page.ui.text(t.text);
        page.frames(2);
        EXPECT_TRUE(page.calls("feature_set_option").empty()) << "nothing is written while typing";
        page.ui.key(SDL_SCANCODE_RETURN);
        page.frames(3);
        EXPECT_EQ(page.calls("feature_set_option"),
                  (std::vector<std::string>{std::string("pk|tune|") + t.option + "|" + t.committed}))
            << t.option;
    }
    // "+" adds a step and commits in the same frame.
    page.fake.log.clear();
    page.click(page.item("##mod_feature_detail", {"speed", "+###integer_up"}));
    // The previous commit left the speed at 8, so one step of 5 gives 13.
    EXPECT_EQ(page.calls("feature_set_option"), (std::vector<std::string>{"pk|tune|speed|13"}));
    EXPECT_GE(mod_integer_edit_count(page.m), 2u);
}

// The id of a key-binding entry's button: the option's id, the entry, the button.
ImGuiID entry_id(ImGuiWindow* w, const char* option, int entry) {
    // Repeats what ImGui does for nested ids: the option's text is hashed first, then the raw
    // bytes of the int and not its digits, then the button's own label.
    const ImGuiID scope = ImHashStr(option, 0, w->ID);
    return ImHashStr("###entry", 0, ImHashData(&entry, sizeof entry, scope));
}

TEST(ModsPageOffscreen, ADivisorSliderShowsDecimalsAndAHugeRangeGetsAField) {
    ModsPage page;
    page.fake.features = {feature("pk", "glow", "Glow")};
    page.fake.features[0].option_count = 2;
    ZorvatLauncherCModOption radius = option("radius", "Radius", 2, "1000");
    // The stored values stay integers and the divisor changes only what is shown: 1000 reads
    // "1.000" with three decimals. The minimum is left at 0, so the middle of the slider is 2500.
    radius.max = 5000, radius.step = 1, radius.slider = 1, radius.display_divisor = 1000;
    ZorvatLauncherCModOption huge = option("huge", "Huge", 2, "0");
    // One below -2^62, half of the 64-bit range, which is as far as ImGui's sliders go for 64-bit
    // integers. The option asks for a slider but has to get a field.
    huge.min = -(int64_t(1) << 62) - 1, huge.max = 10, huge.slider = 1;
    page.fake.options["glow"] = {radius, huge};
    page.frames();
    EXPECT_TRUE(page.shows("1.000")) << page.texts();
    ImGuiWindow* detail = page.child("##mod_feature_detail");
    ASSERT_NE(detail, nullptr);
    // A click in the middle of the slider moves it to 2.5; the release commits.
    const test::UiItem slider =
        page.ui.item_in(detail, ImHashStr("##integer", 0, ImHashStr("radius", 0, detail->ID)), page.draw());
    ASSERT_TRUE(slider.found);
    // A slider has no step buttons, so the missing "+" shows which of the two widgets was drawn
    // for "radius".
    EXPECT_FALSE(
        page.ui
            .item_in(detail, ImHashStr("+###integer_up", 0, ImHashStr("radius", 0, detail->ID)), page.draw())
            .found);
    page.click(slider);
    // A single write of the stored unit, 2500, although the slider shows 2.500.
    EXPECT_EQ(page.calls("feature_set_option"), (std::vector<std::string>{"pk|glow|radius|2500"}));
    EXPECT_TRUE(page.shows("2.500")) << page.texts();
    EXPECT_TRUE(
        page.ui.item_in(detail, ImHashStr("+###integer_up", 0, ImHashStr("huge", 0, detail->ID)), page.draw())
            .found)
        << "beyond the slider's range: a field with step buttons";
}

TEST(ModsPageOffscreen, FailedPackagesValidationAndQuickMods) {
    ModsPage page;
    page.fake.answers["catalog_diagnostic_count"] = 2;
    page.fake.features = {feature("pk", "one", "One"), feature("pk", "two", "Two", "", 1)};
    ZorvatLauncherCModDiagnostic d{};
    d.severity = 2;
    snprintf(d.message, sizeof d.message, "%s", "Needs the base ROM");
    snprintf(d.subject, sizeof d.subject, "%s", "base.nes");
    snprintf(d.related_package_id, sizeof d.related_package_id, "%s", "other.pack");
    snprintf(d.related_feature_id, sizeof d.related_feature_id, "%s", "core");
    // Diagnostics are stored under the feature id. "one" is the first entry and so the feature
    // whose details show without a click.
    page.fake.diagnostics["one"] = {d};
    page.frames();
    EXPECT_TRUE(page.shows("2 mod packages could not be loaded")) << page.texts();
    EXPECT_TRUE(page.shows("Validation\n")) << page.texts();
    // The three parts come out as lines of their own: the message, the subject behind "Resource:",
    // and the related package and feature joined by a slash.
    EXPECT_TRUE(page.shows("Needs the base ROM\nResource: base.nes\nAlso involved: other.pack / core"));
    // One failed package checks the singular wording against the plural above.
    page.fake.answers["catalog_diagnostic_count"] = 1;
    page.frames();
    EXPECT_TRUE(page.shows("1 mod package could not be loaded"));

    // Quick Mods lists the features marked for it, and a click on the name switches one.
    page.fake.features[1].quick = 1;
    page.fake.log.clear();
    // Draws the card alone, without the Mods page. Otherwise the name "One" from the page's own
    // list would make the last check fail.
    auto quick = [&] {
        ImGui::Begin("Quick");
        draw_quick_mods(page.m);
        ImGui::End();
    };
    page.ui.frames(2, quick);
    EXPECT_TRUE(page.texts().find("Two") != std::string::npos) << page.texts();
    EXPECT_TRUE(page.texts().find("One") == std::string::npos);
}

// The option row as the settings pages draw it: in their compact column a boolean's label stands on the left
// and the check box is "##boolean"; anything but exactly "true" is off; a read-only row writes nothing.
TEST(ModsPageOffscreen, TheOptionRowInTheCompactSettingsColumn) {
    ModsPage page;
    const ZorvatLauncherCModFeature f = feature("pk", "audio", "Audio");
    // Upper-case "TRUE" is not the exact word, so the box is drawn empty and a click turns it on.
    ZorvatLauncherCModOption on = option("boost", "Boost", 0, "TRUE");
    ZorvatLauncherCModOption fixed = option("fixed", "Fixed", 0, "false");
    fixed.read_only = 1;
    auto draw = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 400));
        ImGui::Begin("Settings");
        // A global switch for the row's layout, set just for these two rows and put back before
        // the window ends, so that later drawing does not inherit it.
        g_psx_compact_settings = true;
        draw_mod_feature_option(page.m, &f, &on);
        draw_mod_feature_option(page.m, &f, &fixed);
        g_psx_compact_settings = false;
        ImGui::End();
    };
    page.ui.frames(2, draw);
    EXPECT_TRUE(page.texts().find("Boost [ ]") != std::string::npos) << page.texts();
    for (const char* id : {"boost", "fixed"}) {
        ImGuiWindow* w = ImGui::FindWindowByName("Settings");
        // Both boxes have the label "##boolean" and differ by the option id that is hashed in
        // before it.
        const test::UiItem box = page.ui.item_in(w, ImHashStr("##boolean", 0, ImHashStr(id, 0, w->ID)), draw);
        ASSERT_TRUE(box.found) << id;
        page.ui.click(box.rect.GetCenter().x, box.rect.GetCenter().y);
        page.ui.frames(3, draw);
    }
    // Both boxes were clicked but one write arrived: "fixed" is read-only. The value written is
    // "true" because "TRUE" counted as off.
    EXPECT_EQ(page.calls("feature_set_option"), (std::vector<std::string>{"pk|audio|boost|true"}));
}

TEST(ModsPageOffscreen, CameraControlsLeadToTheControllerPageOnlyWhenOn) {
    ModsPage page;
    page.fake.features = {feature("pk", "cam", "Free camera")};
    page.fake.features[0].camera_controls = 1;
    page.frames();
    // While the feature is off, the page shows this hint. The button that leads to the bindings is
    // used after it is switched on.
    EXPECT_TRUE(page.shows("Enable this feature to expose its camera bindings on the Controller page."));
    page.fake.features[0].enabled = 1;
    page.frames();
    ImGuiWindow* detail = page.child("##mod_feature_detail");
    ASSERT_NE(detail, nullptr);
    page.click(page.ui.item_in(detail, ImHashStr("Review Camera Bindings", 0, detail->ID), page.draw()));
    // The button changes the model's view and does not draw the Controller page itself.
    EXPECT_EQ(page.m->view, kViewController);
}

TEST(ModsPageOffscreen, KeyBindingsShowRebindClearAndLetACaptureGo) {
    ModsPage page;
    page.fake.features = {feature("pk", "keys", "Keys"), feature("pk", "other", "Other")};
    page.fake.features[0].option_count = 1;
    ZorvatLauncherCModOption keys = option("fire", "Fire", 4, "key:4,none,mouse:1");
    // The default differs from the entries in use, so that the write made by "Reset" can be told
    // from the others.
    snprintf(keys.default_value, sizeof keys.default_value, "%s", "key:5");
    page.fake.options["keys"] = {keys};
    page.frames();
    const std::string a = SDL_GetScancodeName(SDL_SCANCODE_A);
    EXPECT_TRUE(page.shows("[ " + a + " ] [ Add... ] [ Left mouse ]")) << page.texts();
    ImGuiWindow* detail = page.child("##mod_feature_detail");
    ASSERT_NE(detail, nullptr);

    // A right click clears an entry; trailing unbound entries are dropped.
    page.click(page.ui.item_in(detail, entry_id(detail, "fire", 2), page.draw()), 3);
    // Clearing the third place leaves "key:4,none,none", and dropping the unbound end gives
    // "key:4".
    EXPECT_EQ(page.calls("feature_set_option"), (std::vector<std::string>{"pk|keys|fire|key:4"}));

    // Four entries show three; a change writes those three.
    page.fake.options["keys"][0] = keys;
    snprintf(page.fake.options["keys"][0].value, 128, "%s", "key:4,key:5,key:6,key:7");
    page.fake.log.clear();
    page.click(page.ui.item_in(detail, entry_id(detail, "fire", 1), page.draw()), 3);
    // The cleared middle place stays as "none" because key:6 follows it. The hidden fourth entry,
    // key:7, is lost with this write.
    EXPECT_EQ(page.calls("feature_set_option"), (std::vector<std::string>{"pk|keys|fire|key:4,none,key:6"}));

    // A click arms the capture; what the event loop captures lands in that entry at the next draw.
    page.fake.options["keys"][0] = keys;
    page.fake.log.clear();
    page.click(page.ui.item_in(detail, entry_id(detail, "fire", 1), page.draw()));
    // A reference into the model, so the checks below see what the page does to the capture in
    // later frames.
    LauncherModBindingCapture& c = page.m->mods_page.binding_capture;
    EXPECT_EQ(c.armed, 1);
    EXPECT_EQ(c.slot, 1);
    EXPECT_TRUE(page.shows("Press...")) << page.texts();
    // Plays the part of the event loop by hand: the result is filled in, then the capture is
    // disarmed. The next draw finds a result with the capture no longer armed and writes it to
    // place 1.
    snprintf(c.result, sizeof c.result, "%s", "key:7");
    c.armed = 0;
    page.frames(2);
    EXPECT_EQ(page.calls("feature_set_option"),
              (std::vector<std::string>{"pk|keys|fire|key:4,key:7,mouse:1"}));
    // An owner of 0 means that no widget holds the capture, so the result cannot be written a
    // second time.
    EXPECT_EQ(c.owner, 0u);

    // "Reset" writes the default, also over a capture.
    page.fake.options["keys"][0] = keys;
    page.fake.log.clear();
    page.click(page.ui.item_in(detail, ImHashStr("Reset", 0, ImHashStr("fire", 0, detail->ID)), page.draw()));
    EXPECT_EQ(page.calls("feature_set_option"), (std::vector<std::string>{"pk|keys|fire|key:5"}));

    // A pad that picks another feature takes the widget away: the capture lets go in that frame, so the
    // next key or click reaches the page again.
    page.click(page.ui.item_in(detail, entry_id(detail, "fire", 0), page.draw()));
    ASSERT_EQ(c.armed, 1);
    page.m->mods_page.selected_feature = 1;
    // One frame has to be enough, because the check at the end of draw() runs in the same frame in
    // which the widget is no longer drawn.
    page.frames(1);
    EXPECT_EQ(c.armed, 0);
    EXPECT_EQ(c.owner, 0u);

    // A capture whose widget missed a frame is dropped when a binding widget draws, without an entry.
    page.m->mods_page.selected_feature = 0;
    page.frames(2);
    page.click(page.ui.item_in(detail, entry_id(detail, "fire", 0), page.draw()));
    ASSERT_EQ(c.armed, 1);
    // Moves the capture's frame mark five frames back, as if its widget had not been drawn since.
    // The result filled in next is then out of date and must not become a binding.
    c.frame -= 5;
    snprintf(c.result, sizeof c.result, "%s", "key:9");
    page.fake.log.clear();
    // Draws the features without the check at the end of the frame, so the stale capture must be
    // dropped by the binding widget itself.
    page.ui.frame([&] {
        ImGui::Begin("Mods");
        draw_mod_features(page.m, &page.theme);
        ImGui::End();
    });
    EXPECT_EQ(c.owner, 0u);
    EXPECT_TRUE(page.calls("feature_set_option").empty());
}

TEST(ModsPageOffscreen, TheFirstPresetCanBeSavedAndDeletingTakesTwoClicks) {
    ModsPage page;
    page.frames();
    EXPECT_TRUE(page.shows("Save current mods")) << page.texts();
    EXPECT_FALSE(page.shows("Preset ")) << "no combo without presets";
    page.click("Save current mods");
    const test::UiItem name = page.ui.item_labelled("Name", page.draw());
    page.click(name);
    page.ui.text("Night");
    page.ui.key(SDL_SCANCODE_RETURN);
    page.frames(3);
    // The first argument is a null id as the log prints it: the preset is new and has none yet.
    EXPECT_EQ(page.calls("preset_store"), (std::vector<std::string>{"(null)|Night|settings"}));

    ZorvatLauncherCModPreset alpha{};
    snprintf(alpha.preset_id, sizeof alpha.preset_id, "%s", "alpha");
    snprintf(alpha.name, sizeof alpha.name, "%s", "Alpha");
    // Marks the preset as made by the user, the kind that is deleted below.
    alpha.user_preset = 1;
    page.fake.presets = {alpha};
    page.fake.current_preset = "";
    page.frames();
    EXPECT_TRUE(page.shows("Custom")) << page.texts();
    page.click("Manage presets");
    // The list is a child window whose name ends in a hash, so it is found by the 19 characters of
    // "Manage mod presets/". Requiring Active skips windows that ImGui still keeps but that were
    // not drawn in the current frame.
    ImGuiWindow* list = nullptr;
    for (ImGuiWindow* w : GImGui->Windows)
        if (w->Active && strncmp(w->Name, "Manage mod presets/", 19) == 0) list = w;
    ASSERT_NE(list, nullptr);
    page.click(page.ui.item_in(list, ImHashStr("Alpha", 0, ImHashStr("alpha", 0, list->ID)), page.draw()));
    page.click("Delete preset");
    // The first click only changes the buttons to "Confirm delete" and "Keep preset", and the
    // provider is not called.
    EXPECT_TRUE(page.calls("preset_delete").empty());
    EXPECT_TRUE(page.shows("Confirm delete")) << page.texts();
    page.click("Keep preset");
    EXPECT_FALSE(page.shows("Confirm delete"));
    // Keeping the preset goes back to the start, so deleting needs both clicks again.
    page.click("Delete preset");
    page.click("Confirm delete");
    EXPECT_EQ(page.calls("preset_delete"), (std::vector<std::string>{"alpha"}));
}

TEST(ModsPageOffscreen, TheRomPatchToggleWantsAPatchFirst) {
    ModsPage page;
    page.m->rom_patch_offered = 1;
    page.frames();
    EXPECT_TRUE(page.shows("No patch selected")) << page.texts();
    page.click("Enable ROM patch");
    // The click is refused and the switch stays off, with the reason in the status text.
    EXPECT_EQ(page.m->rom_patch_enabled, 0);
    EXPECT_STREQ(page.m->rom_patch_status, "Select a patch file first.");
    EXPECT_TRUE(page.shows("Select a patch file first."));
}

// A description that offers the Quick Mods card and ROM patching with a note: the feature's detail offers
// "Show in Quick Mods" and the patch row shows the note.
TEST(ModsPageOffscreen, TheDescriptionOffersQuickModsAndThePatchNote) {
    {
        // This page lives in its own block and ends before the next one is built. Both set the
        // global g_th, and the destructor sets it back to null.
        ModsPage page("system = nes\ntitle = Lantern\nquick_mods_offered = 1\nrom_patch_offered = 1\n"
                      "rom_patch_note = Patches apply to a copy of the image.");
        page.fake.features = {feature("pk", "one", "One")};
        page.frames();
        EXPECT_TRUE(page.shows("Patches apply to a copy of the image.")) << page.texts();
        page.click("Show in Quick Mods");
        EXPECT_EQ(page.calls("feature_set_quick"), (std::vector<std::string>{"pk|one|1"}));
    }
    // The same game without the two optional lines: the patch row is still there, but the note and
    // the Quick Mods button are not.
    ModsPage plain("system = nes\ntitle = Lantern\nrom_patch_offered = 1");
    plain.fake.features = {feature("pk", "one", "One")};
    plain.frames();
    EXPECT_TRUE(plain.shows("No patch selected")) << plain.texts();
    EXPECT_FALSE(plain.shows("Show in Quick Mods"));
    EXPECT_FALSE(plain.shows("Patches apply"));
}

// Gives a removable package in version 1.0. The list of installed versions is separate and is set
// by the test under the package id.
ZorvatLauncherCModPackage package(const char* id, const char* name) {
    ZorvatLauncherCModPackage p{};
    snprintf(p.package_id, sizeof p.package_id, "%s", id);
    snprintf(p.name, sizeof p.name, "%s", name);
    snprintf(p.version, sizeof p.version, "%s", "1.0");
    p.removable = 1;
    return p;
}

TEST(ModsPageOffscreen, PackagesRemoveVersionsAndLinksThatAreOnlyText) {
    ModsPage page;
    // Collects the addresses that the page asks to open, so the test can check them.
    test::RecordingUrlOpener opener;
    page.fake.features = {feature("p0", "f", "F")};
    // The name holds printf conversions and has to appear unchanged, which shows that it is drawn
    // as data and not used as a format.
    page.fake.packages = {package("p0", "%s%n zero"), package("p1", "One"), package("p2", "Two"),
                          package("p3", "Three"), package("psx.feature.rewind", "Rewind")};
    snprintf(page.fake.packages[3].source_url, 256, "%s", "file:///etc/passwd");
    snprintf(page.fake.packages[2].source_url, 256, "%s", "https://moss.example/two");
    page.fake.versions["p3"] = {{"1.0", 1, 1}};
    // Two versions for p2 and one for p3. The version combo is worth drawing only where there is a
    // choice, and both cases are checked below.
    page.fake.versions["p2"] = {{"1.0", 1, 1}, {"0.9", 0, 1}};
    page.frames();
    page.click("Installed packages");
    EXPECT_TRUE(page.shows("%s%n zero")) << page.texts();
    EXPECT_FALSE(page.shows("Rewind"));

    // Index 3 is p3, the package with the file: address. Setting the field replaces a click on its
    // row.
    page.m->mods_page.selected_package = 3;
    page.frames();
    // MODS_SHOTS names a folder for the picture, to look at by eye.
    if (const char* shots = getenv("MODS_SHOTS"))
        test::UiHarness::write_png(page.ui.frame_and_capture(page.draw()),
                                   std::string(shots) + "/packages.png");
    ImGuiWindow* detail = page.child("##mod_package_detail");
    ASSERT_NE(detail, nullptr);
    EXPECT_FALSE(page.ui.item_in(detail, ImHashStr("##version", 0, detail->ID), page.draw()).found);
    EXPECT_TRUE(page.shows("Project page")) << page.texts();
    const ImGuiID file_link = ImHashStr("Project page", 0, ImHashStr("file:///etc/passwd", 0, detail->ID));
    // The label is on the page, but no item has the id that a link with this address would have.
    EXPECT_FALSE(page.ui.item_in(detail, file_link, page.draw()).found) << "plain text, not a link";
    EXPECT_TRUE(opener.urls().empty()) << "a file: address is shown, never opened";
    // A refused Play's message goes with the package that caused it.
    snprintf(page.m->mod_status, sizeof page.m->mod_status, "%s",
             "Resolve the highlighted mod conflicts before Play.");
    // This click only opens the question. The next line has to search again, as the same label now
    // belongs to the modal's button.
    page.click("Remove");
    page.click(page.ui.item_labelled("Remove", page.draw())); // the modal's button
    EXPECT_EQ(page.calls("remove"), (std::vector<std::string>{"p3|1.0"}));
    // p3 stood at index 3, and the package after it is the hidden Rewind. The selection therefore
    // moves to index 2, which is p2.
    EXPECT_EQ(page.m->mods_page.selected_package, 2);
    EXPECT_STREQ(page.m->mod_status, "");

    page.frames();
    EXPECT_TRUE(page.ui.item_in(detail, ImHashStr("##version", 0, detail->ID), page.draw()).found);
    page.click(page.ui.item_in(
        detail, ImHashStr("Project page", 0, ImHashStr("https://moss.example/two", 0, detail->ID)),
        page.draw()));
    EXPECT_EQ(opener.urls(), (std::vector<std::string>{"https://moss.example/two"}));

    // Removing the first package is the edge case: the selection has to stay at 0 and not go below
    // it.
    page.m->mods_page.selected_package = 0;
    page.frames();
    page.click("Remove");
    page.click(page.ui.item_labelled("Remove", page.draw()));
    EXPECT_EQ(page.m->mods_page.selected_package, 0);
}

// The kind stays unset, which counts as a file and not a folder. The path stays empty, so a
// required resource is missing until a test or a dialog supplies one.
ZorvatLauncherCModResource resource(const char* id, const char* label, int required) {
    ZorvatLauncherCModResource r{};
    snprintf(r.id, sizeof r.id, "%s", id);
    snprintf(r.label, sizeof r.label, "%s", label);
    snprintf(r.patterns, sizeof r.patterns, "%s", "*.nes");
    r.required = required;
    return r;
}

TEST(ModsPageOffscreen, SwitchingOnAsksForEachMissingFileInTurn) {
    ModsPage page;
    test::FakeFileDialogs dialogs;
    // ModsPage sets this count to a fixed 0. Without the erase, the page would see no files,
    // whatever the resources list holds.
    page.fake.answers.erase("feature_resource_count");
    page.fake.features = {feature("pk", "twin", "Twin")};
    page.fake.resources["twin"] = {resource("first", "First ROM", 1), resource("second", "Second ROM", 1),
                                   resource("extra", "Extra", 0)};
    // The answers are used in the order of the files: the first gets a path, the second is
    // cancelled.
    dialogs.answer("/games/first.nes");
    dialogs.cancel();
    page.frames();
    page.click(page.item("##mod_feature_list", {"pk", "twin", "##enabled"}));
    // Two dialogs for three files: "extra" is optional and is not asked for when the feature is
    // switched on.
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[0].title, "First ROM");
    EXPECT_EQ(dialogs.calls()[1].title, "Second ROM");
    EXPECT_EQ(page.calls("feature_resource_set_path"),
              (std::vector<std::string>{"pk|twin|first|/games/first.nes"}));
    // After the cancel, the path already chosen for the first file stays written, and the message
    // names the file that is still missing.
    EXPECT_STREQ(page.m->mod_status, "Second ROM not selected. Select it under Files before PLAY.");
    page.frames();
    EXPECT_TRUE(page.shows("First ROM\nFile types: .nes")) << page.texts();
    EXPECT_FALSE(page.shows("Clear selection")) << "a required file is never cleared";

    // An optional file with a path can be cleared; a missing folder cannot be opened.
    page.fake.resources["twin"][2].path[0] = '/';
    // The kind "directory" gives the entry its "Open folder" button, which is used next.
    snprintf(page.fake.resources["twin"][2].kind, 64, "%s", "directory");
    snprintf(page.fake.resources["twin"][2].path, 1024, "%s", "/no/such/folder");
    page.frames();
    ImGuiWindow* detail = page.child("##mod_feature_detail");
    ASSERT_NE(detail, nullptr);
    page.click(
        page.ui.item_in(detail, ImHashStr("Open folder", 0, ImHashStr("extra", 0, detail->ID)), page.draw()));
    EXPECT_STREQ(page.m->mod_status, "Could not open folder: The selected folder does not exist.");
    // An existing folder goes to the opener as its file: address.
    test::TempDir folder;
    test::RecordingUrlOpener opener;
    // The same entry now points to a folder that exists, so the same button gets past the check
    // that refused the last path.
    snprintf(page.fake.resources["twin"][2].path, 1024, "%s", folder.path().c_str());
    page.frames();
    page.click(
        page.ui.item_in(detail, ImHashStr("Open folder", 0, ImHashStr("extra", 0, detail->ID)), page.draw()));
    EXPECT_STREQ(page.m->mod_status, "Extra opened.");
    ASSERT_EQ(opener.urls().size(), 1u);
    // rfind with position 0 can match at the very start only, so this is a test for the prefix.
    EXPECT_EQ(opener.urls()[0].rfind("file://", 0), 0u) << opener.urls()[0];
    page.click(page.ui.item_in(detail, ImHashStr("Clear selection", 0, ImHashStr("extra", 0, detail->ID)),
                               page.draw()));
    // Clearing is a write with an empty path, so nothing follows the last bar.
    EXPECT_EQ(page.calls("feature_resource_set_path").back(), "pk|twin|extra|");
    EXPECT_STREQ(page.m->mod_status, "Extra selection cleared. Changes apply on PLAY.");
}

TEST(ModsPageOffscreen, ATextOptionWritesWhatWasTypedBeforeItsChooserAnswers) {
    ModsPage page;
    test::FakeFileDialogs dialogs;
    dialogs.answer("/packs/chosen.txt");
    page.fake.features = {feature("pk", "paths", "Paths")};
    page.fake.features[0].option_count = 1;
    page.fake.options["paths"] = {option("pack", "Pack file", 3, "old.txt")};
    ZorvatLauncherCModBrowseDescriptor descriptor{};
    snprintf(descriptor.title, sizeof descriptor.title, "%s", "Pack files");
    descriptor.pattern_count = 1;
    snprintf(descriptor.patterns[0], sizeof descriptor.patterns[0], "%s", "*.txt");
    // The registration makes a chooser with these patterns available to the text option. It has to
    // name the same ids as the feature and option above.
    ASSERT_EQ(zorvat_launcher_register_mod_text_path_v1(&page.fake.table, "pk", "paths", "pack", &descriptor),
              1);
    page.frames();
    ImGuiWindow* detail = page.child("##mod_feature_detail");
    ASSERT_NE(detail, nullptr);
    const ImGuiID scope = ImHashStr("pack", 0, detail->ID);
    page.click(page.ui.item_in(detail, ImHashStr("##text", 0, scope), page.draw()));
    // Moves the cursor behind "old.txt", so that the typed text is added to the old value.
    page.ui.key(SDL_SCANCODE_END);
    page.ui.text("-typed");
    page.frames(2);
    EXPECT_TRUE(page.calls("feature_set_option").empty());
    page.click(page.ui.item_in(detail, ImHashStr("Browse", 0, scope), page.draw()));
    // The typed text has to be written first. The other way round, it would overwrite the file
    // just chosen.
    EXPECT_EQ(page.calls("feature_set_option"),
              (std::vector<std::string>{"pk|paths|pack|old.txt-typed", "pk|paths|pack|/packs/chosen.txt"}));
    ASSERT_EQ(dialogs.calls().size(), 1u);
    // The dialog takes its title from the option's label, and the descriptor's title becomes the
    // name of the file type.
    EXPECT_EQ(dialogs.calls()[0].title, "Pack file");
    EXPECT_EQ(dialogs.calls()[0].label, "Pack files");
    EXPECT_EQ(dialogs.calls()[0].patterns, (std::vector<std::string>{"*.txt"}));
    // Done before page ends, because the registration refers to the table inside it.
    zorvat_launcher_unregister_mod_text_paths(&page.fake.table);
}

TEST(ModsPageOffscreen, TextsFromTheCatalogAreNeverFormats) {
    ModsPage page;
    // Name, description and status each hold conversions such as %n, and each has to appear letter
    // for letter. As a format, they would read or write through arguments that were not passed.
    page.fake.features = {feature("pk", "fmt", "%s%n%x feature")};
    // The test copies the text through "%s" for the same reason, since snprintf would otherwise
    // interpret it.
    snprintf(page.fake.features[0].description, 512, "%s", "%n%n%s described");
    snprintf(page.fake.features[0].status, 256, "%s", "%s status");
    page.fake.features[0].needs_attention = 1;
    page.frames();
    EXPECT_TRUE(page.shows("%s%n%x feature")) << page.texts();
    EXPECT_TRUE(page.shows("%n%n%s described"));
    EXPECT_TRUE(page.shows("%s status"));
}

} // namespace
