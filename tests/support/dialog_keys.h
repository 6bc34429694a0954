// Keys for the launcher's own dialog window (launcher/window/launcher_dialog_window.h), sent from its frame
// hook into SDL's queue, which the window drains as a player's keyboard fills it. Steps are separated by ";"
// and run one at a time over every dialog that opens, each noting one "dialog: " line:
//   key:NAME (an SDL key name, "Down": pressed and released in one batch, a quick tap; "Left Shift+Tab"
//   holds the first around the second)   down:NAME, up:NAME (the press or the release alone)
//   type:TEXT (its characters in one batch, as a quick typist's)   wait:N (frames)
//   ring[:WHAT] (what holds the ring: an entry as listed, "name", "OK", "Save", "Cancel", "Up", "list", or
//   "none"; with WHAT "ok" when it is WHAT, else "elsewhere: " and the holder)
//   name[:TEXT], folder[:TEXT], filter[:TEXT] (the name field, the folder listed, the filter text; the same
//   "ok" or "elsewhere: " with TEXT)   shot:FILE (the window as a PNG)
// A key step lets three frames pass after its events. Each dialog notes "dialog: open KIND TITLE | FILTER"
// first; one that opens after the last step is cancelled and noted "dialog: unasked, cancelled".
#pragma once

#include <string>

#include "launcher/window/launcher_dialog_window.h"

namespace test {

// "open", "save", "folder" or "message", as the "dialog: " lines name a dialog's kind.
const char* dialog_kind_name(LauncherDialogKind kind);

class DialogKeys {
public:
    // Installs the frame hook for as long as the object lives; `echo` also prints every line at once.
    explicit DialogKeys(std::string script, bool echo = false);
    ~DialogKeys();
    DialogKeys(const DialogKeys&) = delete;
    DialogKeys& operator=(const DialogKeys&) = delete;

    // Every step well formed and as expected, and no dialog left unasked.
    bool ok() const;
    bool done() const;
    const std::string& log() const;
};

} // namespace test
