// The seats and controllers of the device layer, on made-up device snapshots.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/input/zorvat_input.h"

using testing::ElementsAre;

namespace {

// Feeds hand-made device records and key bytes to the device layer, then reads back labels,
// connections and samples through its plain function interface. The Seats fixture owns one context
// together with the device list and key array that a test edits. An edit reaches the layer at the
// next update(), which passes both again as a whole snapshot. Seat settings travel the other way:
// seat() fetches a record, the test changes it, and zi_configure either takes the whole record or
// refuses it. The null-context and binding-code tests need no fixture.
zi_device device(int32_t id, const char* name, const char* guid, const char* identity = "") {
    zi_device made = {};
    made.id = id;
    std::strcpy(made.name, name);
    std::strcpy(made.guid, guid);
    std::strcpy(made.identity, identity);
    return made;
}

// The buffer starts with a visible word, so a call that wrote nothing would return "untouched".
// The checks that expect "" therefore prove that an empty text was really written.
std::string device_label(const zi_context* context, int32_t id) {
    char text[64] = "untouched";
    zi_device_label(context, id, text, sizeof text);
    return text;
}

// Each test gets a fresh fixture, so it starts with two unconfigured seats, four actions, no
// devices and no key held.
class Seats : public testing::Test {
protected:
    ~Seats() override { zi_destroy(context); }

    void update() { zi_update(context, devices.data(), static_cast<int>(devices.size()), keys, sizeof keys); }

    // Returns a copy. Changing it does nothing to the seat until it is handed back through
    // zi_configure.
    zi_player seat(int player) {
        zi_player record;
        EXPECT_EQ(zi_get_player(context, player, &record), 1);
        return record;
    }
    // Player 0 wants the controller of this GUID.
    void want(int player, const char* guid, uint32_t sources = kZiSourceController) {
        // Starting from the seat's current record keeps its bindings and dead zone, which a zeroed
        // record would wipe out.
        zi_player record = seat(player);
        record.sources = sources;
        std::strcpy(record.guid, guid);
        ASSERT_EQ(zi_configure(context, player, &record), 1);
    }

    zi_context* context = zi_create(2, 4, nullptr, nullptr);
    std::vector<zi_device> devices;
    uint8_t keys[kZiKeyCount] = {};
};

TEST(DeviceLayer, EveryCallTakesANullContext) {
    // One count of each pair is out of range and the other is 1, which is accepted further down.
    // The refusal can therefore come from nothing but the 0 or 9 players, or the 0 or 25 actions.
    for (auto counts : std::vector<std::pair<int, int>>{{0, 1}, {9, 1}, {1, 0}, {1, 25}})
        EXPECT_EQ(zi_create(counts.first, counts.second, nullptr, nullptr), nullptr);
    zi_destroy(nullptr);
    // The sizes announce three devices and 512 keys although both pointers are null.
    zi_update(nullptr, nullptr, 3, nullptr, 512);
    zi_device out[1];
    zi_player record = {};
    EXPECT_EQ(zi_devices(nullptr, out, 1), 0);
    EXPECT_EQ(device_label(nullptr, 0), "");
    EXPECT_EQ(zi_device_label(nullptr, 0, nullptr, 9), 0);
    EXPECT_EQ(zi_assign(nullptr, 0, 1, 0), 0);
    EXPECT_EQ(zi_configure(nullptr, 0, &record), 0);
    EXPECT_EQ(zi_get_player(nullptr, 0, &record), 0);
    EXPECT_EQ(zi_restore(nullptr, &record, 1), 0);
    EXPECT_EQ(zi_connected(nullptr, 0), 0);
    EXPECT_STREQ(zi_player_label(nullptr, 0), "None");
    EXPECT_EQ(zi_binding_held(nullptr, 1, 0), 0);
    EXPECT_EQ(zi_sample(nullptr, 0), 0u);
    zi_gameplay_blocked(nullptr, 1);
    // The odd one out: without a context the answer is 1, since nothing is being held.
    EXPECT_EQ(zi_at_rest(nullptr, 0), 1);
    EXPECT_EQ(zi_capture_begin(nullptr, 0), 0);
    EXPECT_EQ(zi_capture_poll(nullptr, 0), 0);

    zi_context* context = zi_create(1, 1, nullptr, nullptr);
    zi_update(context, nullptr, 2, nullptr, 0);
    // With one player the valid index is 0, so 1 is already past the end.
    EXPECT_EQ(zi_get_player(context, 1, &record), 0);
    EXPECT_EQ(zi_get_player(context, 0, nullptr), 0);
    EXPECT_EQ(zi_configure(context, 0, nullptr), 0);
    EXPECT_STREQ(zi_player_label(context, -1), "None");
    EXPECT_EQ(zi_capture_begin(context, 1), 0);
    ASSERT_EQ(zi_get_player(context, 0, &record), 1);
    EXPECT_EQ(record.deadzone, 25u);
    zi_destroy(context);
}

TEST(DeviceLayer, BindingHeld) {
    zi_device pad = {};
    pad.buttons = 1u << 4 | 1u << 31;
    pad.axes[0] = 1000;
    pad.axes[5] = -1000;
    struct Case {
        int32_t code, threshold, held;
    };
    // Codes 1 to 32 are button bits 0 to 31, so 5 reads bit 4 and 32 reads bit 31. An axis code is
    // 100 plus twice the axis, plus 1 for its positive side: 101 is axis 0 upwards, 110 is axis 5
    // downwards. The value must exceed the threshold, so 1000 is held at 999 and not at 1000.
    for (const Case& c : std::vector<Case>{{.code = 0, .threshold = 0, .held = 0},
                                           {.code = 5, .threshold = 0, .held = 1},
                                           {.code = 32, .threshold = 0, .held = 1},
                                           {.code = 33, .threshold = 0, .held = 0},
                                           {.code = 101, .threshold = 999, .held = 1},
                                           {.code = 101, .threshold = 1000, .held = 0},
                                           {.code = 100, .threshold = 0, .held = 0},
                                           {.code = 110, .threshold = 999, .held = 1},
                                           {.code = 112, .threshold = -99999, .held = 0},
                                           {.code = 1000, .threshold = 0, .held = 0},
                                           {.code = 1016, .threshold = 0, .held = 1},
                                           {.code = 1144, .threshold = 0, .held = 0},
                                           {.code = -3, .threshold = 0, .held = 0}})
        EXPECT_EQ(zi_binding_held(&pad, c.code, c.threshold), c.held) << c.code;
    // Above 1000 the rest is a mask of buttons that must all be down. 1144 leaves 144, which is 16
    // + 128, or bits 4 and 7, and bit 7 was missing until now. An empty mask, 1000 itself, is
    // never held.
    pad.buttons |= 1u << 7;
    EXPECT_EQ(zi_binding_held(&pad, 1144, 0), 1);
}

TEST_F(Seats, UpdateKeepsOnlyWellFormedDevices) {
    zi_device unterminated = device(3, "", "g");
    std::memset(unterminated.name, 'n', sizeof unterminated.name);
    // The second record has no terminator in its name and the third repeats id 1. Both must be
    // dropped, the first holder of an id staying.
    devices = {device(1, "Pad", "g1"), unterminated, device(1, "Twin", "g1")};
    for (int32_t id = 10; id < 20; ++id)
        devices.push_back(device(id, "", "g"));
    update();
    // One place more than the limit, so that a device kept in excess would show in the count.
    zi_device out[kZiMaxDevices + 1];
    ASSERT_EQ(zi_devices(context, out, kZiMaxDevices + 1), kZiMaxDevices);
    EXPECT_STREQ(out[0].name, "Pad");
    // Id 10 directly follows the first pad: the dropped records leave no gap.
    EXPECT_EQ(out[1].id, 10);
    EXPECT_EQ(zi_devices(context, out, 2), 2);
    EXPECT_EQ(device_label(context, 1), "Pad");
    EXPECT_EQ(device_label(context, 11), "Gamepad (2)"); // seven without a name
    EXPECT_EQ(device_label(context, 3), "");
    // Exactly room for three letters and the terminator.
    char small[4];
    zi_device_label(context, 1, small, sizeof small);
    EXPECT_STREQ(small, "Pad");
}

TEST_F(Seats, ASeatFindsItsControllerAgainByIdentityOrGuid) {
    devices = {device(1, "Stick", "gA", "usb-1"), device(2, "Stick", "gA", "usb-2")};
    update();
    want(0, "gA");
    EXPECT_EQ(zi_connected(context, 0), 0); // two of them, and nothing tells which
    EXPECT_STREQ(zi_player_label(context, 0), "Disconnected gamepad");

    zi_player record = seat(0);
    std::strcpy(record.identity, "usb-2");
    ASSERT_EQ(zi_configure(context, 0, &record), 1);
    EXPECT_EQ(zi_connected(context, 0), 1);
    EXPECT_STREQ(zi_player_label(context, 0), "Stick");

    // The stick left over has the right GUID, but the seat now remembers the identity usb-2, so it
    // must not be taken as a substitute.
    devices = {device(1, "Stick", "gA", "usb-1")};
    update();
    EXPECT_EQ(zi_connected(context, 0), 0);
    devices = {device(1, "Stick", "gA", "usb-1"), device(7, "Other name", "gB", "usb-2")};
    update();
    EXPECT_EQ(zi_connected(context, 0), 1); // identity wins over GUID
    EXPECT_STREQ(zi_player_label(context, 0), "Other name");
    record = seat(0);
    // Above, the label changed from "Stick" to "Other name" along with the device. With keep_label
    // set it has to survive both the unplugging and the return.
    std::strcpy(record.label, "Mine");
    record.keep_label = 1;
    ASSERT_EQ(zi_configure(context, 0, &record), 1);
    devices = {};
    update();
    devices = {device(7, "Other name", "gB", "usb-2")};
    update();
    EXPECT_STREQ(zi_player_label(context, 0), "Mine");
}

TEST_F(Seats, ConfigureRefusesBadRecordsAndTheCallbackMayVeto) {
    // A record at the edges of what is allowed: dead zone 100, key 511, the one-button mask 1001
    // and 111, the last axis code.
    zi_player good = seat(1);
    good.sources = 3;
    good.deadzone = 100;
    good.key_codes[3] = 511;
    good.pad_codes[0] = 1001;
    good.pad_codes[1] = 111;
    good.key_codes[4] = 999; // beyond the four actions
    EXPECT_EQ(zi_configure(context, 1, &good), 1);

    // Each entry spoils one field of the good record. 33 and 999 fall into the gaps between
    // buttons, axes and masks, and the filled texts have no terminator.
    std::vector<void (*)(zi_player&)> breakages = {
        [](zi_player& r) { r.sources = 4; },
        [](zi_player& r) { r.deadzone = 101; },
        [](zi_player& r) { r.key_codes[0] = 512; },
        [](zi_player& r) { r.pad_codes[2] = 33; },
        [](zi_player& r) { r.pad_codes[2] = 999; },
        [](zi_player& r) { std::memset(r.label, 'x', sizeof r.label); },
        [](zi_player& r) { std::memset(r.guid, 'x', sizeof r.guid); },
    };
    for (auto breakage : breakages) {
        zi_player bad = good;
        breakage(bad);
        EXPECT_EQ(zi_configure(context, 1, &bad), 0);
        // One bad record refuses the whole restore, even though the other seat's record is valid.
        zi_player both[2] = {seat(0), bad};
        EXPECT_EQ(zi_restore(context, both, 2), 0);
    }
    zi_player both[2] = {good, good};
    // The count has to match the context's two players, so a single record is refused.
    EXPECT_EQ(zi_restore(context, both, 1), 0);
    EXPECT_EQ(zi_restore(context, both, 2), 1);
    EXPECT_EQ(seat(0).deadzone, 100u);

    struct Veto {
        int calls = 0;
        int answer = 0;
    } veto;
    // The callback is shown the records of both players, although a single seat is being
    // configured. The lambda captures nothing, as a plain function pointer requires, and reaches
    // its state through the user pointer.
    zi_context* vetoing = zi_create(
        2, 4,
        [](void* user, const zi_player* proposed, int count) {
            auto* v = static_cast<Veto*>(user);
            ++v->calls;
            EXPECT_EQ(count, 2);
            EXPECT_EQ(proposed[1].deadzone, 100u);
            return v->answer;
        },
        &veto);
    EXPECT_EQ(zi_configure(vetoing, 1, &good), 0);
    veto.answer = 1;
    EXPECT_EQ(zi_configure(vetoing, 1, &good), 1);
    // One call for each zi_configure, and none for creating the context.
    EXPECT_EQ(veto.calls, 2);
    zi_player record;
    zi_get_player(vetoing, 1, &record);
    EXPECT_EQ(record.deadzone, 100u);
    zi_destroy(vetoing);
}

TEST_F(Seats, SamplingReadsKeysAndTheConnectedController) {
    devices = {device(1, "Pad", "g1")};
    update();
    zi_player record = seat(0);
    record.sources = 3;
    record.key_codes[0] = 29;
    record.pad_codes[1] = 1;
    record.pad_codes[2] = 101;
    record.pad_codes[3] = 29; // a button too: keys and pads are apart
    std::strcpy(record.guid, "g1");
    ASSERT_EQ(zi_configure(context, 0, &record), 1);
    ASSERT_EQ(zi_connected(context, 0), 1);

    keys[29] = 1;
    devices[0].buttons = 1;
    // 25 % of 32,767 is 8,191.75, cut to 8,191, and the axis must go beyond that. Key 29 presses
    // action 0 but not action 3, whose 29 is a pad code.
    devices[0].axes[0] = 8192; // past 25 % (8,191)
    update();
    EXPECT_EQ(zi_sample(context, 0), 0b0111u);
    EXPECT_EQ(zi_at_rest(context, 0), 0);
    devices[0].axes[0] = 8191;
    devices[0].buttons = 0;
    update();
    EXPECT_EQ(zi_sample(context, 0), 0b0001u);
    EXPECT_EQ(zi_at_rest(context, 0), 0); // 8,191 is beyond 7,999
    // Key 29 is still down here, so being at rest concerns the controller and not the keyboard.
    devices[0].axes[0] = -7999;
    update();
    EXPECT_EQ(zi_at_rest(context, 0), 1);
    zi_gameplay_blocked(context, 1);
    EXPECT_EQ(zi_sample(context, 0), 0u);
    zi_gameplay_blocked(context, 0);
    // The held key counts again as soon as the block is lifted, without a new update.
    EXPECT_EQ(zi_sample(context, 0), 1u);
    EXPECT_EQ(zi_sample(context, 2), 0u);

    // The keyboard alone.
    ASSERT_EQ(zi_assign(context, 0, kZiSourceKeyboard, 0), 1);
    EXPECT_STREQ(zi_player_label(context, 0), "Keyboard");
    EXPECT_EQ(zi_connected(context, 0), 1);
    EXPECT_EQ(seat(0).guid[0], 0);
    devices[0].buttons = 1;
    update();
    // Button 0 is bound to action 1, but the controller is no longer a source of this seat.
    EXPECT_EQ(zi_sample(context, 0), 1u);
    ASSERT_EQ(zi_assign(context, 0, 0, 0), 1);
    EXPECT_STREQ(zi_player_label(context, 0), "None");
    EXPECT_EQ(zi_assign(context, 0, 2, 99), 0); // no such device
    EXPECT_EQ(zi_assign(context, 0, 4, 1), 0);
}

} // namespace
