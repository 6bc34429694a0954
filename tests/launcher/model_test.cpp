// The model: the console profile chosen from a game description, init's corrections, the view switch,
// restore-defaults and the option setters.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/launcher_pages.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/scoped.h"
#include "tests/support/test_data.h"
#include "util/crc32.h"

namespace {

// Pairs init with release, also when a failed assertion leaves the test early. A test declares its
// game before the model, so the game and what it points to outlive the model.
struct Model {
    std::unique_ptr<LauncherModel> m = std::make_unique<LauncherModel>();
    // Both pointers may be null: without settings the model starts from its own values, without a
    // game from a fallback profile.
    Model(const ZorvatLauncherCGameInfo* game, const ZorvatLauncherCSettings* settings = nullptr) {
        // The last argument is the path of an image to open. It is null here, so an image can come
        // only from a remembered path.
        launcher_model_init(m.get(), settings, game, nullptr);
    }
    ~Model() { launcher_model_release(m.get()); }
    LauncherModel* operator->() { return m.get(); }
    LauncherModel* get() { return m.get(); }
};

// The full system name selects the NES profile. The other fields are zero, so a test switches on
// just the offers it needs.
ZorvatLauncherCGameInfo nes_game() {
    ZorvatLauncherCGameInfo game{};
    game.system_name = "NINTENDO ENTERTAINMENT SYSTEM";
    return game;
}

TEST(LauncherProfiles, PrintedAsTheTablesGiveThem) {
    test::ProcessResult run =
        test::run_process({test::build_path("tests/launcher/launcher_probe").string(), "profiles"});
    // Stops here when the probe failed, with its error text, instead of reporting a mismatch in
    // each line.
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> expected =
        test::split_lines(test::read_text(test::source_path("tests/launcher/profiles.tsv")));
    // Compared line by line, so the order of the profiles counts as well as their values.
    EXPECT_EQ(test::split_lines(run.out), expected);
}

// What a profile tells the media and controller pages, in one line.
std::string offers(const LauncherSystemProfile& p) {
    std::string text =
        "media=" + std::to_string(p.media_kind) + " gallery=" + std::to_string(p.artwork_gallery);
    if (p.pad_modes) {
        // Each mode is written as id, label and button count, for example 1:Analog/24, with commas
        // between them.
        text += " modes=";
        for (int i = 0; i < p.pad_mode_count; ++i)
            text += (i ? "," : "") + std::to_string(p.pad_modes[i].id) + ":" + p.pad_modes[i].label + "/" +
                    std::to_string(p.pad_modes[i].button_count);
    }
    if (p.bind_order) {
        text +=
            " grid=" + std::to_string(p.bind_order_columns) + "x" + std::to_string(p.bind_order_rows) + ":";
        // Counts how often each button row has appeared in the grid.
        std::vector<int> seen(p.button_count, 0);
        for (int i = 0; i < p.bind_order_columns * p.bind_order_rows; ++i) {
            const int row = p.bind_order[i];
            text += (i ? "," : "") + std::to_string(row);
            // The range test comes first and guards the array access. The increment yields the old
            // count: 0 at the first sight, which adds no mark, and 1 at the second, which does. A
            // row that is missing gets no mark here; it shows in the comparison with the expected
            // text.
            if (row < 0 || row >= p.button_count || seen[row]++) text += "(not once)";
        }
    }
    return text;
}

TEST(LauncherProfiles, WhatEachConsoleOffersThePages) {
    // Every profile not named here: a cartridge, no gallery, no pad modes, no binding grid. A grid lists the
    // rows column by column, each row once.
    const std::map<std::string, std::string> expected = {
        {"SEGA SATURN", "media=1 gallery=1"},
        {"3DO", "media=1 gallery=0"},
        {"PHILIPS CD-I", "media=1 gallery=1"},
        {"XBOX 360", "media=1 gallery=0"},
        {"SEGA DREAMCAST", "media=1 gallery=1"},
        {"NINTENDO GAMECUBE", "media=1 gallery=1"},
        {"PLAYSTATION VITA", "media=1 gallery=1"},
        {"SUPER NINTENDO", "media=0 gallery=0 grid=3x4:0,1,2,3,4,5,6,7,8,9,10,11"},
        {"NINTENDO 64", "media=0 gallery=0 grid=3x6:14,15,16,17,0,1,4,5,6,7,8,9,10,11,12,13,2,3"},
        {"PSP", "media=1 gallery=1"},
        {"PLAYSTATION", "media=1 gallery=1 modes=1:Analog/24,2:D-Pad/24"},
        {"SEGA GENESIS",
         "media=0 gallery=0 modes=1:Mode 1/12,2:Mode 2/12,3:Mode 3/12,4:Mode 4/12,5:Mode 5/12,6:Mode 6/12"},
        {"SEGA CD",
         "media=1 gallery=0 modes=1:Mode 1/12,2:Mode 2/12,3:Mode 3/12,4:Mode 4/12,5:Mode 5/12,6:Mode 6/12"},
    };
    // Goes through the profiles, not through the table above, so a console without an entry is
    // held to the plain default instead of being passed over.
    for (int i = 0; i < launcher_system_profile_count(); ++i) {
        const LauncherSystemProfile& p = *launcher_system_profile_at(i);
        auto found = expected.find(p.name);
        EXPECT_EQ(offers(p), found == expected.end() ? "media=0 gallery=0" : found->second) << p.name;
    }

    // The PS1 controller-type list shows the profile's modes by their names.
    ZorvatLauncherCGameInfo game{};
    game.system_name = "PLAYSTATION";
    game.pad_mode_offered = 1;
    game.port_types_offered = 1;
    Model psx(&game);
    PortTypeItem items[12];
    // The count must be right before the items are read, as those beyond it are not filled in.
    ASSERT_EQ(launcher_model_player_port_types(psx.get(), 0, items, 12), 2);
    EXPECT_STREQ(items[0].label, "Analog");
    EXPECT_STREQ(items[1].label, "D-Pad");
    // The 2 is the mode's id, not its place in the list: D-Pad has id 2 and stands at index 1.
    launcher_model_set_pad_mode(psx.get(), 0, 2);
    EXPECT_STREQ(launcher_model_port_type_label(psx.get(), 0), "D-Pad");
}

TEST(LauncherProfiles, ChosenByNameThenByFallback) {
    struct Case {
        const char* system_name;
        int32_t port_types_offered;
        int32_t internal_resolution_offered;
        const char* profile_id;
        // Null where the id alone settles it. A name is needed where profiles share an id, as SEGA
        // CD and SEGA GENESIS share genesis.
        const char* profile_name;
    };
    // Names match without regard to case. The short form NES is not a known name and falls back:
    // to psx when port types or an internal resolution are offered, otherwise to snes. PlayStation
    // 2 must not be taken for PLAYSTATION, whose name it begins with.
    const Case cases[] = {
        {.system_name = "nintendo entertainment system", .profile_id = "nes"},
        {.system_name = "Nintendo", .profile_id = "nes"},
        {.system_name = "FAMICOM DISK SYSTEM", .profile_id = "nes"},
        {.system_name = "NES", .profile_id = "snes"},
        {.system_name = "NES", .port_types_offered = 1, .profile_id = "psx"},
        {.system_name = "NES", .internal_resolution_offered = 1, .profile_id = "psx"},
        {.system_name = nullptr, .profile_id = "snes"},
        {.system_name = "PlayStation 2", .profile_id = "ps2"},
        {.system_name = "PLAYSTATION", .profile_id = "psx"},
        {.system_name = "game boy color", .profile_id = "gbc"},
        {.system_name = "x360", .profile_id = "xbox360"},
        {.system_name = "Sega CD", .profile_id = "genesis", .profile_name = "SEGA CD"},
        {.system_name = "SEGA 32X", .profile_id = "genesis", .profile_name = "SEGA GENESIS"},
    };
    for (const Case& c : cases) {
        ZorvatLauncherCGameInfo game{};
        game.system_name = c.system_name;
        game.port_types_offered = c.port_types_offered;
        game.internal_resolution_offered = c.internal_resolution_offered;
        Model model(&game);
        // One case has no name, and a null text cannot be turned into a trace message.
        SCOPED_TRACE(c.system_name ? c.system_name : "(none)");
        EXPECT_STREQ(model->profile->id, c.profile_id);
        if (c.profile_name) {
            EXPECT_STREQ(model->profile->name, c.profile_name);
        }
    }
    Model without(nullptr);
    EXPECT_STREQ(without->profile->id, "snes");
    EXPECT_STREQ(without->title, "Unknown Game");
    EXPECT_EQ(without->player_count, 2);
}

// A player limit of one, given whatever user pointer arrives.
int answer_one(void*) {
    return 1;
}
// Answers 2, which a result merely turned into yes or no could not produce.
int answer_two(void*, uint32_t) {
    return 2;
}

TEST(LauncherModelInit, TakesThePortsInputOffersAndTexts) {
    struct Case {
        const char* what;
        // Edits a fresh NES game before init; holds then looks at the finished model. Both are
        // plain function pointers, so the lambdas in the table capture nothing.
        void (*given)(ZorvatLauncherCGameInfo&);
        bool (*holds)(LauncherModel*);
    };
    // Static, because the captureless lambdas reach it by name and the model keeps a pointer to
    // its note.
    static ZorvatLauncherCAssistTools tools{.note = "Hold Select."};
    // Only its address matters, to recognise the same pointer in the model.
    static int user;
    const Case cases[] = {
        {"the player limit shows one seat of four",
         [](auto& g) {
             // The game has four seats and the callback allows one; the visible count must follow
             // the callback.
             g.players = 4;
             g.player_limit_callback = answer_one;
             g.player_callback_user = &user;
         },
         [](LauncherModel* m) {
             return launcher_model_visible_player_count(m) == 1 && m->host_input_user == &user;
         }},
        {"the missing controller is the port's answer",
         [](auto& g) { g.missing_controller_callback = answer_two; },
         [](LauncherModel* m) { return launcher_model_missing_controller(m) == 2; }},
        {"the NeGcon is a PS1 controller type",
         [](auto& g) {
             // The NES game is turned into a PlayStation one, as the NeGcon belongs to that
             // profile's controller types.
             g.system_name = "PLAYSTATION";
             g.pad_mode_offered = g.port_types_offered = 1;
             g.negcon_offered = 1;
         },
         [](LauncherModel* m) {
             PortTypeItem items[12];
             const int n = launcher_model_player_port_types(m, 0, items, 12);
             // The count is tested first, so the third item is read only when it was filled in.
             // Analog and D-Pad come before the NeGcon.
             return n == 3 && !strcmp(items[2].label, "NeGcon") && launcher_model_negcon_mode_available(m);
         }},
        {"the port owns the setup files", [](auto& g) { g.host_owns_setup_files = 1; },
         [](LauncherModel* m) { return m->host_owns_setup_files == 1; }},
        {"the Peripherals heading", [](auto& g) { g.peripherals_title = "Expansion"; },
         [](LauncherModel* m) { return m->peripherals_title && !strcmp(m->peripherals_title, "Expansion"); }},
        {"the assist note", [](auto& g) { g.assist_table = &tools; },
         [](LauncherModel* m) { return m->assist_note == tools.note; }},
        {"the input switches under their own names",
         [](auto& g) {
             // Set to 7 and expected as 1: the switches are reduced to yes or no and not copied as
             // they are.
             g.light_gun_offered = g.capture_switch = g.controller_view_switch = g.assist_switch = 7;
         },
         [](LauncherModel* m) {
             return m->zapper_offered == 1 && m->mouse_buttons_as_keys == 1 && m->bindings_hidden == 1 &&
                    m->assist_tools_mode == 1;
         }},
    };
    for (const Case& c : cases) {
        ZorvatLauncherCGameInfo game = nes_game();
        c.given(game);
        Model model(&game);
        EXPECT_TRUE(c.holds(model.get())) << c.what;
    }
}

TEST(LauncherModelInit, CorrectsTheSettings) {
    struct Case {
        const char* what;
        // Edits the game and the settings before init, which copies the settings into the model
        // and corrects them there.
        void (*given)(ZorvatLauncherCGameInfo&, ZorvatLauncherCSettings&);
        bool (*holds)(const LauncherModel&);
    };
    const Case cases[] = {
        {"depth 75 becomes 50", [](auto&, auto& s) { s.rewind_depth = 75; },
         [](const LauncherModel& m) { return m.settings.rewind_depth == 50; }},
        {"interval 30 is kept", [](auto&, auto& s) { s.rewind_interval = 30; },
         [](const LauncherModel& m) { return m.settings.rewind_interval == 30; }},
        {"interval 2 becomes 15", [](auto&, auto& s) { s.rewind_interval = 2; },
         [](const LauncherModel& m) { return m.settings.rewind_interval == 15; }},
        {"players 0 means 2", [](auto& g, auto&) { g.players = 0; },
         [](const LauncherModel& m) { return m.player_count == 2; }},
        {"players above 8 are 8, then the profile's 4", [](auto& g, auto&) { g.players = 12; },
         [](const LauncherModel& m) { return m.player_count == 4; }},
        {"a player override wins", [](auto& g, auto&) { g.players = 1, g.player_override = 11; },
         [](const LauncherModel& m) { return m.player_count == 8; }},
        {"an unoffered interpolation target becomes the display's",
         [](auto& g, auto& s) {
             // 144 is more than the 120 Hz display can show, so the saved target is dropped. 0
             // stands for the display's own rate.
             g.display_refresh_rate = 120;
             s.interpolation_target = 144;
         },
         [](const LauncherModel& m) {
             return m.settings.interpolation_target == 0 && m.interp_target_count == 3;
         }},
        {"an offered interpolation target stays",
         [](auto& g, auto& s) {
             // The other way round: 120 is below the display's 144 and remains a valid target.
             g.display_refresh_rate = 144;
             s.interpolation_target = 120;
         },
         [](const LauncherModel& m) { return m.settings.interpolation_target == 120; }},
        {"the deadzone step rounds player 1 down and copies it",
         [](auto& g, auto& s) {
             // 37 goes down to the nearest multiple of 5, which is 35. Player 2's own 90 is
             // overwritten with the same value, as both players share one deadzone.
             g.deadzone_step = 1;
             s.deadzone[0] = 37;
             s.deadzone[1] = 90;
         },
         [](const LauncherModel& m) { return m.settings.deadzone[0] == 35 && m.settings.deadzone[1] == 35; }},
        {"the deadzone step stops at 50",
         [](auto& g, auto& s) {
             // 80 is already a multiple of 5 but lies above the highest step, so it becomes 50.
             g.deadzone_step = 1;
             s.deadzone[0] = 80;
         },
         [](const LauncherModel& m) { return m.settings.deadzone[0] == 50; }},
        {"the mouse defaults fill a zero sensitivity", [](auto& g, auto&) { g.mouse_offered = 1; },
         [](const LauncherModel& m) {
             // A sensitivity of 0 is taken to mean that the mouse was not set up yet, so the whole
             // group of mouse settings gets its defaults and player 1 is given the mouse.
             const ZorvatLauncherCSettings& s = m.settings;
             return s.mouse_mode == 1 && s.mouse_sensitivity == 0.06f && s.mouse_options[0] == 0 &&
                    s.mouse_options[1] == 1 && s.mouse_options[2] == 0 && s.mouse_options[3] == 2 &&
                    s.mouse_last == -1 && s.input_source[0] == 1;
         }},
        {"a mouse sensitivity is clamped",
         [](auto& g, auto& s) {
             g.mouse_offered = 1;
             // A sensitivity that is not zero counts as set up: it is limited to 0.5, and
             // mouse_mode keeps its 0 instead of taking the default 1.
             s.mouse_sensitivity = 3;
         },
         [](const LauncherModel& m) {
             return m.settings.mouse_sensitivity == 0.5f && m.settings.mouse_mode == 0;
         }},
        {"the match block is cleared",
         [](auto&, auto& s) { memset(s.netplay_match, 7, sizeof s.netplay_match); },
         [](const LauncherModel& m) {
             // Looks at the start and far into the block, so clearing just the first byte would
             // not pass.
             return m.settings.netplay_match[0] == 0 && m.settings.netplay_match[247] == 0;
         }},
        {"record replay needs the offer", [](auto&, auto& s) { s.record_replay = 1; },
         [](const LauncherModel& m) { return m.settings.record_replay == 0; }},
        {"vsync outside 1..3 becomes 1",
         [](auto& g, auto& s) {
             // 4 is the VRR setting, and VRR is not offered here, so it is out of range like other
             // unknown values.
             g.vsync_offered = 1;
             s.vsync = 4;
         },
         [](const LauncherModel& m) { return m.settings.vsync == 1; }},
        {"the NES renderer labels keep a valid index",
         [](auto& g, auto& s) {
             g.renderer_choice_offered = 1;
             // The second of two labels. The NES profile has its own renderer names, and an index
             // within them must survive init.
             s.renderer_index = 1;
         },
         [](const LauncherModel& m) { return m.settings.renderer_index == 1; }},
        {"a missing shortcut takes its default",
         [](auto& g, auto& s) {
             // Static, since the game keeps pointers to these arrays after the lambda has
             // returned.
             static const int32_t keys[2] = {41, 42}, pads[2] = {5, 6};
             g.shortcut_count = 2;
             g.shortcut_default_keys = keys;
             g.shortcut_default_pads = pads;
             // The one shortcut that is set. It keeps its 99, while the zero key beside it becomes
             // 41 and the zero pad code in the same place becomes 6.
             s.shortcut_keys[1] = 99;
         },
         [](const LauncherModel& m) {
             return m.settings.shortcut_keys[0] == 41 && m.settings.shortcut_keys[1] == 99 &&
                    m.settings.shortcut_pads[1] == 6;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZorvatLauncherCGameInfo game = nes_game();
        // make_unique zeroes the settings, so a case changes only the fields it names.
        auto settings = std::make_unique<ZorvatLauncherCSettings>();
        c.given(game, *settings);
        Model model(&game, settings.get());
        EXPECT_TRUE(c.holds(*model.get()));
    }
}

TEST(LauncherModelInit, UserFolderAndBindingTexts) {
    ZorvatLauncherCGameInfo game = nes_game();
    // The folder holds a space, and the result must keep it along with the closing slash.
    game.config_path = "/tmp/some where/config.ini";
    Model model(&game);
    EXPECT_STREQ(launcher_model_user_dir(model.get()), "/tmp/some where/");
    EXPECT_STREQ(model->key_texts[0][0], "Up");
    EXPECT_STREQ(model->key_texts[0][7], "A");
    // Button 12 has no default key; an unbound button still shows a text.
    EXPECT_STREQ(model->key_texts[0][12], "(unbound)");
    EXPECT_STREQ(model->pad_texts[1][7], "(unbound)");
    EXPECT_STREQ(model->key_texts[2][0], ""); // only players 1 and 2 start with texts
    EXPECT_STREQ(model->hotkey_texts[0], "");

    game.config_path = "config.ini";
    // A bare file name has no folder part, so the current folder stands in, made absolute and
    // closed with a slash.
    Model beside(&game);
    std::string folder = std::filesystem::current_path().string() + "/";
    EXPECT_EQ(launcher_model_user_dir(beside.get()), folder);
}

TEST(LauncherModelViews, SwitchOnlyWhereAllowed) {
    ZorvatLauncherCGameInfo game = nes_game();
    Model model(&game);
    launcher_model_set_view(model.get(), kViewMods);
    launcher_model_set_view(model.get(), kViewCustomContent); // no content importer
    EXPECT_EQ(model->view, kViewMods);
    // 11 is not a view, so the request is ignored and the current view stays.
    launcher_model_set_view(model.get(), 11);
    EXPECT_EQ(model->view, kViewMods);
    // Player numbers count from 0, so 9 is limited to 7, the eighth player.
    launcher_model_open_config(model.get(), 9);
    EXPECT_EQ(model->view, kViewController);
    EXPECT_EQ(model->config_player, 7);
    EXPECT_STREQ(launcher_view_name(kViewCustomContent), "Custom Content");
    EXPECT_STREQ(launcher_view_name(11), "?");
}

// Index 1 counts entering the online mode, index 0 leaving it.
int g_mode_calls[2];
// The callback carries no user pointer, so it counts in globals.
void note_mode(int entered) {
    ++g_mode_calls[entered ? 1 : 0];
}

TEST(LauncherModelViews, OnlineModeFollowsTheOnlineViews) {
    // An empty callback table is enough: switching the view needs it to be present, and these
    // tests fill in none of its functions.
    ZorvatLauncherCNetplayCallbacks netplay{};
    ZorvatLauncherCGameInfo game = nes_game();
    game.netplay_offered = 1;
    game.netplay = &netplay;
    game.netplay_mode = note_mode;
    Model model(&game);
    // Reset after init, so that only the view switches below are counted.
    g_mode_calls[0] = g_mode_calls[1] = 0;
    launcher_model_set_view(model.get(), kViewLobby);
    // Moving from one online view to another must not report again: two switches, one call on
    // entering.
    launcher_model_set_view(model.get(), kViewNetplayMode);
    EXPECT_EQ(model->online_mode, 1);
    launcher_model_set_view(model.get(), kViewDashboard);
    EXPECT_EQ(model->online_mode, 0);
    EXPECT_EQ(g_mode_calls[1], 1);
    EXPECT_EQ(g_mode_calls[0], 1);
}

TEST(LauncherModelDefaults, RestoreKeepsRecordReplayAndTheRewindChoices) {
    auto defaults = std::make_unique<ZorvatLauncherCSettings>();
    defaults->volume = 80;
    defaults->rewind_interval = 30;
    // 7 and the 9 below are not allowed values, to show that defaults are corrected as saved
    // settings are.
    defaults->rewind_depth = 7;
    defaults->run_ahead = 9;
    ZorvatLauncherCGameInfo game = nes_game();
    game.defaults = defaults.get();
    game.record_replay_offered = 1;
    auto settings = std::make_unique<ZorvatLauncherCSettings>();
    settings->record_replay = 1;
    Model model(&game, settings.get());
    ASSERT_EQ(model->settings.record_replay, 1);
    // The request only raises the question; nothing is reset until the second call, which also
    // closes it.
    launcher_model_request_restore_defaults(model.get());
    EXPECT_EQ(model->restore_confirm, 1);
    launcher_model_restore_defaults(model.get());
    EXPECT_EQ(model->restore_confirm, 0);
    EXPECT_EQ(model->settings.volume, 80);
    // The defaults hold 0 here, so the 1 can only be the player's own setting carried over.
    EXPECT_EQ(model->settings.record_replay, 1);
    EXPECT_EQ(model->settings.rewind_interval, 30);
    // The 7 becomes 50, the same depth that init falls back to, and run_ahead is limited from 9 to
    // 4.
    EXPECT_EQ(model->settings.rewind_depth, 50);
    EXPECT_EQ(model->settings.run_ahead, 4);

    // With no game there are no defaults to go back to, so the restore is not offered.
    Model without(nullptr);
    EXPECT_FALSE(launcher_model_can_restore_defaults(without.get()));
}

// This and the functions after it hand out a settings field by reference, so one table can set the
// start value and read the result for fields of different names.
int32_t& f_anti_aliasing(ZorvatLauncherCSettings& s) {
    return s.anti_aliasing;
}
int32_t& f_audio_rate(ZorvatLauncherCSettings& s) {
    return s.audio_rate;
}
// Player 1's value alone; the copy for player 2 is checked after the loop.
int32_t& f_deadzone(ZorvatLauncherCSettings& s) {
    return s.deadzone[0];
}
int32_t& f_rewind_depth(ZorvatLauncherCSettings& s) {
    return s.rewind_depth;
}
int32_t& f_rewind_interval(ZorvatLauncherCSettings& s) {
    return s.rewind_interval;
}
int32_t& f_supersampling(ZorvatLauncherCSettings& s) {
    return s.supersampling;
}
int32_t& f_vsync(ZorvatLauncherCSettings& s) {
    return s.vsync;
}
int32_t& f_window_scale(ZorvatLauncherCSettings& s) {
    return s.window_scale;
}
int32_t& f_window_width(ZorvatLauncherCSettings& s) {
    return s.window_width;
}

TEST(LauncherModelSetters, StepAsTheirOrdersSay) {
    struct Case {
        const char* what;
        void (*step)(LauncherModel&);
        int32_t& (*field)(ZorvatLauncherCSettings&);
        int32_t from, to;
    };
    auto freq = [](LauncherModel& m) { launcher_model_cycle_freq(&m); };
    auto interval = [](LauncherModel& m) { launcher_model_cycle_rewind_interval(&m); };
    auto depth = [](LauncherModel& m) { launcher_model_cycle_rewind_depth(&m); };
    auto deadzone = [](LauncherModel& m) { launcher_model_cycle_deadzone_pct(&m); };
    auto size = [](LauncherModel& m) { launcher_model_cycle_window_size(&m); };
    auto scale = [](LauncherModel& m) { launcher_model_cycle_scale(&m); };
    auto aa = [](LauncherModel& m) { launcher_model_cycle_aa(&m); };
    // Not a cycle but a direct choice of VRR, which this game does not offer.
    auto vsync4 = [](LauncherModel& m) { launcher_model_set_vsync(&m, 4); };
    auto supersampling = [](LauncherModel& m) { launcher_model_cycle_supersampling(&m); };
    // The values follow fixed orders, which need not rise: after 48000 comes 32040. The last one
    // wraps, as with interval 30 to 1 or deadzone 50 to 0. An interval of 2 is not in the list and
    // counts as 15, so its next step is 30. The refused vsync leaves the 2 alone.
    const Case cases[] = {
        {"rate from 22050", freq, &f_audio_rate, 22050, 32000},
        {"rate from 48000", freq, &f_audio_rate, 48000, 32040},
        {"interval from 15", interval, &f_rewind_interval, 15, 30},
        {"interval from 30", interval, &f_rewind_interval, 30, 1},
        {"interval from 2", interval, &f_rewind_interval, 2, 30},
        {"depth from 75", depth, &f_rewind_depth, 75, 100},
        {"deadzone from 50", deadzone, &f_deadzone, 50, 0},
        {"deadzone from 7", deadzone, &f_deadzone, 7, 10},
        {"window width from 1000", size, &f_window_width, 1000, 1280},
        {"window width from 1920", size, &f_window_width, 1920, 960},
        {"scale from 6", scale, &f_window_scale, 6, 1},
        {"scale from 3", scale, &f_window_scale, 3, 4},
        {"anti-aliasing from 3", aa, &f_anti_aliasing, 3, 0},
        {"vsync 4 without VRR", vsync4, &f_vsync, 2, 2},
        {"supersampling from 0", supersampling, &f_supersampling, 0, 2},
    };
    ZorvatLauncherCGameInfo game = nes_game();
    // Without the rewind offer the interval would not move at all.
    game.rewind_offered = game.vsync_offered = 1;
    Model model(&game);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Points into the model's own settings, so it shows the new value after the step. Each
        // case sets its field first, which lets them share one model.
        int32_t* field = &c.field(model->settings);
        *field = c.from;
        c.step(*model.get());
        EXPECT_EQ(*field, c.to);
    }
    // The 10 comes from the last deadzone case, 7 to 10; the later cases leave it alone.
    EXPECT_EQ(model->settings.deadzone[1], 10); // both players move together
}

TEST(LauncherModelSetters, GatesLabelsAndCycles) {
    ZorvatLauncherCGameInfo game = nes_game();
    Model model(&game);
    // In fullscreen there is no window to scale, so the cycle below must do nothing.
    model->settings.fullscreen = 1;
    model->settings.window_scale = 3;
    launcher_model_cycle_scale(model.get());
    EXPECT_EQ(model->settings.window_scale, 3);

    model->settings.rewind_interval = 15;
    launcher_model_cycle_rewind_interval(model.get()); // rewind not offered
    EXPECT_EQ(model->settings.rewind_interval, 15);
    model->settings.rewind_interval = 30;
    EXPECT_STREQ(launcher_model_rewind_interval_label(model.get()), "30");
    // An interval outside the list is shown as 15, the value it is treated as.
    model->settings.rewind_interval = 2;
    EXPECT_STREQ(launcher_model_rewind_interval_label(model.get()), "15");

    model->settings.window_width = 1280;
    // With this aspect the height is 9/16 of the width: 1280 * 9 / 16 = 720.
    model->settings.display_aspect = 1;
    EXPECT_STREQ(launcher_model_window_size_label(model.get()), "1280 × 720");
    EXPECT_STREQ(launcher_model_renderer_label_at(model.get(), 0), "Accelerated");
    // There are two renderers; an index past them gives an empty text, not null.
    EXPECT_STREQ(launcher_model_renderer_label_at(model.get(), 2), "");
    EXPECT_STREQ(launcher_model_screen_kind_name(model.get(), 9), "Trinitron");

    std::vector<std::string> labels;
    // Runs the given setter on a scratch model and reports the label after each state, beginning
    // with the current one and ending when the cycle is back at its start. From fullscreen 1 that
    // is Borderless, Exclusive, Off, so 3.
    int count = launcher_model_each_cycle_label(
        model.get(), launcher_model_cycle_fullscreen, launcher_model_fullscreen_label,
        [](void* context, int, const char* label) {
            // Copies the label into a string at once, so nothing depends on the pointer after the
            // callback returns.
            static_cast<std::vector<std::string>*>(context)->push_back(label);
        },
        &labels);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(labels, (std::vector<std::string>{"Borderless", "Exclusive", "Off"}));
    EXPECT_EQ(model->settings.fullscreen, 1); // the scratch copy moved, not the model

    ZorvatLauncherCGameInfo vrr = nes_game();
    // With both offers the same 4 that was refused and corrected above is accepted.
    vrr.vsync_offered = vrr.vrr_offered = 1;
    Model with_vrr(&vrr);
    launcher_model_set_vsync(with_vrr.get(), 4);
    EXPECT_STREQ(launcher_model_vsync_label(with_vrr.get()), "VRR");
}

TEST(LauncherModelSetters, VsyncForcedOffNamesTheFirstEnabledFeature) {
    // The first row forces vsync off but is disabled, so it does not count. The second is enabled
    // and has no name, so its id is shown instead. The third would fit too but comes later.
    // Static, so that the captureless lambda can read it.
    static const struct Row {
        const char* id;
        const char* name;
        int enabled, forces;
    } rows[] = {{"quiet", "Quiet", 0, 1}, {"fast", "", 1, 1}, {"late", "Late", 1, 1}};
    ZorvatLauncherCModProvider provider{};
    provider.feature_count = [](void*) { return 3; };
    provider.feature_get = [](void*, int index, ZorvatLauncherCModFeature* out) {
        strcpy(out->feature_id, rows[index].id);
        strcpy(out->feature_name, rows[index].name);
        out->enabled = rows[index].enabled;
        out->forces_vsync_off = rows[index].forces;
        return 1;
    };
    ZorvatLauncherCGameInfo game = nes_game();
    game.mod_provider = &provider;
    Model model(&game);
    EXPECT_STREQ(launcher_model_vsync_forced_off_by(model.get()), "fast");
    // The model keeps a pointer to the provider, so this change reaches it without a new init.
    // When features cannot be read, none is named.
    provider.feature_get = nullptr;
    EXPECT_EQ(launcher_model_vsync_forced_off_by(model.get()), nullptr);
}

TEST(LauncherModelLaunch, StatesAndImage) {
    ZorvatLauncherCGameInfo game = nes_game();
    Model model(&game);
    EXPECT_FALSE(launcher_model_launch_announced(model.get()));
    // Sets the state to 1. The first question about the launch moves it to 2 and answers no; the
    // second moves it to 3 and answers yes. So one call always lies between the request and the
    // launch.
    launcher_model_launch_request(model.get());
    EXPECT_FALSE(launcher_model_launch_due(model.get())); // 1 -> 2
    EXPECT_EQ(model->launch_state, 2);
    EXPECT_TRUE(launcher_model_launch_due(model.get()));
    EXPECT_EQ(model->launch_state, 3);
    // A launch that failed goes back to 0, from where it can be requested again.
    launcher_model_launch_finish(model.get(), false);
    EXPECT_EQ(model->launch_state, 0);

    launcher_model_set_rom(model.get(), "/games/lantern.nes");
    EXPECT_STREQ(launcher_model_effective_rom_path(model.get()), "/games/lantern.nes");
    // Even without a model the path is an empty text, so a caller can use it without testing for
    // null.
    EXPECT_STREQ(launcher_model_effective_rom_path(nullptr), "");
}

TEST(LauncherModelLaunch, RomCfgRemembersAReadableImage) {
    test::TempDir folder;
    test::write_text(folder / "game.nes", "NES\x1a");
    std::string sidecar = (folder / "chosen.cfg").string();
    ZorvatLauncherCGameInfo game = nes_game();
    game.rom_cfg_path = sidecar.c_str();
    std::string image = (folder / "game.nes").string();
    // Opened on the image and closed, the launcher chose nothing and leaves the sidecar alone; played, it
    // remembers the image.
    for (const bool played : {false, true}) {
        // Made by hand and not with the wrapper, because the order matters here: commit comes
        // before release, and the sidecar is looked at after both.
        LauncherModel* m = new LauncherModel;
        launcher_model_init(m, nullptr, &game, image.c_str());
        if (played) {
            launcher_model_launch_request(m);
            // The first call only announces the launch; the next one has to say that it is due.
            launcher_model_launch_due(m);
            ASSERT_TRUE(launcher_model_launch_due(m));
            launcher_model_launch_finish(m, true);
        }
        auto settings = std::make_unique<ZorvatLauncherCSettings>();
        // The commit is the step that may write the sidecar, and it does so only when the launch
        // went through.
        launcher_model_commit(m, settings.get());
        launcher_model_release(m);
        delete m;
        EXPECT_EQ(std::filesystem::exists(sidecar), played);
    }
    // The sidecar holds the path on one line, closed with a newline.
    EXPECT_EQ(test::read_text(sidecar), image + "\n");
    Model next(&game); // no content path: the sidecar names the image
    EXPECT_EQ(next->rom_path, image);

    ZorvatLauncherCGameInfo checked = game;
    checked.crc32_given = 1; // a fingerprint, and nothing has verified the image
    // The earlier pass left a sidecar behind; it has to go before its absence can mean anything.
    std::filesystem::remove(sidecar);
    Model unverified(&checked);
    launcher_model_set_rom(unverified.get(), image.c_str());
    // The settings may be null, when the caller does not want them back.
    launcher_model_commit(unverified.get(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(sidecar));
}

// Another program sharing the sidecar may have remembered an image this game refuses: that one is passed
// over for the next sidecar, as if it named nothing.
TEST(LauncherModelLaunch, ARememberedImageTheGameRefusesIsNoChoice) {
    test::TempDir folder;
    test::ScopedWorkingFolder in(folder.path()); // where "rom.cfg" is looked for after the game's own
    // The length is given because the text holds zero bytes, at the first of which it would
    // otherwise end: 4 bytes of signature and 12 zeros make the 16-byte header.
    const std::string header("NES\x1a\0\0\0\0\0\0\0\0\0\0\0\0", 16);
    test::write_text(folder / "ours.nes", header + "the game's own bytes");
    test::write_text(folder / "other.nes", header + "another game");
    const std::string ours = (folder / "ours.nes").string(), other = (folder / "other.nes").string();
    const std::string sidecar = (folder / "chosen.cfg").string();
    struct Case {
        std::string chosen, shared; // the lines of the game's sidecar and of "rom.cfg"; empty: no file
        bool fingerprint;
        std::string opened;
    };
    // In turn: a refused image with nothing after it leaves no choice; a refused one gives way to
    // the shared file; a fitting one wins at once; a path to a missing file is passed over like a
    // refused one. Without a fingerprint nothing can be refused, so the first readable image is
    // opened.
    const Case cases[] = {
        {other, "", true, ""},       {other, ours, true, ours},
        {ours, other, true, ours},   {(folder / "gone.nes").string(), ours, true, ours},
        {other, ours, false, other},
    };
    for (const Case& c : cases) {
        for (const auto& [path, line] :
             {std::pair{sidecar, c.chosen}, std::pair{std::string("rom.cfg"), c.shared}}) {
            // Removing a file that is not there is no error. This clears what the previous case
            // wrote, so an empty line really means no file.
            std::filesystem::remove(path);
            if (!line.empty()) test::write_text(path, line + "\n");
        }
        ZorvatLauncherCGameInfo game = nes_game();
        game.rom_cfg_path = sidecar.c_str();
        game.crc32_given = c.fingerprint;
        // Taken over the 20 bytes after the header alone, so the image matches only if the check
        // skips its 16 header bytes.
        game.expected_crc32 = crc32_compute("the game's own bytes", 20);
        Model model(&game);
        EXPECT_EQ(model->rom_path, c.opened) << c.chosen << " then " << c.shared;
        // The flag and the path must agree: an image counts as selected exactly when one was
        // opened.
        EXPECT_EQ(model->rom_selected != 0, !c.opened.empty()) << c.chosen << " then " << c.shared;
    }
}

} // namespace
