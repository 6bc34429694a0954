// Which mod packages and features the Mods and lobby pages list.
#pragma once

#include "mods/mod_provider.h"

// The package whose features are settings of the port's own, never listed as mods.
inline constexpr const char* kLauncherReservedModPackage = "psx.runtime.settings";

int launcher_mod_feature_concealed(const ZorvatLauncherCModProvider* provider,
                                   const ZorvatLauncherCModFeature* feature);
int launcher_mod_feature_listed(const ZorvatLauncherCModProvider* provider,
                                const ZorvatLauncherCModFeature* feature);
int launcher_mod_package_listed(const ZorvatLauncherCModProvider* provider, const char* package);
int launcher_mod_listed_feature_count(const ZorvatLauncherCModProvider* provider);
