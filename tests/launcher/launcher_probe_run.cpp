// launcher_probe run [--resume] [--provider ok|fail|mods|none] [--image PATH] CONFIG
// One launcher run in a real window with a fake mod provider; prints "result=N out=[PATH] match_zero=0|1"
// and, with a provider, the slots it was called on as "provider: a b c". "mods" gives the provider a small
// catalog of two packages with features and options, to look at the Mods page.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "launcher/run/launcher_run.h"
#include "tests/support/ui_fakes.h"

namespace {

// Value-initialises the record, so a field not set here, option_count among them, starts at zero.
// Each text is written with the size of its own field, so one that is too long is cut and still
// ends in a null.
ZorvatLauncherCModFeature feature(const char* package, const char* name, const char* id, const char* title,
                                  const char* group, int enabled, int maturity) {
    ZorvatLauncherCModFeature f{};
    snprintf(f.package_id, sizeof f.package_id, "%s", package);
    snprintf(f.package_name, sizeof f.package_name, "%s", name);
    snprintf(f.package_version, sizeof f.package_version, "%s", "1.2.0");
    snprintf(f.feature_id, sizeof f.feature_id, "%s", id);
    snprintf(f.feature_name, sizeof f.feature_name, "%s", title);
    snprintf(f.group, sizeof f.group, "%s", group);
    // The status text is derived from enabled, so the two cannot disagree in a row.
    snprintf(f.status, sizeof f.status, "%s", enabled ? "Enabled" : "Disabled");
    snprintf(f.author, sizeof f.author, "%s", "Ana and Bo");
    snprintf(f.description, sizeof f.description, "%s", "Shown in the Mods page's details.");
    f.enabled = enabled;
    f.maturity = maturity;
    return f;
}

// Fills the fake in place: five features in two packages, three options for one feature, and one
// package record for each package id. The ids and names tie the three lists together, so a package
// renamed in one list must be renamed in the others.
void fill_catalog(test::FakeModProvider& fake) {
    fake.live = true;
    // These slots answer 0, so the page is told of no diagnostics and no resources.
    for (const char* slot : {"catalog_diagnostic_count", "feature_resource_count", "diagnostic_count"})
        fake.answers[slot] = 0;
    fake.features = {feature("moss.gfx", "Moss Graphics", "lanterns", "Brighter lanterns", "Graphics", 1, 0),
                     feature("moss.gfx", "Moss Graphics", "debug-server", "Debug server", "Graphics", 0, 2),
                     feature("moss.gfx", "Moss Graphics", "palette", "Warm palette", "Advanced", 0, 1),
                     feature("moss.hud", "Moss HUD", "inputs", "Input history", "Display", 0, 0),
                     feature("moss.hud", "Moss HUD", "osd", "On-screen pad", "Display", 0, 0)};
    // Index 0 is "lanterns", and 3 is the length of the option list stored under that id below.
    // Reordering the features or adding an option means changing this line too.
    fake.features[0].option_count = 3;
    ZorvatLauncherCModOption glow{};
    snprintf(glow.option_id, sizeof glow.option_id, "%s", "glow");
    snprintf(glow.label, sizeof glow.label, "%s", "Glow");
    snprintf(glow.value, sizeof glow.value, "%s", "true");
    // A copy of glow brings zeroed numbers and terminated texts along; the lines below overwrite
    // what differs.
    ZorvatLauncherCModOption radius = glow;
    snprintf(radius.option_id, sizeof radius.option_id, "%s", "radius");
    snprintf(radius.label, sizeof radius.label, "%s", "Radius");
    snprintf(radius.value, sizeof radius.value, "%s", "2500");
    radius.kind = 2, radius.min = 0, radius.max = 5000, radius.step = 1, radius.slider = 1;
    // Value and limits are whole numbers a thousand times too large: 2500 stands for 2.5 and the
    // maximum 5000 for 5.
    radius.display_divisor = 1000;
    ZorvatLauncherCModOption keys = glow;
    snprintf(keys.option_id, sizeof keys.option_id, "%s", "keys");
    snprintf(keys.label, sizeof keys.label, "%s", "Toggle key");
    // Three entries in one text, separated by commas, with "none" in the middle, so an empty place
    // between two bound ones can be looked at.
    snprintf(keys.value, sizeof keys.value, "%s", "key:4,none,mouse:1");
    keys.kind = 4;
    fake.options["lanterns"] = {glow, radius, keys};
    for (const char* id : {"moss.gfx", "moss.hud"}) {
        ZorvatLauncherCModPackage p{};
        snprintf(p.package_id, sizeof p.package_id, "%s", id);
        // strcmp gives nonzero for a different id, so "moss.gfx" takes the second name and
        // "moss.hud" the first.
        snprintf(p.name, sizeof p.name, "%s", strcmp(id, "moss.gfx") ? "Moss HUD" : "Moss Graphics");
        snprintf(p.version, sizeof p.version, "%s", "1.2.0");
        p.removable = 1;
        fake.packages.push_back(p);
    }
}

} // namespace

// Returns 0 whatever the launcher answered; a caller reads the outcome from the printed line.
// Arguments are read from index 2, after the program and the word "run".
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
    if (provider == "mods") fill_catalog(fake);
    if (provider == "fail") {
        // A commit answered with 0 is the refusal, and error_text is its reason.
        fake.answers["commit"] = 0;
        fake.error_text = "the fake provider refuses";
    }
    ZorvatLauncherCSettings settings{};
    // The bytes start out nonzero, so match_zero=1 can only mean that the run cleared them.
    memset(settings.netplay_match, 0xA5, sizeof settings.netplay_match);
    ZorvatLauncherCGameInfo game{};
    game.title = "Probe Game";
    game.system_id = "nes";
    // The record holds bare pointers into config and rom_cfg, so both strings must stay alive and
    // unchanged until the window call returns.
    game.config_path = config.c_str();
    // The remembered image beside the config file: runs in parallel must not share one beside this program.
    const std::string rom_cfg = (std::filesystem::path(config).parent_path() / "rom.cfg").string();
    game.rom_cfg_path = rom_cfg.c_str();
    // As this program's port does: the bindings travel in the settings record, no binding file is opened.
    game.system_name = "NINTENDO ENTERTAINMENT SYSTEM";
    game.bindings_in_settings = 1;
    game.resume_mode = resume;
    if (provider != "none") game.mod_provider = &fake.table;
    // The marker shows in the printed line when the run leaves the buffer alone.
    char out[1024] = "untouched";
    int result =
        zorvat_launcher_run_window("Probe - Launcher", &settings, &game, ".", image.c_str(), out, sizeof out);
    bool zero = true;
    // One nonzero byte turns the flag false for good.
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
