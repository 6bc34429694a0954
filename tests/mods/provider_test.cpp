// The launcher's provider table over a catalog.
#include <gmock/gmock.h>

#include "mods/mod_catalog.h"
#include "mods/mod_provider.h"
#include "mods/mod_runtime.h"
#include "tests/mods/fixtures.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace {

using namespace NESZorvat;
namespace fs = std::filesystem;
using testing::ElementsAre;

// A chain of requirements, top to middle to base, written with the package id, so the fixture has
// to be installed as "parts". The option starts at 2 and moves in steps of 2 up to 4, which makes
// 3 a value inside the limits but off the step.
const char kParts[] = R"(
[[feature]]
id = "base"
name = "Base"

[[feature]]
id = "middle"
name = "Middle"
requires = ["parts/base"]

[[feature]]
id = "top"
name = "Top"
requires = ["parts/middle"]

[[option]]
feature = "top"
id = "level"
label = "Level"
type = "integer"
default = 2
max = 4
step = 2
)";

// A test puts its packages under `root` and then calls open(), which loads the catalog and fetches
// the table; until then `table` is null. Plugins are registered in the constructor, ahead of any
// catalog load.
class Provider : public testing::Test {
protected:
    Provider() { test::register_fixture_plugins(); }

    // A failed ASSERT in here ends this helper, not the test that called it.
    void open() {
        ASSERT_TRUE(nes_mod_runtime_initialize_c(root.path().c_str(), "lantern-of-moss-usa", "00000000"));
        table = nes_mod_runtime_launcher_provider_c();
        ASSERT_NE(table, nullptr);
    }

    // Flattens each row to text such as "rivals/two 1 Enabled": package and feature, the enabled
    // number, then the status. The rows keep the table's order, which ElementsAre compares too.
    std::vector<std::string> feature_rows() {
        std::vector<std::string> rows;
        for (int i = 0; i < table->feature_count(nullptr); ++i) {
            ZorvatLauncherCModFeature row{};
            EXPECT_EQ(table->feature_get(nullptr, i, &row), 1);
            rows.push_back(std::string(row.package_id) + "/" + row.feature_id + " " +
                           std::to_string(row.enabled) + " " + row.status);
        }
        return rows;
    }

    test::TempDir root;
    const ZorvatLauncherCModProvider* table = nullptr;
};

TEST_F(Provider, IsHandedOutWithItsFixedSlots) {
    // An earlier test in the same process may have left a catalog loaded, and without one there is
    // no table to hand out.
    state() = Runtime();
    EXPECT_EQ(nes_mod_runtime_launcher_provider_c(), nullptr);
    open();
    EXPECT_EQ(table, &provider);
    EXPECT_STREQ(table->archive_extension, ".nesmod");
    EXPECT_STREQ(table->archive_label, "NESZorvat mod package (.nesmod)");
    EXPECT_EQ(table->user, nullptr);
    EXPECT_EQ(table->catalog_diagnostic_count, nullptr);
    EXPECT_EQ(table->catalog_diagnostic_get, nullptr);
    // The OR of the two flags is 0 just when both are 0.
    EXPECT_EQ(table->conceal_features | table->prepare_supported, 0);
    EXPECT_EQ(table->prepare, nullptr);
    EXPECT_EQ(table->preset_delete, nullptr);
    // A refused call returns 0 and leaves its reason in error(), so the text is read before
    // another call can replace it.
    EXPECT_EQ(table->set_option(nullptr, "a", "b", "c"), 0);
    EXPECT_STREQ(table->error(nullptr), "Package-level options are not used; edit the feature.");
    EXPECT_EQ(table->option_get(nullptr, "a", 0, nullptr), 0);
}

TEST_F(Provider, SwitchesRivalsOffUnlessOneIsLocked) {
    test::install_fixture(root.path(), "rivals");
    open();
    // Both rivals start enabled, so switching one off settles the conflict and leaves the other as
    // plain "Enabled". Enabling it again below works the other way and turns its rival off.
    EXPECT_EQ(table->feature_enable(nullptr, "rivals", "one", 0), 1);
    EXPECT_THAT(feature_rows(), ElementsAre("rivals/one 0 Disabled", "rivals/two 1 Enabled"));
    EXPECT_EQ(table->feature_enable(nullptr, "rivals", "one", 1), 1);
    EXPECT_THAT(feature_rows(), ElementsAre("rivals/one 1 Enabled", "rivals/two 0 Disabled"));

    // Enabling two would now have to switch off the locked one. The whole change is refused, and
    // both rows stay as they were.
    nes_mod_lock_feature("rivals", "one");
    EXPECT_EQ(table->feature_enable(nullptr, "rivals", "two", 1), 0);
    EXPECT_STREQ(table->error(nullptr), "Change this mod in the launcher, then restart the game.");
    EXPECT_THAT(feature_rows(), ElementsAre("rivals/one 1 Enabled", "rivals/two 0 Disabled"));
}

TEST_F(Provider, FollowsRequirementsBothWays) {
    test::install_fixture(root.path(), {"parts", "1.0", test::manifest_text("parts", "1.0", kParts)});
    open();
    // One call switches on the full chain. Each status names the direct dependent, so base is
    // required by Middle and not by Top.
    EXPECT_EQ(table->feature_enable(nullptr, "parts", "top", 1), 1);
    EXPECT_THAT(feature_rows(), ElementsAre("parts/base 1 Required by Middle",
                                            "parts/middle 1 Required by Top", "parts/top 1 Enabled"));
    EXPECT_EQ(table->feature_enable(nullptr, "parts", "base", 0), 1); // and all that need it
    EXPECT_THAT(feature_rows(),
                ElementsAre("parts/base 0 Disabled", "parts/middle 0 Disabled", "parts/top 0 Disabled"));

    // 3 lies between the default 2 and the maximum 4 but misses the step of 2, and is reported as
    // out of range. The stored value stays 2, and 4 is then accepted.
    EXPECT_EQ(table->feature_set_option(nullptr, "parts", "top", "level", "3"), 0);
    EXPECT_STREQ(table->error(nullptr), "Level is outside its allowed range");
    ZorvatLauncherCModOption option{};
    ASSERT_EQ(table->feature_option_get(nullptr, "parts", "top", 0, &option), 1);
    EXPECT_STREQ(option.value, "2");
    EXPECT_EQ(table->feature_set_option(nullptr, "parts", "top", "level", "4"), 1);
    ASSERT_EQ(table->feature_option_get(nullptr, "parts", "top", 0, &option), 1);
    EXPECT_STREQ(option.value, "4");
    EXPECT_EQ(option.kind, 2);
    EXPECT_EQ(option.max, 4);
    // The feature has one option, so index 1 is past the end and returns 0.
    EXPECT_EQ(table->feature_option_get(nullptr, "parts", "top", 1, &option), 0);
}

TEST_F(Provider, InstallsSelectsAndRemovesVersions) {
    test::install_fixture(root.path(), "versions");
    open();
    ZorvatLauncherCModVersion version{};
    ASSERT_EQ(table->version_count(nullptr, "versions"), 4);
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(table->version_get(nullptr, "versions", i, &version), 1);
        EXPECT_EQ(version.removable, 1) << version.version;
    }
    EXPECT_EQ(table->select(nullptr, "versions", "7.0"), 0);
    EXPECT_STREQ(table->error(nullptr), "Unknown package version.");
    EXPECT_EQ(table->select(nullptr, "versions", "1.10"), 1);
    ZorvatLauncherCModPackage package{};
    ASSERT_EQ(table->package_get(nullptr, 0, &package), 1);
    EXPECT_STREQ(package.version, "1.10");
    EXPECT_STREQ(package.status, "Installed");

    // Enabled features protect the selected version, here 1.10, from removal, and its files stay
    // on disk. Version 9.0 is not selected, so it can go while the feature remains enabled.
    ASSERT_EQ(table->feature_enable(nullptr, "versions", "main", 1), 1);
    EXPECT_EQ(table->remove(nullptr, "versions", "1.10"), 0);
    EXPECT_STREQ(table->error(nullptr), "Disable this package's features before removing it.");
    EXPECT_TRUE(fs::exists(root / "packages" / "versions" / "1.10" / "manifest.toml"));
    EXPECT_EQ(table->remove(nullptr, "versions", "9.0"), 1);
    EXPECT_EQ(table->version_count(nullptr, "versions"), 3);
    EXPECT_FALSE(fs::exists(root / "packages" / "versions" / "9.0"));
    EXPECT_TRUE(fs::exists(root / "packages" / "versions")); // other versions are still in it

    // An installed version becomes the selected one, though another sorts after it.
    const fs::path made = root / "made";
    fs::create_directories(made);
    test::write_text(made / "manifest.toml", test::fixture("versions")[0].manifest);
    {
        std::string text = test::read_text(made / "manifest.toml");
        // Replaces the five characters "1.9", quotes included. If the first fixture no longer held
        // that version, find would return npos and replace would throw, failing the test here.
        text.replace(text.find("\"1.9\""), 5, "\"2.0\"");
        test::write_text(made / "manifest.toml", text);
    }
    // zip runs inside the folder, so manifest.toml sits at the top of the archive and not under
    // made/.
    ASSERT_EQ(test::run_process({"zip", "-qr", root / "two.nesmod", "."}, {.directory = made}).exit_code, 0);
    EXPECT_EQ(table->install(nullptr, (root / "two.nesmod").c_str()), 1) << table->error(nullptr);
    EXPECT_EQ(selected_package(state(), "versions")->version, "2.0");
    EXPECT_EQ(table->install(nullptr, (root / "two.nesmod").c_str()), 0);
    EXPECT_STREQ(table->error(nullptr), "versions 2.0 is already installed");

    // A link is never followed into a folder outside the mods root.
    const fs::path outside = root / "outside";
    test::install_fixture(outside, "demo");
    fs::create_directory_symlink(outside / "packages" / "demo", root / "packages" / "demo");
    // Loads the catalog again so that it picks up the package behind the new link.
    open();
    // With the feature still on, removal would be refused for that reason, and the link would not
    // be what is tested.
    ASSERT_EQ(table->feature_enable(nullptr, "demo", "main", 0), 1);
    EXPECT_EQ(table->remove(nullptr, "demo", "1.0"), 0);
    EXPECT_STREQ(table->error(nullptr), "Cannot remove package version.");
    EXPECT_TRUE(fs::exists(outside / "packages" / "demo" / "1.0" / "manifest.toml"));
}

// Removing a package's last version removes its folder under packages/ too.
TEST_F(Provider, RemovingTheLastVersionRemovesThePackagesFolder) {
    test::install_fixture(root.path(), "demo");
    open();
    // An enabled feature would block the removal, so it is switched off first.
    ASSERT_EQ(table->feature_enable(nullptr, "demo", "main", 0), 1);
    ASSERT_EQ(table->remove(nullptr, "demo", "1.0"), 1) << table->error(nullptr);
    EXPECT_FALSE(fs::exists(root / "packages" / "demo"));
    EXPECT_TRUE(fs::exists(root / "packages"));
    EXPECT_EQ(table->package_count(nullptr), 0);
}

TEST_F(Provider, KeepsTheDiagnosticsOfAFeature) {
    test::install_fixture(root.path(), "rivals");
    test::install_fixture(root.path(), "otherbuild");
    open();
    // Both rivals are on from the start and share the exclusive group "look", so each one's
    // problem involves the other; the entry for one names two. Index 1 is past the single entry
    // and returns 0.
    ASSERT_EQ(table->diagnostic_count(nullptr, "rivals", "one"), 1);
    ZorvatLauncherCModDiagnostic diagnostic{};
    ASSERT_EQ(table->diagnostic_get(nullptr, "rivals", "one", 0, &diagnostic), 1);
    EXPECT_EQ(diagnostic.severity, 2);
    EXPECT_STREQ(diagnostic.subject, "exclusive-group:look");
    EXPECT_STREQ(diagnostic.related_feature_id, "two");
    EXPECT_EQ(table->diagnostic_get(nullptr, "rivals", "one", 1, &diagnostic), 0);
    // A diagnostic changes the status but does not switch a feature off: the enabled number stays
    // 1 in all three rows.
    EXPECT_THAT(feature_rows(), ElementsAre("otherbuild/main 1 Needs attention",
                                            "rivals/one 1 Needs attention", "rivals/two 1 Needs attention"));
}

} // namespace
