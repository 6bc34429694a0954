// Listing features, the version in use, selection edits and what a running plug-in reads of its feature.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "mods/generic/runtime.h"
#include "tests/mods/generic/catalog.h"

namespace {

using namespace ZorvatMod;
using test::generic::Catalog;
using test::generic::feature;
using test::generic::manifest;

// TOML to append after feature("f"). Level accepts 0, 5 and 10, flag names no type and is checked
// as true or false, and disk is optional, so validation passes while no file is chosen.
std::string options_of_f() {
    return "\n[[option]]\nfeature = \"f\"\nid = \"level\"\nlabel = \"Level\"\ntype = \"integer\"\nmin = 0\n"
           "max = 10\nstep = 5\ndefault = 0\n"
           "\n[[option]]\nfeature = \"f\"\nid = \"flag\"\nlabel = \"Flag\"\n"
           "\n[[resource]]\nfeature = \"f\"\nid = \"disk\"\nlabel = \"Disk\"\nrequired = false\n";
}

TEST(GenericQueries, VersionInUse) {
    Catalog catalog;
    catalog.add(manifest("p", "10.0", feature("f")));
    catalog.add(manifest("p", "9.0", feature("f")));
    // A const view of the same runtime, so the edits made below through catalog.runtime() show up
    // in it.
    const ZmodRuntime& runtime = catalog.runtime();
    // With nothing selected 9.0 is in use, although 10.0 is the higher number and was added first.
    EXPECT_EQ(selected_package(runtime, "p")->version, "9.0");
    catalog.runtime().selection["p"].version = "10.0";
    EXPECT_EQ(selected_package(runtime, "p")->version, "10.0");
    // No package p has version 3.0, so the choice is passed over and the answer is again the one
    // given without a selection.
    catalog.runtime().selection["p"].version = "3.0";
    EXPECT_EQ(selected_package(runtime, "p")->version, "9.0");
    EXPECT_EQ(selected_package(runtime, "q"), nullptr);
}

TEST(GenericQueries, FeatureOrderAndDefaults) {
    Catalog catalog;
    ZmodContext* context = catalog.context();
    // zeta is added first but listed after alpha: indices 0 to 2 are a1, a2 and a3, then 3 is z1
    // and 4 is z2.
    catalog.add(manifest("zeta", "1", feature("z1") + feature("z2")));
    catalog.add(
        manifest("alpha", "1", feature("a1") + feature("a2", "default_enabled = true\n") + feature("a3")));
    ASSERT_EQ(zmod_feature_count(context), 5u);
    EXPECT_TRUE(catalog.runtime().selection.empty()) << "counting creates nothing";

    // Filled beforehand to show that a refused index leaves the caller's struct as it was. Index 5
    // is one past the last of five features.
    ZmodFeatureInfo info{.package_id = "untouched"};
    EXPECT_EQ(zmod_feature_at(context, 5, &info), 0);
    EXPECT_STREQ(info.package_id, "untouched");
    EXPECT_EQ(zmod_feature_at(context, 0, nullptr), 0);
    ASSERT_EQ(zmod_feature_at(context, 3, &info), 1);
    EXPECT_STREQ(info.package_id, "zeta");
    EXPECT_STREQ(info.feature_id, "z1");
    EXPECT_STREQ(info.name, "Feature z1");

    ASSERT_EQ(zmod_feature_at(context, 1, &info), 1);
    EXPECT_STREQ(info.feature_id, "a2");
    EXPECT_EQ(info.enabled, 1);
    // Reading a feature, unlike counting, creates its selection entry. The entry takes enabled
    // from the manifest's default, and enabled_explicit stays false because nobody chose it.
    const ZmodFeatureSelection& stored = catalog.runtime().selection.at("alpha").features.at("a2");
    EXPECT_TRUE(stored.enabled);
    EXPECT_FALSE(stored.enabled_explicit);
    EXPECT_EQ(catalog.runtime().selection.at("alpha").version, "1");
}

TEST(GenericQueries, EnableAndOptionSet) {
    Catalog catalog;
    ZmodContext* context = catalog.context();
    catalog.add(manifest("p", "1", feature("f") + options_of_f()));
    // Made for another game than the catalog's, so that enabling it below produces a diagnostic.
    catalog.add(manifest("other", "1", feature("g"), "another-game"));

    EXPECT_EQ(zmod_enable(context, "p", "nope", 1), 0);
    EXPECT_STREQ(zmod_error(context), "Unknown package feature.");
    EXPECT_EQ(zmod_enable(context, "nope", "f", 1), 0);
    EXPECT_EQ(zmod_enable(context, "p", nullptr, 1), 0);
    // The call succeeds and leaves no error even though the package doesn't fit the game. The
    // mismatch is reported as a diagnostic, which shows that zmod_enable also validates.
    EXPECT_EQ(zmod_enable(context, "other", "g", 1), 1);
    EXPECT_STREQ(zmod_error(context), "");
    ASSERT_EQ(zmod_diagnostic_count(context), 1u);
    ZmodDiagnosticInfo diagnostic{};
    ASSERT_EQ(zmod_diagnostic_at(context, 0, &diagnostic), 1);
    EXPECT_STREQ(diagnostic.code, "target:lantern-of-moss");
    EXPECT_STREQ(diagnostic.package_id, "other");
    EXPECT_TRUE(catalog.runtime().selection.at("other").features.at("g").enabled_explicit);

    struct OptionCase {
        const char* option;
        const char* value;
        int result;
        const char* error;
    };
    // The rows run in order on one context. 7 lies within 0 to 10 but off the step of 5, 15 lies
    // above the maximum, and both get the same message. The last row expects an empty error right
    // after a refusal, so success clears the old message.
    const OptionCase cases[] = {
        {.option = "level", .value = "5", .result = 1, .error = ""},
        {.option = "level", .value = "7", .result = 0, .error = "Level is outside its allowed range"},
        {.option = "level", .value = "15", .result = 0, .error = "Level is outside its allowed range"},
        {.option = "flag", .value = "yes", .result = 0, .error = "Flag must be true or false"},
        {.option = "missing", .value = "1", .result = 0, .error = "Unknown feature option."},
        {.option = "flag", .value = "true", .result = 1, .error = ""},
    };
    for (const OptionCase& row : cases) {
        EXPECT_EQ(zmod_option_set(context, "p", "f", row.option, row.value), row.result) << row.value;
        EXPECT_STREQ(zmod_error(context), row.error) << row.value;
    }
    EXPECT_EQ(zmod_option_set(context, "p", "g", "level", "5"), 0) << "the option belongs to f";
    EXPECT_EQ(zmod_option_set(context, "p", "f", "level", nullptr), 0);
    // The refused 7 and 15 did not replace the accepted 5. Values are kept as text, and setting an
    // option doesn't count as an explicit choice to enable the feature.
    const ZmodFeatureSelection& chosen = catalog.runtime().selection.at("p").features.at("f");
    EXPECT_EQ(chosen.values, (std::map<std::string, std::string>{{"flag", "true"}, {"level", "5"}}));
    EXPECT_FALSE(chosen.enabled_explicit);
}

TEST(GenericQueries, ResourceSetWaitsForTheNextValidation) {
    Catalog catalog;
    ZmodContext* context = catalog.context();
    catalog.add(manifest("p", "1", feature("f", "default_enabled = true\n") + options_of_f()));
    catalog.validate();
    ASSERT_EQ(zmod_diagnostic_count(context), 0u);

    EXPECT_EQ(zmod_resource_set(context, "p", "f", "nope", "/x"), 0);
    EXPECT_STREQ(zmod_error(context), "Unknown feature resource");
    EXPECT_EQ(zmod_resource_set(context, "q", "f", "disk", "/x"), 0);
    EXPECT_STREQ(zmod_error(context), "Unknown feature resource") << "an unknown package leaves the error";
    // The path is stored without a look at the file, so a missing one is accepted here and the
    // diagnostics stay at 0.
    EXPECT_EQ(zmod_resource_set(context, "p", "f", "disk", (catalog.root() / "missing.bin").c_str()), 1);
    EXPECT_STREQ(zmod_error(context), "");
    EXPECT_EQ(zmod_diagnostic_count(context), 0u);
    catalog.add(manifest("q", "1", feature("other")));
    // Even switching a feature off validates the whole selection again, and this pass finds the
    // missing file of p.
    ASSERT_EQ(zmod_enable(context, "q", "other", 0), 1);
    ASSERT_EQ(zmod_diagnostic_count(context), 1u);
    ZmodDiagnosticInfo diagnostic{};
    zmod_diagnostic_at(context, 0, &diagnostic);
    EXPECT_STREQ(diagnostic.message, "File not found");
}

// What the plug-in read from inside its activation callback.
struct Reads {
    // Set before activation, because the callback takes no arguments and has no other way to the
    // context.
    ZmodContext* context = nullptr;
    // The queries are expected to answer 0 or 1, so a remaining -1 means the callback never got
    // that far.
    int empty_option = -1, exact_fit = -1, roomy = -1, unchosen_resource = -1, chosen_resource = -1;
    int not_utf8 = -1;
    std::string option, resource, asset, error_after_queries, not_utf8_error;
    std::vector<std::pair<std::string, int>> assets;
};
Reads reads;

void reading_plugin() {
    char buffer[512];
    ZmodContext* context = reads.context;
    // Leaves no NUL in the buffer, so reads.option comes out empty only if the query writes the
    // terminator for an empty value.
    std::memset(buffer, 'x', sizeof buffer);
    reads.empty_option = zmod_option_get(context, "blank", buffer, sizeof buffer);
    reads.option = buffer;
    reads.exact_fit = zmod_option_get(context, "level", buffer, 2); // "10" and its NUL need 3
    reads.roomy = zmod_option_get(context, "level", buffer, 3);
    reads.unchosen_resource = zmod_resource_get(context, "unset", buffer, sizeof buffer);
    reads.chosen_resource = zmod_resource_get(context, "disk", buffer, sizeof buffer);
    reads.resource = buffer;
    // One name that must be found, then a parent path, an absolute path, a drive prefix, a
    // directory, a link leading out of the package and a missing file.
    for (const char* name : {"art/tile.png", "../outside.txt", "/etc/hostname", "c:art/tile.png", "art",
                             "escape/tile.png", "missing.png"}) {
        const int found = zmod_asset_get(context, name, buffer, sizeof buffer);
        reads.assets.emplace_back(name, found);
        // string_view compares the characters, where == on two const char* would compare
        // addresses. The buffer is copied at once because the next name reuses it.
        if (found && std::string_view(name) == "art/tile.png") reads.asset = buffer;
    }
    // Copied before the call below, which sets an error of its own.
    reads.error_after_queries = zmod_error(context);
    // A name that is not UTF-8 is an error of the call, as every path of the interface.
    reads.not_utf8 = zmod_asset_get(context, "art/\xff.png", buffer, sizeof buffer);
    reads.not_utf8_error = zmod_error(context);
}

TEST(GenericQueries, PluginsReadTheirOwnFeature) {
    Catalog catalog;
    ZmodContext* context = catalog.context();
    const ZmodPackage& package = catalog.add(manifest(
        "p", "1",
        feature("f", "default_enabled = true\n") +
            "\n[[option]]\nfeature = \"f\"\nid = \"blank\"\nlabel = \"Blank\"\ntype = \"choice\"\n"
            "default = \"x\"\n\n[[option.choice]]\nvalue = \"x\"\nlabel = \"X\"\n"
            "\n[[option]]\nfeature = \"f\"\nid = \"level\"\nlabel = \"Level\"\ntype = \"integer\"\nmax = 10\n"
            "default = 10\n"
            "\n[[resource]]\nfeature = \"f\"\nid = \"unset\"\nlabel = \"Unset\"\nrequired = false\n"
            "\n[[resource]]\nfeature = \"f\"\nid = \"disk\"\nlabel = \"Disk\"\n"
            "\n[[plugin]]\nfeature = \"f\"\nid = \"reader\"\n"));
    std::filesystem::create_directories(package.directory / "art");
    test::write_text(package.directory / "art/tile.png", "tile");
    test::write_text(catalog.root() / "outside.txt", "outside");
    std::filesystem::create_directories(catalog.root() / "elsewhere");
    test::write_text(catalog.root() / "elsewhere/tile.png", "elsewhere");
    // The link lies inside the package and its target file exists, so escape/tile.png is refused
    // for where it leads and not for being missing.
    std::filesystem::create_directory_symlink(catalog.root() / "elsewhere", package.directory / "escape");
    // A resource is a file picked by the user and may lie outside the package, where an asset may
    // not.
    const std::string disk = (catalog.root() / "outside.txt").string();
    ASSERT_EQ(zmod_resource_set(context, "p", "f", "disk", disk.c_str()), 1);
    ASSERT_EQ(zmod_register_plugin(context, "reader", nullptr, reading_plugin), 1);
    catalog.commit_plan();
    // Validation refuses an empty choice, so the empty value goes straight into the plan.
    catalog.runtime().committed_result.plugins.at(0).options.at("blank") = "";

    char buffer[16];
    // The plan is committed and level has a value, but the query answers 0 because no plug-in is
    // being activated.
    EXPECT_EQ(zmod_option_get(context, "level", buffer, sizeof buffer), 0) << "outside activation";
    // Puts the results back to -1 and hands over the context. This must come before zmod_activate,
    // which runs reading_plugin.
    reads = {.context = context};
    ASSERT_EQ(zmod_activate(context), 1);
    EXPECT_EQ(reads.empty_option, 1);
    EXPECT_EQ(reads.option, "");
    EXPECT_EQ(reads.exact_fit, 0);
    EXPECT_EQ(reads.roomy, 1);
    EXPECT_EQ(reads.unchosen_resource, 0);
    EXPECT_EQ(reads.chosen_resource, 1);
    EXPECT_EQ(reads.resource, disk);
    // The asset comes back as a full path with links resolved, so the expected path goes through
    // canonical too. Otherwise a link in the temporary directory's own path would make them
    // differ.
    EXPECT_EQ(reads.asset, std::filesystem::canonical(package.directory / "art/tile.png").string());
    EXPECT_EQ(reads.assets, (std::vector<std::pair<std::string, int>>{{"art/tile.png", 1},
                                                                      {"../outside.txt", 0},
                                                                      {"/etc/hostname", 0},
                                                                      {"c:art/tile.png", 0},
                                                                      {"art", 0},
                                                                      {"escape/tile.png", 0},
                                                                      {"missing.png", 0}}));
    EXPECT_EQ(reads.error_after_queries, "") << "queries leave the error alone";
    EXPECT_EQ(reads.not_utf8, 0);
    EXPECT_EQ(reads.not_utf8_error, "Mod path is not valid UTF-8");
}

} // namespace
