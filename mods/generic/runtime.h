// The generic mod package runtime: the family's declarative mod runtime behind mods/generic/zmod.h. Packages
// carry data only (a manifest, files the player supplies, the ids of trusted plug-ins compiled into the
// host); no code is ever loaded from one. This is not the NES port's mod catalog (mods/mod_catalog.h):
// another manifest dialect with records of the same names, sharing only util/.
//
// Texts are bytes, normally UTF-8, compared byte for byte; every map is ordered by byte-wise key order and
// every list keeps file order.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "mods/generic/zmod.h"
#include "util/toml_values.h"

namespace ZorvatMod {

// --- Records of one "manifest.toml" (manifest.cpp)

struct ZmodTarget {
    std::string game_id;
    std::string rom_sha256; // 64 lower-case hex digits

    bool operator==(const ZmodTarget&) const = default;
};

struct ZmodFeature {
    std::string id;
    std::string name; // never empty in a package that was read
    std::string description;
    std::string group = "General";
    bool default_enabled = false;
    std::string channel = "stable";   // or "experimental", "developer"
    std::vector<std::string> plugins; // trusted plug-in ids, in the order of the [[plugin]] entries
    // The manifest's "requires" ("requires" is a keyword): "package/feature" each; validation resolves them.
    std::vector<std::string> requirements;

    bool operator==(const ZmodFeature&) const = default;
};

enum ZmodOptionKind : uint32_t {
    kZmodOptionBoolean = 0,
    kZmodOptionChoice = 1,
    kZmodOptionInteger = 2,
};

struct Choice {
    std::string value;
    std::string label;

    bool operator==(const Choice&) const = default;
};

// Values are always text: "true"/"false", a choice's value, or a decimal integer.
struct ZmodOption {
    std::string feature; // a feature of the same package
    std::string id;
    std::string label; // also the subject of the value messages
    std::string description;
    std::string group;
    uint32_t kind = kZmodOptionBoolean;
    std::string default_value = "false";
    int64_t min = 0;
    int64_t max = 1;
    int64_t step = 1;
    std::vector<Choice> choices;

    bool operator==(const ZmodOption&) const = default;
};

// A file or folder that a feature needs from the player ([[resource]] and [[external_rom]] alike).
struct Resource {
    std::string feature;
    std::string id;
    std::string label;
    std::string description;
    std::string format;           // "file" or empty: a file; "directory" or "folder": a folder
    std::string sha256;           // empty, or the 64 lower-case hex digits a file must hash to
    std::string file_patterns;    // "*" for a file resource that gives none
    std::string file_description; // "Owner resource" for a file resource that gives none
    int64_t size = 0;             // in bytes; 0: not declared
    bool required = true;

    bool operator==(const Resource&) const = default;
};

// One installed package version.
struct ZmodPackage {
    uint32_t format_version = 0; // 1 once read
    std::string id;
    std::string version;
    std::string name;
    std::string author;
    std::string description;
    std::string license;
    std::filesystem::path directory; // the version's folder; set by the scan, not read
    std::vector<ZmodTarget> targets;
    std::vector<ZmodFeature> features;
    std::vector<ZmodOption> options;
    std::vector<Resource> resources;

    bool operator==(const ZmodPackage&) const = default;
};

// One finding of validation. related_* name the other side of a claim conflict.
struct ZmodDiagnostic {
    std::string package_id;
    std::string feature_id;
    std::string related_package_id;
    std::string related_feature_id;
    std::string
        code; // "target:GAME", "requires:REF", "resource:ID", "option:ID", "plugin:ID", "exclusive:GROUP"
    std::string message;
};

struct ZmodFeatureSelection {
    bool enabled = false;
    // Clear: `enabled` follows the feature's default_enabled whenever the selection is materialised.
    bool enabled_explicit = false;
    std::map<std::string, std::string> values;    // option id → value
    std::map<std::string, std::string> resources; // resource id → chosen path; empty: none
};

struct ZmodPackageSelection {
    std::string version; // empty: the default version
    std::map<std::string, ZmodFeatureSelection> features;
};

// --- Plug-ins (registry.cpp)

struct RegisteredPlugin {
    ZmodCallback activate = nullptr; // never null in a stored entry
    std::string exclusive_group;     // plug-ins of one non-empty group exclude each other
};

// A plug-in that an enabled feature turns on, with everything its activation callback may read.
struct ZmodResolvedPlugin {
    std::string plugin_id;
    std::string package_id;
    std::string feature_id;
    ZmodCallback activate = nullptr;
    std::map<std::string, std::string>
        options;                     // every option of the feature: the player's value or the default
    std::filesystem::path directory; // the package version's folder
    std::map<std::string, std::string> resources; // every resource of the feature: its path, empty when none
};

// ok exactly when there is no diagnostic. The plug-ins stand in activation order.
struct ValidationResult {
    bool ok = true;
    std::vector<ZmodDiagnostic> diagnostics;
    std::vector<ZmodResolvedPlugin> plugins;
};

// --- The context (context.cpp)

struct ZmodRuntime {
    std::map<std::string, RegisteredPlugin> registered_plugins;
    std::vector<ZmodCallback> reset_callbacks; // before every activation, at deactivation and at initialise
    std::vector<ZmodCallback> frame_callbacks; // emptied by activation, deactivation and initialise
    std::filesystem::path root;
    std::string game_id;
    std::string rom_sha256;
    std::map<std::string, std::map<std::string, ZmodPackage>> catalog; // package id → version → package
    std::map<std::string, ZmodPackageSelection> selection;
    ValidationResult current_result;
    ValidationResult committed_result; // the last successful commit's copy of current_result
    std::string last_error;
    bool initialized = false;
    bool committed = false;
    std::array<uint8_t, 32> identity{};                 // of the active mod set, or the one a bound plan gave
    const ZmodResolvedPlugin* current_plugin = nullptr; // into committed_result, while its callback runs
    // While activation walks committed_result's plug-ins, which a commit or an initialise would replace.
    bool activating = false;
};

} // namespace ZorvatMod

// What the flat interface's handle is.
struct ZmodContext : ZorvatMod::ZmodRuntime {};

namespace ZorvatMod {

// The thread's active context: the one the `zmod_` call in progress works on, nothing outside every call.
extern thread_local ZmodRuntime* active_runtime;
// Sets the thread's active context and answers the one before. Beside the definition, so that the
// thread-local is reached directly: GCC's null check of its address elsewhere tests flags of an add that the
// linker turns into a lea (a false "store to null pointer" under -fsanitize=null).
ZmodRuntime* make_active(ZmodRuntime* runtime);

// The active context; throws std::logic_error("no active mod context") when there is none.
ZmodRuntime& state();

// The refusal of initialise and commit while `runtime` activates its plug-ins, as last_error says it.
bool refuse_while_activating(ZmodRuntime& runtime);

// False, with the message in `*error` unless it is null.
bool refuse_with(std::string message, std::string* error);

// A UTF-8 path; throws std::runtime_error when the text is not UTF-8, so the call frame reports it.
std::filesystem::path path_from_utf8(std::string_view text);

// The SHA-256 of a whole file as 64 lower-case hex digits. On failure `*error` (unless null) says why.
bool sha256_file(const std::filesystem::path& path, std::string& hex, std::string* error);

// --- The manifest dialect (manifest.cpp)

// On failure the package is partly filled and must be discarded; `*error` (unless null) holds the reason.
bool read_manifest(const std::filesystem::path& path, ZmodPackage& package, std::string* error);
// The same over text that is already in memory.
bool read_manifest_text(std::string_view text, ZmodPackage& package, std::string* error);

// The value parsers shared with "state.toml" and its writer: trim, parse_string, parse_int, parse_bool and
// quote_toml (util/toml_values.h).
using zorvat::toml::parse_bool;
using zorvat::toml::parse_int;
using zorvat::toml::parse_string;
using zorvat::toml::quote_toml;
using zorvat::toml::trim;

// Ids and versions: 1 to 96 bytes of a-z, 0-9, "-", "." and "_", neither first nor last byte a ".", and no
// device name of Windows before the first ".".
bool valid_id(std::string_view text);

const ZmodFeature* find_feature(const ZmodPackage& package, std::string_view feature_id);
bool resource_is_directory(const Resource& resource);
// The value rule of an option; on failure `*error` (unless null) is the option's label and what is wrong.
bool validate_option_value(const ZmodOption& option, std::string_view value, std::string* error);

// --- Queries and selection edits (queries.cpp)

// The version in use: the one chosen, while it is installed, else the greatest version text byte-wise (so
// "9.0" wins over "10.0"). Null when the id has no installed version. Creates no selection entry.
const ZmodPackage* selected_package(const ZmodRuntime& runtime, std::string_view package_id);
// The selection of a feature, created empty when missing; an empty version becomes the package's.
ZmodFeatureSelection& take_selection(ZmodRuntime& runtime, const ZmodPackage& package,
                                     const std::string& feature_id);
// Whether the feature is on: the explicit choice, else its default, which is then stored.
bool feature_enabled(ZmodFeatureSelection& chosen, const ZmodFeature& feature);
// The chosen path of a resource, empty when none; creates the selection entries.
std::string resource_path(ZmodRuntime& runtime, const ZmodPackage& package, const ZmodFeature& feature,
                          const Resource& resource);

// --- Validation (validate.cpp)

// Fills in the selection of every feature it visits; throws only on exhausted memory or a path that is not
// UTF-8.
ValidationResult validate(ZmodRuntime& runtime);

// --- The catalog on disk (catalog.cpp, state_file.cpp)

// root/"packages"/ID/VERSION/"manifest.toml"; beside "packages" the selection file and install staging
// folders.
inline constexpr std::string_view kPackagesFolder = "packages";
inline constexpr std::string_view kStateFile = "state.toml";
inline constexpr std::string_view kStateTemporary = "state.toml.tmp";
inline constexpr std::string_view kStagingPrefix = ".staging-";

// Whether `path` (which need not exist) lies below the existing `folder`, links resolved; a folder is not
// inside itself.
bool inside(const std::filesystem::path& folder, const std::filesystem::path& path);
// Rebuilds the catalog from root/"packages"; the first problem ends it, with the packages read so far kept.
bool scan(ZmodRuntime& runtime, std::string* error);
// On the active context: deactivates, resets all but the registrations, scans, reads "state.toml" and
// validates. On failure last_error holds the reason too.
bool mod_runtime_initialize(const std::filesystem::path& root, std::string_view game_id,
                            std::string_view rom_sha256, std::string* error);

// Takes what it understands of a "state.toml" into the selection and passes over the rest; the catalog
// supplies the feature of a [[resource]] that names none.
void read_state_text(std::string_view text, ZmodRuntime& runtime);
// The "state.toml" that the selection reads back from.
std::string state_text(const std::map<std::string, ZmodPackageSelection>& selection);

// --- Installs (install.cpp)

inline constexpr uint64_t kMaxArchiveSize = 256u << 20;

// Unpacks a ".zmod" archive into a staging folder under the root and publishes it as packages/ID/VERSION in
// one rename; never replaces an installed version.
bool install_archive(ZmodRuntime& runtime, const std::filesystem::path& archive, std::string& id,
                     std::string& version, std::string* error);
// Removes the staging folders that killed installs left in the root. An install that runs, in this process
// or another, holds its folder and keeps it. Called by the scan and by every install.
void remove_killed_stagings(const std::filesystem::path& root);

// --- The commit and the active identity (commit.cpp)

// One identity field: the length as 8 little-endian bytes, then the bytes.
void identity_text(std::vector<uint8_t>& bytes, std::string_view text);
// The fingerprint of a file or a folder's files, within the package limits.
bool identity_content(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string* error);
// On the active context: the image, the plan, the identity and "state.toml". On failure last_error holds the
// reason too.
bool mod_runtime_commit(const std::filesystem::path& rom_path, std::string* error);

// --- Activation (registry.cpp)

// Runs the reset callbacks, then the committed plug-ins, when the context is initialised and committed.
void mod_runtime_activate_plugins();

} // namespace ZorvatMod
