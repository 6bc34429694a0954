// The online pages over a fake netplay table: the slot rule, the service's error codes, the network
// settings file, the mode and sign-in pages, "Player Name", the match start and the lobby browser, drawn
// offscreen over real ImGui frames.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/netplay/netplay_pages.h"
#include "launcher/services/launcher_netplay_handoff.h"
#include "launcher/services/zorvat_moderation.h"
#include "launcher/window/launcher_theme.h"
#include "tests/launcher_ui/netplay_model.h"
#include "tests/support/files.h"
#include "tests/support/planted.h"
#include "tests/support/process.h"
#include "tests/support/scoped.h"
#include "tests/support/ui_fakes.h"
#include "tests/support/ui_harness.h"
#include "util/file.h"

namespace {

// The empty braces zero every field, so a row starts unlocked and with a latency of 0. Tests that
// need a locked room or an unknown latency set that field on the row afterwards. snprintf cuts a
// text to its field and ends it with a zero byte.
NetplayLobbyRow lobby_row(const char* id, const char* name, int players, int max_players) {
    NetplayLobbyRow row{};
    snprintf(row.id, sizeof row.id, "%s", id);
    snprintf(row.name, sizeof row.name, "%s", name);
    row.players = players;
    row.max_players = max_players;
    return row;
}

// A model over the fake table, without a window.
struct NetplayModel : testing::Test, NetplayModelParts {
    // A test that changes `settings` or `game` calls make() again, because the model takes them in
    // when it is initialised. make() replaces the model and empties the log, but leaves the fake's
    // texts, answers and removed slots as they are, so those carry over into the next model.
    void SetUp() override { make(); }
    // The model is released here, while the members of a derived fixture, such as the offscreen
    // harness, are still alive. The base destructor calls release() once more, which does nothing
    // by then because the pointer is already null.
    void TearDown() override { release(); }
};

// Each row of the table puts one code into the fake as its last error, lets np_ingest_last_error
// read it, and then looks at all three message fields. The two fields the row does not name must
// stay empty, so a message that lands in two places fails as well.
TEST_F(NetplayModel, EachErrorCodeGivesItsMessageInItsFieldAndIsClearedOnce) {
    struct Case {
        const char* code;
        const char* field; // "status", "name", "host"
        const char* message;
    };
    // These two strings must outlive the table below, because its relay row keeps the c_str()
    // pointer and not a copy. The second argument picks the wording: 1 when a guest has no
    // connection to the host, 0 otherwise.
    const std::string relay_off = launcher_model_relay_error_text("relay_unavailable", 0);
    const std::string relay_on = launcher_model_relay_error_text("relay_unavailable", 1);
    const Case cases[] = {
        {"name_rejected", "name", "That name can't be used. Please pick another one."},
        {"lobby_name_rejected", "host", "That lobby name can't be used. Please rename the lobby."},
        {"password_invalid", "status",
         "That password can't be used. Use a shorter one without control characters."},
        {"need_players", "status", "Need two players before starting."},
        {"missing_endpoints", "status",
         "Peer connection info missing \xE2\x80\x94 have guests rejoin, then retry Play."},
        {"host_relay_spectators", "status",
         "A match carried by the host can't include spectators. Remove them and press Play again."},
        {"relay_unavailable", "status", relay_off.c_str()},
        {"host_slot_fixed", "status", "Host stays in seat 1. Rearrange guests among the other seats."},
        {"not_host", "status", "Only the host can start the match."},
        {"connect_timeout_lan", "status",
         "LAN connection timed out. Check the address, firewall, and that both players are still in the "
         "lobby."},
        {"disc_mismatch", "status",
         "Disc dump does not match the host (TOC / tracks). Mount the same supported .cue dump."},
        {"local_not_ready", "status", "Cannot start yet: select your copy of the game first."},
        {"mod_offer_too_large", "status",
         "Too many mods installed to announce to the lobby. Remove some and try again."},
        {"cooldown", "status", "Cooldown For Declining"},
        {"x", "status", "Lobby error: x"},
        {"%s%n%s", "status", "Lobby error: %s%n%s"}, // the service's text is data, never a format
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A new model for each code gives empty message fields and an empty log. Without it the
        // text of the previous code would still stand in its field, and the count of
        // clear_last_error would grow with every row.
        make();
        netplay.texts["last_error"] = c.code;
        np_ingest_last_error(model.get(), model->netplay);
        const LauncherLobbyState& l = model->lobby;
        // The status field cuts a long message, so the expected text is cut to the field's size
        // less its terminator. The name and host messages are compared uncut.
        const std::string expected = std::string(c.message).substr(0, sizeof l.np_status - 1);
        const std::string field = c.field;
        EXPECT_EQ(std::string(l.np_status), field == "status" ? expected : "");
        EXPECT_EQ(std::string(l.name_error), field == "name" ? c.message : "");
        EXPECT_EQ(std::string(l.host_name_error), field == "host" ? c.message : "");
        EXPECT_EQ(netplay.log.count("clear_last_error"), 1);
        // clear_last_error took the text out of the fake, so a second read would find no code and
        // the same error could not be reported twice.
        EXPECT_EQ(netplay.text("last_error"), nullptr);
    }
    // The name refused: the name is cleared and asked for again.
    make();
    netplay.texts["last_error"] = "name_rejected";
    np_ingest_last_error(model.get(), model->netplay);
    EXPECT_STREQ(model->settings.netplay_name, "");
    // The popup opens from the error itself. name_prompted is set along with it, which is the same
    // mark the lobby browser uses to ask for a name once and not on every frame.
    EXPECT_EQ(model->lobby.name_modal_open, 1);
    EXPECT_EQ(model->lobby.name_prompted, 1);
    // The relay text follows the guest's connection; the automatch message wins over the cooldown text.
    make();
    netplay.answers["relay_guest_unconnected"] = 1;
    netplay.texts["last_error"] = "relay_unavailable";
    np_ingest_last_error(model.get(), model->netplay);
    EXPECT_EQ(model->lobby.np_status, relay_on.substr(0, 159));
    make();
    // The placeholder must come out as it went in, which shows that the service's message is not
    // used as a format string. The relay answer set above is still in the fake, but it has no part
    // in this code's message.
    netplay.texts["automatch_message"] = "wait %d seconds";
    netplay.texts["last_error"] = "cooldown";
    np_ingest_last_error(model.get(), model->netplay);
    EXPECT_STREQ(model->lobby.np_status, "Matchmaking: wait %d seconds");
}

TEST_F(NetplayModel, NoCodeOrNoSlotOrNetplayOffCallsNothingFurther) {
    // SetUp built the model with make(), which emptied the log, so the single entry checked next
    // can only come from this call. With no code to handle, the read of last_error is the whole
    // exchange.
    np_ingest_last_error(model.get(), model->netplay); // no code
    EXPECT_EQ(netplay.log.slots(), std::vector<std::string>{"last_error"});
    netplay.texts["last_error"] = "need_players";
    // A service may leave out a slot of the table. The message must still be shown when there is
    // no clear_last_error, and the missing function must not be called, so the log again holds the
    // read alone.
    netplay.clear_slot("clear_last_error");
    netplay.log.clear();
    np_ingest_last_error(model.get(), model->netplay);
    EXPECT_STREQ(model->lobby.np_status, "Need two players before starting.");
    EXPECT_EQ(netplay.log.slots(), std::vector<std::string>{"last_error"});
    // Netplay off: the pages see no table at all.
    model->netplay_enabled = 0;
    // The model still holds its pointer to the table here. np_table answers null because of the
    // flag, so pages that go through it need no check of their own for netplay being off.
    EXPECT_EQ(np_table(model.get()), nullptr);
}

TEST(NetplayProbe, NpErrorPrintsWhatACodeLeaves) {
    // Runs the launcher_probe program from the build folder as a process of its own, with
    // "np-error" put before the given arguments. The output is returned whole so that each caller
    // can compare it exactly, and a bad exit shows the program's error text.
    auto probe = [](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(),
                         {test::build_path("tests/launcher/launcher_probe").string(), "np-error"});
        test::ProcessResult run = test::run_process(arguments);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        return run.out;
    };
    EXPECT_EQ(probe({"need_players"}), "np_status: Need two players before starting.\nclear_last_error: 1\n");
    // The probe prints a line for each field the code changed, then how often the error was
    // cleared. A refused name therefore gives five lines, where a plain status code such as
    // need_players gives two.
    EXPECT_EQ(probe({"name_rejected"}),
              "name_error: That name can't be used. Please pick another one.\nname_modal_open: 1\n"
              "name_prompted: 1\nplayer_name: (cleared)\nclear_last_error: 1\n");
    EXPECT_EQ(probe({"odd"}), "np_status: Lobby error: odd\nclear_last_error: 1\n");
    // The second argument stands for a guest without a connection and chooses between the two
    // relay texts. Just a telling part of each is looked for, so the rest of the wording can
    // change without breaking this test.
    EXPECT_NE(probe({"relay_unavailable", "1"}).find("A guest has no connection to you yet."),
              std::string::npos);
    EXPECT_NE(probe({"relay_unavailable", "0"}).find("port forwarding/UPnP"), std::string::npos);
}

// --- The model's fields

TEST_F(NetplayModel, TheOnlineFieldsStartFromTheTableAndTheSavedName) {
    // This reference points into the current model. The make() calls further down destroy that
    // model, so the checks after them go through model->lobby again and must not use `l`.
    const LauncherLobbyState& l = model->lobby;
    EXPECT_STREQ(l.name_edit, "Ana");
    EXPECT_STREQ(l.host_lobby_name, "Ana's Lobby");
    EXPECT_STREQ(l.host_port, "7777");
    EXPECT_STREQ(l.host_address, "Detecting...");
    EXPECT_STREQ(model->modals.direct_ip, "127.0.0.1");
    EXPECT_STREQ(model->modals.direct_port, "7777");
    EXPECT_EQ(l.input_delay, 6);
    EXPECT_EQ(l.prediction, 10);
    EXPECT_EQ(l.rollback, 1);
    EXPECT_EQ(l.np_selected_lobby, -1);
    EXPECT_EQ(l.np_mode, 0);
    EXPECT_EQ(l.np_listing, 0);
    EXPECT_EQ(l.host_players, 2);
    EXPECT_STREQ(l.np_status, "");

    // No saved name: the service's; its lobby URL; its room size and its rollback answer.
    settings.netplay_name[0] = 0;
    netplay.texts["get_lobby_url"] = "lobby.example:9000";
    // The service offers rooms of 12, but the host's room size starts at 8, so the larger answer
    // is held to the launcher's own limit. The first model, with no such answer set, started at 2.
    netplay.answers["room_max_players"] = 12;
    // With this answer at 0 the new model starts with rollback off, where the model above started
    // with it on.
    netplay.answers["set_room_players"] = 0;
    make();
    EXPECT_STREQ(model->settings.netplay_name, "Player");
    EXPECT_STREQ(model->lobby.lobby_url, "lobby.example:9000");
    EXPECT_EQ(model->lobby.host_players, 8);
    EXPECT_EQ(model->lobby.rollback, 0);
    // Netplay off: nothing of the table is read.
    settings.netplay_name[0] = 0;
    // The fake still has its lobby URL and its other answers from the case above. An empty URL and
    // an empty name in the new model therefore show that the table was not asked, and not that it
    // had nothing to say.
    game.netplay_offered = 0;
    make();
    EXPECT_STREQ(model->settings.netplay_name, "");
    EXPECT_STREQ(model->lobby.lobby_url, "");
}

// --- Match start and hand-over

NetplayMemberRow member(const char* name, int ping, bool local) {
    NetplayMemberRow row{};
    snprintf(row.name, sizeof row.name, "%s", name);
    row.ping_ms = ping;
    row.local = local;
    return row;
}

TEST_F(NetplayModel, TheStartChoosesDelayAndPredictionFromTheLargestPeerRoundTrip) {
    // The host's own 900 ms does not count because its row is local, and the -1 does not count as
    // a time. Of the remaining 49 and 120 the larger one wins, so the slowest peer decides the
    // delay.
    netplay.members = {member("Ana", 900, true), member("Bo", 49, false), member("Cy", 120, false),
                       member("Di", -1, false)};
    EXPECT_EQ(np_lobby_max_peer_rtt_ms(model->netplay), 120);
    ASSERT_TRUE(np_lobby_start(model.get(), model->netplay));
    // 120 ms is the lower edge of the band from 120 to 159 in the rollback table, which gives a
    // delay of 8. Both fields held other values before the start, 6 for the delay and 10 for the
    // prediction, so the start really replaced them.
    EXPECT_EQ(model->lobby.input_delay, 8);
    EXPECT_EQ(model->lobby.prediction, 12);
    // This is a copy of the log as it stands now. The lambda below looks into `calls` by
    // reference, so the copy has to be taken again after each later start, or sent() would answer
    // from the first one.
    auto calls = netplay.log.calls();
    // Gives the arguments of the first call to a slot, or "(none)" when it was not called.
    // Clearing the log between starts keeps an older call from being taken for the new one.
    auto sent = [&](const std::string& slot) {
        for (const test::FakeCall& c : calls)
            if (c.slot == slot) return c.arguments;
        return std::string("(none)");
    };
    EXPECT_EQ(sent("set_rollback"), "1");
    EXPECT_EQ(sent("set_input_delay"), "8");
    EXPECT_EQ(sent("set_prediction"), "12");
    EXPECT_EQ(sent("set_mods_present"), "1");
    EXPECT_STREQ(model->lobby.np_status, "Starting match\xE2\x80\xA6");

    // Without rollback: the delay-sync formula, no prediction sent.
    netplay.log.clear();
    // The members are unchanged, so the round trip is still 120 ms, and the other formula turns it
    // into 11 instead of 8. manual_delay is 0, which is why a second start works the delay out
    // afresh and does not keep the first result.
    model->lobby.rollback = 0;
    ASSERT_TRUE(np_lobby_start(model.get(), model->netplay));
    EXPECT_EQ(model->lobby.input_delay, 11);
    EXPECT_EQ(netplay.log.count("set_prediction"), 0);
    // A lone host: 4 either way; a missing mod: set_mods_present(0).
    netplay.members = {member("Ana", 10, true)};
    netplay.answers["mod_plan_missing"] = 2;
    for (int rollback : {0, 1}) {
        netplay.log.clear();
        model->lobby.rollback = uint8_t(rollback);
        ASSERT_TRUE(np_lobby_start(model.get(), model->netplay));
        EXPECT_EQ(model->lobby.input_delay, 4) << rollback;
        calls = netplay.log.calls();
        EXPECT_EQ(sent("set_mods_present"), "0");
    }
    // A manual delay is kept and not sent; a refused start says so.
    netplay.log.clear();
    // With this flag set the start leaves the delay field alone. 15 is a value that neither
    // formula gives for a lone host, so finding it afterwards shows that it was kept.
    model->lobby.manual_delay = 1;
    model->lobby.input_delay = 15;
    // A nonzero answer from start_match is a refusal. np_lobby_start then returns false and puts
    // the reason in the status line, in place of the text about starting the match.
    netplay.answers["start_match"] = 1;
    EXPECT_FALSE(np_lobby_start(model.get(), model->netplay));
    EXPECT_EQ(model->lobby.input_delay, 15);
    EXPECT_EQ(netplay.log.count("set_input_delay"), 0);
    EXPECT_STREQ(model->lobby.np_status,
                 "Could not start lobby (need at least two players, or server rejected start).");
}

TEST(NetplayDelay, TheTablesAndTheDelaySyncFormula) {
    // The values stand on both sides of each band's edge: 49 gives 4 and 50 gives 5, 79 gives 5
    // and 80 gives 7. A limit that moves by a single millisecond fails here. From 200 ms on the
    // delay stays at 10.
    const std::pair<int, int> rollback[] = {{0, 4},   {49, 4},  {50, 5},  {79, 5},  {80, 7},   {119, 7},
                                            {120, 8}, {159, 8}, {160, 9}, {199, 9}, {200, 10}, {5000, 10}};
    for (auto [rtt, d] : rollback)
        EXPECT_EQ(np_auto_input_delay(rtt, true), d) << rtt;
    // The result is held between 4 and 20. A negative round trip and a zero both give 4, and 283
    // ms already reaches the 20 that 90000 ms gives too. 17 and 120 check the climb in between,
    // with 5 and 11.
    const std::pair<int, int> sync[] = {{-5, 4}, {0, 4}, {1, 4}, {17, 5}, {120, 11}, {283, 20}, {90000, 20}};
    for (auto [rtt, d] : sync)
        EXPECT_EQ(np_auto_input_delay(rtt, false), d) << rtt;
}

TEST_F(NetplayModel, ATakenMatchIsCopiedAcknowledgedOnceAndStartsTheGame) {
    int32_t word = 1, seat = 3, delay = 7;
    // The match record is filled as raw bytes at fixed offsets: the first word at 0, the seat at 4
    // and the delay at 144. memcpy writes each number without asking anything of the buffer's
    // alignment. A change to the record's layout has to be followed here.
    memcpy(netplay.match, &word, 4);
    memcpy(netplay.match + 4, &seat, 4);
    memcpy(netplay.match + 144, &delay, 4);
    // This is the last of the record's 248 bytes. Giving it a value makes the memcmp further down
    // notice a copy that stops short.
    netplay.match[247] = 0x5A;
    model->rom_verdict = 0; // the gate refuses: no verified image
    np_try_launch(model.get());
    EXPECT_STREQ(model->lobby.np_status, "Cannot start: select your ROM first.");
    // A match refused for want of a ROM is still acknowledged, so it is not offered again on the
    // next try. The failure over mods below is handled the other way: there the match stays
    // waiting.
    EXPECT_EQ(netplay.log.count("match_taken"), 1);
    EXPECT_EQ(model->exit_request, 0);
    EXPECT_EQ(netplay.dirty_records, 0);

    // The gate lets it start, but the lobby's mods cannot be applied here: not acknowledged, tried again.
    model->rom_selected = 1;
    snprintf(model->rom_size_text, sizeof model->rom_size_text, "40 KB");
    // Checked first so that the refusal which follows can only come from the mods. If the launch
    // gate were still closed, np_try_launch would stop there with its own message and
    // commit_netplay would not be tested.
    ASSERT_TRUE(launcher_model_can_launch(model.get()));
    test::FakeModProvider mods;
    mods.answers["commit_netplay"] = 0;
    mods.error_text = "needs %s the host's mod";
    model->mod_provider = &mods.table;
    netplay.log.clear();
    np_try_launch(model.get());
    EXPECT_STREQ(model->lobby.np_status, "Cannot start: needs %s the host's mod");
    EXPECT_EQ(netplay.log.count("match_taken"), 0);
    EXPECT_EQ(model->exit_request, 0);
    // The settings' match block is still empty, so the mods are committed before the record is
    // copied. A failed try leaves nothing half done that a later launch could pick up.
    EXPECT_EQ(model->settings.netplay_match[0], 0);

    // Applied: the 248 bytes are the settings' match block, acknowledged once, and the game starts.
    mods.answers["commit_netplay"] = 1;
    netplay.log.clear();
    np_try_launch(model.get());
    EXPECT_EQ(memcmp(model->settings.netplay_match, netplay.match, 248), 0);
    EXPECT_EQ(netplay.log.count("match_taken"), 1);
    EXPECT_EQ(model->exit_request, 1);

    // No match waiting (first word 0): nothing.
    model->exit_request = 0;
    // Only the first four bytes are cleared. The seat, the delay and the last byte keep their
    // values, so it is the first word alone that says whether a match is waiting.
    memset(netplay.match, 0, 4);
    netplay.log.clear();
    np_try_launch(model.get());
    EXPECT_EQ(netplay.log.count("match_taken"), 0);
    EXPECT_EQ(model->exit_request, 0);
}

// --- The pages, drawn offscreen

struct NetplayPages : NetplayModel {
    // The harness has the same 1000 by 700 size as the window that draw() opens, so the launcher
    // window fills it. It exists before SetUp runs and lives until after TearDown has released the
    // model.
    test::UiHarness ui{test::UiMode::Offscreen, 1000, 700};
    LauncherTheme theme{};
    // The page drawn in each frame. It does not follow model->view: a page that changes the view
    // goes on being drawn, and the test reads the new view from the model. Left empty, the player
    // name popup is all there is to see.
    std::function<void(LauncherModel*, const LauncherTheme*)> page;
    double now = 100;

    void SetUp() override {
        // A fatal failure here makes gtest skip the test's body but still run TearDown, which
        // copes with a model that was not made.
        ASSERT_TRUE(ui.ok()) << ui.error();
        NetplayModel::SetUp();
        launcher_theme_for_game(&theme, "nes");
    }
    void draw() {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1000, 700));
        ImGui::Begin("Launcher", nullptr, ImGuiWindowFlags_NoTitleBar);
        if (page) page(model.get(), &theme);
        // Drawn in every frame whatever the page is, so a test can open the popup with
        // np_open_name_modal and no page at all. It must stay between Begin and End, within the
        // launcher window.
        draw_netplay_player_modal(model.get(), &theme);
        ImGui::End();
    }
    std::function<void()> drawer() {
        return [this] { draw(); };
    }
    // Draws frames 16 ms apart, starting at the given second. Tests jump straight to a time to
    // pass a page's timer without waiting. More than one frame is needed because a change made in
    // one frame, such as a popup opening, may not show until the next. `now` keeps the first
    // frame's time.
    void at(double seconds, int frames = 2) {
        now = seconds;
        for (int i = 0; i < frames; ++i) {
            ui.set_time(now + i * 0.016);
            ui.frame(drawer());
        }
    }
    bool shows(const std::string& text) const { return ui.texts().find(text) != std::string::npos; }
    // A mode card's rectangle; the online card stands 24 pixels right of the LAN card.
    ImRect card(const char* id) {
        ImGuiWindow* window = ImGui::FindWindowByName("Launcher");
        test::UiItem lan =
            ui.item_in(window, ImHashStr("##card", 0, ImHashStr("lan", 0, window->ID)), drawer());
        // An EXPECT and not an ASSERT, because ASSERT returns without a value and this function
        // has to give back a rectangle.
        EXPECT_TRUE(lan.found);
        if (strcmp(id, "lan") == 0) return lan.rect;
        // For a LAN card from x = 100 to x = 400 the shift is 300 + 24, which puts the online card
        // from 424 to 724. Any id other than "lan" gets this rectangle.
        const float shift = lan.rect.GetWidth() + 24;
        return ImRect(lan.rect.Min.x + shift, lan.rect.Min.y, lan.rect.Max.x + shift, lan.rect.Max.y);
    }
    // The chat field of the server chat: inside the child region, under the panel's id.
    void type_chat(const char* text) {
        ImGuiWindow* launcher = ImGui::FindWindowByName("Launcher");
        char name[256];
        // ImGui names a child window after its parent, its own name and its id in eight
        // hexadecimal digits. The child must have been drawn at least once before it can be found
        // under that name.
        ImFormatString(name, sizeof name, "Launcher/netplay_server_chat_%08X",
                       ImHashStr("netplay_server_chat", 0, launcher->ID));
        ImGuiWindow* child = ImGui::FindWindowByName(name);
        ASSERT_NE(child, nullptr);
        const ImGuiID id = ImHashStr("##chat_edit", 0, ImHashStr("server_chat", 0, child->ID));
        test::UiItem field = ui.item_in(child, id, drawer());
        ASSERT_TRUE(field.found);
        ui.click(field.rect.GetCenter().x, field.rect.GetCenter().y);
        ui.frames(2, drawer());
        ui.text(text);
        ui.frames(2, drawer());
        // Return sends the line. The frames before it let the field take the focus and then the
        // text, and those after it let the page act on the key. What the field held before is not
        // cleared first.
        ui.key(SDL_SCANCODE_RETURN);
        ui.frames(3, drawer());
    }
    void click_card(const char* id) {
        const ImRect r = card(id);
        ui.click(r.GetCenter().x, r.GetCenter().y);
        // The clock moves a tenth of a second past the click. Tests that measure a timer around a
        // card click stay well clear of its limit for that reason.
        ui.set_time(now += 0.1);
        ui.frames(3, drawer());
    }
    void click(const std::string& path) {
        test::UiItem item = ui.item(path, drawer());
        // A failed ASSERT leaves this helper and not the test that called it, so one missing item
        // can bring further failures after it. The path in the message tells which item was the
        // first.
        ASSERT_TRUE(item.found) << path;
        ui.click(item.rect.GetCenter().x, item.rect.GetCenter().y);
        ui.frames(3, drawer());
    }
    // The text joins what the field already holds, because the click places the cursor and selects
    // nothing: "x" typed into a field with "Bao" gives "Baox".
    void type_into(const std::string& path, const char* text) {
        click(path);
        ui.text(text);
        ui.frames(2, drawer());
    }
};

TEST_F(NetplayPages, WithoutATableTheOnlineCardIsOffAndTheLanCardOpensTheBrowser) {
    game.netplay = nullptr;
    game.netplay_offered = 0;
    make();
    page = draw_netplay_mode_page;
    at(now);
    EXPECT_TRUE(shows("Online play is not available in this build.")) << ui.texts();
    EXPECT_TRUE(shows("LAN / Direct IP"));
    // The view stays on the dashboard because that is where a new model starts. The mode page is
    // on screen only because `page` was set directly.
    click_card("online");
    EXPECT_EQ(model->view, kViewDashboard) << "the card is disabled";
    click_card("lan");
    EXPECT_EQ(model->view, kViewNetplay);
    EXPECT_EQ(model->lobby.np_mode, 1);
    // The browser draws nothing without a table.
    page = draw_netplay;
    at(now + 1);
    EXPECT_FALSE(shows("LOBBIES"));
}

TEST_F(NetplayPages, TheOnlineCardFollowsTheSignInState) {
    page = draw_netplay_mode_page;
    // No connect: off, whatever sign-in says.
    netplay.clear_slot("connect");
    at(now);
    EXPECT_TRUE(shows("Online play is not available in this build.")) << ui.texts();
    make();
    // No signin_state: on, but sign-in is unavailable.
    netplay.set_slot(offsetof(ZorvatLauncherCNetplayCallbacks, connect), true);
    netplay.clear_slot("signin_state");
    at(now + 1);
    EXPECT_TRUE(shows("Online play requires Discord sign-in. Sign-in is currently unavailable."))
        << ui.texts();
    netplay.set_slot(offsetof(ZorvatLauncherCNetplayCallbacks, signin_state), true);
    // A saved sign-in being checked: off for 5 s, then on.
    netplay.answers["signin_available"] = 1;
    netplay.answers["signin_state"] = 1;
    // The five seconds count from the first frame that sees the check under way, at 200. At 204.5
    // only 4.5 s have passed and the card is still off; at 205.5 it can be used, although the
    // check has not ended.
    at(200);
    EXPECT_TRUE(shows("Checking your saved sign-in")) << ui.texts();
    click_card("online");
    EXPECT_EQ(model->view, kViewDashboard);
    at(204.5);
    EXPECT_TRUE(shows("Checking your saved sign-in"));
    at(205.5);
    EXPECT_TRUE(shows("Find players on the lobby server.")) << ui.texts();
    EXPECT_TRUE(shows("Still checking your saved sign-in. Online play requires sign-in."));
    click_card("online");
    EXPECT_EQ(model->view, kViewSignIn); // not signed in yet: the sign-in page
    // Signed in: the card goes online; the name shows below.
    launcher_model_set_view(model.get(), kViewNetplayMode);
    netplay.answers["signin_state"] = 2;
    netplay.texts["signed_in_name"] = "Ana%s";
    at(300);
    EXPECT_TRUE(shows("Signed in as")) << ui.texts();
    EXPECT_TRUE(shows("Ana%s"));
    click_card("online");
    EXPECT_EQ(model->view, kViewNetplay);
    EXPECT_EQ(model->lobby.np_mode, 2);
    EXPECT_STREQ(model->lobby.np_status, "Connecting to lobby server\xE2\x80\xA6");
    EXPECT_GT(netplay.log.count("poll"), 0);
}

TEST_F(NetplayPages, TheSignInPageOffersARetryAfterTenSecondsAndMovesOnWhenSignedIn) {
    page = draw_netplay_signin_page;
    netplay.answers["signin_available"] = 1;
    netplay.answers["signin_state"] = 3;
    netplay.texts["signin_message"] = "expired %n";
    at(400);
    EXPECT_TRUE(shows("expired %n")) << ui.texts();
    click("Launcher/Sign in with Discord");
    EXPECT_EQ(netplay.log.count("begin_signin"), 1);
    netplay.answers["signin_state"] = 1;
    // The click was at about 400 s, yet there is no retry button at 500. The ten seconds therefore
    // run from the first frame that finds the service waiting, not from the click, and the button
    // appears at 510.5.
    at(500);
    EXPECT_TRUE(shows("Waiting for Discord"));
    EXPECT_FALSE(shows("Retry Discord Sign In"));
    at(510.5);
    EXPECT_TRUE(shows("Retry Discord Sign In")) << ui.texts();
    click("Launcher/Retry Discord Sign In");
    EXPECT_EQ(netplay.log.count("begin_signin"), 2);
    // The service still answers 1, so its state has not changed since the retry. It is the click
    // itself that starts the ten seconds again, and half a second later the button is gone.
    at(511);
    EXPECT_FALSE(shows("Retry Discord Sign In")) << "the clock starts again";
    netplay.answers["signin_state"] = 2;
    // No click is needed here. The page sees the finished sign-in while it is drawn and moves on
    // to the browser in online mode by itself.
    at(512);
    EXPECT_EQ(model->view, kViewNetplay);
    EXPECT_EQ(model->lobby.np_mode, 2);
    // Without a table the button does nothing.
    game.netplay = nullptr;
    make();
    // A new model starts on the dashboard, so the sign-in view is set by hand. The check after the
    // click can then tell a view that stayed from one that was sent elsewhere.
    launcher_model_set_view(model.get(), kViewSignIn);
    at(600);
    click("Launcher/Sign in with Discord");
    EXPECT_EQ(model->view, kViewSignIn);
}

TEST_F(NetplayPages, PlayerNameRefusesNamesKeepsTheLobbyNameInStepAndCancelsToTheDashboard) {
    netplay.refused_names = {"Bad"};
    netplay.clear_slot("signin_available"); // no sign-in block
    np_open_name_modal(model.get());
    at(now);
    EXPECT_TRUE(shows("Player name")) << ui.texts();
    click("Player Name/##player_name");
    // Three backspaces remove "Ana" letter by letter. Frames are drawn after each key so that the
    // field handles it before the next one arrives.
    for (int i = 0; i < 3; ++i) {
        ui.key(SDL_SCANCODE_BACKSPACE);
        ui.frames(2, drawer());
    }
    ui.text("Bad");
    ui.frames(2, drawer());
    EXPECT_STREQ(model->lobby.name_edit, "Bad");
    click("Player Name/Save");
    EXPECT_STREQ(model->lobby.name_error, "That name can't be used. Please pick another one.");
    EXPECT_EQ(model->lobby.name_modal_open, 1);
    // A refused name stays in the edit field for the player to correct, and the saved name is not
    // touched.
    EXPECT_STREQ(model->settings.netplay_name, "Ana");
    // A good name: the player's, and the lobby name follows while it was the default.
    click("Player Name/##player_name");
    // The field still holds "Bad", so one backspace and an "o" make "Bao".
    ui.key(SDL_SCANCODE_BACKSPACE);
    ui.frames(2, drawer());
    ui.text("o");
    ui.frames(2, drawer());
    EXPECT_STREQ(model->lobby.name_error, "") << "editing clears the error";
    click("Player Name/Save");
    EXPECT_EQ(model->lobby.name_modal_open, 0);
    EXPECT_STREQ(model->settings.netplay_name, "Bao");
    // The lobby was still called "Ana's Lobby", the default for the old name, so it becomes the
    // default for the new one. A name that differs from that default counts as the player's choice
    // and is left alone, as the next case shows.
    EXPECT_STREQ(model->lobby.host_lobby_name, "Bao's Lobby");
    EXPECT_EQ(netplay.texts["player_name"], "Bao");
    // A lobby name of the player's own stays.
    snprintf(model->lobby.host_lobby_name, sizeof model->lobby.host_lobby_name, "Friday night");
    np_open_name_modal(model.get());
    ui.frames(2, drawer());
    type_into("Player Name/##player_name", "x");
    click("Player Name/Save");
    EXPECT_STREQ(model->settings.netplay_name, "Baox");
    EXPECT_STREQ(model->lobby.host_lobby_name, "Friday night");
    // Cancel with no name at all: back to the dashboard.
    model->settings.netplay_name[0] = 0;
    model->lobby.name_prompted = 1;
    launcher_model_set_view(model.get(), kViewNetplay);
    np_open_name_modal(model.get());
    ui.frames(2, drawer());
    click("Player Name/Cancel");
    EXPECT_EQ(model->lobby.name_modal_open, 0);
    // Clearing the mark lets the browser ask for a name the next time it is opened. Were it left
    // at 1, the player could come back without a name and not be asked again.
    EXPECT_EQ(model->lobby.name_prompted, 0);
    EXPECT_EQ(model->view, kViewDashboard);
}

TEST_F(NetplayPages, SignedInASavedNameGoesOnlyToTheService) {
    // script() sets the fake up as a whole signed-in session instead of answer by answer. The
    // popup then edits the service's display name, not the one in the launcher's settings.
    ASSERT_TRUE(netplay.script("signed-in"));
    netplay.texts["signed_in_handle"] = "ana_h";
    np_open_name_modal(model.get());
    EXPECT_STREQ(model->lobby.name_edit, "Ana"); // the signed-in name
    at(now);
    EXPECT_TRUE(shows("Display name (other players see this)")) << ui.texts();
    EXPECT_TRUE(shows("@ana_h"));
    type_into("Player Name/##player_name", "2");
    netplay.log.clear();
    click("Player Name/Save");
    EXPECT_EQ(model->lobby.name_modal_open, 0);
    EXPECT_EQ(netplay.texts["player_name"], "Ana2");
    EXPECT_STREQ(model->settings.netplay_name, "Ana") << "the launcher's own name is not changed";
    // A refused display name keeps the popup and says so.
    netplay.refused_names = {"Ana3"};
    // Without this slot the popup cannot ask beforehand whether a name is refused, so the refusal
    // has to show when the name is sent. The field starts from "Ana" again and the typed 3 makes
    // the refused "Ana3".
    netplay.clear_slot("name_refused");
    np_open_name_modal(model.get());
    ui.frames(2, drawer());
    type_into("Player Name/##player_name", "3");
    click("Player Name/Save");
    EXPECT_EQ(model->lobby.name_modal_open, 1);
    EXPECT_STREQ(model->lobby.name_error, "That name can't be used. Please pick another one.");
}

NetplayChatLine chat_line(const char* sender, const char* account, const char* text, int serial) {
    NetplayChatLine line{};
    snprintf(line.sender, sizeof line.sender, "%s", sender);
    snprintf(line.sender_account, sizeof line.sender_account, "%s", account);
    snprintf(line.text, sizeof line.text, "%s", text);
    line.serial = serial;
    return line;
}

TEST_F(NetplayPages, TheBrowserListsTheRowsThatComeLoadsItsFileOnceAndChatsTrimmed) {
    test::TempDir folder;
    // The settings file has a path relative to the working folder. Moving into a temporary folder
    // lets the test supply its own file and keeps it away from a real one.
    test::ScopedWorkingFolder in(folder.path());
    std::filesystem::create_directories(folder / "saves/netplay");
    test::write_text(folder / "saves/netplay/network settings", "lobby_url=file.example:1\n");
    // This flag is global and outlives the model, so an earlier test in the same process may have
    // left it set. The browser would then skip the file, and the lobby URL checked below would not
    // arrive.
    g_np_network_settings_loaded = false;
    netplay.answers["is_connected"] = 1;
    netplay.lobbies = {lobby_row("room-1", "First %s room", 1, 4), lobby_row("room-2", "Gone", 1, 4),
                       lobby_row("lan:10.0.0.2:7777", "", 2, 2)};
    netplay.lobbies[0].password_required = 1;
    netplay.lobbies[2].latency_ms = -1;
    // Makes the read of row 1 fail although the service still counts three rows, as when a lobby
    // closes between the count and the read. The browser must leave that row out and go on to the
    // next one.
    netplay.fails = {"lobby_get#1"};
    netplay.server_chat = {chat_line("Bo", "acct-bo", "hello %s", 1)};
    model->lobby.np_mode = 2;
    // Online mode needs a signed-in player. Without this the browser would turn to the sign-in
    // page instead of staying on its list.
    ASSERT_TRUE(netplay.script("signed-in"));
    launcher_model_set_view(model.get(), kViewNetplay);
    page = draw_netplay;
    at(now);
    // A second round of frames gives the page the chance to load again, so the counts of 1 below
    // mean once in the run and not merely once in a frame.
    at(now + 1);
    // Once in a run: the file, its lobby server, and the service's browser in its order.
    std::vector<std::string> slots = netplay.log.slots();
    auto first = [&](const char* slot) {
        // For a slot that was not called this gives the length of the log. The two counts checked
        // first rule that out, so comparing the positions does compare two real calls.
        return std::find(slots.begin(), slots.end(), slot) - slots.begin();
    };
    EXPECT_EQ(netplay.log.count("browser_open_a"), 1);
    EXPECT_EQ(netplay.log.count("browser_open_b"), 1);
    EXPECT_LT(first("browser_open_a"), first("browser_open_b"));
    // The fake hands back what the file said, so the address reached the service as well as the
    // model's own field.
    EXPECT_EQ(netplay.texts["get_lobby_url"], "file.example:1");
    EXPECT_STREQ(model->lobby.lobby_url, "file.example:1");
    // The rows whose lobby_get succeeds, their texts as data.
    EXPECT_TRUE(shows("First %s room  [locked]")) << ui.texts();
    EXPECT_FALSE(shows("Gone"));
    EXPECT_TRUE(shows("Unnamed lobby"));
    EXPECT_TRUE(shows("1/4"));
    EXPECT_TRUE(shows("2/2"));
    EXPECT_TRUE(shows("SERVER CHAT"));
    EXPECT_TRUE(shows("hello %s"));
    EXPECT_EQ(netplay.dirty_records, 0);
    EXPECT_GT(netplay.log.count("poll"), 0);

    // Blanks alone are not sent; a line is sent trimmed and the field empties.
    type_chat("   ");
    EXPECT_EQ(netplay.log.count("server_chat_send"), 0);
    EXPECT_STREQ(model->lobby.server_chat_input, "   ");
    // The three blanks from the try before are still in the field when this is typed. The line
    // that goes out has no blanks at either end.
    type_chat("hi there  ");
    auto calls = netplay.log.calls();
    auto sent =
        std::find_if(calls.begin(), calls.end(), [](auto& c) { return c.slot == "server_chat_send"; });
    ASSERT_NE(sent, calls.end());
    EXPECT_EQ(sent->arguments, "hi there");
    EXPECT_STREQ(model->lobby.server_chat_input, "");
    // A refused line keeps the field and says the chat is away.
    netplay.answers["server_chat_send"] = 1;
    type_chat("again");
    EXPECT_STREQ(model->lobby.server_chat_input, "again");
    EXPECT_STREQ(model->lobby.np_status, "Server chat is not available right now.");

    // No more loading on later frames; an empty list says so.
    netplay.lobbies.clear();
    netplay.log.clear();
    at(now + 5);
    EXPECT_EQ(netplay.log.count("browser_open_a"), 0);
    EXPECT_TRUE(shows("No lobbies yet - host one.")) << ui.texts();
}

TEST_F(NetplayPages, TheBrowserAsksForANameOnceAndOnlineNeedsTheSignIn) {
    g_np_network_settings_loaded = true; // the file is not the point here
    model->settings.netplay_name[0] = 0;
    model->lobby.np_mode = 1;
    launcher_model_set_view(model.get(), kViewNetplay);
    page = draw_netplay;
    at(now);
    EXPECT_EQ(model->lobby.name_modal_open, 1);
    EXPECT_EQ(model->lobby.name_prompted, 1);
    EXPECT_EQ(netplay.log.count("set_list_scope") > 0, true);
    // The popup is closed with the name still empty, so the reason for asking still stands. Only
    // name_prompted keeps the next frames from opening it again.
    model->lobby.name_modal_open = 0;
    ImGui::CloseCurrentPopup();
    at(now + 1);
    EXPECT_EQ(model->lobby.name_modal_open, 0) << "asked once";
    // Online without a sign-in: the sign-in page.
    model->lobby.np_mode = 2;
    at(now + 2);
    EXPECT_EQ(model->view, kViewSignIn);
}

// --- The lobby's mods

ZorvatLauncherCModFeature mod_feature(const char* package, const char* id, const char* name, int enabled) {
    ZorvatLauncherCModFeature f{};
    snprintf(f.package_id, sizeof f.package_id, "%s", package);
    snprintf(f.feature_id, sizeof f.feature_id, "%s", id);
    snprintf(f.feature_name, sizeof f.feature_name, "%s", name);
    f.enabled = enabled;
    return f;
}

ZorvatLauncherCModResource mod_resource(const char* id, const char* label, int required, int verified) {
    ZorvatLauncherCModResource r{};
    snprintf(r.id, sizeof r.id, "%s", id);
    snprintf(r.label, sizeof r.label, "%s", label);
    r.required = required;
    r.verified = verified;
    return r;
}

TEST_F(NetplayModel, TheModsSummaryAndTheFilesTheLobbyNeeds) {
    char summary[192];
    EXPECT_FALSE(np_lobby_mods_summary(model.get(), summary, sizeof summary));
    test::FakeModProvider mods;
    model->mod_provider = &mods.table;
    ASSERT_TRUE(np_lobby_mods_summary(model.get(), summary, sizeof summary));
    EXPECT_STREQ(summary, "Mods: vanilla match");
    // Three of the four features are on. The summary names the first of them and counts the other
    // two, so "Beta", which is off, is neither named nor counted.
    mods.features = {mod_feature("pk", "a", "Alpha %s", 1), mod_feature("pk", "b", "Beta", 0),
                     mod_feature("pk", "c", "Gamma", 1), mod_feature("pk", "d", "Delta", 1)};
    np_lobby_mods_summary(model.get(), summary, sizeof summary);
    EXPECT_STREQ(summary, "Mods: Alpha %s +2 more");

    // The files: required and not verified, each label once, from the plan's present entries.
    NetplayModPlanRow present{}, absent{};
    snprintf(present.package_id, sizeof present.package_id, "pk");
    snprintf(present.name, sizeof present.name, "Pack");
    // The empty entry between the commas must be skipped and not looked up as a feature without a
    // name.
    snprintf(present.needs_files, sizeof present.needs_files, "a,,c");
    present.present = 1;
    absent = present;
    absent.present = 0;
    netplay.plan = {present, absent};
    // Of these three only the first is missing: the second is not required and the third is
    // already verified. Feature "c" asks for the same label again, so it adds just its second
    // file, and the shared one stays with "a", where it was met first.
    mods.resources["a"] = {mod_resource("rom1", "Other game ROM", 1, 0),
                           mod_resource("opt", "Optional", 0, 0), mod_resource("done", "Done ROM", 1, 1)};
    mods.resources["c"] = {mod_resource("rom1", "Other game ROM", 1, 0),
                           mod_resource("rom2", "Second ROM", 1, 0)};
    const std::vector<LobbyMissingFile> missing = lobby_local_missing_files(model.get(), model->netplay);
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].feature_id, "a");
    EXPECT_STREQ(missing[0].resource.label, "Other game ROM");
    EXPECT_EQ(missing[1].feature_id, "c");
    EXPECT_STREQ(missing[1].resource.label, "Second ROM");
    EXPECT_EQ(missing[1].mod_name, "Pack");
    EXPECT_EQ(netplay.dirty_records, 0);
    // The labels of a member's items: required resources once each, a bare feature id as it is.
    EXPECT_EQ(lobby_files_labels(model.get(), "pk/a;;pk/c;lonely;pk/none"),
              "Other game ROM, Done ROM, Second ROM, lonely, none");
}

TEST_F(NetplayPages, LobbyModsShowsTheHostsPlanToAGuestWithItsDownloads) {
    test::FakeModProvider mods;
    model->mod_provider = &mods.table;
    NetplayModPlanRow row{};
    snprintf(row.name, sizeof row.name, "%s", "Big %s Mod");
    snprintf(row.version, sizeof row.version, "1.2");
    // The text has two lines, and the popup must put its "host runs:" label before each of them.
    snprintf(row.host_runs, sizeof row.host_runs, "%s", "line one %n\nline two");
    netplay.plan = {row};
    netplay.answers["mod_plan_missing"] = 1;
    netplay.answers["mod_download_state"] = -1;
    netplay.answers["mod_download_progress"] = -1;
    netplay.texts["mod_transfer_error"] = "peer %s gone";
    model->modals.lobby_mods = 1;
    // The last argument says whether the player is the host; false gives a guest's view, which
    // shows the plan without letting it be changed.
    page = [](LauncherModel* m, const LauncherTheme* th) { draw_lobby_mods_modal(m, th, m->netplay, false); };
    at(now, 3);
    for (const char* text : {"The host picks this lobby's mods.", "Big %s Mod", "not installed",
                             "host runs: line one %n", "host runs: line two", "1 mod(s) unavailable.",
                             "This build cannot download mods", "Transfer failed: peer %s gone"})
        EXPECT_TRUE(shows(text)) << text << "\n" << ui.texts();
    click("Lobby Mods/Close");
    EXPECT_EQ(model->modals.lobby_mods, 0);
    // Downloads offered: Download All asks the service; a refusal says so.
    netplay.answers["mod_downloads_offered"] = 1;
    // A nonzero answer means the service did not begin the downloads. The popup stays open and has
    // to say so.
    netplay.answers["download_all_mods"] = 1;
    model->modals.lobby_mods = 1;
    at(now + 1, 3);
    click("Lobby Mods/Download");
    EXPECT_EQ(netplay.log.count("download_all_mods"), 1);
    EXPECT_TRUE(shows("The download did not start.")) << ui.texts();
}

TEST_F(NetplayModel, TheBlockedListIsPushedOncePerConnectionAndAgainWhenItChanges) {
    test::TempDir folder;
    ASSERT_EQ(zorvat_moderation_load(folder.path().c_str()), 0);
    // Level 2 puts an account on the blocked list, and level 0 takes it off again at the end of
    // the test.
    zorvat_moderation_set("acct-1", "Ann", 2);
    np_push_blocks(model.get()); // not connected: nothing
    EXPECT_EQ(netplay.log.count("push_blocked"), 0);
    netplay.answers["is_connected"] = 1;
    np_push_blocks(model.get());
    // Nothing has changed since the call before, neither the list nor the connection, so this one
    // sends nothing. That makes the function fit to be called again and again.
    np_push_blocks(model.get());
    EXPECT_EQ(netplay.log.count("push_blocked"), 1);
    zorvat_moderation_set("acct-2", "Bo", 2);
    np_push_blocks(model.get());
    EXPECT_EQ(netplay.log.count("push_blocked"), 2);
    // A new connection gets the list again.
    netplay.answers["is_connected"] = 0;
    // The call made while disconnected sends nothing, but it is what notices the break. Without it
    // the next connected call would look the same as the last one and would be skipped.
    np_push_blocks(model.get());
    netplay.answers["is_connected"] = 1;
    np_push_blocks(model.get());
    EXPECT_EQ(netplay.log.count("push_blocked"), 3);
    const auto calls = netplay.log.calls();
    // The search runs from the end to reach the latest push. It holds both accounts, so a new
    // connection gets the whole list and not just the newest entry.
    EXPECT_EQ(std::find_if(calls.rbegin(), calls.rend(), [](auto& c) { return c.slot == "push_blocked"; })
                  ->arguments,
              "acct-1;acct-2");
    // The list belongs to the process and not to the fixture, so blocks left here would follow
    // into later tests.
    zorvat_moderation_set("acct-1", "Ann", 0);
    zorvat_moderation_set("acct-2", "Bo", 0);
}

TEST_F(NetplayPages, AGuestSeesTheHostsMatchSettingsEveryFrameAndCannotEditThem) {
    // Both answers lie outside what the launcher accepts: 25 comes down to 20 and 1 goes up to 2.
    // A guest shows the values after this limit.
    netplay.answers["get_input_delay"] = 25; // clamped to 20
    netplay.answers["get_prediction"] = 1;   // clamped to 2
    netplay.answers["get_rollback"] = 0;
    page = [](LauncherModel* m, const LauncherTheme* th) {
        draw_lobby_match_settings(m, th, m->netplay, false);
    };
    at(now);
    EXPECT_TRUE(shows("MATCH SETTINGS")) << ui.texts();
    EXPECT_TRUE(shows(" (set by the host)"));
    EXPECT_EQ(model->lobby.input_delay, 20);
    EXPECT_EQ(model->lobby.prediction, 2);
    EXPECT_EQ(model->lobby.rollback, 0);
    netplay.answers["get_input_delay"] = 9;
    at(now + 1);
    EXPECT_EQ(model->lobby.input_delay, 9);
    click("Launcher/##manual_input_delay");
    EXPECT_EQ(model->lobby.manual_delay, 0) << "disabled for guests";
    // The host reads once, then keeps its own values.
    model->lobby.settings_synced = 0;
    page = [](LauncherModel* m, const LauncherTheme* th) {
        draw_lobby_match_settings(m, th, m->netplay, true);
    };
    at(now + 2);
    netplay.answers["get_input_delay"] = 12;
    at(now + 3);
    EXPECT_EQ(model->lobby.input_delay, 9);
    click("Launcher/##manual_input_delay");
    EXPECT_EQ(model->lobby.manual_delay, 1);
}

TEST_F(NetplayPages, ACountryCodeOfTwoLettersDrawsAFlagOrItsLetters) {
    for (const char* code : {"us", "u1", "u", "", "1s"}) {
        // The code is captured by value because the page function runs later, inside at(). The
        // word "end" is drawn after the flag as a mark to measure against.
        page = [code](LauncherModel*, const LauncherTheme* th) {
            np_draw_country_flag(th, code);
            ImGui::TextUnformatted("end");
        };
        at(now += 1);
        // Only "us" draws something (its flag, or "[US]" upper-cased) before the text that follows it.
        const bool before = ui.texts().find("end") != 0;
        EXPECT_EQ(before, std::string(code) == "us") << code << ": " << ui.texts();
        EXPECT_EQ(ui.texts().find("[us]"), std::string::npos);
    }
}

// --- The network settings file

TEST_F(NetplayModel, TheFileSkipsEmptyValuesCutsCarriageReturnsAndLaterLinesWin) {
    test::TempDir folder;
    const std::string path = (folder / "network settings").string();
    const std::string long_url(330, 'u');
    test::write_text(path, "lobby_url=first.example\n"
                           "preferred_ip=\n"         // empty: kept
                           "preferred_port=7001\r\n" // the carriage return is cut
                           "noequals\n"
                           "unknown=1\n"
                           "lobby_url=second.example\r\n" // later lines win
                           "preferred_port=\n");
    // Set before the load, since the file's preferred_ip has no value. An empty value must leave
    // this address in place and not wipe it.
    snprintf(model->lobby.host_address, sizeof model->lobby.host_address, "10.0.0.5");
    ASSERT_TRUE(np_load_network_settings(model.get(), path.c_str()));
    EXPECT_STREQ(model->lobby.lobby_url, "second.example");
    EXPECT_STREQ(model->lobby.host_address, "10.0.0.5");
    EXPECT_STREQ(model->lobby.preferred_address, "");
    EXPECT_STREQ(model->lobby.host_port, "7001");

    // Lines of 319 characters: the key and the first 309 of a longer value's characters, cut to the field.
    test::write_text(path, "preferred_ip=192.168.0.9\nlobby_url=" + long_url + "\n");
    ASSERT_TRUE(np_load_network_settings(model.get(), path.c_str()));
    EXPECT_STREQ(model->lobby.host_address, "192.168.0.9");
    EXPECT_STREQ(model->lobby.preferred_address, "192.168.0.9");
    EXPECT_EQ(std::string(model->lobby.lobby_url), long_url.substr(0, 255));
    // The key with its equals sign has 15 characters, then come 303 ones and a 2, which makes 319
    // in all: the longest line that is read whole. The port field then keeps the first 15 digits.
    const std::string at_limit = "preferred_port=" + std::string(319 - 15 - 1, '1') + "2";
    test::write_text(path, at_limit + "\n");
    ASSERT_TRUE(np_load_network_settings(model.get(), path.c_str()));
    EXPECT_STREQ(model->lobby.host_port, "111111111111111"); // 15 characters of the 16-byte field
    EXPECT_FALSE(np_load_network_settings(model.get(), (folder / "none").string().c_str()));
}

// Something other than a file at its name is not waited on: the read answers at once, with a line that says
// what stands there, and the model keeps what it held. Each read runs in a child that may not hang the test.
TEST_F(NetplayModel, TheFileIsReadOnlyWhenItIsARegularFileAndARefusalSaysWhy) {
    test::TempDir folder;
    // Opening a FIFO for reading waits for a writer, which is why the kind of file has to be known
    // before it is read. The link must be followed, so that its message names the FIFO it leads
    // to. The unreadable file takes its wording from strerror, as that text depends on the system.
    const struct {
        test::Planted kind;
        std::string why;
    } cases[] = {
        {test::Planted::kFifo, "is a FIFO, not a regular file"},
        {test::Planted::kLinkToFifo, "is a FIFO, not a regular file"},
        {test::Planted::kDevice, "is a device, not a regular file"},
        {test::Planted::kFolder, "is a folder, not a regular file"},
        {test::Planted::kUnreadable, std::strerror(EACCES)},
    };
    for (const auto& c : cases) {
        const std::filesystem::path here = folder / test::test_name_of(c.kind);
        std::filesystem::create_directories(here);
        // "nobody" must reach the folder for the unreadable file to be refused for its own sake.
        for (const std::filesystem::path& open : {folder.path(), here})
            std::filesystem::permissions(open, std::filesystem::perms::all);
        const std::string at = (here / "network settings").string(), log = (here / "log").string();
        test::plant(at, c.kind);
        // A value put in beforehand shows whether a refused read leaves the model alone.
        snprintf(model->lobby.lobby_url, sizeof model->lobby.lobby_url, "kept.example");
        const test::ChildOutcome read = test::run_in_child(
            [&] {
                const FileDescriptor err(open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
                // Error output goes to a file from here on, so the message can be read after the
                // child has ended. This happens inside the child, so the test's own error output
                // is not affected.
                dup2(err.get(), STDERR_FILENO);
                const bool loaded = np_load_network_settings(model.get(), at.c_str());
                std::fflush(stderr);
                // The comparison is made in the child, because the child works on its own copy of
                // the model and the test could not see a change made there.
                return !loaded && strcmp(model->lobby.lobby_url, "kept.example") == 0;
            },
            c.kind == test::Planted::kUnreadable);
        EXPECT_TRUE(read.finished) << test::name_of(c.kind) << ": the read hung";
        EXPECT_TRUE(read.succeeded) << test::name_of(c.kind);
        EXPECT_EQ(test::read_text(log), "[launcher] Could not read " + at + ": " + c.why + "\n")
            << test::name_of(c.kind);
    }
}

TEST_F(NetplayModel, TheFileIsWrittenWholeInItsOrderAndAFailureSaysSo) {
    test::TempDir folder;
    test::ScopedWorkingFolder in(folder.path());
    snprintf(model->lobby.lobby_url, sizeof model->lobby.lobby_url, "lobby.example:9000");
    snprintf(model->lobby.host_address, sizeof model->lobby.host_address, "10.0.0.5");
    snprintf(model->lobby.host_port, sizeof model->lobby.host_port, "7777");
    // The folders under the temporary one do not exist yet, so saving has to create saves/netplay
    // itself.
    ASSERT_EQ(np_save_network_settings(model.get()), 1);
    const std::filesystem::path written = folder / "saves" / "netplay" / "network settings";
    EXPECT_EQ(test::read_text(written),
              "lobby_url=lobby.example:9000\npreferred_ip=10.0.0.5\npreferred_port=7777\n");

    // The picked address wins over the shown one; the old file is replaced, not rewritten where it lies (a
    // second name of the old file keeps the old text).
    std::filesystem::create_hard_link(written, folder / "old name");
    snprintf(model->lobby.preferred_address, sizeof model->lobby.preferred_address, "192.168.1.2");
    ASSERT_EQ(np_save_network_settings(model.get()), 1);
    EXPECT_EQ(test::read_text(written),
              "lobby_url=lobby.example:9000\npreferred_ip=192.168.1.2\npreferred_port=7777\n");
    EXPECT_EQ(test::read_text(folder / "old name"),
              "lobby_url=lobby.example:9000\npreferred_ip=10.0.0.5\npreferred_port=7777\n");

    // A file that cannot be written answers 0: here a file stands where its folder should be.
    test::write_text(folder / "blocked", "x");
    EXPECT_EQ(
        np_save_network_settings(model.get(), (folder / "blocked" / "network settings").string().c_str()), 0);

    // What was written is read back.
    model->lobby.lobby_url[0] = model->lobby.preferred_address[0] = model->lobby.host_address[0] = 0;
    ASSERT_TRUE(np_load_network_settings(model.get()));
    EXPECT_STREQ(model->lobby.lobby_url, "lobby.example:9000");
    EXPECT_STREQ(model->lobby.preferred_address, "192.168.1.2");
}

TEST(NetplayPorts, AValidPortIsOneToSixtyFiveThousandFiveHundredThirtyFiveInDigits) {
    // The value counts and not the length: "065535" and a 1 behind twelve zeros are valid, while
    // "999999" is too large. A sign, a blank or a letter is refused even when the rest is a good
    // number.
    const std::pair<const char*, bool> cases[] = {{"1", true},       {"7777", true}, {"65535", true},
                                                  {"065535", true},  {"0", false},   {"65536", false},
                                                  {"999999", false}, {"", false},    {"77a", false},
                                                  {"-1", false},     {" 7", false},  {"0000000000001", true}};
    for (auto [text, valid] : cases)
        EXPECT_EQ(np_valid_port(text), valid) << text;
    EXPECT_FALSE(np_valid_port(nullptr));
}

// --- Connecting, addresses and joining

TEST_F(NetplayModel, ConnectAndListSendsTheNameConnectsWhenNeededAndSaysSo) {
    // The order matters: the name goes out before the connection is opened, and the list is asked
    // for last. connect follows only after both questions about the connection were answered with
    // no.
    np_connect_and_list(model.get());
    EXPECT_EQ(netplay.log.slots(),
              (std::vector<std::string>{"set_player_name", "is_connected", "is_connecting", "connect",
                                        "request_lobby_list"}));
    EXPECT_EQ(netplay.texts["player_name"], "Ana");
    EXPECT_STREQ(model->lobby.np_status, "Connecting to lobby server\xE2\x80\xA6");
    EXPECT_EQ(model->lobby.np_listing, 1);
    // Connected: no connect, no status.
    netplay.log.clear();
    // Emptied so that the check below can tell a status that was not written from one left over
    // from the first call.
    model->lobby.np_status[0] = 0;
    netplay.answers["is_connected"] = 1;
    np_connect_and_list(model.get());
    EXPECT_EQ(netplay.log.count("connect"), 0);
    EXPECT_STREQ(model->lobby.np_status, "");
    // Connecting already: no second connect.
    netplay.log.clear();
    netplay.answers["is_connected"] = 0;
    netplay.answers["is_connecting"] = 1;
    np_connect_and_list(model.get());
    EXPECT_EQ(netplay.log.count("connect"), 0);
    EXPECT_EQ(netplay.log.count("request_lobby_list"), 1);
    // Netplay off: nothing.
    netplay.log.clear();
    model->netplay_enabled = 0;
    np_connect_and_list(model.get());
    EXPECT_TRUE(netplay.log.slots().empty());
}

TEST_F(NetplayModel, HostAddressesAreEightAtMostWithoutTwinsAndThePickedOneWins) {
    for (int i = 0; i < 10; ++i)
        netplay.host_addresses.push_back(
            host_address(("10.0.0." + std::to_string(i % 9)).c_str(), ("card " + std::to_string(i)).c_str()));
    netplay.host_addresses[1] = host_address("10.0.0.0", "twin");
    snprintf(model->lobby.preferred_address, sizeof model->lobby.preferred_address, "10.0.0.4");
    np_refresh_host_ip(model.get());
    ASSERT_EQ(model->lobby.host_address_count, 7); // indices 0..7 asked, one twin left out
    EXPECT_STREQ(model->lobby.host_addresses[1].address, "10.0.0.2");
    EXPECT_STREQ(model->lobby.host_address, "10.0.0.4");
    EXPECT_EQ(netplay.log.count("host_address"), 8);
    // None picked and the shown one not listed: the first.
    model->lobby.preferred_address[0] = 0;
    snprintf(model->lobby.host_address, sizeof model->lobby.host_address, "Detecting...");
    np_refresh_host_ip(model.get());
    EXPECT_STREQ(model->lobby.host_address, "10.0.0.0");
    EXPECT_STREQ(model->lobby.preferred_address, "10.0.0.0");
    // No host address: the local one as "Local network"; without that "Unavailable".
    netplay.host_addresses.clear();
    // The pick from the case above is no longer on offer, so it must give way to the one address
    // that is left.
    netplay.local_address_text = "192.168.7.7";
    np_refresh_host_ip(model.get());
    ASSERT_EQ(model->lobby.host_address_count, 1);
    EXPECT_STREQ(model->lobby.host_addresses[0].label, "Local network");
    EXPECT_STREQ(model->lobby.host_address, "192.168.7.7");
    netplay.clear_slot("local_address");
    np_refresh_host_ip(model.get());
    EXPECT_EQ(model->lobby.host_address_count, 0);
    EXPECT_STREQ(model->lobby.host_address, "Unavailable");
    EXPECT_EQ(netplay.dirty_records, 0);
}

TEST_F(NetplayModel, JoiningTheSelectedLobbySaysWhyNotOrTakesTheRoom) {
    netplay.lobbies = {lobby_row("room-1", "One", 1, 4), lobby_row("lan:10.0.0.9:7777", "Two", 1, 1),
                       lobby_row("room-3", "Locked", 1, 2)};
    netplay.lobbies[2].password_required = 1;
    struct Case {
        int selected, answer;
        const char* status;
    };
    // The answers from join_lobby are 0 for success and negative for a failure, with a text of its
    // own for -3. The LAN row has to stay last, because the checks after the loop read the session
    // it leaves behind.
    const Case cases[] = {
        {-1, 0, "Select a lobby from the server list."},
        {7, 0, "Selected lobby is no longer available."},
        {0, -3, "No LAN/Direct IP lobby at that address. If the host is online, join from the server list."},
        {0, -2, "Could not join lobby."},
        {0, 0, ""},
        {1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        model->lobby.np_status[0] = 0;
        model->lobby.np_selected_lobby = c.selected;
        netplay.answers["join_lobby"] = c.answer;
        np_join_selected(model.get());
        EXPECT_STREQ(model->lobby.np_status, c.status);
    }
    EXPECT_EQ(model->lobby.np_lan_session, 1);
    EXPECT_STREQ(model->lobby.np_lan_endpoint, "10.0.0.9:7777");
    EXPECT_EQ(model->lobby.np_room_players, launcher_model_netplay_room_max_players(model.get(), 1));
    // A locked lobby asks for its password instead.
    netplay.log.clear();
    // The password has to be known before joining, so a locked row opens the join popup and
    // nothing is sent to the service yet.
    model->lobby.np_selected_lobby = 2;
    np_join_selected(model.get());
    EXPECT_EQ(model->modals.join_lobby, 1);
    EXPECT_EQ(netplay.log.count("join_lobby"), 0);
}

} // namespace
