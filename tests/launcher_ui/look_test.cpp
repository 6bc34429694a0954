// The launcher's look without a display: themes and their file, `asset`, folder URLs, and the widgets in
// offscreen frames.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>

#include "launcher/model/launcher_model.h"
#include "launcher/services/launcher_boot.h"
#include "launcher/services/launcher_picture_file.h"
#include "launcher/services/zorvat_emoji.h"
#include "launcher/services/zorvat_emoji_text.h"
#include "launcher/window/launcher_backdrop.h"
#include "launcher/window/launcher_platform.h"
#include "launcher/window/launcher_texture.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_ui_scale.h"
#include "launcher/window/launcher_widgets.h"
#include "tests/support/captured.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"
#include "tests/support/ui_harness.h"

namespace {

// --- Themes

std::vector<float> floats(const std::string& text) {
    // Extraction stops at the first text that is not a number, so a bad cell yields a short list
    // rather than an error. The length check in expect_color then reports it.
    std::istringstream in(text);
    std::vector<float> values;
    for (float v; in >> v;)
        values.push_back(v);
    return values;
}

// The size check comes first because a short list would otherwise be read past its end. A failed
// ASSERT leaves only this helper, so the calling test goes on to its next colour. `where` is the
// one clue to which palette and key failed.
void expect_color(const ImVec4& got, const std::vector<float>& want, const std::string& where) {
    ASSERT_EQ(want.size(), 4u) << where;
    EXPECT_FLOAT_EQ(got.x, want[0]) << where;
    EXPECT_FLOAT_EQ(got.y, want[1]) << where;
    EXPECT_FLOAT_EQ(got.z, want[2]) << where;
    EXPECT_FLOAT_EQ(got.w, want[3]) << where;
}

// The game overrides are process-wide and launcher_theme_for_game lays them over the palette it
// returns. Parsing null empties them, so clearing before and after each test keeps one test's
// colours out of the next. The loaded flag is not reset here, and tests must not assume its
// starting value.
struct Overrides : testing::Test {
    void SetUp() override { launcher_theme_overrides_parse(nullptr, &g_game_overrides); }
    void TearDown() override { launcher_theme_overrides_parse(nullptr, &g_game_overrides); }
};

// Compares the built-in palettes with a table kept beside the test. A row has 20 cells: the name
// in 0, the keyed colours in 1 to 16, the shadow in 17, the background kind in 18 and the
// scanlines in 19. A changed palette colour needs the same change in its row.
TEST_F(Overrides, EveryPaletteHoldsItsTable) {
    // One line per palette: name, the 16 keyed colours, shadow, kind, scanlines.
    std::vector<std::string> rows =
        test::split_lines(test::read_text(test::source_path("tests/launcher_ui/palettes.tsv")));
    // Equal counts make a palette added without a row fail here, since the loop walks the rows and
    // would never reach it.
    ASSERT_EQ(rows.size(), size_t(kLauncherPaletteCount));
    for (const std::string& row : rows) {
        std::vector<std::string> cells;
        std::istringstream in(row);
        // getline yields no last cell for a row that ends in a tab, so an empty final column shows
        // up as 19 cells and fails the count below.
        for (std::string cell; std::getline(in, cell, '\t');)
            cells.push_back(cell);
        ASSERT_EQ(cells.size(), 20u) << row;
        // The name must be known to the lookup; a null theme would be dereferenced by the colour
        // checks, hence the ASSERT.
        const LauncherTheme* theme = launcher_theme_palette(cells[0].c_str());
        ASSERT_NE(theme, nullptr) << cells[0];
        // Key i sits in cell 1 + i, so the table's columns must follow the order of
        // kLauncherThemeKeys. Accent is key 7 and is read from cell 8. The same index is the key's
        // bit in an override mask.
        for (int i = 0; i < kLauncherThemeKeyCount; ++i)
            expect_color(*launcher_theme_color(theme, i), floats(cells[1 + i]),
                         cells[0] + " " + kLauncherThemeKeys[i]);
        expect_color(theme->shadow, floats(cells[17]), cells[0] + " shadow");
        EXPECT_EQ(theme->background_kind, std::stoi(cells[18])) << cells[0];
        EXPECT_EQ(theme->scanlines, std::stoi(cells[19])) << cells[0];
        // The panel radius is the one size that differs between palettes: 16 for these two, 14 for
        // the others.
        bool round = cells[0] == "psp" || cells[0] == "dreamcast";
        EXPECT_EQ(theme->radius_panel, round ? 16 : 14) << cells[0];
        // The remaining sizes are the same in every palette, so they are not in the table. The two
        // arrays are matched by position; a new size has to be added to both at the same place.
        float sizes[] = {theme->space_xs,        theme->space_s,        theme->space_m,
                         theme->space_l,         theme->radius_control, theme->row_height,
                         theme->font_size,       theme->size_unused_1,  theme->size_unused_2,
                         theme->focus_ring_width};
        float want[] = {4, 8, 16, 24, 6, 44, 18, 34, 13, 2.5f};
        for (size_t i = 0; i < std::size(sizes); ++i)
            EXPECT_EQ(sizes[i], want[i]) << cells[0] << " size " << i;
    }
}

TEST_F(Overrides, TheProbePrintsTheTheme) {
    test::ProcessResult run =
        test::run_process({test::build_path("tests/launcher/launcher_probe").string(), "theme", "nes"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> lines = test::split_lines(run.out);
    ASSERT_EQ(lines.size(), 19u) << run.out;
    EXPECT_EQ(lines[0], "background 0.051 0.055 0.063 1.000");
    EXPECT_EQ(lines[7], "accent 0.898 0.196 0.153 1.000");
    EXPECT_EQ(lines[16], "shadow 0.000 0.000 0.000 0.180");
    EXPECT_EQ(lines[17], "background_kind 0");
    EXPECT_EQ(lines[18], "scanlines 1");
}

// The table pins which ids match whole and which match by their beginning. "gamecube" and "vb"
// match whole, so "gamecubex" and "vbx" get the default. "n64", "nes" and "gb" match as prefixes
// in either case, so "N64x" is n64 and "gbx" is gb. The longer "gbc" and "gba" have to win over
// "gb", and "psp" over "ps". Some ids count only in the listed spellings: "xbox" and "XBOX" match,
// "Xbox" does not.
TEST_F(Overrides, SystemIdsChooseTheirPalettes) {
    struct Case {
        const char* id;
        const char* palette;
    } cases[] = {
        {nullptr, "default"},
        {"", "default"},
        {"snes", "default"},
        {"wii", "default"},
        {"3ds", "default"},
        {"GameCube", "default"},
        {"gamecubex", "default"},
        {"Dreamcast", "default"},
        {"xbox360", "xbox360"},
        {"XBOX 360", "xbox360"},
        {"x360", "xbox360"},
        {"xbox", "xbox"},
        {"XBOX", "xbox"},
        {"ogxbox", "xbox"},
        {"Xbox", "default"},
        {"gamecube", "gamecube"},
        {"saturn", "saturn"},
        {"VB", "vb"},
        {"vbx", "default"},
        {"PsP", "psp"},
        {"ps2", "ps2"},
        {"PS2", "psx"},
        {"CDi", "cdi"},
        {"dreamcast", "dreamcast"},
        {"DREAMCAST", "dreamcast"},
        {"dc", "dreamcast"},
        {"psx", "psx"},
        {"ps1", "psx"},
        {"Ps", "psx"},
        {"GBA", "gba"},
        {"gbc2", "gbc"},
        {"gb", "gb"},
        {"gbx", "gb"},
        {"genesis2", "genesis"},
        {"GE", "genesis"},
        {"n64", "n64"},
        {"N64x", "n64"},
        {"nds", "nds"},
        {"NES", "nes"},
        {"nesx", "nes"},
        {"ne", "default"},
        {"n6", "default"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(launcher_theme_palette_name_for(c.id), c.palette) << (c.id ? c.id : "(null)");
    LauncherTheme theme{};
    // Lower-case "ps2" has its own palette with kind 1, while "PS2" misses that spelling and falls
    // to the "ps" prefix, giving psx with kind 0. The pair shows that the choice of palette
    // reaches the finished theme.
    EXPECT_EQ(launcher_theme_for_game(&theme, "ps2").background_kind, 1);
    EXPECT_EQ(launcher_theme_for_game(&theme, "PS2").background_kind, 0);
    EXPECT_EQ(launcher_theme_for_game(&theme, nullptr).scanlines, 1);
    EXPECT_EQ(launcher_theme_for_game(&theme, "snes").scanlines, 1);
}

// The count is of accepted lines, not of distinct keys: a key given twice counts twice but sets
// one bit of the mask.
struct Parsed {
    int count;
    LauncherThemeOverrides overrides;
    std::string err;
};

// Parses into a local set of overrides, so the process-wide ones stay empty. The parser runs
// inside the capture because its complaints go to stderr, and it fills `parsed` by reference
// before the capture's text is stored.
Parsed parse(const std::string& text) {
    Parsed parsed{};
    parsed.err = test::captured([&] {
                     parsed.count = launcher_theme_overrides_parse(text.c_str(), &parsed.overrides);
                 }).err;
    return parsed;
}

// Each accepted line sets the bit of its key: background is bit 0, accent 7, text 11, warn 14 and
// focus_ring 15. Section and key names are case-sensitive, and a value is # with six or eight hex
// digits. A note after a value needs a space before its ; or #. A line that starts with # is not a
// comment here: it is reported as skipped, while one that starts with ; is passed over quietly.
TEST_F(Overrides, TheColourFileKeepsItsRules) {
    struct Case {
        const char* text;
        int count;
        uint32_t mask;
        // Empty means stderr must stay silent, which holds for lines outside [colors] and for a
        // line without an equals sign. Otherwise the whole line is quoted in the message.
        const char* skipped; // the stderr line's quoted text, or ""
    } cases[] = {
        {"[colors]\naccent = #FF000080\n", 1, 1u << 7, ""},
        {"[colors]\naccent=#ff0000", 1, 1u << 7, ""},
        {"[colors]\r\n; a note\r\n\r\nbackground = #102030\r\nfocus_ring = #FFFFFF\r\n", 2, 1u | 1u << 15,
         ""},
        {"[colors]\nAccent = #FF0000\n", 0, 0, "Accent = #FF0000"},
        {"[colors]\naccent = FF0000\n", 0, 0, "accent = FF0000"},
        {"[colors]\naccent = #FFFF\n", 0, 0, "accent = #FFFF"},
        {"[colors]\naccent = #FFFFF\n", 0, 0, "accent = #FFFFF"},
        {"[colors]\naccent = #FFFFFFF\n", 0, 0, "accent = #FFFFFFF"},
        {"[colors]\naccent = #FFFFFFFFFF\n", 0, 0, "accent = #FFFFFFFFFF"},
        {"[colors]\naccent = #FF00G0\n", 0, 0, "accent = #FF00G0"},
        {"[colors]\naccent #FF0000\n", 0, 0, ""},
        {"accent = #FF0000\n[other]\naccent = #FF0000\n", 0, 0, ""},
        {"[other]\naccent = #FF0000\n[colors]\ntext = #FFFFFF\n", 1, 1u << 11, ""},
        {"[Colors]\naccent = #FF0000\n", 0, 0, ""},
        {"[colors]\naccent = #FF8800 ; orange\n", 1, 1u << 7, ""},
        {"[colors]\naccent = #FF8800 # orange\n", 1, 1u << 7, ""},
        {"[colors]\naccent = #FF8800#orange\n", 0, 0, "accent = #FF8800#orange"},
        {"[colors]\n# accent = #FF8800\n", 0, 0, "# accent = #FF8800"},
        {"[colors]\n  warn  =  #010203  \n", 1, 1u << 14, ""},
    };
    for (const Case& c : cases) {
        Parsed parsed = parse(c.text);
        EXPECT_EQ(parsed.count, c.count) << c.text;
        EXPECT_EQ(parsed.overrides.mask, c.mask) << c.text;
        // The exact text is compared, so an extra message fails as well as a missing one.
        std::string want =
            *c.skipped ? std::string("zorvat-ui: theme_game.ini: skipped \"") + c.skipped + "\"\n" : "";
        EXPECT_EQ(parsed.err, want) << c.text;
    }
    // The last two of eight digits are the alpha: 80 hex is 128, and 128 / 255 is about 0.502.
    // With six digits the alpha is 1, as the next case shows.
    Parsed half = parse("[colors]\naccent = #FF000080\n");
    expect_color(half.overrides.colors[7], {1, 0, 0, 128 / 255.0f}, "alpha 80");
    // Both lines are accepted, so the count is 2, but they share bit 7 and the later green
    // replaces the red.
    Parsed twice = parse("[colors]\naccent = #FF0000\naccent = #00FF00\n");
    EXPECT_EQ(twice.count, 2);
    expect_color(twice.overrides.colors[7], {0, 1, 0, 1}, "second line wins");
    EXPECT_EQ(parse("").count, 0);
    // Null text empties the set it is given, here one that held an accent. The fixture's SetUp and
    // TearDown rely on exactly this.
    EXPECT_EQ(launcher_theme_overrides_parse(nullptr, &half.overrides), 0);
    EXPECT_EQ(half.overrides.mask, 0u);
}

// Follows an override from the file through the global set and launcher_theme_for_game into an
// ImGui style, and checks the reader's limit of 65,536 bytes on the way.
TEST_F(Overrides, TheFileIsReadUpToItsLimitAndReachesEveryTheme) {
    test::TempDir folder;
    // The filler makes up the difference: 9 bytes for the section line, 1 for the line break that
    // ends the filler and 21 for the background line leave 65,505 semicolons. They form a single
    // comment line, so they add neither a count nor a message.
    std::string text = "[colors]\n" + std::string(65536 - 9 - 1 - 21, ';') + "\nbackground = #FF0000\n";
    // The line ends exactly at byte 65,536; a line after it is never read.
    ASSERT_EQ(text.size(), 65536u);
    // This line starts at the first byte beyond the limit. It is well formed, so reading it would
    // raise the count to 2 and turn the accent green.
    text += "accent = #00FF00\n";
    test::write_text(folder / "theme_game.ini", text);
    // Compared with the global rather than with 0, because an earlier test in the same process may
    // already have loaded a file.
    EXPECT_EQ(launcher_theme_game_overrides_loaded(), g_game_overrides_loaded);
    int count = launcher_theme_load_game_overrides((folder / "theme_game.ini").c_str());
    EXPECT_EQ(count, 1);
    EXPECT_EQ(launcher_theme_game_overrides_loaded(), 1);
    EXPECT_EQ(launcher_theme_game_overrides()->mask, 1u);
    LauncherTheme theme{};
    // The nes palette supplies whatever the file did not override: the background is the file's
    // red, while accent and shadow keep the palette's values.
    launcher_theme_for_game(&theme, "nes");
    expect_color(theme.background, {1, 0, 0, 1}, "overridden background");
    expect_color(theme.accent, {0.898f, 0.196f, 0.153f, 1}, "accent beyond the limit");
    expect_color(theme.shadow, {0, 0, 0, 0.18f}, "shadow untouched");
    // The style is built from the theme alone, so an override shows in ImGui's colours only if it
    // was merged into the theme first.
    ImGuiStyle style;
    launcher_style_from_theme(theme, &style);
    expect_color(style.Colors[ImGuiCol_WindowBg], {1, 0, 0, 1}, "window background");

    // A missing file empties the earlier overrides instead of keeping them. The loaded flag stays
    // 1 all the same, so it does not tell whether an override is in force; the mask does.
    EXPECT_EQ(launcher_theme_load_game_overrides((folder / "missing.ini").c_str()), 0);
    EXPECT_EQ(launcher_theme_game_overrides()->mask, 0u);
    EXPECT_EQ(launcher_theme_game_overrides_loaded(), 1);
}

// The style starts from ImGui's dark colours and the theme replaces those it has a value for.
// `dark` is the reference for what must be left alone.
TEST(LauncherStyle, TheThemeLiesOverTheDarkPreset) {
    const LauncherTheme& t = *launcher_theme_palette("nes");
    ImGuiStyle style, dark;
    ImGui::StyleColorsDark(&dark);
    launcher_style_from_theme(t, &style);
    expect_color(style.Colors[ImGuiCol_ChildBg], {0.098f, 0.106f, 0.118f, 1}, "child");
    expect_color(style.Colors[ImGuiCol_ButtonActive], {0.898f, 0.196f, 0.153f, 1}, "active button");
    expect_color(style.Colors[ImGuiCol_NavHighlight], {0.22f, 0.882f, 0.902f, 1}, "nav cursor");
    // PlotLines has no theme colour, so it must equal the preset. A style whose colours were never
    // filled in would fail here while passing the themed checks above.
    EXPECT_EQ(style.Colors[ImGuiCol_PlotLines].x, dark.Colors[ImGuiCol_PlotLines].x);
    // The paddings come from the theme's spacing steps: 24 is space_l, 16 is space_m and 8 is
    // space_s. Window rounding is the panel radius of 14 and frame rounding the control radius of
    // 6.
    EXPECT_EQ(style.WindowPadding.x, 24);
    EXPECT_EQ(style.FramePadding.x, 16);
    EXPECT_EQ(style.FramePadding.y, 8);
    EXPECT_EQ(style.ItemSpacing.x, 16);
    EXPECT_EQ(style.WindowRounding, 14);
    EXPECT_EQ(style.FrameRounding, 6);
    EXPECT_EQ(style.ChildBorderSize, 1);
    EXPECT_EQ(style.FrameBorderSize, 1);
    EXPECT_EQ(style.ScrollbarSize, dark.ScrollbarSize);
}

// --- Files

// The flag sheet and the window icon are decoded as every other launcher picture is: a header larger than
// 4096 x 4096 is refused before the decoder sees it, with one line that names the file.
TEST(Pictures, EveryDecodeRefusesAHeaderBeyond4096Squared) {
    test::TempDir folder;
    const std::string huge = (folder / "huge.png").string(), fine = (folder / "fine.png").string();
    // The file has a header and no pixel data, so the stated size is all there is to judge it by.
    // Decoded as RGBA, 13000 x 13000 pixels would take 676,000,000 bytes.
    test::write_png_header_only(huge, 13000, 13000);
    // A 26 x 26 picture of four bytes per pixel is 2,704 bytes with rows of 104. It proves that
    // each loader works, so the refusal cannot come from a loader that fails on everything.
    const std::vector<uint8_t> white(26 * 26 * 4, 255);
    ASSERT_NE(stbi_write_png(fine.c_str(), 26, 26, 4, white.data(), 26 * 4), 0);
    // The loaders have different signatures and results. Each lambda reduces its loader to one yes
    // or no, so the loop can hold them to the same rule; a new picture loader needs only a row
    // here.
    const struct {
        const char* what;
        std::function<bool(const char*)> decodes;
    } cases[] = {
        {"flag sheet", [](const char* path) { return zorvat_emoji_flags_load(path) == 1; }},
        {"window icon",
         [](const char* path) {
             int width = 0, height = 0;
             unsigned char* pixels = launcher_picture_decode(path, nullptr, 0, &width, &height);
             launcher_picture_free(pixels);
             return pixels != nullptr && width == 26 && height == 26;
         }},
    };
    for (const auto& c : cases) {
        // The counter is process-wide and grows with each case, so only the difference counts. It
        // stays the same for the refused header and rises by one for the good file, which shows
        // that the refusal happens before decoding.
        const uint64_t before = launcher_picture_decode_count();
        // Starts as true so that the check below can pass only if the loader ran and refused.
        bool decoded = true;
        const test::Captured refused = test::captured([&] { decoded = c.decodes(huge.c_str()); });
        EXPECT_FALSE(decoded) << c.what;
        EXPECT_EQ(refused.err, "[launcher] Could not use " + huge +
                                   ": it is 13000 x 13000 pixels, more than 4096 x 4096\n")
            << c.what;
        EXPECT_EQ(launcher_picture_decode_count(), before) << c.what;
        EXPECT_TRUE(c.decodes(fine.c_str())) << c.what;
        EXPECT_EQ(launcher_picture_decode_count(), before + 1) << c.what;
    }
}

// Path lookups read the global s_assets_directory, which the loop sets for each case. `port`
// contains an assets folder and `flat` does not, and that difference decides what happens to a
// leading "assets/".
TEST(Asset, PathsFindTheAssetsFolder) {
    test::TempDir folder;
    std::filesystem::create_directories(folder / "port" / "assets");
    std::filesystem::create_directories(folder / "flat");
    std::string port = (folder / "port").string(), flat = (folder / "flat").string();
    struct Case {
        // With `port`, or with its assets folder itself, "assets/img/a.tga" gives the same file
        // and the prefix is not doubled. With `flat`, the folder stands for assets, so the prefix
        // is dropped. Absolute paths ignore the folder, and backslashes become slashes in either
        // kind. An empty path with `flat` gives the parent folder with a closing slash.
        std::string assets, path, want;
    } cases[] = {
        {"", "C:\\games\\x.png", "C:/games/x.png"},
        {"", "/abs/x.png", "/abs/x.png"},
        {port, "assets/img/a.tga", port + "/assets/img/a.tga"},
        {port, "moderation.ini", port + "/moderation.ini"},
        {port + "/assets", "assets/img/a.tga", port + "/assets/img/a.tga"},
        {flat, "assets/img/a.tga", flat + "/img/a.tga"},
        {flat, "", folder.path().string() + "/"},
        {port, "assets\\img\\b.tga", port + "/assets/img/b.tga"},
    };
    for (const Case& c : cases) {
        s_assets_directory = c.assets;
        EXPECT_EQ(asset(c.path.c_str()), c.want) << c.assets << " " << c.path;
    }
    // Cleared so that the folder of this test, soon deleted, is not used by later lookups. With no
    // folder set the function falls back to a place that depends on the machine, so only the end
    // of the result and the absence of doubled slashes are checked.
    s_assets_directory.clear();
    std::string beside = asset("assets/img/boxart.tga");
    EXPECT_TRUE(beside.ends_with("/assets/img/boxart.tga")) << beside;
    EXPECT_EQ(beside.find("//"), std::string::npos) << beside;
    EXPECT_EQ(asset(nullptr).back(), '/');
}

TEST(Asset, TheFolderLookupTrimsAndChecksTheSubfolder) {
    test::TempDir folder;
    std::string plain = (folder / "plain").string();
    std::filesystem::create_directories(plain);
    char out[4096];
    // The result is the length without the terminating zero, and the trailing slashes are not part
    // of it.
    EXPECT_EQ(launcher_assets_dir_resolve((plain + "///").c_str(), out, sizeof out), plain.size());
    EXPECT_EQ(std::string(out), plain);
    // Creating the subfolder changes the answer for an unchanged argument: the lookup asks the
    // disk each time. The length grows by 7, the length of "/assets".
    std::filesystem::create_directories(folder / "plain" / "assets");
    std::string other = (folder / "plain").string();
    EXPECT_EQ(launcher_assets_dir_resolve(other.c_str(), out, sizeof out), other.size() + 7);
    EXPECT_EQ(std::string(out), other + "/assets");
    // A buffer that is too small gives 0 and an empty string, never a shortened path that might
    // name another folder.
    EXPECT_EQ(launcher_assets_dir_resolve(other.c_str(), out, 4), 0u);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(launcher_assets_dir_resolve("", out, sizeof out), 0u);
    // 5,000 characters exceed the 4,096-byte buffer, and the call has to refuse them without
    // writing past its end.
    EXPECT_EQ(launcher_assets_dir_resolve(std::string(5000, 'a').c_str(), out, sizeof out), 0u);
}

// Python's pathlib serves as the reference for percent-encoding, so the expected text for spaces,
// a literal percent sign and non-ASCII letters is not written by hand. Dotted, Windows and network
// paths are checked by hand below.
TEST(FolderUrl, PathsBecomeTheUrlsOfTheStandardLibrary) {
    const char* paths[] = {"/tmp/My Games/Zoë", "/home/a b/c%d/ü/日本", "/x/./y/../z", "/", "/a+b;c=d"};
    std::vector<std::string> arguments = {"-c",
                                          "import sys,pathlib\n"
                                          "for p in sys.argv[1:]: print(pathlib.PurePosixPath(p).as_uri())"};
    for (const char* p : paths)
        arguments.push_back(p);
    // The interpreter goes in front last, which gives interpreter, -c, script, paths. Under -c,
    // Python's argv[0] is "-c" itself, so the script starts at argv[1].
    arguments.insert(arguments.begin(), PYTHON_FOR_TESTS);
    test::ProcessResult python = test::run_process(arguments);
    ASSERT_EQ(python.exit_code, 0) << python.err;
    std::vector<std::string> want = test::split_lines(python.out);
    // One line per path is what lets the loop pair them by index.
    ASSERT_EQ(want.size(), std::size(paths));
    for (size_t i = 0; i < want.size(); ++i) {
        if (std::string(paths[i]).find("./") != std::string::npos) continue; // Python keeps the dots
        EXPECT_EQ(launcher_directory_path_url(paths[i]), want[i]) << paths[i];
    }
    // Dot segments are resolved in the text: "." disappears and ".." removes "y", leaving /x/z.
    // Neither folder has to exist.
    EXPECT_EQ(launcher_directory_path_url("/x/./y/../z"), "file:///x/z");
    // A drive letter is no host, so it follows an empty one and gives three slashes. A network
    // path has a host: the server takes its place after two slashes, whichever way the slashes
    // lean.
    EXPECT_EQ(launcher_directory_path_url("C:\\Users\\Me Folder"), "file:///C:/Users/Me%20Folder");
    EXPECT_EQ(launcher_directory_path_url("\\\\server\\share"), "file://server/share");
    EXPECT_EQ(launcher_directory_path_url("//server/share"), "file://server/share");
}

TEST(FolderUrl, OnlyExistingFoldersGetOne) {
    test::TempDir folder;
    // The name covers both kinds of escape: ë is the two UTF-8 bytes C3 AB, and the space is 20.
    std::filesystem::create_directories(folder / "Zoë games");
    test::write_text(folder / "file.txt", "x");
    std::string url, error;
    EXPECT_TRUE(launcher_directory_url((folder / "Zoë games").c_str(), &url, &error)) << error;
    EXPECT_TRUE(url.ends_with("/Zo%C3%AB%20games")) << url;
    EXPECT_EQ(error, "");
    // A file, a missing folder and a path below a file share one message. The last two rows are
    // not UTF-8: in one, C3 announces a second byte and "(" is not one; in the other, ED A0 80
    // encodes a surrogate, which UTF-8 does not allow. They are reported as bad text, not as
    // missing folders.
    struct Case {
        std::string folder, error;
    } cases[] = {
        {"", "No folder selected."},
        {(folder / "file.txt").string(), "The selected folder does not exist."},
        {(folder / "missing").string(), "The selected folder does not exist."},
        {(folder / "file.txt" / "below").string(), "The selected folder does not exist."},
        {(folder / "bad\xC3(").string(), "Invalid folder path: the text is not UTF-8"},
        {(folder / "bad\xED\xA0\x80").string(), "Invalid folder path: the text is not UTF-8"},
    };
    for (const Case& c : cases) {
        // Refilled each time so that the check below proves the call empties the URL on failure
        // and does not just leave it untouched.
        url = "stale";
        EXPECT_FALSE(launcher_directory_url(c.folder.c_str(), &url, &error)) << c.folder;
        EXPECT_EQ(error, c.error) << c.folder;
        EXPECT_EQ(url, "");
    }
    EXPECT_FALSE(launcher_directory_url(nullptr, &url, &error));
    EXPECT_EQ(launcher_directory_utf8_bytes("/a/ü"), "/a/ü");
}

// These tests compare the whole id and ignore case, unlike the palette lookup, where "GameCube"
// falls to the default. "NintendoWii" counts as a Wii and "wiiu" does not, so a plain search for
// "wii" would not do. A null id is no console.
TEST(ConsoleIds, TestsFoldAsciiCase) {
    EXPECT_TRUE(launcher_console_is_gamecube("GCN"));
    EXPECT_TRUE(launcher_console_is_gamecube("GameCube"));
    EXPECT_FALSE(launcher_console_is_gamecube("gamecube2"));
    EXPECT_FALSE(launcher_console_is_gamecube(nullptr));
    EXPECT_TRUE(launcher_console_is_wii("NintendoWii"));
    EXPECT_TRUE(launcher_console_is_wii("WII"));
    EXPECT_FALSE(launcher_console_is_wii("wiiu"));
    EXPECT_FALSE(launcher_console_is_wii(nullptr));
    EXPECT_FALSE(is_ps2_host(nullptr));
}

// --- Widgets

ImVec2 sub(ImVec2 a, ImVec2 b) {
    // Used to make screen positions relative to a start point, so the expected numbers do not
    // depend on the window's padding.
    return ImVec2(a.x - b.x, a.y - b.y);
}

// The harness is a member and so exists before SetUp, which needs its ImGui context for GetStyle.
// g_th points at this fixture's own copy of the theme, so TearDown must clear it before the copy
// is destroyed.
struct Widgets : testing::Test {
    test::UiHarness ui{test::UiMode::Offscreen, 640, 480};
    LauncherTheme theme = *launcher_theme_palette("nes");
    void SetUp() override {
        ASSERT_TRUE(ui.ok()) << ui.error();
        g_th = &theme;
        launcher_style_from_theme(theme, &ImGui::GetStyle());
    }
    void TearDown() override { g_th = nullptr; }

    // The widget in a full-window host at (0, 0).
    void host(const std::function<void()>& body) {
        // Must be called inside a frame of the harness. The two SetNext calls apply to the next
        // Begin alone, so they are repeated each time. The window keeps the name "Host" in every
        // frame, which keeps item ids stable across frames.
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(640, 480));
        ImGui::Begin("Host", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize);
        body();
        ImGui::End();
    }
};

const char* const kLabels[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten"};

TEST_F(Widgets, TabRowsShowEightAndClampAndWrap) {
    // Height 34 and gap 4 make a row step of 38 pixels, the number the layout cases below are
    // built on.
    ZuiPlayerTabsLook look = dash_tabs_look(theme);
    EXPECT_EQ(look.height, 34);
    EXPECT_EQ(look.gap, 4);
    EXPECT_EQ(look.rounding, 6);
    EXPECT_EQ(look.bar, ImGui::GetColorU32(theme.accent));
    int result = -1;
    ImRect last;
    // `last` is ImGui's last item after the call, which is the last tab drawn, relative to where
    // the row began. One rectangle is thus enough to tell how the tabs were split into rows.
    auto row = [&](int count, int selected, int per_row, float width, int move) {
        host([&] {
            ImVec2 start = ImGui::GetCursorScreenPos();
            result = zui_tab_rows("tabs", count, selected, kLabels, nullptr, width, look, per_row, move,
                                  nullptr, nullptr);
            last = ImRect(sub(ImGui::GetItemRectMin(), start), sub(ImGui::GetItemRectMax(), start));
        });
    };
    // Ten tabs with eight to a row show only eight, so a selection of 9 is clamped to 7.
    ui.frame([&] { row(10, 9, 8, 600, 0); });
    EXPECT_EQ(result, 7);
    EXPECT_FLOAT_EQ(last.Max.x, 600); // the eighth tab ends the row
    EXPECT_FLOAT_EQ(last.Min.y, 0);
    // Moves wrap within the eight tabs shown, not the ten passed in: 7 + 1 gives 0, and 0 - 1
    // below gives 7.
    ui.frame([&] { row(10, 7, 8, 600, +1); });
    EXPECT_EQ(result, 0);
    ui.frame([&] { row(10, 0, 8, 600, -1); });
    EXPECT_EQ(result, 7);
    // Without tabs there is nothing to clamp to, and the result is 0 whatever was selected.
    ui.frame([&] { row(0, 3, 8, 600, 0); });
    EXPECT_EQ(result, 0);

    // Four to a row when they fit, else two rows of two, else four rows of one.
    float wide = ImGui::CalcTextSize("Three").x + 32;
    // The needed width is that of the widest label, "Three", plus 32. Four such tabs and three
    // gaps fill 4 * wide + 12 exactly, so the last starts at 3 * wide + 12. At 3 * wide only two
    // fit, each 1.5 * wide - 2, so the second column starts at 1.5 * wide + 2 and the second row
    // at 38. At 1.5 * wide each tab has its own row and the fourth starts at 114.
    struct Case {
        float width;
        float last_x, last_y;
    } cases[] = {
        {4 * wide + 12, 3 * wide + 12, 0},
        {3 * wide, 1.5f * wide + 2, 38},
        {1.5f * wide, 0, 3 * 38},
    };
    for (const Case& c : cases) {
        ui.frame([&] { row(4, 0, 4, c.width, 0); });
        EXPECT_NEAR(last.Min.x, c.last_x, 0.01) << c.width;
        EXPECT_NEAR(last.Min.y, c.last_y, 0.01) << c.width;
    }
}

// The caller owns the selection: a press is returned for one frame and lost unless the caller
// stores it. This test leaves `selected` alone at first to show that.
TEST_F(Widgets, TabPressesAndFocus) {
    ZuiPlayerTabsLook look = dash_tabs_look(theme);
    int result = -1, selected = 0, move = 0;
    ImGuiID other = 0;
    auto draw = [&] {
        host([&] {
            if (ImGui::Button("Other")) {
            }
            other = ImGui::GetItemID();
            result =
                zui_tab_rows("tabs", 4, selected, kLabels, nullptr, 400, look, 4, move, nullptr, nullptr);
        });
    };
    ui.frame(draw);
    // Tab 2 of four 97-wide tabs, below the button.
    ImGuiID tab2 = 0;
    // ImGui ids are hashes over the id stack, so the id is rebuilt inside the same window with the
    // same pushes as the widget: "tabs", the index, "##tab". Changing the widget's id scheme
    // breaks this look-up.
    ui.frame([&] {
        host([&] {
            ImGui::Button("Other");
            ImGui::PushID("tabs");
            ImGui::PushID(2);
            tab2 = ImGui::GetID("##tab");
            ImGui::PopID();
            ImGui::PopID();
            result =
                zui_tab_rows("tabs", 4, selected, kLabels, nullptr, 400, look, 4, move, nullptr, nullptr);
        });
    });
    // Four tabs in 400 pixels are (400 - 12) / 4 = 97 wide and start 101 apart. With 24 of window
    // padding, tab 2 starts at 226 and this x of 266 is 40 pixels inside it.
    ImVec2 at(GImGui->Style.WindowPadding.x + 2 * 101 + 40, 0);
    ui.frame([&] {
        host([&] {
            ImGui::Button("Other");
            // The row's top depends on the button's height, so it is read from the cursor after
            // the button. Adding 17 gives the middle of a 34-high tab.
            at.y = ImGui::GetCursorScreenPos().y + 17;
            result =
                zui_tab_rows("tabs", 4, selected, kLabels, nullptr, 400, look, 4, move, nullptr, nullptr);
        });
    });
    ui.click(at.x, at.y);
    int pressed_in = -1;
    // The frame in which the press arrives is not fixed, so up to four are tried. The loop stops
    // at the first hit because the next frame no longer reports it.
    for (int frame = 0; frame < 4 && pressed_in < 0; ++frame) {
        ui.frame(draw);
        if (result == 2) pressed_in = frame;
    }
    ASSERT_GE(pressed_in, 0) << "tab 2 was never pressed";
    ui.frame(draw);
    EXPECT_EQ(result, 0); // the caller kept its selection, so the press lasts one frame

    // Focus: a move gives it to the selected tab; no move leaves it where it is.
    ImGui::SetFocusID(other, ImGui::FindWindowByName("Host"));
    ui.frame(draw);
    EXPECT_EQ(GImGui->NavId, other);
    // From tab 1 a move of +1 selects tab 2, and the focus must follow to the newly selected tab,
    // not stay on the old one or on the button.
    move = +1;
    selected = 1;
    ui.frame(draw);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(GImGui->NavId, tab2);
}

TEST_F(Widgets, ADisabledCallToActionNeverPresses) {
    bool pressed = false;
    bool enabled = false;
    ImVec2 min;
    auto draw = [&] {
        host([&] {
            ImGui::SetCursorPos(ImVec2(200, 200));
            min = ImGui::GetCursorScreenPos();
            // A press lasts a single frame, so it is gathered over all frames drawn. The variable
            // is never reset, and the disabled part therefore has to come before the enabled one.
            pressed |= neon_cta("##play", "Play", ImVec2(160, 48), enabled, true);
        });
    };
    ui.frame(draw);
    // Captured before the click, so neither hover nor press can change how the disabled button
    // looks.
    test::UiCapture off = ui.frame_and_capture(draw);
    // The centre of the 160 x 48 button. The same click is repeated once the button is enabled,
    // which proves that the position was right all along.
    ui.click(min.x + 80, min.y + 24);
    for (int i = 0; i < 4; ++i)
        ui.frame(draw);
    EXPECT_FALSE(pressed);
    enabled = true;
    ui.frame(draw);
    test::UiCapture on = ui.frame_and_capture(draw);
    ui.click(min.x + 80, min.y + 24);
    for (int i = 0; i < 4; ++i)
        ui.frame(draw);
    EXPECT_TRUE(pressed);

    // No glow around a disabled button: the window's own background 6 pixels outside it.
    ImVec4 bg = theme.background;
    // Packs the background as RRGGBB. For nes, 0.051, 0.055 and 0.063 round to 13, 14 and 16,
    // which gives 0D0E10.
    uint32_t window_bg = uint32_t(std::lround(bg.x * 255)) << 16 | uint32_t(std::lround(bg.y * 255)) << 8 |
                         uint32_t(std::lround(bg.z * 255));
    int x = int(min.x) - 6, y = int(min.y) + 24;
    EXPECT_TRUE(off.region_is(x, y, 1, 1, window_bg, 1)) << std::hex << off.pixel(x, y);
    EXPECT_FALSE(on.region_is(x, y, 1, 1, window_bg, 1)) << std::hex << on.pixel(x, y);
    // The body: accent at the top of an enabled button, the panel colours when disabled.
    uint32_t top_on = on.pixel(int(min.x) + 30, int(min.y) + 3) >> 8;
    // Red is the top byte of a captured pixel, and after the shift by 8 it starts at bit 16. The
    // nes accent has a red of 229 and its panel one of 25, so the limits 150 and 60 leave room for
    // shading without confusing the two.
    EXPECT_GT(int(top_on >> 16), 150) << std::hex << top_on;
    uint32_t top_off = off.pixel(int(min.x) + 30, int(min.y) + 3) >> 8;
    EXPECT_LT(int(top_off >> 16), 60) << std::hex << top_off;
}

// Long paths are cut on the left, so the file name at the end stays visible. The calls run inside
// a frame because measuring text needs the current font.
TEST_F(Widgets, ElisionKeepsWholeCharactersAndTheRealTail) {
    char out[1024];
    float em = 0;
    ui.frame([&] {
        host([&] {
            em = ImGui::CalcTextSize("a").x;
            elide_left("short", 1000, out, sizeof out);
            EXPECT_STREQ(out, "short");
            // Even when the ellipsis is wider than the limit it is still returned, so the result
            // can exceed a very small width. The loop below therefore starts at the ellipsis's own
            // width.
            elide_left("abc", 0.5f, out, sizeof out);
            EXPECT_STREQ(out, "\xE2\x80\xA6");
            // "…" is not in the built-in font: it measures as the fallback glyph.
            float ellipsis = ImGui::CalcTextSize("\xE2\x80\xA6").x;
            const char* path = "/home/zo\xC3\xAB/\xC3\xBC\xC3\xBC/spiel.nes";
            // Steps one pixel at a time, so the cut falls at many places in the path, among them
            // the two-byte letters.
            for (float width = ellipsis; width < ImGui::CalcTextSize(path).x; width += 1) {
                elide_left(path, width, out, sizeof out);
                std::string text = out;
                ASSERT_TRUE(text.starts_with("\xE2\x80\xA6")) << width;
                EXPECT_LE(ImGui::CalcTextSize(out).x, width) << text;
                // The ellipsis takes three bytes, so byte 3 begins the kept tail. A UTF-8
                // continuation byte has the top bits 10 and would mean that a letter was split.
                // With an empty tail, index 3 is the string's terminating zero, which may be read.
                EXPECT_NE(text[3] & 0xC0, 0x80) << "cut inside a character: " << text;
                std::string tail = text.substr(3);
                std::string full = path;
                EXPECT_TRUE(tail.empty() || full.ends_with(tail)) << text;
            }
            // The width is that of the wanted text exactly, so a text that just fits must be
            // accepted: 330 of 400 letters stay, not 329.
            std::string line(400, 'a');
            std::string want = "\xE2\x80\xA6" + std::string(330, 'a');
            elide_left(line.c_str(), ImGui::CalcTextSize(want.c_str()).x, out, sizeof out);
            EXPECT_EQ(std::string(out), want);
            // Six bytes hold five and the terminating zero. Two letters take four bytes and a
            // third would need six, so the cut falls after the second although the width would
            // allow more.
            char small[6];
            elide_left("\xC3\xBC\xC3\xBC\xC3\xBC", 1000, small, sizeof small);
            EXPECT_STREQ(small, "\xC3\xBC\xC3\xBC"); // cut to the buffer, at a character
        });
    });
    // Stays 0 if the body never ran or the font has no width, in which case the checks above would
    // prove nothing.
    EXPECT_GT(em, 0);
}

// Sizes only, in a context that never renders: the pictures' texture names are made up.
TEST(PictureFit, PicturesFitTheirBox) {
    // A picture is scaled up or down to fit its box and keeps its proportions: 200 x 100 becomes
    // 100 x 50, and 10 x 20 becomes 50 x 100. A missing texture or a zero height gives the full
    // box. The offset is half the free width, (300 - 50) / 2 = 125, and stops at 0 when the box is
    // wider than the space, as with 80 in 50.
    struct Case {
        LauncherTexture texture;
        float box_w, box_h, available;
        float want_w, want_h, want_x;
    } cases[] = {
        {{0, 64, 64}, 100, 50, 300, 100, 50, 100},  {{1, 200, 100}, 100, 100, 300, 100, 50, 100},
        {{1, 10, 20}, 100, 100, 300, 50, 100, 125}, {{1, 10, 0}, 80, 40, 300, 80, 40, 110},
        {{0, 0, 0}, 80, 40, 50, 80, 40, 0},
    };
    // The test works in a context of its own and must hand back the one that was current, which
    // may be null.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(640, 480);
    unsigned char* pixels;
    int w, h;
    // ImGui needs a built font atlas before NewFrame, and asking for its pixels builds it. The
    // pixels themselves are not used.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(640, 480));
    ImGui::Begin("Host");
    for (const Case& c : cases) {
        // The cursor is relative to the window and item rectangles are on the screen, so the check
        // below takes off both the window's position and this start.
        float x0 = ImGui::GetCursorPosX();
        image_fit_centered(c.texture, c.box_w, c.box_h, c.available);
        ImVec2 size = ImGui::GetItemRectSize();
        EXPECT_FLOAT_EQ(size.x, c.want_w) << c.texture.width << "x" << c.texture.height;
        EXPECT_FLOAT_EQ(size.y, c.want_h);
        EXPECT_FLOAT_EQ(ImGui::GetItemRectMin().x - ImGui::GetWindowPos().x - x0, c.want_x);
        image_fit(c.texture, c.box_w, c.box_h);
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, c.want_w);
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().y, c.want_h);
    }
    ImGui::End();
    ImGui::EndFrame();
    ImGui::DestroyContext(context);
    ImGui::SetCurrentContext(previous);
}

// The heading advances the cursor by a text line and two item spacings. Code placed under a
// heading relies on this distance.
TEST_F(Widgets, ContainersAndHeadingsKeepTheLayout) {
    ImVec2 after_heading, child_size;
    ui.frame([&] {
        host([&] {
            ImVec2 start = ImGui::GetCursorScreenPos();
            eyebrow_tracked("SAVES");
            after_heading = sub(ImGui::GetCursorScreenPos(), start);
            begin_container("box", ImVec2(200, 60));
            ImGui::Text("inside");
            // After EndChild the child itself is the parent's last item, so the next line measures
            // the box and not the text in it.
            ImGuiCompat::EndChild();
            child_size = ImGui::GetItemRectSize();
        });
    });
    float h = ImGui::GetTextLineHeight();
    EXPECT_FLOAT_EQ(after_heading.y, h + 2 * GImGui->Style.ItemSpacing.y);
    EXPECT_FLOAT_EQ(child_size.x, 200);
    EXPECT_FLOAT_EQ(child_size.y, 60);
}

// --- Backdrops, as draw lists

struct Backdrop : testing::Test {
    // An ImGui context without a renderer is enough, because these tests read the vertices and
    // never draw them. The previous context is kept so that TearDown can restore it.
    ImGuiContext* previous = nullptr;
    ImGuiContext* context = nullptr;
    LauncherTheme theme{};
    void SetUp() override {
        previous = ImGui::GetCurrentContext();
        context = ImGui::CreateContext();
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(640, 480);
        unsigned char* pixels;
        int w, h;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        g_th = &theme;
    }
    void TearDown() override {
        g_th = nullptr;
        ImGui::DestroyContext(context);
        ImGui::SetCurrentContext(previous);
    }
    // Vertices on the background and foreground lists after one frame of the chooser.
    std::pair<int, int> draw(int kind, int scanlines, ImVec2 size) {
        // Copied afresh each time, so the kind and scanlines of one call do not leak into the
        // next. The copy goes into the member that g_th points at, which is how the backdrop code
        // sees it.
        theme = *launcher_theme_palette("nes");
        theme.background_kind = kind;
        theme.scanlines = scanlines;
        ImGui::NewFrame();
        draw_crt_background(ImVec2(0, 0), size);
        // NewFrame empties both lists, so the counts belong to this one call. They are taken
        // before the frame ends.
        std::pair<int, int> counts{ImGui::GetBackgroundDrawList()->VtxBuffer.Size,
                                   ImGui::GetForegroundDrawList()->VtxBuffer.Size};
        ImGui::EndFrame();
        return counts;
    }
};

TEST_F(Backdrop, ScanlinesOnlyOverTheGradients) {
    // An area 3 pixels high holds exactly one scanline. Its vertex count becomes the unit for the
    // checks below, so they do not depend on how a line is drawn.
    int one_line = draw(0, 1, ImVec2(640, 3)).second;
    ASSERT_GT(one_line, 0);
    EXPECT_EQ(draw(0, 1, ImVec2(640, 300)).second, 100 * one_line);
    // Lines stand 3 pixels apart from the top: 300 pixels hold 100, and pixel row 300 starts one
    // more.
    EXPECT_EQ(draw(0, 1, ImVec2(640, 301)).second, 101 * one_line);
    EXPECT_EQ(draw(3, 1, ImVec2(640, 300)).second, 100 * one_line);
    EXPECT_EQ(draw(0, 0, ImVec2(640, 300)).second, 0);
    // Kinds 1 and 2 draw no scanlines even when the theme asks for them.
    EXPECT_EQ(draw(1, 1, ImVec2(640, 300)).second, 0);
    EXPECT_EQ(draw(2, 1, ImVec2(640, 300)).second, 0);
    // Kind 0 is the two gradient halves and the band; kind 3 adds 3 x 160 spiral segments.
    int gradient = draw(0, 0, ImVec2(640, 300)).first;
    // Three filled rectangles of four vertices each.
    EXPECT_EQ(gradient, 12);
    EXPECT_GT(draw(3, 0, ImVec2(640, 300)).first, gradient + 3 * 160);
}

TEST_F(Backdrop, TheStartUpFieldIsFixedStorageAndFiniteAlways) {
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    // An empty or negative area and a null list must return before adding a vertex; all four calls
    // leave the list at 0.
    draw_ps2_startup_background(list, ImVec2(0, 0), ImVec2(0, 0), 1);
    draw_ps2_startup_background(list, ImVec2(0, 0), ImVec2(640, 0), 1);
    draw_ps2_startup_background(nullptr, ImVec2(0, 0), ImVec2(640, 480), 1);
    draw_gamecube_background(list, ImVec2(0, 0), ImVec2(-5, 480), 1);
    EXPECT_EQ(list->VtxBuffer.Size, 0);
    for (float t : {0.0f, 6.0f, 1000.0f, NAN, INFINITY}) {
        // The list keeps growing within the frame, so each time value checks only the vertices
        // added after this point.
        int first = list->VtxBuffer.Size;
        draw_ps2_startup_background(list, ImVec2(0, 0), ImVec2(640, 480), t);
        ASSERT_GT(list->VtxBuffer.Size, first) << t;
        bool finite = true;
        // Covers NaN and infinity as times: neither may reach a vertex position. The results are
        // gathered in one flag, so a failure prints one line for each time value and not one for
        // each vertex.
        for (int i = first; i < list->VtxBuffer.Size; ++i)
            finite &= std::isfinite(list->VtxBuffer[i].pos.x) && std::isfinite(list->VtxBuffer[i].pos.y);
        EXPECT_TRUE(finite) << t;
    }
    ImGui::EndFrame();

    // The column table: 90 distinct cells of the 12 x 10 grid, 3.3 to 11.9 high.
    const ps2_background_detail::Column* columns = ps2_background_detail::columns();
    // The same address on a second call shows that the table is stored once and not rebuilt for
    // each frame.
    EXPECT_EQ(columns, ps2_background_detail::columns());
    // A set drops repeated cells, so 90 entries at the end prove that no two columns share a place
    // in the grid's 120.
    std::set<std::pair<float, float>> cells;
    for (int i = 0; i < ps2_background_detail::kColumnCount; ++i) {
        cells.insert({columns[i].x, columns[i].z});
        EXPECT_GE(columns[i].height, 3.3f);
        EXPECT_LE(columns[i].height, 11.9f);
        // Each seed is 809 plus a multiple of 47.
        EXPECT_EQ((columns[i].seed - 809) % 47, 0u);
    }
    EXPECT_EQ(cells.size(), 90u);
    // The published hash, as Python computes it.
    EXPECT_EQ(ps2_background_detail::lowbias32(1), 0x688990C0u)
        << std::hex << ps2_background_detail::lowbias32(1);
}

TEST_F(Backdrop, GlassFillsRunFromOneColourToTheOther) {
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    // The outline runs around the shape from corner 0 at the top left, and corner 4 lies opposite
    // it. The gradient runs between these two, so the order of the points matters.
    ImVec2 corners[8] = {{0, 0}, {50, 0}, {100, 20}, {100, 80}, {100, 100}, {50, 100}, {0, 80}, {0, 20}};
    int first = list->VtxBuffer.Size;
    gamecube_background::glass(list, corners, IM_COL32(200, 0, 0, 100), IM_COL32(0, 0, 200, 100));
    ASSERT_GT(list->VtxBuffer.Size, first);
    bool saw_a = false, saw_b = false;
    for (int i = first; i < list->VtxBuffer.Size; ++i) {
        ImDrawVert& v = list->VtxBuffer[i];
        // Anti-aliased fills carry an outer ring of vertices with alpha 0. The shading may change
        // colour but must leave both alphas as they were.
        int alpha = int(v.col >> IM_COL32_A_SHIFT);
        EXPECT_TRUE(alpha == 100 || alpha == 0) << alpha; // fringes stay clear
        int red = int((v.col >> IM_COL32_R_SHIFT) & 0xFF), blue = int((v.col >> IM_COL32_B_SHIFT) & 0xFF);
        // Mixing pure red 200 with pure blue 200 keeps the sum at 200, for example 100 and 100
        // halfway. The 1 allows for rounding.
        EXPECT_NEAR(red + blue, 200, 1); // on the line between the two colours
        // Only solid vertices within 2 pixels of an end count, since those must have almost
        // exactly that end's colour.
        if (v.pos.x < 2 && v.pos.y < 2 && alpha) saw_a |= red >= 195 && blue <= 5;
        if (v.pos.x > 98 && v.pos.y > 98 && alpha) saw_b |= red <= 5 && blue >= 195;
    }
    EXPECT_TRUE(saw_a);
    EXPECT_TRUE(saw_b);
    // Corners 0 and 4 at one point: the plain fill.
    ImVec2 flat[8] = {{5, 5}, {60, 0}, {100, 20}, {100, 80}, {5, 5}, {50, 100}, {0, 80}, {0, 20}};
    // With both ends at (5, 5) the gradient has no direction or length, so the shape keeps the
    // first colour throughout. The low 24 bits hold the colour without alpha, and 200 there is
    // pure red.
    first = list->VtxBuffer.Size;
    gamecube_background::glass(list, flat, IM_COL32(200, 0, 0, 100), IM_COL32(0, 0, 200, 100));
    for (int i = first; i < list->VtxBuffer.Size; ++i)
        EXPECT_EQ(list->VtxBuffer[i].col & 0xFFFFFF, 200u);
    ImGui::EndFrame();
}

// --- Fonts and style

TEST_F(Widgets, FontsAreBuiltAtTheDisplaysDensityInLogicalUnits) {
    std::filesystem::path dejavu = test::build_path("assets/fonts/LatoLatin-Regular.ttf");
    // A missing font fails the test in CI, where it would otherwise pass unnoticed, and skips it
    // elsewhere.
    if (!std::filesystem::exists(dejavu)) {
        ASSERT_FALSE(test::running_in_ci()) << dejavu << " is missing; run tools/setup.sh";
        GTEST_SKIP() << dejavu << " is missing (fonts-dejavu-core)";
    }
    std::string ui_font = dejavu.string();
    test::TempDir folder;
    // Only the path is made, not the file. It stands in for each font that the cases want to be
    // absent.
    std::string missing = (folder / "NotoSansJP-Subset.ttf").string();

    // The back-end line once per process; the built-in font when the UI font is missing.
    std::string err = test::captured([&] { apply_scale(theme, 0, "", missing.c_str(), "", ""); }).err;
    // The line is printed once per process, so this has to be the process's first apply_scale
    // call. The second call below must print nothing.
    EXPECT_TRUE(err.starts_with("[zui] color emoji backend: ")) << err;
    EXPECT_NE(err.find("; flags: "), std::string::npos) << err;
    EXPECT_EQ(test::captured([&] { apply_scale(theme, -2, "", "", "", ""); }).err, "");
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // One entry means that the missing fonts added nothing and the built-in font took their place.
    ASSERT_EQ(atlas->ConfigData.Size, 1);
    EXPECT_FLOAT_EQ(atlas->ConfigData[0].SizePixels, 18); // density 1 for a scale that is not above 0
    EXPECT_FLOAT_EQ(atlas->Fonts[0]->Scale, 1);

    struct Case {
        float scale;
        const char* symbols;
        float pixels;
        bool arrow;
    } cases[] = {{1, "", 18, false}, {1.5f, ui_font.c_str(), 27, true}, {2, missing.c_str(), 36, false}};
    for (const Case& c : cases) {
        apply_scale(theme, c.scale, ui_font.c_str(), missing.c_str(), c.symbols, missing.c_str());
        // Each call rebuilds the atlas rather than adding to it, so the font pointer has to be
        // fetched again on every pass.
        ASSERT_EQ(atlas->Fonts.Size, 1) << c.scale;
        ImFont* font = atlas->Fonts[0];
        EXPECT_FLOAT_EQ(atlas->ConfigData[0].SizePixels, c.pixels) << c.scale;
        EXPECT_EQ(atlas->ConfigData[0].OversampleH, 2);
        EXPECT_EQ(atlas->ConfigData[0].OversampleV, 2);
        // The inverse scale brings the larger glyphs back to logical size: 27 pixels at 1 / 1.5
        // are 18 again. Layout stays the same while the glyphs get sharper.
        EXPECT_FLOAT_EQ(font->Scale, 1 / c.scale);
        EXPECT_NEAR(font->FontSize * font->Scale, 18, 0.01) << c.scale; // logical size stays
        // The look-up without fallback returns null for a glyph the font lacks; the ordinary one
        // would hand back a substitute and hide the gap.
        EXPECT_NE(font->FindGlyphNoFallback(L'A'), nullptr);
        EXPECT_NE(font->FindGlyphNoFallback(0x00E9), nullptr); // é, in kRanges
        EXPECT_EQ(font->FindGlyphNoFallback(0x65E5), nullptr); // no Japanese font, no Japanese glyphs
        EXPECT_EQ(font->FindGlyphNoFallback(0x2190) != nullptr, c.arrow) << c.scale; // ← from the symbol font
        if (c.arrow) {
            // The symbol font is merged into the first font as its second entry, which is why
            // there are two entries in ConfigData but still one font.
            EXPECT_TRUE(atlas->ConfigData[1].MergeMode && atlas->ConfigData[1].PixelSnapH);
        }
        // The style in logical units, whatever the scale.
        ImGuiStyle& style = ImGui::GetStyle();
        EXPECT_EQ(style.WindowPadding.x, 24);
        EXPECT_EQ(style.FrameRounding, 6);
        expect_color(style.Colors[ImGuiCol_WindowBg], {0.051f, 0.055f, 0.063f, 1}, "window background");
        expect_color(imgui_compat_link_color(), {0.898f, 0.196f, 0.153f, 1}, "link");
    }
    // The emoji size is logical too: it is 18 after the last case, whose scale was 2.
    EXPECT_EQ(g_emoji_px, 18);
    EXPECT_FALSE(g_emoji_atlas_dirty);
    // Frames still draw with the rebuilt atlas and its recreated texture.
    ui.frame([&] { host([] { ImGui::Text("after the build"); }); });
    EXPECT_NE(ui.texts().find("after the build"), std::string::npos);
}

TEST_F(Widgets, TheLogicalDisplayFollowsThePlatform) {
    // The harness's own window as the platform's, at a window scale of 1.5.
    LauncherPlatform platform{};
    platform.window = ui.window();
    platform.logical_width = 400;
    platform.logical_height = 300;
    platform.content_scale = 1.5f;
    platform.window_scale = 1.5f;
    ImGuiIO& io = ImGui::GetIO();
    // The display size follows the platform's 400 x 300 and not the harness's 640 x 480. Together
    // with the framebuffer scale of 1.5 it stands for 600 x 450 pixels.
    apply_logical_display(&platform);
    EXPECT_EQ(io.DisplaySize.x, 400);
    EXPECT_EQ(io.DisplaySize.y, 300);
    EXPECT_EQ(io.DisplayFramebufferScale.x, 1.5f);

    SDL_MinimizeWindow(ui.window());
    SDL_PumpEvents();
    // Minimizing is a request that a video driver or window manager may ignore, so the zero size
    // is checked only if the window reports the state.
    if (SDL_GetWindowFlags(ui.window()) & SDL_WINDOW_MINIMIZED) {
        apply_logical_display(&platform);
        EXPECT_EQ(io.DisplaySize.x, 0);
        EXPECT_EQ(io.DisplaySize.y, 0);
    }
    // The platform is a local variable, so null is passed before it goes out of scope.
    apply_logical_display(nullptr);
}

} // namespace
