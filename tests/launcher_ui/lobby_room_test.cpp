// The lobby room over the fake netplay table's "room" script: the snapshot's seat and spectator tables, the
// seat rows with their drags, swaps and kicks, the swap prompt and the local seat, drawn offscreen over real
// ImGui frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/controllers/controllers.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/netplay/netplay_pages.h"
#include "launcher/window/launcher_theme.h"
#include "tests/launcher_ui/netplay_model.h"
#include "tests/support/ui_fakes.h"
#include "tests/support/ui_harness.h"

namespace {

NetplayMemberRow member(int seat, const char* name, int spectator = 0) {
    NetplayMemberRow row{};
    row.seat = seat;
    snprintf(row.name, sizeof row.name, "%s", name);
    row.spectator = spectator;
    row.ready = 1;
    return row;
}

struct LobbyModel : testing::Test, NetplayModelParts {
    void SetUp() override {
        ASSERT_TRUE(netplay.script("room"));
        make();
    }
    void TearDown() override { release(); }
    LobbySnapshot snapshot() {
        LobbySnapshot s;
        np_lobby_snapshot(model.get(), model->netplay, &s);
        return s;
    }
};

TEST_F(LobbyModel, TheSnapshotClampsTheSeatsAndKeepsOnlySpectatorsInTheirPlaces) {
    LobbySnapshot s = snapshot();
    EXPECT_EQ(s.seats, 8);
    EXPECT_EQ(model->lobby.np_room_players, 12);
    EXPECT_EQ(s.seated, 3);
    EXPECT_TRUE(s.host);
    EXPECT_EQ(s.spectator_places, 2);
    EXPECT_EQ(s.spectator_base, 8);
    EXPECT_TRUE(s.spectator_present[0]);
    EXPECT_STREQ(s.spectators[0].name, "Dee");
    EXPECT_FALSE(s.spectator_present[1]);
    EXPECT_EQ(s.not_ready, 1);
    EXPECT_STREQ(s.not_ready_names, "Cy");
    EXPECT_TRUE(s.local_not_ready); // no image chosen
    EXPECT_EQ(netplay.dirty_records, 0);

    // Spectators below the base or beyond the places, and players beyond the eight seats, are dropped.
    netplay.members.push_back(member(7, "Low", 1));
    netplay.members.push_back(member(10, "High", 1));
    netplay.members.push_back(member(9, "Eve", 1));
    netplay.members.push_back(member(12, "Far"));
    s = snapshot();
    EXPECT_STREQ(s.spectators[1].name, "Eve");
    for (const NetplayMemberRow& row : s.players)
        EXPECT_TRUE(strcmp(row.name, "Low") && strcmp(row.name, "High") && strcmp(row.name, "Far"))
            << row.name;
    for (const NetplayMemberRow& row : s.spectators)
        EXPECT_TRUE(strcmp(row.name, "Low") && strcmp(row.name, "High")) << row.name;

    // A base of 0 offers no places; a capacity above 4 is four.
    netplay.answers["spectator_base"] = 0;
    EXPECT_EQ(snapshot().spectator_places, 0);
    netplay.answers["spectator_base"] = 8;
    netplay.answers["spectator_capacity"] = 9;
    EXPECT_EQ(snapshot().spectator_places, 4);

    // room_size of 1, or no slot: the stored seats, else the computed maximum; one seat is two.
    netplay.answers["room_size"] = 1;
    model->lobby.np_room_players = 3;
    EXPECT_EQ(snapshot().seats, 3);
    netplay.clear_slot("room_size");
    model->lobby.np_room_players = 0;
    netplay.answers["room_max_players"] = 5;
    EXPECT_EQ(snapshot().seats, 5);
    netplay.answers["room_max_players"] = 0;
    game.players = 1;
    make();
    EXPECT_EQ(snapshot().seats, 2);

    // More than three seats and a link lobby.
    netplay.answers["room_max_players"] = 4;
    netplay.answers["lobby_kind"] = 1;
    EXPECT_TRUE(snapshot().link_lobby);
    netplay.answers["room_max_players"] = 3;
    EXPECT_FALSE(snapshot().link_lobby);
}

TEST_F(LobbyModel, GuestsMissingFilesAreListedWithTheirLabelsAndModsMakeThemNotReady) {
    netplay.members[1].mod_check = 1;
    netplay.members[1].missing_files = 1;
    snprintf(netplay.members[1].missing_file_list, sizeof netplay.members[1].missing_file_list, "pkg/feat");
    netplay.members[2].ready = 1;
    netplay.members[2].mod_check = 1;
    netplay.members[2].missing_mods = 2;
    netplay.members[2].missing_files = 1;
    const LobbySnapshot s = snapshot();
    EXPECT_EQ(s.need_files, 1);
    EXPECT_STREQ(s.need_files_text, "Bo (feat)");
    EXPECT_EQ(s.not_ready, 1);
    EXPECT_STREQ(s.not_ready_names, "Cy");

    LauncherLobbySnapshot footer{};
    np_lobby_snapshot(model.get(), model->netplay, &footer);
    EXPECT_EQ(footer.members, 3);
    EXPECT_EQ(footer.not_ready, 1);
    EXPECT_EQ(footer.members_mods_missing, 1);
    EXPECT_TRUE(footer.game_missing);
}

TEST_F(LobbyModel, TheLocalSeatIsTheLocalRowElseTheNamedOneElseTheFirst) {
    EXPECT_EQ(np_guess_local_seat(model.get()), 0);
    netplay.members[0].local = 0;
    netplay.members[2].local = 1;
    EXPECT_EQ(np_guess_local_seat(model.get()), 2);
    netplay.members[2].local = 0;
    netplay.members[2].seat = -1; // a negative seat is the row index
    snprintf(model->settings.netplay_name, sizeof model->settings.netplay_name, "Cy");
    EXPECT_EQ(np_guess_local_seat(model.get()), 2);
    model->settings.netplay_name[0] = 0;
    netplay.texts["local_name"] = "Dee";
    EXPECT_EQ(np_guess_local_seat(model.get()), 8);
    netplay.texts["local_name"] = "Nobody";
    EXPECT_EQ(np_guess_local_seat(model.get()), 0);
    EXPECT_EQ(np_local_memcard_has_card(model.get()), -1); // not the disc console
}

struct LobbyPage : LobbyModel, NetplayPageFrames {
    LauncherTheme theme{};
    // A stand-in drag source of the seat payload with another size, for the size rule.
    int64_t odd_payload = 1;
    bool odd_source = false;
    float width = 1200; // of the launcher's window

    void SetUp() override {
        ASSERT_TRUE(ui.ok()) << ui.error();
        LobbyModel::SetUp();
        launcher_theme_for_game(&theme, "nes");
        model->lobby.swap_decline_until = 0;
        model->lobby.rom_dismissed = true; // the game prompt is not the point here
        launcher_model_set_view(model.get(), kViewLobby);
    }
    LobbyPage() : NetplayPageFrames(1200, 800, 100) {}
    void draw() override {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(width, 800));
        ImGui::Begin("Launcher", nullptr, ImGuiWindowFlags_NoTitleBar);
        if (odd_source) {
            ImGui::Button("odd source", ImVec2(120, 30));
            if (ImGui::BeginDragDropSource()) {
                ImGui::SetDragDropPayload("NETPLAY_MEMBER_SLOT", &odd_payload, sizeof odd_payload);
                ImGui::EndDragDropSource();
            }
        }
        draw_lobby(model.get(), &theme);
        ImGui::End();
    }
    ImGuiWindow* seats_window() {
        ImGuiWindow* launcher = ImGui::FindWindowByName("Launcher");
        char name[256];
        ImFormatString(name, sizeof name, "Launcher/lobby_seats_%08X",
                       ImHashStr("lobby_seats", 0, launcher->ID));
        return ImGui::FindWindowByName(name);
    }
    // An item of a seat row: "##handle" or "##kick" of seat `seat` in the table `table`.
    test::UiItem seat_item(const char* table, int seat, const char* label) {
        ImGuiWindow* window = seats_window();
        EXPECT_NE(window, nullptr);
        if (!window) return {};
        const ImGuiID table_id = ImHashStr(table, 0, window->ID);
        const ImGuiID row_id = ImHashData(&seat, sizeof seat, table_id);
        return ui.item_in(window, ImHashStr(label, 0, row_id), drawer());
    }
    void drag(ImVec2 from, ImVec2 to) {
        ui.press(from.x, from.y, true);
        frames(2);
        ui.move(from.x + 4, from.y + 12);
        frames(2);
        ui.move(to.x, to.y);
        frames(3);
        ui.press(to.x, to.y, false);
        frames(3);
    }
    void drag_seat(const char* from_table, int from, const char* to_table, int to) {
        const test::UiItem a = seat_item(from_table, from, "##handle");
        const test::UiItem b = seat_item(to_table, to, "##handle");
        ASSERT_TRUE(a.found && b.found) << from << " " << to;
        netplay.log.clear();
        model->lobby.np_status[0] = 0;
        drag(a.rect.GetCenter(), ImVec2(b.rect.Max.x + 120, b.rect.GetCenter().y));
    }
};

TEST_F(LobbyPage, TheHostSeesTheRoomMovesOthersByDragAndKicksOnlyOthers) {
    frames(3);
    for (const char* text :
         {"PLAYERS", "  3 / 8 seated", "Host", "Connected", "Not ready", "Spectators", "Dee", "Open slot",
          "Open seat", "Watching", "48 ms", "120 ms", "CHAT",
          "Drag a row to move a player; drag between the tables to move somebody in or out "
          "of play."})
        EXPECT_TRUE(shows(text)) << text << "\n" << ui.texts();
    EXPECT_GT(netplay.log.arguments_of("poll").size(), 0u);
    EXPECT_EQ(netplay.log.arguments_of("set_local_ready").back(), "0"); // no image chosen

    // Bo from P2 to the open P5.
    drag_seat("lobby_players", 1, "lobby_players", 4);
    EXPECT_EQ(netplay.log.arguments_of("host_move_member"), std::vector<std::string>{"1|4"});
    // Into the spectator table too.
    drag_seat("lobby_players", 2, "lobby_spectators", 9);
    EXPECT_EQ(netplay.log.arguments_of("host_move_member"), std::vector<std::string>{"2|9"});
    // The host's own row dropped on its own seat does nothing.
    drag_seat("lobby_players", 0, "lobby_players", 0);
    EXPECT_TRUE(netplay.log.arguments_of("host_move_member").empty());
    EXPECT_TRUE(netplay.log.arguments_of("move_self").empty());
    EXPECT_TRUE(netplay.log.arguments_of("request_swap").empty());
    // A refused move says so.
    netplay.answers["host_move_member"] = 1;
    drag_seat("lobby_players", 1, "lobby_players", 5);
    EXPECT_STREQ(model->lobby.np_status, "Could not move Bo to P6.");
    netplay.answers["host_move_member"] = 0;

    // The kick button stands only on present rows that are not the host's.
    EXPECT_FALSE(seat_item("lobby_players", 0, "##kick").found);
    EXPECT_FALSE(seat_item("lobby_players", 3, "##kick").found);
    const test::UiItem kick = seat_item("lobby_players", 2, "##kick");
    ASSERT_TRUE(kick.found);
    netplay.log.clear();
    ui.click(kick.rect.GetCenter().x, kick.rect.GetCenter().y);
    frames(3);
    EXPECT_EQ(netplay.log.arguments_of("kick_member"), std::vector<std::string>{"2"});
    EXPECT_TRUE(seat_item("lobby_spectators", 8, "##kick").found);

    // A guest kicks nobody.
    netplay.answers["is_host"] = 0;
    frames(2);
    EXPECT_FALSE(seat_item("lobby_players", 2, "##kick").found);
    EXPECT_FALSE(shows("Drag a row to move a player"));
}

TEST_F(LobbyPage, AGuestMovesToAFreeSeatAsksToSwapATakenOneAndIsToldWhy) {
    netplay.answers["is_host"] = 0;
    netplay.members[0].host = 0;
    netplay.members[1].host = 1;
    frames(3);
    drag_seat("lobby_players", 0, "lobby_players", 4);
    EXPECT_EQ(netplay.log.arguments_of("move_self"), std::vector<std::string>{"4"});
    EXPECT_TRUE(netplay.log.arguments_of("host_move_member").empty());
    drag_seat("lobby_players", 0, "lobby_players", 2);
    EXPECT_EQ(netplay.log.arguments_of("request_swap"), std::vector<std::string>{"2"});
    EXPECT_STREQ(model->lobby.np_status, "");

    struct Case {
        const char* slot; // answers 1, or is cleared with "-"
        bool clear;
        int to;
        const char* status;
    };
    const Case cases[] = {
        {.slot = "move_self",
         .clear = false,
         .to = 4,
         .status = "Could not move to P5 (seat refused by the host)."},
        {.slot = "request_swap", .clear = false, .to = 2, .status = "Could not ask Cy to swap seats."},
        {.slot = "request_swap", .clear = true, .to = 2, .status = "P3 is taken."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        if (c.clear)
            netplay.clear_slot(c.slot);
        else
            netplay.answers[c.slot] = 1;
        frames(1);
        drag_seat("lobby_players", 0, "lobby_players", c.to);
        EXPECT_STREQ(model->lobby.np_status, c.status);
    }
    // The spectator table while the room cannot seat the host there.
    drag_seat("lobby_players", 0, "lobby_spectators", 9);
    EXPECT_STREQ(model->lobby.np_status,
                 "This room cannot run the match with the host in the spectator table.");
    // Without move_self and request_swap a guest's own row does not move at all.
    netplay.clear_slot("move_self");
    frames(1);
    drag_seat("lobby_players", 0, "lobby_players", 5);
    EXPECT_STREQ(model->lobby.np_status, "");
    // Another player's row is the host's to move.
    drag_seat("lobby_players", 2, "lobby_players", 5);
    EXPECT_TRUE(netplay.log.arguments_of("host_move_member").empty());
}

TEST_F(LobbyPage, ADroppedPayloadCountsOnlyWhenItIsOneSeatNumber) {
    odd_source = true;
    frames(3);
    const test::UiItem source = ui.item("Launcher/odd source", drawer());
    const test::UiItem target = seat_item("lobby_players", 4, "##handle");
    ASSERT_TRUE(source.found && target.found);
    netplay.log.clear();
    drag(source.rect.GetCenter(), ImVec2(target.rect.Max.x + 120, target.rect.GetCenter().y));
    // Eight bytes whose first four read as seat 1: not a seat number, so nobody moves.
    EXPECT_TRUE(netplay.log.arguments_of("host_move_member").empty());
    EXPECT_STREQ(model->lobby.np_status, "");
}

TEST_F(LobbyPage, KeepMySeatDeclinesRequestsForThirtySecondsWithACountdown) {
    netplay.answers["incoming_swap"] = 1;
    netplay.answers["incoming_swap_seat"] = 1;
    netplay.texts["incoming_swap"] = "Bo %s";
    frames(3);
    EXPECT_TRUE(shows("Bo %s wants to swap seats with you.")) << ui.texts();
    EXPECT_TRUE(shows("They are in P2; you would move there."));
    const test::UiItem keep = ui.item_labelled("Keep my seat", drawer());
    ASSERT_TRUE(keep.found);
    ui.click(keep.rect.GetCenter().x, keep.rect.GetCenter().y);
    netplay.answers["incoming_swap"] = 0;
    frames(3);
    EXPECT_EQ(netplay.log.arguments_of("answer_swap"), std::vector<std::string>{"0"});
    EXPECT_TRUE(shows("Declining seat requests for another 30 s.")) << ui.texts();
    now += 10;
    frames(1);
    EXPECT_TRUE(shows("Declining seat requests for another 20 s.")) << ui.texts();

    // A request in the quiet time is declined without asking.
    netplay.log.clear();
    netplay.answers["incoming_swap"] = 1;
    netplay.answers["incoming_swap_seat"] = 9;
    frames(2);
    EXPECT_FALSE(shows("wants to swap seats with you"));
    EXPECT_FALSE(netplay.log.arguments_of("answer_swap").empty());
    for (const std::string& answer : netplay.log.arguments_of("answer_swap"))
        EXPECT_EQ(answer, "0");

    // Afterwards the prompt asks again, here for a spectator's place.
    now += 21;
    frames(3);
    EXPECT_FALSE(shows("Declining seat requests"));
    EXPECT_TRUE(shows("They are watching from S2; you would move there and they would take your seat."))
        << ui.texts();
    const test::UiItem swap = ui.item_labelled("Swap", drawer());
    ASSERT_TRUE(swap.found);
    netplay.log.clear();
    ui.click(swap.rect.GetCenter().x, swap.rect.GetCenter().y);
    netplay.answers["incoming_swap"] = 0;
    frames(3);
    EXPECT_EQ(netplay.log.arguments_of("answer_swap"), std::vector<std::string>{"1"});
}

TEST_F(LobbyPage, OwnSwapAnswersAndTheRoomLeft) {
    netplay.answers["swap_state"] = 1;
    frames(2);
    EXPECT_TRUE(shows("Waiting for the other player to accept the seat swap\xE2\x80\xA6"));
    netplay.answers["swap_state"] = -1;
    frames(2);
    EXPECT_TRUE(shows("That player kept their seat."));
    netplay.answers["swap_state"] = 2;
    netplay.log.clear();
    frames(1);
    EXPECT_EQ(netplay.log.arguments_of("swap_state_seen").size(), 1u);
    netplay.answers["in_lobby"] = 0;
    frames(2);
    EXPECT_TRUE(shows("Leaving lobby\xE2\x80\xA6"));
    EXPECT_FALSE(shows("PLAYERS"));
}

TEST_F(LobbyPage, TheSidePanelStandsBesideTheSeatsFrom920PixelsAndBelowThemUnder) {
    auto side = [&] {
        ImGuiWindow* launcher = ImGui::FindWindowByName("Launcher");
        char name[256];
        ImFormatString(name, sizeof name, "Launcher/lobby_side_%08X",
                       ImHashStr("lobby_side", 0, launcher->ID));
        ImGuiWindow* w = ImGui::FindWindowByName(name);
        return w ? ImRect(w->Pos, ImVec2(w->Pos.x + w->Size.x, w->Pos.y + w->Size.y)) : ImRect();
    };
    frames(3);
    ImRect r = side();
    EXPECT_EQ(r.GetWidth(), 380);
    EXPECT_NEAR(r.Max.x, 1200 - ImGui::GetStyle().WindowPadding.x, 1);
    EXPECT_LT(r.Min.y, 100);
    width = 900; // less than 920 available
    frames(3);
    r = side();
    EXPECT_EQ(r.GetHeight(), 320); // the chat alone
    EXPECT_GT(r.Min.y, 300);
    EXPECT_GT(r.GetWidth(), 800);
}

TEST_F(LobbyPage, TheSpectatorTableSaysWhoHostsFromIt) {
    netplay.members[0].seat = 9;
    netplay.members[0].spectator = 1;
    frames(3);
    EXPECT_TRUE(shows("You are hosting from the spectator table: you keep save states and the host controls; "
                      "your controller is not in the game."))
        << ui.texts();
    netplay.members[0].local = 0;
    frames(2);
    EXPECT_TRUE(shows("The host is spectating and still runs the match."));
    // Without its slots the side panel says the build has no lobby chat.
    netplay.clear_slot("lobby_chat_send");
    frames(2);
    EXPECT_TRUE(shows("This build does not have lobby chat."));
}

TEST_F(LobbyPage, ALinkLobbySplitsItsSeatsOverTwoConsoles) {
    netplay.answers["room_size"] = 4;
    netplay.answers["lobby_kind"] = 1;
    netplay.answers["spectators_offered"] = 0;
    frames(3);
    for (const char* text :
         {"PSX-Link lobby", "Console A", "Console B", "Drag a row to move a player to another seat."})
        EXPECT_TRUE(shows(text)) << text << "\n" << ui.texts();
    EXPECT_TRUE(seat_item("lobby_players_a", 1, "##handle").found);
    EXPECT_TRUE(seat_item("lobby_players_b", 2, "##handle").found);
    EXPECT_FALSE(seat_item("lobby_players_a", 2, "##handle").found);
    EXPECT_FALSE(shows("Console B is empty")); // Cy sits on it
    netplay.members.resize(2);
    frames(2);
    EXPECT_TRUE(shows("Console B is empty")) << ui.texts();
}

// The disc console's notes: the BIOS the session uses and the second player's memory card.
struct DiscLobbyPage : LobbyPage {
    void SetUp() override {
        game.system_name = "PlayStation";
        LobbyPage::SetUp();
        make();
        model->lobby.rom_dismissed = true; // a new model: the game prompt is not the point here
        launcher_model_set_view(model.get(), kViewLobby);
        settings_card(1);
    }
    void settings_card(int on) { model->settings.memcard_enabled[0] = on; }
};

TEST_F(DiscLobbyPage, TheBiosNoteFollowsTheHostAndEverySeatedPlayer) {
    for (NetplayMemberRow& r : netplay.members) {
        r.bios_known = 1;
        r.has_scph_bios = 1;
    }
    frames(3);
    EXPECT_TRUE(shows("All users agree on proprietary BIOS SCPH1001.bin for this session.")) << ui.texts();
    netplay.members[2].has_scph_bios = 0;
    frames(2);
    EXPECT_TRUE(shows("1 or more users lacks proprietary BIOS, using OpenBIOS for this session instead."));
    netplay.members[0].runs_openbios = 1;
    frames(2);
    EXPECT_TRUE(shows("Host has selected OpenBIOS for this session."));
    // The slot-1 card goes to the service every frame, its offer kept.
    EXPECT_EQ(netplay.log.arguments_of("offer_memory_card").back(), "1|-1");
    settings_card(0);
    frames(1);
    EXPECT_EQ(netplay.log.arguments_of("offer_memory_card").back(), "0|-1");
}

TEST_F(DiscLobbyPage, PlayerTwosCardBadgeTurnsTheGuestCardOnForTheHost) {
    NetplayMemberRow& bo = netplay.members[1];
    bo.can_bring_card = 1;
    bo.has_card = 1;
    bo.card_offered = 1;
    netplay.answers["guest_cards_allowed"] = 1;
    frames(3);
    EXPECT_TRUE(shows("P2 (Bo) brings their memory card")) << ui.texts();
    // The host turns guest cards off through the badge.
    ImGuiWindow* window = seats_window();
    ASSERT_NE(window, nullptr);
    const int seat = 1;
    const ImGuiID row = ImHashData(&seat, sizeof seat, ImHashStr("lobby_players", 0, window->ID));
    const test::UiItem badge = ui.item_in(window, ImHashStr("##p2_memcard", 0, row), drawer());
    ASSERT_TRUE(badge.found);
    netplay.log.clear();
    ui.click(badge.rect.GetCenter().x, badge.rect.GetCenter().y);
    frames(2);
    EXPECT_EQ(netplay.log.arguments_of("set_guest_cards_allowed"), std::vector<std::string>{"0"});
    netplay.answers["guest_cards_allowed"] = 0;
    frames(2);
    EXPECT_FALSE(shows("P2 (Bo) brings their memory card"));
    EXPECT_EQ(np_local_memcard_has_card(model.get()), 1);
    settings_card(0);
    EXPECT_EQ(np_local_memcard_has_card(model.get()), 0);
}

// --- The side panel, the cartridge library and the room information

NetplayChatLine chat_line(const char* sender, int serial, int local = 0, int notice = 0) {
    NetplayChatLine line{};
    snprintf(line.sender, sizeof line.sender, "%s", sender);
    snprintf(line.text, sizeof line.text, "line %d", serial);
    line.serial = serial;
    line.from_local = local;
    line.notice = notice;
    return line;
}

struct LobbySide : LobbyPage {
    test::FakeRoomCartridges carts;
    void use(const char* script) {
        ASSERT_TRUE(carts.script(script));
        game.cartridge_library = &carts.table;
        make();
        model->lobby.rom_dismissed = true; // a new model: the game prompt is not the point here
        launcher_model_set_view(model.get(), kViewLobby);
    }
};

TEST_F(LobbySide, ATableWithoutItsGetSelectedAndSelectSlotsShowsNoRowsAndNoChoice) {
    use("no-get");
    frames(3);
    EXPECT_TRUE(shows("Cartridges")) << ui.texts();
    EXPECT_FALSE(shows("Red"));
    EXPECT_FALSE(shows("My game"));
    EXPECT_TRUE(shows("Cartridge saves are updated only when you disconnect."));
    EXPECT_TRUE(shows("Only the host's copy is lent."));
    EXPECT_TRUE(shows("Cartridges travel when the match starts."));
    EXPECT_TRUE(shows("CHAT")); // the chat alone beside the seats

    // With them: a row per cartridge and the choice, then the chosen one's save.
    use("library");
    frames(3);
    EXPECT_TRUE(shows("Red: Verified")) << ui.texts();
    EXPECT_TRUE(shows("Blue: Select cartridge"));
    EXPECT_TRUE(shows("My game"));
    EXPECT_TRUE(shows("No cartridge"));
    EXPECT_FALSE(shows("Select my save"));
    carts.selected = 1;
    frames(2);
    EXPECT_TRUE(shows("My save: Select a battery save")) << ui.texts();
    EXPECT_TRUE(shows("Select my save"));
    carts.save_path = "/saves/red.sav";
    frames(2);
    EXPECT_TRUE(shows("My save: /saves/red.sav"));
    // A summary stands for the choice.
    carts.use_summary("Red with its save");
    frames(2);
    EXPECT_TRUE(shows("My game and save"));
    EXPECT_TRUE(shows("Red with its save"));
    EXPECT_FALSE(shows("My save:"));
    // The room reports the player ready only while the table is too.
    model->rom_selected = 1;
    snprintf(model->rom_size_text, sizeof model->rom_size_text, "40 KB");
    frames(1);
    EXPECT_EQ(netplay.log.arguments_of("set_local_ready").back(), "1");
    carts.ready = 0;
    frames(1);
    EXPECT_EQ(netplay.log.arguments_of("set_local_ready").back(), "0");
}

TEST_F(LobbySide, TheChatTabIsMarkedWhileOthersLinesAreUnseenAlsoAfterTheChatStartsOver) {
    use("transfer-pak");
    netplay.lobby_chat = {chat_line("Ana", 1, 1), chat_line("", 2, 0, 1)};
    frames(3);
    // The tabs draw their labels themselves; the look-ups name them.
    EXPECT_NE(ui.dump().find("I Cartridges\n"), std::string::npos) << ui.dump();
    EXPECT_NE(ui.dump().find("I Chat\n"), std::string::npos);
    EXPECT_TRUE(shows("Red: Verified")) << ui.texts(); // the library tab first
    EXPECT_FALSE(shows("line 1"));
    // Own lines and notices are not unseen; another player's line is.
    EXPECT_FALSE(np_lobby_chat_unseen(model.get(), model->netplay));
    netplay.lobby_chat.push_back(chat_line("Bo", 3));
    EXPECT_TRUE(np_lobby_chat_unseen(model.get(), model->netplay));
    // Showing the chat marks its lines seen.
    model->lobby.lobby_side_tab = 1;
    frames(2);
    EXPECT_TRUE(shows("line 3")) << ui.texts();
    EXPECT_FALSE(np_lobby_chat_unseen(model.get(), model->netplay));
    // Back on the library, the chat empties and starts over at serial 1: that line is new.
    model->lobby.lobby_side_tab = 0;
    netplay.lobby_chat.clear();
    frames(2);
    EXPECT_EQ(model->lobby.chat_seen_serial, 0);
    EXPECT_EQ(model->lobby.chat_last_serial, 0);
    netplay.lobby_chat = {chat_line("Bo", 1)};
    EXPECT_TRUE(np_lobby_chat_unseen(model.get(), model->netplay));
    // Cleared and refilled between two frames: the newest serial fell, so it is new as well.
    model->lobby.lobby_side_tab = 1;
    frames(2);
    netplay.lobby_chat = {chat_line("Ana", 1, 1), chat_line("Bo", 2)};
    model->lobby.lobby_side_tab = 0;
    frames(2);
    netplay.lobby_chat = {chat_line("Cy", 1)};
    EXPECT_TRUE(np_lobby_chat_unseen(model.get(), model->netplay));
    EXPECT_EQ(model->lobby.chat_last_serial, 1);
}

TEST_F(LobbySide, LobbySettingsSplitsTheRoomsEndpointAndAsksForThePublicAddressOnce) {
    std::string address, port;
    np_endpoint_parts("10.0.0.2:47000", &address, &port);
    EXPECT_EQ(address + " " + port, "10.0.0.2 47000");
    np_endpoint_parts("fe80::1:47001", &address, &port);
    EXPECT_EQ(address + " " + port, "fe80::1 47001");
    np_endpoint_parts("10.0.0.2", &address, &port);
    EXPECT_EQ(address + " " + port, "10.0.0.2 7777");

    model->lobby.np_lan_session = 1;
    snprintf(model->lobby.np_lan_endpoint, sizeof model->lobby.np_lan_endpoint, "10.0.0.2:47000");
    netplay.texts["public_address"] = "203.0.113.9";
    netplay.answers["public_address"] = 1;
    model->modals.room_info = 1;
    frames(4);
    for (const char* text : {"ROOM", "LAN IP Address", "Port", "Public IP Address", "MATCH SETTINGS"})
        EXPECT_TRUE(shows(text)) << text << "\n" << ui.texts();
    EXPECT_STREQ(model->lobby.public_address, "203.0.113.9");
    EXPECT_EQ(netplay.log.arguments_of("public_address").size(), 1u);
    const test::UiItem close = ui.item_labelled("Close", drawer());
    ASSERT_TRUE(close.found);
    ui.click(close.rect.GetCenter().x, close.rect.GetCenter().y);
    frames(3);
    EXPECT_EQ(model->modals.room_info, 0);
    EXPECT_FALSE(shows("LAN IP Address"));

    // A failing slot reads "Unavailable"; an online room shows its lobby server and relay instead.
    make();
    model->lobby.rom_dismissed = true; // a new model: the game prompt is not the point here
    launcher_model_set_view(model.get(), kViewLobby);
    netplay.answers["public_address"] = 0;
    model->lobby.np_lan_session = 1;
    model->modals.room_info = 1;
    frames(3);
    EXPECT_STREQ(model->lobby.public_address, "Unavailable");
    model->lobby.np_lan_session = 0;
    netplay.texts["relay_info"] = "relay.example via %s";
    netplay.answers["relay_info"] = 1;
    frames(2);
    EXPECT_TRUE(shows("Lobby Server")) << ui.texts();
    EXPECT_TRUE(shows("Match Relay"));
    EXPECT_TRUE(shows("relay.example via %s"));
}

TEST_F(LobbyPage, GameRomNeededAsksUntilTheGameIsChosenOrLater) {
    model->lobby.rom_dismissed = false;
    frames(3);
    EXPECT_TRUE(
        shows("Every player runs the match from their own copy of Netplay Game. Select your ROM so the "
              "match can start."))
        << ui.texts();
    const test::UiItem later = ui.item_labelled("Later", drawer());
    ASSERT_TRUE(later.found);
    ui.click(later.rect.GetCenter().x, later.rect.GetCenter().y);
    frames(3);
    EXPECT_TRUE(model->lobby.rom_dismissed);
    EXPECT_FALSE(shows("Every player runs the match"));
    // Ready clears the dismissal, so a later loss of the game asks again.
    model->rom_selected = 1;
    snprintf(model->rom_size_text, sizeof model->rom_size_text, "40 KB");
    frames(2);
    EXPECT_FALSE(model->lobby.rom_dismissed);
    model->rom_selected = 0;
    frames(3);
    EXPECT_TRUE(shows("Every player runs the match")) << ui.texts();
    // Leaving the room clears it too.
    model->lobby.rom_dismissed = true;
    EXPECT_EQ(np_debug_lan_command(model.get(), "leave"), 1);
    EXPECT_FALSE(model->lobby.rom_dismissed);
}

} // namespace
