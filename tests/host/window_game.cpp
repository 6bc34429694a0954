// A game for window tests: at the start of the frames that NESZORVAT_TEST_WINDOW_ACTIONS names
// ("120:save,200:load,200:hash"), it works the window through the record the in-game menus keep, and says
// what it did in "game: " lines. Linked with the program's own main and the real replay capture, with a
// catalog that suits every image and offers no features.
#include <SDL.h>
#include <csignal>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hardware/cyc_machine.h"
#include "host/game/cyc_session.h"
#include "host/settings/cyc_settings.h"
#include "host/window/cyc_ui.h"
#include "mods/mod_runtime.h"
#include "native/cyc_run.h"
#include "state/cyc_replay.h"

namespace {

struct Action {
    uint32_t frame;
    // "save", "load", "hash", "size", "drag=WxH", "volume=N", "scale=N", "archive", "signal=N"
    std::string what;
};

// Each acts once: after a load the frame it was named for comes again.
std::vector<Action>& actions() {
    static std::vector<Action> s_actions = [] {
        std::vector<Action> list;
        const char* text = std::getenv("NESZORVAT_TEST_WINDOW_ACTIONS");
        std::istringstream items(text ? text : "");
        for (std::string item; std::getline(items, item, ',');) {
            const size_t colon = item.find(':');
            if (colon != std::string::npos)
                list.push_back(
                    {static_cast<uint32_t>(std::stoul(item.substr(0, colon))), item.substr(colon + 1)});
        }
        return list;
    }();
    return s_actions;
}

SDL_Window* window() {
    return SDL_GetWindowFromID(1);
}

void act(const std::string& what) {
    const CycUiHost* host = cyc_ui_host();
    if (!host) return;
    int a = 0, b = 0;
    if (what == "save") {
        std::printf("game: save %d\n", host->save_quick_slot());
    } else if (what == "load") {
        std::printf("game: load %d\n", host->load_quick_slot());
    } else if (what == "hash") {
        std::printf("game: f=%d ring=%u hash=%016llx/%016llx\n", host->frames_done(), cyc_ring_frame,
                    static_cast<unsigned long long>(cyc_hw_state_hash()),
                    static_cast<unsigned long long>(cyc_mem_state_hash()));
    } else if (what == "size") {
        SDL_GetWindowSize(window(), &a, &b);
        std::printf("game: size %dx%d\n", a, b);
    } else if (what == "archive") {
        // Another archive of the recording's name appears beside its recovery folder.
        const std::filesystem::path recovery = std::filesystem::path(cyc_replay_path()).parent_path();
        const std::filesystem::path archive = recovery.parent_path() / recovery.stem().concat(".zip");
        std::ofstream(archive) << "an older archive";
        std::printf("game: archive %s\n", archive.filename().c_str());
    } else if (std::sscanf(what.c_str(), "drag=%dx%d", &a, &b) == 2) {
        SDL_SetWindowSize(window(), a, b);
    } else if (std::sscanf(what.c_str(), "volume=%d", &a) == 1) {
        host->settings->volume = a;
        host->apply_settings();
    } else if (std::sscanf(what.c_str(), "scale=%d", &a) == 1) {
        host->settings->window_scale = a;
        host->apply_settings();
    } else if (std::sscanf(what.c_str(), "signal=%d", &a) == 1) {
        // As from a closed terminal or a kill, but at a known frame rather than after a guessed time.
        std::printf("game: signal %d\n", a);
        std::fflush(stdout);
        kill(getpid(), a);
    }
    std::fflush(stdout);
}

void frame_begin(void*) {
    std::vector<Action>& list = actions();
    std::vector<std::string> due;
    for (auto action = list.begin(); action != list.end();) {
        if (action->frame != cyc_ring_frame) {
            ++action;
            continue;
        }
        due.push_back(action->what);
        action = list.erase(action);
    }
    for (const std::string& what : due)
        act(what);
}

const CycHostExtras kExtras = {
    .frame_begin = frame_begin,
};

} // namespace

const CycHostExtras* cyc_host_extras() {
    return &kExtras;
}

bool nes_mod_runtime_initialize_c(const char*, const char*, const char*) {
    return true;
}
const char* nes_mod_runtime_last_error_c() {
    return "";
}
bool nes_mod_runtime_commit_c(const char*) {
    return true;
}
bool nes_mod_runtime_commit_netplay_c(const char*) {
    return false;
}
void nes_mod_runtime_activate_plugins_c() {}
const ZorvatLauncherCModProvider* nes_mod_runtime_launcher_provider_c() {
    return nullptr;
}
bool nes_mod_feature_selected(const char*, const char*) {
    return false;
}
bool nes_mod_feature_present(const char*, const char*) {
    return false;
}
