// The light gun's schedule of --zapper-input: ordered lines of FRAME X Y TRIGGER.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ZapperStep {
    int32_t frame;
    int32_t x, y;
    bool trigger;
};

struct ZapperSchedule {
    std::vector<ZapperStep> zapper_steps;
    size_t zapper_next = 0;
};

// Needs a gun attached. Steps before `start_frame` are skipped. A failure is explained on standard error.
bool load_zapper_input(ZapperSchedule* schedule, const char* path, int32_t start_frame);

// Before every frame: aims and fires as the steps that are due say.
void zapper_tick(ZapperSchedule* schedule, int32_t frame);
