// The background preparation job: the host's work on its own thread, watched by polls on this one, and
// concluded by its kind. The host's callbacks are FakePort's.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/model/launcher_model/prep_job.h"
#include "launcher/pages/launcher_pages.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

// Leaving image out starts the model with no game chosen, so a test of a kept selection then
// expects an empty rom_path.
struct Model : test::PortModel {
    explicit Model(const test::FakePort& port, const char* image = nullptr) : PortModel(port, image) {
        m->host_owns_setup_files = 1; // the conclusions write no sidecar beside the test program
    }
};

// Polls as the frame loop does until the job is concluded; the fractions seen, in order.
std::vector<float> poll_to_end(LauncherModel* m) {
    std::vector<float> seen;
    // The bound turns a stuck job into a failure: 5000 rounds of at least one millisecond each, so
    // five seconds or more. With no job running the loop is skipped and the result is empty.
    for (int frame = 0; frame < 5000 && m->prep_running; ++frame) {
        launcher_model_poll_prepare_disc(m);
        // prep_running is read again because the poll may have just concluded the job. By then
        // prep_progress is back at -1, and recording that would break the rising order the first
        // test checks.
        if (m->prep_running) seen.push_back(m->prep_progress);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(m->prep_running) << "the job never ended";
    return seen;
}

struct PrepJob : testing::Test {
    // dir has to stay declared above the two paths, since members are initialized in declaration
    // order and both are built from it.
    test::TempDir dir;
    fs::path image = dir / "game.nes";
    fs::path previous = dir / "previous.nes";
    PrepJob() {
        test::write_text(image, "NES\x1a image to prepare");
        test::write_text(previous, "NES\x1a the image chosen before");
    }
    // The switch outlives a test, so it is turned off here too: a failed ASSERT leaves the test
    // body early and would otherwise let later tests run with thread starts failing.
    ~PrepJob() override { launcher_prep_fail_thread_starts(false); }
};

TEST_F(PrepJob, AHostPreparedImageReportsItsProgressAndIsAdopted) {
    test::FakePort port("system = nes\nhost_prepares_image = 1\nprepare = report");
    port.release = true;
    Model model(port, previous.c_str());
    launcher_model_start_pending_prepare(model.get()); // the image at start is prepared too
    // The first job must be concluded before another image is set, so that what follows belongs to
    // the second job alone.
    poll_to_end(model.get());
    ASSERT_STREQ(model->rom_path, previous.c_str());
    launcher_model_set_rom(model.get(), image.c_str());
    EXPECT_TRUE(model->rom_pending);
    EXPECT_STREQ(model->rom_path, previous.c_str()); // parked for the job
    EXPECT_FALSE(launcher_model_can_launch(model.get()));
    launcher_model_start_pending_prepare(model.get());
    ASSERT_TRUE(model->prep_running);
    EXPECT_STREQ(model->prep_title, "Preparing game image");
    std::vector<float> seen = poll_to_end(model.get());
    // Starting at 1 gives each fraction a predecessor and passes over an empty or single-entry
    // list. Equal neighbours are allowed, as several polls can fall between two reports.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]) << "poll " << i;
    EXPECT_STREQ(model->prep_label, "Game image ready.");
    EXPECT_STREQ(model->rom_path, image.c_str());
    EXPECT_TRUE(model->setup_prepared);
    EXPECT_FLOAT_EQ(model->prep_progress, -1);
    // The work ran on the job's thread.
    std::vector<test::FakeCall> calls = port.log.calls();
    // One call is for the image given at start and one for the image set later, so calls[1] is the
    // job watched above.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[1].thread, std::this_thread::get_id());
}

TEST_F(PrepJob, ACancelKeepsTheSelection) {
    test::FakePort port("system = nes\nhost_prepares_image = 1\nprepare = report");
    Model model(port);
    launcher_model_set_rom(model.get(), image.c_str());
    launcher_model_start_pending_prepare(model.get());
    ASSERT_TRUE(launcher_model_prepare_can_cancel(model.get()));
    // The cancel is only a request. The job goes on until polls conclude it, which is why the flag
    // is checked before poll_to_end.
    launcher_model_cancel_prepare(model.get());
    EXPECT_TRUE(launcher_model_prepare_cancel_requested(model.get()));
    poll_to_end(model.get());
    EXPECT_STREQ(model->prep_label, "Game image preparation canceled.");
    // A cancel is not treated as a failure, so it leaves a label but no notice.
    EXPECT_STREQ(model->media_notice, "");
    EXPECT_STREQ(model->rom_path, "");
}

TEST_F(PrepJob, RefusalsKeepTheSelectionAndSayWhy) {
    struct Case {
        const char* description;
        const char* notice;
    };
    const Case cases[] = {
        {.description = "prepare_output = other",
         .notice = "The prepared game image did not retain its original source."},
        {.description = "prepare_output = fail:The disc is scratched.", .notice = "The disc is scratched."},
        {.description = "expected_sha256 = "
                        "0000000000000000000000000000000000000000000000000000000000000000",
         .notice = "This file matches no known dump"},
    };
    // Each case gets its own port and model, so neither a notice nor a selection carries over from
    // the case before.
    for (const Case& c : cases) {
        test::FakePort port(std::string("system = nes\nhost_prepares_image = 1\nprepare = report\n") +
                            c.description);
        port.release = true;
        Model model(port);
        const std::string before = model->rom_path;
        launcher_model_set_rom(model.get(), image.c_str());
        launcher_model_start_pending_prepare(model.get());
        poll_to_end(model.get());
        // rfind with position 0 can only match at the start, so this is a prefix test: the notice
        // may go on after the expected words, but must begin with them.
        EXPECT_EQ(std::string(model->media_notice).rfind(c.notice, 0), 0u)
            << c.description << ": " << model->media_notice;
        EXPECT_EQ(model->rom_path, before) << c.description;
        EXPECT_STREQ(model->prep_label, "") << c.description;
    }
}

TEST_F(PrepJob, AThreadThatCannotStartLeavesTheGateOpen) {
    test::FakePort port("system = nes\nprepare = progress");
    Model model(port, previous.c_str());
    launcher_prep_fail_thread_starts(true);
    launcher_model_start_prepare_disc(model.get(), image.c_str());
    EXPECT_FALSE(model->prep_running);
    EXPECT_STREQ(model->media_notice, "Failed to start prepare thread.");
    EXPECT_STREQ(model->prep_label, "");
    launcher_prep_fail_thread_starts(false);
    // The failed start must not block launching: the image chosen before is still there to launch.
    EXPECT_TRUE(launcher_model_can_launch(model.get()));
    launcher_model_start_prepare_disc(model.get(), image.c_str()); // the record is free again
    EXPECT_TRUE(model->prep_running);
    poll_to_end(model.get());
}

TEST_F(PrepJob, APreparedSourceChainsIntoTheRebuild) {
    test::FakePort port(
        "system = nes\nprepare = progress\nprepare_output = other\nrebuild = 1\nrebuild_after_prepare = 1");
    Model model(port, previous.c_str());
    launcher_model_start_prepare_disc(model.get(), image.c_str());
    for (int frame = 0; frame < 5000 && !model->prep_label[0]; ++frame)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string chained;
    // This test polls in its own loop because the label between the two jobs is short-lived and
    // poll_to_end keeps only fractions. prep_running has to stay set across the handover, or the
    // loop would stop before the build is done.
    for (int frame = 0; frame < 5000 && model->prep_running; ++frame) {
        launcher_model_poll_prepare_disc(model.get());
        if (std::string(model->prep_label) == "Sources ready — starting build…") chained = model->prep_label;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(chained, "Sources ready — starting build…");
    EXPECT_STREQ(model->prep_label, "Build complete.");
    // Both steps show in the path: preparing game.nes gives game.nes.prepared, and the rebuild,
    // working from that, adds .built.
    EXPECT_EQ(model->relaunch_path, image.string() + ".prepared.built");
    EXPECT_EQ(port.log.slots(), (std::vector<std::string>{"prepare_progress", "rebuild"}));
}

TEST_F(PrepJob, ADlcRowWithAResultTextIsReportedNotImported) {
    test::FakePort port("system = nes");
    Model model(port, previous.c_str());
    int imports = 0;
    // The lambda captures nothing, so it cannot name the local imports. A static pointer can be
    // used without a capture, and it is set again on each run.
    static int* counter;
    counter = &imports;
    model->dlc_import_cb = [](void*, const char* path, char*, int) {
        ++*counter;
        return std::string(path).ends_with("good.dlc") ? 1 : 0;
    };
    const char* paths[] = {"/dlc/good.dlc", "/dlc/known.dlc", "/dlc/bad.dlc"};
    // An empty text marks a row to import; any other text is reported as it stands, without
    // calling the callback. Here good.dlc and bad.dlc are tried, making two imports, while
    // known.dlc counts among the two failed in the summary.
    const char* results[] = {"", "Already installed", ""};
    launcher_model_start_dlc_import(model.get(), paths, results, 3, 512);
    poll_to_end(model.get());
    EXPECT_EQ(imports, 2);
    ASSERT_NE(model->dlc_report, nullptr);
    EXPECT_STREQ(model->dlc_report,
                 "good.dlc: Installed\nknown.dlc: Already installed\nbad.dlc: Import failed\n");
    EXPECT_STREQ(model->dlc_summary_shown, "1 installed, 2 failed");
    EXPECT_STREQ(model->dlc_path_shown, "/dlc/good.dlc");
}

TEST_F(PrepJob, TwoHundredStartsAndPollsLeaveTheRecordFree) {
    test::FakePort port("system = nes\nprepare = plain");
    Model model(port, previous.c_str());
    for (int cycle = 0; cycle < 200; ++cycle) {
        launcher_model_start_prepare_disc(model.get(), image.c_str());
        ASSERT_TRUE(model->prep_running) << cycle;
        poll_to_end(model.get());
        ASSERT_STREQ(model->prep_label, "Disc ready.") << cycle;
    }
    // A null owner marks the record as free.
    EXPECT_EQ(g_prep_job.owner, nullptr);
}

TEST_F(PrepJob, MissingWorkSaysWhichCallbackIsMissing) {
    test::FakePort port("system = nes\nprepare = plain");
    Model model(port, previous.c_str());
    launcher_model_start_prepare_disc(model.get(), image.c_str()); // one real job makes the lock
    poll_to_end(model.get());
    model->rebuild_callback = nullptr;
    model->pgo_callback = nullptr;
    g_prep_job = {};
    // The record is filled in by hand and prep_thread_main called directly, so the work runs on
    // this thread and its message and result can be read at once, without polls.
    g_prep_job.owner = model.get();
    struct Case {
        int kind;
        const char* message;
    };
    for (const Case& c : {Case{1, "No rebuild callback."}, Case{3, "No PGO optimize callback."},
                          Case{4, "No FMV timing optimize callback."}, Case{5, "No BIOS prepare callback."},
                          Case{7, "No DLC import callback."}}) {
        g_prep_job.kind = c.kind;
        prep_thread_main(&g_prep_job);
        EXPECT_STREQ(g_prep_job.message, c.message) << c.kind;
        EXPECT_EQ(g_prep_job.result, 0);
    }
    // Kind 0 comes last and on its own because this port does supply a prepare callback, which has
    // to be removed first.
    model->prepare_image_cb = nullptr;
    g_prep_job.kind = 0;
    prep_thread_main(&g_prep_job);
    EXPECT_STREQ(g_prep_job.message, "No prepare callback.");
    // The record is global and would otherwise keep pointing at a model that is destroyed when
    // this test ends.
    g_prep_job = {};
}

TEST_F(PrepJob, ThePortsBiosBuildAndDlcImportRunOnTheJobThread) {
    test::FakePort port("system = nes\nbios_prepare = ok\ndlc_import = ok");
    Model model(port, previous.c_str());
    snprintf(model->settings.bios_path, sizeof model->settings.bios_path, "%s", image.c_str());
    launcher_model_begin_bios_prepare(model.get());
    poll_to_end(model.get());
    EXPECT_STREQ(model->prep_label, "BIOS ready.");
    const char* paths[] = {"/dlc/one.dlc"};
    const char* results[] = {""};
    launcher_model_start_dlc_import(model.get(), paths, results, 1, 512);
    poll_to_end(model.get());
    EXPECT_STREQ(model->dlc_summary_shown, "1 installed");
    // This copy is taken before the third job below, so the count of two covers one BIOS build and
    // one import.
    const std::vector<test::FakeCall> calls = port.log.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].slot + ":" + calls[0].arguments, "bios_prepare:" + image.string());
    EXPECT_EQ(calls[1].slot + ":" + calls[1].arguments, "dlc_import:/dlc/one.dlc");
    for (const test::FakeCall& call : calls)
        EXPECT_NE(call.thread, std::this_thread::get_id()) << call.slot;

    // The answer is changed on the live port, and the model picks it up without being rebuilt. The
    // text after "fail:" becomes the notice word for word.
    port.bios_prepare_answer = "fail:The BIOS would not build.";
    launcher_model_begin_bios_prepare(model.get());
    poll_to_end(model.get());
    EXPECT_STREQ(model->media_notice, "The BIOS would not build.");
}

} // namespace
