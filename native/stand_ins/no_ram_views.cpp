// What the reports learn of a build without RAM views.
#include "native/cyc_ramview.h"

CycRamViewStats cyc_ramview_stats;

uint32_t cyc_ramview_count() {
    return 0;
}

void cyc_ramview_list(FILE* file) {
    std::fputs("# RAM views: index hash first-last entries folded-bytes runs state\n", file);
}

void cyc_ramview_capture_start() {
    std::fputs("--capture-log: this build cannot capture code that runs from RAM\n", stderr);
}

int32_t cyc_ramview_capture_write(const char*, const char*) {
    return -1;
}
