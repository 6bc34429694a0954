// The netplay dialogs ("Host Lobby", "Automatch" and "Match found", "Report Message") over a fake netplay
// table, drawn offscreen over real ImGui frames, and the script driver's netplay commands, in the model and
// through launcher_probe np-command. Ports are held with sockets on 127.0.0.1; nothing leaves the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/netplay/netplay_pages.h"
#include "launcher/window/launcher_theme.h"
#include "tests/launcher_ui/netplay_model.h"
#include "tests/support/files.h"
#include "tests/support/held_ports.h"
#include "tests/support/process.h"
#include "tests/support/scoped.h"
#include "tests/support/test_data.h"
#include "tests/support/ui_fakes.h"
#include "tests/support/ui_harness.h"

namespace {

// Runs the netplay dialogs and script commands against a fake netplay service and checks what each
// press or command did. A test sets canned answers, writes model fields directly, lets some frames
// run and then reads back the drawn text, the model's status strings and the log of service calls.
// The model is built by make(), so a change to the game description is followed by another make().
// The log keeps growing until it is cleared, so a test that counts calls clears it first.
struct NetplayDialogs : testing::Test, NetplayModelParts, NetplayPageFrames {
    LauncherTheme theme{};
    test::TempDir folder;
    std::unique_ptr<test::ScopedWorkingFolder> in;

    NetplayDialogs() : NetplayPageFrames(1000, 700, 50) {}

    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs without a working
        // UI.
        ASSERT_TRUE(ui.ok()) << ui.error();
        in = std::make_unique<test::ScopedWorkingFolder>(folder.path());
        // The address has to be in the fake before the dialog opens: the Host Lobby dialog takes
        // its advertised address from this list.
        netplay.host_addresses.push_back(host_address("192.168.1.5", "Wi-Fi"));
        make();
        launcher_theme_for_game(&theme, "nes");
    }
    // The model goes first, while the temporary folder is still the working folder; the folder
    // itself is a member and is removed only after the old working folder is back.
    void TearDown() override {
        release();
        in.reset();
    }
    // The dialogs are submitted on every frame, open or not; the model's flags and the service's
    // answers decide which one shows.
    void draw() override {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1000, 700));
        ImGui::Begin("Launcher", nullptr, ImGuiWindowFlags_NoTitleBar);
        draw_netplay_host_modal(model.get(), &theme);
        draw_netplay_automatch_modal(model.get(), &theme);
        draw_netplay_report_modal(model.get(), &theme);
        ImGui::End();
    }
    test::UiItem item(const char* label) { return ui.item_labelled(label, drawer()); }
    // The extra frames let the press, the release and the resulting state change reach the drawn
    // page. ASSERT_TRUE leaves only this helper, so a missing item records a failure but the
    // calling test carries on.
    void click(const char* label) {
        const test::UiItem found = item(label);
        ASSERT_TRUE(found.found) << label;
        ui.click(found.rect.GetCenter().x, found.rect.GetCenter().y);
        frames(3);
    }
    // Whether "Create Lobby" takes a click: a disabled button stays silent.
    bool create_enabled() {
        // Drops earlier calls, so a create_lobby entry found below can only come from this press.
        netplay.log.clear();
        click("Create Lobby");
        // An enabled press shows up either as a service call or as a status text, since some
        // refusals come before the service is asked. The caller must empty host_create_status
        // beforehand, or an old message would read as an enabled button.
        return !netplay.log.arguments_of("create_lobby").empty() || model->lobby.host_create_status[0];
    }
    // Opens the dialog through the page's own action instead of setting the flag, with np_mode 1
    // for a LAN room and 2 for an online one.
    void open_host(bool lan_only) {
        model->lobby.np_mode = lan_only ? 1 : 2;
        footer_host_action(model.get());
        frames(3);
        ASSERT_TRUE(shows("Lobby name")) << ui.texts();
    }
};

TEST_F(NetplayDialogs, CreateLobbyWaitsForAPortAnAddressAndADiscThatAllowsNetplay) {
    open_host(true);
    EXPECT_TRUE(shows("Advertised IP Address"));
    EXPECT_STREQ(model->lobby.host_address, "192.168.1.5");
    EXPECT_FALSE(shows("Allow Spectators")); // not for a LAN room
    struct Case {
        const char* port;
        const char* address;
        bool enabled;
    };
    // Only the last row has both a usable port and a real address. 65536 is one above the largest
    // UDP port, 77a has a trailing letter, and the two words are placeholders that stand in the
    // address field when there is no address.
    const Case cases[] = {
        {.port = "0", .address = "192.168.1.5", .enabled = false},
        {.port = "65536", .address = "192.168.1.5", .enabled = false},
        {.port = "77a", .address = "192.168.1.5", .enabled = false},
        {.port = "47311", .address = "Detecting...", .enabled = false},
        {.port = "47311", .address = "Unavailable", .enabled = false},
        {.port = "47311", .address = "", .enabled = false},
        {.port = "47311", .address = "192.168.1.5", .enabled = true},
    };
    netplay.answers["create_lobby"] = 1; // each enabled press fails, so the dialog stays
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.port) + " " + c.address);
        snprintf(model->lobby.host_port, sizeof model->lobby.host_port, "%s", c.port);
        snprintf(model->lobby.host_address, sizeof model->lobby.host_address, "%s", c.address);
        model->lobby.host_address_count = 1;
        // The text left by an enabled press would otherwise make the next case look enabled.
        model->lobby.host_create_status[0] = 0;
        // One frame redraws the dialog with the new port and address, so the button's state is
        // current before the click.
        frames(1);
        EXPECT_EQ(create_enabled(), c.enabled);
    }
    // The last case is the enabled one, so its failed press leaves this general message behind.
    EXPECT_STREQ(model->lobby.host_create_status, "Could not create lobby.");

    // A disc console without a checked disc cannot host.
    game.system_name = "PlayStation";
    // Rebuilds the model for the changed console, which also discards the open dialog; the flag
    // and the address are therefore set again by hand.
    make();
    model->lobby.host_modal_open = 1;
    snprintf(model->lobby.host_address, sizeof model->lobby.host_address, "192.168.1.5");
    frames(3);
    ASSERT_TRUE(shows("Lobby name"));
    model->lobby.host_create_status[0] = 0;
    EXPECT_FALSE(launcher_model_netplay_disc_ok(model.get()));
    EXPECT_FALSE(create_enabled()) << model->lobby.host_create_status;
}

TEST_F(NetplayDialogs, MaxPlayersOffersTheRoomsSeatsAndSaysWhyWhenItCannot) {
    // The two limits differ so that the LAN dialog can be seen to use its own, lower one and still
    // mention the online number.
    netplay.answers["room_max_players"] = 4;
    netplay.answers["room_max_players_lan"] = 2;
    open_host(true);
    EXPECT_TRUE(shows("(LAN / Direct IP rooms are 2-player)")) << ui.texts();
    EXPECT_TRUE(shows("Host online for up to 4 players."));
    model->lobby.host_modal_open = 0;
    frames(2);
    // Online the room seats four: the choice is offered and tells the service.
    model->lobby.host_players = 2;
    open_host(false);
    EXPECT_FALSE(shows("LAN / Direct IP rooms are"));
    EXPECT_FALSE(shows("(this game is 2-player)"));
    // This answer is what the rollback check below reads: after the seat count is sent, 0 turns
    // the model's rollback off.
    netplay.answers["set_room_players"] = 0;
    // ImGui hides a label that starts with ##, so the combo is found by its ID text. The first
    // click opens the list and the second picks an entry from it.
    click("##host_max_players");
    click("4");
    EXPECT_EQ(model->lobby.host_players, 4);
    EXPECT_EQ(netplay.log.arguments_of("set_room_players"), std::vector<std::string>{"4"});
    EXPECT_EQ(model->lobby.rollback, 0); // the service says rollback does not stay on
    model->lobby.host_modal_open = 0;
    frames(2);
    // A two-player game, and a lobby type that sets the seats.
    netplay.answers["room_max_players"] = 2;
    netplay.answers.erase("room_max_players_lan");
    open_host(false);
    EXPECT_TRUE(shows("(this game is 2-player)")) << ui.texts();
    model->lobby.host_modal_open = 0;
    frames(2);
    // With a link-capable game and lobby kind 1 the seat count follows from the lobby type: two
    // consoles with two players each make four, and the dialog states this instead of offering a
    // choice.
    netplay.answers["link_capable"] = 1;
    netplay.answers["lobby_kind"] = 1;
    netplay.answers["room_max_players"] = 4;
    open_host(false);
    EXPECT_TRUE(shows("P1/P2 on console A, P3/P4 on console B")) << ui.texts();
    EXPECT_TRUE(shows("(set by lobby type)"));
    EXPECT_EQ(model->lobby.host_players, 4);
}

TEST_F(NetplayDialogs, APortInUseGivesTheMessageOfTheRoomKind) {
    // Holds the port with a real socket, so the dialog meets a true conflict. If something else
    // already has the port the test is skipped, not failed.
    test::Held held(47321);
    if (held.fd < 0) GTEST_SKIP() << "port 47321 is taken on this machine";
    open_host(true);
    snprintf(model->lobby.host_port, sizeof model->lobby.host_port, "47321");
    frames(1);
    click("Create Lobby");
    EXPECT_STREQ(model->lobby.host_create_status,
                 "Port 47321 is already in use. Choose a different port for this LAN lobby.");
    // The conflict is found before the service is asked, so no room is requested.
    EXPECT_TRUE(netplay.log.arguments_of("create_lobby").empty());
    // The service's own "port in use" answers alike.
    held.release();
    // With the socket released the local check passes and the request reaches the service; its
    // code -4 must then give the same text as the local conflict.
    netplay.answers["create_lobby"] = -4;
    click("Create Lobby");
    EXPECT_STREQ(model->lobby.host_create_status,
                 "Port 47321 is already in use. Choose a different port for this LAN lobby.");
    ASSERT_EQ(netplay.log.arguments_of("create_lobby").size(), 1u);

    // Online the search moves on to the next free port; a refusal names the port asked for.
    model->lobby.host_modal_open = 0;
    frames(2);
    EXPECT_STREQ(model->lobby.host_create_status, ""); // emptied while closed
    open_host(false);
    snprintf(model->lobby.host_port, sizeof model->lobby.host_port, "47321");
    // Taken again so that the online search has to step over 47321; the service still answers -4
    // from above.
    test::Held again(47321);
    frames(1);
    netplay.log.clear();
    click("Create Lobby");
    // The message names 47321, the port the user typed, although the request was made with 47322.
    EXPECT_STREQ(model->lobby.host_create_status, "No free UDP port near 47321. Try again.");
    const std::vector<std::string> created = netplay.log.arguments_of("create_lobby");
    ASSERT_EQ(created.size(), 1u);
    // The logged fields are lobby name, endpoint, password mark, LAN flag and seats. The single
    // entry shows that a refusal by the service does not start another try on a further port.
    EXPECT_EQ(created[0], "Ana's Lobby|192.168.1.5:47322||0|2");
}

TEST_F(NetplayDialogs, ACreatedRoomKeepsItsEndpointSavesTheFileAndNeverShowsThePassword) {
    open_host(true);
    snprintf(model->lobby.host_port, sizeof model->lobby.host_port, "47331");
    snprintf(model->lobby.host_password, sizeof model->lobby.host_password, "hunter2");
    frames(1);
    click("Create Lobby");
    const std::vector<std::string> created = netplay.log.arguments_of("create_lobby");
    ASSERT_EQ(created.size(), 1u);
    // The log holds the word set in place of the password, so this proves that one was passed on
    // without showing its text.
    EXPECT_EQ(created[0], "Ana's Lobby|192.168.1.5:47331|set|1|2");
    EXPECT_FALSE(shows("hunter2"));
    // A reference into the model, so the checks further down see later changes, such as the name
    // error, without reading it again.
    const LauncherLobbyState& l = model->lobby;
    EXPECT_EQ(l.host_modal_open, 0);
    EXPECT_EQ(l.np_lan_session, 1);
    EXPECT_STREQ(l.np_lan_endpoint, "192.168.1.5:47331");
    EXPECT_STREQ(l.host_port, "47331");
    EXPECT_EQ(l.np_room_players, 2);
    // The path is relative and lands in the temporary folder that SetUp made the working folder.
    EXPECT_NE(test::read_text(folder / "saves/netplay/network settings").find("preferred_port=47331"),
              std::string::npos);
    frames(2);
    EXPECT_FALSE(shows("Lobby name"));
    // The log has not been cleared since the test began, so a size of one means each setting was
    // sent exactly once.
    for (const char* slot : {"set_rollback", "set_prediction", "set_input_delay"})
        EXPECT_EQ(netplay.log.arguments_of(slot).size(), 1u) << slot;

    // A lobby name the service refuses stays in the dialog with its error.
    netplay.refused_names = {"Bad Name"};
    model->lobby.host_modal_open = 1;
    snprintf(model->lobby.host_lobby_name, sizeof model->lobby.host_lobby_name, "Bad Name");
    frames(3);
    netplay.log.clear();
    click("Create Lobby");
    EXPECT_STREQ(model->lobby.host_name_error, "That lobby name can't be used. Please rename the lobby.");
    // The name is refused before any room is requested, so the service sees no create_lobby call.
    EXPECT_TRUE(netplay.log.arguments_of("create_lobby").empty());
}

TEST_F(NetplayDialogs, AutomatchJoinsAQueueAndMatchFoundAnswersTheOffer) {
    NetplayQueueRow q{};
    snprintf(q.id, sizeof q.id, "ranked-1");
    // The %s is part of the label on purpose: a name from the server must be drawn as it is and
    // not used as a format string.
    snprintf(q.label, sizeof q.label, "%s", "Ranked %s");
    snprintf(q.release, sizeof q.release, "1.2");
    netplay.queues = {q};
    model->lobby.automatch_open = 1;
    frames(3);
    EXPECT_TRUE(shows("Release 1.2")) << ui.texts();
    ImGuiWindow* dialog = ImGui::FindWindowByName("Automatch");
    ASSERT_NE(dialog, nullptr);
    const int row = 0;
    // Rebuilds the ID that ImGui gives the row: the dialog's ID seeds the hash of the integer row
    // index, and that result seeds the hash of the label. The row is found this way because its ID
    // depends on its index as well as its text.
    const test::UiItem queue =
        ui.item_in(dialog, ImHashStr("Ranked %s", 0, ImHashData(&row, sizeof row, dialog->ID)), drawer());
    ASSERT_TRUE(queue.found);
    ui.click(queue.rect.GetCenter().x, queue.rect.GetCenter().y);
    frames(3);
    EXPECT_EQ(netplay.log.arguments_of("join_queue"), std::vector<std::string>{"ranked-1"});
    EXPECT_EQ(model->lobby.automatch_open, 0);
    EXPECT_STREQ(model->lobby.np_status, "");
    // A refusal shows the service's words, or its own.
    netplay.answers["join_queue"] = 1;
    // Calls the join directly; any queue id will do, as the fake's answer decides the result. With
    // no message from the service the launcher falls back to its own sentence.
    EXPECT_FALSE(np_automatch_queue(model.get(), "x"));
    EXPECT_STREQ(model->lobby.np_status, "Could not join the automatch queue.");
    netplay.texts["automatch_message"] = "Cooling down";
    np_automatch_queue(model.get(), "x");
    EXPECT_STREQ(model->lobby.np_status, "Cooling down");
    netplay.queues.clear();
    model->lobby.automatch_open = 1;
    frames(3);
    EXPECT_TRUE(shows("This server has no automatch queues."));
    click("Cancel");

    NetplayMatchOffer offer{};
    snprintf(offer.opponent, sizeof offer.opponent, "Bo");
    snprintf(offer.handle, sizeof offer.handle, "bo");
    // A negative latency means that no estimate exists and must be shown as unknown, not as a
    // number.
    offer.latency_ms = -1;
    offer.seconds_left = 12;
    netplay.offer = offer;
    // The dialog follows this state: 2 shows the offer with its two buttons, 3 the wait for the
    // opponent, and 0 closes it.
    netplay.answers["automatch_state"] = 2;
    frames(3);
    for (const char* text : {"Bo", "@bo", "Estimated latency: unknown", "Auto-declines in 12s",
                             "Declining or letting this lapse puts you on a short queue cooldown."})
        EXPECT_TRUE(shows(text)) << text << "\n" << ui.texts();
    // The countdown turns to the warning colour at 5 s.
    auto warn_pixels = [&] {
        const test::UiCapture shot = ui.frame_and_capture(drawer());
        // Packs the theme colour as red, green, blue from the high byte down. Adding 0.5 rounds
        // each channel, so 0.5 becomes 127.5 + 0.5 = 128.
        const uint32_t warn = uint32_t(theme.warn.x * 255 + 0.5f) << 16 |
                              uint32_t(theme.warn.y * 255 + 0.5f) << 8 | uint32_t(theme.warn.z * 255 + 0.5f);
        int count = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
                count += shot.region_is(x, y, 1, 1, warn, 6);
        return count;
    };
    // At 12 seconds nothing in the frame may have the warning colour; without this the later count
    // could come from some other part of the page.
    EXPECT_EQ(warn_pixels(), 0);
    netplay.offer->seconds_left = 5;
    frames(1);
    EXPECT_TRUE(shows("Auto-declines in 5s"));
    // Asks for a good number of pixels and not an exact count, since the drawn text's edges are
    // blended with the background.
    EXPECT_GT(warn_pixels(), 20);
    click("Accept");
    // The answer is logged as 1 for accept and, further down, 0 for decline.
    EXPECT_EQ(netplay.log.arguments_of("answer_offer"), std::vector<std::string>{"1"});
    netplay.answers["automatch_state"] = 3;
    frames(2);
    EXPECT_TRUE(shows("Waiting for Bo to accept..."));
    EXPECT_FALSE(shows("Auto-declines"));
    netplay.answers["automatch_state"] = 0;
    frames(3);
    EXPECT_FALSE(shows("Waiting for Bo"));
    EXPECT_EQ(model->lobby.match_found_shown, 0);
    // Without an offer record.
    netplay.offer.reset();
    netplay.answers["automatch_state"] = 2;
    frames(3);
    EXPECT_TRUE(shows("An opponent is ready."));
    // Removes the earlier accept, which would otherwise stand before the decline in the log.
    netplay.log.clear();
    click("Decline");
    EXPECT_EQ(netplay.log.arguments_of("answer_offer"), std::vector<std::string>{"0"});
}

TEST_F(NetplayDialogs, AReportSendsItsReasonKeyAndNoteAndSaysWhenItCannot) {
    LauncherLobbyState& l = model->lobby;
    l.report_open = 1;
    snprintf(l.report_message_id, sizeof l.report_message_id, "msg-7");
    snprintf(l.report_name, sizeof l.report_name, "%s", "Bo %s");
    // The reason list is shorter than this index, so using it unchecked would read past the end;
    // the dialog must fall back to Harassment.
    l.report_reason = 9; // out of range: the first reason
    std::string note(600, 'n');
    frames(3);
    EXPECT_TRUE(shows("Bo %s")) << ui.texts();
    EXPECT_TRUE(shows("Harassment"));
    // snprintf cuts the 600 characters to the buffer and keeps the final zero, which leaves 511;
    // the full field must then arrive at the service uncut.
    snprintf(l.report_note, sizeof l.report_note, "%s", note.c_str());
    EXPECT_EQ(strlen(l.report_note), 511u);
    netplay.answers["report_message"] = 1;
    click("Send Report");
    EXPECT_STREQ(l.report_error, "Could not send the report. Are you still connected?");
    // A failed send keeps the dialog open with its error, so the note is not lost and the second
    // press below can send it.
    EXPECT_EQ(l.report_open, 1);
    netplay.answers["report_message"] = 0;
    l.report_reason = 4;
    netplay.log.clear();
    click("Send Report");
    // The service receives the short key of reason 4, not the label that the dialog displays.
    EXPECT_EQ(netplay.log.arguments_of("report_message"),
              std::vector<std::string>{"msg-7,|spam|" + std::string(511, 'n')});
    EXPECT_EQ(l.report_open, 0);
    EXPECT_STREQ(l.np_status, "Report sent to the moderation queue.");
    EXPECT_STREQ(kReasons[6].key, "other");
    EXPECT_STREQ(kReasons[6].label, "Something else");
}

// --- Script commands

struct NetplayCommands : NetplayDialogs {
    // Clears the log first, so it holds only the calls of the latest command. The result is 1 when
    // the command is done, 0 when it must be tried again later and -1 when it failed.
    int run(const char* command) {
        netplay.log.clear();
        return np_debug_lan_command(model.get(), command);
    }
};

TEST_F(NetplayCommands, MalformedNumbersAndUnknownCommandsFail) {
    ASSERT_TRUE(netplay.script("room"));
    // Covers empty, non-numeric, negative and out-of-range numbers, then unknown words and
    // incomplete addresses. Players 1 and 5 lie just outside the accepted 2 to 4. These must give
    // -1 and not 0, because a script would repeat a 0 without end.
    for (const char* command :
         {"wait-chat=", "wait-chat=0", "wait-chat=65", "wait-chat=3x", "wait-chat=-2", "wait-players=1",
          "wait-players=5", "wait-players=", "wait-rtt=60001", "wait-rtt=1a", "wait-rtt=", "bogus",
          "panel=", "panel=chat", "play now", "host=", "join=", "join=,0.0.0.0:7778"}) {
        EXPECT_EQ(run(command), -1) << command;
        // The service is polled once even when the command turns out to be malformed, so polling
        // comes before the command is judged.
        EXPECT_EQ(netplay.log.arguments_of("poll").size(), 1u) << command;
    }
    EXPECT_EQ(np_debug_lan_command(nullptr, "leave"), -1);
    EXPECT_EQ(np_debug_lan_command(model.get(), nullptr), -1);
    // With netplay not offered, even a well-formed wait fails outright where it would otherwise
    // answer 0.
    game.netplay_offered = 0;
    make();
    EXPECT_EQ(run("wait-start"), -1);
}

TEST_F(NetplayCommands, WaitsAnswerNotYetUntilTheRoomHasWhatTheyWaitFor) {
    ASSERT_TRUE(netplay.script("room"));
    EXPECT_EQ(run("wait-start"), 0);
    EXPECT_EQ(run("wait-players=4"), 1);
    // The room has four players, so a wait for two is not met: the count has to match and is not a
    // minimum.
    EXPECT_EQ(run("wait-players=2"), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run("wait-rtt=120"), 1);
    // Four players give three peers, as the local player is not counted. The round trip shown is
    // the 120 that was waited for, and 121 on the next command is not reached.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[dbg] netplay-room peers=3 rtt_ms=120 auto=1 delay=6 backend_delay=3\n");
    EXPECT_EQ(run("wait-rtt=121"), 0);
    EXPECT_EQ(run("wait-chat=1"), 0);
    NetplayChatLine line{};
    // The room had no chat line before, so this first one turns the same wait from 0 to 1.
    line.serial = 1;
    netplay.lobby_chat = {line};
    EXPECT_EQ(run("wait-chat=1"), 1);
    // Not in a room: the waits wait, leaving fails, chat needs a LAN room.
    netplay.answers["in_lobby"] = 0;
    EXPECT_EQ(run("wait-players=4"), 0);
    EXPECT_EQ(run("wait-rtt=0"), 0);
    EXPECT_EQ(run("play"), 0);
    EXPECT_EQ(run("leave"), -1);
    EXPECT_EQ(run("chat=hi"), -1);
    // The LAN flag alone is enough for chat: in_lobby is still 0, yet the same kind of command now
    // succeeds.
    model->lobby.np_lan_session = 1;
    EXPECT_EQ(run("chat=hi %s"), 1);
    EXPECT_EQ(netplay.log.arguments_of("lobby_chat_send"), std::vector<std::string>{"hi %s"});
}

TEST_F(NetplayCommands, PlayStartsOnlyWhenEveryoneIsReadyAndOnlyForTheHost) {
    ASSERT_TRUE(netplay.script("room"));
    model->rom_selected = 1;
    snprintf(model->rom_size_text, sizeof model->rom_size_text, "40 KB");
    // One unready member makes the start wait with 0 and not fail, so a script can keep asking
    // until the member is ready.
    EXPECT_EQ(run("play"), 0); // Cy is not ready
    netplay.members[2].ready = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run("play"), 1);
    // The largest peer round trip is Cy's 120 ms: with rollback the start chose 8 frames.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[dbg] netplay-start rtt_ms=120 auto=1 delay=8 backend_delay=3 rollback=1\n");
    EXPECT_EQ(netplay.log.arguments_of("start_match").size(), 1u);
    netplay.answers["start_match"] = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run("play"), -1);
    // The start line is printed even though the service refuses, so its presence in the output
    // does not prove that a match began.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[dbg] netplay-start "), std::string::npos);
    netplay.answers["is_host"] = 0;
    EXPECT_EQ(run("play"), -1);
}

TEST_F(NetplayCommands, HostAndJoinTakeALanRoomAndLeaveClearsIt) {
    test::Held held(47341);
    if (held.fd < 0) GTEST_SKIP() << "port 47341 is taken on this machine";
    EXPECT_EQ(run("host=127.0.0.1:47341"), -1); // the port is held
    held.release();
    EXPECT_EQ(run("host=127.0.0.1:47341"), 1);
    netplay.answers["in_lobby"] = 1; // the service now has the room
    // The command supplies a fixed lobby name, no password, the LAN flag and two seats; only the
    // endpoint comes from its text.
    EXPECT_EQ(netplay.log.arguments_of("create_lobby"),
              std::vector<std::string>{"Native LAN check|127.0.0.1:47341||1|2"});
    const LauncherLobbyState& l = model->lobby;
    EXPECT_EQ(l.np_lan_session, 1);
    EXPECT_EQ(l.np_mode, 1);
    EXPECT_EQ(model->view, kViewNetplay);
    EXPECT_STREQ(l.np_lan_endpoint, "127.0.0.1:47341");
    EXPECT_EQ(run("leave"), 1);
    EXPECT_EQ(netplay.log.arguments_of("leave_lobby"), std::vector<std::string>{"0"});
    EXPECT_EQ(l.np_lan_session, 0);
    // The part before the comma is the room to join and the part after it the local address to
    // use. The log shows the room with a lan: prefix, while the model keeps the plain endpoint.
    EXPECT_EQ(run("join=10.0.0.2:7777,0.0.0.0:7790"), 1);
    EXPECT_EQ(netplay.log.arguments_of("join_lobby"),
              std::vector<std::string>{"lan:10.0.0.2:7777||0.0.0.0:7790"});
    EXPECT_STREQ(l.np_lan_endpoint, "10.0.0.2:7777");
    // Negative service codes, whichever they are, come back from the command as plain -1.
    netplay.answers["join_lobby"] = -3;
    EXPECT_EQ(run("join=10.0.0.2:7777,0.0.0.0:7790"), -1);
    netplay.answers["create_lobby"] = -4;
    EXPECT_EQ(run("host=127.0.0.1:47341"), -1);
}

TEST_F(NetplayCommands, ThePanelCommandNeedsATransferPakLibrary) {
    ZorvatLauncherCRoomCartridges carts{};
    // The game holds a pointer, so the change to carts below takes effect without another make().
    game.cartridge_library = &carts;
    make();
    EXPECT_EQ(run("panel=chat"), -1);
    carts.cart_transfer_pak = 1;
    EXPECT_EQ(run("panel=chat"), 1);
    // Side tab 1 is the chat and 0 the cartridges; the refused mods panel has no tab of its own.
    EXPECT_EQ(model->lobby.lobby_side_tab, 1);
    EXPECT_EQ(run("panel=cartridges"), 1);
    EXPECT_EQ(model->lobby.lobby_side_tab, 0);
    EXPECT_EQ(run("panel=mods"), -1);
}

// With the library's Cartridges tab, a view change outside a room puts the lobby page back on that tab.
TEST_F(NetplayCommands, AViewChangeOutsideARoomReturnsToTheCartridgesTab) {
    ZorvatLauncherCRoomCartridges carts{};
    game.cartridge_library = &carts;
    make();
    for (const int transfer_pak : {0, 1})
        for (const int in_lobby : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "transfer_pak " << transfer_pak << " in_lobby " << in_lobby);
            carts.cart_transfer_pak = transfer_pak;
            netplay.answers["in_lobby"] = in_lobby;
            // Set anew on each pass, because the case that resets the tab and serials would leave
            // zeros for the next one.
            model->lobby.lobby_side_tab = 1;
            model->lobby.lobby_chat_serial = model->lobby.server_chat_serial = 5;
            launcher_model_set_view(model.get(), 1);
            // Of the four combinations only a transfer pak library outside a room resets; inside a
            // room the open tab and the chat positions must survive a view change.
            const bool reset = transfer_pak && !in_lobby;
            EXPECT_EQ(model->lobby.lobby_side_tab, reset ? 0 : 1);
            EXPECT_EQ(model->lobby.lobby_chat_serial, reset ? 0 : 5);
            EXPECT_EQ(model->lobby.server_chat_serial, reset ? 0 : 5);
        }
}

TEST(NetplayProbe, NpCommandPrintsEachCommandsAnswer) {
    test::Held held(47123);
    if (held.fd < 0) GTEST_SKIP() << "port 47123 is taken on this machine";
    // The socket was only a test of whether the port is free; it is released so that the child
    // process can bind it for the host command.
    held.release();
    const test::ProcessResult r = test::run_process(
        {test::build_path("tests/launcher/launcher_probe").string(), "np-command", "room", "wait-chat=65",
         "panel=chat", "wait-start", "play", "wait-rtt=1a", "bogus", "host=127.0.0.1:47123", "leave"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Each text is searched for separately, so the order of the commands is not checked. The last
    // one spans three lines and so ties the leave answer to the calls printed right after it.
    for (const char* line : {"wait-chat=65 -> -1\n", "panel=chat -> -1\n", "wait-start -> 0\n", "play -> 0\n",
                             "wait-rtt=1a -> -1\n", "bogus -> -1\n", "host=127.0.0.1:47123 -> 1\n",
                             "leave -> 1\n  call: in_lobby \n  call: leave_lobby 0\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    // Debug lines go to the error stream and the answers to standard output, so the two are
    // checked apart.
    EXPECT_NE(r.err.find("[dbg] netplay-host seated=1 auto=1\n"), std::string::npos) << r.err;
}

} // namespace
