// This build carries no RAM views, so there is no validity to copy or to clear.
#include "native/cyc_ramview.h"

bool cyc_ram_code_dirty;

void cyc_ramview_revalidate() {}

size_t cyc_ramview_validity_size() {
    return 0;
}

void cyc_ramview_validity_get(void*) {}

void cyc_ramview_validity_set(const void*) {}
