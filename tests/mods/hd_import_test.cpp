// HD packs imported from the player's downloads, made by Python's zipfile: nested archives, folders, hostile
// downloads, the content-addressed copy under "imports", artwork providers, and the commit of an imported
// pack. A refused import leaves the mods root as it was.
#include <gmock/gmock.h>

#include <cerrno>
#include <cstring>

#include "mods/mod_catalog.h"
#include "mods/mod_provider.h"
#include "mods/mod_runtime.h"
#include "tests/mods/fixtures.h"
#include "tests/support/files.h"
#include "tests/support/ines_image.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"
#include "tests/util/system_faults.h"

namespace {

using namespace NESZorvat;
namespace fs = std::filesystem;

// The tool prints 40 hex digits and then the file name, so the first 40 characters are the digest.
std::string sha1sum(const fs::path& path) {
    return test::run_process({"sha1sum", path}).out.substr(0, 40);
}

// The inode tells a file left alone from one written anew with the same contents, which a digest
// cannot. The text keeps the tool's newline and is only good for comparing.
std::string inode(const fs::path& path) {
    return test::run_process({"stat", "-c", "%i", path}).out;
}

// Writes a feature and the one pack that belongs to it. `extra` lands at the end of the
// [[hd_pack]] table, so it must hold keys of the pack, such as "require_patch = true", and not of
// the feature.
std::string pack_table(const char* feature, const char* resource, const char* extra = "") {
    return std::string("\n[[feature]]\nid = \"") + feature + "\"\nname = \"Feature " + feature +
           "\"\n\n[[hd_pack]]\nfeature = \"" + feature + "\"\nsource = \"mesen\"\nresource_id = \"" +
           resource + "\"\nlabel = \"Pack download\"\n" + extra;
}

// The downloads are made once and shared by the tests, which must not change them: a test that
// needs a changing file copies it into its own `folder`. The mods root is a subfolder of that
// folder, so a snapshot also shows anything written beside the root. The runtime state belongs to
// the process, and the constructor initialises it for each test's root.
class HdImport : public testing::Test {
protected:
    static void SetUpTestSuite() {
        downloads = new test::TempDir;
        test::run_script("tests/mods/make_hd_packs.py", {downloads->path()});
    }
    static void TearDownTestSuite() { delete downloads; }

    HdImport() {
        // The three features take the same kind of download under different rules: "plain" has
        // none, "strict" insists on an IPS patch and "art" needs a registered artwork provider.
        test::install_fixture(
            root(), {"hd", "1.0",
                     test::manifest_text(
                         "hd", "1.0",
                         pack_table("plain", "download") +
                             pack_table("strict", "strict-download", "require_patch = true\n") +
                             pack_table("art", "art-download", "artwork_provider = \"art.moss\"\n"))});
        std::string error;
        // EXPECT, because the return statement in gtest's ASSERT macros does not compile in a
        // constructor.
        EXPECT_TRUE(mod_runtime_initialize(root(), "lantern-of-moss-usa", "00000000", &error)) << error;
    }

    fs::path root() const { return folder / "mods"; }
    fs::path imports() const { return root() / "imports"; }
    static fs::path download(const char* name) { return downloads->path() / name; }

    const Package& package() const { return *selected_package(state(), "hd"); }
    // Throws for an unknown feature, so a misspelt name fails the test instead of yielding a
    // reference to nothing.
    const HdPack& pack(const char* feature) const {
        for (const HdPack& candidate : package().hd_packs)
            if (candidate.feature == feature) return candidate;
        throw std::invalid_argument(feature);
    }

    // Chooses `path` for the feature's pack and verifies it, forced, as the set-path slot does.
    RomCheck check(const fs::path& path, const char* feature = "plain") {
        state().selection["hd"].resource_paths[pack(feature).resource_id] = path.string();
        // A remembered import is accepted even by a forced check. If the key stayed, a second call
        // with another download would be answered from the first one's copy.
        state().selection["hd"].import_keys.erase(pack(feature).resource_id);
        return verify_hd_source(state(), package(), pack(feature), true);
    }

    // Everything in the folder that holds the mods root, the root included.
    std::map<std::string, std::string> everything() const { return test::read_tree(folder.path()); }

    static inline test::TempDir* downloads = nullptr;
    test::TempDir folder;
};

TEST_F(HdImport, CopiesANestedDownloadOnceUnderItsDigest) {
    // The first import runs in a process of its own, so what the rest of the test finds comes from
    // the disk and not from this process's memory.
    const test::ProcessResult set =
        test::run_process({test::build_path("tests/mods/modtool"), root(), "set-path", "hd", "plain",
                           "download", download("deep3.zip"), "--", "resources", "hd", "plain"});
    EXPECT_EQ(set.out, "set\nresource\tdownload\t1\tImported and ready\n");

    // An import is filed under the SHA-1 of the chosen file itself, here the outermost ZIP, and
    // not of the pack nested inside it.
    const std::string key = sha1sum(download("deep3.zip"));
    EXPECT_EQ(test::file_names(imports()), std::vector<std::string>{key}); // no staging folder left
    // diff exits with 0 only if both trees have the same files with the same contents.
    EXPECT_EQ(test::run_process({"diff", "-r", download("pack"), imports() / key / "pack"}).exit_code, 0);
    EXPECT_EQ(test::file_names(imports() / key / "notices"),
              (std::vector<std::string>{"0-LICENSE", "1-readme.md"}));
    EXPECT_EQ(test::read_text(imports() / key / "notices" / "0-LICENSE"), "Free to share.\n");

    // In this process: the same download again, its cache and remembered key gone, copies nothing.
    const std::string first = inode(imports() / key / "pack" / "hires.txt");
    ASSERT_TRUE(check(download("deep3.zip")).ok);
    // With the cached result and the remembered key both cleared, only the folder already named
    // after the digest can spare the copy.
    state().resource_cache.clear();
    state().selection["hd"].import_keys.clear();
    const RomCheck again = check(download("deep3.zip"));
    EXPECT_TRUE(again.ok) << again.status;
    // An unchanged inode shows that the existing file was kept and not replaced by an equal one.
    EXPECT_EQ(inode(imports() / key / "pack" / "hires.txt"), first);
    EXPECT_EQ(test::file_names(imports()), std::vector<std::string>{key});

    // The imported packs are keyed "package:feature:resource".
    const ImportedHdPack& imported = state().imported_hd_packs.at("hd:plain:download");
    EXPECT_EQ(imported.key, key);
    EXPECT_EQ(imported.root, imports() / key / "pack");
    EXPECT_THAT(imported.supported_roms, testing::ElementsAre("0123456789abcdef0123456789abcdef01234567"));
    EXPECT_EQ(state().selection["hd"].import_keys.at("download"), key);
}

TEST_F(HdImport, FindsThePackInEveryShapeOfDownload) {
    const fs::path unpacked = folder / "unpacked";
    fs::create_directories(unpacked);
    ASSERT_EQ(test::run_process({"cp", "-r", download("pack"), unpacked}).exit_code, 0);
    // A folder has no single file to hash, so the expected key comes from the script that made the
    // pack.
    const std::string folder_key = test::read_text(download("pack.key"));
    const struct {
        fs::path path;
        std::string key; // empty: the download's digest
    } cases[] = {
        {download("deep1.zip"), ""},     {download("in-folder.zip"), ""},
        {download("top.zip"), ""},       {download("bom.zip"), ""},
        {download("patched.zip"), ""},   {download("members-4096.zip"), ""},
        {unpacked / "pack", folder_key}, {unpacked / "pack" / "hires.txt", folder_key},
    };
    // The last two cases share a key: choosing "hires.txt" stands for choosing the folder around
    // it. "members-4096.zip" sits exactly on the member limit; the next test refuses 4097.
    for (const auto& c : cases) {
        const RomCheck result = check(c.path);
        EXPECT_TRUE(result.ok) << c.path << ": " << result.status;
        const std::string key = c.key.empty() ? sha1sum(c.path) : c.key;
        EXPECT_EQ(state().selection["hd"].import_keys["download"], key) << c.path;
        EXPECT_TRUE(fs::is_regular_file(imports() / key / "pack" / "hires.txt")) << c.path;
    }
    EXPECT_TRUE(fs::is_directory(imports() / sha1sum(download("top.zip")) / "pack" / "extra"));
    // The later cases replaced the entry for "hd:plain:download", so the patched download is
    // checked again before its entry is read.
    ASSERT_TRUE(check(download("patched.zip")).ok);
    const ImportedHdPack& with_patch = state().imported_hd_packs.at("hd:plain:download");
    EXPECT_EQ(with_patch.patch, "fix.ips");
    EXPECT_EQ(with_patch.patch_rom_sha1, "0123456789abcdef0123456789abcdef01234567");
    // The same download satisfies the feature that requires a patch.
    EXPECT_TRUE(check(download("patched.zip"), "strict").ok);
    // Staging folders carry this prefix. After this many imports none may be left behind.
    for (const std::string& name : test::file_names(imports()))
        EXPECT_THAT(name, testing::Not(testing::StartsWith(".importing-")));
}

TEST_F(HdImport, RefusesADownloadAndLeavesTheModsRootAsItWas) {
    // Three different faults: a real folder with a link inside, a link that leads to a good pack,
    // and a folder with an unacceptable file name.
    const fs::path links = folder / "links", linked = folder / "linked", unsafe = folder / "unsafe";
    fs::create_directories(links);
    test::write_text(links / "hires.txt", "<ver>106\n");
    fs::create_symlink("hires.txt", links / "copy.txt");
    fs::create_directory_symlink(download("pack"), linked);
    fs::create_directories(unsafe / "tiles");
    test::write_text(unsafe / "hires.txt", "<ver>106\n");
    // "con" is a reserved device name on Windows in any case and with any extension, so the file
    // could not be stored there.
    test::write_text(unsafe / "tiles" / "Con.png", "");
    ASSERT_TRUE(check(download("deep1.zip")).ok); // an earlier import stays as it is

    // A null message stands for "cannot open" and the path, which is known only at run time.
    // "deep1.zip" fails for "strict" although its copy already exists from "plain": a feature's
    // own rules apply to an existing import too.
    const struct {
        fs::path path;
        const char* message;
        const char* feature = "plain";
    } cases[] = {
        {download("deep4.zip"), "Mesen download has too many nested ZIP levels"},
        {download("members-4097.zip"), "Nested Mesen download exceeds the total size/file limit"},
        {download("single-4097.zip"), "ZIP archive has more than 4096 members, the most accepted"},
        {download("two-folders.zip"),
         "Download contains multiple HD packs; select the desired inner pack ZIP"},
        {download("one-in-other.zip"),
         "Download contains multiple HD packs; select the desired inner pack ZIP"},
        {download("two-zips.zip"), "Download contains multiple HD packs; select the desired inner pack ZIP"},
        {download("no-pack.zip"), "No Mesen HD pack found in this download"},
        {download("no-ver.zip"), "Selected download is not a Mesen HD pack"},
        {download("two-patches.zip"), "The Mesen pack must declare one valid IPS patch"},
        {download("patch-no-comma.zip"), "The Mesen pack must declare one valid IPS patch"},
        {download("missing-patch.zip"), "The Mesen pack has an invalid or missing IPS patch"},
        {download("escape-patch.zip"), "The Mesen pack has an invalid or missing IPS patch"},
        {download("parent.zip"), "unsafe ZIP path: ../evil"},
        {download("not-a-zip.zip"), "ZIP end record is missing"},
        {download("deep1.zip"), "The selected Mesen pack is missing its required IPS patch", "strict"},
        {"/", "Select one Mesen pack download"},
        {"/hires.txt", "Select one Mesen pack download"},
        {links, "Mesen pack has links, unsupported files or too many directory entries"},
        {linked, "Mesen input directory must not be a link"},
        {unsafe, "Mesen pack contains an unsafe asset path"},
        {folder / "gone.zip", nullptr},
    };
    for (const auto& c : cases) {
        // Taken anew for each case, so a stray file is blamed on the download that caused it.
        const auto before = everything();
        const RomCheck result = check(c.path, c.feature);
        EXPECT_FALSE(result.ok) << c.path;
        EXPECT_EQ(result.status, c.message ? c.message : "cannot open " + c.path.string()) << c.path;
        EXPECT_EQ(everything(), before) << c.path;
        // The import made before the loop had created this entry for "plain". A refusal has to
        // take it away, or the runtime would go on offering a pack that is no longer the chosen
        // one.
        EXPECT_FALSE(state().imported_hd_packs.contains("hd:" + std::string(c.feature) + ":" +
                                                        pack(c.feature).resource_id));
    }

    // A provider that nobody registered.
    HdPack unknown = pack("art");
    unknown.artwork_provider = "art.nobody";
    state().selection["hd"].resource_paths["art-download"] = download("deep3.zip").string();
    const auto unchanged = everything();
    EXPECT_EQ(verify_hd_source(state(), package(), unknown, true).status,
              "No native artwork provider is available for this ROM revision");
    EXPECT_EQ(everything(), unchanged);

    // Nor is a failed move into place: the staging folder goes with it.
    const test::FailingCall failing("renameat2", EXDEV);
    const auto before = everything();
    // "deep3.zip" has not been imported in this test, so the check really gets as far as the move.
    // For "deep1.zip" the folder already exists and there would be nothing to move.
    EXPECT_EQ(check(download("deep3.zip")).status,
              "Cannot publish private Mesen import: Invalid cross-device link");
    EXPECT_EQ(everything(), before);
}

// Following the link would put the copy outside the mods root, so the import is refused and the
// link's target stays empty.
TEST_F(HdImport, TakesNoImportDirectoryThatIsALink) {
    fs::create_directories(folder / "elsewhere");
    fs::create_directory_symlink(folder / "elsewhere", imports());
    EXPECT_EQ(check(download("deep1.zip")).status, "Cannot create private Mesen imports directory");
    EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
}

TEST_F(HdImport, KeepsTheResultForItsPathUntilAForcedCheck) {
    const HdPack& plain = pack("plain");
    EXPECT_EQ(verify_hd_source(state(), package(), plain, false).status,
              "Choose your original Mesen pack download");
    // Set directly and without check(), which would force the verification.
    state().selection["hd"].resource_paths["download"] = download("no-ver.zip").string();
    EXPECT_FALSE(verify_hd_source(state(), package(), plain, false).ok);
    // The same path now holds a pack: the cache answers until forced.
    const fs::path path = folder / "download.zip";
    // A private copy, because the test changes the contents behind an unchanged path.
    fs::copy_file(download("no-ver.zip"), path);
    EXPECT_FALSE(check(path).ok);
    fs::copy_file(download("deep1.zip"), path, fs::copy_options::overwrite_existing);
    // The file is a good pack by now, but an unforced check repeats the refusal stored for this
    // path. The forced one after it reads the file.
    EXPECT_FALSE(verify_hd_source(state(), package(), plain, false).ok);
    EXPECT_EQ(verify_hd_source(state(), package(), plain, true).status, "Imported and ready");
    // A remembered import is taken without the download, even when forced.
    fs::remove(path);
    EXPECT_TRUE(verify_hd_source(state(), package(), plain, true).ok);
}

TEST_F(HdImport, AsksTheRegisteredArtworkProvider) {
    // Static, like the records below: the registry keeps the address it was given, as the
    // comparison with &wrong_rules shows, so the records and the digest text they point to must
    // outlive the test.
    static const std::string hires = sha1sum(download("pack") / "hires.txt");
    static const NESModHdArtworkProvider wrong_rules{"art.moss", "lantern-of-moss-usa", "00000000",
                                                     "0000000000000000000000000000000000000000"};
    // Equal contents at another address. Registering the same record twice succeeds, but a second
    // record under a taken id is refused even when it says the same.
    static const NESModHdArtworkProvider taken = wrong_rules;
    static const NESModHdArtworkProvider right{"art.moss2", "lantern-of-moss-usa", "00000000", hires.c_str()};
    static const NESModHdArtworkProvider other_game{"art.moss3", "other-game", "00000000", hires.c_str()};
    EXPECT_EQ(nes_mod_register_hd_artwork_provider(&wrong_rules), 1);
    EXPECT_EQ(nes_mod_register_hd_artwork_provider(&wrong_rules), 1);
    EXPECT_EQ(nes_mod_register_hd_artwork_provider(&taken), 0);
    EXPECT_EQ(registered_hd_artwork_providers().at("art.moss"), &wrong_rules);
    // Each row spoils one field: no id, an upper-case id, seven digits instead of eight, an
    // upper-case hex digit, a digest that is too short, no digest, and an empty game.
    const NESModHdArtworkProvider refused[] = {
        {nullptr, "g", "00000000", hires.c_str()},
        {"Bad", "g", "00000000", hires.c_str()},
        {"x", "g", "0000000", hires.c_str()},
        {"x", "g", "0000000A", hires.c_str()},
        {"x", "g", "00000000", "00"},
        {"x", "g", "00000000", nullptr},
        {"x", "", "00000000", hires.c_str()},
    };
    for (const NESModHdArtworkProvider& record : refused)
        EXPECT_EQ(nes_mod_register_hd_artwork_provider(&record), 0) << (record.id ? record.id : "null");
    EXPECT_EQ(nes_mod_register_hd_artwork_provider(nullptr), 0);
    EXPECT_FALSE(registered_hd_artwork_providers().contains("x"));

    // Refused before anything is copied.
    EXPECT_EQ(check(download("deep1.zip"), "art").status,
              "The artwork rules do not match the supported pack revision");
    EXPECT_FALSE(fs::exists(imports() / sha1sum(download("deep1.zip"))));

    ASSERT_EQ(nes_mod_register_hd_artwork_provider(&right), 1);
    ASSERT_EQ(nes_mod_register_hd_artwork_provider(&other_game), 1);
    // The manifest names "art.moss", so a copy of the pack is pointed at the other providers in
    // turn.
    HdPack named = pack("art");
    named.artwork_provider = "art.moss2";
    state().selection["hd"].resource_paths["art-download"] = download("deep1.zip").string();
    EXPECT_EQ(verify_hd_source(state(), package(), named, true).status,
              "Imported artwork for the original game");
    // Compares addresses: the entry refers to the registered record and not to a copy of it.
    EXPECT_EQ(state().imported_hd_packs.at("hd:art:art-download").artwork_provider, &right);
    named.artwork_provider = "art.moss3"; // made for another game
    EXPECT_EQ(verify_hd_source(state(), package(), named, true).status,
              "No native artwork provider is available for this ROM revision");
    // The pack was imported successfully a moment ago, but with a provider for another game its
    // entry must go.
    EXPECT_FALSE(state().imported_hd_packs.contains("hd:art:art-download"));
}

// Goes through the launcher's provider functions. These answer 0 or 1 and leave the reason in
// `last_error`, with the resource's label put in front of the import's status.
TEST_F(HdImport, RowsShowTheImport) {
    EXPECT_EQ(provider_feature_resource_set_path(nullptr, "hd", "plain", "download",
                                                 download("no-ver.zip").c_str()),
              0);
    EXPECT_EQ(state().last_error, "Pack download: Selected download is not a Mesen HD pack");
    EXPECT_EQ(
        provider_feature_resource_set_path(nullptr, "hd", "plain", "download", download("deep1.zip").c_str()),
        1);
    ZorvatLauncherCModResource row;
    ASSERT_EQ(provider_feature_resource_get(nullptr, "hd", "plain", 0, &row), 1);
    EXPECT_STREQ(row.status, "Imported and ready");
    EXPECT_EQ(row.verified, 1);
    EXPECT_STREQ(row.path, download("deep1.zip").c_str());
    EXPECT_EQ(state().selection["hd"].import_keys.at("download"), sha1sum(download("deep1.zip")));
    // Once a renderer holds the pack, another download waits for a restart; so does a locked feature.
    for (const auto lock : {+[] { nes_mod_lock_feature("hd", "plain"); }, +[] { nes_mod_lock_hd_pack(); }}) {
        // Both locks are released at the start of each pass, so that the second pass tests its
        // lock alone. The unary plus turns the lambdas into plain function pointers, which gives
        // the list one common type.
        state().locked_features.clear();
        state().hd_locked = false;
        lock();
        EXPECT_EQ(provider_feature_resource_set_path(nullptr, "hd", "plain", "download",
                                                     download("deep3.zip").c_str()),
                  0);
        EXPECT_EQ(state().last_error, "Choose the HD pack in the launcher, then restart the game.");
        // The refusal comes before the selection is touched: the path still names the download
        // that is in use.
        EXPECT_EQ(state().selection["hd"].resource_paths.at("download"), download("deep1.zip").string());
    }
    state().locked_features.clear();
    state().hd_locked = false;

    std::vector<Diagnostic> diagnostics;
    // A verified import also passes the check of the feature's resources and adds no diagnostic.
    EXPECT_TRUE(
        feature_resources_valid(state(), package(), *find_feature(package(), "plain"), true, &diagnostics));
    EXPECT_TRUE(diagnostics.empty());
}

// The commit of an imported pack, with a renderer registered for it.
void hd_renderer() {}

// Commits against a real image file. The constructor prepares the game, the package and a pack
// folder without its "hires.txt"; commit() writes that file, so each test decides which ROM
// revisions and which patch the pack declares.
class ImportedPackCommit : public testing::Test {
protected:
    ImportedPackCommit() {
        nes_mod_register_activation_plugin(std::string(kHdPackPlugin).c_str(), hd_renderer);
        test::write_bytes(folder / "made.nes", test::InesImage().bytes());
        test::run_script("tests/mods/image_crc.py", {"forge", folder / "made.nes", folder / "game.nes"});
        // Taken from the finished "game.nes", because the packs name the ROM revisions they accept
        // by this digest.
        game_sha1 = sha1sum(folder / "game.nes");
        test::install_fixture(
            folder / "mods",
            {"hd", "1.0",
             test::manifest_text("hd", "1.0",
                                 "\n[[feature]]\nid = \"plain\"\nname = \"Plain\"\n"
                                 "default_enabled = true\n\n[[hd_pack]]\nfeature = \"plain\"\n"
                                 "source = \"mesen\"\nresource_id = \"download\"\n"
                                 "label = \"Pack download\"\n")});
        fs::create_directories(pack / "tiles");
        test::write_text(pack / "tiles" / "moss.png", "picture");
    }

    // Writes the pack's "hires.txt", chooses the pack and commits.
    bool commit(const std::string& hires) {
        // Only "hires.txt" is rewritten, so a second call in one test commits the same folder with
        // other declarations, and a "fix.ips" placed there earlier stays.
        test::write_text(pack / "hires.txt", "<ver>106\n" + hires);
        // The selection is filled in after this call, on the state it has set up. A failure here
        // and a failed commit both return false; the runtime's last error tells which it was.
        if (!nes_mod_runtime_initialize_c((folder / "mods").c_str(), "lantern-of-moss-usa", "00000000"))
            return false;
        state().selection["hd"].resource_paths["download"] = pack.string();
        state().selection["hd"].import_keys.erase("download"); // a changed pack, as the launcher sets it
        state().selection["hd"].features["plain"] = {.enabled = true, .is_explicit = true};
        return nes_mod_runtime_commit_c((folder / "game.nes").c_str());
    }

    test::TempDir folder;
    // Initialised from `folder`, so it has to be declared after it.
    fs::path pack = folder / "pack";
    std::string game_sha1;
};

TEST_F(ImportedPackCommit, DescribesTheImportedCopyAndItsPatch) {
    test::run_script("tests/mods/ips_writer.py", {"good", folder / "game.nes", pack / "fix.ips"});
    // The pack states the digest in upper case, while sha1sum prints lower case: the comparison
    // must not depend on the case. The inner cast is needed because toupper() is undefined for
    // negative values.
    std::string upper = game_sha1;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_TRUE(commit("<patch>fix.ips," + upper + "\n")) << nes_mod_runtime_last_error_c();
    const Runtime& runtime = state();
    const std::string key = runtime.selection.at("hd").import_keys.at("download");
    // The renderer is given the copy under "imports", not the folder the player chose, so later
    // changes to that folder do not reach it.
    EXPECT_STREQ(nes_mod_hd_pack()->directory, (folder / "mods" / "imports" / key / "pack").c_str());
    // Made of package, version and feature.
    EXPECT_EQ(runtime.hd_key, "hd:1.0:plain");
    const test::Bytes original = test::read_bytes(folder / "game.nes");
    test::Bytes expected = original;
    // What the patch does to the file: four letters at offset 116 and ten bytes of 0xAB from
    // offset 216.
    std::copy_n("MOSS", 4, expected.begin() + 116);
    std::fill_n(expected.begin() + 216, 10, 0xAB);
    // The overlay leaves out the 16-byte iNES header, so file offset 116 is overlay offset 100 and
    // 216 is 200.
    EXPECT_EQ(runtime.hd_overlay, test::Bytes(expected.begin() + 16, expected.end()));
    EXPECT_EQ(runtime.hd_descriptor.artwork_provider, nullptr);
    // The selection remembers the import for the next run.
    EXPECT_THAT(test::read_text(folder / "mods" / "state.toml"),
                testing::HasSubstr("imported = \"" + key + "\""));

    // The same patch, declared for a digest that is not the game's, must fail the commit instead
    // of being applied to the wrong revision.
    EXPECT_FALSE(commit("<patch>fix.ips," + std::string(40, 'a') + "\n"));
    EXPECT_STREQ(nes_mod_runtime_last_error_c(),
                 "The selected Mesen pack requires a different original ROM revision");
}

TEST_F(ImportedPackCommit, ChecksTheSupportedRevisions) {
    // The first line names another revision and the second this one: a single match is enough.
    ASSERT_TRUE(commit("<supportedRom>" + std::string(40, 'b') + "\n<supportedRom>" + game_sha1 + "\n"))
        << nes_mod_runtime_last_error_c();
    // Without a <patch> line there is no patched image, and the descriptor says so with a null
    // pointer.
    EXPECT_EQ(nes_mod_hd_pack()->patched_image, nullptr);
    // Now no line matches, and the commit is refused.
    EXPECT_FALSE(commit("<supportedRom>" + std::string(40, 'b') + "\n"));
    EXPECT_STREQ(nes_mod_runtime_last_error_c(),
                 "The selected Mesen pack does not support this original ROM revision");
}

} // namespace
