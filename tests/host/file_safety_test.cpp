// The program never destroys a file: bad paths, odd files, full disks, kills and signals, tried from outside.
#include <fcntl.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

#include "tests/host/program_fixture.h"
#include "tests/support/left_temporaries.h"
#include "tests/support/planted.h"
#include "tests/support/random_data.h"
#include "tests/support/scoped.h"
#include "util/byte_order.h"
#include "util/file.h"
#include "util/text.h"

namespace fs = std::filesystem;

using testing::HasSubstr;
using testing::IsEmpty;
using testing::MatchesRegex;

// POSIX leaves this declaration to the program. start() reads it to pass the test's own
// environment on to the child.
extern char** environ;

namespace {

// The size of the save that game.nes writes. The table also derives a file size limit from it, and
// the kill tests use it to tell a whole save from a cut one.
constexpr size_t kSaveSize = 8192;

// Adds to the program fixture what these tests need: a snapshot of the folder to compare before
// and after a run, and a way to start the program without waiting for it, so that a signal can
// reach it midway. Whoever calls start() must pass the child to wait_for(), which collects it.
class FileSafety : public ProgramTest {
protected:
    // Every regular file of the folder and its bytes; a pipe shows as "|".
    std::map<std::string, std::string> contents() const {
        // is_regular_file follows links, so a link to a file is listed with the bytes of its
        // target. Everything else, such as folders, devices and dangling links, is listed as "|"
        // and not opened; reading a pipe without a writer would block the test.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            // With an error code the check answers false for such links, where the plain form
            // would throw.
            std::error_code looped; // links in a circle
            files[entry.path().filename()] =
                entry.is_regular_file(looped) ? test::read_text(entry.path()) : "|";
        }
        return files;
    }

    // Starts the program in the folder, its output thrown away.
    pid_t start(const std::vector<std::string>& arguments) const {
        // Owns the text that argv points into. It must be complete before the first pointer is
        // taken, since growing the vector may move the strings, and must live until the program is
        // spawned.
        std::vector<std::string> words = {program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The change of folder happens in the child alone and before the program is looked up, so
        // a relative program path would be sought in the test folder.
        posix_spawn_file_actions_addchdir_np(&actions, folder.path().c_str());
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // A named variable, because the environment below holds a bare pointer into it until
        // posix_spawn returns.
        const std::string logs_variable = "NESZORVAT_DIAGNOSTICS_DIR=" + logs.path().string();
        std::vector<char*> environment = {const_cast<char*>(logs_variable.c_str())};
        // An inherited value is dropped, since with two entries of one name it would be uncertain
        // which of them the child reads.
        for (char** variable = environ; *variable; ++variable)
            if (!std::string_view(*variable).starts_with("NESZORVAT_DIAGNOSTICS_DIR="))
                environment.push_back(*variable);
        environment.push_back(nullptr);
        pid_t child = -1;
        // posix_spawn returns the error number itself instead of setting errno.
        EXPECT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environment.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        return child;
    }

    // Follows the shell's convention, in which death by a signal is 128 plus its number: SIGKILL,
    // 9, gives 137. A program that itself exits with such a code looks the same.
    static int wait_for(pid_t child) {
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Gives each row a folder with just the two images. They are not written anew, so an image
    // damaged by one row stays damaged for the next. remove_all deletes a link itself and not its
    // target.
    void remove_made_files() const {
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename();
            if (name != "game.nes" && name != "plain.nes") fs::remove_all(entry.path());
        }
    }
};

// Gives a planted file the age of one that an earlier run left. Call it after the last write,
// which would set the time anew.
void backdate(const fs::path& path) {
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
}

// One run of the table below. Rows are filled in by position, so a row that needs links or device
// must also spell out made and file_limit. A null prepare plants nothing. A name in changed must
// really differ or be gone afterwards; a file that is new and in neither list is tolerated unless
// it has a temporary's name.
struct Case {
    const char* what;
    std::function<void(const fs::path& folder)> prepare;
    std::string arguments;
    int exit_code;
    std::string message;                 // the first line on standard error, or "" for none
    std::vector<std::string> changed;    // files the run must change or remove; every other keeps its bytes
    std::vector<std::string> made = {};  // files it must leave
    rlim_t file_limit = 0;               // bytes that any one file may grow to in the run; 0: no limit
    std::vector<std::string> links = {}; // names that must still be links afterwards
    bool device = false;                 // plants a device node, which needs root
};

TEST_F(FileSafety, NoRunDestroysAFile) {
    // Bytes of 7 stand for an earlier save. Rows that list game.sav as changed rely on the game
    // altering it within their few frames.
    const auto old_save = [](const fs::path& at) {
        test::write_bytes(at / "game.sav", test::Bytes(kSaveSize, 7));
    };
    // Nobody ever writes to the pipe, so a program that simply opened it for reading would hang,
    // and the row would not end. The inner function keeps only the pointer to the name, so pass a
    // literal.
    const auto fifo = [](const char* name) {
        return [name](const fs::path& at) { ASSERT_EQ(mkfifo((at / name).c_str(), 0600), 0); };
    };
    // Common Linux file systems allow 255 bytes in a name. A suffix such as ".tmp-0123abcd" has
    // 13, which would make 263.
    const std::string long_name(250, 's'); // the temporary name must be cut to fit

    // Outputs are compared as files and not as spelled, so "./s.txt" clashes with "s.txt". Frames
    // count from 0: "--frames 3" runs 0 to 2, which puts a state at frame 3 out of reach, and the
    // default run ends at 599, so a dump at 600 is refused. Most rows expect code 2 with no file
    // changed, and those with an old save show that the refusal leaves it alone.
    const Case cases[] = {
        {"a picture over the image",
         nullptr,
         "game.nes --headless --frames 3 --screenshot game.nes",
         2,
         "cannot write game.nes: it is the game image",
         {}},
        {"two outputs in one file",
         nullptr,
         "game.nes --frames 3 --hash-out s.txt --wav-out ./s.txt",
         2,
         "cannot write ./s.txt: also the output of --hash-out",
         {}},
        {"an output over the save",
         old_save,
         "game.nes --frames 3 --save-file game.sav --mem-frame 1 --mem-out game.sav",
         2,
         "cannot write game.sav: also the output of --save-file",
         {}},
        {"an output over the script",
         [](const fs::path& at) { test::write_text(at / "steps.txt", "1 A\n"); },
         "game.nes --frames 3 --input steps.txt --hash-out steps.txt",
         2,
         "cannot write steps.txt: it is the input script",
         {}},

        {"a folder that is missing",
         old_save,
         "game.nes --frames 3 --save-file game.sav --state-frame 1 --state-out no/s.txt",
         2,
         "cannot write no/s.txt",
         {}},
        {"a save in a folder that is missing",
         nullptr,
         "game.nes --frames 3 --save-file no/game.sav",
         2,
         "cannot write save no/game.sav; previous file retained",
         {}},
        {"a state after the last frame",
         old_save,
         "game.nes --frames 3 --save-file game.sav --save-state 3:s.state",
         2,
         "--save-state s.state: frame 3 comes after the last frame of the run (2)",
         {}},
        {"a dump after the last frame",
         nullptr,
         "game.nes --headless --mem-frame 600 --mem-out m.txt",
         2,
         "--mem-out m.txt: frame 600 comes after the last frame of the run (599)",
         {}},

        {"a failure after power-on: a capture log that the disk cannot take",
         [&](const fs::path& at) {
             old_save(at);
             // Each line has 17 bytes, so 0x800 of them make 34816, well over the row's limit of
             // 16384, while a save of 8192 fits. Thus the log fails and the save does not:
             // game.sav must still be updated, and c.txt, which is not listed as changed, must
             // keep its old bytes.
             std::string log;
             for (int address = 0; address < 0x800; ++address)
                 log += text_format("insn %04X A9%02X 1\n", address, address & 0xFF);
             test::write_text(at / "c.txt", log);
         },
         "game.nes --frames 20 --save-file game.sav --capture-log c.txt",
         2,
         "cannot write c.txt",
         {"game.sav"},
         {"game.sav"},
         kSaveSize * 2},

        {"a save under the longest name",
         nullptr,
         "game.nes --frames 2 --save-file " + long_name,
         0,
         "",
         {},
         {long_name}},
        {"what a killed run left",
         [&](const fs::path& at) {
             old_save(at);
             test::write_text(at / "game.sav.tmp-0123abcd", "left by a kill");
             // The run must remove this file, which is why the row lists it as changed but not
             // among the files to be left.
             backdate(at / "game.sav.tmp-0123abcd");
         },
         "game.nes --frames 20 --save-file game.sav",
         0,
         "",
         {"game.sav", "game.sav.tmp-0123abcd"},
         {"game.sav"}},

        {"an image that is a pipe",
         fifo("pipe.nes"),
         "pipe.nes --headless --frames 1",
         2,
         "cannot load selected ROM (invalid or unsupported cartridge)",
         {}},
        {"a script that is a pipe",
         fifo("pipe"),
         "game.nes --frames 1 --input pipe",
         2,
         "--input pipe: not a regular file",
         {}},
        {"a save that is a pipe",
         fifo("pipe"),
         "game.nes --frames 1 --save-file pipe",
         2,
         "cannot read save pipe: not a regular file",
         {}},
        {"an output that is a pipe",
         fifo("pipe"),
         "game.nes --frames 1 --hash-out pipe",
         2,
         "cannot write pipe",
         {}},
        {"a save through a link",
         [&](const fs::path& at) {
             old_save(at);
             // The target is relative to the link's own folder. Since contents() reads through
             // links, new bytes in game.sav show under both names, and the row lists both as
             // changed.
             fs::create_symlink("game.sav", at / "link.sav");
         },
         "game.nes --frames 20 --save-file link.sav",
         0,
         "",
         {"game.sav", "link.sav"},
         {"link.sav"}},

        {"a save through a link to a file not there yet",
         [](const fs::path& at) { fs::create_symlink("kept.sav", at / "link.sav"); },
         "game.nes --frames 20 --save-file link.sav",
         0,
         "",
         {"link.sav"},
         {"kept.sav"},
         0,
         {"link.sav"}},
        {"a save through links in a circle",
         [](const fs::path& at) {
             // A link may be made before its target exists, which lets the two point at each
             // other. Both show as "|" before and after, and the row's last list checks that they
             // are still links.
             fs::create_symlink("b.sav", at / "a.sav");
             fs::create_symlink("a.sav", at / "b.sav");
         },
         "game.nes --frames 20 --save-file a.sav",
         2,
         "cannot read save a.sav: Too many levels of symbolic links",
         {},
         {},
         0,
         {"a.sav", "b.sav"}},

        {"a script far too large",
         [](const fs::path& at) {
             test::write_text(at / "big.txt", "");
             // 65 << 20 is 65 MB, one more than a script may have. Growing an empty file leaves a
             // hole, so it takes next to no room on most file systems, though contents() still
             // reads all of it.
             fs::resize_file(at / "big.txt", 65 << 20);
         },
         "game.nes --frames 1 --input big.txt",
         2,
         "--input big.txt: larger than the 64 MB that a script may have",
         {}},
        {"a script that never ends",
         nullptr,
         "game.nes --frames 1 --input /dev/zero",
         2,
         "--input /dev/zero: not a regular file",
         {}},

        {"a count of frames with letters",
         nullptr,
         "game.nes --frames abc",
         2,
         "--frames: expected a whole number from 0 to 2147483647",
         {}},
        {"a count of frames with a sign",
         nullptr,
         "game.nes --frames -1",
         2,
         "--frames: expected a whole number from 0 to 2147483647",
         {}},
        {"a count of frames too large",
         nullptr,
         "game.nes --frames 4294967297",
         2,
         "--frames: expected a whole number from 0 to 2147483647",
         {}},
        {"no frames", nullptr, "game.nes --frames 0 --hash-out h.txt", 0, "", {}, {"h.txt"}},
        {"a trace frame without its file",
         nullptr,
         "game.nes --frames 1 --trace-frame 0",
         2,
         "--trace-frame needs --trace-out",
         {}},
        {"a dump without its frame",
         nullptr,
         "game.nes --frames 1 --state-out s.txt",
         2,
         "--state-out needs --state-frame",
         {}},

        {"the settings over the image",
         nullptr,
         "game.nes --hidden --exit-after 10 --config game.nes",
         2,
         "cannot write game.nes: it is the game image",
         {}},
        {"the settings over the script",
         [](const fs::path& at) { test::write_text(at / "steps.txt", "1 A\n"); },
         "game.nes --window-input steps.txt --config steps.txt",
         2,
         "cannot write steps.txt: it is the input script",
         {}},
        {"the settings over an output",
         [](const fs::path& at) { test::write_text(at / "shot.png", "mine"); },
         "game.nes --present-out shot.png --config ./shot.png",
         2,
         "cannot write ./shot.png: also the output of --present-out",
         {}},
        {"the settings in a pipe",
         fifo("pipe"),
         "game.nes --config pipe",
         2,
         "--config pipe: not a regular file",
         {}},

        {"a numbered picture over a file the run did not write",
         [](const fs::path& at) { test::write_text(at / "shot_00002.png", "mine"); },
         "game.nes --frames 4 --screenshot shot.png --shot-every 1",
         2,
         "cannot write shot_00002.png: a file of that name is there that this run did not write",
         {},
         {"shot_00001.png", "shot_00003.png", "shot.png"}},
        {"a numbered picture through a link to the image",
         [](const fs::path& at) { fs::create_symlink("game.nes", at / "p_00001.png"); },
         "game.nes --frames 3 --present-out p.png --present-every 1",
         2,
         "cannot write p_00001.png: it is the game image",
         {}},
        {"a numbered picture over another output",
         nullptr,
         "game.nes --frames 3 --screenshot s.png --shot-every 2 --state-frame 1 --state-out s_00002.png",
         2,
         "cannot write s_00002.png: also the output of --state-out",
         {}},
        {"an output over the Zapper schedule",
         [](const fs::path& at) { test::write_text(at / "z.txt", "0 10 10 0\n"); },
         "game.nes --frames 3 --zapper-input z.txt --hash-out z.txt",
         2,
         "cannot write z.txt: it is the Zapper schedule",
         {}},
        {"an output over the state to load",
         [](const fs::path& at) { test::write_text(at / "s.state", "state"); },
         "game.nes --frames 3 --load-state s.state --wav-out s.state",
         2,
         "cannot write s.state: it is the state to load",
         {}},
        {"a Zapper schedule that is a pipe",
         fifo("pipe"),
         "game.nes --frames 1 --zapper-input pipe",
         2,
         "--zapper-input pipe: not a regular file",
         {}},
        {"a state to load that is a link to a device",
         [](const fs::path& at) {
             // Reading such a device never comes to an end, so the program has to look at the
             // file's type, through the link, before it reads.
             test::plant_device(at / "zero", test::Device::kZero);
             fs::create_symlink("zero", at / "zero.state");
         },
         "game.nes --frames 1 --load-state zero.state",
         2,
         "--load-state zero.state: not a regular file",
         {},
         {},
         0,
         {},
         true},
        {"a state at a frame below zero",
         [this](const fs::path& at) {
             // A real state is made first, so that everything but the patched number is valid. Two
             // frames are the fewest that contain frame 1.
             run_ok("game.nes --frames 2 --save-state 1:s.state");
             test::Bytes state = test::read_bytes(at / "s.state");
             const std::string bytes(state.begin(), state.end());
             const size_t host = bytes.find("HOST");
             // Without this check npos + 16 would wrap round to 15 and the patch would land near
             // the start of the file. A failure leaves only this function; the row still runs,
             // with the state unpatched.
             ASSERT_NE(host, std::string::npos);
             // The eight bytes from 16 after the start of the tag get 2147483648 in little-endian
             // order. That is one more than the largest int, and cut to 32 signed bits it would be
             // -2147483648, a frame below zero.
             store_le(&state.at(host + 8 + 8), uint64_t{0x80000000});
             test::write_bytes(at / "s.state", state);
         },
         "game.nes --frames 5 --load-state s.state",
         2,
         "--load-state s.state: save state's host section does not match this host",
         {}},
        {"a frame number with letters",
         nullptr,
         "game.nes --trace-frame abc",
         2,
         "--trace-frame: expected a whole number from 0 to 2147483647",
         {}},
        {"a frame number with a tail",
         nullptr,
         "game.nes --state-frame 2x",
         2,
         "--state-frame: expected a whole number from 0 to 2147483647",
         {}},
        {"a step of pictures with a sign",
         nullptr,
         "game.nes --shot-every -1",
         2,
         "--shot-every: expected a whole number from 0 to 2147483647",
         {}},
        {"a seed with letters",
         nullptr,
         "game.nes --spam-seed x",
         2,
         "--spam-seed: expected a whole number from 0 to 4294967295",
         {}},
        {"a barcode frame with letters",
         nullptr,
         "game.nes --barcode-frame y",
         2,
         "--barcode-frame: expected a whole number from 0 to 2147483647",
         {}},
        {"a step of presented pictures that is a fraction",
         nullptr,
         "game.nes --present-every 1.5",
         2,
         "--present-every: expected a whole number from 0 to 2147483647",
         {}},
        {"a scale with letters",
         nullptr,
         "game.nes --scale big",
         2,
         "--scale: expected a whole number from 0 to 2147483647",
         {}},
        {"a frame limit with letters",
         nullptr,
         "game.nes --exit-after soon",
         2,
         "--exit-after: expected a whole number from 0 to 2147483647",
         {}},
        {"an alignment with letters",
         nullptr,
         "game.nes --frames 1 --align one",
         2,
         "--align: 0..3 for this region",
         {}},
        {"AccuracyCoin's driver on a game with battery memory",
         nullptr,
         "game.nes --acccoin",
         2,
         "--acccoin: game.nes is not AccuracyCoin: it has no menu of tests",
         {}},
        {"the usage text", nullptr, "--help", 0, "", {}},

        {"AccuracyCoin's driver on another image",
         nullptr,
         "plain.nes --acccoin",
         2,
         "--acccoin: plain.nes is not AccuracyCoin: it has no menu of tests",
         {}},
    };
    for (const Case& row : cases) {
        // The row is passed over without a message where device nodes cannot be made.
        if (row.device && !test::device_nodes_allowed()) continue;
        SCOPED_TRACE(row.what);
        // The order matters: clear what the last row left, plant this row's files, then take the
        // snapshot, so that planted files count among those that must survive.
        remove_made_files();
        if (row.prepare) row.prepare(folder.path());
        std::map<std::string, std::string> before = contents();

        std::optional<test::FileSizeLimit> limit;
        // Set after prepare, whose files may be larger than the limit, and lifted right after the
        // run, so that the rest of the test can write freely.
        if (row.file_limit) limit.emplace(row.file_limit);
        const test::ProcessResult result = run(row.arguments);
        limit.reset();
        EXPECT_EQ(result.exit_code, row.exit_code) << result.err;
        // Without a newline find gives npos, and substr then returns the whole text.
        const std::string first_line = result.err.substr(0, result.err.find('\n'));
        if (!row.message.empty()) {
            EXPECT_EQ(first_line, row.message);
        }

        std::map<std::string, std::string> after = contents();
        // Names dealt with here leave both snapshots, so the comparison further down covers
        // exactly the files that had to stay the same.
        for (const std::string& name : row.changed) {
            EXPECT_TRUE(!after.contains(name) || after[name] != before[name]) << name << " kept its bytes";
            before.erase(name);
            after.erase(name);
        }
        for (const std::string& name : row.made)
            EXPECT_TRUE(fs::exists(folder / name)) << name;
        // is_symlink does not follow the link, unlike exists above. It fails if the save replaced
        // the link by a file instead of writing to its target.
        for (const std::string& name : row.links)
            EXPECT_TRUE(fs::is_symlink(folder / name)) << name;
        // Goes through the old snapshot, so a vanished file fails as well as an altered one.
        for (const auto& [name, bytes] : before)
            EXPECT_TRUE(after.contains(name) && after[name] == bytes) << name << " changed";
        for (const auto& [name, bytes] : after)
            EXPECT_THAT(name, testing::Not(HasSubstr(".tmp-"))) << "left behind";
    }
}

// Another program's files that look like temporaries stay beside the outputs named on the command line; what
// a killed write of an output left goes with its next write.
TEST_F(FileSafety, OutputsLeaveOtherFilesOfTheirFolder) {
    const fs::path pictures = folder / "pics";
    fs::create_directory(pictures);
    // Temporaries are planted for two names, but this run writes only the first: shot_00001.png is
    // a numbered picture, which takes --shot-every.
    test::plant_left_temporaries(pictures, "shot.png", "shot_00001.png");
    run_ok("game.nes --headless --frames 2 --screenshot pics/shot.png --hash-out pics/hash.txt");
    EXPECT_TRUE(fs::is_regular_file(pictures / "shot.png"));
    EXPECT_THAT(test::left_temporaries_faults(pictures, "shot.png", "shot_00001.png"), IsEmpty());
}

// The test tool that unpacks replay archives writes nothing outside its folder, whatever the names say.
TEST_F(FileSafety, TheArchiveToolKeepsMembersInItsFolder) {
    const fs::path inside = folder / "inside";
    fs::create_directory(inside);
    // Three ways out: a parent folder, an absolute path, and a path that goes down one level and
    // up two. Each would end in the test folder, where the last check of this test would find the
    // file.
    for (const std::string& name :
         std::vector<std::string>{"../outside.txt", (folder / "absolute.txt").string(), "sub/../../up.txt"}) {
        SCOPED_TRACE(name);
        const fs::path archive = folder / "a.zip";
        test::run_process(
            {"python3", "-c",
             "import sys, zipfile; zipfile.ZipFile(sys.argv[1], 'w').writestr(sys.argv[2], 'x')",
             archive.string(), name});
        // run_script throws when the script fails, so the tool must refuse the archive and not
        // just skip the member.
        EXPECT_THROW(
            test::run_script("tests/host/replay_archive.py", {"extract", archive.string(), inside.string()}),
            std::runtime_error);
        EXPECT_TRUE(fs::is_empty(inside));
        // Removed so that the final listing holds nothing but the folder "inside".
        fs::remove(archive);
    }
    EXPECT_THAT(new_files(), testing::ElementsAre("inside"));
}

// Standard output that cannot take the summary fails the run: a file past the size limit, and a device
// that refuses every write, which the session log would otherwise stand in for.
TEST_F(FileSafety, LostStandardOutputFailsTheRun) {
    // The word after the script becomes $0, here the program, and exec puts it in the shell's
    // place, so its exit code arrives unchanged. Passing the size limit raises SIGXFSZ, which
    // kills a process by default, so code 2 also shows that the program outlives it. /dev/full
    // refuses each write with "no space left"; as standard output is buffered, that may not show
    // until it is flushed.
    for (const char* shell : {"ulimit -f 1; exec \"$0\" game.nes --frames 2 > out.txt",
                              "exec \"$0\" game.nes --frames 2 > /dev/full"}) {
        SCOPED_TRACE(shell);
        const test::ProcessResult result =
            test::run_process({"sh", "-c", shell, program.string()},
                              {folder.path(), {"NESZORVAT_DIAGNOSTICS_DIR=" + logs.path().string()}});
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.err, "cannot write the standard output\n");
    }
}

// Fills a small tmpfs, which holds the files of an earlier run: whatever the next run writes, they stay
// whole.
TEST_F(FileSafety, AFullDiskLeavesTheEarlierFiles) {
    const fs::path disk = folder / "disk";
    fs::create_directory(disk);
    // Mounting usually needs root, so without that right the test is skipped before it has done
    // anything.
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=4m") != 0)
        GTEST_SKIP() << "this machine does not let the test mount a small tmpfs: " << std::strerror(errno);
    // Detaches the disk however the test ends, before the folder is cleaned up. MNT_DETACH works
    // even while a file there is open. The guard keeps a reference, so disk must be declared
    // before it.
    struct Unmount {
        const fs::path& at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};

    // Shared by both runs, so the second tries to replace every file of the first. Frame 3 is the
    // last of a run of four.
    const char* const outputs =
        "--save-file disk/game.sav --screenshot disk/shot.png --state-frame 3 --state-out "
        "disk/state.txt --mem-frame 3 --mem-out disk/mem.txt --hash-out disk/hash.txt";
    run_ok(std::string("game.nes --frames 4 ") + outputs);
    const std::map<std::string, std::string> first = test::read_tree(disk);
    {
        // The inner block closes the filler before the next run, with the disk still full.
        FileHandle filler = file_open(disk / "filler", "wb");
        const test::Bytes block(4096, 1);
        // Flushed block by block, because a buffered fwrite can succeed although the disk has no
        // room. The loop ends at the first block that does not fit.
        while (std::fwrite(block.data(), 1, block.size(), filler.get()) == block.size() &&
               std::fflush(filler.get()) == 0) {
        }
    }
    const test::ProcessResult full = run(std::string("game.nes --frames 8 ") + outputs);
    EXPECT_EQ(full.exit_code, 2);
    // The first listing was taken without the filler, so it has to go before the two are compared.
    // Comparing the whole tree also catches temporary files left by the failed run.
    fs::remove(disk / "filler");
    EXPECT_EQ(test::read_tree(disk), first);
}

// Kills at random moments of runs that end by writing the save: it is always the old one or the new one,
// whole, and the next run leaves no temporary file.
TEST_F(FileSafety, AKilledRunLeavesTheSaveWhole) {
    // Makes a whole save first, so the size check holds even if the first child is killed before
    // it writes anything.
    run_ok("game.nes --frames 2 --save-file game.sav");
    test::Random random;
    for (int trial = 0; trial < 30; ++trial) {
        const pid_t child = start({"game.nes", "--frames", "30", "--save-file", "game.sav"});
        // A delay of up to 0.3 seconds spreads the kills over start-up, the frames and the writing
        // of the save.
        std::this_thread::sleep_for(std::chrono::microseconds(random.below(300'000)));
        kill(child, SIGKILL);
        // kill() only sends the signal, so the child must be collected before the save is
        // measured, or it might still be writing.
        wait_for(child);
        ASSERT_EQ(fs::file_size(folder / "game.sav"), kSaveSize) << "trial " << trial;
    }
    // Anything the kills left is at most seconds old here, unlike the backdated file in the table,
    // and must go all the same.
    run_ok("game.nes --frames 1 --save-file game.sav");
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_THAT(entry.path().filename().string(), testing::Not(HasSubstr(".tmp-")));
}

TEST_F(FileSafety, SigtermEndsTheRunWithTheSaveWritten) {
    // Far more frames than can run in two seconds, so the run ends by the signal and not by
    // itself.
    const pid_t child = start({"game.nes", "--frames", "100000000", "--save-file", "game.sav"});
    std::this_thread::sleep_for(std::chrono::seconds(2));
    kill(child, SIGTERM);
    // 128 + 15, the number of SIGTERM. A process simply killed by it would give the same code, so
    // the proof of an orderly end is the save checked below.
    EXPECT_EQ(wait_for(child), 143);
    const test::Bytes save = test::read_bytes(folder / "game.sav");
    ASSERT_EQ(save.size(), kSaveSize);
    EXPECT_EQ(save[0], 1); // the counter of starts
}

// The newest hundred logs and their dumps stay, and those of live processes; nothing else of the folder is
// touched.
TEST_F(FileSafety, OldSessionLogsAreRemoved) {
    // 120 pairs, numbered 010 to 129 in equal width, so that names sort by age. The process number
    // 999999999 is above the largest that Linux hands out, 4194304, so it cannot belong to a live
    // process.
    for (int day = 10; day < 130; ++day) {
        const std::string stem =
            text_format("neszorvat-2026%03d-000000-000-999999999-1", day); // a process gone
        test::write_text(logs / (stem + ".log"), "old");
        test::write_text(logs / (stem + ".dmp"), "old");
    }
    test::write_text(logs / "replay.zip", "kept");
    // The oldest of all, of a process that still runs (this one): another run sharing the folder.
    const std::string live = text_format("neszorvat-20260001-000000-000-%d-1.log", getpid());
    test::write_text(logs / live, "live");
    run_ok("game.nes --frames 1");
    size_t logs_left = 0, dumps_left = 0;
    for (const auto& entry : fs::directory_iterator(logs.path())) {
        logs_left += entry.path().extension() == ".log";
        dumps_left += entry.path().extension() == ".dmp";
    }
    EXPECT_TRUE(fs::exists(logs / live));
    // The 99 newest old logs, the live one and the log of the run itself. The run leaves no dump,
    // so of those only the 99 old ones remain. They are days 031 to 129, which puts the border
    // between 030 and 031.
    EXPECT_EQ(logs_left, 101u);
    EXPECT_EQ(dumps_left, 99u);
    EXPECT_FALSE(fs::exists(logs / "neszorvat-2026030-000000-000-999999999-1.log"));
    EXPECT_TRUE(fs::exists(logs / "neszorvat-2026031-000000-000-999999999-1.dmp"));
    EXPECT_TRUE(fs::exists(logs / "replay.zip"));
}

} // namespace
