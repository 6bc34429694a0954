// The trusted plug-ins a host offers, activation of the ones the committed plan turns on, the reset and frame
// callbacks, and the binding of a context to a plan committed elsewhere.
#include <algorithm>

#include "mods/generic/call_frame.h"
#include "mods/generic/runtime.h"

namespace ZorvatMod {
namespace {

// Refuses null, so run_callbacks can call each entry unchecked. A callback that is already listed
// still answers true but keeps its single place, so plug-ins that register again on a repeated
// activation do not run twice.
bool add_callback(std::vector<ZmodCallback>& list, ZmodCallback callback) {
    if (!callback) return false;
    if (std::ranges::find(list, callback) == list.end()) list.push_back(callback);
    return true;
}

// By index: a callback may register another, which moves the list, or deactivate, which empties it.
void run_callbacks(const std::vector<ZmodCallback>& list) {
    for (size_t i = 0; i < list.size(); ++i)
        list[i]();
}

// Takes lower case only: 'b' gives 11, while 'B' gives -1 like any other byte outside the two
// ranges.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The length test comes first, so the scan of 64 bytes cannot run past a shorter text.
bool lower_hex(const char* text) {
    return text && std::char_traits<char>::length(text) == 64 &&
           std::all_of(text, text + 64, [](char c) { return hex_digit(c) >= 0; });
}

} // namespace

void mod_runtime_activate_plugins() {
    ZmodRuntime& runtime = state();
    if (!runtime.initialized || !runtime.committed) return;
    // A callback may nest an activation; the walk ends as the one outside it began.
    struct Walk {
        ZmodRuntime& runtime;
        bool was_activating;
        // Runs on an exception too. Putting back the earlier flag, not false, keeps it set when a
        // nested walk ends while the outer one still iterates over the plug-ins.
        ~Walk() {
            runtime.current_plugin = nullptr;
            runtime.activating = was_activating;
        }
    } const walk{runtime, runtime.activating};
    runtime.activating = true;
    // Cleared before the reset callbacks and the plug-ins run, so that frame callbacks registered
    // by either of them stay for the coming frames.
    runtime.frame_callbacks.clear();
    run_callbacks(runtime.reset_callbacks);
    for (const ZmodResolvedPlugin& plugin : runtime.committed_result.plugins) {
        // Points into the vector being walked, so that vector must not be replaced before the walk
        // ends.
        runtime.current_plugin = &plugin;
        plugin.activate();
    }
}

} // namespace ZorvatMod

using namespace ZorvatMod;

extern "C" {

// Works on the active context, since state() throws when the thread has none.
int32_t internal_mod_register_activation_plugin(const char* plugin_id, ZmodCallback activate) {
    ZmodRuntime& runtime = state();
    if (!plugin_id || !activate || !valid_id(plugin_id)) return 0;
    // The first registration of an id wins. Repeating it with the same callback answers 1, and
    // another callback answers 0 and leaves the stored one in place.
    const auto [entry, added] =
        runtime.registered_plugins.try_emplace(plugin_id, RegisteredPlugin{activate, {}});
    return added || entry->second.activate == activate;
}

int32_t internal_mod_register_exclusive_plugin(const char* plugin_id, const char* group,
                                               ZmodCallback activate) {
    ZmodRuntime& runtime = state();
    // The group is checked before the plug-in is registered, so a bad group leaves no entry
    // behind. Success also means the entry exists, so at() below finds it.
    if (!group || !valid_id(group) || !internal_mod_register_activation_plugin(plugin_id, activate)) return 0;
    std::string& held = runtime.registered_plugins.at(plugin_id).exclusive_group;
    // A plug-in without a group may gain one later, but may not change it: after "audio", a call
    // with "video" answers 0 and "audio" stays.
    if (!held.empty() && held != group) return 0;
    held = group;
    return 1;
}

int32_t zmod_register_plugin(ZmodContext* context, const char* plugin_id, const char* exclusive_group,
                             ZmodCallback activate) {
    return call_frame(context, [&] {
        return exclusive_group && *exclusive_group
                   ? internal_mod_register_exclusive_plugin(plugin_id, exclusive_group, activate)
                   : internal_mod_register_activation_plugin(plugin_id, activate);
    });
}

int32_t internal_mod_register_reset_callback(ZmodCallback callback) {
    return add_callback(state().reset_callbacks, callback);
}

int32_t internal_mod_register_frame_callback(ZmodCallback callback) {
    return add_callback(state().frame_callbacks, callback);
}

void internal_mod_runtime_activate_plugins_c(void) {
    mod_runtime_activate_plugins();
}

int32_t zmod_activate(ZmodContext* context) {
    return call_frame(context, [&] {
        if (!context->committed) return 0;
        mod_runtime_activate_plugins();
        return 1;
    });
}

void internal_mod_runtime_frame_tick_c(void) {
    run_callbacks(state().frame_callbacks);
}

void internal_mod_runtime_deactivate(void) {
    ZmodRuntime& runtime = state();
    // As in activation, the clearing precedes the reset callbacks, so a frame callback that one of
    // them registers remains.
    runtime.frame_callbacks.clear();
    run_callbacks(runtime.reset_callbacks);
    runtime.current_plugin = nullptr;
}

int32_t zmod_bind_plan(ZmodContext* context, const char* game_id, const char* rom_sha256,
                       const char* identity) {
    return call_frame(context, [&] {
        // All three texts are checked before the first assignment, so a refused call changes
        // nothing in the context but last_error.
        if (!game_id || !*game_id || !lower_hex(rom_sha256) || !lower_hex(identity)) {
            context->last_error = "Invalid resolved-plan identity";
            return 0;
        }
        context->game_id = game_id;
        context->rom_sha256 = rom_sha256;
        // Two digits make one byte, high half first: "a3" gives 10 << 4 | 3 = 163. The 32 bytes
        // use up exactly the 64 digits that lower_hex required.
        for (size_t i = 0; i < context->identity.size(); ++i)
            context->identity[i] = uint8_t(hex_digit(identity[2 * i]) << 4 | hex_digit(identity[2 * i + 1]));
        context->committed = true;
        context->last_error.clear();
        return 1;
    });
}

} // extern "C"
