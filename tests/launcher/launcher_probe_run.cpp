// launcher_probe run [--resume] [--provider ok|fail|none] [--image PATH] CONFIG
// One launcher run in a real window with a fake mod provider; prints "result=N out=[PATH] match_zero=0|1"
// and, with a provider, the slots it was called on as "provider: a b c".
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/run/launcher_run.h"
#include "tests/support/ui_fakes.h"

int run_main(int argc, char** argv) {
    bool resume = false;
    std::string provider = "none", config, image;
    for (int i = 2; i < argc; ++i) {
        if (!strcmp(argv[i], "--resume"))
            resume = true;
        else if (!strcmp(argv[i], "--provider") && i + 1 < argc)
            provider = argv[++i];
        else if (!strcmp(argv[i], "--image") && i + 1 < argc)
            image = argv[++i];
        else
            config = argv[i];
    }
    test::FakeModProvider fake;
    if (provider == "fail") {
        fake.answers["commit"] = 0;
        fake.error_text = "the fake provider refuses";
    }
    ZorvatLauncherCSettings settings{};
    memset(settings.netplay_match, 0xA5, sizeof settings.netplay_match);
    ZorvatLauncherCGameInfo game{};
    game.title = "Probe Game";
    game.system_id = "nes";
    game.config_path = config.c_str();
    // As this program's port does: the bindings travel in the settings record, no binding file is opened.
    game.system_name = "NINTENDO ENTERTAINMENT SYSTEM";
    game.bindings_in_settings = 1;
    game.resume_mode = resume;
    if (provider != "none") game.mod_provider = &fake.table;
    char out[1024] = "untouched";
    int result =
        zorvat_launcher_run_window("Probe - Launcher", &settings, &game, ".", image.c_str(), out, sizeof out);
    bool zero = true;
    for (uint8_t b : settings.netplay_match)
        zero &= b == 0;
    printf("result=%d out=[%s] match_zero=%d\n", result, out, zero ? 1 : 0);
    if (provider != "none") {
        printf("provider:");
        for (const std::string& slot : fake.log.slots())
            printf(" %s", slot.c_str());
        printf("\n");
    }
    return 0;
}
