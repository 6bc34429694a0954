// The files the launcher's stores read and write, met with what a user or another program may have left at
// their names: a pipe, a link to a device, a folder, a link planted at a temporary name, a full disk, a kill
// in the middle of a write. Each case runs the probes as child processes under a time limit.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/left_temporaries.h"
#include "tests/support/planted.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"
#include "util/file.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTimeLimit = 20; // seconds; each run takes well under one
constexpr size_t kCardSize = 131'072;

std::string probe() {
    return test::build_path("tests/launcher/launcher_probe").string();
}

// What may sit at a name before the run.
enum class Planted { kNone, kPipe, kDeviceLink, kFolder, kFile, kDanglingLink, kLinkToOther };

void make(const fs::path& at, Planted setup) {
    switch (setup) {
    case Planted::kNone: break;
    case Planted::kPipe: ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); break;
    case Planted::kDeviceLink:
        test::plant_device(at.string() + ".zero", test::Device::kZero);
        fs::create_symlink(at.filename().string() + ".zero", at);
        break;
    case Planted::kFolder: fs::create_directory(at); break;
    case Planted::kFile: test::write_text(at, "the user's own bytes\n"); break;
    case Planted::kDanglingLink: fs::create_symlink("nowhere", at); break;
    case Planted::kLinkToOther: fs::create_symlink("Other.ini", at); break;
    }
}

// Whether this run can make it: a device node needs root.
bool can_make(Planted setup) {
    return setup != Planted::kDeviceLink || test::device_nodes_allowed();
}

const char* name_of(Planted setup) {
    constexpr const char* kNames[] = {"nothing", "pipe",          "link to a zero device", "folder",
                                      "file",    "dangling link", "link to another file"};
    return kNames[static_cast<int>(setup)];
}

// How the run meets the disk.
enum class Disk { kRoom, kFull, kKilledInWrite };

struct Outcome {
    test::ProcessResult result;
    double seconds = 0;
};

// The command under the time limit. A full disk is a file size limit of nothing, its signal ignored, so that
// every write to a file fails as on a full disk; a kill in the write is a limit of 32 KiB whose signal ends
// the run. Standard output then goes through a pipe, which the limit does not reach; standard error is lost.
Outcome run(std::vector<std::string> command, Disk disk = Disk::kRoom,
            std::vector<std::string> environment = {}) {
    std::vector<std::string> full = {"timeout", "-s", "KILL", std::to_string(kTimeLimit)};
    if (disk != Disk::kRoom) {
        const std::string limit = disk == Disk::kFull ? "trap '' XFSZ; ulimit -f 0" : "ulimit -f 64";
        full.insert(full.end(), {"bash", "-c", "set -o pipefail; (" + limit + "; exec \"$0\" \"$@\") | cat"});
    }
    full.insert(full.end(), command.begin(), command.end());
    const auto start = std::chrono::steady_clock::now();
    Outcome done{test::run_process(full, {{}, environment})};
    done.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return done;
}

// Everything in the folder: the kind of each name and the bytes of each regular file, links not followed.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> seen;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::file_status status = entry.symlink_status();
        std::string what = fs::is_symlink(status) ? "link to " + fs::read_symlink(entry.path()).string()
                           : fs::is_fifo(status)  ? "pipe"
                           : fs::is_character_file(status) ? "device"
                           : fs::is_directory(status)      ? "folder"
                                                           : "file " + test::read_text(entry.path());
        seen[entry.path().filename().string()] = what;
    }
    return seen;
}

void expect_within_time(const Outcome& done, const std::string& what) {
    EXPECT_NE(done.result.exit_code, 128 + SIGKILL) << what << ": ran past " << kTimeLimit << " s";
    EXPECT_LT(done.seconds, kTimeLimit) << what;
}

// --- The binding stores read and write their files

TEST(SpecialFiles, EveryBindingStoreSkipsAFileThatIsNotRegularAndLeavesIt) {
    for (const char* id : {"nes", "psx", "snes", "n64", "genesis", "gb", "generic"}) {
        for (Planted setup : {Planted::kPipe, Planted::kDeviceLink, Planted::kFolder}) {
            if (!can_make(setup)) continue;
            const std::string what = std::string(id) + " over a " + name_of(setup);
            const test::TempDir dir;
            const fs::path file = dir / "keybinds.ini";
            make(file, setup);
            test::write_text(dir / "other.ini", "kept\n");
            const auto before = snapshot(dir.path());

            const Outcome done = run({probe(), "store", id, file.string(), "set", "0", "0", "4"});
            expect_within_time(done, what);
            EXPECT_EQ(done.result.exit_code, 0) << what << "\n" << done.result.err;
            const size_t said = done.result.err.find(file.string() + ": is a ");
            EXPECT_NE(said, std::string::npos) << what << "\n" << done.result.err;
            EXPECT_NE(done.result.err.find(", not a regular file\n", said), std::string::npos)
                << what << "\n"
                << done.result.err;
            EXPECT_EQ(snapshot(dir.path()), before) << what;
        }
    }
}

// A binding file that is there but cannot be read is the user's: no store replaces it with its defaults.
// Each says so once for the read and at most once for the write it left out. The probe runs as a user whom
// mode 000 refuses.
TEST(SpecialFiles, EveryBindingStoreLeavesAFileThatCannotBeRead) {
    const std::string kept = "[player1]\nup = W\n";
    for (const char* id : {"nes", "psx", "snes", "n64", "genesis", "gb", "generic"}) {
        SCOPED_TRACE(id);
        const test::TempDir dir;
        fs::permissions(dir.path(), fs::perms::all);
        const fs::path file = dir / "keybinds.ini";
        test::write_text(file, kept);
        fs::permissions(file, fs::perms::none);

        std::vector<std::string> command = test::unprivileged_wrapper();
        command.insert(command.end(), {probe(), "store", id, file.string(), "set", "0", "0", "4"});
        const Outcome done = run(command);
        expect_within_time(done, id);
        EXPECT_EQ(done.result.exit_code, 0) << done.result.err;
        int reads = 0, writes = 0;
        std::istringstream lines(done.result.err);
        for (std::string line; std::getline(lines, line);) {
            if (line.find(file.string()) == std::string::npos) continue;
            if (line == "[Keybinds] Could not read " + file.string() + ": Permission denied")
                ++reads;
            else if (line == "[Keybinds] Left " + file.string() + " as it is: Permission denied")
                ++writes;
            else
                ADD_FAILURE() << line;
        }
        EXPECT_EQ(reads, 1) << done.result.err;
        EXPECT_LE(writes, 1) << done.result.err;
        EXPECT_EQ(fs::status(file).permissions(), fs::perms::none);
        fs::permissions(file, fs::perms::owner_read);
        EXPECT_EQ(test::read_text(file), kept);
        EXPECT_EQ(test::file_names(dir.path()), std::vector<std::string>{"keybinds.ini"});
    }
}

// The launcher's other inputs: the game's theme, the moderation list (read, then saved), the flag sheet, the
// emoji font and the game image it is given.
TEST(SpecialFiles, EveryOtherInputOfTheLauncherIsSkippedWhenNotRegular) {
    for (const char* kind : {"theme", "moderation", "flags", "emoji-font", "image"}) {
        for (Planted setup : {Planted::kPipe, Planted::kDeviceLink, Planted::kFolder}) {
            if (!can_make(setup)) continue;
            const std::string what = std::string(kind) + " from a " + name_of(setup);
            const test::TempDir dir;
            const bool in_folder = !strcmp(kind, "moderation");
            const fs::path file = dir / (in_folder ? "moderation.ini" : "input");
            make(file, setup);
            const auto before = snapshot(dir.path());

            const Outcome done =
                run({probe(), "read", kind, in_folder ? dir.path().string() : file.string()});
            expect_within_time(done, what);
            EXPECT_EQ(done.result.exit_code, 0) << what << "\n" << done.result.err;
            // Each says what the name holds instead ("... is a FIFO, not a regular file").
            const std::string said = !strcmp(kind, "emoji-font")
                                         ? "[Fonts] Could not use " + file.string() + ": it is "
                                         : file.string() + ": is a ";
            EXPECT_NE(done.result.err.find(said), std::string::npos) << what << "\n" << done.result.err;
            if (in_folder) {
                EXPECT_NE(done.result.err.find("Left " + file.string() + " as it is"), std::string::npos)
                    << what;
            }
            EXPECT_EQ(done.result.out.find("loaded=1"), std::string::npos) << what;
            EXPECT_EQ(snapshot(dir.path()), before) << what;
        }
    }
}

// --- Keyboard profiles

struct ProfileCase {
    const char* what;
    const char* planted; // a name in the profile folder, or null
    Planted setup;
    Disk disk;
    int result;           // the save's result code
    bool profile_written; // a regular "Alpha.ini" afterwards
    const char* message;  // part of standard error, or null
};

TEST(SpecialFiles, AProfileIsSavedWholeWhateverLiesAtItsTemporaryName) {
    const ProfileCase cases[] = {
        {"a link to another profile at the old temporary name", "Alpha.ini.tmp", Planted::kLinkToOther,
         Disk::kRoom, 0, true, nullptr},
        {"a link to nowhere at the old temporary name", "Alpha.ini.tmp", Planted::kDanglingLink, Disk::kRoom,
         0, true, nullptr},
        {"a pipe at the old temporary name", "Alpha.ini.tmp", Planted::kPipe, Disk::kRoom, 0, true, nullptr},
        {"a link to a device at the old temporary name", "Alpha.ini.tmp", Planted::kDeviceLink, Disk::kRoom,
         0, true, nullptr},
        {"a full disk", nullptr, Planted::kNone, Disk::kFull, 6, false, nullptr},
        {"a pipe at the profile's name", "Alpha.ini", Planted::kPipe, Disk::kRoom, 6, false,
         "Alpha.ini as it is: not a regular file"},
    };
    for (const ProfileCase& c : cases) {
        if (!can_make(c.setup)) continue;
        const test::TempDir dir;
        const fs::path profiles = dir / "profiles" / "nes";
        fs::create_directories(profiles);
        test::write_text(dir / "keybinds.ini", "[player1]\nup = W\n");
        test::write_text(profiles / "Other.ini", "[player1]\nup = Q\n");
        if (c.planted) make(profiles / c.planted, c.setup);
        const auto before = snapshot(profiles);

        const Outcome done = run({probe(), "kbp", "--system", "nes", "--keybinds",
                                  (dir / "keybinds.ini").string(), "save", "1", "Alpha", "--overwrite"},
                                 c.disk, {"ZORVAT_UI_KEYBOARD_PROFILES_DIR=" + (dir / "profiles").string()});
        expect_within_time(done, c.what);
        EXPECT_EQ(done.result.out, "result=" + std::to_string(c.result) + "\n") << c.what << done.result.err;
        if (c.message) {
            EXPECT_NE(done.result.err.find(c.message), std::string::npos) << c.what << "\n"
                                                                          << done.result.err;
        }
        auto after = snapshot(profiles);
        if (c.profile_written) {
            ASSERT_TRUE(after.contains("Alpha.ini")) << c.what;
            EXPECT_NE(after["Alpha.ini"].find("\nup        = W\n"), std::string::npos) << after["Alpha.ini"];
            after.erase("Alpha.ini");
        }
        EXPECT_EQ(after, before) << c.what; // nothing else written, followed or left behind
    }
}

// A temporary file at `at`, begun an hour ago by a writer that still holds its lock.
FileDescriptor held_by_a_live_writer(const fs::path& at) {
    test::write_text(at, "being written");
    fs::last_write_time(at, fs::last_write_time(at) - std::chrono::hours(1));
    FileDescriptor lock(open(at.c_str(), O_RDONLY | O_CLOEXEC));
    if (flock(lock.get(), LOCK_EX) != 0) throw std::runtime_error("cannot lock " + at.string());
    return lock;
}

TEST(SpecialFiles, ASaveRemovesTheTemporaryFileThatAKilledSaveLeft) {
    const test::TempDir dir;
    const fs::path profiles = dir / "profiles" / "nes";
    fs::create_directories(profiles);
    test::write_text(dir / "keybinds.ini", "[player1]\nup = W\n");
    // Left by a killed save of this profile, of another and by other programs, and one that a live save
    // holds.
    test::plant_left_temporaries(profiles, "Alpha.ini", "Beta.ini");
    const fs::path live = profiles / "Alpha.ini.tmp-abcdef01";
    const FileDescriptor lock = held_by_a_live_writer(live);

    const Outcome done = run({probe(), "kbp", "--system", "nes", "--keybinds",
                              (dir / "keybinds.ini").string(), "save", "1", "Alpha"},
                             Disk::kRoom, {"ZORVAT_UI_KEYBOARD_PROFILES_DIR=" + (dir / "profiles").string()});
    expect_within_time(done, "a left temporary file");
    EXPECT_EQ(done.result.out, "result=0\n");
    EXPECT_TRUE(fs::is_regular_file(profiles / "Alpha.ini"));
    EXPECT_TRUE(fs::is_regular_file(live));
    EXPECT_EQ(test::left_temporaries_faults(profiles, "Alpha.ini", "Beta.ini"), std::vector<std::string>{});
}

// Three programs save one profile at once, again and again: each save succeeds and the file is always one
// of the three whole texts.
TEST(SpecialFiles, ThreeProgramsSavingOneProfileAtOnceLeaveItWhole) {
    constexpr int kRounds = 20;
    const test::TempDir dir;
    const fs::path profiles = dir / "profiles" / "nes";
    fs::create_directories(profiles);
    const std::vector<std::string> environment = {"ZORVAT_UI_KEYBOARD_PROFILES_DIR=" +
                                                  (dir / "profiles").string()};
    const char* keys[] = {"W", "E", "R"};
    std::set<std::string> wholes;
    std::string script;
    for (int i = 0; i < 3; ++i) {
        const fs::path binds = dir / ("keybinds" + std::to_string(i) + ".ini");
        test::write_text(binds, std::string("[player1]\nup = ") + keys[i] + "\n");
        const Outcome alone = run({probe(), "kbp", "--system", "nes", "--keybinds", binds.string(), "save",
                                   "1", "Shared", "--overwrite"},
                                  Disk::kRoom, environment);
        ASSERT_EQ(alone.result.out, "result=0\n") << alone.result.err;
        wholes.insert(test::read_text(profiles / "Shared.ini"));
        script += "\"$0\" kbp --system nes --keybinds " + binds.string() + " save 1 Shared --overwrite & ";
    }
    ASSERT_EQ(wholes.size(), 3u);
    script += "wait";
    for (int round = 0; round < kRounds; ++round) {
        const Outcome done = run({"sh", "-c", script, probe()}, Disk::kRoom, environment);
        expect_within_time(done, "round " + std::to_string(round));
        EXPECT_EQ(done.result.out, "result=0\nresult=0\nresult=0\n") << "round " << round << done.result.err;
        EXPECT_TRUE(wholes.contains(test::read_text(profiles / "Shared.ini"))) << "round " << round;
        EXPECT_EQ(test::file_names(profiles), std::vector<std::string>{"Shared.ini"}) << "round " << round;
    }
}

// --- Memory cards

struct CardCase {
    Planted setup;
    Disk disk;
    const char* message; // the slot's message; null: created
};

TEST(SpecialFiles, ACardIsCreatedWholeOrNotAtAllAndARefusalIsShown) {
    const CardCase cases[] = {
        {Planted::kNone, Disk::kRoom, nullptr},
        {Planted::kFile, Disk::kRoom, "The memory card could not be created: File exists."},
        {Planted::kPipe, Disk::kRoom, "The memory card could not be created: File exists."},
        {Planted::kDeviceLink, Disk::kRoom, "The memory card could not be created: File exists."},
        {Planted::kDanglingLink, Disk::kRoom, "The memory card could not be created: File exists."},
        {Planted::kFolder, Disk::kRoom, "The memory card could not be created: File exists."},
        {Planted::kNone, Disk::kFull, "The memory card could not be created: File too large."},
        {Planted::kNone, Disk::kKilledInWrite, nullptr},
    };
    for (const CardCase& c : cases) {
        if (!can_make(c.setup)) continue;
        const std::string what =
            std::string(name_of(c.setup)) + (c.disk == Disk::kFull            ? " on a full disk"
                                             : c.disk == Disk::kKilledInWrite ? ", killed in the write"
                                                                              : "");
        const test::TempDir dir;
        const fs::path card = dir / "card.mcd";
        make(card, c.setup);
        const auto before = snapshot(dir.path());

        const Outcome done = run({probe(), "card", "--system", "psx", "0", card.string()}, c.disk);
        expect_within_time(done, what);
        if (c.disk == Disk::kKilledInWrite) {
            EXPECT_EQ(done.result.exit_code, 128 + SIGXFSZ) << what;
            EXPECT_FALSE(fs::exists(fs::symlink_status(card))) << what << ": a cut-off card";
            // The next attempt is not blocked, and clears what the killed one left.
            const Outcome again = run({probe(), "card", "--system", "psx", "0", card.string()});
            EXPECT_NE(again.result.out.find("card_fresh[0]=1\n"), std::string::npos) << again.result.out;
            EXPECT_EQ(test::file_names(dir.path()), std::vector<std::string>{"card.mcd"}) << what;
            EXPECT_EQ(fs::file_size(card), kCardSize);
            continue;
        }
        EXPECT_EQ(done.result.exit_code, 0) << what << done.result.err;
        if (c.message) {
            EXPECT_NE(done.result.out.find(std::string("card_messages[0]=") + c.message + "\n"),
                      std::string::npos)
                << what << "\n"
                << done.result.out;
            EXPECT_NE(done.result.out.find("MemcardPath[0]=\n"), std::string::npos) << what;
            EXPECT_EQ(snapshot(dir.path()), before) << what;
        } else {
            EXPECT_NE(done.result.out.find("card_fresh[0]=1\n"), std::string::npos)
                << what << done.result.out;
            EXPECT_EQ(test::file_names(dir.path()), std::vector<std::string>{"card.mcd"}) << what;
            EXPECT_EQ(fs::file_size(card), kCardSize) << what;
        }
    }
}

// The folder that the card's name leads into is missing or is no folder: the message says which.
TEST(SpecialFiles, ACardInAFolderThatIsNotThereSaysWhy) {
    const auto planted = [](test::Planted kind) {
        return [kind](const fs::path& at) { test::plant(at, kind); };
    };
    const auto made = [](Planted kind) { return [kind](const fs::path& at) { make(at, kind); }; };
    const std::tuple<const char*, std::function<void(const fs::path&)>, const char*> cases[] = {
        {"nothing", made(Planted::kNone), "its folder does not exist"},
        {"dangling link", made(Planted::kDanglingLink), "its folder does not exist"},
        {"FIFO", made(Planted::kPipe), "its folder's name is taken by something other than a folder"},
        {"link to a device", planted(test::Planted::kLinkToDevice),
         "its folder's name is taken by something other than a folder"},
        {"file", made(Planted::kFile), "its folder's name is taken by something other than a folder"},
    };
    for (const auto& [what, setup, why] : cases) {
        const test::TempDir dir;
        setup(dir / "missing");
        const auto before = snapshot(dir.path());
        const Outcome done = run({probe(), "card", "--system", "psx", "0", (dir / "missing/c.mcd").string()});
        expect_within_time(done, what);
        EXPECT_NE(done.result.out.find(
                      std::string("card_messages[0]=The memory card could not be created: ") + why + ".\n"),
                  std::string::npos)
            << what << "\n"
            << done.result.out;
        EXPECT_EQ(snapshot(dir.path()), before) << what;
    }
}

// Creating a card clears what killed creations of that card left, but not a live one's file, and nothing of
// another name in the folder the user chose for it.
TEST(SpecialFiles, ACardClearsTheTemporariesThatKilledCreationsLeft) {
    const test::TempDir dir;
    const fs::path docs = dir / "docs";
    fs::create_directory(docs);
    test::plant_left_temporaries(docs, "new.mcd", "other.mcd");
    const fs::path live = docs / "new.mcd.tmp-0badf00d";
    const FileDescriptor lock = held_by_a_live_writer(live);
    const Outcome done = run({probe(), "card", "--system", "psx", "0", (docs / "new.mcd").string()});
    expect_within_time(done, "a new card");
    EXPECT_NE(done.result.out.find("card_fresh[0]=1\n"), std::string::npos) << done.result.out;
    EXPECT_EQ(fs::file_size(docs / "new.mcd"), kCardSize);
    EXPECT_TRUE(fs::is_regular_file(live));
    EXPECT_EQ(test::left_temporaries_faults(docs, "new.mcd", "other.mcd"), std::vector<std::string>{});
}

// --- Packages

TEST(SpecialFiles, APackageOfTooManyMembersIsRefusedForTheLimit) {
    const test::TempDir dir;
    const fs::path archive = dir / "many.zmod";
    const Outcome made = run({"python3", "-c",
                              "import sys, zipfile\n"
                              "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                              "    for i in range(4097): z.writestr('m%d' % i, '')\n",
                              archive.string()});
    ASSERT_EQ(made.result.exit_code, 0) << made.result.err;
    fs::create_directory(dir / "mods");
    const std::string sha(64, '0');
    const Outcome done =
        run({test::build_path("tests/mods/zmod_probe").string(), "run", (dir / "mods").string(),
             "lantern-of-moss", sha, "init", "install:" + archive.string()});
    expect_within_time(done, "install");
    EXPECT_NE(done.result.out.find(" -> 0 | ZIP archive has more than 4096 members, the most accepted\n"),
              std::string::npos)
        << done.result.out << done.result.err;
}

} // namespace
