// The launcher bridge for checks from outside:
//   ui_probe launcher CONFIG [--image P] [--mods-root DIR] [--assets DIR] [--ui STEPS] [--save 1]
//       cyc_ui_launcher as the program runs it (LNG_SCRIPT drives it; with --mods-root this build's mod
//       catalog is its provider; --assets names the folder whose "assets" it reads, --ui runs scripted steps
//       over its frames, tests/support/ui_steps.h; --save 1 saves the settings into CONFIG afterwards, as the
//       program does). Prints "result=N image=PATH", then the settings as config.ini holds them.
//   ui_probe bridge CONFIG KEY=VALUE...
//       hands CONFIG's settings to the launcher's record, sets the launcher fields named (window_scale,
//       fullscreen, linear, sharp, vsync, volume, rewind_depth, rewind_interval, gun_mouse, gun_crosshair),
//       takes them back and prints the settings the same way.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/game/cyc_session.h"
#include "host/settings/cyc_settings.h"
#include "host/window/cyc_ui.h"
#include "launcher/run/launcher_run.h"
#include "launcher/window/launcher_platform.h"
#include "tests/support/ui_steps.h"
#include "ui/cyc_ui_launcher.h"
#include "ui/cyc_ui_slots.h"

namespace {

CycSettings s_settings;

bool load(const char* config) {
    cyc_settings_default(&s_settings);
    cyc_settings_load(&s_settings, config, stderr, &GAME_KEYS);
    return true;
}

void print_settings() {
    cyc_settings_write(&s_settings, stdout, &GAME_KEYS);
    fflush(stdout);
}

void steps_hook(void* context, LauncherModel* model, LauncherPlatform* platform, int phase) {
    if (!model) return; // the loading window
    auto* steps = static_cast<test::UiLoopSteps*>(context);
    if (phase == 2) steps->after_new_frame();
    if (phase == 1 && steps->after_render(platform->window, platform->window_scale))
        platform->close_requested = 1;
}

int launcher(int argc, char** argv) {
    const char* config = argv[2];
    std::string image, mods_root, assets;
    bool save = false;
    std::unique_ptr<test::UiLoopSteps> steps;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) {
            fprintf(stderr, "ui_probe launcher: %s needs a value\n", a.c_str());
            return 2;
        }
        const char* v = argv[++i];
        if (a == "--image")
            image = v;
        else if (a == "--mods-root")
            mods_root = v;
        else if (a == "--assets")
            assets = v;
        else if (a == "--ui")
            steps = std::make_unique<test::UiLoopSteps>(v);
        else if (a == "--save")
            save = strcmp(v, "0") != 0;
        else {
            fprintf(stderr, "ui_probe launcher: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    load(config);
    const ZorvatLauncherCModProvider* provider = nullptr;
    if (!mods_root.empty()) {
        char error[600] = "";
        if (!cyc_session_mods_init(mods_root.c_str(), error, sizeof error)) {
            fprintf(stderr, "ui_probe launcher: %s\n", error);
            return 2;
        }
        provider = cyc_session_mods_provider();
    }
    static char remembered[1100];
    const char* path = image.empty() ? nullptr : image.c_str();
    if (!path && cyc_ui_cached_rom(config, remembered, sizeof remembered)) path = remembered;
    if (!assets.empty()) cyc_ui_launcher_set_assets_folder(assets.c_str());
    if (steps) zorvat_launcher_set_host_frame_hook(steps_hook, steps.get());
    const int result = cyc_ui_launcher(&s_settings, config, nullptr, &path, 0, nullptr, provider);
    zorvat_launcher_set_host_frame_hook(nullptr, nullptr);
    if (save && !cyc_settings_save(&s_settings, config, &GAME_KEYS)) {
        fprintf(stderr, "ui_probe launcher: the settings could not be saved\n");
        return 2;
    }
    printf("result=%d image=%s\n", result, path ? path : "");
    print_settings();
    return steps && !steps->ok() ? 1 : 0;
}

int bridge(int argc, char** argv) {
    load(argv[2]);
    CycUiLauncherRecords records =
        cyc_ui_launcher_describe(&s_settings, argv[2], nullptr, nullptr, 0, nullptr, nullptr);
    ZorvatLauncherCSettings& io = *records.settings;
    struct Field {
        const char* name;
        int32_t* value;
    };
    const Field fields[] = {
        {"window_scale", &io.window_scale},
        {"fullscreen", &io.fullscreen},
        {"linear", &io.linear_filtering},
        {"sharp", &io.sharp_fractional},
        {"vsync", &io.vsync},
        {"volume", &io.volume},
        {"rewind_depth", &io.rewind_depth},
        {"rewind_interval", &io.rewind_interval},
        {"gun_mouse", &io.zapper_mouse},
        {"gun_crosshair", &io.zapper_crosshair},
    };
    for (int i = 3; i < argc; ++i) {
        const char* equals = strchr(argv[i], '=');
        const Field* field = nullptr;
        for (const Field& f : fields)
            if (equals && strlen(f.name) == size_t(equals - argv[i]) &&
                !strncmp(f.name, argv[i], size_t(equals - argv[i])))
                field = &f;
        if (!field) {
            fprintf(stderr, "ui_probe bridge: unknown field in %s\n", argv[i]);
            return 2;
        }
        *field->value = static_cast<int32_t>(strtol(equals + 1, nullptr, 10));
    }
    cyc_ui_launcher_copy_back(io, &s_settings);
    print_settings();
    return 0;
}

} // namespace

// -1: not a launcher command.
int launcher_probe_main(int argc, char** argv) {
    if (argc >= 3 && !strcmp(argv[1], "launcher")) return launcher(argc, argv);
    if (argc >= 3 && !strcmp(argv[1], "bridge")) return bridge(argc, argv);
    return -1;
}
