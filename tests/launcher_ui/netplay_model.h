// A launcher model over FakeNetplay's table, as the netplay page tests start from: a two-player NES game
// offered for netplay, its player named "Ana".
#pragma once

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "launcher/model/launcher_model.h"
#include "tests/support/ui_fakes.h"
#include "tests/support/ui_harness.h"

struct NetplayModelParts {
    test::FakeNetplay netplay;
    ZorvatLauncherCSettings settings{};
    ZorvatLauncherCGameInfo game{};
    std::unique_ptr<LauncherModel> model;

    NetplayModelParts() {
        game.title = "Netplay Game";
        game.system_id = "nes";
        game.players = 2;
        game.netplay_offered = 1;
        game.netplay = &netplay.table;
        snprintf(settings.netplay_name, sizeof settings.netplay_name, "Ana");
    }
    ~NetplayModelParts() { release(); }

    // A new model over the settings and game as they stand now, with an empty call log.
    void make() {
        release();
        model = std::make_unique<LauncherModel>();
        memset(static_cast<void*>(model.get()), 0, sizeof(LauncherModel));
        launcher_model_init(model.get(), &settings, &game, "");
        netplay.log.clear();
    }
    void release() {
        if (model) launcher_model_release(model.get());
        model.reset();
    }
};

inline NetplayHostAddress host_address(const char* address, const char* label) {
    NetplayHostAddress a{};
    snprintf(a.address, sizeof a.address, "%s", address);
    snprintf(a.label, sizeof a.label, "%s", label);
    return a;
}

// Frames of a netplay page, drawn by `draw`, on an offscreen harness whose clock runs on 16 ms a frame from
// `start` seconds.
struct NetplayPageFrames {
    NetplayPageFrames(int width, int height, double start)
        : ui(test::UiMode::Offscreen, width, height), now(start) {}
    virtual ~NetplayPageFrames() = default;
    virtual void draw() = 0;

    test::UiHarness ui;
    double now;

    std::function<void()> drawer() {
        return [this] { draw(); };
    }
    void frames(int count = 2) {
        for (int i = 0; i < count; ++i) {
            ui.set_time(now += 0.016);
            ui.frame(drawer());
        }
    }
    bool shows(const std::string& text) const { return ui.texts().find(text) != std::string::npos; }
};
