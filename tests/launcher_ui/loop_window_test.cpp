// The frame loop in a real window, driven from the port's frame hook: pointer scaling, the home buttons,
// the dialogs' order, a launch commit held by a latch, a save import, the jobs' worker on its own, and the
// mod binding capture.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/run/launcher_debug.h"
#include "launcher/run/launcher_jobs.h"
#include "launcher/run/launcher_run.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_loading.h"
#include "launcher/window/launcher_platform.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/files.h"
#include "tests/support/test_data.h"
#include "tests/support/ui_fakes.h"
#include "tests/support/ui_harness.h"

namespace {

using Step = std::function<void(LauncherModel* model, LauncherPlatform* platform, int pass)>;

struct LoopRun {
    ZorvatLauncherCSettings settings{};
    ZorvatLauncherCGameInfo game{};
    Step step;
    int pass = 0;
    int result = -1;
    LauncherModel* model = nullptr;

    static void hook(void* context, LauncherModel* m, LauncherPlatform* p, int phase) {
        auto* self = static_cast<LoopRun*>(context);
        if (phase != 1) return;
        self->model = m;
        self->step(m, p, self->pass++);
        if (self->pass > 600) p->close_requested = 1; // a test that hangs ends
    }

    // Opens the window (logical 800 x 600) and runs the loop until a step ends it.
    void run(float scale = 1) {
        setenv("LNG_FORCE_SCALE", scale == 1 ? "1" : "1.5", 1);
        unsetenv("LNG_SCRIPT");
        unsetenv("LNG_SMOKE_FRAMES");
        LauncherPlatform platform{};
        ASSERT_TRUE(launcher_platform_open(&platform, "Loop", 800, 600));
        auto m = std::make_unique<LauncherModel>();
        memset(static_cast<void*>(m.get()), 0, sizeof(LauncherModel));
        if (!game.title) game.title = "Loop Game";
        game.system_id = "nes";
        launcher_model_init(m.get(), &settings, &game, "");
        LauncherTheme theme;
        launcher_theme_for_game(&theme, "nes");
        zorvat_launcher_set_host_frame_hook(hook, this);
        result = launcher_backend_run(&platform, m.get(), &theme);
        zorvat_launcher_set_host_frame_hook(nullptr, nullptr);
        launcher_model_release(m.get());
        launcher_platform_close(&platform);
    }
};

void push_key(SDL_Scancode scancode, SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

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
    static const int importer = 0;
    run.game.mod_provider = &provider.table;
    run.game.content_importer = reinterpret_cast<const ZorvatLauncherCCustomContentImporter*>(&importer);
    run.game.assist_table = &importer;
    run.game.credits = "Thanks";
    float right = 0, row = 0;
    int view_before = -1;
    run.step = [&](LauncherModel* m, LauncherPlatform* p, int pass) {
        const ImGuiStyle& style = ImGui::GetStyle();
        right = static_cast<float>(p->logical_width) - style.WindowPadding.x;
        row = style.WindowPadding.y + 6 + 17;
        if (pass == 2)
            launcher_debug_push_click(p, right - 619 - 2, row,
                                      SDL_BUTTON_LEFT); // just left of the row: nothing
        if (pass == 6) view_before = m->view;
        if (pass == 7)
            launcher_debug_push_click(p, right - 619 + 2, row, SDL_BUTTON_LEFT); // the first button, Settings
        if (pass == 12) p->close_requested = 1;
    };
    run.run();
    EXPECT_EQ(view_before, 0);
    EXPECT_EQ(run.model->view, 1);
}

TEST(LauncherLoop, SwitchBiosComesBeforeTheSkipDialog) {
    REQUIRE_DISPLAY();
    LoopRun run;
    std::string first, second;
    auto top = [] {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        std::string names;
        for (int i = 0; i < g.OpenPopupStack.Size; ++i)
            names += std::string(i ? "|" : "") +
                     (g.OpenPopupStack[i].Window ? g.OpenPopupStack[i].Window->Name : "?");
        return names;
    };
    run.step = [&](LauncherModel* m, LauncherPlatform* p, int pass) {
        if (pass == 1) m->modals.skip_confirm = 1; // asked first...
        if (pass == 2) m->modals.bios_confirm = 1; // ...but the BIOS question comes first in the order
        if (pass == 5) {
            first = top();
            launcher_model_bios_confirm_cancel(m);
        }
        if (pass == 8) {
            second = top();
            p->close_requested = 1;
        }
    };
    run.run();
    EXPECT_EQ(first, "Switch BIOS?");
    EXPECT_EQ(second, "Skip the launcher on boot?");
}

// A launch commit whose worker waits for the test.
struct Latch {
    std::atomic<bool> open{false};
    std::atomic<int> answer{1};
    static int run(LauncherModCommitJob* job, void* context, const char*) {
        auto* self = static_cast<Latch*>(context);
        while (!self->open && !job->cancel)
            SDL_Delay(1);
        while (!self->open)
            SDL_Delay(1);
        return self->answer;
    }
    static int cancel(LauncherModCommitJob*, void*) { return 1; }
};

void start_commit(Latch* latch, bool cancellable) {
    LauncherModCommitJob* job = s_launch_commit;
    job->run = Latch::run;
    job->context = latch;
    job->cancel_step = cancellable ? Latch::cancel : nullptr;
    job->active = job->start_pending = 1;
}

bool progress_shown() {
    ImGuiWindow* w = ImGui::FindWindowByName("Preparing game##launch_commit");
    return w && w->Active;
}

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
    latch.answer = 0;
    std::string status;
    int view = -1;
    run.step = [&](LauncherModel* m, LauncherPlatform* p, int pass) {
        if (pass == 1) start_commit(&latch, true);
        if (pass == 4) {
            s_launch_commit->cancel = 1; // the progress dialog's Cancel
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
        job.context = const_cast<Case*>(&c);
        job.run = [](LauncherModCommitJob*, void* context, const char*) {
            static_cast<const Case*>(context)->work();
            return 0;
        };
        job.error_step = [](LauncherModCommitJob* j, void*) {
            std::lock_guard<std::mutex> hold(j->lock);
            snprintf(j->error, sizeof j->error, "%s", "The port's error text.");
        };
        ASSERT_TRUE(launcher_job_start_thread(&job));
        job.thread.join();
        EXPECT_EQ(job.finished.load(), 1);
        EXPECT_EQ(job.ok, 0);
        EXPECT_STREQ(job.error, c.error);
    }
}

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
    auto import_choice = importer.table.import_choice;
    std::string unstartable, refused;
    bool preview_shown = false;
    int passes = 0;
    const std::thread::id loop_thread = std::this_thread::get_id();
    run.step = [&](LauncherModel* m, LauncherPlatform*, int pass) {
        passes = pass;
        switch (pass) {
        case 1: // an importer without one of its callbacks
            importer.table.import_choice = nullptr;
            request_save_import(m, 1, 2, 0, "/saves/old.srm");
            break;
        case 2:
            unstartable = m->modals.save_import_status;
            importer.table.import_choice = import_choice;
            importer.hold_ms = 300;
            importer.answer = 0;
            importer.error_text = "Not a save of this game.";
            request_save_import(m, 1, 2, 0, "/saves/old.srm");
            break;
        case 3: { // after the check: its progress dialog was drawn, and its refusal is the status
            ImGuiWindow* w = ImGui::FindWindowByName("Native save##save_import");
            preview_shown = w && w->LastFrameActive > 2;
            refused = m->modals.save_import_status;
            // An import asked for while the launcher is closing keeps it open until the import is done.
            importer.answer = 1;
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
        EXPECT_NE(call.thread, loop_thread) << call.slot;
    }
    EXPECT_EQ(calls,
              (std::vector<std::string>{"import_file:2|/saves/old.srm", "error:", "import_choice:2|7"}));
}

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
            launcher_model_set_view(m, 4);
            s_mod_binding_capture.armed = 1;
            break;
        case 3: push_key(SDL_SCANCODE_A, SDLK_a); break;
        case 5:
            after_key = s_mod_binding_capture.result;
            s_mod_binding_capture.armed = 1;
            push_key(static_cast<SDL_Scancode>(0), SDLK_UNKNOWN);
            break;
        case 7:
            armed_after_zero = s_mod_binding_capture.armed;
            push_key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
            break;
        case 9:
            after_escape = std::to_string(s_mod_binding_capture.armed) + s_mod_binding_capture.result;
            s_mod_binding_capture.armed = 1; // armed on the Mods page...
            break;
        case 11:
            launcher_model_set_view(m, 0); // ...which a pad or a script leaves
            push_key(SDL_SCANCODE_B, SDLK_b);
            break;
        case 12:
        case 13:
            reached_imgui |= ImGui::GetIO().KeysDown[SDL_SCANCODE_B];
            armed_after_view = s_mod_binding_capture.armed;
            result_after_view = s_mod_binding_capture.result;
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

TEST(LauncherLoop, AQuitWhileACaptureIsArmedStillCloses) {
    REQUIRE_DISPLAY();
    LoopRun run;
    run.step = [&](LauncherModel* m, LauncherPlatform*, int pass) {
        if (pass == 1) {
            launcher_model_set_view(m, 4);
            s_mod_binding_capture.armed = 1;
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

// The loading window, watched from the frame hook (phase 1, no model).
struct Loading {
    int calls = 0, cancelled_calls = 0, first_cancel = -1, answer_at = -1, answer = 5;
    bool cancel_clicked = false;
    ImVec2 art_size{0, 0};
    int frames = 0;

    static int poll(void* user, int cancel, char* status, size_t size) {
        auto* self = static_cast<Loading*>(user);
        EXPECT_EQ(size, 256u);
        EXPECT_EQ(status[0], 0);
        ++self->calls;
        if (cancel) {
            ++self->cancelled_calls;
            if (self->first_cancel < 0) self->first_cancel = self->calls;
        }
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
        if (self->frames == 4 && !self->cancel_clicked) {
            // Cancel is the window's last item, at its bottom left.
            launcher_debug_push_click(platform, w->Pos.x + ImGui::GetStyle().WindowPadding.x + 6,
                                      w->DC.CursorMaxPos.y - 6, SDL_BUTTON_LEFT);
            self->cancel_clicked = true;
        }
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
    EXPECT_EQ(loading.calls, 1);
    EXPECT_EQ(loading.frames, 0);
    EXPECT_EQ(zorvat_launcher_run_loading("Loading", nullptr, nullptr, nullptr, nullptr), -1);
}

TEST(LauncherLoading, CancelIsStickyAndTheBoxArtFitsIn220By240) {
    REQUIRE_DISPLAY();
    test::TempDir dir;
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
    ASSERT_GT(loading.first_cancel, 0);
    // Every poll from the first cancelled one on is cancelled.
    EXPECT_EQ(loading.cancelled_calls, loading.calls - loading.first_cancel + 1);
    EXPECT_FLOAT_EQ(loading.art_size.x, 220);
    EXPECT_FLOAT_EQ(loading.art_size.y, 120);
}

TEST(LauncherLoading, WithoutAWindowThePollsRunCancelledAndTheResultIsMinusOne) {
    Loading loading;
    loading.answer_at = 3;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_EQ(zorvat_launcher_run_loading("Loading", nullptr, nullptr, Loading::poll, &loading), -1);
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(loading.calls, 3);
    EXPECT_EQ(loading.cancelled_calls, 3);
}

} // namespace
