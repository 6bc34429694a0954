// Opening a catalog: the target identity, the scan, "state.toml", migration, defaults and resource checks.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <functional>

#include "mods/mod_catalog.h"
#include "mods/mod_runtime.h"
#include "tests/mods/fixtures.h"
#include "tests/support/files.h"
#include "tests/support/planted.h"

namespace {

using namespace NESZorvat;
namespace fs = std::filesystem;

// Passed by open() unless a test names another game. The diagnostic expected for the "otherbuild"
// fixture ends in this same id.
const char kGame[] = "lantern-of-moss-usa";

// The runtime behind state() is shared by the whole process, while the folder is new for each
// test. What one test leaves in state() is still there when the next begins, so a test should call
// open() before it relies on anything there.
class Startup : public testing::Test {
protected:
    fs::path mods() const { return root.path() / "mods"; }

    // The default crc has the accepted form of eight digits. The mods folder need not exist
    // beforehand.
    bool open(const char* crc = "00000000", const char* game = kGame) {
        return nes_mod_runtime_initialize_c(mods().c_str(), game, crc);
    }

    // Opens the catalog itself, so a caller only prepares the folder first. The message must match
    // in full, and a refused opening must also leave the runtime marked as not loaded.
    void expect_refused(const std::string& message) {
        EXPECT_FALSE(open());
        EXPECT_EQ(nes_mod_runtime_last_error_c(), message);
        EXPECT_FALSE(state().loaded);
    }

    // Uses at() rather than [], so a package or feature without an entry throws and fails the test
    // instead of quietly gaining a default entry. The reference points into state().
    const FeatureSelection& chosen(const char* package, const char* feature) {
        return state().selection.at(package).features.at(feature);
    }

    test::TempDir root;
};

TEST_F(Startup, OpensAMissingRootAsAnEmptyCatalog) {
    ASSERT_TRUE(open());
    EXPECT_TRUE(fs::is_directory(mods() / "packages"));
    EXPECT_TRUE(state().loaded);
    EXPECT_TRUE(state().catalog.empty());
    EXPECT_TRUE(state().validation.ok);
    EXPECT_STREQ(nes_mod_runtime_last_error_c(), "");

    // An empty file is valid and holds no choices, just like a missing one.
    test::write_text(mods() / "state.toml", "");
    ASSERT_TRUE(open());
    EXPECT_TRUE(state().selection.empty());
}

TEST_F(Startup, RefusesABadTargetIdentity) {
    // Each row spoils one thing: a capital letter in the crc, seven digits, nine digits, an empty
    // game, a null game and a null crc.
    const std::pair<const char*, const char*> identities[] = {
        {kGame, "0000000A"}, {kGame, "0000000"},    {kGame, "000000000"},
        {"", "00000000"},    {nullptr, "00000000"}, {kGame, nullptr},
    };
    for (const auto& [game, crc] : identities) {
        // Set by hand so that the check below proves the refusal cleared it. Otherwise a false
        // left over from earlier would pass too.
        state().loaded = true;
        EXPECT_FALSE(nes_mod_runtime_initialize_c(mods().c_str(), game, crc)) << (crc ? crc : "null");
        EXPECT_STREQ(nes_mod_runtime_last_error_c(), "invalid NES mod target identity");
        EXPECT_FALSE(state().loaded);
    }
    EXPECT_FALSE(fs::exists(mods())); // refused before the scan
}

TEST_F(Startup, GivesAMessageForFoldersAndFilesInTheWrongPlace) {
    // The table below picks these by index: 0 folder, 1 empty file, 2 FIFO, 3 device, 4 link to a
    // device. A failing ASSERT_EQ leaves only its own lambda, not the test.
    const std::function<void(const fs::path&)> makers[] = {
        [](const fs::path& path) { fs::create_directories(path); },
        [](const fs::path& path) { test::write_text(path, ""); },
        [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
        [](const fs::path& path) { test::plant(path, test::Planted::kDevice); },
        [](const fs::path& path) { test::plant(path, test::Planted::kLinkToDevice); },
    };
    // Hides the state() function for the rest of this test; expect_refused still reaches that
    // function from its own scope.
    const std::string state = "cannot read mod state " + (mods() / "state.toml").string() + ": is a ";
    const struct {
        const char* name;
        // Refers to an element of makers without copying it, so makers must outlive the table.
        const std::function<void(const fs::path&)>& make;
        std::string message;
    } cases[] = {
        {"state.toml", makers[0], state + "folder, not a regular file"},
        {"state.toml", makers[2], state + "FIFO, not a regular file"},
        {"state.toml", makers[3], state + "device, not a regular file"}, // not as an empty file
        {"state.toml", makers[4], state + "device, not a regular file"},
        {"packages", makers[1], "cannot create mods directory: Not a directory"},
        {"packages", makers[2], "cannot create mods directory: Not a directory"},
    };
    for (const auto& c : cases) {
        // mkfifo does not create parent folders, so the mods folder has to be there first.
        fs::create_directories(mods());
        c.make(mods() / c.name);
        // Compared again after the refusal: opening must not replace, empty or remove what stands
        // in the way.
        const std::string before = test::describe(mods() / c.name);
        expect_refused(c.message);
        EXPECT_EQ(test::describe(mods() / c.name), before) << c.message;
        // Gives the next row a clean start. For a link, remove_all deletes the link itself and not
        // what it points to.
        fs::remove_all(mods());
    }

    fs::create_directories(mods() / "packages");
    // The relative target is looked up in the link's own folder, so the link leads back to itself.
    fs::create_symlink("loop", mods() / "packages" / "loop"); // even root cannot read its type
    expect_refused("cannot scan mods directory: Too many levels of symbolic links");
}

TEST_F(Startup, MigratesAnOldOptionToTheFeatureThatReplacesIt) {
    test::install_fixture(mods(), "migrate");
    // Only the values of "on" and "speed" are written in quotes; enabled goes in bare. The return
    // type is deduced as a value, so each result is a copy that outlives the next open().
    const auto with_old = [&](const char* enabled, const char* on, const char* speed) {
        test::write_text(mods() / "state.toml",
                         std::string("[[feature]]\npackage_id = \"migrate\"\nid = \"old\"\n"
                                     "enabled = ") +
                             enabled + "\n[feature.values]\non = \"" + on + "\"\nspeed = \"" + speed +
                             "\"\n");
        EXPECT_TRUE(open());
        return chosen("migrate", "new");
    };
    const FeatureSelection taken = with_old("true", "true", "3");
    EXPECT_TRUE(taken.enabled && taken.is_explicit);
    // The old "on" is not carried over as a value; it has turned into enabled.
    EXPECT_THAT(taken.values, testing::ElementsAre(testing::Pair("speed", "3")));
    EXPECT_THAT(with_old("true", "true", "5").values, testing::IsEmpty()); // beyond the new option's range
    // The new feature is on only if the old one was enabled and its "on" was true. Either one
    // being false gives an explicit off.
    for (const auto& [enabled, on] : {std::pair{"true", "false"}, std::pair{"false", "true"}}) {
        const FeatureSelection off = with_old(enabled, on, "1");
        EXPECT_TRUE(!off.enabled && off.is_explicit) << enabled << on;
    }
    // "1" is neither true nor false, so no explicit choice is made from it.
    EXPECT_FALSE(with_old("true", "1", "1").is_explicit);

    // A choice made for the new feature wins.
    test::write_text(mods() / "state.toml",
                     "[[feature]]\npackage_id = \"migrate\"\nid = \"old\"\nenabled = true\n"
                     "[feature.values]\non = \"true\"\n[[feature]]\npackage_id = \"migrate\"\n"
                     "id = \"new\"\nenabled = false\n");
    ASSERT_TRUE(open());
    // The old entry alone would have switched the feature on.
    EXPECT_FALSE(chosen("migrate", "new").enabled);
}

TEST_F(Startup, SwitchesOffADefaultFeatureWhoseFilesAreMissing) {
    test::install_fixture(mods(), {"roms", "1.0", test::manifest_text("roms", "1.0", R"(
[[feature]]
id = "main"
name = "Needs a ROM"
default_enabled = true

[[feature]]
id = "plain"
name = "Plain"
default_enabled = true

[[external_rom]]
feature = "main"
id = "disk"
label = "Disk"
format = "raw"
identity = "Disk"
size = 4
normalized_sha1 = "0123456789abcdef0123456789abcdef01234567"
)")});
    test::install_fixture(mods(), "otherbuild");
    test::write_text(mods() / "state.toml", "[[package]]\nid = \"gone\"\nversion = \"3.0\"\n");
    ASSERT_TRUE(open());
    // The ROM is not there, so "main" is off despite its default, and this is stored as an
    // explicit choice. "plain" needs no file and stays a mere default.
    EXPECT_TRUE(!chosen("roms", "main").enabled && chosen("roms", "main").is_explicit);
    EXPECT_TRUE(chosen("roms", "plain").enabled && !chosen("roms", "plain").is_explicit);
    // state.toml does not mention "roms", yet its entry now names the version in use.
    EXPECT_EQ(state().selection.at("roms").version, "1.0");
    // Choices for a package that is not installed are kept.
    EXPECT_TRUE(state().selection.contains("gone"));
    // Only the other build's package is in the way.
    ASSERT_EQ(state().validation.diagnostics.size(), 1u);
    EXPECT_EQ(state().validation.diagnostics[0].code, "target:lantern-of-moss-usa");
}

TEST_F(Startup, ASecondOpeningForgetsTheFirst) {
    ASSERT_TRUE(open());
    // Set by hand to stand for a session in progress; the second open() has to clear all three.
    state().committed = true;
    state().hd_locked = true;
    state().locked_features.insert({"a", "b"});
    ASSERT_TRUE(open());
    EXPECT_FALSE(state().committed || state().hd_locked);
    EXPECT_TRUE(state().locked_features.empty());
}

} // namespace
