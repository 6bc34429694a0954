// The launcher bridge with the launcher's entry points replaced by a recorder: the settings and the game
// description it hands over, the settings it takes back in their ranges, and how the launcher's result and
// image become the host's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/settings/cyc_settings.h"
#include "launcher/run/launcher_run.h"
#include "ui/cyc_ui_slots.h"

using testing::ElementsAre;

namespace {

struct Seen {
    int runs = 0;
    int preserve = -1;
    std::string title, assets, content;
    ZorvatLauncherCSettings settings;
    ZorvatLauncherCGameInfo game;
    std::vector<std::string> shortcut_labels;
} seen;

// What the stand-in launcher does before it returns.
std::function<void(ZorvatLauncherCSettings*)> edit = [](ZorvatLauncherCSettings*) {};
int result = 1;
std::string chosen;

} // namespace

void zorvat_launcher_set_preserve_sdl(int preserve) {
    seen.preserve = preserve;
}

int zorvat_launcher_run_window(const char* title, ZorvatLauncherCSettings* settings,
                               const ZorvatLauncherCGameInfo* game, const char* assets_dir,
                               const char* content_path, char* out, size_t out_size) {
    ++seen.runs;
    seen.title = title;
    seen.assets = assets_dir;
    seen.content = content_path;
    seen.settings = *settings;
    seen.game = *game;
    seen.shortcut_labels.assign(game->shortcut_labels, game->shortcut_labels + game->shortcut_count);
    edit(settings);
    std::snprintf(out, out_size, "%s", chosen.c_str());
    return result;
}

int zorvat_launcher_parse_cli_args(int*, char**) {
    return 0;
}

int zorvat_launcher_cli_should_skip(int, int) {
    return 0;
}

namespace {

class LauncherBridge : public testing::Test {
protected:
    LauncherBridge() {
        seen = Seen();
        edit = [](ZorvatLauncherCSettings*) {};
        result = 1;
        chosen.clear();
        cyc_settings_default(&settings);
    }

    int launch() {
        return cyc_ui_launcher(&settings, "games/config.ini", nullptr, &image, 0, nullptr, nullptr);
    }

    CycSettings settings;
    const char* image = "roms/Moss Quest.v2.nes";
};

TEST_F(LauncherBridge, HandsOverTheSettingsAndDescribesTheGame) {
    settings.window_scale = 5;
    settings.fullscreen = 1;
    settings.volume = 70;
    settings.skip_launcher = 1;
    settings.rewind_depth = 100;
    settings.rewind_interval = 4;
    settings.bindings.source[0] = 2;
    settings.bindings.source[1] = 0;
    settings.bindings.deadzone[0] = 10;
    settings.bindings.deadzone[1] = 20;
    launch();
    ASSERT_EQ(seen.runs, 1);
    EXPECT_EQ(seen.preserve, 1);
    // Without a translated program the title is the image's file name without its extension.
    EXPECT_EQ(seen.title, "Moss Quest.v2 - Launcher");
    EXPECT_EQ(seen.content, "roms/Moss Quest.v2.nes");
    EXPECT_FALSE(seen.assets.empty());

    const ZorvatLauncherCSettings& io = seen.settings;
    EXPECT_EQ(io.window_scale, 5);
    EXPECT_EQ(io.fullscreen, 1);
    EXPECT_EQ(io.volume, 70);
    EXPECT_EQ(io.skip_launcher, 1);
    EXPECT_EQ(io.rewind_depth, 100);
    EXPECT_EQ(io.rewind_interval, 4);
    EXPECT_THAT(io.input_source, ElementsAre(2, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_THAT(io.deadzone, ElementsAre(10, 20, 0, 0, 0, 0, 0, 0));

    const ZorvatLauncherCGameInfo& gi = seen.game;
    EXPECT_STREQ(gi.title, "Moss Quest.v2");
    EXPECT_STREQ(gi.system_name, "NINTENDO ENTERTAINMENT SYSTEM");
    EXPECT_STREQ(gi.system_id, "nes");
    EXPECT_STREQ(gi.media_noun, "ROM");
    EXPECT_STREQ(gi.config_path, "games/config.ini");
    EXPECT_STREQ(gi.rom_cfg_path, "games/rom.cfg");
    EXPECT_EQ(gi.players, 1);
    EXPECT_EQ(gi.integer_scale_offered, 1);
    EXPECT_EQ(gi.sharp_fractional_offered, 1);
    EXPECT_EQ(gi.rewind_offered, 1);
    EXPECT_EQ(gi.vsync_offered, 1);
    EXPECT_EQ(gi.bindings_in_settings, 1);
    EXPECT_EQ(gi.sha256_count, 0u); // no translated program, so any image runs and none is named
    EXPECT_EQ(gi.netplay, nullptr); // this program has no netplay table
    EXPECT_EQ(gi.mod_provider, nullptr);
    ASSERT_NE(gi.defaults, nullptr);
    CycSettings host_defaults;
    cyc_settings_default(&host_defaults);
    EXPECT_EQ(gi.defaults->window_scale, host_defaults.window_scale);
    EXPECT_EQ(gi.defaults->volume, host_defaults.volume);
    EXPECT_EQ(gi.defaults->rewind_depth, host_defaults.rewind_depth);
    EXPECT_THAT(seen.shortcut_labels,
                ElementsAre("Menu", "Fast-forward (hold)", "Screenshot", "Fullscreen", "Save-state menu",
                            "Rewind", "Player 1: Game L", "Player 1: Game R"));
    EXPECT_EQ(gi.shortcut_default_keys[0], host_defaults.bindings.shortcuts[kShortcutMenu].key);
    EXPECT_EQ(gi.shortcut_default_pads[6], host_defaults.bindings.game_buttons[0][0].pad);
}

TEST_F(LauncherBridge, TakesTheSettingsBackInTheirRanges) {
    struct Case {
        const char* what;
        std::function<void(ZorvatLauncherCSettings*)> launcher;
        std::function<int32_t(const CycSettings&)> host;
        int32_t expected;
    };
    const auto scale = [](const CycSettings& s) { return s.window_scale; };
    const auto volume = [](const CycSettings& s) { return s.volume; };
    const auto depth = [](const CycSettings& s) { return s.rewind_depth; };
    const auto interval = [](const CycSettings& s) { return s.rewind_interval; };
    const Case cases[] = {
        {"scale 12", [](ZorvatLauncherCSettings* s) { s->window_scale = 12; }, scale, 8},
        {"scale 0", [](ZorvatLauncherCSettings* s) { s->window_scale = 0; }, scale, 1},
        {"scale 4", [](ZorvatLauncherCSettings* s) { s->window_scale = 4; }, scale, 4},
        {"fullscreen 5", [](ZorvatLauncherCSettings* s) { s->fullscreen = 5; },
         [](const CycSettings& s) { return s.fullscreen; }, 2},
        {"fullscreen -1", [](ZorvatLauncherCSettings* s) { s->fullscreen = -1; },
         [](const CycSettings& s) { return s.fullscreen; }, 0},
        {"volume 150", [](ZorvatLauncherCSettings* s) { s->volume = 150; }, volume, 100},
        {"volume -5", [](ZorvatLauncherCSettings* s) { s->volume = -5; }, volume, 0},
        {"depth 2", [](ZorvatLauncherCSettings* s) { s->rewind_depth = 2; }, depth, 4},
        {"depth 600", [](ZorvatLauncherCSettings* s) { s->rewind_depth = 600; }, depth, 240},
        {"depth 150", [](ZorvatLauncherCSettings* s) { s->rewind_depth = 150; }, depth, 150},
        {"interval 0", [](ZorvatLauncherCSettings* s) { s->rewind_interval = 0; }, interval, 1},
        {"interval 61", [](ZorvatLauncherCSettings* s) { s->rewind_interval = 61; }, interval, 60},
        {"source 7", [](ZorvatLauncherCSettings* s) { s->input_source[1] = 7; },
         [](const CycSettings& s) { return s.bindings.source[1]; }, 2},
        {"source -1", [](ZorvatLauncherCSettings* s) { s->input_source[0] = -1; },
         [](const CycSettings& s) { return s.bindings.source[0]; }, 0},
        {"dead zone 101", [](ZorvatLauncherCSettings* s) { s->deadzone[0] = 101; },
         [](const CycSettings& s) { return s.bindings.deadzone[0]; }, 100},
        {"dead zone -3", [](ZorvatLauncherCSettings* s) { s->deadzone[1] = -3; },
         [](const CycSettings& s) { return s.bindings.deadzone[1]; }, 0},
        {"skip 5", [](ZorvatLauncherCSettings* s) { s->skip_launcher = 5; },
         [](const CycSettings& s) { return s.skip_launcher; }, 1},
    };
    for (const Case& c : cases) {
        cyc_settings_default(&settings);
        edit = c.launcher;
        launch();
        EXPECT_EQ(c.host(settings), c.expected) << c.what;
    }
    // Nothing else of the record comes back.
    cyc_settings_default(&settings);
    CycSettings before = settings;
    edit = [](ZorvatLauncherCSettings* s) {
        s->linear_filtering = 1;
        s->audio_enabled = 0;
        std::snprintf(s->shader_path, sizeof s->shader_path, "crt.glslp");
    };
    launch();
    EXPECT_EQ(std::memcmp(&settings, &before, sizeof settings), 0);
}

TEST_F(LauncherBridge, ItsResultAndImageBecomeTheHosts) {
    struct Case {
        int launcher;
        const char* chosen;
        int expected;
        const char* image;
    };
    const Case cases[] = {
        {0, "other.nes", 0, "other.nes"},
        {0, "", 0, "roms/Moss Quest.v2.nes"}, // none chosen: the host keeps its image
        {1, "other.nes", 1, "roms/Moss Quest.v2.nes"},
        {2, "", 2, "roms/Moss Quest.v2.nes"},
        {3, "other.nes", 2, "roms/Moss Quest.v2.nes"}, // a relaunch is no play for this program
        {4, "", 2, "roms/Moss Quest.v2.nes"},
    };
    for (const Case& c : cases) {
        image = "roms/Moss Quest.v2.nes";
        result = c.launcher;
        chosen = c.chosen;
        EXPECT_EQ(launch(), c.expected) << c.launcher;
        EXPECT_STREQ(image, c.image) << c.launcher;
    }
}

TEST_F(LauncherBridge, WithoutAnImageItOpensWithNoneChosen) {
    image = nullptr;
    result = 0;
    EXPECT_EQ(launch(), 0);
    EXPECT_EQ(seen.content, "");
    EXPECT_EQ(seen.title, "NES - Launcher");
    EXPECT_EQ(image, nullptr);
    // A settings file without a folder keeps "rom.cfg" in the working folder.
    cyc_ui_launcher(&settings, "config.ini", nullptr, &image, 0, nullptr, nullptr);
    EXPECT_STREQ(seen.game.rom_cfg_path, "rom.cfg");
}

} // namespace
