// The chosen image: which bytes identify it, its verdict against the game's digests and known dumps, the
// report, the sidecars that remember it, the launch gate and states, and the patched-image cache. Images
// are written by the tests; their digests come from tests/launcher/image_digests.py.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/pages/launcher_pages.h"
#include "tests/support/captured.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/random_data.h"
#include "tests/support/test_data.h"

namespace fs = std::filesystem;

namespace {

using Model = test::PortModel;

// The multiple of 7 repeats every 256 bytes; the added i >> 9 shifts each block of 512 against the
// one before. With seed 3, byte 0 is 3 and byte 512 is 4. Only the low eight bits are kept, and
// the same size and seed give the same bytes again.
test::Bytes pattern(size_t size, uint8_t seed) {
    test::Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + seed + (i >> 9));
    return bytes;
}

// Puts a 16-byte iNES header before the pattern. It declares 2 program banks and 1 character bank,
// 32768 + 8192 = 40960 bytes, so a body of 40960 agrees with it; the smaller bodies used by other
// tests do not, and nothing here adjusts the header.
test::Bytes ines(size_t body, uint8_t seed) {
    test::Bytes bytes = {'N', 'E', 'S', 0x1A, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    test::Bytes rest = pattern(body, seed);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// Hexadecimal text, as the script prints it; a field stays empty when the output ends early.
struct Digests {
    std::string sha256, sha1, crc32;
};

// Asks a script outside the launcher, so the tests do not compare the launcher's hashing with
// itself. The three words must come in the order SHA-256, SHA-1, CRC32.
Digests digests_of(const fs::path& file) {
    std::istringstream line(test::run_script("tests/launcher/image_digests.py", {file.string()}));
    Digests d;
    line >> d.sha256 >> d.sha1 >> d.crc32;
    return d;
}

// An iNES image written into a folder, and the digest that a game expects of it.
struct WrittenImage {
    fs::path path;
    std::string sha256;
};

// The digest is taken from the file after it is written, so path and digest always belong
// together.
WrittenImage write_image(const test::TempDir& dir, const char* name, size_t body, uint8_t seed) {
    const fs::path path = dir / name;
    test::write_bytes(path, ines(body, seed));
    return {path, digests_of(path).sha256};
}

// The headline is written into a buffer of 256 bytes and returned as a string, so tests can
// compare it by value.
std::string headline(const LauncherModel* m) {
    char text[256];
    launcher_model_rom_headline(m, text, sizeof text);
    return text;
}

// One model loads all the images in turn, and each must give the digests the script finds. Where a
// header is skipped, the body cut out by hand has to give the same SHA-256.
TEST(MediaIdentity, TheCartridgeBytesSkipAHeaderOnlyWhereThereIsOne) {
    test::TempDir dir;
    struct Case {
        const char* name;
        test::Bytes bytes;
        size_t hashed_from;
    };
    // Exactly 16 bytes, a header with nothing behind it. Skipping it would leave no bytes to hash,
    // so the whole file counts.
    test::Bytes tiny = {'N', 'E', 'S', 0x1A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // 41472 is 40960 + 512. The 512 bytes beyond a multiple of 1024 are what marks a copier
    // header, while bare.bin with 40960 has no such rest and is hashed from its first byte.
    test::Bytes copier = pattern(41472, 3);
    copier[0] = 'X'; // not an iNES header
    const Case cases[] = {
        {.name = "tiny.nes", .bytes = tiny, .hashed_from = 0},
        {.name = "ines.nes", .bytes = ines(40960, 1), .hashed_from = 16},
        {.name = "copier.smc", .bytes = copier, .hashed_from = 512},
        {.name = "bare.bin", .bytes = pattern(40960, 2), .hashed_from = 0},
    };
    test::FakePort port("system = nes");
    Model model(port);
    for (const Case& c : cases) {
        fs::path file = dir / c.name;
        test::write_bytes(file, c.bytes);
        launcher_model_set_rom(model.get(), file.c_str());
        Digests expected = digests_of(file);
        EXPECT_EQ(model->rom_sha256_hex, expected.sha256) << c.name;
        EXPECT_EQ(model->rom_sha1_hex, expected.sha1) << c.name;
        EXPECT_EQ(model->rom_crc32_hex, expected.crc32) << c.name;
        // The same bytes cut by hand: the script and the launcher agree on where the dump starts.
        test::write_bytes(dir / "body", {c.bytes.begin() + long(c.hashed_from), c.bytes.end()});
        Digests body = digests_of(dir / "body");
        // With nothing cut off, body is a plain copy of the file and would prove nothing.
        if (c.hashed_from) {
            EXPECT_EQ(body.sha256, expected.sha256) << c.name;
        }
    }
    // These belong to the last image loaded: 40960 bytes are 0.039 MB, shown as 0.04, and 0.31
    // Mbit, shown as 0.
    EXPECT_STREQ(model->rom_size_text, "0.04 MB (0 Mbit)");
    EXPECT_STREQ(model->rom_file_name, "bare.bin");
}

// One model is given good, foreign, archived, empty, missing and unreadable files one after the
// other. Each verdict has to replace the one before it without leaving text behind.
TEST(MediaIdentity, VerdictsAgainstOneExpectedDigest) {
    test::TempDir dir;
    const fs::path good = dir / "good.nes";
    test::write_bytes(good, ines(40960, 9));
    const std::string sha = digests_of(good).sha256;
    test::FakePort port("system = nes\ntitle = Lantern\nexpected_sha256 = " + sha);
    Model model(port);
    // A plain open for reading on a named pipe waits until somebody writes, and nobody does here.
    // The file must be turned down without that wait, or the test hangs.
    ASSERT_EQ(mkfifo((dir / "fifo.nes").c_str(), 0600), 0);
    struct Case {
        const char* name;
        test::Bytes bytes; // empty with `write` false: the file is not written
        // False for files that exist already, such as good.nes and the pipe, and for missing.nes,
        // which must not exist.
        bool write;
        int verdict;
        // Null where the headline is not compared.
        const char* headline;
        std::string report; // the end of rom_report
    };
    const std::string needs = "Lantern needs the ROM it was built from (SHA-256 " + sha + ").";
    // The first bytes decide what is an archive: two are enough for gzip, but rar.nes stops before
    // its signature is complete and counts as an unknown ROM, verdict 4. An empty file that exists
    // and a file that is missing share verdict 6 but not the reason.
    const Case cases[] = {
        {.name = "good.nes", .verdict = 1, .headline = "ROM verified"},
        {.name = "other.nes",
         .bytes = ines(40960, 10),
         .write = true,
         .verdict = 4,
         .headline = "ROM not recognized",
         .report = "a hack, a translation or a bad dump. " + needs},
        {.name = "zip.nes",
         .bytes = {'P', 'K', 3, 4, 0, 0},
         .write = true,
         .verdict = 5,
         .headline = "Archive, not a ROM",
         .report =
             "This is a ZIP archive, not a ROM. Extract it first, then select the ROM file that was inside."},
        {.name = "gz.nes",
         .bytes = {0x1F, 0x8B},
         .write = true,
         .verdict = 5,
         .report = "This is a gzip archive"},
        {.name = "rar.nes",
         .bytes = {'R', 'a', 'r', '!', 0x1A},
         .write = true,
         .verdict = 4,
         .report = needs},
        {.name = "empty.nes",
         .write = true,
         .verdict = 6,
         .headline = "ROM unreadable",
         .report = "This file is empty."},
        {.name = "missing.nes",
         .verdict = 6,
         .report = "This file could not be opened. It may have been moved or deleted."},
        {.name = "fifo.nes", .verdict = 6, .report = "This file could not be read."},
    };
    for (const Case& c : cases) {
        fs::path file = dir / c.name;
        if (c.write) test::write_bytes(file, c.bytes);
        launcher_model_set_rom(model.get(), file.c_str());
        EXPECT_EQ(model->rom_verdict, c.verdict) << c.name;
        if (c.headline) {
            EXPECT_EQ(headline(model.get()), c.headline) << c.name;
        }
        std::string report = model->rom_report;
        // Archives and unreadable files are compared from the start of the report, since their
        // reason comes first. For the others the expected text is the end.
        if (c.name == std::string("zip.nes") || c.name == std::string("gz.nes") || c.verdict == 6)
            EXPECT_EQ(report.rfind(c.report, 0), 0u) << c.name << ": " << report;
        else
            EXPECT_TRUE(report.ends_with(c.report)) << c.name << ": " << report;
        // An unreadable file has no size, and "--" is the text that the launch gate also takes as
        // no size.
        if (c.verdict == 6) {
            EXPECT_STREQ(model->rom_size_text, "--") << c.name;
        }
    }
    EXPECT_EQ(launcher_model_rom_verified(model.get()), false);
    // A null path unloads the image, and headline and file name return to their empty forms.
    launcher_model_set_rom(model.get(), nullptr);
    EXPECT_EQ(headline(model.get()), "No ROM loaded");
    EXPECT_STREQ(model->rom_file_name, "(none)");
}

// The port is asked about an image that verified; a refusal with a reason makes it the wrong image, with
// that reason on the page, and one without a reason an image that could not be read again.
TEST(MediaIdentity, APortThatRefusesAVerifiedImageSaysWhy) {
    test::TempDir dir;
    // The same file serves each case and matches the expected digest, so only the port's answer
    // can change the verdict.
    const auto [good, sha] = write_image(dir, "good.nes", 40960, 9);
    const struct {
        const char* port;
        int verdict;
        const char* headline;
        const char* report;
    } cases[] = {
        {"image_accepted = 1", 1, "ROM verified", ""},
        {"image_accepted = 0\nimage_refusal = Its header describes another cartridge.", 3, "Wrong ROM",
         "Its header describes another cartridge."},
        {"image_accepted = 0", 6, "ROM unreadable", "The selected file could not be read again."},
    };
    for (const auto& c : cases) {
        test::FakePort port("system = nes\nexpected_sha256 = " + sha + "\n" + c.port);
        Model model(port);
        launcher_model_set_rom(model.get(), good.c_str());
        EXPECT_EQ(model->rom_verdict, c.verdict) << c.port;
        EXPECT_EQ(headline(model.get()), c.headline) << c.port;
        EXPECT_STREQ(model->rom_report, c.report) << c.port;
        // Only the accepted image may launch, though the digest matched in all three cases.
        EXPECT_EQ(launcher_model_can_launch(model.get()), c.verdict == 1) << c.port;
    }
}

// The image stays the same throughout; each case describes the game differently and so changes
// what the digests are compared with.
TEST(MediaIdentity, KnownDumpsAndTheirEdges) {
    test::TempDir dir;
    const fs::path image = dir / "image.nes";
    test::write_bytes(image, ines(8192, 4));
    const Digests d = digests_of(image);
    // Digests in a description may be upper case, while the launcher's own are lower case, so the
    // comparison has to ignore case.
    std::string upper_sha1 = d.sha1;
    for (char& c : upper_sha1)
        c = static_cast<char>(toupper(c));
    struct Case {
        const char* what;
        std::string description;
        int verdict;
        const char* label;
        std::string report;
    };
    const std::string other = std::string(64, 'e');
    // A row gives a name, SHA-256, SHA-1, CRC32, whether it is accepted, and a note; an empty
    // digest is not compared. A matching row names the dump even when it is not accepted. A row
    // matches only if every digest it gives does: with the right SHA-1 but the CRC32 00000000 it
    // fails, and the image is unknown, verdict 4.
    const Case cases[] = {
        {.what = "nothing to compare", .description = "", .verdict = 2},
        {.what = "digest match beats a rejected row",
         .description = "expected_sha256 = " + d.sha256 + "\nknown_dump = Bad | " + d.sha256 + " | | | 0 |",
         .verdict = 1,
         .label = "Bad"},
        {.what = "a later accepted row wins",
         .description =
             "known_dump = First | | " + d.sha1 + " | | 0\nknown_dump = Second | | | " + d.crc32 + " | 1",
         .verdict = 1,
         .label = "Second"},
        {.what = "another known dump",
         .description = "expected_sha256 = " + other +
                        "\nidentity_note = See the manual.\nknown_dump = Beta | | | " + d.crc32 +
                        " | 0 | It crashes in level 2.",
         .verdict = 3,
         .label = "Beta",
         .report = "This is Beta. Lantern needs the ROM it was built from (SHA-256 " + other +
                   "). It crashes in level 2. See the manual."},
        {.what = "a known row with nothing required",
         .description = "known_dump = Dump | | | " + d.crc32 + " | 0",
         .verdict = 2,
         .label = "Dump"},
        {.what = "upper-case SHA-1", .description = "expected_sha1 = " + upper_sha1, .verdict = 1},
        {.what = "a row giving one wrong digest of two",
         .description = "known_dump = Good | | " + d.sha1 + " | 00000000 | 1",
         .verdict = 4,
         .report = "Lantern needs Good (SHA-1 " + d.sha1 + ")."},
        {.what = "the port names the unknown image",
         .description =
             "expected_crc32 = 12345678\nidentify_unknown = It is the prototype.\nidentity_note = Ask.",
         .verdict = 4,
         .report =
             "This file matches no known dump. It is the prototype. Lantern needs the ROM it was built from "
             "(CRC32 12345678). Ask."},
    };
    for (const Case& c : cases) {
        test::FakePort port("system = nes\ntitle = Lantern\n" + c.description);
        Model model(port);
        launcher_model_set_rom(model.get(), image.c_str());
        EXPECT_EQ(model->rom_verdict, c.verdict) << c.what;
        // A case without a label expects the label to be empty, so a name left from elsewhere
        // would show.
        EXPECT_STREQ(model->rom_dump_label, c.label ? c.label : "") << c.what;
        if (!c.report.empty()) {
            EXPECT_TRUE(std::string(model->rom_report).ends_with(c.report))
                << c.what << ": " << model->rom_report;
        }
        // Verdict 1 is a verified image and 2 one with nothing to compare against; neither has
        // anything to explain.
        if (c.verdict == 1 || c.verdict == 2) {
            EXPECT_STREQ(model->rom_report, "") << c.what;
        }
    }
    // With nothing to compare, an archive is still told apart.
    test::FakePort port("system = nes");
    Model model(port);
    // The six bytes of the 7z signature and one more.
    test::write_bytes(dir / "a.7z", test::Bytes{0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C, 0});
    launcher_model_set_rom(model.get(), (dir / "a.7z").c_str());
    EXPECT_EQ(model->rom_verdict, 5);
    EXPECT_FALSE(launcher_model_rom_has_fingerprint(model.get()));
}

// The accepted row has a digest that the image lacks, and the other row matches by CRC32 but is
// not accepted. So the report must name both: the dump that was found and the one that is
// required.
TEST(MediaIdentity, TheReportByteForByte) {
    test::TempDir dir;
    const fs::path image = dir / "wrong.nes";
    test::write_bytes(image, ines(4096, 5));
    const Digests d = digests_of(image);
    test::FakePort port("system = nes\ntitle = Lantern of Moss\nknown_dump = Lantern (USA) | " +
                        std::string(64, 'a') + " | | | 1\nknown_dump = Lantern (Beta) | | | " + d.crc32 +
                        " | 0 | Saves are lost.");
    Model model(port);
    launcher_model_set_rom(model.get(), image.c_str());
    char report[2048];
    int length = launcher_model_rom_report(model.get(), report, sizeof report);
    const std::string expected = "Lantern of Moss: Wrong ROM\nFile: " + image.string() +
                                 "\nSHA-256: " + d.sha256 + "\nSHA-1: " + d.sha1 + "\nCRC32: " + d.crc32 +
                                 "\nIdentified as: Lantern (Beta)\nRequired: Lantern (USA) (SHA-256 " +
                                 std::string(64, 'a') +
                                 ")\nThis is Lantern (Beta). Lantern of Moss needs Lantern (USA) (SHA-256 " +
                                 std::string(64, 'a') + "). Saves are lost.\n";
    EXPECT_EQ(report, expected);
    // The return value is the length without the closing null.
    EXPECT_EQ(length, static_cast<int>(expected.size()));
    // With a size of 0 there is no room even for the null, and the answer is 0.
    EXPECT_EQ(launcher_model_rom_report(model.get(), report, 0), 0);
}

// Tries paths on both sides of the limit and checks that a refusal leaves the former image and its
// verdict in place.
TEST(MediaIdentity, APathThatDoesNotFitIsRefusedWhole) {
    test::TempDir dir;
    const fs::path image = dir / "game.nes";
    test::write_bytes(image, ines(1024, 1));
    test::FakePort port("system = nes");
    Model model(port, image.c_str());
    ASSERT_STREQ(model->rom_path, image.c_str());
    // Continues below the image as if that were a folder, so no cut of this text past the image's
    // own name can be opened.
    std::string longer = image.string() + "/" + std::string(1024, 'x');
    // 1024 characters leave no room for the null. Had the path been cut and adopted, the verdict
    // would have become 6; it stays 2, from the image loaded at the start.
    launcher_model_set_rom(model.get(), longer.substr(0, 1024).c_str());
    EXPECT_STREQ(model->media_notice, "The game image path is too long.");
    EXPECT_STREQ(model->rom_path, image.c_str());
    EXPECT_EQ(model->rom_verdict, 2);
    launcher_model_set_rom(model.get(), longer.substr(0, 1023).c_str()); // fits: adopted, and unreadable
    EXPECT_EQ(model->rom_verdict, 6);
}

// Bytes this process has read through the system so far ("rchar" of /proc/self/io).
unsigned long long bytes_read_so_far() {
    // Each line is a name and a number. Reading this file counts as well, but adds only a few
    // bytes to the next result.
    std::istringstream io(test::read_text("/proc/self/io"));
    std::string key;
    unsigned long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    // Records a failure so that the 0 returned next is not mistaken for a measurement.
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

// Counts the bytes read while one image is chosen. Disc systems named by id or by system name must
// stay near zero; the cartridge shows that the counter would notice a full read.
TEST(MediaIdentity, ADiscImageIsMeasuredNotRead) {
    test::TempDir dir;
    // Sparse: 2 GiB and a sector that take no room on the disk, but would all be read by a whole-file read.
    const fs::path disc = dir / "disc.iso";
    test::write_bytes(disc, test::Bytes(16, 1));
    // The size is 2147485696, just above what a signed 32-bit number holds, so a size kept in one
    // would go wrong. The extra 2048 bytes vanish in the two decimals: 2048.00 MB, times 8 is
    // 16384 Mbit.
    fs::resize_file(disc, (2ull << 30) + 2048);
    const fs::path cartridge = dir / "game.gba";
    test::write_bytes(cartridge, pattern(1 << 20, 4));
    struct Case {
        const char* port;
        // Points at one of the two paths above, which outlive the table.
        const fs::path* image;
        bool disc;
        const char* size;
    };
    const Case cases[] = {
        {.port = "system = 3do", .image = &disc, .disc = true, .size = "2048.00 MB (16384 Mbit)"},
        {.port = "system_name = XBOX 360", .image = &disc, .disc = true, .size = "2048.00 MB (16384 Mbit)"},
        {.port = "system_name = SEGA CD", .image = &disc, .disc = true, .size = "2048.00 MB (16384 Mbit)"},
        {.port = "system = psx", .image = &disc, .disc = true, .size = "2048.00 MB (16384 Mbit)"},
        // The counter sees a cartridge read whole.
        {.port = "system = gba", .image = &cartridge, .disc = false, .size = "1.00 MB (8 Mbit)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        test::FakePort port(c.port);
        Model model(port);
        // Checks that the description chose the kind of media the case is about; without it a
        // wrong profile would fail later with a puzzling byte count.
        ASSERT_EQ(model->profile->media_kind == kMediaDisc, c.disc);
        const unsigned long long before = bytes_read_so_far();
        launcher_model_set_rom(model.get(), c.image->c_str());
        const unsigned long long read = bytes_read_so_far() - before;
        EXPECT_STREQ(model->rom_size_text, c.size);
        if (c.disc) {
            // Leaves room for a look at the start of the disc and for reading the counter itself.
            EXPECT_LT(read, 64u * 1024);
            EXPECT_EQ(model->disc_verdict, 1); // verified, here without a disc check of the port's
        } else {
            // 1 << 20 is the cartridge's full size.
            EXPECT_GE(read, 1u << 20);
        }
    }
}

// Runs the built probe as a separate program with a row that matches by CRC32 and is accepted. Its
// output is compared whole: verdict, headline and digests first, then the same report that the
// model writes.
TEST(MediaIdentity, TheProbeIdentifiesAsTheModelDoes) {
    test::TempDir dir;
    const fs::path image = dir / "game.nes";
    test::write_bytes(image, ines(4096, 12));
    const Digests d = digests_of(image);
    test::ProcessResult r =
        test::run_process({test::build_path("tests/launcher/launcher_probe").string(), "identify", "--title",
                           "Lantern", "--row", "Lantern (Beta) | | | " + d.crc32 + " | 1", image.string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "verdict=1\nheadline=ROM verified\nsha256=" + d.sha256 + "\nsha1=" + d.sha1 +
                         "\ncrc32=" + d.crc32 + "\nLantern: ROM verified\nFile: " + image.string() +
                         "\nSHA-256: " + d.sha256 + "\nSHA-1: " + d.sha1 + "\nCRC32: " + d.crc32 +
                         "\nIdentified as: Lantern (Beta)\nRequired: Lantern (Beta) (CRC32 " + d.crc32 +
                         ")\n");
}

// --- Sidecars, from a copy of this program in a folder of its own, so that "beside the executable" is a
// folder the test owns. The child runs one of the DISABLED_ tests below.

struct SidecarRun {
    // Stands before work and bin because they are built from it, and is destroyed after them.
    test::TempDir dir;
    fs::path work = dir / "work";
    fs::path bin = dir / "bin";
    SidecarRun() {
        fs::create_directories(work);
        fs::create_directories(bin);
        // /proc/self/exe is a link, so it is resolved to copy the program itself. The copy makes
        // bin the folder beside the executable for the child.
        fs::copy_file(fs::read_symlink("/proc/self/exe"), bin / "media_identity_tests");
    }
    // The child's standard output.
    std::string child(const std::string& test, const std::vector<std::string>& environment) {
        // Starts the copy with work as its current folder and just one test selected. Disabled
        // tests need the extra switch, and that is also what keeps an ordinary run from starting
        // them.
        test::ProcessResult r =
            test::run_process({(bin / "media_identity_tests").string(), "--gtest_also_run_disabled_tests",
                               "--gtest_filter=SidecarChild.DISABLED_" + test},
                              {work, environment});
        // A failed expectation in the child gives a nonzero exit code, so it fails the parent's
        // test too, with the child's output as the explanation.
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        return r.out;
    }
};

// Runs the commit once with the right digest and once with a wrong one. The remembered path must
// appear in the working folder and beside the executable, or in neither.
TEST(MediaSidecars, AVerifiedCartridgeIsRememberedInBothFolders) {
    SidecarRun run;
    const fs::path image = run.work / "game.nes";
    test::write_bytes(image, ines(2048, 6));
    const std::string sha = digests_of(image).sha256;
    // The child gets the bare name "game.nes", yet the files must hold the full path, since a
    // relative one would mean something else from another folder.
    run.child("Commit", {"IMAGE=game.nes", "SHA=" + sha});
    EXPECT_EQ(test::read_text(run.work / "rom.cfg"), image.string() + "\n");
    EXPECT_EQ(test::read_text(run.bin / "rom.cfg"), image.string() + "\n");

    // Without removing them, files left from the first run would hide what the second one does.
    fs::remove(run.work / "rom.cfg");
    fs::remove(run.bin / "rom.cfg");
    run.child("Commit", {"IMAGE=game.nes", "SHA=" + std::string(64, '0')}); // a fingerprint, not verified
    EXPECT_FALSE(fs::exists(run.work / "rom.cfg"));
    EXPECT_FALSE(fs::exists(run.bin / "rom.cfg"));
}

// The child has a disc set in a folder that does not exist, and a chosen image that does. As no
// disc of the set opens, disc.cfg falls back to the one line with the image.
TEST(MediaSidecars, ThreeDiscsThatDoNotOpenWriteTheImageLine) {
    SidecarRun run;
    test::write_bytes(run.work / "disc1.cue", test::Bytes{1});
    // Exists beforehand so that its removal can be observed.
    test::write_text(run.bin / "bios.cfg", "old\n");
    const std::string out = run.child("Setup", {});
    // The port hears the set, each disc by its own path, and the BIOS line ("" for none).
    EXPECT_NE(out.find("store_disc_setup /nowhere/disc1.cue|/nowhere/disc2.cue|/nowhere/disc3.cue|\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(test::read_text(run.work / "disc.cfg"), (run.work / "disc1.cue").string() + "\n");
    EXPECT_EQ(test::read_text(run.bin / "disc.cfg"), (run.work / "disc1.cue").string() + "\n");
    EXPECT_EQ(test::read_text(run.work / "rom.cfg"), (run.work / "disc1.cue").string() + "\n");
    EXPECT_FALSE(fs::exists(run.bin / "bios.cfg")); // an empty choice removes the file
}

// Checks nothing itself: the parent reads the files it leaves. Both variables must be set, because
// a string cannot be built from the null that getenv returns for a missing one.
TEST(SidecarChild, DISABLED_Commit) {
    test::FakePort port("system = nes\nexpected_sha256 = " + std::string(getenv("SHA")));
    Model model(port);
    launcher_model_set_rom(model.get(), getenv("IMAGE"));
    launcher_model_commit(model.get(), nullptr);
}

TEST(SidecarChild, DISABLED_Setup) {
    test::FakePort port("system = nes\nstore_setup = 1");
    Model model(port);
    // Built from the current folder, which the parent has set to work, so both sides know the same
    // path.
    std::string first = (fs::current_path() / "disc1.cue").string();
    launcher_model_set_rom(model.get(), first.c_str());
    // The set is written straight into the model, without the checks that setting a disc path
    // would make.
    model->disc_count = 3;
    for (int i = 0; i < 3; ++i)
        snprintf(model->disc_paths[i], sizeof model->disc_paths[i], "/nowhere/disc%d.cue", i + 1);
    lm_persist_setup_sidecars(model.get());
    // Standard output is the way back to the parent, which searches it for the store_disc_setup
    // line.
    for (const test::FakeCall& call : port.log.calls())
        printf("%s %s\n", call.slot.c_str(), call.arguments.c_str());
}

// Goes through one function's outcomes in turn: a folder that is missing, a path that is too long,
// a plain write, and an empty value.
TEST(MediaSidecars, AFailedWriteSaysSoAndAnOverlongPathIsSkipped) {
    test::TempDir dir;
    const std::string missing = (dir / "missing").string();
    test::Captured failed =
        test::captured([&] { lm_write_sidecar_in_dir(missing.c_str(), "rom.cfg", "/x.nes"); });
    // The message goes to standard error and ends with the system's own words for the error.
    EXPECT_EQ(failed.err, "[launcher] Could not save " + missing + "/rom.cfg: No such file or directory\n");
    // 1100 characters do not fit as a path. The write is skipped silently, unlike the failed one
    // above, which reports itself.
    const std::string deep = (dir / std::string(1100, 'd')).string();
    EXPECT_EQ(test::captured([&] { lm_write_sidecar_in_dir(deep.c_str(), "rom.cfg", "/x.nes"); }).err, "");
    lm_write_sidecar_in_dir(dir.path().c_str(), "rom.cfg", "/x.nes");
    EXPECT_EQ(test::read_text(dir / "rom.cfg"), "/x.nes\n");
    // A folder that already ends in a slash must lead to the same file, and the empty value
    // deletes that file instead of leaving an empty line in it.
    lm_write_sidecar_in_dir((dir.path().string() + "/").c_str(), "rom.cfg", "");
    EXPECT_FALSE(fs::exists(dir / "rom.cfg"));
}

// Covers both halves of finding a remembered image: reading the path out of a file, and working
// out where that file lies.
TEST(MediaSidecars, TheFirstLineIsReadWithoutItsLineEnd) {
    test::TempDir dir;
    const fs::path image = dir / "game.nes";
    test::write_bytes(image, test::Bytes{1, 2, 3});
    // Two bytes end the first line, and both have to go: a carriage return left on the path would
    // name a file that is not there. The second line is ignored.
    test::write_text(dir / "chosen.cfg", image.string() + "\r\n/second/line\n");
    char path[1024] = "";
    EXPECT_TRUE(lm_try_cached_rom_name((dir / "chosen.cfg").c_str(), path, sizeof path));
    EXPECT_EQ(path, image.string());
    // A remembered path is returned only if its file still exists.
    test::write_text(dir / "chosen.cfg", "/gone.nes\n");
    EXPECT_FALSE(lm_try_cached_rom_name((dir / "chosen.cfg").c_str(), path, sizeof path));
    char candidate[64];
    // A path with a drive letter is absolute and is not put behind the folder, on this platform
    // too.
    EXPECT_TRUE(lm_cache_candidate_path("/d", "C:\\games\\rom.cfg", candidate, sizeof candidate));
    EXPECT_STREQ(candidate, "C:\\games\\rom.cfg");
    // A bare name is joined to the folder with one slash between them.
    EXPECT_TRUE(lm_cache_candidate_path("/d", "rom.cfg", candidate, sizeof candidate));
    EXPECT_STREQ(candidate, "/d/rom.cfg");
    // An empty name gives no candidate at all, not the folder itself.
    EXPECT_FALSE(lm_cache_candidate_path("/d", "", candidate, sizeof candidate));
}

// --- Gate and launch states

TEST(MediaGate, EachRuleRefusesOnce) {
    // Shows the launch gate one fault at a time. For each case a new port and model are built, the
    // change is applied, and both the gate and the Play button are asked.
    test::TempDir dir;
    const auto [image, sha] = write_image(dir, "game.nes", 2048, 7);
    struct Case {
        const char* rule;
        std::string description;
        // Without an image the model is built with a null path.
        bool with_image;
        // Applied after the model is built, for states that a description does not set. It may be
        // empty, which is why it is tested before the call.
        std::function<void(LauncherModel*)> change;
        // False where a case leaves it out, so the cases that don't mention it expect a refusal.
        bool launches;
    };
    // The first case is the baseline that launches. The refusals differ from it in one respect
    // each, and several have a partner in which the same condition is met, so a gate that always
    // refuses would fail here.
    const Case cases[] = {
        {.rule = "nothing to verify", .with_image = true, .launches = true},
        {.rule = "verified", .description = "expected_sha256 = " + sha, .with_image = true, .launches = true},
        {.rule = "1 an image waits for preparation",
         .with_image = true,
         .change = [](LauncherModel* m) { m->rom_pending = 1; },
         .launches = false},
        {.rule = "6 no image", .with_image = false, .launches = false},
        {.rule = "7 no size",
         .with_image = true,
         .change = [](LauncherModel* m) { snprintf(m->rom_size_text, sizeof m->rom_size_text, "--"); },
         .launches = false},
        {.rule = "7 patching without a patch",
         .description = "rom_patch_offered = 1",
         .with_image = true,
         .change = [](LauncherModel* m) { m->rom_patch_enabled = 1; },
         .launches = false},
        {.rule = "8 a fingerprint the image fails",
         .description = "expected_sha256 = " + std::string(64, 'f'),
         .with_image = true,
         .launches = false},
        {.rule = "9 a preparation job runs",
         .with_image = true,
         .change = [](LauncherModel* m) { m->prep_running = 1; },
         .launches = false},
        {.rule = "2 a console key is missing", .description = "media_key = 1 | 0", .with_image = true},
        {.rule = "2 a console key is there",
         .description = "media_key = 1 | 1",
         .with_image = true,
         .launches = true},
        {.rule = "3 a required source without its image",
         .description =
             "rom_source = Game | " + image.string() + " | 1 | 1 | 1\nrom_source = Extra | | 1 | 0 | 0",
         .with_image = true},
        {.rule = "4 a required system file that is not there",
         .description = "system_file = keys | Keys | | 1 | 0",
         .with_image = true},
        {.rule = "4 a required system file that is there",
         .description = "system_file = keys | Keys | /keys.bin | 1 | 1",
         .with_image = true,
         .launches = true},
        {.rule = "9 a BIOS the check refuses",
         .description = "bios_required = 1\nbios_check = 0 | 0 | 0 | 0 | Not this console's BIOS.",
         .with_image = true,
         .change =
             [&](LauncherModel* m) {
                 m->host_owns_setup_files = 1; // no sidecar beside the test program
                 // The image serves as the BIOS file only because it exists; the answer of the
                 // described check decides whether it is taken.
                 launcher_model_set_bios_path(m, image.c_str());
             }},
        {.rule = "9 a BIOS the check takes",
         .description = "bios_required = 1\nbios_check = 1",
         .with_image = true,
         .change =
             [&](LauncherModel* m) {
                 m->host_owns_setup_files = 1; // no sidecar beside the test program
                 launcher_model_set_bios_path(m, image.c_str());
             },
         .launches = true},
        {.rule = "12 a peripheral slot not ready",
         .description = "peripheral = Slot | Empty, Card* | 0 | 0 | 0",
         .with_image = true},
        {.rule = "12 every peripheral slot ready",
         .description = "peripheral = Slot | Empty, Card* | 0 | 1 | 0",
         .with_image = true,
         .launches = true},
    };
    for (const Case& c : cases) {
        test::FakePort port("system = nes\n" + c.description);
        Model model(port, c.with_image ? image.c_str() : nullptr);
        if (c.change) c.change(model.get());
        EXPECT_EQ(launcher_model_can_launch(model.get()), c.launches) << c.rule;
        // Play must follow the gate exactly, or a press would start what the gate forbids.
        EXPECT_EQ(press_play(model.get()) != 0, c.launches) << c.rule;
    }
    EXPECT_FALSE(launcher_model_can_launch(nullptr));
}

// Follows launch_state through 1 requested, 2 announced and 3 started, and back to 0.
// launcher_model_launch_due moves it on, one step for each call.
TEST(MediaGate, LaunchStates) {
    test::FakePort port("system = nes");
    Model model(port);
    launcher_model_launch_request(model.get());
    launcher_model_launch_request(model.get());
    EXPECT_EQ(model->launch_state, 1);
    // The first call only announces the launch and answers false, which leaves the caller one turn
    // to show this before the launch blocks it.
    EXPECT_FALSE(launcher_model_launch_due(model.get()));
    EXPECT_EQ(model->launch_state, 2);
    launcher_model_launch_request(model.get()); // announced: a second press changes nothing
    EXPECT_EQ(model->launch_state, 2);
    // While an exit request of 2 stands, the launch waits in state 2 without being lost; clearing
    // the request lets it go on.
    model->exit_request = 2;
    EXPECT_FALSE(launcher_model_launch_due(model.get()));
    EXPECT_EQ(model->launch_state, 2);
    model->exit_request = 0;
    // True exactly once for a request: the next call finds state 3 and answers false, so the
    // launch is not started twice.
    EXPECT_TRUE(launcher_model_launch_due(model.get()));
    EXPECT_EQ(model->launch_state, 3);
    EXPECT_FALSE(launcher_model_launch_due(model.get()));
    launcher_model_launch_finish(model.get(), false);
    EXPECT_EQ(model->launch_state, 0);

    snprintf(model->media_notice, sizeof model->media_notice, "Disc missing.");
    // The same notice is revealed for two calls and then left alone, so it does not keep pulling
    // the page back to itself.
    EXPECT_TRUE(launcher_model_setup_error_reveal(model.get()));
    EXPECT_TRUE(launcher_model_setup_error_reveal(model.get()));
    EXPECT_FALSE(launcher_model_setup_error_reveal(model.get()));
    model->media_notice[0] = 0;
    // Asking while the notice is empty makes the model forget the old one; that lets the same text
    // count as new below.
    EXPECT_FALSE(launcher_model_setup_error_reveal(model.get()));
    snprintf(model->media_notice, sizeof model->media_notice, "Disc missing.");
    EXPECT_TRUE(launcher_model_setup_error_reveal(model.get())); // the same notice again is new again
}

// --- The patched-image cache

TEST(MediaPatch, TheCacheHoldsThePatchedImageUnderBothDigests) {
    // Prepares a patch once with success and checks the cached file against an independent result,
    // then lets three preparations fail, and last switches the patch off and removes it.
    test::TempDir dir;
    const fs::path image = dir / "game.nes", patch = dir / "fix.ips", cache = dir / "cache";
    fs::create_directories(cache);
    test::write_bytes(image, ines(16384, 8));
    test::run_script("tests/launcher/image_digests.py", {"ips", patch.string(), image.string()});
    // The script applies the patch as well, and its output is the reference for what the launcher
    // makes.
    test::run_script("tests/launcher/image_digests.py",
                     {"apply", image.string(), patch.string(), (dir / "reference.nes").string()});
    const Digests source = digests_of(image);
    std::istringstream sums(
        test::run_process({"sha1sum", (dir / "reference.nes").string(), patch.string()}).out);
    // sha1sum prints a digest and a file name on each line, so the word between the two digests is
    // skipped. This relies on paths without spaces.
    std::string reference_sha1, patch_sha1, ignored;
    sums >> reference_sha1 >> ignored >> patch_sha1;

    test::FakePort port("system = nes\nrom_patch_offered = 1\nrom_patch_cache_dir = " + cache.string() +
                        "\nexpected_sha256 = " + source.sha256);
    Model model(port, image.c_str());
    launcher_model_set_rom_patch(model.get(), patch.c_str());
    ASSERT_TRUE(launcher_model_prepare_rom_patch(model.get())) << model->rom_patch_status;
    // The name joins the SHA-1 of the source image and that of the patch, so another image or
    // another patch gets a file of its own.
    const fs::path expected = cache / (source.sha1 + "-" + patch_sha1 + ".nes");
    EXPECT_EQ(model->rom_patch_output, expected.string());
    // From here the launch uses the cached file, while the chosen image remains the source.
    EXPECT_STREQ(launcher_model_effective_rom_path(model.get()), expected.c_str());
    // The first 40 characters are the SHA-1. It covers the whole patched file with its header,
    // unlike the source digest in the name, which starts after it.
    EXPECT_EQ(test::run_process({"sha1sum", expected.string()}).out.substr(0, 40), reference_sha1);
    EXPECT_EQ(model->rom_patch_output_sha1, reference_sha1);
    EXPECT_STREQ(model->rom_patch_status, "Patch prepared and checksum-verified.");
    EXPECT_EQ(test::file_names(cache).size(), 1u); // no temporary file stays

    struct Refusal {
        const char* what;
        std::string description;
        const char* status;
    };
    // An ordinary file, so a folder below it cannot be created even by root.
    const fs::path not_a_folder = dir / "plain-file";
    test::write_text(not_a_folder, "");
    // Each description is added to one that would otherwise verify. In the last case the SHA-256
    // still matches but the CRC32 does not: every digest given must match before a patch may be
    // applied.
    const Refusal refusals[] = {
        {.what = "another release",
         .description = "rom_patch_expected_sha1 = " + std::string(40, '0') +
                        "\nrom_patch_cache_dir = " + (dir / "c1").string(),
         .status = "This executable was built for a different patch release."},
        // Root writes into read-only folders, so the cache that cannot be written is under a file.
        {.what = "a cache that cannot be written",
         .description = "rom_patch_cache_dir = " +
                        (getuid() == 0 ? (not_a_folder / "sub").string() : (dir / "ro").string()),
         .status = "Could not write the patched-ROM cache."},
        {.what = "an unverified source",
         .description = "rom_patch_cache_dir = " + (dir / "c3").string() + "\nexpected_crc32 = 00000000",
         .status = "The source ROM must verify before applying a patch."},
    };
    fs::create_directories(dir / "c1");
    fs::create_directories(dir / "ro");
    // Its owner may list and enter the folder but not write to it.
    chmod((dir / "ro").c_str(), 0500);
    fs::create_directories(dir / "c3");
    for (const Refusal& r : refusals) {
        // Image and patch are the ones that succeeded above, so a failure can only come from the
        // added description.
        test::FakePort refused("system = nes\nrom_patch_offered = 1\nexpected_sha256 = " + source.sha256 +
                               "\n" + r.description);
        Model m(refused, image.c_str());
        launcher_model_set_rom_patch(m.get(), patch.c_str());
        EXPECT_FALSE(launcher_model_prepare_rom_patch(m.get())) << r.what;
        EXPECT_STREQ(m->rom_patch_status, r.status) << r.what;
        EXPECT_STREQ(m->rom_patch_output, "") << r.what;
        // launch_play_now is reached only if Play accepts the press. Either may refuse, but the
        // unpatched image must not start in place of the patched one.
        EXPECT_FALSE(press_play(m.get()) && launch_play_now(m.get())) << r.what;
    }
    // A refused preparation leaves no file, finished or temporary, in its cache folder.
    for (const char* folder : {"c1", "ro", "c3"})
        EXPECT_TRUE(test::file_names(dir / folder).empty()) << folder;
    chmod((dir / "ro").c_str(), 0700);

    // Switching the patch off also drops the prepared output, so that the effective image can't
    // still be the patched one.
    launcher_model_toggle_rom_patch(model.get());
    EXPECT_EQ(model->rom_patch_enabled, 0);
    EXPECT_STREQ(model->rom_patch_output, "");
    launcher_model_clear_rom_patch(model.get());
    // With no patch file there is nothing to switch on, and the status says what is needed first.
    launcher_model_toggle_rom_patch(model.get());
    EXPECT_STREQ(model->rom_patch_status, "Select a patch file first.");
}

// Takes the offer in one model and declines it in another that has the same image.
TEST(MediaPatch, TheMsu1CopySitsBesideTheImageAndIsOfferedOnce) {
    test::TempDir dir;
    const fs::path image = dir / "game.sfc", patch = dir / "msu.ips";
    // 8192 is a multiple of 1024 and there is no iNES mark, so the digest covers the whole file.
    test::write_bytes(image, pattern(8192, 11));
    test::run_script("tests/launcher/image_digests.py", {"ips", patch.string(), image.string()});
    const Digests d = digests_of(image);
    test::FakePort port("system = nes\nmsu1_available = 1\nmsu1_patch_path = " + patch.string() +
                        "\nexpected_crc32 = " + d.crc32);
    Model model(port, image.c_str());
    ASSERT_TRUE(model->msu1_offered);
    launcher_model_apply_msu1_patch(model.get());
    // The copy's name has ".msu1" before its extension, and the copy becomes the chosen image
    // while the original stays on disk.
    EXPECT_EQ(model->rom_path, (dir / "game.msu1.sfc").string());
    EXPECT_TRUE(fs::exists(dir / "game.msu1.sfc"));
    EXPECT_FALSE(model->msu1_offered); // the patched copy no longer matches, and the offer was taken

    Model declined(port, image.c_str());
    launcher_model_skip_msu1_patch(declined.get());
    // Choosing the same image again would bring the offer back if declining were not remembered in
    // the model.
    launcher_model_set_rom(declined.get(), image.c_str());
    EXPECT_FALSE(declined->msu1_offered);
}

} // namespace
