// Validation: requirements and their order, targets, exclusive groups and the plug-ins to switch on.
#include <gmock/gmock.h>

#include "mods/mod_catalog.h"
#include "tests/mods/fixtures.h"
#include "tests/support/files.h"

namespace {

using namespace NESZorvat;
namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;

// Googletest builds a new fixture for each test, so every test starts with an empty folder. The
// runtime behind state() is shared by the whole process, and a test must call open() before it
// reads or changes the selection.
class Validate : public testing::Test {
protected:
    Validate() { test::register_fixture_plugins(); }

    void install(std::string_view name) { test::install_fixture(root.path(), name); }
    void install(const test::FixturePackage& package) { test::install_fixture(root.path(), package); }

    // Returns a reference into the shared state, so a later open() may change what an earlier
    // result shows; a test that needs a lasting result copies it. The check is an EXPECT because a
    // fatal assertion cannot be used in a function that returns a value.
    const Validation& open() {
        std::string error;
        EXPECT_TRUE(mod_runtime_initialize(root.path(), "lantern-of-moss-usa", "00000000", &error)) << error;
        return state().validation;
    }

    // Replaces the whole entry, so option values chosen earlier for the feature are dropped.
    // Nothing is validated here: the caller runs validate() afterwards.
    void set(const char* package, const char* feature, bool enabled) {
        state().selection[package].features[feature] = {.enabled = enabled, .is_explicit = true};
    }

    // Uses at(), which throws when the entry is absent, where operator[] would add a disabled
    // feature and hide the mistake.
    const FeatureSelection& chosen(const char* package, const char* feature) {
        return state().selection.at(package).features.at(feature);
    }

    static std::vector<std::string> plugin_ids(const Validation& validation) {
        std::vector<std::string> ids;
        for (const ResolvedPlugin& plugin : validation.plugins)
            ids.push_back(plugin.plugin_id);
        return ids;
    }

    test::TempDir root;
};

// FieldsAre matches by position, so the arguments must follow the order of the fields in the
// diagnostic struct, and a new field there breaks this matcher.
auto diagnostic(const char* package, const char* feature, const char* related_package,
                const char* related_feature, const std::string& code, const std::string& message) {
    return FieldsAre(package, feature, related_package, related_feature, code, message);
}

TEST_F(Validate, SwitchesRequiredFeaturesOnAndOrdersTheirPlugins) {
    install("chain");
    const Validation& validation = open();
    EXPECT_TRUE(validation.ok);
    EXPECT_THAT(validation.diagnostics, IsEmpty());
    for (const char* feature : {"a", "b", "c"})
        EXPECT_TRUE(chosen("chain", feature).enabled && chosen("chain", feature).is_explicit) << feature;
    // Required features come first: the order is c, b, a, the reverse of the feature ids, so
    // sorting by id would fail.
    EXPECT_THAT(plugin_ids(validation), ElementsAre("test.c", "test.b", "test.a"));
    EXPECT_EQ(validation.plugins[0].activation, registered_plugins().at("test.c"));

    // Removes the first package so that only diamond is found by the next open(). There test.z
    // must come first and exactly once.
    fs::remove_all(root.path() / "packages");
    install("diamond");
    EXPECT_THAT(plugin_ids(open()), ElementsAre("test.z", "test.b", "test.c", "test.a"));
}

TEST_F(Validate, ReportsWhereTheWalkFails) {
    install({"lone", "1.0", test::manifest_text("lone", "1.0", R"(
[[feature]]
id = "a"
name = "A"
default_enabled = true
requires = ["gone/b"]

[[feature]]
id = "c"
name = "C"
default_enabled = true
requires = ["lone/a"]
)")});
    install("cycle");
    // A copy, refreshed by assignment after the packages change below.
    Validation validation = open();
    EXPECT_FALSE(validation.ok);
    const std::string missing = "Required mod is missing or does not support this game: gone/b";
    // The related feature is where the walk stopped, not the direct requirement: lone/c requires
    // lone/a, yet its diagnostic names gone/b. The cycle package comes first although it was
    // installed last.
    EXPECT_THAT(
        validation.diagnostics,
        ElementsAre(diagnostic("cycle", "a", "cycle", "a", "dependency", "Mod dependency cycle: cycle/a"),
                    diagnostic("lone", "a", "gone", "b", "dependency", missing),
                    diagnostic("lone", "c", "gone", "b", "dependency", missing)));
    EXPECT_FALSE(chosen("cycle", "b").enabled); // nothing is switched on

    // A package of another build counts as missing.
    fs::remove_all(root.path() / "packages" / "cycle");
    // This manifest does provide gone/b, but for build 12345678, while open() starts the runtime
    // with 00000000. Both diagnostics of lone must therefore remain.
    install({"gone", "1.0",
             test::manifest_text("gone", "1.0", "[[feature]]\nid = \"b\"\nname = \"B\"\n", "12345678")});
    validation = open();
    EXPECT_EQ(validation.diagnostics.size(), 2u);
    EXPECT_EQ(validation.diagnostics[0].message,
              "Required mod is missing or does not support this game: gone/b");
}

// The boundary from both sides: 64 features pass, and with 65 the walk from f1 stops at f65, which
// the diagnostic names as the related feature.
TEST_F(Validate, LimitsAChainTo64Features) {
    install(test::deep_chain(64));
    EXPECT_TRUE(open().ok);
    fs::remove_all(root.path() / "packages");
    install(test::deep_chain(65));
    const Validation& validation = open();
    EXPECT_FALSE(validation.ok);
    EXPECT_THAT(validation.diagnostics,
                ElementsAre(diagnostic("deep", "f1", "deep", "f65", "dependency",
                                       "Mod dependency chain is too deep: deep/f65")));
}

// With a and b switched off, no requirement is left to order the plug-ins, so they come out sorted
// by id: test.c, test.demo, test.extra.
TEST_F(Validate, KeepsPluginIdOrderWhenNoEnabledFeatureRequiresAnother) {
    install("chain");
    install("demo");
    open();
    set("chain", "a", false);
    set("chain", "b", false);
    // Written straight into the entry, as set() would also replace the flags. The test never marks
    // demo/main explicit itself, which gives the last check its meaning.
    state().selection["demo"].features["main"].values["colour"] = "blue";
    set("chain", "c", true);
    // Validates the edited selection directly; another open() would initialize the runtime again.
    const Validation validation = validate(state());
    EXPECT_TRUE(validation.ok);
    EXPECT_THAT(plugin_ids(validation), ElementsAre("test.c", "test.demo", "test.extra"));
    EXPECT_TRUE(chosen("demo", "main").is_explicit);
}

TEST_F(Validate, ReportsRivalsTargetsAndPlugins) {
    install("rivals");
    install("otherbuild");
    // One feature with three plug-ins: test.absent is not registered, test.a is also claimed by
    // rivals/one, and test.b depends on the option "mode".
    install({"plugs", "1.0", test::manifest_text("plugs", "1.0", R"(
[[feature]]
id = "one"
name = "One"
default_enabled = true

[[plugin]]
feature = "one"
id = "test.absent"

[[plugin]]
feature = "one"
id = "test.a"

[[option]]
feature = "one"
id = "mode"
label = "Mode"
type = "boolean"

[[plugin]]
feature = "one"
id = "test.b"
when_option = "mode"
when_value = "true"
)")});
    const Validation& validation = open();
    EXPECT_FALSE(validation.ok);
    const std::string rival = "Only one feature in this exclusive group may be enabled.";
    const std::string twice = "Two enabled features claim the same trusted plugin.";
    // A clash is reported twice, once from each side with the two features swapped, so either one
    // can show it. The part of the code after the colon names the target, plug-in or group
    // concerned.
    EXPECT_THAT(validation.diagnostics,
                ElementsAre(diagnostic("otherbuild", "main", "", "", "target:lantern-of-moss-usa",
                                       "This feature does not support the selected stock ROM."),
                            diagnostic("plugs", "one", "", "", "plugin:test.absent",
                                       "The executable does not provide this trusted plugin."),
                            diagnostic("rivals", "one", "plugs", "one", "plugin:test.a", twice),
                            diagnostic("plugs", "one", "rivals", "one", "plugin:test.a", twice),
                            diagnostic("rivals", "two", "rivals", "one", "exclusive-group:look", rival),
                            diagnostic("rivals", "one", "rivals", "two", "exclusive-group:look", rival)));
    // Both rivals still resolve their plug-ins; the earlier claimant keeps test.a.
    EXPECT_THAT(plugin_ids(validation), ElementsAre("test.a", "test.b"));
    // The package plugs was installed last and still wins, so the order of installation does not
    // decide the claim.
    EXPECT_EQ(validation.plugins[0].package_id, "plugs");
}

} // namespace
