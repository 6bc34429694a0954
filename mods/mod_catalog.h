// The mod runtime's inside: the records of a read manifest, the catalog of installed packages, the player's
// selection and its validation. The host sees none of this; it drives the catalog through mods/mod_runtime.h.
// Everything here belongs to the main thread. Texts are bytes, normally UTF-8, compared byte for byte, and
// every map is ordered by plain byte comparison of its keys.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "mods/mod_plugins.h"
#include "util/toml_values.h"

struct NESModHdArtworkProvider;

// What a renderer reads of the committed HD pack.
struct NESModHdPack {
    const char* directory = nullptr;
    uint8_t content_id[20] = {};
    const NESModHdArtworkProvider* artwork_provider = nullptr;
    const uint8_t* patched_image = nullptr;
    const uint8_t* unpatched_image = nullptr;
    uint32_t image_size = 0;
};

struct ZorvatLauncherCModProvider;
struct ZorvatLauncherCModResource;

namespace NESZorvat {

namespace fs = std::filesystem;

// --- Records of one "manifest.toml"

struct Target {
    std::string game_id;
    std::string rom_crc32; // eight lowercase hex digits
};

struct PluginRef {
    std::string id;          // a registered plug-in
    std::string when_option; // an option of the same feature; empty: always
    std::string when_value;
};

struct Feature {
    std::string id;
    std::string name;
    std::string description;
    std::string group = "General";
    std::string exclusive_group;
    std::vector<std::string> exclusive_groups;
    std::vector<std::string> requirements; // "requires": "package/feature"
    std::string migrate_from_option;       // "package/feature/option"
    bool default_enabled = false;
    bool experimental = false;
    bool camera_controls = false;
    std::vector<PluginRef> plugins; // a feature with an HD pack ends with kHdPackPlugin
};

enum OptionType : int32_t {
    kOptionBoolean = 0,
    kOptionChoice = 1,
    kOptionInteger = 2,
};

struct OptionChoice {
    std::string value;
    std::string label;
};

struct Option {
    std::string feature;
    std::string id;
    std::string label;
    std::string description;
    std::string group;
    OptionType type = kOptionBoolean;
    std::string default_value = "false"; // always text, whatever the option's type
    int64_t min = 0;
    int64_t max = 1;
    int64_t step = 1;
    std::vector<OptionChoice> choices;
};

struct ExternalRom {
    std::string feature;
    std::string id;
    std::string label;
    std::string description;
    std::string format; // "raw", "n64" or "nes"
    std::string identity;
    std::vector<std::string> normalized_sha1; // 40 lowercase hex digits each
    int64_t size = 0;
    bool required = true;
    bool shared = false;
};

struct HdPack {
    std::string feature;
    std::string directory; // a pack carried in the package
    std::string patch;
    std::string patched_rom_crc32;
    std::string source; // empty (carried) or "mesen" (imported by the player)
    std::string resource_id;
    std::string label;
    std::string description;
    std::string artwork_provider;
    bool require_patch = false;
};

struct Package {
    int32_t format_version = 0;
    std::string id;
    std::string version;
    std::string name;
    std::string author;
    std::string description;
    std::string license;
    fs::path root; // the version folder; set by the scan, never by the manifest
    std::vector<Target> targets;
    std::vector<Feature> features;
    std::vector<Option> options;
    std::vector<ExternalRom> external_roms;
    std::vector<HdPack> hd_packs;
};

// The plug-in that a feature owning an HD pack switches on.
inline constexpr std::string_view kHdPackPlugin = "neszorvat.hd-pack";

// package id -> version -> package
using Catalog = std::map<std::string, std::map<std::string, Package>, std::less<>>;

// --- The player's selection

struct FeatureSelection {
    bool enabled = false;
    bool is_explicit = false; // "explicit"; while false, `enabled` follows the manifest's default
    std::map<std::string, std::string, std::less<>> values;
};

struct PackageSelection {
    std::string version; // empty: the greatest installed version
    std::map<std::string, FeatureSelection, std::less<>> features;
    std::map<std::string, std::string, std::less<>> resource_paths;
    std::map<std::string, std::string, std::less<>> import_keys; // 40 lowercase hex digits
};

using Selection = std::map<std::string, PackageSelection, std::less<>>;

// --- Validation

struct Diagnostic {
    std::string package_id;
    std::string feature_id;
    std::string related_package_id;
    std::string related_feature_id;
    std::string code;
    std::string message;
};

struct ResolvedPlugin {
    std::string plugin_id;
    std::string package_id;
    std::string feature_id;
    NesModCallback activation = nullptr;
};

struct Validation {
    bool ok = true;
    std::vector<Diagnostic> diagnostics;
    std::vector<ResolvedPlugin> plugins; // in activation order
};

// (package id, feature id)
using FeatureKey = std::pair<std::string, std::string>;

// --- Player-supplied files

struct ResourceCache {
    std::string path;
    uint64_t file_size = 0;
    int64_t write_time = 0;
    bool ok = false;
    std::string status;
    bool valid = false;
};

struct ImportedHdPack {
    fs::path root;
    std::string patch;
    std::string patch_rom_sha1;
    std::vector<std::string> supported_roms;
    std::string key;
    const NESModHdArtworkProvider* artwork_provider = nullptr;
};

// --- The runtime's one record

struct Runtime {
    fs::path mods_root;
    std::string game_id;
    std::string target_crc32;
    Catalog catalog;
    Selection selection;
    Validation validation;
    Validation committed_validation;
    std::map<std::string, std::string, std::less<>> committed_external_rom_paths;
    std::map<std::string, std::string, std::less<>> session_external_rom_paths;
    std::string hd_directory;
    std::vector<uint8_t> hd_overlay;
    std::vector<uint8_t> hd_unpatched;
    NESModHdPack hd_descriptor;
    std::string hd_key;
    bool hd_locked = false;
    std::set<FeatureKey> locked_features;
    std::map<std::string, ResourceCache, std::less<>> resource_cache;
    std::map<std::string, ImportedHdPack, std::less<>> imported_hd_packs;
    std::string last_error;
    bool loaded = false;
    bool committed = false;
    std::string committed_set_text;
    std::string left_out_text;
    std::map<std::string, std::string, std::less<>> package_digests; // "id@version" -> digest
    bool temporary_active = false;
    Selection saved_selection;
};

// mod_catalog/runtime.cpp
// Built empty on first use.
Runtime& state();
// Opens the catalog: scan, "state.toml", migration, defaults and resource checks, validation. Never throws.
bool mod_runtime_initialize(const fs::path& root, std::string_view game_id, std::string_view target_crc32,
                            std::string* error);
void refresh_validation();

// util/toml_values.h: the values and comments of both mod dialects' files.
using zorvat::toml::cut_comment;
using zorvat::toml::is_lower_hex;
using zorvat::toml::parse_bool;
using zorvat::toml::parse_int;
using zorvat::toml::parse_string;
using zorvat::toml::quote_toml;
using zorvat::toml::trim;

// mod_catalog/manifest.cpp
bool parse_string_array(std::string_view value, std::vector<std::string>& out);
bool valid_id(std::string_view text);
// The parts between the "/"s when there are exactly `count` and each is an id; else none.
std::vector<std::string> reference_parts(std::string_view text, size_t count);
// `out` must be freshly built; after a failure it holds what was read and `error` the one reason.
bool read_manifest(const fs::path& path, Package& out, std::string* error);
bool read_manifest_text(std::string_view text, Package& out, std::string* error);

// mod_catalog/scan.cpp
inline constexpr uint64_t kReadFileLimit = 256u << 20;
bool scan(Runtime& runtime, std::string* error);
bool read_file(const fs::path& path, std::vector<uint8_t>& out, std::string* error);
bool package_relative_path(std::string_view text);
// A link, or a path whose status cannot be read (then `error` says why).
bool hd_path_is_link(const fs::path& path, std::error_code& error);
// Resolves `relative` inside the package without passing through a link. `label` names the file kind.
bool package_file_path(const Package& package, std::string_view relative, fs::path& out, std::string* error,
                       std::string_view label);
const Feature* find_feature(const Package& package, std::string_view feature_id);
const Option* find_option(const Package& package, std::string_view feature_id, std::string_view option_id);

// mod_catalog/selection.cpp
// The version in use: the selected one when installed, else the greatest version text.
const Package* selected_package(const Runtime& runtime, std::string_view package_id);
std::vector<const Package*> catalog_packages(const Runtime& runtime);
std::vector<const Package*> selected_packages(const Runtime& runtime);
std::vector<std::pair<const Package*, const Feature*>> selected_features(const Runtime& runtime);
bool catalog_has_requirements(const Runtime& runtime);
// A feature of the version in use, asked for by ids that may be null; both null when there is none.
struct SelectedFeature {
    const Package* package = nullptr;
    const Feature* feature = nullptr;
};
SelectedFeature find_selected_feature(const Runtime& runtime, const char* package_id, const char* feature_id);
// These three record what they look at in the selection.
PackageSelection& package_selection(Runtime& runtime, const Package& package);
bool feature_enabled(Runtime& runtime, const Package& package, const Feature& feature);
std::string option_value(Runtime& runtime, const Package& package, const Feature& feature,
                         const Option& option);
bool validate_option_value(const Option& option, std::string_view value, std::string* error);

// mod_catalog/state_file.cpp
inline constexpr std::string_view kStateFileName = "state.toml";
// Never fails: lines it does not take are passed over.
void read_state_text(std::string_view text, Selection& selection);
std::string state_text(const Selection& selection);
// Replaces "state.toml" in the mods root; on failure the old file stays and `last_error` says why.
bool write_state_file(Runtime& runtime);

// mod_catalog/validate.cpp
bool target_matches(const Package& package, const Runtime& runtime);
bool requirement_order(Runtime& runtime, const FeatureKey& node, const FeatureKey& root,
                       std::set<FeatureKey>& visiting, std::set<FeatureKey>& done,
                       std::vector<FeatureKey>& order, std::vector<Diagnostic>& diagnostics);
// May switch required features on in the selection.
Validation validate(Runtime& runtime);

// mod_catalog/commit.cpp
// Freezes the selection for play: local play (`local`) also stores it in "state.toml".
bool mod_runtime_commit_plan(const fs::path& image, std::string* error, bool local);
bool mod_runtime_commit(const fs::path& image, std::string* error);
// Brings back the player's own selection after an online one, keeping the files chosen meanwhile.
void end_temporary(Runtime& runtime);
bool is_local_only_plugin(std::string_view id);
// One line per enabled feature: "ID@VERSION/FEATURE OPTION=VALUE ..."; "(none)\n" for none.
std::string effective_set_text(Runtime& runtime);
// mod_catalog/mod_set.cpp
// The SHA-256 of "nes-modset/1", the text and the files of every package version it names.
std::string set_identity(Runtime& runtime, std::string_view text);
// 64 lowercase hex digits.
std::string hex32(const uint8_t digest[32]);
// A text handed out by a flat function: cut to `size` - 1 bytes and terminated, when there is a buffer.
void copy_out(char* out, size_t size, std::string_view text);

// mod_catalog/commit.cpp
// The HD pack of the committed features, prepared for the renderer.
bool snapshot_hd_pack(Runtime& runtime, const fs::path& image, std::string* error);

// mod_catalog/provider.cpp
// What the launcher and the in-game menu drive the catalog through; handed out while a catalog is loaded.
extern const ZorvatLauncherCModProvider provider;

// mod_catalog/queries.cpp
// Every reset callback, then the committed plug-ins in their order.
void mod_runtime_activate_plugins();

// mod_catalog/install.cpp
// Unpacks a ".nesmod" archive into root/"packages"/ID/VERSION. Without `replace` an installed copy of the
// same version is refused; with it, the copy is replaced or, when that fails, kept. The caller scans
// afterwards.
bool install_archive(Runtime& runtime, const fs::path& archive, std::string* id, std::string* version,
                     std::string* error, bool replace);
// Settles what installs that were killed left in the mods root: a ".replaced-" copy goes back into place
// when its package is missing and is removed once the package is whole; a ".staging-" folder is removed.
// An install still running, in this process or another, holds its staging folder and is left alone.
// Called by the scan and by every install.
void settle_killed_installs(const fs::path& root);
// A member name the runtime writes or accepts in archives it builds or imports: portable to every system.
bool safe_archive_name(std::string_view name);

// mod_catalog/external_roms.cpp
struct RomCheck {
    bool ok = false;
    std::string status; // shown to the player
};
std::string sha1_hex(std::span<const uint8_t> bytes);
std::string external_rom_key(std::string_view a, std::string_view b, std::string_view c);
// `force` checks the file again even when the cache has a result for its path, size and write time.
RomCheck verify_external_rom(Runtime& runtime, const Package& package, const ExternalRom& rom, bool force);
// The verified paths of the features that `validation` activates, for plug-ins to read after a commit.
bool snapshot_committed_external_rom_paths(Runtime& runtime, const Validation& validation,
                                           std::string* error);

// mod_catalog/resources.cpp
// `package_file_path` for the files of an HD pack.
bool hd_asset_path(const Package& package, std::string_view relative, fs::path& out, std::string* error);
// Every player-supplied file and every HD pack of the feature is in order. `force` bypasses the verification
// cache; with `diagnostics` each failure adds one.
bool feature_resources_valid(Runtime& runtime, const Package& package, const Feature& feature, bool force,
                             std::vector<Diagnostic>* diagnostics);
// Copies `text` into a row field of `size` bytes, cut at a character boundary and always terminated.
void copy_row_text(char* out, size_t size, std::string_view text);
// The resource slots of the launcher's provider table.
int provider_feature_resource_count(void* user, const char* package_id, const char* feature_id);
int provider_feature_resource_get(void* user, const char* package_id, const char* feature_id, int index,
                                  ZorvatLauncherCModResource* out);
int provider_feature_resource_set_path(void* user, const char* package_id, const char* feature_id,
                                       const char* resource_id, const char* path);

// mod_catalog/hd_import.cpp
// What all archives of one import may unpack together: 4,096 members and 256 MiB.
struct MesenBudget {
    uint64_t bytes = 0;
    uint64_t files = 0;
};
// Imports the player's download when no copy of it was made before; `force` bypasses only the verification
// cache, never the copy.
RomCheck verify_hd_source(Runtime& runtime, const Package& package, const HdPack& pack, bool force);
// The regular files below `folder`, relative to it and sorted, when the folder holds only ordinary files and
// folders within the limits.
bool mesen_files(const fs::path& folder, std::vector<fs::path>& files, std::string* error);
// Adds the folders holding "hires.txt" to `roots` and the creator notices to `notices`; where none is found,
// opens the archives inside (`depth` counts the archives around `folder`) into `staging`/"nested-N".
bool discover_mesen(const fs::path& folder, const fs::path& staging, MesenBudget& budget, unsigned depth,
                    std::vector<fs::path>& roots, std::vector<fs::path>& notices, std::string* error);
bool extract_mesen_zip(std::span<const uint8_t> bytes, const fs::path& folder, MesenBudget& budget,
                       std::string* error);
// Reads root/"hires.txt"; `error` may be null.
bool mesen_metadata(const fs::path& root, ImportedHdPack& pack, std::string* error);
// The copy published under root/"imports"/`key`, when it holds a valid pack.
bool cached_mesen(Runtime& runtime, std::string_view key, ImportedHdPack& pack, std::string* error);
// True when the pack asks for no artwork provider or the registered one matches the catalog and the pack.
bool verify_mesen_artwork(Runtime& runtime, const HdPack& hd, ImportedHdPack& imported, std::string* error);
// Provider id -> record, built on first use so that static initialisers may register; never emptied.
std::map<std::string, const NESModHdArtworkProvider*, std::less<>>& registered_hd_artwork_providers();

} // namespace NESZorvat
