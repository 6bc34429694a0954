// The cheat engine of a build without a mod runtime: no command is accepted, so there is never one to apply.
#include <cstdio>

#include "mods/cyc_cheat.h"

bool cyc_cheat_parse(const char*, CycCheat*, char* error, size_t error_size) {
    std::snprintf(error, error_size, "cheat commands need the mod runtime, which this build lacks");
    return false;
}

bool cyc_cheat_schedule(int32_t, const CycCheat*) {
    return false;
}

void cyc_cheat_frame(int32_t) {}
void cyc_cheat_seek(int32_t) {}
