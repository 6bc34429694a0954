// The controller pages drawn offscreen and their numbers: the device lists of the player panel, its
// layout rules and status, the host controls, the configuration view's binding table with Auto Map All,
// the hidden camera box, the gyro meter, the host shortcuts and the Assist Tools view.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <imgui_internal.h>
#include <string>
#include <vector>

#include "launcher/bindings/launcher_binding_stores.h"
#include "launcher/bindings/launcher_binds.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/controllers/controllers.h"
#include "launcher/run/launcher_run.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/fake_port.h"
#include "tests/support/ui_fakes.h"
#include "tests/support/ui_harness.h"
#include "tests/support/virtual_pad.h"

namespace {

using test::FakePort;
using test::PortModel;

// The frame's pad list; `into` gives a model its count, as the frame loop's poll does.
struct Pads {
    // The list goes into the global g_pads from slot 0 on, so a later Pads object overwrites an
    // earlier one and nothing is put back at the end. An empty list writes nothing and leaves old
    // entries standing; the model's pad_count alone says how many are valid.
    explicit Pads(std::vector<LauncherGamepadInfo> list) : count(int(list.size())) {
        for (size_t i = 0; i < list.size(); ++i)
            g_pads[i] = list[i];
    }
    void into(LauncherModel* m) const { m->pad_count = count; }
    int count;
};

// Fields not set here, such as the gyro ones, start at zero, so a pad has no sensor unless a test
// gives it one. A name or GUID longer than its field is cut and still terminated.
LauncherGamepadInfo pad(int32_t instance, const char* name, const char* guid) {
    LauncherGamepadInfo p{};
    p.instance_id = instance;
    snprintf(p.name, sizeof p.name, "%s", name);
    snprintf(p.guid, sizeof p.guid, "%s", guid);
    return p;
}

// Flattens each list entry to one string so that a single comparison covers order, count and
// flags. The marks follow the label in a fixed order: " *" selected, " -" disabled, " ?" has a
// tooltip. A disabled second pad thus reads "Pad (2) -".
std::vector<std::string> labels(const LauncherModel* m, int player) {
    SourceItem items[kSourceItemsMax];
    const int n = player_source_items(m, player, items);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(std::string(items[i].label) + (items[i].selected ? " *" : "") +
                      (items[i].disabled ? " -" : "") + (items[i].tooltip ? " ?" : ""));
    return out;
}

// Two pads of the same name must be numbered, or left alike, as each console's page does it: "wii"
// numbers both, "nes" neither, the others only the second. Player 1's list also shows how the pad
// held by player 2 is treated: disabled, left as it is, or given a tooltip.
TEST(ControllerLists, TheDeviceListOfEachConsole) {
    // The first two share name and GUID and differ only in instance, which is what makes the
    // numbering and the holder's mark worth checking.
    Pads pads({pad(3, "Pad", "g1"), pad(5, "Pad", "g1"), pad(9, "Stick", "g2")});
    struct Case {
        const char* system;
        std::vector<std::string> player_1, player_2;
    };
    // Player 2 holds the pad of instance 5 in each.
    const Case cases[] = {
        {"wii", {"Pad (1)", "Pad (2) -", "Stick"}, {"Pad (1)", "Pad (2) *", "Stick"}},
        {"nes", {"Pad", "Pad", "Stick"}, {"Pad", "Pad *", "Stick"}},
        // Told apart by the instance while connected: the first "Pad" is nobody's, though its GUID matches.
        {"genesis", {"Pad", "Pad (2) -", "Stick"}, {"Pad", "Pad (2) *", "Stick"}},
        {"n64", {"Pad", "Pad (2) -", "Stick"}, {"Pad", "Pad (2) *", "Stick"}},
        {"snes", {"Pad", "Pad (2) ?", "Stick"}, {"Pad", "Pad (2) *", "Stick"}},
    };
    for (const Case& c : cases) {
        // A fresh port and model for each console keep one case's choice of pad out of the next.
        FakePort port(std::string("system = ") + c.system + "\nplayers = 2\n");
        PortModel model(port);
        LauncherModel* m = model.get();
        pads.into(m);
        // Seats count from 0, so seat 1 is player 2; source 2 is a gamepad, here the one with
        // instance 5.
        launcher_model_choose_source(m, 1, 2, 5, "Pad", "g1");
        EXPECT_EQ(labels(m, 0), c.player_1) << c.system;
        EXPECT_EQ(labels(m, 1), c.player_2) << c.system;
    }
}

// With no pads the Wii list is empty, and the status line has to be worked out from the seat's
// source and instance alone.
TEST(ControllerLists, NoPadAndTheStatusLine) {
    Pads none({});
    FakePort port("system = wii\nplayers = 2\n");
    PortModel model(port);
    LauncherModel* m = model.get();
    SourceItem items[kSourceItemsMax];
    EXPECT_EQ(player_source_items(m, 0, items), 0);
    struct Case {
        int source;
        int32_t instance;
        int player;
        const char* text;
    };
    // Columns are source, pad instance, seat and expected text. For a gamepad seat (source 2) the
    // instance decides: -1 means no pad, while 0 is a real instance and counts as connected.
    // Source 1 is connected without any pad.
    const Case cases[] = {{2, -1, 1, "disconnected"},
                          {2, 0, 1, "connected"},
                          {2, -1, 0, "disconnected"},
                          {0, -1, 1, "not assigned"},
                          {1, -1, 1, "connected"}};
    // One model serves all the cases, as each overwrites both fields the status is expected to
    // depend on.
    for (const Case& c : cases) {
        m->settings.input_source[c.player] = c.source;
        m->seat_pad_instance[c.player] = c.instance;
        EXPECT_STREQ(player_panel_status(m, c.player).text, c.text) << c.source << " " << c.instance;
    }
    FakePort nes("system = nes\n");
    PortModel nes_model(nes);
    nes_model->settings.input_source[0] = 2; // a NES gamepad seat is connected whether or not its pad is here
    EXPECT_STREQ(player_panel_status(nes_model.get(), 0).text, "connected");
}

// A card is wide from 480 pixels inclusive. Three type buttons in 300 pixels give up 8 of them to
// spacing, so each is 292 / 3, about 97.3 wide; a single button takes the full 300.
TEST(ControllerLists, CardAndButtonWidths) {
    EXPECT_TRUE(player_card_wide(480));
    EXPECT_FALSE(player_card_wide(479));
    EXPECT_FLOAT_EQ(player_type_button_width(300, 3), (300 - 8) / 3.0f);
    EXPECT_FLOAT_EQ(player_type_button_width(300, 1), 300);
}

// A host that answers with a set kind and records what it is asked to take.
struct Host {
    // These are static because the table's lambdas capture nothing, as function pointers require,
    // and can reach only static data. They keep their values between Host objects: the constructor
    // empties just the proposals, so a test sets the kind and the answer itself.
    static inline int kind = 0, accept = 1;
    static inline std::vector<int> proposed;
    ZorvatLauncherCHostControls table{};
    // Registers the table for as long as the object lives; the destructor sets the host controls
    // to null again, so later tests run without a host.
    Host() {
        proposed.clear();
        table.input_source_get = [](void*, HostInputChoice* c) {
            c->kind = kind;
            return 1;
        };
        table.input_source_set = [](void*, const HostInputChoice* c) {
            proposed.push_back(c->kind);
            return accept;
        };
        zorvat_launcher_set_host_controls(&table);
    }
    ~Host() { zorvat_launcher_set_host_controls(nullptr); }
};

// Steps through the kinds a host may report and checks the label, the live flag and the panel
// status that follow from each.
TEST(ControllerHost, KindsTheLabelAndWhetherThePadIsLive) {
    Pads none({});
    Host host;
    FakePort port("system = nes\n");
    PortModel model(port);
    // A host that reports kind 0 is asked once to take kind 1, and the label reads "Keyboard"
    // whether it accepts or refuses. The proposals are emptied each round, otherwise the second
    // would find two entries.
    for (int accept : {1, 0}) {
        Host::kind = 0;
        Host::accept = accept;
        Host::proposed.clear();
        EXPECT_STREQ(host_source_label(model.get()), "Keyboard");
        EXPECT_EQ(Host::proposed, std::vector<int>{1});
    }
    Host::accept = 1;
    Host::kind = 3;
    EXPECT_STREQ(host_source_label(model.get()), "None");
    EXPECT_FALSE(host_selected_pad_live(model.get()));
    Host::kind = 1;
    EXPECT_TRUE(host_selected_pad_live(model.get()));
    Host::kind = 4;
    EXPECT_STREQ(host_source_label(model.get()), "Selected controller");
    EXPECT_FALSE(host_selected_pad_live(model.get())); // its pad is not among the detected ones
    // Without a host, a fresh one-player NES port reads "not assigned"; here the host's kind 1
    // makes it "connected".
    Host::kind = 1;
    EXPECT_STREQ(player_panel_status(model.get(), 0).text, "connected");
}

// The output runs against the turn rate and grows with the sensitivity: rate 2 x 1.5 = 3 gives
// -384, which is -128 for each unit. At that factor a rate of -100 would give 19200, but the
// result is held at 1536.
TEST(ControllerGyro, TheMetersNumbers) {
    FakePort port("system = nes\n");
    PortModel model(port);
    LauncherModel* m = model.get();
    LauncherGamepadInfo pads[2] = {pad(2, "Plain", "g2"), pad(4, "Motion", "g4")};
    pads[1].gyro_valid = 1;
    pads[1].gyro_rate = 2;
    // No seat has chosen a gamepad yet, so even the pad with a sensor in the list isn't picked up.
    EXPECT_STREQ(gyro_reading(m, pads, 2).caption, "No gyro controller detected");
    m->settings.input_source[0] = 2;
    m->seat_pad_instance[0] = 4;
    m->settings.gyro_sensitivity = 1.5f;
    GyroReading r = gyro_reading(m, pads, 2);
    EXPECT_STREQ(r.caption, "Motion");
    EXPECT_FLOAT_EQ(r.output, -384);
    pads[1].gyro_rate = -100;
    EXPECT_FLOAT_EQ(gyro_reading(m, pads, 2).output, 1536);
    m->seat_pad_instance[0] = -1; // no pad this pass: found by its GUID
    // The GUID leads to the first pad, which has no sensor, so the caption changes and the output
    // falls back to 0.
    snprintf(m->settings.pad_guid[0], sizeof m->settings.pad_guid[0], "g2");
    r = gyro_reading(m, pads, 2);
    EXPECT_STREQ(r.caption, "Selected controller has no gyro sensor");
    EXPECT_EQ(r.output, 0);
}

// The pages as the router draws them, in a window filling the display.
struct Page {
    // Declared first, so the harness is built before the other members and destroyed after them,
    // by which time the destructor's body has already cleared g_th.
    test::UiHarness ui;
    LauncherTheme theme{};
    LauncherModel* m;
    // The page to draw. The closure from draw() reads it anew each frame, so a test can swap in
    // another page and go on with the same window and model.
    std::function<void(LauncherModel*, const LauncherTheme*)> body = draw_controller_config_view;
    // Points the global g_th at this object's own theme, so the page must outlive its drawing, and
    // two pages at once would share the later one's theme.
    explicit Page(LauncherModel* model, int width = 1100)
        : ui(test::UiMode::Offscreen, width, 900), m(model) {
        // The NES theme is used whatever system the port names, so the SNES and PS1 screenshots
        // have its colours too.
        launcher_theme_for_game(&theme, "nes");
        g_th = &theme;
    }
    ~Page() { g_th = nullptr; }
    // The closure holds this object's address and must not outlive it.
    std::function<void()> draw() {
        return [this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
            // The tab test finds this window by the name "Body", and item ids are hashed from the
            // window's own id, so a new name has to be changed there as well.
            ImGui::Begin("Body", nullptr, ImGuiWindowFlags_NoDecoration);
            body(m, &theme);
            ImGui::End();
        };
    }
    // A case-sensitive substring search in the texts the harness collected, so draw a frame after
    // a change before asking. A longer text counts as a match: "Auto Map" would be found in "Auto
    // Map All".
    bool shows(const std::string& text) { return ui.texts().find(text) != std::string::npos; }
    // ImGui names a child window after its parent, a slash, its own name, an underscore and a hex
    // id. A part such as "/cfg_binds_" therefore finds it without knowing the id.
    static ImGuiWindow* child(const char* part) { return test::drawn_window(part); }
    // The rectangle of the item `id` in window `w`, found through the navigation focus as the harness does.
    bool rect_of(ImGuiWindow* w, ImGuiID id, ImRect* rect) {
        // Focus is put on the id before the frame is drawn; when the item is submitted in that
        // frame, ImGui marks the id alive and notes its rectangle in the window.
        ImGui::SetFocusID(id, w);
        // Keeps ImGui's focus outline from being drawn over the page.
        GImGui->NavDisableHighlight = true;
        ui.frame(draw());
        // An id that no item used in this frame is not alive, and the stored rectangle would
        // belong to something else. This is how a wrong label or row turns into false.
        if (GImGui->NavId != id || !GImGui->NavIdIsAlive) return false;
        // The stored rectangle is relative to the start of the window's content, while clicks need
        // display coordinates, so that origin is added back.
        const ImRect& r = w->NavRectRel[0];
        const ImVec2 o = w->DC.CursorStartPos;
        *rect = ImRect(r.Min.x + o.x, r.Min.y + o.y, r.Max.x + o.x, r.Max.y + o.y);
        return true;
    }
    // A binding button: table "binds" of box "cfg_binds", under the row's id.
    bool click_binding(int row, const std::string& label) {
        // Many rows can read "(unbound)", so the label alone can't pick one; the id is rebuilt
        // step by step instead, as window, table, row and label.
        ImGuiWindow* w = child("/cfg_binds_");
        if (!w) return false;
        const ImGuiID table = ImHashStr("binds", 0, w->ID);
        // ImGui's PushID hashes the bytes of an int, so the row has to be an int here too; another
        // width would give another id.
        const ImGuiID seed = ImHashData(&row, sizeof row, table);
        ImRect r;
        // The visible text is part of the hash, so the caller must pass what the button reads now.
        // Once row 5 is bound to K, "(unbound)##b0" no longer finds it and "K##b0" does.
        if (!rect_of(w, ImHashStr(label.c_str(), 0, seed), &r)) return false;
        ui.click(r.GetCenter().x, r.GetCenter().y);
        // The page acts on input only while it is drawn, so these frames let the click take effect
        // and the new state show.
        ui.frames(3, draw());
        return true;
    }
    // Searches by label alone, which suits buttons whose label appears once on the page; binding
    // buttons go through click_binding.
    bool click(const std::string& label) {
        const test::UiItem item = ui.item_labelled(label, draw());
        if (!item.found) return false;
        ui.click(item.rect.GetCenter().x, item.rect.GetCenter().y);
        ui.frames(3, draw());
        return true;
    }
    // What the frame loop does with a key while a capture is armed.
    void press(SDL_Scancode scancode) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = scancode;
        // Escape has a keycode of its own that the scancode macro doesn't yield, so it is set by
        // hand. For letters the macro's value isn't the usual letter keycode either; the scancode
        // is what the bindings store.
        e.key.keysym.sym = scancode == SDL_SCANCODE_ESCAPE ? SDLK_ESCAPE : SDL_SCANCODE_TO_KEYCODE(scancode);
        // The capture has first claim on the key, and only a key it declines goes on to ImGui. An
        // Escape that cancels a capture is thus not also seen by the page.
        if (!try_capture(m, &e)) ui.key(scancode);
        ui.frames(1, draw());
    }
    // Does nothing unless the variable is set, so a normal run writes no pictures; when it is set,
    // one more frame is drawn.
    void shot(const char* name) {
        if (const char* dir = getenv("CONTROLLER_TEST_SHOTS"))
            test::UiHarness::write_png(ui.frame_and_capture(draw()), std::string(dir) + "/" + name);
    }
};

// Each shortcut row is name, default key and default pad code. The reset test counts on these
// values: key 43 in row 1 and pad code 0 in row 2.
const char* const kNesPort = "system = nes\nbindings_in_settings = 1\n"
                             "assist = Menu | 41 | 0\nassist = Fast-forward (hold) | 43 | 0\n"
                             "assist = Screenshot | 69 | 0\nassist = Fullscreen | 68 | 0\n";

// Follows one row through the capture: click, prompt, key, new label. A second capture is then
// cancelled to show that the old key stays.
TEST(ControllerView, ClickingARowAndPressingAKeyBindsItWhereThePlayerSeesIt) {
    Pads none({});
    FakePort port(kNesPort);
    PortModel model(port);
    Page page(model.get());
    ASSERT_TRUE(page.ui.ok()) << page.ui.error();
    page.ui.frames(3, page.draw());
    EXPECT_TRUE(page.shows("INPUT BINDINGS - PLAYER 1")) << page.ui.texts();
    EXPECT_TRUE(page.shows("HOST SHORTCUTS"));
    EXPECT_TRUE(page.shows("(keyboard and controller)"));
    EXPECT_FALSE(page.shows("FAST FORWARD"));
    ASSERT_TRUE(page.click_binding(5, "(unbound)##b0"));
    EXPECT_TRUE(model->capturing && model->capture_row == 5) << page.ui.texts();
    EXPECT_TRUE(page.shows("[ press a key... ]"));
    EXPECT_TRUE(page.shows("Listening... (Esc cancels, Backspace unbinds)"));
    page.press(SDL_SCANCODE_K);
    EXPECT_EQ(model->settings.key_bindings[0][5], SDL_SCANCODE_K);
    ASSERT_TRUE(page.click_binding(5, "K##b0")); // the button now reads K
    page.press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(model->capturing);
    EXPECT_EQ(model->settings.key_bindings[0][5], SDL_SCANCODE_K);
    page.shot("keyboard_seat.png");
    // A gamepad seat's table shows pad inputs.
    model->settings.input_source[0] = 2;
    // Pad input 1 is expected to read "a". The lookup further down hashes "a##b0" for row 4, so it
    // finds the button only if the table has changed from keys to pad inputs.
    model->settings.pad_bindings[0][4] = 1;
    page.ui.frames(2, page.draw());
    ImRect r;
    ImGuiWindow* w = Page::child("/cfg_binds_");
    ASSERT_NE(w, nullptr);
    const int row = 4;
    EXPECT_TRUE(page.rect_of(
        w, ImHashStr("a##b0", 0, ImHashData(&row, sizeof row, ImHashStr("binds", 0, w->ID))), &r));
    page.shot("gamepad_seat.png");
}

// Runs the automatic mapping to its end once, then starts it again and leaves the page midway.
TEST(ControllerView, AutoMapAllVisitsTheRowsInOrderAndALeftCaptureBindsNothing) {
    Pads none({});
    FakePort port(kNesPort);
    PortModel model(port);
    LauncherModel* m = model.get();
    Page page(m);
    page.ui.frames(2, page.draw());
    ASSERT_TRUE(page.click("Auto Map All"));
    // One key for each of the eight rows, in the order the rows are armed.
    const SDL_Scancode keys[8] = {SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_A, SDL_SCANCODE_D,
                                  SDL_SCANCODE_J, SDL_SCANCODE_K, SDL_SCANCODE_N, SDL_SCANCODE_M};
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(m->capturing) << i;
        EXPECT_EQ(m->capture_row, i);
        // The prompt counts from 1, so row index 2 reads "3/8".
        if (i == 2) {
            page.ui.frames(1, page.draw());
            EXPECT_TRUE(page.shows("Auto Map 3/8 - press Left")) << page.ui.texts();
            page.shot("auto_map.png");
        }
        page.press(keys[i]);
        page.ui.frames(1, page.draw());
    }
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(m->settings.key_bindings[0][i], keys[i]) << i;
    EXPECT_FALSE(m->capturing);
    EXPECT_TRUE(page.shows("Auto Map All"));
    // Leaving the page for home while a row is armed: the capture ends and the next key binds nothing.
    ASSERT_TRUE(page.click("Auto Map All"));
    ASSERT_TRUE(m->capturing);
    // The first call is made with the controller view current, so the second one sees a change of
    // view away from it.
    m->view = kViewController;
    launcher_capture_follow_view(m);
    m->view = kViewDashboard;
    launcher_capture_follow_view(m);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_Q;
    // The key must be declined, and row 0 keeps the W from the completed run.
    EXPECT_FALSE(try_capture(m, &e));
    EXPECT_EQ(m->settings.key_bindings[0][0], SDL_SCANCODE_W);
    // The second run was abandoned with rows still to come, so its state is emptied.
    controller_auto_map(m) = LauncherAutoMap{};
}

// The SNES pad's rows stand in a 3 x 4 grid: directions, face buttons, shoulders with Start and Select, one
// column each; Auto Map All walks the grid row by row.
TEST(ControllerView, TheSnesRowsStandInTheirGrid) {
    Pads none({});
    FakePort port("system = snes\nbindings_in_settings = 1\n");
    PortModel model(port);
    LauncherModel* m = model.get();
    Page page(m);
    page.ui.frames(2, page.draw());
    ASSERT_TRUE(page.click("Auto Map All"));
    std::vector<int> rows;
    // The loop also ends when nothing is armed any more, so a mapping that stops early gives a
    // shorter list and a failed comparison.
    for (int i = 0; i < 12 && m->capturing; ++i) {
        rows.push_back(m->capture_row);
        // Letter scancodes are consecutive, so the twelve rows get twelve different keys, A to L.
        page.press(SDL_Scancode(SDL_SCANCODE_A + i));
        page.ui.frames(1, page.draw());
    }
    // Each column holds four consecutive rows, so line r of column c is row r + 4c. The first line
    // is 0, 4, 8, the second 1, 5, 9, and the last 3, 7, 11.
    EXPECT_EQ(rows, (std::vector<int>{0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11}));
    page.shot("snes_grid.png");
}

// A provider with one enabled feature that drives the 3D camera.
int one_feature(void*) {
    return 1;
}
// Answers the same for any index, which is enough as the provider reports a single feature. The
// record is emptied first, so only the two flags below are set.
int camera_feature(void*, int, ZorvatLauncherCModFeature* out) {
    *out = {};
    out->enabled = 1;
    out->camera_controls = 1;
    return 1;
}

// The same camera feature is offered in both rounds; the box appears only when the bindings are
// not kept in the settings record.
TEST(ControllerView, TheCameraBoxOnlyWhereCameraKeysHaveAStore) {
    Pads none({});
    ZorvatLauncherCModProvider provider{};
    provider.feature_count = one_feature;
    provider.feature_get = camera_feature;
    for (int in_settings : {1, 0}) {
        FakePort port("system = nes\nbindings_in_settings = " + std::to_string(in_settings) + "\n");
        port.game.mod_provider = &provider;
        PortModel model(port);
        Page page(model.get());
        page.ui.frames(2, page.draw());
        EXPECT_EQ(page.shows("Reset Camera Bindings"), in_settings == 0) << in_settings;
    }
}

// Device options from a mod: each box holds the options aimed at the seat's controller type, under its
// device's name; an option that is no device option never shows here.
TEST(ControllerView, DeviceOptionsShowForTheSeatsControllerTypeUnderTheirDevice) {
    // An option has to be marked as filtered by type and then match the seat's controller type.
    // Options that pass are grouped by device name, and an empty name still gets a box of its own.
    Pads none({});
    test::FakeModProvider fake;
    ZorvatLauncherCModFeature feature{};
    snprintf(feature.package_id, sizeof feature.package_id, "pk");
    snprintf(feature.feature_id, sizeof feature.feature_id, "f");
    feature.enabled = 1;
    struct Row {
        const char* label;
        uint8_t filtered;
        int32_t pointer_kind, pad_mode;
        const char* device;
    };
    // Columns are label, filtered flag, pointer kind, pad mode and device. Mode 0 fits either pad
    // type tested, and mode 2 only a seat of type 2. The plain option fails on its flag and the
    // gun option on its pointer kind, so neither shows in either case.
    const Row rows[] = {{"Plain option", 0, 0, 0, "Rumble"},
                        {"Any pad option", 1, 0, 0, "Rumble"},
                        {"Mode two option", 1, 0, 2, "Analog stick"},
                        {"Gun option", 1, 4, 0, "Light gun"},
                        {"Unnamed device option", 1, 0, 2, ""}};
    for (const Row& r : rows) {
        ZorvatLauncherCModOption o{};
        // The id comes from the number of options stored so far, giving o0, o1 and so on without
        // repeats.
        snprintf(o.option_id, sizeof o.option_id, "o%zu", fake.options["f"].size());
        snprintf(o.label, sizeof o.label, "%s", r.label);
        o.filtered_by_type = r.filtered;
        o.pointer_kind = r.pointer_kind;
        o.pad_mode = r.pad_mode;
        snprintf(o.device, sizeof o.device, "%s", r.device);
        fake.options["f"].push_back(o);
    }
    feature.option_count = int(fake.options["f"].size());
    fake.features.push_back(feature);
    FakePort port(kNesPort);
    port.game.mod_provider = &fake.table;
    PortModel model(port);
    LauncherModel* m = model.get();
    Page page(m);
    // The boxes drawn this frame: one child window per device name.
    auto boxes = [] {
        // ImGui keeps windows of earlier frames in its list. Without the Active check, the second
        // case would still count the boxes drawn for the first.
        int count = 0;
        for (ImGuiWindow* w : GImGui->Windows)
            if (w->Active && strstr(w->Name, "/cfg_device_")) ++count;
        return count;
    };
    struct Case {
        int32_t pad_mode;
        int boxes;
        std::vector<const char*> shown, hidden;
    };
    // Type 2 lets three options through, with the devices "Rumble", "Analog stick" and the empty
    // name, hence three boxes. Type 1 leaves only "Any pad option", hence one.
    const Case cases[] = {
        {2,
         3,
         {"Any pad option", "Mode two option", "Unnamed device option"},
         {"Plain option", "Gun option"}},
        {1,
         1,
         {"Any pad option"},
         {"Plain option", "Mode two option", "Gun option", "Unnamed device option"}},
    };
    for (const Case& c : cases) {
        m->settings.port_type[0] = c.pad_mode;
        page.ui.frames(2, page.draw());
        EXPECT_EQ(boxes(), c.boxes) << c.pad_mode;
        for (const char* text : c.shown)
            EXPECT_TRUE(page.shows(text)) << c.pad_mode << " " << text << "\n" << page.ui.texts();
        for (const char* text : c.hidden)
            EXPECT_FALSE(page.shows(text)) << c.pad_mode << " " << text;
    }
    page.shot("device_options.png");
}

TEST(ControllerAssist, PadTextsTheHiddenColumnAndTheHint) {
    // A single-button shortcut is written with Select in front, since it fires with Select held; a
    // chord lists its own buttons. The rest follows the pad column as Player 1 goes from no
    // gamepad, to one that is missing, to one that is connected.
    FakePort port("system = psx\nassist = Menu | 41 | 4\nassist = Chord | 0 | 1024\n");
    PortModel model(port);
    LauncherModel* m = model.get();
    char text[128];
    assist_pad_text(m, 0, text, sizeof text);
    EXPECT_STREQ(text, "select + y");
    assist_pad_text(m, 1, text, sizeof text);
    EXPECT_STREQ(text, "y + select");
    Page page(m);
    Pads none({});
    m->settings.input_source[0] = 1;
    EXPECT_FALSE(assist_pad_column_available(m));
    page.ui.frames(2, page.draw());
    EXPECT_TRUE(page.shows("Controller shortcuts hidden: set Player 1's input source to a gamepad."))
        << page.ui.texts();
    m->settings.input_source[0] = 2;
    snprintf(m->settings.pad_guid[0], sizeof m->settings.pad_guid[0], "g7");
    page.ui.frames(2, page.draw());
    EXPECT_TRUE(page.shows("Controller shortcuts hidden: Player 1's gamepad is not connected."));
    // The seat holds only the GUID "g7", so the column becomes available because a listed pad has
    // the same GUID.
    Pads plugged({pad(7, "Pad", "g7")});
    plugged.into(m);
    EXPECT_TRUE(assist_pad_column_available(m));
    page.ui.frames(2, page.draw());
    EXPECT_TRUE(page.shows("Single-button shortcuts fire with Select held"));
    // This replaces the one single-button shortcut, and the other row is already a chord.
    m->settings.shortcut_pads[0] = 1024; // chords alone bring no hint
    page.ui.frames(2, page.draw());
    EXPECT_FALSE(page.shows("Single-button shortcuts fire with Select held"));
}

// One key and one pad code are changed in different rows, and a single click has to bring both
// back to the port's defaults.
TEST(ControllerAssist, ResetHostShortcutsRestoresKeysAndPads) {
    Pads none({});
    FakePort port(kNesPort);
    PortModel model(port);
    LauncherModel* m = model.get();
    m->settings.shortcut_keys[1] = 5;
    m->settings.shortcut_pads[2] = 7;
    m->assist_locked_mask = 1u << 3; // the editor form, with "See Hotkeys" on row 3
    Page page(m);
    page.ui.frames(2, page.draw());
    EXPECT_TRUE(page.shows("See Hotkeys")) << page.ui.texts();
    ASSERT_TRUE(page.click("Reset Host Shortcuts"));
    EXPECT_EQ(m->settings.shortcut_keys[1], 43);
    EXPECT_EQ(m->settings.shortcut_pads[2], 0);
}

TEST(ControllerAssist, FastForwardSpeedsAndTheAssistToolsView) {
    Pads none({});
    // The port's table points at these two locals, so the checks can read what the page wrote
    // directly.
    int32_t speed = 20, toggle = 0;
    // With a scale of 10 the speed is stored in tenths: 20 means 2x, and the limits 10 and 50 mean
    // 1x and 5x.
    ZorvatLauncherCAssistTools tools{.note = nullptr,
                                     .fast_forward_min = 10,
                                     .fast_forward_max = 50,
                                     .fast_forward_scale = 10,
                                     .fast_forward_speed = &speed,
                                     .fast_forward_toggle = &toggle};
    FakePort port(kNesPort);
    port.game.assist_table = &tools;
    PortModel model(port);
    LauncherModel* m = model.get();
    const AssistOffer offer = assist_offer(m);
    // 7.3 would be 73 and is held at the upper limit of 50. The NaN below leaves the speed as it
    // was, and 2.26 becomes 22.6, rounded to 23.
    assist_set_fast_forward(offer, 7.3);
    EXPECT_EQ(speed, 50);
    assist_set_fast_forward(offer, NAN);
    EXPECT_EQ(speed, 50);
    assist_set_fast_forward(offer, 2.26);
    EXPECT_EQ(speed, 23);
    Page page(m);
    page.ui.frames(2, page.draw());
    EXPECT_TRUE(page.shows("FAST FORWARD")) << page.ui.texts();
    ASSERT_TRUE(page.click("3x"));
    EXPECT_EQ(speed, 30);
    page.shot("fast_forward.png");
    // A port counting whole speeds: the integer slider in the Assist Tools view, no block in the controller
    // view.
    tools = {
        .fast_forward_min = 2, .fast_forward_max = 8, .fast_forward_scale = 1, .fast_forward_speed = &speed};
    // The table was refilled in place and the port still holds its address, so these frames
    // already see the new limits. Members not named in the new value are zero or null.
    page.ui.frames(2, page.draw());
    EXPECT_FALSE(page.shows("FAST FORWARD"));
    page.body = draw_assist_tools;
    page.ui.frames(2, page.draw());
    EXPECT_TRUE(page.shows("FAST-FORWARD SPEED")) << page.ui.texts();
    EXPECT_TRUE(page.shows("HOST SHORTCUTS"));
    ASSERT_TRUE(page.click("Enable Assist Tools / Cheats"));
    EXPECT_EQ(m->settings.assist_tools, 1);
    page.shot("assist_tools.png");
}

// "Player 1" is the text a tab would show, so its absence stands for the missing tabs; the search
// minds case.
TEST(ControllerPanel, OnePlayerHasNoTabsAndConfigureOpensItsView) {
    Pads none({});
    FakePort port("system = nes\nplayers = 1\n");
    PortModel model(port);
    LauncherModel* m = model.get();
    Page page(m);
    page.body = panel_controller_draw;
    page.ui.frames(2, page.draw());
    EXPECT_FALSE(page.shows("Player 1"));
    EXPECT_TRUE(page.shows("not assigned")) << page.ui.texts();
    page.shot("panel.png");
    ImGuiWindow* w = Page::child("/player0_");
    ASSERT_NE(w, nullptr);
    ImRect r;
    const int seat = 0;
    // The button's id is hashed under the seat number inside the player's child window, so both
    // are needed to rebuild it.
    ASSERT_TRUE(page.rect_of(w, ImHashStr("Configure", 0, ImHashData(&seat, sizeof seat, w->ID)), &r));
    page.ui.click(r.GetCenter().x, r.GetCenter().y);
    page.ui.frames(2, page.draw());
    EXPECT_EQ(m->view, kViewController);
    EXPECT_EQ(m->config_player, 0);
}

TEST(ControllerPanel, TwoPlayersShowTabsWithLiveMarks) {
    Pads pads({pad(1, "Pad", "g1")});
    FakePort port("system = nes\nplayers = 2\n");
    PortModel model(port);
    LauncherModel* m = model.get();
    pads.into(m);
    // Source 1 makes player 2 connected without a pad, which the status check after the tab change
    // relies on.
    m->settings.input_source[1] = 1;
    Page page(m);
    page.body = panel_controller_draw;
    page.ui.frames(2, page.draw());
    EXPECT_NE(Page::child("/player0_"), nullptr);
    // Player 2's tab: the second of the row.
    ImGuiWindow* body = ImGui::FindWindowByName("Body");
    ASSERT_NE(body, nullptr);
    // The tabs share the label "##tab" and differ only in the index pushed before it, so index 1
    // picks the second.
    const int tab = 1;
    ImRect r;
    ASSERT_TRUE(page.rect_of(
        body, ImHashStr("##tab", 0, ImHashData(&tab, sizeof tab, ImHashStr("player_tabs", 0, body->ID))),
        &r));
    page.ui.click(r.GetCenter().x, r.GetCenter().y);
    page.ui.frames(3, page.draw());
    EXPECT_EQ(launcher_model_player_tab(m), 1);
    EXPECT_NE(Page::child("/player1_"), nullptr);
    EXPECT_TRUE(page.shows("connected")) << page.ui.texts();
    page.shot("two_players.png");
}

// 1.86 has no gamepad keys: the shoulders are read from SDL, once per press.
TEST(ControllerPanel, TheShouldersStepThroughTheTabsOncePerPress) {
    // SDL drops joystick input while the program has no focused window, and this page is drawn
    // offscreen.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    ASSERT_GE(attach_virtual_pad(), 0) << SDL_GetError();
    // The poll fills g_pads itself, and the virtual pad is expected to be the only one in it.
    const int polled = launcher_input_poll(g_pads, kLauncherMaxPads, 0);
    ASSERT_EQ(polled, 1);
    // SDL finds a joystick by instance only while it is open, so this has to come after the poll.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(g_pads[0].instance_id);
    FakePort port("system = nes\nplayers = 3\n");
    PortModel model(port);
    LauncherModel* m = model.get();
    m->pad_count = polled;
    Page page(m);
    page.body = panel_controller_draw;
    page.ui.frames(2, page.draw());
    // Sets the button, lets SDL update its controller state and then draws two frames. Two are
    // needed to show that a button held from one frame to the next is not counted twice.
    auto hold = [&](int button, bool down) {
        SDL_JoystickSetVirtualButton(joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
        SDL_GameControllerUpdate();
        page.ui.frames(2, page.draw());
    };
    constexpr int kLeft = SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kRight = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    hold(kRight, true); // held over two frames: one step
    EXPECT_EQ(launcher_model_player_tab(m), 1);
    hold(kRight, false);
    hold(kRight, true);
    hold(kRight, false);
    EXPECT_EQ(launcher_model_player_tab(m), 2);
    hold(kRight, true); // the last tab wraps to the first
    hold(kRight, false);
    EXPECT_EQ(launcher_model_player_tab(m), 0);
    // From the first tab the left shoulder wraps back to the last, index 2 of three.
    hold(kLeft, true);
    hold(kLeft, false);
    EXPECT_EQ(launcher_model_player_tab(m), 2);
    hold(SDL_CONTROLLER_BUTTON_X, true); // with the left face button held the shoulders do nothing
    hold(kRight, true);
    EXPECT_EQ(launcher_model_player_tab(m), 2);
    // Taken down in the reverse of the setup: launcher input, virtual pads, SDL subsystem. The
    // detach loop runs from the highest index down because removing a device shifts the ones after
    // it.
    launcher_input_shutdown();
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
        if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The PS1 key table over a store that records what it is handed.
std::vector<std::string> g_psx_keys;
// Writes each call as "player action slot code", so a whole sequence of writes can be compared as
// strings.
void record_psx_key(const char*, int player, int action, int slot, int32_t code) {
    g_psx_keys.push_back(std::to_string(player) + " " + std::to_string(action) + " " + std::to_string(slot) +
                         " " + std::to_string(code));
}

TEST(ControllerView, ThePs1KeyTableNamesDuplicatesAndClearsWithTheRightButton) {
    Pads none({});
    // A copy of the file stores with only the two PS1 key functions replaced; the other entries
    // stay as they are.
    LauncherBindingStores stores = kLauncherFileStores;
    stores.psx_set_slot = record_psx_key;
    stores.psx_get_slot = [](const char*, int, int, int) { return 0; };
    launcher_binding_stores_use(&stores);
    g_psx_keys.clear();
    FakePort port("system = psx\n");
    PortModel model(port);
    LauncherModel* m = model.get();
    // The button ids are hashed from these texts, so both slots of every row are given a known one
    // first.
    for (int row = 0; row < 24; ++row) {
        snprintf(m->key_texts[0][row], 32, "(unbound)");
        snprintf(m->key2_texts[0][row], 32, "(unbound)");
    }
    snprintf(m->key_texts[0][4], 32, "K");  // Triangle
    // The same key now stands in different rows and different slots, so the duplicate search has
    // to look across both.
    snprintf(m->key2_texts[0][6], 32, "K"); // Cross, second slot
    Page page(m, 1400);                     // wide enough for the three columns
    page.ui.frames(2, page.draw());
    ImGuiWindow* w = Page::child("/cfg_binds_");
    ASSERT_NE(w, nullptr);
    auto button = [&](int row, const char* label, ImRect* r) {
        const ImGuiID table = ImHashStr("psx_key_binds", 0, w->ID);
        return page.rect_of(w, ImHashStr(label, 0, ImHashData(&row, sizeof row, table)), r);
    };
    ImRect triangle, unbound;
    ASSERT_TRUE(button(4, "K##k0", &triangle));
    page.ui.move(triangle.GetCenter().x, triangle.GetCenter().y);
    page.ui.frames(3, page.draw());
    // The tooltip (a window that ends inside ImGui, so its text is not logged) names the other place.
    EXPECT_NE(ImGui::FindWindowByName("##Tooltip_00"), nullptr);
    char others[160];
    // The place asked about is left out of the answer: row 4, first slot, names only Cross, and
    // row 6, second slot, names only Triangle.
    psx_key_also_bound(m, 0, 4, 0, "K", others, sizeof others);
    EXPECT_STREQ(others, "Cross");
    psx_key_also_bound(m, 0, 6, 1, "K", others, sizeof others);
    EXPECT_STREQ(others, "Triangle");
    page.shot("psx_keys.png");
    // Right-click clears a bound slot and does nothing on an unbound one.
    ASSERT_TRUE(button(5, "(unbound)##k0", &unbound));
    // Button 3 is the right one. The unbound slot is clicked first, while the record is still
    // empty, so any write it caused would show.
    page.ui.click(unbound.GetCenter().x, unbound.GetCenter().y, 3);
    page.ui.frames(3, page.draw());
    EXPECT_TRUE(g_psx_keys.empty());
    page.ui.click(triangle.GetCenter().x, triangle.GetCenter().y, 3);
    page.ui.frames(3, page.draw());
    // One write only: player 0, action 4, slot 0, code 0. The K in Cross's second slot is not
    // touched.
    EXPECT_EQ(g_psx_keys, std::vector<std::string>{"0 4 0 0"});
    // The stores are a local of this test, so they must be let go before it returns.
    launcher_binding_stores_use(nullptr);
}

// The view router finds the configuration view through the profile's panel list, which the lookup walks to
// its null entry.
TEST(ControllerView, EveryProfilesPanelListsEndWithNull) {
    // The entry at index count lies just past the last counted panel and must be null; without it,
    // a walk that looks for the null would run off the list.
    for (int i = 0; i < launcher_system_profile_count(); ++i) {
        const LauncherSystemProfile* p = launcher_system_profile_at(i);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->controller_panels[p->controller_panel_count], nullptr) << p->id;
        EXPECT_EQ(p->home_panels[p->home_panel_count], nullptr) << p->id;
        EXPECT_EQ(p->settings_panels[p->settings_panel_count], nullptr) << p->id;
    }
}

} // namespace
