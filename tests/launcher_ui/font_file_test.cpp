// Font files through the one check (launcher/services/launcher_font_file.h) and through the launcher's and
// the save-state panel's ways into ImGui's atlas, offscreen: damaged, empty or special files fall back to the
// built-in font with one line, and whatever damage passes the check still builds an atlas.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_truetype.h>

#include "launcher/services/launcher_font_file.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_ui_scale.h"
#include "tests/support/captured.h"
#include "tests/support/files.h"
#include "tests/support/planted_fonts.h"
#include "tests/support/random_data.h"
#include "tests/support/test_data.h"
#include "tests/support/ui_harness.h"

namespace {

namespace fs = std::filesystem;

// The font the build ships, as the launcher and the save-state panel read it.
test::Bytes shipped_font() {
    const fs::path path = test::build_path("assets/fonts/LatoLatin-Regular.ttf");
    if (!fs::exists(path)) return {};
    return test::read_bytes(path);
}

#define REQUIRE_SHIPPED_FONT(bytes)                                                                          \
    do {                                                                                                     \
        if (!(bytes).empty()) break;                                                                         \
        ASSERT_FALSE(test::running_in_ci())                                                                  \
            << "assets/fonts/LatoLatin-Regular.ttf is missing from the build";                               \
        GTEST_SKIP()                                                                                         \
            << "assets/fonts/LatoLatin-Regular.ttf is missing (tools/setup.sh installs fonts-dejavu-core)";  \
    } while (false)

std::vector<LauncherFontRange> pairs_of(const ImWchar* ranges) {
    std::vector<LauncherFontRange> pairs;
    for (; ranges[0]; ranges += 2)
        pairs.push_back({ranges[0], ranges[1]});
    return pairs;
}

// The "[Fonts]" lines of what was printed.
std::vector<std::string> font_lines(const std::string& err) {
    std::vector<std::string> lines;
    for (const std::string& line : test::split_lines(err))
        if (line.starts_with("[Fonts]")) lines.push_back(line);
    return lines;
}

struct FontFiles : testing::Test {
    test::UiHarness ui{test::UiMode::Offscreen, 640, 480};
    LauncherTheme theme = *launcher_theme_palette("nes");
    test::Bytes font = shipped_font();
    void SetUp() override {
        ASSERT_TRUE(ui.ok()) << ui.error();
        g_th = &theme;
    }
    void TearDown() override { g_th = nullptr; }

    // A fresh folder with the planted font in it, as "LatoLatin-Regular.ttf".
    fs::path plant(const test::TempDir& folder, const test::PlantedFont& kind) {
        const fs::path at = folder / "LatoLatin-Regular.ttf";
        kind.plant(at, font);
        return at;
    }

    // The one line says what it could not use, why, and what is used instead.
    static void expect_one_line(const std::string& err, const fs::path& at, const test::PlantedFont& kind,
                                const std::string& instead) {
        const std::vector<std::string> lines = font_lines(err);
        ASSERT_EQ(lines.size(), 1u) << err;
        const std::string start = "[Fonts] Could not use " + at.string() + ": it " + kind.reason;
        EXPECT_TRUE(lines[0].starts_with(start)) << lines[0];
        EXPECT_TRUE(lines[0].ends_with("; " + instead)) << lines[0];
    }

    void expect_frames_draw() {
        ui.frame([] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::Begin("Host");
            ImGui::Text("drawn after the fallback");
            ImGui::End();
        });
        EXPECT_NE(ui.texts().find("drawn after the fallback"), std::string::npos);
    }
};

TEST_F(FontFiles, AFontThatIsDamagedOrNotAFileFallsBackWithOneLineThroughEveryWayIn) {
    REQUIRE_SHIPPED_FONT(font);
    const fs::path good = test::build_path("assets/fonts/LatoLatin-Regular.ttf");
    const std::vector<LauncherFontRange> ranges = pairs_of(kRanges);
    for (const test::PlantedFont& kind : test::planted_fonts()) {
        SCOPED_TRACE(kind.name);
        test::TempDir folder;
        const fs::path at = plant(folder, kind);

        // The check itself.
        const test::Captured checked = test::captured([&] {
            EXPECT_FALSE(launcher_font_load(at.c_str(), LauncherFontUse::kAtlas, ranges, "the test goes on"));
        });
        expect_one_line(checked.err, at, kind, "the test goes on");

        // The launcher's UI font: the built-in font takes its place.
        const std::string launcher =
            test::captured([&] { apply_scale(theme, 1.5f, at.c_str(), "", "", ""); }).err;
        expect_one_line(launcher, at, kind, "using ImGui's built-in font");
        ImFontAtlas* atlas = ImGui::GetIO().Fonts;
        ASSERT_EQ(atlas->ConfigData.Size, 1);
        EXPECT_TRUE(std::string(atlas->ConfigData[0].Name).starts_with("ProggyClean.ttf"))
            << atlas->ConfigData[0].Name;
        EXPECT_TRUE(atlas->IsBuilt());
        expect_frames_draw();

        // A merged font (the symbols here) is left out of the shipped one.
        const std::string merged =
            test::captured([&] { apply_scale(theme, 1, good.c_str(), "", at.c_str(), ""); }).err;
        expect_one_line(merged, at, kind, "its glyphs are left out");
        ASSERT_EQ(atlas->ConfigData.Size, 1);
        EXPECT_STREQ(atlas->ConfigData[0].Name, "LatoLatin-Regular.ttf, 18px");

        // The save-state panel's font: none, which draws with ImGui's built-in one.
        const std::string panel = test::captured([&] {
                                      EXPECT_EQ(imgui_compat_add_font_file(at.c_str(), 20.0f, 1.0f), nullptr);
                                      EXPECT_TRUE(atlas->Build());
                                  }).err;
        expect_one_line(panel, at, kind, "using ImGui's built-in font");
        expect_frames_draw();
    }

    // The shipped font itself passes every way in, quietly; a missing one is skipped quietly too.
    const std::string quiet =
        test::captured([&] {
            apply_scale(theme, 1, good.c_str(), "/nonexistent/NotoSansJP-Subset.ttf", good.c_str(), "");
            EXPECT_NE(imgui_compat_add_font_file(good.c_str(), 20.0f, 1.0f), nullptr);
            EXPECT_EQ(imgui_compat_add_font_file("/nonexistent/font.ttf", 20.0f, 1.0f), nullptr);
            EXPECT_TRUE(ImGui::GetIO().Fonts->Build());
        }).err;
    EXPECT_EQ(font_lines(quiet), std::vector<std::string>{}) << quiet;
    EXPECT_NE(ImGui::GetIO().Fonts->Fonts[0]->FindGlyphNoFallback(0x2190), nullptr); // ← merged
}

// Where the atlas reads the sound font, found by stb_truetype itself: the tables by tag, the Unicode
// character map, and the loca entry, outline and metrics of each glyph the launcher's ranges bake.
struct Targets {
    std::map<std::string, std::pair<size_t, size_t>> tables; // tag: start, length
    size_t character_map = 0;
    struct Glyph {
        size_t loca, loca_size, outline, outline_size, metrics;
    };
    std::vector<Glyph> glyphs;
};

Targets targets_of(test::Bytes& font) {
    Targets targets;
    auto u16 = [&](size_t at) { return size_t(font[at] << 8 | font[at + 1]); };
    auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
    for (size_t i = 0; i < u16(4); ++i) {
        const size_t entry = 12 + 16 * i;
        targets.tables[std::string(font.begin() + long(entry), font.begin() + long(entry) + 4)] = {
            u32(entry + 8), u32(entry + 12)};
    }
    stbtt_fontinfo info{};
    if (!stbtt_InitFont(&info, font.data(), 0)) return targets;
    targets.character_map = size_t(info.index_map);
    const size_t long_metrics = u16(size_t(info.hhea) + 34);
    for (const ImWchar* range = kRanges; range[0]; range += 2)
        for (uint32_t cp = range[0]; cp <= range[1]; ++cp) {
            const size_t glyph = size_t(stbtt_FindGlyphIndex(&info, int(cp)));
            if (!glyph) continue;
            const size_t entry = info.indexToLocFormat ? 4 : 2;
            const size_t loca = size_t(info.loca) + entry * glyph;
            const size_t first = entry == 2 ? u16(loca) * 2 : u32(loca);
            const size_t last = entry == 2 ? u16(loca + 2) * 2 : u32(loca + 4);
            const size_t metrics =
                size_t(info.hmtx) +
                (glyph < long_metrics ? 4 * glyph : 4 * long_metrics + 2 * (glyph - long_metrics));
            targets.glyphs.push_back({loca, entry * 2, size_t(info.glyf) + first, last - first, metrics});
        }
    return targets;
}

// The font with damage of one kind: a cut, flipped bits anywhere, bytes overwritten inside one of the tables
// the atlas reads or in the table directory, or where the atlas reads a baked glyph or its character map.
test::Bytes damaged(test::Random& random, const test::Bytes& font, const Targets& targets) {
    static const char* const kRead[] = {"cmap", "loca", "glyf", "hmtx", "hhea", "head", "maxp"};
    test::Bytes bytes = font;
    auto overwrite = [&](size_t at, size_t length, size_t count) {
        if (length == 0) return;
        for (size_t n = count; n--;)
            bytes[at + random.below(length)] = uint8_t(random.below(256));
    };
    const auto [start, length] = targets.tables.at(kRead[random.below(std::size(kRead))]);
    const Targets::Glyph& glyph = targets.glyphs[random.below(targets.glyphs.size())];
    switch (random.below(9)) {
    case 0: return test::Bytes(font.begin(), font.begin() + long(random.below(font.size())));
    case 1:
        for (size_t n = 1 + random.below(8); n--;)
            bytes[random.below(bytes.size())] ^= uint8_t(1 << random.below(8));
        return bytes;
    case 2: overwrite(start, length, 1 + random.below(4)); return bytes;
    case 3: {
        const size_t at = start + random.below(length),
                     run = std::min(2 + random.below(63), font.size() - at);
        overwrite(at, run, run);
        return bytes;
    }
    case 4:
        overwrite(12 + 16 * random.below(targets.tables.size()) + 8, 8, 1);
        return bytes; // an offset or length
    case 5: overwrite(glyph.loca, glyph.loca_size, 1 + random.below(2)); return bytes;
    case 6: overwrite(glyph.outline, glyph.outline_size, 1 + random.below(4)); return bytes;
    case 7: overwrite(glyph.metrics, 4, 1); return bytes;
    default: {
        const auto [map_start, map_length] = targets.tables.at("cmap");
        const size_t at = targets.character_map, end = std::min(map_start + map_length, at + 1024);
        overwrite(at, end - at, 1 + random.below(3));
        return bytes;
    }
    }
}

// What passes the check builds an atlas: any damage the check lets through is damage stb_truetype survives.
// Run under ASan (tools/test.sh), a read past the font or a crash in the atlas fails the test.
TEST_F(FontFiles, DamageThatPassesTheCheckStillBuildsTheAtlas) {
    REQUIRE_SHIPPED_FONT(font);
    const Targets targets = targets_of(font);
    for (const char* tag : {"cmap", "loca", "glyf", "hmtx", "hhea", "head", "maxp"})
        ASSERT_TRUE(targets.tables.contains(tag)) << tag;
    ASSERT_GT(targets.glyphs.size(), 200u);
    ImFontAtlas defaults;
    const struct {
        const char* name;
        const ImWchar* ranges;
    } uses[] = {{"the launcher's ranges", kRanges},
                {"ImGui's default ranges", defaults.GetGlyphRangesDefault()}};
    test::Random random(2024);
    int passed = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        const test::Bytes bytes = damaged(random, font, targets);
        const auto& use = uses[round % 2];
        const std::string why = launcher_font_check(bytes, LauncherFontUse::kAtlas, pairs_of(use.ranges));
        if (!why.empty()) {
            ++refused;
            continue;
        }
        ++passed;
        ImFontAtlas atlas;
        ImFontConfig config;
        config.OversampleH = config.OversampleV = 2;
        void* data = IM_ALLOC(bytes.size());
        std::memcpy(data, bytes.data(), bytes.size());
        ASSERT_NE(atlas.AddFontFromMemoryTTF(data, int(bytes.size()), 27.0f, &config, use.ranges), nullptr);
        ASSERT_TRUE(atlas.Build()) << "round " << round << ", " << use.name;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
        ASSERT_NE(pixels, nullptr) << "round " << round;
        EXPECT_LE(height, 4096) << "round " << round; // the shipped font's fits in a few hundred rows
    }
    // Both outcomes are met often, so that both paths were walked.
    EXPECT_GT(passed, 100);
    EXPECT_GT(refused, 100);

    // Every cut is refused: the atlas reads to the end of the tables it bakes from.
    for (size_t keep : {size_t(0), size_t(11), size_t(12), size_t(500), font.size() / 3, font.size() - 1}) {
        const test::Bytes cut(font.begin(), font.begin() + long(keep));
        EXPECT_NE(launcher_font_check(cut, LauncherFontUse::kAtlas, pairs_of(kRanges)), "") << keep;
    }
    EXPECT_EQ(launcher_font_check(font, LauncherFontUse::kAtlas, pairs_of(kRanges)), "");
    EXPECT_EQ(launcher_font_check(font, LauncherFontUse::kFreeType, {}), "");
}

} // namespace
