// A launcher model made from a game description (and a settings record and an image, when given) for a test's
// length.
#pragma once

#include <memory>

#include "launcher/model/launcher_model.h"

namespace test {

struct ModelHolder {
    std::unique_ptr<LauncherModel> m = std::make_unique<LauncherModel>();
    explicit ModelHolder(const ZorvatLauncherCGameInfo& game,
                         const ZorvatLauncherCSettings* settings = nullptr, const char* image = nullptr) {
        launcher_model_init(m.get(), settings, &game, image);
    }
    ModelHolder(const ModelHolder&) = delete;
    ModelHolder& operator=(const ModelHolder&) = delete;
    ~ModelHolder() { launcher_model_release(m.get()); }
    LauncherModel* get() { return m.get(); }
    LauncherModel* operator->() { return m.get(); }
};

} // namespace test
