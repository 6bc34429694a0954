// A build without save states, and so without the replays that start from them.
#include <cstdio>

#include "state/cyc_replay.h"
#include "state/cyc_state.h"

namespace {

bool refuse(char* error, size_t error_size) {
    std::snprintf(error, error_size, "this build has no save states");
    return false;
}

} // namespace

bool cyc_state_save_file(const char*, char* error, size_t error_size) {
    return refuse(error, error_size);
}

bool cyc_state_load_file(const char*, char* error, size_t error_size) {
    return refuse(error, error_size);
}

void cyc_replay_mods_applied() {}
