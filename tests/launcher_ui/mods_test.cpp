// The Mods page: its rules on their own (search, author links, file types, integers, bindings, order), and
// the page drawn offscreen over a fake provider and driven with clicks, keys and typed text.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <imgui_internal.h>
#include <string>
#include <vector>

#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/mods/mods_page.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_port.h"
#include "tests/support/ui_harness.h"

namespace {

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
    snprintf(p.version, sizeof p.version, "nes-2");
    snprintf(p.description, sizeof p.description, "Brighter lanterns for the nes game");
    EXPECT_TRUE(mod_text_matches("NES", &p));
    EXPECT_TRUE(mod_text_matches("", &p));
    snprintf(p.description, sizeof p.description, "Brighter lanterns");
    EXPECT_FALSE(mod_text_matches("NES", &p)) << "the version is not searched";

    ZorvatLauncherCModAuthorLink links[2] = {{"Bo", "https://bo.example"}, {"Ana", "https://ana.example"}};
    std::vector<std::string> drawn;
    for (const ModAuthorPiece& piece : mod_author_pieces("Ana and Bo", links, 2))
        drawn.push_back((piece.link < 0 ? "plain:" : "link" + std::to_string(piece.link) + ":") + piece.text);
    EXPECT_EQ(drawn, (std::vector<std::string>{"link1:Ana", "plain: and ", "link0:Bo"}));
    ZorvatLauncherCModAuthorLink same[2] = {{"Ana", "https://first"}, {"Ana", "https://second"}};
    EXPECT_EQ(mod_author_pieces("Ana", same, 2)[0].link, 0) << "a tie goes to the first link";

    EXPECT_STREQ(launcher_settings_group("psx.feature.rewind"), "General");
    EXPECT_STREQ(launcher_settings_group("psx.enhancement.pgxp"), "Display");
    EXPECT_STREQ(launcher_settings_group("psx.runtime.settings"), "Runtime");
    EXPECT_EQ(launcher_settings_group("moss.gfx"), nullptr);

    for (const char* url : {"https://x.example", "HTTP://x.example", "hTtPs://x"})
        EXPECT_TRUE(mod_url_openable(url)) << url;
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
    for (const char* kind : {"file", "file-or-directory", "managed", ""}) {
        snprintf(r.kind, sizeof r.kind, "%s", kind);
        EXPECT_FALSE(mod_resource_is_directory(&r)) << kind;
    }
}

TEST(ModRules, IntegersParseClampAndSnapOverTheWholeRange) {
    EXPECT_EQ(mod_integer_value("12", 3, 20), 12);
    EXPECT_EQ(mod_integer_value("12x", 3, 20), 3);
    EXPECT_EQ(mod_integer_value("", 3, 20), 3);
    EXPECT_EQ(mod_integer_value("99999999999999999999", 3, 20), 3);
    EXPECT_EQ(mod_integer_value("100", 3, 20), 20);
    EXPECT_EQ(mod_integer_value("-7", -5, 5), -5);
    struct Case {
        int64_t value, min, max, step, committed;
    };
    const Case cases[] = {
        {.value = 11, .min = 3, .max = 100, .step = 5, .committed = 8},
        {.value = 100, .min = 3, .max = 20, .step = 5, .committed = 18},
        {.value = 7, .min = 0, .max = 10, .step = 0, .committed = 7},
        {.value = INT64_MAX, .min = INT64_MIN + 1, .max = INT64_MAX, .step = 3, .committed = INT64_MAX - 2},
        {.value = 0, .min = INT64_MIN, .max = INT64_MAX, .step = 2, .committed = 0},
        {.value = -1, .min = INT64_MIN, .max = INT64_MAX, .step = INT64_MAX, .committed = -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mod_integer_commit(c.value, c.min, c.max, c.step), c.committed)
            << c.value << " step " << c.step;
    EXPECT_EQ(mod_integer_decimals(2), 1);
    EXPECT_EQ(mod_integer_decimals(10), 1);
    EXPECT_EQ(mod_integer_decimals(50), 2);
    EXPECT_EQ(mod_integer_decimals(100), 2);
    EXPECT_EQ(mod_integer_decimals(1000), 3);
}

TEST(ModRules, TheBindingGrammar) {
    const std::vector<std::string> entries = mod_binding_entries("key:4,none,mouse:1");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(mod_binding_label(entries[0]), SDL_GetScancodeName(SDL_SCANCODE_A));
    EXPECT_EQ(mod_binding_label(entries[1]), "Add...");
    EXPECT_EQ(mod_binding_label(entries[2]), "Left mouse");
    EXPECT_EQ(mod_binding_label(""), "Add...");
    EXPECT_EQ(mod_binding_label("wheel:down"), "Wheel down");
    EXPECT_EQ(mod_binding_label("mouse:6"), "mouse:6");
    EXPECT_EQ(mod_binding_label("key:512"), "key:512");
    EXPECT_EQ(mod_binding_label("key:4x"), "key:4x");
    EXPECT_EQ(mod_binding_entries("key:4,key:5,key:6,key:7"),
              (std::vector<std::string>{"key:4", "key:5", "key:6"}));
    EXPECT_EQ(mod_binding_entries("key:4"), (std::vector<std::string>{"key:4", "none", "none"}));
    EXPECT_EQ(mod_binding_join({"key:4", "none", "none"}), "key:4");
    EXPECT_EQ(mod_binding_join({"none", "key:5", "none"}), "none,key:5");
    EXPECT_EQ(mod_binding_join({"none", "none", "none"}), "none");
    EXPECT_EQ(mod_binding_join({"", "none", "none"}), "");
    EXPECT_EQ(mod_binding_join({"key:4", "", "none"}), "key:4,");
}

TEST(ModRules, AdvancedSortsLastAndTheDebugServerLastInItsGroup) {
    std::vector<ZorvatLauncherCModFeature> list = {
        feature("p", "a", "Alpha", "Advanced"),    feature("p", "debug-server", "Aardvark", "Graphics"),
        feature("p", "l", "Lanterns", "Graphics"), feature("q", "l", "Lanterns", "Graphics"),
        feature("p", "s", "Sound", "Audio"),       feature("p", "z", "Zed", "")};
    std::stable_sort(list.begin(), list.end(), mod_feature_less);
    std::vector<std::string> order;
    for (const ZorvatLauncherCModFeature& f : list)
        order.push_back(std::string(f.package_id) + "." + f.feature_id);
    EXPECT_EQ(order, (std::vector<std::string>{"p.z", "p.s", "p.l", "q.l", "p.debug-server", "p.a"}));
}

// --- The page

// The page as the router draws it, over a live fake catalog; after each frame the capture check that the
// frame loop runs.
struct ModsPage {
    test::FakePort port{"system = nes\ntitle = Lantern"};
    test::PortModel model{port};
    test::FakeModProvider fake;
    test::UiHarness ui{test::UiMode::Offscreen, 1280, 800};
    LauncherTheme theme{};
    LauncherModel* m = model.get();

    ModsPage() {
        fake.live = true;
        fake.error_text = "";
        // No failed packages, files or validation messages unless a test lists them.
        for (const char* slot : {"catalog_diagnostic_count", "feature_resource_count", "diagnostic_count"})
            fake.answers[slot] = 0;
        m->mod_provider = &fake.table;
        launcher_theme_for_game(&theme, "nes");
        g_th = &theme;
        mod_binding_capture_clear();
    }
    ~ModsPage() {
        g_th = nullptr;
        mod_binding_capture_clear();
    }
    std::function<void()> draw() {
        return [this] {
            const ImVec2 size = ImGui::GetIO().DisplaySize;
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(size);
            ImGui::Begin("Mods", nullptr, ImGuiWindowFlags_NoDecoration);
            draw_mods(m, &theme);
            ImGui::End();
            mod_binding_capture_end_frame(true);
        };
    }
    void frames(int n = 2) { ui.frames(n, draw()); }
    const std::string& texts() const { return ui.texts(); }
    bool shows(const std::string& text) const { return texts().find(text) != std::string::npos; }

    ImGuiWindow* child(const char* id) const {
        ImGuiWindow* parent = ImGui::FindWindowByName("Mods");
        char name[256];
        snprintf(name, sizeof name, "%s/%s_%08X", parent->Name, id, ImHashStr(id, 0, parent->ID));
        return ImGui::FindWindowByName(name);
    }
    // An item under the ids the page pushes, in a child window of the page.
    test::UiItem item(const char* window, std::initializer_list<const char*> ids) {
        ImGuiWindow* w = child(window);
        if (!w) return {};
        ImGuiID id = w->ID;
        for (const char* part : ids)
            id = ImHashStr(part, 0, id);
        return ui.item_in(w, id, draw());
    }
    void click(const test::UiItem& item, int button = 1) {
        ASSERT_TRUE(item.found);
        ui.click(item.rect.GetCenter().x, item.rect.GetCenter().y, button);
        frames(2);
        ui.move(1, 799); // away, so that no tooltip covers the page
        frames(2);
    }
    void click(const std::string& label) {
        const test::UiItem found = ui.item_labelled(label, draw());
        ASSERT_TRUE(found.found) << label;
        click(found);
    }
    std::vector<std::string> calls(const std::string& slot) const {
        std::vector<std::string> list;
        for (const test::FakeCall& call : fake.log.calls())
            if (call.slot == slot) list.push_back(call.arguments);
        return list;
    }
};

TEST(ModsPageOffscreen, GroupsInOrderOsdBesideInputsAndTheInputDisplay) {
    ModsPage page;
    page.fake.features = {feature("moss.gfx", "lanterns", "Brighter lanterns", "Graphics"),
                          feature("moss.gfx", "debug-server", "Aardvark server", "Graphics"),
                          feature("moss.dev", "trace", "Alpha trace", "Advanced"),
                          feature("moss.hud", "osd", "On-screen pad", "Display", 1),
                          feature("moss.hud", "inputs", "Inputs", "Display"),
                          feature("psx.feature.rewind", "rewind", "Rewind", "General")};
    page.fake.features[2].maturity = 1;
    page.frames();
    const std::string& t = page.texts();
    EXPECT_TRUE(page.shows("Install .nesmod")) << t;
    const size_t display = t.find("Display"), graphics = t.find("Graphics"), advanced = t.find("Advanced");
    ASSERT_NE(advanced, std::string::npos) << t;
    EXPECT_LT(display, graphics);
    EXPECT_LT(graphics, advanced);
    EXPECT_LT(t.find("Brighter lanterns"), t.find("Aardvark server"));
    EXPECT_NE(t.find("EXP"), std::string::npos);
    EXPECT_EQ(t.find("On-screen pad"), std::string::npos) << "osd is the Input Display of inputs";
    EXPECT_EQ(t.find("Rewind"), std::string::npos) << "a package of the Settings pages";

    // The details of Inputs hold the Input Display combo, which switches osd.
    page.click(page.item("##mod_feature_list", {"moss.hud", "inputs", "Inputs\nmoss.hud###row"}));
    EXPECT_EQ(page.m->mods_page.selected_feature, 4);
    EXPECT_TRUE(page.shows("Input Display")) << page.texts();
    page.click(page.item("##mod_feature_detail", {"##input_display"}));
    page.click("Off");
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
    page.fake.answers["feature_enable#3"] = 0;
    page.fake.error_text = "three is locked";
    page.frames();
    page.click("Disable all");
    EXPECT_EQ(page.calls("feature_enable"),
              (std::vector<std::string>{"pk|one|0", "pk|two|0", "pk|three|0", "pk|two|1", "pk|one|1"}));
    EXPECT_STREQ(page.m->mod_status, "three is locked");
    EXPECT_TRUE(page.shows("three is locked")) << page.texts();

    page.fake.log.clear();
    page.click("Disable all");
    EXPECT_EQ(page.calls("feature_enable").size(), 3u);
    EXPECT_STREQ(page.m->mod_status, "All mod features disabled. Changes apply on PLAY.");
}

TEST(ModsPageOffscreen, AConfirmationAsksFirstAndAPlainSwitchApplies) {
    ModsPage page;
    page.fake.features = {feature("pk", "risky", "Risky", "", 0), feature("pk", "plain", "Plain", "", 0)};
    snprintf(page.fake.features[0].confirmation, 512, "%s", "This changes your save.");
    page.frames();
    page.click(page.item("##mod_feature_list", {"pk", "risky", "##enabled"}));
    EXPECT_EQ(page.m->modals.mod_change, 1);
    EXPECT_EQ(page.m->modals.mod_change_enable, 1);
    EXPECT_EQ(page.m->modals.mod_change_feature, &page.m->mods_page.pending_feature);
    EXPECT_STREQ(page.m->modals.mod_change_text, "This changes your save.");
    EXPECT_TRUE(page.calls("feature_enable").empty());
    // The confirmation's second button applies the kept copy.
    apply_mod_feature(page.m, page.m->modals.mod_change_feature, page.m->modals.mod_change_enable);
    EXPECT_EQ(page.calls("feature_enable"), (std::vector<std::string>{"pk|risky|1"}));

    page.click(page.item("##mod_feature_list", {"pk", "plain", "##enabled"}));
    EXPECT_EQ(page.calls("feature_enable").back(), "pk|plain|1");
}

TEST(ModsPageOffscreen, TypedIntegersCommitOnTheStepGridAndAStepButtonCommitsAtOnce) {
    ModsPage page;
    page.fake.features = {feature("pk", "tune", "Tune")};
    page.fake.features[0].option_count = 2;
    ZorvatLauncherCModOption speed = option("speed", "Speed", 2, "3");
    speed.min = 3, speed.max = 100, speed.step = 5;
    ZorvatLauncherCModOption cap = option("cap", "Cap", 2, "nonsense");
    cap.min = 3, cap.max = 20, cap.step = 5;
    page.fake.options["tune"] = {speed, cap};
    page.frames();
    struct Typed {
        const char* option;
        const char* text;
        const char* committed;
    };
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
    EXPECT_EQ(page.calls("feature_set_option"), (std::vector<std::string>{"pk|tune|speed|13"}));
    EXPECT_GE(mod_integer_edit_count(), 2u);
}

} // namespace
