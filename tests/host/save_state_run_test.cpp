// --save-state and --load-state of the built program: a run resumed from a state repeats, frame for frame,
// the second half of the run that saved it.
#include <cstddef>
#include <filesystem>
#include <functional>

#include "hardware/hw_ppu.h"
#include "state/cyc_state.h"
#include "state/cyc_state_format.h"
#include "tests/host/program_fixture.h"
#include "util/byte_order.h"

namespace fs = std::filesystem;

using testing::HasSubstr;

namespace {

constexpr size_t kWavHeaderSize = 44;

// Every conformance ROM there is, and the demonstration cartridge, which comes first.
std::vector<std::string> images() {
    std::vector<std::string> paths = {test::program_path("lantern").string()};
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(test::test_roms_dir(), error)) {
        if (entry.path().extension() == ".nes") paths.push_back(entry.path().string());
    }
    std::sort(paths.begin() + 1, paths.end());
    return paths;
}

struct Setting {
    const char* name;
    const char* options;
    int32_t frames; // the state is saved after the middle one
};

// NTSC in full; PAL (a version-4 state) and the light gun (version 3) over a shorter run.
constexpr Setting kSettings[] = {
    {.name = "ntsc", .options = "", .frames = 600},
    {.name = "pal", .options = " --region pal", .frames = 200},
    {.name = "gun", .options = " --zapper-port 2", .frames = 200},
};

class ResumedRun : public ProgramTest, public testing::WithParamInterface<std::string> {};

TEST_P(ResumedRun, RepeatsTheSecondHalf) {
    const std::string& image = GetParam();
    // The demonstration cartridge runs translated, in native intervals; the rest on the interpreter.
    if (image == test::program_path("lantern").string()) program = test::build_path("neszorvat");
    const bool audio = image.find("apu_test") != std::string::npos;
    for (const Setting& setting : kSettings) {
        const int32_t half = setting.frames / 2;
        const std::string frames = " --frames " + std::to_string(setting.frames);
        const std::string wav = audio ? " --wav-out full.wav" : "";
        const std::string saved =
            run_ok(image + frames + setting.options + wav + " --hash-out full.txt --save-state " +
                   std::to_string(half - 1) + ":s.cycstate");
        ASSERT_THAT(saved,
                    HasSubstr("state: saved s.cycstate after frame " + std::to_string(half - 1) + "\n"));
        const std::string resumed =
            run_ok(image + frames + setting.options + (audio ? " --wav-out r.wav" : "") +
                   " --hash-out r.txt --load-state s.cycstate");
        EXPECT_THAT(resumed,
                    HasSubstr("state: loaded s.cycstate, continuing at frame " + std::to_string(half) + "\n"))
            << setting.name;

        const std::vector<std::string> full = lines_of("full.txt"), again = lines_of("r.txt");
        ASSERT_EQ(full.size(), size_t(setting.frames)) << setting.name;
        EXPECT_EQ(again, std::vector(full.begin() + half, full.end())) << setting.name;
        if (audio) {
            const test::Bytes all = test::read_bytes(folder / "full.wav"),
                              tail = test::read_bytes(folder / "r.wav");
            ASSERT_GT(tail.size(), kWavHeaderSize);
            EXPECT_TRUE(std::equal(tail.begin() + kWavHeaderSize, tail.end(),
                                   all.end() - (tail.size() - kWavHeaderSize)))
                << setting.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Images, ResumedRun, testing::ValuesIn(images()),
                         [](const testing::TestParamInfo<std::string>& param) {
                             std::string name = fs::path(param.param).stem().string();
                             std::erase_if(
                                 name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name + "_" + std::to_string(param.index);
                         });

class StateFiles : public ProgramTest {
protected:
    // Writes the state file `from` to `to` with `change` made to the first section with the tag, which
    // it is given by the offset of its head; false when there is none. The sections follow the header: a tag,
    // a length, the bytes.
    bool change_section(const char* from, uint32_t tag, const char* to,
                        const std::function<void(test::Bytes&, size_t)>& change) const {
        test::Bytes state = test::read_bytes(folder / from);
        for (size_t at = kStateHeaderSize; at + kSectionHeadSize <= state.size();
             at += kSectionHeadSize + load_le<uint32_t>(&state[at + 4])) {
            if (load_le<uint32_t>(&state[at]) != tag) continue;
            change(state, at);
            test::write_bytes(folder / to, state);
            return true;
        }
        return false;
    }
};

TEST_F(StateFiles, MissingEmptyOrUnwritableFilesEndTheRun) {
    expect_error("plain.nes --load-state none.cycstate", "--load-state none.cycstate: no save state there");
    test::write_bytes(folder / "empty.cycstate", {});
    expect_error("plain.nes --load-state empty.cycstate",
                 "--load-state empty.cycstate: cannot read the save state file: it is empty");
    fs::create_directory(folder / "taken");
    expect_error("plain.nes --frames 2 --save-state 0:taken", "cannot write taken");
    EXPECT_TRUE(fs::is_empty(folder / "taken"));
}

// A state with a field outside its values is refused with a message that names the field, what it holds and
// what it may hold, for a player's report to quote.
TEST_F(StateFiles, AFieldOutsideItsValuesIsNamed) {
    run_ok("plain.nes --frames 4 --save-state 2:s.cycstate");
    ASSERT_TRUE(change_section("s.cycstate", kTagPpu, "bad.cycstate", [](test::Bytes& state, size_t at) {
        store_le(&state.at(at + kSectionHeadSize + offsetof(Ppu, scanline)), uint16_t{400});
    }));
    expect_error("plain.nes --frames 4 --load-state bad.cycstate",
                 "--load-state bad.cycstate: save state field ppu.scanline holds 400, outside 0..311");
}

// A damaged tag of the sound chip's section is no state of an older build, which would go on with the chip
// of the machine that runs now: the state is refused with the tag.
TEST_F(StateFiles, ASectionWithADamagedTagIsNamed) {
    const std::string image = test::program_path("tones_vrc7").string();
    run_ok(image + " --frames 11 --save-state 10:s.cycstate");
    ASSERT_TRUE(change_section("s.cycstate", kTagSoundCore, "bad.cycstate",
                               [](test::Bytes& state, size_t at) { state[at + 3] = 'D'; }));
    expect_error(image + " --frames 11 --load-state bad.cycstate",
                 "--load-state bad.cycstate: save state holds a section unknown to this build: 'SNDD'");
}

// A dump or a save at a frame before the one a state resumes at is refused before the first frame runs.
TEST_F(StateFiles, FramesOutsideTheRunAreRefused) {
    run_ok("plain.nes --frames 10 --save-state 4:s.cycstate");
    expect_error("plain.nes --frames 10 --load-state s.cycstate --save-state 4:t.cycstate",
                 "--save-state t.cycstate: frame 4 comes before the first frame of the run (5)");
    expect_error("plain.nes --frames 10 --load-state s.cycstate --state-frame 2 --state-out d.txt",
                 "--state-out d.txt: frame 2 comes before the first frame of the run (5)");
    expect_error("plain.nes --frames 10 --load-state s.cycstate --mem-frame 4 --mem-out m.txt",
                 "--mem-out m.txt: frame 4 comes before the first frame of the run (5)");
    EXPECT_FALSE(fs::exists(folder / "t.cycstate"));
    EXPECT_THAT(run_ok("plain.nes --frames 10 --load-state s.cycstate --save-state 5:t.cycstate"),
                HasSubstr("state: saved t.cycstate after frame 5\n"));
}

} // namespace
