// "state.toml": the writer's exact layout, the forgiving reader, and a replacement that never loses the file.
#include <gmock/gmock.h>

#include <cerrno>

#include "mods/mod_catalog.h"
#include "tests/support/files.h"
#include "tests/support/planted.h"
#include "tests/support/test_data.h"
#include "tests/util/system_faults.h"
#include "util/file.h"

namespace {

using namespace NESZorvat;
namespace fs = std::filesystem;

// Forty lowercase hex digits, a form the reader takes as an import key. The reader test cuts it to
// 39 digits with substr(1) to get one that is passed over.
const std::string kKey = "0123456789abcdef0123456789abcdef01234567";

// Entries go in out of order (demo before alpha, main before extra, b before a) while kGolden
// lists them sorted, so a writer that followed insertion order would fail.
Selection two_packages() {
    Selection selection;
    PackageSelection& demo = selection["demo"];
    demo.version = "1.0";
    // The value of b holds a tab, a newline, quotes and a backslash, which must be escaped in the
    // file, and a hash, which must not start a comment when it is read back.
    demo.features["main"] = {
        .enabled = true, .is_explicit = true, .values = {{"b", "x\ty\n\"q\"\\#"}, {"a", "1"}}};
    demo.features["extra"] = {.enabled = false, .is_explicit = true};
    // "unset" has a key but an empty path. kGolden has no entry for it: a resource without a path
    // is not written, and its key goes with it.
    demo.resource_paths = {{"rom", "/roms/a \"b\".nes"}, {"unset", ""}};
    demo.import_keys = {{"rom", kKey}, {"unset", kKey}};
    selection["alpha"].version = "2\xff"; // not UTF-8
    selection["alpha"].features["f"] = {.enabled = true, .is_explicit = true};
    // 0xC3 opens a two-byte UTF-8 sequence and 0x28 cannot continue it. The bytes must come
    // through unchanged, neither refused nor replaced.
    selection["alpha"].resource_paths["pack"] = "/p\xc3\x28";
    return selection;
}

// The raw literal breaks off around the bytes that are not UTF-8, since \xff inside it would be
// four plain characters; the adjacent pieces join into one string. For the same reason the \t and
// \n in the value of b are a backslash and a letter, as they stand in the file. All packages come
// first, then the features and resources of each package in turn.
const char kGolden[] = R"(format_version = 1

[[package]]
id = "alpha"
version = "2)"
                       "\xff"
                       R"("

[[package]]
id = "demo"
version = "1.0"

[[feature]]
package_id = "alpha"
id = "f"
enabled = true

[[resource]]
package_id = "alpha"
id = "pack"
path = "/p)"
                       "\xc3\x28"
                       R"("

[[feature]]
package_id = "demo"
id = "extra"
enabled = false

[[feature]]
package_id = "demo"
id = "main"
enabled = true

[feature.values]
a = "1"
b = "x\ty\n\"q\"\\#"

[[resource]]
package_id = "demo"
id = "rom"
path = "/roms/a \"b\".nes"
imported = "0123456789abcdef0123456789abcdef01234567"
)";

TEST(StateFile, WritesTheExactLayoutAndReadsItBack) {
    const Selection selection = two_packages();
    const std::string text = state_text(selection);
    EXPECT_EQ(text, kGolden);
    Selection read;
    read_state_text(text, read);
    // Selections are compared through their text, so anything the writer leaves out has to be
    // checked on its own, as below.
    EXPECT_EQ(state_text(read), text);
    EXPECT_EQ(read["demo"].features["main"].values["b"], "x\ty\n\"q\"\\#");
    // The file has no field for is_explicit: being listed is what makes a feature explicit, even a
    // disabled one.
    EXPECT_TRUE(read["demo"].features["extra"].is_explicit);
    EXPECT_EQ(read["alpha"].version, "2\xff");
    EXPECT_FALSE(read["demo"].import_keys.contains("unset"));

    // tomllib reads the same file, where its texts are UTF-8.
    Selection utf8 = selection;
    utf8.erase("alpha");
    const test::TempDir folder;
    test::write_text(folder / "state.toml", state_text(utf8));
    // The script prints values in Python's repr form: the tab shows as \t and the backslash
    // doubled, while the double quotes stay bare inside single ones.
    EXPECT_EQ(test::run_script("tests/mods/state_oracle.py", {folder / "state.toml"}),
              "demo 1.0\ndemo extra False\ndemo main True a='1' b='x\\ty\\n\"q\"\\\\#'\n"
              "demo rom '/roms/a \"b\".nes' 0123456789abcdef0123456789abcdef01234567\n");
}

// A line that is not taken costs only itself, and what was read before it stays. In "id before
// package_id" the resource is lost, yet its package is still created; in "quoted true and yes"
// both features exist, but disabled, as only a bare true enables.
TEST(StateFile, ReaderPassesOverWhatItDoesNotTake) {
    const struct {
        const char* name;
        // A std::string with a given length, so that the NUL case runs on past its zero byte. Its
        // 31 characters stop just before the final newline, so the last line must also be read
        // without one.
        std::string text;
        std::string expected; // as the writer gives it back, without the version line
    } cases[] = {
        {"crlf and comments", "[[feature]]\r\npackage_id = \"p\" # c\r\nid = \"f\"\r\nenabled = true\r\n",
         "\n[[package]]\nid = \"p\"\nversion = \"\"\n\n[[feature]]\npackage_id = \"p\"\nid = \"f\"\nenabled "
         "= true\n"},
        {"quoted true and yes",
         "[[feature]]\npackage_id = \"p\"\nid = \"f\"\nenabled = \"true\"\n[[feature]]\n"
         "package_id = \"p\"\nid = \"g\"\nenabled = yes\n",
         "\n[[package]]\nid = \"p\"\nversion = \"\"\n\n[[feature]]\npackage_id = \"p\"\nid = \"f\"\nenabled "
         "= false\n"
         "\n[[feature]]\npackage_id = \"p\"\nid = \"g\"\nenabled = false\n"},
        {"short and uppercase import keys",
         "[[resource]]\npackage_id = \"p\"\nid = \"r\"\npath = \"x\"\nimported = \"" + kKey.substr(1) +
             "\"\nimported = \"" + std::string(40, 'A') + "\"\n",
         "\n[[package]]\nid = \"p\"\nversion = \"\"\n\n[[resource]]\npackage_id = \"p\"\nid = \"r\"\npath = "
         "\"x\"\n"},
        {"id before package_id", "[[resource]]\nid = \"r\"\npackage_id = \"p\"\npath = \"x\"\n",
         "\n[[package]]\nid = \"p\"\nversion = \"\"\n"},
        {"other headers keep the table",
         "[[feature]]\npackage_id = \"p\"\n[other]\n[[other]]\nid = \"f\"\n"
         "enabled = true\n",
         "\n[[package]]\nid = \"p\"\nversion = \"\"\n\n[[feature]]\npackage_id = \"p\"\nid = \"f\"\nenabled "
         "= true\n"},
        {"anything before the first header", "format_version = 7\nid = \"p\"\n", ""},
        {"empty version, later lines winning", "[[package]]\nid = \"p\"\nversion = \"1\"\nversion = \"\"\n",
         "\n[[package]]\nid = \"p\"\nversion = \"\"\n"},
        {"a NUL line", std::string("[[package]]\nid = \"p\0q\"\nid = \"r\"\n", 31),
         "\n[[package]]\nid = \"r\"\nversion = \"\"\n"},
        {"a hash inside a value", "[[package]]\nid = \"p#\" # not \"this\"\n",
         "\n[[package]]\nid = \"p#\"\nversion = \"\"\n"},
    };
    for (const auto& c : cases) {
        Selection read;
        read_state_text(c.text, read);
        EXPECT_EQ(state_text(read), "format_version = 1\n" + c.expected) << c.name;
    }
    // The only check of a carriage return, which two_packages() does not contain.
    EXPECT_EQ(quote_toml("\r"), "\"\\r\"");
}

TEST(StateFile, PublishesWholeOrLeavesTheOldFile) {
    const test::TempDir root;
    Runtime runtime;
    runtime.mods_root = root / "mods"; // made by the writer
    runtime.selection = two_packages();
    // Fatal on failure, because the later steps compare against the file written here.
    ASSERT_TRUE(write_state_file(runtime));
    EXPECT_EQ(test::read_text(root / "mods" / "state.toml"), kGolden);

    // Makes the next text differ from kGolden; otherwise the check that the old file survived
    // would pass even after a replacement.
    runtime.selection.erase("alpha");
    {
        // The braces limit the fault to this one write. A failed fsync must count as a failed
        // publication, although the data may already have been written.
        const test::FailingCall failing("fsync", EIO);
        EXPECT_FALSE(write_state_file(runtime));
    }
    EXPECT_EQ(runtime.last_error, "cannot publish mod state: Input/output error");
    // No temporary file may stay behind after the failure.
    EXPECT_EQ(test::file_names(root / "mods"), std::vector<std::string>{"state.toml"});
    EXPECT_EQ(test::read_text(root / "mods" / "state.toml"), kGolden);

    // The path now runs through a regular file, so the failure comes before publishing and the
    // message begins "cannot write" instead of "cannot publish".
    runtime.mods_root = root / "mods" / "state.toml"; // a file where the folder should be
    EXPECT_FALSE(write_state_file(runtime));
    EXPECT_EQ(runtime.last_error, "cannot write mod state: Not a directory");
}

// What stands at "state.toml" and is no regular file is left as it is, and the message says what it is.
TEST(StateFile, ReplacesOnlyARegularFile) {
    // Links are judged by what they lead to, so one that points to a FIFO or a device is kept as
    // well.
    for (const test::Planted planted :
         {test::Planted::kLinkToFifo, test::Planted::kLinkToDevice, test::Planted::kFifo,
          test::Planted::kDevice, test::Planted::kFolder}) {
        const test::TempDir root;
        Runtime runtime;
        runtime.mods_root = root.path();
        runtime.selection = two_packages();
        test::plant(root / "state.toml", planted);
        const std::string before = test::describe(root / "state.toml");
        EXPECT_FALSE(write_state_file(runtime)) << test::name_of(planted);
        // The reason is the one that reading the same object would give, so the expected text is
        // derived for each kind and not spelled out.
        EXPECT_EQ(runtime.last_error, std::string("cannot write mod state: ") +
                                          file_failure_reason(test::read_error_of(planted)));
        // Compares the description taken before the attempt, so a refusal that still altered or
        // removed the object is caught.
        EXPECT_EQ(test::describe(root / "state.toml"), before) << test::name_of(planted);
    }
}

} // namespace
