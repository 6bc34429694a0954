// The text-path registry and the visibility rules of the Mods pages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "launcher/model/launcher_mod_text_path.h"
#include "launcher/model/launcher_mod_visibility.h"

namespace {

// Builds a descriptor from zeroed memory, so patterns not given are empty texts. An explicit count
// may disagree with the list, which is how the refusal cases are made: count 9 with one pattern,
// or -2 with none. The texts must fit the descriptor's arrays.
ZorvatLauncherCModBrowseDescriptor descriptor(const char* title, std::vector<const char*> patterns,
                                              int count = 99) {
    ZorvatLauncherCModBrowseDescriptor d{};
    strcpy(d.title, title);
    d.pattern_count = count == 99 ? int(patterns.size()) : count; // 99: as many as given
    for (size_t i = 0; i < patterns.size(); ++i)
        strcpy(d.patterns[i], patterns[i]);
    return d;
}

struct Registry : testing::Test {
    // The registry keys its entries by the provider's address; its content does not matter here
    // and stays zero.
    ZorvatLauncherCModProvider provider{};
    // The registry outlives the test. Without this, entries would remain for the next provider at
    // the same address and take up places in the limit.
    ~Registry() override { zorvat_launcher_unregister_mod_text_paths(&provider); }
};

TEST_F(Registry, RefusesBadKeysAndDescriptors) {
    auto good = descriptor("Pick", {"*.pal"});
    auto nine = descriptor("Pick", {"*.a"}, 9);
    // Two patterns are counted and the second is empty, so each counted pattern must hold text.
    auto hollow = descriptor("Pick", {"*.a", ""});
    auto negative = descriptor("Pick", {}, -2);
    // With its terminating zero this needs 97 bytes.
    std::string long_id(96, 'p');
    struct Case {
        const char* what;
        const ZorvatLauncherCModProvider* provider;
        const char* package;
        const char* option;
        const ZorvatLauncherCModBrowseDescriptor* descriptor;
    } cases[] = {
        {"nine patterns", &provider, "pkg", "opt", &nine},
        {"an empty counted pattern", &provider, "pkg", "opt", &hollow},
        {"a negative count", &provider, "pkg", "opt", &negative},
        {"no provider", nullptr, "pkg", "opt", &good},
        {"an empty package", &provider, "", "opt", &good},
        {"a 96-byte package", &provider, long_id.c_str(), "opt", &good},
        {"no option", &provider, "pkg", nullptr, &good},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            zorvat_launcher_register_mod_text_path_v1(c.provider, c.package, "feat", c.option, c.descriptor),
            0)
            << c.what;
    ZorvatLauncherCModBrowseDescriptor out;
    // Filled with a pattern first, so the zeros found below must have been written by the failed
    // lookup itself.
    memset(&out, 0x55, sizeof out);
    // This is the key the first three cases tried to register; a refused descriptor must not be
    // stored.
    EXPECT_EQ(zorvat_launcher_get_mod_text_path_v1(&provider, "pkg", "feat", "opt", &out), 0);
    EXPECT_EQ(out.pattern_count, 0);
    EXPECT_EQ(out.title[0], 0);
}

TEST_F(Registry, ReplacesRemovesAndLimits) {
    auto first = descriptor("First", {"*.a"});
    auto second = descriptor("Second", {"*.b", "*.c"});
    EXPECT_EQ(zorvat_launcher_register_mod_text_path_v1(&provider, "pkg", nullptr, "opt", &first), 1);
    // A null feature and an empty one are the same key, so this replaces the first descriptor
    // instead of adding another.
    EXPECT_EQ(zorvat_launcher_register_mod_text_path_v1(&provider, "pkg", "", "opt", &second), 1);
    ZorvatLauncherCModBrowseDescriptor out;
    ASSERT_EQ(zorvat_launcher_get_mod_text_path_v1(&provider, "pkg", nullptr, "opt", &out), 1);
    EXPECT_STREQ(out.title, "Second");
    EXPECT_EQ(out.pattern_count, 2);
    EXPECT_STREQ(out.patterns[1], "*.c");
    // A null descriptor removes the entry.
    EXPECT_EQ(zorvat_launcher_register_mod_text_path_v1(&provider, "pkg", "", "opt", nullptr), 1);
    EXPECT_EQ(zorvat_launcher_get_mod_text_path_v1(&provider, "pkg", "", "opt", &out), 0);
    // Removing what is no longer there also counts as success.
    EXPECT_EQ(zorvat_launcher_register_mod_text_path_v1(&provider, "pkg", "", "opt", nullptr), 1);

    // Fills the registry to its limit with the options 0 to 127; the earlier entry was removed, so
    // it takes no place.
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(zorvat_launcher_register_mod_text_path_v1(&provider, "pkg", "f", std::to_string(i).c_str(),
                                                            &first),
                  1);
    EXPECT_EQ(zorvat_launcher_register_mod_text_path_v1(&provider, "pkg", "f", "one-more", &first), 0);
    // A full registry still accepts a known key, since a replacement needs no new place.
    EXPECT_EQ(zorvat_launcher_register_mod_text_path_v1(&provider, "pkg", "f", "7", &second),
              1); // a replacement
}

struct SetCall {
    std::string slot, feature, value;
};
// The provider's slots are plain function pointers, so the lambdas cannot capture and record their
// calls here.
std::vector<SetCall> g_sets;

TEST(ModTextPath, SetGoesThroughTheRightSlot) {
    g_sets.clear();
    ZorvatLauncherCModProvider provider{};
    // The two slots answer differently, 1 here and 0 below, so the result also shows that the
    // slot's own answer is passed on.
    provider.feature_set_option = [](void*, const char*, const char* feature, const char*,
                                     const char* value) {
        g_sets.push_back({"feature", feature, value});
        return 1;
    };
    provider.set_option = [](void*, const char*, const char*, const char* value) {
        g_sets.push_back({"package", "", value});
        return 0;
    };
    EXPECT_EQ(launcher_mod_text_path_set(&provider, "pkg", "feat", "opt", "/a.pal"), 1);
    EXPECT_EQ(launcher_mod_text_path_set(&provider, "pkg", "", "opt", "/b.pal"), 0);
    // A value of 128 characters is refused before either slot is called, which is why two calls
    // are counted and not three.
    EXPECT_EQ(launcher_mod_text_path_set(&provider, "pkg", "feat", "opt", std::string(128, 'v').c_str()), 0);
    ASSERT_EQ(g_sets.size(), 2u);
    EXPECT_EQ(g_sets[0].slot, "feature");
    EXPECT_EQ(g_sets[1].slot, "package");
    provider.feature_set_option = nullptr;
    // Without its feature slot a feature option fails; it is not sent to the package slot instead.
    EXPECT_EQ(launcher_mod_text_path_set(&provider, "pkg", "feat", "opt", "/a.pal"), 0);
}

struct Row {
    const char* package;
    int concealed, enabled;
};
// Read by the captureless lambdas at each call, so it must be filled before a provider is asked.
std::vector<Row> g_rows;

ZorvatLauncherCModProvider feature_provider(int conceal) {
    ZorvatLauncherCModProvider p{};
    p.conceal_features = conceal;
    p.feature_count = [](void*) { return int(g_rows.size()); };
    p.feature_get = [](void*, int index, ZorvatLauncherCModFeature* out) {
        snprintf(out->feature_id, sizeof out->feature_id, "f%d", index);
        strcpy(out->package_id, g_rows[size_t(index)].package);
        out->concealed = g_rows[size_t(index)].concealed;
        out->enabled = g_rows[size_t(index)].enabled;
        return 1;
    };
    return p;
}

TEST(ModVisibility, ListsWhatIsNotConcealed) {
    g_rows = {
        {"plain", 0, 0}, {"hidden", 1, 0}, {"shown", 1, 1}, {"psx.runtime.settings", 0, 1},
        {"mixed", 1, 0}, {"mixed", 0, 0},
    };
    ZorvatLauncherCModProvider off = feature_provider(0);
    ZorvatLauncherCModFeature feature{};
    for (size_t i = 0; i < g_rows.size(); ++i) {
        off.feature_get(nullptr, int(i), &feature);
        // Rows 1 and 4 are concealed and not enabled. Row 2 is concealed too, but being enabled
        // brings it into the list. Row 3 is left out by its package name, although it is enabled
        // and not concealed.
        bool expected = i == 0 || i == 2 || i == 5;
        EXPECT_EQ(launcher_mod_feature_listed(&off, &feature), expected) << i;
        EXPECT_EQ(launcher_mod_feature_concealed(&off, &feature), 0);
    }
    EXPECT_EQ(launcher_mod_feature_listed(&off, nullptr), 0);
    EXPECT_EQ(launcher_mod_listed_feature_count(&off), 3);
    // With concealing off a package stays listed even when its one feature is not.
    EXPECT_EQ(launcher_mod_package_listed(&off, "hidden"), 1);

    ZorvatLauncherCModProvider on = feature_provider(1);
    EXPECT_EQ(launcher_mod_listed_feature_count(&on), 2); // "shown" is concealed while concealing is on
    EXPECT_EQ(launcher_mod_package_listed(&on, "hidden"), 0);
    // One feature that is not concealed is enough to keep its package listed.
    EXPECT_EQ(launcher_mod_package_listed(&on, "mixed"), 1);
    // A package without features has nothing concealed and is listed, as is any package when there
    // is no provider.
    EXPECT_EQ(launcher_mod_package_listed(&on, "empty"), 1);
    EXPECT_EQ(launcher_mod_package_listed(nullptr, "hidden"), 1);
}

} // namespace
