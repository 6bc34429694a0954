// The launcher's online and save dialogs over real ImGui frames (offscreen), with the port's netplay table
// faked: "Join Lobby", "Network Settings" and "Confirm save change".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/run/launcher_modals.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/files.h"
#include "tests/support/ui_fakes.h"
#include "tests/support/ui_harness.h"

namespace {

NetplayLobbyRow lobby_row(const char* id, int max_players) {
    NetplayLobbyRow row{};
    snprintf(row.id, sizeof row.id, "%s", id);
    snprintf(row.name, sizeof row.name, "Room %s", id);
    row.max_players = max_players;
    return row;
}

// The save check of the port: what it was asked, and the warning it gives for a first call.
struct SaveCheck {
    static inline std::string calls;
    static inline const char* warning = "Your battery save will be replaced.";
    static const char* check(const char* path, int confirmed) {
        calls += std::string(path ? path : "(null)") + ":" + std::to_string(confirmed) + ";";
        return confirmed ? nullptr : warning;
    }
};

struct Dialogs : testing::Test {
    test::UiHarness ui{test::UiMode::Offscreen, 800, 600};
    test::FakeNetplay netplay;
    ZorvatLauncherCSettings settings{};
    ZorvatLauncherCGameInfo game{};
    std::unique_ptr<LauncherModel> model;
    LauncherTheme theme{};

    void SetUp() override {
        ASSERT_TRUE(ui.ok()) << ui.error();
        netplay.texts["get_lobby_url"] = "lobby.example:9000";
        netplay.lobbies = {lobby_row("room-17", 4), lobby_row("lan:192.168.1.9:7777", 1)};
        game.title = "Dialog Game";
        game.system_id = "nes";
        game.players = 2;
        game.native_save_path = "saves/game.sav";
        game.netplay_offered = 1;
        game.netplay = &netplay.table;
        game.play_check = SaveCheck::check;
        SaveCheck::calls.clear();
        model = std::make_unique<LauncherModel>();
        memset(static_cast<void*>(model.get()), 0, sizeof(LauncherModel));
        launcher_model_init(model.get(), &settings, &game, "");
        launcher_theme_for_game(&theme, "nes");
        netplay.log.clear();
    }
    void TearDown() override { launcher_model_release(model.get()); }

    // The dialogs over a full-window host, as the view router draws them.
    void draw() {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(800, 600));
        ImGui::Begin("Launcher", nullptr, ImGuiWindowFlags_NoTitleBar);
        draw_modals(model.get(), &theme);
        ImGui::End();
    }
    std::function<void()> drawer() {
        return [this] { draw(); };
    }
    bool open(const char* name) {
        ImGuiWindow* w = ImGui::FindWindowByName(name);
        return w && w->Active;
    }
    void click(const std::string& path) {
        test::UiItem item = ui.item(path, drawer());
        ASSERT_TRUE(item.found) << path;
        ui.click(item.rect.GetCenter().x, item.rect.GetCenter().y);
        ui.frames(4, drawer());
    }
    void type_into(const std::string& path, const char* text) {
        click(path);
        ui.text(text);
        ui.frames(3, drawer());
    }
};

TEST_F(Dialogs, JoinLobbyJoinsTheSelectedRowOrSaysWhyNot) {
    struct Case {
        int selected;
        int answer;
        const char* error; // empty: joined and closed
    };
    const Case cases[] = {
        {0, -2, "Incorrect password."},
        {0, -3, "No LAN/Direct IP lobby at that address."},
        {0, -9, "Could not join lobby."},
        {5, 0, "Selected lobby is no longer available."},
        {0, 0, ""},
        {1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lobby " + std::to_string(c.selected) + " answer " + std::to_string(c.answer));
        netplay.answers["join_lobby"] = c.answer;
        netplay.log.clear();
        model->modals.join_lobby = 1;
        model->lobby.np_selected_lobby = c.selected;
        model->modals.join_error[0] = 0;
        model->modals.join_password[0] = 0;
        model->lobby.np_room_players = 0;
        ui.frames(3, drawer());
        ASSERT_TRUE(open("Join Lobby"));
        EXPECT_NE(ui.texts().find("Password"), std::string::npos);
        type_into("Join Lobby/##join_password", "pw");
        EXPECT_STREQ(model->modals.join_password, "pw");
        EXPECT_EQ(ui.texts().find("pw"), std::string::npos) << "the password shows as it is typed";
        click("Join Lobby/Join");
        EXPECT_STREQ(model->modals.join_error, c.error);
        if (c.error[0]) {
            EXPECT_TRUE(open("Join Lobby"));
            EXPECT_NE(ui.texts().find(c.error), std::string::npos) << ui.texts();
            click("Join Lobby/Cancel");
            EXPECT_FALSE(open("Join Lobby"));
            EXPECT_EQ(model->modals.join_lobby, 0);
            continue;
        }
        EXPECT_FALSE(open("Join Lobby"));
        auto calls = netplay.log.calls();
        auto join = std::find_if(calls.begin(), calls.end(),
                                 [](const test::FakeCall& k) { return k.slot == "join_lobby"; });
        ASSERT_NE(join, calls.end());
        const std::string id = netplay.lobbies[size_t(c.selected)].id;
        EXPECT_EQ(join->arguments.substr(0, id.size() + 4), id + "|pw|");
        EXPECT_EQ(join->arguments.substr(id.size() + 4, 8), "0.0.0.0:") << join->arguments;
        if (c.selected == 0) { // an online lobby with its own limit
            EXPECT_EQ(model->lobby.np_lan_session, 0);
            EXPECT_STREQ(model->lobby.np_lan_endpoint, "");
            EXPECT_EQ(model->lobby.np_room_players, 4);
        } else { // a LAN lobby of limit 1 takes the room size for LAN lobbies
            EXPECT_EQ(model->lobby.np_lan_session, 1);
            EXPECT_STREQ(model->lobby.np_lan_endpoint, "192.168.1.9:7777");
            EXPECT_EQ(model->lobby.np_room_players, launcher_model_netplay_room_max_players(model.get(), 1));
        }
    }
}

TEST_F(Dialogs, JoinLobbyWithoutOnlinePlayDoesNothing) {
    model->netplay_enabled = 0;
    model->modals.join_lobby = 1;
    ui.frames(3, drawer());
    click("Join Lobby/Join");
    EXPECT_TRUE(open("Join Lobby"));
    EXPECT_TRUE(netplay.log.calls().empty());
}

TEST_F(Dialogs, NetworkSettingsSavesThroughTheTableAndCancelReloadsFromIt) {
    // Save writes the network settings file under the working folder.
    test::TempDir folder;
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    struct Back {
        std::filesystem::path to;
        ~Back() { std::filesystem::current_path(to); }
    } back{working};
    EXPECT_STREQ(model->lobby.lobby_url, "lobby.example:9000"); // read from the table at start
    model->modals.network_settings = 1;
    ui.frames(3, drawer());
    ASSERT_TRUE(open("Network Settings"));
    EXPECT_NE(ui.texts().find("Lobby server URL"), std::string::npos);

    // An edit given up: Cancel takes the table's URL again.
    type_into("Network Settings/##lobby_url", "x");
    EXPECT_STREQ(model->lobby.lobby_url, "lobby.example:9000x");
    click("Network Settings/Cancel");
    EXPECT_FALSE(open("Network Settings"));
    EXPECT_STREQ(model->lobby.lobby_url, "lobby.example:9000");
    // Besides the state the "Match found" dialog asks for every frame, only the URL was read.
    std::vector<std::string> slots = netplay.log.slots();
    slots.erase(std::remove(slots.begin(), slots.end(), "automatch_state"), slots.end());
    EXPECT_EQ(slots, (std::vector<std::string>{"get_lobby_url"}));

    // An empty URL cannot be saved.
    netplay.log.clear();
    model->lobby.lobby_url[0] = 0;
    model->modals.network_settings = 1;
    ui.frames(3, drawer());
    click("Network Settings/Save");
    EXPECT_TRUE(open("Network Settings"));

    // A new URL goes to the table's setter, by Save or by Enter.
    type_into("Network Settings/##lobby_url", "play.example:7000");
    click("Network Settings/Save");
    EXPECT_FALSE(open("Network Settings"));
    EXPECT_EQ(netplay.texts["get_lobby_url"], "play.example:7000");
    EXPECT_EQ(test::read_text(folder / "saves/netplay/network settings"),
              "lobby_url=play.example:7000\npreferred_ip=Detecting...\npreferred_port=7777\n");
    model->modals.network_settings = 1;
    ui.frames(3, drawer());
    type_into("Network Settings/##lobby_url", "1");
    ui.key(SDL_SCANCODE_RETURN);
    ui.frames(4, drawer());
    EXPECT_FALSE(open("Network Settings"));
    EXPECT_EQ(netplay.texts["get_lobby_url"], "play.example:70001");
    auto calls = netplay.log.calls();
    ASSERT_EQ(std::count_if(calls.begin(), calls.end(), [](auto& k) { return k.slot == "set_lobby_url"; }),
              2);

    // Without the table's URL query, Cancel empties the field.
    netplay.set_slot(8, false);
    model->modals.network_settings = 1;
    ui.frames(3, drawer());
    click("Network Settings/Cancel");
    EXPECT_STREQ(model->lobby.lobby_url, "");
}

TEST_F(Dialogs, ThePortsSaveWarningIsConfirmedBeforeTheLaunch) {
    const test::TempDir dir; // the launch gate wants an image it could read
    test::write_text(dir / "game.nes", "NES\x1a");
    launcher_model_set_rom(model.get(), (dir / "game.nes").c_str());
    // Cancel: no launch, and the port is not asked again.
    EXPECT_EQ(press_play(model.get()), 0);
    EXPECT_EQ(SaveCheck::calls, "saves/game.sav:0;");
    ui.frames(3, drawer());
    ASSERT_TRUE(open("Confirm save change"));
    EXPECT_NE(ui.texts().find("Your save may change permanently"), std::string::npos);
    EXPECT_NE(ui.texts().find(SaveCheck::warning), std::string::npos);
    click("Confirm save change/Cancel");
    EXPECT_FALSE(open("Confirm save change"));
    EXPECT_STREQ(model->modals.save_change_notice, "");
    EXPECT_FALSE(launcher_model_launch_announced(model.get()));
    EXPECT_EQ(SaveCheck::calls, "saves/game.sav:0;");

    // Continue: the port hears that the player agreed, then the launch is asked for.
    SaveCheck::calls.clear();
    press_play(model.get());
    ui.frames(3, drawer());
    click("Confirm save change/Continue");
    EXPECT_FALSE(open("Confirm save change"));
    EXPECT_EQ(SaveCheck::calls, "saves/game.sav:0;saves/game.sav:1;");
    EXPECT_TRUE(launcher_model_launch_announced(model.get()));

    // In resume mode the port is not asked.
    launcher_model_launch_finish(model.get(), false);
    SaveCheck::calls.clear();
    model->resume_mode = 1;
    EXPECT_EQ(press_play(model.get()), 1);
    EXPECT_EQ(SaveCheck::calls, "");
}

} // namespace
