// The capture log of RAM code that ran on the interpreter: its file, read by a parser of its own, and the
// merge of one run's log into the next.
#include "tests/host/program_fixture.h"
#include "util/text.h"

using namespace testing;

namespace {

// Copies LDA #$01 / STA $10 / RTS to $0300, calls it three times and stops in a loop.
test::Bytes copying_program() {
    test::Bytes code = {
        0xA2, 0x00,       // ldx #0
        0xBD, 0x20, 0xF0, // copy: lda routine,x
        0x9D, 0x00, 0x03, // sta $0300,x
        0xE8,             // inx
        0xE0, 0x05,       // cpx #5
        0xD0, 0xF5,       // bne copy
        0x20, 0x00, 0x03, // jsr $0300
        0x20, 0x00, 0x03, // jsr $0300
        0x20, 0x00, 0x03, // jsr $0300
        0x4C, 0x16, 0xF0, // jmp *
    };
    code.resize(0x20, 0xEA);
    code.insert(code.end(), {0xA9, 0x01, 0x85, 0x10, 0x60});
    return test::InesImage().with_code(code);
}

class CaptureLog : public ProgramTest {
protected:
    CaptureLog() { test::write_bytes(folder / "copy.nes", copying_program()); }

    std::vector<std::string> parsed() const {
        return test::split_lines(test::run_script("tests/host/capture_reference.py", {folder / "cap.txt"}));
    }
};

TEST_F(CaptureLog, RecordsTheRoutineAndMergesRunAfterRun) {
    EXPECT_THAT(
        run_ok("copy.nes --frames 2 --capture-log cap.txt"),
        HasSubstr("capture-log: 9 RAM instructions ran with no view this run; 3 instruction variants -> "
                  "cap.txt\n"));
    const std::vector<std::string> lines = lines_of("cap.txt");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_THAT(std::vector(lines.begin(), lines.begin() + 3),
                ElementsAre("# RAM code that ran on the interpreter with no compiled view (cycle backend).",
                            "# Written by cyc_interp --capture-log (merged across runs); game.toml [game] "
                            "cycle_capture_file.",
                            "# insn ADDR BYTES COUNT | code ADDR HASH COUNT PCS + data HEX (1026 bytes) | "
                            "volatile ADDR VALUE IMAGE COUNT"));
    EXPECT_THAT(parsed(), ElementsAre("insn 0300 A901 3", "insn 0302 8510 3", "insn 0304 60 3",
                                      "code 0000 9 0300,0302,0304 hash=ok"));

    // The next run merges: the counts add up, what cannot be read is skipped, and a code group whose data
    // line is missing is lost while that line counts on its own.
    std::string text = test::read_text(folder / "cap.txt");
    text.replace(text.find("insn 0300 A901 3"), 16, "insn 0300 A901 5");
    text += "insn 0300 ZZ 4\ninsn 1234 A9 1\ninsn 0301 A9010203 1\nvolatile 0301 1FF 0 1\ngarbage\n"
            "volatile 0302 07 000000A4 2\ncode 0400 00000000 7 0400\ninsn 0400 EA 2\ncode 0000 0 1 0300\n"
            "data 00\ninsn 0401 EA 1";
    test::write_text(folder / "cap.txt", text);
    EXPECT_THAT(
        run_ok("copy.nes --frames 2 --capture-log cap.txt"),
        HasSubstr("capture-log: 9 RAM instructions ran with no view this run; 5 instruction variants"));
    EXPECT_THAT(parsed(), ElementsAre("insn 0300 A901 8", "insn 0302 8510 6", "insn 0304 60 6",
                                      "insn 0400 EA 2", "insn 0401 EA 1",
                                      "code 0000 18 0300,0302,0304 hash=ok", "volatile 0302 07 000000A4 2"));
}

TEST_F(CaptureLog, ListsNoViewsOfABuildWithoutThem) {
    run_ok("copy.nes --frames 1 --ram-view-list views.txt");
    EXPECT_THAT(lines_of("views.txt"),
                ElementsAre("# RAM views: index hash first-last entries folded-bytes runs state"));
}

} // namespace
