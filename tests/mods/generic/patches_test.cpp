// Guarded byte patches against the logging FakeEngine: the refusals before the engine is called, the guard,
// rollback from the highest patch down, and the transaction digest against Python's.
#include <gtest/gtest.h>

#include "mods/generic/runtime.h"
#include "tests/mods/generic/catalog.h"
#include "tests/mods/generic/fake_engine.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"
#include "util/text.h"

namespace {

using namespace ZorvatMod;
using test::generic::FakeEngine;
using test::generic::kGame;
using test::generic::kRom;
using Log = std::vector<std::string>;

// 64 lowercase hex digits, the form zmod_bind_plan accepts. The same text goes to the Python
// script, so both digests start from one identity.
const std::string kIdentity = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// Patches of the FakeEngine's pattern: at an address below 0x100 the bytes it holds are its low bytes.
struct Request {
    std::string region = "ram";
    uint64_t address = 0;
    // Request owns the bytes. The C patch built in apply only points at them and takes the shorter
    // of the two lengths.
    std::vector<uint8_t> expected, replacement;
};

Request pattern_patch(uint64_t address, size_t length, std::string region = "ram") {
    Request request{.region = std::move(region), .address = address};
    for (size_t i = 0; i < length; ++i) {
        // The cast keeps the low byte, so address 0x10F expects 0x0F. pattern_patch(0x40, 2)
        // expects 40 41 and writes a0 a1.
        request.expected.push_back(uint8_t(address + i));
        request.replacement.push_back(uint8_t(0xA0 + i));
    }
    return request;
}

// gtest builds a new fixture for each test, so no patch, log entry or error passes between tests.
// The member initialiser creates the context before SetUp binds the plan, and TearDown runs even
// when that bind fails.
class ApplyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(zmod_bind_plan(context_, std::string(kGame).c_str(), std::string(kRom).c_str(),
                                 kIdentity.c_str()),
                  1);
    }
    void TearDown() override { zmod_destroy(context_); }

    // Returns the result of zmod_apply: 1 applied, 0 refused or rolled back, -1 when a restoring
    // write failed.
    int32_t apply(const std::vector<Request>& requests, const std::vector<const char*>& hooks = {},
                  uint8_t* digest = nullptr, const char* rom = nullptr) {
        std::vector<ZmodPatchRequest> patches;
        for (const Request& request : requests)
            patches.push_back({.region = request.region.c_str(),
                               .address = request.address,
                               .expected = request.expected.data(),
                               .replacement = request.replacement.data(),
                               .length = std::min(request.expected.size(), request.replacement.size())});
        // The transaction names the game and ROM bound in SetUp unless a test passes another rom
        // to provoke a mismatch.
        const ZmodEngineTransaction transaction =
            engine_.transaction(context_->game_id.c_str(), rom ? rom : context_->rom_sha256.c_str());
        return zmod_apply(context_, patches.empty() ? nullptr : patches.data(), patches.size(),
                          hooks.empty() ? nullptr : hooks.data(), hooks.size(), &transaction, digest);
    }
    std::string error() const { return zmod_error(context_); }

    ZmodContext* context_ = zmod_create();
    FakeEngine engine_;
};

TEST_F(ApplyFixture, RefusedBeforeTheEngineIsCalled) {
    // One-byte patches four bytes apart neither overlap nor have a bad extent, so it is their
    // number that gets the list refused.
    std::vector<Request> many(4097);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = pattern_patch(i * 4, 1);
    EXPECT_EQ(apply(many), 0);
    EXPECT_EQ(error(), "Invalid or uncommitted activation plan");
    const std::string upper = text_format("%s", std::string(kRom).c_str());
    std::string shouted = upper;
    // Upper case spells the same hash, yet the transaction is refused, so letter case counts.
    for (char& c : shouted)
        c = char(std::toupper(uint8_t(c)));
    EXPECT_EQ(apply({}, {}, nullptr, shouted.c_str()), 0);
    EXPECT_EQ(error(), "Invalid or uncommitted activation plan");

    struct ExtentCase {
        const char* name;
        Request request;
        const char* error;
    };
    // Length 0 comes from the empty vectors. Two bytes at UINT64_MAX would end at 2^64 + 1, which
    // wraps to 1 in 64 bits.
    const ExtentCase cases[] = {
        {.name = "length 0", .request = {.address = 4}, .error = "Invalid patch extent"},
        {.name = "past 2^64",
         .request = {.address = UINT64_MAX, .expected = {0, 0}, .replacement = {0, 0}},
         .error = "Invalid patch extent"},
        {.name = "bad region", .request = pattern_patch(0, 1, "RAM"), .error = "Invalid patch extent"},
    };
    for (const ExtentCase& row : cases) {
        EXPECT_EQ(apply({row.request}), 0) << row.name;
        EXPECT_EQ(error(), row.error) << row.name;
    }
    // Sixteen bytes at 0x100 end with 0x10F, which the second patch claims again. The reversed
    // list below must be refused too, whichever patch comes first.
    EXPECT_EQ(apply({pattern_patch(0x100, 16), pattern_patch(0x10F, 1)}), 0);
    EXPECT_EQ(error(), "Overlapping patch claims");
    EXPECT_EQ(apply({pattern_patch(0x10F, 1), pattern_patch(0x100, 16)}), 0);
    EXPECT_EQ(error(), "Overlapping patch claims");
    EXPECT_EQ(apply({pattern_patch(0x100, 16), pattern_patch(0x10F, 1, "vram")}), 1) << error();
    // 0x210 is the first byte after 0x20F, so touching patches are accepted. The address is new
    // because the apply above changed the bytes at 0x100, where the guard would no longer match.
    EXPECT_EQ(apply({pattern_patch(0x200, 16), pattern_patch(0x210, 1)}), 1) << error();
    // The two successful applies filled the log. Emptied here, it can show that the refused hook
    // lists never reach the engine.
    engine_.log.clear();
    EXPECT_EQ(apply({}, {"h", "h"}), 0);
    EXPECT_EQ(error(), "Invalid or duplicate hook claim");
    EXPECT_EQ(apply({}, {"Hook"}), 0);
    EXPECT_EQ(error(), "Invalid or duplicate hook claim");
    EXPECT_TRUE(engine_.log.empty());

    // Without a bound plan even an empty transaction is refused. TearDown destroys context_ alone,
    // so this context is destroyed by hand.
    ZmodContext* uncommitted = zmod_create();
    const ZmodEngineTransaction transaction =
        engine_.transaction("lantern-of-moss", std::string(kRom).c_str());
    EXPECT_EQ(zmod_apply(uncommitted, nullptr, 0, nullptr, 0, &transaction, nullptr), 0);
    EXPECT_STREQ(zmod_error(uncommitted), "Invalid or uncommitted activation plan");
    zmod_destroy(uncommitted);
}

TEST_F(ApplyFixture, GuardAndRollback) {
    // A transaction that never began is not ended, so the log has no "end".
    engine_.refuse_begin = true;
    EXPECT_EQ(apply({pattern_patch(0, 4)}), 0);
    EXPECT_EQ(error(), "Engine transaction unavailable");
    EXPECT_EQ(engine_.log, Log{"begin"});
    engine_.refuse_begin = false;

    engine_.log.clear();
    // The engine holds 0x31 at 0x31, and the flipped bit makes the patch expect 0x30. As the wrong
    // patch is last and the log shows no write, the guards are read before anything is written.
    Request wrong = pattern_patch(0x30, 2);
    wrong.expected[1] ^= 1;
    uint8_t digest[32] = {0xEE};
    EXPECT_EQ(apply({pattern_patch(0x10, 2), pattern_patch(0x20, 2), wrong}, {}, digest), 0);
    EXPECT_EQ(error(), "Expected-byte guard failed");
    EXPECT_EQ(engine_.log, (Log{"begin", "read ram 0x10 2", "read ram 0x20 2", "read ram 0x30 2", "end 0"}));
    EXPECT_EQ(digest[0], 0xEE) << "untouched on failure";

    const std::vector<uint8_t> before = engine_.region("ram");
    // Write 1 fails and may have changed part of 0x20, so that patch is restored as well as 0x10.
    // Patch 0x30 was never written and gets no restoring write.
    const Log rolled_back = {"begin",
                             "read ram 0x10 2",
                             "read ram 0x20 2",
                             "read ram 0x30 2",
                             "write ram 0x10 2",
                             "write ram 0x20 2 failed",
                             "write ram 0x20 2",
                             "write ram 0x10 2",
                             "end 0"};
    const std::vector<Request> three = {pattern_patch(0x10, 2), pattern_patch(0x20, 2),
                                        pattern_patch(0x30, 2)};
    engine_ = {};
    engine_.failing_writes = {1};
    EXPECT_EQ(apply(three), 0);
    EXPECT_EQ(error(), "Activation rolled back");
    EXPECT_EQ(engine_.log, rolled_back);
    EXPECT_EQ(engine_.region("ram"), before) << "the half-written patch restored too";

    engine_ = {};
    // Writes count from 0 and include the restoring ones: 0 and 1 go to 0x10 and 0x20, 2 and 3
    // restore 0x20 and 0x10. Failing 3 leaves old bytes missing, hence -1 instead of 0.
    engine_.failing_writes = {1, 3}; // the second write and the restoring write of patch 0
    EXPECT_EQ(apply(three), -1);
    EXPECT_EQ(error(), "Byte restoration failed; stop guest execution");
    EXPECT_EQ(engine_.log.back(), "end 0");
    EXPECT_EQ(engine_.log.size(), rolled_back.size()) << "every restore is tried";

    engine_ = {};
    // Hooks are claimed after the last write, so a refused claim has three patches to undo.
    engine_.failing_claims = {1};
    EXPECT_EQ(apply(three, {"first", "second"}), 0);
    EXPECT_EQ(error(), "Activation rolled back");
    EXPECT_EQ(engine_.log,
              (Log{"begin", "read ram 0x10 2", "read ram 0x20 2", "read ram 0x30 2", "write ram 0x10 2",
                   "write ram 0x20 2", "write ram 0x30 2", "claim first", "claim second refused",
                   "write ram 0x30 2", "write ram 0x20 2", "write ram 0x10 2", "end 0"}));
    EXPECT_EQ(engine_.region("ram"), before);
}

TEST_F(ApplyFixture, DigestMatchesPython) {
    uint8_t digest[32];
    // An empty list still opens and closes a transaction and still yields a digest.
    ASSERT_EQ(apply({}, {}, digest), 1);
    EXPECT_EQ(engine_.log, (Log{"begin", "end 1"}));
    const auto python = [](const std::vector<std::string>& extra) {
        std::vector<std::string> arguments = {"apply", kIdentity, std::string(kGame), std::string(kRom)};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const std::string printed = test::run_script("tests/mods/generic/identity_reference.py", arguments);
        return printed.substr(0, printed.find('\n'));
    };
    EXPECT_EQ(text_hex(digest), python({}));

    ASSERT_EQ(apply({pattern_patch(0x40, 2)}, {"hook.a"}, digest), 1) << error();
    // The script takes the address in decimal, 0x40 as 64, and the bytes as hex.
    EXPECT_EQ(text_hex(digest), python({"patch", "ram", "64", "4041", "a0a1", "hook", "hook.a"}));
    EXPECT_EQ(engine_.region("ram")[0x40], 0xA0);
    EXPECT_EQ(error(), "");

    // The probe drives the same engine from the command line.
    const test::ProcessResult probe =
        test::run_process({test::build_path("tests/mods/zmod_probe").string(), "apply", "ram:10:1011:aabb",
                           "ram:20:2021:ccdd", "fail-write:1"});
    EXPECT_EQ(probe.out,
              "begin\nread ram 0x10 2\nread ram 0x20 2\nwrite ram 0x10 2\nwrite ram 0x20 2 failed\n"
              "write ram 0x20 2\nwrite ram 0x10 2\nend 0\napply -> 0 | Activation rolled back\n");
}

} // namespace
