// File and folder choosers on the launcher's own dialog window, with a readable filter text and a check of
// the chosen file's extension.
#include "launcher/window/launcher_file_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "launcher/window/launcher_dialog_window.h"

namespace {

// Begins with a space so it can be appended directly to a list or to a label.
constexpr const char* kOtherFilesShown = " (other filenames also shown)";

// Only these two spellings accept everything. An empty string is no wildcard, so null entries,
// which the callers turn into "", do not open the filter.
bool any_pattern(const char* p) {
    return !strcmp(p, "*") || !strcmp(p, "*.*");
}

// Returns a pointer into the caller's text, not a copy: "*.nes" gives ".nes", while "*" or
// "disk?.bin" comes back unchanged.
const char* shown(const char* p) {
    return p[0] == '*' && p[1] == '.' ? p + 1 : p;
}

} // namespace

// Keeps the caller's order and drops null, empty and repeated entries: "*.nes", "*.NES", "*.zip",
// "*" gives ".nes, .zip (other filenames also shown)".
std::string launcher_pattern_list(const char* const* patterns, int count) {
    if (!patterns || count <= 0) return "Any file";
    std::string list;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const char* p = patterns[i] ? patterns[i] : "";
        if (i == 0 && any_pattern(p) && count == 1) return "Any file";
        if (!p[0]) continue;
        if (any_pattern(p)) {
            any = true;
            continue;
        }
        bool seen = false;
        // Compares with the earlier entries of the caller's array, ignoring case, so the first
        // spelling is the one shown.
        for (int j = 0; j < i && !seen; ++j)
            seen = patterns[j] && !strcasecmp(patterns[j], p);
        if (seen) continue;
        if (!list.empty()) list += ", ";
        list += shown(p);
    }
    // The cut comes before the wildcard note is added, so a shortened list still keeps its note.
    if (list.size() > 511) list.resize(511);
    // Reached with nothing but wildcards or blanks, such as "*" with "*.*". It must precede the
    // note, which makes sense only after named extensions.
    if (list.empty()) return "Any file";
    if (any) list += kOtherFilesShown;
    return list;
}

namespace {

// Whether the label ends in a bracketed list that names every pattern the list shows, as the consoles'
// "NES ROM (.nes)" and "BIOS image (.bin .rom)" do.
bool names_its_patterns(const std::string& label, const char* const* patterns, int count) {
    // The last bracket counts, so "Game (USA) (.nes)" is judged by ".nes" alone. An empty label
    // has no bracket and returns before back(), which needs at least one character.
    const size_t open = label.rfind('(');
    if (open == std::string::npos || label.back() != ')') return false;
    std::vector<std::string> named;
    std::string word;
    // The closing bracket is itself a separator, so the last word is stored without a step after
    // the loop: ".bin .rom)" gives ".bin" and ".rom".
    for (char c : label.substr(open + 1)) {
        if (c == ' ' || c == ',' || c == ')') {
            if (!word.empty()) named.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    bool any_shown = false;
    for (int i = 0; patterns && i < count; ++i) {
        const char* p = patterns[i] ? patterns[i] : "";
        // Wildcards need not be named in the label; the caller adds the note for them.
        if (!p[0] || any_pattern(p)) continue;
        any_shown = true;
        bool found = false;
        for (const std::string& n : named)
            found = found || !strcasecmp(n.c_str(), shown(p));
        if (!found) return false;
    }
    // With wildcards alone there was nothing to name, so the answer is false and the label gets
    // "(Any file)" after it.
    return any_shown;
}

} // namespace

// For "*.nes", no label gives ".nes", the label "NES ROM" gives "NES ROM (.nes)", and the label
// "NES ROM (.nes)" stays as it is.
std::string launcher_pattern_description(const char* const* patterns, int count, const char* label) {
    std::string list = launcher_pattern_list(patterns, count);
    std::string text;
    if (!label || !label[0]) {
        text = list;
    } else if (names_its_patterns(label, patterns, count)) {
        // Said once: the label already lists them. Only "any other file" is left to add.
        text = label;
        // The range is valid here: names_its_patterns returns true only after it has read a
        // pattern, so the array is not null and count is above 0.
        if (std::any_of(patterns, patterns + count, [](const char* p) { return p && any_pattern(p); }))
            text += kOtherFilesShown;
    } else {
        text = std::string(label) + " (" + list + ")";
    }
    if (text.size() > 767) text.resize(767);
    return text;
}

namespace {

// Checks the answer after the dialog has closed, since a typed name need not match the filter.
// Patterns other than a wildcard or "*.ext" allow nothing here.
bool extension_allowed(const char* path, const char* const* patterns, int count) {
    const char* name = path;
    // Both separators are honoured, so the dot in "/roms.v2/game" is not taken for an extension.
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\') name = c + 1;
    // Only the last extension is compared: "game.tar.gz" is tested as ".gz", which "*.gz" allows
    // and "*.tar.gz" does not.
    const char* dot = strrchr(name, '.');
    for (int i = 0; i < count; ++i) {
        const char* p = patterns[i] ? patterns[i] : "";
        if (any_pattern(p)) return true;
        if (dot && p[0] == '*' && p[1] == '.' && p[2] && !strcasecmp(p + 1, dot)) return true;
    }
    return false;
}

// A path that does not fit is refused as a whole: cut, it would name another file.
int copy_out(char* out, size_t size, const std::string& text) {
    // The size includes the terminator: a 4096-byte buffer takes at most 4095 characters.
    if (text.size() >= size) {
        out[0] = 0;
        fputs("[launcher] The chosen path is too long.\n", stderr);
        return 0;
    }
    memcpy(out, text.c_str(), text.size() + 1);
    return 1;
}

// Blank entries are dropped. An empty result means every file to the dialog.
std::vector<std::string> pattern_list(const char* const* patterns, int count) {
    std::vector<std::string> list;
    for (int i = 0; patterns && i < count; ++i)
        if (patterns[i] && patterns[i][0]) list.emplace_back(patterns[i]);
    return list;
}

// False when the dialog window could not open; otherwise the answer, empty for a cancel.
bool show(LauncherDialogKind kind, const char* title, const char* start, const char* name,
          const char* const* patterns, int count, const std::string& filter, std::string* answer) {
    LauncherDialogRequest request;
    request.kind = kind;
    // The title must not be null, as std::string cannot be built from null; the callers put a
    // default in its place.
    request.title = title;
    request.start = start ? start : "";
    request.name = name ? name : "";
    request.patterns = pattern_list(patterns, count);
    request.filter = filter;
    answer->clear();
    if (launcher_dialog_show(request, answer)) return true;
    // Whatever a failed back end left in the answer is dropped, so it cannot pass for a choice.
    answer->clear();
    return false;
}

// The result is ignored: if the warning cannot be shown either, the caller still reports the
// refusal.
void warn(const char* title, const std::string& text) {
    LauncherDialogRequest request;
    request.kind = LauncherDialogKind::Message;
    request.title = title;
    request.message = text;
    std::string ignored;
    launcher_dialog_show(request, &ignored);
}

} // namespace

int launcher_try_pick_file(const char* title, const char* const* patterns, int count, const char* description,
                           char* out, size_t size) {
    return launcher_try_pick_file_in(title, nullptr, nullptr, patterns, count, description, out, size);
}

// The buffer is emptied first, the dialog's answer copied in, and the extension checked last. A
// wrong type shows a warning and returns 0, not -1, so the caller does not open its fallback
// browser.
int launcher_try_pick_file_in(const char* title, const char* start, const char* name,
                              const char* const* patterns, int count, const char* description, char* out,
                              size_t size) {
    if (!out || !size) return -1;
    out[0] = 0;
    // The plain list is kept for the warning; the filter text may carry the caller's label as
    // well.
    std::string list = launcher_pattern_list(patterns, count);
    std::string filter = launcher_pattern_description(patterns, count, description);
    std::string answer;
    if (!show(LauncherDialogKind::Open, title ? title : "Select file", start, name,
              count > 0 ? patterns : nullptr, count > 0 ? count : 0, filter, &answer))
        return -1;
    // A cancel and a path too long for the buffer both give 0.
    if (answer.empty() || !copy_out(out, size, answer)) return 0;
    if (!patterns || count <= 0) return 1;
    if (extension_allowed(answer.c_str(), patterns, count)) return 1;
    std::string text =
        "This file type is not supported here.\nChoose a file with one of these extensions: " + list;
    if (text.size() > 639) text.resize(639);
    warn(title && title[0] ? title : "Select file", text);
    // copy_out has already stored the refused path, so it is removed again.
    out[0] = 0;
    return 0;
}

// Folds cancelled and unusable into 0; a caller that needs the fallback must use the "try" form.
int launcher_pick_file(const char* title, const char* const* patterns, int count, const char* description,
                       char* out, size_t size) {
    return launcher_try_pick_file(title, patterns, count, description, out, size) == 1;
}

int launcher_try_pick_save_file(const char* title, const char* const* patterns, int count,
                                const char* description, char* out, size_t size) {
    return launcher_try_pick_save_file_in(title, nullptr, nullptr, patterns, count, description, out, size);
}

// Unlike the open dialog, this neither checks nor adds an extension, and shows the description as
// given, without the pattern list.
int launcher_try_pick_save_file_in(const char* title, const char* start, const char* name,
                                   const char* const* patterns, int count, const char* description, char* out,
                                   size_t size) {
    if (!out || !size) return -1;
    out[0] = 0;
    std::string answer;
    if (!show(LauncherDialogKind::Save, title ? title : "Save file", start, name,
              count > 0 ? patterns : nullptr, count > 0 ? count : 0, description ? description : "", &answer))
        return -1;
    if (answer.empty()) return 0;
    return copy_out(out, size, answer);
}

int launcher_pick_save_file(const char* title, const char* const* patterns, int count,
                            const char* description, char* out, size_t size) {
    return launcher_try_pick_save_file(title, patterns, count, description, out, size) == 1;
}

int launcher_try_pick_folder_in(const char* title, const char* start, char* out, size_t size) {
    if (!out || !size) return -1;
    out[0] = 0;
    std::string answer;
    if (!show(LauncherDialogKind::Folder, title ? title : "Select folder", start, nullptr, nullptr, 0, "",
              &answer))
        return -1;
    if (answer.empty()) return 0;
    return copy_out(out, size, answer);
}

int launcher_try_pick_folder(const char* title, char* out, size_t size) {
    return launcher_try_pick_folder_in(title, nullptr, out, size);
}

int launcher_pick_folder(const char* title, char* out, size_t size) {
    return launcher_try_pick_folder(title, out, size) == 1;
}

// Without patterns the extension check is skipped, so a file of any type is accepted.
int launcher_pick_rom(char* out, size_t size) {
    return launcher_pick_file("Select game file", nullptr, 0, nullptr, out, size);
}

int launcher_native_file_picker_available() {
    return 1; // the launcher's own dialog window
}

int launcher_file_picker_selftest() {
    const char* v = getenv("ZORVAT_UI_PICKER_SELFTEST");
    if (!v || !v[0] || !strcmp(v, "0") || !strcmp(v, "false")) return 0;
    int available = launcher_native_file_picker_available();
    printf("[picker-selftest] native_available=%d\n", available);
    char path[4096];
    // Blocks until the dialog is answered, so the remaining lines appear only after that.
    int result = launcher_try_pick_file("Select game file", nullptr, 0, nullptr, path, sizeof path);
    printf("[picker-selftest] result=%d path=[%s]\n", result, path);
    printf("[picker-selftest] builtin_fallback=%s\n", result < 0 ? "yes" : "no");
    fflush(stdout);
    return 1;
}
