// The flat entry points and one launcher run: the window, the settings, the model, the bindings and the
// theme around the frame loop, and what the port gets back.
#include "launcher/run/launcher_run.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/services/launcher_boot.h"
#include "launcher/services/launcher_config_ini.h"
#include "launcher/services/launcher_ini.h"
#include "launcher/services/launcher_netplay_handoff.h"
#include "launcher/window/launcher_file_dialog.h"
#include "launcher/window/launcher_platform.h"
#include "launcher/window/launcher_theme.h"
#include "util/atomic_file.h"
#include "util/file.h"

namespace {

// Answered after the window closed, through C functions without context (zorvat_launcher_relaunch_exe).
char g_last_relaunch_exe[512];
// The settings the last run started from, in the launcher's ranges; valid once a run made its model.
ZorvatLauncherCSettings g_start_settings;
// Cleared at each entry and set again once a run has copied its model's settings, so after a
// hand-off or a window that failed to open zorvat_launcher_start_settings answers null, not the
// values of an earlier run.
bool g_start_settings_valid = false;
char game_version[128];

constexpr int kDefaultWidth = 1100;
constexpr int kDefaultHeight = 880;

// Truncates to fit and terminates the result; a null text gives an empty string.
void copy_out(char* out, size_t size, const char* text) {
    if (!out || !size) return;
    snprintf(out, size, "%s", text ? text : "");
}

// The size file beside the config path; empty when there is none.
std::string size_file_for(const ZorvatLauncherCGameInfo* game) {
    if (!game || !game->config_path || !game->config_path[0]) return {};
    const char* path = game->config_path;
    const char* slash = nullptr;
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\') slash = c;
    // A bare file name as config path puts the size file in the working directory.
    if (!slash) return "launcher-window.ini";
    size_t folder = static_cast<size_t>(slash - path) + 1;
    // A folder part of up to 1003 bytes, slash included, passes. A longer one gives the empty
    // name, which makes both the read and the write do nothing.
    if (folder + 21 > 1024) return {};
    return std::string(path, folder) + "launcher-window.ini";
}

// The defaults stand unless the file gives both dimensions: a lone "logical_width=1280" still
// opens at 1100 by 880. When a key is repeated, its last line counts, even if that one is invalid.
void read_size_file(const std::string& file, int* width, int* height) {
    *width = kDefaultWidth;
    *height = kDefaultHeight;
    if (file.empty()) return;
    const FileHandle f = file_open(file, "rb");
    if (!f) return;
    int w = 0, h = 0;
    char line[256];
    while (fgets(line, sizeof line, f.get())) {
        // 14 and 15 are the lengths of the prefixes, so the parser starts right after "=". It
        // accepts the newline that fgets leaves at the end.
        if (!strncmp(line, "logical_width=", 14))
            w = launcher_window_dimension(line + 14);
        else if (!strncmp(line, "logical_height=", 15))
            h = launcher_window_dimension(line + 15);
    }
    if (w > 0 && h > 0) {
        *width = w;
        *height = h;
    }
}

void write_size_file(const std::string& file, int width, int height) {
    // The same range launcher_window_dimension accepts, so a size written here is read back by the
    // next run.
    if (file.empty() || width < 200 || width > 16384 || height < 200 || height > 16384) return;
    if (!launcher_output_replaceable(file.c_str(), "[launcher]")) return;
    char text[128];
    // Two numbers of at most five digits keep the text below 128 bytes, so n is the full length
    // and can serve as the byte count.
    int n = snprintf(text, sizeof text,
                     "# Launcher dimensions in logical UI units.\nlogical_width=%d\nlogical_height=%d\n",
                     width, height);
    // Replaced whole, so a crash never leaves half a file behind.
    zorvat_atomic_file_store(file.c_str(), text, static_cast<size_t>(n));
}

int run_launcher(SDL_Window* port_window, const char* title, ZorvatLauncherCSettings* settings,
                 const ZorvatLauncherCGameInfo* game, const char* assets_dir, const char* content_path,
                 char* out, size_t out_size) {
    launcher_boot_timing_mark("zui:run_window:enter");
    std::string size_file;
    int width = kDefaultWidth, height = kDefaultHeight;
    // A port's own window keeps its size: nothing is read here, and nothing is written after the
    // loop.
    if (!port_window && game) {
        size_file = size_file_for(game);
        read_size_file(size_file, &width, &height);
    }

    LauncherPlatform platform{};
    if (port_window) {
        if (!launcher_platform_open_on_window(&platform, port_window)) return 2;
    } else {
        if (!launcher_platform_open(&platform, title ? title : "Launcher", width, height)) return 2;
        if (game) launcher_platform_set_icon(&platform, game->icon);
    }

    // In resume mode the caller's settings are used as passed in; the save at the end still
    // happens.
    if (!(game && game->resume_mode)) launcher_settings_load(settings, game);

    auto model = std::make_unique<LauncherModel>();
    memset(static_cast<void*>(model.get()), 0, sizeof(LauncherModel));
    launcher_model_init(model.get(), settings, game, content_path);
    model->port_settings_file =
        game && game->system_name &&
        (!strcasecmp(game->system_name, "SUPER NINTENDO") || !strcasecmp(game->system_name, "NINTENDO WII"));
    launcher_binds_load(model.get(), game ? game->config_path : nullptr,
                        game ? game->keybinds_path : nullptr);
    // Taken from the model after its init and the bindings, not from the caller's struct, so
    // launcher_settings_save gets the state just before the player could change anything.
    auto before = std::make_unique<ZorvatLauncherCSettings>(model->settings);
    g_start_settings = *before;
    g_start_settings_valid = true;
    launcher_boot_timing_mark("zui:model+binds_ready");

    char resolved[4096];
    // Overrides that are already loaded are kept. This comes before the theme is built for the
    // game's system below.
    if (!launcher_theme_game_overrides_loaded() && assets_dir &&
        launcher_assets_dir_resolve(assets_dir, resolved, sizeof resolved)) {
        char path[4200];
        snprintf(path, sizeof path, "%s/theme_game.ini", resolved);
        launcher_theme_load_game_overrides(path);
    }
    LauncherTheme theme;
    launcher_theme_for_game(&theme, game ? game->system_id : nullptr);

    launcher_backend_set_assets_directory(assets_dir);
    int exit_request = launcher_backend_run(&platform, model.get(), &theme);
    launcher_backend_set_assets_directory(nullptr);

    // The loop can end while this job still runs. Polling goes on until the flag clears, because
    // the release below frees the model's heap blocks.
    while (model->dlc_running) {
        launcher_model_poll_prepare_disc(model.get());
        if (model->dlc_running) SDL_Delay(10);
    }
    // Release frees the model's heap blocks only; its settings, paths and flags stay readable below.
    launcher_model_release(model.get());

    // The size has to be read from the platform before it is closed.
    if (!port_window) write_size_file(size_file, platform.logical_width, platform.logical_height);
    launcher_platform_close(&platform);
    launcher_boot_timing_mark("zui:platform_closed");

    // Leaves before the commit and the save, so the caller's settings don't receive the model's
    // changes; the window size has already been stored.
    if (model->early_exit) return 4;
    launcher_model_commit(model.get(), settings);
    if (settings) launcher_settings_save(settings, before.get(), game);
    if (exit_request == 1 || exit_request == 3) {
        // An empty effective path falls back to the caller's content path, and a null one there
        // leaves `out` empty.
        const char* image = launcher_model_effective_rom_path(model.get());
        if (out && out_size) copy_out(out, out_size, image[0] ? image : content_path);
        if (exit_request == 1) return 0;
        // Without a path the buffer stays empty, as run_entry left it, and
        // zorvat_launcher_relaunch_exe returns 0 although the result is 3.
        if (model->relaunch_path[0])
            snprintf(g_last_relaunch_exe, sizeof g_last_relaunch_exe, "%s", model->relaunch_path);
        return 3;
    }
    // Closing drops the match from the caller's settings, after the save has already run. Exit
    // requests 0 and 2 both end here.
    if (settings) memset(settings->netplay_match, 0, sizeof settings->netplay_match);
    return 1;
}

int run_entry(SDL_Window* port_window, const char* title, ZorvatLauncherCSettings* settings,
              const ZorvatLauncherCGameInfo* game, const char* assets_dir, const char* content_path,
              char* out, size_t out_size) {
    // Both results of the previous run are reset before any early return, so the accessors can't
    // report stale values.
    g_last_relaunch_exe[0] = 0;
    g_start_settings_valid = false;
    if (launcher_picker_selftest()) return 2;
    int handoff = 1;
    // When the hand-off takes over, its code is returned and no window opens.
    if (netplay_handoff(settings, game, content_path, out, out_size, &handoff)) return handoff;
    return run_launcher(port_window, title, settings, game, assets_dir, content_path, out, out_size);
}

} // namespace

// Points to static storage that the next run overwrites; copy it to keep it longer.
const ZorvatLauncherCSettings* zorvat_launcher_start_settings() {
    return g_start_settings_valid ? &g_start_settings : nullptr;
}

int zorvat_launcher_run_window(const char* title, ZorvatLauncherCSettings* settings,
                               const ZorvatLauncherCGameInfo* game, const char* assets_dir,
                               const char* content_path, char* out, size_t out_size) {
    return run_entry(nullptr, title, settings, game, assets_dir, content_path, out, out_size);
}

int zorvat_launcher_run_on_window(SDL_Window* window, const char* title, ZorvatLauncherCSettings* settings,
                                  const ZorvatLauncherCGameInfo* game, const char* assets_dir,
                                  const char* content_path, char* out, size_t out_size) {
    // Refused here because run_entry takes a null window as the request to open its own.
    if (!window) return 2;
    return run_entry(window, title, settings, game, assets_dir, content_path, out, out_size);
}

void zorvat_launcher_set_preserve_sdl(int preserve) {
    launcher_platform_set_quit_sdl(preserve == 0);
}

void zorvat_launcher_set_window_hidden(int hidden) {
    launcher_platform_set_hidden_window(hidden);
}

void zorvat_launcher_set_stop_query(int (*query)()) {
    launcher_platform_set_stop_query(query);
}

int zorvat_launcher_relaunch_exe(char* out, size_t size) {
    if (!out || !size || !g_last_relaunch_exe[0]) return 0;
    copy_out(out, size, g_last_relaunch_exe);
    return 1;
}

int zorvat_launcher_parse_cli_args(int* argc, char** argv) {
    if (!argc || !argv || *argc <= 0) return 0;
    // Checked in full before anything moves, so a refused argv is left unchanged.
    for (int i = 1; i < *argc; ++i)
        if (!argv[i]) return 0;
    // Kept arguments are compacted in place from index 1; argv[0] stays.
    int result = 0, kept = 1, i = 1;
    for (; i < *argc; ++i) {
        const char* a = argv[i];
        // From "--" on, everything is kept as it is, the "--" included: "game --launcher a --
        // --no-launcher" returns 1 and leaves "game a -- --no-launcher", with a count of 4.
        if (!strcmp(a, "--")) break;
        if (!strcmp(a, "--no-launcher") || !strcmp(a, "--skip-launcher"))
            result = 2;
        else if (!strcmp(a, "--launcher"))
            result = 1;
        else
            argv[kept++] = argv[i];
    }
    for (; i < *argc; ++i)
        argv[kept++] = argv[i];
    // With nothing removed this writes argv[*argc], so the array needs that slot, as main's argv
    // has.
    argv[kept] = nullptr;
    *argc = kept;
    return result;
}

// The command line beats the setting: (1, 1) shows the launcher, (2, 0) skips it, and (0, 1)
// follows the setting and skips.
int zorvat_launcher_cli_should_skip(int cli_result, int skip_setting) {
    return cli_result == 2 || (skip_setting != 0 && cli_result != 1);
}

size_t zorvat_launcher_set_game_version(const char* version) {
    snprintf(game_version, sizeof game_version, "%s", version ? version : "");
    // The length actually stored, at most 127, which can be shorter than the version passed in.
    return strlen(game_version);
}

const char* zorvat_launcher_get_game_version() {
    return game_version;
}

int launcher_window_dimension(const char* text) {
    if (!text) return 0;
    // strtol sets errno on overflow but doesn't clear it on success, so an older ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    long value = strtol(text, &end, 10);
    if (end == text || errno == ERANGE) return 0;
    // Trailing blanks and line ends pass, other text doesn't: "1280 \n" gives 1280, "1280px" gives
    // 0.
    for (; *end; ++end)
        if (*end != '\t' && *end != '\n' && *end != '\r' && *end != ' ') return 0;
    // Checked while still a long, so the cast to int can't lose anything.
    if (value < 200 || value > 16384) return 0;
    return static_cast<int>(value);
}
