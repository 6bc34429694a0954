// A match another process negotiated, handed to the game through ZORVAT_NETPLAY_LAUNCH before any launcher
// window opens; and the texts the online pages show for refused match starts.
#pragma once

#include <cstddef>

#include "launcher/port/launcher_ng_capi.h"

// 0 when no launch record is named. Otherwise 1, with `*result` 0 when the match was settled (play) and 1
// when it was not; either way the other process finds the outcome in "<record>.status".
int netplay_handoff(ZorvatLauncherCSettings* settings, const ZorvatLauncherCGameInfo* game,
                    const char* content_path, char* out, size_t out_size, int* result);

// The player's text for a refusal code of the netplay layer; null for a code it does not know.
const char* launcher_model_relay_error_text(const char* code, int flag);
