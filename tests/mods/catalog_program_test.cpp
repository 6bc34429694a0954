// The program and the test tool over a catalog.
#include <gmock/gmock.h>

#include "tests/mods/fixtures.h"
#include "tests/support/files.h"
#include "tests/support/ines_image.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace {

namespace fs = std::filesystem;

// Runs the real program and the mod tool as child processes over catalogs in temporary folders,
// and compares exit codes and output to the letter.
test::ProcessResult modtool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {test::build_path("tests/mods/modtool")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return test::run_process(command);
}

TEST(CatalogProgram, RefusesABrokenCatalogBeforePlay) {
    const test::TempDir folder;
    test::write_bytes(folder / "plain.nes", test::InesImage().with_code({0x4C, 0x00, 0xF0})); // jmp *
    const fs::path root = folder / "mods";
    // The third line is a bare key with no equals sign or value, which is the line number the
    // message must give.
    test::install_fixture(root, {"demo", "1.0", "format_version = 1\nid = \"demo\"\nversion\n"});
    const test::ProcessResult result = test::run_process(
        {test::build_path("neszorvat"), "plain.nes", "--headless", "--frames", "1", "--mods-root", root},
        {.directory = folder.path(), .environment = {"NESZORVAT_DIAGNOSTICS_DIR=" + folder.path().string()}});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err, "cannot read the mod catalog " + root.string() + ": invalid manifest line 3\n");
}

TEST(CatalogProgram, ToolRunsCommandsUntilTheFirstFailure) {
    const test::TempDir root;
    test::install_fixture(root.path(), "chain");
    // The commands are separated by "--" and run in turn. The fourth names a file that does not
    // exist, so the output ends with its error and the last catalog command prints nothing.
    const test::ProcessResult result = modtool({root.path(), "validate", "--", "write-state", "--", "catalog",
                                                "--", "manifest", root / "none.toml", "--", "catalog"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out,
              "ok\t1\nplugin\ttest.c\tchain\tc\nplugin\ttest.b\tchain\tb\nplugin\ttest.a\tchain\ta\n"
              "written\npackage\tchain\t1.0\tin-use\nfeature\tchain\ta\ton\texplicit\n"
              "feature\tchain\tb\ton\texplicit\nfeature\tchain\tc\ton\texplicit\n"
              "error: cannot open manifest: " +
                  (root / "none.toml").string() + "\n");
    // What write-state wrote stays on disk, although a later command failed.
    EXPECT_THAT(test::read_text(root / "state.toml"), testing::HasSubstr("id = \"b\"\nenabled = true\n"));

    // X is not a hex digit, so the checksum is refused and the catalog command prints nothing.
    const test::ProcessResult other = modtool({"--crc", "0000000X", root.path(), "catalog"});
    EXPECT_EQ(other.exit_code, 1);
    EXPECT_EQ(other.out, "error: invalid NES mod target identity\n");
}

} // namespace
