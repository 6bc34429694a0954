// The renderer's tiles against the same dots run one by one: each run of tiles is checked where it happens
// (`tile-check`), and whole runs with and without tiles leave the same hashes frame after frame. Also the
// frames that nobody looks at, which the renderer leaves undrawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "hardware/cyc_machine.h"
#include "hardware/cyc_mod_slots.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_ppu.h"
#include "hardware/hw_ppu/tiles.h"
#include "native/cyc_trace.h"
#include "tests/console/console.h"
#include "tests/ppu/ppu_runs.h"
#include "tests/support/test_data.h"
#include "util/text.h"

namespace test {
namespace {

// The fields of a hash line of `rom_runner --hash-out` but the picture, which `picture_hash` gives.
struct FrameHashes {
    uint64_t trace, mem, cart, apu, ppu_state, ppu_record, hw_state, cycles;
    bool operator==(const FrameHashes&) const = default;
};

uint64_t picture_hash() {
    return mix_record(mix_record(mix_record(0, hw_frame_index), hw_frame_bg), hw_frame_lines);
}

FrameHashes frame_hashes() {
    return {.trace = cyc_trace_hash,
            .mem = cyc_mem_state_hash(),
            .cart = hw_cart_state_hash(0),
            .apu = apu_state_hash(0),
            .ppu_state = ppu_state_hash(0),
            .ppu_record = mix_record(0, ppu),
            .hw_state = cyc_hw_state_hash(),
            .cycles = cyc_cycle_count()};
}

const PadScript kPads = {{30, kButtonRight}, {90, kButtonDown}, {140, kButtonA}, {150, 0}};

struct Played {
    std::vector<FrameHashes> frames;
    std::vector<uint64_t> pictures;
    uint64_t tile_dots = 0, line_end_dots = 0, check_failures = 0, native_frames = 0;
};

// A light gun aimed at the picture and the background capture, both of which see the pixels.
struct Watchers {
    bool on = false;
};

Played play(const Bytes& image, PpuTestMode mode, PowerOn power_on, int frames, Watchers watchers = {}) {
    boot_in_mode(image, mode, power_on);
    if (watchers.on) {
        watch_pixels(120, 100);
    }
    const uint64_t tile_dots0 = pn_hr_tile_dots, line_end0 = pn_hr_line_end_dots;
    const uint64_t failures0 = pn_tile_check_failures;
    const uint64_t native0 = picture_native_frames;
    cyc_trace_enabled = true;
    Played run;
    for (int frame = 0; frame < frames; ++frame) {
        run_frames(1, kPads);
        FrameHashes hashes = frame_hashes();
        if (watchers.on)
            hashes.hw_state = mix_record(mix_record(hashes.hw_state, hw_zapper), cyc_background_pipe);
        run.frames.push_back(hashes);
        run.pictures.push_back(picture_hash());
    }
    cyc_trace_enabled = false;
    cyc_background_enabled = false;
    run.tile_dots = pn_hr_tile_dots - tile_dots0;
    run.line_end_dots = pn_hr_line_end_dots - line_end0;
    run.check_failures = pn_tile_check_failures - failures0;
    run.native_frames = picture_native_frames - native0;
    return run;
}

// How many frames from the first are equal; says where the first difference is, unless told not to.
ptrdiff_t equal_frames(const Played& a, const Played& b, bool quiet = false) {
    const auto states = std::ranges::mismatch(a.frames, b.frames);
    const ptrdiff_t pictures = std::ranges::mismatch(a.pictures, b.pictures).in1 - a.pictures.begin();
    if (states.in1 != a.frames.end() && !quiet) {
        const FrameHashes &x = *states.in1, &y = *states.in2;
        ADD_FAILURE() << "frame " << states.in1 - a.frames.begin() << " differs in"
                      << (x.trace != y.trace ? " trace" : "") << (x.mem != y.mem ? " mem" : "")
                      << (x.cart != y.cart ? " cart" : "") << (x.apu != y.apu ? " apu" : "")
                      << (x.ppu_state != y.ppu_state ? " ppu" : "")
                      << (x.ppu_record != y.ppu_record ? " ppu-record" : "")
                      << (x.hw_state != y.hw_state ? " hw" : "") << (x.cycles != y.cycles ? " cycles" : "");
    }
    return std::min(states.in1 - a.frames.begin(), pictures);
}

// Tiles checked where they run, and the whole run against one without tiles. Returns the run with tiles.
Played expect_tiles_run_the_same(const Bytes& image, PowerOn power_on, int frames, const std::string& name,
                                 Watchers watchers = {}) {
    const Played stepped = play(image, PpuTestMode::kNoTiles, power_on, frames, watchers);
    const Played tiled = play(image, PpuTestMode::kTileCheck, power_on, frames, watchers);
    EXPECT_EQ(stepped.tile_dots + stepped.line_end_dots, 0u) << name;
    EXPECT_EQ(tiled.check_failures, 0u) << name;
    EXPECT_EQ(equal_frames(stepped, tiled), frames) << name;
    return tiled;
}

// ... and returns the dots of tiles.
uint64_t expect_tiles_change_nothing(const Bytes& image, PowerOn power_on, int frames,
                                     const std::string& name, Watchers watchers = {}) {
    return expect_tiles_run_the_same(image, power_on, frames, name, watchers).tile_dots;
}

std::vector<std::filesystem::path> our_programs() {
    std::vector<std::filesystem::path> programs;
    for (const auto& entry : std::filesystem::directory_iterator(program_path("lantern").parent_path()))
        if (entry.path().extension() == ".nes") programs.push_back(entry.path());
    std::ranges::sort(programs);
    return programs;
}

class Tiles : public testing::TestWithParam<PowerOn> {};

TEST_P(Tiles, ChangeNothingInOurPrograms) {
    const std::vector<std::filesystem::path> programs = our_programs();
    ASSERT_GE(programs.size(), 6u);
    for (const std::filesystem::path& program : programs) {
        const Played tiled =
            expect_tiles_run_the_same(read_bytes(program), GetParam(), 300, program.stem().string());
        // Sprites on every line, and a scroll.
        if (program.stem() == "lantern") {
            EXPECT_GT(tiled.tile_dots, 200u * 240 * 200);
            EXPECT_GT(tiled.line_end_dots, 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, Tiles,
                         testing::Values(PowerOn{0}, PowerOn{1}, PowerOn{2}, PowerOn{3},
                                         PowerOn{0, kRegionPal}, PowerOn{2, kRegionPal}),
                         [](const auto& instance) {
                             return text_format("%s%u", instance.param.region == kRegionPal ? "Pal" : "Ntsc",
                                                instance.param.alignment);
                         });

TEST(TilesWatched, ShowTheLightGunAndTheCaptureWhatTheDotsShow) {
    for (const char* name : {"lantern", "ppu_stress"})
        EXPECT_GT(expect_tiles_change_nothing(read_bytes(program_path(name)), {}, 120, name, {true}), 0u);
}

class TilesInTestRoms : public testing::TestWithParam<std::string> {};

// Every board that the renderer runs takes the tile path, the MMC3's included.
TEST_P(TilesInTestRoms, ChangeNothing) {
    const Played tiled =
        expect_tiles_run_the_same(with_work_ram(read_bytes(test_rom_path(GetParam()))), {}, 600, GetParam());
    ASSERT_GT(tiled.native_frames, 0u) << "the board keeps the clocked PPU";
    EXPECT_GT(tiled.tile_dots, 0u);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TilesInTestRoms);
INSTANTIATE_TEST_SUITE_P(, TilesInTestRoms, testing::ValuesIn(every_test_rom()),
                         [](const auto& instance) { return test_rom_test_name(instance.param); });

// A fault planted in the tile path or the end of a line is caught where it runs and in the run as a whole: a
// wrong pixel, a sprite search that misses the last row of sprites, tiles decoded in the wrong order, a line
// end that forgets the horizontal scroll, fetches from memory that read the wrong row and sprite fetches that
// misplace a sprite, a clear of secondary OAM to the wrong byte, a search that copies a sprite without its X
// and one that loses a sprite of the address past sprite 63, and tiles fetched in one go that show the
// shifters after their own fetches in lantern, a late A12 rise on a board that counts them and fetches that
// miss its moves of a CHR bank (the MMC3 with its background in the upper pattern table, splitting the screen
// with bank switches, and sprite fetches that tell it of the wrong pattern table), a run of blank dots that
// leaves a wrong colour in the pipeline where a program switches rendering off within the picture, a
// pre-render line that leaves out the copies of the vertical scroll, a line start that leaves out a shift of
// the background, pieces of a line's end that misplace their sprites where a program polls $2002, a colour
// shuffle that looks the sprites' colours up in the background's half of the palette, a decode of two tiles
// at a time that gives both the first one's high plane (where the board hears A12), a compose of sixteen
// pixels at a time that gives the sprites the background's palettes, colours written straight to the picture
// that put the last of a run a pixel left, a decode of a whole row of tiles that gives the last of four tiles
// the third one's pattern, output slots moved eight at a time that shift their patterns a dot too few,
// pieces of tiles where a program polls $2002 that miss a shift of the background, pixels composed eight at
// a time that leave the colour pipeline a pixel behind or look their colours up in the sprites' half of the
// palette, a line start that fetches its third tile at once with the low plane's address for both planes
// or without telling the MMC3 of A12's fall, and a run of blank dots in PAL's refresh of OAM that leaves the
// OAM buffer a read behind.
TEST(TilesWithAPlantedFault, DifferFromTheDots) {
    struct Case {
        PnTilesFault fault;
        Bytes image;
        int frames;
        // What the search leaves past sprite 63 does not outlive the line (the fetches set the OAM address
        // anew), nor do the output slots after the pixels (the fetches load them anew), so only the check
        // where the tiles run sees those faults. Nor does A12 low for four dots at a line's start: the MMC3
        // counts no rise after so short a fall. Nor does a stale OAM buffer in PAL's refresh: what it leaves
        // in secondary OAM the first line of the next picture clears.
        bool outlives_the_line = true;
        PowerOn power_on = {};
    };
    const Case cases[] = {
        {PnTilesFault::kPixel, read_bytes(program_path("lantern")), 30},
        {PnTilesFault::kSearch, read_bytes(program_path("lantern")), 30},
        {PnTilesFault::kDecode, read_bytes(program_path("lantern")), 30},
        {PnTilesFault::kLineEnd, read_bytes(program_path("lantern")), 30},
        {PnTilesFault::kFetch, read_bytes(program_path("lantern")), 30},
        {PnTilesFault::kSpriteFetch, read_bytes(program_path("lantern")), 30},
        {PnTilesFault::kClear, read_bytes(program_path("lantern")), 30},
        {PnTilesFault::kCopy, read_bytes(program_path("lantern")), 30},
        {PnTilesFault::kIdle, read_bytes(program_path("lantern")), 30, false},
        {PnTilesFault::kFetchRun, read_bytes(program_path("lantern")), 30},
        {PnTilesFault::kStale, read_bytes(program_path("mmc3_splits")), 60},
        {PnTilesFault::kLateA12, read_bytes(program_path("mmc3_splits")), 60},
        {PnTilesFault::kRowA12, read_bytes(program_path("mmc3_splits")), 60},
        {PnTilesFault::kBlankRun, read_bytes(program_path("raster_splits")), 60},
        {PnTilesFault::kPreRender, read_bytes(program_path("lantern")), 30},
        {PnTilesFault::kShuffle, read_bytes(program_path("lantern")), 30},
        {PnTilesFault::kLineStart, read_bytes(program_path("lantern")), 30},
        {PnTilesFault::kLinePiece, read_bytes(program_path("mmc3_polling")), 60},
        {PnTilesFault::kPairPlane, read_bytes(program_path("mmc3_splits")), 60},
        {PnTilesFault::kSpriteHalf, read_bytes(program_path("lantern")), 30},
        {PnTilesFault::kSpanPiece, read_bytes(program_path("mmc3_polling")), 60},
        {PnTilesFault::kPictureTail, read_bytes(program_path("lantern")), 30},
        {PnTilesFault::kRowGroup, read_bytes(program_path("lantern")), 30},
        {PnTilesFault::kSlotShift, read_bytes(program_path("lantern")), 30, false},
        {PnTilesFault::kPieceStages, read_bytes(program_path("lantern")), 30},
        {PnTilesFault::kEightShuffle, read_bytes(program_path("lantern")), 30},
        {PnTilesFault::kFirstFetch, read_bytes(program_path("lantern")), 30},
        {PnTilesFault::kFirstA12, read_bytes(program_path("mmc3_splits")), 60, false},
        {PnTilesFault::kRefresh, read_bytes(program_path("lantern")), 30, false, {.region = kRegionPal}},
    };
    for (const Case& c : cases) {
        pn_tiles_planted_fault = c.fault;
        const Played stepped = play(c.image, PpuTestMode::kNoTiles, c.power_on, c.frames);
        const Played tiled = play(c.image, PpuTestMode::kTileCheck, c.power_on, c.frames);
        pn_tiles_planted_fault = PnTilesFault::kNone;
        EXPECT_GT(tiled.check_failures, 0u) << int(c.fault);
        if (c.outlives_the_line) {
            EXPECT_LT(equal_frames(stepped, tiled, true), c.frames) << int(c.fault);
        }
    }
}

// The colours looked up one by one from a table, where the processor has no shuffle: checked against the dots
// where the tiles run, and frame by frame the same as with the shuffle (the default on this machine, which
// the tests above check).
TEST(TileColours, FromATableAreThoseOfTheShuffle) {
    if (pn_colour_lookup != PnColourLookup::kShuffle) GTEST_SKIP() << "no shuffle here";
    for (const char* name : {"lantern", "ppu_stress", "raster_splits", "mmc3_splits"}) {
        const Bytes image = read_bytes(program_path(name));
        const Played shuffled = play(image, PpuTestMode::kTileCheck, {}, 300);
        pn_colour_lookup = PnColourLookup::kTable;
        const Played table = play(image, PpuTestMode::kTileCheck, {}, 300);
        pn_colour_lookup = PnColourLookup::kShuffle;
        EXPECT_GT(table.tile_dots, 0u) << name;
        EXPECT_EQ(table.check_failures + shuffled.check_failures, 0u) << name;
        EXPECT_EQ(equal_frames(shuffled, table), 300) << name;
    }
}

// Faults planted in the catch-up make the renderer's frames differ from the clocked PPU's: the two phases of
// a dot that lies wholly behind the clock run in the wrong order; the deadline lets the vertical-blank flag
// be set behind the NMI input's back; the path chosen at once after a store to OAM ignores that rendering is
// on (raster_splits stores to OAM within the picture); the deadline lets the MMC3's IRQ come from the sprite
// fetches of a line while the renderer is behind, with 8x16 sprites and with 8x8 ones; a read of $2002 lets
// the deadline pass the MMC3's IRQ, or sends the next dot down the blank path while rendering; a read of
// $2002 leaves the renderer behind the clock over dots in which sprite 0 may hit, or in which the search may
// find a ninth sprite; the sprite DMA's stores, made behind the clock in vertical blank, load the I/O latch
// as if the renderer had caught up.
TEST(CatchUpWithAPlantedFault, DiffersFromTheClock) {
    struct Case {
        PnTilesFault fault;
        const char* program;
    };
    for (const Case& c :
         {Case{PnTilesFault::kWholeDot, "lantern"}, Case{PnTilesFault::kLateWatch, "lantern"},
          Case{PnTilesFault::kOamPath, "raster_splits"}, Case{PnTilesFault::kIrqWindow, "mmc3_splits"},
          Case{PnTilesFault::kIrqWindow, "mmc3_polling"}, Case{PnTilesFault::kReadKeep, "mmc3_polling"},
          Case{PnTilesFault::kReadPath, "mmc3_polling"}, Case{PnTilesFault::kStatusBehind, "mmc3_polling"},
          Case{PnTilesFault::kSearchAhead, "tall_sprites"}, Case{PnTilesFault::kOamBehind, "lantern"}}) {
        const Bytes image = read_bytes(program_path(c.program));
        const Played clocked = play(image, PpuTestMode::kDotExact, {}, 30);
        pn_tiles_planted_fault = c.fault;
        const Played caught_up = play(image, PpuTestMode::kPictureNative, {}, 30);
        pn_tiles_planted_fault = PnTilesFault::kNone;
        EXPECT_LT(equal_frames(clocked, caught_up, true), 30) << int(c.fault);
        EXPECT_EQ(equal_frames(clocked, play(image, PpuTestMode::kPictureNative, {}, 30)), 30) << c.program;
    }
}

// In a frame that nobody looks at the tiles compose only what the stages of the colour pipeline and sprite 0
// see: checked against the dots where they run, and a fault planted in what they keep is caught.
TEST(UnobservedPicture, TilesLeaveWhatTheDotsLeave) {
    constexpr uint32_t kReason = 4;
    const Bytes image = read_bytes(program_path("lantern"));
    for (const PnTilesFault fault : {PnTilesFault::kNone, PnTilesFault::kUnseen}) {
        pn_tiles_planted_fault = fault;
        boot_in_mode(image, PpuTestMode::kTileCheck, {});
        const uint64_t failures0 = pn_tile_check_failures, undrawn0 = pn_hr_frames_undrawn;
        cyc_picture_unobserved(kReason, true);
        run_frames(30, kPads);
        cyc_picture_unobserved(kReason, false);
        pn_tiles_planted_fault = PnTilesFault::kNone;
        EXPECT_GE(pn_hr_frames_undrawn - undrawn0, 29u);
        if (fault == PnTilesFault::kNone)
            EXPECT_EQ(pn_tile_check_failures - failures0, 0u);
        else
            EXPECT_GT(pn_tile_check_failures - failures0, 0u);
    }
}

// Nobody looks: the renderer leaves the picture as it was, and everything else goes as in a drawn frame.
TEST(UnobservedPicture, IsNotDrawnAndChangesNothingElse) {
    constexpr uint32_t kReason = 4;
    constexpr int kFrames = 120, kHidden = 60;
    const Bytes image = read_bytes(program_path("lantern"));
    for (const PpuTestMode mode : {PpuTestMode::kPictureNative, PpuTestMode::kDotExact}) {
        const Played shown = play(image, mode, {}, kFrames);

        const PpuTestMode before = ppu_test_mode();
        ppu_test_set_mode(mode);
        boot(image);
        ppu_test_set_mode(before);
        cyc_trace_enabled = true;
        const uint64_t undrawn0 = pn_hr_frames_undrawn;
        std::vector<FrameHashes> frames;
        std::vector<uint64_t> pictures;
        for (int frame = 0; frame < kFrames; ++frame) {
            cyc_picture_unobserved(kReason, frame >= kHidden && frame < kFrames - 10);
            run_frames(1, kPads);
            frames.push_back(frame_hashes());
            pictures.push_back(picture_hash());
        }
        cyc_trace_enabled = false;
        cyc_picture_unobserved(kReason, false);

        // The memory hash covers the picture too.
        std::vector<FrameHashes> expected = shown.frames;
        for (int frame = kHidden; mode == PpuTestMode::kPictureNative && frame < kFrames - 10; ++frame)
            frames[frame].mem = expected[frame].mem = 0;
        EXPECT_TRUE(frames == expected);
        if (mode == PpuTestMode::kDotExact) {
            EXPECT_EQ(pictures, shown.pictures); // the clocked PPU draws regardless
            continue;
        }
        // The choice is made before the pre-render line, for the frame that follows.
        EXPECT_EQ(pn_hr_frames_undrawn - undrawn0, uint64_t(kFrames - 10 - kHidden));
        for (int frame = 0; frame < kFrames; ++frame) {
            const bool drawn = frame < kHidden || frame >= kFrames - 10;
            if (drawn)
                EXPECT_EQ(pictures[frame], shown.pictures[frame]) << frame;
            else
                EXPECT_EQ(pictures[frame], pictures[kHidden - 1]) << frame;
        }
    }
}

} // namespace
} // namespace test
