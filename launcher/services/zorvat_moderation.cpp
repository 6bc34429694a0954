/*
 * Keeps a list of accounts with a level and a label in a fixed array, mirrored in one ini file.
 * zorvat_moderation_load must come first: it sets the path that zorvat_moderation_save needs and
 * fills the array through read_file. Queries then search the array by account id, while
 * zorvat_moderation_set edits it and rewrites the file.
 */
#include "launcher/services/zorvat_moderation.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/services/launcher_ini.h"
#include "util/atomic_file.h"
#include "util/file.h"

namespace {

struct Entry {
    // Holds 39 bytes and the terminator, the limit read_file tests for.
    char account[40];
    char name[64];
    int level;
};

// The word list, loaded once from its file and read by the netplay text checks, which take no context.
Entry g_entries[kModerationMaxEntries];
// The first g_count slots are in use, without gaps; adding takes the next slot and removing fills
// the hole.
int g_count = 0;
bool g_loaded = false;
char g_path[1024];

// Each line starts with '#', so read_file skips it. A save writes this text and the entries alone,
// so other comments in the file do not outlast it.
constexpr const char* kHeader = "# Players you have chosen not to hear from, or not to meet.\n"
                                "#\n"
                                "# The key on the left is an opaque account id from the lobby server.\n"
                                "# The name on the right is only a LABEL, so this file is readable --\n"
                                "# it is never matched on, and it is whatever the player was last\n"
                                "# called. Renaming does not escape this list, and nobody inherits an\n"
                                "# entry by taking a name.\n"
                                "#\n"
                                "#   [ignored]  their chat is hidden\n"
                                "#   [blocked]  hidden everywhere, and the matchmaker is asked not to\n"
                                "#              pair you\n"
                                "#\n"
                                "# Written by the launcher; safe to edit by hand while it is closed.\n";

// Capacity must be at least 1, since capacity - 1 would wrap at 0. With capacity 40, a 50-byte
// text keeps its first 39 bytes.
void copy_cut(char* out, size_t capacity, const char* text, size_t length) {
    if (length > capacity - 1) length = capacity - 1;
    memcpy(out, text, length);
    out[length] = 0;
}

std::string trimmed(std::string line) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return "";
    size_t end = line.find_last_not_of(" \t\r\n");
    return line.substr(start, end - start + 1);
}

// Compares whole ids, case included; the first match answers. The pointer is good until a removal
// or a load changes the slots.
Entry* find(const char* account) {
    for (int i = 0; i < g_count; ++i)
        if (strcmp(g_entries[i].account, account) == 0) return &g_entries[i];
    return nullptr;
}

void read_file() {
    FileHandle file = launcher_input_open(g_path, "[Moderation]");
    if (!file) return;
    int section = 0; // 0 none or unknown, 1 ignored, 2 blocked
    char line[512];
    int entry_lines = 0;
    while (fgets(line, sizeof line, file.get())) {
        std::string text = trimmed(line);
        if (text.empty() || text[0] == '#' || text[0] == ';') continue;
        if (text[0] == '[') {
            // Headings must match exactly. Any other heading gives 0, and the lines below it are
            // passed over until a known one.
            section = text == "[ignored]" ? 1 : text == "[blocked]" ? 2 : 0;
            continue;
        }
        // Counts lines under unknown headings too, so the work stays bounded whatever the file
        // holds.
        if (++entry_lines > kModerationMaxEntries) break;
        if (!section) continue;
        // The first '=' splits the line: "abc = x=y" gives id "abc" and name "x=y". Without one,
        // the whole line is the id and the name is empty.
        size_t equals = text.find('=');
        std::string account = trimmed(text.substr(0, equals));
        std::string name = equals == std::string::npos ? "" : trimmed(text.substr(equals + 1));
        if (account.empty() || account.size() > 39 || g_count >= kModerationMaxEntries) continue;
        Entry& entry = g_entries[g_count++];
        copy_cut(entry.account, sizeof entry.account, account.data(), account.size());
        copy_cut(entry.name, sizeof entry.name, name.data(), name.size());
        entry.level = section;
    }
}

} // namespace

// Replaces the list in memory. A file that cannot be opened leaves it empty and still returns 0,
// and later saves use the same path.
int zorvat_moderation_load(const char* folder) {
    g_count = 0;
    g_loaded = true;
    snprintf(g_path, sizeof g_path, "%s/moderation.ini", folder && *folder ? folder : ".");
    read_file();
    return 0;
}

// The whole file is replaced in one step, so a crash while saving leaves the earlier list.
int zorvat_moderation_save() {
    if (!g_loaded) return -1;
    std::string text = kHeader;
    // One pass per level groups the entries under their headings; a heading is written only once
    // an entry needs it.
    for (int level : {1, 2}) {
        bool any = false;
        for (int i = 0; i < g_count; ++i) {
            if (g_entries[i].level != level) continue;
            if (!any) text += level == 1 ? "\n[ignored]\n" : "\n[blocked]\n";
            any = true;
            text += std::string(g_entries[i].account) + " = " + g_entries[i].name + "\n";
        }
    }
    if (!launcher_output_replaceable(g_path, "[Moderation]")) return -1;
    return zorvat_atomic_file_store(g_path, text.data(), text.size()) ? 0 : -1;
}

int zorvat_moderation_level(const char* account) {
    if (!account || !*account) return 0;
    const Entry* entry = find(account);
    return entry ? entry->level : 0;
}

// True for blocked accounts as well, because level 2 includes what level 1 hides.
int zorvat_moderation_is_ignored(const char* account) {
    return zorvat_moderation_level(account) != 0;
}

int zorvat_moderation_is_blocked(const char* account) {
    return zorvat_moderation_level(account) == 2;
}

// Adds, changes or, with level 0, removes an entry. Callers pass 0, 1 or 2, the levels the rest of
// the code knows.
void zorvat_moderation_set(const char* account, const char* name, int level) {
    if (!account || !*account) return;
    if (Entry* entry = find(account)) {
        // The last entry moves into the freed slot: removing index 0 of 3 puts the old index 2
        // there. Indexes for zorvat_moderation_get therefore shift after a removal.
        if (level == 0) {
            *entry = g_entries[--g_count];
        } else {
            // An empty or null name keeps the earlier label.
            if (name && *name) copy_cut(entry->name, sizeof entry->name, name, strlen(name));
            entry->level = level;
        }
        zorvat_moderation_save();
        return;
    }
    if (level == 0 || g_count >= kModerationMaxEntries) return;
    Entry& entry = g_entries[g_count++];
    copy_cut(entry.account, sizeof entry.account, account, strlen(account));
    copy_cut(entry.name, sizeof entry.name, name ? name : "", name ? strlen(name) : 0);
    entry.level = level;
    zorvat_moderation_save();
}

int zorvat_moderation_count() {
    return g_count;
}

// Each output may be null, and strings are cut to their buffers. A bad index returns 0 and leaves
// the outputs untouched.
int zorvat_moderation_get(int index, char* account, size_t account_size, char* name, size_t name_size,
                          int* level) {
    if (index < 0 || index >= g_count) return 0;
    const Entry& entry = g_entries[index];
    if (account && account_size) copy_cut(account, account_size, entry.account, strlen(entry.account));
    if (name && name_size) copy_cut(name, name_size, entry.name, strlen(entry.name));
    if (level) *level = entry.level;
    return 1;
}

// The length returned leaves out the terminator, so a call with a null buffer tells how much to
// allocate: that length plus 1.
size_t zorvat_moderation_blocked_list(char* buffer, size_t size) {
    if (buffer && size) buffer[0] = 0;
    size_t total = 0, written = 0;
    bool stopped = false;
    for (int i = 0; i < g_count; ++i) {
        if (g_entries[i].level != 2) continue;
        size_t separator = total ? 1 : 0;
        size_t length = strlen(g_entries[i].account);
        if (buffer && size && !stopped) {
            // Ids go in whole or not at all. For "ab" and "cde" with size 5, "ab" fits, but the
            // next needs 2 + 1 + 3 + 1 = 7, so the buffer holds "ab" and 6 is returned.
            if (written + separator + length + 1 <= size) {
                if (separator) buffer[written++] = ';';
                memcpy(buffer + written, g_entries[i].account, length);
                written += length;
                buffer[written] = 0;
            } else {
                // Stays set, so a shorter id further on cannot slip in after one that was left
                // out.
                stopped = true;
            }
        }
        total += separator + length;
    }
    return total;
}
