// Play and the launcher's one mod preparation without a window: the frame loop's steps (a launch that is
// due, the job's start, its reaping, the background preparation) called in the order the loop calls them,
// over a fake provider whose calls are logged with their threads.
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/run/launcher_jobs.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_platform.h"
#include "tests/support/files.h"
#include "tests/support/launcher_model_holder.h"
#include "tests/support/ui_fakes.h"

namespace {

constexpr const char* kImage = "/games/moss.nes";

// The slots this program's provider leaves empty: every word from the catalog diagnostics on.
void shape_like_this_port(test::FakeModProvider& p) {
    for (const char* slot :
         {"catalog_diagnostic_count", "catalog_diagnostic_get", "prepare", "revision", "feature_set_quick",
          "commit_async", "import_resource", "prepare_async", "preset_count", "preset_get", "preset_current",
          "preset_apply", "preset_store", "preset_delete"})
        EXPECT_TRUE(p.clear_slot(slot)) << slot;
    p.table.conceal_features = p.table.prepare_supported = 0;
}

int count(const test::FakeModProvider& p, const std::string& slot) {
    int n = 0;
    for (const std::string& s : p.log.slots())
        n += s == slot;
    return n;
}

const test::FakeCall* last_call(const test::FakeModProvider& p, const std::string& slot,
                                std::vector<test::FakeCall>& calls) {
    calls = p.log.calls();
    for (auto c = calls.rbegin(); c != calls.rend(); ++c)
        if (c->slot == slot) return &*c;
    return nullptr;
}

// The frame loop's jobs around a model with a chosen image, and an ImGui context for the questions the
// background preparation asks of it.
class PlayJobs : public testing::Test {
protected:
    PlayJobs() {
        game.title = "Jobs";
        game.system_id = "nes";
        game.system_name = "NINTENDO ENTERTAINMENT SYSTEM";
        game.mod_provider = &provider.table;
        model = std::make_unique<test::ModelHolder>(game);
        m = model->get();
        m->rom_selected = 1;
        snprintf(m->rom_path, sizeof m->rom_path, "%s", kImage);
        launcher_jobs_publish(&jobs);
        context = ImGui::CreateContext();
    }
    ~PlayJobs() override {
        launcher_jobs_release(&jobs);
        ImGui::DestroyContext(context);
    }

    // The end of a frame that queued a job, the worker's run, and the reaping at the next frame's start.
    bool finish() {
        launcher_jobs_start_launch_commit(&jobs, &platform);
        for (int i = 0; i < 5000 && !jobs.launch_commit.finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(jobs.launch_commit.finished);
        return launcher_jobs_reap_launch_commit(&jobs, m, &platform);
    }

    test::FakeModProvider provider;
    ZorvatLauncherCGameInfo game{};
    std::unique_ptr<test::ModelHolder> model;
    LauncherModel* m = nullptr;
    LauncherJobs jobs;
    LauncherPlatform platform{};
    ImGuiContext* context = nullptr;
};

TEST(LauncherJobs, ReportKeepsFractionsOfZeroToOneAndCutsTheMessage) {
    struct Case {
        float fraction;
        float kept;
    };
    const Case cases[] = {{1.5f, -1}, {-0.2f, -1}, {NAN, -1}, {0, 0}, {1, 1}, {0.25f, 0.25f}};
    for (const Case& c : cases) {
        LauncherModCommitJob job;
        EXPECT_EQ(LauncherModCommitJob::report(&job, c.fraction, "step"), 1);
        EXPECT_EQ(job.progress, c.kept) << c.fraction;
        EXPECT_STREQ(job.message, "step");
    }
    LauncherModCommitJob job;
    const std::string long_message(2000, 'x');
    LauncherModCommitJob::report(&job, 0.5f, long_message.c_str());
    EXPECT_EQ(strlen(job.message), 1023u);
    LauncherModCommitJob::report(&job, 0.5f, nullptr);
    EXPECT_STREQ(job.message, "");
    // Once cancelled nothing is stored and the provider is told to stop.
    job.cancel = 1;
    EXPECT_EQ(LauncherModCommitJob::report(&job, 0.75f, "later"), 0);
    EXPECT_EQ(job.progress, 0.5f);
    EXPECT_STREQ(job.message, "");
}

// A provider without preparation slots, as this program's: one commit on the UI thread.
TEST_F(PlayJobs, ThisPortsProviderCommitsOnceOnTheUiThread) {
    struct Case {
        const char* name;
        int answer;
        std::string error;
        const char* status;
    };
    const Case cases[] = {
        {.name = "success", .answer = 1, .status = ""},
        {.name = "refusal with a text",
         .answer = 0,
         .error = "Mod A needs mod B.",
         .status = "Mod A needs mod B."},
        {.name = "refusal without one", .answer = 0, .status = "The mod operation failed."},
    };
    shape_like_this_port(provider);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        provider.log.clear();
        provider.answers["commit"] = c.answer;
        provider.error_text = c.error;
        m->exit_request = 0;
        m->view = kViewDashboard;
        snprintf(m->mod_status, sizeof m->mod_status, "%s", "old");
        EXPECT_EQ(launch_play_now(m), c.answer == 1);
        EXPECT_EQ(count(provider, "commit"), 1);
        std::vector<test::FakeCall> calls;
        const test::FakeCall* commit = last_call(provider, "commit", calls);
        ASSERT_NE(commit, nullptr);
        EXPECT_EQ(commit->arguments, kImage);
        EXPECT_EQ(commit->thread, std::this_thread::get_id());
        EXPECT_FALSE(jobs.launch_commit.active);
        EXPECT_STREQ(m->mod_status, c.status);
        EXPECT_EQ(m->exit_request, c.answer == 1 ? 1 : 0);
        EXPECT_EQ(m->view, c.answer == 1 ? kViewDashboard : kViewMods);
    }
    // Without a provider, or without its commit slot, the game starts at once.
    provider.log.clear();
    provider.clear_slot("commit");
    m->exit_request = 0;
    EXPECT_TRUE(launch_play_now(m));
    EXPECT_EQ(m->exit_request, 1);
    m->mod_provider = nullptr;
    m->exit_request = 0;
    EXPECT_TRUE(launch_play_now(m));
    EXPECT_EQ(m->exit_request, 1);
    EXPECT_TRUE(provider.log.slots().empty());
}

// Preparation with progress: the worker prepares, the UI thread checks once more and commits.
TEST_F(PlayJobs, APreparationRunsOnTheWorkerAndItsFollowUpOnTheUiThread) {
    provider.answers["prepare"] = 0; // needs preparing
    ASSERT_TRUE(launch_play_now(m)); // a job runs
    EXPECT_TRUE(jobs.launch_commit.active);
    EXPECT_TRUE(jobs.launch_commit.start_pending);
    EXPECT_EQ(m->exit_request, 0);
    provider.answers["prepare"] = 1; // prepared, as the follow-up finds
    EXPECT_TRUE(finish());
    EXPECT_EQ(m->exit_request, 1);
    EXPECT_STREQ(m->mod_status, "");
    std::vector<test::FakeCall> calls;
    const test::FakeCall* work = last_call(provider, "prepare_async", calls);
    ASSERT_NE(work, nullptr);
    EXPECT_NE(work->thread, std::this_thread::get_id());
    const test::FakeCall* commit = last_call(provider, "commit", calls);
    ASSERT_NE(commit, nullptr);
    EXPECT_EQ(commit->thread, std::this_thread::get_id());
    EXPECT_EQ(commit->arguments, kImage);
}

TEST_F(PlayJobs, AFollowUpThatFindsTheMediaChangedDoesNotStartTheGame) {
    provider.answers["prepare"] = 0;
    launcher_model_launch_request(m);
    ASSERT_FALSE(launcher_model_launch_due(m));
    ASSERT_TRUE(launcher_model_launch_due(m));
    launcher_model_launch_finish(m, launch_play_now(m));
    EXPECT_EQ(m->launch_state, 3);
    EXPECT_FALSE(finish());
    EXPECT_STREQ(m->mod_status, "Selected media changed. Choose Play to prepare it again.");
    EXPECT_EQ(m->exit_request, 0);
    EXPECT_EQ(m->launch_state, 0); // Play may be pressed again
    EXPECT_EQ(m->view, kViewMods);
    EXPECT_EQ(count(provider, "commit"), 0);
}

TEST_F(PlayJobs, ACancelledPreparationSaysSoEvenWhenItsWorkSucceeded) {
    provider.answers["prepare"] = 0;
    ASSERT_TRUE(launch_play_now(m));
    EXPECT_TRUE(jobs.launch_commit.cancel_step); // with progress, it can be cancelled
    jobs.launch_commit.cancel = 1;               // the progress window's Cancel
    EXPECT_FALSE(finish());
    EXPECT_STREQ(m->mod_status, "Preparation canceled.");
    EXPECT_EQ(m->exit_request, 0);
    EXPECT_EQ(m->view, kViewMods);
}

TEST_F(PlayJobs, ClosingDuringAJobWaitsForItAndDropsItsResult) {
    provider.answers["prepare"] = 0;
    provider.answers["prepare_async"] = 0;
    provider.error_text = "never shown";
    ASSERT_TRUE(launch_play_now(m));
    platform.close_requested = 1;
    EXPECT_TRUE(finish()); // the loop ends now
    EXPECT_STREQ(m->mod_status, "");
    EXPECT_EQ(m->exit_request, 0);
}

// The background preparation of a provider that commits as a job: it follows the image and the revision,
// and a failure is not tried again until one of them changes.
TEST_F(PlayJobs, BackgroundPreparationFollowsTheImageAndRevisionAndKeepsAFailure) {
    provider.clear_slot("prepare_async");
    provider.table.prepare_supported = 1;
    provider.answers["prepare"] = 2; // failed
    provider.error_text = "The catalog is damaged.";
    launcher_jobs_auto_prepare(&jobs, m, &platform);
    EXPECT_EQ(count(provider, "prepare"), 1);
    EXPECT_STREQ(m->mod_status, "The catalog is damaged.");
    EXPECT_EQ(m->view, kViewMods);
    for (int frame = 0; frame < 3; ++frame)
        launcher_jobs_auto_prepare(&jobs, m, &platform);
    EXPECT_EQ(count(provider, "prepare"), 1); // not every frame

    provider.revision_value = 2; // the selection changed
    provider.answers["prepare"] = 1;
    launcher_jobs_auto_prepare(&jobs, m, &platform);
    EXPECT_EQ(count(provider, "prepare"), 2);
    EXPECT_STREQ(m->mod_status, "");

    provider.revision_value = 3; // a new revision of the prepared image is prepared again
    provider.answers["prepare"] = 0;
    launcher_jobs_auto_prepare(&jobs, m, &platform);
    EXPECT_EQ(count(provider, "prepare"), 3);
    ASSERT_TRUE(jobs.launch_commit.active); // queued, without Play
    EXPECT_FALSE(finish());
    EXPECT_EQ(count(provider, "commit_async"), 1);
    EXPECT_EQ(m->exit_request, 0);

    snprintf(m->rom_path, sizeof m->rom_path, "%s", "/games/other.nes"); // another image
    provider.answers["prepare"] = 1;
    launcher_jobs_auto_prepare(&jobs, m, &platform);
    EXPECT_EQ(count(provider, "prepare"), 4);
    launcher_jobs_auto_prepare(&jobs, m, &platform);
    EXPECT_EQ(count(provider, "prepare"), 4);
}

// Play while a background preparation runs: the job is Play's from then on.
TEST_F(PlayJobs, PlayDuringABackgroundPreparationStartsTheGameWhenItEnds) {
    struct Case {
        const char* name;
        int work;
        int exit_request, launch_state;
    };
    const Case cases[] = {{.name = "it succeeds", .work = 1, .exit_request = 1, .launch_state = 3},
                          {.name = "it fails", .work = 0, .exit_request = 0, .launch_state = 0}};
    provider.clear_slot("prepare_async");
    provider.table.prepare_supported = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m->exit_request = 0;
        provider.answers["prepare"] = 0;
        provider.answers["commit_async"] = c.work;
        provider.revision_value += 1;
        launcher_jobs_auto_prepare(&jobs, m, &platform);
        ASSERT_TRUE(jobs.launch_commit.active);
        launcher_model_launch_request(m);
        launcher_model_launch_due(m);
        ASSERT_TRUE(launcher_model_launch_due(m));
        launcher_model_launch_finish(m, launch_play_now(m));
        EXPECT_EQ(m->launch_state, 3);
        finish();
        EXPECT_EQ(m->exit_request, c.exit_request);
        EXPECT_EQ(m->launch_state, c.launch_state);
        m->launch_state = 0;
    }
}

} // namespace
