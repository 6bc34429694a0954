// The desktop's own dialogs through its helper program. The helper gets an argument vector (no shell), so
// titles, filters and folders reach it as they are; the chosen path comes back on its standard output, and
// an exit status of 1 is a cancel.
#include "launcher/launcher_file_dialog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Shows file, save and folder dialogs by running zenity or kdialog as a child process that
// inherits this environment. A public call goes through show, which finds the helper and builds
// its arguments, then run, which waits for the child and takes the first line it prints. The
// launcher_try functions return 1 with a path, 0 without a choice and -1 when there is no helper
// or no output buffer; the other pick functions reduce that to 1 or 0. No state is kept between
// calls, and each call blocks until its dialog closes.
extern char** environ;

namespace {

enum class Helper { None, Zenity, Kdialog };

// Returns the first match in PATH order, or an empty string. Empty entries, as in
// "/usr/bin::/bin", are skipped rather than read as the current directory.
std::string find_on_path(const char* name) {
    const char* path = getenv("PATH");
    if (!path) return {};
    std::string all = path;
    for (size_t at = 0; at <= all.size();) {
        size_t colon = all.find(':', at);
        std::string dir = all.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
        if (!dir.empty()) {
            std::string file = dir + "/" + name;
            struct stat st;
            // The regular-file test matters because a directory can also pass the X_OK check.
            if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0) return file;
        }
        if (colon == std::string::npos) break;
        at = colon + 1;
    }
    return {};
}

// Without an X11 or Wayland display neither program could open a window, so none is reported even
// if one is installed. Zenity wins when both are present.
Helper helper(std::string* program) {
    const char* display = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if (!(display && display[0]) && !(wayland && wayland[0])) return Helper::None;
    if (!(*program = find_on_path("zenity")).empty()) return Helper::Zenity;
    if (!(*program = find_on_path("kdialog")).empty()) return Helper::Kdialog;
    return Helper::None;
}

// Runs the helper; -1 when it could not run, else its exit status, with its first output line in `answer`.
int run(const std::string& program, const std::vector<std::string>& args, std::string* answer) {
    std::vector<char*> argv;
    // The argument array borrows the strings' own buffers, so program and args must stay unchanged
    // until the spawn returns. The casts only satisfy the posix_spawn signature.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipe_fds[2];
    // Close-on-exec keeps both pipe ends out of the new program; the copy made on descriptor 1
    // does not inherit the flag and stays open as its standard output.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end before reading, otherwise the read loop would never see
    // the end of the output.
    close(pipe_fds[1]);
    if (rc != 0) {
        close(pipe_fds[0]);
        return -1;
    }
    std::string output;
    char buffer[4096];
    // Drains the pipe before waiting for the child: a child blocked on a full pipe would never
    // exit.
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        output.append(buffer, static_cast<size_t>(n));
    }
    close(pipe_fds[0]);
    int status = 0;
    // Collects the exit status, so no zombie process remains, and retries when a signal interrupts
    // the wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // If there is no newline, find gives npos and the whole output is the answer.
    size_t end = output.find('\n');
    *answer = output.substr(0, end);
    // A child ended by a signal has no exit status and is reported as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool any_pattern(const char* p) {
    return !strcmp(p, "*") || !strcmp(p, "*.*");
}

// Turns "*.sfc" into ".sfc" for display; other patterns stay as they are.
const char* shown(const char* p) {
    return p[0] == '*' && p[1] == '.' ? p + 1 : p;
}

// Builds the readable list for the filter name and the warning. Repeats are dropped in any case
// and wildcards become a remark: "*.sfc", "*.SFC", "*.smc", "*" gives ".sfc, .smc (other filenames
// also shown)".
std::string list_text(const char* const* patterns, int count) {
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
        for (int j = 0; j < i && !seen; ++j) seen = patterns[j] && !strcasecmp(patterns[j], p);
        if (seen) continue;
        if (!list.empty()) list += ", ";
        list += shown(p);
    }
    // Cut before the remark is added, so the remark itself is never truncated.
    if (list.size() > 511) list.resize(511);
    if (list.empty()) return "Any file";
    if (any) list += " (other filenames also shown)";
    return list;
}

// Compares the last extension, in any case: "game.v2.SFC" matches "*.sfc". A single wildcard among
// the patterns accepts every name, even one without a dot.
bool extension_allowed(const char* path, const char* const* patterns, int count) {
    // Isolates the file name first, so that a dot in a folder name is not taken for an extension.
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\') name = c + 1;
    const char* dot = strrchr(name, '.');
    for (int i = 0; i < count; ++i) {
        const char* p = patterns[i] ? patterns[i] : "";
        if (any_pattern(p)) return true;
        if (dot && p[0] == '*' && p[1] == '.' && p[2] && !strcasecmp(p + 1, dot)) return true;
    }
    return false;
}

void copy_out(char* out, size_t size, const std::string& text) {
    snprintf(out, size, "%s", text.c_str());
}

// The dialog kinds the layer shows.
enum class Kind { Open, Save, Folder };

// Returns -1 only when there is no helper, and 1 otherwise. An empty answer then stands for a
// cancel as well as for a helper that failed, so callers must test the answer too.
int show(Kind kind, const char* title, const char* start, const char* const* patterns, int count,
         const std::string& filter, std::string* answer) {
    std::string program;
    Helper h = helper(&program);
    if (h == Helper::None) return -1;
    std::vector<std::string> args;
    if (h == Helper::Zenity) {
        args = {"--file-selection", "--title=" + std::string(title)};
        if (kind == Kind::Save) args.push_back("--save");
        if (kind == Kind::Folder) args.push_back("--directory");
        // The trailing slash makes zenity open the folder instead of preselecting it as a file
        // name.
        if (start && start[0]) args.push_back("--filename=" + std::string(start) + "/");
        if (kind != Kind::Folder && patterns && count > 0) {
            // Zenity takes the name first, as in "Game (.sfc) | *.sfc"; kdialog below takes the
            // patterns first, as in "*.sfc|Game (.sfc)".
            std::string f = filter + " |";
            for (int i = 0; i < count; ++i)
                if (patterns[i] && patterns[i][0]) f += " " + std::string(patterns[i]);
            args.push_back("--file-filter=" + f);
        }
    } else {
        // Kdialog reads the start folder and the filter by position, so a start of "." is passed
        // when none is given; without it the filter would land in the folder's place.
        args = {kind == Kind::Open ? "--getopenfilename" : kind == Kind::Save ? "--getsavefilename" : "--getexistingdirectory",
                start && start[0] ? start : "."};
        if (kind != Kind::Folder && patterns && count > 0) {
            std::string f;
            for (int i = 0; i < count; ++i)
                if (patterns[i] && patterns[i][0]) f += (f.empty() ? "" : " ") + std::string(patterns[i]);
            args.push_back(f + "|" + filter);
        }
        args.push_back("--title");
        args.push_back(title);
    }
    int status = run(program, args, answer);
    if (status != 0) answer->clear(); // 1 is a cancel; anything else a dialog that could not be shown
    return 1;
}

// Waits until the message is closed and ignores the result; without a helper it does nothing.
void warn(const char* title, const std::string& text) {
    std::string program, ignored;
    Helper h = helper(&program);
    if (h == Helper::Zenity) run(program, {"--warning", "--title=" + std::string(title), "--text=" + text}, &ignored);
    else if (h == Helper::Kdialog) run(program, {"--sorry", text, "--title", title}, &ignored);
}

} // namespace

// Adds an extension check after the dialog, because the filter only narrows what is listed. A
// refused file brings up a warning and returns 0, as a cancel does.
int launcher_try_pick_file(const char* title, const char* const* patterns, int count, const char* description,
                           char* out, size_t size) {
    if (!out || !size) return -1;
    out[0] = 0;
    std::string list = list_text(patterns, count);
    // With the description "Game" and the pattern "*.sfc" the filter is named "Game (.sfc)";
    // without a description the list stands alone.
    std::string filter = description && description[0] ? std::string(description) + " (" + list + ")" : list;
    if (filter.size() > 767) filter.resize(767);
    std::string answer;
    if (show(Kind::Open, title ? title : "Select file", nullptr, count > 0 ? patterns : nullptr, count > 0 ? count : 0,
             filter, &answer) < 0)
        return -1;
    if (answer.empty()) return 0;
    copy_out(out, size, answer);
    if (!patterns || count <= 0) return 1;
    // Tests the full answer rather than the output buffer, where a long path may have lost its
    // extension.
    if (extension_allowed(answer.c_str(), patterns, count)) return 1;
    std::string text = "This file type is not supported here.\nChoose a file with one of these extensions: " + list;
    if (text.size() > 639) text.resize(639);
    warn(title && title[0] ? title : "Select file", text);
    // The path was already copied out, so it is cleared again to keep the rule that a result of 0
    // leaves no path.
    out[0] = 0;
    return 0;
}

int launcher_pick_file(const char* title, const char* const* patterns, int count, const char* description, char* out,
                       size_t size) {
    return launcher_try_pick_file(title, patterns, count, description, out, size) == 1;
}

// The chosen name is returned as the helper gave it: no extension is checked or added.
int launcher_try_pick_save_file(const char* title, const char* const* patterns, int count, const char* description,
                                char* out, size_t size) {
    if (!out || !size) return -1;
    out[0] = 0;
    std::string answer;
    if (show(Kind::Save, title ? title : "Save file", nullptr, count > 0 ? patterns : nullptr, count > 0 ? count : 0,
             description ? description : "", &answer) < 0)
        return -1;
    if (answer.empty()) return 0;
    copy_out(out, size, answer);
    return 1;
}

int launcher_pick_save_file(const char* title, const char* const* patterns, int count, const char* description,
                            char* out, size_t size) {
    return launcher_try_pick_save_file(title, patterns, count, description, out, size) == 1;
}

// The start folder may be null or empty; kdialog then starts in the working directory, and zenity
// gets no start folder at all.
int launcher_try_pick_folder_in(const char* title, const char* start, char* out, size_t size) {
    if (!out || !size) return -1;
    out[0] = 0;
    std::string answer;
    if (show(Kind::Folder, title ? title : "Select folder", start, nullptr, 0, "", &answer) < 0) return -1;
    if (answer.empty()) return 0;
    copy_out(out, size, answer);
    return 1;
}

int launcher_try_pick_folder(const char* title, char* out, size_t size) {
    return launcher_try_pick_folder_in(title, nullptr, out, size);
}

int launcher_pick_folder(const char* title, char* out, size_t size) {
    return launcher_try_pick_folder(title, out, size) == 1;
}

// Passes no patterns, so the dialog has no filter and every file name is accepted.
int launcher_pick_rom(char* out, size_t size) {
    return launcher_pick_file("Select game file", nullptr, 0, nullptr, out, size);
}

int launcher_native_file_picker_available() {
    std::string program;
    return helper(&program) != Helper::None;
}

// Runs only when the variable is set to something other than "0" or "false", and returns whether
// it ran. It opens a real dialog, so it waits for someone to answer it.
int launcher_file_picker_selftest() {
    const char* v = getenv("ZORVAT_UI_PICKER_SELFTEST");
    if (!v || !v[0] || !strcmp(v, "0") || !strcmp(v, "false")) return 0;
    int available = launcher_native_file_picker_available();
    printf("[picker-selftest] native_available=%d\n", available);
    char path[4096];
    // The path can be printed whatever the result, because the call empties the buffer before it
    // looks for a helper.
    int result = launcher_try_pick_file("Select game file", nullptr, 0, nullptr, path, sizeof path);
    printf("[picker-selftest] result=%d path=[%s]\n", result, path);
    printf("[picker-selftest] builtin_fallback=%s\n", available ? "no" : "yes");
    // Pushes the lines out at once, since standard output is buffered when it goes to a pipe or a
    // file.
    fflush(stdout);
    return 1;
}
