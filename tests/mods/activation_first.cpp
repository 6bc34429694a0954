// Registers from a static initialiser, as the program's own components do, before the second file's.
#include "mods/mod_plugins.h"
#include "tests/mods/activation_log.h"

namespace test {

std::vector<std::string>& activation_log() {
    static std::vector<std::string> log;
    return log;
}

} // namespace test

namespace {

[[maybe_unused]] const bool registered =
    nes_mod_register_reset_callback([] { test::activation_log().push_back("reset first"); }) &&
    nes_mod_register_activation_plugin("log.a", [] { test::activation_log().push_back("log.a"); });

} // namespace
