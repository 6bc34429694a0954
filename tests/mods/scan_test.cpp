// The catalog scan and the package file services.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include "mods/mod_catalog.h"
#include "tests/mods/fixtures.h"
#include "tests/support/files.h"
#include "tests/support/planted.h"

namespace {

using namespace NESZorvat;
namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::Pair;

// Keeps the catalog's own order, so tests can check that order too. An unknown id throws.
std::vector<std::string> versions_of(const Runtime& runtime, const std::string& id) {
    std::vector<std::string> versions;
    for (const auto& [version, package] : runtime.catalog.at(id))
        versions.push_back(version);
    return versions;
}

// Each test has its own Runtime and does not touch the shared state().
class Scan : public testing::Test {
protected:
    // May be called again after the folders change; the same Runtime is then filled afresh.
    bool run_scan(std::string* error = nullptr) {
        runtime.mods_root = root.path() / "mods";
        return scan(runtime, error);
    }

    fs::path packages() const { return root.path() / "mods" / "packages"; }

    test::TempDir root;
    Runtime runtime;
};

TEST_F(Scan, CreatesTheRootAndOrdersVersionsAsText) {
    // A digest from before the scan. It must be gone afterwards, which is checked at the end of
    // the second scan.
    runtime.package_digests["stale@1.0"] = "x";
    ASSERT_TRUE(run_scan());
    EXPECT_TRUE(runtime.catalog.empty());
    EXPECT_TRUE(fs::is_directory(packages()));

    test::install_fixture(root.path() / "mods", "versions");
    ASSERT_TRUE(run_scan());
    // Versions compare character by character, not as numbers. "1.10" precedes "1.9" because '1'
    // is less than '9', and "1.9" precedes "10.0" because '.' is less than '0'.
    EXPECT_THAT(versions_of(runtime, "versions"), ElementsAre("1.10", "1.9", "10.0", "9.0"));
    // With nothing chosen the last in text order is used, so 9.0 wins over 10.0.
    EXPECT_EQ(selected_package(runtime, "versions")->version, "9.0");
    EXPECT_EQ(runtime.catalog.at("versions").at("1.9").root, packages() / "versions" / "1.9");
    EXPECT_TRUE(runtime.package_digests.empty());

    // Without 9.0 and 10.0, 1.9 is in use beside 1.10.
    fs::remove_all(packages() / "versions" / "9.0");
    fs::remove_all(packages() / "versions" / "10.0");
    ASSERT_TRUE(run_scan());
    EXPECT_EQ(selected_package(runtime, "versions")->version, "1.9");
}

TEST_F(Scan, PassesOverStrayFilesAndFoldersWithoutManifest) {
    test::install_fixture(root.path() / "mods", "demo");
    fs::create_directories(packages() / "demo" / "2.0" / "manifest.toml"); // a folder of that name
    fs::create_directories(packages() / "demo" / "3.0");
    test::write_text(packages() / "stray.txt", "x");
    test::write_text(packages() / "demo" / "stray.txt", "x");
    // Lies beside "packages" rather than in it, so it adds nothing to the catalog.
    fs::create_directories(root.path() / "mods" / ".staging-1" / "x");
    ASSERT_TRUE(run_scan());
    // Versions 2.0 and 3.0 are left out without making the scan fail.
    EXPECT_THAT(versions_of(runtime, "demo"), ElementsAre("1.0"));
    EXPECT_EQ(runtime.catalog.size(), 1u);
}

TEST_F(Scan, RefusesAPackageInTheWrongFolder) {
    // The folder name differs from the manifest's id only in its capital letter, and that is
    // enough to refuse it.
    const fs::path folder =
        test::install_fixture(root.path() / "mods", {"Demo", "1.0", test::fixture("demo")[0].manifest});
    std::string error;
    EXPECT_FALSE(run_scan(&error));
    EXPECT_EQ(error, "package directory does not match manifest: " + (folder / "manifest.toml").string());

    // Removes the first bad package, so that the next error can only come from the second.
    fs::remove_all(packages());
    test::install_fixture(root.path() / "mods", {"demo", "1.0", "format_version = 1\n[nope]\n"});
    EXPECT_FALSE(run_scan(&error));
    EXPECT_EQ(error, "invalid manifest line 2");
}

// A link may stand in for a whole version folder during the scan, but package_file_path accepts no
// link, neither as the package root nor further down.
TEST_F(Scan, FollowsLinkedFoldersThatPackageFilesMayNotPass) {
    const fs::path elsewhere = root.path() / "elsewhere";
    fs::create_directories(elsewhere / "data");
    test::write_text(elsewhere / "manifest.toml", test::fixture("demo")[0].manifest);
    test::write_text(elsewhere / "data" / "a.bin", "a");
    fs::create_directories(packages() / "demo");
    fs::create_directory_symlink(elsewhere, packages() / "demo" / "1.0");
    ASSERT_TRUE(run_scan());
    // Refers into the catalog, so it must not be used after another scan.
    const Package& linked = runtime.catalog.at("demo").at("1.0");

    fs::path path;
    std::string error;
    // The file does exist behind the link, so the refusal is due to the root alone.
    EXPECT_FALSE(package_file_path(linked, "data/a.bin", path, &error, "Package file"));
    EXPECT_EQ(error, "Package file root is missing or is a link");

    // A real package folder, with one folder inside it that is a link.
    Package package;
    package.root = root.path() / "real";
    fs::create_directories(package.root / "data" / "sub");
    test::write_text(package.root / "data" / "sub" / "b.txt", "b");
    // Points to a folder of the same package. Even a link that stays inside is refused.
    fs::create_directory_symlink(package.root / "data", package.root / "via");
    // Doubled and trailing slashes are ignored, so "data//sub/" resolves, and a folder will do as
    // well as a file. "data/../data" is refused although it would end up inside the package. Drive
    // letters and backslashes are refused on every platform.
    const struct {
        const char* relative;
        const char* error; // empty: resolves
    } cases[] = {
        {"data/sub/b.txt", ""},
        {"data//sub/", ""},
        {"via/sub/b.txt", "HD pack asset is missing or is a link: via/sub/b.txt"},
        {"data/none", "HD pack asset is missing or is a link: data/none"},
        {"data/../data", "HD pack asset path must be relative to its package"},
        {"/data", "HD pack asset path must be relative to its package"},
        {"c:data", "HD pack asset path must be relative to its package"},
        {"data\\sub", "HD pack asset path must be relative to its package"},
        {"", "HD pack asset path must be relative to its package"},
    };
    for (const auto& c : cases) {
        // Cleared each time, because a path that resolves must leave no message, and text from the
        // row before would look like one.
        error.clear();
        // The last argument opens the message, so one function serves packages, HD packs and other
        // callers.
        const bool found = package_file_path(package, c.relative, path, &error, "HD pack asset");
        EXPECT_EQ(found, *c.error == 0) << c.relative;
        EXPECT_EQ(error, c.error) << c.relative;
    }
    EXPECT_TRUE(package_file_path(package, "data/sub/b.txt", path, &error, "x"));
    // On success the caller gets the full path, joined to the package root.
    EXPECT_EQ(path, package.root / "data" / "sub" / "b.txt");

    std::error_code code;
    EXPECT_TRUE(hd_path_is_link(package.root / "via", code));
    EXPECT_FALSE(hd_path_is_link(package.root / "data", code));
    // A path that cannot be examined counts as a link and sets the code. A caller that tests only
    // the result therefore refuses it as well.
    EXPECT_TRUE(hd_path_is_link(package.root / "none", code));
    EXPECT_TRUE(code);
}

TEST_F(Scan, SaysWhyItCannotCreateTheFolders) {
    fs::create_directories(root.path() / "mods");
    // A plain file takes the place of the folder the scan would create.
    test::write_text(packages(), "a file");
    std::string error;
    EXPECT_FALSE(run_scan(&error));
    // Only the start is compared, since the reason after it comes from the system.
    EXPECT_THAT(error, testing::StartsWith("cannot create mods directory: "));

    fs::remove(packages());
    ASSERT_EQ(mkfifo(packages().c_str(), 0600), 0);
    EXPECT_FALSE(run_scan(&error));
    EXPECT_THAT(error, testing::StartsWith("cannot create mods directory: "));
}

// The limit itself is allowed and one byte more is not. An empty file is a success with no bytes,
// which is different from a failure.
TEST(ReadFile, TakesUpTo256MiB) {
    const test::TempDir folder;
    const fs::path path = folder / "big";
    std::vector<uint8_t> bytes;
    std::string error;
    {
        test::write_text(path, "");
        EXPECT_TRUE(read_file(path, bytes, &error));
        EXPECT_TRUE(bytes.empty());
    }
    // Growing the file this way avoids writing out its contents, but the read below does fill a
    // buffer of the full size.
    fs::resize_file(path, kReadFileLimit);
    EXPECT_TRUE(read_file(path, bytes, &error));
    EXPECT_EQ(bytes.size(), kReadFileLimit);
    bytes = {};
    fs::resize_file(path, kReadFileLimit + 1);
    EXPECT_FALSE(read_file(path, bytes, &error));
    // The message says "archive" whatever kind of file was read.
    EXPECT_EQ(error, "archive is too large");

    EXPECT_FALSE(read_file(folder / "none", bytes, &error));
    EXPECT_EQ(error, "cannot open " + (folder / "none").string());
    // A folder gives "cannot read", where the missing file above gives "cannot open".
    EXPECT_FALSE(read_file(folder.path(), bytes, &error));
    EXPECT_EQ(error, "cannot read " + folder.path().string());
    // Neither waited on nor read as empty.
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(read_file(folder / "fifo", bytes, &error));
    EXPECT_EQ(error, "cannot read " + (folder / "fifo").string() + ": is a FIFO, not a regular file");
    test::plant(folder / "device", test::Planted::kDevice);
    EXPECT_FALSE(read_file(folder / "device", bytes, &error));
    EXPECT_EQ(error, "cannot read " + (folder / "device").string() + ": is a device, not a regular file");
}

// Ids match exactly, including case. With a duplicate id the earlier entry wins and the later one
// is not reached. An option is found by feature and id together, since two features may each have
// an "x".
TEST(PackageLookups, FindTheFirstInFileOrder) {
    Package package;
    package.features = {{.id = "a", .name = "first"}, {.id = "b"}, {.id = "a", .name = "second"}};
    package.options = {{.feature = "a", .id = "x", .label = "1"}, {.feature = "b", .id = "x", .label = "2"}};
    EXPECT_EQ(find_feature(package, "a")->name, "first");
    EXPECT_EQ(find_feature(package, "A"), nullptr);
    EXPECT_EQ(find_option(package, "b", "x")->label, "2");
    EXPECT_EQ(find_option(package, "c", "x"), nullptr);
    // Empty parts between slashes are accepted, but a "." part is not.
    EXPECT_THAT(std::vector<bool>({package_relative_path("a//b/"), package_relative_path("a/./b")}),
                ElementsAre(true, false));
}

} // namespace
