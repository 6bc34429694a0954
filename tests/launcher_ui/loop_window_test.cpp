// The frame loop in a real window, driven from the port's frame hook: pointer scaling, the home buttons,
// the dialogs' order, a launch commit held by a latch, a save import, the jobs' worker on its own, and the
// mod binding capture.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <SDL_opengl.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/run/launcher_debug.h"
#include "launcher/run/launcher_jobs.h"
#include "launcher/run/launcher_loading.h"
#include "launcher/run/launcher_run.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_platform.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/captured.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/files.h"
#include "tests/support/test_data.h"
#include "tests/support/ui_fakes.h"
#include "tests/support/ui_harness.h"

namespace {

// An importer that lists no packs: enough for the custom-content view to be offered.
const ZorvatLauncherCCustomContentImporter* listing_importer() {
    // The table is static, so the pointer stays valid for the whole run of the launcher that holds
    // it.
    static const ZorvatLauncherCCustomContentImporter importer = {
        .entry_count = [](void*) { return 0; },
        .entry_get = [](void*, int, ZorvatLauncherCCustomContentEntry*) { return 0; }};
    return &importer;
}

using Step = std::function<void(LauncherModel* model, LauncherPlatform* platform, int pass)>;

// Runs the real frame loop with a test's step called once in each pass. Steps change the model or
// push SDL events, and the results are read from captured variables afterwards, because the model
// and the window are gone when run() returns.
struct LoopRun {
    ZorvatLauncherCSettings settings{};
    ZorvatLauncherCGameInfo game{};
    Step step = [](LauncherModel*, LauncherPlatform*, int) {};
    std::string script; // LNG_SCRIPT for the run
    int pass = 0;
    int result = -1;

    // The loop calls back with a plain function and a context, which is the LoopRun. Only phase 1
    // counts as a pass. The counter goes up before the step runs, so after the run it holds the
    // number of passes: closing in pass 8 leaves 9.
    static void hook(void* context, LauncherModel* m, LauncherPlatform* p, int phase) {
        auto* self = static_cast<LoopRun*>(context);
        if (phase != 1) return;
        self->step(m, p, self->pass++);
        // Closing this way also gives result 2, so tests of a quit look at the pass count as well
        // to tell a real close from this limit.
        if (self->pass > 600) p->close_requested = 1; // a test that hangs ends
    }

    // Opens the window (logical 800 x 600) and runs the loop until a step ends it.
    void run(float scale = 1) {
        // Any scale other than 1 becomes 1.5. The variable is always set, so the display's own DPI
        // cannot affect coordinates.
        setenv("LNG_FORCE_SCALE", scale == 1 ? "1" : "1.5", 1);
        // The environment outlasts a run, so without a script the variable is removed. A script
        // left by an earlier test would drive this run too.
        if (script.empty())
            unsetenv("LNG_SCRIPT");
        else
            setenv("LNG_SCRIPT", script.c_str(), 1);
        unsetenv("LNG_SMOKE_FRAMES");
        LauncherPlatform platform{};
        // A failed assertion returns from run() here, and result stays at -1, which no test
        // expects.
        ASSERT_TRUE(launcher_platform_open(&platform, "Loop", 800, 600));
        auto m = std::make_unique<LauncherModel>();
        memset(static_cast<void*>(m.get()), 0, sizeof(LauncherModel));
        // A test may bring its own title, but the system is "nes" for every run.
        if (!game.title) game.title = "Loop Game";
        game.system_id = "nes";
        launcher_model_init(m.get(), &settings, &game, "");
        LauncherTheme theme;
        launcher_theme_for_game(&theme, "nes");
        zorvat_launcher_set_host_frame_hook(hook, this);
        result = launcher_backend_run(&platform, m.get(), &theme);
        // The hook points at this object, which lives on the test's stack, so it must not stay
        // installed after the run.
        zorvat_launcher_set_host_frame_hook(nullptr, nullptr);
        launcher_model_release(m.get());
        launcher_platform_close(&platform);
    }
};

// Pushes a press and no release. The event waits in SDL's queue until the loop polls it in the
// next pass, which is why tests look for its effect two passes later.
void push_key(SDL_Scancode scancode, SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// The click is pushed in window pixels and must arrive divided by the window scale: 300 / 1.5 =
// 200 and 150 / 1.5 = 100.
TEST(LauncherLoop, AtWindowScaleOneAndAHalfAClickReachesImGuiInLogicalUnits) {
    REQUIRE_DISPLAY();
    LoopRun run;
    ImVec2 seen(-1, -1);
    bool pressed = false;
    run.step = [&](LauncherModel*, LauncherPlatform* p, int pass) {
        if (pass == 0) {
            EXPECT_FLOAT_EQ(p->window_scale, 1.5f);
        }
        if (pass == 2) launcher_debug_push_click(p, 300, 150, SDL_BUTTON_LEFT);
        // The position is taken while ImGui reports the button as down, so it is the one that
        // belongs to the click and not a later one.
        if (pass > 2 && ImGui::GetIO().MouseDown[0]) {
            pressed = true;
            seen = ImGui::GetIO().MousePos;
        }
        if (pass == 8) p->close_requested = 1;
    };
    run.run(1.5f);
    EXPECT_TRUE(pressed);
    EXPECT_FLOAT_EQ(seen.x, 200);
    EXPECT_FLOAT_EQ(seen.y, 100);
    EXPECT_EQ(run.result, 2);
}

TEST(LauncherLoop, FiveHomeButtonsStart619PixelsLeftOfTheRightEdge) {
    REQUIRE_DISPLAY();
    LoopRun run;
    test::FakeModProvider provider;
    static const int assist = 0;
    // These four entries each make the home view offer one more button. With Settings, which is
    // first, they make up the row of five whose left edge is measured.
    run.game.mod_provider = &provider.table;
    run.game.content_importer = listing_importer();
    run.game.assist_table = &assist;
    run.game.credits = "Thanks";
    float right = 0, row = 0;
    int view_before = -1, view_after = -1;
    run.step = [&](LauncherModel* m, LauncherPlatform* p, int pass) {
        const ImGuiStyle& style = ImGui::GetStyle();
        // The row is aligned to the right edge inside the window padding. One click lands 2 pixels
        // outside the 619 pixel row and must do nothing, and the other 2 pixels inside it and must
        // open Settings. Together they pin the edge, where the second alone would also pass with a
        // wider row.
        right = static_cast<float>(p->logical_width) - style.WindowPadding.x;
        row = style.WindowPadding.y + 6 + 17;
        if (pass == 2)
            launcher_debug_push_click(p, right - 619 - 2, row,
                                      SDL_BUTTON_LEFT); // just left of the row: nothing
        // Read four passes after the first click, so that a view change it caused would have shown
        // by now, and before the second click is pushed.
        if (pass == 6) view_before = m->view;
        view_after = m->view; // the model is gone once the run ends
        if (pass == 7)
            launcher_debug_push_click(p, right - 619 + 2, row, SDL_BUTTON_LEFT); // the first button, Settings
        if (pass == 12) p->close_requested = 1;
    };
    run.run();
    EXPECT_EQ(view_before, 0);
    EXPECT_EQ(view_after, kViewSettings);
}

// The dialogs take turns: one that is up stays while another is asked for, even one earlier in the order
// (the page's own dialogs too), and two asked for in one frame open one after the other in the order.
TEST(LauncherLoop, DialogsWaitForEachOtherAndNoneClosesAnother) {
    REQUIRE_DISPLAY();
    LoopRun run;
    std::vector<std::string> seen;
    // Joins the names of all open popups with a bar, so two dialogs open at once give a string
    // like "a|b" that matches no expected entry. A question mark stands for a popup that has no
    // window yet.
    auto top = [] {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        std::string names;
        for (int i = 0; i < g.OpenPopupStack.Size; ++i)
            names += std::string(i ? "|" : "") +
                     (g.OpenPopupStack[i].Window ? g.OpenPopupStack[i].Window->Name : "?");
        return names;
    };
    // Pictures of the dialogs are written only when this variable names a folder. The checks do
    // not depend on them.
    const char* keep = std::getenv("LOOP_SHOTS");
    auto shot = [&](LauncherPlatform* p, const char* name) {
        if (keep)
            launcher_capture_png((std::string(keep) + "/" + name).c_str(), p->drawable_width,
                                 p->drawable_height);
    };
    run.step = [&](LauncherModel* m, LauncherPlatform* p, int pass) {
        if (pass == 1) m->modals.skip_confirm = 1; // asked first...
        if (pass == 2) m->modals.bios_confirm = 1; // ...and the BIOS question, earlier in the order, waits
        // Recorded twice, two and four passes after the BIOS question was asked for, to show that
        // the open dialog neither gives way at once nor a little later.
        if (pass == 4 || pass == 6) seen.push_back(top());
        if (pass == 4) shot(p, "dialogs_skip_stays.png");
        if (pass == 6) m->modals.skip_confirm = 0;
        // The skip question was answered in pass 6, so the waiting BIOS question must have opened
        // on its own by now.
        if (pass == 9) {
            seen.push_back(top());
            launcher_model_bios_confirm_cancel(m);
        }
        // Two in one frame: the built-in browser comes before the skip question.
        if (pass == 12) {
            PickRequest request;
            request.kind = PickOpenFile;
            request.title = "Choose";
            // The picker and the skip question are asked for in the same pass, so only the fixed
            // order of the dialogs decides which one opens first.
            open_builtin_picker(m, std::move(request));
            m->modals.skip_confirm = 1;
        }
        if (pass == 15) seen.push_back(top());
        // Finishing with null ends the picker without a choice. The skip question asked for in
        // pass 12 must still be waiting and open next.
        if (pass == 15) builtin_picker_finish(nullptr);
        if (pass == 18) {
            seen.push_back(top());
            m->modals.skip_confirm = 0;
        }
        // A page's own dialog asked for while one is up waits too.
        if (pass == 21) m->restore_confirm = 1;
        // Asked for one pass after the restore question, so it has to wait until that one is
        // closed in pass 25.
        if (pass == 22) m->lobby.name_modal_open = 1;
        if (pass == 25) {
            seen.push_back(top());
            shot(p, "dialogs_restore_stays.png");
            m->restore_confirm = 0;
        }
        if (pass == 28) {
            seen.push_back(top());
            shot(p, "dialogs_name_next.png");
            p->close_requested = 1;
        }
    };
    run.run();
    EXPECT_EQ(seen, (std::vector<std::string>{"Skip the launcher on boot?", "Skip the launcher on boot?",
                                              "Switch BIOS?", "##builtin_picker_modal",
                                              "Skip the launcher on boot?", "Restore default settings?",
                                              "Player Name"}));
}

// A launch commit whose worker waits for the test.
struct Latch {
    // The loop's thread writes these and the worker reads them, so both are atomic. The answer is
    // what the job's run function returns, where 0 means that it did not succeed.
    std::atomic<bool> open{false};
    std::atomic<int> answer{1};
    static int run(LauncherModCommitJob* job, void* context, const char*) {
        auto* self = static_cast<Latch*>(context);
        // A cancel alone does not end the work. It only moves the worker from the first loop to
        // the second, which waits until the test opens the latch, so the test decides exactly when
        // the job finishes.
        while (!self->open && !job->cancel)
            SDL_Delay(1);
        while (!self->open)
            SDL_Delay(1);
        return self->answer;
    }
    static int cancel(LauncherModCommitJob*, void*) { return 1; }
};

// Fills in the global launch commit job as the launcher would and leaves the start to the loop.
// The latch must outlive the job, so a test has to open it before its run can end.
void start_commit(Latch* latch, bool cancellable) {
    LauncherModCommitJob* job = &s_launch_commit->job;
    job->run = Latch::run;
    job->context = latch;
    job->cancel_step = cancellable ? Latch::cancel : nullptr;
    // Set last, because these flags tell the loop that the job is ready. The callback and its
    // context have to be in place by then.
    job->active = job->start_pending = 1;
}

// FindWindowByName also finds windows from earlier frames, so Active is needed to know that the
// dialog is being drawn in this one.
bool progress_shown() {
    ImGuiWindow* w = ImGui::FindWindowByName("Preparing game##launch_commit");
    return w && w->Active;
}

// A quit that arrives during a commit is remembered but not acted on until the worker is done. The
// latch keeps the worker busy for three passes after the quit, and then the loop may take at most
// three more.
TEST(LauncherLoop, AQuitDuringAHeldLaunchCommitEndsTheLoopRightAfterIt) {
    REQUIRE_DISPLAY();
    LoopRun run;
    Latch latch;
    bool shown = false;
    int passes_after_release = -1, released_at = -1;
    run.step = [&](LauncherModel*, LauncherPlatform* p, int pass) {
        if (pass == 1) start_commit(&latch, false);
        if (pass == 4) {
            shown = progress_shown();
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        if (pass == 7) {
            EXPECT_FALSE(p->close_requested); // the job keeps the launcher open
            latch.open = true;
            // From here on each pass updates the distance to the release, so its final value is
            // how long the loop went on after the job was let go.
            released_at = pass;
        }
        if (released_at >= 0) passes_after_release = pass - released_at;
    };
    run.run();
    EXPECT_TRUE(shown);
    EXPECT_EQ(run.result, 2);
    EXPECT_LE(passes_after_release, 3);
}

TEST(LauncherLoop, ACancelledLaunchCommitSaysSoAndShowsTheModsView) {
    REQUIRE_DISPLAY();
    LoopRun run;
    Latch latch;
    // The job answers 0 while its cancel flag is set. The loop must report that as a cancel and
    // not as a failed preparation.
    latch.answer = 0;
    std::string status;
    int view = -1;
    run.step = [&](LauncherModel* m, LauncherPlatform* p, int pass) {
        if (pass == 1) start_commit(&latch, true);
        if (pass == 4) {
            s_launch_commit->job.cancel = 1; // the progress dialog's Cancel
            latch.open = true;
        }
        if (pass == 10) {
            status = m->mod_status;
            view = m->view;
            p->close_requested = 1;
        }
    };
    run.run();
    EXPECT_EQ(status, "Preparation canceled.");
    EXPECT_EQ(view, 4);
}

// A job's work that throws, on the worker alone (no window): what it threw is the job's error, and the
// error step, which would put the port's error text there, is left out.
TEST(LauncherJobs, WorkThatThrowsKeepsWhatItThrewAsTheError) {
    // Each row is one way for the work to end. An exception's own text becomes the error, an
    // exception with an empty text and a thrown 42 get a fixed sentence each, and only a plain
    // return of 0 goes on to the error step.
    struct Case {
        const char* name;
        void (*work)(); // the work answers 0 when this returns
        const char* error;
    };
    const Case cases[] = {
        {"a standard exception", [] { throw std::runtime_error("The archive is damaged."); },
         "The archive is damaged."},
        {"one without a text", [] { throw std::runtime_error(""); }, "The mod operation failed."},
        {"anything else", [] { throw 42; }, "The mod operation raised an exception."},
        {"no exception", [] {}, "The port's error text."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LauncherModCommitJob job;
        // The context is a plain void pointer, so const is cast away here. The run callback casts
        // it back to const and never writes through it.
        job.context = const_cast<Case*>(&c);
        job.run = [](LauncherModCommitJob*, void* context, const char*) {
            static_cast<const Case*>(context)->work();
            return 0;
        };
        job.error_step = [](LauncherModCommitJob* j, void*) {
            // The error text is shared between the worker and the thread that shows it, so it is
            // written under the job's lock.
            std::lock_guard<std::mutex> hold(j->lock);
            snprintf(j->error, sizeof j->error, "%s", "The port's error text.");
        };
        ASSERT_TRUE(launcher_job_start_thread(&job));
        // Joining first means that the worker has ended, so ok and error can be read below without
        // the lock.
        job.thread.join();
        EXPECT_EQ(job.finished.load(), 1);
        EXPECT_EQ(job.ok, 0);
        EXPECT_STREQ(job.error, c.error);
    }
}

// Leaves a request in the model's fields, from which the loop starts the job. Kind 1 hands the
// named file to import_file and ignores the choice. Kind 2 hands the choice to import_choice and
// needs no file.
void request_save_import(LauncherModel* m, int kind, int source, int choice, const char* file) {
    m->save_import_request = kind;
    m->save_import_request_source = source;
    m->save_import_request_choice = choice;
    snprintf(m->save_import_file, sizeof m->save_import_file, "%s", file);
}

// The port's frame hook is not called while a save import runs, so each step below sees the job before it
// starts or after it has ended.
TEST(LauncherLoop, ASaveImportRunsOnAWorkerAndReportsBack) {
    REQUIRE_DISPLAY();
    LoopRun run;
    test::FakeSaveImport importer;
    run.game.save_import = &importer.table;
    // Kept so that pass 2 can put back the callback that pass 1 takes out.
    auto import_choice = importer.table.import_choice;
    std::string unstartable, refused;
    bool preview_shown = false;
    int passes = 0;
    const std::thread::id loop_thread = std::this_thread::get_id();
    run.step = [&](LauncherModel* m, LauncherPlatform*, int pass) {
        passes = pass;
        switch (pass) {
        case 1: // an importer without one of its callbacks
            // With a callback missing, the loop must refuse before it calls anything. The list of
            // calls at the end starts with the import of pass 2, so this attempt left no trace in
            // it.
            importer.table.import_choice = nullptr;
            request_save_import(m, 1, 2, 0, "/saves/old.srm");
            break;
        case 2:
            unstartable = m->save_import_message;
            importer.table.import_choice = import_choice;
            // The importer takes 300 ms over its answer, long enough for the progress dialog to be
            // drawn while the worker is busy.
            importer.hold_ms = 300;
            importer.answer = 0;
            importer.error_text = "Not a save of this game.";
            request_save_import(m, 1, 2, 0, "/saves/old.srm");
            break;
        case 3: { // after the check: its progress dialog was drawn, and its refusal is the status
            ImGuiWindow* w = ImGui::FindWindowByName("Native save##save_import");
            // The dialog is gone by the time this pass runs, so the test looks for its window and
            // the number of the last frame that drew it.
            preview_shown = w && w->LastFrameActive > 2;
            refused = m->save_import_message;
            // An import asked for while the launcher is closing keeps it open until the import is done.
            importer.answer = 1;
            // The exit and the import are requested in the same pass. The loop must finish the
            // import before it leaves, and it calls no further pass, so the count stays at 3.
            m->exit_request = 2;
            request_save_import(m, 2, 2, 7, "");
            break;
        }
        }
    };
    run.run();
    EXPECT_EQ(unstartable, "The save operation could not start.");
    EXPECT_TRUE(preview_shown);
    EXPECT_EQ(refused, "Not a save of this game.");
    EXPECT_EQ(passes, 3); // the import was the last thing the loop did
    EXPECT_EQ(run.result, 2);
    std::vector<std::string> calls;
    for (const test::FakeCall& call : importer.log.calls()) {
        calls.push_back(call.slot + ":" + call.arguments);
        // Every call into the importer, the one for the error text included, must come from the
        // worker and not from the thread that draws.
        EXPECT_NE(call.thread, loop_thread) << call.slot;
    }
    EXPECT_EQ(calls,
              (std::vector<std::string>{"import_file:2|/saves/old.srm", "error:", "import_choice:2|7"}));
}

// Follows one capture through its ways to end: a key binds it, Escape clears it, and leaving the
// page drops it. The two pass gaps between the steps give each pushed key time to be polled and
// handled.
TEST(LauncherLoop, TheModBindingCaptureTakesKeysAndLetsGoWhenItsPageIsLeft) {
    REQUIRE_DISPLAY();
    LoopRun run;
    std::string after_key, after_escape;
    int armed_after_zero = -1, armed_after_view = -1;
    std::string result_after_view = "x";
    bool reached_imgui = false;
    run.step = [&](LauncherModel* m, LauncherPlatform* p, int pass) {
        switch (pass) {
        case 1:
            launcher_model_set_view(m, kViewMods);
            m->mods_page.binding_capture.armed = 1;
            break;
        case 3: push_key(SDL_SCANCODE_A, SDLK_a); break;
        case 5:
            // SDL's scancode for A is 4, so the binding is written as "key:4". The physical key is
            // stored, not the letter of the current layout.
            after_key = m->mods_page.binding_capture.result;
            m->mods_page.binding_capture.armed = 1;
            // A key without a scancode cannot be bound. The capture has to ignore it and stay
            // armed, which pass 7 checks.
            push_key(static_cast<SDL_Scancode>(0), SDLK_UNKNOWN);
            break;
        case 7:
            armed_after_zero = m->mods_page.binding_capture.armed;
            push_key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
            break;
        case 9:
            // The armed flag and the result are joined into one string, so "0" means disarmed with
            // an empty result.
            after_escape =
                std::to_string(m->mods_page.binding_capture.armed) + m->mods_page.binding_capture.result;
            m->mods_page.binding_capture.armed = 1; // armed on the Mods page...
            break;
        case 11:
            // The view changes without any input to the capture, and the key is pushed in the same
            // pass. It must find the capture already gone and go on to ImGui.
            launcher_model_set_view(m, kViewDashboard); // ...which a pad or a script leaves
            push_key(SDL_SCANCODE_B, SDLK_b);
            break;
        case 12:
        case 13:
            // Looked at in two passes, since either one may be the first in which ImGui sees the
            // key. KeysDown is indexed by scancode.
            reached_imgui |= ImGui::GetIO().KeysDown[SDL_SCANCODE_B];
            armed_after_view = m->mods_page.binding_capture.armed;
            result_after_view = m->mods_page.binding_capture.result;
            break;
        case 15: p->close_requested = 1; break;
        }
    };
    run.run();
    EXPECT_EQ(after_key, "key:4");
    EXPECT_EQ(armed_after_zero, 1);
    EXPECT_EQ(after_escape, "0");
    EXPECT_EQ(armed_after_view, 0);
    EXPECT_EQ(result_after_view, "");
    EXPECT_TRUE(reached_imgui);
}

// A capture armed by a key-binding widget on the Mods page lives while that widget draws; a pad that picks
// another feature takes the widget away, and the capture lets go in that frame instead of swallowing the
// next key and click.
TEST(LauncherLoop, AModKeyCaptureEndsWhenItsWidgetIsNoLongerDrawn) {
    REQUIRE_DISPLAY();
    LoopRun run;
    test::FakeModProvider provider;
    for (const char* slot : {"catalog_diagnostic_count", "feature_resource_count", "diagnostic_count"})
        provider.answers[slot] = 0;
    // Both features belong to one package, but only the first has an option, the key binding.
    // Selecting the second therefore removes the widget from the page.
    provider.features.resize(2);
    for (int i = 0; i < 2; ++i) {
        snprintf(provider.features[size_t(i)].package_id, 96, "pack");
        snprintf(provider.features[size_t(i)].feature_id, 96, "feat%d", i);
        snprintf(provider.features[size_t(i)].feature_name, 128, "Feature %d", i);
    }
    // The count and the option list for "feat0" have to agree, since the page asks for options by
    // index up to this count.
    provider.features[0].option_count = 1;
    ZorvatLauncherCModOption keys{};
    snprintf(keys.option_id, sizeof keys.option_id, "%s", "keys");
    snprintf(keys.label, sizeof keys.label, "%s", "Keys");
    snprintf(keys.value, sizeof keys.value, "%s", "key:4");
    keys.kind = 4;
    provider.options["feat0"] = {keys};
    run.game.mod_provider = &provider.table;
    int armed_while_drawn = -1, armed_after_move = -1;
    // These start at values that the checks reject, so a step that never ran cannot pass for a
    // good result.
    uint32_t owner_at_close = 1;
    std::string after_repeat = "x";
    bool reached_imgui = false;
    run.step = [&](LauncherModel* m, LauncherPlatform* p, int pass) {
        LauncherModBindingCapture& c = m->mods_page.binding_capture;
        switch (pass) {
        case 1: launcher_model_set_view(m, kViewMods); break;
        case 4: {
            // Armed on the first entry of the widget, as its click does.
            ImGuiWindow* detail = test::drawn_window("/##mod_feature_detail_");
            ASSERT_NE(detail, nullptr);
            // Rebuilds the ID the widget gets from ImGui: the detail window's ID seeds the hash of
            // the option's ID, and that seeds the hash of "##binding". It must match exactly, or
            // the widget would not recognise the capture as its own and it would end too early.
            c.owner = ImHashStr("##binding", 0, ImHashStr("keys", 0, detail->ID));
            c.slot = 0;
            // The capture notes the last frame in which its widget was drawn, so it has to start
            // with the current one to count as alive.
            c.frame = ImGui::GetFrameCount();
            c.armed = 1;
            break;
        }
        case 5: {
            SDL_Event repeat{};
            repeat.type = SDL_KEYDOWN;
            repeat.key.state = SDL_PRESSED;
            // Holding down the key that opened the capture would otherwise bind that key at once.
            // The repeat must leave the result empty and the capture armed.
            repeat.key.repeat = 1; // a held key is not bound
            repeat.key.keysym.scancode = SDL_SCANCODE_C;
            repeat.key.keysym.sym = SDLK_c;
            SDL_PushEvent(&repeat);
            break;
        }
        case 7:
            after_repeat = c.result;
            armed_while_drawn = c.armed;
            // Only the selection changes, with no key or click, so nothing but the missing widget
            // can end the capture.
            m->mods_page.selected_feature = 1; // a pad moves down the list
            break;
        case 9:
            armed_after_move = c.armed;
            // The capture is gone by now, so this key must reach ImGui and not be taken as a
            // binding.
            push_key(SDL_SCANCODE_B, SDLK_b);
            break;
        case 10:
        case 11: reached_imgui |= ImGui::GetIO().KeysDown[SDL_SCANCODE_B]; break;
        case 13:
            owner_at_close = c.owner;
            p->close_requested = 1;
            break;
        }
    };
    run.run();
    EXPECT_EQ(armed_while_drawn, 1);
    EXPECT_EQ(after_repeat, "");
    EXPECT_EQ(armed_after_move, 0);
    EXPECT_TRUE(reached_imgui);
    EXPECT_EQ(owner_at_close, 0u);
}

// An armed capture takes keys and clicks but must let a quit pass. The result alone would not
// prove that, as the pass limit in the hook also ends with 2, so the count has to be below 10.
TEST(LauncherLoop, AQuitWhileACaptureIsArmedStillCloses) {
    REQUIRE_DISPLAY();
    LoopRun run;
    run.step = [&](LauncherModel* m, LauncherPlatform*, int pass) {
        if (pass == 1) {
            launcher_model_set_view(m, kViewMods);
            m->mods_page.binding_capture.armed = 1;
        }
        if (pass == 3) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    run.run();
    EXPECT_EQ(run.result, 2);
    EXPECT_LT(run.pass, 10);
}

// A save file dropped on the lobby reaches the room's cartridge library only while the room is connected,
// the library is idle and shows no entry of its own, and the name ends in ".sav" or ".srm".
TEST(LauncherLoop, ASaveDroppedOnTheLobbyGoesToTheCartridgeLibrary) {
    REQUIRE_DISPLAY();
    // Plays the room's library: it records the paths it is given, and its busy and summary values
    // come from the row under test.
    struct Library {
        std::vector<std::string> saves;
        int busy = 0;
        std::string summary;
    };
    struct Row {
        const char* name;
        const char* path;
        // The defaults describe a drop that is accepted, in the lobby view of a connected room
        // with an idle library. Each refused row changes one thing, so the refusal can have only
        // that reason.
        int view = 7, connected = 1, busy = 0;
        const char* summary = "";
        bool taken;
    };
    // The extension is compared without regard to case, so "Moss.SAV" is taken. "sav" has no dot
    // and is not an extension at all.
    const Row rows[] = {
        {.name = "a save", .path = "/saves/Moss.SAV", .taken = true},
        {.name = "a battery file", .path = "/saves/moss.srm", .taken = true},
        {.name = "another file", .path = "/saves/moss.txt", .taken = false},
        {.name = "a bare extension", .path = "sav", .taken = false},
        {.name = "while busy", .path = "/saves/moss.sav", .busy = 1, .taken = false},
        {.name = "with an entry shown", .path = "/saves/moss.sav", .summary = "Moss.gb", .taken = false},
        {.name = "outside a room", .path = "/saves/moss.sav", .connected = 0, .taken = false},
        {.name = "on the home view", .path = "/saves/moss.sav", .view = kViewDashboard, .taken = false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Library library;
        library.busy = row.busy;
        library.summary = row.summary;
        ZorvatLauncherCRoomCartridges table{};
        table.user = &library;
        // The callbacks are plain function pointers and cannot capture, so the library reaches
        // them through the table's user pointer.
        table.cart_set_save_path = [](void* user, const char* path) {
            static_cast<Library*>(user)->saves.push_back(path);
        };
        table.cart_busy = [](void* user) { return static_cast<Library*>(user)->busy; };
        // The returned pointer belongs to the library's string, which does not change during the
        // run.
        table.cart_summary = [](void* user) { return static_cast<Library*>(user)->summary.c_str(); };
        test::FakeNetplay netplay;
        netplay.answers["in_lobby"] = row.connected;
        LoopRun run;
        run.game.cartridge_library = &table;
        run.game.netplay = &netplay.table;
        int view = -1;
        run.step = [&](LauncherModel* m, LauncherPlatform* p, int pass) {
            if (pass == 1) launcher_model_set_view(m, row.view);
            if (pass == 2) {
                view = m->view;
                SDL_Event drop{};
                drop.type = SDL_DROPFILE;
                // Whoever handles a drop event frees its file name with SDL_free, so the name has
                // to be allocated by SDL.
                drop.drop.file = SDL_strdup(row.path);
                SDL_PushEvent(&drop);
            }
            if (pass == 5) p->close_requested = 1;
        };
        run.run();
        // Confirms that the row's view was really showing when the file was dropped. Otherwise a
        // refusal could have the wrong cause.
        EXPECT_EQ(view, row.view);
        EXPECT_EQ(library.saves, row.taken ? std::vector<std::string>{row.path} : std::vector<std::string>{});
    }
}

// A port closes the launcher with SDL's quit or with an event of its own, 0x7FFFFFF0.
TEST(LauncherLoop, ThePortsCloseEventClosesLikeQuit) {
    REQUIRE_DISPLAY();
    // The second type lies above SDL's last event number, 0xFFFF, so it cannot clash with an event
    // that someone registered with SDL.
    for (uint32_t type : {uint32_t(SDL_QUIT), uint32_t(0x7FFFFFF0)}) {
        SCOPED_TRACE(type);
        LoopRun run;
        run.step = [&](LauncherModel*, LauncherPlatform*, int pass) {
            if (pass != 2) return;
            SDL_Event close{};
            close.type = type;
            // SDL_PushEvent answers 1 when the event was queued, 0 when a filter dropped it and a
            // negative number on error, so only 1 will do.
            ASSERT_EQ(SDL_PushEvent(&close), 1) << SDL_GetError();
        };
        run.run();
        EXPECT_EQ(run.result, 2);
        EXPECT_EQ(run.pass, 4); // the event's pass, and the loop ends at the next one
    }
}

// The card manager in the loop: a file request recorded during a frame is served after the frame is shown;
// a quit with card 2's draft unsaved is held back and the manager asks about card 2; Discard lets the quit
// through, and the loop's end destroys the service's handle.
TEST(LauncherLoop, AQuitWithAnUnsavedCardAsksAndDiscardLetsItThrough) {
    REQUIRE_DISPLAY();
    LoopRun run;
    test::FakeCardService cards;
    // Both cards must be loaded from the start, since the copy in pass 1 goes from card 1 to card
    // 2. The slots in the code count from 0, so card 2 is slot 1.
    ASSERT_TRUE(cards.script("two-cards"));
    run.game.card_service = &cards.table;
    test::TempDir dir;
    const std::string save = (dir / "in.mcs").string();
    test::write_text(save, "MC");
    test::FakeFileDialogs dialogs;
    // The faked file dialog answers with this path, so the import request finishes without anyone
    // choosing a file.
    dialogs.answer(save);
    namespace cm = card_manager_ui;
    bool request_taken = false, held = false;
    std::string import_notice;
    int guard_action = -1, guard_slot = -1;
    run.step = [&](LauncherModel* m, LauncherPlatform*, int pass) {
        if (pass == 1) {
            cm::manager(m).open_manager(m);
            cm::manager(m).cards[0].selection = 0;
            // Copying an entry of the first card into the second makes the second card's draft
            // differ from what is saved, which is what the quit has to ask about.
            cm::manager(m).copy_selected(0);
            // Only records the request. It is served after this frame has been shown, so the
            // result can be seen in pass 2 at the earliest.
            cm::manager(m).request_import(1);
        }
        if (pass == 2) {
            request_taken = !cm::manager(m).picker.pending;
            import_notice = cm::manager(m).notice;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
        }
        if (pass == 3) {
            guard_action = cm::manager(m).guard.action;
            guard_slot = cm::manager(m).guard.slot;
            // The quit was polled at the start of this pass, and the manager must still be open
            // and not yet ready to let the launcher go.
            held = cm::manager(m).open && !cm::manager(m).exit_ready;
            cm::manager(m).discard_changes();
        }
    };
    run.run();
    EXPECT_TRUE(request_taken);
    EXPECT_EQ(import_notice, "Save imported into the draft. Use Save Card to write changes.");
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, "Import PS1 save");
    bool imported = false;
    for (const test::FakeCall& call : cards.log.calls())
        imported = imported || call.arguments == "4|1|0|0|0|2|" + save;
    EXPECT_TRUE(imported);
    EXPECT_TRUE(held);
    EXPECT_EQ(guard_action, cm::kGuardQuit);
    EXPECT_EQ(guard_slot, 1);
    EXPECT_EQ(run.result, 2);
    // Passes 0 to 3 have run. Discard was answered in pass 3, so the loop did not need another
    // frame to leave.
    EXPECT_EQ(run.pass, 4) << "the loop ends right after the pass of the answer";
    // The card service's handle must be given back even though the launcher was closed from the
    // question, and destroying it must be the last call the service sees.
    EXPECT_EQ(cards.live_handles, 0);
    EXPECT_EQ(cards.log.slots().back(), "destroy");
}

// The other answer to the same question. Keep Editing must forget the quit altogether, so that it
// does not come back by itself in a later pass.
TEST(LauncherLoop, KeepEditingHoldsTheQuitWithBothCardsOpen) {
    REQUIRE_DISPLAY();
    LoopRun run;
    test::FakeCardService cards;
    ASSERT_TRUE(cards.script("two-cards"));
    run.game.card_service = &cards.table;
    namespace cm = card_manager_ui;
    bool still_open = false;
    run.step = [&](LauncherModel* m, LauncherPlatform* p, int pass) {
        if (pass == 1) {
            cm::manager(m).open_manager(m);
            cm::manager(m).cards[0].selection = 1;
            cm::manager(m).copy_selected(0);
        }
        if (pass == 2) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        if (pass == 3) cm::manager(m).keep_editing();
        // Five passes after the answer the manager is still open, the copied entry is still an
        // unsaved draft, and no close is pending.
        if (pass == 8) {
            still_open = cm::manager(m).open && cm::manager(m).cards[0].loaded &&
                         cm::manager(m).cards[1].dirty && !p->close_requested;
            p->close_requested = 1; // ends the test: a close from the hook is not the window's quit
        }
    };
    run.run();
    EXPECT_TRUE(still_open);
    EXPECT_EQ(run.pass, 9);
}

// LNG_NAV_ALWAYS=1 keeps the navigation cursor on screen from the start; without it ImGui hides the cursor
// until the keyboard moves it.
TEST(LauncherLoop, NavAlwaysKeepsTheNavigationCursorShown) {
    REQUIRE_DISPLAY();
    // Only "1" turns the option on. "0" must behave the same as a variable that is not set, for
    // which the empty string stands here.
    for (const char* value : {"1", "0", ""}) {
        SCOPED_TRACE(value);
        if (value[0])
            setenv("LNG_NAV_ALWAYS", value, 1);
        else
            unsetenv("LNG_NAV_ALWAYS");
        LoopRun run;
        int hidden = -1;
        run.step = [&](LauncherModel*, LauncherPlatform* p, int pass) {
            if (pass == 3) {
                // ImGui keeps this as a "disable" flag, so 0 means that the cursor is shown.
                hidden = ImGui::GetCurrentContext()->NavDisableHighlight;
                p->close_requested = 1;
            }
        };
        run.run();
        EXPECT_EQ(hidden, value[0] == '1' ? 0 : 1);
    }
    unsetenv("LNG_NAV_ALWAYS");
}

// The fixed controller's device test stops every pass unless its panel shows: the home view on the player
// tab of the controller's port.
TEST(LauncherLoop, TheFixedControllersTestStopsWhileItsPanelIsAway) {
    REQUIRE_DISPLAY();
    struct Calls {
        std::vector<std::string> seen;
    };
    struct Row {
        const char* name;
        int port, view, device;
        bool stops;
    };
    const Row rows[] = {
        {.name = "its panel shows", .port = 0, .view = kViewDashboard, .device = 3, .stops = false},
        {.name = "another view", .port = 0, .view = kViewSettings, .device = 3, .stops = true},
        {.name = "another tab's port", .port = 1, .view = kViewDashboard, .device = 2, .stops = true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Calls calls;
        // The controller reads its chosen device through a pointer to this variable, so it has to
        // live as long as the run.
        int32_t device = row.device;
        ZorvatLauncherCFixedController fixed{};
        fixed.port = row.port;
        fixed.name = "Microphone";
        fixed.choice = &device;
        fixed.user_data = &calls;
        fixed.mic_test = [](void* user, int operation, int value,
                            ZorvatLauncherCFixedControllerStatus* status) {
            // The status struct must come in as all zeros, so that a callback which fills only
            // some fields leaves no old data in the rest. Anything else marks the recorded call as
            // "/dirty", which matches no expected string.
            const auto* bytes = reinterpret_cast<const uint8_t*>(status);
            bool zeroed = std::all_of(bytes, bytes + sizeof *status, [](uint8_t b) { return b == 0; });
            static_cast<Calls*>(user)->seen.push_back(std::to_string(operation) + "/" +
                                                      std::to_string(value) + (zeroed ? "" : "/dirty"));
        };
        LoopRun run;
        run.game.fixed_controller = &fixed;
        size_t before = 0;
        run.step = [&](LauncherModel* m, LauncherPlatform* p, int pass) {
            if (pass == 1) launcher_model_set_view(m, row.view);
            // Calls made before the chosen view has settled are left out. Only those after this
            // pass are judged.
            if (pass == 3) before = calls.seen.size();
            if (pass == 6) p->close_requested = 1;
        };
        run.run();
        const std::vector<std::string> late(calls.seen.begin() + long(std::min(before, calls.seen.size())),
                                            calls.seen.end());
        if (row.stops) {
            // Operation 2 is the stop and is repeated in every pass while the panel is away, so
            // passes 4, 5 and 6 bring at least three. While the panel shows, no call of any kind
            // may come.
            EXPECT_GE(late.size(), 3u);
            for (const std::string& call : late)
                EXPECT_EQ(call, "2/" + std::to_string(row.device));
        } else {
            EXPECT_EQ(late, std::vector<std::string>{});
        }
    }
}

// Pixels of the drawn frame by colour, read back before it is shown.
struct ColourCounts {
    int magenta = 0, green = 0, yellow = 0;
};

ColourCounts count_colours(LauncherPlatform* p) {
    // Must run inside the frame hook, when the frame is drawn but not yet presented: after the
    // swap the content of the back buffer is undefined.
    const int w = p->drawable_width, h = p->drawable_height;
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    ColourCounts c;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const int r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
        // Each comparison adds 0 or 1. The limits leave room around the sheet's magenta 255, 0,
        // 255 and green 0, 200, 0, and blended edge pixels mostly fall outside them.
        c.magenta += r > 230 && g < 30 && b > 230;
        c.green += r < 30 && g > 180 && g < 220 && b < 30;
        c.yellow += r > 200 && g > 150 && b < 90;
    }
    return c;
}

// A player name with a flag of the sheet and a colour emoji, drawn by the launcher and read back: the
// flag's two colours and the face's yellow appear in the frame once the name holds them. The colour emoji
// needs the system's colour-emoji font.
TEST(LauncherLoop, AFlagAndAColourEmojiShowInThePlayerName) {
    REQUIRE_DISPLAY();
    const bool colour_font = std::filesystem::exists("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
    // In CI a missing font is an error. Elsewhere the run goes on, so the flag is still checked
    // before the emoji part is skipped.
    if (!colour_font) {
        ASSERT_FALSE(test::running_in_ci()) << "fonts-noto-color-emoji is missing; run tools/setup.sh";
    }
    test::TempDir assets;
    std::filesystem::create_directories(assets / "assets" / "img");
    std::vector<uint8_t> sheet(104 * 104 * 4, 0); // 4 x 4 cells; "AB" half magenta, half green
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) {
            uint8_t* p = &sheet[(size_t(y) * 104 + size_t(x)) * 4];
            p[0] = x < 6 ? 255 : 0, p[1] = x < 6 ? 0 : 200, p[2] = x < 6 ? 255 : 0, p[3] = 255;
        }
    ASSERT_NE(
        stbi_write_png((assets / "assets" / "img" / "flags.png").c_str(), 104, 104, 4, sheet.data(), 104 * 4),
        0);
    // The launcher looks for its flag sheet under this folder, so it is set before the run and
    // taken back afterwards, before the temporary folder goes away.
    launcher_backend_set_assets_directory(assets.path().c_str());

    test::FakeNetplay netplay;
    LoopRun run;
    run.game.netplay_offered = 1;
    run.game.netplay = &netplay.table;
    snprintf(run.settings.netplay_name, sizeof run.settings.netplay_name, "%s", "Moss");
    ColourCounts before, after;
    const std::string shot = (assets / "name.png").string();
    run.step = [&](LauncherModel* m, LauncherPlatform* p, int pass) {
        if (pass == 1) launcher_model_set_view(m, kViewNetplay);
        if (pass == 4) {
            // The page may already hold some of these colours. Counting before the name changes
            // means that the checks compare only what the new name added.
            before = count_colours(p);
            snprintf(m->settings.netplay_name, sizeof m->settings.netplay_name, "%s",
                     "Moss \xF0\x9F\x87\xA6\xF0\x9F\x87\xA7\xF0\x9F\x98\x80"); // A B, and U+1F600
        }
        if (pass == 10) {
            after = count_colours(p);
            launcher_capture_png(shot.c_str(), p->drawable_width, p->drawable_height);
            p->close_requested = 1;
        }
    };
    run.run();
    launcher_backend_set_assets_directory(nullptr);
    EXPECT_GE(after.magenta - before.magenta, 40);
    EXPECT_GE(after.green - before.green, 40);
    // The skip comes after both flag checks, so those have counted even on a machine without the
    // font.
    if (!colour_font)
        GTEST_SKIP() << "fonts-noto-color-emoji is missing: the flag showed, the colour emoji not tried";
    EXPECT_GE(after.yellow - before.yellow, 60);
}

// What a script run left behind: the model as the last pass saw it, the input events the commands pushed,
// what the launcher printed and how the run ended.
struct ScriptSeen {
    // The defaults are values that a real run replaces, so a run that never reached a pass is easy
    // to tell apart.
    int view = -1, player = -1, wait_release = -1, passes = 0, result = -1;
    std::string capture; // "row/pad" of an armed capture, "hotkey N" of a hotkey capture, else empty
    int window_width = 0, window_height = 0;
    std::vector<std::string> events;
    std::string err;
    std::vector<std::string> mod_calls;
    std::vector<int> media_options;
};

// An SDL event watch, called when an event is put into the queue. It therefore also sees events
// that the loop later takes for itself. Kinds that are not listed are left out, so window or
// motion events cannot disturb the expected lists. SDL ignores what a watch returns.
int record_event(void* context, SDL_Event* e) {
    auto* events = static_cast<std::vector<std::string>*>(context);
    char line[96] = "";
    switch (e->type) {
    case SDL_KEYDOWN: snprintf(line, sizeof line, "key:%d", int(e->key.keysym.sym)); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        snprintf(line, sizeof line, "%s:%d@%d,%d", e->type == SDL_MOUSEBUTTONDOWN ? "down" : "up",
                 int(e->button.button), e->button.x, e->button.y);
        break;
    case SDL_TEXTINPUT: snprintf(line, sizeof line, "text:%s", e->text.text); break;
    case SDL_CONTROLLERBUTTONDOWN:
        snprintf(line, sizeof line, "pad:%d/%d", int(e->cbutton.which), int(e->cbutton.button));
        break;
    case SDL_CONTROLLERAXISMOTION:
        snprintf(line, sizeof line, "axis:%d/%d=%d", int(e->caxis.which), int(e->caxis.axis),
                 int(e->caxis.value));
        break;
    default: return 1;
    }
    events->push_back(line);
    return 1;
}

// Global because the media_options callback gets only a value and no context pointer. It is
// cleared at the start of every script run.
std::vector<int> g_media_options;

ScriptSeen run_script(const std::string& script) {
    LoopRun run;
    run.script = script;
    test::FakeModProvider provider;
    provider.features.resize(2);
    for (int i = 0; i < 2; ++i) {
        snprintf(provider.features[size_t(i)].package_id, 96, "pack%d", i);
        snprintf(provider.features[size_t(i)].feature_id, 96, "feat%d", i);
    }
    run.game.mod_provider = &provider.table;
    run.game.content_importer = listing_importer(); // the custom-content view is offered
    g_media_options.clear();
    run.game.media_options = [](int value) {
        g_media_options.push_back(value);
        return 1;
    };
    ScriptSeen seen;
    // Only records and never acts, so every change seen here comes from the script. Each pass
    // overwrites the one before, which leaves the state of the last pass.
    run.step = [&](LauncherModel* m, LauncherPlatform* p, int pass) {
        seen.view = m->view;
        seen.player = m->config_player;
        seen.wait_release = m->wait_release;
        // A hotkey capture is looked at first, so it wins if both kinds are flagged.
        seen.capture = m->hotkey_capture ? "hotkey " + std::to_string(m->hotkey_row)
                       : m->capturing ? std::to_string(m->capture_row) + "/" + std::to_string(m->capture_pad)
                                      : "";
        seen.passes = pass + 1;
        SDL_GetWindowSize(p->window, &seen.window_width, &seen.window_height);
    };
    // The watch writes straight into the local result, so it has to be removed again before the
    // function returns.
    SDL_AddEventWatch(record_event, &seen.events);
    seen.err = test::captured([&] { run.run(); }).err;
    SDL_DelEventWatch(record_event, &seen.events);
    unsetenv("LNG_SCRIPT");
    seen.result = run.result;
    // Other calls to the mod provider are left out, because the rows expect only what the script's
    // commands asked of a feature.
    for (const test::FakeCall& call : provider.log.calls())
        if (call.slot.starts_with("feature_")) seen.mod_calls.push_back(call.slot + ":" + call.arguments);
    seen.media_options = g_media_options;
    return seen;
}

// Every command of the script driver, each row one launcher run: the model change, the input events or the
// lines it printed. Commands whose model operation answers for a page not built yet show their refusal line,
// or only that the driver knows them.
TEST(LauncherScript, EveryCommandActsThroughTheFrameLoop) {
    REQUIRE_DISPLAY();
    test::TempDir dir;
    const std::string shot = (dir / "shot.png").string();
    using Events = std::vector<std::string>;
    struct Row {
        const char* script;
        std::function<void(const ScriptSeen&)> check;
    };
    auto view_is = [](int view) { return [view](const ScriptSeen& s) { EXPECT_EQ(s.view, view); }; };
    auto prints = [](const char* line) {
        return [line](const ScriptSeen& s) { EXPECT_NE(s.err.find(line), std::string::npos) << s.err; };
    };
    auto events_are = [](Events events) {
        return [events](const ScriptSeen& s) { EXPECT_EQ(s.events, events); };
    };
    // For rows whose only requirement is the check in the loop below: the driver must not call any
    // of their commands unknown.
    auto known = [](const ScriptSeen&) {};
    // Filled by the first row and used by the second, so those two must stay in this order. It
    // takes away the passes that a launch and a quit cost by themselves, and leaves 4 for
    // "wait:3;".
    int quit_passes = 0;
    // Numbers out of range are handled in two ways. A player is limited to the nearest valid one,
    // so 9 gives 7 and -2 gives 0. A mouse button, pad button or axis that does not exist pushes
    // no event at all, so only the valid command of such a row appears in the list.
    const Row rows[] = {
        {.script = "quit",
         .check =
             [&](const ScriptSeen& s) {
                 EXPECT_EQ(s.result, 2);
                 quit_passes = s.passes;
             }},
        {.script = "wait:3;quit",
         .check = [&](const ScriptSeen& s) { EXPECT_EQ(s.passes, quit_passes + 4); }},
        {.script = "view:settings", .check = view_is(1)},
        {.script = "view:credits", .check = view_is(6)},
        {.script = "view:nowhere", .check = view_is(0)},
        {.script = "player:9", .check = [](const ScriptSeen& s) { EXPECT_EQ(s.player, 7); }},
        {.script = "player:3;player:-2", .check = [](const ScriptSeen& s) { EXPECT_EQ(s.player, 0); }},
        {.script = "cappad:2,1",
         .check =
             [](const ScriptSeen& s) {
                 EXPECT_EQ(s.capture, "2/1");
                 EXPECT_EQ(s.wait_release, 1);
             }},
        {.script = "cappad:2", .check = [](const ScriptSeen& s) { EXPECT_EQ(s.wait_release, 0); }},
        {.script = "capbtn:3", .check = [](const ScriptSeen& s) { EXPECT_EQ(s.capture, "3/0"); }},
        {.script = "caphk:4", .check = [](const ScriptSeen& s) { EXPECT_EQ(s.capture, "hotkey 4"); }},
        {.script = "key:escape", .check = events_are({"key:27"})},
        {.script = "key:nosuchkey", .check = prints("[dbg] unknown key: nosuchkey\n")},
        {.script = "click:10,20", .check = events_are({"down:1@10,20", "up:1@10,20"})},
        {.script = "click:10,20,3", .check = events_are({"down:3@10,20", "up:3@10,20"})},
        {.script = "click:10,20,7;click:5", .check = events_are({})},
        {.script = "text:h\xc3\xa9llo", .check = events_are({"text:h\xc3\xa9llo"})},
        {.script = "padbutton:5;padbutton:32", .check = events_are({"pad:42/5"})},
        {.script = "padaxis:1,-300;padaxis:6,0", .check = events_are({"axis:42/1=-300"})},
        {.script = "size:640x480",
         .check =
             [](const ScriptSeen& s) {
                 EXPECT_EQ(s.window_width, 640);
                 EXPECT_EQ(s.window_height, 480);
             }},
        {.script = nullptr, // shot:, below
         .check =
             [&](const ScriptSeen&) {
                 int w = 0, h = 0, channels = 0;
                 EXPECT_EQ(stbi_info(shot.c_str(), &w, &h, &channels), 1);
                 EXPECT_EQ(w, 800);
                 EXPECT_EQ(channels, 3);
             }},
        {.script = "media-options:2;media-options:0",
         .check =
             [](const ScriptSeen& s) {
                 EXPECT_EQ(s.media_options, (std::vector<int>{1, 0}));
             }},
        {.script = "play",
         .check =
             [](const ScriptSeen& s) {
                 EXPECT_NE(s.err.find("[dbg] Play refused by the normal launch gate\n"), std::string::npos);
                 EXPECT_EQ(s.result, 2);
             }},
        {.script = "netplay:host;view:settings",
         .check =
             [](const ScriptSeen& s) {
                 EXPECT_NE(s.err.find("[dbg] netplay command refused: host\n"), std::string::npos);
                 EXPECT_EQ(s.view, kViewDashboard); // the refusal ended the script
             }},
        {.script = "mod-select:1;mod-option:speed:fast",
         .check =
             [](const ScriptSeen& s) {
                 EXPECT_EQ(s.mod_calls, (std::vector<std::string>{
                                            "feature_get:1", "feature_set_option:pack1|feat1|speed|fast"}));
             }},
        {.script = "mod-option:speed", .check = prints("Launcher script: mod option rejected: speed\n")},
        {.script = "mod-select:5;mod-option:speed:fast",
         .check = prints("Launcher script: mod option rejected: speed:fast\n")},
        {.script = "resource-import:rom:/roms/extra.nes",
         .check =
             [](const ScriptSeen& s) {
                 EXPECT_EQ(s.mod_calls, (std::vector<std::string>{"feature_get:0"}));
             }},
        {.script = "system-file:|/bios.bin", .check = prints("[dbg] Invalid system-file selection\n")},
        {.script = "system-file:bios|/bios.bin",
         .check = prints("[dbg] System file refused: bios|/bios.bin\n")},
        {.script = "peripheral:0,1,0,/card.mcd", .check = prints("[dbg] peripheral: 0,1,0,/card.mcd\n")},
        {.script = "import-save-source:3", .check = prints("[dbg] Save source selection refused\n")},
        {.script = "import-save-file:0", .check = prints("[dbg] Save file selection refused\n")},
        {.script = "import-save-confirm", .check = prints("[dbg] Save import confirmation refused\n")},
        {.script = "import-save:/saves/a.srm;import-save-review;import-save-cancel", .check = known},
        {.script = "content-import:a|b|c", .check = view_is(10)},
        {.script = "content-submit;content-cancel;wait-ready;view:settings", .check = view_is(1)},
        {.script = "tab:1;start:0;disc:0;cardtab:1", .check = known},
        {.script = "capassist:1,1", .check = known}, // this game has no assist rows
        {.script = "dlcs:/a.dlc|/b.dlc;dlc:/c.dlc;media:/d.cue;media-key:/k.bin", .check = known},
    };
    for (const Row& row : rows) {
        // The shot row has no fixed script, because the path of its file is known only at run
        // time.
        const std::string script = row.script ? row.script : "shot:" + shot;
        SCOPED_TRACE(script);
        ScriptSeen seen = run_script(script);
        EXPECT_EQ(seen.err.find("unknown command"), std::string::npos) << seen.err;
        row.check(seen);
    }
    // The check above can see an unknown command.
    EXPECT_NE(run_script("frobnicate").err.find("[dbg] unknown command: frobnicate\n"), std::string::npos);
}

// The loading window, watched from the frame hook (phase 1, no model).
struct Loading {
    // Call numbers count from 1. An answer_at of -1 means that poll keeps returning 0, "still
    // loading", until the hook sets the call that shall end it.
    int calls = 0, cancelled_calls = 0, first_cancel = -1, answer_at = -1, answer = 5;
    bool cancel_clicked = false;
    ImVec2 art_size{0, 0};
    int frames = 0;

    static int poll(void* user, int cancel, char* status, size_t size) {
        auto* self = static_cast<Loading*>(user);
        EXPECT_EQ(size, 256u);
        // The status text must be empty at every call, so a message from the poll before is not
        // shown again when this one writes nothing.
        EXPECT_EQ(status[0], 0);
        ++self->calls;
        if (cancel) {
            ++self->cancelled_calls;
            if (self->first_cancel < 0) self->first_cancel = self->calls;
        }
        // A result other than 0 ends the loading window and becomes its return value. The
        // comparison uses "at least", so polls after the chosen call would get the same answer.
        if (self->answer_at >= 0 && self->calls >= self->answer_at) return self->answer;
        return 0;
    }
    static void hook(void* context, LauncherModel* model, LauncherPlatform* platform, int phase) {
        auto* self = static_cast<Loading*>(context);
        EXPECT_EQ(model, nullptr);
        EXPECT_EQ(phase, 1);
        ++self->frames;
        ImGuiWindow* w = ImGui::FindWindowByName("##game_startup");
        if (!w) return;
        // The box art: the draw command with a texture other than the font atlas.
        ImDrawList* list = w->DrawList;
        // Measures the picture as it was drawn, from the box around the vertices of its draw
        // command. Text and frames use the font atlas and are skipped. Both the command's index
        // offset and its vertex offset are needed to find the right vertices in the shared
        // buffers.
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.TextureId == ImGui::GetIO().Fonts->TexID || !cmd.ElemCount) continue;
            ImVec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
            for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                const ImDrawVert& v = list->VtxBuffer[list->IdxBuffer[cmd.IdxOffset + i] + cmd.VtxOffset];
                lo = ImVec2(std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y));
                hi = ImVec2(std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y));
            }
            self->art_size = ImVec2(hi.x - lo.x, hi.y - lo.y);
        }
        // By the fourth frame the window has been laid out, so its position and content height can
        // be used to aim at the button. The click is sent only once, so later cancelled polls show
        // that the launcher remembers it.
        if (self->frames == 4 && !self->cancel_clicked) {
            // Cancel is the window's last item, at its bottom left.
            launcher_debug_push_click(platform, w->Pos.x + ImGui::GetStyle().WindowPadding.x + 6,
                                      w->DC.CursorMaxPos.y - 6, SDL_BUTTON_LEFT);
            self->cancel_clicked = true;
        }
        // Answers only after three cancelled polls, which gives the cancel time to be lost if it
        // were not kept. The second condition stops the chosen call from moving further away in
        // each frame.
        if (self->cancelled_calls >= 3 && self->answer_at < 0) self->answer_at = self->calls + 1;
    }
};

TEST(LauncherLoading, AnAnswerAtOnceEndsTheWindowWithIt) {
    REQUIRE_DISPLAY();
    Loading loading;
    loading.answer_at = 1;
    zorvat_launcher_set_host_frame_hook(Loading::hook, &loading);
    EXPECT_EQ(zorvat_launcher_run_loading("Loading", nullptr, nullptr, Loading::poll, &loading), 5);
    zorvat_launcher_set_host_frame_hook(nullptr, nullptr);
    // The first poll comes before the first frame, so work that is already done shows no frame at
    // all.
    EXPECT_EQ(loading.calls, 1);
    EXPECT_EQ(loading.frames, 0);
    // Without a poll function there is nothing to wait for, and the call answers -1.
    EXPECT_EQ(zorvat_launcher_run_loading("Loading", nullptr, nullptr, nullptr, nullptr), -1);
}

TEST(LauncherLoading, CancelIsStickyAndTheBoxArtFitsIn220By240) {
    REQUIRE_DISPLAY();
    test::TempDir dir;
    // The art is 440 x 240. Fitting its width into 220 needs a factor of 0.5, while the height of
    // 240 already fits, so the smaller factor rules and it is drawn at 220 x 120 with its shape
    // kept.
    std::vector<uint8_t> art(440 * 240 * 4, 0x80);
    ASSERT_NE(stbi_write_png((dir / "art.png").c_str(), 440, 240, 4, art.data(), 440 * 4), 0);
    const std::string art_path = (dir / "art.png").string();
    ZorvatLauncherCGameInfo game{};
    game.box_art = art_path.c_str();
    game.system_id = "nes";
    Loading loading;
    zorvat_launcher_set_host_frame_hook(Loading::hook, &loading);
    EXPECT_EQ(zorvat_launcher_run_loading(nullptr, &game, nullptr, Loading::poll, &loading), 5);
    zorvat_launcher_set_host_frame_hook(nullptr, nullptr);
    EXPECT_TRUE(loading.cancel_clicked);
    // Needed before the sum below: if no poll was cancelled, first_cancel would be -1 and the sum
    // would be meaningless. As an example, a first cancel at call 6 and a last call 9 make 9 - 6 +
    // 1 = 4 cancelled polls.
    ASSERT_GT(loading.first_cancel, 0);
    // Every poll from the first cancelled one on is cancelled.
    EXPECT_EQ(loading.cancelled_calls, loading.calls - loading.first_cancel + 1);
    EXPECT_FLOAT_EQ(loading.art_size.x, 220);
    EXPECT_FLOAT_EQ(loading.art_size.y, 120);
}

TEST(LauncherLoading, WithoutAWindowThePollsRunCancelledAndTheResultIsMinusOne) {
    // Needs no display, as the dummy video driver cannot give the launcher its GL window. The work
    // behind the poll still has to be wound down, so poll is called with cancel set until it
    // answers at call 3. That answer of 5 is dropped, and the result is -1.
    Loading loading;
    loading.answer_at = 3;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_EQ(zorvat_launcher_run_loading("Loading", nullptr, nullptr, Loading::poll, &loading), -1);
    // The variable applies to the whole process, and a later test in a real window would fail if
    // it stayed set.
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(loading.calls, 3);
    EXPECT_EQ(loading.cancelled_calls, 3);
}

} // namespace
