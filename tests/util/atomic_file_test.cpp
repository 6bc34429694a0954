// Durable replacement: whatever goes wrong, the target is wholly old or wholly new.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "tests/support/random_data.h"
#include "tests/support/scoped.h"
#include "tests/util/system_faults.h"
#include "tests/util/without_proc.h"
#include "util/atomic_file.h"
#include "util/file.h"
#include "util/text.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::Pair;

// googletest builds a new fixture for each test, so each one starts in its own folder with a
// single file, "save", holding "old".
class AtomicFile : public testing::Test {
protected:
    // Members are initialized in the order of their declaration and before this body runs, so
    // folder and target are ready here. Swapping those two declarations would build target from a
    // folder that does not exist yet.
    AtomicFile() { test::write_text(target, "old"); }

    void expect_only_the_target_holding(const std::string& contents) const {
        // Compares the whole folder, not just the target, so a temporary left behind by a failed
        // or finished write fails the test too.
        EXPECT_THAT(test::read_tree(folder.path()), ElementsAre(Pair("save", contents)));
    }

    bool store(std::string_view text) const {
        return zorvat_atomic_file_store(target.c_str(), text.data(), text.size());
    }

    const test::TempDir folder;
    const fs::path target = folder / "save";
};

TEST_F(AtomicFile, StoreReplacesOrCreates) {
    EXPECT_TRUE(store("new"));
    expect_only_the_target_holding("new");
    fs::remove(target);
    // Null data is valid as long as the size is 0, and it creates an empty file. Null with a size
    // above 0 is refused, as OneBadWriteFailsEverythingAfterIt shows.
    EXPECT_TRUE(zorvat_atomic_file_store(target.c_str(), nullptr, 0));
    expect_only_the_target_holding("");
}

TEST_F(AtomicFile, WritesGoToASiblingUntilTheCommit) {
    // The size given at the beginning is a ceiling, not a promise: 100 is announced and the commit
    // succeeds with 7 bytes.
    ZorvatAtomicFile* file = zorvat_atomic_file_begin(target.c_str(), 100);
    EXPECT_TRUE(zorvat_atomic_file_write(file, "lan", 3));
    // Without the flush the three bytes could still sit in a buffer, and the temporary would not
    // have to show "lan" yet.
    EXPECT_TRUE(zorvat_atomic_file_flush(file));
    EXPECT_THAT(
        test::read_tree(folder.path()),
        ElementsAre(Pair("save", "old"), Pair(testing::MatchesRegex("save\\.tmp-[0-9a-f]{8}"), "lan")));
    EXPECT_TRUE(zorvat_atomic_file_write(file, "tern", 4));
    EXPECT_TRUE(zorvat_atomic_file_commit(file));
    expect_only_the_target_holding("lantern");
}

TEST_F(AtomicFile, AbortKeepsTheOldFile) {
    ZorvatAtomicFile* file = zorvat_atomic_file_begin(target.c_str(), 3);
    EXPECT_TRUE(zorvat_atomic_file_write(file, "new", 3));
    zorvat_atomic_file_abort(file);
    expect_only_the_target_holding("old");
}

TEST_F(AtomicFile, OneBadWriteFailsEverythingAfterIt) {
    // With a budget of 5 and "new" already written, "abc" would bring the total to 6. The null
    // pointer claims one byte that it does not have.
    const std::pair<const char*, size_t> over_budget = {"abc", 3}, no_data = {nullptr, 1};
    for (const auto& [data, size] : {over_budget, no_data}) {
        ZorvatAtomicFile* file = zorvat_atomic_file_begin(target.c_str(), 5);
        EXPECT_TRUE(zorvat_atomic_file_write(file, "new", 3));
        EXPECT_FALSE(zorvat_atomic_file_write(file, data, size));
        // This byte would fit, as 3 + 1 is within 5. It is refused because the first failure
        // sticks to the file, through the flush and the commit.
        EXPECT_FALSE(zorvat_atomic_file_write(file, "a", 1));
        EXPECT_FALSE(zorvat_atomic_file_flush(file));
        // A failed commit still ends the write and removes its temporary, so no abort follows it.
        EXPECT_FALSE(zorvat_atomic_file_commit(file));
        expect_only_the_target_holding("old");
    }
}

TEST_F(AtomicFile, AShortWriteKeepsTheOldFile) {
    for (const size_t size : {101, 1 << 20}) { // cut short at the flush, and at the write
        // The limit is a temporary object that lives to the end of the full expression, so it
        // covers the store but not the check on the next line. The second pair of parentheses
        // keeps the comma from splitting the macro's argument.
        EXPECT_FALSE((test::FileSizeLimit(100), store(std::string(size, 'x'))));
        expect_only_the_target_holding("old");
    }
}

TEST_F(AtomicFile, DataThatDidNotReachTheDiskReplacesNothing) {
    // The store has to sync before it renames: were the order reversed, the target would already
    // hold "new" when the error came.
    const test::FailingCall fault("fsync", EIO);
    EXPECT_FALSE(store("new"));
    expect_only_the_target_holding("old");
}

// A battery save is named after the image, and a name that could be read must not fail to be written.
TEST_F(AtomicFile, TakesANameThatIsNotUtf8) {
    // 0xE9 is an accented e in Latin-1, but followed by a dot it is no valid UTF-8 sequence. The
    // dot also ends the hex escape.
    const fs::path latin1 = folder / "caf\xE9.sav";
    EXPECT_TRUE(zorvat_atomic_file_store(latin1.c_str(), "new", 3));
    EXPECT_EQ(test::read_text(latin1), "new");
}

TEST_F(AtomicFile, TakesTheLongestNameTheFolderTakes) {
    // A temporary's suffix, ".tmp-" and eight digits, takes 13 bytes. A name that already fills
    // the limit leaves no room for it, so the temporary has to carry a shortened name.
    const fs::path longest = folder / std::string(pathconf(folder.path().c_str(), _PC_NAME_MAX), 'n');
    EXPECT_TRUE(zorvat_atomic_file_store(longest.c_str(), "new", 3));
    EXPECT_EQ(test::read_text(longest), "new");
}

// What a writer of this target that was killed left: only its own user's, only from before this process
// began, and only what no live writer holds locked. A name of that shape for any other file is not its own.
TEST_F(AtomicFile, RemovesTheTemporariesThatAKilledRunLeft) {
    // An hour back puts a file before the start of this process, which is what marks it as the
    // leftover of an earlier run.
    const auto backdate = [](const fs::path& path) {
        fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
    };
    // Only save.tmp-0123abcd may go. The others have a suffix that is not eight hex digits, belong
    // to another target name, or, for 0badf00d, are locked below.
    for (const char* name :
         {"save.tmp-0123abcd", "save.tmp-live0000", "other.tmp-0123abcd", "save.tmp-01", "save.tmp-0123abcd0",
          "asave.tmp-0123abcd", "save.tmp-0badf00d", ".tmp-01234567"})
        test::write_text(folder / name, "left");
    for (const char* name : {"save.tmp-0123abcd", "other.tmp-0123abcd", "save.tmp-01", "save.tmp-0123abcd0",
                             "asave.tmp-0123abcd", "save.tmp-0badf00d", ".tmp-01234567"})
        backdate(folder / name);
    // flock locks belong to the open file description, so a lock taken here conflicts with one
    // tried through another open, even in the same process. That lets this descriptor stand in for
    // another live writer.
    const FileDescriptor live_writer(open((folder / "save.tmp-0badf00d").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(flock(live_writer.get(), LOCK_EX), 0);
    // Its name fits and nothing locks it, so its recent time alone protects it.
    test::write_text(folder / "save.tmp-fffffff0", "a writer of this process");
    EXPECT_TRUE(store("new"));
    EXPECT_THAT(test::read_tree(folder.path()),
                ElementsAre(Pair(".tmp-01234567", "left"), Pair("asave.tmp-0123abcd", "left"),
                            Pair("other.tmp-0123abcd", "left"), Pair("save", "new"),
                            Pair("save.tmp-01", "left"), Pair("save.tmp-0123abcd0", "left"),
                            Pair("save.tmp-0badf00d", "left"),
                            Pair("save.tmp-fffffff0", "a writer of this process"),
                            Pair("save.tmp-live0000", "left")));
}

// Two names too long for a temporary name beside them begin alike, and are cut to the same start: a write of
// one still removes only what a killed write of that one left.
TEST_F(AtomicFile, ACutNameKeepsItsTemporariesItsOwn) {
    // Two bytes short of the limit, so that "_1" and "_2" fill it exactly. With a limit of 255
    // that is 253 + 2, and the names differ only in the last byte, which is lost when they are
    // cut.
    const std::string start(pathconf(folder.path().c_str(), _PC_NAME_MAX) - 2, 'n');
    const fs::path first = folder / (start + "_1"), second = folder / (start + "_2");
    for (const fs::path& killed : {first, second}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // _exit runs no destructors, so the child neither cleans up the temporary nor carries on
        // with the test. Its end also releases whatever lock it held.
        if (child == 0) _exit(zorvat_atomic_file_begin(killed.c_str(), 3) ? 0 : 1); // never committed
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_EQ(status, 0);
    }
    std::vector<fs::path> left;
    for (const fs::path& entry : fs::directory_iterator(folder.path()))
        if (entry != target) left.push_back(entry);
    ASSERT_EQ(left.size(), 2u);
    // The children ran after this process began, so without an older time their temporaries would
    // count as those of live writers and stay.
    for (const fs::path& path : left)
        fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));

    EXPECT_TRUE(zorvat_atomic_file_store(first.c_str(), "new", 3));
    // The three are "save", the first target and the temporary of the second.
    EXPECT_EQ(test::file_names(folder.path()).size(), 3u)
        << "the second name's temporary went with the first's";
    EXPECT_TRUE(zorvat_atomic_file_store(second.c_str(), "new", 3));
    EXPECT_THAT(test::file_names(folder.path()),
                ElementsAre(first.filename().string(), second.filename().string(), "save"));
}

// Without /proc, as in a chroot or a small container, a write still replaces its target through a temporary
// named as any other, and what a killed one left goes with the next write.
TEST_F(AtomicFile, WritesWithoutProc) {
    // The body runs in a child, where a failed EXPECT would not reach this process. Faults are
    // therefore gathered as text and come back as run.answer, which is empty when nothing went
    // wrong.
    const test::WithoutProc run = test::run_without_proc([&] {
        std::string faults;
        const auto fault = [&](const std::string& what) { faults += what + "\n"; };
        if (!store("new")) fault(std::string("a store failed: ") + std::strerror(errno));
        if (test::read_text(target) != "new") fault("the target does not hold the new bytes");

        ZorvatAtomicFile* file = zorvat_atomic_file_begin(target.c_str(), 3);
        const std::vector<std::string> names = test::file_names(folder.path());
        const auto temporary = [](const std::string& name) {
            // "save.tmp-" is 9 characters long and 8 digits follow, which makes 17. The search for
            // anything but a lowercase hex digit starts behind the prefix.
            return name.size() == 17 && name.starts_with("save.tmp-") &&
                   name.find_first_not_of("0123456789abcdef", 9) == std::string::npos;
        };
        if (names.size() != 2 || names[0] != "save" || !temporary(names[1]))
            fault("a write in progress beside the target is not its temporary: " + names.back());
        if (!zorvat_atomic_file_write(file, "abc", 3) || !zorvat_atomic_file_commit(file))
            fault(std::string("a write in steps failed: ") + std::strerror(errno));

        const pid_t killed = fork();
        if (killed == 0) _exit(zorvat_atomic_file_begin(target.c_str(), 3) ? 0 : 1); // never committed
        int status = 1;
        waitpid(killed, &status, 0);
        const std::vector<std::string> left = test::file_names(folder.path());
        if (status != 0 || left.size() != 2) fault("the killed write left no temporary");
        // The target is backdated along with the temporary, which does no harm because the next
        // store replaces it.
        for (const std::string& name : left)
            fs::last_write_time(folder / name, fs::last_write_time(folder / name) - std::chrono::hours(1));
        if (!store("after")) fault(std::string("the store after it failed: ") + std::strerror(errno));
        if (test::file_names(folder.path()) != std::vector<std::string>{"save"})
            fault("the killed write's temporary stayed");

        // A writer that cleans up took the new name for a killed write's in the moment before its lock: it is
        // left to that writer, and the write goes on under another name.
        {
            const test::FailingCall cleaner_first("flock", EWOULDBLOCK, 0, 1);
            if (!store("last")) fault(std::string("a store failed: ") + std::strerror(errno));
        }
        const std::vector<std::string> after = test::file_names(folder.path());
        // The temporary given up must still be empty: the store wrote its bytes only into the one
        // it could lock.
        if (after.size() != 2 || !temporary(after[1]) || !test::read_text(folder / after[1]).empty())
            fault("a temporary whose lock another writer held was used");
        if (test::read_text(target) != "last") fault("the target does not hold the last bytes");
        // Nothing else would remove it now, and the check after the child has ended expects the
        // target alone.
        if (after.size() == 2) fs::remove(folder / after[1]);
        return faults;
    });
    if (!run.allowed) GTEST_SKIP() << "no /proc can be hidden from a child here: " << run.answer;
    EXPECT_EQ(run.answer, "");
    expect_only_the_target_holding("last");
}

TEST_F(AtomicFile, WritesThroughALink) {
    // The link's text is relative, so it is resolved from the folder that holds the link, not from
    // the working folder.
    fs::create_symlink("save", folder / "link");
    const fs::path link = folder / "link";
    EXPECT_TRUE(zorvat_atomic_file_store(link.c_str(), "new", 3));
    // Renaming over the link itself would turn it into a regular file and leave "save" with its
    // old bytes.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(test::read_text(target), "new");
}

TEST_F(AtomicFile, RefusesWhatCannotBeWritten) {
    EXPECT_FALSE(zorvat_atomic_file_store(nullptr, "new", 3));
    EXPECT_FALSE(zorvat_atomic_file_store("", "new", 3));
    // The refusal must come before the file is created, or "no data" would show up in the last
    // check.
    EXPECT_FALSE(zorvat_file_create_exclusive((folder / "no data").c_str(), nullptr, 3));
    EXPECT_EQ(zorvat_atomic_file_begin((folder / "absent/save").c_str(), 3), nullptr);
    EXPECT_EQ(errno, ENOENT);
    // "save" is a regular file, so it cannot serve as a folder for "card".
    EXPECT_EQ(zorvat_atomic_file_begin_create((folder / "save/card").c_str(), 3), nullptr);
    EXPECT_EQ(errno, ENOTDIR);

    fs::create_directory(folder / "folder");
    EXPECT_FALSE(zorvat_atomic_file_store((folder / "folder").c_str(), "new", 3));
    // fs::remove throws on a folder that is not empty, so this also shows that the refused store
    // put nothing inside.
    fs::remove(folder / "folder");
    expect_only_the_target_holding("old");
}

TEST_F(AtomicFile, CreateNeverReplaces) {
    // renameat2 reports EINVAL where the filesystem does not support the flag asked for. The
    // promise not to replace has to hold in that round as well.
    for (const char* unsupported : {"", "renameat2"}) {
        const test::FailingCall fault(unsupported, EINVAL);
        fs::remove(target);
        // The slower writer begins while the target is absent and commits after another has
        // created it. Checking for the target only at the beginning would let "second" replace
        // "first".
        ZorvatAtomicFile* slower = zorvat_atomic_file_begin_create(target.c_str(), 6);
        EXPECT_TRUE(zorvat_atomic_file_write(slower, "second", 6));
        EXPECT_TRUE(zorvat_atomic_file_create(target.c_str(), "first", 5));
        EXPECT_FALSE(zorvat_atomic_file_commit(slower));
        EXPECT_FALSE(zorvat_atomic_file_create(target.c_str(), "third", 5));
        expect_only_the_target_holding("first");
    }
}

TEST_F(AtomicFile, ExclusiveCreationWritesInPlace) {
    EXPECT_FALSE(zorvat_file_create_exclusive(target.c_str(), "new", 3));
    EXPECT_EQ(errno, EEXIST);
    expect_only_the_target_holding("old");

    fs::remove(target);
    EXPECT_TRUE(zorvat_file_create_exclusive(target.c_str(), "new", 3));
    expect_only_the_target_holding("new");

    fs::remove(target);
    // Unlike a store, this call has no temporary to throw away, so the two bytes that fit under
    // the limit stay in the file.
    EXPECT_FALSE((test::FileSizeLimit(2), zorvat_file_create_exclusive(target.c_str(), "new", 3)));
    expect_only_the_target_holding("ne");
}

TEST_F(AtomicFile, ARelativePathIsResolvedAtTheBeginning) {
    const fs::path working_folder = fs::current_path();
    fs::current_path(folder.path());
    ZorvatAtomicFile* file = zorvat_atomic_file_begin("save", 0);
    // Were the path looked up again at the commit, "save" would now mean a file in the old working
    // folder. Committing without a write leaves the target empty.
    fs::current_path(working_folder);
    EXPECT_TRUE(zorvat_atomic_file_commit(file));
    expect_only_the_target_holding("");
}

// Lets a child store `contents` over and over, and kills it `delay` after it began.
void kill_while_storing(const fs::path& path, const std::string& contents, std::chrono::microseconds delay) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const FileDescriptor begun(ends[0]);
    FileDescriptor announce(ends[1]);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // Parent and child both run this line. The parent's read can end only when no copy of the
    // writing end is open, so the parent has to give up its own as well.
    announce.close();
    if (child == 0) {
        while (zorvat_atomic_file_store(path.c_str(), contents.data(), contents.size())) {
        }
        // Reached only when a store fails. The child then exits by itself, and the WIFSIGNALED
        // check reports it.
        _exit(1);
    }
    char nothing;
    EXPECT_EQ(read(begun.get(), &nothing, 1), 0); // ends once the child has closed its end too
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST_F(AtomicFile, AKilledWriterLeavesTheOldFileOrTheNew) {
    using namespace std::chrono_literals;
    // 4 MiB gives the kills time to land in the middle of a write. Each version repeats a single
    // byte value, so a mixture of two versions equals neither.
    constexpr size_t kSize = 4 << 20;
    std::string current(kSize, 0);
    ASSERT_TRUE(store(current));

    // Kills come later after each that was too early for the rename and earlier after each that was too
    // late, so they fall on both sides of it however fast the disk is.
    test::Random random;
    std::chrono::microseconds latest_kill = 2ms;
    // Runs until both outcomes have been seen often enough, at least 50 kills before the rename
    // and 30 after it.
    for (int kept = 0, replaced = 0; kept < 50 || replaced < 30;) {
        const std::string next(kSize, static_cast<char>(current[0] + 1));
        // The delay is a random part of latest_kill: 2000us with a draw of 500 gives 1000us. The
        // macro is needed because an ASSERT that fails in the helper returns only from the helper.
        ASSERT_NO_FATAL_FAILURE(kill_while_storing(target, next, latest_kill * random.below(1000) / 1000));

        const std::string found = test::read_text(target);
        ASSERT_TRUE(found == current || found == next) << "after " << kept + replaced << " kills";
        const bool too_early = found == current;
        ++(too_early ? kept : replaced);
        // From 2000us, a kill that came too early raises the bound to 2600us and one too late
        // lowers it to 1333us. The added 100us lets the bound grow again from values near zero,
        // where 5/4 rounds back down.
        latest_kill = too_early ? latest_kill * 5 / 4 + 100us : latest_kill * 2 / 3;
        current = found;
        // These temporaries are younger than this process, so the next store would not remove
        // them, and they would pile up at up to 4 MiB each.
        for (const fs::path& leftover : fs::directory_iterator(folder.path()))
            if (leftover != target) fs::remove(leftover);
    }
}

} // namespace
