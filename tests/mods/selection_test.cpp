// The selection queries and the option-value check.
#include <gmock/gmock.h>

#include "mods/mod_catalog.h"

namespace {

using namespace NESZorvat;

// Tests rely on the order: features[0] is on by default and features[1] is not.
Package package_version(const char* version) {
    Package package;
    package.id = "p";
    package.version = version;
    package.features = {{.id = "on", .default_enabled = true}, {.id = "off"}};
    return package;
}

TEST(Selection, UsesTheChosenVersionOrTheGreatestText) {
    Runtime runtime;
    // As text "1.2" is greater than "1.10", because '2' is greater than '1' at the third
    // character.
    for (const char* version : {"1.2", "1.10"})
        runtime.catalog["p"].emplace(version, package_version(version));
    EXPECT_EQ(selected_package(runtime, "p")->version, "1.2");
    EXPECT_TRUE(runtime.selection.empty()); // looking makes no entry
    EXPECT_EQ(selected_package(runtime, "q"), nullptr);

    runtime.selection["p"].version = "1.10";
    // A chosen version that is installed wins, even when it is not the greatest.
    EXPECT_EQ(selected_package(runtime, "p")->version, "1.10");
    runtime.selection["p"].version = "2.0";
    // Version 2.0 is not installed, so the greatest text is used instead. The choice itself stays
    // stored, as the next check shows.
    EXPECT_EQ(selected_package(runtime, "p")->version, "1.2");
    EXPECT_EQ(package_selection(runtime, *selected_package(runtime, "p")).version, "2.0");

    runtime.selection["p"].version.clear();
    const Package& in_use = *selected_package(runtime, "p");
    EXPECT_TRUE(feature_enabled(runtime, in_use, in_use.features[0]));
    // The queries have filled the empty version with the one in use. A version already set, such
    // as 2.0 above, is not replaced.
    EXPECT_EQ(runtime.selection["p"].version, "1.2");
    EXPECT_FALSE(runtime.selection["p"].features["on"].is_explicit);

    // An explicit choice overrides default_enabled, which is true for this feature.
    runtime.selection["p"].features["on"] = {.enabled = false, .is_explicit = true};
    EXPECT_FALSE(feature_enabled(runtime, in_use, in_use.features[0]));
    // Both features are off by now and both are still listed. The two of version 1.10 are not, as
    // that version is not in use.
    EXPECT_EQ(selected_features(runtime).size(), 2u);
    EXPECT_FALSE(catalog_has_requirements(runtime));
}

TEST(Selection, OptionValuesComeFromTheSelectionUnchecked) {
    Runtime runtime;
    Package package = package_version("1.0");
    package.options = {
        {.feature = "on", .id = "level", .label = "Level", .type = kOptionInteger, .default_value = "0"}};
    // The catalog receives a copy, so the queries below use in_use and not the local package.
    runtime.catalog["p"].emplace("1.0", package);
    const Package& in_use = *selected_package(runtime, "p");
    EXPECT_EQ(option_value(runtime, in_use, in_use.features[0], in_use.options[0]), "0");
    runtime.selection["p"].features["on"].values["level"] = "not a number";
    // The value comes back just as it was stored. Code that needs a usable number has to call
    // validate_option_value first.
    EXPECT_EQ(option_value(runtime, in_use, in_use.features[0], in_use.options[0]), "not a number");
}

TEST(Selection, OptionValuesSuitTheirOption) {
    // Allows 0, 5 and 10.
    const Option by_five{.label = "Level", .type = kOptionInteger, .min = 0, .max = 10, .step = 5};
    const Option around_zero{.label = "Tilt", .type = kOptionInteger, .min = -3, .max = 3, .step = 3};
    // Steps count from min, so the allowed values are INT64_MIN, -1 and 9223372036854775806.
    // INT64_MAX is one beyond a step. The distance from min to max does not fit a signed 64-bit
    // number, so a plain signed subtraction would overflow here.
    const Option everything{
        .label = "Any", .type = kOptionInteger, .min = INT64_MIN, .max = INT64_MAX, .step = INT64_MAX};
    const Option flag{.label = "Fast", .type = kOptionBoolean};
    // The first of each pair is the value and the second its label, so "b" suits but the label "A"
    // does not.
    const Option colour{.label = "Colour", .type = kOptionChoice, .choices = {{"a", "A"}, {"b", "B"}}};
    // Integers may have spaces around them and a plus sign; true and false must match exactly. The
    // options are held by reference and must outlive the table.
    const struct {
        const Option& option;
        const char* value;
        const char* error; // empty: suits
    } cases[] = {
        {by_five, "0", ""},
        {by_five, "5", ""},
        {by_five, "10", ""},
        {by_five, " 5 ", ""},
        {by_five, "+5", ""},
        {by_five, "3", "Level is outside its allowed range"},
        {by_five, "11", "Level is outside its allowed range"},
        {by_five, "-5", "Level is outside its allowed range"},
        {by_five, "5.0", "Level is outside its allowed range"},
        {by_five, "", "Level is outside its allowed range"},
        {around_zero, "-3", ""},
        {around_zero, "0", ""},
        {around_zero, "3", ""},
        {around_zero, "1", "Tilt is outside its allowed range"},
        {everything, "-9223372036854775808", ""},
        {everything, "9223372036854775806", ""},
        {everything, "9223372036854775807", "Any is outside its allowed range"},
        {flag, "true", ""},
        {flag, "false", ""},
        {flag, "True", "Fast must be true or false"},
        {flag, " true", "Fast must be true or false"},
        {flag, "1", "Fast must be true or false"},
        {colour, "b", ""},
        {colour, "A", "Colour has an unknown choice"},
    };
    for (const auto& c : cases) {
        // A value that suits must leave the caller's message as it was.
        std::string error = "untouched";
        EXPECT_EQ(validate_option_value(c.option, c.value, &error), *c.error == 0)
            << c.option.label << " " << c.value;
        EXPECT_EQ(error, *c.error ? c.error : "untouched") << c.option.label << " " << c.value;
    }
    const Option no_step{.label = "Zero", .type = kOptionInteger, .step = 0};
    // With a step of 0 even "0" is refused. The null pointer shows that a caller may do without
    // the message.
    EXPECT_FALSE(validate_option_value(no_step, "0", nullptr));
}

} // namespace
