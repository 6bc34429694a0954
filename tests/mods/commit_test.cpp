// The commit, the activation pass and the flat queries of running components.
#include <gmock/gmock.h>

#include <cstdlib>

#include "mods/mod_catalog.h"
#include "mods/mod_runtime.h"
#include "tests/mods/activation_log.h"
#include "tests/mods/fixtures.h"
#include "tests/support/captured.h"
#include "tests/support/files.h"
#include "tests/support/ines_image.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace {

using namespace NESZorvat;
namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

// Feature a is on by default and requires needs/b, while b has no default_enabled line, so a
// commit has to bring b in by itself. Option level carries spaces around -5 and a maximum above
// the 32-bit signed range; the text and integer query tests rely on both.
const char kNeeds[] = R"(
[[feature]]
id = "a"
name = "A"
default_enabled = true
requires = ["needs/b"]

[[plugin]]
feature = "a"
id = "log.a"

[[feature]]
id = "b"
name = "B"

[[plugin]]
feature = "b"
id = "log.b"

[[option]]
feature = "b"
id = "level"
label = "Level"
type = "integer"
default = " -5 "
min = -10
max = 3000000000

[[option]]
feature = "b"
id = "name"
label = "Name"
type = "choice"
default = "moss"

[[option.choice]]
value = "moss"
label = "Moss"
)";

// Overlay owns no plug-in. It is affected by log.local solely through its requirement on
// local/stream, which lets the online test tell a feature left out for its own plug-in from one
// left out for a requirement.
const char kLocal[] = R"(
[[feature]]
id = "stream"
name = "Stream"
default_enabled = true

[[plugin]]
feature = "stream"
id = "log.local"

[[feature]]
id = "overlay"
name = "Overlay"
default_enabled = true
requires = ["local/stream"]
)";

// Gives a test its own temporary mods folder holding the needs package. The runtime itself is
// process-wide and reached through state(), so a test calls open() to load this folder, or
// replaces the state outright, before it commits.
class CommitTest : public testing::Test {
protected:
    // The member folder is constructed before this body runs, although it is declared at the end
    // of the class, so mods() already works here. The activation log is shared too, and is cleared
    // so that entries of an earlier test do not remain.
    CommitTest() {
        test::install_fixture(mods(), {"needs", "1.0", test::manifest_text("needs", "1.0", kNeeds)});
        test::activation_log().clear();
    }

    fs::path mods() const { return folder / "mods"; }

    // The CRC is passed on as the target of the catalog. A failed ASSERT here returns from open()
    // and not from the calling test, which then goes on with the failure recorded.
    void open(const std::string& crc = "00000000") {
        ASSERT_TRUE(nes_mod_runtime_initialize_c(mods().c_str(), "lantern-of-moss-usa", crc.c_str()))
            << nes_mod_runtime_last_error_c();
    }

    // Clearing first makes the result cover one activation pass. The log is returned by value, so
    // a later pass does not change a list that a test already holds.
    std::vector<std::string> activate() {
        test::activation_log().clear();
        nes_mod_runtime_activate_plugins_c();
        return test::activation_log();
    }

    test::TempDir folder;
};

TEST_F(CommitTest, DoesNothingWithoutACatalog) {
    // Replaces whatever runtime an earlier test in this process left behind; otherwise its catalog
    // could still be loaded here.
    state() = Runtime();
    // No such file is created, yet the commit succeeds: without a catalog the image path is not
    // checked.
    EXPECT_TRUE(nes_mod_runtime_commit_c("missing.nes"));
    EXPECT_TRUE(nes_mod_runtime_commit_netplay_c(nullptr));
    EXPECT_THAT(activate(), IsEmpty()); // not even the resets
    EXPECT_FALSE(nes_mod_feature_selected("needs", "a"));
}

TEST_F(CommitTest, ChecksTheImageAgainstTheTarget) {
    fs::remove_all(mods() / "packages"); // packages for the one target only
    // Writes the file and returns the first eight characters the script prints, the CRC digits
    // that open() takes as the target.
    const auto image = [&](const char* name, const test::Bytes& bytes) {
        test::write_bytes(folder / name, bytes);
        return test::run_script("tests/mods/image_crc.py", {"crc", folder / name}).substr(0, 8);
    };
    test::InesImage trainer_image;
    test::Bytes with_trainer = trainer_image.bytes();
    // Bit 2 of header byte 6 announces a 512-byte trainer between the 16-byte header and the
    // program data. The flag and the insertion at offset 16 belong together; with one alone the
    // image would not have the layout its header declares.
    with_trainer[6] |= 0x04;
    with_trainer.insert(with_trainer.begin() + 16, 512, 0xA5);
    // A disk side starts with block code 1 and this 14-character mark. The 15 bytes are fewer than
    // an iNES header has, and they are accepted all the same. The hex escape ends at the asterisk,
    // which is not a hex digit.
    test::Bytes disk = test::bytes_of("\x01*NINTENDO-HVC*");
    const struct {
        const char* name;
        test::Bytes bytes;
    } accepted[] = {
        {"plain.nes", test::InesImage().bytes()}, {"trainer.nes", with_trainer}, {"side.fds", disk}};
    for (const auto& [name, bytes] : accepted) {
        // The catalog is opened again for each image with that image's own CRC, so the commit
        // below must succeed. The order of the rows matters: the refusals further down need the
        // target of the last one.
        open(image(name, bytes));
        EXPECT_TRUE(nes_mod_runtime_commit_c((folder / name).c_str()))
            << name << nes_mod_runtime_last_error_c();
        EXPECT_STREQ(nes_mod_runtime_last_error_c(), "");
    }
    // side.fds's target is open now.
    const struct {
        const char* name;
        test::Bytes bytes;
        // A std::string and not a pointer, because the message for none.nes contains the path of
        // the temporary folder and is put together at run time.
        std::string message;
    } refused[] = {
        {"plain.nes", test::InesImage().bytes(), "The selected ROM does not match this mod catalog target."},
        {"header.nes", test::bytes_of(std::string("NES\x1a", 4) + std::string(12, '\0')),
         "selected image is not a valid iNES ROM or FDS disk image"},
        {"notes.txt", test::bytes_of("just text\n"),
         "selected image is not a valid iNES ROM or FDS disk image"},
        {"none.nes", {}, "cannot open " + (folder / "none.nes").string()},
    };
    for (const auto& [name, bytes, message] : refused) {
        // Empty contents mean that the file is not written, which is how none.nes comes to be
        // missing. The bytes of plain.nes are the ones accepted above; it is refused now because
        // the open target is that of side.fds.
        if (!bytes.empty()) test::write_bytes(folder / name, bytes);
        EXPECT_FALSE(nes_mod_runtime_commit_c((folder / name).c_str())) << name;
        EXPECT_EQ(nes_mod_runtime_last_error_c(), message);
    }
    EXPECT_TRUE(nes_mod_runtime_commit_c("")); // no image: no check

    // A build that names no cartridge opens its catalog for the target 00000000: every image is its game,
    // but a file that is no image is still refused.
    open("00000000");
    // The same file was refused a few lines above; the target is the one thing that changed.
    EXPECT_TRUE(nes_mod_runtime_commit_c((folder / "plain.nes").c_str())) << nes_mod_runtime_last_error_c();
    EXPECT_TRUE(nes_mod_runtime_commit_c((folder / "side.fds").c_str())) << nes_mod_runtime_last_error_c();
    EXPECT_FALSE(nes_mod_runtime_commit_c((folder / "notes.txt").c_str()));
    EXPECT_STREQ(nes_mod_runtime_last_error_c(), "selected image is not a valid iNES ROM or FDS disk image");
}

TEST_F(CommitTest, ActivatesResetsThenTheCommittedPluginsInOrder) {
    open();
    EXPECT_THAT(activate(), ElementsAre("reset first", "reset second")); // nothing committed yet
    ASSERT_TRUE(nes_mod_runtime_commit_c(nullptr));
    // The manifest lists a before b, but a requires b, so log.b runs first. Both resets still come
    // before the plug-ins.
    EXPECT_THAT(activate(), ElementsAre("reset first", "reset second", "log.b", "log.a"));
    // An integer enters the text in canonical decimal, whatever the manifest wrote.
    EXPECT_EQ(state().committed_set_text, "needs@1.0/a\nneeds@1.0/b level=-5 name=moss\n");
    // Nothing in the manifest or in this test enables b directly. The commit records it as enabled
    // because a needs it.
    EXPECT_THAT(test::read_text(mods() / "state.toml"), testing::HasSubstr("id = \"b\"\nenabled = true\n"));

    // A refusal before the reset keeps the plan; one after it leaves none.
    nes_mod_lock_hd_pack();
    // The key is changed after the lock, so the pack no longer is the one that was locked and the
    // commit refuses. The activation below still logs both plug-ins, which shows that the earlier
    // plan survived.
    state().hd_key = "another:1.0:pack";
    EXPECT_FALSE(nes_mod_runtime_commit_c(nullptr));
    EXPECT_STREQ(nes_mod_runtime_last_error_c(),
                 "Change the HD pack in the launcher, then restart the game.");
    EXPECT_THAT(activate(), ElementsAre("reset first", "reset second", "log.b", "log.a"));
    // Without lifting the lock, the next commit would stop at the HD pack again and not get as far
    // as the image check, whose refusal comes after the reset.
    state().hd_locked = false;
    test::write_text(folder / "other.nes", "no image, only more than sixteen bytes of text");
    EXPECT_FALSE(nes_mod_runtime_commit_c((folder / "other.nes").c_str()));
    EXPECT_FALSE(state().committed);
    EXPECT_THAT(activate(), ElementsAre("reset first", "reset second"));
}

TEST_F(CommitTest, ReportsConflictsAndKeepsTheStateFile) {
    test::install_fixture(mods(), "rivals");
    test::register_fixture_plugins();
    // A minimal file with a known text. A refused commit must not save, so the test ends by
    // comparing the whole file with this line.
    test::write_text(mods() / "state.toml", "format_version = 1\n");
    open();
    const test::Captured printed = test::captured([] { EXPECT_FALSE(nes_mod_runtime_commit_c(nullptr)); });
    EXPECT_STREQ(nes_mod_runtime_last_error_c(), "Resolve the highlighted mod conflicts before Play.");
    // Both members of the exclusive group get their own line, and two is printed before one; the
    // order is part of the expectation.
    EXPECT_EQ(
        printed.err,
        "[Mods] rivals/two: Only one feature in this exclusive group may be enabled. (exclusive-group:look)\n"
        "[Mods] rivals/one: Only one feature in this exclusive group may be enabled. "
        "(exclusive-group:look)\n");
    EXPECT_EQ(test::read_text(mods() / "state.toml"), "format_version = 1\n");
}

TEST_F(CommitTest, LeavesLocalOnlyFeaturesOutOfAnOnlineSession) {
    test::install_fixture(mods(), {"local", "1.0", test::manifest_text("local", "1.0", kLocal)});
    // The reason given here is the text that later appears in parentheses after the feature name.
    ASSERT_TRUE(nes_mod_register_local_only_plugin("log.local", "streams video"));
    EXPECT_FALSE(nes_mod_register_local_only_plugin("Log", nullptr));
    open();
    ASSERT_TRUE(nes_mod_runtime_commit_c(nullptr));
    // The file as an ordinary commit leaves it. It is the baseline for both later commits: the
    // online one must not save its reduced selection over the player's choice.
    const std::string saved = test::read_text(mods() / "state.toml");

    // Stream drops out because its plug-in is local only, and overlay because it requires stream.
    // The same list goes to the error output and to nes_mod_runtime_left_out_c().
    const test::Captured printed =
        test::captured([] { EXPECT_TRUE(nes_mod_runtime_commit_netplay_c(nullptr)); });
    EXPECT_EQ(printed.err, "[Mods] left out of this online session (local only): Stream (streams video), "
                           "Overlay (needs a feature left out)\n");
    EXPECT_STREQ(nes_mod_runtime_left_out_c(), "Stream (streams video), Overlay (needs a feature left out)");
    EXPECT_THAT(activate(), ElementsAre("reset first", "reset second", "log.b", "log.a"));
    EXPECT_EQ(test::read_text(mods() / "state.toml"), saved);
    // The online commit changes the answer to this query although the state file stays the same.
    EXPECT_FALSE(nes_mod_feature_selected("local", "stream"));

    // An ordinary commit brings the features back without a new open(), empties the list of those
    // left out, and lets log.local run again after the plug-ins of needs.
    ASSERT_TRUE(nes_mod_runtime_commit_c(nullptr));
    EXPECT_TRUE(nes_mod_feature_selected("local", "stream"));
    EXPECT_STREQ(nes_mod_runtime_left_out_c(), "");
    EXPECT_EQ(test::read_text(mods() / "state.toml"), saved);
    EXPECT_THAT(activate(), ElementsAre("reset first", "reset second", "log.b", "log.a", "log.local"));
}

TEST_F(CommitTest, AnswersTheQueriesOfRunningComponents) {
    open();
    // Nothing has been committed yet: the option queries work on an opened catalog. The default "
    // -5 " of the manifest is read as -5 and not replaced by the fallback 7.
    EXPECT_EQ(nes_mod_get_option_int("needs", "b", "level", 7), -5);
    // This is 2^31, one more than a 32-bit signed integer holds but below the option's own maximum
    // of 3000000000. The query therefore answers with the fallback and does not wrap.
    state().selection["needs"].features["b"].values["level"] = "2147483648";
    EXPECT_EQ(nes_mod_get_option_int("needs", "b", "level", 7), 7);
    // The whole text has to be a decimal number: a trailing letter, an empty text and a
    // hexadecimal prefix all give the fallback.
    for (const char* value : {"5x", "", "0x10"}) {
        state().selection["needs"].features["b"].values["level"] = value;
        EXPECT_EQ(nes_mod_get_option_int("needs", "b", "level", 7), 7) << value;
    }
    EXPECT_EQ(nes_mod_get_option_int("needs", "b", "none", 7), 7);
    char value[5] = "x";
    // "moss" needs four characters and a terminating zero, so a capacity of 4 fails and 5
    // succeeds. The buffer starts as "x" to show that a failure empties it and does not leave old
    // text or a cut value.
    EXPECT_EQ(nes_mod_option_value("needs", "b", "name", value, 4), 0);
    EXPECT_STREQ(value, "");
    EXPECT_EQ(nes_mod_option_value("needs", "b", "name", value, 5), 1);
    EXPECT_STREQ(value, "moss");
    // Presence asks whether the catalog has the feature, so b counts although no commit has
    // enabled it.
    EXPECT_TRUE(nes_mod_feature_present("needs", "b"));
    EXPECT_FALSE(nes_mod_feature_present("needs", "c"));

    EXPECT_EQ(nes_mod_feature_requires_restart("needs", "a"), 0);
    nes_mod_lock_feature("needs", "a");
    EXPECT_EQ(nes_mod_feature_requires_restart("needs", "a"), 1);

    // Files of a package whose plug-ins are committed.
    const fs::path root = mods() / "packages" / "needs" / "1.0";
    // The carriage return shows that the file comes back byte for byte, without line-end
    // conversion.
    test::write_text(root / "data.txt", "moss\r\n");
    uint8_t* block = nullptr;
    uint32_t length = 99;
    // A marker text. Asking for a file before the commit returns 0 but must leave the last error
    // alone.
    state().last_error = "earlier";
    EXPECT_EQ(nes_mod_read_package_file("needs", "data.txt", &block, &length), 0); // not committed
    EXPECT_EQ(state().last_error, "earlier");
    ASSERT_TRUE(nes_mod_runtime_commit_c(nullptr));
    ASSERT_EQ(nes_mod_read_package_file("needs", "data.txt", &block, &length), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), length), "moss\r\n");
    // The caller owns the block after a successful read and gives it back through this function.
    // The pointer keeps its old value afterwards; the check after the failing reads below shows
    // that it is null by then.
    nes_mod_runtime_free_blob_c(block);
    EXPECT_EQ(nes_mod_read_package_file("needs", "../x", &block, &length), 0);
    EXPECT_STREQ(nes_mod_runtime_last_error_c(), "needs: Package file path must be relative to its package");
    // 64 << 20 is 67108864, so the file grows to 67108865 bytes, one more than 64 MiB, and the
    // read is refused without a block.
    fs::resize_file(root / "data.txt", (64 << 20) + 1);
    EXPECT_EQ(nes_mod_read_package_file("needs", "data.txt", &block, &length), 0);
    EXPECT_STREQ(nes_mod_runtime_last_error_c(), "needs: cannot read data.txt");
    EXPECT_EQ(block, nullptr);

    nes_mod_set_local_only("voice", 1);
    nes_mod_set_local_only("camera", 1);
    EXPECT_STREQ(nes_mod_local_only_reason(), "camera");
    // Called for its side effect: an activation pass drops the local-only marks, so the reason is
    // null afterwards.
    activate();
    EXPECT_EQ(nes_mod_local_only_reason(), nullptr);
}

// Runs the built programs as separate processes on a folder with one demo package, then judges
// them by exit code, error output and the state.toml they leave in the mods folder.
class CommitProgram : public testing::Test {
protected:
    CommitProgram() {
        test::install_fixture(root, {"demo", "1.0", test::manifest_text("demo", "1.0", R"(
[[feature]]
id = "log"
name = "Session log"
default_enabled = true

[[plugin]]
feature = "log"
id = "neszorvat.diagnostics"
)")});
    }

    test::ProcessResult run(const char* program, const fs::path& image, const std::string& crc = "00000000") {
        const fs::path manifest = root / "packages" / "demo" / "1.0" / "manifest.toml";
        std::string text = test::read_text(manifest);
        // The searched text is 13 characters long, so the replacement starts at the first CRC
        // digit. Eight characters are overwritten, and crc must have exactly eight for a second
        // run to find the manifest in the same shape.
        text.replace(text.find("rom_crc32 = \"") + 13, 8, crc);
        test::write_text(manifest, text);
        return test::run_process(
            {test::build_path(program), image, "--headless", "--frames", "3", "--mods-root", root},
            {.directory = folder.path(),
             .environment = {"NESZORVAT_DIAGNOSTICS_DIR=" + folder.path().string()}});
    }

    test::TempDir folder;
    // Members are initialized in the order of their declaration, so root has to stay below folder,
    // from which it is built.
    const fs::path root = folder / "mods";
    const std::string golden = "format_version = 1\n\n[[package]]\nid = \"demo\"\nversion = \"1.0\"\n\n"
                               "[[feature]]\npackage_id = \"demo\"\nid = \"log\"\nenabled = true\n";
};

// A build without a translated program names no cartridge (the target 00000000): its catalog commits for
// any image, one whose CRC is 00000000 and one whose CRC is not.
TEST_F(CommitProgram, ABuildWithoutACartridgeCommitsForAnyImage) {
    test::write_bytes(folder / "made.nes", test::InesImage().with_code({0x4C, 0x00, 0xF0})); // jmp *
    test::run_script("tests/mods/image_crc.py", {"forge", folder / "made.nes", folder / "game.nes"});
    test::Bytes changed = test::read_bytes(folder / "game.nes");
    // 16 header bytes and 32768 program bytes put the first CHR byte at offset 32784. Flipping one
    // bit there is enough to change the CRC.
    changed[16 + 32768] ^= 1; // one CHR byte
    test::write_bytes(folder / "changed.nes", changed);
    for (const char* name : {"game.nes", "changed.nes"}) {
        // Otherwise the second run could pass on the file that the first one wrote.
        fs::remove(root / "state.toml");
        const test::ProcessResult played = run("neszorvat-interp", folder / name);
        EXPECT_EQ(played.exit_code, 0) << name << "\n" << played.err;
        EXPECT_EQ(test::read_text(root / "state.toml"), golden) << name;
    }
}

// The translated build names its own image as the target.
TEST_F(CommitProgram, CommitsTheTranslatedImage) {
    // The skip returns from the test, so nothing below runs in a build for another program.
    if (!NESZORVAT_TRANSLATES_LANTERN) GTEST_SKIP() << "this build translates another program";
    const fs::path image = test::program_path("lantern");
    const std::string crc = test::run_script("tests/mods/image_crc.py", {"crc", image}).substr(0, 8);
    const test::ProcessResult played = run("neszorvat", image, crc);
    EXPECT_EQ(played.exit_code, 0) << played.err;
    EXPECT_EQ(test::read_text(root / "state.toml"), golden);

    // Another CHR byte passes the program's own check, but not the catalog's.
    test::Bytes changed = test::read_bytes(image);
    changed.back() ^= 1;
    test::write_bytes(folder / "changed.nes", changed);
    // The manifest still gets the CRC of the unchanged image, so the altered file meets a target
    // that it does not match.
    const test::ProcessResult refused = run("neszorvat", folder / "changed.nes", crc);
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(refused.err, "mods: The selected ROM does not match this mod catalog target.\n");
    // The file is not removed between the two runs: this is the state of the first run, which the
    // refusal must leave unaltered.
    EXPECT_EQ(test::read_text(root / "state.toml"), golden);
}

} // namespace
