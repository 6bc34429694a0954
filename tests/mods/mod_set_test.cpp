// The mod-set text and identity, the check and adoption of a host's set, and the row lists.
#include <gmock/gmock.h>

#include <cstring>

#include "mods/mod_catalog.h"
#include "mods/mod_provider.h"
#include "mods/mod_runtime.h"
#include "tests/mods/fixtures.h"
#include "tests/support/files.h"
#include "tests/support/test_data.h"
#include "util/sha256.h"

namespace {

using namespace NESZorvat;
namespace fs = std::filesystem;

// Measures before it copies: the null call answers the length without the terminator, 7 for
// "(none)\n", so the buffer holds one byte more. The return reads it as a C string and stops at
// the first zero byte.
std::string set_text() {
    std::string text(nes_mod_runtime_effective_set_c(nullptr, 0), '\0');
    std::vector<char> buffer(text.size() + 1);
    nes_mod_runtime_effective_set_c(buffer.data(), static_cast<unsigned>(buffer.size()));
    return buffer.data();
}

// 64 hex digits and a terminator. EXPECT is used because ASSERT cannot appear in a function that
// returns a value, so after a mismatch the test is marked failed but goes on.
std::string identity() {
    char out[65];
    EXPECT_EQ(nes_mod_runtime_offer_identity_c(out, sizeof out), 64u);
    return out;
}

// Hashes a spelled-out text, so a test can state the expected identity without asking the runtime
// for it.
std::string sha256_hex(std::string_view text) {
    uint8_t digest[32];
    zmod_sha256_compute(text.data(), text.size(), digest);
    return hex32(digest);
}

// Code and message are compared as one value, so a right code with the wrong wording still fails.
struct Answer {
    int code;
    std::string message;
    bool operator==(const Answer&) const = default;
};
// gtest uses this to print a mismatch. The quotes keep an empty message visible.
std::ostream& operator<<(std::ostream& out, const Answer& a) {
    return out << a.code << " '" << a.message << "'";
}

Answer check(const char* text) {
    char message[256];
    // Filled beforehand so that an empty message shows up as empty just when the call itself wrote
    // the terminator.
    memset(message, 'z', sizeof message);
    const unsigned code = nes_mod_runtime_check_set_c(text, message, sizeof message);
    return {static_cast<int>(code), message};
}
// Unlike check, a 0 here changes the selection in state(), which stays that way until
// nes_mod_runtime_end_temporary_c.
Answer adopt(const char* text) {
    char message[256];
    const int code = nes_mod_runtime_adopt_set_c(text, message, sizeof message);
    return {code, message};
}

// Gives a test its own package folder and a new Runtime. The catalog is left closed: the test
// calls open() itself, so it can add packages or probe the closed state first.
struct ModSet : testing::Test {
    test::TempDir folder;
    // Built from folder, so it has to be declared after it.
    fs::path root = folder / "mods";
    void SetUp() override {
        test::register_fixture_plugins();
        test::install_fixture(root, "modset");
        // Tests run in one process share state(). Without this, a selection, lock or catalog of
        // the previous test would carry over.
        state() = Runtime(); // as in a fresh process
    }
    // A failed ASSERT in a helper leaves the helper, not the test body, so the test would run on
    // with a closed catalog. The same holds for enable and set_option.
    void open() {
        ASSERT_TRUE(nes_mod_runtime_initialize_c(root.c_str(), "lantern-of-moss-usa", "00000000"));
    }
    void enable(const char* package, const char* feature, bool on = true) {
        ASSERT_TRUE(provider.feature_enable(nullptr, package, feature, on)) << provider.error(nullptr);
    }
    // Values go in as text, also for the integer option a.
    void set_option(const char* option, const char* value) {
        ASSERT_TRUE(provider.feature_set_option(nullptr, "p", "f", option, value)) << provider.error(nullptr);
    }
    // Called before open(), so that the catalog has the package when it loads.
    void add_package(const std::string& id, const std::string& version, const std::string& body) {
        test::install_fixture(root, {id, version, test::manifest_text(id, version, body)});
    }
    // A second implementation of the identity, given the package folder and the set text through a
    // file. The first 64 characters are the hex digits; whatever is printed after them is dropped.
    std::string python_identity(const std::string& text) {
        test::write_text(folder / "text", text);
        std::string out =
            test::run_script("tests/mods/set_identity.py", {root.string(), (folder / "text").string()});
        return out.substr(0, 64);
    }
};

TEST_F(ModSet, TextAndIdentity) {
    EXPECT_EQ(nes_mod_runtime_effective_set_c(nullptr, 0), 7u); // no catalog yet
    EXPECT_EQ(nes_mod_runtime_offer_identity_c(nullptr, 0), 0u);
    open();
    EXPECT_EQ(set_text(), "(none)\n");
    // With nothing switched on, the hash covers a heading line followed by the set text.
    EXPECT_EQ(identity(), sha256_hex("nes-modset/1\n(none)\n"));
    enable("p", "f");
    EXPECT_EQ(set_text(), "p@2/f a=1 b=x\n"); // options by id, whatever the manifest's order
    char cut[5];
    // The full length comes back even when the text is cut: "p@2/f a=1 b=x\n" is 14 characters,
    // while 5 bytes hold "p@2/" and the terminator.
    EXPECT_EQ(nes_mod_runtime_effective_set_c(cut, sizeof cut), 14u);
    EXPECT_STREQ(cut, "p@2/");

    // Integers in canonical decimal.
    set_option("a", " +5 ");
    EXPECT_EQ(set_text(), "p@2/f a=5 b=x\n");
    set_option("b", "y");
    // Switched on last, yet listed first: lines are ordered by package id, not by the order of
    // enabling.
    enable("files", "h");
    const std::string text = set_text();
    EXPECT_EQ(text, "files@1.0/h\np@2/f a=5 b=y\n");
    EXPECT_EQ(identity(), python_identity(text));
    // p has no version 9 here and stands on two lines, while q 1.1 is installed, so both
    // implementations must agree on absent, repeated and present packages.
    const std::string absent = "p@9/f\np@9/f a=1\nq@1.1/g\n";
    EXPECT_EQ(set_identity(state(), absent), python_identity(absent));

    // A changed file counts after the next scan, not before.
    const std::string before = identity();
    test::write_text(root / "packages/files/1.0/data/a.bin", "changed!!!");
    EXPECT_EQ(identity(), before);
    // The set text is the same before and after, so the identity can differ only through the
    // contents of the file.
    ASSERT_TRUE(scan(state(), nullptr));
    EXPECT_NE(identity(), before);
    EXPECT_EQ(identity(), python_identity(text));
}

TEST_F(ModSet, ReadsOnlyWellFormedLines) {
    open();
    struct Case {
        const char* text;
        bool readable;
    };
    // An empty version or option value is readable, as are blank lines, tabs and runs of spaces.
    // An empty package id, feature or option name is not, and one bad line spoils the whole text.
    const Case cases[] = {
        {"p@2/", false},          {"@2/f", false},           {"p2/f", false},
        {"p@2/f =1", false},      {"p@2/f a", false},        {"p@2/f a=", true},
        {"p@/f", true},           {"(none)\n", true},        {"\n\n", true},
        {"p@2/f\r\n", true},      {"p@2/f\tb=x  a=1", true}, {"p@2", false},
        {"p@2/f\nq@1.0/", false},
    };
    for (const Case& c : cases) {
        const Answer answer = check(c.text);
        // Compares the message, not the code: a readable set can still be refused, and code 3 also
        // stands for other refusals.
        EXPECT_EQ(answer.message == "the host's mod set is not readable", !c.readable) << c.text << answer;
    }
    EXPECT_EQ(check(nullptr), (Answer{3, "the host's mod set is not readable"}));
}

TEST_F(ModSet, ChecksAHostsSet) {
    open();
    // Nothing is switched on yet, so an empty text and "(none)" both match.
    EXPECT_EQ(check(""), (Answer{0, ""}));
    EXPECT_EQ(check("(none)\n"), (Answer{0, ""}));
    enable("p", "f");
    EXPECT_EQ(check("p@2/f a=1 b=x\n"), (Answer{0, ""}));
    // The line parses and names the same selection, but its line end differs, and that is enough
    // to refuse it.
    EXPECT_EQ(check("p@2/f a=1 b=x\r\n"), (Answer{3, "your mod selection differs from the host's"}));
    EXPECT_EQ(check("zz@1/f\n"), (Answer{1, "missing mod: zz"}));
    // q is installed as 1.0 and 1.1, so this is code 2, a wrong version, and not code 1, a missing
    // package.
    EXPECT_EQ(check("q@2.0/g\n"), (Answer{2, "q needs version 2.0"}));
    EXPECT_EQ(check("p@2/nope\n"), (Answer{3, "p has no feature nope"}));
    EXPECT_EQ(check("p@2/f c=1\n"), (Answer{3, "p has no option c"}));
    EXPECT_EQ(check("p@2/f a=99\n"), (Answer{3, "a=99 is not available here"}));
    EXPECT_EQ(check("p@2/f b=z\n"), (Answer{3, "b=z is not available here"}));
    // Seven characters and the terminator fit. Cutting the message does not change the code.
    char small[8];
    EXPECT_EQ(nes_mod_runtime_check_set_c("zz@1/f", small, sizeof small), 1u);
    EXPECT_STREQ(small, "missing");
}

TEST_F(ModSet, AdoptsForTheMatchAndGivesThePlayersSetBack) {
    // Feature a requires b, so a host's line for a alone cannot be adopted, while both together
    // can.
    add_package("needs", "1.0",
                "\n[[feature]]\nid = \"a\"\nname = \"A\"\nrequires = [\"needs/b\"]\n"
                "\n[[feature]]\nid = \"b\"\nname = \"B\"\n");
    add_package("res", "1.0", "\n[[feature]]\nid = \"r\"\nname = \"R\"\n");
    EXPECT_EQ(adopt("p@2/f a=1 b=x\n"), (Answer{1, "the mod catalog is not loaded"}));
    open();
    enable("q", "g");
    // Kept to show that the refused adoptions below leave the selection as it was.
    const std::string own = set_text();
    EXPECT_EQ(own, "q@1.1/g\n");

    EXPECT_EQ(adopt("zz@1/f\n"), (Answer{1, "missing mod: zz"}));
    EXPECT_EQ(adopt("q@3/g\n"), (Answer{2, "q needs version 3"}));
    EXPECT_EQ(adopt("p@2/f a=99\n"), (Answer{3, "a=99 is not available here"}));
    // The line of p/f carries its options when written here, so a bare "p@2/f" cannot come out
    // again as the same text.
    EXPECT_EQ(adopt("p@2/f\n"),
              (Answer{3, "the host's mod set could not be reproduced here"})); // options missing
    EXPECT_EQ(adopt("needs@1.0/a\n"), (Answer{3, "the host's mod set could not be reproduced here"}));
    EXPECT_EQ(set_text(), own);
    EXPECT_FALSE(state().temporary_active);

    // q/g is on and locked, and the host's set lacks it, so adopting would have to switch off a
    // locked feature. The lock is cleared afterwards so that the adoptions below can replace q/g.
    nes_mod_lock_feature("q", "g");
    EXPECT_EQ(adopt("p@2/f a=2 b=y\n"),
              (Answer{3, "match the host's mods in the launcher, then restart the game"}));
    EXPECT_EQ(set_text(), own);
    state().locked_features.clear();

    // Two adoptions, a file chosen in between, and the end bringing back the first selection.
    EXPECT_EQ(adopt("p@2/f a=2 b=y\nq@1.0/g\n"), (Answer{0, ""}));
    EXPECT_EQ(set_text(), "p@2/f a=2 b=y\nq@1.0/g\n");
    state().selection["res"].resource_paths["disk"] = "/chosen/during/the/match";
    EXPECT_EQ(adopt("needs@1.0/a\nneeds@1.0/b\n"), (Answer{0, ""}));
    EXPECT_EQ(check("needs@1.0/a\nneeds@1.0/b\n"), (Answer{0, ""}));
    // One end undoes both adoptions: the second must not save the first one's set as the player's
    // own. The path chosen in between is kept all the same.
    nes_mod_runtime_end_temporary_c();
    EXPECT_FALSE(state().temporary_active);
    EXPECT_EQ(set_text(), own);
    EXPECT_EQ(state().selection["res"].resource_paths["disk"], "/chosen/during/the/match");
}

TEST_F(ModSet, RowsAndPresence) {
    EXPECT_EQ(nes_mod_runtime_plan_rows_c(nullptr, 4), 0);
    open();
    enable("p", "f");
    enable("q", "g");
    NesModSetRow rows[8];
    // Filled with a nonzero byte, so the zero at the end of name proves that the call cleared the
    // field.
    memset(rows, 0x55, sizeof rows);
    ASSERT_EQ(nes_mod_runtime_plan_rows_c(rows, 8), 2);
    EXPECT_STREQ(rows[0].id, "p");
    EXPECT_STREQ(rows[0].features, "f");
    EXPECT_STREQ(rows[1].version, "1.1");
    EXPECT_EQ(rows[1].name[sizeof rows[1].name - 1], 0); // zero-filled
    // The answer counts the rows written, not those there are: 1 of 2 here.
    EXPECT_EQ(nes_mod_runtime_plan_rows_c(rows, 1), 1);
    // One row for an installed version, so q takes two: files, p, q 1.0 and q 1.1. The features
    // stay empty even for q 1.1, which is on.
    ASSERT_EQ(nes_mod_runtime_installed_rows_c(rows, 8), 4);
    EXPECT_EQ(std::string(rows[0].id) + rows[1].id + rows[2].id + rows[2].version + rows[3].version,
              "filespq1.01.1");
    EXPECT_STREQ(rows[3].features, "");

    char name[6];
    // A null version accepts whichever is installed. 1 means present, 0 the package without that
    // version, and -1 no such package, which also empties the name.
    EXPECT_EQ(nes_mod_runtime_have_package_c("q", nullptr, name, sizeof name), 1);
    EXPECT_STREQ(name, "Packa");
    EXPECT_EQ(nes_mod_runtime_have_package_c("q", "1.0", nullptr, 0), 1);
    EXPECT_EQ(nes_mod_runtime_have_package_c("q", "2", name, sizeof name), 0);
    EXPECT_EQ(nes_mod_runtime_have_package_c("zz", nullptr, name, sizeof name), -1);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(nes_mod_runtime_have_package_c(nullptr, nullptr, name, sizeof name), -1);
}

TEST_F(ModSet, CommittedIdentityFollowsTheCommit) {
    open();
    EXPECT_EQ(nes_mod_runtime_committed_identity_c(nullptr, 0), 0u);
    enable("p", "f");
    ASSERT_TRUE(nes_mod_runtime_commit_netplay_c(nullptr)) << nes_mod_runtime_last_error_c();
    EXPECT_EQ(nes_mod_runtime_committed_identity_c(nullptr, 0), 64u);
    char out[65];
    nes_mod_runtime_committed_identity_c(out, sizeof out);
    // Equal because nothing changed between the commit and this call.
    EXPECT_EQ(std::string(out), identity());
}

} // namespace
