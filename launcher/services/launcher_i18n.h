// The launcher's texts as the player reads them: every text a page shows goes through launcher_i18n_text.
// This build has one language, so a text comes back as it went in.
#pragma once

const char* launcher_i18n_language();
const char* launcher_i18n_text(const char* text);
// Sees every text looked up through launcher_i18n_text, as it is looked up (test tools list what a frame
// showed); null stops it.
void launcher_i18n_set_observer(void (*observer)(const char* text));
