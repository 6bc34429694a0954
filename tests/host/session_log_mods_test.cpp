// Where the session log meets the mods: its plug-in, and the provider table that it wraps.
#include <gmock/gmock.h>

#include <cstring>

#include "host/diagnostics/cyc_diagnostics.h"
#include "mods/mod_plugins.h"
#include "mods/mod_provider.h"
#include "tests/support/files.h"

using namespace testing;

namespace {

// A catalog of the features "off" and "on", which commits only the image "good.nes".
const ZorvatLauncherCModProvider kCatalog = {
    .package_count = [](void*) { return 1; },
    .commit = [](void*, const char* image) -> int { return std::strcmp(image, "good.nes") == 0; },
    .error = [](void*) { return "wrong image"; },
    .feature_count = [](void*) { return 2; },
    .feature_get =
        [](void*, int index, ZorvatLauncherCModFeature* out) {
            // Index 0 is "off" with enabled 0 and index 1 is "on" with enabled 1, so a log that
            // lists the enabled mods must name "on" and leave out "off".
            std::strcpy(out->feature_id, index ? "on" : "off");
            std::strcpy(out->package_id, "pack");
            std::strcpy(out->package_version, "1.2");
            out->enabled = index;
            return 1;
        },
    .feature_enable = [](void*, const char*, const char*, int enable) { return enable; },
};

// The log belongs to the whole process and startup cannot be undone, so `work` runs in a child.
std::string log_of(const std::function<void()>& work) {
    // The folder belongs to the parent and outlives the child, so the log can still be read once
    // the child has ended.
    const test::TempDir dir;
    const auto child = [&] {
        setenv("NESZORVAT_DIAGNOSTICS_DIR", dir.path().c_str(), true);
        work();
        // A failed expectation in the child reaches the parent as exit code 1. _exit also skips
        // exit handlers and static destructors, so the log ends with what `work` caused and gets
        // no closing lines.
        _exit(Test::HasFailure());
    };
    EXPECT_EXIT(child(), ExitedWithCode(0), "");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        return test::read_text(entry.path());
    return "";
}

TEST(SessionLogMods, ThePlugInIsRegisteredAndOpensTheLog) {
    // The registered callback itself serves as the work; at() throws if nothing has registered
    // under this id.
    EXPECT_THAT(log_of(NESZorvat::registered_plugins().at("neszorvat.diagnostics")),
                StartsWith("[diagnostics] session version="));
}

TEST(SessionLogMods, TheWrappedProviderLogsChoicesAndCommits) {
    const std::string log = log_of([] {
        cyc_diagnostics_startup();
        // Wrapping a wrapped table must not double the lines: below, each choice and each commit
        // is logged once.
        const ZorvatLauncherCModProvider* wrapped =
            cyc_diagnostics_provider(cyc_diagnostics_provider(&kCatalog));
        EXPECT_EQ(wrapped->package_count, kCatalog.package_count);
        EXPECT_EQ(wrapped->feature_enable(nullptr, "pack", "on", 1), 1);
        EXPECT_EQ(wrapped->commit(nullptr, "good.nes"), 1);
        EXPECT_EQ(wrapped->commit(nullptr, "bad.nes"), 0);
    });
    // The second commit compares "bad.nes" with "good.nes" and returns 0, which brings in the text
    // of the catalog's error slot; the successful commit logs no error.
    EXPECT_THAT(log, EndsWith("initializing host\n"
                              "[diagnostics] enabled mod package=pack version=1.2 feature=on\n"
                              "[diagnostics] launcher feature package=pack feature=on enabled=1 result=1\n"
                              "[diagnostics] PLAY: committing selected mods and verifying ROM\n"
                              "[diagnostics] enabled mod package=pack version=1.2 feature=on\n"
                              "[diagnostics] PLAY commit result=1\n"
                              "[diagnostics] PLAY: committing selected mods and verifying ROM\n"
                              "[diagnostics] enabled mod package=pack version=1.2 feature=on\n"
                              "[diagnostics] PLAY commit result=0 error=wrong image\n"));
}

TEST(SessionLogMods, MissingSlotsStayMissing) {
    EXPECT_EQ(cyc_diagnostics_provider(nullptr), nullptr);
    const std::string log = log_of([] {
        cyc_diagnostics_startup();
        // `only_commit` lacks the error and feature slots, so its refused commit must be logged
        // without calling them, which leaves nothing after "error=".
        const ZorvatLauncherCModProvider empty = {}, only_commit = {.commit = kCatalog.commit};
        EXPECT_EQ(cyc_diagnostics_provider(&empty)->commit, nullptr);
        EXPECT_EQ(cyc_diagnostics_provider(&empty)->feature_enable, nullptr);
        cyc_diagnostics_provider(&only_commit)->commit(nullptr, "bad.nes");
    });
    EXPECT_THAT(log, EndsWith("PLAY commit result=0 error=\n"));
}

TEST(PluginRegistry, RefusesInvalidAndTakenIds) {
    const NesModCallback first = cyc_diagnostics_sync, second = cyc_diagnostics_disable;
    for (const std::string& id :
         std::vector<std::string>{"", ".a", "a.", "Upper", "a b", std::string(97, 'a')})
        EXPECT_FALSE(nes_mod_register_activation_plugin(id.c_str(), first)) << id;
    EXPECT_FALSE(nes_mod_register_activation_plugin(nullptr, first));
    EXPECT_FALSE(nes_mod_register_activation_plugin("test", nullptr));

    // The prefix has 11 characters, so 85 more make 96, the longest id accepted here; the 97 above
    // are one too many.
    const std::string longest = "test.a-z_09" + std::string(85, 'x');
    EXPECT_TRUE(nes_mod_register_activation_plugin(longest.c_str(), first));
    // An id stays with its first callback, yet registering the same pair again succeeds. No child
    // is used here, so the id remains taken for the rest of the process.
    EXPECT_FALSE(nes_mod_register_activation_plugin(longest.c_str(), second));
    EXPECT_TRUE(nes_mod_register_activation_plugin(longest.c_str(), first));
}

} // namespace
