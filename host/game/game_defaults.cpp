// What the host assumes of a game that says nothing. The game's own unit replaces these at link time.
#include "host/game/cyc_host_extras.h"

[[gnu::weak]] const CycHostExtras* cyc_host_extras() {
    return nullptr;
}

[[gnu::weak]] bool cyc_game_image_accepted(uint32_t) {
    return false;
}
