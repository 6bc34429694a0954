// A launcher model over FakeNetplay's table, as the netplay page tests start from: a two-player NES game
// offered for netplay, its player named "Ana".
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>

#include "launcher/model/launcher_model.h"
#include "tests/support/ui_fakes.h"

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
