// launcher_probe pick [--kind N] [--pattern P]... [--label L] [--start PATH] [--title T] [--allow-folder]
//                     [--desktop fail] [--dialog ANSWER|cancel] [--ui STEPS]
//     a window with an "Ask" button that runs the request through ui_pick and prints "picked=PATH",
//     "picked=(none)" or "picked-many=N P1|P2|..." for every answer. --desktop fail makes the desktop dialog
//     fail to run (the built-in browser opens); --dialog answers the launcher's own dialog window with
//     ANSWER or a cancel and prints "dialog: kind=K title=T filter=F" for each dialog it showed. --ui runs
//     scripted steps (tests/support/ui_steps.h; default "click:@Ask"). Needs a display.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "launcher/pages/launcher_pick.h"
#include "launcher/window/launcher_dialog_window.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/dialog_keys.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/ui_harness.h"
#include "tests/support/ui_steps.h"

namespace {

std::string s_dialog_answer;
bool s_dialog_cancel = false;

void answer_dialog(LauncherDialogView& view) {
    if (view.frame == 0) {
        printf("dialog: kind=%s title=%s filter=%s\n", test::dialog_kind_name(view.request->kind),
               view.request->title.c_str(),
               view.request->kind == LauncherDialogKind::Message ? view.request->message.c_str()
                                                                 : view.request->filter.c_str());
        fflush(stdout);
    }
    if (view.frame != 1) return;
    if (view.request->kind == LauncherDialogKind::Message) {
        view.ok = true;
    } else if (s_dialog_cancel) {
        view.cancel = true;
    } else {
        view.name = s_dialog_answer;
        view.ok = true;
    }
}

void print_pick(const char* path) {
    printf("picked=%s\n", path ? path : "(none)");
    fflush(stdout);
}

void print_many(std::vector<std::string> paths) {
    printf("picked-many=%zu ", paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        printf("%s%s", i ? "|" : "", paths[i].c_str());
    printf("\n");
    fflush(stdout);
}

} // namespace

int pick_main(int argc, char** argv) {
    int kind = 0;
    std::vector<std::string> patterns;
    std::string label, start, title, steps = "click:@Ask";
    bool desktop_fail = false, dialog = false, allow_folder = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--allow-folder") {
            allow_folder = true;
            continue;
        }
        if (!v) {
            fprintf(stderr, "pick: %s needs a value\n", a.c_str());
            return 2;
        }
        ++i;
        if (a == "--kind")
            kind = atoi(v);
        else if (a == "--pattern")
            patterns.emplace_back(v);
        else if (a == "--label")
            label = v;
        else if (a == "--start")
            start = v;
        else if (a == "--title")
            title = v;
        else if (a == "--ui")
            steps = v;
        else if (a == "--desktop" && !strcmp(v, "fail"))
            desktop_fail = true;
        else if (a == "--dialog") {
            dialog = true;
            s_dialog_cancel = !strcmp(v, "cancel");
            s_dialog_answer = v;
        } else {
            fprintf(stderr, "pick: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    std::unique_ptr<test::FakeFileDialogs> fake;
    if (desktop_fail) {
        fake = std::make_unique<test::FakeFileDialogs>();
        for (int i = 0; i < 64; ++i)
            fake->fail();
    }
    if (dialog) launcher_dialog_set_frame_hook(answer_dialog);

    test::UiHarness ui(test::UiMode::Windowed, 960, 720);
    if (!ui.ok()) {
        fprintf(stderr, "pick: %s\n", ui.error().c_str());
        return 1;
    }
    LauncherTheme theme;
    launcher_theme_for_game(&theme, "nes");
    auto draw = [&] {
        const ImGuiViewport* vp = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(vp->Pos);
        ImGui::SetNextWindowSize(vp->Size);
        ImGui::Begin("Probe", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBringToFrontOnFocus);
        if (ImGui::Button("Ask", ImVec2(120, 40))) {
            PickRequest request;
            request.kind = kind;
            request.patterns = patterns;
            request.filter_label = label;
            request.start_path = start;
            request.title = title;
            request.allow_folder = allow_folder;
            request.on_pick = print_pick;
            request.on_pick_many = print_many;
            ui_pick(nullptr, std::move(request));
        }
        ImGui::End();
        draw_builtin_picker_modal(nullptr, theme);
    };
    const bool ok = test::run_ui_steps(ui, steps, draw);
    launcher_dialog_set_frame_hook(nullptr);
    return ok ? 0 : 1;
}
