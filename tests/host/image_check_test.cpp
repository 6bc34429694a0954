// The image check, against made-up descriptions of a translated build.
#include "host/run/cyc_host/image_check.h"

#include "host/game/cyc_host_extras.h"
#include "native/cyc_run.h"
#include "tests/host/program_fixture.h"
#include "tests/support/captured.h"
#include "util/fnv1a.h"
#include "util/text.h"

using test::InesImage;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// The whole of standard error for a refused header, newline included, since the tests compare for
// equality.
constexpr char kMetadataError[] =
    "Cartridge metadata differs from the compiled program; regenerate native code\n";

// The one program hash that the game hook at the end of the file accepts. While it is empty no
// image is accepted, since an empty optional equals no number.
std::optional<uint32_t> s_alternate_prg_hash;

// The description of a 32 KB + 8 KB cartridge with vertical mirroring, as a translator would hash it.
uint32_t cart_hash(uint32_t mapper, uint32_t nes2, uint32_t timing) {
    // Fifteen 32-bit words hashed as raw bytes, so their order and width are part of the result:
    // one word moved or resized would make every expected match fail.
    const uint32_t fields[] = {32768, 8192, 0, 0, 0, 0, mapper, 0, nes2, 0, 1, 0, 0, timing, 0};
    return fnv1a32({reinterpret_cast<const uint8_t*>(fields), sizeof fields});
}

// Only the 32 KB of program count. A change in the header leaves this hash alone and shows in
// cart_hash() instead.
uint32_t prg_hash(const test::Bytes& image) {
    return fnv1a32(std::span(image).subspan(test::kInesHeaderSize, 32768));
}

// Runs the image check inside the test process: check() writes an image, loads it against a given
// build description and keeps both the verdict and the captured output for the test to look at.
class ImageCheck : public ProgramTest {
protected:
    // Both are globals that outlive a test. Accepting an alternate image turns cyc_run_native off,
    // and the next test would start with it off.
    ~ImageCheck() override {
        s_alternate_prg_hash.reset();
        cyc_run_native = true;
    }

    // Returns what went to standard error.
    std::string check(const test::Bytes& image, const CompiledImage& compiled,
                      CycRegion region = kRegionNtsc) {
        const std::string path = folder / "image.nes";
        test::write_bytes(path, image);
        RunOptions options;
        // The options keep only a pointer, so path has to live until the load is done.
        options.image_path = path.c_str();
        options.headless = true; // or a refusal would wait in a message box
        options.machine.region = region;
        // The verdict is set inside the captured call, so accepted and output belong to the latest
        // check().
        output = test::captured([&] { accepted = load_checked_image(options, compiled).has_value(); });
        return output.err;
    }

    // Must be declared before build, whose initializer hashes it; members are initialized in the
    // order of their declaration.
    const test::Bytes original = InesImage{.vertical = true}.bytes();
    const CompiledImage build = {"game", prg_hash(original), cart_hash(0, 0, 0)};
    bool accepted = false;
    test::Captured output;
};

TEST_F(ImageCheck, HeaderMayDifferOnlyInKindAndInAFittingTiming) {
    // The same mirroring as the original, so a row differs from the build only in what it names.
    constexpr InesImage kInes = {.vertical = true};
    const auto nes2 = [](unsigned timing) {
        return InesImage{.vertical = true, .nes2 = true, .timing = timing};
    };
    // Timing 0 is NTSC, 1 PAL and 2 both. An iNES header states no timing, so an iNES image for an
    // iNES build passes in any region, but a build with NES 2.0 timing must still fit the region
    // of the run. Either side may be multi-region. For mapper 71 the kind of header has to agree
    // as well.
    const struct {
        const char* what;
        InesImage image;
        uint32_t compiled;
        CycRegion region;
        bool accepted;
    } cases[] = {
        {"the very image", kInes, cart_hash(0, 0, 0), kRegionNtsc, true},
        {"iNES passes in any region", kInes, cart_hash(0, 0, 0), kRegionPal, true},
        {"NES 2.0 for iNES", nes2(0), cart_hash(0, 0, 0), kRegionNtsc, true},
        {"iNES for NES 2.0", kInes, cart_hash(0, 1, 0), kRegionNtsc, true},
        {"multi-region image", nes2(2), cart_hash(0, 1, 1), kRegionPal, true},
        {"multi-region build", nes2(0), cart_hash(0, 1, 2), kRegionNtsc, true},
        {"PAL throughout", nes2(1), cart_hash(0, 1, 1), kRegionPal, true},
        {"NTSC image run as PAL", nes2(0), cart_hash(0, 0, 0), kRegionPal, false},
        {"PAL image run as NTSC", nes2(1), cart_hash(0, 0, 0), kRegionNtsc, false},
        {"NTSC build run as PAL", kInes, cart_hash(0, 1, 0), kRegionPal, false},
        {"PAL build run as NTSC", kInes, cart_hash(0, 1, 1), kRegionNtsc, false},
        {"other mirroring", {}, cart_hash(0, 0, 0), kRegionNtsc, false},
        {"other board", {.mapper = 3, .vertical = true}, cart_hash(0, 0, 0), kRegionNtsc, false},
        {"Camerica, same kind", {.mapper = 71, .vertical = true}, cart_hash(71, 0, 0), kRegionNtsc, true},
        {"Camerica, other kind", {.mapper = 71, .vertical = true}, cart_hash(71, 1, 0), kRegionNtsc, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // The program hash is that of the original in every row, so a refusal can only come from
        // the header.
        const CompiledImage compiled = {"game", build.prg_hash, row.compiled};
        // An accepted image prints nothing at all on standard error.
        EXPECT_EQ(check(row.image.bytes(), compiled, row.region), row.accepted ? "" : kMetadataError);
        EXPECT_EQ(accepted, row.accepted);
        // What the launcher asks of the file before it calls it verified, with nothing loaded.
        EXPECT_EQ(cyc_image_file_fit(row.image.bytes(), row.region, compiled),
                  row.accepted ? ImageFit::kPlays : ImageFit::kOtherCartridge);
    }
}

// The launcher's question has the run's answers, each with the words of the run's message box.
TEST_F(ImageCheck, TheFileAsTheLauncherAsksAboutIt) {
    test::Bytes changed = original;
    // Flips one bit in the last program byte, the furthest that the hash must reach; the header
    // stays the same.
    changed[test::kInesHeaderSize + 32767] ^= 1;
    const test::Bytes other = InesImage{.mapper = 3}.with_code({0xEA});
    s_alternate_prg_hash = prg_hash(other);
    // A build without a name has nothing translated and plays any readable image, whatever its
    // hashes. Fifteen bytes are one short of an iNES header. The image the game accepts has
    // another mapper than the build, and still gets kInterpreted and not kOtherCartridge.
    const struct {
        const char* what;
        test::Bytes bytes;
        CompiledImage compiled;
        ImageFit fit;
        const char* advice;
    } cases[] = {
        {"the very image", original, build, ImageFit::kPlays, nullptr},
        {"nothing translated", changed, {nullptr, 0, 0}, ImageFit::kPlays, nullptr},
        {"another program", changed, build, ImageFit::kOtherProgram,
         "This build plays only its own cartridge."},
        {"one the game accepts", other, build, ImageFit::kInterpreted, nullptr},
        {"another header", InesImage{}.bytes(), build, ImageFit::kOtherCartridge,
         "The ROM cartridge metadata differs from this build."},
        {"not an image", test::Bytes(original.begin(), original.begin() + 15), build, ImageFit::kUnreadable,
         "Cannot read the selected ROM"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const ImageFit fit = cyc_image_file_fit(row.bytes, kRegionNtsc, row.compiled);
        EXPECT_EQ(fit, row.fit);
        // No advice means that the image can be run, translated or interpreted, and there is
        // nothing to explain.
        if (row.advice) {
            ASSERT_NE(cyc_image_fit_advice(fit), nullptr);
            EXPECT_THAT(cyc_image_fit_advice(fit), StartsWith(row.advice));
        } else {
            EXPECT_EQ(cyc_image_fit_advice(fit), nullptr);
        }
    }
    EXPECT_TRUE(cyc_run_native) << "asking changes nothing of the run";
}

TEST_F(ImageCheck, ChangedProgramByteIsRefusedUnlessNothingWasTranslated) {
    test::Bytes changed = original;
    changed[test::kInesHeaderSize + 32767] ^= 1;
    // The message gives the hash of the build first and that of the image second.
    EXPECT_EQ(check(changed, build),
              text_format("this build plays only its own cartridge (program %08X, this image %08X); "
                          "neszorvat-interp runs other images\n",
                          build.prg_hash, prg_hash(changed)));
    EXPECT_FALSE(accepted);

    // The very bytes refused above pass in silence once the build description is empty.
    EXPECT_EQ(check(changed, {nullptr, 0, 0}), "");
    EXPECT_TRUE(accepted);
}

TEST_F(ImageCheck, GameMayAcceptAnotherImageOnTheInterpreter) {
    // Differs in board and in program, so acceptance by the game also has to override the
    // comparison of the headers.
    const test::Bytes other = InesImage{.mapper = 3}.with_code({0xEA});
    s_alternate_prg_hash = prg_hash(other);
    EXPECT_EQ(check(other, build), text_format("accepted image %08X is not the image this build compiled; "
                                               "running on the cycle-accurate interpreter\n",
                                               prg_hash(other)));
    EXPECT_TRUE(accepted);
    // Loading switches the whole run to the interpreter, which merely asking about the file does
    // not.
    EXPECT_FALSE(cyc_run_native);
    // The path report goes to standard output, apart from the notice on standard error.
    EXPECT_EQ(
        output.out,
        text_format("[path] fallback alternate image %08X (compiled %08X): the whole run is interpreted\n",
                    prg_hash(other), build.prg_hash));
}

TEST_F(ImageCheck, UnusableFileIsRefusedWithTheReason) {
    // One byte less than the header needs; the next file has a whole header but one byte less than
    // it announces.
    test::write_bytes(folder / "short.nes", std::span(original).first(15));
    test::write_bytes(folder / "cut.nes", std::span(original).first(original.size() - 1));
    test::write_bytes(folder / "board.nes", InesImage{.mapper = 255}.bytes());
    // The dot is the folder itself, a path that exists but is no file to read.
    for (const std::string name : {"missing.nes", ".", "short.nes", "cut.nes", "board.nes"}) {
        const test::ProcessResult result = run(name + " --headless");
        EXPECT_EQ(result.exit_code, 2) << name;
        // The name is followed by a reason, which differs with the failure; two of the reasons are
        // looked at below.
        EXPECT_THAT(result.err, StartsWith("cannot load selected ROM (invalid or unsupported cartridge)\n  " +
                                           name + ": "));
    }
    EXPECT_THAT(run("missing.nes").err, HasSubstr("No such file"));
    EXPECT_THAT(run("board.nes").err, HasSubstr("255"));
}

} // namespace

// Stands outside the unnamed namespace because the image check calls it by its external name. The
// tests steer the answer through s_alternate_prg_hash.
bool cyc_game_image_accepted(uint32_t prg_hash) {
    return prg_hash == s_alternate_prg_hash;
}
