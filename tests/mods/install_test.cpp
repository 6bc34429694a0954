// Installing packages from archives made by zip and by Python, hostile ones included: a refusal leaves the
// mods root as it was and writes nothing beside it.
#include <fcntl.h>
#include <sys/file.h>

#include <gmock/gmock.h>

#include <cerrno>
#include <functional>

#include "mods/mod_catalog.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"
#include "tests/util/system_faults.h"
#include "util/file.h"

namespace {

using namespace NESZorvat;
namespace fs = std::filesystem;

// Installs .nesmod archives into a temporary mods root and compares the whole folder tree before
// and after. A Python script makes the archives once for the suite, while each test gets its own
// folder and Runtime. Installs run either in this process through install_archive or in a separate
// one through modtool. The root is a subfolder of the temporary folder, so a file written beside
// it shows up in the comparison as well. Later tests inject failing renames, leftover folders and
// a held lock to check what is put back, removed or kept.
class Install : public testing::Test {
protected:
    static void SetUpTestSuite() {
        archives = new test::TempDir;
        test::run_script("tests/mods/make_packages.py", {archives->path()});
    }
    static void TearDownTestSuite() { delete archives; }

    Install() { fs::create_directories(root()); }

    fs::path root() const { return folder / "mods"; }
    static fs::path archive(const char* name) { return archives->path() / name; }

    // The mods root goes first, then the command. Several commands fit in one run with "--"
    // between them, as in install followed by catalog, and their output lines then follow each
    // other in the result.
    test::ProcessResult modtool(const std::vector<std::string>& arguments) const {
        std::vector<std::string> command = {test::build_path("tests/mods/modtool"), root()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return test::run_process(command);
    }

    // Everything in the folder that holds the root, the root included.
    std::map<std::string, std::string> everything() const { return test::read_tree(folder.path()); }

    // Takes a snapshot, tries the install and demands the same tree again, names and contents
    // alike. The id must keep its old value on refusal, and the version pointer is null, so
    // callers may leave that result out. A test that expects a refusal to change the tree has to
    // call install_archive itself.
    void expect_refused(const fs::path& path, const std::string& message, bool replace = false) {
        const auto before = everything();
        std::string id = "untouched", error;
        runtime.mods_root = root();
        EXPECT_FALSE(install_archive(runtime, path, &id, nullptr, &error, replace)) << path;
        EXPECT_EQ(error, message) << path;
        EXPECT_EQ(id, "untouched");
        EXPECT_EQ(everything(), before) << path;
    }

    // Shared by the tests of the suite and set before the first of them runs; the tests read from
    // it and write to their own folder.
    static inline test::TempDir* archives = nullptr;
    test::TempDir folder;
    Runtime runtime;
};

TEST_F(Install, UnpacksWhatZipPackedAndRefusesASecondCopy) {
    const fs::path packed = folder / "demo-zip.nesmod";
    // Zipping "." from inside the demo folder puts manifest.toml at the root of the archive, where
    // the installer looks for it. The archive lies beside the mods root, not in it.
    ASSERT_EQ(test::run_process({"zip", "-qr", packed, "."}, {.directory = archive("demo")}).exit_code, 0);
    const test::ProcessResult result = modtool({"install", packed, "--", "catalog"});
    EXPECT_EQ(result.out, "installed\tdemo\t1.0\npackage\tdemo\t1.0\tin-use\n");
    EXPECT_EQ(test::read_tree(root() / "packages" / "demo" / "1.0"), test::read_tree(archive("demo")));
    // No staging folder may remain next to "packages" after a success.
    EXPECT_EQ(test::file_names(root()), (std::vector<std::string>{"packages"}));

    // This archive carries the same id and version as the installed package but other contents, so
    // the refusal rests on the name and version alone.
    const test::ProcessResult again = modtool({"install", archive("demo-2.nesmod")});
    EXPECT_EQ(again.out, "error: demo 1.0 is already installed\n");
    expect_refused(archive("demo-2.nesmod"), "demo 1.0 is already installed");
}

TEST_F(Install, ReplacesOnlyWithAGoodPackage) {
    runtime.mods_root = root();
    std::string id, version, error;
    ASSERT_TRUE(install_archive(runtime, archive("demo.nesmod"), &id, &version, &error, false)) << error;
    EXPECT_EQ(id + " " + version, "demo 1.0");
    // Replacing is allowed here, yet the bad manifest must be noticed before the installed copy is
    // touched.
    expect_refused(archive("bad-manifest.nesmod"), "unsupported manifest section [[nope]]", true);

    ASSERT_TRUE(install_archive(runtime, archive("demo-2.nesmod"), &id, &version, &error, true)) << error;
    EXPECT_EQ(test::read_text(root() / "packages" / "demo" / "1.0" / "data" / "a.bin"), "second");
    EXPECT_EQ(test::file_names(root()), (std::vector<std::string>{"packages"}));

    // The move into place fails after the installed copy went aside: it comes back.
    {
        // With the last argument a single move fails, so the following one, which puts the old
        // copy back, succeeds. The block below leaves that argument out, and putting it back fails
        // too. Each fault ends with its scope.
        const test::FailingCall failing("renameat2", EXDEV, 1, 1);
        expect_refused(archive("demo.nesmod"), "cannot publish installed package: Invalid cross-device link",
                       true);
    }
    // When even that fails, the message says where the copy is.
    {
        const test::FailingCall failing("renameat2", EXDEV, 1);
        ASSERT_FALSE(install_archive(runtime, archive("demo.nesmod"), &id, &version, &error, true));
    }
    const std::vector<std::string> names = test::file_names(root());
    // The names come sorted, and a dot sorts before "p", so the copy set aside is the first of the
    // two.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_THAT(names[0], testing::StartsWith(".replaced-"));
    EXPECT_EQ(error, "cannot publish installed package: Invalid cross-device link; the previous copy is in " +
                         (root() / names[0]).string());
    // The bytes are those of the last install that succeeded, so the user's copy is still whole
    // under its other name.
    EXPECT_EQ(test::read_text(root() / names[0] / "data" / "a.bin"), "second");
}

TEST_F(Install, RefusesHostileArchivesBeforeAnythingMoves) {
    const struct {
        const char* archive;
        // An empty message stands for "cannot open" plus the full path, which is known at run time
        // because the folder is temporary.
        const char* message;
    } cases[] = {
        {"upper.NESMOD", "NES mod archives must use the .nesmod extension"},
        {"nested-manifest.nesmod", "archive has no root manifest.toml"},
        {"folder-manifest.nesmod", "archive has no root manifest.toml"},
        {"version.nesmod", "package version cannot be a folder name: ../x"},
        {"parent.nesmod", "parent.nesmod: unsafe ZIP path: ../evil"},
        {"absolute.nesmod", "absolute.nesmod: unsafe ZIP path: /abs"},
        {"backslash.nesmod", "backslash.nesmod: unsafe ZIP path: a/../b"},
        {"link.nesmod", "link.nesmod: unsafe ZIP path: link"},
        {"case.nesmod", "case.nesmod: duplicate ZIP path: a.txt"},
        {"bzip2.nesmod", "bzip2.nesmod: ZIP compression method is not supported"},
        {"encrypted.nesmod", "encrypted.nesmod: encrypted ZIP entries are not supported"},
        {"zeros.nesmod", "zeros.nesmod: expanded archive exceeds the size limit"},
        {"truncated.nesmod", "truncated.nesmod: ZIP end record is missing"},
        {"tiny.nesmod", "tiny.nesmod: not a ZIP archive"},
        {"missing.nesmod", ""},
    };
    // A refusal of the archive itself names the file.
    for (const auto& c : cases) {
        const std::string message = *c.message ? c.message : "cannot open " + archive(c.archive).string();
        expect_refused(archive(c.archive), message);
    }

    // A staging folder of the same name is never unpacked into, and a link in "packages" is never followed.
    fs::create_directories(root() / "packages");
    // The link's target lies outside the mods root but inside the watched folder, so a file
    // unpacked through the link would change the snapshot.
    fs::create_directories(folder / "elsewhere");
    fs::create_directory_symlink(folder / "elsewhere", root() / "packages" / "demo");
    expect_refused(archive("demo.nesmod"),
                   "cannot publish installed package: Too many levels of symbolic links");
    fs::remove(root() / "packages" / "demo");
    // Even with replace on, a plain file where the package's folder belongs is kept and not
    // deleted to make room.
    test::write_text(root() / "packages" / "demo", "a file");
    expect_refused(archive("demo.nesmod"), "cannot publish installed package: Not a directory", true);
}

// A killed install leaves its staging folder, or the copy it moved aside: the next scan or install puts the
// copy back where its package is missing, removes it once the package is whole, and removes the staging
// folder; an install still running holds its folder and keeps it.
TEST_F(Install, WhatAKilledInstallLeftIsSettledAtTheNextScanOrInstall) {
    runtime.mods_root = root();
    std::string id, version, error;
    const fs::path installed = root() / "packages" / "demo" / "1.0";
    // Gives the state in which the new package is in place and the old copy still lies beside it.
    const auto copy_of_installed = [&](const char* name) {
        fs::copy(installed, root() / name, fs::copy_options::recursive);
    };
    const struct Case {
        const char* what;
        std::function<void()> prepare;
        std::vector<std::string> left; // names in the mods root afterwards
        std::string package;           // data/a.bin of the installed package afterwards
    } cases[] = {
        {.what = "killed before the copy moved aside was removed",
         .prepare = [&] { copy_of_installed(".replaced-5"); },
         .left = {"packages"},
         .package = "first"},
        {.what = "killed between the two moves",
         .prepare =
             [&] {
                 // The package itself is now missing and the staging folder holds half a file, so
                 // the copy set aside is the one to bring back.
                 fs::rename(installed, root() / ".replaced-6");
                 fs::create_directories(root() / ".staging-6/data");
                 test::write_text(root() / ".staging-6/data/a.bin", "half");
             },
         .left = {"packages"},
         .package = "first"},
        {.what = "killed while unpacking",
         .prepare = [&] { fs::create_directories(root() / ".staging-7/data"); },
         .left = {"packages"},
         .package = "first"},
        {.what = "a copy without a manifest",
         .prepare =
             [&] {
                 // Without a manifest.toml the folder cannot be told to be a package copy, so it
                 // stays, whatever its name.
                 fs::create_directories(root() / ".replaced-8");
                 test::write_text(root() / ".replaced-8/notes.txt", "mine");
             },
         .left = {".replaced-8", "packages"},
         .package = "first"},
    };
    for (const bool by_install : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (by_install ? ", then an install" : ", then a scan"));
            // Each case starts from nothing; the install that follows has to make the root again.
            fs::remove_all(root());
            ASSERT_TRUE(install_archive(runtime, archive("demo.nesmod"), &id, &version, &error, false))
                << error;
            // Marks the installed copy, so the check at the end can tell that its bytes survived.
            test::write_text(installed / "data" / "a.bin", "first");
            c.prepare();
            // Leftovers are settled before the installer looks for an existing package. Even where
            // the package had been moved away, it is back by then, and an install without replace
            // is refused as a duplicate.
            if (by_install)
                EXPECT_FALSE(install_archive(runtime, archive("demo.nesmod"), &id, &version, &error, false));
            else
                EXPECT_TRUE(scan(runtime, &error)) << error;
            EXPECT_EQ(test::file_names(root()), c.left);
            EXPECT_EQ(test::read_text(installed / "data" / "a.bin"), c.package);
        }
    }

    // The staging folder of an install that runs, here or in another process, is its own.
    fs::remove_all(root() / ".replaced-8");
    fs::create_directories(root() / ".staging-9");
    // An flock belongs to the open file description, so the lock held here also blocks a
    // descriptor that the scan opens in the same process. That lets one process play both sides.
    const FileDescriptor held(open((root() / ".staging-9").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_EQ(flock(held.get(), LOCK_EX), 0);
    EXPECT_TRUE(scan(runtime, &error)) << error;
    EXPECT_EQ(test::file_names(root()), (std::vector<std::string>{".staging-9", "packages"}));
}

TEST(ArchiveNames, AreSafeOnEverySystem) {
    // 512 bytes is the longest name accepted; one byte more is refused below.
    const std::string longest(512, 'a');
    // Device names count when the part before the first dot matches in full, so com10 and conx.txt
    // pass while com1 and nul.txt do not. A backslash separates parts just as a slash does.
    for (const std::string& name : {std::string("a/b.txt"), std::string("com10"), std::string("x\\y"),
                                    longest, std::string("conx.txt"), std::string("a.b/c")})
        EXPECT_TRUE(safe_archive_name(name)) << name;
    // Each name breaks a rule for some system: empty or dot parts, absolute or drive paths, a .git
    // part, a dot or blank at the end, control or reserved characters, or a device name in either
    // case.
    for (const std::string& name :
         {std::string(""),        longest + "a",          std::string("a/"),
          std::string("/a"),      std::string("\\a"),     std::string("c:a"),
          std::string("a/./b"),   std::string("a/../b"),  std::string(".git/config"),
          std::string("a\\.git"), std::string("a."),      std::string("a "),
          std::string("a\x01"),   std::string("a?b"),     std::string("a\"b"),
          std::string("CON"),     std::string("nul.txt"), std::string("Aux.tar.gz"),
          std::string("com1"),    std::string("LPT9.x"),  std::string("a//b")})
        EXPECT_FALSE(safe_archive_name(name)) << name;
}

} // namespace
