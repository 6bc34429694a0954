// The remembered gamepads of the SNES, PS1 and N64 ports: seat matching, labels and the profile operations.
#include "launcher/bindings/pad_profiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "launcher/bindings/launcher_binds.h"
#include "launcher/bindings/pad_binds.h"
#include "launcher/bindings/snes_pad_profiles.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"

namespace {

// The record starts zeroed, and snprintf cuts an overlong name or GUID to its buffer while still
// ending the string. The matching records a pad as its instance in seat_pad_instance and, on SNES,
// as instance plus one in pad_slot.
LauncherGamepadInfo pad(int instance, const char* name, const char* guid) {
    LauncherGamepadInfo info{};
    info.instance_id = instance;
    std::snprintf(info.name, sizeof info.name, "%s", name);
    std::snprintf(info.guid, sizeof info.guid, "%s", guid);
    return info;
}

// A file-mode port of `system` with its files in a fresh folder and `players` seats shown.
struct FilePort {
    // Members are destroyed in reverse order, so the model goes before the port it was built from,
    // and the folder with its files goes last.
    test::TempDir dir;
    test::FakePort port;
    std::unique_ptr<test::PortModel> model;
    // The order matters: config.ini has to exist before launcher_binds_load is given its path, and
    // the seat count is set after the load so that nothing read there can replace it.
    FilePort(const char* system, const char* keybinds, int players, const std::string& config = "")
        : port(std::string("system = ") + system + "\nbindings_in_settings = 0") {
        if (!config.empty()) test::write_text(dir / "config.ini", config);
        model = std::make_unique<test::PortModel>(port);
        launcher_binds_load(m(), (dir / "config.ini").c_str(), (dir / keybinds).c_str());
        m()->player_count = players;
    }
    LauncherModel* m() { return model->get(); }
    // This path is not handed to launcher_binds_load. The profile operations place input.ini in
    // the folder of the files they were given, and the tests read it back here to see what was
    // really stored.
    std::string store() const { return (dir / "input.ini").string(); }
    // A gamepad seat remembering `guid` ("" none), labelled `label`.
    void seat(int s, const char* guid, const char* label = "") {
        // Source 2 is a gamepad seat and 1 a keyboard seat, as the deletion tests show.
        m()->settings.input_source[s] = 2;
        std::snprintf(m()->settings.pad_guid[s], 40, "%s", guid);
        std::snprintf(m()->seat_labels[s], 64, "%s", label);
        // Slot 0 with instance -1 is the state of a seat that has no pad. Instance 0 is a real
        // pad, which is why slots count from one.
        m()->settings.pad_slot[s] = 0;
        m()->seat_pad_instance[s] = -1;
    }
    // Reads the name from the file and not from the model, so a label that was changed but never
    // saved does not show up. A GUID without a profile gives an empty string.
    std::string stored_name(const char* guid) {
        char name[64];
        zui_psx_pad_binds_name(store().c_str(), guid, name, sizeof name);
        return name;
    }
};

TEST(PadPlaceholder, LabelsFromTheGuid) {
    // A GUID of up to seven characters is shown whole. From eight on, an ellipsis (the three UTF-8
    // bytes E2 80 A6) precedes its last eight characters, even when, as with ABCDEFGH, nothing is
    // cut off. The literals are split after \xA6 because the letters or digits that follow would
    // otherwise be read as part of the hex escape.
    const char* cases[][2] = {
        {"", "Controller "},
        {"ABCDE", "Controller ABCDE"},
        {"ABCDEFG", "Controller ABCDEFG"},
        {"ABCDEFGH", "Controller \xE2\x80\xA6"
                     "ABCDEFGH"},
        {"030000005e0400008e02000014010000", "Controller \xE2\x80\xA6"
                                             "14010000"},
    };
    for (const auto& c : cases) {
        char out[64];
        launcher_pad_placeholder_label(c[0], out, sizeof out);
        EXPECT_STREQ(out, c[1]) << c[0];
    }
    // Empty, null and the exact word "Gamepad" count as no name at all, so callers replace them
    // with a better one. The comparison respects case: "gamepad" passes.
    EXPECT_FALSE(launcher_pad_name_usable(""));
    EXPECT_FALSE(launcher_pad_name_usable("Gamepad"));
    EXPECT_FALSE(launcher_pad_name_usable(nullptr));
    EXPECT_TRUE(launcher_pad_name_usable("gamepad"));
}

TEST(SnesPadMatching, KeepsFindsAndLabels) {
    FilePort p("snes", "keybinds.ini", 4,
               "[Controller.G1]\nName = Named pad\n"
               "[Controller.G2]\nControls = A, B\nDeadzone = 35\n");
    // The four seats cover the four outcomes: a pad kept by slot and GUID, a free pad taken, a
    // remembered pad that is absent, and a GUID that an earlier seat already holds.
    p.seat(0, "G1", "old");
    p.m()->settings.pad_slot[0] = 5; // instance 4
    p.seat(1, "");                   // takes the first free pad
    p.seat(2, "G9", "Gone pad");     // its pad is not plugged in
    p.seat(3, "G1", "twin");         // remembers G1 too, but seat 0 keeps it
    // List order decides what a seat without a GUID receives. G2 comes first and is not remembered
    // by another seat, so seat 1 gets it; the pad without a GUID goes to nobody, although seats 2
    // and 3 end up empty.
    std::vector<LauncherGamepadInfo> pads = {pad(2, "Pad A", "G2"), pad(4, "Pad B", "G1"),
                                             pad(7, "No guid", "")};
    launcher_binds_hydrate_snes_pad_names(p.m(), pads.data(), 3);
    // A reference and not a copy, so the checks after the later calls see the updated settings.
    const ZorvatLauncherCSettings& st = p.m()->settings;
    EXPECT_EQ(st.pad_slot[0], 5);
    EXPECT_EQ(p.m()->seat_pad_instance[0], 4);
    // The Name in the G1 section beats both the old label and the driver's "Pad B". The G2 section
    // has no Name, so seat 1 is labelled with what the pad reports, "Pad A".
    EXPECT_STREQ(p.m()->seat_labels[0], "Named pad");
    EXPECT_STREQ(st.pad_guid[1], "G2");
    EXPECT_EQ(st.pad_slot[1], 3);
    EXPECT_EQ(p.m()->seat_pad_instance[1], 2);
    EXPECT_STREQ(p.m()->seat_labels[1], "Pad A");
    EXPECT_EQ(st.deadzone[1], 35); // its profile was applied
    char tokens[12][kSnesGamepadTokenSize];
    // The control order is read without passing the model, so applying the profile must also have
    // updated the bindings kept outside it. The first token comes from "Controls = A, B" in the G2
    // section.
    snes_gamepad_read_config_order(1, tokens);
    EXPECT_STREQ(tokens[0], "A");
    EXPECT_EQ(st.pad_slot[2], 0);
    EXPECT_EQ(p.m()->seat_pad_instance[2], -1);
    EXPECT_STREQ(p.m()->seat_labels[2], "Gone pad");
    EXPECT_EQ(st.pad_slot[3], 0); // both G1 pads are taken
    // A seat that gets no pad is still relabelled from the profile of its GUID: "twin" gives way
    // to "Named pad". Seat 2 kept "Gone pad" because G9 has no section in config.ini.
    EXPECT_STREQ(p.m()->seat_labels[3], "Named pad");

    // The pad of seat 0 comes back under another instance: it is found again by its GUID.
    pads[1].instance_id = 6;
    launcher_binds_hydrate_snes_pad_names(p.m(), pads.data(), 3);
    // Slot 7 stands for instance 6, not for the pad whose instance is 7, which would be slot 8.
    // The old slot 5 now names no plugged-in pad, so the GUID has to decide.
    EXPECT_EQ(st.pad_slot[0], 7);
    EXPECT_EQ(p.m()->seat_pad_instance[0], 6);
    EXPECT_EQ(st.pad_slot[1], 3);

    // Nothing plugged in: every slot is cleared, every GUID and label stays.
    launcher_binds_hydrate_snes_pad_names(p.m(), nullptr, 0);
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(st.pad_slot[s], 0) << s;
        EXPECT_EQ(p.m()->seat_pad_instance[s], -1) << s;
    }
    EXPECT_STREQ(st.pad_guid[1], "G2");
    EXPECT_STREQ(p.m()->seat_labels[1], "Pad A");
}

TEST(SnesPadMatching, OnlyTheSeatsInPlayAndOnlyOnSnes) {
    // With one player, seat 1 stays out of the matching even though it is set up as a gamepad seat
    // and the pad G5 is free.
    FilePort p("snes", "keybinds.ini", 1);
    p.seat(0, "G1", "one");
    p.seat(1, "");
    // The pad seat 0 remembers is listed second and has instance 0, so neither taking the first
    // entry nor treating instance 0 as "none" would pass.
    std::vector<LauncherGamepadInfo> pads = {pad(3, "Pad", "G5"), pad(0, "Mine", "G1")};
    launcher_binds_hydrate_snes_pad_names(p.m(), pads.data(), 2);
    EXPECT_STREQ(p.m()->seat_labels[0], "Mine");
    EXPECT_STREQ(p.m()->settings.pad_guid[1], ""); // seat 1 is not in play
    // The same call on a PS1 port must do nothing: seat 0 has no GUID and would otherwise take G5,
    // the first pad in the list.
    FilePort other("psx", "keybinds.ini", 2);
    other.seat(0, "");
    launcher_binds_hydrate_snes_pad_names(other.m(), pads.data(), 2);
    EXPECT_STREQ(other.m()->settings.pad_guid[0], "");
}

// The per-pass PS1 matching, case by case: what is remembered, what is plugged in, and what each seat ends
// with.
TEST(PsxPadMatching, Cases) {
    // Each seat gives its starting GUID and label first, then what it must hold after one matching
    // pass. A wanted instance of -1 means that no plugged-in pad belongs to it.
    struct Seat {
        const char* guid;
        const char* label;
        const char* want_guid;
        const char* want_label;
        int want_instance;
    };
    struct Remembered {
        const char* guid;
        const char* name;
        // Nonzero marks a name the player gave, which the name reported by the pad must not
        // replace.
        int custom;
    };
    // Matching goes by GUID, so twins of one GUID cannot be told apart: both seats get instance 1
    // and the pad at instance 2 stays unused. In the last case seat 0 holds G1, so seat 1 moves on
    // to G2; its stored name "Gamepad" is not usable, and the label becomes "Controller G2".
    const struct Case {
        const char* what;
        std::vector<Remembered> remembered;
        std::vector<LauncherGamepadInfo> pads;
        std::vector<Seat> seats;
        const char* want_stored_g1; // null: not checked
    } cases[] = {
        {"two pads of one GUID: both seats take the first",
         {},
         {pad(1, "Twin", "G1"), pad(2, "Twin", "G1")},
         {{"", "", "G1", "Twin", 1}, {"", "", "G1", "Twin", 1}},
         nullptr},
        {"two pads of different GUIDs: one each",
         {},
         {pad(1, "One", "G1"), pad(2, "Two", "G2")},
         {{"", "", "G1", "One", 1}, {"", "", "G2", "Two", 2}},
         nullptr},
        {"a pad without a GUID is skipped while another is free",
         {},
         {pad(1, "Blank", ""), pad(2, "Two", "G2")},
         {{"", "", "G2", "Two", 2}},
         nullptr},
        {"unplugged: the stored name",
         {{"G1", "Stored", 0}},
         {pad(2, "Two", "G2")},
         {{"G1", "Gamepad", "G1", "Stored", -1}},
         nullptr},
        {"unplugged without a stored name: the label built from the GUID",
         {},
         {},
         {{"G1abcdefgh", "Gamepad", "G1abcdefgh",
           "Controller \xE2\x80\xA6"
           "abcdefgh",
           -1}},
         nullptr},
        {"unplugged without a stored name keeps a label of its own",
         {},
         {},
         {{"G1", "Mine", "G1", "Mine", -1}},
         nullptr},
        {"a custom name survives a pad that reports another",
         {{"G1", "Custom", 1}},
         {pad(4, "Driver name", "G1")},
         {{"G1", "Whatever", "G1", "Custom", 4}},
         "Custom"},
        {"a name that is not custom follows the pad, and the store with it",
         {{"G1", "Old name", 0}},
         {pad(4, "New name", "G1")},
         {{"G1", "Old name", "G1", "New name", 4}},
         "New name"},
        {"a pad that names itself Gamepad leaves the label",
         {{"G1", "Old name", 0}},
         {pad(4, "Gamepad", "G1")},
         {{"G1", "Old name", "G1", "Old name", 4}},
         "Old name"},
        {"nothing plugged in: the first remembered pad no other seat holds",
         {{"G1", "First", 0}, {"G2", "Gamepad", 0}, {"G3", "Third", 0}},
         {},
         {{"G1", "First", "G1", "First", -1}, {"", "", "G2", "Controller G2", -1}},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh port and folder for each case keep one case's stored profiles from answering for
        // the next. The number of listed seats is also the player count.
        FilePort p("psx", "keybinds.ini", static_cast<int>(c.seats.size()));
        // The profiles are written after FilePort has loaded its files, so the matching has to
        // look them up in the store itself.
        for (const Remembered& r : c.remembered)
            zui_psx_pad_binds_save_profile(p.store().c_str(), r.guid, r.name, r.custom, 20);
        for (size_t s = 0; s < c.seats.size(); ++s)
            p.seat(static_cast<int>(s), c.seats[s].guid, c.seats[s].label);
        // For the cases without pads the count is 0 and data() may be null.
        launcher_binds_sync_psx_pad_sources(p.m(), c.pads.data(), static_cast<int>(c.pads.size()));
        for (size_t s = 0; s < c.seats.size(); ++s) {
            SCOPED_TRACE(s);
            // An absent pad does not turn the seat into a keyboard seat; it keeps waiting for its
            // pad.
            EXPECT_EQ(p.m()->settings.input_source[s], 2);
            EXPECT_STREQ(p.m()->settings.pad_guid[s], c.seats[s].want_guid);
            EXPECT_STREQ(p.m()->seat_labels[s], c.seats[s].want_label);
            EXPECT_EQ(p.m()->seat_pad_instance[s], c.seats[s].want_instance);
        }
        // The label alone would not show whether the store agrees. A followed name has to reach
        // the file, while a custom name there must survive and a pad calling itself "Gamepad" must
        // not overwrite a good one.
        if (c.want_stored_g1) {
            EXPECT_EQ(p.stored_name("G1"), c.want_stored_g1);
        }
    }
}

TEST(PsxPadMatching, AFollowedNameIsStoredOnce) {
    FilePort p("psx", "keybinds.ini", 1);
    zui_psx_pad_binds_save_profile(p.store().c_str(), "G1", "Old", 0, 20);
    p.seat(0, "G1", "Old");
    LauncherGamepadInfo pads[] = {pad(3, "New", "G1")};
    launcher_binds_sync_psx_pad_sources(p.m(), pads, 1);
    EXPECT_NE(test::read_text(p.store()).find("New"), std::string::npos);
    // With the file gone, any further write would create it again. The label already equals the
    // reported name, so a second pass has nothing to store. Matching runs again and again, and
    // without this rule each pass would write to disk.
    std::filesystem::remove(p.store());
    launcher_binds_sync_psx_pad_sources(p.m(), pads, 1);
    EXPECT_FALSE(std::filesystem::exists(p.store()));
    EXPECT_STREQ(p.m()->seat_labels[0], "New");
}

TEST(PsxPadProfile, SaveRenameApplyAndTheLabelsAtLoad) {
    FilePort p("psx", "keybinds.ini", 2);
    p.seat(0, "03000000aaaabbbbccccdddd11112222", "Gamepad");
    // Dead zones are brought into 0 to 100 when saved: 130 is stored as 100 here, and the launch
    // test stores -5 as 0.
    p.m()->settings.deadzone[0] = 130;
    // Save, rename and delete take a player number counted from one, so 1 means seat 0. Applying a
    // profile takes the seat index counted from zero.
    launcher_binds_save_psx_gamepad(p.m(), 1);
    // The copy keeps the guid pointer independent of the settings. Further down the same seat is
    // filled from guid, and snprintf must not read from the buffer it is writing.
    const std::string kept = p.m()->settings.pad_guid[0];
    const char* guid = kept.c_str();
    EXPECT_EQ(p.stored_name(guid), "Controller \xE2\x80\xA6"
                                   "11112222");
    EXPECT_STREQ(p.m()->seat_labels[0], p.stored_name(guid).c_str());
    EXPECT_EQ(zui_psx_pad_binds_deadzone(p.store().c_str(), guid), 100);
    // A label built from the GUID is not marked custom, so the pad's own name can still replace it
    // later.
    EXPECT_FALSE(launcher_binds_psx_name_is_custom(guid));

    launcher_binds_rename_psx_gamepad(p.m(), 1, "Living room");
    launcher_binds_rename_psx_gamepad(p.m(), 1, ""); // ignored
    EXPECT_STREQ(p.m()->seat_labels[0], "Living room");
    EXPECT_TRUE(launcher_binds_psx_name_is_custom(guid));
    EXPECT_FALSE(launcher_binds_psx_name_is_custom(""));
    // Saving again keeps the name custom.
    std::strcpy(p.m()->seat_labels[0], "Living room 2");
    launcher_binds_save_psx_gamepad(p.m(), 1);
    EXPECT_TRUE(launcher_binds_psx_name_is_custom(guid));
    EXPECT_EQ(p.stored_name(guid), "Living room 2");

    // Seat 1 chooses the same pad: it takes the stored name and dead zone; an unknown pad the default.
    p.seat(1, guid, "Gamepad");
    launcher_binds_apply_psx_pad_profile(p.m(), 1);
    EXPECT_STREQ(p.m()->seat_labels[1], "Living room 2");
    EXPECT_EQ(p.m()->settings.deadzone[1], 100);
    p.seat(1, "unknown", "Mine");
    p.m()->settings.deadzone[1] = 55;
    launcher_binds_apply_psx_pad_profile(p.m(), 9); // clamped to seat 7, not a gamepad seat
    launcher_binds_apply_psx_pad_profile(p.m(), 1);
    EXPECT_STREQ(p.m()->seat_labels[1], "Mine");
    // A GUID without a profile does not keep the seat's dead zone: 55 is replaced by 10. The label
    // "Mine" stays because there is no stored name to take over.
    EXPECT_EQ(p.m()->settings.deadzone[1], 10);

    LauncherKnownPad known{};
    // Applying a profile for "unknown" did not create one, so the single saved pad is still the
    // whole list. An index equal to the count is refused rather than clamped.
    EXPECT_EQ(launcher_binds_psx_known_count(), 1);
    ASSERT_TRUE(launcher_binds_psx_known_at(0, &known));
    EXPECT_STREQ(known.guid, guid);
    EXPECT_STREQ(known.label, "Living room 2");
    EXPECT_FALSE(launcher_binds_psx_known_at(1, &known));

    // At load, a gamepad seat without a usable label takes the stored name, else the GUID's label.
    p.seat(0, guid, "");
    p.seat(1, "G7", "Gamepad");
    p.seat(2, "G8", "Kept");
    // No pad list is passed at load, so labels can come from nothing but the store and the GUID.
    // G7 has no profile and is short enough to be shown whole.
    launcher_binds_load(p.m(), (p.dir / "config.ini").c_str(), (p.dir / "keybinds.ini").c_str());
    EXPECT_STREQ(p.m()->seat_labels[0], "Living room 2");
    EXPECT_STREQ(p.m()->seat_labels[1], "Controller G7");
    EXPECT_STREQ(p.m()->seat_labels[2], "Kept");
}

TEST(PsxPadProfile, DeletingAPadTwoSeatsUseMakesBothKeyboardSeats) {
    // The PS2 port shares these operations with the PS1 port, so both must behave the same.
    for (const char* system : {"psx", "ps2"}) {
        SCOPED_TRACE(system);
        FilePort p(system, "keybinds.ini", 3);
        zui_psx_pad_binds_save_profile(p.store().c_str(), "G1", "Shared", 0, 20);
        zui_psx_pad_binds_save_profile(p.store().c_str(), "G2", "Other", 0, 20);
        p.seat(0, "G1", "Shared");
        p.seat(1, "G2", "Other");
        p.seat(2, "G1", "Shared");
        // Player 3 is seat 2. Its GUID is what gets deleted, so seat 0, which remembers G1 as
        // well, loses its pad too, while seat 1 with G2 is left as it was.
        launcher_binds_delete_psx_gamepad(p.m(), 3);
        for (int s : {0, 2}) {
            EXPECT_EQ(p.m()->settings.input_source[s], 1) << s;
            EXPECT_STREQ(p.m()->settings.pad_guid[s], "") << s;
        }
        EXPECT_EQ(p.m()->settings.input_source[1], 2);
        EXPECT_EQ(launcher_binds_psx_known_count(), 1);
        EXPECT_EQ(p.stored_name("G1"), "");
        // A keyboard seat has no pad to forget.
        launcher_binds_delete_psx_gamepad(p.m(), 1);
        EXPECT_EQ(launcher_binds_psx_known_count(), 1);
    }
}

TEST(PsxPadLaunch, RecordsEverySeatsPad) {
    FilePort p("psx", "keybinds.ini", 4);
    zui_psx_pad_binds_save_profile(p.store().c_str(), "G3", "Chosen", 1, 20);
    // Seats 0 and 1 take G1 and G2 in list order. G3 stays reserved for seat 2, which remembers
    // it.
    p.seat(0, "");
    p.seat(1, "");
    p.seat(2, "G3", "Chosen");
    // G4 is not plugged in, yet launching records it as well, under the label built from its GUID.
    p.seat(3, "G4", "Gamepad");
    p.m()->settings.deadzone[3] = -5;
    LauncherGamepadInfo pads[] = {pad(1, "First", "G1"), pad(2, "Second", "G2"), pad(3, "Driver", "G3")};
    launcher_binds_prepare_psx_launch(p.m(), pads, 3);
    EXPECT_STREQ(p.m()->settings.pad_guid[0], "G1");
    EXPECT_STREQ(p.m()->settings.pad_guid[1], "G2");
    EXPECT_EQ(p.stored_name("G1"), "First");
    EXPECT_EQ(p.stored_name("G2"), "Second");
    EXPECT_EQ(p.stored_name("G3"), "Chosen"); // custom: the driver's name does not replace it
    EXPECT_TRUE(launcher_binds_psx_name_is_custom("G3"));
    EXPECT_EQ(p.stored_name("G4"), "Controller G4");
    EXPECT_EQ(zui_psx_pad_binds_deadzone(p.store().c_str(), "G4"), 0);
    // One profile for each of G1 to G4: G3 was updated in place, not added a second time.
    EXPECT_EQ(launcher_binds_psx_known_count(), 4);
}

TEST(PsxPadLaunch, Ps2SkipsMatchingAndLaunchButKeepsTheProfileOperations) {
    FilePort p("ps2", "keybinds.ini", 2);
    p.seat(0, "");
    p.seat(1, "G2", "Gamepad");
    LauncherGamepadInfo pads[] = {pad(1, "First", "G1")};
    // On a PS1 port these two calls would give G1 to seat 0 and relabel seat 1 "Controller G2".
    // Here both seats stay as they are and nothing is stored.
    launcher_binds_sync_psx_pad_sources(p.m(), pads, 1);
    launcher_binds_prepare_psx_launch(p.m(), pads, 1);
    EXPECT_STREQ(p.m()->settings.pad_guid[0], "");
    EXPECT_STREQ(p.m()->seat_labels[1], "Gamepad");
    EXPECT_EQ(launcher_binds_psx_known_count(), 0);
    p.m()->settings.deadzone[1] = 33;
    launcher_binds_save_psx_gamepad(p.m(), 2);
    EXPECT_EQ(p.stored_name("G2"), "Controller G2");
    launcher_binds_rename_psx_gamepad(p.m(), 2, "Named");
    EXPECT_EQ(p.stored_name("G2"), "Named");
    p.seat(1, "G2", "");
    // This fills the label from the store without being given any pads, so it also works on a port
    // that skips the matching.
    launcher_binds_hydrate_psx_pad_names(p.m());
    EXPECT_STREQ(p.m()->seat_labels[1], "Named");
    // A value other than the saved one shows that applying really reads the profile: 33 comes back
    // from the store, where the rename left it in place.
    p.m()->settings.deadzone[1] = 77;
    launcher_binds_apply_psx_pad_profile(p.m(), 1);
    EXPECT_EQ(p.m()->settings.deadzone[1], 33);
}

TEST(PsxKeyboard, SavingWritesTheFileAndReloadsThePlayersTexts) {
    FilePort p("psx", "keybinds.ini", 2);
    // Removing the file first makes its later existence proof of the save. The call does not fail
    // when there is no file.
    std::filesystem::remove(p.dir / "keybinds.ini");
    // The marker stands in player 2's texts. If saving did not reload them, it would still be
    // there.
    std::strcpy(p.m()->key_texts[1][0], "stale");
    launcher_binds_save_psx_keyboard(p.m(), 2);
    EXPECT_TRUE(std::filesystem::exists(p.dir / "keybinds.ini"));
    EXPECT_STRNE(p.m()->key_texts[1][0], "stale");
    FilePort n64("n64", "input.cfg", 1);
    launcher_binds_save_psx_keyboard(n64.m(), 1);
    EXPECT_FALSE(std::filesystem::exists(n64.dir / "keybinds.ini"));
}

TEST(N64PadProfile, SaveRenameDelete) {
    FilePort p("n64", "input.cfg", 2);
    std::string store = (p.dir / "input.ini").string();
    p.seat(0, "G1", "Gamepad");
    // Both seats remember G1, so that deleting it through player 1 must change seat 1 as well.
    p.seat(1, "G1", "Also");
    p.m()->settings.deadzone[0] = 42;
    launcher_binds_save_n64_gamepad(p.m(), 1);
    char name[64];
    zui_n64_pad_binds_name(store.c_str(), "G1", name, sizeof name);
    EXPECT_STREQ(name, "Controller G1");
    EXPECT_EQ(zui_n64_pad_binds_deadzone(store.c_str(), "G1"), 42);
    launcher_binds_rename_n64_gamepad(p.m(), 1, "Grey");
    zui_n64_pad_binds_name(store.c_str(), "G1", name, sizeof name);
    EXPECT_STREQ(name, "Grey");
    EXPECT_EQ(zui_n64_pad_binds_name_is_custom(store.c_str(), "G1"), 1);
    EXPECT_STREQ(p.m()->seat_labels[0], "Grey");
    // Searches the raw file, so the new name must be on disk and not just in something the query
    // functions hold in memory.
    EXPECT_NE(test::read_text(store).find("Grey"), std::string::npos);
    launcher_binds_delete_n64_gamepad(p.m(), 1);
    EXPECT_EQ(zui_n64_pad_binds_known_count(store.c_str()), 0);
    EXPECT_EQ(p.m()->settings.input_source[0], 1);
    EXPECT_EQ(p.m()->settings.input_source[1], 1);
    // The PS1 operations leave an N64 seat alone, and the N64 ones a PS1 seat.
    p.seat(0, "G5", "Pad");
    launcher_binds_save_psx_gamepad(p.m(), 1);
    launcher_binds_delete_psx_gamepad(p.m(), 1);
    // A delete that took effect would have set the source to 1, as it did for the two seats above.
    EXPECT_EQ(p.m()->settings.input_source[0], 2);
    FilePort psx("psx", "keybinds.ini", 1);
    psx.seat(0, "G5", "Pad");
    launcher_binds_save_n64_gamepad(psx.m(), 1);
    EXPECT_EQ(launcher_binds_psx_known_count(), 0);
}

} // namespace
