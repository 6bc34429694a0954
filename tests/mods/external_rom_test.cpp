// ROM images the player supplies: byte orders, NES headers, digests from sha1sum, the cache, and the resource
// rows and checks of a feature.
#include <gmock/gmock.h>

#include <cstring>

#include "mods/mod_catalog.h"
#include "mods/mod_provider.h"
#include "mods/mod_runtime.h"
#include "tests/mods/fixtures.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

using namespace NESZorvat;
namespace fs = std::filesystem;

// One 16 KiB program bank and one 8 KiB CHR bank, 24576 bytes without a header. The two counts of
// 1 in header() describe the same size.
constexpr size_t kNesSize = 16384 + 8192;

// Repeatable contents: one seed gives the same bytes, and a shorter size gives a prefix of them,
// so pattern(999, 1) is raw.bin without its last byte. The term i >> 8 keeps the 256-byte blocks
// from being equal: with seed 1, byte 0 is 1 and byte 256 is 2.
test::Bytes pattern(size_t size, uint8_t seed) {
    test::Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + seed + (i >> 8));
    return bytes;
}

// The tool prints 40 hex digits and then the file name; the cut keeps the digits. Taking them from
// an outside program means that the checker's own hashing is not compared with itself.
std::string sha1sum(const fs::path& path) {
    return test::run_process({"sha1sum", path}).out.substr(0, 40);
}

// Builds one table of the manifest. It starts with a line break so that tables can be joined, and
// derives the label "ROM x" and the identity "Dump x" from the id, which is where the names in the
// expected messages come from.
std::string rom_table(const char* feature, const char* id, const char* format, size_t size,
                      const std::string& digest, bool required = true) {
    return "\n[[external_rom]]\nfeature = \"" + std::string(feature) + "\"\nid = \"" + id +
           "\"\nlabel = \"ROM " + id + "\"\nformat = \"" + format + "\"\nidentity = \"Dump " + id +
           "\"\nsize = " + std::to_string(size) +
           "\nshared = true\nrequired = " + (required ? "true" : "false") + "\nnormalized_sha1 = \"" +
           digest + "\"\n";
}

// Prepares ROM files in several forms and a package that declares their digests, then loads it
// into the process-wide runtime. Tests choose a file through check() or through the launcher's
// provider functions and compare the resulting status.
class ExternalRoms : public testing::Test {
protected:
    ExternalRoms() {
        // Each image as the digest wants it, then each form a player may have.
        test::write_bytes(folder / "raw.bin", pattern(1000, 1));
        // 1027 is 513 pairs and one byte, or 256 words and three bytes.
        test::Bytes z64 = pattern(1027, 2); // ragged: neither pairs nor words fill it
        // The first four bytes of an N64 image in big-endian order, by which the byte order of a
        // file can be told. Swapped in pairs they read 37 80 40 12, and reversed as a word 40 12
        // 37 80.
        std::memcpy(z64.data(), "\x80\x37\x12\x40", 4);
        test::write_bytes(folder / "game.z64", z64);
        run({"dd", "if=" + (folder / "game.z64").string(), "of=" + (folder / "game.v64").string(),
             "conv=swab", "status=none"});
        // Reverses the 256 whole words, 1024 bytes, and appends the last three bytes as they are.
        // A converter that reversed or dropped this tail would miss the digest of game.z64.
        run({"python3", "-c",
             "import sys; d = open(sys.argv[1], 'rb').read(); n = len(d) // 4 * 4\n"
             "open(sys.argv[2], 'wb').write(b''.join(d[i:i + 4][::-1] for i in range(0, n, 4)) + d[n:])",
             folder / "game.z64", folder / "game.n64"});
        test::write_bytes(folder / "bare.nes", pattern(kNesSize, 3));
        // The same body as bare.nes behind a 16-byte header. The manifest carries the digest of
        // bare.nes, so game.nes verifies only if the header is left out of the hash.
        test::Bytes ines = header();
        const test::Bytes body = pattern(kNesSize, 3);
        ines.insert(ines.end(), body.begin(), body.end());
        test::write_bytes(folder / "game.nes", ines);

        // The order of these tables fixes the indexes that the tests use: 0 raw, 1 n64, 2 cart of
        // main, 3 cart of other, 4 extra. A new table belongs at the end, or the indexes move.
        const std::string body_text =
            "\n[[feature]]\nid = \"main\"\nname = \"Main\"\n\n[[feature]]\nid = \"other\"\nname = "
            "\"Other\"\n" +
            rom_table("main", "raw", "raw", 1000, sha1sum(folder / "raw.bin")) +
            rom_table("main", "n64", "n64", 1027, sha1sum(folder / "game.z64")) +
            rom_table("main", "cart", "nes", kNesSize, sha1sum(folder / "bare.nes")) +
            rom_table("other", "cart", "nes", kNesSize, sha1sum(folder / "bare.nes")) +
            rom_table("other", "extra", "raw", 4, std::string(40, '0'), false) +
            "\n[[hd_pack]]\nfeature = \"other\"\nsource = \"mesen\"\nresource_id = \"pack\"\nlabel = "
            "\"Pack\"\n";
        test::install_fixture(folder / "mods",
                              {"roms", "1.0", test::manifest_text("roms", "1.0", body_text)});
        std::string error;
        // An EXPECT, because a fatal ASSERT cannot be used in a constructor.
        EXPECT_TRUE(mod_runtime_initialize(folder / "mods", "lantern-of-moss-usa", "00000000", &error))
            << error;
    }

    static void run(const std::vector<std::string>& command) {
        ASSERT_EQ(test::run_process(command).exit_code, 0) << command[0];
    }

    // Bytes 4 and 5 count one program bank and one CHR bank. The parameters set the flag bytes 6
    // and 7 and byte 9, which in NES 2.0 holds the high four bits of both counts.
    static test::Bytes header(uint8_t byte6 = 0, uint8_t byte7 = 0, uint8_t byte9 = 0) {
        test::Bytes bytes = {'N', 'E', 'S', 0x1A, 1, 1, byte6, byte7, 0, byte9, 0, 0, 0, 0, 0, 0};
        return bytes;
    }

    const Package& package() const { return *selected_package(state(), "roms"); }
    const ExternalRom& rom(size_t index) const { return package().external_roms[index]; }

    // Stores the path in the selection under the ROM's id and leaves it there for later calls. The
    // two cart entries share an id, so a path set for index 2 also applies to index 3.
    RomCheck check(size_t index, const fs::path& path, bool force = false) {
        state().selection["roms"].resource_paths[rom(index).id] = path.string();
        return verify_external_rom(state(), package(), rom(index), force);
    }

    test::TempDir folder;
};

TEST_F(ExternalRoms, BringsEachFormIntoOneByteOrder) {
    // The files made of a bare header are 16 bytes long, so their order of checks shows: trainer
    // and exponent sizes are refused before the missing body is noticed. In big.nes, byte 9 raises
    // the program count from 1 to 257 banks, which is reported as a wrong size, while
    // header-only.nes declares the right size and is reported as truncated.
    const struct {
        size_t rom;
        const char* file;
        test::Bytes contents; // empty: the file as made above
        const char* status;
    } cases[] = {
        {0, "raw.bin", {}, "Verified — Dump raw"},
        {0, "short.bin", pattern(999, 1), "Wrong size — expected 1000 bytes"},
        {0, "other.bin", pattern(1000, 9), "Checksum mismatch — unsupported ROM revision"},
        {1, "game.z64", {}, "Verified — Dump n64"},
        {1, "game.v64", {}, "Verified — Dump n64"},
        {1, "game.n64", {}, "Verified — Dump n64"},
        {1, "odd.n64", test::Bytes(1027, 0x11), "Unrecognized N64 ROM byte order"},
        {2, "bare.nes", {}, "Verified — Dump cart"},
        {2, "game.nes", {}, "Verified — Dump cart"},
        {2, "short.nes", pattern(kNesSize - 1, 3), "Wrong normalized NES size — expected 24576 bytes"},
        {2, "trainer.nes", header(0x04), "Trainer-bearing NES ROMs are unsupported"},
        {2, "exp-low.nes", header(0, 0x08, 0x0F), "NES 2.0 exponent-sized ROMs are unsupported"},
        {2, "exp-high.nes", header(0, 0x08, 0xF0), "NES 2.0 exponent-sized ROMs are unsupported"},
        {2, "big.nes", header(0, 0x08, 0x01), "Wrong normalized NES size — expected 24576 bytes"},
        {2, "header-only.nes", header(), "Malformed or truncated NES ROM image"},
        {2, "missing.nes", {}, "Cannot read selected file"},
    };
    for (const auto& c : cases) {
        if (!c.contents.empty()) test::write_bytes(folder / c.file, c.contents);
        const RomCheck result = check(c.rom, folder / c.file);
        EXPECT_EQ(result.status, c.status) << c.file;
        // The flag has to agree with the text: ok is expected exactly when the status starts with
        // "Verified".
        EXPECT_EQ(result.ok, std::string_view(c.status).starts_with("Verified")) << c.file;
    }
    // One trailing byte after a correct header and body.
    test::Bytes trailing = test::read_bytes(folder / "game.nes");
    // The file now has 24593 bytes where the header accounts for 24592, so extra data is refused
    // as well as missing data.
    trailing.push_back(0);
    test::write_bytes(folder / "trailing.nes", trailing);
    EXPECT_EQ(check(2, folder / "trailing.nes").status, "Malformed or truncated NES ROM image");

    // An "n64" file under four bytes, of its declared size.
    state().selection["roms"].resource_paths["tiny"] = (folder / "tiny").string();
    test::write_bytes(folder / "tiny", test::Bytes(3));
    // This ROM is not in the package, so check(), which takes an index, cannot be used and the
    // path is entered by hand. Its size matches the declaration; the refusal comes from having
    // fewer than the four bytes that tell the byte order.
    const ExternalRom tiny{
        .id = "tiny", .format = "n64", .normalized_sha1 = {std::string(40, '0')}, .size = 3};
    EXPECT_EQ(verify_external_rom(state(), package(), tiny, false).status, "Cannot read selected file");
}

TEST_F(ExternalRoms, KeepsACachedResultUntilTheFileChangesOrAForcedCheck) {
    const fs::path path = folder / "raw.bin";
    ASSERT_TRUE(check(0, path).ok);
    test::write_text(folder / "stamp", "");
    // Saves the file times of raw.bin on another file before the contents are replaced, so that
    // they can be put back afterwards.
    run({"touch", "-r", path, folder / "stamp"});
    test::write_bytes(path, pattern(1000, 9)); // same size, other bytes
    run({"touch", "-r", folder / "stamp", path});
    // Size and modification time are as before, so the cached success stands although the contents
    // no longer match the digest. The forced check below reads the file again.
    EXPECT_TRUE(check(0, path).ok);
    EXPECT_EQ(check(0, path, true).status, "Checksum mismatch — unsupported ROM revision");
    EXPECT_FALSE(check(0, path).ok); // the forced result is cached in turn

    const RomCheck none = check(0, "");
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.status, "Not selected — required before enabling");
    // Index 4 is extra, which the manifest declares with required = false; an empty path therefore
    // gets a different text.
    EXPECT_EQ(check(4, "").status, "Not selected — optional");
}

TEST_F(ExternalRoms, ShowsRowsAndChecksEveryFileOfAFeature) {
    const auto row = [&](const char* feature, int index) {
        ZorvatLauncherCModResource out;
        // Fills the row with a value other than zero, so that the fields expected to be empty or 0
        // below must have been written by the call.
        std::memset(&out, 0x55, sizeof out);
        const int got = provider_feature_resource_get(nullptr, "roms", feature, index, &out);
        return std::pair(got, out);
    };
    EXPECT_EQ(provider_feature_resource_count(nullptr, "roms", "main"), 3);
    // Two ROMs and the HD pack: a pack counts as a resource row too and comes after the ROMs, at
    // index 2.
    EXPECT_EQ(provider_feature_resource_count(nullptr, "roms", "other"), 3);
    EXPECT_EQ(provider_feature_resource_count(nullptr, "roms", "none"), 0);
    EXPECT_EQ(provider_feature_resource_count(nullptr, nullptr, "main"), 0);
    EXPECT_EQ(row("main", 3).first, 0);
    EXPECT_EQ(row("main", -1).first, 0);

    const auto [got, n64] = row("main", 1);
    ASSERT_EQ(got, 1);
    EXPECT_STREQ(n64.id, "n64");
    EXPECT_STREQ(n64.path, "");
    EXPECT_STREQ(n64.status, "Not selected — required before enabling");
    EXPECT_STREQ(n64.patterns, "*.z64,*.v64,*.n64");
    EXPECT_STREQ(n64.pattern_label, "Nintendo 64 ROM images");
    EXPECT_EQ(n64.required, 1);
    EXPECT_EQ(n64.verified, 0);
    EXPECT_EQ(n64.kind[0], 0);
    EXPECT_EQ(n64.import, 0);
    const ZorvatLauncherCModResource pack = row("other", 2).second;
    EXPECT_STREQ(pack.patterns, "*.zip,hires.txt");
    EXPECT_STREQ(pack.status, "Choose your original Mesen pack download");

    // One shared ROM serves both features; an optional one may be cleared, a required one may not.
    EXPECT_EQ(
        provider_feature_resource_set_path(nullptr, "roms", "main", "cart", (folder / "game.nes").c_str()),
        1);
    // The path was set through main. Paths are kept by resource id within the package, so the row
    // of other shows it as well, already verified.
    EXPECT_STREQ(row("other", 0).second.status, "Verified — Dump cart");
    EXPECT_EQ(provider_feature_resource_set_path(nullptr, "roms", "other", "extra", ""), 1);
    EXPECT_EQ(provider_feature_resource_set_path(nullptr, "roms", "main", "extra", "x"),
              0); // another feature's
    // The refusal does not restore the old path: cart is now unselected, as the third diagnostic
    // below and the list of features with missing files show.
    EXPECT_EQ(provider_feature_resource_set_path(nullptr, "roms", "main", "cart", ""), 0);
    EXPECT_EQ(state().last_error, "ROM cart: Not selected — required before enabling");
    EXPECT_EQ(
        provider_feature_resource_set_path(nullptr, "roms", "main", "raw", (folder / "game.nes").c_str()), 0);
    EXPECT_EQ(state().last_error, "ROM raw: Wrong size — expected 1000 bytes");
    EXPECT_STREQ(row("main", 0).second.path, (folder / "game.nes").c_str()); // the refused path stays

    std::vector<Diagnostic> diagnostics;
    // The check goes on after the first bad file and reports one diagnostic for each, in the order
    // of the manifest: raw has the wrong size, n64 was not chosen and cart was cleared above.
    EXPECT_FALSE(feature_resources_valid(state(), package(), package().features[0], false, &diagnostics));
    ASSERT_EQ(diagnostics.size(), 3u);
    // FieldsAre matches all fields by position, so a field added to Diagnostic has to be added
    // here too.
    EXPECT_THAT(diagnostics[0], testing::FieldsAre("roms", "main", "", "", "external-rom:raw",
                                                   "ROM raw: Wrong size — expected 1000 bytes"));
    EXPECT_EQ(diagnostics[1].code, "external-rom:n64");
    EXPECT_EQ(diagnostics[2].message, "ROM cart: Not selected — required before enabling");

    char list[16];
    EXPECT_EQ(nes_mod_runtime_missing_files_c("roms", list, sizeof list), 2);
    EXPECT_STREQ(list, "main,other");
    // The list has 10 characters and needs 11 bytes with the terminating zero. The count is still
    // 2 when the text does not fit, and the buffer is emptied and not filled with part of a name.
    EXPECT_EQ(nes_mod_runtime_missing_files_c("roms", list, 10), 2);
    EXPECT_STREQ(list, ""); // exactly the list's length: no room for the end
    EXPECT_EQ(nes_mod_runtime_missing_files_c(nullptr, list, sizeof list), 0);
}

TEST_F(ExternalRoms, FreezesThePathsOfTheCommittedFeatures) {
    state().selection["roms"].resource_paths["cart"] = (folder / "bare.nes").string();
    state().selection["roms"].features["other"] = {.enabled = true, .is_explicit = true};
    Validation validation;
    // Two plug-ins of one feature must give one entry, not two. The optional extra has no path and
    // adds none.
    validation.plugins = {{"p.one", "roms", "other", nullptr}, {"p.two", "roms", "other", nullptr}};
    std::string error;
    ASSERT_TRUE(snapshot_committed_external_rom_paths(state(), validation, &error)) << error;
    // The key joins package, feature and resource id, so the same id under another feature would
    // get its own entry.
    EXPECT_THAT(state().committed_external_rom_paths,
                testing::ElementsAre(testing::Pair("roms:other:cart", (folder / "bare.nes").string())));
    EXPECT_EQ(nes_mod_external_rom_path("roms", "other", "cart"), nullptr); // nothing is committed yet
    state().committed = true;
    EXPECT_STREQ(nes_mod_external_rom_path("roms", "other", "cart"), (folder / "bare.nes").c_str());
    // Main is neither enabled nor part of the snapshot, yet this query answers from the selected
    // path once it verifies. For raw, which has no path, it returns null and sets the last error.
    EXPECT_STREQ(nes_mod_netplay_external_rom_path("roms", "main", "cart"), (folder / "bare.nes").c_str());
    EXPECT_EQ(nes_mod_netplay_external_rom_path("roms", "main", "raw"), nullptr);
    EXPECT_STREQ(nes_mod_runtime_last_error_c(), "ROM raw: Not selected — required before enabling");

    // Main is not enabled yet, so its plug-in is refused before the files are looked at. Enabling
    // it below moves the failure on to the first required ROM without a path.
    validation.plugins = {{"p.one", "roms", "main", nullptr}};
    EXPECT_FALSE(snapshot_committed_external_rom_paths(state(), validation, &error));
    EXPECT_EQ(error, "Committed plugin feature is unavailable.");
    state().selection["roms"].features["main"] = {.enabled = true, .is_explicit = true};
    EXPECT_FALSE(snapshot_committed_external_rom_paths(state(), validation, &error));
    EXPECT_EQ(error, "ROM raw: Not selected — required before enabling");
    EXPECT_EQ(state().committed_external_rom_paths.size(), 1u); // kept as it was
    validation.plugins = {{"p.one", "gone", "main", nullptr}};
    EXPECT_FALSE(snapshot_committed_external_rom_paths(state(), validation, &error));
    EXPECT_EQ(error, "Committed plugin package is unavailable.");
}

// The field holds five bytes and a terminating zero. A two-byte character after "abcd" would need
// six, so it is dropped whole and four bytes remain; a three-byte one after "ab" fits exactly, but
// after "abc" it does not.
TEST(RowText, IsCutAtACharacterBoundary) {
    char field[6];
    const struct {
        const char* text;
        const char* cut;
    } cases[] = {{"abc", "abc"},
                 {"abcdefg", "abcde"},
                 {"abcd\xc3\xa9", "abcd"},
                 {"ab\xe2\x80\x94z", "ab\xe2\x80\x94"},
                 {"abc\xe2\x80\x94", "abc"}};
    for (const auto& c : cases) {
        copy_row_text(field, sizeof field, c.text);
        EXPECT_STREQ(field, c.cut) << c.text;
    }
}

} // namespace
