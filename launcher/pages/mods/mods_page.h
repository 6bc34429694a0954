// The Mods page: the feature list with its details, the installed packages, the option widgets that the
// settings and controller pages draw too, the files a feature needs, presets and the ROM patch row. Every
// record comes from the port's mod provider in the frame that draws it; the page keeps only its selection,
// its search text, the edits being typed and the one key-binding capture, all in `LauncherModsPage`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "mods/mod_provider.h"

struct LauncherTheme;

// --- mods_page.cpp: the page, its catalog diagnostics and the installed packages

void draw_mods(LauncherModel* model, const LauncherTheme* theme);
void draw_mod_catalog_diagnostics(LauncherModel* model, const LauncherTheme* theme);
void draw_mod_packages(LauncherModel* model, const LauncherTheme* theme);
// The search field, at least 300 wide and wide enough for its placeholder inside the frame's padding.
void mod_search_field(const char* placeholder, char* text, size_t size);
// The selection after the package at `index` was removed.
int mod_selection_after_removal(int index);

// --- mod_features.cpp: the feature list, its details and the one way a switch is changed

void draw_mod_features(LauncherModel* model, const LauncherTheme* theme);
bool mod_feature_less(const ZorvatLauncherCModFeature& a, const ZorvatLauncherCModFeature& b);
// The feature `id` of the same package as `feature`, copied into `out` when given.
bool diagnostic_sibling(const ZorvatLauncherCModProvider* provider, const ZorvatLauncherCModFeature* feature,
                        const char* id, ZorvatLauncherCModFeature* out);
// The feature list's rules: whether the feature is shown at all, and whether a search keeps it.
bool mod_feature_shown(const ZorvatLauncherCModProvider* provider, const ZorvatLauncherCModFeature& feature);
bool mod_feature_matches(const char* query, const ZorvatLauncherCModFeature& feature);
// Switches every listed feature off, or none: a refusal switches the ones already off back on.
void mod_disable_all(LauncherModel* model);
// A switch the player changed: features with a confirmation text ask first ("Confirm mod change").
void mod_request_feature_change(LauncherModel* model, const ZorvatLauncherCModFeature& feature, bool enable);
void apply_mod_feature(LauncherModel* model, const ZorvatLauncherCModFeature* feature, int enable);
void draw_quick_mods(LauncherModel* model);

// --- mod_options.cpp: one option row and the kind widgets

void draw_mod_feature_option(LauncherModel* model, const ZorvatLauncherCModFeature* feature,
                             const ZorvatLauncherCModOption* option);
// Draws the label and sets the next widget's width.
void mod_option_control(const char* label);
bool draw_mod_integer_option(LauncherModel* model, const ZorvatLauncherCModOption* option, char* value,
                             bool audio);
bool draw_mod_text_option(LauncherModel* model, const char* package, const char* feature,
                          const ZorvatLauncherCModOption* option, char* value);
struct ZuiModTextResult {
    bool changed;
    bool browse;
};
ZuiModTextResult zui_mod_text_control(LauncherModsPage* page, const char* label, char* value, int capacity,
                                      bool browse_offered);
using ZuiModPick = std::function<void(const char* title, const std::vector<std::string>& patterns,
                                      const char* filter_label, std::function<void(const char*)> on_pick)>;
void zui_mod_text_browse(const ZorvatLauncherCModProvider* provider, const char* package, const char* feature,
                         const char* option, const char* title, const ZuiModPick& pick,
                         const std::function<void(bool)>& done, const char* pending);
// The integer widget's rules, apart from drawing: the shown value of a text, the committed value of an edit,
// and the decimals a display divisor gives.
int64_t mod_integer_value(const char* text, int64_t min, int64_t max);
int64_t mod_integer_commit(int64_t value, int64_t min, int64_t max, int64_t step);
int mod_integer_decimals(int64_t divisor);
// Integer widgets with an edit in progress or taken over (entries stay for the program's life).
size_t mod_integer_edit_count(const LauncherModel* model);

// --- mod_bindings.cpp: the key-binding widget and its capture

bool draw_mod_binding_option(LauncherModBindingCapture* capture, const ZorvatLauncherCModOption* option,
                             char* value);
// A value's three entries ("none" for missing ones), and the value a change writes back.
std::vector<std::string> mod_binding_entries(const char* value);
std::string mod_binding_join(const std::vector<std::string>& entries);
// What an entry's button shows.
std::string mod_binding_label(const std::string& entry);
// Called by the frame loop after the pages drew: a capture whose widget did not draw this frame, or whose
// window lost the keyboard, lets go.
void mod_binding_capture_end_frame(LauncherModBindingCapture* capture, bool window_focused);
void mod_binding_capture_clear(LauncherModBindingCapture* capture);

// --- mod_resources.cpp: the files a feature needs

bool mod_resource_is_directory(const ZorvatLauncherCModResource* resource);
// "Any file", ".nes, .fds", ".sfc (other filenames also shown)".
std::string mod_resource_file_types(const char* patterns);
void draw_mod_resources(LauncherModel* model, const ZorvatLauncherCModFeature* feature,
                        const LauncherTheme* theme);
using ModResourcePicked = std::function<void(const char* path, bool accepted)>;
void pick_mod_feature_resource(LauncherModel* model, const char* package, const char* feature,
                               const ZorvatLauncherCModResource* resource, ModResourcePicked completion);
void prompt_missing_mod_resources(LauncherModel* model, const char* package, const char* feature, int first);

// --- mod_presets.cpp: the preset block and the ROM patch row

void draw_mod_presets(LauncherModel* model, const LauncherTheme* theme);
void draw_rom_patch(LauncherModel* model, const LauncherTheme* theme);

// --- mod_utils.cpp: what the package and feature views share

bool mod_text_matches(const char* query, const ZorvatLauncherCModPackage* package);
// The author text in pieces: plain ones (link -1) and labels of the links (their index).
struct ModAuthorPiece {
    std::string text;
    int link;
};
std::vector<ModAuthorPiece> mod_author_pieces(const char* text, const ZorvatLauncherCModAuthorLink* links,
                                              int count);
void draw_linkified_mod_author(const char* text, const ZorvatLauncherCModAuthorLink* links, int count,
                               const LauncherTheme* theme);
// "Display", "General", "Runtime" for the packages the Settings pages show; null for every other id.
const char* launcher_settings_group(const char* package);
// Only web addresses go to the system's opener; anything else ("file:", a program, a custom scheme) could
// start a program there, so it is shown as plain text.
bool mod_url_openable(const char* url);
// `label` as a link opening `url` when that is a web address, else as plain text in the current colour.
void draw_mod_link(const char* label, const char* url);
// The provider's archive extension and chooser label, or the family's defaults.
const char* mod_archive_extension(const ZorvatLauncherCModProvider* provider);
const char* mod_archive_label(const ZorvatLauncherCModProvider* provider);
// The Install action: the chooser, then the provider's install.
void mod_install_package(LauncherModel* model);
// The BIOS status again, when the game needs a BIOS and the port checks one.
void mod_refresh_bios(LauncherModel* model);
bool mod_lower_contains(const std::string& haystack, const char* needle);
