// The profiler's "HR_" report that follows the program's own lines at exit, and its per-address histogram.
#include <numeric>

#include "tests/host/program_fixture.h"
#include "util/text.h"

using namespace testing;

namespace {

// Runs the built program as a child process on a test cartridge, splits its standard output into
// lines and checks the block of "HR_" lines at its end. One test pins the order and field names of
// the block and the sums that tie its counters together; another wants non-zero counts from runs
// that provoke them; the last adds up a histogram file. The tests find a line by its start with
// line_starting and read its numbers with field. The fixture's program decides which build runs,
// so an assignment to it in a test redirects the runs that follow.
constexpr int kFrames = 600;

// A line of a prefix and " key=number" fields, nothing else.
std::string keyed(const std::string& prefix, const std::vector<std::string>& keys) {
    // keyed("HR_x", {"a", "b"}) gives "HR_x a=[0-9]+ b=[0-9]+". MatchesRegex compares the full
    // line, so a new, missing or reordered field fails the test. An empty prefix gives a pattern
    // that starts with a space, ready to be appended to a fixed beginning.
    std::string pattern = prefix;
    for (const std::string& key : keys)
        pattern += " " + key + "=[0-9]+";
    return pattern;
}

// Turns {"2000", "4014"} with "w" into {"w2000", "w4014"}, so the register list below stays
// readable.
std::vector<std::string> with_prefix(const std::string& prefix, const std::vector<std::string>& names) {
    std::vector<std::string> keys;
    for (const std::string& name : names)
        keys.push_back(prefix + name);
    return keys;
}

// The order counts, because keyed joins the names as they stand here. The seven from ppu_blank to
// ppu_limit_nonzero are also the columns of the HR_reason_x_ppu table, in the same order.
const std::vector<std::string> kReasons = {
    "disabled",       "int_pending",       "observer",    "tick_not_1",  "board",        "irq_line",
    "board_deadline", "nmi_edge",          "nmi_input",   "apu_oamdma",  "apu_dmc",      "apu_frameirq",
    "apu_other",      "ppu_blank",         "ppu_general", "ppu_unknown", "ppu_idle_end", "ppu_mmc3_a12",
    "ppu_line_249",   "ppu_limit_nonzero", "region"};

// Every line of the report until the PPU's, in order. The rows of the reason table are matched apart.
std::vector<Matcher<std::string>> machine_lines() {
    // b0 to b16, seventeen names. The test that sums the buckets runs over the same range, so the
    // two loops have to change together.
    const std::vector<std::string> buckets = [] {
        std::vector<std::string> names;
        for (int bucket = 0; bucket <= 16; ++bucket)
            names.push_back("b" + std::to_string(bucket));
        return names;
    }();
    // A plain string must equal the line exactly, which suits the board line, whose values are
    // fixed for this cartridge, and the table heading, whose parentheses a regex would take for a
    // group.
    return {
        MatchesRegex(keyed("HR_frames", {"frames", "nmi", "irq"})),
        MatchesRegex(keyed(
            "HR_guest", {"instructions", "main", "nmi", "irq", "cycles_main", "cycles_nmi", "cycles_irq"})),
        MatchesRegex(keyed("HR_full", {"cycles", "ctx_main", "ctx_nmi", "ctx_irq", "dma", "dma_oam"})),
        MatchesRegex(keyed("HR_oam_dma", {"native_cycles", "native_spans", "full_cycles", "full_start",
                                          "full_dmc", "full_source", "full_held_io", "full_board_snoop",
                                          "full_window", "full_not_built"})),
        "HR_board mapper=0 name=NROM intervals=deadline decline=none region=ntsc extra_lines=0",
        MatchesRegex(keyed("HR_full_site", {"none", "ram_r", "ram_w", "rom_fold", "fetch_rom", "code_ram",
                                            "io_r", "io_w", "watch_w", "fetch_interp"})),
        MatchesRegex(keyed("HR_full_reason", kReasons)),
        MatchesRegex(keyed("HR_io_read", {"2002", "2007", "ppu_other", "4015", "4016_7", "apu_io_other",
                                          "4020_5fff", "6000_7fff", "rom_8000", "ram"})),
        MatchesRegex(
            keyed("HR_io_write",
                  with_prefix("w", {"2000", "2001", "2002",     "2003", "2004",      "2005",      "2006",
                                    "2007", "4014", "apu_regs", "4016", "4018_5fff", "6000_7fff", "8000",
                                    "8001", "a000", "a001",     "c000", "c001",      "e000",      "e001"}))),
        MatchesRegex(keyed("HR_interval", {"cycles", "ctx_main", "ctx_nmi", "ctx_irq", "end_limit",
                                           "end_io_read", "end_io_write", "end_cs_other", "end_other"})),
        MatchesRegex(keyed("HR_interval_len_log2", buckets)),
        "HR_reason_x_ppu (rows: primary reason; cols: ppu blank general unknown idle_end mmc3_a12 line_249 "
        "limit_nonzero)",
    };
}

// Why each context's cycles ran clocked, then the PPU's and the APU's lines.
std::vector<Matcher<std::string>> device_lines() {
    // Any number of named causes may come first, even none, and no_native_access must close the
    // line. The names stay open because a context may lack a cause: the order test relies on
    // apu_oamdma being absent from the main line.
    const std::string causes = "( [a-z0-9_]+=[0-9]+)* no_native_access=[0-9]+";
    // For the lines matched with StartsWith only the place and the beginning are pinned. The space
    // that ends "HR_apu " matters: without it the matcher would accept HR_apu_operation as well.
    return {
        MatchesRegex("HR_full_why ctx=main" + causes),
        MatchesRegex("HR_full_why ctx=nmi" + causes),
        MatchesRegex("HR_full_why ctx=irq" + causes),
        MatchesRegex(keyed("HR_ppu_frame", {"calls", "dots", "rows"})),
        MatchesRegex(keyed("HR_ppu_fullclock_dots", {"unknown", "blank", "general", "render", "idle",
                                                     "render_ge253", "tail_calls", "tail_dots"})),
        MatchesRegex(keyed("HR_ppu_interval_dots",
                           {"calls", "idle_bulk", "raster_span", "raster_tiles", "sprite_span", "short",
                            "sprite_dots_ctr", "line_end", "iv_raster", "iv_sprite"})),
        MatchesRegex("HR_ppu_native on=1 fallback=none" + keyed("", {"fallback_powerons",
                                                                     "syncs",
                                                                     "spans",
                                                                     "services",
                                                                     "reads",
                                                                     "writes",
                                                                     "cart_syncs",
                                                                     "lands",
                                                                     "frames_drawn",
                                                                     "frames_undrawn",
                                                                     "lines_drawn",
                                                                     "a12_offers",
                                                                     "irq_predictions",
                                                                     "interval_cycles",
                                                                     "oam_read_approx",
                                                                     "hdpack_frames_unserved",
                                                                     "pipe_approx",
                                                                     "a12_prg_edges",
                                                                     "hdpack_switches",
                                                                     "handovers",
                                                                     "board_fallbacks"})),
        StartsWith("HR_apu "),
        StartsWith("HR_apu_operation "),
        StartsWith("HR_unobserved "),
        StartsWith("HR_wait built=1 "),
        StartsWith("HR_wait_jump "),
        StartsWith("HR_wait_poll "),
        StartsWith("HR_wait_copy "),
    };
}

// The space in front of the key keeps "nmi" from matching inside "cycles_nmi". In "HR_frames
// frames=600 nmi=598" the key "nmi" is found at 20, and its digits begin at 20 + 3 + 2 = 25, past
// the space and the "="; stoull stops at the next space. A missing key gives UINT64_MAX, which
// differs from a count of 0 but also passes a "greater than 0" check.
uint64_t field(const std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key + "=");
    return at == std::string::npos ? UINT64_MAX : std::stoull(line.substr(at + key.size() + 2));
}

// The first match wins, so callers end the start with a space where a longer name shares it, as
// "HR_full " against "HR_full_site". Without a match the result is empty, and field then answers
// UINT64_MAX.
std::string line_starting(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& line : lines)
        if (line.starts_with(start)) return line;
    return "";
}

// Puts lantern beside the fixture's own cartridges and runs it for kFrames frames. The tests share
// no output: each starts its own runs in its own temporary folder.
class ProfilerReport : public ProgramTest {
protected:
    // A skip here also keeps the test body from running. The base class starts with the
    // interpreter's build, so program has to be replaced before the first run.
    void SetUp() override {
        if (!NESZORVAT_TRANSLATES_LANTERN) GTEST_SKIP() << "this build translates another program";
        program = test::build_path("neszorvat");
        std::filesystem::copy_file(test::program_path("lantern"), folder / "lantern.nes");
    }

    // The environment is taken by value because the diagnostics folder is added to it. The child
    // runs inside the test's folder, so image and a histogram's file name are relative to that. A
    // bad exit code is recorded as a failure, yet the lines still come back, so later checks show
    // what was printed.
    std::vector<std::string> run_lantern(std::vector<std::string> environment = {},
                                         const std::string& image = "lantern.nes") const {
        environment.push_back("NESZORVAT_DIAGNOSTICS_DIR=" + logs.path().string());
        const test::ProcessResult result = test::run_process(
            {program, image, "--frames", std::to_string(kFrames)}, {folder.path(), environment});
        EXPECT_EQ(result.exit_code, 0);
        return test::split_lines(result.out);
    }
};

TEST_F(ProfilerReport, FollowsTheRunInItsOrderAndAddsUp) {
    const std::vector<std::string> lines = run_lantern();
    const auto first =
        std::ranges::find_if(lines, [](const std::string& line) { return line.starts_with("HR_"); });
    ASSERT_NE(first, lines.end());
    EXPECT_EQ(*(first - 1), "[path] fallbacks none"); // the program's own last line
    // Copies everything from the first "HR_" line to the end of the output; the loop below then
    // fails on a line of another kind in between or after.
    const std::vector<std::string> report(first, lines.end());
    for (const std::string& line : report)
        EXPECT_THAT(line, StartsWith("HR_")) << "the report ends the output";

    // The reason table between the two lists has a varying number of rows, so the report is
    // matched from both ends and the rows are what remains.
    const std::vector<Matcher<std::string>> head = machine_lines(), tail = device_lines();
    // Has to stop the test before the unsigned subtraction below, which would wrap on a short
    // report. The lists hold 12 and 14 matchers, so a report of 30 lines leaves 4 rows, and one of
    // 26 fails here for want of a row.
    ASSERT_GT(report.size(), head.size() + tail.size());
    const size_t rows = report.size() - head.size() - tail.size();
    EXPECT_THAT(std::vector(report.begin(), report.begin() + head.size()), ElementsAreArray(head));
    const std::string number = " [0-9]+";
    // A row is a reason's name and seven numbers, one for each column in the table's heading.
    for (size_t row = 0; row < rows; ++row)
        EXPECT_THAT(report[head.size() + row], MatchesRegex("HR_x [a-z0-9_]+" + number + number + number +
                                                            number + number + number + number));
    EXPECT_THAT(std::vector(report.end() - tail.size(), report.end()), ElementsAreArray(tail));

    const std::string frames = line_starting(report, "HR_frames"), guest = line_starting(report, "HR_guest ");
    const std::string full = line_starting(report, "HR_full "),
                      interval = line_starting(report, "HR_interval ");
    const std::string buckets = line_starting(report, "HR_interval_len_log2");
    // This total comes from the program's own summary, ahead of the report, so it is searched in
    // lines. It checks the profiler against a count printed elsewhere.
    const uint64_t cycles = field(line_starting(lines, "mode=native"), "cycles");
    EXPECT_EQ(field(frames, "frames"), uint64_t{kFrames});
    // Lantern turns NMIs on in its first frames and takes one in each frame after.
    EXPECT_THAT(field(frames, "nmi"), AllOf(Le(uint64_t{kFrames}), Ge(uint64_t{kFrames - 10})));
    EXPECT_EQ(field(frames, "irq"), 0u);
    // The three contexts divide the run: their cycles add up to the summary's total, and their
    // instructions to the instruction count.
    EXPECT_EQ(field(guest, "cycles_main") + field(guest, "cycles_nmi") + field(guest, "cycles_irq"), cycles);
    EXPECT_EQ(field(guest, "main") + field(guest, "nmi") + field(guest, "irq"), field(guest, "instructions"));
    EXPECT_EQ(field(full, "ctx_main") + field(full, "ctx_nmi") + field(full, "ctx_irq"),
              field(full, "cycles"));
    // The second division of the same total: clocked cycles, interval cycles and DMA cycles leave
    // nothing over and count nothing twice.
    EXPECT_EQ(field(full, "cycles") + field(interval, "cycles") + field(full, "dma"), cycles);
    // Lantern's NMI handler starts the OAM DMA, which refuses intervals there and nowhere else.
    const std::string why_main = line_starting(report, "HR_full_why ctx=main"),
                      why_nmi = line_starting(report, "HR_full_why ctx=nmi");
    EXPECT_GT(field(why_nmi, "apu_oamdma"), 0u);
    // UINT64_MAX means that the key is not on the line. A printed "apu_oamdma=0" would fail.
    EXPECT_EQ(field(why_main, "apu_oamdma"), UINT64_MAX) << why_main;
    EXPECT_GT(field(why_main, "no_native_access"), 0u);
    EXPECT_GT(field(interval, "cycles"), cycles / 2);

    // A span has one length and one reason to end, so the buckets and the end counters must both
    // add up to the number of spans in the summary.
    const uint64_t spans = field(line_starting(lines, "native_intervals:"), "spans");
    uint64_t bucket_sum = 0, end_sum = 0;
    for (int bucket = 0; bucket <= 16; ++bucket)
        bucket_sum += field(buckets, "b" + std::to_string(bucket));
    for (const char* end : {"end_limit", "end_io_read", "end_io_write", "end_cs_other", "end_other"})
        end_sum += field(interval, end);
    EXPECT_EQ(bucket_sum, spans);
    EXPECT_EQ(end_sum, spans);

    // The interrupts and the cycles of each context agree with the interpreter's run, which waits out no idle
    // loop and so runs more instructions.
    program = test::build_path("neszorvat-interp");
    // run_lantern reads program when it is called, so the same image now runs on the other build.
    const std::vector<std::string> interpreted = run_lantern();
    EXPECT_EQ(line_starting(interpreted, "HR_frames"), frames);
    const std::string interpreted_guest = line_starting(interpreted, "HR_guest ");
    // "main" and "instructions" are left out because the interpreter steps through the idle loops.
    // The cycles still agree, as waiting takes the same time either way.
    for (const char* key : {"nmi", "cycles_main", "cycles_nmi"})
        EXPECT_EQ(field(interpreted_guest, key), field(guest, key)) << key;
}

// Each counter of the PPU's lines and the summary counts its events where they happen: lantern on the
// renderer and on the clocked PPU, and an MMC3 program whose IRQ the renderer predicts.
TEST_F(ProfilerReport, PpuLinesCountWhatHappened) {
    // Both checks are needed: a missing key reads as UINT64_MAX and would pass the second one
    // alone.
    const auto expect_counted = [](const std::vector<std::string>& lines, const std::string& start,
                                   const std::vector<std::string>& keys, const std::string& run) {
        const std::string line = line_starting(lines, start);
        for (const std::string& key : keys) {
            EXPECT_NE(field(line, key), UINT64_MAX) << run << " " << key;
            EXPECT_GT(field(line, key), 0u) << run << " " << start << " " << key;
        }
    };
    const std::vector<std::string> native = run_lantern();
    expect_counted(native, "HR_ppu_fullclock_dots ", {"blank", "general", "render", "idle", "render_ge253"},
                   "lantern");
    expect_counted(native, "HR_ppu_interval_dots ",
                   {"raster_span", "raster_tiles", "sprite_span", "sprite_dots_ctr", "line_end"}, "lantern");
    expect_counted(native, "HR_ppu_native ",
                   {"syncs", "spans", "services", "reads", "writes", "lands", "frames_drawn", "lines_drawn",
                    "interval_cycles"},
                   "lantern");
    expect_counted(native, "sprite_output_spans:", {"spans", "dots"}, "lantern");
    expect_counted(native, "raster_output_tiles:", {"tiles"}, "lantern");
    const std::string counts = line_starting(native, "HR_ppu_interval_dots ");
    // A tile is 8 dots wide, so 100 tiles must show as 800 span dots. A span that counted part of
    // a tile would break the equality.
    EXPECT_EQ(field(counts, "raster_tiles") * 8, field(counts, "raster_span"));
    EXPECT_EQ(field(line_starting(native, "raster_output_tiles:"), "tiles"), field(counts, "raster_tiles"));
    EXPECT_EQ(field(line_starting(native, "HR_full_reason "), "ppu_unknown"), 0u)
        << "a refusal of the renderer has its reason";

    // The same cartridge with the other PPU chosen through the environment. The tail counters are
    // asked for only here, not in the run above.
    const std::vector<std::string> clocked = run_lantern({"NESZORVAT_TEST_PPU=dot-exact"});
    expect_counted(clocked, "HR_ppu_fullclock_dots ",
                   {"blank", "general", "render", "render_ge253", "tail_calls", "tail_dots"}, "clocked");
    expect_counted(clocked, "HR_ppu_interval_dots ", {"calls", "idle_bulk", "short", "iv_raster"}, "clocked");
    // A run keeps one alignment, so 600 tails give 1200 or 1800 dots; a mixture such as 1500
    // fails.
    const std::string tails = line_starting(clocked, "HR_ppu_fullclock_dots ");
    // Two dots a tail on alignment 0, three on the others.
    EXPECT_THAT(field(tails, "tail_dots"),
                AnyOf(2 * field(tails, "tail_calls"), 3 * field(tails, "tail_calls")));

    // This build plays only lantern; the interpreter's plays any image.
    std::filesystem::copy_file(test::program_path("mmc3_splits"), folder / "mmc3.nes");
    program = test::build_path("neszorvat-interp");
    const std::vector<std::string> mmc3 = run_lantern({}, "mmc3.nes");
    expect_counted(mmc3, "HR_ppu_native ", {"a12_offers", "irq_predictions", "cart_syncs", "frames_drawn"},
                   "mmc3");
    expect_counted(mmc3, "raster_output_tiles:", {"tiles"}, "mmc3");
}

TEST_F(ProfilerReport, HistogramCountsEveryInstructionByAddress) {
    const std::vector<std::string> lines = run_lantern({"HR_PCHIST=pc.txt"});
    const std::vector<std::string> histogram = lines_of("pc.txt");
    // An empty file would skip the loop and leave its line checks untested.
    ASSERT_FALSE(histogram.empty());
    uint64_t instructions = 0, cycles = 0;
    unsigned previous = 0;
    for (const std::string& line : histogram) {
        // The assertion guards the fixed offsets below: the address fills places 0 to 4 and the
        // cycles start at 6.
        ASSERT_THAT(line, MatchesRegex("[0-9A-F]{5} [0-9]+ [0-9]+"));
        const unsigned key = std::stoul(line.substr(0, 5), nullptr, 16);
        // Strictly rising keys also rule out an address listed twice. The first line is exempt,
        // since its key may be 0, which is not above the starting value.
        EXPECT_TRUE(&line == &histogram.front() || key > previous) << line;
        previous = key;
        // In "0C012 345 67" the last space is at 9, so the cycles are the 9 - 6 = 3 characters
        // "345" and the instructions "67".
        const size_t space = line.rfind(' ');
        cycles += std::stoull(line.substr(6, space - 6));
        instructions += std::stoull(line.substr(space + 1));
    }
    // The keys rise, so the last one bounds them all.
    EXPECT_LT(previous, 0x48000u);
    const std::string guest = line_starting(lines, "HR_guest ");
    EXPECT_EQ(instructions, field(guest, "instructions"));
    // An upper bound, not an equality: the histogram may leave out cycles that the contexts count.
    // The IRQ context is missing from the sum because lantern takes no IRQ.
    EXPECT_LE(cycles, field(guest, "cycles_main") + field(guest, "cycles_nmi"));

    // The histogram does not change the run.
    EXPECT_EQ(line_starting(run_lantern({"HR_PCHIST"}), "HR_guest "), guest);
    // The first run left this file behind. Unless it goes now, the last check would find the old
    // one.
    std::filesystem::remove(folder / "pc.txt");
    run_lantern({"HR_PCHIST="});
    EXPECT_FALSE(std::filesystem::exists(folder / "pc.txt"));
}

} // namespace
