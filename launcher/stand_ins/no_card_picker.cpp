// The card manager's file dialog until its own arrives: every request ends as if the player cancelled, so
// nothing changes.
#include "launcher/pages/launcher_pages.h"

namespace cardpicker {
Result choose(const Request&, const std::function<int(Dialog&)>&, const std::function<uint32_t()>&) {
    return {};
}
} // namespace cardpicker
