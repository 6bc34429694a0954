// The manifest dialect: every refusal with its words, what the accepted ones hold, and Python's TOML reader
// agreeing on the accepted ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "mods/generic/runtime.h"
#include "tests/mods/generic/catalog.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace {

using namespace ZorvatMod;
using test::generic::feature;
using test::generic::manifest;

std::string probe() {
    return test::build_path("tests/mods/zmod_probe").string();
}

// Lines 1 to 8 are the package and its target, the body starts on line 9; a feature() then takes lines 9 to
// 12 (a blank line, the header, id and name).
std::string package(std::string_view body) {
    return manifest("moss", "1.0", body);
}

std::string option(std::string_view keys) {
    return std::string("\n[[option]]\nfeature = \"f\"\nid = \"o\"\nlabel = \"Steps\"\n").append(keys);
}

std::string resource(std::string_view keys) {
    return std::string("\n[[resource]]\nfeature = \"f\"\nid = \"r\"\nlabel = \"Rom\"\n").append(keys);
}

std::string field_error(std::string_view key, int line) {
    return "invalid or unsupported manifest field '" + std::string(key) + "' on line " + std::to_string(line);
}

const std::string kLowerRom(64, 'a');
const std::string kUpperRom(64, 'A');

struct ManifestCase {
    const char* name;
    std::string text;
    std::string error; // empty: accepted
};

std::vector<ManifestCase> manifest_cases() {
    const std::string f = feature("f");
    return {
        {.name = "single-bracket header, blank and comment lines counted",
         .text = "# header\n\n[target]\n",
         .error = "invalid manifest line 3"},
        {.name = "line without a key",
         .text = package(f + "just words\n"),
         .error = "invalid manifest line 13"},
        {.name = "plural section",
         .text = package("\n[[features]]\n"),
         .error = "unsupported manifest section [[features]]"},
        {.name = "padded header", .text = package("\n[[  feature ]]\nid = \"f\"\nname = \"F\"\n")},
        {.name = "carriage returns before line feeds",
         .text = package("\r\n[[feature]]\r\nid = \"f\"\r\nname = \"F\"\r\n")},
        {.name = "format_version 2",
         .text = "format_version = 2\n" + package(f).substr(19),
         .error = field_error("format_version", 1)},
        {.name = "quoted format_version",
         .text = "format_version = \"1\"\n" + package(f).substr(19),
         .error = field_error("format_version", 1)},
        {.name = "fractional format_version",
         .text = "format_version = 1.0\n" + package(f).substr(19),
         .error = field_error("format_version", 1)},
        {.name = "no format_version",
         .text = package(f).substr(19),
         .error = "manifest is missing required package fields"},
        {.name = "no feature", .text = package(""), .error = "manifest is missing required package fields"},
        {.name = "no target",
         .text = "format_version = 1\nid = \"p\"\nversion = \"1\"\nname = \"P\"\n" + f,
         .error = "manifest is missing required package fields"},
        {.name = "version with a plus",
         .text = manifest("moss", "1.0+b", f),
         .error = "manifest is missing required package fields"},
        {.name = "version starting with a dot",
         .text = manifest("moss", ".1", f),
         .error = "manifest is missing required package fields"},
        {.name = "upper-case rom_sha256",
         .text = manifest("moss", "1.0", f, "g", kUpperRom),
         .error = "manifest has an invalid target"},
        {.name = "empty game id",
         .text = manifest("moss", "1.0", f, "", kLowerRom),
         .error = "manifest has an invalid target"},
        {.name = "unknown resolver",
         .text = "resolver = \"script\"\n" + package(f),
         .error = field_error("resolver", 1)},
        {.name = "two requirements", .text = package(f + "requires = \"a/b, c/d\"\n")},
        {.name = "trailing comma",
         .text = package(f + "requires = \"a/b,\"\n"),
         .error = field_error("requires", 13)},
        {.name = "requirement without a slash",
         .text = package(f + "requires = \"ab\"\n"),
         .error = field_error("requires", 13)},
        {.name = "requirement with two slashes",
         .text = package(f + "requires = \"a/b/c\"\n"),
         .error = field_error("requires", 13)},
        {.name = "empty requires",
         .text = package(f + "requires = \"\"\n"),
         .error = field_error("requires", 13)},
        {.name = "unknown channel",
         .text = package(f + "channel = \"beta\"\n"),
         .error = field_error("channel", 13)},
        {.name = "unknown feature key",
         .text = package(f + "colour = \"red\"\n"),
         .error = field_error("colour", 13)},
        {.name = "duplicate feature",
         .text = package(f + f),
         .error = "manifest has an invalid or duplicate feature"},
        {.name = "plug-in naming a later feature",
         .text = package("\n[[plugin]]\nfeature = \"f\"\nid = \"p.x\"\n" + f),
         .error = "plugin has an invalid feature or id"},
        {.name = "plug-in with an upper-case id",
         .text = package(f + "\n[[plugin]]\nfeature = \"f\"\nid = \"P\"\n"),
         .error = "plugin has an invalid feature or id"},
        {.name = "plug-in entry without keys", .text = package(f + "\n[[plugin]]\n")},
        {.name = "integer default on its step",
         .text = package(f + option("type = \"integer\"\nmin = 0\nmax = 10\nstep = 3\ndefault = 9\n"))},
        {.name = "integer default off its step",
         .text = package(f + option("type = \"integer\"\nmin = 0\nmax = 10\nstep = 3\ndefault = 10\n")),
         .error = "Steps is outside its allowed range"},
        {.name = "integer with step 0",
         .text = package(f + option("type = \"integer\"\nstep = 0\ndefault = 0\n")),
         .error = "Steps is outside its allowed range"},
        {.name = "unknown option type",
         .text = package(f + option("type = \"float\"\n")),
         .error = field_error("type", 18)},
        {.name = "choice without choices",
         .text = package(f + option("type = \"choice\"\n")),
         .error = "Steps has an unknown choice"},
        {.name = "choice without a label",
         .text =
             package(f + option("type = \"choice\"\ndefault = \"a\"\n\n[[option.choice]]\nvalue = \"a\"\n")),
         .error = "choice option has no valid choices"},
        {.name = "choice before any option",
         .text = package(f + "\n[[option.choice]]\n"),
         .error = "option.choice appears before option"},
        {.name = "duplicate option",
         .text = package(f + option("") + option("")),
         .error = "manifest has an invalid option"},
        {.name = "option of a missing feature",
         .text = package(f + "\n[[option]]\nfeature = \"g\"\nid = \"o\"\nlabel = \"O\"\n"),
         .error = "manifest has an invalid option"},
        {.name = "resource size 0",
         .text = package(f + resource("size = 0\n")),
         .error = field_error("size", 18)},
        {.name = "duplicate resource",
         .text = package(f + resource("") + resource("")),
         .error = "manifest has an invalid resource"},
        {.name = "upper-case resource sha256",
         .text = package(f + resource("sha256 = \"" + kUpperRom + "\"\n")),
         .error = "manifest has an invalid resource sha256"},
        {.name = "unknown resource format",
         .text = package(f + resource("format = \"zip\"\n")),
         .error = "resource format must be file or directory"},
        {.name = "folder with a hash",
         .text = package(f + resource("format = \"folder\"\nsha256 = \"" + kLowerRom + "\"\n")),
         .error = "directory resources cannot declare a file hash"},
        {.name = "number sign inside quotes", .text = package(f + "description = \"a # b\" # c\n")},
        {.name = "number sign after an escaped quote", .text = package(f + "description = \"a \\\" # b\"\n")},
        {.name = "escaped closing quote",
         .text = package(f + "description = \"a\\\"\n"),
         .error = field_error("description", 13)},
        {.name = "unknown escape",
         .text = package(f + "description = \"a\\x\"\n"),
         .error = field_error("description", 13)},
    };
}

// What `zmod_probe manifest` prints for the text, from a file.
std::string probed(const test::TempDir& folder, const std::string& text) {
    const auto path = folder / "manifest.toml";
    test::write_text(path, text);
    return test::run_process({probe(), "manifest", path.string()}).out;
}

TEST(GenericManifest, RefusesWithItsWordsAndTheProbeAgrees) {
    const test::TempDir folder;
    for (const ManifestCase& row : manifest_cases()) {
        SCOPED_TRACE(row.name);
        ZmodPackage read;
        std::string error;
        EXPECT_EQ(read_manifest_text(row.text, read, &error), row.error.empty());
        EXPECT_EQ(error, row.error);
        const std::string printed = probed(folder, row.text);
        if (row.error.empty())
            EXPECT_TRUE(printed.starts_with("ok id=moss version=1.0 ")) << printed;
        else
            EXPECT_EQ(printed, "error: " + row.error + "\n");
    }
}

// tomllib knows nothing of the dialect, so where both accept they must read the same package.
TEST(GenericManifest, PythonReadsTheAcceptedOnesAlike) {
    const test::TempDir folder;
    std::vector<std::filesystem::path> manifests = {
        test::source_path("tests/mods/generic/fixtures/full.toml"),
        test::source_path("tests/mods/generic/fixtures/tricky.toml")};
    int index = 0;
    for (const ManifestCase& row : manifest_cases()) {
        if (!row.error.empty()) continue;
        manifests.push_back(folder / ("case" + std::to_string(index++) + ".toml"));
        test::write_text(manifests.back(), row.text);
    }
    for (const auto& path : manifests) {
        SCOPED_TRACE(path.string());
        const std::string printed = test::run_process({probe(), "manifest", path.string()}).out;
        ASSERT_TRUE(printed.starts_with("ok ")) << printed;
        EXPECT_EQ(printed, test::run_script("tests/mods/generic/manifest_oracle.py", {path.string()}));
    }
}

TEST(GenericManifest, HoldsWhatTheFileSays) {
    ZmodPackage package;
    std::string error;
    ASSERT_TRUE(read_manifest(test::source_path("tests/mods/generic/fixtures/tricky.toml"), package, &error))
        << error;
    EXPECT_EQ(package.format_version, 1u);
    EXPECT_EQ(package.name, "Hash # inside");
    EXPECT_EQ(package.description, "say \"hi\" # still the value");
    EXPECT_EQ(package.features[0].requirements, std::vector<std::string>{"a/b"});
    EXPECT_EQ(package.features[0].plugins, std::vector<std::string>{"tricky.one"});
    EXPECT_EQ(package.options[0].default_value, "9");    // a bare integer
    EXPECT_EQ(package.options[1].default_value, "true"); // a quoted text, unchanged

    ASSERT_TRUE(
        read_manifest(test::source_path("tests/mods/generic/fixtures/full.toml"), package = {}, &error));
    EXPECT_EQ(package.description, "Line one\nline two\twith a tab");
    EXPECT_EQ(package.features[1].requirements,
              (std::vector<std::string>{"moss-extras/palette", "other.pack/core"}));
    EXPECT_EQ(package.options[2].default_value, "true"); // a bare boolean
    EXPECT_EQ(package.resources[0].file_patterns, "*");
    EXPECT_EQ(package.resources[0].file_description, "Owner resource");
    EXPECT_TRUE(package.resources[0].format.empty());
    EXPECT_TRUE(resource_is_directory(package.resources[1]));
    EXPECT_TRUE(package.resources[1].file_patterns.empty());

    EXPECT_FALSE(read_manifest("/nonexistent/manifest.toml", package, &error));
    EXPECT_EQ(error, "cannot open manifest: /nonexistent/manifest.toml");
}

TEST(GenericManifest, ValueParsers) {
    struct StringCase {
        const char* text;
        bool ok;
        const char* value;
    };
    const StringCase strings[] = {
        {.text = R"( "a\"b\\c\nd\re\tf" )", .ok = true, .value = "a\"b\\c\nd\re\tf"},
        {.text = R"("in "the" middle")", .ok = true, .value = "in \"the\" middle"},
        {.text = R"("")", .ok = true, .value = ""},
        {.text = R"(")", .ok = false},
        {.text = R"("a\")", .ok = false},
        {.text = R"("\u0041")", .ok = false},
        {.text = "'single'", .ok = false},
        {.text = "bare", .ok = false},
    };
    for (const StringCase& row : strings) {
        std::string out = "untouched";
        EXPECT_EQ(parse_string(row.text, out), row.ok) << row.text;
        EXPECT_EQ(out, row.ok ? row.value : "untouched") << row.text;
    }

    struct IntCase {
        const char* text;
        bool ok;
        int64_t value;
    };
    const IntCase integers[] = {
        {.text = " 42 ", .ok = true, .value = 42},
        {.text = "+7", .ok = true, .value = 7},
        {.text = "-9223372036854775808", .ok = true, .value = std::numeric_limits<int64_t>::min()},
        {.text = "9223372036854775807", .ok = true, .value = std::numeric_limits<int64_t>::max()},
        {.text = "9223372036854775808", .ok = false},
        {.text = "-9223372036854775809", .ok = false},
        {.text = "1_000", .ok = false},
        {.text = "0x10", .ok = false},
        {.text = "\"1\"", .ok = false},
        {.text = "+-1", .ok = false},
        {.text = "-", .ok = false},
        {.text = "", .ok = false},
    };
    for (const IntCase& row : integers) {
        int64_t out = 0;
        EXPECT_EQ(parse_int(row.text, out), row.ok) << row.text;
        if (row.ok) {
            EXPECT_EQ(out, row.value) << row.text;
        }
    }

    bool flag = false;
    EXPECT_TRUE(parse_bool(" true\t", flag) && flag);
    EXPECT_TRUE(parse_bool("false", flag) && !flag);
    EXPECT_FALSE(parse_bool("True", flag));
    EXPECT_FALSE(parse_bool("1", flag));

    EXPECT_EQ(trim("\v\f\r\n\t x y \t\r\n\v\f"), "x y");
    const std::string every = "tab\t lf\n cr\r quote\" backslash\\ high\xC3\xA9";
    EXPECT_EQ(quote_toml(every), R"("tab\t lf\n cr\r quote\" backslash\\ high)"
                                 "\xC3\xA9\"");
    std::string back;
    ASSERT_TRUE(parse_string(quote_toml(every), back));
    EXPECT_EQ(back, every);
}

TEST(GenericManifest, IdentifierRuleAndTheProbeAgrees) {
    const std::pair<std::string, bool> cases[] = {
        {"con", false},
        {"com1.x", false},
        {"lpt9", false},
        {".a", false},
        {"a.", false},
        {"Upper", false},
        {"a b", false},
        {"", false},
        {std::string(97, 'a'), false},
        {"com0", true},
        {"console", true},
        {"lpt10", true},
        {"a-b_c.d", true},
        {std::string(96, 'a'), true},
    };
    std::vector<std::string> command = {probe(), "valid-id"};
    std::string expected;
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(valid_id(text), valid) << text;
        if (text.empty()) continue;
        command.push_back(text);
        expected += text + (valid ? " 1\n" : " 0\n");
    }
    EXPECT_EQ(test::run_process(command).out, expected);
}

TEST(GenericManifest, OptionValueRule) {
    const ZmodOption flag{.label = "Flag"};
    std::string error;
    EXPECT_TRUE(validate_option_value(flag, "true", &error));
    EXPECT_FALSE(validate_option_value(flag, "yes", &error));
    EXPECT_EQ(error, "Flag must be true or false");

    const ZmodOption style{
        .label = "Style", .kind = kZmodOptionChoice, .choices = {{.value = "a", .label = "A"}}};
    EXPECT_TRUE(validate_option_value(style, "a", nullptr));
    EXPECT_FALSE(validate_option_value(style, "b", &error));
    EXPECT_EQ(error, "Style has an unknown choice");

    // A range wider than 2^63: the distance from min only fits unsigned. 2^64 - 1 is a multiple of 3.
    const ZmodOption wide{.label = "Wide",
                          .kind = kZmodOptionInteger,
                          .min = std::numeric_limits<int64_t>::min(),
                          .max = std::numeric_limits<int64_t>::max(),
                          .step = 3};
    EXPECT_TRUE(validate_option_value(wide, "9223372036854775807", nullptr));
    EXPECT_FALSE(validate_option_value(wide, "9223372036854775806", &error));
    EXPECT_EQ(error, "Wide is outside its allowed range");
    const ZmodOption upside_down{.label = "U", .kind = kZmodOptionInteger, .min = 5, .max = 1};
    EXPECT_FALSE(validate_option_value(upside_down, "3", nullptr));
}

} // namespace
