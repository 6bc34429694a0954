// Emoji sequences in UTF-8, the flag sheet, and emoji in launcher text.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "launcher/services/zorvat_emoji.h"
#include "launcher/services/zorvat_emoji_text.h"
#include "tests/support/captured.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/random_data.h"
#include "tests/support/test_data.h"

namespace {

// Picks the length by range alone, so a surrogate or a number past U+10FFFF would be encoded as
// well; callers skip such values themselves. U+00E9 takes the two-byte branch and gives C3 A9.
std::string utf8(uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        // The shift binds tighter than the bitwise or, so the lead is 0xC0 | (cp >> 6).
        out += char(0xC0 | cp >> 6);
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | cp >> 12);
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        // U+1F600 gives F0 9F 98 80: nothing is left above bit 18, then 0x1F, 0x18 and 0 go into
        // the three continuation bytes.
        out += char(0xF0 | cp >> 18);
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return out;
}

// The byte offsets the tests expect are sums of these encoded lengths, one to four bytes for each
// code point.
std::string text_of(std::initializer_list<uint32_t> code_points) {
    std::string out;
    for (uint32_t cp : code_points)
        out += utf8(cp);
    return out;
}

// The bytes are walked as unsigned char, because a signed one of 0x80 or more would give a
// negative index into the digits.
std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes)
        out += {digits[c >> 4], digits[c & 15]};
    return out;
}

// The bytes travel as hex, so broken UTF-8 reaches the probe unchanged as a plain argument. A
// failing exit is recorded with the probe's error text, and the output is still returned for the
// caller to compare.
std::string probe_scan(const std::string& bytes) {
    test::ProcessResult run = test::run_process(
        {test::build_path("tests/launcher/launcher_probe").string(), "emoji-scan", hex(bytes)});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return run.out;
}

// The regional indicators are 26 code points in a row, so a letter is RI_A plus its place in the
// alphabet, and RI_A + 25 stands for Z.
constexpr uint32_t FE0F = 0xFE0F, ZWJ = 0x200D, KEYCAP = 0x20E3, RI_A = 0x1F1E6;

TEST(EmojiScan, FindsTheSequencesOfTheText) {
    struct Case {
        const char* what;
        std::string text;
        const char* found; // "offset length" lines
    };
    // Offsets and lengths count bytes, not characters. The family is three people of 4 bytes and
    // two joiners of 3, 18 in all; the tag flag is seven code points of 4 bytes, 28. A joiner or
    // tag run that leads nowhere is left out, so only the 4 bytes of the base remain.
    const Case cases[] = {
        {"a smile between letters", text_of({'a', 0x1F600, 'b'}), "1 4\n"},
        {"a family of three", text_of({0x1F468, ZWJ, 0x1F469, ZWJ, 0x1F467}), "0 18\n"},
        {"a joiner before a letter", text_of({0x1F468, ZWJ, 'x'}), "0 4\n"},
        {"a heart without its selector", text_of({0x2764}), ""},
        {"a heart with its selector", text_of({0x2764, FE0F}), "0 6\n"},
        {"a finger with selector and tone", text_of({0x261D, FE0F, 0x1F3FD}), "0 10\n"},
        {"a finger with a tone only", text_of({0x261D, 0x1F3FD}), "3 4\n"},
        {"two tones", text_of({0x1F3FB, 0x1F3FC}), "0 4\n4 4\n"},
        {"a keycap", text_of({'1', KEYCAP}), "0 4\n"},
        {"a keycap with selector", text_of({'1', FE0F, KEYCAP}), "0 7\n"},
        {"a digit with a selector only", text_of({'1', FE0F}), ""},
        {"three regional indicators", text_of({RI_A, RI_A + 1, RI_A + 2}), "0 8\n8 4\n"},
        {"a tag flag", text_of({0x1F3F4, 0xE0067, 0xE0062, 0xE0065, 0xE006E, 0xE0067, 0xE007F}), "0 28\n"},
        {"a tag run without its end", text_of({0x1F3F4, 0xE0067, 0xE0062, 0xE0065, 0xE006E, 0xE0067}),
         "0 4\n"},
        {"a broken lead byte before a smile", std::string("\xF0\x9F") + text_of({0x1F600}), "2 4\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(probe_scan(c.text), c.found) << c.what;

    // The text is 6 bytes long, so a scan from 5 has only the 'b' left and finds nothing. The null
    // text is refused although its length says 3.
    std::string smile = text_of({'a', 0x1F600, 'b'});
    size_t offset, length;
    EXPECT_EQ(zorvat_emoji_scan(smile.data(), smile.size(), 5, &offset, &length), 0);
    EXPECT_EQ(zorvat_emoji_scan(nullptr, 3, 0, &offset, &length), 0);
}

// Compares the scanner with tables that a script prints as lines of kind, first and last, the
// bounds in hex and both inclusive. A code point in neither set is expected to be no emoji at all.
TEST(EmojiScan, ClassifiesEveryCodePointAsTheTablesSay) {
    std::set<uint32_t> by_default, with_selector;
    std::istringstream lines(test::run_script("tests/launcher/emoji_tables.py"));
    std::string kind, first, last;
    while (lines >> kind >> first >> last)
        for (uint32_t cp = std::stoul(first, nullptr, 16); cp <= std::stoul(last, nullptr, 16); ++cp)
            (kind == "default" ? by_default : with_selector).insert(cp);
    // An empty output of the script stops the test here; otherwise it would show up as ten
    // misleading complaints about single code points.
    ASSERT_FALSE(by_default.empty());
    ASSERT_FALSE(with_selector.empty());
    // Counts the failures so that the loop ends after ten, rather than printing a line for
    // thousands of code points.
    int wrong = 0;
    for (uint32_t cp = 1; cp < 0x20000 && wrong < 10; ++cp) {
        // Surrogates are not characters, and UTF-8 has no valid form for them.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        // Regional indicators and keycap bases follow rules of their own: a digit with only a
        // selector is no emoji, for example. The comparison of bare and selected forms below would
        // not fit them.
        if ((cp >= RI_A && cp <= RI_A + 25) || cp == '#' || cp == '*' || (cp >= '0' && cp <= '9')) continue;
        std::string alone = utf8(cp), selected = alone + utf8(FE0F);
        // The pointer points into the string passed in, so it may only be used while alone and
        // selected live, as in the two calls below.
        auto bytes = [](const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); };
        size_t bare = scan_element(bytes(alone), alone.size(), 0);
        size_t with = scan_element(bytes(selected), selected.size(), 0);
        // U+1F600 is taken whole both ways, 4 and 7 bytes; U+2764 gives 0 bare and 6 with the
        // selector; a letter gives 0 twice. A partial match, such as 4 of the 7 bytes, makes all
        // three flags false and so counts as wrong whatever the tables say.
        bool is_default = bare == alone.size() && with == selected.size();
        bool is_selector = bare == 0 && with == selected.size();
        bool is_none = bare == 0 && with == 0;
        bool expected_default = by_default.count(cp) != 0, expected_selector = with_selector.count(cp) != 0;
        if (is_default != expected_default || is_selector != expected_selector ||
            is_none != (!expected_default && !expected_selector)) {
            ADD_FAILURE() << std::hex << "U+" << cp << " classified wrongly";
            ++wrong;
        }
    }
}

// Pins down what the decoder does with malformed input. What it cannot decode becomes U+FFFD with
// a length of one, so a caller stepping by the length moves on by a single byte and can pick up a
// good sequence right after it.
TEST(EmojiScan, DecodesLeniently) {
    struct Case {
        std::string bytes;
        uint32_t value;
        size_t length;
    };
    const Case cases[] = {
        {"\xC3\xA9", 0xE9, 2},
        {"\xF7\xBF\xBF\xBF", 0x1FFFFF, 4},   // past U+10FFFF, as the lead allows
        {"\xC0\x80", 0, 2},                  // overlong, not rejected
        {"\xE2\x82", 0xFFFD, 1},             // cut off
        {"\x80", 0xFFFD, 1},                 // stray continuation
        {"\xF8\x88\x80\x80\x80", 0xFFFD, 1}, // no such lead
    };
    for (const Case& c : cases) {
        size_t length;
        EXPECT_EQ(utf8_decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), &length),
                  c.value)
            << hex(c.bytes);
        EXPECT_EQ(length, c.length) << hex(c.bytes);
    }
}

// --- Flag sheets

struct Sheet {
    // A sheet is a grid of 26 x 26 cells, the row being the first letter of the country code and
    // the column the second. 520 x 390 pixels make cells of 20 x 15.
    int width, height;
    // Four bytes a pixel, rows from the top without padding. All zeros means fully clear, so a
    // cell that was not painted counts as a flag the sheet does not have.
    std::vector<uint8_t> rgba;

    Sheet(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
    // A cell with a pattern of colours and alphas that a box filter cannot get right by accident.
    void paint(int row, int column) {
        // The division drops any remainder: a width of 500 gives cells of 19 pixels, which still
        // lie inside the picture, so a sheet that is no proper grid can be painted too.
        int cw = width / 26, ch = height / 26;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                uint8_t* p = &rgba[((size_t(row * ch + y) * size_t(width)) + size_t(column * cw + x)) * 4];
                p[0] = uint8_t(x * 255 / cw);
                p[1] = uint8_t(y * 255 / ch);
                p[2] = uint8_t((x * 7 + y * 13) % 256);
                // Clear pixels keep their colour, so a filter that averages colours without
                // weighing them by alpha gives a different result. Even a cell of 2 x 2 has three
                // visible pixels, with alphas 90, 255 and 95. The last term fits a byte up to row
                // 33.
                p[3] = uint8_t((x + y) % 3 == 0 ? 0 : (x % 4 == 0 ? 255 : 90 + y * 5));
            }
    }
    // Copies row by row, since the rows of one cell lie a whole sheet width apart in rgba; the
    // result is packed without gaps.
    std::vector<uint8_t> cell(int row, int column) const {
        int cw = width / 26, ch = height / 26;
        std::vector<uint8_t> out;
        for (int y = 0; y < ch; ++y) {
            const uint8_t* start = &rgba[((size_t(row * ch + y) * size_t(width)) + size_t(column * cw)) * 4];
            out.insert(out.end(), start, start + cw * 4);
        }
        return out;
    }
    // A failed write is recorded as a test failure, but the path is returned all the same.
    std::string save(const test::TempDir& folder, const char* name) const {
        std::string path = (folder / name).string();
        EXPECT_NE(stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4), 0);
        return path;
    }
};

// Expects capitals: 'D' is 3 past 'A' and gives U+1F1E9. A small letter would land beyond the 26
// indicators. The result is 8 bytes long.
std::string flag(char first, char second) {
    return text_of({uint32_t(RI_A + (first - 'A')), uint32_t(RI_A + (second - 'A'))});
}

TEST(EmojiFlags, SheetLoadsScalesAndKeepsTheEarlierOneOnARefusal) {
    zorvat_emoji_freetype_use_font("/nonexistent/emoji.ttf"); // only the sheet draws
    test::TempDir folder;
    Sheet sheet(520, 390);
    sheet.paint('D' - 'A', 'E' - 'A');
    ASSERT_EQ(zorvat_emoji_flags_load(sheet.save(folder, "flags.png").c_str()), 1);
    EXPECT_EQ(zorvat_emoji_flags_has('D', 'E'), 1);
    // The lookup takes small letters as well, while the digit two lines below is refused and not
    // used as an index.
    EXPECT_EQ(zorvat_emoji_flags_has('d', 'e'), 1);
    EXPECT_EQ(zorvat_emoji_flags_has('F', 'R'), 0);
    EXPECT_EQ(zorvat_emoji_flags_has('1', 'E'), 0);

    // 26 cells of 19 pixels make 494, not 500, so this sheet is refused. Its A-A cell is painted,
    // which would show if the refused sheet had replaced the first one.
    Sheet odd(500, 390);
    odd.paint(0, 0);
    EXPECT_EQ(zorvat_emoji_flags_load(odd.save(folder, "odd.png").c_str()), 0);
    EXPECT_EQ(zorvat_emoji_flags_has('A', 'A'), 0); // still the first sheet
    EXPECT_EQ(zorvat_emoji_flags_has('D', 'E'), 1);

    ZorvatEmojiBitmap bitmap{};
    // 30 is the height asked for. The cell of 20 x 15 is scaled by two, so the width follows as
    // 40.
    ASSERT_EQ(zorvat_emoji_flags_render('d', 'e', 30, &bitmap), 1);
    EXPECT_EQ(bitmap.width, 40);
    EXPECT_EQ(bitmap.height, 30);
    std::vector<uint8_t> cell = sheet.cell('D' - 'A', 'E' - 'A');
    // The script scales the raw cell by itself, given its width, its height and the height wanted,
    // and prints the size and then the pixels in hex. The comparison is exact, so a rounding
    // difference of one in a single channel fails.
    test::write_bytes(folder / "cell.rgba", cell);
    std::string reference = test::run_script("tests/launcher/flag_reference.py",
                                             {(folder / "cell.rgba").string(), "20", "15", "30"});
    std::string ours(reinterpret_cast<const char*>(bitmap.pixels), size_t(bitmap.width * bitmap.height * 4));
    EXPECT_EQ(reference, "40 30\n" + hex(ours) + "\n");

    std::string de = flag('D', 'E');
    char first = 0, second = 0;
    EXPECT_EQ(zorvat_emoji_flags_code(de.data(), de.size(), &first, &second), 1);
    EXPECT_EQ(std::string({first, second}), "DE");
    // A second bitmap, so that both results are alive for the comparison: the general entry point
    // has to reach the same sheet pixels as the direct call. Each one is freed on its own.
    ZorvatEmojiBitmap dispatched{};
    EXPECT_EQ(zorvat_emoji_render(de.data(), de.size(), 30, &dispatched), 1);
    EXPECT_EQ(std::memcmp(dispatched.pixels, bitmap.pixels, size_t(40 * 30 * 4)), 0);
    zorvat_emoji_free(&dispatched);
    zorvat_emoji_free(&bitmap);
    EXPECT_EQ(bitmap.pixels, nullptr);

    std::string smile = text_of({0x1F600});
    EXPECT_EQ(zorvat_emoji_render(smile.data(), smile.size(), 16, &bitmap), 0); // no rasteriser here
    EXPECT_STREQ(zorvat_emoji_backend_name(), "none");
    EXPECT_EQ(zorvat_emoji_backend_available(), 0);
    // The font choice outlives the test. Null goes back to the system's font, which later tests in
    // the same process would otherwise miss.
    zorvat_emoji_freetype_use_font(nullptr);
}

// The system's colour-emoji font through FreeType: one code point in colour at the asked height, "none"
// without the font.

// A sheet that is there but refused says why, in words after its name, and prints nothing itself; a missing
// one leaves the reason empty.
TEST(EmojiFlags, ARefusedSheetSaysWhy) {
    test::TempDir folder;
    Sheet(500, 390).save(folder, "odd.png");
    Sheet(520, 390).save(folder, "cut.png");
    test::Bytes cut = test::read_bytes(folder / "cut.png");
    // Half the file keeps the header, which still says 520 x 390, but the pixel data ends early.
    cut.resize(cut.size() / 2);
    test::write_bytes(folder / "cut.png", cut);
    // 5200 is 26 x 200, so the grid rule is met and only the size limit can refuse it. The file
    // has no pixels, so the answer has to come from the header.
    test::write_png_header_only(folder / "huge.png", 5200, 5200);
    test::write_text(folder / "text.png", "not a picture at all");
    // Opening a FIFO for reading normally waits for a writer, and there is none here; a loader
    // that did not look at the kind of file first would hang.
    ASSERT_EQ(mkfifo((folder / "fifo.png").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder.png");
    const struct {
        const char* name;
        const char* why;
    } refused[] = {
        {"odd.png", "it is 500 x 390 pixels, which make no grid of 26 x 26 cells of whole pixels"},
        {"cut.png", "it is 520 x 390 pixels by its header, and its pixels do not decode to that"},
        {"huge.png", "it is 5200 x 5200 pixels, more than 4096 x 4096"},
        {"text.png", "it is no JPEG, PNG or TGA picture"},
        {"fifo.png", "it is a FIFO, not a regular file"},
        {"folder.png", "it is a folder, not a regular file"},
        {"missing.png", ""},
    };
    for (const auto& sheet : refused) {
        // Starts out filled, so the missing file proves that the reason is cleared and not merely
        // left untouched.
        std::string why = "left over";
        const test::Captured said = test::captured([&] {
            EXPECT_EQ(zorvat_emoji_flags_load((folder / sheet.name).string().c_str(), &why), 0) << sheet.name;
        });
        EXPECT_EQ(why, sheet.why) << sheet.name;
        EXPECT_EQ(said.err, "") << sheet.name;
    }
}
TEST(EmojiFreeType, DrawsOneCodePointInColourAndSaysNoneWithoutTheFont) {
    const char* font = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    if (!std::filesystem::exists(font)) {
        // On a build machine a missing font is a failure, and the assertion returns at once; the
        // skip below is reached only elsewhere.
        ASSERT_FALSE(test::running_in_ci()) << font << " is missing; run tools/setup.sh";
        GTEST_SKIP() << font << " is missing (fonts-noto-color-emoji)";
    }
    zorvat_emoji_freetype_use_font(nullptr);
    EXPECT_STREQ(zorvat_emoji_backend_name(), "freetype");
    ZorvatEmojiBitmap bitmap{};
    const std::string smile = text_of({0x1F600});
    ASSERT_EQ(zorvat_emoji_render(smile.data(), smile.size(), 18, &bitmap), 1);
    EXPECT_EQ(bitmap.height, 18);
    // The height is exact, but the width follows the proportions of the font's own picture, so a
    // range is allowed.
    EXPECT_GE(bitmap.width, 17);
    EXPECT_LE(bitmap.width, 21);
    // The face is yellow and opaque in its middle; the corners are clear.
    const uint8_t* middle = bitmap.pixels + (size_t(9) * size_t(bitmap.width) + size_t(bitmap.width / 2)) * 4;
    EXPECT_GT(middle[0], 200);
    EXPECT_GT(middle[1], 140);
    EXPECT_LT(middle[2], 100);
    EXPECT_EQ(middle[3], 255);
    // Byte 3 is the alpha of the first pixel, the top left corner.
    EXPECT_EQ(bitmap.pixels[3], 0);
    zorvat_emoji_free(&bitmap);

    struct Case {
        const char* name;
        std::string sequence;
        int drawn;
    };
    const Case cases[] = {
        {"a heart with its selector", text_of({0x2764, 0xFE0F}), 1},
        {"a joined family (no shaping here)", text_of({0x1F468, ZWJ, 0x1F469, ZWJ, 0x1F467}), 0},
        {"a skin tone", text_of({0x1F44D, 0x1F3FD}), 0},
    };
    for (const Case& c : cases) {
        // Asks the FreeType renderer directly, so the flag sheet plays no part. The selector after
        // the heart is accepted, while sequences that need several glyphs combined are refused
        // rather than drawn in part.
        EXPECT_EQ(zorvat_emoji_render_freetype(c.sequence.data(), c.sequence.size(), 18, &bitmap), c.drawn)
            << c.name;
        zorvat_emoji_free(&bitmap);
    }
    EXPECT_EQ(zorvat_emoji_render_freetype(smile.data(), smile.size(), 2000, &bitmap), 0); // past 1,024

    // The switch has to take effect although the other font has already been opened and used.
    zorvat_emoji_freetype_use_font("/nonexistent/emoji.ttf");
    EXPECT_STREQ(zorvat_emoji_backend_name(), "none");
    EXPECT_EQ(zorvat_emoji_render(smile.data(), smile.size(), 18, &bitmap), 0);
    zorvat_emoji_freetype_use_font(nullptr);
}

// A colour-emoji font that is damaged or not a file at all is checked before FreeType opens it: the flag
// sheet alone draws, and one line says which file and why.
TEST(EmojiFreeType, ADamagedOrSpecialFontLeavesTheSheetAloneWithOneLine) {
    const char* font = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    if (!std::filesystem::exists(font)) {
        ASSERT_FALSE(test::running_in_ci()) << font << " is missing; run tools/setup.sh";
        GTEST_SKIP() << font << " is missing (fonts-noto-color-emoji)";
    }
    const test::Bytes sound = test::read_bytes(font);
    auto cut = [&](size_t keep) {
        // The size is captured by value, because the parameter is gone when the function runs
        // later. The font is captured by reference and must outlive the cases. The minimum keeps
        // first() within its precondition for a font shorter than asked.
        return [&sound, keep](const std::filesystem::path& at) {
            test::write_bytes(at, std::span(sound).first(std::min(keep, sound.size())));
        };
    };
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> plant;
        // Compared as the start of the message only, so "has its table " accepts whichever table
        // the cut happens to hit.
        std::string reason; // empty: some damage of the tables
    } cases[] = {
        {"cut to 12 bytes", cut(12), "ends inside its table directory"},
        {"cut to 3000 bytes", cut(3000), "has its table "},
        {"cut to half", cut(sound.size() / 2), "has its table "},
        {"5 MB of random bytes",
         [](const std::filesystem::path& at) { test::write_bytes(at, test::Random(3).bytes(5'000'000)); },
         "is not a TrueType or OpenType font"},
        {"no bytes", [](const std::filesystem::path& at) { test::write_bytes(at, {}); }, "is empty"},
        {"a FIFO", [](const std::filesystem::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
         "is a FIFO, not a regular file"},
        {"a folder", [](const std::filesystem::path& at) { std::filesystem::create_directory(at); },
         "is a folder, not a regular file"},
        {"a link to a FIFO",
         [](const std::filesystem::path& at) {
             ASSERT_EQ(mkfifo((at.parent_path() / "pipe").c_str(), 0600), 0);
             // The target is relative and resolves next to the link itself. The expected reason
             // names the FIFO, so the check has to follow the link.
             std::filesystem::create_symlink("pipe", at);
         },
         "is a FIFO, not a regular file"},
    };
    const std::string smile = text_of({0x1F600});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir folder;
        const std::filesystem::path at = folder / "NotoColorEmoji.ttf";
        c.plant(at);
        zorvat_emoji_freetype_use_font(at.c_str());
        // The capture begins before the first call that asks for the backend, so it sees the
        // complaint wherever in the two calls it is made.
        testing::internal::CaptureStderr();
        const std::string backend = zorvat_emoji_freetype_name();
        ZorvatEmojiBitmap bitmap{};
        EXPECT_EQ(zorvat_emoji_render_freetype(smile.data(), smile.size(), 18, &bitmap), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(backend, "none");
        EXPECT_TRUE(err.starts_with("[Fonts] Could not use " + at.string() + ": it " + c.reason)) << err;
        EXPECT_TRUE(err.ends_with("; only the flag sheet draws emoji\n")) << err;
        // Both the name and the render call need the damaged font, yet the complaint may appear
        // only once.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    zorvat_emoji_freetype_use_font(nullptr);
}

// --- Launcher text

struct EmojiText : testing::Test {
    test::TempDir folder;
    // The sprites, the sheet and the font choice are global, so each test starts from an empty
    // sprite list and a sheet with all 676 flags. At this cell shape a sprite is as wide as it is
    // high.
    void SetUp() override {
        zorvat_emoji_freetype_use_font("/nonexistent/emoji.ttf"); // only the sheet draws
        emoji_reset_sprites();
        Sheet sheet(52, 52); // 2 x 2 cells
        for (int row = 0; row < 26; ++row)
            for (int column = 0; column < 26; ++column)
                sheet.paint(row, column);
        ASSERT_EQ(zorvat_emoji_flags_load(sheet.save(folder, "flags.png").c_str()), 1);
    }
    void TearDown() override {
        emoji_reset_sprites();
        zorvat_emoji_freetype_use_font(nullptr);
    }
    // The size is the whole capacity, terminator included, so tests can pass a tiny one to see
    // where the text is cut.
    static std::string display(const std::string& text, size_t size = 1024) {
        std::vector<char> out(size);
        emoji_display(text.c_str(), out.data(), size);
        return out.data();
    }
    // No capacity is passed, so the buffer must be large enough for the result, which can be
    // longer than the input: a sprite of 4 bytes turns back into a flag of 8.
    static std::string restore(const std::string& text) {
        char out[1024];
        emoji_restore(text.c_str(), out);
        return out;
    }
};

TEST_F(EmojiText, FlagsBecomeSpritesAfterTheFirstFontBuild) {
    std::string text = "hi" + flag('D', 'E');
    EXPECT_EQ(display(text), text); // no font built yet
    emoji_set_pixel_size(16);
    // These four bytes are U+F0000, the private-use code point of the first sprite; later sprites
    // count up from there.
    EXPECT_EQ(display(text), "hi\xF3\xB0\x80\x80");
    EXPECT_TRUE(g_emoji_atlas_dirty);
    // The same flag again reuses its sprite, so the count stays at one and the pixels at 16 x 16 x
    // 4 = 1024 bytes.
    EXPECT_EQ(display(text), "hi\xF3\xB0\x80\x80");
    EXPECT_EQ(g_emoji_sprites.size(), 1u);
    EXPECT_EQ(g_emoji_sprite_bytes, size_t(16 * 16 * 4));

    std::string smile = text_of({0x1F600});
    EXPECT_EQ(display("a" + smile),
              "a" + smile); // nothing can draw it: it stays text, and is not tried again
    // The sequence that cannot be drawn takes an entry as well; that entry is how the failure is
    // remembered.
    EXPECT_EQ(g_emoji_sprites.size(), 2u);
    EXPECT_FALSE(g_emoji_sprites[1].rendered);

    // The letter, the sprite and the terminator need 6 bytes. With room for 3 the sprite is
    // dropped whole rather than split in the middle.
    EXPECT_EQ(display("a" + flag('D', 'E'), 3), "a"); // the code point does not fit
    EXPECT_EQ(display("abcdef", 4), "abc");
}

TEST_F(EmojiText, RestoreGivesTheTextBack) {
    // Without a size display() would return its input, and the round trip would prove nothing.
    emoji_set_pixel_size(16);
    const std::string texts[] = {
        "plain", "hi" + flag('D', 'E') + " and " + flag('F', 'R') + flag('D', 'E'),
        "x" + text_of({0x1F600, ZWJ, 0x1F468}) + "y",
        text_of({0xF0005, 0xF03FF}) + "private", // code points past the sprites are kept
    };
    for (const std::string& text : texts)
        EXPECT_EQ(restore(display(text)), text) << text;
    // Relies on the loop above: "plain" made no sprite, so the D-E flag got the first one. U+F03FF
    // is index 1023, which has no sprite yet, so it passes through unchanged.
    EXPECT_EQ(restore(text_of({0xF0000})), flag('D', 'E'));
    EXPECT_EQ(restore(text_of({0xF03FF})), text_of({0xF03FF}));
}

TEST_F(EmojiText, NoSpritePastTheLimit) {
    emoji_set_pixel_size(16);
    std::string text;
    // Emoji that cannot be drawn fill entries too, and code points that are no emoji add none, so
    // the loop runs on the sprite count and not on a fixed range.
    for (uint32_t cp = 0x1F300; g_emoji_sprites.size() < 1024; ++cp)
        display(utf8(cp));
    EXPECT_EQ(g_emoji_sprites.size(), 1024u);
    std::string de = flag('D', 'E');
    EXPECT_EQ(display(de), de); // the 1,025th sequence stays bytes though a flag could be drawn
    EXPECT_EQ(g_emoji_sprites.size(), 1024u);
}

TEST_F(EmojiText, NewSizeRendersEverySpriteAgain) {
    emoji_set_pixel_size(16);
    display(flag('A', 'B') + flag('C', 'D'));
    ASSERT_EQ(g_emoji_sprites.size(), 2u);
    EXPECT_TRUE(emoji_set_pixel_size(24));
    EXPECT_FALSE(emoji_set_pixel_size(24));
    // Index 1 is the C-D flag. It is drawn at the new height but keeps its code point, so text
    // converted before the change still shows the right flag.
    EXPECT_EQ(g_emoji_sprites[1].height, 24);
    EXPECT_EQ(g_emoji_sprites[1].code_point, 0xF0001u);
    // The new pixels replace the old ones in the total: 2 x 24 x 24 x 4 = 4608, without the 2048
    // bytes of the former size.
    EXPECT_EQ(g_emoji_sprite_bytes, size_t(2 * 24 * 24 * 4));
}

} // namespace
