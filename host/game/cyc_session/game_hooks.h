// The game's table as the session's own files use it.
#pragma once

#include "host/game/cyc_session.h"

// Never null: a game without a table has one with every slot empty.
inline const CycHostExtras& game_hooks() {
    static constexpr CycHostExtras kNone{};
    const CycHostExtras* extras = cyc_session_extras();
    return extras ? *extras : kNone;
}

// Calls a hook of the table if the game has it; otherwise the result is null, false or nothing.
template <typename Result, typename... Parameters, typename... Arguments>
Result call_game_hook(Result (*CycHostExtras::*slot)(void*, Parameters...), Arguments... arguments) {
    const CycHostExtras& hooks = game_hooks();
    return hooks.*slot ? (hooks.*slot)(hooks.user, arguments...) : Result();
}
