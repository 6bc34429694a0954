// launcher_probe identify [--title T] [--sha256 HEX]... [--sha1 HEX]... [--crc32 HEX] [--row ROW]... FILE
//     identifies FILE as the launcher does; ROW is "label | sha256 | sha1 | crc32 | accepted | note". Prints
//     verdict=, headline=, sha256=, sha1=, crc32= and then the report.
// launcher_probe port DESC [--config FILE] [--image PATH] [--save-file SOURCE:PATH] [--clipboard]
//                          [--prepare PATH] [--ui STEPS] [--dialog-keys STEPS]
//     one launcher run in a window (driven by LNG_SCRIPT) for the port that DESC describes (a FakePort
//     text file); prints result= and, after the commit, the model's and the settings' fields as key=value
//     lines under the names the launcher's documents give them (Keys[0][5] is settings.key_bindings[0][5]),
//     and a "port: SLOT ARGUMENTS" line for every import call of the port's save importer. --save-file
//     chooses PATH as the save of ROM source SOURCE on the first frame, as the game panel would. It also
//     prints the home page's art as the last frame had it; --clipboard compares the clipboard with the
//     report. --prepare starts the background preparation of PATH on the first frame. With a fake mod
//     provider it prints the slots it was called on ("provider: a b c"); with a fake card service, the
//     requests it was asked ("card: op|slot|..."). --dialog-keys drives every dialog window the run opens
//     (tests/support/dialog_keys.h), printing its "dialog: " lines and at the end dialog_keys=ok|failed.
// launcher_probe save-import SRC TARGET [SIZE]
//     imports the battery save SRC over the native save TARGET of SIZE bytes (0 or none: any size) and
//     prints save_import_status=TEXT last.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/model/launcher_model/prep_job.h"
#include "launcher/pages/cards/card_manager.h"
#include "launcher/pages/home/home_page.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/run/launcher_run.h"
#include "launcher/window/launcher_platform.h"
#include "tests/support/dialog_keys.h"
#include "tests/support/fake_port.h"
#include "tests/support/ui_steps.h"
#include "util/file.h"

namespace {

int identify(int argc, char** argv) {
    std::string description = "system = nes\n", file;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--title")
            description += "title = " + next() + "\n";
        else if (a == "--sha256")
            description += "expected_sha256 = " + next() + "\n";
        else if (a == "--sha1")
            description += "expected_sha1 = " + next() + "\n";
        else if (a == "--crc32")
            description += "expected_crc32 = " + next() + "\n";
        else if (a == "--row")
            description += "known_dump = " + next() + "\n";
        else
            file = a;
    }
    test::FakePort port(description);
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), &port.settings, &port.game, nullptr);
    launcher_model_set_rom(model.get(), file.c_str());
    char headline[256], report[2048];
    launcher_model_rom_headline(model.get(), headline, sizeof headline);
    launcher_model_rom_report(model.get(), report, sizeof report);
    printf("verdict=%d\nheadline=%s\nsha256=%s\nsha1=%s\ncrc32=%s\n%s", model->rom_verdict, headline,
           model->rom_sha256_hex, model->rom_sha1_hex, model->rom_crc32_hex, report);
    launcher_model_release(model.get());
    return 0;
}

// The model as the last frame left it; the run frees nothing the lines below read.
std::unique_ptr<LauncherModel> g_seen;
// The home page's art in the last frame, and the clipboard's text then (with --clipboard).
float g_seen_visible_h = 0;
float g_seen_line_height = 0; // the launcher's text line after its last frame
bool g_read_clipboard = false;
std::string g_clipboard;
int g_save_source = -1;
std::string g_save_file;
std::string g_prepare_path; // --prepare: the image the first frame starts preparing
// The described port, whose peripheral fake needs its own pointer as the attach callback's user word (a
// real port sets it from its own code).
test::FakePort* g_port = nullptr;

bool g_open_card_manager = false; // open_card_manager = 1: before the first frame

void remember(void* context, LauncherModel* model, LauncherPlatform* platform, int phase) {
    if (!model) return; // the loading window
    auto* steps = static_cast<test::UiLoopSteps*>(context);
    if (phase == 0 && g_open_card_manager) {
        card_manager_ui::manager(model).open_manager(model);
        g_open_card_manager = false;
    }
    if (g_port && model->peripheral_attach && !model->peripheral_user) model->peripheral_user = g_port;
    if (phase == 1 && !g_prepare_path.empty()) {
        launcher_model_start_prepare_disc(model, g_prepare_path.c_str());
        g_prepare_path.clear();
    }
    if (phase == 1 && g_save_source >= 0) {
        launcher_model_save_import_preview(model, g_save_source, g_save_file.c_str());
        g_save_source = -1;
    }
    if (steps && phase == 2) steps->after_new_frame();
    if (steps && phase == 1 && steps->after_render(platform->window, platform->window_scale))
        platform->close_requested = 1;
    if (!g_seen) g_seen = std::make_unique<LauncherModel>();
    memcpy(static_cast<void*>(g_seen.get()), model, sizeof *model);
    g_seen_visible_h = model->home_page.game_visible_h;
    if (phase == 1) g_seen_line_height = ImGui::GetTextLineHeight();
    if (g_read_clipboard && phase == 1 && SDL_HasClipboardText()) { // the X server's CLIPBOARD selection
        char* text = SDL_GetClipboardText();
        g_clipboard = text ? text : "";
        SDL_free(text);
    }
}

template <size_t Players, size_t Rows>
void print_table(const char* name, const int32_t (&table)[Players][Rows]) {
    for (size_t p = 0; p < Players; ++p)
        for (size_t r = 0; r < Rows; ++r)
            if (table[p][r]) printf("%s[%zu][%zu]=%d\n", name, p, r, table[p][r]);
}

template <size_t N>
void print_list(const char* name, const int32_t (&list)[N]) {
    for (size_t i = 0; i < N; ++i)
        printf("%s[%zu]=%d\n", name, i, list[i]);
}

int port(int argc, char** argv) {
    std::string description_file = argv[2], config, image, browse;
    std::unique_ptr<test::UiLoopSteps> steps;
    std::unique_ptr<test::DialogKeys> dialog_keys;
    for (int i = 3; i < argc; ++i) {
        if (!strcmp(argv[i], "--config") && i + 1 < argc)
            config = argv[++i];
        else if (!strcmp(argv[i], "--image") && i + 1 < argc)
            image = argv[++i];
        else if (!strcmp(argv[i], "--browse") && i + 1 < argc)
            browse = argv[++i];
        else if (!strcmp(argv[i], "--clipboard"))
            g_read_clipboard = true;
        else if (!strcmp(argv[i], "--prepare") && i + 1 < argc)
            g_prepare_path = argv[++i];
        else if (!strcmp(argv[i], "--ui") && i + 1 < argc)
            steps = std::make_unique<test::UiLoopSteps>(argv[++i]);
        else if (!strcmp(argv[i], "--dialog-keys") && i + 1 < argc)
            dialog_keys = std::make_unique<test::DialogKeys>(argv[++i], true);
        else if (!strcmp(argv[i], "--save-file") && i + 1 < argc && strchr(argv[i + 1], ':')) {
            g_save_source = atoi(argv[++i]);
            g_save_file = strchr(argv[i], ':') + 1;
        }
    }
    std::optional<std::vector<uint8_t>> text = file_read_all(description_file);
    if (!text) {
        fprintf(stderr, "cannot read %s\n", description_file.c_str());
        return 2;
    }
    test::FakePort fake(std::string(text->begin(), text->end()));
    if (!config.empty()) fake.game.config_path = config.c_str();
    g_open_card_manager = fake.open_card_manager;
    if (!browse.empty()) {
        PickRequest request;
        request.start_path = browse;
        request.on_pick = [](const char* path) {
            printf("picked=%s\n", path ? path : "(none)");
            fflush(stdout);
        };
        open_builtin_picker(nullptr, std::move(request));
    }
    g_port = &fake;
    zorvat_launcher_set_host_frame_hook(remember, steps.get());
    char out[1024] = "";
    int result = zorvat_launcher_run_window("Probe - Launcher", &fake.settings, &fake.game, ".",
                                            image.c_str(), out, sizeof out);
    zorvat_launcher_set_host_frame_hook(nullptr, nullptr);
    g_port = nullptr;
    printf("result=%d\nout=%s\n", result, out);
    if (g_seen) {
        const LauncherModel& m = *g_seen;
        printf("rom_selected=%d\nrom_path=%s\nrom_verdict=%d\nrom_size_text=%s\nlaunch_state=%d\nexit_"
               "request=%d\n"
               "media_notice=%s\n",
               m.rom_selected, m.rom_path, m.rom_verdict, m.rom_size_text, m.launch_state, m.exit_request,
               m.media_notice);
        printf("home_visible_h=%.2f\nhome_art_height=%.2f\nhome_art_width=%.2f\nhome_art_drawn=%.2f %.2f\n",
               g_seen_visible_h, m.home_page.art_room_h, m.home_page.art_room_w, m.home_page.art_drawn_w,
               m.home_page.art_drawn_h);
        char report[2048];
        launcher_model_rom_report(&m, report, sizeof report);
        if (g_read_clipboard)
            printf("clipboard_is_report=%d\n", !g_clipboard.empty() && g_clipboard == report);
        printf("save_import_message=%s\n", m.save_import_message);
        printf("prep_label=%s\nsetup_open=%d\ncontent_state=%d\ntext_line_height=%.2f\n", m.prep_label,
               m.setup_open, m.content_status.state, g_seen_line_height);
    }
    for (const test::FakeCall& call : fake.log.calls())
        if (call.slot.rfind("save_import_", 0) == 0)
            printf("port: %s %s\n", call.slot.c_str(), call.arguments.c_str());
    const ZorvatLauncherCSettings& s = fake.settings;
    print_table("Keys", s.key_bindings);
    print_table("Pads", s.pad_bindings);
    if (fake.mods) {
        printf("provider:");
        for (const std::string& slot : fake.mods->log.slots())
            printf(" %s", slot.c_str());
        printf("\n");
    }
    if (fake.card_service)
        for (const test::FakeCall& call : fake.card_service->log.calls())
            if (call.slot == "run") printf("card: %s\n", call.arguments.c_str());
    print_list("Source", s.input_source);
    print_list("Deadzone", s.deadzone);
    print_list("HostShortcutKeys", s.shortcut_keys);
    print_list("HostShortcutPads", s.shortcut_pads);
    printf("WindowScale=%d\nAudioFreq=%d\nSkipLauncher=%d\nZapperMouse=%d\nZapperCrosshair=%d\n",
           s.window_scale, s.audio_rate, s.skip_launcher, s.zapper_mouse, s.zapper_crosshair);
    if (dialog_keys) printf("dialog_keys=%s\n", dialog_keys->ok() ? "ok" : "failed");
    return steps && !steps->ok() ? 1 : 0;
}

int save_import(int argc, char** argv) {
    test::FakePort fake("system = nes");
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), &fake.settings, &fake.game, nullptr);
    model->native_save_path = argv[3];
    model->native_save_size = argc > 4 ? strtoull(argv[4], nullptr, 10) : 0;
    launcher_model_import_sram(model.get(), argv[2], nullptr);
    printf("save_import_status=%s\n", model->save_import_status);
    launcher_model_release(model.get());
    return 0;
}

} // namespace

int media_main(int argc, char** argv) {
    if (argc >= 3 && !strcmp(argv[1], "identify")) return identify(argc, argv);
    if (argc >= 3 && !strcmp(argv[1], "port")) return port(argc, argv);
    if (argc >= 4 && !strcmp(argv[1], "save-import")) return save_import(argc, argv);
    return -1;
}
