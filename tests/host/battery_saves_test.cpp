// Battery saves, from one run of the program to the next.
#include "tests/host/program_fixture.h"
#include "util/byte_order.h"
#include "util/crc32.h"
#include "util/text.h"

namespace fs = std::filesystem;

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// What names a window run's default save.
uint32_t content_crc(const fs::path& image) {
    // The first 16 bytes are the image's header and stay out of the sum, so two images that differ
    // only in their header get the same number here.
    const test::Bytes bytes = test::read_bytes(image);
    return crc32_compute(bytes.data() + 16, bytes.size() - 16);
}

// The battery memory of game.nes, 8 KiB. The wrong-size test below quotes the same number in the
// message it expects.
constexpr size_t kSaveSize = 8192;

class BatterySaves : public ProgramTest {
protected:
    // What the test program leaves in its battery memory: the first byte counts its starts, the
    // last two hold its frame count with the low byte first.
    struct Counts {
        int starts, frames;
    };

    // A wrong size is reported without ending the test, and at() then throws on an empty file
    // instead of reading past its end.
    Counts counts_in(const std::string& name) const {
        const test::Bytes save = test::read_bytes(folder / name);
        EXPECT_EQ(save.size(), kSaveSize);
        return {save.at(0), load_le<uint16_t>(&save.at(save.size() - 2))};
    }

    // The default save lies beside the executable.
    void use_own_copy_of_program() {
        // With the copy inside the test's folder, bin/saves is created there too. The copy has to
        // come before the assignment, because program is its source.
        fs::create_directory(folder / "bin");
        fs::copy_file(program, folder / "bin/neszorvat");
        program = folder / "bin/neszorvat";
    }
};

TEST_F(BatterySaves, SecondRunContinuesFromTheFirst) {
    run_ok("game.nes --frames 20 --save-file game.sav");
    const Counts first = counts_in("game.sav");
    EXPECT_EQ(first.starts, 1);
    EXPECT_GT(first.frames, 10);

    run_ok("game.nes --frames 25 --save-file game.sav");
    EXPECT_EQ(counts_in("game.sav").starts, 2);
    // Frames spent starting up are not counted, and both runs spend the same number. If the first
    // run of 20 counted 18, the second of 25 adds 23, and the file holds 41 = 2 * 18 + 5.
    EXPECT_EQ(counts_in("game.sav").frames, 2 * first.frames + 5);
    EXPECT_THAT(new_files(), ElementsAre("game.sav"));
}

TEST_F(BatterySaves, FileOfTheWrongSizeIsRefusedAndKept) {
    // An empty file counts as a wrong size too, not as a missing save. The other two miss by one
    // byte on either side.
    for (const size_t size : {size_t{0}, kSaveSize - 1, kSaveSize + 1}) {
        const test::Bytes contents(size, 0x5A);
        test::write_bytes(folder / "game.sav", contents);
        expect_error("game.nes --frames 1 --save-file game.sav",
                     "invalid save game.sav: expected exactly 8192 bytes");
        // With --no-save the same file is no obstacle: the run succeeds and leaves its bytes
        // alone.
        run_ok("game.nes --frames 1 --save-file game.sav --no-save");
        EXPECT_EQ(test::read_bytes(folder / "game.sav"), contents);
    }
}

TEST_F(BatterySaves, NoNameOfTheImageServesAsASave) {
    // These links give the image further names. The hard link cannot be told from the path, even a
    // resolved one; it takes a comparison of the files themselves.
    fs::create_directory_symlink(".", folder / "here");
    fs::create_symlink("game.nes", folder / "soft.sav");
    fs::create_hard_link(folder / "game.nes", folder / "hard.sav");
    // The directory nowhere does not exist, so the second path leads to the image only once its
    // ".." is folded away in the text.
    for (const std::string path :
         {"game.nes", "./nowhere/../game.nes", "here/game.nes", "soft.sav", "hard.sav"}) {
        for (const char* option :
             {"game.nes --headless --save-file ", "game.nes --headless --datach-save-file "})
            expect_error(option + path, "save files must be different from the ROM image");
    }
    // Neither file exists yet, so here the clash has to show in the resolved paths.
    expect_error("game.nes --headless --save-file new.sav --datach-save-file here/new.sav",
                 "cartridge and Datach saves must use different files");

    run_ok("game.nes --frames 1 --save-file GAME.NES"); // another file, on this system
}

TEST_F(BatterySaves, OtherFailuresAreExplained) {
    expect_error("plain.nes --frames 1 --save-file a.sav", "save region 0 has no nonvolatile storage");
    expect_error("game.nes --frames 1 --datach-save-file a.sav", "save region 1 has no nonvolatile storage");
    // A regular file used as a directory already fails the read. A missing directory reads like a
    // save that is not there yet, so the next case fails only when the save is written.
    expect_error("game.nes --frames 1 --save-file plain.nes/a.sav",
                 "cannot read save plain.nes/a.sav: Not a directory");
    expect_error("game.nes --frames 1 --save-file nowhere/a.sav",
                 "cannot write save nowhere/a.sav; previous file retained");
    EXPECT_THAT(new_files(), IsEmpty());
}

TEST_F(BatterySaves, AreWrittenOnEveryWayOutOfARunThatBegan) {
    // Refused before power-on, when nothing has run.
    expect_error("game.nes --frames 5 --save-file a.sav --screenshot no/a.png", "cannot write no/a.png");
    // Failures after power-on leave the machine sound.
    fs::create_directory(folder / "b_00000.png");
    // A directory holds the name of frame 0's numbered picture, so writing that picture fails
    // although b.png itself can be written.
    expect_error("game.nes --frames 1 --save-file b.sav --screenshot b.png --shot-every 1",
                 "cannot write b_00000.png");
    expect_error("game.nes --frames 5 --save-file c.sav --load-state none.state",
                 "--load-state none.state: no save state there");
    // a.sav is absent because its run was refused, while b.sav and c.sav exist although their runs
    // ended in an error.
    EXPECT_THAT(new_files(), ElementsAre("b.png", "b.sav", "b_00000.png", "c.sav"));
}

TEST_F(BatterySaves, OnlyAWindowRunHasADefaultSave) {
    use_own_copy_of_program();
    // A frame limit, --no-save and an image without battery memory each rule the default save out.
    // Exit codes are not looked at, only that the directory was not even created.
    for (const char* arguments : {"game.nes --frames 1", "game.nes --no-save", "plain.nes"}) {
        run(arguments);
        EXPECT_FALSE(fs::exists(folder / "bin/saves")) << arguments;
    }

    // A regular file named saves keeps the directory from being made. It has to go before the next
    // run, which needs that directory.
    test::write_text(folder / "bin/saves", "in the way");
    expect_error("game.nes", "cannot create cartridge save path");
    fs::remove(folder / "bin/saves");

    // The window run stops for want of a display, after the battery save was read; its catalog suits the
    // image.
    fs::copy_file(test::build_path("tests/host/sample_game"), folder / "bin/sample_game");
    program = folder / "bin/sample_game";
    // Only the last extension is dropped for the save's name, so the ".v1" stays in it.
    fs::copy_file(folder / "game.nes", folder / "bin/game.v1.nes");
    run("bin/game.v1.nes");
    const std::string own = text_format("bin/saves/game.v1-%08X.sav", content_crc(folder / "game.nes"));
    EXPECT_EQ(fs::file_size(folder / own), kSaveSize);
}

// Two games of one file name keep a save each; a save under the image's name alone is read once when it
// fits, and stays as it was.
TEST_F(BatterySaves, TheDefaultSaveIsNamedAfterTheImagesContent) {
    use_own_copy_of_program();
    fs::copy_file(test::build_path("tests/host/sample_game"), folder / "bin/sample_game");
    program = folder / "bin/sample_game";
    fs::create_directories(folder / "a");
    fs::create_directories(folder / "b");
    fs::create_directories(folder / "bin/saves");
    fs::copy_file(folder / "game.nes", folder / "a/game.nes");
    // Another game of that name, with half the battery memory (a NES 2.0 header says so).
    test::Bytes other = test::read_bytes(folder / "game.nes");
    // Byte 7 marks the header as NES 2.0, where byte 8 belongs to the mapper number and is
    // cleared. The high half of byte 10 gives the nonvolatile memory as a shift: 64 << 6 = 4096
    // bytes, half of kSaveSize.
    other[7] = 0x08;
    other[8] = 0;
    other[10] = 0x60;
    // The header is not part of the checksum, so without this change both images would share one
    // save name.
    other[16 + 0x4000] ^= 1; // a byte the program never reads
    test::write_bytes(folder / "b/game.nes", other);
    const test::Bytes older(kSaveSize, 5);
    test::write_bytes(folder / "bin/saves/game.sav", older);

    run("a/game.nes");
    run("b/game.nes");
    const fs::path a = folder / text_format("bin/saves/game-%08X.sav", content_crc(folder / "a/game.nes"));
    const fs::path b = folder / text_format("bin/saves/game-%08X.sav", content_crc(folder / "b/game.nes"));
    ASSERT_TRUE(fs::exists(a));
    // The first byte is still 5, with no start counted: the run ended before the program could
    // change what was read.
    EXPECT_EQ(test::read_bytes(a), older) << "the older save was read";
    EXPECT_EQ(test::read_bytes(folder / "bin/saves/game.sav"), older);
    EXPECT_NE(a, b);
    ASSERT_TRUE(fs::exists(b)) << "the older save of another size was left out, not refused";
    EXPECT_EQ(fs::file_size(b), kSaveSize / 2);
}

} // namespace
