// Opening a catalog: the scan's refusals, what initialise keeps, and "state.toml" read and written.
#include <gtest/gtest.h>

#include "mods/generic/runtime.h"
#include "tests/mods/generic/catalog.h"
#include "tests/support/test_data.h"

namespace {

using namespace ZorvatMod;
using test::generic::Catalog;
using test::generic::feature;
using test::generic::kGame;
using test::generic::kRom;
using test::generic::manifest;
namespace fs = std::filesystem;

// The C interface needs zero-terminated text, which a string_view does not promise, hence the
// string copies; they live until the call returns.
int32_t initialise(const Catalog& catalog, std::string_view rom = kRom) {
    return zmod_initialize(catalog.context(), catalog.root().c_str(), std::string(kGame).c_str(),
                           std::string(rom).c_str());
}

// A good package "p" 1 below `root`.
void write_p(const fs::path& root) {
    fs::create_directories(root / "packages/p/1");
    // Id and version match the folder names, so a case that starts from this package fails only
    // for what it changes.
    test::write_text(root / "packages/p/1/manifest.toml", manifest("p", "1", feature("f")));
}

// Each row gets a new Catalog, so neither folders nor context state carry over from one case to
// the next. Only the start of the message is compared, because one of them goes on with a path.
TEST(GenericCatalog, ScanRefusals) {
    struct ScanCase {
        const char* name;
        void (*arrange)(const fs::path& root);
        std::string error;
    };
    const ScanCase cases[] = {
        {.name = "linked package folder",
         .arrange =
             [](const fs::path& root) {
                 // The real package lies in "elsewhere" and is valid, so the link is the only
                 // thing that can be refused.
                 write_p(root / "elsewhere");
                 fs::create_directories(root / "packages");
                 fs::create_directory_symlink(root / "elsewhere/packages/p", root / "packages/p");
             },
         .error = "package directories cannot be links"},
        {.name = "linked version folder",
         .arrange =
             [](const fs::path& root) {
                 write_p(root / "elsewhere");
                 // Here packages/p is a real folder and only the version below it is a link, which
                 // tells this check from the one before.
                 fs::create_directories(root / "packages/p");
                 fs::create_directory_symlink(root / "elsewhere/packages/p/1", root / "packages/p/1");
             },
         .error = "package versions cannot be links"},
        {.name = "linked manifest",
         .arrange =
             [](const fs::path& root) {
                 write_p(root / "elsewhere");
                 fs::create_directories(root / "packages/p/1");
                 fs::create_symlink(root / "elsewhere/packages/p/1/manifest.toml",
                                    root / "packages/p/1/manifest.toml");
             },
         .error = "manifest cannot be a link"},
        {.name = "linked packages folder",
         .arrange =
             [](const fs::path& root) {
                 write_p(root / "elsewhere");
                 // The link's target is below the same root, and the catalog is still refused.
                 fs::create_directory_symlink(root / "elsewhere/packages", root / "packages");
             },
         .error = "package catalog must be inside the mods directory"},
        {.name = "id unlike its folder",
         .arrange =
             [](const fs::path& root) {
                 fs::create_directories(root / "packages/q/1");
                 test::write_text(root / "packages/q/1/manifest.toml", manifest("p", "1", feature("f")));
             },
         .error = "package directory does not match manifest: "},
        {.name = "manifest refused",
         .arrange =
             [](const fs::path& root) {
                 fs::create_directories(root / "packages/p/1");
                 // The empty body leaves a manifest with its package fields and target but no
                 // feature.
                 test::write_text(root / "packages/p/1/manifest.toml", manifest("p", "1", ""));
             },
         .error = "manifest is missing required package fields"},
        {.name = "state.toml a folder",
         .arrange =
             [](const fs::path& root) {
                 // The package is good, so only the folder standing where the state file belongs
                 // can cause the refusal.
                 write_p(root);
                 fs::create_directories(root / "state.toml");
             },
         .error = "cannot read mod state"},
    };
    for (const ScanCase& row : cases) {
        SCOPED_TRACE(row.name);
        const Catalog catalog;
        row.arrange(catalog.root());
        EXPECT_EQ(initialise(catalog), 0);
        EXPECT_TRUE(std::string(zmod_error(catalog.context())).starts_with(row.error))
            << zmod_error(catalog.context());
        // Catalog's constructor sets this flag to true, so a false value shows that the failed
        // call cleared it.
        EXPECT_FALSE(catalog.runtime().initialized);
    }
    Catalog mismatch;
    mismatch.add(manifest("p", "1", feature("f")));
    // The manifest still says p while its folder now says q. With a path known in advance, the
    // whole message can be compared, path included.
    fs::rename(mismatch.root() / "packages/p", mismatch.root() / "packages/q");
    EXPECT_EQ(initialise(mismatch), 0);
    EXPECT_EQ(std::string(zmod_error(mismatch.context())),
              "package directory does not match manifest: " +
                  (mismatch.root() / "packages/q/1/manifest.toml").string());
}

TEST(GenericCatalog, TargetCheckedBeforeAnythingIsScanned) {
    // The first value has the right length but capital digits, the second is one digit short and
    // the third is empty.
    for (const std::string& rom : {std::string(64, 'A'), std::string(63, 'a'), std::string()}) {
        const Catalog catalog;
        EXPECT_EQ(initialise(catalog, rom), 0);
        EXPECT_STREQ(zmod_error(catalog.context()), "Invalid mod target identity");
        EXPECT_TRUE(test::read_tree(catalog.root()).empty()) << "nothing created";
    }
    const Catalog catalog;
    // A null game id is reported with the same message as a malformed checksum.
    EXPECT_EQ(zmod_initialize(catalog.context(), catalog.root().c_str(), nullptr, std::string(kRom).c_str()),
              0);
    EXPECT_STREQ(zmod_error(catalog.context()), "Invalid mod target identity");
}

// Leaves version 1 of p as the only entry a scan can accept, next to a version without a manifest,
// one whose manifest is a folder, and stray files on both levels. The counts of 1 below follow
// from that.
TEST(GenericCatalog, SkipsWhatIsNoVersionAndKeepsRegistrations) {
    Catalog catalog;
    catalog.add(manifest("p", "1", feature("f", "default_enabled = true\n")));
    catalog.add(manifest("p", "2", feature("f") + feature("g")));
    // The context still holds version 2 in memory from add(), so the size of 1 below also shows
    // that initialise rebuilds the catalog from disk.
    fs::remove(catalog.root() / "packages/p/2/manifest.toml");
    fs::create_directories(catalog.root() / "packages/p/3/manifest.toml"); // a folder is no manifest
    test::write_text(catalog.root() / "packages/stray.txt", "stray");
    test::write_text(catalog.root() / "packages/p/stray.txt", "stray");

    // Static, so that the lambda can count in it without a capture.
    static int resets = 0;
    ZmodContext* context = catalog.context();
    ASSERT_EQ(zmod_register_plugin(context, "kept", nullptr, [] {}), 1);
    {
        // These registrations take no context and go to the thread's active one, so the catalog's
        // context is made active for this block only.
        const test::generic::ScopedActive active(catalog.runtime());
        internal_mod_register_reset_callback([] { ++resets; });
        internal_mod_register_frame_callback([] {});
    }
    // Traces of an earlier commit, which initialise has to clear.
    catalog.runtime().committed = true;
    catalog.runtime().identity[0] = 1;

    // Counting starts after the registrations, so the 1 below comes from initialise alone.
    resets = 0;
    ASSERT_EQ(initialise(catalog), 1) << zmod_error(context);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(catalog.runtime().catalog.at("p").size(), 1u);
    EXPECT_EQ(zmod_feature_count(context), 1u);
    EXPECT_TRUE(catalog.runtime().registered_plugins.contains("kept"));
    // Reset callbacks outlast initialise, while frame callbacks are dropped.
    EXPECT_EQ(catalog.runtime().reset_callbacks.size(), 1u);
    EXPECT_TRUE(catalog.runtime().frame_callbacks.empty());
    EXPECT_FALSE(catalog.runtime().committed);
    EXPECT_EQ(catalog.runtime().identity, (std::array<uint8_t, 32>{}));
    EXPECT_EQ(catalog.runtime().catalog.at("p").at("1").directory, catalog.root() / "packages/p/1");
    // No state file exists here, so the feature is on through its default_enabled key.
    EXPECT_TRUE(catalog.runtime().selection.at("p").features.at("f").enabled) << "validated";
    EXPECT_TRUE(fs::is_directory(catalog.root() / "packages"));
}

// A selection with everything the file can hold, texts that need escapes included.
std::map<std::string, ZmodPackageSelection> golden_selection() {
    std::map<std::string, ZmodPackageSelection> selection;
    ZmodPackageSelection& moss = selection["moss"];
    moss.version = "1.0";
    // The title holds quotes, a real tab, a hash sign, and a backslash followed by the letter n. A
    // reader that cuts at the hash or turns the last pair into a line break would fail the round
    // trip. "unchosen" has an empty path.
    moss.features["palette"] = {.enabled = true,
                                .enabled_explicit = true,
                                .values = {{"style", "dusk"}, {"title", "say \"hi\"\t#1\\n"}},
                                .resources = {{"table", "/roms/pal\\table.bin"}, {"unchosen", ""}}};
    moss.features["hud"] = {};
    // An installed-version text may be empty; the package has no features either, so it tests a
    // bare entry.
    selection["other"].version = "";
    return selection;
}

TEST(GenericStateFile, WritesTheGoldenFileAndReadsItBack) {
    const std::string golden =
        test::read_text(test::source_path("tests/mods/generic/fixtures/state/golden.toml"));
    EXPECT_EQ(state_text(golden_selection()), golden);

    ZmodRuntime runtime;
    read_state_text(golden, runtime);
    // Writing what was read gives the same text, so a load followed by a save does not alter the
    // file.
    EXPECT_EQ(state_text(runtime.selection), golden);
    const ZmodFeatureSelection& palette = runtime.selection.at("moss").features.at("palette");
    EXPECT_EQ(palette.values.at("title"), "say \"hi\"\t#1\\n");
    EXPECT_EQ(palette.resources.at("table"), "/roms/pal\\table.bin");
    // golden_selection gave hud default values only; after the round trip its state counts as
    // explicit.
    EXPECT_TRUE(runtime.selection.at("moss").features.at("hud").enabled_explicit);
}

TEST(GenericStateFile, LenientReading) {
    Catalog catalog;
    // Both features have a resource called "disk". Feature a is declared first, but b's resource
    // is, and that order decides below.
    catalog.add(manifest("moss", "1",
                         feature("a") + feature("b") +
                             "\n[[resource]]\nfeature = \"b\"\nid = \"disk\"\nlabel = \"Disk\"\n"
                             "\n[[resource]]\nfeature = \"a\"\nid = \"disk\"\nlabel = \"Disk\"\n"));
    // The resource record names a package and a resource but no feature, so the reader has to find
    // the owner in the catalog. The feature record has no enabled key, which leaves
    // enabled_explicit false.
    const std::string plain = "format_version = 1\n\n[[package]]\nid = \"moss\"\nversion = \"9\"\n"
                              "\n[[feature]]\npackage_id = \"moss\"\nid = \"a\"\n"
                              "\n[[resource]]\npackage_id = \"moss\"\nid = \"disk\"\npath = \"/d.bin\"\n";
    ZmodRuntime& runtime = catalog.runtime();
    read_state_text(plain, runtime);
    const ZmodPackageSelection& moss = runtime.selection.at("moss");
    EXPECT_EQ(moss.version, "9") << "kept though not installed";
    EXPECT_FALSE(moss.features.at("a").enabled_explicit);
    EXPECT_EQ(moss.features.at("b").resources.at("disk"), "/d.bin")
        << "the first feature owning the resource";
    EXPECT_FALSE(moss.features.at("a").resources.contains("disk"));
    // Kept as the yardstick: the untidy text below has to produce exactly this.
    const std::string read_plain = state_text(runtime.selection);

    // Unknown headers and keys, and keys of the wrong type, change nothing; keys after an unknown header
    // still belong to the section before it.
    runtime.selection.clear();
    // The version after [[packages]] still reaches moss, and the number given as id does not
    // replace "moss". The quoted "true" is a string where a boolean belongs, so feature a stays
    // without an explicit state.
    read_state_text(
        "colour = \"red\"\n[[unknown]]\n[table]\nformat_version = 1\n\n[[package]]\nid = \"moss\"\n"
        "[[packages]]\nversion = \"9\"\nstray = 1\nid = 7\n"
        "\n[[feature]]\npackage_id = \"moss\"\nid = \"a\"\nenabled = \"true\"\nweight = 3\n"
        "\n[[resource]]\npackage_id = \"moss\"\nid = \"disk\" # a comment\npath = \"/d.bin\"\n"
        "\n[[resource]]\npackage_id = \"nobody\"\nid = \"disk\"\npath = \"/lost.bin\"\n",
        runtime);
    // The last record names a package that is not in the catalog. Erasing it lets the comparison
    // hold whether or not reading left an entry, since erasing a missing key does nothing.
    runtime.selection.erase("nobody");
    EXPECT_EQ(state_text(runtime.selection), read_plain);
}

} // namespace
