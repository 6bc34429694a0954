// The picture as the window run shows it, read back from real windows on Mesa's OpenGL: shader presets
// against SDL's copy, refused presets, the crosshair over a shader's picture, and SDL's software path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/output/png_writer.h"
#include "tests/support/files.h"
#include "tests/support/png_image.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace {

// One source holds both stages, and a define of VERTEX or FRAGMENT picks one for each compilation.
// Positions from 0 to 1 are stretched to OpenGL's -1 to 1, and the fragment stage returns the
// texel as it is, so the picture must come out unchanged.
const char* const kIdentity = R"(#version 330 core
#ifdef VERTEX
in vec2 VertexCoord;
in vec2 TexCoord;
out vec2 uv;
void main() { gl_Position = vec4(VertexCoord * 2.0 - 1.0, 0.0, 1.0); uv = TexCoord; }
#endif
#ifdef FRAGMENT
uniform sampler2D Texture;
in vec2 uv;
out vec4 colour;
void main() { colour = texture(Texture, uv); }
#endif
)";

// No "#version": it must compile as 1.30, with the stage define after that line.
const char* const kInvertingWithoutVersion = R"(#ifdef VERTEX
in vec2 VertexCoord;
in vec2 TexCoord;
out vec2 uv;
void main() { gl_Position = vec4(VertexCoord * 2.0 - 1.0, 0.0, 1.0); uv = TexCoord; }
#endif
#ifdef FRAGMENT
uniform sampler2D Texture;
uniform vec2 OutputSize;
in vec2 uv;
void main() { gl_FragColor = vec4(vec3(1.0) - texture(Texture, uv).rgb, 1.0); }
#endif
)";

// The fallback line; the reason follows it.
const std::string kUnavailable = "[Video shader] unavailable; using standard SDL output: ";

class Presentation : public testing::Test {
protected:
    // Each test starts with its own folder holding the picture and the two shaders; further
    // presets are written by the tests that need them.
    Presentation() {
        // A picture whose every pixel differs from its neighbours.
        test::Picture in{256, 240, std::vector<uint32_t>(256 * 240)};
        // Red grows by 7 per column, green by 5 per row and blue by 1 along both, each modulo 256.
        // Pixel (100, 50) is red 188, green 250, blue 150. A shift, flip or swap of channels
        // therefore shows in the comparison.
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 256; ++x)
                in.pixels[y * 256 + x] =
                    0xFF000000u | ((7 * x) & 255) << 16 | ((5 * y) & 255) << 8 | ((x + y) & 255);
        picture = in;
        write_png(folder / "in.png", in);
        test::write_text(folder / "id.glsl", kIdentity);
        test::write_text(folder / "inv.glsl", kInvertingWithoutVersion);
    }

    static void write_png(const std::filesystem::path& path, const test::Picture& p);

    struct Shown {
        test::ProcessResult run;
        test::Picture picture;
    };
    // Runs present_probe in the test's folder, so a bare name such as "id.glsl" is enough. `extra`
    // goes behind the four fixed arguments, where the probe looks for --aim.
    Shown probe(const std::string& preset, const std::string& scale = "3",
                std::vector<std::string> extra = {}, std::vector<std::string> environment = {}) {
        std::vector<std::string> command = {test::build_path("tests/window/present_probe").string(),
                                            (folder / "in.png").string(), scale, preset,
                                            (folder / "out.png").string()};
        command.insert(command.end(), extra.begin(), extra.end());
        Shown shown{test::run_process(command, {folder.path(), environment}), {}};
        EXPECT_EQ(shown.run.exit_code, 0) << shown.run.err;
        // Read after a success alone: out.png could still be the result of an earlier probe in the
        // same test. After a failure the picture stays empty.
        if (shown.run.exit_code == 0) shown.picture = test::read_png(folder / "out.png");
        return shown;
    }
    // The picture scaled by k with nearest neighbours.
    test::Picture upscaled(int k) const {
        test::Picture out{picture.width * k, picture.height * k, {}};
        out.pixels.resize(size_t(out.width) * out.height);
        // Integer division picks the source pixel: at k = 3, columns 300 to 302 show column 100.
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                out.pixels[size_t(y) * out.width + x] = picture.at(x / k, y / k);
        return out;
    }
    // Compares colours and leaves alpha out, since what a window's alpha holds is not part of the
    // picture.
    static bool same(const test::Picture& a, const test::Picture& b) {
        // Has to come first, as the loop uses one index for both pixel arrays.
        if (a.width != b.width || a.height != b.height) return false;
        for (size_t i = 0; i < a.pixels.size(); ++i)
            if ((a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF)) return false;
        return true;
    }

    test::TempDir folder;
    test::Picture picture;
};

// Returns nothing because ASSERT_EQ needs a void function, which is also why the constructor
// cannot hold the check itself. A failure leaves this function but not its caller.
void Presentation::write_png(const std::filesystem::path& path, const test::Picture& p) {
    ASSERT_EQ(zp_png_write_argb(path.c_str(), p.pixels.data(), p.width, p.height, p.width), 0);
}

TEST_F(Presentation, IdentityShadersEqualTheSdlCopyAndANearestUpscale) {
    REQUIRE_DISPLAY();
    // Mixes a comment, blank lines, quotes, indentation and a CR LF line end, which the preset
    // reader has to accept together.
    test::write_text(folder / "id.glslp",
                     "# one pass\nshaders = \"1\"\n\nshader0 = id.glsl\nfilter_linear0 = false\n"
                     "wrap_mode0 = clamp_to_edge\r\nscale_type0 = viewport\n  scale0 = 1.0\n");
    // Drawn without a shader. It is compared with the computed upscale first, so that it can then
    // serve as the reference for both shaders.
    const Shown sdl = probe("-");
    EXPECT_NE(sdl.run.out.find("renderer=opengl gl="), std::string::npos) << sdl.run.out;
    EXPECT_NE(sdl.run.out.find("shader=none"), std::string::npos) << sdl.run.out;
    EXPECT_TRUE(same(sdl.picture, upscaled(3)));
    for (const char* preset : {"id.glsl", "id.glslp"}) {
        const Shown shaded = probe(preset);
        EXPECT_NE(shaded.run.out.find("shader=drawn"), std::string::npos) << preset << ": " << shaded.run.out;
        // A preset that was accepted prints nothing, neither the fallback line nor a compiler's
        // message.
        EXPECT_EQ(shaded.run.err, "") << preset;
        EXPECT_TRUE(same(shaded.picture, sdl.picture)) << preset;
    }
}

// The largest difference of one colour channel between two pictures of one size; 256 for other sizes.
int largest_difference(const test::Picture& a, const test::Picture& b) {
    // One more than two channel values can differ by, so a wrong size fails whatever tolerance the
    // caller allows.
    if (a.width != b.width || a.height != b.height) return 256;
    int largest = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift : {0, 8, 16})
            largest = std::max(largest,
                               std::abs(int(a.pixels[i] >> shift & 255) - int(b.pixels[i] >> shift & 255)));
    return largest;
}

// The presets the program ships, from the build's copy: each fills the window. Sharp bilinear at a whole
// scale is the nearest-neighbour picture; scanlines keep each row's middle and darken its edges by the
// weight the preset states, 1 - 0.4 x (4 x d x d) at a distance d from the middle.
TEST_F(Presentation, TheShippedPresetsDrawTheWholeWindow) {
    REQUIRE_DISPLAY();
    const std::string shaders = test::build_path("assets/shaders").string();
    for (const char* scale : {"2", "3"}) {
        const int k = std::atoi(scale);
        const Shown sharp = probe(shaders + "/sharp-bilinear.glsl", scale);
        EXPECT_NE(sharp.run.out.find("shader=drawn"), std::string::npos) << sharp.run.out << sharp.run.err;
        // A difference of 1 is allowed for rounding in the shader's arithmetic.
        EXPECT_LE(largest_difference(sharp.picture, upscaled(k)), 1) << "sharp bilinear at " << k;
        // With PRESENT_SHOTS set to a folder, the pictures are kept there for looking at; the
        // checks stay the same.
        if (const char* keep = std::getenv("PRESENT_SHOTS"))
            write_png(std::filesystem::path(keep) / ("sharp-bilinear-" + std::string(scale) + ".png"),
                      sharp.picture);

        const Shown lines = probe(shaders + "/scanlines.glsl", scale);
        EXPECT_NE(lines.run.out.find("shader=drawn"), std::string::npos) << lines.run.out << lines.run.err;
        // Asserted, because the expected picture below is worked out for exactly this size.
        ASSERT_EQ(lines.picture.width, 256 * k);
        ASSERT_EQ(lines.picture.height, 240 * k);
        test::Picture expected = upscaled(k);
        for (int y = 0; y < expected.height; ++y) {
            // The distance of the row's centre from the middle of its picture row, in picture
            // rows. At scale 3 the three rows give -1/3, 0 and 1/3, so the weights are about 0.82,
            // 1 and 0.82. At scale 2 both rows lie 0.25 away and get 0.9.
            const double d = (y % k + 0.5) / k - 0.5;
            const double weight = 1 - 0.4 * 4 * d * d;
            for (int x = 0; x < expected.width; ++x) {
                // A reference into the picture. The new value is collected in `out`, because the
                // old one is still needed until the third channel is done.
                uint32_t& p = expected.pixels[size_t(y) * expected.width + x];
                uint32_t out = 0xFF000000u;
                for (int shift : {0, 8, 16})
                    out |= uint32_t(std::lround((p >> shift & 255) * weight)) << shift;
                p = out;
            }
        }
        EXPECT_LE(largest_difference(lines.picture, expected), 1) << "scanlines at " << k;
        if (const char* keep = std::getenv("PRESENT_SHOTS"))
            write_png(std::filesystem::path(keep) / ("scanlines-" + std::string(scale) + ".png"),
                      lines.picture);
    }
    if (const char* keep = std::getenv("PRESENT_SHOTS"))
        write_png(std::filesystem::path(keep) / "none-3.png", upscaled(3));
}

TEST_F(Presentation, AShaderWithoutVersionCompilesAs130AndDrawsUnderTheCrosshair) {
    REQUIRE_DISPLAY();
    const Shown inverted = probe("inv.glsl");
    ASSERT_NE(inverted.run.out.find("shader=drawn"), std::string::npos)
        << inverted.run.out << inverted.run.err;
    const test::Picture plain = upscaled(3);
    bool complement = true;
    // Flipping the bits of a channel equals 255 minus it, which is what the shader computes: 188
    // becomes 67. The loop ends at the first pixel that does not match.
    for (size_t i = 0; i < plain.pixels.size() && complement; ++i)
        complement = (inverted.picture.pixels[i] & 0xFFFFFF) == (~plain.pixels[i] & 0xFFFFFF);
    EXPECT_TRUE(complement);

    // The crosshair is drawn after the shader: black bars and white lines around (100, 50).
    const Shown aimed = probe("inv.glsl", "3", {"--aim", "100,50"});
    // Reads the middle of the 3 x 3 block that a picture pixel covers: (100, 50) is window pixel
    // (301, 151).
    auto at = [&](int x, int y) { return aimed.picture.at(x * 3 + 1, y * 3 + 1) & 0xFFFFFF; };
    // The white lines reach 4 pixels from the centre, and the black shows beside them and at
    // distance 5. Had the crosshair gone through the inverting shader, the two colours would be
    // swapped.
    EXPECT_EQ(at(100, 50), 0xFFFFFFu);
    EXPECT_EQ(at(96, 50), 0xFFFFFFu);
    EXPECT_EQ(at(100, 46), 0xFFFFFFu);
    EXPECT_EQ(at(95, 50), 0u);
    EXPECT_EQ(at(101, 51), 0u);
    EXPECT_EQ(at(100, 55), 0u);
    // Just outside the crosshair, the shader's inverted picture has to be untouched.
    EXPECT_EQ(at(106, 50), ~picture.at(106, 50) & 0xFFFFFF);
    EXPECT_EQ(at(102, 52), ~picture.at(102, 52) & 0xFFFFFF);
}

TEST_F(Presentation, RefusedPresetsGiveTheSdlPictureAndSaySoOnce) {
    REQUIRE_DISPLAY();
    // Accepted as it stands, so a preset made of this and one more line is refused for that line.
    const std::string good = "shaders = 1\nshader0 = id.glsl\n";
    // Names a second pass although the count says 1; two.glslp below does the reverse and promises
    // a pass it does not name.
    test::write_text(folder / "extra.glslp", good + "shader1 = id.glsl\n");
    test::write_text(folder / "scale.glslp", good + "scale0 = 2\n");
    test::write_text(folder / "two.glslp", "shaders = 2\nshader0 = id.glsl\n");
    test::write_text(folder / "empty.glslp", "shaders = 1\nshader0 = \"\"\n");
    test::write_text(folder / "nokey.glslp", good + "just words\n");
    test::write_text(folder / "other.txt", kIdentity);
    // The bad line stands in the fragment stage alone, so the file is read without trouble and
    // fails when it is compiled.
    test::write_text(folder / "broken.glsl", std::string(kIdentity) + "#ifdef FRAGMENT\nnot glsl\n#endif\n");
    std::string big = kIdentity;
    // One byte over the largest size accepted, 131072. The padding is line breaks, which mean
    // nothing to GLSL, so size is the sole difference from fits.glsl.
    big.resize(131073, '\n');
    test::write_text(folder / "big.glsl", big);
    std::string fits = kIdentity;
    fits.resize(131072, '\n');
    test::write_text(folder / "fits.glsl", fits);

    const test::Picture plain = upscaled(3);
    for (const char* preset : {"extra.glslp", "scale.glslp", "two.glslp", "empty.glslp", "nokey.glslp",
                               "other.txt", "big.glsl", "missing.glsl", "broken.glsl"}) {
        const Shown shown = probe(preset);
        EXPECT_NE(shown.run.out.find("shader=unavailable"), std::string::npos) << preset;
        // The line names the preset first, then why it was refused.
        const size_t first = shown.run.err.find(kUnavailable + preset);
        EXPECT_NE(first, std::string::npos) << preset << ": " << shown.run.err;
        // Looks for a second fallback line behind the first. If there was no first, npos + 1 wraps
        // to 0 and the whole output is searched.
        EXPECT_EQ(shown.run.err.find(kUnavailable, first + 1), std::string::npos) << preset;
        EXPECT_TRUE(same(shown.picture, plain)) << preset;
    }
    // A shader that fails to compile prints the compiler's message as well as the fallback line.
    EXPECT_NE(probe("broken.glsl").run.err.find("[Video shader] compile: "), std::string::npos);
    // The counterpart of big.glsl: exactly at the limit and still drawn.
    EXPECT_NE(probe("fits.glsl").run.out.find("shader=drawn"), std::string::npos);
}

TEST_F(Presentation, SdlsDummyDriverTakesTheSoftwarePath) {
    // Needs no display, so there is no REQUIRE_DISPLAY here. The probe still asks for OpenGL
    // because a shader is given, yet ends up with the software renderer.
    const Shown shown = probe("id.glsl", "2", {}, {"SDL_VIDEODRIVER=dummy"});
    EXPECT_NE(shown.run.out.find("renderer=software gl=none shader=unavailable"), std::string::npos)
        << shown.run.out;
    // Compared whole, so nothing else may be printed. The reason follows the prefix directly,
    // without a preset's name, because the renderer is what rules the shader out.
    EXPECT_EQ(shown.run.err, kUnavailable + "SDL's renderer is software, not opengl\n");
    EXPECT_TRUE(same(shown.picture, upscaled(2)));
}

} // namespace
