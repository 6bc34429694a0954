// The capture filter over synthetic SDL events: what it consumes, what it stores in settings mode and what
// it hands a file store, the pad filters and release wait, chords on assist rows over a virtual pad, the PS1
// row rules, the pad texts, and the end of a capture when its view goes away.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "launcher/bindings/launcher_binding_stores.h"
#include "launcher/bindings/launcher_binds.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/controllers/controllers.h"
#include "launcher/window/launcher_input.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"
#include "tests/support/virtual_pad.h"

namespace {

using test::FakePort;
using test::PortModel;

// The keycode of the US layout, which SDL gives only once its video part runs.
SDL_Keycode keycode_of(SDL_Scancode scancode) {
    // Escape and Backspace have control characters as keycodes (27 and 8), so the general rule at
    // the end would give them wrong values.
    if (scancode == SDL_SCANCODE_ESCAPE) return SDLK_ESCAPE;
    if (scancode == SDL_SCANCODE_BACKSPACE) return SDLK_BACKSPACE;
    // Letter keycodes are the lower-case ASCII codes and both ranges run in order, so
    // SDL_SCANCODE_K gives 'a' + 10, which is 'k'.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return SDLK_a + (scancode - SDL_SCANCODE_A);
    return SDL_SCANCODE_TO_KEYCODE(scancode);
}

// Fills both the scancode and the keycode because the captures differ in what they keep: binding
// rows store the scancode, hotkeys are named from the keycode and modifiers. The state field stays
// zero, so the event type alone marks the press.
SDL_Event key(SDL_Scancode scancode, bool repeat = false, uint16_t mods = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = keycode_of(scancode);
    e.key.keysym.mod = mods;
    e.key.repeat = repeat;
    return e;
}
// The which field is the joystick instance ID, not a device index; tests with a seat's pad must
// pass that pad's instance or the event counts as another pad's.
SDL_Event button(int b, int32_t which = 0, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = which;
    e.cbutton.button = uint8_t(b);
    return e;
}
// The value is narrowed to SDL's 16-bit range, so callers stay within -32768..32767.
SDL_Event axis(int a, int value, int32_t which = 0) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = which;
    e.caxis.axis = uint8_t(a);
    e.caxis.value = int16_t(value);
    return e;
}
// The which field is the mouse ID; SDL_TOUCH_MOUSEID there marks a click that SDL made from a
// touch.
SDL_Event click(int b, uint32_t which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = which;
    e.button.button = uint8_t(b);
    return e;
}
SDL_Event of_type(uint32_t type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// The bindings_in_settings line makes captures land in the model's settings record, where the
// tests can read them back without a file. The three assist lines become assist rows 0, 1 and 2.
const char* const kNes =
    "system = nes\nbindings_in_settings = 1\nplayers = 2\n"
    "assist = Menu | 59 | 0\nassist = Fast-forward | 60 | 0\nassist = Screenshot | 0 | 0\n";

TEST(CaptureEvents, NothingArmedPassesEverythingAndAnArmedCaptureTakesEverything) {
    FakePort port(kNes);
    PortModel model(port);
    LauncherModel* m = model.get();
    // With a capture armed, the key, the pad button and the axis push would each be bindable
    // input, so passing them through shows that the filter looks at the armed state first.
    const std::vector<SDL_Event> events = {
        key(SDL_SCANCODE_K), of_type(SDL_MOUSEMOTION), of_type(SDL_WINDOWEVENT), click(1), button(0),
        axis(0, 30000)};
    for (const SDL_Event& e : events)
        EXPECT_FALSE(try_capture(m, &e)) << e.type;
    // Each kind of capture swallows every event, motion and window events too; the key ones also end it.
    for (int kind = 0; kind < 3; ++kind)
        for (uint32_t type :
             {uint32_t(SDL_MOUSEMOTION), uint32_t(SDL_WINDOWEVENT), uint32_t(SDL_MOUSEBUTTONUP)}) {
            // A capture is begun again for each event type, so a type that wrongly ended one could
            // not hide a fault in the next.
            if (kind == 0) launcher_model_begin_capture(m, 1);
            if (kind == 1) launcher_model_begin_hk_capture(m, 2);
            if (kind == 2) launcher_model_begin_camera_capture(m, 3);
            const SDL_Event e = of_type(type);
            EXPECT_TRUE(try_capture(m, &e)) << kind << " " << type;
            // Flags are not cleared between passes, so this asks only that some capture is still
            // armed after the event.
            EXPECT_TRUE(m->capturing || m->hotkey_capture || m->camera_capture);
        }
    // A pad capture swallows key presses without storing them.
    launcher_model_begin_pad_capture(m, 4);
    const SDL_Event k = key(SDL_SCANCODE_K);
    EXPECT_TRUE(try_capture(m, &k));
    EXPECT_TRUE(m->capturing);
    // The port's own settings record serves as the reference value for row 4, which must still
    // match it.
    EXPECT_EQ(m->settings.key_bindings[0][4], port.settings.key_bindings[0][4]);
}

TEST(CaptureEvents, EscapeEndsAllThreeKindsAndIsNeverBound) {
    FakePort port(kNes);
    PortModel model(port);
    LauncherModel* m = model.get();
    // A recognisable value that Escape must leave alone: neither its scancode nor a cleared 0 may
    // replace it.
    m->settings.key_bindings[0][5] = 7;
    // The flags are set by hand, all at once, so that a single Escape has to clear every one of
    // them.
    m->capturing = m->hotkey_capture = m->camera_capture = 1;
    m->capture_row = 5;
    const SDL_Event esc = key(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(try_capture(m, &esc));
    EXPECT_FALSE(m->capturing || m->hotkey_capture || m->camera_capture);
    EXPECT_EQ(m->settings.key_bindings[0][5], 7);
}

TEST(CaptureEvents, KeysInSettingsModeBackspaceRepeatsAndTheModelsMapAll) {
    FakePort port(kNes);
    PortModel model(port);
    LauncherModel* m = model.get();
    struct Case {
        const char* name;
        SDL_Event event;
        bool map_all;
        int32_t stored; // Keys[0][2] afterwards
        bool still_armed;
    };
    // The scancode of Backspace is 42. A first press means "clear" and stores 0, while a repeat is
    // taken as an ordinary key and stores 42. Under Map All a repeat is swallowed, so the marker
    // 99 survives and the row stays armed.
    const Case cases[] = {
        {.name = "K", .event = key(SDL_SCANCODE_K), .stored = SDL_SCANCODE_K},
        {.name = "Backspace clears", .event = key(SDL_SCANCODE_BACKSPACE), .stored = 0},
        {.name = "a repeated Backspace is a key", .event = key(SDL_SCANCODE_BACKSPACE, true), .stored = 42},
        {.name = "repeats wait under Map All",
         .event = key(SDL_SCANCODE_K, true),
         .map_all = true,
         .stored = 99,
         .still_armed = true},
    };
    for (const Case& c : cases) {
        // 99 differs from every value a case may store, so finding it afterwards means that
        // nothing was written.
        m->settings.key_bindings[0][2] = 99;
        launcher_model_begin_capture(m, 2);
        // Written for every case, so that the setting of one case cannot carry over into the next.
        m->map_all = c.map_all;
        EXPECT_TRUE(try_capture(m, &c.event)) << c.name;
        EXPECT_EQ(m->settings.key_bindings[0][2], c.stored) << c.name;
        EXPECT_EQ(m->capturing != 0, c.still_armed) << c.name;
        // The Map All case leaves its capture armed; cancelling brings the model back to idle
        // whatever the case did.
        launcher_model_cancel_capture(m);
    }
    // A pad row's Backspace clears its pad.
    m->settings.pad_bindings[0][3] = 5;
    // Backspace is the exception among keys here: a pad capture swallows a letter and goes on
    // waiting, but Backspace empties the row and ends the capture.
    launcher_model_begin_pad_capture(m, 3);
    const SDL_Event bs = key(SDL_SCANCODE_BACKSPACE);
    try_capture(m, &bs);
    EXPECT_EQ(m->settings.pad_bindings[0][3], 0);
    EXPECT_FALSE(m->capturing);
}

TEST(CaptureEvents, HotkeysTakeKeycodeAndModifiersAndLetModifiersBeHeld) {
    test::TempDir dir;
    FakePort port(kNes);
    PortModel model(port);
    LauncherModel* m = model.get();
    const std::string config = (dir / "config.ini").string();
    // Gives the model the path of its config file inside the temporary directory. The capture
    // below must write the new hotkey there, which the read of config.ini confirms.
    launcher_binds_load(m, config.c_str(), "");
    launcher_model_begin_hk_capture(m, 4);
    // The eight modifier scancodes are consecutive, from left Ctrl to right GUI. A modifier
    // pressed alone is swallowed without ending the capture, otherwise a combination such as
    // Ctrl+K could never be entered.
    for (int sc = SDL_SCANCODE_LCTRL; sc <= SDL_SCANCODE_RGUI; ++sc) {
        const SDL_Event e = key(SDL_Scancode(sc), false, KMOD_LCTRL);
        EXPECT_TRUE(try_capture(m, &e));
        EXPECT_TRUE(m->hotkey_capture) << sc;
    }
    // Num Lock is on as well, and must not show up in the hotkey's text: the result is plain
    // "Ctrl+K".
    const SDL_Event ctrl_k = key(SDL_SCANCODE_K, false, KMOD_LCTRL | KMOD_NUM);
    EXPECT_TRUE(try_capture(m, &ctrl_k));
    EXPECT_FALSE(m->hotkey_capture);
    EXPECT_STREQ(m->hotkey_texts[4], "Ctrl+K");
    EXPECT_NE(test::read_text(dir / "config.ini").find("Ctrl+K"), std::string::npos);
    // Backspace clears it, a pad button waits with it.
    launcher_model_begin_hk_capture(m, 4);
    const SDL_Event pad = button(0);
    // The pad button is consumed although a hotkey cannot use it, so it does not reach the page
    // behind the capture.
    EXPECT_TRUE(try_capture(m, &pad));
    EXPECT_TRUE(m->hotkey_capture);
    const SDL_Event bs = key(SDL_SCANCODE_BACKSPACE);
    try_capture(m, &bs);
    EXPECT_STREQ(m->hotkey_texts[4], "(unbound)");
}

TEST(CaptureEvents, PadAxesNeedTwentyThousandAndButtonsStoreTheirNumber) {
    FakePort port(kNes);
    PortModel model(port);
    LauncherModel* m = model.get();
    struct Case {
        const char* name;
        SDL_Event event;
        int32_t stored; // Pads[0][6]; -5 when it stays armed
    };
    // An axis is stored as 100 + 2 * axis, plus 1 for the positive direction: left X pushed right
    // is 100 + 0 + 1 = 101, left Y pushed up is 100 + 2 = 102, axis 5 is 100 + 10 + 1 = 111. A
    // button is stored as its number plus 1, which leaves 0 free for "no binding". The limit of
    // 20,000 is itself enough, in either direction.
    const Case cases[] = {
        {"19,999 is ignored", axis(0, 19999), -5},
        {"-19,999 is ignored", axis(1, -19999), -5},
        {"left X at 20,000", axis(0, 20000), 101},
        {"left Y at -20,000", axis(1, -20000), 102},
        {"a trigger", axis(5, 32767), 111},
        {"button 0 of any pad", button(0, 9), 1},
        {"a button up is no press", button(3, 0, false), -5},
    };
    for (const Case& c : cases) {
        // -5 is no valid pad code, so it serves both as the starting value and as the sign that
        // the event was not taken.
        m->settings.pad_bindings[0][6] = -5;
        launcher_model_begin_pad_capture(m, 6);
        EXPECT_TRUE(try_capture(m, &c.event)) << c.name;
        EXPECT_EQ(m->settings.pad_bindings[0][6], c.stored) << c.name;
        // Storing and ending go together: the row is still armed exactly when the marker is
        // untouched.
        EXPECT_EQ(m->capturing != 0, c.stored == -5) << c.name;
        launcher_model_cancel_capture(m);
    }
}

TEST(CaptureEvents, MouseButtonsTouchAndTheSettingsRecord) {
    FakePort port(kNes);
    PortModel model(port);
    LauncherModel* m = model.get();
    // Without the port's switch a click binds nothing.
    launcher_model_begin_capture(m, 1);
    SDL_Event left = click(1);
    EXPECT_TRUE(try_capture(m, &left));
    EXPECT_TRUE(m->capturing);
    // The switch is turned on while the capture is already armed, and the same capture then
    // accepts a click, so the filter reads it at each event and not when the capture begins.
    m->mouse_buttons_as_keys = 1;
    // Two clicks that must not bind even with the switch on: one made from a touch, and one from a
    // button above 5.
    const SDL_Event touch = click(1, SDL_TOUCH_MOUSEID), sixth = click(6);
    EXPECT_TRUE(try_capture(m, &touch));
    EXPECT_TRUE(try_capture(m, &sixth));
    EXPECT_TRUE(m->capturing);
    // In settings mode the click is kept in the settings record, as a key is.
    const SDL_Event fourth = click(4);
    EXPECT_TRUE(try_capture(m, &fourth));
    // A mouse button is stored as 512 plus its SDL number, so button 4 gives 516. That keeps it
    // apart from keyboard scancodes, which end below 512.
    EXPECT_EQ(m->settings.key_bindings[0][1], 516);
    EXPECT_FALSE(m->capturing);
    // An assist row takes it as its key.
    launcher_model_begin_assist_capture(m, 2, 0);
    // This is the same left click that was ignored at the start; with the switch on it now gives
    // 512 + 1 = 513.
    try_capture(m, &left);
    EXPECT_EQ(m->settings.shortcut_keys[2], 513);
}

TEST(CaptureEvents, AssistRowsTakeKeysAndAxesAndIgnoreKeysOnThePadSide) {
    FakePort port(kNes);
    PortModel model(port);
    LauncherModel* m = model.get();
    // The second argument is the assist row; the third picks the side, 0 for its key and 1 for its
    // pad.
    launcher_model_begin_assist_capture(m, 0, 0);
    const SDL_Event f2 = key(SDL_SCANCODE_F2);
    try_capture(m, &f2);
    EXPECT_EQ(m->settings.shortcut_keys[0], SDL_SCANCODE_F2);
    launcher_model_begin_assist_capture(m, 1, 1);
    // The key that was just bound on the keyboard side is now swallowed without effect, because
    // row 1 is armed for its pad.
    try_capture(m, &f2);
    EXPECT_TRUE(m->capturing);
    // One step below the limit and exactly on it. Axis 2 in the negative direction is stored as
    // 100 + 2 * 2 = 104.
    const SDL_Event small = axis(2, -19999), pushed = axis(2, -20000);
    try_capture(m, &small);
    EXPECT_TRUE(m->capturing);
    try_capture(m, &pushed);
    EXPECT_EQ(m->settings.shortcut_pads[1], 104);
    EXPECT_FALSE(m->capturing);
}

// SDL's virtual controllers, opened by the launcher's own pad list.
struct VirtualPad : testing::Test {
    SDL_Joystick* joystick = nullptr;
    int32_t instance = -1;
    int pad_count = 0; // what the poll found, for each model the test makes
    void SetUp() override {
        // SDL otherwise drops joystick input while no window of the program has the focus, and
        // this test opens none. The hint must be set before the subsystem starts.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        ASSERT_GE(attach_virtual_pad(), 0) << SDL_GetError();
        // The poll is what opens the pad and fills g_pads, so it must come after the virtual pad
        // is attached.
        pad_count = launcher_input_poll(g_pads, kLauncherMaxPads, 0);
        // Exactly one pad makes sure that g_pads[0] is the virtual one; everything below uses that
        // entry.
        ASSERT_EQ(pad_count, 1);
        instance = g_pads[0].instance_id;
        // SDL finds a joystick by instance only while it is open, so this works only after the
        // poll. The pointer is borrowed and ends with launcher_input_shutdown.
        joystick = SDL_JoystickFromInstanceID(instance);
    }
    void TearDown() override {
        // Teardown runs SetUp backwards: first the launcher's input, then the virtual devices,
        // then the subsystem they live in.
        launcher_input_shutdown();
        // Counts down because detaching a device moves the indexes of those after it.
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    void hold(int b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? SDL_PRESSED : SDL_RELEASED);
        // A virtual button's new state can be read only after an update. Tests pass the events to
        // try_capture by hand, but the filter learns which buttons are held from SDL, so both must
        // agree.
        SDL_GameControllerUpdate();
    }
};

TEST_F(VirtualPad, AssistChordsAndTheSelectRow) {
    FakePort port(std::string(kNes) + "assist_select_row = 2\n");
    PortModel model(port);
    LauncherModel* m = model.get();
    // The poll ran in SetUp, before this model was made, so its count is handed over here.
    m->pad_count = pad_count;
    constexpr int kSelect = SDL_CONTROLLER_BUTTON_BACK, kNorth = SDL_CONTROLLER_BUTTON_Y;
    // Select alone waits on an ordinary row, to be the first half of a chord.
    launcher_model_begin_assist_capture(m, 0, 1);
    hold(kSelect, true);
    // Both events carry the virtual pad's instance, so that the filter can look up the held
    // buttons of that pad.
    const SDL_Event select = button(kSelect, instance), north = button(kNorth, instance);
    EXPECT_TRUE(try_capture(m, &select));
    EXPECT_TRUE(m->capturing);
    hold(kNorth, true);
    try_capture(m, &north);
    // A chord is 1000 plus one bit for each held button: Select is button 4, bit 16, and Y is
    // button 3, bit 8, which makes 1024.
    EXPECT_EQ(m->settings.shortcut_pads[0], 1000 + 16 + 8);
    EXPECT_FALSE(m->capturing);
    // Only Y is let go. Select stays held, as the next capture needs it to be the sole button
    // down.
    hold(kNorth, false);
    // On the select row it stands alone, as a one-button chord.
    launcher_model_begin_assist_capture(m, 2, 1);
    try_capture(m, &select);
    EXPECT_EQ(m->settings.shortcut_pads[2], 1016);
    // Select must be up before the next part, or Y would be read as the second half of a chord
    // again.
    hold(kSelect, false);
    // Any other single button is its number.
    launcher_model_begin_assist_capture(m, 1, 1);
    try_capture(m, &north);
    // Y is button 3, so the stored number is 4: a lone button uses the plain form, not the chord
    // form.
    EXPECT_EQ(m->settings.shortcut_pads[1], kNorth + 1);
}

TEST_F(VirtualPad, TheReleaseWaitAndTheSeatsPad) {
    FakePort port("system = nes\nbindings_in_settings = 1\n");
    PortModel model(port);
    LauncherModel* m = model.get();
    m->pad_count = pad_count;
    // Puts the virtual pad on seat 0 as a gamepad source, which is what makes the filter tell its
    // events from those of other pads.
    launcher_model_choose_source(m, 0, 2, instance, "Virtual Pad", g_pads[0].guid);
    // The function answers with the instance plus 1, so that 0 can mean "no pad" although instance
    // 0 is valid.
    ASSERT_EQ(selected_capture_pad_instance(m), instance + 1);
    launcher_model_begin_pad_capture(m, 4);
    // Set by hand to start in the waiting state, in which presses are swallowed until the seat's
    // pad has been let go.
    m->wait_release = 1;
    // Button 2 is held while the press that arrives is for button 0: any held button keeps the
    // wait going, not just the one in the event.
    hold(2, true);
    const SDL_Event press = button(0, instance), up = button(2, instance, false),
                    other = button(0, instance + 5);
    try_capture(m, &press); // the pad is held: the press is not taken and the wait goes on
    EXPECT_TRUE(m->wait_release);
    EXPECT_EQ(m->settings.pad_bindings[0][4], 0);
    hold(2, false);
    try_capture(m, &other); // another pad's event neither binds nor ends the wait
    EXPECT_TRUE(m->wait_release);
    // The pad is already released, but the wait ends only at the next event from that pad. The
    // release itself binds nothing.
    try_capture(m, &up);
    EXPECT_FALSE(m->wait_release);
    // With the wait over, a press from the other pad is still ignored, since the seat has a pad of
    // its own.
    try_capture(m, &other);
    EXPECT_TRUE(m->capturing);
    try_capture(m, &press);
    EXPECT_EQ(m->settings.pad_bindings[0][4], 1);
}

TEST(CaptureEvents, ConsolesThatNeedTheSeatsPadIgnoreEveryPadWithoutOne) {
    for (const char* id : {"nes", "wii", "gamecube", "psx", "n64", "gba"}) {
        FakePort port(std::string("system = ") + id + "\n");
        PortModel model(port);
        LauncherModel* m = model.get();
        m->settings.input_source[0] = 2; // a gamepad seat whose pad is not known
        launcher_model_begin_pad_capture(m, 1);
        ASSERT_TRUE(m->capturing) << id;
        // Instance 3 belongs to no pad the seat knows. The NES accepts it all the same; the other
        // consoles swallow the press and stay armed.
        const SDL_Event press = button(SDL_CONTROLLER_BUTTON_A, 3);
        EXPECT_TRUE(try_capture(m, &press));
        EXPECT_EQ(m->capturing == 0, !strcmp(id, "nes")) << id;
    }
}

// A file store that records what it is handed.
std::vector<std::string> g_stored;
// The text keeps the order GUID, action, kind, index, sign. The first argument is left out, so the
// expected strings do not depend on it.
void record_psx_pad(const char*, const char* guid, int action, int kind, int index, int sign) {
    g_stored.push_back(std::string(guid) + " " + std::to_string(action) + " " + std::to_string(kind) + " " +
                       std::to_string(index) + " " + std::to_string(sign));
}
// The "key", "gb" and "nes" prefixes show which store was called, so a press sent to the wrong
// console's store fails the comparison.
void record_psx_key(const char*, int player, int action, int slot, int32_t code) {
    g_stored.push_back("key " + std::to_string(player) + " " + std::to_string(action) + " " +
                       std::to_string(slot) + " " + std::to_string(code));
}
void record_gb(const char*, int action, int slot, int32_t code) {
    g_stored.push_back("gb " + std::to_string(action) + " " + std::to_string(slot) + " " +
                       std::to_string(code));
}
void record_nes(const char*, int player, int action, int32_t code) {
    g_stored.push_back("nes " + std::to_string(player) + " " + std::to_string(action) + " " +
                       std::to_string(code));
}

// Swaps the launcher's binding stores for recording ones while it lives. It starts from a copy of
// the file stores, so entries not replaced below still act on files; a test that reaches a further
// entry has to replace it here too.
struct RecordingStores {
    LauncherBindingStores table = kLauncherFileStores;
    RecordingStores() {
        g_stored.clear();
        table.psx_pad_set = record_psx_pad;
        // Lambdas without captures turn into the plain function pointers the table needs.
        table.psx_pad_remember = [](const char*, const char*, const char*) {};
        // The caller hands in a buffer for the label, so the replacement must fill it; what it
        // says is of no interest here.
        table.psx_pad_label = [](const char*, const char*, int, char* out, size_t size) {
            snprintf(out, size, "x");
        };
        table.psx_set_slot = record_psx_key;
        // The getters answer 0, which reads as a slot without a binding.
        table.psx_get_slot = [](const char*, int, int, int) { return 0; };
        table.nes_set = record_nes;
        table.gb_set_slot = record_gb;
        table.gb_get_slot = [](const char*, int, int) { return 0; };
        table.nes_get = [](const char*, int, int) { return 0; };
        // The launcher is given a pointer to this object's own member, so the object must stay in
        // place and outlive every use of the stores.
        launcher_binding_stores_use(&table);
    }
    // Takes the pointer away before the table is destroyed.
    ~RecordingStores() { launcher_binding_stores_use(nullptr); }
};

TEST(CaptureEvents, ThePs1RowsTakeTheirOwnDirectionsAndSticks) {
    // Declared before the port and the model, so it is destroyed after them and the table stays
    // valid while they shut down.
    RecordingStores stores;
    FakePort port("system = psx\nbindings_in_settings = 1\n"); // the PS1 keeps its own stores anyway
    PortModel model(port);
    LauncherModel* m = model.get();
    m->settings.input_source[0] = 2;
    snprintf(m->settings.pad_guid[0], sizeof m->settings.pad_guid[0], "g1");
    // The seat listens to instance 7, so events from 7 count and those from 8 do not.
    m->seat_pad_instance[0] = 7;
    struct Case {
        const char* name;
        int row;
        SDL_Event event;
        bool taken;
    };
    // Row 0 accepts only its own d-pad direction. Row 4, a face button, refuses the d-pad and the
    // left stick but takes other buttons and triggers. Row 16 is a stick row and takes the left
    // stick.
    const Case cases[] = {
        {"up takes d-pad up", 0, button(SDL_CONTROLLER_BUTTON_DPAD_UP, 7), true},
        {"up refuses d-pad right", 0, button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 7), false},
        {"up refuses the cross button", 0, button(SDL_CONTROLLER_BUTTON_A, 7), false},
        {"triangle refuses a d-pad button", 4, button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, 7), false},
        {"triangle takes a face button", 4, button(SDL_CONTROLLER_BUTTON_Y, 7), true},
        {"triangle refuses the left stick", 4, axis(0, 30000, 7), false},
        {"triangle takes a trigger", 4, axis(4, 30000, 7), true},
        {"row 16 takes the left stick", 16, axis(1, -30000, 7), true},
        {"another pad is not listened to", 16, axis(1, -30000, 8), false},
    };
    for (const Case& c : cases) {
        g_stored.clear();
        launcher_model_begin_pad_capture(m, c.row);
        EXPECT_TRUE(try_capture(m, &c.event)) << c.name;
        // Exactly one call per accepted event, and none for a refused one: a double write would
        // fail here as well.
        EXPECT_EQ(g_stored.size(), c.taken ? 1u : 0u) << c.name;
        EXPECT_EQ(m->capturing == 0, c.taken) << c.name;
        launcher_model_cancel_capture(m);
    }
    g_stored.clear();
    launcher_model_begin_pad_capture(m, 16);
    const SDL_Event stick = axis(1, -30000, 7);
    try_capture(m, &stick);
    ASSERT_EQ(g_stored.size(), 1u);
    // Reads as pad GUID g1, row 16, kind 2 for an axis, axis 1, negative direction.
    EXPECT_EQ(g_stored[0], "g1 16 2 1 -1");
    // The keyboard side: two slots, Backspace clears the armed slot.
    m->settings.input_source[0] = 1;
    g_stored.clear();
    launcher_model_begin_capture_slot(m, 5, 1);
    const SDL_Event k = key(SDL_SCANCODE_K), bs = key(SDL_SCANCODE_BACKSPACE);
    try_capture(m, &k);
    launcher_model_begin_capture_slot(m, 5, 1);
    try_capture(m, &bs);
    // Player 0, action 5, slot 1 in both calls: 14 is the scancode of K, and the 0 from Backspace
    // clears the slot.
    EXPECT_EQ(g_stored, (std::vector<std::string>{"key 0 5 1 14", "key 0 5 1 0"}));
}

// The Game Boy keeps two keys a row as the PS1 does, so Backspace clears its slot the same way.
TEST(CaptureEvents, BackspaceClearsAGameBoySlot) {
    RecordingStores stores;
    FakePort port("system = gb\n");
    PortModel model(port);
    LauncherModel* m = model.get();
    launcher_model_begin_capture_slot(m, 2, 1);
    const SDL_Event bs = key(SDL_SCANCODE_BACKSPACE);
    try_capture(m, &bs);
    // Action 2, slot 1, code 0. There is a single call, so the row's other slot is left alone.
    EXPECT_EQ(g_stored, (std::vector<std::string>{"gb 2 1 0"}));
    EXPECT_FALSE(m->capturing);
}

TEST(CaptureEvents, AClickInFileModeGoesToTheBindingFile) {
    RecordingStores stores;
    // Without the bindings_in_settings line the same system writes through the stores, not into
    // the settings record.
    FakePort port("system = nes\n");
    PortModel model(port);
    LauncherModel* m = model.get();
    m->mouse_buttons_as_keys = 1;
    launcher_model_begin_capture(m, 3);
    const SDL_Event right = click(3);
    try_capture(m, &right);
    // Player 0, row 3, and the right button as 512 + 3 = 515.
    EXPECT_EQ(g_stored, (std::vector<std::string>{"nes 0 3 515"}));
}

TEST(CaptureEvents, TheSelectedPadOfTheEditedSeat) {
    FakePort port("system = nes\nplayers = 2\n");
    PortModel model(port);
    LauncherModel* m = model.get();
    // The pad list is filled by hand, since choosing the pad compares only these entries and needs
    // no real device.
    m->pad_count = 2;
    g_pads[0] = {.instance_id = 0, .name = "A", .guid = "aaaa"};
    g_pads[1] = {.instance_id = 5, .name = "B", .guid = "bbbb"};
    struct Case {
        const char* name;
        int source;
        int32_t seat_pad;
        int32_t slot;
        const char* guid;
        int want;
    };
    // The seat's live pad comes first, then the remembered slot, then the GUID. A slot holds
    // instance plus 1: 6 means instance 5, which is connected, while 3 means instance 2, which is
    // not, so "aaaa" finds pad A and the answer is 0 + 1. A keyboard seat gives 0 even with a
    // valid slot and GUID.
    const Case cases[] = {
        {"the seat's pad, instance 0 too", 2, 0, 0, "", 1},
        {"a keyboard seat", 1, -1, 6, "bbbb", 0},
        {"the remembered slot, connected", 2, -1, 6, "", 6},
        {"a slot that is gone falls back to the GUID", 2, -1, 3, "aaaa", 1},
        {"no GUID", 2, -1, 3, "", 0},
        {"an unknown GUID", 2, -1, 0, "cccc", 0},
    };
    for (const Case& c : cases) {
        // Seat 1 is the one being edited, so only the entries at index 1 may decide the answer.
        m->config_player = 1;
        m->settings.input_source[1] = c.source;
        m->seat_pad_instance[1] = c.seat_pad;
        m->settings.pad_slot[1] = c.slot;
        snprintf(m->settings.pad_guid[1], sizeof m->settings.pad_guid[1], "%s", c.guid);
        EXPECT_EQ(selected_capture_pad_instance(m), c.want) << c.name;
    }
}

TEST(CaptureEvents, PadTexts) {
    struct Case {
        int32_t code;
        const char* text;
    };
    // Codes from 1 are button number plus 1, those above 100 are axes, and from 1000 on each bit
    // is a button: 1024 - 1000 = 24 = 8 + 16, Y and Select. A chord with no bits reads as unbound,
    // and 40, which fits none of the groups, gets the general word.
    const Case cases[] = {{1, "a"},
                          {5, "select"},
                          {10, "l1"},
                          {8, "l3"},
                          {101, "leftx+"},
                          {102, "lefty-"},
                          {111, "righttrigger+"},
                          {1024, "y + select"},
                          {1000, "(unbound)"},
                          {0, "(unbound)"},
                          {-1, "(unbound)"},
                          {40, "button"}};
    for (const Case& c : cases) {
        char text[96];
        settings_pad_label(c.code, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.code;
    }
    char small[8];
    settings_pad_label(1024, small, sizeof small);
    // Eight bytes leave room for seven characters and the terminator.
    EXPECT_STREQ(small, "y + sel");
    char chord[96];
    // The low 21 bits are all set, so the full text is far longer than the buffer.
    settings_pad_label(1000 + 0x1FFFFF, chord, sizeof chord); // every button: cut at 95 characters
    EXPECT_EQ(strlen(chord), 95u);
}

TEST(CaptureEvents, ACaptureEndsWhenItsViewGoesAway) {
    FakePort port(kNes);
    PortModel model(port);
    LauncherModel* m = model.get();
    for (int kind = 0; kind < 3; ++kind) {
        // The view is set before the capture is armed, as the follow function ties the capture to
        // the view it first sees.
        m->view = kViewController;
        if (kind == 0) launcher_model_begin_capture(m, 1);
        if (kind == 1) launcher_model_begin_hk_capture(m, 1);
        if (kind == 2) launcher_model_begin_camera_capture(m, 1);
        launcher_capture_follow_view(m); // armed in view 2
        // A second call with the view unchanged must not end the capture, since the function may
        // run many times while the page stays open.
        launcher_capture_follow_view(m);
        EXPECT_TRUE(m->capturing || m->hotkey_capture || m->camera_capture) << kind;
        m->view = kViewDashboard;
        launcher_capture_follow_view(m);
        EXPECT_FALSE(m->capturing || m->hotkey_capture || m->camera_capture) << kind;
        const SDL_Event k = key(SDL_SCANCODE_K);
        // The capture has really ended: the key now passes through to the page and is not
        // swallowed.
        EXPECT_FALSE(try_capture(m, &k));
    }
}

} // namespace
