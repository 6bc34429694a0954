// The file layer, where the tests of its users do not reach.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <tuple>

#include "tests/support/planted.h"
#include "tests/support/random_data.h"
#include "tests/util/without_proc.h"
#include "util/atomic_file.h"
#include "util/file.h"

namespace {

namespace fs = std::filesystem;

TEST(File, ReadsAllUpToTheLimit) {
    const test::TempDir folder;
    const test::Bytes contents = test::Random().bytes(100'000);
    test::write_bytes(folder / "file", contents);
    EXPECT_EQ(file_read_all(folder / "file", contents.size()), contents);
    EXPECT_THAT(file_read_all("/proc/self/status"), testing::Optional(testing::Not(testing::IsEmpty())));

    std::vector<std::pair<fs::path, int>> failures = {
        {folder / "file", EFBIG}, {folder / "absent", ENOENT}, {folder.path(), EISDIR}};
    if (test::device_nodes_allowed()) {
        test::plant_device(folder / "zero", test::Device::kZero);
        failures.emplace_back(folder / "zero", ENODEV);
    }
    for (const auto& [path, expected] : failures) {
        const bool read = file_read_all(path, contents.size() - 1).has_value();
        const int reason = errno;
        EXPECT_FALSE(read) << path;
        EXPECT_EQ(reason, expected) << path;
    }
}

// Without /proc a regular file is opened again by its name, and what is no regular file is still refused
// without an open.
TEST(File, ReadsAndRefusesWithoutProc) {
    const test::TempDir folder;
    test::write_text(folder / "file", "kept");
    test::plant(folder / "fifo", test::Planted::kFifo);
    test::plant(folder / "link to fifo", test::Planted::kLinkToFifo);
    const test::WithoutProc run = test::run_without_proc([&] {
        std::string faults;
        const std::optional<std::vector<uint8_t>> read = file_read_all(folder / "file");
        if (!read || std::string(read->begin(), read->end()) != "kept")
            faults += std::string("a regular file was not read: ") + std::strerror(errno) + "\n";
        for (const char* name : {"fifo", "link to fifo"}) {
            if (file_read_all(folder / name) || errno != ESPIPE)
                faults += std::string(name) + " was not refused as a FIFO\n";
        }
        return faults;
    });
    if (!run.allowed) GTEST_SKIP() << "no /proc can be hidden from a child here: " << run.answer;
    EXPECT_EQ(run.answer, "");
}

// The program's folder is found without /proc too, where the settings and saves of a copy that is not
// installed belong, and never taken for the working folder.
TEST(File, TheProgramsFolderIsFoundWithoutProc) {
    const fs::path with_proc = executable_folder();
    ASSERT_TRUE(with_proc.is_absolute()) << with_proc;
    const test::TempDir elsewhere;
    const test::WithoutProc run = test::run_without_proc([&] {
        std::error_code ignored;
        fs::current_path(elsewhere.path(), ignored);
        return executable_folder().string();
    });
    if (!run.allowed) GTEST_SKIP() << "no /proc can be hidden from a child here: " << run.answer;
    EXPECT_EQ(run.answer, with_proc.string());
}

TEST(File, ClosingAStreamReportsLostWrites) {
    if (!test::device_nodes_allowed()) GTEST_SKIP() << "a full device needs root";
    const test::TempDir folder;
    test::plant_device(folder / "full", test::Device::kFull);
    for (const size_t size : {1, 1 << 20}) { // lost at the close, and long before it
        FileHandle full = file_open_any_kind(folder / "full", "wb");
        ASSERT_TRUE(full);
        std::fputs(std::string(size, 'x').c_str(), full.get());
        EXPECT_FALSE(file_close(std::move(full))) << size;
    }
}

TEST(File, ADescriptorLivesAsLongAsItsLastOwner) {
    const test::TempDir folder;
    FileDescriptor first = file_create_new(folder / "file");
    const int number = first.get();
    FileDescriptor second = std::move(first);
    first = {};
    EXPECT_EQ(fcntl(number, F_GETFD), FD_CLOEXEC);
    second = {};
    EXPECT_EQ(fcntl(number, F_GETFD), -1);
}

// What the plain calls meet where the program expects one of its own files. None waits, none replaces
// what stands there, and each says what it found.
class PlantedFile : public testing::TestWithParam<test::Planted> {
protected:
    PlantedFile() {
        // "nobody" must reach the folder for the unreadable file to be refused for its own sake.
        fs::permissions(folder.path(), fs::perms::all);
        test::plant(at, GetParam());
        before = test::describe(at);
    }

    test::ChildOutcome attempt(const std::function<bool()>& call) const {
        return test::run_in_child(call, GetParam() == test::Planted::kUnreadable);
    }

    const test::TempDir folder;
    const fs::path at = folder / "settings.ini";
    std::string before;
};

TEST_P(PlantedFile, ReadersRefuseAtOnce) {
    const std::pair<const char*, std::function<bool()>> readers[] = {
        {"file_read_all", [&] { return file_read_all(at).has_value(); }},
        {"file_open rb", [&] { return bool(file_open(at, "rb")); }},
        {"file_open r+", [&] { return bool(file_open(at, "r+b")); }},
    };
    for (const auto& [name, read] : readers) {
        const test::ChildOutcome outcome = attempt(read);
        EXPECT_TRUE(outcome.finished) << name << " hung";
        EXPECT_FALSE(outcome.succeeded) << name;
        EXPECT_EQ(outcome.error, test::read_error_of(GetParam())) << name << ": " << strerror(outcome.error);
        EXPECT_EQ(test::describe(at), before) << name;
    }
}

TEST_P(PlantedFile, WritersReplaceOnlyARegularFileOrNothing) {
    const std::string_view bytes = "new";
    const auto commit_stream = [&] {
        ZorvatAtomicFile* file = zorvat_atomic_file_begin(at.c_str(), bytes.size());
        return zorvat_atomic_file_write(file, bytes.data(), bytes.size()) && zorvat_atomic_file_commit(file);
    };
    const auto overwrite_in = [&] {
        const FileDescriptor opened_folder(open(folder.path().c_str(), O_RDONLY | O_DIRECTORY));
        FileDescriptor file = file_overwrite_in(opened_folder, at.filename());
        return file && file_write_all(file.get(), bytes.data(), bytes.size()) && file.close();
    };
    enum class Way { kInPlace, kReplacing, kNoLinks };
    const std::tuple<const char*, Way, std::function<bool()>> writers[] = {
        {"file_write_whole", Way::kInPlace, [&] { return file_write_whole(at, test::bytes_of(bytes)); }},
        {"file_open wb", Way::kInPlace, [&] { return file_close(file_open(at, "wb")); }},
        {"file_open ab", Way::kInPlace, [&] { return file_close(file_open(at, "ab")); }},
        {"file_overwrite_in", Way::kNoLinks, overwrite_in},
        {"zorvat_atomic_file_store", Way::kReplacing,
         [&] { return zorvat_atomic_file_store(at.c_str(), bytes.data(), bytes.size()); }},
        {"zorvat_atomic_file_begin", Way::kReplacing, commit_stream},
    };
    for (const auto& [name, way, write] : writers) {
        int expected = test::read_error_of(GetParam());
        if (GetParam() == test::Planted::kDanglingLink) expected = way == Way::kNoLinks ? ELOOP : 0;
        if (GetParam() == test::Planted::kUnreadable && way == Way::kReplacing) expected = 0;
        if (way == Way::kNoLinks &&
            (GetParam() == test::Planted::kLinkToFifo || GetParam() == test::Planted::kLinkToDevice))
            expected = ELOOP;

        const test::ChildOutcome outcome = attempt(write);
        EXPECT_TRUE(outcome.finished) << name << " hung";
        EXPECT_EQ(outcome.succeeded, expected == 0) << name;
        if (expected != 0) {
            EXPECT_EQ(outcome.error, expected) << name << ": " << strerror(outcome.error);
            EXPECT_EQ(test::describe(at), before) << name;
        }
        // A writer that may write leaves only the target, where the link leads if there is one.
        std::error_code ignored;
        if (expected == 0)
            fs::remove(fs::read_symlink(at, ignored).empty() ? at : folder / fs::read_symlink(at));
        if (expected == 0 && GetParam() == test::Planted::kUnreadable) test::plant(at, GetParam());
        before = test::describe(at);
        for (const auto& entry : fs::directory_iterator(folder.path()))
            EXPECT_THAT(entry.path().filename().string(), testing::Not(testing::HasSubstr(".tmp-"))) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlantedFile, testing::ValuesIn(test::kEveryPlanted),
                         [](const testing::TestParamInfo<test::Planted>& param) {
                             return test::test_name_of(param.param);
                         });

// Opens of what the path names, links followed, counted by inotify, which reports no O_PATH descriptor.
class OpenCount {
public:
    explicit OpenCount(const fs::path& path) : events_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(inotify_add_watch(events_.get(), path.c_str(), IN_OPEN), 0) << path;
    }

    // Since the last call; opens of what a folder holds are not its own.
    int taken() const {
        int opens = 0;
        alignas(inotify_event) char block[4096];
        for (ssize_t count; (count = read(events_.get(), block, sizeof block)) > 0;) {
            for (const char* next = block; next < block + count;) {
                const auto* event = reinterpret_cast<const inotify_event*>(next);
                opens += (event->mask & IN_OPEN) && event->len == 0;
                next += sizeof *event + event->len;
            }
        }
        return opens;
    }

private:
    const FileDescriptor events_;
};

// A device's driver may act on an open, and a FIFO's other end sees one: the plain calls learn the kind
// first and open nothing that is not a regular file, even behind a link.
TEST(File, ThePlainCallsOpenNothingButARegularFile) {
    for (const test::Planted planted :
         {test::Planted::kLinkToFifo, test::Planted::kLinkToDevice, test::Planted::kFifo,
          test::Planted::kDevice, test::Planted::kFolder}) {
        const bool device = planted == test::Planted::kLinkToDevice || planted == test::Planted::kDevice;
        if (device && !test::device_nodes_allowed()) continue;
        const test::TempDir folder;
        const fs::path at = folder / "settings.ini";
        test::plant(at, planted);
        const OpenCount opens(at);
        const FileDescriptor opened_folder(open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const std::pair<const char*, std::function<bool()>> calls[] = {
            {"file_read_all", [&] { return file_read_all(at).has_value(); }},
            {"file_open rb", [&] { return bool(file_open(at, "rb")); }},
            {"file_open r+b", [&] { return bool(file_open(at, "r+b")); }},
            {"file_open wb", [&] { return bool(file_open(at, "wb")); }},
            {"file_open ab", [&] { return bool(file_open(at, "ab")); }},
            {"file_write_whole", [&] { return file_write_whole(at, test::bytes_of("new")); }},
            {"file_overwrite_in", [&] { return bool(file_overwrite_in(opened_folder, at.filename())); }},
        };
        for (const auto& [name, call] : calls) {
            const test::ChildOutcome outcome = test::run_in_child(call, false);
            EXPECT_TRUE(outcome.finished && !outcome.succeeded) << name_of(planted) << ", " << name;
            EXPECT_EQ(opens.taken(), 0) << name_of(planted) << ", " << name;
        }
        const FileDescriptor seen(open(at.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        EXPECT_EQ(opens.taken(), 1) << name_of(planted) << ": the count sees an open";
    }
}

TEST(File, AnOpenedRegularFileBlocksAsUsual) {
    const test::TempDir folder;
    test::write_text(folder / "file", "old bytes");
    const FileHandle stream = file_open(folder / "file", "r+b");
    ASSERT_TRUE(stream);
    EXPECT_EQ(fcntl(fileno(stream.get()), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_TRUE(file_close(file_open(folder / "file", "wb")));
    EXPECT_EQ(test::read_text(folder / "file"), "");
}

// The command line may name a pipe or a device, which reads and writes as it always did.
TEST(File, TheAnyKindCallsTakePipesAndDevices) {
    if (!test::device_nodes_allowed()) GTEST_SKIP() << "devices need root";
    const test::TempDir folder;
    const fs::path zero = folder / "zero", null = folder / "null";
    test::plant_device(zero, test::Device::kZero);
    test::plant_device(null, test::Device::kNull);
    EXPECT_EQ(file_read_all_any_kind(zero, 10), std::nullopt);
    EXPECT_EQ(errno, EFBIG);
    EXPECT_THAT(file_read_all_any_kind(null), testing::Optional(testing::IsEmpty()));
    EXPECT_TRUE(file_write_whole_any_kind(null, test::bytes_of("x")));
    EXPECT_TRUE(file_close(file_open_any_kind(null, "wb")));
}

TEST(File, SaysWhyInWords) {
    EXPECT_STREQ(file_failure_reason(ESPIPE), "is a FIFO, not a regular file");
    EXPECT_STREQ(file_failure_reason(EISDIR), "is a folder, not a regular file");
    EXPECT_STREQ(file_failure_reason(ENODEV), "is a device, not a regular file");
    EXPECT_STREQ(file_failure_reason(ENXIO), "is a socket, not a regular file");
    EXPECT_STREQ(file_failure_reason(EACCES), strerror(EACCES));
}

TEST(File, FindsTheExecutablesFolder) {
    EXPECT_TRUE(fs::exists(executable_folder() / "util_tests"));
    EXPECT_EQ(program_data_folder(), executable_folder()); // a test program is not installed
}

// A program's folder is an installed copy's when the data folder the install rules give it (with the default
// install folders, ../share/neszorvat) holds the assets, and no CMakeCache.txt marks a build folder. Assets
// beside the program do not decide it, so an install over an older one that left bin/assets still counts.
TEST(File, AnInstalledProgramIsToldByItsDataFolder) {
    const struct {
        const char* what;
        std::vector<const char*> folders, files;
        bool installed;
    } cases[] = {
        {"installed", {"bin", "share/neszorvat/assets"}, {}, true},
        {"installed over an older copy's bin/assets", {"bin/assets", "share/neszorvat/assets"}, {}, true},
        {"a build folder", {"bin/assets"}, {"bin/CMakeCache.txt"}, false},
        {"a build folder in a prefix",
         {"bin/assets", "share/neszorvat/assets"},
         {"bin/CMakeCache.txt"},
         false},
        {"a folder of its own", {"bin"}, {}, false},
        {"a data folder without assets", {"bin", "share/neszorvat"}, {}, false},
        {"assets that are a file", {"bin", "share/neszorvat"}, {"share/neszorvat/assets"}, false},
        {"another program's data", {"bin", "share/other/assets"}, {}, false},
    };
    for (const auto& c : cases) {
        const test::TempDir root;
        for (const char* folder : c.folders)
            fs::create_directories(root / folder);
        for (const char* file : c.files)
            test::write_text(root / file, "");
        EXPECT_EQ(program_folder_is_installed(root / "bin"), c.installed) << c.what;
    }
}

} // namespace
