// The input script, the disk events that it and the command line schedule, and the Zapper schedule.
#include <gmock/gmock.h>

#include "hardware/cyc_machine.h"
#include "host/game/cyc_host_disk.h"
#include "host/input/cyc_input_script.h"
#include "host/input/cyc_zapper_schedule.h"
#include "mods/cyc_cheat.h"
#include "tests/support/captured.h"
#include "tests/support/files.h"

using namespace testing;

namespace {

using Kind = InputStep::Kind;

InputScript input_script; // what the runs hold, one per test

// Clears what loading a script can leave behind: the steps, the queue of disk events and the
// cheats. The position event_next goes back together with the list, as it would otherwise point
// past the first events of the next script.
void forget_script() {
    input_script = {};
    host_disk.events.clear();
    host_disk.event_next = 0;
    cyc_cheat_reset();
}

// The disk queue and the cheats are global to the test program, so they are cleared on both sides
// of a test: nothing leaks in from an earlier test or out to a later one.
class ScriptedInput : public Test {
protected:
    ScriptedInput() { forget_script(); }
    ~ScriptedInput() override { forget_script(); }

    // Each call starts from nothing and overwrites the same file, so a loop can try many texts in
    // one test. The loader can be replaced, which lets the window's loader and the Zapper's parser
    // use the same path and capture.
    bool load(std::string_view text,
              const std::function<bool(InputScript*, const char*)>& loader = load_input) {
        forget_script();
        test::write_text(path, text);
        bool loaded = false;
        // The loader runs inside the capture, so its messages end up in output.out and output.err
        // for the test to compare.
        output = test::captured([&] { loaded = loader(&input_script, path.c_str()); });
        return loaded;
    }

    test::TempDir dir;
    std::string path = dir / "script.txt";
    test::Captured output;
};

TEST_F(ScriptedInput, Grammar) {
    // Each line is paired with the step it must give: frame, pad counted from zero, buttons, then
    // kind and game word where they differ from the defaults. "30 a+b+start" gives 0x80 + 0x40 +
    // 0x10 = 0xD0 on pad 0. A word that is no button adds nothing, so "x4:r+LR+left" keeps only R,
    // which is 2.
    const std::pair<std::string, std::optional<InputStep>> lines[] = {
        {"30 a+b+start", {{30, 0, 0xD0}}},
        {" \t+7\tSELECT Up\t+down++LEFT+right\r\n", {{7, 0, 0x2F}}},
        {"120 2:A+RIGHT", {{120, 1, 0x81}}},
        {"5 4: b", {{5, 3, 0x40}}},
        {"-5A", {{-5, 0, 0x80}}},
        {"99999999999 A", {{INT32_MAX, 0, 0x80}}},
        {"5", {{5, 0, 0}}},
        {"5 2:- A", {{5, 1, 0}}},
        {"5 STRAT AB A", {{5, 0, 0x80}}},
        {"5 B\r A", {{5, 0, 0x40}}},
        // Without a valid prefix, the whole command is buttons.
        {"5 5:A B", {{5, 0, 0x40}}},
        {"5 L0:A UP", {{5, 0, 0x08}}},
        {"5 X2 A", {{5, 0, 0x80}}},
        {"5 LEFT", {{5, 0, 0x02}}},
        {"30 L1:START", {{30, 0, 0x10, Kind::kSetLogical}}},
        {"90 l3:= A", {{90, 2, 0, Kind::kClearLogical}}},
        {"5 X2:L R", {{5, 1, 0, Kind::kGameWord, 3}}},
        {"5 x4:r+LR+left", {{5, 3, 0, Kind::kGameWord, 2}}},
        // Only whole words are cheats, and only upper case is a disk event.
        {"5 POKED 75 09", {{5, 0, 0}}},
        {"5 HOLD_ A", {{5, 0, 0x80}}},
        {"5 disk_eject", {{5, 0, 0}}},
        {"", {}},
        {"  # 5 A", {}},
        {"A 5", {}},
        {"#" + std::string(300, ' ') + "5 A", {}},
    };
    for (const auto& [line, step] : lines) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(load(line));
        // A line without a step still loads with success; it must leave the list empty. Otherwise
        // the list must hold exactly the one step.
        EXPECT_EQ(input_script.input_steps, step ? std::vector{*step} : std::vector<InputStep>());
    }
}

TEST_F(ScriptedInput, Refusals) {
    const std::string bad_disk = "bad disk command";
    const std::pair<std::string, std::string> commands[] = {
        {"poke 2000 09", "cheat: $2000-$2000 is not RAM ($0000-$1FFF, $6000-$DFFF)"},
        {"HOLD$75 09 IF 0 =< 1", "cheat: IF needs == != < <= > >= & !&"},
        {"Hold_Max 75 109", "cheat: bad byte value"},
        {"UNHOLD ALL 1", "cheat: trailing text"},
        {"DISK_ACTION 1A", bad_disk},
        {"DISK_SELECT", bad_disk},
        {"DISK_INSERT 0A", bad_disk},
        {"DISK_FLIP", bad_disk},
    };
    for (const auto& [command, reason] : commands) {
        // The bad command stands between two good lines, so one bad line is enough to fail the
        // whole load. The message repeats the command in its own upper and lower case, and the
        // summary line is not printed.
        EXPECT_FALSE(load("1 A\n2 " + command + "\n3 B\n"));
        EXPECT_EQ(output.err, path + ": " + reason + ": " + command + "\n");
        EXPECT_EQ(output.out, "");
    }
    // This calls load_input directly, because load would first write the file that has to be
    // missing.
    EXPECT_EQ(test::captured([] { EXPECT_FALSE(load_input(&input_script, "missing")); }).err,
              "cannot read missing\n");
}

TEST_F(ScriptedInput, CheatLinesAreCounted) {
    EXPECT_TRUE(load(
        "1 A\n2 poke 75 09\n3 HOLD$75 09 IF 0 == 1\n4 Hold_Max 75 09\n5 HOLD_MIN 75 09\n6 UNHOLD ALL\n"));
    // "HOLD$75", without a blank after the word, counts as a cheat too, and so do the words in
    // lower or mixed case. The lines with numbers 2 to 6 make the five.
    EXPECT_EQ(output.out, "input: 1 steps, 0 disk events, 5 cheat commands from " + path + "\n");
}

TEST_F(ScriptedInput, StepsApplyInFileOrderAndHoldUntilReplaced) {
    // The line for frame 20 stands after those for frame 30 on purpose. It has to wait for them:
    // at frame 29 pad 0 still holds A, and at frame 30 the two steps of that frame and then UP
    // apply together.
    ASSERT_TRUE(load("10 A\n10 2:B\n30 L1:START\n30 X2:L\n20 UP\n90 L1:=\n90 2:-\n95 DISK_EJECT\n"));
    EXPECT_EQ(output.out, "input: 7 steps, 1 disk events, 0 cheat commands from " + path + "\n");

    const std::pair<int32_t, ScriptedPads> frames[] = {
        {9, {}},
        {10, {{kButtonA, kButtonB}, {kButtonA, kButtonB}}},
        {29, {{kButtonA, kButtonB}, {kButtonA, kButtonB}}},
        {30, {{kButtonUp, kButtonB}, {kButtonStart, kButtonB}, {0, kGameButtonL}}},
        {500, {{kButtonUp}, {kButtonUp}, {0, kGameButtonL}}},
    };
    // The logical pads follow the held ones until an L step sets them: at frame 30 pad 0 holds Up
    // but is logically Start. "L1:=" ends that, so at frame 500 both are Up again. The game word L
    // has no later step and stays.
    for (const auto& [frame, pads] : frames)
        EXPECT_THAT(input_tick(&input_script, frame), FieldsAre(pads.held, pads.logical, pads.game)) << frame;
}

TEST_F(ScriptedInput, WindowReplayOverridesPadsAndTheGameWordsThatItSets) {
    const std::string_view script = "5 A\n5 3:B\n5 L2:START\n5 X2:R\n5 DISK_EJECT\n";
    uint8_t pads[] = {9, 9, 9, 9, 9};
    uint32_t words[] = {9, 9, 9, 9, 9};

    ASSERT_TRUE(load(script));
    // A script from load_input is not for the window: the call returns false and the pads keep
    // their 9s.
    EXPECT_FALSE(cyc_host_window_replay(&input_script, 5, pads, 2));
    EXPECT_THAT(pads, Each(9));

    ASSERT_TRUE(load(script, load_window_input));
    // The same script from load_window_input takes effect, and the call also runs the disk event
    // that is due on the frame.
    EXPECT_EQ(test::captured([&] { EXPECT_TRUE(cyc_host_window_replay(&input_script, 5, pads, 2)); }).out,
              "[cyc disk] f=5 eject (drive already empty)\n");
    // The count of 2 limits what is written. Pad 1 becomes 0 and not Start, because "L2:START"
    // sets a logical pad and not a held one.
    EXPECT_THAT(pads, ElementsAre(kButtonA, 0, 9, 9, 9));
    cyc_host_window_replay(&input_script, 6, pads, 5);
    // With room for five, four pads are written and the fifth entry keeps its 9. The steps of
    // frame 5 still hold at frame 6.
    EXPECT_THAT(pads, ElementsAre(kButtonA, 0, kButtonB, 0, 9));
    cyc_host_window_game_input(&input_script, words, 5);
    // Unlike the pads, a game word without a step of its own is left as it was, so just the entry
    // for X2 changes.
    EXPECT_THAT(words, ElementsAre(9, kGameButtonR, 9, 9, 9));
}

using DiskEvents = ScriptedInput;

TEST_F(DiskEvents, Sides) {
    // A number with a letter counts two sides to a disk: "2b" is (2 - 1) * 2 + 1 = 3 and "9B" is 8
    // * 2 + 1 = 17. A letter alone means the first disk, and a number alone is the side itself, up
    // to 255. Anything else, null included, gives -1.
    const std::pair<const char*, int32_t> sides[] = {
        {"1A", 0},  {"2b", 3},   {"9B", 17},  {"a", 0},   {"B", 1},   {"0", 0}, {"12", 12},    {"255", 255},
        {"0A", -1}, {"10A", -1}, {"256", -1}, {"1C", -1}, {"-2", -1}, {"", -1}, {nullptr, -1},
    };
    for (const auto& [text, side] : sides)
        EXPECT_EQ(parse_side(text), side) << PrintToString(text);
}

TEST_F(DiskEvents, MalformedOptionValuesAreRefused) {
    for (const char* value : {"100", "100:", ":eject", "-5:eject", "x:eject", "1x:eject", "100:EJECT",
                              "100:select", "100:select=", "100:insert=C", "100:action=1A"})
        EXPECT_FALSE(add_disk_event_option(value)) << value;
    // A refused value must not leave a half-read event in the queue.
    EXPECT_THAT(host_disk.events, IsEmpty());
}

TEST_F(DiskEvents, RunInFrameOrderAgainstAnEmptyDrive) {
    ASSERT_TRUE(load("20 DISK_INSERT 2A\n10 DISK_ACTION\n4 DISK_EJECT\n"));
    // These join the events of the script in one queue ordered by frame. Events of the same frame
    // keep the order in which they were added, so at frame 10 the script's action comes before
    // this select.
    for (const char* value : {"10:select=1B", "5:eject=A", "20:insert", "21:action"})
        ASSERT_TRUE(add_disk_event_option(value)) << value;

    const test::Captured run = test::captured([] {
        // Starting at frame 5 passes over the eject of frame 4. The loop ends at 20, so the action
        // of frame 21 does not run either.
        disk_seek(5);
        for (int32_t frame = 5; frame <= 20; ++frame)
            disk_tick(frame);
    });
    EXPECT_EQ(run.out, "[cyc disk] f=5 eject (drive already empty)\n"
                       "[cyc disk] f=10 disk action: none (side 0, target 0)\n"
                       "[cyc disk] f=10 select side 1 (refused: drive not empty or no such side)\n"
                       "[cyc disk] f=20 insert side 2 (refused: drive not empty or no such side)\n"
                       "[cyc disk] f=20 insert side 0 (refused: drive not empty or no such side)\n");
}

TEST_F(DiskEvents, TheMenusCannotWorkTheDriveEither) {
    // Refused calls from the menus print nothing, unlike scheduled events, and must leave the
    // selected side and the pending action at their starting values.
    const test::Captured run = test::captured([] {
        EXPECT_FALSE(cyc_host_disk_insert(1, 1));
        EXPECT_FALSE(cyc_host_disk_eject(1));
        EXPECT_EQ(cyc_host_disk_select(1), 0u);
    });
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(cyc_host_disk_selected(), 0);
    EXPECT_THAT(*cyc_host_disk_action(), FieldsAre(0, -1, -1, false)); // save states hold these
}

// The gun is global state as well. It is attached to port 2 for each test and detached again with
// port 0.
class ZapperInput : public ScriptedInput {
protected:
    ZapperInput() { cyc_zapper_attach(2); }
    ~ZapperInput() override { cyc_zapper_attach(0); }

    // Fits the Zapper's parser to the loader that load expects: the script argument goes unused,
    // and the schedule and start frame come in through the capture.
    bool load_schedule(std::string_view text, int32_t start_frame = 0) {
        return load(text, [&](InputScript*, const char* file) {
            return load_zapper_input(&schedule, file, start_frame);
        });
    }

    // Moves the schedule on to the frame and then reads the gun back through cyc_zapper_state, so
    // the test sees what the machine would see.
    std::tuple<int, int, bool> aim_at(int32_t frame) {
        zapper_tick(&schedule, frame);
        CycZapperState gun;
        cyc_zapper_state(&gun);
        return {gun.x, gun.y, gun.trigger};
    }

    ZapperSchedule schedule;
};

TEST_F(ZapperInput, AimsFromTheStartFrameOn) {
    // Comments, a blank line, tabs and CRLF ends are all accepted. The line for frame 4 lies
    // before start frame 5 and is dropped, which is why frame 9 still shows no aim. Of the two
    // lines for frame 10 the later one wins.
    ASSERT_TRUE(load_schedule("# aim\n4 9 9 1\n\r\n 10 1 2 0 # twice\n10\t128 120 1\r\n20 -1 -1 0", 5));
    EXPECT_THAT(aim_at(9), FieldsAre(-1, -1, false));
    EXPECT_THAT(aim_at(10), FieldsAre(128, 120, true));
    EXPECT_THAT(aim_at(19), FieldsAre(128, 120, true));
    EXPECT_THAT(aim_at(20), FieldsAre(-1, -1, false));
}

TEST_F(ZapperInput, Refusals) {
    // In turn: a frame lower than the one before, a negative frame, a trigger other than 0 or 1, a
    // missing field, a word too many, and a field that is no number. All get the same message.
    for (const char* text : {"10 1 2 0\n5 1 2 0", "-1 1 2 0", "1 1 2 2", "1 1 2", "1 1 2 0 x", "1 x 2 0"}) {
        EXPECT_FALSE(load_schedule(text)) << text;
        EXPECT_EQ(output.err, path + ": Zapper input is ordered lines of FRAME X Y TRIGGER(0|1)\n");
    }

    const auto load_missing = [&] { EXPECT_FALSE(load_zapper_input(&schedule, "missing", 0)); };
    EXPECT_EQ(test::captured(load_missing).err, "cannot read Zapper input missing\n");
    // With no gun attached the same missing file gives another message, so the port is checked
    // before the file is opened.
    cyc_zapper_attach(0);
    EXPECT_EQ(test::captured(load_missing).err, "--zapper-input needs a Zapper port\n");
}

} // namespace
