// The headless run of the built program: its summary and its output files.
#include <sys/stat.h>

#include <chrono>

#include "hardware/hw_timing.h"
#include "host/output/png_writer.h"
#include "native/cyc_run.h"
#include "tests/console/console.h"
#include "tests/host/program_fixture.h"
#include "util/byte_order.h"
#include "util/crc32.h"
#include "util/text.h"

namespace fs = std::filesystem;

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;
using testing::StartsWith;

namespace {

using HeadlessRun = ProgramTest;

// What describe_media.py says of a PNG with these pixels.
std::string png_description(const uint32_t* pixels, int width, int height, int stride) {
    // Three bytes a pixel in the order red, green, blue, row by row with no padding, so two
    // pictures get the same text only if their size and the CRC of their colours agree.
    test::Bytes rgb;
    for (int y = 0; y < height; ++y) {
        // The stride counts pixels, not bytes, and what lies between width and stride is left out
        // of the hash.
        for (const uint32_t argb : std::span(pixels + y * stride, width)) {
            // push_back narrows to a byte, so 0xFF102030 gives 10 20 30 and the alpha in the top
            // byte never counts.
            for (const int shift : {16, 8, 0})
                rgb.push_back(argb >> shift);
        }
    }
    return text_format("%dx%d %08X", width, height, crc32_compute(rgb.data(), rgb.size()));
}

// The number after "name=" in a line.
uint64_t field(const std::string& line, const std::string& name) {
    // The leading blank keeps "cycles" from matching inside "native_cycles"; the 2 skips that
    // blank and the equals sign, and stoull stops at the first character that is no digit. The
    // name must occur in the line, as a failed find is not noticed here.
    return std::stoull(line.substr(line.find(" " + name + "=") + name.size() + 2));
}

TEST_F(HeadlessRun, HashLinesHaveTheirFormatAndRepeat) {
    REQUIRE_TEST_ROMS();
    fs::copy_file(test::test_rom_path("nestest/nestest.nes"), folder / "nestest.nes");
    // The text of the first run is kept to compare with a second one that leaves --headless and
    // --frames out.
    const std::string out = run_ok("nestest.nes --headless --frames 600 --hash-out a.txt");
    EXPECT_EQ(run_ok("nestest.nes --hash-out b.txt"), out); // 600 frames is the default

    const std::vector<std::string> lines = lines_of("a.txt");
    ASSERT_EQ(lines.size(), 600u);
    const auto format =
        MatchesRegex("[0-9]+ trace=[0-9A-F]{16} mem=[0-9A-F]{16} PC=[0-9A-F]{4} A=[0-9A-F]{2} "
                     "X=[0-9A-F]{2} Y=[0-9A-F]{2} S=[0-9A-F]{2} P=[0-9A-F]{2} int=[01]{2} "
                     "cycles=[0-9]+ hw=[0-9A-F]{16}");
    // The pattern alone would take any frame number; the prefix ties each line to its index,
    // counted from 0.
    for (size_t frame = 0; frame < lines.size(); ++frame)
        ASSERT_THAT(lines[frame], AllOf(StartsWith(std::to_string(frame) + " "), format));
    // Sixteen zeros would also satisfy the pattern, so a trace hash that was never fed has to be
    // ruled out separately.
    EXPECT_THAT(lines[0], Not(HasSubstr("trace=0000000000000000")));
    EXPECT_EQ(test::read_bytes(folder / "a.txt"), test::read_bytes(folder / "b.txt"));
    // The count in a hash line runs from power-on, so the last line has to equal the total of the
    // summary. The closing blank makes the whole number match and not just its first digits.
    EXPECT_THAT(out, HasSubstr("frames=600 cycles=" + std::to_string(field(lines.back(), "cycles")) + " "));
}

TEST_F(HeadlessRun, SummaryStandsBetweenTheTwoPathReports) {
    std::vector<std::string> lines = test::split_lines(run_ok("plain.nes --frames 3 --present-out p.png"));
    // ElementsAre wants the complete list in order, so the other "[path]" lines and those starting
    // with "HR_" go first; the two report lines stay as the marks around the summary.
    std::erase_if(lines, [](const std::string& line) {
        return (line.starts_with("[path] ") && !line.starts_with("[path] report")) || line.starts_with("HR_");
    });
    // The two raw strings of the "interpreted" entry are joined by the compiler into one pattern,
    // because ROM and RAM stand on a single output line.
    EXPECT_THAT(
        lines,
        ElementsAre(MatchesRegex(R"(ppu: implementation=[A-Z]+ \(build-fixed\))"), "[path] report startup",
                    MatchesRegex(R"(mode=native frames=3 cycles=[0-9]+ native_cycles=0 \(0\.0%\))"),
                    "native_intervals: cycles=0 spans=0", "sprite_output_spans: spans=0 dots=0",
                    "raster_output_tiles: tiles=0",
                    MatchesRegex("apu_event_spans: spans=[0-9]+ cycles=[0-9]+"),
                    MatchesRegex(R"(  interpreted: ROM [0-9]+ \(100\.0%, add to cycle_seed_file\))"
                                 R"(  RAM 0 \(0\.0%, CPU RAM code no view covers: --capture-log\))"),
                    "present: width 256 (stock), 0 composed, 0 pillarboxed, 0 native", "[path] report exit"));

    // When the interpreter was asked for, the breakdown of what fell to it is left out.
    EXPECT_THAT(run_ok("plain.nes --frames 3 --interp-only"),
                AllOf(HasSubstr("mode=interp-only frames=3"), Not(HasSubstr("  interpreted:"))));
}

TEST_F(HeadlessRun, EveryMachineOptionChangesTheRun) {
    // insert reports false for a text already in the set, so each run is compared with every
    // earlier one, the run without options included. Two options with the same effect would fail
    // too.
    std::set<std::string> outcomes;
    for (const std::string option : {"", "--align 1", "--ram-init zeros", "--ram-init ones", "--region pal",
                                     "--extra-scanlines 20", "--zapper-port 1", "--zapper-port 2"}) {
        run_ok("game.nes --frames 2 --hash-out h.txt " + option);
        EXPECT_TRUE(outcomes.insert(test::read_text(folder / "h.txt")).second) << option;
    }
}

TEST_F(HeadlessRun, RealtimeIsNoFasterThanTheConsole) {
    // A steady clock cannot be set back during the run, which would make the elapsed time too
    // short.
    const auto start = std::chrono::steady_clock::now();
    run_ok("plain.nes --frames 15 --realtime");
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // Only a lower bound is tested, about a quarter of a second for 15 frames: starting the
    // process and a busy machine can only add time.
    EXPECT_GE(elapsed.count(), 15 * kNtsc.frame_seconds);
}

TEST_F(HeadlessRun, NoFramesStillGiveTheFinalFiles) {
    EXPECT_THAT(run_ok("plain.nes --frames 0 --wav-out a.wav --screenshot a.png --ram-view-list views.txt"),
                HasSubstr("mode=native frames=0 cycles=0 native_cycles=0 (0.0%)\n"));
    // 44 bytes are the WAV header alone, with no sample behind it.
    EXPECT_EQ(fs::file_size(folder / "a.wav"), 44u);
    EXPECT_EQ(describe("a.wav"), "1 16 48000 0 0 0");
    EXPECT_THAT(describe("a.png"), StartsWith("256x240 "));
    EXPECT_THAT(lines_of("views.txt"), ElementsAre(StartsWith("# RAM views: ")));
}

TEST_F(HeadlessRun, PicturesShowTheirFrames) {
    run_ok(
        "game.nes --frames 12 --screenshot shot.png --shot-every 5 --present-out ./view --present-every 10");
    // Frames are counted from 0, so 12 frames end with frame 11: every fifth gives 0, 5 and 10,
    // every tenth 0 and 10. The numbered names get ".png" even where the given name has no
    // extension, while the final picture keeps the name as given.
    EXPECT_THAT(new_files(), ElementsAre("shot.png", "shot_00000.png", "shot_00005.png", "shot_00010.png",
                                         "view", "view_00000.png", "view_00010.png"));

    // Each row has one filter byte before its three bytes a pixel: 240 * 769 = 184560.
    constexpr size_t kRawSize = kScreenHeight * (3 * kScreenWidth + 1);
    // Signature, IHDR chunk, the frame of the IDAT chunk, its contents, IEND chunk. The pixels are
    // stored uncompressed in blocks of at most 65535 bytes, so 184560 bytes take 3 blocks with 5
    // bytes of header each; the 6 are the zlib header and its checksum.
    constexpr size_t kFileSize = 8 + 25 + 12 + (kRawSize + 5 * 3 + 6) + 12;
    // A multimap, since frames 10 and 11 each have two files.
    const std::multimap<int, std::string> files = {
        {0, "shot_00000.png"},  {5, "shot_00005.png"}, {10, "shot_00010.png"},
        {10, "view_00010.png"}, {11, "shot.png"},      {11, "view"},
    };
    for (const auto& [frame, name] : files) {
        // Every file starts from a fresh boot, so its picture depends on the frame count alone.
        // Frame n is complete after n + 1 frames.
        test::boot(test::read_bytes(folder / "game.nes"));
        test::run_frames(frame + 1);
        EXPECT_EQ(describe(name),
                  png_description(cyc_frame_argb(), kScreenWidth, kScreenHeight, kScreenWidth))
            << name;
        EXPECT_EQ(fs::file_size(folder / name), kFileSize) << name;
    }
    // If the picture stood still, the comparisons above could not tell a file of the wrong frame
    // from the right one.
    EXPECT_NE(describe("shot_00010.png"), describe("shot.png"));
}

TEST_F(HeadlessRun, PngWriterSplitsItsBlocksAt65535Bytes) {
    // Enough for the largest case below, whose last row ends at pixel 255 * 100 + 85 = 25585.
    std::vector<uint32_t> pixels(30000);
    // The multiplier is odd, so the low 32 bits differ for every index and a shifted or repeated
    // row shows in the CRC.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i * 0x9E3779B1;
    const std::string path = folder / "a.png";

    // A file with one stored block is 68 bytes longer than its rows. 1x1 has 1 + 3 = 4 bytes,
    // hence 72. 1456x15 has 15 * 4369 = 65535 and just fills one block. 85x256 has 256 * 256 =
    // 65536, one byte too many, and needs a second block header of 5 bytes; its stride of 100 also
    // shows that the 15 pixels after each row are skipped.
    const struct {
        int width, height, stride;
        size_t file_size;
    } sizes[] = {{1, 1, 1, 72}, {1456, 15, 1456, 68 + 65535}, {85, 256, 100, 68 + 65536 + 5}};
    for (const auto& [width, height, stride, file_size] : sizes) {
        ASSERT_EQ(zp_png_write_argb(path.c_str(), pixels.data(), width, height, stride), 0);
        EXPECT_EQ(fs::file_size(path), file_size);
        EXPECT_EQ(describe("a.png"), png_description(pixels.data(), width, height, stride));
    }

    // Refused in turn: no pixels, no rows, a stride shorter than the width, and a size whose rows
    // would take 40000 * 120001 bytes, more than 32 bits can count. The last must be refused
    // before a pixel is read, as the buffer has only 30000.
    EXPECT_EQ(zp_png_write_argb(path.c_str(), nullptr, 1, 1, 1), -1);
    EXPECT_EQ(zp_png_write_argb(path.c_str(), pixels.data(), 1, 0, 1), -1);
    EXPECT_EQ(zp_png_write_argb(path.c_str(), pixels.data(), 2, 1, 1), -1);
    EXPECT_EQ(zp_png_write_argb(path.c_str(), pixels.data(), 40000, 40000, 40000), -1);
    // The picture of the last good call is gone: after these refusals the file is empty.
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(HeadlessRun, WavLastsAsLongAsTheRun) {
    const std::string out = run_ok("plain.nes --frames 60 --wav-out a.wav");
    EXPECT_THAT(out, HasSubstr("audio: 48000 Hz, nes output stage (the board's default)\n"));

    // One channel of 16 bits, so two bytes a sample after the header.
    const size_t samples = (fs::file_size(folder / "a.wav") - 44) / 2;
    EXPECT_THAT(describe("a.wav"), StartsWith(text_format("1 16 48000 %zu ", samples)));
    // The name holds "frames=60 cycles" because field() looks for a blank before it and an equals
    // sign after it. Cycles over the clock rate are seconds: about 1.787 million at 1.79 MHz is
    // 0.998 s, or some 47900 samples.
    EXPECT_NEAR(samples, field(out, "frames=60 cycles") / kNtsc.cpu_hz * 48000, 2);

    // With the console named, the line ends without the remark about the default.
    EXPECT_THAT(run_ok("plain.nes --frames 0 --wav-out a.wav --console famicom"),
                HasSubstr("audio: 48000 Hz, famicom output stage\n"));
}

// The file holds the header and every sample of 600 frames of a program with music, in order, as the console
// makes them here, little-endian.
TEST_F(HeadlessRun, WavHoldsEverySampleOfTheRun) {
    constexpr int kFrames = 600, kRate = 48000;
    fs::copy_file(test::program_path("lantern"), folder / "lantern.nes");
    run_ok("lantern.nes --frames 600 --wav-out a.wav");
    const test::Bytes file = test::read_bytes(folder / "a.wav");

    test::boot(test::read_bytes(folder / "lantern.nes"));
    // Sound has to be on before the first frame, or the samples since power-on would be missing
    // here.
    ASSERT_TRUE(cyc_audio_enable(kRate));
    // 44 zero bytes stand where the file has its header, so sizes and offsets agree; the
    // comparison at the end skips them.
    test::Bytes expected(44);
    int16_t block[1024];
    for (int frame = 0; frame < kFrames; ++frame) {
        cyc_run_frame();
        // Reads until nothing is left, so no sample of a frame is carried over or lost, whatever
        // the number a frame yields.
        while (const size_t count = cyc_audio_read(block, std::size(block))) {
            // The low byte goes first, and the cast keeps the shift free of the sign: -2 is 0xFFFE
            // and gives FE FF.
            for (const int16_t sample : std::span(block, count))
                for (const int shift : {0, 8})
                    expected.push_back(uint16_t(sample) >> shift);
        }
    }
    // 600 frames are about 10 seconds or 479000 samples; the bound keeps two nearly empty results
    // from passing as equal.
    ASSERT_GT(expected.size(), 44u + 2 * 400'000);
    ASSERT_EQ(file.size(), expected.size());
    // The size field of the data chunk, which counts the samples without the header.
    EXPECT_EQ(load_le<uint32_t>(&file[40]), expected.size() - 44);
    EXPECT_TRUE(std::ranges::equal(std::span(file).subspan(44), std::span(expected).subspan(44)));
}

TEST_F(HeadlessRun, FrameLogHoldsTheMachineOfEveryFrameInItsRange) {
    run_ok("game.nes --frames 10 --frame-log a.bin --frame-log-frames 7:8");
    const test::Bytes log = test::read_bytes(folder / "a.bin");
    // 324 is the fixed part: nine 32-bit words, 32 bytes of palette and 256 of sprite memory. Then
    // come CPU RAM, nametable RAM, cartridge RAM and the picture with 2 bytes for each of 256 *
    // 240 pixels.
    constexpr size_t kRecordSize = 324 + 2048 + 2048 + 8192 + 122880;
    // The range includes both ends, so 7:8 gives two records after the 12 bytes of file header.
    ASSERT_EQ(log.size(), 12 + 2 * kRecordSize);
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end.
    EXPECT_EQ(std::string(log.begin(), log.begin() + 12), std::string("CYCFRAME\2\0\0\0", 12));

    test::boot(test::read_bytes(folder / "game.nes"));
    // Nine frames end with frame 8, the last record of the log.
    test::run_frames(9);
    test::Bytes expected;
    const auto add = [&expected](const void* data, size_t size) {
        std::copy_n(static_cast<const uint8_t*>(data), size, std::back_inserter(expected));
    };
    // The cycle count is a 64-bit number at offset 4 of the record, written here as a low and a
    // high word; after nine frames the high one is still 0.
    const uint32_t header[] = {8, uint32_t(cyc_cycle_count()), 0, 2048, 2048, 8192, 0, 122880, 0};
    size_t size;
    add(header, sizeof header);
    add(cyc_ppu_palette(), 32);
    add(cyc_ppu_oam(), 256);
    add(cyc_cpu_ram(), 2048);
    add(cyc_ppu_ciram(&size), 2048);
    add(cyc_cart_ram(&size), 8192);
    add(cyc_frame_index(), 122880);
    EXPECT_TRUE(std::ranges::equal(std::span(log).last(kRecordSize), expected));

    // The other moment is one scanline earlier, give or take an instruction.
    run_ok("game.nes --frames 10 --frame-log b.bin --frame-log-frames 8:8 --frame-log-at mesen");
    const test::Bytes early = test::read_bytes(folder / "b.bin");
    ASSERT_EQ(early.size(), 12 + kRecordSize);
    EXPECT_EQ(load_le<uint32_t>(&early[12]), 8u);
    // The console here still stands at the end of frame 8. A scanline is 341 dots at three dots a
    // CPU cycle, so the difference is about 113.7 cycles. Offset 16 is the 12 bytes of file header
    // plus the 4 of the frame number.
    EXPECT_NEAR(cyc_cycle_count() - load_le<uint64_t>(&early[16]), kDotsPerLine / 3.0, 4);
}

TEST_F(HeadlessRun, TraceAndDumpsAreOfTheirFrames) {
    run_ok("game.nes --frames 9 --state-frame 4 --state-out state.txt --mem-frame 6 --mem-out memory.txt");
    test::boot(test::read_bytes(folder / "game.nes"));
    // Five frames end with frame 4; the same console then runs two more to the end of frame 6.
    test::run_frames(5);
    EXPECT_EQ(test::read_text(folder / "state.txt"), test::printed(cyc_hw_state_dump));
    test::run_frames(2);
    EXPECT_EQ(test::read_text(folder / "memory.txt"), test::printed(cyc_mem_state_dump));

    // The loop is one jump: a line for the instruction and one for each of its three cycles.
    run_ok("plain.nes --frames 4 --trace-frame 2 --trace-out trace.txt --hash-out h.txt");
    const std::vector<std::string> hashes = lines_of("h.txt");
    // The difference of two counts is the length of frame 2 alone. A frame of 29781 cycles would
    // be 9927 jumps and 39708 lines.
    EXPECT_EQ(lines_of("trace.txt").size(),
              (field(hashes[2], "cycles") - field(hashes[1], "cycles")) / 3 * 4);

    expect_error("plain.nes --frames 1 --trace-out unasked.txt", "--trace-out needs --trace-frame");
    // The refusal comes before the file is created.
    EXPECT_FALSE(fs::exists(folder / "unasked.txt"));
}

TEST_F(HeadlessRun, FileThatCannotBeWrittenIsNamedAndFailsTheRun) {
    // Each entry ends with the option that takes the path, so the path can be appended; options
    // that need a frame get one inside the run.
    for (const std::string option : {"--hash-out", "--trace-frame 1 --trace-out", "--frame-log", "--wav-out",
                                     "--state-frame 1 --state-out", "--mem-frame 1 --mem-out", "--screenshot",
                                     "--present-out", "--ram-view-list"}) {
        // The directory does not exist, so opening fails.
        expect_error("plain.nes --frames 2 " + option + " nowhere/out", "cannot write nowhere/out");
        // This device opens normally and fails on writing, which a check of the open alone would
        // miss.
        expect_error("plain.nes --frames 2 " + option + " /dev/full", "cannot write /dev/full");
    }
    expect_error("plain.nes --frames 2 --miss-log nowhere/out", "cannot write nowhere/out");

    // The miss log is replaced by renaming, which must not befall a device or a pipe.
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    expect_error("plain.nes --frames 2 --miss-log pipe", "cannot write pipe");
    // Removed so that it does not appear among the new files listed below.
    fs::remove(folder / "pipe");

    // One lost picture does not stop the others.
    fs::create_directory(folder / "a_00000.png");
    expect_error("plain.nes --frames 2 --screenshot a.png --shot-every 1", "cannot write a_00000.png");
    // The directory that blocked frame 0 is listed too; frame 1 and the final picture were still
    // written.
    EXPECT_THAT(new_files(), ElementsAre("a.png", "a_00000.png", "a_00001.png"));
}

TEST_F(HeadlessRun, MissLogStartsEmptyAndGrowsWithEveryRun) {
    // Opcode 0x02 halts the CPU, so each run starts exactly one instruction, at F000.
    test::write_bytes(folder / "jam.nes", test::InesImage().with_code({0x02}));
    // The log is kept between the runs, so the second adds its 1 to the count it finds.
    for (const char* line : {"4k:07:F000 1", "4k:07:F000 2"}) {
        run_ok("jam.nes --frames 1 --miss-log miss.txt");
        EXPECT_THAT(lines_of("miss.txt"), ElementsAre(StartsWith("# ROM"), StartsWith("# Written"), line));
    }
}

TEST_F(HeadlessRun, MissLogAddsUpEveryFormOfLine) {
    // Eight instructions start in ROM, at F000, F002, F004, F006, F009, F00B, F00D and F010. In
    // RAM the first call meets rts at $10; the second meets nop there and runs on to the rts at
    // $11. So $10 starts twice with two opcodes, $11 once.
    test::write_bytes(folder / "ram.nes", test::InesImage().with_code({
                                              0xA9, 0x60, 0x85, 0x10, 0x85, 0x11, // $10 and $11: rts
                                              0x20, 0x10, 0x00,                   // jsr $10
                                              0xA9, 0xEA, 0x85, 0x10,             // $10: nop
                                              0x20, 0x10, 0x00,                   // jsr $10
                                              0x02,                               // jam
                                          }));
    // The image has eight 4 KB banks. A line without a count is worth 1, so F002 ends at 2, and
    // F004 stays at the 32-bit maximum instead of wrapping to 0. 8 KB bank 1 with address 9456 is
    // 4 KB bank 1 * 2 + 1 = 3. Comments, banks past the end, addresses below 8000 and unreadable
    // lines are dropped.
    test::write_text(folder / "miss.txt", "# 4k:00:8000 9\n"
                                          "4k:07:F000 10\n"
                                          "4k:07:F002\n"
                                          "4k:07:F004 4294967295\n"
                                          "4k:02:C123 5\n"
                                          "01:9456 6\n" // an 8 KB bank
                                          "A789 7\n"    // the bank that is mapped there
                                          "4k:08:8000 1\n"
                                          "04:8000 1\n"
                                          "4k:00:7FFF 1\n"
                                          "0123 1\n"
                                          "rubbish\n");
    // Only the addresses of this run are counted, not the eleven that the merged file lists.
    EXPECT_THAT(run_ok("ram.nes --frames 1 --miss-log miss.txt"),
                HasSubstr("miss-log: 8 ROM addresses started an instruction on the interpreter this run "
                          "-> miss.txt\n"));
    // Sorted by bank and then by address. The RAM part is written as comments, so reading the file
    // back does not take it for counts.
    EXPECT_EQ(test::read_text(folder / "miss.txt"),
              "# ROM instruction starts executed by the interpreter: PRG bank, address, count.\n"
              "# Written by cyc_interp --miss-log (merged across runs).\n"
              "4k:02:A789 7\n"
              "4k:02:C123 5\n"
              "4k:03:9456 6\n"
              "4k:07:F000 11\n"
              "4k:07:F002 2\n"
              "4k:07:F004 4294967295\n"
              "4k:07:F006 1\n"
              "4k:07:F009 1\n"
              "4k:07:F00B 1\n"
              "4k:07:F00D 1\n"
              "4k:07:F010 1\n"
              "#\n"
              "# 2 RAM addresses also started an instruction this run (not seedable).\n"
              "# 'opcodes' is how many distinct opcode bytes ever began an instruction\n"
              "# there; 1 means only operands change at that address.\n"
              "# address count opcodes\n"
              "# 0010 2 2\n"
              "# 0011 1 1\n"
              "# 1 addresses with one opcode, 1 with several\n");
}

} // namespace
