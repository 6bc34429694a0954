// The table through which the launcher and the in-game menu drive a mod catalog.
#pragma once

#include <cstddef>
#include <cstdint>

// Rows that the table's get functions fill, after the caller has zeroed them. Texts are UTF-8, cut to fit.
struct ZorvatLauncherCSettings;

struct ZorvatLauncherCModPreset {
    char preset_id[64];
    char name[96];
    char description[512]; // tooltip
    int user_preset;       // only user presets are offered for renaming and deleting
};

struct ZorvatLauncherCModAuthorLink {
    char label[64];
    char url[256];
};

struct ZorvatLauncherCModPackage {
    char package_id[96];
    char version[32];
    char name[128];
    char author[96];
    ZorvatLauncherCModAuthorLink author_links[8];
    int author_link_count;
    char description[512];
    char license[64];
    char source_label[128];
    char source_url[256];
    char status[256];
    int enabled;
    int option_count;
    int removable;
    int needs_attention;
};
static_assert(offsetof(ZorvatLauncherCModPackage, author_links) == 352);
static_assert(offsetof(ZorvatLauncherCModPackage, author_link_count) == 2912);
static_assert(offsetof(ZorvatLauncherCModPackage, description) == 2916);
static_assert(offsetof(ZorvatLauncherCModPackage, status) == 3876);
static_assert(offsetof(ZorvatLauncherCModPackage, enabled) == 4132);
static_assert(offsetof(ZorvatLauncherCModPackage, needs_attention) == 4144);
static_assert(sizeof(ZorvatLauncherCModPackage) == 4148);

struct ZorvatLauncherCModVersion {
    char version[32];
    int selected;
    int removable;
};
static_assert(sizeof(ZorvatLauncherCModVersion) == 40);

struct ZorvatLauncherCModOption {
    char option_id[96];
    char label[128];
    char description[512];
    char group[96];
    char value[128];
    char default_value[128];
    int kind; // 0 boolean, 1 choice, 2 integer, 3 text with Browse, 4 key binding
    int64_t min;
    int64_t max;
    int64_t step;
    int choice_count;
    int read_only;
    int slider;              // an integer is edited with a slider instead of a field
    int allow_wheel;         // a key binding also takes the mouse wheel
    int64_t display_divisor; // 2 or more: the slider shows the value divided by it, with decimals
    int hidden;              // not listed among the feature's options
    // A device option: the controller page lists it under its device's name for the controller types the
    // next fields name.
    uint8_t filtered_by_type; // nonzero: a device option, shown for some controller types only
    uint8_t reserved[3];
    int32_t pointer_kind; // the pointer the seat must have: 0 any, 3 PS1 Mouse, 4 GunCon
    int32_t pad_mode;     // the pad mode the seat must be in: 0 any
    char device[64];      // the device's name the option is grouped under; empty: "Device"
};
static_assert(offsetof(ZorvatLauncherCModOption, kind) == 1088);
static_assert(offsetof(ZorvatLauncherCModOption, min) == 1096);
static_assert(offsetof(ZorvatLauncherCModOption, choice_count) == 1120);
static_assert(offsetof(ZorvatLauncherCModOption, slider) == 1128);
static_assert(offsetof(ZorvatLauncherCModOption, display_divisor) == 1136);
static_assert(offsetof(ZorvatLauncherCModOption, hidden) == 1144);
static_assert(offsetof(ZorvatLauncherCModOption, filtered_by_type) == 1148);
static_assert(offsetof(ZorvatLauncherCModOption, pointer_kind) == 1152);
static_assert(offsetof(ZorvatLauncherCModOption, pad_mode) == 1156);
static_assert(offsetof(ZorvatLauncherCModOption, device) == 1160);
static_assert(sizeof(ZorvatLauncherCModOption) == 1224);

struct ZorvatLauncherCModChoice {
    char value[128];
    char label[128]; // empty: the value is shown
};
static_assert(sizeof(ZorvatLauncherCModChoice) == 256);

struct ZorvatLauncherCModDiagnostic {
    int severity; // 2: shown as a warning
    char subject[192];
    char message[512];
    char related_package_id[96];
    char related_feature_id[96];
};
static_assert(offsetof(ZorvatLauncherCModDiagnostic, message) == 196);
static_assert(offsetof(ZorvatLauncherCModDiagnostic, related_feature_id) == 804);
static_assert(sizeof(ZorvatLauncherCModDiagnostic) == 900);

// A file that the player supplies for a feature.
struct ZorvatLauncherCModResource {
    char id[96];
    char label[128];
    char description[512];
    char path[1024]; // empty when none is chosen
    char status[256];
    char patterns[128];      // for the file picker, joined by ","
    char pattern_label[128]; // what the picker calls them
    int required;
    int verified;
    char kind[64]; // empty: a file picker with the patterns
    int import;    // 0: the chosen file goes to the set-path slot
};
static_assert(offsetof(ZorvatLauncherCModResource, path) == 736);
static_assert(offsetof(ZorvatLauncherCModResource, status) == 1760);
static_assert(offsetof(ZorvatLauncherCModResource, patterns) == 2016);
static_assert(offsetof(ZorvatLauncherCModResource, pattern_label) == 2144);
static_assert(offsetof(ZorvatLauncherCModResource, required) == 2272);
static_assert(offsetof(ZorvatLauncherCModResource, verified) == 2276);
static_assert(offsetof(ZorvatLauncherCModResource, kind) == 2280);
static_assert(offsetof(ZorvatLauncherCModResource, import) == 2344);
static_assert(sizeof(ZorvatLauncherCModResource) == 2348);

struct ZorvatLauncherCModFeature {
    char feature_id[96];
    char package_id[96];
    char package_version[32];
    char package_name[128];
    char feature_name[128];
    char author[96];
    ZorvatLauncherCModAuthorLink author_links[8];
    int author_link_count;
    char description[512];
    char source_label[128];
    char source_url[256];
    char group[96];
    char status[256];
    int enabled;
    int option_count;
    int needs_attention;
    int camera_controls;
    int concealed;
    int maturity; // 0 none, 1 experimental, 2 in development
    int quick;    // listed in Quick Mods
    int forces_vsync_off;
    char confirmation[512]; // asked before the feature is switched, unless empty
};
static_assert(offsetof(ZorvatLauncherCModFeature, author_links) == 576);
static_assert(offsetof(ZorvatLauncherCModFeature, description) == 3140);
static_assert(offsetof(ZorvatLauncherCModFeature, group) == 4036);
static_assert(offsetof(ZorvatLauncherCModFeature, status) == 4132);
static_assert(offsetof(ZorvatLauncherCModFeature, enabled) == 4388);
static_assert(offsetof(ZorvatLauncherCModFeature, confirmation) == 4420);
static_assert(sizeof(ZorvatLauncherCModFeature) == 4932);

// A fraction outside 0 to 1 means that none is known. The progress function returns 0 when the player
// cancelled.
using ZorvatLauncherCModProgress = int (*)(void* context, float fraction, const char* message);
using ZorvatLauncherCModReport = void (*)(void* context, float fraction, const char* message);

// Every slot may be null. Unless it is a count, an int result is 1 for success and 0 for a failure, which
// `error` then explains.
struct ZorvatLauncherCModProvider {
    void* user;

    int (*package_count)(void* user);
    int (*package_get)(void* user, int index, ZorvatLauncherCModPackage* out);
    int (*option_get)(void* user, const char* package, int index, ZorvatLauncherCModOption* out);
    int (*choice_get)(void* user, const char* package, const char* option, int index,
                      ZorvatLauncherCModChoice* out);
    int (*version_count)(void* user, const char* package);
    int (*version_get)(void* user, const char* package, int index, ZorvatLauncherCModVersion* out);
    int (*install)(void* user, const char* archive_path);
    int (*remove)(void* user, const char* package, const char* version);
    int (*enable)(void* user, const char* package, int enable);
    int (*select)(void* user, const char* package, const char* version);
    int (*set_option)(void* user, const char* package, const char* option, const char* value);
    int (*commit)(void* user, const char* image_path);
    const char* (*error)(void* user);

    int (*feature_count)(void* user);
    int (*feature_get)(void* user, int index, ZorvatLauncherCModFeature* out);
    int (*feature_option_get)(void* user, const char* package, const char* feature, int index,
                              ZorvatLauncherCModOption* out);
    int (*feature_choice_get)(void* user, const char* package, const char* feature, const char* option,
                              int index, ZorvatLauncherCModChoice* out);
    int (*feature_enable)(void* user, const char* package, const char* feature, int enable);
    int (*feature_set_option)(void* user, const char* package, const char* feature, const char* option,
                              const char* value);
    int (*diagnostic_count)(void* user, const char* package, const char* feature);
    int (*diagnostic_get)(void* user, const char* package, const char* feature, int index,
                          ZorvatLauncherCModDiagnostic* out);

    const char* archive_extension;
    const char* archive_label;
    int (*commit_netplay)(void* user, const char* image_path);

    int (*feature_resource_count)(void* user, const char* package, const char* feature);
    int (*feature_resource_get)(void* user, const char* package, const char* feature, int index,
                                ZorvatLauncherCModResource* out);
    int (*feature_resource_set_path)(void* user, const char* package, const char* feature,
                                     const char* resource, const char* path);
    int (*catalog_diagnostic_count)(void* user);
    int (*catalog_diagnostic_get)(void* user, int index, ZorvatLauncherCModDiagnostic* out);

    int32_t conceal_features;
    int32_t prepare_supported;                          // background preparation even without `prepare_async`
    int (*prepare)(void* user, const char* image_path); // 1 ready, 0 pending, anything else failed
    uint64_t (*revision)(void* user);                   // changes with the selection
    int (*feature_set_quick)(void* user, const char* package, const char* feature, int show);

    // These three run on worker threads.
    int (*commit_async)(void* user, const char* image_path, ZorvatLauncherCModProgress progress,
                        void* context);
    int (*import_resource)(void* user, const char* package, const char* feature, const char* resource,
                           const char* source_path, const char* image_path, ZorvatLauncherCModReport report,
                           void* context, char* error, size_t error_size);
    int (*prepare_async)(void* user, const char* image_path, ZorvatLauncherCModProgress progress,
                         void* context);

    int (*preset_count)(void* user);
    int (*preset_get)(void* user, int index, ZorvatLauncherCModPreset* out);
    const char* (*preset_current)(void* user, const ZorvatLauncherCSettings* settings);
    int (*preset_apply)(void* user, const char* preset, ZorvatLauncherCSettings* settings);
    int (*preset_store)(void* user, const char* preset, const char* name,
                        const ZorvatLauncherCSettings* settings);
    int (*preset_delete)(void* user, const char* preset);
};

// Ports and the launcher library agree on the table word by word.
static_assert(sizeof(ZorvatLauncherCModProvider) == 43 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, package_count) == 1 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, package_get) == 2 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, option_get) == 3 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, choice_get) == 4 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, version_count) == 5 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, version_get) == 6 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, install) == 7 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, remove) == 8 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, enable) == 9 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, select) == 10 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, set_option) == 11 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, commit) == 12 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, error) == 13 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, feature_count) == 14 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, feature_get) == 15 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, feature_option_get) == 16 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, feature_choice_get) == 17 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, feature_enable) == 18 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, feature_set_option) == 19 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, diagnostic_count) == 20 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, diagnostic_get) == 21 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, archive_extension) == 22 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, archive_label) == 23 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, commit_netplay) == 24 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, feature_resource_count) == 25 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, feature_resource_get) == 26 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, feature_resource_set_path) == 27 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, catalog_diagnostic_count) == 28 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, catalog_diagnostic_get) == 29 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, conceal_features) == 30 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, prepare_supported) == 30 * sizeof(void*) + 4);
static_assert(offsetof(ZorvatLauncherCModProvider, prepare) == 31 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, revision) == 32 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, feature_set_quick) == 33 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, commit_async) == 34 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, import_resource) == 35 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, prepare_async) == 36 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, preset_count) == 37 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, preset_get) == 38 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, preset_current) == 39 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, preset_apply) == 40 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, preset_store) == 41 * sizeof(void*));
static_assert(offsetof(ZorvatLauncherCModProvider, preset_delete) == 42 * sizeof(void*));
