// The disk system's loading shortcuts, which nothing in this build switches on, and the pacing they would
// change.
#include "hardware/cyc_machine.h"
#include "host/game/cyc_host_disk.h"

namespace {

constexpr double kNtscFramesPerSecond = 60.0988;

constexpr CycHlePlan hle_plan = {};
constexpr CycHleStatus hle_req = {};
constexpr CycHleStatus hle_text = {};

} // namespace

const CycHlePlan* cyc_host_hle_plan() {
    return &hle_plan;
}

const CycHleStatus* cyc_host_hle_request() {
    return &hle_req;
}

const CycHleStatus* cyc_host_hle_text() {
    return &hle_text;
}

const CycHleStatus* cyc_host_hle_toggle() {
    return &hle_text;
}

void cyc_host_hle_user_set() {}

double cyc_host_frame_seconds() {
    return cyc_frame_seconds();
}

uint64_t cyc_host_frame_milliseconds(int32_t frames) {
    return static_cast<int64_t>(frames * 1000.0 / kNtscFramesPerSecond);
}

bool cyc_host_frame_unpaced() {
    return hle_plan.fast_load && cyc_fds_hle_loading();
}

void cyc_host_frame_done() {}
