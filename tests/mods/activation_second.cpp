// Registers after the first file: its reset callback runs second.
#include "mods/mod_plugins.h"
#include "tests/mods/activation_log.h"

namespace {

void reset() {
    test::activation_log().push_back("reset second");
}

[[maybe_unused]] const bool registered =
    nes_mod_register_reset_callback(reset) && nes_mod_register_reset_callback(reset) &&
    nes_mod_register_activation_plugin("log.b", [] { test::activation_log().push_back("log.b"); }) &&
    nes_mod_register_activation_plugin("log.local", [] { test::activation_log().push_back("log.local"); });

} // namespace
