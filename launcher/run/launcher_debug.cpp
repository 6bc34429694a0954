// The script driver. Commands that need the model wait for it; window commands run without one.
#include "launcher/run/launcher_debug.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <GL/gl.h>
#include <stb_image_write.h>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/window/launcher_platform.h"

namespace {

// The script's run. It outlives a launcher window: a Play that launches the game ends the window, and the
// next window of the process continues the script, so the one run lives at file scope.
struct LauncherScriptDriver {
    // Holds the script text, cut to 2047 characters. Splitting turns each ';' into a terminator
    // here, and cmds points into this buffer, so the text must stay in place while the run lasts.
    char script[2048];
    const char* cmds[64];
    int cmd_count;
    // Index of the command to run next. It stays put while a command answers -1, so the same
    // command runs again on the next step.
    int cmd_index;
    // Stays true after the last command has run; only launcher_debug_init_script changes it.
    bool active;
    // Steps still to be skipped before the next command. Both step functions count it down, so a
    // wait goes on across the change from no model to a model.
    int wait_frames;
    // Set when play was accepted but exit_request is not yet 1. No command runs until the launch
    // comes or is found refused.
    bool wait_play;
    bool resume_after_launch; // the next launcher_debug_init continues this run
    LauncherPlayHandler play_handler;
    LauncherNetplayHandler netplay_handler;
    // Feature index stored by mod-select: and used by mod-option: and resource-import:. It goes
    // back to 0 when a new script is loaded.
    int mod_feature;
};
LauncherScriptDriver g_driver{};

// The synthetic controller of padbutton: and padaxis:.
constexpr int kScriptPadInstance = 42;

// Answers 0, which is no valid SDL window id, when there is no platform or window.
uint32_t window_id(const LauncherPlatform* p) {
    return p && p->window ? SDL_GetWindowID(p->window) : 0;
}

// Queues press and release together, press first. They reach the launcher through the SDL event
// queue, like input from a real controller, and not by a direct call into the model.
void push_pad_button(int button) {
    for (int down = 1; down >= 0; --down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = kScriptPadInstance;
        e.cbutton.button = static_cast<uint8_t>(button);
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
}

// Queues one motion event and no return to centre, so a script has to send a second padaxis: with
// 0 to let the stick go. The casts narrow the values, so the caller checks the ranges first.
void push_pad_axis(int axis, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = kScriptPadInstance;
    e.caxis.axis = static_cast<uint8_t>(axis);
    e.caxis.value = static_cast<int16_t>(value);
    SDL_PushEvent(&e);
}

// --- The script's commands: a name ending in ':' takes the rest of the line as its argument, any other name
// is the whole line. Each answers 1 stop, 0 done, -1 repeat the command next frame.

// The window's commands, which need no model.
struct WindowCommand {
    const char* name;
    int (*run)(LauncherPlatform* p, const char* argument);
};

// The commands that act on the model.
struct ModelCommand {
    const char* name;
    int (*run)(LauncherModel* m, const char* argument);
};

// The argument of `c` when it is the command `name`, else null.
const char* command_argument(const char* name, const char* c) {
    const size_t length = strlen(name);
    // The colon takes part in the comparison, so "dlc:" does not match "dlcs:a" and "import-save:"
    // does not match "import-save-file:1". For "size:640x480" the result points at "640x480".
    if (length && name[length - 1] == ':') return strncmp(c, name, length) == 0 ? c + length : nullptr;
    // A whole-line match returns a pointer to the terminating null, an empty argument that is not
    // a null pointer. Callers can therefore test the pointer alone.
    return strcmp(c, name) == 0 ? c + length : nullptr;
}

int window_size(LauncherPlatform* p, const char* a) {
    int w = 0, h = 0;
    // Both numbers must parse and be positive. A borrowed window is left at its size, and a bad
    // argument is passed over without stopping the script.
    if (sscanf(a, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && p && p->window && !p->borrowed) {
        SDL_SetWindowSize(p->window, w, h);
        // The stored metrics date from before the resize, so they are refreshed before later
        // commands use them.
        launcher_platform_refresh_metrics(p);
    }
    return 0;
}

int window_click(LauncherPlatform* p, const char* a) {
    float x = 0, y = 0;
    int b = 1;
    int n = sscanf(a, "%f,%f,%d", &x, &y, &b);
    // The button is optional: "10,20" parses two values and keeps button 1. The limits 1 to 5 are
    // SDL's mouse buttons, from left to X2.
    if (n >= 2 && b >= 1 && b <= 5) launcher_debug_push_click(p, x, y, b);
    return 0;
}

int window_key(LauncherPlatform* p, const char* a) {
    // "escape" in lower case is matched here; other names go through SDL's key names. An unknown
    // name is logged and the script goes on.
    SDL_Keycode key = strcmp(a, "escape") == 0 ? SDLK_ESCAPE : SDL_GetKeyFromName(a);
    if (key == SDLK_UNKNOWN)
        fprintf(stderr, "[dbg] unknown key: %s\n", a);
    else
        synth_key(p, key);
    return 0;
}

int window_text(LauncherPlatform* p, const char* a) {
    char text[256];
    snprintf(text, sizeof text, "%s", a);
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window_id(p);
    // SDL's text event carries a fixed buffer, so longer text is cut to its size less one byte,
    // which keeps room for the terminator.
    size_t n = strnlen(text, sizeof e.text.text - 1);
    memcpy(e.text.text, text, n);
    e.text.text[n] = 0;
    SDL_PushEvent(&e);
    return 0;
}

int window_wait(LauncherPlatform*, const char* a) {
    // With "wait:3" the next three steps only count down, and the following command runs on the
    // fourth. Text that is no number gives 0, and negative values become 0, so neither one waits.
    g_driver.wait_frames = atoi(a);
    if (g_driver.wait_frames < 0) g_driver.wait_frames = 0;
    return 0;
}

int window_shot(LauncherPlatform* p, const char* a) {
    int w = p ? p->drawable_width : 0, h = p ? p->drawable_height : 0;
    // Asks SDL for the current size in pixels, which can differ from the window size on high-DPI
    // displays. The stored size serves only when there is no window.
    if (p && p->window) SDL_GL_GetDrawableSize(p->window, &w, &h);
    launcher_capture_png(a, w, h);
    return 0;
}

int window_quit(LauncherPlatform*, const char*) {
    return 1;
}

const WindowCommand kWindowCommands[] = {
    {"size:", window_size}, {"click:", window_click}, {"key:", window_key},  {"text:", window_text},
    {"wait:", window_wait}, {"shot:", window_shot},   {"quit", window_quit},
};

int model_view(LauncherModel* m, const char* a) {
    for (const LauncherViewRow& view : kLauncherViews)
        if (view.script && strcmp(a, view.script) == 0) {
            // The listing state is cleared before the netplay view opens. An argument that matches
            // no view's script name changes nothing and logs nothing.
            if (view.id == kViewNetplay) m->lobby.np_listing = 0;
            launcher_model_set_view(m, view.id);
        }
    return 0;
}

int model_play(LauncherModel* m, const char*) {
    // Goes through the same handler type the launcher registers for Play. A missing handler counts
    // as a refusal, and a refusal stops the script, since what follows would run without the
    // launch.
    if (!g_driver.play_handler || !g_driver.play_handler(m)) {
        fprintf(stderr, "[dbg] Play refused by the normal launch gate\n");
        return 1;
    }
    fprintf(stderr, "[dbg] Play requested through the normal button action\n");
    // The handler may already have set exit_request to 1, and then the launch needs no waiting.
    // Otherwise launcher_debug_step holds the script until the launch is decided.
    if (m->exit_request != 1) g_driver.wait_play = true;
    return 0;
}

int model_netplay(LauncherModel* m, const char* a) {
    // Translates the handler's answer: 0 means not finished and repeats the command next frame, a
    // negative value stops the script, and a positive one moves on. Without a handler the command
    // is refused.
    int r = g_driver.netplay_handler ? g_driver.netplay_handler(m, a) : -1;
    if (r == 0) return -1;
    if (r < 0) {
        fprintf(stderr, "[dbg] netplay command refused: %s\n", a);
        return 1;
    }
    return 0;
}

int model_media_key(LauncherModel* m, const char* a) {
    return launcher_model_set_system_media_key_path(m, a), 0;
}

int model_media_options(LauncherModel* m, const char* a) {
    // Any nonzero number is passed on as 1. Without a game, or with one that has no media_options
    // callback, the command does nothing.
    if (m->game && m->game->media_options) m->game->media_options(atoi(a) != 0 ? 1 : 0);
    return 0;
}

int model_dlcs(LauncherModel* m, const char* a) {
    std::vector<std::string> parts;
    std::string all = a;
    // Splits at each '|' and keeps empty pieces: "a||b" gives "a", "" and "b", and an empty
    // argument gives one empty path.
    for (size_t at = 0;;) {
        size_t bar = all.find('|', at);
        parts.push_back(all.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        if (bar == std::string::npos) break;
        at = bar + 1;
    }
    // The pointers are collected only once parts is complete. Taken during the split, they could
    // dangle when the vector grows and moves its strings.
    std::vector<const char*> paths;
    for (auto& s : parts)
        paths.push_back(s.c_str());
    launcher_model_import_dlcs(m, paths.data(), static_cast<int>(paths.size()));
    return 0;
}

int model_dlc(LauncherModel* m, const char* a) {
    return launcher_model_import_dlc(m, a), 0;
}

int model_media(LauncherModel* m, const char* a) {
    return launcher_model_start_prepare_disc(m, a), 0;
}

int model_peripheral(LauncherModel* m, const char* a) {
    int port = 0, kind = 0, flag = 0, used = 0;
    // %n stores the offset of the image path and is reached only after the third comma.
    // "1,2,0,disk.img" gives used = 6 and the path "disk.img"; "1,2,0" converts three numbers but
    // leaves used at 0 and is ignored. The path may hold commas, or be empty.
    if (sscanf(a, "%d,%d,%d,%n", &port, &kind, &flag, &used) >= 3 && used > 0 && (flag == 0 || flag == 1) &&
        strlen(a + used) <= 1023) {
        ZorvatLauncherCPeripheralConfig choice{};
        choice.device = kind;
        choice.read_only = flag;
        snprintf(choice.image, sizeof choice.image, "%s", a + used);
        if (!launcher_model_set_peripheral(m, port, &choice)) fprintf(stderr, "[dbg] peripheral: %s\n", a);
    }
    return 0;
}

int model_mod_select(LauncherModel*, const char* a) {
    // The index is not checked here. The commands that use it look it up with feature_get, so a
    // wrong index shows only there.
    return g_driver.mod_feature = atoi(a), 0;
}

int model_mod_option(LauncherModel* m, const char* rest) {
    // The first colon ends the option name, so the value may hold more of them: "speed:1:2" sets
    // "speed" to "1:2". The name may have at most 95 characters.
    const char* colon = strchr(rest, ':');
    const ZorvatLauncherCModProvider* t = m->mod_provider;
    if (colon && colon - rest <= 95 && t && t->feature_get && t->feature_set_option) {
        std::string option(rest, static_cast<size_t>(colon - rest));
        ZorvatLauncherCModFeature feature{};
        // The provider knows an option by package and feature id, so the selected index is first
        // resolved to those. The || keeps the option from being set when the lookup fails; either
        // failure is logged and the script continues.
        if (!t->feature_get(t->user, g_driver.mod_feature, &feature) ||
            !t->feature_set_option(t->user, feature.package_id, feature.feature_id, option.c_str(),
                                   colon + 1))
            fprintf(stderr, "Launcher script: mod option rejected: %s\n", rest);
    } else {
        fprintf(stderr, "Launcher script: mod option rejected: %s\n", rest);
    }
    return 0;
}

int model_resource_import(LauncherModel* m, const char* rest) {
    const char* colon = strchr(rest, ':');
    const ZorvatLauncherCModProvider* t = m->mod_provider;
    ZorvatLauncherCModFeature feature{};
    // Same split and lookup as mod-option:, and a path such as "C:/x" survives because only the
    // first colon separates. Unlike there, a malformed argument or a failed lookup is passed over
    // without a message.
    if (colon && colon - rest <= 95 && t && t->feature_get &&
        t->feature_get(t->user, g_driver.mod_feature, &feature)) {
        std::string resource(rest, static_cast<size_t>(colon - rest));
        launcher_model_import_mod_resource(m, feature.package_id, feature.feature_id, resource.c_str(),
                                           colon + 1);
    }
    return 0;
}

int model_system_file(LauncherModel* m, const char* rest) {
    const char* bar = strchr(rest, '|');
    // The id must have 1 to 63 characters before the bar. The path after it may contain colons or
    // further bars.
    if (!bar || bar == rest || bar - rest > 63) {
        fprintf(stderr, "[dbg] Invalid system-file selection\n");
        return 0;
    }
    std::string id(rest, static_cast<size_t>(bar - rest));
    if (!launcher_model_set_system_file(m, id.c_str(), bar + 1))
        fprintf(stderr, "[dbg] System file refused: %s\n", rest);
    return 0;
}

int model_import_save(LauncherModel* m, const char* a) {
    SaveImportEntry entry;
    // An import entry at index 0 decides the route: with one, the file goes to the preview for
    // that entry; without one, it is imported directly to the model's native save path.
    if (launcher_model_save_import_get(m, 0, &entry)) {
        launcher_model_save_import_preview(m, 0, a);
        // The entry is read again because the preview may have changed it. No choices after the
        // preview means that the file gave nothing to import.
        if (!launcher_model_save_import_get(m, 0, &entry) || entry.choice_count <= 0)
            fprintf(stderr, "[dbg] Save preview refused\n");
    } else {
        launcher_model_import_sram(m, a, launcher_model_native_save_path(m));
    }
    return 0;
}

int model_import_save_source(LauncherModel* m, const char* a) {
    int n = atoi(a);
    if (n < 0 || n >= launcher_model_rom_source_count(m))
        fprintf(stderr, "[dbg] Save source selection refused\n");
    return 0;
}

int model_import_save_file(LauncherModel* m, const char* a) {
    if (!launcher_model_save_import_select_file(m, 0, atoi(a)))
        fprintf(stderr, "[dbg] Save file selection refused\n");
    return 0;
}

int model_import_save_review(LauncherModel* m, const char*) {
    // Only asks for the confirmation and leaves the import undone, so a script can capture that
    // state before import-save-confirm or import-save-cancel.
    return launcher_model_save_import_request_confirm(m, 0), 0;
}

int model_import_save_confirm(LauncherModel* m, const char*) {
    // Makes the request itself before it confirms, so a script need not run import-save-review
    // first. A refused request skips the confirmation.
    if (!launcher_model_save_import_request_confirm(m, 0) || !launcher_model_save_import_confirm(m, 0))
        fprintf(stderr, "[dbg] Save import confirmation refused\n");
    return 0;
}

int model_import_save_cancel(LauncherModel* m, const char*) {
    return launcher_model_save_import_cancel(m), 0;
}

int model_wait_ready(LauncherModel* m, const char*) {
    // Repeats until both the preparation and the custom content work have ended. There is no time
    // limit, so the commands after it wait as long as the work runs.
    return m->prep_running || launcher_model_custom_content_busy(m) ? -1 : 0;
}

int model_player(LauncherModel* m, const char* a) {
    int n = atoi(a);
    // Clamps to the player slots 0 to 7: "player:9" selects 7 and "player:-1" selects 0.
    m->config_player = n < 0 ? 0 : n > 7 ? 7 : n;
    return 0;
}

int model_tab(LauncherModel* m, const char* a) {
    return launcher_model_set_player_tab(m, atoi(a)), 0;
}

int model_start(LauncherModel* m, const char* a) {
    return launcher_model_select_start(m, atoi(a)), 0;
}

int model_disc(LauncherModel* m, const char* a) {
    return launcher_model_select_disc(m, atoi(a)), 0;
}

int model_card_tab(LauncherModel* m, const char* a) {
    return launcher_model_set_card_tab(m, atoi(a)), 0;
}

int model_capture_button(LauncherModel* m, const char* a) {
    return launcher_model_begin_capture(m, atoi(a)), 0;
}

int model_capture_pad(LauncherModel* m, const char* a) {
    int action = 0, flag = 0;
    // The second number is optional. "3" begins the capture of action 3 with flag 0 and leaves
    // wait_release as launcher_model_begin_pad_capture left it.
    sscanf(a, "%d,%d", &action, &flag);
    launcher_model_begin_pad_capture(m, action);
    if (flag == 1) m->wait_release = 1;
    return 0;
}

int model_pad_button(LauncherModel*, const char* a) {
    int n = atoi(a);
    // The range is checked before the number is narrowed to the event's 8-bit field, so a large
    // value is dropped and cannot wrap into another button.
    if (n >= 0 && n <= 31) push_pad_button(n);
    return 0;
}

int model_pad_axis(LauncherModel*, const char* a) {
    int axis = 0, v = 0;
    // Axes 0 to 5 are SDL's two sticks and two triggers. The value must fit 16 bits: 40000 is
    // dropped, since the cast would turn it into a negative deflection.
    if (sscanf(a, "%d,%d", &axis, &v) == 2 && axis >= 0 && axis <= 5 && v >= -32768 && v <= 32767)
        push_pad_axis(axis, v);
    return 0;
}

int model_capture_hotkey(LauncherModel* m, const char* a) {
    return launcher_model_begin_hk_capture(m, atoi(a)), 0;
}

int model_capture_assist(LauncherModel* m, const char* a) {
    int n = 0, f = 0;
    // Numbers that are missing from the argument stay 0.
    sscanf(a, "%d,%d", &n, &f);
    launcher_model_begin_assist_capture(m, n, f);
    return 0;
}

int model_content_import(LauncherModel* m, const char* argument) {
    std::string all = argument;
    // Takes three fields parted by two bars. The third runs to the end of the line, so "x|y|z|w"
    // gives "x", "y" and "z|w". Without a first bar b becomes npos as well, which marks the
    // argument as incomplete.
    size_t a = all.find('|'), b = a == std::string::npos ? a : all.find('|', a + 1);
    // The view opens even when the argument is incomplete; only the import depends on the second
    // bar.
    launcher_model_set_view(m, kViewCustomContent);
    if (b != std::string::npos)
        launcher_model_custom_content_import(m, all.substr(0, a).c_str(),
                                             all.substr(a + 1, b - a - 1).c_str(), all.substr(b + 1).c_str());
    return 0;
}

int model_content_submit(LauncherModel* m, const char*) {
    return launcher_model_custom_content_review_submit(m), 0;
}

int model_content_cancel(LauncherModel* m, const char*) {
    return launcher_model_custom_content_review_cancel(m), 0;
}

const ModelCommand kModelCommands[] = {
    {"view:", model_view},
    {"play", model_play},
    {"netplay:", model_netplay},
    {"media-key:", model_media_key},
    {"media-options:", model_media_options},
    {"dlcs:", model_dlcs},
    {"dlc:", model_dlc},
    {"media:", model_media},
    {"peripheral:", model_peripheral},
    {"mod-select:", model_mod_select},
    {"mod-option:", model_mod_option},
    {"resource-import:", model_resource_import},
    {"system-file:", model_system_file},
    {"import-save:", model_import_save},
    {"import-save-source:", model_import_save_source},
    {"import-save-file:", model_import_save_file},
    {"import-save-review", model_import_save_review},
    {"import-save-confirm", model_import_save_confirm},
    {"import-save-cancel", model_import_save_cancel},
    {"wait-ready", model_wait_ready},
    {"player:", model_player},
    {"tab:", model_tab},
    {"start:", model_start},
    {"disc:", model_disc},
    {"cardtab:", model_card_tab},
    {"capbtn:", model_capture_button},
    {"cappad:", model_capture_pad},
    {"padbutton:", model_pad_button},
    {"padaxis:", model_pad_axis},
    {"caphk:", model_capture_hotkey},
    {"capassist:", model_capture_assist},
    {"content-import:", model_content_import},
    {"content-submit", model_content_submit},
    {"content-cancel", model_content_cancel},
};

// 1 stop, 0 done, -1 repeat the command next frame, -2 deferred (needs the model).
int window_command(LauncherPlatform* p, const char* c) {
    // Stops at the first match. The -2 is kept apart from the commands' own answers, so a caller
    // can tell an unmatched name from a command that wants repeating.
    for (const WindowCommand& command : kWindowCommands)
        if (const char* argument = command_argument(command.name, c)) return command.run(p, argument);
    return -2;
}

int model_command(LauncherPlatform* p, LauncherModel* m, const char* c) {
    // The window table comes first, so its names win over equal ones among the model commands. A
    // name in neither table is logged and counts as done, which lets the script go on.
    int window = window_command(p, c);
    if (window != -2) return window;
    for (const ModelCommand& command : kModelCommands)
        if (const char* argument = command_argument(command.name, c)) return command.run(m, argument);
    fprintf(stderr, "[dbg] unknown command: %s\n", c);
    return 0;
}

void skip_wait_start() {
    // The script can still stand on this command when the launch ends the window, because it
    // repeats while its handler answers 0. Stepping over it keeps the next window from waiting for
    // a start that has already happened.
    if (g_driver.cmd_index < g_driver.cmd_count &&
        strcmp(g_driver.cmds[g_driver.cmd_index], "netplay:wait-start") == 0)
        ++g_driver.cmd_index;
}

} // namespace

void launcher_debug_init(LauncherNetplayHandler netplay, LauncherPlayHandler play) {
    // The handlers are replaced even when a run resumes, so the continued script calls those of
    // the new window.
    g_driver.netplay_handler = netplay;
    g_driver.play_handler = play;
    // Clears the mark and keeps the script and its position. The mark serves one init; without a
    // new launch, the next one loads LNG_SCRIPT from the start.
    if (g_driver.resume_after_launch) {
        g_driver.resume_after_launch = false;
        return;
    }
    launcher_debug_init_script(getenv("LNG_SCRIPT"));
}

void launcher_debug_init_script(const char* text) {
    // Resets the whole run but leaves the handlers registered. A null or empty text ends here with
    // an inactive driver.
    g_driver.script[0] = 0;
    g_driver.cmd_count = g_driver.cmd_index = g_driver.wait_frames = 0;
    g_driver.active = g_driver.wait_play = g_driver.resume_after_launch = false;
    g_driver.mod_feature = 0;
    if (!text || !text[0]) return;
    snprintf(g_driver.script, sizeof g_driver.script, "%s", text);
    // Splits in place at ';', so an argument cannot contain one. Leading spaces and empty pieces
    // are dropped while trailing spaces stay: "wait:2; ;quit" gives "wait:2" and "quit". Pieces
    // after the 64th command are ignored.
    for (char* piece = g_driver.script; piece && g_driver.cmd_count < 64;) {
        char* semi = strchr(piece, ';');
        if (semi) *semi = 0;
        while (*piece == ' ')
            ++piece;
        if (*piece) g_driver.cmds[g_driver.cmd_count++] = piece;
        piece = semi ? semi + 1 : nullptr;
    }
    g_driver.active = g_driver.cmd_count > 0;
    if (g_driver.active) fprintf(stderr, "[dbg] script: %d commands\n", g_driver.cmd_count);
}

bool launcher_debug_active() {
    return g_driver.active;
}

bool launcher_debug_resumes() {
    return g_driver.resume_after_launch;
}

bool launcher_debug_pending() {
    return g_driver.active;
}

void launcher_debug_set_play_handler(LauncherPlayHandler handler) {
    g_driver.play_handler = handler;
}

void launcher_debug_set_netplay_handler(LauncherNetplayHandler handler) {
    g_driver.netplay_handler = handler;
}

void launcher_debug_note_launch() {
    // Without an active script no mark is set, so the next launcher_debug_init reads the
    // environment as usual.
    if (!g_driver.active) return;
    g_driver.wait_play = false;
    g_driver.resume_after_launch = true;
}

// Runs at most one command per call. It sets exit_request to 2 to end the launcher at the script's
// end, on a stop or on a refused launch; a value of 1 is a launch, after which the run continues
// in the next window.
void launcher_debug_step(LauncherPlatform* platform, LauncherModel* m) {
    if (!g_driver.active || !m) return;
    bool run = true;
    if (m->exit_request)
        run = false;
    else if (g_driver.wait_play) {
        run = false;
        // Asked once per step after an accepted play. While the launch is still announced the
        // script holds; once it is no longer announced and no exit was requested, the preparation
        // has failed and the run ends.
        if (!launcher_model_launch_announced(m)) {
            g_driver.wait_play = false;
            fprintf(stderr, "[dbg] Play preparation refused: %s\n", m->mod_status);
            m->exit_request = 2;
        }
    } else if (g_driver.wait_frames > 0) {
        --g_driver.wait_frames;
        run = false;
    }
    if (run) {
        if (g_driver.cmd_index >= g_driver.cmd_count) {
            m->exit_request = 2;
        } else {
            int r = model_command(platform, m, g_driver.cmds[g_driver.cmd_index]);
            // Every answer but -1 moves on, the stop included.
            if (r != -1) ++g_driver.cmd_index;
            if (r == 1) m->exit_request = 2;
        }
    }
    // Checked after the command, so a play that launches at once is caught in the same step. The
    // position already points past play, and the next window continues with the command after it.
    if (m->exit_request == 1) {
        skip_wait_start();
        g_driver.wait_play = false;
        g_driver.resume_after_launch = true;
    }
}

// The step for frames without a model. It answers 1 when the caller should stop, at the script's
// end or on quit, and 0 otherwise. While a play is pending it does nothing, since only
// launcher_debug_step can settle that.
int launcher_debug_step_pending(LauncherPlatform* platform) {
    if (!g_driver.active || g_driver.wait_play) return 0;
    if (g_driver.wait_frames > 0) {
        --g_driver.wait_frames;
        return 0;
    }
    if (g_driver.cmd_index >= g_driver.cmd_count) return 1;
    int r = window_command(platform, g_driver.cmds[g_driver.cmd_index]);
    // The index stays, so launcher_debug_step runs this command once there is a model. An unknown
    // name also waits until then and is logged there.
    if (r == -2) return 0; // waits for a model
    if (r != -1) ++g_driver.cmd_index;
    return r == 1;
}

// Reads the current GL context's read buffer, so that context must be current and the frame drawn.
// Answers 1 when the PNG was written, and 0 on a null path, an empty size or a failed write.
int launcher_capture_png(const char* path, int width, int height) {
    if (!path || width <= 0 || height <= 0) return 0;
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    // The index arithmetic below counts on rows without padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    // GL delivers the bottom row first and PNG wants the top row first, so rows are flipped: at
    // height 4, output row 0 comes from input row 3. Alpha is left out, which keeps transparent
    // pixels from showing in the picture.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < 3; ++k)
                rgb[(static_cast<size_t>(y) * width + x) * 3 + k] =
                    rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4 + k];
    return stbi_write_png(path, width, height, 3, rgb.data(), width * 3) ? 1 : 0;
}

void launcher_debug_push_click(LauncherPlatform* p, float x, float y, int button) {
    // Moves the real pointer too, so code that asks SDL for the mouse position agrees with the
    // events. For a hidden window only the events are sent.
    if (p && p->window && !(SDL_GetWindowFlags(p->window) & SDL_WINDOW_HIDDEN))
        SDL_WarpMouseInWindow(p->window, static_cast<int>(x), static_cast<int>(y));
    SDL_Event e{};
    // Motion is queued before the buttons, so hover state can follow the pointer before the press
    // arrives. Fractions are cut off: 10.7 becomes 10.
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window_id(p);
    e.motion.x = static_cast<int>(x);
    e.motion.y = static_cast<int>(y);
    SDL_PushEvent(&e);
    for (int down = 1; down >= 0; --down) {
        SDL_Event b{};
        b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        b.button.windowID = window_id(p);
        b.button.button = static_cast<uint8_t>(button);
        b.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        b.button.clicks = 1;
        b.button.x = static_cast<int>(x);
        b.button.y = static_cast<int>(y);
        SDL_PushEvent(&b);
    }
}

// Queues press and release of one key without modifiers. The scancode is derived from the key
// under the current layout, so readers of either field see the same key.
void synth_key(LauncherPlatform* platform, SDL_Keycode key) {
    for (int down = 1; down >= 0; --down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = window_id(platform);
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
    }
}
