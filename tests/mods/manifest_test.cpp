// The manifest reader: one table of snippets with their exact results, the value parsers, and tomllib as an
// independent reader of the fixtures.
#include <gmock/gmock.h>

#include <functional>

#include "mods/mod_catalog.h"
#include "tests/mods/fixtures.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace {

using namespace NESZorvat;
using testing::ElementsAre;
using testing::FieldsAre;

// Lines 1 to 12; a snippet appended to it starts on line 13.
const std::string kHead =
    test::manifest_text("demo", "1.0", "\n[[feature]]\nid = \"main\"\nname = \"Main\"\n");

const std::string kRom = R"(
[[external_rom]]
feature = "main"
id = "disk"
label = "Disk"
format = "raw"
identity = "Disk image"
size = 4
shared = true
normalized_sha1 = "0123456789abcdef0123456789abcdef01234567"
)";

// One row of the table: a whole manifest and either the exact error or a look at the package that
// was read.
struct ManifestCase {
    std::string name;
    std::string manifest;
    std::string error; // empty: the manifest is accepted
    // Runs after a successful read; left null where being accepted is all that matters.
    std::function<void(const Package&)> check = nullptr;
};

// Removes the first match and the line break after it, so "format_version = 1" takes 19 bytes with
// it and leaves no blank line. The text has to be present, since erase throws std::out_of_range
// for a failed search.
std::string without_line(std::string text, std::string_view line) {
    text.erase(text.find(line), line.size() + 1);
    return text;
}

// Changes the first match and leaves later ones alone. A search text that no longer occurs makes
// replace throw std::out_of_range, so a case cannot quietly test an unchanged manifest.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

std::string option(std::string_view type, std::string_view rest) {
    return "\n[[option]]\nfeature = \"main\"\nid = \"o\"\nlabel = \"Knob\"\ntype = \"" + std::string(type) +
           "\"\n" + std::string(rest);
}

// Each line break becomes a carriage return plus a line break; other bytes pass through unchanged.
std::string with_crlf(std::string_view text) {
    std::string out;
    for (const char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// kHead declares "main" first, so the front feature is the one under test. The list must not be
// empty, which holds for an accepted manifest: the "no feature" case shows that the reader refuses
// one without features.
const Feature& main_feature(const Package& package) {
    return package.features.front();
}

TEST(Manifest, ReadsEachSnippetExactly) {
    // The longest id accepted; the case after it adds one byte and is refused.
    const std::string id96(96, 'a');
    // Two rows depend on how C++ reads literals. In the byte-order mark case the expected error is
    // split after \xBF, because the "f" that follows is a hex digit and would join the escape. In
    // the NUL case the length 17 is given explicitly, because a string made from the bare literal
    // would end at the NUL.
    const ManifestCase cases[] = {
        {.name = "byte-order mark",
         .manifest = "\xEF\xBB\xBF" + kHead,
         .error = "invalid or unsupported manifest field '\xEF\xBB\xBF"
                  "format_version' on line 1"},
        {.name = "format 2",
         .manifest = replaced(kHead, "format_version = 1", "format_version = 2"),
         .error = "invalid or unsupported manifest field 'format_version' on line 1"},
        {.name = "no format",
         .manifest = without_line(kHead, "format_version = 1"),
         .error = "manifest is missing required package fields"},
        {.name = "uppercase id",
         .manifest = replaced(kHead, "id = \"demo\"", "id = \"Demo\""),
         .error = "manifest is missing required package fields"},
        {.name = "no feature",
         .manifest = test::manifest_text("demo", "1.0", ""),
         .error = "manifest is missing required package fields"},
        {.name = "one bad target beside a good one",
         .manifest = kHead + "[[target]]\ngame_id = \"x\"\nrom_crc32 = \"0000000G\"\n",
         .error = "manifest has an invalid target"},
        {.name = "strings, comments and escapes",
         .manifest = kHead + "description = \"a # b \\\"q\\\" \\\\ \\t\" # c\ngroup = \"x\"y\"\n",
         .check =
             [](const Package& p) {
                 // The "#" inside the quotes is text, while the one after the closing quote starts
                 // a comment. The escapes for quote, backslash and tab are decoded.
                 EXPECT_EQ(main_feature(p).description, "a # b \"q\" \\ \t");
                 EXPECT_EQ(main_feature(p).group, "x\"y"); // a raw inner quote is an ordinary byte
             }},
        {.name = "single quotes",
         .manifest = kHead + "description = 'x'\n",
         .error = "invalid or unsupported manifest field 'description' on line 13"},
        {.name = "unknown escape",
         .manifest = kHead + "description = \"\\x\"\n",
         .error = "invalid or unsupported manifest field 'description' on line 13"},
        {.name = "backslash before the closing quote",
         .manifest = kHead + "description = \"a\\\"\n",
         .error = "invalid or unsupported manifest field 'description' on line 13"},
        {.name = "empty array",
         .manifest = kHead + "exclusive_groups = []\n",
         .error = "invalid or unsupported manifest field 'exclusive_groups' on line 13"},
        {.name = "trailing comma",
         .manifest = kHead + "exclusive_groups = [\"a\",]\n",
         .error = "invalid or unsupported manifest field 'exclusive_groups' on line 13"},
        {.name = "unclosed string in an array",
         .manifest = kHead + "exclusive_groups = [\"a]\n",
         .error = "invalid or unsupported manifest field 'exclusive_groups' on line 13"},
        {.name = "blanks in an array, a comma in a string, the later key winning",
         .manifest = kHead + "exclusive_groups = [\"x\"]\nexclusive_groups = [ \"a\" ,\t\"b\" ]\n"
                             "description = \"1\"\ndescription = \"2,3\"\n",
         .check =
             [](const Package& p) {
                 // The second exclusive_groups replaces the first, so "x" is gone and not merged
                 // in. Spaces and tabs around the elements are dropped.
                 EXPECT_THAT(main_feature(p).exclusive_groups, ElementsAre("a", "b"));
                 // The later description wins here too, and its comma stays part of the string.
                 EXPECT_EQ(main_feature(p).description, "2,3");
             }},
        {.name = "one-part requirement",
         .manifest = kHead + "requires = [\"other\"]\n",
         .error = "manifest has an invalid or duplicate feature"},
        {.name = "duplicate feature",
         .manifest = kHead + "\n[[feature]]\nid = \"main\"\nname = \"Again\"\n",
         .error = "manifest has an invalid or duplicate feature"},
        {.name = "96-byte ids",
         .manifest = replaced(kHead, "id = \"main\"", "id = \"" + id96 + "\"") +
                     "exclusive_group = \"a.b\"\nmigrate_from_option = \"x/y/z\"\n",
         .check = [&](const Package& p) { EXPECT_EQ(main_feature(p).id, id96); }},
        {.name = "97-byte id",
         .manifest = replaced(kHead, "id = \"main\"", "id = \"" + id96 + "a\""),
         .error = "manifest has an invalid or duplicate feature"},
        {.name = "dot at the end of a group",
         .manifest = kHead + "exclusive_group = \"a.\"\n",
         .error = "manifest has an invalid or duplicate feature"},
        {.name = "defaults 5, true and \"5\"",
         .manifest =
             kHead +
             "\n[[option]]\nfeature = \"main\"\nid = \"a\"\nlabel = \"A\"\ntype = \"integer\"\ndefault = "
             "+05\n"
             "max = 9\n\n[[option]]\nfeature = \"main\"\nid = \"b\"\nlabel = \"B\"\ndefault = true\n"
             "\n[[option]]\nfeature = \"main\"\nid = \"c\"\nlabel = \"C\"\ntype = \"integer\"\n"
             "default = \"5\"\nmax = 9\n\n[[option]]\nfeature = \"main\"\nid = \"d\"\nlabel = \"D\"\n",
         .check =
             [](const Package& p) {
                 // Stops the check before the indexing below could run past the end.
                 ASSERT_EQ(p.options.size(), 4u);
                 // A number is stored in its plain form: +05 becomes 5, without sign or leading
                 // zero.
                 EXPECT_EQ(p.options[0].default_value, "5");
                 EXPECT_EQ(p.options[1].default_value, "true");
                 // A quoted number is accepted as an integer default and stored like a bare one,
                 // although parse_int refuses the quoted form when called directly.
                 EXPECT_EQ(p.options[2].default_value, "5");
                 // With neither type nor default given, the option comes out as an off switch:
                 // "false", in the range 0 to 1 with step 1.
                 EXPECT_THAT(p.options[3],
                             testing::AllOf(testing::Field(&Option::default_value, "false"),
                                            testing::Field(&Option::min, 0), testing::Field(&Option::max, 1),
                                            testing::Field(&Option::step, 1)));
             }},
        {.name = "step 0",
         .manifest = kHead + option("integer", "default = 0\nstep = 0\n"),
         .error = "Knob is outside its allowed range"},
        {.name = "unknown type",
         .manifest = kHead + option("number", ""),
         .error = "invalid or unsupported manifest field 'type' on line 18"},
        {.name = "choice without choices",
         .manifest = kHead + option("choice", "default = \"a\"\n"),
         .error = "Knob has an unknown choice"},
        {.name = "choice with an empty label",
         .manifest = kHead + option("choice", "default = \"a\"\n") +
                     "[[option.choice]]\nvalue = \"a\"\nlabel = \"A\"\n[[option.choice]]\nvalue = \"b\"\n",
         .error = "choice option has no valid choices"},
        {.name = "option of no feature",
         .manifest = kHead + "\n[[option]]\nfeature = \"none\"\nid = \"o\"\nlabel = \"Knob\"\n",
         .error = "manifest has an invalid option"},
        {.name = "choice before any option",
         .manifest = kHead + "[[option.choice]]\n",
         .error = "option.choice appears before option"},
        {.name = "plug-in before its feature",
         .manifest =
             test::manifest_text("demo", "1.0",
                                 "[[plugin]]\nfeature = \"main\"\nid = \"p\"\n[[feature]]\nid = \"main\"\n"
                                 "name = \"Main\"\n"),
         .error = "plugin has an invalid feature or id"},
        {.name = "plug-in without keys, then plug-ins in order",
         .manifest = kHead + "[[plugin]]\n[[plugin]]\nfeature = \"main\"\nid = \"p.one\"\n"
                             "[[plugin]]\nfeature = \"main\"\nid = \"p.two\"\n",
         .check =
             [](const Package& p) {
                 // The first [[plugin]] has no keys and leaves no entry and no error. The other
                 // two keep the order of the file, which is their order in the list. FieldsAre
                 // compares the members by position and number, so a new member in the plug-in
                 // type has to be added here as well.
                 EXPECT_THAT(main_feature(p).plugins,
                             ElementsAre(FieldsAre("p.one", "", ""), FieldsAre("p.two", "", "")));
             }},
        {.name = "half a condition",
         .manifest = kHead + "[[plugin]]\nfeature = \"main\"\nid = \"p\"\nwhen_option = \"o\"\n",
         .error = "plugin condition requires both when_option and when_value"},
        {.name = "condition on no option",
         .manifest =
             kHead +
             "[[plugin]]\nfeature = \"main\"\nid = \"p\"\nwhen_option = \"nope\"\nwhen_value = \"x\"\n",
         .error = "plugin condition references unknown option 'nope'"},
        {.name = "condition value that the option refuses",
         .manifest =
             kHead + option("boolean", "") +
             "[[plugin]]\nfeature = \"main\"\nid = \"p\"\nwhen_option = \"o\"\nwhen_value = \"yes\"\n",
         .error = "Knob must be true or false"},
        {.name = "one shared ROM under two features",
         .manifest = kHead + "\n[[feature]]\nid = \"second\"\nname = \"Second\"\n" + kRom +
                     replaced(kRom, "feature = \"main\"", "feature = \"second\""),
         .check = [](const Package& p) { EXPECT_EQ(p.external_roms.size(), 2u); }},
        {.name = "one ROM id, descriptions differ",
         .manifest = kHead + kRom + replaced(kRom, "label = \"Disk\"", "label = \"Other\""),
         .error = "manifest has an invalid external ROM resource"},
        {.name = "one ROM id, not shared",
         .manifest = kHead + kRom + replaced(kRom, "shared = true", "shared = false"),
         .error = "manifest has an invalid external ROM resource"},
        {.name = "ROM size 0",
         .manifest = kHead + replaced(kRom, "size = 4", "size = 0"),
         .error = "invalid or unsupported manifest field 'size' on line 20"},
        {.name = "ROM digest in uppercase",
         .manifest = kHead + replaced(kRom, "abcdef01234567\"", "ABCDEF01234567\""),
         .error = "manifest has an invalid external ROM resource"},
        {.name = "carried HD pack",
         .manifest = kHead + "[[plugin]]\nfeature = \"main\"\nid = \"p\"\n[[hd_pack]]\nfeature = \"main\"\n"
                             "directory = \"hd//pack/\"\n",
         .check =
             [](const Package& p) {
                 // The manifest names just "p"; the second entry comes from the [[hd_pack]] table
                 // and goes behind it. The doubled and trailing slashes in "hd//pack/" do not make
                 // the folder invalid.
                 EXPECT_THAT(main_feature(p).plugins,
                             ElementsAre(FieldsAre("p", "", ""), FieldsAre("neszorvat.hd-pack", "", "")));
             }},
        {.name = "second HD pack of a feature",
         .manifest = kHead +
                     "[[hd_pack]]\nfeature = \"main\"\ndirectory = \"a\"\n[[hd_pack]]\nfeature = \"main\"\n"
                     "directory = \"b\"\n",
         .error = "manifest has an invalid HD pack descriptor"},
        {.name = "imported pack with a folder",
         .manifest = kHead + "[[hd_pack]]\nfeature = \"main\"\nsource = \"mesen\"\nresource_id = \"pack\"\n"
                             "label = \"Pack\"\ndirectory = \"a\"\n",
         .error = "manifest has an invalid HD pack descriptor"},
        {.name = "imported pack sharing an id with a ROM",
         .manifest = kHead + kRom +
                     "[[hd_pack]]\nfeature = \"main\"\nsource = \"mesen\"\nresource_id = \"disk\"\n"
                     "label = \"Pack\"\n",
         .error = "manifest has an invalid HD pack descriptor"},
        {.name = "carried pack without a folder",
         .manifest = kHead + "[[hd_pack]]\nfeature = \"main\"\n",
         .error = "manifest has an invalid HD pack descriptor"},
        {.name = "carried pack leaving its package",
         .manifest = kHead + "[[hd_pack]]\nfeature = \"main\"\ndirectory = \"a/../../b\"\n",
         .error = "manifest has an invalid HD pack descriptor"},
        {.name = "blanks inside a header",
         .manifest = replaced(kHead, "[[feature]]", "[[  feature\t]]"),
         .check = [](const Package& p) { EXPECT_EQ(p.features.size(), 1u); }},
        {.name = "empty header", .manifest = kHead + "[[]]\n", .error = "unsupported manifest section [[]]"},
        {.name = "unknown header",
         .manifest = kHead + "[[ package ]]\n",
         .error = "unsupported manifest section [[package]]"},
        {.name = "single-bracket table",
         .manifest = kHead + "\n[package]\n",
         .error = "invalid manifest line 14"},
        {.name = "line without a key",
         .manifest = kHead + "# fine\n\njust words\n",
         .error = "invalid manifest line 15"},
        {.name = "package key inside a feature",
         .manifest = kHead + "version = \"2.0\"\n",
         .error = "invalid or unsupported manifest field 'version' on line 13"},
        {.name = "resolver",
         .manifest = replaced(kHead, "name = \"Package demo\"", "resolver = \"other\""),
         .error = "invalid or unsupported manifest field 'resolver' on line 4"},
        {.name = "NUL in a value",
         .manifest = replaced(kHead, "version = \"1.0\"", std::string("version = \"1.0\0x\"", 17)),
         .error = "invalid manifest line 3"},
        {.name = "carriage returns",
         .manifest = with_crlf(kHead),
         .check = [](const Package& p) { EXPECT_EQ(p.version, "1.0"); }},
    };
    // Each row gets a fresh Package, so nothing read for one case can reach the next, and the
    // trace adds the name of the case to a failure.
    for (const ManifestCase& c : cases) {
        SCOPED_TRACE(c.name);
        Package package;
        // A marker that shows whether the reader wrote to the error: it has to survive a success
        // and give way to the exact message on a refusal.
        std::string error = "untouched";
        const bool read = read_manifest_text(c.manifest, package, &error);
        // An empty expected error means the manifest has to be accepted.
        EXPECT_EQ(read, c.error.empty());
        EXPECT_EQ(error, read ? "untouched" : c.error);
        // The checks index into the package, so they are skipped when the read failed.
        if (read && c.check) c.check(package);
    }
}

TEST(Manifest, SaysWhichFileItCannotOpen) {
    const test::TempDir folder;
    Package package;
    std::string error;
    // The folder exists and the file does not, so opening fails. The message carries the full
    // path, not just the file name.
    EXPECT_FALSE(read_manifest(folder / "missing.toml", package, &error));
    EXPECT_EQ(error, "cannot open manifest: " + (folder / "missing.toml").string());
}

TEST(Manifest, ValueParsersTakeExactlyTheirForms) {
    struct IntCase {
        const char* text;
        // No value means that the text has to be refused.
        std::optional<int64_t> value;
    };
    // The two limits of int64_t are accepted, and the number one above the upper limit is refused
    // instead of wrapping or being clamped. Blanks around a number are allowed; hex, digit
    // separators, fractions, a lone sign and a doubled sign are not.
    const IntCase numbers[] = {
        {" 7 ", 7},
        {"+5", 5},
        {"-0", 0},
        {"007", 7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", {}},
        {"0x10", {}},
        {"1_000", {}},
        {"1.0", {}},
        {"", {}},
        {"+", {}},
        {"+-1", {}},
        {"\"5\"", {}},
    };
    for (const auto& [text, value] : numbers) {
        // 99 is none of the expected values, so it shows that a refused text leaves the output
        // alone: for "0x10" the parser returns false and 99 is still there.
        int64_t out = 99;
        EXPECT_EQ(parse_int(text, out), value.has_value()) << text;
        EXPECT_EQ(out, value.value_or(99)) << text;
    }
    bool flag = false;
    // The flag starts as false, so the test also proves that the parser wrote to it.
    EXPECT_TRUE(parse_bool(" true ", flag) && flag);
    for (const char* text : {"True", "\"true\"", "1", "yes"})
        EXPECT_FALSE(parse_bool(text, flag)) << text;

    std::string text;
    EXPECT_TRUE(parse_string("\"\"", text) && text.empty());
    // A single quote mark cannot both open and close a string.
    EXPECT_FALSE(parse_string("\"", text));

    // Lowercase letters, digits, dots, hyphens and underscores may appear, but a dot may be
    // neither first nor last.
    for (const char* id : {"a", "a.b", "a-b_c9"})
        EXPECT_TRUE(valid_id(id)) << id;
    // A slash is refused within an id because it separates the ids of a reference such as p/f/o.
    for (const char* id : {"", ".a", "a.", "A", "a/b", "a b"})
        EXPECT_FALSE(valid_id(id)) << id;
    // The number of parts must match exactly and each part must be a valid id. Otherwise the
    // result is an empty list, not the parts that were good: "p/F/o" fails on its capital letter
    // alone.
    EXPECT_THAT(reference_parts("p/f/o", 3), ElementsAre("p", "f", "o"));
    for (const char* reference : {"p/f", "p/f/o/x", "p//o", "p/F/o", "/f/o"})
        EXPECT_THAT(reference_parts(reference, 3), testing::IsEmpty()) << reference;
}

// Python's tomllib reads the same fields from every fixture (the dialect's common subset).
TEST(Manifest, FixturesReadAsTomlDoes) {
    // Holds the installed fixtures and also serves modtool as its mods root.
    const test::TempDir root;
    std::vector<test::FixturePackage> packages;
    for (const char* name :
         {"demo", "versions", "chain", "cycle", "diamond", "rivals", "migrate", "otherbuild", "resources"})
        for (auto& package : test::fixture(name))
            packages.push_back(package);
    // This package is generated, not looked up by name, so it is added separately.
    packages.push_back(test::deep_chain(3));
    // Pairs for the script, each manifest followed by the JSON printed from it; the order has to
    // stay in step.
    std::vector<std::string> arguments;
    for (const test::FixturePackage& package : packages) {
        const std::filesystem::path folder = test::install_fixture(root.path(), package);
        Package read;
        std::string error;
        // Reading in this process first gives a fixture that fails to parse its own error message,
        // before modtool and Python come into it.
        ASSERT_TRUE(read_manifest(folder / "manifest.toml", read, &error)) << error;
        // A separate modtool run prints the manifest as this program's reader understands it, for
        // comparison with what tomllib reads from the same file.
        const std::string printed = test::run_process({test::build_path("tests/mods/modtool"), root.path(),
                                                       "manifest", folder / "manifest.toml"})
                                        .out;
        test::write_text(folder / "printed.json", printed);
        arguments.push_back(folder / "manifest.toml");
        arguments.push_back(folder / "printed.json");
    }
    // The script has to answer with one "=" for each package, so three packages need "===". A
    // difference, or a package left out, changes the string and fails the test.
    EXPECT_EQ(test::run_script("tests/mods/manifest_oracle.py", arguments),
              std::string(packages.size(), '='));
}

} // namespace
