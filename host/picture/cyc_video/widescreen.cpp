/*
 * Turns a widescreen name into a width mode, null or unknown names giving kVideoFit; registering a
 * table only checks its first entry.
 */
#include <cstring>

#include "host/picture/cyc_widescreen.h"

CycVideoMode cyc_widescreen_mode(const char* name) {
    if (name && std::strcmp(name, "16-9") == 0) return kVideo16By9;
    if (name && std::strcmp(name, "21-9") == 0) return kVideo21By9;
    if (name && std::strcmp(name, "32-9") == 0) return kVideo32By9;
    return kVideoFit;
}

bool cyc_widescreen_register(const void* const* table) {
    return table && table[0];
}

void cyc_affinity_pin(int32_t) {}
