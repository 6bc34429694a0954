// Keeps the fuzz targets working in builds without libFuzzer: every seed must be accepted, every earlier
// finding refused, and damaged copies of either must do no harm.
#include <gtest/gtest.h>

#include "tests/fuzz/targets.h"
#include "tests/support/random_data.h"
#include "tests/support/test_data.h"

namespace {

// The script fills a temporary folder with one subfolder for each target, and the targets run in
// this process. A broken promise therefore aborts the whole test program instead of failing one
// expectation.
TEST(FuzzTargets, AcceptTheirSeedsAndSurviveDamagedOnes) {
    // The name is the subfolder the seeds are read from, so it must match what the script writes.
    // A target that isn't listed here isn't run by this test.
    const std::pair<const char*, bool (*)(ByteSpan)> targets[] = {{"zip", fuzz_zip},
                                                                  {"inflate", fuzz_inflate},
                                                                  {"ips", fuzz_ips},
                                                                  {"bps", fuzz_bps},
                                                                  {"manifest", fuzz_manifest},
                                                                  {"zmod_manifest", fuzz_zmod_manifest},
                                                                  {"zmod_state", fuzz_zmod_state},
                                                                  {"state_file", fuzz_state_file},
                                                                  {"mod_install", fuzz_mod_install},
                                                                  {"mesen_import", fuzz_mesen_import},
                                                                  {"mod_set", fuzz_mod_set},
                                                                  {"cheat", fuzz_cheat},
                                                                  {"save_state", fuzz_save_state},
                                                                  {"replay", fuzz_replay}};
    const test::TempDir corpus;
    test::run_script("tests/fuzz/make_seeds.py", {corpus.path()});
    test::Random random;
    for (const auto& [target_name, target] : targets) {
        for (const auto& [seed_name, contents] : test::read_tree(corpus / target_name)) {
            const test::Bytes seed = test::bytes_of(contents);
            // An input that once did harm is refused now.
            const bool finding = seed_name.starts_with("finding-");
            // The expected answer is turned round for findings. The targets zmod_state and
            // state_file always answer true, so a seed of theirs whose name starts with "finding-"
            // would fail here.
            EXPECT_EQ(target(seed), !finding) << target_name << "/" << seed_name;
            // The answer is ignored because a damaged copy may still be valid. What counts is that
            // the target returns at all, without an abort or a crash.
            for (int trial = 0; trial < 200; ++trial)
                target(random.damaged(seed));
        }
    }
}

} // namespace
