// The scripted custom-content importer and music provider of FakePort: every member logs its call and
// answers from the port's lists; "fail:TEXT" answers make `error` say TEXT afterwards.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "tests/support/fake_port.h"

namespace test {

namespace {

using Content = FakePort::Content;

// Text of nothing but blanks gives an empty string. Carriage returns are cut too, so a value from
// a file with CRLF line ends reads the same.
std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Returns exactly `count` parts, which lets callers index them unchecked: "a||c" with a count of 4
// gives "a", "", "c", "". Further columns are dropped, and since "|" has no escape a value cannot
// contain one.
std::vector<std::string> columns(const std::string& text, size_t count) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, '|'))
        parts.push_back(trim(part));
    parts.resize(count);
    return parts;
}

// Base 0 takes the prefix into account: "0x10" is 16 and "010" is 8. An empty column counts as 0,
// while "12x" throws, so a typing error in a script does not pass as a number.
int number(const std::string& value) {
    if (value.empty()) return 0;
    char* end = nullptr;
    long parsed = strtol(value.c_str(), &end, 0);
    if (*end) throw std::invalid_argument("not a number: " + value);
    return static_cast<int>(parsed);
}

// Takes the array by reference to learn its size. Longer text is cut to N - 1 characters and
// always ends in a null.
template <size_t N>
void put(char (&out)[N], const std::string& text) {
    snprintf(out, N, "%s", text.c_str());
}

FakePort& port_of(void* user) {
    return *static_cast<FakePort*>(user);
}

// The scripted answer of one member: 1, or 0 with its text kept for `error`.
int answer(FakePort& port, const char* member) {
    // Keys are member names without the "content_" prefix, as set_content stores them. A member
    // with no scripted answer succeeds. "fail:disk full" returns 0 and leaves "disk full" for
    // `error`; text that does not begin with "fail:" is a success.
    auto found = port.content.answers.find(member);
    const std::string said = found == port.content.answers.end() ? "ok" : found->second;
    if (said.rfind("fail:", 0) != 0) return 1;
    // Stays until the next failure replaces it; a later success does not clear it.
    port.content.error = said.substr(5);
    return 0;
}

int type_count(void* user) {
    FakePort& port = port_of(user);
    port.log.add("content_type_count", "");
    return static_cast<int>(port.content.types.size());
}

int type_get(void* user, int index, ZorvatLauncherCCustomContentType* type) {
    FakePort& port = port_of(user);
    port.log.add("content_type_get", std::to_string(index));
    // An index out of range returns 0 and leaves the caller's struct as it was. The other getters
    // by index do likewise.
    if (index < 0 || index >= static_cast<int>(port.content.types.size())) return 0;
    *type = port.content.types[static_cast<size_t>(index)];
    return 1;
}

// Unlike the type calls, reading entries adds nothing to the log.
int entry_count(void* user) {
    return static_cast<int>(port_of(user).content.entries.size());
}

int entry_get(void* user, int index, ZorvatLauncherCCustomContentEntry* entry) {
    FakePort& port = port_of(user);
    if (index < 0 || index >= static_cast<int>(port.content.entries.size())) return 0;
    *entry = port.content.entries[static_cast<size_t>(index)];
    return 1;
}

int import(void* user, const char* type_id, const char* path, const char* image, const char* name) {
    FakePort& port = port_of(user);
    // All four strings must be non-null, since they are joined without a check.
    port.log.add("content_import", std::string(type_id) + "|" + path + "|" + image + "|" + name);
    return answer(port, "import");
}

// Plays the scripted statuses in order and then repeats the last: with A, B and C queued, five
// calls give A, B, C, C, C. A caller that polls on therefore keeps seeing the final state.
int status(void* user, ZorvatLauncherCCustomContentStatus* out) {
    FakePort& port = port_of(user);
    Content& c = port.content;
    port.log.add("content_status", "");
    if (c.statuses.empty()) return 1; // idle, as zeroed
    *out = c.statuses.front();
    // A copy, because the pop below destroys the front element.
    const std::string failure = c.status_errors.empty() ? "" : c.status_errors.front();
    if (c.statuses.size() > 1) {
        c.statuses.pop_front();
        if (!c.status_errors.empty()) c.status_errors.pop_front();
    }
    // A failing status has already filled `out` and used up its turn.
    if (failure.rfind("fail:", 0) != 0) return 1;
    c.error = failure.substr(5);
    return 0;
}

int open_folder(void* user, const char* entry_id) {
    FakePort& port = port_of(user);
    port.log.add("content_open_folder", entry_id ? entry_id : "(null)");
    return answer(port, "open_folder");
}

const char* error(void* user) {
    FakePort& port = port_of(user);
    // A bare "fail:" makes a member return 0 and yet gives null here. Otherwise the pointer leads
    // into the port's own string and holds until that string changes.
    return port.content.error.empty() ? nullptr : port.content.error.c_str();
}

int review_count(void* user) {
    FakePort& port = port_of(user);
    port.log.add("content_review_count", "");
    return static_cast<int>(port.content.details.size());
}

int review_get(void* user, int index, ZorvatLauncherCCustomContentDetail* detail) {
    FakePort& port = port_of(user);
    port.log.add("content_review_get", std::to_string(index));
    if (index < 0 || index >= static_cast<int>(port.content.details.size())) return 0;
    *detail = port.content.details[static_cast<size_t>(index)];
    // The struct has been filled by now, so a caller that ignores the 0 sees the id "(fail)".
    return strcmp(detail->id, "(fail)") != 0; // a scripted detail the importer cannot give
}

int option_get(void* user, const char* detail_id, int index, ZorvatLauncherCCustomContentOption* option) {
    FakePort& port = port_of(user);
    int seen = 0;
    // The index counts only the options of this detail, as `seen` advances on a matching id alone.
    // With options a/x, b/y, a/z, index 1 of "a" is z.
    for (const auto& [id, choice] : port.content.options)
        if (id == detail_id && seen++ == index) {
            *option = choice;
            return 1;
        }
    return 0;
}

int submit(void* user, const ZorvatLauncherCCustomContentAnswer* answers, int count) {
    FakePort& port = port_of(user);
    std::string text = std::to_string(count);
    for (int i = 0; i < count; ++i)
        text += std::string("|") + answers[i].id + "=" + answers[i].value + ":" + answers[i].path;
    // Logged before the verdict, so refused answers show up too. Two answers read
    // "2|id=value:path|id=value:path".
    port.log.add("content_submit", text);
    const int ok = answer(port, "submit");
    // Kept only on success; a refused submit leaves the previously accepted answers in place.
    if (ok) port.content.submitted.assign(answers, answers + count);
    return ok;
}

int cancel(void* user) {
    FakePort& port = port_of(user);
    port.log.add("content_cancel", "");
    return answer(port, "cancel");
}

bool remove(void* user, const ZorvatLauncherCCustomContentEntry* entry) {
    FakePort& port = port_of(user);
    port.log.add("content_remove", entry->id);
    // The entry stays in the port's list; only the call and its verdict are simulated.
    return answer(port, "remove") != 0;
}

int result_path(void* user, char* buffer, int capacity) {
    FakePort& port = port_of(user);
    port.log.add("content_result_path", std::to_string(capacity));
    // Cuts the path to the caller's capacity, including the null. The return is 1 even for an
    // empty path.
    snprintf(buffer, static_cast<size_t>(capacity), "%s", port.content.result_path.c_str());
    return 1;
}

int music_count(void* user) {
    return static_cast<int>(port_of(user).content.music_choices.size());
}

int music_get(void* user, int index, ZorvatLauncherCMusicChoice* choice) {
    FakePort& port = port_of(user);
    if (index < 0 || index >= static_cast<int>(port.content.music_choices.size())) return 0;
    *choice = port.content.music_choices[static_cast<size_t>(index)];
    return 1;
}

const char* music_current(void* user) {
    return port_of(user).content.music_current.c_str();
}

int music_select(void* user, const char* id) {
    FakePort& port = port_of(user);
    port.log.add("music_select", id ? id : "(null)");
    // Null clears the choice. The id is not compared with the listed choices, so an unknown one is
    // taken as well.
    port.content.music_current = id ? id : "";
    return 1;
}

void switch_on(FakePort& p) {
    ZorvatLauncherCCustomContentImporter& t = p.content.table;
    const char* description = t.description;
    // Assigning a fresh table resets the fields that are not named here, hence the saved
    // description. It also brings back members that "content_drop" took away, so a drop has to
    // come after the "importer" key.
    t = {.user_data = &p,
         .description = description,
         .type_count = type_count,
         .type_get = type_get,
         .entry_count = entry_count,
         .entry_get = entry_get,
         .import = import,
         .status = status,
         .open_folder = open_folder,
         .error = error,
         .review_count = review_count,
         .review_get = review_get,
         .option_get = option_get,
         .submit = submit,
         .cancel = cancel,
         .remove = remove,
         .result_path = result_path};
    // Points into the port itself, which must stay at its address while the game uses the table.
    p.game.content_importer = &t;
}

// Sets fields one by one, so the note and type ids already scripted survive repeated calls.
void switch_music_on(FakePort& p) {
    ZorvatLauncherCMusicProvider& m = p.content.music;
    m.user_data = &p;
    m.count = music_count;
    m.get = music_get;
    m.current = music_current;
    m.select = music_select;
    p.game.music = &m;
}

} // namespace

void FakePort::Content::push(int32_t state, int32_t progress, const std::string& title,
                             const std::string& detail) {
    ZorvatLauncherCCustomContentStatus s{};
    s.state = state;
    s.progress = progress;
    put(s.title, title);
    put(s.detail, detail);
    statuses.push_back(s);
    // Every status gets an error slot, empty for success, because `status` reads and pops the two
    // lists together.
    status_errors.push_back("");
}

// Adds one scripted line to the port. False means that the key is not one of those handled here; a
// malformed number or an unknown member to drop throws instead.
bool FakePort::set_content(const std::string& key, const std::string& value) {
    Content& c = content;
    if (key == "importer") {
        if (number(value))
            switch_on(*this);
        else
            game.content_importer = nullptr;
    } else if (key == "content_description") {
        // The table holds a bare pointer, so it must not point into `value`, which belongs to the
        // caller.
        c.table.description = keep(value);
    } else if (key == "content_type") {
        std::vector<std::string> v = columns(value, 7);
        ZorvatLauncherCCustomContentType t{};
        put(t.id, v[0]);
        put(t.label, v[1]);
        put(t.patterns, v[2]);
        put(t.file_type, v[3]);
        t.folder = number(v[4]);
        t.no_path = number(v[5]);
        put(t.description, v[6]);
        c.types.push_back(t);
    } else if (key == "content_entry") {
        std::vector<std::string> v = columns(value, 10);
        ZorvatLauncherCCustomContentEntry e{};
        put(e.id, v[0]);
        put(e.label, v[1]);
        put(e.tag, v[2]);
        put(e.description, v[3]);
        put(e.status, v[4]);
        e.status_error = number(v[5]);
        put(e.warning, v[6]);
        put(e.warning_details, v[7]);
        e.removable = number(v[8]);
        put(e.path, v[9]);
        c.entries.push_back(e);
    } else if (key == "content_status") {
        if (value.rfind("fail:", 0) == 0) {
            c.push(0);
            // Replaces the empty slot that the push just added, which ties the failure to this
            // status.
            c.status_errors.back() = value;
        } else {
            std::vector<std::string> v = columns(value, 4);
            // An empty progress column means -1, not the 0 that `number` would give: "2||Copying"
            // is state 2, progress -1, title "Copying" and no detail.
            c.push(number(v[0]), v[1].empty() ? -1 : number(v[1]), v[2], v[3]);
        }
    } else if (key == "content_detail") {
        std::vector<std::string> v = columns(value, 9);
        ZorvatLauncherCCustomContentDetail d{};
        put(d.id, v[0]);
        put(d.label, v[1]);
        d.kind = number(v[2]);
        put(d.value, v[3]);
        put(d.path, v[4]);
        // Taken from the script and not counted, so it has to match the "content_option" lines
        // given for this detail.
        d.option_count = number(v[5]);
        put(d.patterns, v[6]);
        put(d.file_type, v[7]);
        put(d.description, v[8]);
        c.details.push_back(d);
    } else if (key == "content_option") {
        std::vector<std::string> v = columns(value, 3);
        ZorvatLauncherCCustomContentOption o{};
        put(o.value, v[1]);
        put(o.label, v[2]);
        // The first column is the id of the detail that the option belongs to.
        c.options.emplace_back(v[0], o);
    } else if (key == "content_import" || key == "content_submit" || key == "content_cancel" ||
               key == "content_open_folder" || key == "content_remove") {
        // Cuts the eight characters of "content_", so "content_open_folder" is stored as
        // "open_folder". A repeated key replaces the earlier answer.
        c.answers[key.substr(8)] = value;
    } else if (key == "content_result_path") {
        c.result_path = value;
    } else if (key == "content_drop") {
        // A null member stands for an importer that does not offer that call.
        ZorvatLauncherCCustomContentImporter& t = c.table;
        if (value == "review_get")
            t.review_get = nullptr;
        else if (value == "option_get")
            t.option_get = nullptr;
        else if (value == "open_folder")
            t.open_folder = nullptr;
        else if (value == "remove")
            t.remove = nullptr;
        else if (value == "type_get")
            t.type_get = nullptr;
        else if (value == "result_path")
            t.result_path = nullptr;
        else
            throw std::invalid_argument("no such importer member: " + value);
    } else if (key == "music") {
        std::vector<std::string> v = columns(value, 2);
        ZorvatLauncherCMusicChoice choice{};
        put(choice.id, v[0]);
        put(choice.label, v[1]);
        c.music_choices.push_back(choice);
        // A single choice is enough to install the provider. "music_current" and "music_note" only
        // store their value and do not install it.
        switch_music_on(*this);
    } else if (key == "music_types") {
        std::vector<std::string> v = columns(value, 2);
        // An empty column becomes null, not an empty string.
        c.music.pack_type_id = v[0].empty() ? nullptr : keep(v[0]);
        c.music.folder_type_id = v[1].empty() ? nullptr : keep(v[1]);
        switch_music_on(*this);
    } else if (key == "music_current") {
        c.music_current = value;
    } else if (key == "music_note") {
        c.music.note = keep(value);
    } else {
        return false;
    }
    return true;
}

} // namespace test
