// The rolling replay recording of a window run.
#pragma once

// After every commit or reapplication of the selected mods.
void cyc_replay_mods_applied();
