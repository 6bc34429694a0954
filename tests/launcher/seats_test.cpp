// Seats, ports and input sources: the seats shown, the sources and their devices, the controller types, and
// the matching of the connected pads to the gamepad seats.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/model/launcher_seats.h"
#include "launcher/run/launcher_run.h"
#include "launcher/window/launcher_input.h"
#include "tests/support/fake_port.h"
#include "tests/support/launcher_model_holder.h"

namespace {

using Model = test::ModelHolder;

// A description with everything but the system name and player count zeroed, so optional features
// count as not offered. The name is kept as a pointer: pass a literal or a text that outlives the
// model.
ZorvatLauncherCGameInfo game_of(const char* system_name, int players = 4) {
    ZorvatLauncherCGameInfo game{};
    game.system_name = system_name;
    game.players = players;
    return game;
}
const char* const kNes = "NINTENDO ENTERTAINMENT SYSTEM";

// Builds a pad as a poll would report it. Texts too long for their field are cut and still
// terminated, and an empty identity stands for a pad that has none.
LauncherGamepadInfo pad(int instance, const char* name, const char* guid, const char* identity = "") {
    LauncherGamepadInfo info{};
    info.instance_id = instance;
    snprintf(info.name, sizeof info.name, "%s", name);
    snprintf(info.guid, sizeof info.guid, "%s", guid);
    snprintf(info.identity, sizeof info.identity, "%s", identity);
    return info;
}

// The remembered input of one seat. Sources in these tests are 0 none, 1 keyboard, 2 gamepad, 3
// mouse and 4 GunCon. The slot is the SDL instance plus 1, so 0 can mean that no pad is remembered
// while instance 0 stays usable.
struct Seat {
    int source = 0;
    const char* guid = "";
    const char* identity = "";
    const char* name = "";
    int slot = 0;
};

// -1 means the callback has not run, which a plain 0 could not show, as 0 is a real mask for a
// game with no seat ready.
int g_mask_seen = -1;
// The 7 has no meaning of its own: it lets the test see that the callback's result is handed back
// unchanged.
int remember_mask(void*, uint32_t mask) {
    g_mask_seen = static_cast<int>(mask);
    return 7;
}

TEST(LauncherSeatSync, MatchesConnectedPadsToGamepadSeats) {
    struct Case {
        const char* name;
        std::vector<Seat> seats;
        std::vector<LauncherGamepadInfo> pads;
        std::vector<int> instances; // per seat, -1 unmatched
        std::vector<std::string> labels;
        // Bit i stands for seat i. Gamepad seats set theirs when a pad is matched, and of two
        // keyboard seats the lower one counts.
        int mask;
    };
    // In the first case slot 5 means instance 4, the second pad named N, hence the label "N (2)":
    // the number is the pad's rank among those of one name, not its instance. In the last case
    // slot 1 points at instance 0, but that pad's identity is id1, so the seat goes to instance 6,
    // which carries id2. A GUID alone is enough when a single seat asks for it.
    const Case cases[] = {
        {.name = "two pads of one name are told apart by their rank",
         .seats = {{.source = 2, .guid = "A", .slot = 5}, {.source = 2, .guid = "A", .slot = 4}},
         .pads = {pad(3, "N", "A"), pad(4, "N", "A")},
         .instances = {4, 3},
         .labels = {"N (2)", "N (1)"},
         .mask = 0b11},
        {.name = "a single pad keeps its plain name",
         .seats = {{.source = 2, .guid = "A"}},
         .pads = {pad(3, "N", "A"), pad(4, "M", "B")},
         .instances = {3},
         .labels = {"N"},
         .mask = 0b1},
        {.name = "a manual seat whose instance left stays unmatched",
         .seats = {{.source = 2, .guid = "A", .identity = "manual", .name = "Saved", .slot = 9}},
         .pads = {pad(3, "N", "A")},
         .instances = {-1},
         .labels = {"Saved"},
         .mask = 0},
        {.name = "two seats of one GUID without slot or identity: neither",
         .seats = {{.source = 2, .guid = "A"}, {.source = 2, .guid = "A"}},
         .pads = {pad(3, "N", "A")},
         .instances = {-1, -1},
         .labels = {"Gamepad (choose device)", "Gamepad (choose device)"},
         .mask = 0},
        {.name = "one pad, two seats that remember it: the lower one wins",
         .seats = {{.source = 2, .guid = "A", .identity = "id", .slot = 4},
                   {.source = 2, .guid = "A", .identity = "id", .name = "Mine", .slot = 4}},
         .pads = {pad(3, "N", "A", "id")},
         .instances = {3, -1},
         .labels = {"N", "Mine"},
         .mask = 0b1},
        {.name = "keyboards on seats 0 and 2: bit 0 only",
         .seats = {{.source = 1}, {.source = 0}, {.source = 1}},
         .pads = {},
         .instances = {-1, -1, -1},
         .labels = {"", "", ""},
         .mask = 0b1},
        {.name = "a pad of instance 0 is a pad; an unmatched earlier seat does not take it",
         .seats = {{.source = 2, .guid = "Z", .identity = "manual", .slot = 7}, {.source = 2, .guid = "A"}},
         .pads = {pad(0, "First", "A")},
         .instances = {-1, 0},
         .labels = {"Gamepad (choose device)", "First"},
         .mask = 0b10},
        {.name = "an identity finds its pad when the remembered instance moved",
         .seats = {{.source = 2, .guid = "A", .identity = "id2", .slot = 1}},
         .pads = {pad(0, "N", "A", "id1"), pad(6, "N", "A", "id2")},
         .instances = {6},
         .labels = {"N (2)"},
         .mask = 0b1},
    };
    for (const Case& c : cases) {
        ZorvatLauncherCGameInfo game = game_of(kNes);
        Model model(game);
        model->missing_controller_cb = remember_mask;
        for (size_t i = 0; i < c.seats.size(); ++i) {
            ZorvatLauncherCSettings& s = model->settings;
            s.input_source[i] = c.seats[i].source;
            // The sizes are the widths of one seat's text in the settings; eight of them make the
            // 320, 520 and 512 bytes in the records test.
            snprintf(s.pad_guid[i], 40, "%s", c.seats[i].guid);
            snprintf(s.pad_identity[i], 65, "%s", c.seats[i].identity);
            snprintf(s.pad_name[i], 64, "%s", c.seats[i].name);
            s.pad_slot[i] = c.seats[i].slot;
        }
        launcher_model_sync_physical_sources(model.get(), c.pads.data(), static_cast<int>(c.pads.size()));
        for (size_t i = 0; i < c.seats.size(); ++i) {
            EXPECT_EQ(model->seat_pad_instance[i], c.instances[i]) << c.name << ", seat " << i;
            EXPECT_EQ(model->seat_labels[i], c.labels[i]) << c.name << ", seat " << i;
            // A match is written back to the settings, so the seat remembers the pad's present
            // instance. In the last case pad_slot goes from 1 to 7.
            if (c.instances[i] >= 0) {
                EXPECT_EQ(model->settings.pad_slot[i], c.instances[i] + 1) << c.name;
            }
        }
        // Cleared for each case, or a callback that didn't run would pass on the mask left by the
        // case before.
        g_mask_seen = -1;
        EXPECT_EQ(launcher_model_missing_controller(model.get()), 7) << c.name;
        EXPECT_EQ(g_mask_seen, c.mask) << c.name;
    }
}

// SDL numbers its joysticks from 0: the first pad this process opens is instance 0.
TEST(LauncherSeatSync, TheFirstVirtualPadIsMatchedAndCounted) {
    // Set before the subsystem starts, because this test has no focused window and SDL otherwise
    // holds back joystick events in the background.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Six axes and fifteen buttons cover SDL's standard controller, from A up to the right of the
    // D-pad.
    desc.naxes = 6;
    desc.nbuttons = 15;
    desc.name = "Virtual Pad";
    ASSERT_GE(SDL_JoystickAttachVirtualEx(&desc), 0) << SDL_GetError();
    LauncherGamepadInfo pads[kLauncherMaxPads];
    ASSERT_EQ(launcher_input_poll(pads, kLauncherMaxPads, 0), 1);
    // The checks below need instance 0, the value most easily mistaken for no pad. The test stops
    // here if an earlier one in this process already used that number.
    ASSERT_EQ(pads[0].instance_id, 0);

    Model model(game_of(kNes));
    launcher_model_set_physical_source(model.get(), 0, &pads[0]);
    EXPECT_EQ(model->settings.pad_slot[0], 1);
    EXPECT_STREQ(model->settings.pad_identity[0], "manual"); // a virtual pad has no identity
    launcher_model_sync_physical_sources(model.get(), pads, 1);
    EXPECT_EQ(model->seat_pad_instance[0], 0);
    EXPECT_STREQ(model->seat_labels[0], pads[0].name);
    model->missing_controller_cb = remember_mask;
    launcher_model_missing_controller(model.get());
    EXPECT_EQ(g_mask_seen, 0b1);

    launcher_input_shutdown();
    // Detaching a device moves the later ones down by one index, so the loop runs from the end.
    // For a real pad SDL refuses the call and the pad stays.
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
        SDL_JoystickDetachVirtual(i);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Saturn seats go through their own function, which looks at the remembered instance. Slot 6 means
// instance 5, which isn't connected, so seat 1 reads as disconnected although the pad of instance
// 2 is free.
TEST(LauncherSeatSync, SaturnSeatsFollowTheirRememberedInstance) {
    test::FakePort port("system = saturn\nplayers = 2");
    Model model(port.game);
    model->settings.input_source[0] = model->settings.input_source[1] = 2;
    model->settings.pad_slot[0] = 1; // instance 0
    model->settings.pad_slot[1] = 6;
    const LauncherGamepadInfo pads[] = {pad(0, "Zero", "A"), pad(2, "Two", "B")};
    launcher_loop_saturn_seats(model.get(), pads, 2);
    EXPECT_EQ(model->seat_pad_instance[0], 0);
    EXPECT_STREQ(model->seat_labels[0], "Zero");
    EXPECT_EQ(model->seat_pad_instance[1], -1);
    EXPECT_STREQ(model->seat_labels[1], "Gamepad disconnected");
}

int no_players(void*) {
    return 0;
}

TEST(LauncherSeats, RulesOfSeatsSourcesAndTypes) {
    // In each case run brings the model into a state and holds judges it. Many holds functions go
    // on to a second step and save the first result in a local, because that step overwrites what
    // was checked.
    struct Case {
        const char* name;
        ZorvatLauncherCGameInfo game;
        std::function<void(LauncherModel*)> run;
        std::function<bool(LauncherModel*)> holds;
    };
    // The ports are named variables because the references below point into them and must stay
    // valid until the last case has run.
    test::FakePort modes_port("system = nes\nplayers = 4\npad_modes_offered = 1\npad_mode_selectable = 1");
    test::FakePort ps1_port("system = psx\nplayers = 4\nmouse_port_offered = 1\nguncon_offered = 1");
    const ZorvatLauncherCGameInfo& modes = modes_port.game;
    const ZorvatLauncherCGameInfo& ps1 = ps1_port.game;
    ZorvatLauncherCGameInfo ps1_one = ps1;
    ps1_one.players = 1;
    // The mask has one bit per seat, so Solo fits seat 0 and Duo seats 0 and 1. A limit of 0 sets
    // no cap: with Duo the game's four seats are shown. The rows are static since the description
    // keeps a pointer to them.
    static const PortTypeRow kTypes[2] = {
        {.id = 7, .player_mask = 0b1, .player_limit = 1, .label = "Solo", .description = "", .art = nullptr},
        {.id = 8, .player_mask = 0b11, .player_limit = 0, .label = "Duo", .description = "", .art = nullptr},
    };
    ZorvatLauncherCGameInfo typed = game_of(kNes);
    typed.port_type_table = kTypes;
    typed.port_type_count = 2;
    // The mask is written in decimal: 10 is 0b1010, ports 1 and 3. Tab 0 therefore stands for port
    // 1, tab 1 for port 3, and tab 2 has no port and gives -1.
    test::FakePort tabs_port("system = nes\nplayers = 4\nport_mask = 10");
    const ZorvatLauncherCGameInfo& tabs = tabs_port.game;

    const Case cases[] = {
        {"a keyboard seat without profile modes refuses mode 1 and takes 2", modes,
         [](LauncherModel* m) {
             m->settings.input_source[0] = 1;
             // 5 is a marker outside the modes tried here, so a refused change can be told from
             // one that stored a value.
             m->settings.port_type[0] = 5;
             launcher_model_set_pad_mode(m, 0, 1);
         },
         [](LauncherModel* m) {
             bool refused = m->settings.port_type[0] == 5;
             launcher_model_set_pad_mode(m, 0, 2);
             return refused && m->settings.port_type[0] == 2;
         }},
        {"a gamepad seat clamps its mode; a negative one is Analog", modes,
         [](LauncherModel* m) {
             m->settings.input_source[1] = 2;
             launcher_model_set_pad_mode(m, 1, 9);
         },
         [](LauncherModel* m) {
             bool clamped = m->settings.port_type[1] == 2;
             launcher_model_set_pad_mode(m, 1, -4);
             return clamped && m->settings.port_type[1] == 1;
         }},
        {"cycling a gamepad seat gives None and keeps its GUID", game_of(kNes),
         [](LauncherModel* m) {
             // Instance 3 is stored as slot 4. Cycling to None keeps both slot and GUID, unlike
             // the later case where choosing the keyboard empties them.
             launcher_model_set_source(m, 1, 2, 3, "Pad", "G");
             launcher_model_cycle_player_src(m, 1);
         },
         [](LauncherModel* m) {
             return m->settings.input_source[1] == 0 && !strcmp(m->settings.pad_guid[1], "G") &&
                    m->settings.pad_slot[1] == 4;
         }},
        {"a source kind past the GunCon is refused", ps1,
         [](LauncherModel* m) {
             // The seat is first given the keyboard, so the refusal of 5 shows as a source that
             // stays 1 rather than one that falls back to None.
             launcher_model_set_source(m, 0, 1, -1, nullptr, nullptr);
             launcher_model_set_source(m, 0, 5, -1, nullptr, nullptr);
         },
         [](LauncherModel* m) { return m->settings.input_source[0] == 1 && m->seat_pointer_kind[0] == 0; }},
        {"a pointer kind the game does not offer is None, remembering nothing new", game_of(kNes),
         [](LauncherModel* m) { launcher_model_set_source(m, 0, 3, -1, nullptr, nullptr); },
         [](LauncherModel* m) { return m->settings.input_source[0] == 0 && m->seat_pointer_kind[0] == 0; }},
        {"clearing a seat leaves no pad: instance -1, slot 0", game_of(kNes),
         [](LauncherModel* m) {
             launcher_model_set_source(m, 2, 2, 0, "P\nad", "G");
             launcher_model_set_source(m, 2, 1, -1, nullptr, nullptr);
         },
         [](LauncherModel* m) {
             return m->seat_pad_instance[2] == -1 && m->settings.pad_slot[2] == 0 &&
                    !m->settings.pad_guid[2][0];
         }},
        {"a device name stays one line", game_of(kNes),
         [](LauncherModel* m) { launcher_model_set_source(m, 2, 2, 0, "P\nad\t1", "G"); },
         [](LauncherModel* m) {
             return !strcmp(m->settings.pad_name[2], "P ad 1") && !strcmp(m->seat_labels[2], "P ad 1");
         }},
        {"a PS1 game of four players shows two seats without the multitap", game_of("PLAYSTATION"), nullptr,
         [](LauncherModel* m) {
             bool two = launcher_model_visible_player_count(m) == 2;
             launcher_model_toggle_multitap(m);
             return two && launcher_model_visible_player_count(m) == 4;
         }},
        {"a player limit of 0 shows one seat", game_of(kNes),
         [](LauncherModel* m) { m->player_limit_cb = no_players; },
         [](LauncherModel* m) { return launcher_model_visible_player_count(m) == 1; }},
        {"a controller type with a limit caps the seats and is chosen at start", typed, nullptr,
         [](LauncherModel* m) {
             bool first = m->settings.port_type[0] == 7 && launcher_model_visible_player_count(m) == 1;
             // The last argument is a row of the type table, while the settings store that row's
             // id: row 1 becomes 8.
             launcher_model_set_port_type(m, 0, 1);
             bool second = m->settings.port_type[0] == 8 && launcher_model_visible_player_count(m) == 4 &&
                           !strcmp(launcher_model_port_type_label(m, 0), "Duo");
             launcher_model_set_port_type(m, 0, 0);
             const char* why = launcher_model_port_type_unavailable(m, 1, 0);
             return first && second && why && !strcmp(why, "This port is disabled.");
         }},
        {"tabs stand for the ports of the mask", tabs, nullptr,
         [](LauncherModel* m) {
             return launcher_model_player_tabs(m) == 2 && launcher_model_controller_port(m, 0) == 1 &&
                    launcher_model_controller_port(m, 1) == 3 && launcher_model_controller_port(m, 2) == -1;
         }},
        {"one pointer seat: the others hear who holds the mouse", ps1,
         [](LauncherModel* m) {
             // Without the multitap a PS1 game shows two seats, and seat 2, which takes the GunCon
             // here, would not be among them.
             m->settings.multitap = 1;
             launcher_model_set_source(m, 2, 4, -1, nullptr, nullptr);
         },
         [](LauncherModel* m) {
             PortTypeItem items[kPortTypeItemsMax];
             int count = launcher_model_player_port_types(m, 0, items, kPortTypeItemsMax);
             // The last entry is the GunCon. Seats count from 0 and the message from 1, so seat 2
             // is called Player 3. The holder itself still finds the pointer free, so it can keep
             // its choice.
             const char* why = launcher_model_port_type_unavailable(m, 0, count - 1);
             return count == 2 && items[1].pointer_kind == 4 && why &&
                    !strcmp(why, "Player 3's GunCon already uses the mouse.") &&
                    !launcher_model_pointer_free_for(m, 0) && launcher_model_pointer_free_for(m, 2);
         }},
        {"the one-player mouse pairing swaps the seats to move the mouse", ps1_one,
         [](LauncherModel* m) {
             // The pad begins in seat 0. Making the mouse the primary source puts the mouse on
             // port 1 and moves the pad, still instance 5, to seat 1. Choosing port 2 swaps them
             // back, and two seats are shown though the game has one player.
             launcher_model_set_source(m, 0, 2, 5, "Pad", "G");
             launcher_model_set_primary_source(m, 3, -1, nullptr, nullptr);
         },
         [](LauncherModel* m) {
             bool first = launcher_model_mouse_pair_port(m) == 1 && m->settings.input_source[1] == 2 &&
                          m->seat_pad_instance[1] == 5 && launcher_model_mouse_pair_pad_seat(m) == 1;
             launcher_model_set_mouse_pair_port(m, 2);
             return first && launcher_model_mouse_pair_port(m) == 2 &&
                    launcher_model_visible_player_count(m) == 2 && m->seat_pad_instance[0] == 5;
         }},
        {"labels of the sources", ps1,
         [](LauncherModel* m) {
             launcher_model_set_source(m, 0, 3, -1, nullptr, nullptr);
             // These seats are written straight into the settings, without a device name. A
             // gamepad seat then falls back to its GUID, and a value below 0 reads as None.
             m->settings.input_source[1] = 2;
             snprintf(m->settings.pad_guid[1], 40, "GUID");
             m->settings.input_source[2] = 4;
             m->settings.input_source[3] = -2;
         },
         [](LauncherModel* m) {
             return !strcmp(launcher_model_player_src_label(m, 0), "Mouse") &&
                    !strcmp(launcher_model_player_src_label(m, 1), "GUID") &&
                    !strcmp(launcher_model_player_src_label(m, 2), "Mouse") &&
                    !strcmp(launcher_model_player_src_label(m, 3), "None");
         }},
    };
    for (const Case& c : cases) {
        Model model(c.game);
        // Cases that need no preparation pass nullptr, and calling an empty std::function would
        // throw.
        if (c.run) c.run(model.get());
        EXPECT_TRUE(c.holds(model.get())) << c.name;
    }
}

} // namespace
