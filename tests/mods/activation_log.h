// What the test plug-ins did, in order: "reset first", "reset second", then the ids they were activated as.
#pragma once

#include <string>
#include <vector>

namespace test {

std::vector<std::string>& activation_log();

} // namespace test
