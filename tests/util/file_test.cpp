// The file layer, where the tests of its users do not reach.
#include <fcntl.h>
#include <gmock/gmock.h>

#include "tests/support/random_data.h"
#include "util/file.h"

namespace {

namespace fs = std::filesystem;

TEST(File, ReadsAllUpToTheLimit) {
    const test::TempDir folder;
    const test::Bytes contents = test::Random().bytes(100'000);
    test::write_bytes(folder / "file", contents);
    EXPECT_EQ(file_read_all(folder / "file", contents.size()), contents);
    EXPECT_THAT(file_read_all("/proc/self/status"), testing::Optional(testing::Not(testing::IsEmpty())));

    const std::pair<fs::path, int> failures[] = {
        {folder / "file", EFBIG}, {"/dev/zero", EFBIG}, {folder / "absent", ENOENT}, {folder.path(), EISDIR}};
    for (const auto& [path, expected] : failures) {
        const bool read = file_read_all(path, contents.size() - 1).has_value();
        const int reason = errno;
        EXPECT_FALSE(read) << path;
        EXPECT_EQ(reason, expected) << path;
    }
}

TEST(File, ClosingAStreamReportsLostWrites) {
    for (const size_t size : {1, 1 << 20}) { // lost at the close, and long before it
        FileHandle full = file_open("/dev/full", "wb");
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

TEST(File, FindsTheExecutablesFolder) {
    EXPECT_TRUE(fs::exists(executable_folder() / "util_tests"));
}

} // namespace
