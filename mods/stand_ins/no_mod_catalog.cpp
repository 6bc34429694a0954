// What a build that cannot yet commit a mod selection answers: the catalog opens, play with mods does not.
#include "mods/mod_catalog.h"
#include "mods/mod_runtime.h"

namespace {

bool refuse_commit() {
    NESZorvat::state().last_error = "this build cannot commit a mod selection";
    return false;
}

} // namespace

bool nes_mod_runtime_commit_c(const char*) {
    return refuse_commit();
}

bool nes_mod_runtime_commit_netplay_c(const char*) {
    return refuse_commit();
}

void nes_mod_runtime_activate_plugins_c() {}

const ZorvatLauncherCModProvider* nes_mod_runtime_launcher_provider_c() {
    return nullptr;
}

bool nes_mod_feature_selected(const char*, const char*) {
    return false;
}
