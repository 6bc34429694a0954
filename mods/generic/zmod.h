// The flat interface of the generic mod package runtime: a host creates a context, drives it through the
// `zmod_` functions and destroys it. Every function but `zmod_create` and `zmod_sha256_bytes` takes the
// context first; a null context does nothing and gives 0. Results are 1 for success and 0 for a refusal whose
// reason `zmod_error` then holds. Texts are NUL-terminated UTF-8, paths included.
//
// The `internal_mod_` functions work on the thread's active context, the one that the `zmod_` call in
// progress set: they serve code that runs inside such a call, above all the activation callbacks of the
// trusted plug-ins. Called with no context active they throw std::logic_error("no active mod context").
//
// A context serves one thread at a time and takes no locks; calls nest.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZmodContext ZmodContext;

// Activation, reset and frame callbacks. A callback finds its context and its own plug-in through the active
// context.
typedef void (*ZmodCallback)(void);

// One feature in the order of `zmod_feature_at`. The texts point into the context and stay valid until the
// next initialise, install, commit, enable or option set on it, or its destruction.
typedef struct ZmodFeatureInfo {
    const char* package_id;
    const char* feature_id;
    const char* name;
    const char* description;
    int32_t enabled;
} ZmodFeatureInfo;

// One finding of the current validation; the texts live as those of ZmodFeatureInfo do.
typedef struct ZmodDiagnosticInfo {
    const char* package_id;
    const char* feature_id;
    const char* related_package_id;
    const char* related_feature_id;
    const char* code;
    const char* message;
} ZmodDiagnosticInfo;

// One guarded patch of `zmod_apply`: `length` bytes at `address` of the engine's address space `region` must
// read `expected` before they become `replacement`.
typedef struct ZmodPatchRequest {
    const char* region;
    uint64_t address;
    const uint8_t* expected;
    const uint8_t* replacement;
    uint64_t length;
} ZmodPatchRequest;

// The engine's side of one `zmod_apply`, supplied by the host. Every callback gets `user` first and answers 0
// for a failure. The runtime calls begin, every guard read, every write, every hook claim and end, in that
// order; after a failure past begin, end(0) comes last.
typedef struct ZmodEngineTransaction {
    void* user;
    const char* game_id;
    const char* rom_sha256; // of the stock image the engine runs, 64 lower-case hex digits
    int32_t (*begin)(void* user);
    int32_t (*read_bytes)(void* user, const char* region, uint64_t address, uint8_t* bytes, uint64_t length);
    int32_t (*write_bytes)(void* user, const char* region, uint64_t address, const uint8_t* bytes,
                           uint64_t length);
    int32_t (*claim_hook)(void* user, const char* hook_id); // needed only with hook ids
    void (*end)(void* user, int32_t committed);
} ZmodEngineTransaction;

// --- The context (mods/generic/context.cpp)

ZmodContext* zmod_create(void);
// Runs no callback; a host that wants its plug-ins reset deactivates first.
void zmod_destroy(ZmodContext* context);
// Valid until the next call that refuses, or the context's destruction. "Null mod context" for null.
const char* zmod_error(ZmodContext* context);
uint64_t zmod_diagnostic_count(ZmodContext* context);
int32_t zmod_diagnostic_at(ZmodContext* context, uint64_t index, ZmodDiagnosticInfo* out);
// 32 zero bytes until a commit or a bound plan.
void zmod_identity(ZmodContext* context, uint8_t out[32]);
int32_t zmod_sha256_bytes(const void* data, uint64_t size, uint8_t out[32]);

// --- The catalog (mods/generic/catalog.cpp, install.cpp, commit.cpp)

// A null root is "mods" in the working folder; a null game id or digest is empty, which is refused.
int32_t zmod_initialize(ZmodContext* context, const char* root, const char* game_id, const char* rom_sha256);
// A ".zmod" archive; its version becomes the selected one. "state.toml" waits for the next commit.
int32_t zmod_install(ZmodContext* context, const char* archive_path);
// Checks the stock image and the plan, writes "state.toml" and fixes the active identity.
int32_t zmod_commit(ZmodContext* context, const char* rom_path);

// --- Guarded byte patches (mods/generic/patches.cpp)

// One transaction against the committed or bound plan: 1 when every patch was written and every hook claimed
// (the digest then goes to `digest` unless it is null), 0 when refused or rolled back, -1 when a restoring
// write failed too and the guest may hold part of a patch.
int32_t zmod_apply(ZmodContext* context, const ZmodPatchRequest* patches, uint64_t patch_count,
                   const char* const* hook_ids, uint64_t hook_count, const ZmodEngineTransaction* transaction,
                   uint8_t digest[32]);

// --- Queries and selection edits (mods/generic/queries.cpp)

uint64_t zmod_feature_count(ZmodContext* context);
int32_t zmod_feature_at(ZmodContext* context, uint64_t index, ZmodFeatureInfo* out);
int32_t zmod_enable(ZmodContext* context, const char* package_id, const char* feature_id, int32_t enabled);
int32_t zmod_option_set(ZmodContext* context, const char* package_id, const char* feature_id,
                        const char* option_id, const char* value);
int32_t zmod_resource_set(ZmodContext* context, const char* package_id, const char* feature_id,
                          const char* resource_id, const char* path);
// Only while an activation callback of this context runs, on that callback's plug-in.
int32_t zmod_option_get(ZmodContext* context, const char* option_id, char* buffer, uint32_t capacity);
int32_t zmod_resource_get(ZmodContext* context, const char* resource_id, char* buffer, uint32_t capacity);
int32_t zmod_asset_get(ZmodContext* context, const char* name, char* buffer, uint32_t capacity);

// --- Plug-ins (mods/generic/registry.cpp)

// An empty or null group registers a plain plug-in.
int32_t zmod_register_plugin(ZmodContext* context, const char* plugin_id, const char* exclusive_group,
                             ZmodCallback activate);
// Adopts a plan committed elsewhere: the identity is 64 lower-case hex digits.
int32_t zmod_bind_plan(ZmodContext* context, const char* game_id, const char* rom_sha256,
                       const char* identity);
int32_t zmod_activate(ZmodContext* context);

// --- The same on the active context

int32_t internal_mod_runtime_initialize_c(const char* root, const char* game_id, const char* rom_sha256);
int32_t internal_mod_install_archive(const char* archive_path);
int32_t internal_mod_runtime_commit_c(const char* rom_path);
void internal_mod_runtime_identity_c(uint8_t out[32]);
int32_t internal_mod_enable(const char* package_id, const char* feature_id, int32_t enabled);
int32_t internal_mod_set_option(const char* package_id, const char* feature_id, const char* option_id,
                                const char* value);
int32_t internal_mod_option(const char* option_id, char* buffer, uint32_t capacity);
int32_t internal_mod_resource(const char* resource_id, char* buffer, uint32_t capacity);
int32_t internal_mod_asset(const char* name, char* buffer, uint32_t capacity);
int32_t internal_mod_register_activation_plugin(const char* plugin_id, ZmodCallback activate);
int32_t internal_mod_register_exclusive_plugin(const char* plugin_id, const char* group,
                                               ZmodCallback activate);
int32_t internal_mod_register_reset_callback(ZmodCallback callback);
int32_t internal_mod_register_frame_callback(ZmodCallback callback);
void internal_mod_runtime_activate_plugins_c(void);
void internal_mod_runtime_frame_tick_c(void);
void internal_mod_runtime_deactivate(void);
const char* internal_mod_runtime_last_error_c(void);

#ifdef __cplusplus
}
#endif
