#include "launcher/services/launcher_i18n.h"

const char* launcher_i18n_language() {
    return "en";
}

namespace {
// launcher_i18n_text is called from every page without a context, so its observer is process-wide.
void (*s_i18n_observer)(const char* text) = nullptr;
} // namespace

void launcher_i18n_set_observer(void (*observer)(const char* text)) {
    s_i18n_observer = observer;
}

const char* launcher_i18n_text(const char* text) {
    if (s_i18n_observer && text) s_i18n_observer(text);
    return text ? text : "";
}
