// The blank memory card.
#include <gtest/gtest.h>

#include <cerrno>

#include "tests/support/files.h"
#include "tests/support/planted.h"
#include "tests/support/scoped.h"
#include "tests/util/system_faults.h"
#include "util/memcard_format.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class Memcard : public testing::Test {
protected:
    int format() const { return zorvatui_memcard_format_file(card.c_str()); }

    const test::TempDir folder;
    const fs::path card = folder / "card.mcd";
};

std::string frames(int count, std::string frame, char check) {
    frame.resize(127);
    std::string result;
    for (int i = 0; i < count; ++i)
        result += frame + check;
    return result;
}

TEST_F(Memcard, IsFormattedEmptyAndPrivate) {
    const std::string header = frames(1, "MC", '\x0E');
    std::string expected = header + frames(15, "\xA0\0\0\0\0\0\0\0\xFF\xFF"s, '\xA0') +
                           frames(20, "\xFF\xFF\xFF\xFF\0\0\0\0\xFF\xFF"s, 0) + frames(27, "", 0) + header;
    expected.resize(131'072, '\xFF');

    ASSERT_EQ(format(), 0);
    EXPECT_TRUE(test::read_text(card) == expected);
    EXPECT_EQ(fs::status(card).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Memcard, NeedsANewName) {
    EXPECT_EQ(zorvatui_memcard_format_file(nullptr), -1);
    EXPECT_EQ(zorvatui_memcard_format_file(""), -1);
    test::write_text(card, "saves");
    EXPECT_EQ(format(), -1);
    EXPECT_EQ(test::read_text(card), "saves");
}

TEST_F(Memcard, IsRemovedWhenItCannotBeFinished) {
    EXPECT_EQ((test::FileSizeLimit(131'071), format()), -1);
    EXPECT_FALSE(fs::exists(card));
    for (const char* call : {"fsync", "renameat2"}) {
        const test::FailingCall fault(call, EIO);
        EXPECT_EQ(format(), -1) << call;
        EXPECT_FALSE(fs::exists(card)) << call;
        EXPECT_EQ(test::file_names(folder.path()), std::vector<std::string>{})
            << call; // nothing left beside it
    }
}

// The caller words the reason for its message: the system's, not one that hides it.
TEST_F(Memcard, SaysWhyItsFolderCannotHoldIt) {
    test::plant(folder / "fifo", test::Planted::kFifo);
    const std::pair<fs::path, int> cases[] = {{folder / "absent/card.mcd", ENOENT},
                                              {folder / "fifo/card.mcd", ENOTDIR}};
    for (const auto& [path, reason] : cases) {
        errno = 0;
        EXPECT_EQ(zorvatui_memcard_format_file(path.c_str()), -1) << path;
        EXPECT_EQ(errno, reason) << path;
    }
}

} // namespace
