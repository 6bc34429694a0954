// The frame every `zmod_` operation runs in: the given context is the active one for the call's duration, and
// nothing raised inside leaves it.
#pragma once

#include <exception>

#include "mods/generic/runtime.h"

namespace ZorvatMod {

// Runs `operation` with `context` active and puts the caller's active context back on every way out. An error
// raised inside becomes last_error (its own text, else "Mod core operation failed") and the result 0.
template <class Operation>
auto call_frame(ZmodContext* context, Operation&& operation) -> decltype(operation()) {
    if (!context) return 0;
    struct Restore {
        ZmodRuntime* caller;
        ~Restore() { make_active(caller); }
    } const restore{make_active(context)};
    try {
        return operation();
    } catch (const std::exception& error) {
        context->last_error = *error.what() ? error.what() : "Mod core operation failed";
    } catch (...) {
        context->last_error = "Mod core operation failed";
    }
    return 0;
}

} // namespace ZorvatMod
