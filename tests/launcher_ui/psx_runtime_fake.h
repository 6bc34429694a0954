// A disc game over a fake mod provider that publishes the runtime's settings as features of
// "psx.runtime.settings", for the tests of the disc console's settings rows and pages: a runtime that offers
// every preset option, and the pages drawn in a body of a given width.
#pragma once

#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/settings/psx_pages.h"
#include "launcher/pages/settings/settings_panels.h"
#include "launcher/pages/settings/settings_view.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/fake_port.h"
#include "tests/support/ui_harness.h"

namespace psx_test {

inline ZorvatLauncherCModFeature feature(const char* package, const char* id, const char* name,
                                         const char* group = "", int options = 0, int enabled = 1) {
    ZorvatLauncherCModFeature f{};
    snprintf(f.package_id, sizeof f.package_id, "%s", package);
    snprintf(f.feature_id, sizeof f.feature_id, "%s", id);
    snprintf(f.feature_name, sizeof f.feature_name, "%s", name);
    snprintf(f.group, sizeof f.group, "%s", group);
    f.option_count = options;
    f.enabled = enabled;
    return f;
}

inline ZorvatLauncherCModOption option(const char* id, const char* label, const char* group = "") {
    ZorvatLauncherCModOption o{};
    snprintf(o.option_id, sizeof o.option_id, "%s", id);
    snprintf(o.label, sizeof o.label, "%s", label);
    snprintf(o.group, sizeof o.group, "%s", group);
    snprintf(o.value, sizeof o.value, "false");
    return o;
}

// A disc game whose image is verified, so that mods may change, over a live fake provider.
struct PsxFixture {
    test::FakePort port;
    test::PortModel model{port};
    test::FakeModProvider fake;
    test::UiHarness ui;
    LauncherTheme theme{};
    LauncherModel* m = model.get();

    // `port_text`: more lines of the fake port's description.
    explicit PsxFixture(const std::string& port_text = "", int width = 900, int height = 700,
                        test::UiMode mode = test::UiMode::Offscreen)
        : port("system = psx\ntitle = Moss\n" + port_text), ui(mode, width, height) {
        fake.live = true;
        m->mod_provider = &fake.table;
        m->rom_selected = 1;
        snprintf(m->rom_path, sizeof m->rom_path, "/discs/moss.cue");
        m->disc_verdict = 1;
        launcher_theme_for_game(&theme, "psx");
        g_th = &theme;
    }
    ~PsxFixture() { g_th = nullptr; }

    // Draws `what` in a window the size of the display, compact as on the settings pages.
    std::function<void()> drawer(std::function<void()> what) {
        return [this, what] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
            ImGui::Begin("Rows", nullptr, ImGuiWindowFlags_NoDecoration);
            g_psx_compact_settings = true;
            what();
            g_psx_compact_settings = false;
            ImGui::End();
        };
    }
    std::vector<std::string> calls(const std::string& slot) const {
        std::vector<std::string> list;
        for (const test::FakeCall& call : fake.log.calls())
            if (call.slot == slot) list.push_back(call.arguments);
        return list;
    }
    // The item under the ids the rows push, in the window "Rows".
    test::UiItem item(std::initializer_list<const char*> ids, const std::function<void()>& draw) {
        ImGuiWindow* w = ImGui::FindWindowByName("Rows");
        if (!w) return {};
        ImGuiID id = w->ID;
        for (const char* part : ids)
            id = ImHashStr(part, 0, id);
        return ui.item_in(w, id, draw);
    }
    void click(const test::UiItem& at, const std::function<void()>& draw) {
        ASSERT_TRUE(at.found);
        ui.click(at.rect.GetCenter().x, at.rect.GetCenter().y);
        ui.frames(3, draw);
    }
};

inline const int32_t kResolutions[] = {1, 2, 1080};
inline const char* const kResolutionLabels[] = {"Native", "2x", "1080p"};

inline ZorvatLauncherCModChoice choice(const char* value) {
    ZorvatLauncherCModChoice c{};
    snprintf(c.value, sizeof c.value, "%s", value);
    return c;
}

// A runtime option for a preset entry: a switch for "true"/"false" values, a number for digits, a text for
// the empty value, else a choice listing both preset values and one more.
inline ZorvatLauncherCModOption preset_option(test::FakeModProvider& fake, const PsxPresetValue& entry) {
    ZorvatLauncherCModOption o = option(entry.option_id, entry.option_id);
    const std::string faithful = entry.faithful, best = entry.best;
    snprintf(o.value, sizeof o.value, "other");
    if ((faithful == "true" || faithful == "false") && (best == "true" || best == "false")) {
        o.kind = 0;
        snprintf(o.value, sizeof o.value, "%s", faithful == "true" ? "false" : "true");
    } else if (!faithful.empty() && faithful.find_first_not_of("0123456789") == std::string::npos) {
        o.kind = 2;
        o.max = 64;
        o.step = 1;
        snprintf(o.value, sizeof o.value, "7");
    } else if (faithful.empty()) {
        o.kind = 3;
    } else {
        o.kind = 1;
        fake.choices[entry.option_id] = {choice(entry.faithful), choice("other"), choice(entry.best)};
        o.choice_count = 3;
    }
    return o;
}

// A verified disc game with the renderer choice and the launcher's own resolution list (1, 2 and 1080), set
// away from both presets, over a runtime whose "display" feature offers every preset option.
struct Presets : psx_test::PsxFixture {
    explicit Presets(test::UiMode mode = test::UiMode::Offscreen)
        : psx_test::PsxFixture("bios_required = 1\nbios_check = 1", 1600, 900, mode) {
        m->renderer_choice_offered = 1;
        m->internal_resolution_offered = 1;
        m->internal_resolution_values = kResolutions;
        m->internal_resolution_labels = kResolutionLabels;
        m->internal_resolution_count = 3;
        ZorvatLauncherCSettings& s = m->settings;
        s.internal_resolution = 2;
        s.renderer_index = 0;
        s.display_aspect = 2;
        s.widescreen_fixed = 1;
        s.frame_interpolation = 1;
        s.render_pipeline_options[1] = 1;
        std::vector<ZorvatLauncherCModOption> display;
        for (const PsxPresetValue& entry : kPsxPreset)
            display.push_back(preset_option(fake, entry));
        display.push_back(preset_option(fake, kPsxPresetRuntimeResolution));
        set_display(display);
        fake.features.insert(fake.features.begin(),
                             feature(kPsxSettingsPackage, "general", "General", "", 0));
        fake.error_text = "The runtime is busy.";
    }
    void set_display(const std::vector<ZorvatLauncherCModOption>& options) {
        fake.options["display"] = options;
        for (ZorvatLauncherCModFeature& f : fake.features)
            if (!strcmp(f.feature_id, "display")) {
                f.option_count = int(options.size());
                return;
            }
        fake.features.push_back(feature(kPsxSettingsPackage, "display", "Display", "", int(options.size())));
    }
    ZorvatLauncherCModOption* display_option(const char* id) {
        for (ZorvatLauncherCModOption& o : fake.options["display"])
            if (!strcmp(o.option_id, id)) return &o;
        return nullptr;
    }
    // The calls a preset made, as "feature|option|value".
    std::vector<std::string> set_calls() const {
        std::vector<std::string> out;
        for (const std::string& call : calls("feature_set_option")) {
            EXPECT_EQ(call.rfind("psx.runtime.settings|", 0), 0u) << call;
            out.push_back(call.substr(strlen("psx.runtime.settings|")));
        }
        return out;
    }
    static std::vector<std::string> table(bool best, const std::vector<std::string>& skipped = {}) {
        std::vector<std::string> out;
        for (const PsxPresetValue& entry : kPsxPreset)
            if (std::find(skipped.begin(), skipped.end(), entry.option_id) == skipped.end())
                out.push_back(std::string("display|") + entry.option_id + "|" +
                              (best ? entry.best : entry.faithful));
        return out;
    }
    bool launcher_untouched() const {
        const ZorvatLauncherCSettings& s = m->settings;
        return s.internal_resolution == 2 && s.renderer_index == 0 && s.display_aspect == 2 &&
               s.widescreen_fixed == 1 && s.frame_interpolation == 1 && s.render_pipeline_options[1] == 1;
    }
};

inline ImGuiTable* last_table() {
    ImGuiTable* last = nullptr;
    for (int i = 0; i < GImGui->Tables.GetMapSize(); ++i)
        if (ImGuiTable* t = GImGui->Tables.TryGetMapData(i))
            if (!last || t->LastFrameActive > last->LastFrameActive) last = t;
    return last;
}

struct Pages : Presets {
    using Presets::Presets;
    // A page in a body exactly `width` pixels wide, without padding.
    std::function<void()> page(int index, float width) {
        return [this, index, width] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
            ImGui::Begin("Settings", nullptr, ImGuiWindowFlags_NoDecoration);
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
            ImGui::BeginChild("body", ImVec2(width, 0), false);
            ImGui::PopStyleVar();
            draw_psx_settings_page(m, &theme, index);
            ImGui::EndChild();
            ImGui::End();
        };
    }
    std::string texts_of(int index) {
        ui.frames(2, page(index, 1200));
        return ui.texts();
    }
};

} // namespace psx_test
