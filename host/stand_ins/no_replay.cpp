// A build without the replay recording, which would start a new segment after every change of mods.
#include "state/cyc_replay.h"

void cyc_replay_mods_applied() {}
