// The game's command-line options: taken while parsing, applied when the session starts.
#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/game/cyc_session/game_hooks.h"
#include "host/picture/cyc_render.h"
#include "mods/cyc_hooks.h"
#include "util/text.h"

namespace {

struct TakenOption {
    // Points into the game's option table, and `value` into argv; both must outlive the list.
    const char* name;
    const char* value; // null: the option takes none

    // Brings its own leading space, so callers put it straight after the name.
    std::string value_suffix() const { return value ? std::string(" ") + value : ""; }
};

// The game's options as the command line gave them. The command-line scan and the start-up that prepares
// the game reach them with no context, so the program has one.
struct GameOptions {
    // In command-line order with repeats kept, so an option given twice is applied twice, the
    // later value last.
    std::vector<TakenOption> taken;
    bool prepared;
};
GameOptions s_game_options;

std::span<const CycGameOption> game_options() {
    const CycHostExtras& hooks = game_hooks();
    // A null table counts as empty whatever option_count says.
    return {hooks.options, hooks.options ? hooks.option_count : 0};
}

bool takes_value(const CycGameOption& option) {
    return option.value_label && *option.value_label;
}

} // namespace

bool cyc_session_take_option(int argc, const char* const* argv, int* index, bool* value_missing) {
    *value_missing = false;
    const std::span<const CycGameOption> options = game_options();
    // Compares the text of the whole argument, so "--name=value" does not find "--name".
    const auto option = std::ranges::find(options, std::string_view(argv[*index]), &CycGameOption::name);
    if (option == options.end()) return false;

    // The next argument is taken as the value whatever it looks like, even if it starts with "--".
    // With the option at index 4, the value is argv[5] and the index ends at 5. If nothing
    // follows, the option still counts as recognised, but it is not recorded and `value_missing`
    // is set.
    if (!takes_value(*option))
        s_game_options.taken.push_back({option->name, nullptr});
    else if (*index + 1 < argc)
        s_game_options.taken.push_back({option->name, argv[++*index]});
    else
        *value_missing = true;
    return true;
}

size_t cyc_session_taken_options(char* text, size_t capacity) {
    std::string lines;
    for (const TakenOption& option : s_game_options.taken) {
        const std::string line = text_format("OPTION %s%s\n", option.name, option.value_suffix().c_str());
        // `>=` keeps a byte for the terminating null: two lines of 10 characters need a capacity
        // of 21. Stopping at the first line that does not fit keeps the output an unbroken
        // beginning of the list.
        if (lines.size() + line.size() >= capacity) break;
        lines += line;
    }
    std::snprintf(text, capacity, "%s", lines.c_str());
    return lines.size();
}

void cyc_session_print_options(FILE* file) {
    if (game_options().empty()) return;
    std::fputs("       game options:\n", file);
    for (const CycGameOption& option : game_options()) {
        std::fprintf(file, "         %s%s  %s\n", option.name, takes_value(option) ? " VALUE" : "",
                     option.help ? option.help : "");
    }
}

bool cyc_session_prepare_options() {
    if (s_game_options.prepared) return true;
    for (const TakenOption& option : s_game_options.taken) {
        // Without an apply_option hook the call yields false, so a taken option is then refused.
        // Options applied before a refusal stay applied, and as `prepared` remains false, the next
        // attempt begins again with the first.
        if (call_game_hook(&CycHostExtras::apply_option, option.name, option.value)) continue;
        std::fprintf(stderr, "%s: invalid value%s\n", option.name, option.value_suffix().c_str());
        return false;
    }
    s_game_options.prepared = true;
    return true;
}

bool cyc_session_start() {
    const CycHostExtras* extras = cyc_host_extras();
    // Set at every start, null included, so that a filter from an earlier session does not linger.
    if (extras && extras->hook_site_filter)
        cyc_hooks_set_filter(extras->hook_site_filter, extras->user);
    else
        cyc_hooks_set_filter(nullptr, nullptr);
    // Checked before the game's options and its start hook, so a plug-in mismatch ends the start
    // before either has run.
    if (!cyc_hooks_validate()) {
        std::fputs("[cyc hooks] a mod plugin is registered for a hook site this program does not declare; "
                   "fix game.toml [[mod_function_hook]] or the plugin\n",
                   stderr);
        return false;
    }
    // Does nothing if the options were already prepared since the last start.
    if (!cyc_session_prepare_options()) return false;

    call_game_hook(&CycHostExtras::start);
    // Cleared only once the start hook has run. `taken` is kept, so the next start applies the
    // same options again.
    s_game_options.prepared = false; // a later start sets the game up afresh
    cyc_render_frame_done();
    return true;
}
