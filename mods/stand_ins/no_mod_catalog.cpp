// The mod catalog of a build without a mod runtime: none can be opened.
#include "mods/mod_runtime.h"

bool nes_mod_runtime_initialize_c(const char*, const char*, const char*) {
    return false;
}

const char* nes_mod_runtime_last_error_c() {
    return "this build has no mod runtime";
}

bool nes_mod_runtime_commit_c(const char*) {
    return false;
}

bool nes_mod_runtime_commit_netplay_c(const char*) {
    return false;
}

void nes_mod_runtime_activate_plugins_c() {}

const ZorvatLauncherCModProvider* nes_mod_runtime_launcher_provider_c() {
    return nullptr;
}

bool nes_mod_feature_selected(const char*, const char*) {
    return false;
}
