// The commit: its refusals, "state.toml" replaced whole, and the active identity against Python's.
#include <gtest/gtest.h>

#include "mods/generic/runtime.h"
#include "tests/mods/generic/catalog.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"
#include "util/text.h"

namespace {

using namespace ZorvatMod;
using test::generic::Catalog;
using test::generic::feature;
using test::generic::kGame;
using test::generic::manifest;
namespace fs = std::filesystem;

// A catalog whose target is the SHA-256 of the image it writes, opened by initialise.
class CommitFixture : public ::testing::Test {
protected:
    void SetUp() override {
        test::write_text(image(), "stock image");
        uint8_t digest[32];
        // 11 is the length of "stock image". The bytes hashed must equal those in the file, or
        // commit would see an image for another target.
        zmod_sha256_bytes("stock image", 11, digest);
        rom_ = text_hex(digest);
    }

    fs::path image() const { return catalog_.root() / "stock.nes"; }
    // A folder below the catalog's root, so that images, art and archives can lie beside the mods
    // tree and not in it.
    fs::path mods() const { return catalog_.root() / "mods"; }

    // Writes to disk only; the context learns of the package when initialise scans. The manifest
    // is parsed here just to get the id and version for the folder. The function returns void
    // because ASSERT_TRUE leaves it with a plain return.
    void install(const std::string& manifest_text, const std::map<std::string, std::string>& files = {}) {
        ZmodPackage package;
        std::string error;
        ASSERT_TRUE(read_manifest_text(manifest_text, package, &error)) << error;
        const fs::path folder = mods() / "packages" / package.id / package.version;
        fs::create_directories(folder);
        test::write_text(folder / "manifest.toml", manifest_text);
        for (const auto& [name, contents] : files) {
            // A name may contain folders, as "data/tiles.bin" does, so they are made first.
            fs::create_directories((folder / name).parent_path());
            test::write_text(folder / name, contents);
        }
    }

    int32_t initialise() {
        return zmod_initialize(context(), mods().c_str(), std::string(kGame).c_str(), rom_.c_str());
    }
    int32_t commit() { return zmod_commit(context(), image().c_str()); }
    ZmodContext* context() const { return catalog_.context(); }
    // 32 bytes become 64 hex digits, the form the reference script prints, so both can be compared
    // as text.
    std::string identity() const {
        uint8_t bytes[32];
        zmod_identity(context(), bytes);
        return text_hex(bytes);
    }
    // Has the Python script compute the identity independently from the same target and the given
    // fields, which list only what should be active. Only the first printed line counts, and the
    // cut also removes its line break.
    std::string reference(const std::vector<std::string>& fields) const {
        std::vector<std::string> arguments = {"identity", std::string(kGame), rom_};
        arguments.insert(arguments.end(), fields.begin(), fields.end());
        std::string printed = test::run_script("tests/mods/generic/identity_reference.py", arguments);
        return printed.substr(0, printed.find('\n'));
    }

    Catalog catalog_;
    std::string rom_;
};

// The target checksum is a parameter because it is known only once SetUp has hashed the image.
// Both resources are optional, so a commit can succeed with neither chosen.
std::string package_text(std::string_view rom) {
    return manifest(
        "moss", "1.0",
        feature("look", "default_enabled = true\n") + feature("off") +
            "\n[[option]]\nfeature = \"look\"\nid = \"tint\"\nlabel = \"Tint\"\ntype = \"integer\"\n"
            "max = 9\ndefault = 3\n"
            "\n[[option]]\nfeature = \"look\"\nid = \"glow\"\nlabel = \"Glow\"\n"
            "\n[[resource]]\nfeature = \"look\"\nid = \"art\"\nlabel = \"Art\"\nformat = \"folder\"\n"
            "required = false\n"
            "\n[[resource]]\nfeature = \"look\"\nid = \"sheet\"\nlabel = \"Sheet\"\nrequired = false\n",
        kGame, rom);
}

TEST_F(CommitFixture, Refusals) {
    // This context was never initialised, so it is refused even though the image path is good.
    ZmodContext* fresh = zmod_create();
    EXPECT_EQ(zmod_commit(fresh, image().c_str()), 0);
    EXPECT_STREQ(zmod_error(fresh), "A verified original ROM is required before activating mods.");
    zmod_destroy(fresh);
    install(package_text(rom_));
    ASSERT_EQ(initialise(), 1) << zmod_error(context());
    EXPECT_EQ(zmod_commit(context(), ""), 0);
    EXPECT_STREQ(zmod_error(context()), "A verified original ROM is required before activating mods.");
    // A path that cannot be read gets a different message from an empty one.
    EXPECT_EQ(zmod_commit(context(), (catalog_.root() / "missing.nes").c_str()), 0);
    EXPECT_STREQ(zmod_error(context()), "Cannot read original image or resource");

    test::write_text(catalog_.root() / "other.nes", "another image");
    EXPECT_EQ(zmod_commit(context(), (catalog_.root() / "other.nes").c_str()), 0);
    EXPECT_STREQ(zmod_error(context()), "The selected ROM does not match this mod catalog target.");
    EXPECT_FALSE(fs::exists(mods() / "state.toml")) << "untouched";
    // No commit has succeeded yet, so the identity is still all zeros.
    EXPECT_EQ(identity(), std::string(64, '0'));

    // Setting a path that does not exist succeeds; the commit is what reports it. The resource is
    // optional, but a chosen path still has to be usable. Setting it to empty text further down
    // takes the choice back.
    ASSERT_EQ(zmod_resource_set(context(), "moss", "look", "sheet", "/missing/sheet.png"), 1);
    EXPECT_EQ(commit(), 0);
    EXPECT_STREQ(zmod_error(context()), "Resolve the highlighted mod conflicts before Play.");
    EXPECT_EQ(zmod_diagnostic_count(context()), 1u);
    ASSERT_EQ(zmod_resource_set(context(), "moss", "look", "sheet", ""), 1);

    // The link's target does not exist, so a check that follows links would find nothing here. The
    // refusal shows that the link itself is noticed.
    fs::create_symlink(catalog_.root() / "elsewhere.toml", mods() / "state.toml.tmp");
    EXPECT_EQ(commit(), 0);
    EXPECT_STREQ(zmod_error(context()), "Mod state paths cannot be links");
    fs::remove(mods() / "state.toml.tmp");
    EXPECT_FALSE(catalog_.runtime().committed);
    // The same context now commits, so the refusals above left nothing behind, and success clears
    // the error text.
    EXPECT_EQ(commit(), 1) << zmod_error(context());
    EXPECT_STREQ(zmod_error(context()), "");
}

TEST_F(CommitFixture, IdentityMatchesPythonAndFollowsTheContents) {
    // The identity covers the files of the package folder as well as the manifest, so two extra
    // files are installed, one in a sub-folder.
    install(package_text(rom_), {{"data/tiles.bin", "tiles"}, {"readme.txt", "read me"}});
    install(manifest("zzz-off", "1", feature("idle"), kGame, rom_)); // no feature on: not in the identity
    ASSERT_EQ(initialise(), 1) << zmod_error(context());
    const fs::path art = catalog_.root() / "art";
    // Files two levels down show that the chosen folder is walked to its full depth.
    fs::create_directories(art / "deep/deeper");
    test::write_text(art / "b.png", "b");
    test::write_text(art / "deep/deeper/a.png", "a");
    ASSERT_EQ(zmod_resource_set(context(), "moss", "look", "art", art.c_str()), 1);
    ASSERT_EQ(commit(), 1) << zmod_error(context());

    const std::string folder = (mods() / "packages/moss/1.0").string();
    // The options stand in manifest order, tint before glow, with their defaults: 3 and false. The
    // feature "off" is absent because it is not enabled, and "-" marks the resource that has no
    // path.
    const std::vector<std::string> fields = {"package",  "moss", "1.0",        folder,     "feature", "look",
                                             "option",   "tint", "3",          "option",   "glow",    "false",
                                             "resource", "art",  art.string(), "resource", "sheet",   "-"};
    const std::string committed = identity();
    EXPECT_EQ(committed, reference(fields));
    // Saved before any option is set, to compare with the file that holds the explicit value.
    const std::string state = test::read_text(mods() / "state.toml");

    // Again with no change: the same file and identity. Storing a default explicitly changes neither
    // identity.
    ASSERT_EQ(zmod_option_set(context(), "moss", "look", "tint", "3"), 1);
    ASSERT_EQ(commit(), 1);
    EXPECT_EQ(identity(), committed);
    ASSERT_EQ(zmod_option_set(context(), "moss", "look", "tint", "3"), 1);
    ASSERT_EQ(commit(), 1);
    const std::string again = test::read_text(mods() / "state.toml");
    ASSERT_EQ(commit(), 1);
    EXPECT_EQ(test::read_text(mods() / "state.toml"), again) << "two commits, one file";
    EXPECT_NE(state, again) << "the explicit value is stored";

    // An empty sub-folder adds nothing; one changed byte of a package file changes the identity.
    fs::create_directories(folder + "/empty/inner");
    ASSERT_EQ(commit(), 1);
    EXPECT_EQ(identity(), committed);
    // The new text has the same length as "tiles", so only a comparison of contents can notice the
    // change.
    test::write_text(folder + "/data/tiles.bin", "tiley");
    ASSERT_EQ(commit(), 1);
    EXPECT_NE(identity(), committed);
    // The fields are the same as before; the script reads the folder itself and so arrives at the
    // new value too.
    EXPECT_EQ(identity(), reference(fields));

    // Switching every feature off drops the package and its folder from the identity.
    ASSERT_EQ(zmod_enable(context(), "moss", "look", 0), 1);
    ASSERT_EQ(commit(), 1);
    // With no package active, only the game and the ROM are left to identify.
    EXPECT_EQ(identity(), reference({}));
    // The package leaves the identity but not the state file, which keeps the feature as switched
    // off.
    EXPECT_NE(test::read_text(mods() / "state.toml").find("id = \"look\"\nenabled = false"),
              std::string::npos);
}

TEST_F(CommitFixture, FolderLimits) {
    install(package_text(rom_));
    ASSERT_EQ(initialise(), 1);
    const fs::path art = catalog_.root() / "art";
    fs::create_directories(art / "sub");
    // 4,095 files and the folder "sub" make 4,096 entries, which still pass; "one-more" brings the
    // count to 4,097, which is refused.
    for (int i = 0; i < 4095; ++i)
        test::write_text(art / "sub" / std::to_string(i), "");
    ASSERT_EQ(zmod_resource_set(context(), "moss", "look", "art", art.c_str()), 1);
    EXPECT_EQ(commit(), 1) << "4,096 entries, the sub-folder counted";
    test::write_text(art / "one-more", "");
    EXPECT_EQ(commit(), 0);
    EXPECT_STREQ(zmod_error(context()),
                 "Active mod contents are linked, unsupported, unreadable or exceed package limits");
    // Clears the entries so that the count is far below the limit and the link is the only reason
    // left for a refusal.
    fs::remove_all(art / "sub");
    // The link leads to a readable regular file, so it is refused for being a link and not for its
    // target.
    fs::create_symlink(image(), art / "link");
    EXPECT_EQ(commit(), 0) << "a link inside";
    fs::remove(art / "link");
    ASSERT_EQ(zmod_resource_set(context(), "moss", "look", "art", "/"), 1);
    EXPECT_EQ(commit(), 0) << "a file-system root";
    EXPECT_STREQ(zmod_error(context()),
                 "Active mod contents are linked, unsupported, unreadable or exceed package limits");
}

// An activation callback that tries to commit and to initialise the context activating it.
struct Reentry {
    ZmodContext* context = nullptr;
    std::string image, root, rom;
    // The calls return 0 or 1, so -1 left here would show that the plug-in never ran.
    int committed = -1, initialised = -1;
    std::string commit_error, initialise_error;
};
// Global because the registered function takes no arguments and cannot be handed its data.
Reentry reentry;

void reentering_plugin() {
    reentry.committed = zmod_commit(reentry.context, reentry.image.c_str());
    // Copied at once, because the next call may replace the context's error text.
    reentry.commit_error = zmod_error(reentry.context);
    // This entry point takes no context; it works on the thread's active one, which is the context
    // being activated.
    reentry.initialised =
        internal_mod_runtime_initialize_c(reentry.root.c_str(), "lantern-of-moss", reentry.rom.c_str());
    reentry.initialise_error = internal_mod_runtime_last_error_c();
}

TEST_F(CommitFixture, ActivationRefusesCommitAndInitialise) {
    install(manifest("moss", "1",
                     feature("f", "default_enabled = true\n") +
                         "\n[[plugin]]\nfeature = \"f\"\nid = \"reenter\"\n",
                     kGame, rom_));
    // Registered before initialise, which keeps registrations. Without the plug-in the plan would
    // have a diagnostic and the commit below would be refused.
    ASSERT_EQ(zmod_register_plugin(context(), "reenter", nullptr, reentering_plugin), 1);
    ASSERT_EQ(initialise(), 1);
    ASSERT_EQ(commit(), 1) << zmod_error(context());
    // Fields not named here return to their initial values, so both results are -1 again before
    // the activation.
    reentry = {.context = context(), .image = image().string(), .root = mods().string(), .rom = rom_};
    // The two refusals inside the callback do not make the activation itself fail.
    ASSERT_EQ(zmod_activate(context()), 1);
    EXPECT_EQ(reentry.committed, 0);
    EXPECT_EQ(reentry.commit_error, "Mod context is activating");
    EXPECT_EQ(reentry.initialised, 0);
    EXPECT_EQ(reentry.initialise_error, "Mod context is activating");
    EXPECT_TRUE(catalog_.runtime().committed) << "the plan walked is still there";
    EXPECT_EQ(commit(), 1) << "after activation";
}

// Runs the same steps from another process, one command per argument, and checks the lines it
// prints. The test writes nothing below mods() itself; the probe's install command fills that
// folder from the archive.
TEST_F(CommitFixture, TheProbeDrivesAContext) {
    const fs::path source = catalog_.root() / "manifest.toml";
    test::write_text(source,
                     manifest("moss", "1.0",
                              feature("f") + "\n[[option]]\nfeature = \"f\"\nid = \"o\"\nlabel = \"O\"\n" +
                                  "\n[[plugin]]\nfeature = \"f\"\nid = \"probe.x\"\n",
                              kGame, rom_));
    const fs::path archive = catalog_.root() / "moss.zmod";
    test::run_script("tests/mods/generic/make_zmod.py", {archive.string(), "manifest.toml", source.string()});
    // The order matters: diagnostics comes before register, so it shows the plug-in as missing,
    // and register comes before commit, which a remaining diagnostic would stop. The bad option
    // value and the unknown resource are refused without ending the run.
    const test::ProcessResult run = test::run_process(
        {test::build_path("tests/mods/zmod_probe").string(), "run", mods().string(), std::string(kGame), rom_,
         "init", "install:" + archive.string(), "enable:moss/f/1", "diagnostics", "register:probe.x:solo",
         "option:moss/f/o=maybe", "option:moss/f/o=true", "resource:moss/f/none=/x",
         "commit:" + image().string(), "identity"});
    const std::vector<std::string> lines = test::split_lines(run.out);
    // Ten commands give eleven lines, because diagnostics prints its count and then one line for
    // the single entry.
    ASSERT_EQ(lines.size(), 11u) << run.out << run.err;
    EXPECT_EQ(lines[0], "init -> 1");
    EXPECT_EQ(lines[1], "install:" + archive.string() + " -> 1");
    EXPECT_EQ(lines[2], "enable:moss/f/1 -> 1");
    EXPECT_EQ(lines[3], "diagnostics -> 1");
    EXPECT_EQ(lines[4],
              "diagnostic moss/f / plugin:probe.x | The executable does not provide this trusted plugin.");
    EXPECT_EQ(lines[5], "register:probe.x:solo -> 1");
    EXPECT_EQ(lines[6], "option:moss/f/o=maybe -> 0 | O must be true or false");
    EXPECT_EQ(lines[7], "option:moss/f/o=true -> 1");
    EXPECT_EQ(lines[8], "resource:moss/f/none=/x -> 0 | Unknown feature resource");
    EXPECT_EQ(lines[9], "commit:" + image().string() + " -> 1");
    // "identity -> " is 12 characters long, and the 64 hex digits follow it.
    EXPECT_TRUE(lines[10].starts_with("identity -> ") && lines[10].size() == 12 + 64) << lines[10];
    // Only the accepted value "true" appears in the fields; the refused "maybe" and the unknown
    // resource left no trace. The plug-in is not among the fields.
    EXPECT_EQ(lines[10].substr(12),
              reference({"package", "moss", "1.0", (mods() / "packages/moss/1.0").string(), "feature", "f",
                         "option", "o", "true"}));
}

} // namespace
