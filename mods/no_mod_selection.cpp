// The selection of a build without a mod runtime: no catalog is ever loaded, so nothing is selected.
#include "mods/mod_plugins.h"

bool nes_mod_feature_selected(const char*, const char*) {
    return false;
}
