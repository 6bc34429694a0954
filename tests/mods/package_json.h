// A read manifest as JSON, for the test tool and the fuzz targets. Texts are written as their bytes.
#pragma once

#include <string>

#include "mods/mod_catalog.h"

namespace test {

std::string package_json(const NESZorvat::Package& package);

} // namespace test
