// The disc console's settings pages: "General", "Display" and, when the runtime publishes it, "PGXP", each a
// table of cards mixing the launcher's own rows with the runtime's options, and the two picture presets of
// the Display page. Nothing is cached: features, options and headings come from the provider every frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mods/mod_provider.h"

struct LauncherModel;
struct LauncherTheme;

// The pages by tab (the runtime feature of each), and their cards; the PGXP page has two.
inline constexpr const char* kPages[3] = {"general", "display", "pgxp"};
inline constexpr const char* kCards[3][3] = {
    {"System", "Audio", "Input"}, {"Display", "Image", "Effects"}, {"PGXP", "PGXP CPU", nullptr}};

// One option a preset sets: a null feature means any feature of the package.
struct PsxPresetValue {
    const char* package_id;
    const char* feature_id;
    const char* option_id;
    const char* faithful;
    const char* best;
};
extern const PsxPresetValue kPsxPreset[16];
// Takes part only when the launcher offers no internal-resolution choice of its own.
extern const PsxPresetValue kPsxPresetRuntimeResolution;

void psx_settings_card(LauncherModel* model, const LauncherTheme* theme, const char* card);
// The groups of a page's options that are neither empty nor the feature's own, in the order first met.
std::vector<std::string> psx_page_headings(LauncherModel* model, const char* page);

// Whether the runtime offers the entry's option with both preset values (a choice lists both, a read-only
// option never is); the feature and option found go to the outputs.
bool psx_preset_entry(const LauncherModel* model, const PsxPresetValue& entry,
                      ZorvatLauncherCModFeature* feature, ZorvatLauncherCModOption* option);
// Runs `action` for each available entry in table order, then for the resolution entry when it takes part;
// an action that answers false stops the walk.
using PsxPresetAction =
    std::function<bool(const PsxPresetValue& entry, const ZorvatLauncherCModFeature& feature,
                       const ZorvatLauncherCModOption& option)>;
void psx_preset_each(const LauncherModel* model, const PsxPresetAction& action);
int psx_preset_available(const LauncherModel* model);
// Whether the preset buttons work (and the current name is worked out).
bool psx_presets_offered(const LauncherModel* model);
// "Faithful", "Best" or "Custom".
const char* psx_current_preset(const LauncherModel* model);
void psx_apply_preset(LauncherModel* model, bool best);
