// The HD pack a commit prepares for a renderer, with patches written by an independent IPS writer.
#include <gmock/gmock.h>

#include "mods/mod_catalog.h"
#include "mods/mod_runtime.h"
#include "tests/mods/fixtures.h"
#include "tests/support/captured.h"
#include "tests/support/files.h"
#include "tests/support/ines_image.h"
#include "tests/support/test_data.h"

namespace {

using namespace NESZorvat;
namespace fs = std::filesystem;

// Builds a small mods tree with two rival HD packs, commits it against a generated cartridge and
// checks the overlay, descriptor and error texts that come out. The fixture writes the game image,
// the pack folders, the IPS patches and a manifest, then initializes the runtime; the tests change
// those files or the selection between commits. What they read through state() is whatever the
// latest initialize and commit left there. The empty function is registered as the activation
// callback of the pack plug-in, since the checks concern prepared data and not drawing.
void hd_renderer() {}

// One id ties everything together: "one" names the feature, the folder one and the patch one.ips.
// Both packs join the same exclusive_group, which makes them rivals.
std::string pack_feature(const char* id, bool on, const std::string& crc) {
    return std::string("\n[[feature]]\nid = \"") + id + "\"\nname = \"Pack " + id +
           "\"\ndefault_enabled = " + (on ? "true" : "false") +
           "\nexclusive_group = \"hd\"\n\n[[hd_pack]]\nfeature = \"" + id + "\"\ndirectory = \"" + id +
           "\"\npatch = \"" + id + ".ips\"\npatched_rom_crc32 = \"" + crc + "\"\n";
}

class HdSnapshot : public testing::Test {
protected:
    // The steps build on each other: the patch script reads game.nes, and the runtime reads the
    // packages folder, so write_patch comes last.
    HdSnapshot() {
        nes_mod_register_activation_plugin(std::string(kHdPackPlugin).c_str(), hd_renderer);
        test::write_bytes(folder / "made.nes", test::InesImage().bytes());
        test::run_script("tests/mods/image_crc.py", {"forge", folder / "made.nes", folder / "game.nes"});
        package = folder / "mods" / "packages" / "hd" / "1.0";
        for (const char* id : {"one", "two"}) {
            fs::create_directories(package / id / "sub");
            test::write_text(package / id / "hires.txt", "<ver>106\n");
            test::write_text(package / id / "sub" / "tile.png", id);
        }
        write_patch("good");
    }

    // The kind affects the patch of "one"; "two" gets a good patch each time, so a refusal points
    // to "one". The first eight characters the script prints are the CRC32 that the manifest
    // declares for both packs. Initializing again makes the runtime take up the rewritten
    // manifest. A failed ASSERT here leaves this helper, not its caller.
    void write_patch(const char* kind) {
        crc = test::run_script("tests/mods/ips_writer.py", {kind, folder / "game.nes", package / "one.ips"})
                  .substr(0, 8);
        test::run_script("tests/mods/ips_writer.py", {"good", folder / "game.nes", package / "two.ips"});
        test::write_text(package / "manifest.toml",
                         test::manifest_text(
                             "hd", "1.0", pack_feature("one", true, crc) + pack_feature("two", false, crc)));
        ASSERT_TRUE(
            nes_mod_runtime_initialize_c((folder / "mods").c_str(), "lantern-of-moss-usa", "00000000"));
    }

    bool commit() { return nes_mod_runtime_commit_c((folder / "game.nes").c_str()); }

    test::TempDir folder;
    fs::path package;
    std::string crc;
};

TEST_F(HdSnapshot, PatchesTheCartridgeBodyAndDescribesThePack) {
    EXPECT_EQ(nes_mod_hd_pack(), nullptr);
    ASSERT_TRUE(commit()) << nes_mod_runtime_last_error_c();
    EXPECT_EQ(nes_mod_hd_pack(), &state().hd_descriptor);
    const Runtime& runtime = state();
    const test::Bytes original = test::read_bytes(folder / "game.nes");
    test::Bytes expected = original;
    // Offsets count from the start of the file, so 116 is byte 100 of the body behind the 16-byte
    // iNES header, and 216 is byte 200. The overlay has no header, hence the slices from 16
    // onwards below.
    std::copy_n("MOSS", 4, expected.begin() + 116);
    std::fill_n(expected.begin() + 216, 10, 0xAB);
    EXPECT_EQ(runtime.hd_overlay, test::Bytes(expected.begin() + 16, expected.end()));
    EXPECT_EQ(runtime.hd_unpatched, test::Bytes(original.begin() + 16, original.end()));
    EXPECT_EQ(runtime.hd_key, "hd:1.0:one");
    EXPECT_STREQ(runtime.hd_descriptor.directory, (package / "one").c_str());
    EXPECT_EQ(runtime.hd_descriptor.image_size, runtime.hd_overlay.size());
    EXPECT_EQ(runtime.hd_descriptor.patched_image, runtime.hd_overlay.data());
    EXPECT_NE(std::vector<uint8_t>(runtime.hd_descriptor.content_id, runtime.hd_descriptor.content_id + 20),
              std::vector<uint8_t>(20, 0));

    // Once the renderer holds it, another pack needs a restart.
    nes_mod_lock_hd_pack();
    // The packs exclude each other, so "one" goes off as "two" comes on. The patch of "two" is
    // good, which leaves the lock as the reason for the refusal.
    state().selection["hd"].features["one"] = {.enabled = false, .is_explicit = true};
    state().selection["hd"].features["two"] = {.enabled = true, .is_explicit = true};
    EXPECT_FALSE(commit());
    EXPECT_STREQ(nes_mod_runtime_last_error_c(),
                 "Change the HD pack in the launcher, then restart the game.");
    EXPECT_EQ(state().hd_key, "hd:1.0:one");
}

TEST_F(HdSnapshot, RefusesPatchesOutsideTheRules) {
    for (const char* kind : {"length", "zero-run", "prefix"}) {
        write_patch(kind);
        EXPECT_FALSE(commit()) << kind;
        EXPECT_STREQ(nes_mod_runtime_last_error_c(), "Invalid or incompatible HD pack IPS patch") << kind;
    }
    // With a good patch back in place, the declared checksum is the one thing wrong.
    write_patch("good");
    std::string text = test::read_text(package / "manifest.toml");
    // The search stops at the first match, which belongs to "one" because its tables are written
    // before those of "two".
    text.replace(text.find(crc), 8, "00000000");
    test::write_text(package / "manifest.toml", text);
    ASSERT_TRUE(nes_mod_runtime_initialize_c((folder / "mods").c_str(), "lantern-of-moss-usa", "00000000"));
    EXPECT_FALSE(commit());
    EXPECT_STREQ(nes_mod_runtime_last_error_c(), "HD overlay does not match its declared CRC32");
}

TEST_F(HdSnapshot, TakesOnlyOrdinaryFilesWithinTheLimits) {
    // hires.txt, sub and sub/tile.png are three entries already.
    for (int i = 0; i < 4093; ++i)
        test::write_text(package / "one" / ("f" + std::to_string(i)), "");
    // 3 + 4093 = 4096 entries still pass; the file added next is number 4097 and is refused.
    ASSERT_TRUE(commit()) << nes_mod_runtime_last_error_c();
    test::write_text(package / "one" / "one-more", "");
    EXPECT_FALSE(commit());
    EXPECT_STREQ(nes_mod_runtime_last_error_c(), "HD pack assets must be ordinary files and directories");
    fs::remove(package / "one" / "one-more");
    fs::create_symlink("hires.txt", package / "one" / "sub" / "link");
    EXPECT_FALSE(commit());
    EXPECT_STREQ(nes_mod_runtime_last_error_c(), "HD pack assets must be ordinary files and directories");
    fs::remove(package / "one" / "sub" / "link");
    fs::remove(package / "one" / "hires.txt");
    // A missing hires.txt takes another route than the refusals above: a diagnostic naming
    // package, feature and path goes to stderr, while the last error holds the general text about
    // conflicts.
    EXPECT_EQ(test::captured([&] { EXPECT_FALSE(commit()); }).err,
              "[Mods] hd/one: HD pack asset is missing or is a link: one/hires.txt (hd-pack:assets)\n");
    EXPECT_STREQ(nes_mod_runtime_last_error_c(), "Resolve the highlighted mod conflicts before Play.");
}

} // namespace
