// What "Lantern of Moss" adds to the host: nothing, so every hook takes its default.
#include "host/game/cyc_host_extras.h"

const CycHostExtras* cyc_host_extras() {
    return nullptr;
}
