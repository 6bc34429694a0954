/*
 * Turns lines of "key = value" text into a game description for the launcher, with callbacks that
 * answer from scripted values and log what they were asked. apply() passes each line to set(),
 * which finds a setter in keys(); the setter stores the answer in the FakePort and hooks up the
 * callback that reads it. point() then publishes the finished lists, and install() sets what lives
 * in the model instead of the description. Callbacks reach their port through the user pointer or,
 * lacking one, through g_port, so the port must stay in place while the description is used.
 */
#include "tests/support/fake_port.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "launcher/model/launcher_model/media.h"
#include "util/file.h"

namespace test {

namespace {

// The callbacks without a user word reach the one port of the test through this.
FakePort* g_port = nullptr;

// Removes the carriage return as well, so text with CRLF line ends reads the same as text with
// plain ones. Text of nothing but blanks becomes empty.
std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Splits at '|' and trims the parts. Empty text gives no columns at all, so callers either test
// for that or resize the result before they index it.
std::vector<std::string> columns(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, '|'))
        parts.push_back(trim(part));
    // getline reports no last field after a closing '|', so it is added by hand: "1 |" gives "1"
    // and "", not just "1".
    if (!text.empty() && text.back() == '|') parts.push_back("");
    return parts;
}

// Base 0 lets strtol pick the base from the prefix: "12" is 12, "0x10" is 16 and "010" is 8. Empty
// text and anything left over after the digits throw, so a typing slip in a test's text stops it
// at once.
int number(const std::string& value) {
    char* end = nullptr;
    long parsed = strtol(value.c_str(), &end, 0);
    if (value.empty() || *end) throw std::invalid_argument("not a number: " + value);
    return static_cast<int>(parsed);
}

// Two digits make one byte, so "0a" at the start puts 10 into bytes[0]. The length is checked
// first, because the loop reads exactly 32 pairs.
std::array<uint8_t, 32> digest(const std::string& hex) {
    std::array<uint8_t, 32> bytes{};
    if (hex.size() != 64) throw std::invalid_argument("a SHA-256 has 64 digits: " + hex);
    for (size_t i = 0; i < 32; ++i)
        bytes[i] = static_cast<uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    return bytes;
}

std::string text_or_null(const char* text) {
    return text ? text : "(null)";
}

// An empty unknown_name means "not recognised": the answer is 0, and the name buffer still
// receives a terminated empty string.
int identify_unknown(void* user, const uint8_t*, size_t size, char* name, int capacity) {
    FakePort& port = *static_cast<FakePort*>(user);
    port.log.add("identify_unknown", std::to_string(size) + "|" + std::to_string(capacity));
    snprintf(name, static_cast<size_t>(capacity), "%s", port.unknown_name.c_str());
    return !port.unknown_name.empty();
}

// Answers accept_answer for a path and 0 for null. The reason is written only when a real path is
// turned down; a null path, or a call while no port exists, leaves the buffer as it was.
int image_accepted(const char* path, char* reason, int capacity) {
    if (!g_port) return 0;
    g_port->log.add("image_accepted", text_or_null(path));
    if (path && !g_port->accept_answer && reason && capacity > 0)
        snprintf(reason, static_cast<size_t>(capacity), "%s", g_port->refusal_reason.c_str());
    return path ? g_port->accept_answer : 0;
}

// Reads the real file at the path unless a load_error is scripted. On success the caller owns the
// buffer and has to hand it back through free_image, which matches the malloc here.
int load_image(void* user, const char* path, void** data, size_t* size, char* error, int error_size) {
    FakePort& port = *static_cast<FakePort*>(user);
    port.log.add("load_image", text_or_null(path));
    if (!port.load_error.empty()) {
        snprintf(error, static_cast<size_t>(error_size), "%s", port.load_error.c_str());
        return 0;
    }
    // A file that cannot be read also answers 0, but leaves the error buffer untouched; the
    // scripted error is the one case that writes there.
    std::optional<std::vector<uint8_t>> bytes = file_read_all(path);
    if (!bytes) return 0;
    *data = malloc(bytes->size() + 1);
    memcpy(*data, bytes->data(), bytes->size());
    *size = bytes->size();
    // Goes up here and down in free_image, so it is back at its starting value once every loaded
    // image has been released.
    ++port.loads_outstanding;
    return 1;
}

// A null pointer is logged but not counted, since no load handed it out; free() accepts null.
void free_image(void* user, void* data) {
    FakePort& port = *static_cast<FakePort*>(user);
    port.log.add("free_image", "");
    if (data) --port.loads_outstanding;
    free(data);
}

void store_setup(void* user, const char* image, const char* bios) {
    static_cast<FakePort*>(user)->log.add("store_setup", text_or_null(image) + "|" + text_or_null(bios));
}

// The discs come first in the log entry and the BIOS last: discs "a" and "b" with BIOS "c" are
// logged as "a|b|c". With no discs the entry is the BIOS alone.
void store_disc_setup(void* user, const char* const* discs, int count, const char* bios) {
    std::string arguments;
    for (int i = 0; i < count; ++i)
        arguments += text_or_null(discs[i]) + "|";
    static_cast<FakePort*>(user)->log.add("store_disc_setup", arguments + text_or_null(bios));
}

// The preparation's answer: the input itself, another path, or a failure with its message.
int prepare_answer(FakePort& port, const char* input, char* output, int output_size, char* message,
                   int message_size) {
    // rfind with position 0 can match only at the start, which makes it a prefix test. "fail:no
    // space" therefore writes "no space" as the message, skipping the five characters of "fail:".
    if (port.prepare_output.rfind("fail:", 0) == 0) {
        snprintf(message, static_cast<size_t>(message_size), "%s", port.prepare_output.c_str() + 5);
        return 0;
    }
    // With "other", an input "game.bin" comes back as "game.bin.prepared". Any other value that is
    // not a failure returns the input path unchanged.
    snprintf(output, static_cast<size_t>(output_size), "%s%s", input,
             port.prepare_output == "other" ? ".prepared" : "");
    return 1;
}

// This form and the two after it log under different names, so the log shows which of them the
// launcher chose. All three end in prepare_answer, so prepare_output has the same meaning for
// each.
int prepare_plain(const char* input, char* output, int output_size, char* message, int message_size) {
    g_port->log.add("prepare_plain", input);
    return prepare_answer(*g_port, input, output, output_size, message, message_size);
}

// Reports one step for each fraction in prepare_steps, labelled "Step 1", "Step 2" and so on, and
// looks at no reply, so it runs through to the answer. The short sleep leaves a gap in which
// another thread can see the step before the next one replaces it.
int prepare_progress(const char* input, char* output, int output_size, char* message, int message_size,
                     ZorvatLauncherCPrepProgress progress, void* job) {
    g_port->log.add("prepare_progress", input);
    int step = 0;
    for (float fraction : g_port->prepare_steps) {
        progress(job, fraction, ("Step " + std::to_string(++step)).c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return prepare_answer(*g_port, input, output, output_size, message, message_size);
}

// Unlike the progress form, this one can be stopped: a zero from report ends it at once with 0,
// without a message or an output path.
int prepare_report(const char* input, char* output, int output_size, char* message, int message_size,
                   ZorvatLauncherCPrepReport report, void* job) {
    g_port->log.add("prepare_report", input);
    int step = 0;
    for (float fraction : g_port->prepare_steps) {
        if (!report(job, fraction, ("Step " + std::to_string(++step)).c_str())) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // After the steps it holds at fraction 1.0 until release is set, and keeps calling report so
    // that a stop is still noticed while it waits. The cap of 5000 rounds with at least 1 ms each
    // lets it finish after some five seconds or more if release is never set. A release set
    // beforehand skips the wait.
    for (int waited = 0; waited < 5000 && !g_port->release; ++waited) {
        if (!report(job, 1.0f, g_port->prepare_wait_label.c_str())) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return prepare_answer(*g_port, input, output, output_size, message, message_size);
}

// Succeeds without using the message buffer, and adds ".built" to the input it is given. After a
// preparation with "other", an input of "game.bin.prepared" would become
// "game.bin.prepared.built".
int rebuild(const char* input, char* output, int output_size, char*, int,
            ZorvatLauncherCPrepProgress progress, void* job) {
    g_port->log.add("rebuild", input);
    progress(job, 0.5f, "Compiling");
    snprintf(output, static_cast<size_t>(output_size), "%s.built", input);
    return 1;
}

int source_count(void* user) {
    return static_cast<int>(static_cast<FakePort*>(user)->sources.size());
}

// Hands out a copy of the entry. An index outside the list answers 0 and leaves the caller's entry
// alone.
int source_get(void* user, int index, ZorvatLauncherCRomSource* entry) {
    FakePort& port = *static_cast<FakePort*>(user);
    if (index < 0 || index >= static_cast<int>(port.sources.size())) return 0;
    *entry = port.sources[static_cast<size_t>(index)];
    return 1;
}

// The attempt is logged before it is judged, so refused calls show up too. A zero
// set_source_answer refuses and changes nothing; the text for it is fetched separately through
// source_error.
int source_set(void* user, int index, const char* path) {
    FakePort& port = *static_cast<FakePort*>(user);
    port.log.add("source_set", std::to_string(index) + "|" + text_or_null(path));
    if (!port.set_source_answer || index < 0 || index >= static_cast<int>(port.sources.size())) return 0;
    ZorvatLauncherCRomSource& entry = port.sources[static_cast<size_t>(index)];
    // The stored entry is changed, so the next source_get returns the new path and state.
    snprintf(entry.path, sizeof entry.path, "%s", path);
    entry.state = 1;
    return 1;
}

// The pointer leads into the port's own string and holds until that string is changed.
const char* source_error(void* user) {
    return static_cast<FakePort*>(user)->source_error.c_str();
}

// "ok" answers 1; "fail:TEXT" writes TEXT (when there is room) and answers 0.
int answer_with(const std::string& answer, char* text, int capacity) {
    // Whatever does not start with "fail:" counts as success, empty text included, and a success
    // leaves the text buffer as it was.
    if (answer.rfind("fail:", 0) != 0) return 1;
    if (text && capacity > 0) snprintf(text, static_cast<size_t>(capacity), "%s", answer.c_str() + 5);
    return 0;
}

// The scripted answer replaces the whole status, but only when a BIOS path is given. For a null or
// empty path just usable is set, and the other fields keep what the caller put there. The call
// itself answers 1 in both cases.
int bios_check(void* user, const char* bios, const char* image, ZorvatLauncherCBiosStatus* status) {
    FakePort& port = *static_cast<FakePort*>(user);
    port.log.add("bios_check", text_or_null(bios) + "|" + text_or_null(image));
    if (bios && bios[0])
        *status = port.bios_answer;
    else
        status->usable = 1;
    return 1;
}

// The job pointer belongs to the progress callback and says nothing about the port, so the port is
// found through g_port. One report at one half is sent before the scripted answer, also when that
// answer is a failure.
int bios_prepare(const char* bios, char* message, int message_size, ZorvatLauncherCPrepProgress progress,
                 void* job) {
    g_port->log.add("bios_prepare", text_or_null(bios));
    progress(job, 0.5f, "Compiling the BIOS");
    return answer_with(g_port->bios_prepare_answer, message, message_size);
}

int system_file_count(void* user) {
    return static_cast<int>(static_cast<FakePort*>(user)->system_files.size());
}

// Copies the stored entry, so a path, note or present mark changed by system_file_set is seen at
// the next call.
int system_file_get(void* user, int index, ZorvatLauncherCSystemFile* entry) {
    FakePort& port = *static_cast<FakePort*>(user);
    if (index < 0 || index >= static_cast<int>(port.system_files.size())) return 0;
    *entry = port.system_files[static_cast<size_t>(index)];
    return 1;
}

// Stores the path and marks the file present, or leaves the refusal's text in the entry's note.
int system_file_set(void* user, const char* id, const char* path) {
    FakePort& port = *static_cast<FakePort*>(user);
    port.log.add("system_file_set", text_or_null(id) + "|" + text_or_null(path));
    for (ZorvatLauncherCSystemFile& entry : port.system_files) {
        // Entries are matched by the text of their id, and the first match decides. An id that
        // matches none ends in 0 with no note written.
        if (strcmp(entry.id, id) != 0) continue;
        // On a refusal the entry keeps its path and present mark; only its note changes.
        if (!answer_with(port.system_file_answer, entry.note, sizeof entry.note)) return 0;
        snprintf(entry.path, sizeof entry.path, "%s", path);
        entry.present = 1;
        return 1;
    }
    return 0;
}

// A success writes into the port's media_key_path, the same buffer that install() gives to the
// model, so the model has the new path without a further call. A refusal keeps the old path.
int media_key_check(const char* path, char* error, int capacity) {
    g_port->log.add("media_key_check", text_or_null(path));
    if (!answer_with(g_port->media_key_answer, error, capacity)) return 0;
    snprintf(g_port->media_key_path, sizeof g_port->media_key_path, "%s", path);
    return 1;
}

// game.dlc_providers[2] points at dlc_installed, so the increment reaches the description by
// itself. A refusal leaves the count alone and puts its text into result.
int dlc_import(void* user, const char* path, char* result, int result_size) {
    FakePort& port = *static_cast<FakePort*>(user);
    port.log.add("dlc_import", text_or_null(path));
    const int ok = answer_with(port.dlc_answer, result, result_size);
    if (ok) ++port.dlc_installed; // read by the UI thread only after the job is done
    return ok;
}

// The log entry holds row, device, read-only flag and image: row 1 with device 2, flag 0 and image
// "a.bin" gives "1|2|0|a.bin". choice is read without a test, so it must not be null.
int peripheral_attach(void* user, int row, const ZorvatLauncherCPeripheralConfig* choice, char* error,
                      int capacity) {
    FakePort& port = *static_cast<FakePort*>(user);
    port.log.add("peripheral_attach", std::to_string(row) + "|" + std::to_string(choice->device) + "|" +
                                          std::to_string(choice->read_only) + "|" + choice->image);
    return answer_with(port.attach_answer, error, capacity);
}

int save_get_entry(void* user, int source, SaveImportEntry* entry) {
    FakePort& port = *static_cast<FakePort*>(user);
    port.log.add("save_get_entry", std::to_string(source));
    if (source < 0 || source >= static_cast<int>(port.save_sources.size())) return 0;
    FakePort::SaveSource& s = port.save_sources[static_cast<size_t>(source)];
    *entry = s.entry;
    // The pointer to the choices is taken at each call and not when the text is read, so it fits
    // the list as it stands now. It is good until that source's choices change. A source without
    // choices gives null and a count of 0.
    entry->choices = s.choices.empty() ? nullptr : s.choices.data();
    entry->choice_count = static_cast<int32_t>(s.choices.size());
    return 1;
}

// Both ways of importing share save_import_answer and differ in what they log: the number of the
// choice here, the path in save_import_file.
int save_import_choice(void* user, int source, int choice) {
    FakePort& port = *static_cast<FakePort*>(user);
    port.log.add("save_import_choice", std::to_string(source) + "|" + std::to_string(choice));
    return port.save_import_answer;
}

int save_import_file(void* user, int source, const char* path) {
    FakePort& port = *static_cast<FakePort*>(user);
    port.log.add("save_import_file", std::to_string(source) + "|" + text_or_null(path));
    return port.save_import_answer;
}

// Returns the stored text whatever the last import answered, so it means something only after a
// failure.
const char* save_import_error(void* user) {
    return static_cast<FakePort*>(user)->save_import_error.c_str();
}

// --- Cards and paks

// "PATH" answers 0 with the path; "fail:TEXT" answers 1 with TEXT as the reason (the host-card convention).
int host_answer(const std::string& answer, char* error, int capacity) {
    // answer_with gives 1 for success while these callbacks give 0, hence the swap. Nothing is
    // written on success; callbacks that return a path go through host_card_path.
    return answer_with(answer, error, capacity) ? 0 : 1;
}

// Reads "formatted | blocks": "1 | 1,2,5" sets formatted to 1 and marks used[1], used[2] and
// used[5]. Blocks that are not listed keep the caller's values, so the caller clears the record
// first. An empty answer or "fail" gives 0. Block numbers are used as indexes directly and must
// lie within the used array.
int card_inspect(const char* path, CardInspection* out) {
    g_port->log.add("card_inspect", text_or_null(path));
    std::vector<std::string> c = columns(g_port->card_inspect_answer);
    if (c.empty() || c[0] == "fail") return 0;
    c.resize(2);
    out->formatted = c[0].empty() ? 0 : number(c[0]);
    std::istringstream blocks(c[1]);
    for (std::string block; std::getline(blocks, block, ',');)
        if (!trim(block).empty()) out->used[number(trim(block))] = 1;
    return 1;
}

// Success and failure come from the host_card_select text alone; the path is logged but neither
// opened nor checked. host_card_create works the same way from its own text.
int host_card_select(void* user, int slot, const char* path, char* error, int capacity) {
    FakePort& port = *static_cast<FakePort*>(user);
    port.log.add("host_card_select", std::to_string(slot) + "|" + text_or_null(path));
    return host_answer(port.host_card_select, error, capacity);
}

int host_card_create(void* user, int slot, const char* path, char* error, int capacity) {
    FakePort& port = *static_cast<FakePort*>(user);
    port.log.add("host_card_create", std::to_string(slot) + "|" + text_or_null(path));
    return host_answer(port.host_card_create, error, capacity);
}

// Here 0 means success and 1 failure, the reverse of card_inspect. "1 | 15 | 3 | Ready" fills
// present 1, total 15, used 3 and the text "Ready"; columns left out become 0 or empty.
int host_card_inspect(void* user, int slot, const char* path, HostCardInfo* info) {
    FakePort& port = *static_cast<FakePort*>(user);
    port.log.add("host_card_inspect", std::to_string(slot) + "|" + text_or_null(path));
    std::vector<std::string> c = columns(port.host_card_inspect);
    if (c.empty() || c[0] == "fail") return 1;
    c.resize(4);
    info->present = c[0].empty() ? 0 : number(c[0]);
    info->total = c[1].empty() ? 0 : number(c[1]);
    info->used = c[2].empty() ? 0 : number(c[2]);
    snprintf(info->text, sizeof info->text, "%s", c[3].c_str());
    return 0;
}

// Writes the answer's path into `out`, or fails as the answer says.
int host_card_path(const std::string& answer, char* out, int out_size, char* error, int capacity) {
    // A failure is settled before anything is written, so the output path stays as it was. Any
    // other text is taken as the path itself.
    if (answer.rfind("fail:", 0) == 0) return host_answer(answer, error, capacity);
    snprintf(out, static_cast<size_t>(out_size), "%s", answer.c_str());
    return 0;
}

// No source is involved, so the slot alone is logged; the path comes back from the
// host_card_default text.
int host_card_default(void* user, int slot, char* path, int path_size, char* error, int capacity) {
    FakePort& port = *static_cast<FakePort*>(user);
    port.log.add("host_card_default", std::to_string(slot));
    return host_card_path(port.host_card_default, path, path_size, error, capacity);
}

// The source is logged and not copied or read. The path returned is the scripted one, whatever the
// source was.
int host_card_import(void* user, int slot, const char* source, char* path, int path_size, char* error,
                     int capacity) {
    FakePort& port = *static_cast<FakePort*>(user);
    port.log.add("host_card_import", std::to_string(slot) + "|" + text_or_null(source));
    return host_card_path(port.host_card_import, path, path_size, error, capacity);
}

// Seven columns in the order name, title, id, art, rom_refused, save_refused, message. Resizing
// fills in the missing ones, so "Name" alone is a success with that name, zeros and empty texts. A
// failure needs the first column to be exactly "fail".
int tpak_inspect(const char* rom, const char* save, TpakInfo* info) {
    g_port->log.add("tpak_inspect", text_or_null(rom) + "|" + text_or_null(save));
    std::vector<std::string> c = columns(g_port->tpak_inspect_answer);
    if (c.empty() || c[0] == "fail") return 0;
    c.resize(7);
    snprintf(info->name, sizeof info->name, "%s", c[0].c_str());
    snprintf(info->title, sizeof info->title, "%s", c[1].c_str());
    snprintf(info->id, sizeof info->id, "%s", c[2].c_str());
    info->art = c[3].empty() ? 0 : number(c[3]);
    info->rom_refused = c[4].empty() ? 0 : number(c[4]);
    info->save_refused = c[5].empty() ? 0 : number(c[5]);
    snprintf(info->message, sizeof info->message, "%s", c[6].c_str());
    return 1;
}

int tpak_entry(void* user, int index, char* name, int name_size, char* path, int path_size, int* found) {
    FakePort& port = *static_cast<FakePort*>(user);
    port.log.add("tpak_entry", std::to_string(index));
    // An index past the list answers 0, while a listed entry without a path answers 1 with *found
    // at 0. The caller can so tell the end of the catalogue from an entry whose file is not there.
    if (index < 0 || index >= static_cast<int>(port.tpak_entries.size())) return 0;
    const auto& [entry_name, entry_path] = port.tpak_entries[static_cast<size_t>(index)];
    snprintf(name, static_cast<size_t>(name_size), "%s", entry_name.c_str());
    snprintf(path, static_cast<size_t>(path_size), "%s", entry_path.c_str());
    *found = !entry_path.empty();
    return 1;
}

// The result carries no text. The caller asks tpak_last_error for it, which reads the same
// tpak_verify string, so the two cannot disagree.
int tpak_verify(void* user, int index, const char* path) {
    FakePort& port = *static_cast<FakePort*>(user);
    port.log.add("tpak_verify", std::to_string(index) + "|" + text_or_null(path));
    return port.tpak_verify.rfind("fail:", 0) != 0;
}

const char* tpak_last_error(void* user) {
    const std::string& answer = static_cast<FakePort*>(user)->tpak_verify;
    // "fail:bad dump" gives "bad dump", while a bare "fail:" or a success gives null instead of an
    // empty text.
    return answer.rfind("fail:", 0) == 0 && answer.size() > 5 ? answer.c_str() + 5 : nullptr;
}

// Operation 1 switches the microphone on and 2 switches it off; any other value just reads the
// state. port.mic lasts between calls, so a later read still shows the change, together with the
// scripted level and texts.
void mic_test(void* user, int operation, int choice, ZorvatLauncherCFixedControllerStatus* status) {
    FakePort& port = *static_cast<FakePort*>(user);
    port.log.add("mic_test", std::to_string(operation) + "|" + std::to_string(choice));
    if (operation == 1) port.mic.active = 1;
    if (operation == 2) port.mic.active = 0;
    *status = port.mic;
}

// The names go through keep(), so their characters outlive this call. The vector does not, so a
// caller that publishes its data() has to store the vector in the port first.
std::vector<const char*> names_of(FakePort& p, const std::string& list) {
    std::vector<const char*> names;
    std::istringstream in(list);
    for (std::string name; std::getline(in, name, ',');)
        names.push_back(p.keep(trim(name)));
    return names;
}

using Setter = std::function<void(FakePort&, const std::string&)>;

// The int settings a text may set, by the names of the settings record.
#define SETTING(field)                                                                                       \
    {                                                                                                        \
        "settings." #field, [](FakePort& p, const std::string& v) { p.settings.field = number(v); }          \
    }
// Works like SETTING but writes to the game description, and takes the key apart from the field
// because the two names often differ.
#define SWITCH(key, field)                                                                                   \
    {                                                                                                        \
        key, [](FakePort& p, const std::string& v) { p.game.field = number(v); }                             \
    }

// The table is built at the first call and shared from then on. Its setters capture nothing and
// are given the port as an argument, so one table serves any FakePort.
const std::map<std::string, Setter>& keys() {
    static const std::map<std::string, Setter> table = {
        {"mod_provider",
         [](FakePort& p, const std::string& v) {
             // The old provider and the pointer to it go first, so "none" or a rejected value
             // leaves the description with no provider and not with a pointer to a freed one. The
             // netplay, carts and card_service setters follow the same order.
             p.mods.reset();
             p.game.mod_provider = nullptr;
             if (v == "none") return;
             if (v != "fake port" && v != "fake full" && v != "fake refusing")
                 throw std::invalid_argument("mod_provider is none, fake port, fake full or fake refusing");
             p.mods = std::make_unique<FakeModProvider>();
             // "fake port" and "fake refusing" lose the slots listed here, while "fake full" keeps
             // its whole table.
             if (v != "fake full")
                 for (const char* slot : {"catalog_diagnostic_count", "catalog_diagnostic_get", "prepare",
                                          "revision", "feature_set_quick", "commit_async", "import_resource",
                                          "prepare_async", "preset_count", "preset_get", "preset_current",
                                          "preset_apply", "preset_store", "preset_delete"})
                     p.mods->clear_slot(slot);
             if (v == "fake refusing") {
                 p.mods->answers["commit"] = 0;
                 p.mods->error_text = "The fake provider refuses the commit.";
             }
             // The table lies inside the provider object that p.mods owns, so this pointer is good
             // until the next mod_provider line or the end of the port.
             p.game.mod_provider = &p.mods->table;
         }},
        {"netplay",
         [](FakePort& p, const std::string& v) {
             p.netplay.reset();
             p.game.netplay = nullptr;
             p.game.netplay_offered = 0;
             if (v == "none") return;
             auto fake = std::make_unique<FakeNetplay>();
             // The prefix test comes first, so substr(5) is never reached by text shorter than
             // "fake ". For "fake room" the script gets "room"; "fake all" runs no script and
             // keeps the table as it was made.
             if (v.rfind("fake ", 0) != 0 || (v != "fake all" && !fake->script(v.substr(5))))
                 throw std::invalid_argument("netplay is none or fake all, fake no-signin, fake signed-in or fake room");
             // The fake is handed over only after its script was accepted; a rejected one is
             // destroyed with the local pointer.
             p.netplay = std::move(fake);
             p.game.netplay = &p.netplay->table;
             p.game.netplay_offered = 1;
         }},
        {"carts",
         [](FakePort& p, const std::string& v) {
             p.carts.reset();
             p.game.cartridge_library = nullptr;
             if (v == "none") return;
             auto fake = std::make_unique<FakeRoomCartridges>();
             // Every "fake" name goes through script() here, with no name that skips it.
             if (v.rfind("fake ", 0) != 0 || !fake->script(v.substr(5)))
                 throw std::invalid_argument("carts is none, fake library, fake transfer-pak or fake no-get");
             p.carts = std::move(fake);
             p.game.cartridge_library = &p.carts->table;
         }},
        {"netplay_answer",
         [](FakePort& p, const std::string& v) {
             const size_t space = v.find(' ');
             // Lines are applied in order, so the netplay line has to come before this one and
             // before the lobby and chat lines; without a table to fill they throw.
             if (!p.netplay || space == std::string::npos)
                 throw std::invalid_argument("netplay_answer needs a fake netplay table and SLOT VALUE");
             // Splits at the first space: "SLOT 3" sets answers["SLOT"] to 3.
             p.netplay->answers[v.substr(0, space)] = number(v.substr(space + 1));
         }},
        {"netplay_lobby",
         [](FakePort& p, const std::string& v) {
             const std::vector<std::string> f = columns(v);
             // All six columns are required here, unlike in most lists below that fill gaps with
             // defaults. "7 | Room | 2 | 4 | 35 | DE" gives id "7", 2 of 4 players and a latency
             // of 35.
             if (!p.netplay || f.size() != 6)
                 throw std::invalid_argument("netplay_lobby is id | name | players | max | latency | country");
             NetplayLobbyRow row{};
             snprintf(row.id, sizeof row.id, "%s", f[0].c_str());
             snprintf(row.name, sizeof row.name, "%s", f[1].c_str());
             row.players = number(f[2]);
             row.max_players = number(f[3]);
             row.latency_ms = number(f[4]);
             snprintf(row.country, sizeof row.country, "%s", f[5].c_str());
             p.netplay->lobbies.push_back(row);
         }},
        {"netplay_chat",
         [](FakePort& p, const std::string& v) {
             const std::vector<std::string> f = columns(v);
             if (!p.netplay || f.size() != 2) throw std::invalid_argument("netplay_chat is sender | text");
             NetplayChatLine line{};
             snprintf(line.sender, sizeof line.sender, "%s", f[0].c_str());
             snprintf(line.text, sizeof line.text, "%s", f[1].c_str());
             // Taken before the line is added, so serials count from 1: with two lines already
             // there, the new one gets 3.
             line.serial = int32_t(p.netplay->server_chat.size() + 1);
             p.netplay->server_chat.push_back(line);
         }},
        {"system",
         [](FakePort& p, const std::string& v) {
             // The profile is chosen by the system's name; these are the names that pick each id.
             static const std::map<std::string, std::string> names = {
                 {"nes", "NINTENDO ENTERTAINMENT SYSTEM"},
                 {"psx", "PLAYSTATION"},
                 {"ps2", "PlayStation 2"},
                 {"snes", "SUPER NINTENDO"},
                 {"n64", "NINTENDO 64"},
                 {"genesis", "SEGA GENESIS"},
                 {"gb", "GAME BOY"},
                 {"gbc", "GAME BOY COLOR"},
                 {"gba", "GAME BOY ADVANCE"},
                 {"3do", "3DO"},
                 {"wii", "NINTENDO WII"},
                 {"gamecube", "NINTENDO GAMECUBE"},
                 {"saturn", "SEGA SATURN"},
                 {"dreamcast", "SEGA DREAMCAST"}};
             auto found = names.find(v);
             // The description holds bare pointers and v is gone after the setter, so texts are
             // stored through keep() first.
             p.game.system_id = p.keep(v);
             // A system that is not in the table is used as its own name: "abc" gives both the id
             // and the name "abc".
             p.game.system_name = p.keep(found == names.end() ? v : found->second);
         }},
        {"system_name", [](FakePort& p, const std::string& v) { p.game.system_name = p.keep(v); }},
        {"title", [](FakePort& p, const std::string& v) { p.game.title = p.keep(v); }},
        {"media_noun", [](FakePort& p, const std::string& v) { p.game.media_noun = p.keep(v); }},
        {"box_art", [](FakePort& p, const std::string& v) { p.game.box_art = p.keep(v); }},
        {"rom_cache_name", [](FakePort& p, const std::string& v) { p.game.rom_cfg_path = p.keep(v); }},
        {"keybinds_path", [](FakePort& p, const std::string& v) { p.game.keybinds_path = p.keep(v); }},
        {"identity_note", [](FakePort& p, const std::string& v) { p.game.identify_text = p.keep(v); }},
        {"rom_patch_cache_dir", [](FakePort& p, const std::string& v) { p.game.image_patch_1 = p.keep(v); }},
        {"rom_patch_expected_sha1",
         [](FakePort& p, const std::string& v) { p.game.image_patch_2 = p.keep(v); }},
        {"msu1_patch_path", [](FakePort& p, const std::string& v) { p.game.msu1_patch = p.keep(v); }},
        {"rom_patch_note", [](FakePort& p, const std::string& v) { p.game.rom_patch_note = p.keep(v); }},
        SWITCH("players", players),
        SWITCH("bindings_in_settings", bindings_in_settings),
        SWITCH("start_from_offered", start_from_offered),
        SWITCH("pad_modes_offered", pad_mode_offered),
        SWITCH("pad_mode_selectable", port_types_offered),
        SWITCH("fixed_pad_mode", default_port_type),
        SWITCH("mouse_input_offered", mouse_offered),
        SWITCH("mouse_port_offered", mouse_pair_offered),
        SWITCH("guncon_offered", gun_source_offered),
        SWITCH("analog_hold_offered", analog_hold_offered),
        SWITCH("player_tabs_hidden", player_tabs),
        SWITCH("port_mask", tab_port_mask),
        SWITCH("assist_count", shortcut_count),
        SWITCH("assist_keys_locked", shortcut_keys_fixed),
        SWITCH("assist_locked_mask", fixed_shortcut_mask),
        {"assist_select_row",
         [](FakePort& p, const std::string& v) { p.game.highlighted_shortcut = number(v) + 1; }},
        SWITCH("resume_mode", resume_mode),
        SWITCH("setup_wizard", setup_wizard_switch),
        SWITCH("rom_patch_offered", image_patch_offered),
        SWITCH("quick_mods_offered", quick_mods_offered),
        SWITCH("msu1_available", msu1_offered),
        // The settings panels' switches.
        SWITCH("integer_scale_offered", integer_scale_offered),
        SWITCH("scaling_filter_offered", sharp_fractional_offered),
        SWITCH("rewind_offered", rewind_offered),
        SWITCH("vsync_offered", vsync_offered),
        SWITCH("vrr_offered", vrr_offered),
        SWITCH("shader_offered", shader_offered),
        SWITCH("fmv_filter_offered", fmv_filter_offered),
        SWITCH("frame_blend_offered", frame_blend_offered),
        SWITCH("run_ahead_offered", run_ahead_offered),
        SWITCH("affine_filter_offered", affine_filter_offered),
        SWITCH("hdpack_offered", hdpack_offered),
        SWITCH("window_size_offered", window_size_offered),
        SWITCH("scanlines_offered", scanlines_offered),
        SWITCH("aspect_bits", aspect_bits),
        SWITCH("solar_offered", solar_offered),
        SWITCH("virtual_stylus_offered", virtual_stylus_offered),
        SWITCH("identity_offered", identity_offered),
        {"model_switch",
         [](FakePort& p, const std::string& v) {
             // These switches belong to the model, which does not exist yet, so their names are
             // collected here and carried out by install().
             static const std::set<std::string> names = {"supersampling_offered", "antialiasing_offered",
                                                         "skip_fmv_offered",      "spu_hq_offered",
                                                         "hide_linear_filter",    "hide_smooth_motion",
                                                         "aspect_experimental"};
             if (!names.count(v)) throw std::invalid_argument("model_switch: no such switch " + v);
             p.model_switches.push_back(v);
         }},
        {"expected_crc32",
         [](FakePort& p, const std::string& v) {
             // Read as hexadecimal with or without "0x", so "ff" is 255.
             p.game.expected_crc32 = static_cast<uint32_t>(std::stoul(v, nullptr, 16));
             // A separate mark is needed because 0 is itself a possible checksum.
             p.game.crc32_given = 1;
         }},
        {"expected_sha256", [](FakePort& p, const std::string& v) { p.sha256.push_back(digest(v)); }},
        {"expected_sha1", [](FakePort& p, const std::string& v) { p.sha1.push_back(p.keep(v)); }},
        {"known_dump",
         [](FakePort& p, const std::string& v) {
             std::vector<std::string> c = columns(v);
             c.resize(6);
             // An empty column becomes a null pointer and not an empty string, so a dump can leave
             // out its label, its note or any of its checksums.
             auto text = [&](const std::string& t) { return t.empty() ? nullptr : p.keep(t); };
             p.dumps.push_back({.label = text(c[0]),
                                .sha256 = text(c[1]),
                                .sha1 = text(c[2]),
                                .crc32 = text(c[3]),
                                .accepted = c[4].empty() ? 0 : number(c[4]),
                                .note = text(c[5])});
         }},
        {"identify_unknown",
         [](FakePort& p, const std::string& v) {
             // The callback is installed for an empty value too; it then answers that the image
             // was not recognised.
             p.unknown_name = v;
             p.game.identify_callback = identify_unknown;
             p.game.identify_context = &p;
         }},
        {"image_accepted",
         [](FakePort& p, const std::string& v) {
             p.accept_answer = number(v);
             p.game.image_adopt_callback = image_accepted;
         }},
        {"image_refusal", [](FakePort& p, const std::string& v) { p.refusal_reason = v; }},
        {"load_image",
         [](FakePort& p, const std::string& v) {
             // A value without "fail:" clears an earlier error, so load_image goes back to reading
             // the real file.
             p.load_error = v.rfind("fail:", 0) == 0 ? v.substr(5) : "";
             p.game.image_read = load_image;
             // The two are installed together because the buffer that load_image allocates has to
             // be released by the matching free().
             p.game.image_release = free_image;
             p.game.image_reader_context = &p;
         }},
        {"store_setup",
         [](FakePort& p, const std::string& v) {
             bool on = number(v) != 0;
             // One value switches both forms, the one for a single image and the one for a list of
             // discs; 0 takes both out again.
             p.game.sidecar_callback = on ? store_setup : nullptr;
             p.game.sidecar_pointer_2 = on ? store_disc_setup : nullptr;
             p.game.sidecar_pointer = &p;
         }},
        {"prepare",
         [](FakePort& p, const std::string& v) {
             // All three pointers are written each time, so at most one form is set and a later
             // line replaces an earlier one. A value that is none of the three words leaves no
             // preparation at all.
             p.game.image_preparation = v == "plain" ? prepare_plain : nullptr;
             p.game.preparation_2 = v == "progress" ? prepare_progress : nullptr;
             p.game.preparation_3 = v == "report" ? prepare_report : nullptr;
         }},
        {"prepare_output", [](FakePort& p, const std::string& v) { p.prepare_output = v; }},
        {"prepare_wait_label", [](FakePort& p, const std::string& v) { p.prepare_wait_label = v; }},
        {"prepare_steps",
         [](FakePort& p, const std::string& v) {
             // The line replaces the steps instead of adding to them: "0.25 | 0.5" leaves exactly
             // two. An empty value leaves none, so the preparation goes straight on.
             p.prepare_steps.clear();
             for (const std::string& step : columns(v))
                 p.prepare_steps.push_back(std::stof(step));
         }},
        SWITCH("host_prepares_image", preparation_switch_2),
        SWITCH("rebuild_after_prepare", preparation_switch_3),
        {"rebuild",
         [](FakePort& p, const std::string& v) { p.game.rebuild_callback = number(v) ? rebuild : nullptr; }},
        {"disc",
         [](FakePort& p, const std::string& v) {
             std::vector<std::string> c = columns(v);
             c.resize(3);
             // A missing number becomes 0 and a missing label null, but the path is a string in
             // any case, if need be an empty one.
             p.discs.push_back({.number = c[0].empty() ? 0 : number(c[0]),
                                .label = c[1].empty() ? nullptr : p.keep(c[1]),
                                .path = p.keep(c[2])});
         }},
        {"rom_source",
         [](FakePort& p, const std::string& v) {
             std::vector<std::string> c = columns(v);
             c.resize(5);
             ZorvatLauncherCRomSource entry{};
             snprintf(entry.label, sizeof entry.label, "%s", c[0].c_str());
             snprintf(entry.path, sizeof entry.path, "%s", c[1].c_str());
             entry.required = c[2].empty() ? 0 : number(c[2]);
             entry.primary = c[3].empty() ? 0 : number(c[3]);
             entry.state = c[4].empty() ? 0 : number(c[4]);
             p.sources.push_back(entry);
             // Writing the same table again for a second source does no harm. The callbacks look
             // into p.sources at each call, so the list may grow without being published by
             // point().
             p.source_provider = {.user_data = &p,
                                  .count = source_count,
                                  .get = source_get,
                                  .set = source_set,
                                  .error = source_error};
             p.game.rom_sources = &p.source_provider;
         }},
        SWITCH("bios_required", bios_required),
        {"bios_check",
         [](FakePort& p, const std::string& v) {
             std::vector<std::string> c = columns(v);
             c.resize(5);
             auto flag = [](const std::string& t) { return t.empty() ? 0 : number(t); };
             // The whole answer is cleared first, so columns left out do not keep values from an
             // earlier line. "1 | 0 | 1" gives usable and needs_build, with an empty message.
             p.bios_answer = {};
             p.bios_answer.usable = flag(c[0]);
             p.bios_answer.notice = flag(c[1]);
             p.bios_answer.needs_build = flag(c[2]);
             p.bios_answer.not_needed = flag(c[3]);
             snprintf(p.bios_answer.message, sizeof p.bios_answer.message, "%s", c[4].c_str());
             // Nothing is hooked up here, since the callback belongs to the model; the mark tells
             // install() to do it.
             p.bios_check_given = true;
         }},
        {"bios_prepare",
         [](FakePort& p, const std::string& v) {
             p.bios_prepare_answer = v;
             p.game.bios_prepare_callback = bios_prepare;
         }},
        {"system_file",
         [](FakePort& p, const std::string& v) {
             std::vector<std::string> c = columns(v);
             c.resize(5);
             ZorvatLauncherCSystemFile entry{};
             snprintf(entry.id, sizeof entry.id, "%s", c[0].c_str());
             snprintf(entry.label, sizeof entry.label, "%s", c[1].c_str());
             snprintf(entry.path, sizeof entry.path, "%s", c[2].c_str());
             entry.required = c[3].empty() ? 0 : number(c[3]);
             entry.present = c[4].empty() ? 0 : number(c[4]);
             p.system_files.push_back(entry);
             // The provider reads p.system_files at each call, so entries added by later lines are
             // found without a new pointer.
             p.system_file_provider = {
                 .user_data = &p, .count = system_file_count, .get = system_file_get, .set = system_file_set};
             p.game.system_files = &p.system_file_provider;
         }},
        {"system_file_set", [](FakePort& p, const std::string& v) { p.system_file_answer = v; }},
        {"media_key",
         [](FakePort& p, const std::string& v) {
             std::vector<std::string> c = columns(v);
             c.resize(2);
             // The mark alone makes install() set up the media key, so a line with an empty value
             // still counts: the key is then neither required nor present.
             p.media_key = true;
             p.media_key_required = !c[0].empty() && number(c[0]);
             p.media_key_present = !c[1].empty() && number(c[1]);
         }},
        {"media_key_check", [](FakePort& p, const std::string& v) { p.media_key_answer = v; }},
        {"dlc_import",
         [](FakePort& p, const std::string& v) {
             // An empty value stands for success, so a line can hook up the import without
             // spelling out an answer.
             p.dlc_answer = v.empty() ? "ok" : v;
             p.game.dlc_import[0] = reinterpret_cast<const void*>(dlc_import);
             p.game.dlc_import[1] = &p;
             p.game.dlc_providers[2] = &p.dlc_installed;
         }},
        {"dlc_patterns",
         [](FakePort& p, const std::string& v) {
             // Each line starts the list anew. Blank items are dropped, so "*.a,,*.b" leaves two
             // patterns.
             p.dlc_patterns.clear();
             std::istringstream list(v);
             for (std::string item; std::getline(list, item, ',');)
                 if (!trim(item).empty()) p.dlc_patterns.push_back(p.keep(trim(item)));
         }},
        {"dlc_file_type", [](FakePort& p, const std::string& v) { p.game.dlc_picker_pointer_2 = p.keep(v); }},
        {"dlc_path", [](FakePort& p, const std::string& v) { p.game.dlc_providers[0] = p.keep(v); }},
        {"dlc_summary", [](FakePort& p, const std::string& v) { p.game.dlc_providers[1] = p.keep(v); }},
        {"dlc_installed",
         [](FakePort& p, const std::string& v) {
             p.dlc_installed = static_cast<size_t>(number(v));
             // The description gets the address of the counter and not its value, so the later
             // increment in dlc_import shows through it.
             p.game.dlc_providers[2] = &p.dlc_installed;
         }},
        {"peripheral",
         [](FakePort& p, const std::string& v) {
             std::vector<std::string> c = columns(v);
             c.resize(6);
             // Each slot gets a device list of its own, because slot.devices points at the
             // elements. The list is therefore filled completely before that pointer is taken.
             std::vector<ZorvatLauncherCPeripheralDevice>& devices = p.peripheral_devices.emplace_back();
             std::istringstream names(c[1]);
             for (std::string name; std::getline(names, name, ',');) {
                 // A star at the end of a name marks a device that needs an image: "Pad,Disk*"
                 // gives Pad with needs_image 0 and Disk with 1. The star has to stand directly
                 // before the comma, as the blanks are trimmed only afterwards.
                 const bool image = !name.empty() && name.back() == '*';
                 if (image) name.pop_back();
                 devices.push_back({.label = p.keep(trim(name)), .needs_image = image ? 1 : 0});
             }
             ZorvatLauncherCPeripheralSlot slot{};
             slot.label = c[0].empty() ? nullptr : p.keep(c[0]);
             slot.devices = devices.empty() ? nullptr : devices.data();
             slot.device_count = static_cast<int32_t>(devices.size());
             slot.rom_device = c[2].empty() ? 0 : number(c[2]);
             slot.ready = c[3].empty() ? 0 : number(c[3]);
             slot.owner_port = c[4].empty() ? 0 : number(c[4]);
             snprintf(slot.hint, sizeof slot.hint, "%s", c[5].c_str());
             p.peripherals.push_back(slot);
             p.game.peripheral_attach = peripheral_attach;
         }},
        {"peripheral_attach", [](FakePort& p, const std::string& v) { p.attach_answer = v; }},
        {"save_import",
         [](FakePort& p, const std::string& v) {
             std::vector<std::string> c = columns(v);
             c.resize(3);
             // The source is added first and filled in place, so its choices end up in the port's
             // own list, where save_get_entry finds them.
             FakePort::SaveSource& s = p.save_sources.emplace_back();
             s.entry = {};
             s.entry.valid = 1;
             s.entry.state = c[0].empty() ? 0 : number(c[0]);
             snprintf(s.entry.source, sizeof s.entry.source, "%s", c[1].c_str());
             std::istringstream list(c[2]);
             // A choice is "id:label:enabled". "3:First:0,4:Second" gives choice 3 switched off
             // and choice 4 switched on, since a missing last part counts as 1. The id has no
             // default and throws when it is empty. Labels cannot hold ',' or ':' or '|'.
             for (std::string item; std::getline(list, item, ',');) {
                 std::vector<std::string> part;
                 std::istringstream fields(item);
                 for (std::string field; std::getline(fields, field, ':');)
                     part.push_back(trim(field));
                 part.resize(3);
                 SaveImportChoice choice{};
                 choice.id = number(part[0]);
                 snprintf(choice.label, sizeof choice.label, "%s", part[1].c_str());
                 choice.enabled = part[2].empty() ? 1 : number(part[2]);
                 s.choices.push_back(choice);
             }
             p.save_provider = {.user = &p,
                                .get_entry = save_get_entry,
                                .import_choice = save_import_choice,
                                .import_file = save_import_file,
                                .error = save_import_error};
             p.game.save_import = &p.save_provider;
         }},
        {"save_import_answer", [](FakePort& p, const std::string& v) { p.save_import_answer = number(v); }},
        {"save_import_error", [](FakePort& p, const std::string& v) { p.save_import_error = v; }},
        {"assist",
         [](FakePort& p, const std::string& v) {
             std::vector<std::string> c = columns(v);
             c.resize(3);
             // The three lists grow together, so the same index means the same shortcut in all of
             // them; point() publishes them under the one count of the labels.
             p.assist_labels.push_back(p.keep(c[0]));
             p.assist_keys.push_back(c[1].empty() ? 0 : number(c[1]));
             p.assist_pads.push_back(c[2].empty() ? 0 : number(c[2]));
         }},
        {"card_service",
         [](FakePort& p, const std::string& v) {
             p.card_service.reset();
             p.game.card_service = nullptr;
             if (v == "none") return;
             auto fake = std::make_unique<FakeCardService>();
             // As with netplay, the prefix test protects substr(5), and the script decides which
             // names are known.
             if (v.rfind("fake ", 0) != 0 || !fake->script(v.substr(5)))
                 throw std::invalid_argument("card_service is none or fake two-cards");
             p.card_service = std::move(fake);
             p.game.card_service = &p.card_service->table;
         }},
        {"open_card_manager", [](FakePort& p, const std::string& v) { p.open_card_manager = number(v) != 0; }},
        {"card_inspect",
         [](FakePort& p, const std::string& v) {
             p.card_inspect_answer = v;
             p.game.card_check = card_inspect;
         }},
        {"host_cards",
         [](FakePort& p, const std::string& v) {
             std::vector<std::string> c = columns(v);
             c.resize(3);
             // A plain search in the third column: "2 | 1 | create,inspect" sets those two
             // callbacks and leaves prepare_default and import null. select is set in any case.
             auto has = [&](const char* name) { return c[2].find(name) != std::string::npos; };
             // Two slots are made whatever the first column says, so the count given there must
             // not go above 2.
             p.host_card_slots = {
                 {.label = p.keep("Slot A"), .empty_text = p.keep("No card"), .file_type = p.keep("Card")},
                 {.label = p.keep("Slot B"), .empty_text = p.keep("No card"), .file_type = p.keep("Card")}};
             p.host_cards = {.slots = p.host_card_slots.data(),
                             .count = c[0].empty() ? 0 : number(c[0]),
                             .user = &p,
                             .select = host_card_select,
                             .create = has("create") ? host_card_create : nullptr,
                             .switch_offered = c[1].empty() ? 0 : number(c[1]),
                             .inspect = has("inspect") ? host_card_inspect : nullptr,
                             .prepare_default = has("default") ? host_card_default : nullptr,
                             .import = has("import") ? host_card_import : nullptr};
             p.game.host_cards = &p.host_cards;
         }},
        {"host_card_select", [](FakePort& p, const std::string& v) { p.host_card_select = v; }},
        {"host_card_create", [](FakePort& p, const std::string& v) { p.host_card_create = v; }},
        {"host_card_inspect", [](FakePort& p, const std::string& v) { p.host_card_inspect = v; }},
        {"host_card_default", [](FakePort& p, const std::string& v) { p.host_card_default = v; }},
        {"host_card_import", [](FakePort& p, const std::string& v) { p.host_card_import = v; }},
        SWITCH("card_slots", card_slots),
        SWITCH("tpak_offered", tpak_offered),
        SWITCH("pak_count", pak_count),
        {"tpak_inspect",
         [](FakePort& p, const std::string& v) {
             p.tpak_inspect_answer = v;
             p.tpak.inspect = tpak_inspect;
             // The lines for inspection, file checks and catalogue fill the same p.tpak and each
             // publishes it, so any one of them is enough and their order does not matter.
             p.game.pak_table = &p.tpak;
         }},
        {"tpak_file_checks",
         [](FakePort& p, const std::string& v) {
             p.tpak.file_checks = number(v);
             p.game.pak_table = &p.tpak;
         }},
        {"tpak_catalog",
         [](FakePort& p, const std::string& v) {
             std::vector<std::string> c = columns(v);
             c.resize(2);
             // A line without a second column stores an empty path, which tpak_entry reports as
             // not found.
             p.tpak_entries.emplace_back(c[0], c[1]);
             // Entries are fetched by index through tpak_entry, so only the count has to follow
             // the growing list.
             p.tpak_catalog.count = static_cast<int32_t>(p.tpak_entries.size());
             p.tpak_catalog.user = &p;
             p.tpak_catalog.entry = tpak_entry;
             p.tpak_catalog.verify = tpak_verify;
             p.tpak_catalog.last_error = tpak_last_error;
             p.tpak.catalog = &p.tpak_catalog;
             p.game.pak_table = &p.tpak;
         }},
        {"tpak_verify", [](FakePort& p, const std::string& v) { p.tpak_verify = v; }},
        {"tpak_enabled",
         [](FakePort& p, const std::string& v) {
             std::istringstream items(v);
             int port = 0;
             // Stops after four ports and leaves those not named as they were: "1,0,1" sets ports
             // 0 to 2 and does not touch port 3.
             for (std::string item; std::getline(items, item, ',') && port < 4; ++port)
                 p.settings.tpak_enabled[port] = number(trim(item));
         }},
        {"fixed_controller",
         [](FakePort& p, const std::string& v) {
             std::vector<std::string> c = columns(v);
             c.resize(5);
             auto text = [&](const std::string& t) { return t.empty() ? nullptr : p.keep(t); };
             p.fixed.port = c[0].empty() ? 0 : number(c[0]);
             p.fixed.name = text(c[1]);
             p.fixed.subtitle = text(c[2]);
             p.fixed.description = text(c[3]);
             p.fixed.art = text(c[4]);
             // This is the line that makes the controller visible. The other fixed_ lines only
             // fill p.fixed, and as its address is published, they may stand before or after this
             // one.
             p.game.fixed_controller = &p.fixed;
         }},
        {"fixed_choices",
         [](FakePort& p, const std::string& v) {
             // The vector is stored in the port before its data() is taken below. A second line
             // replaces it, which is why pointer and count are set again each time.
             p.fixed_choices = names_of(p, v);
             p.fixed.choice_label = p.keep("Microphone");
             p.fixed.choices = p.fixed_choices.data();
             p.fixed.choice_count = static_cast<int32_t>(p.fixed_choices.size());
             // Points at the port's own value, so a fixed_choice line counts whether it comes
             // before or after this one.
             p.fixed.choice = &p.fixed_choice;
         }},
        {"fixed_choice", [](FakePort& p, const std::string& v) { p.fixed_choice = number(v); }},
        {"fixed_boost",
         [](FakePort& p, const std::string& v) {
             p.fixed_boost = number(v);
             // The pointer is set by this line alone, so without it the controller has no boost
             // value to point at.
             p.fixed.mic_boost = &p.fixed_boost;
         }},
        {"fixed_buttons",
         [](FakePort& p, const std::string& v) {
             p.fixed_buttons = names_of(p, v);
             p.fixed.button_labels = p.fixed_buttons.data();
             p.fixed.button_count = static_cast<int32_t>(p.fixed_buttons.size());
         }},
        {"fixed_mic",
         [](FakePort& p, const std::string& v) {
             std::vector<std::string> c = columns(v);
             c.resize(4);
             // Cleared first, so columns left out fall back to zero and empty: "1 | 0.5" is active
             // at level 0.5 with no texts.
             p.mic = {};
             p.mic.active = c[0].empty() ? 0 : number(c[0]);
             p.mic.level = c[1].empty() ? 0 : std::stof(c[1]);
             snprintf(p.mic.message, sizeof p.mic.message, "%s", c[2].c_str());
             snprintf(p.mic.detail, sizeof p.mic.detail, "%s", c[3].c_str());
             // mic_test casts this pointer back to the port, so the two have to be set together.
             p.fixed.user_data = &p;
             p.fixed.mic_test = mic_test;
         }},
        SETTING(skip_launcher),
        SETTING(multitap),
        SETTING(window_scale),
        SETTING(audio_rate),
        SETTING(player_count),
        SETTING(image_patch_enabled),
        SETTING(input_source[0]),
    };
    return table;
}

#undef SETTING
#undef SWITCH

} // namespace

// Registers the port before the text is read. If several ports exist, the newest one answers the
// callbacks that have no user pointer.
FakePort::FakePort(const std::string& text) {
    g_port = this;
    apply(text);
}

FakePort::~FakePort() {
    // The test keeps an older port from clearing the entry of a newer one.
    if (g_port == this) g_port = nullptr;
}

// Gives the text the lifetime of the port. The pointers handed out before have to survive the next
// call, so texts_ must not move its strings as it grows: a short string may keep its characters
// inside the object itself.
const char* FakePort::keep(const std::string& text) {
    texts_.push_back(text);
    return texts_.back().c_str();
}

// Can be called again to add lines; the values already set stay, and list keys go on adding to
// their lists.
void FakePort::apply(const std::string& text) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line = trim(line);
        // A '#' starts a comment only at the beginning of a line; later in the line it is part of
        // the value.
        if (line.empty() || line[0] == '#') continue;
        // Splits at the first '=', so a value may contain more of them: "title = a = b" gives the
        // title "a = b".
        size_t equals = line.find('=');
        if (equals == std::string::npos) throw std::invalid_argument("no '=' in: " + line);
        set(trim(line.substr(0, equals)), trim(line.substr(equals + 1)));
    }
    // Comes after the last line, because adding to a vector can move its elements and leave
    // earlier pointers dangling. A further apply() takes the pointers afresh for the same reason.
    point();
}

void FakePort::set(const std::string& key, const std::string& value) {
    auto found = keys().find(key);
    // The table has priority; set_content is asked about keys the table lacks, and only a key that
    // both refuse throws.
    if (found == keys().end() && set_content(key, value)) return;
    if (found == keys().end()) throw std::invalid_argument("unknown key: " + key);
    found->second(*this, value);
}

// The lists reach the description only once they stop growing.
void FakePort::point() {
    // An entry is a std::array of 32 bytes, which lie one after another, so the list can be read
    // as rows of 32. As with the lists below, an empty one is published as null with a count of 0.
    game.sha256_digests = sha256.empty() ? nullptr : reinterpret_cast<const uint8_t(*)[32]>(sha256.data());
    game.sha256_count = sha256.size();
    game.sha1_texts = sha1.empty() ? nullptr : sha1.data();
    game.sha1_count = sha1.size();
    game.known_dumps = dumps.empty() ? nullptr : dumps.data();
    game.known_dump_count = static_cast<int32_t>(dumps.size());
    game.discs = discs.empty() ? nullptr : discs.data();
    game.disc_count = static_cast<int32_t>(discs.size());
    game.dlc_picker_pointer = dlc_patterns.empty() ? nullptr : dlc_patterns.data();
    game.dlc_picker_count = static_cast<int32_t>(dlc_patterns.size());
    game.peripherals = peripherals.empty() ? nullptr : peripherals.data();
    game.peripheral_count = static_cast<int32_t>(peripherals.size());
    // Without assist lines nothing is written, which leaves a count set by assist_count in place.
    // With them, the number of labels replaces it.
    if (!assist_labels.empty()) {
        game.shortcut_labels = assist_labels.data();
        game.shortcut_count = static_cast<int32_t>(assist_labels.size());
        game.shortcut_default_keys = assist_keys.data();
        game.shortcut_default_pads = assist_pads.data();
    }
}

void FakePort::install(LauncherModel* model) const {
    // The callbacks log and count in the port, so the model needs a pointer that allows writing
    // although install() itself is const.
    auto* port = const_cast<FakePort*>(this);
    model->peripheral_user = port;
    if (media_key) {
        // The model gets the port's own buffer and its size, not a copy, so the port has to
        // outlive the model's use of it.
        model->media_key_path = media_key_path;
        model->media_key_path_size = sizeof media_key_path;
        model->media_key_check = media_key_check;
        model->media_key_required = media_key_required;
        model->media_key_present = media_key_present;
    }
    for (const std::string& name : model_switches) {
        // The last branch takes any name that is not compared above it, so a new switch needs a
        // branch here as well as a name in the set that the model_switch setter checks.
        uint8_t* field = name == "supersampling_offered"  ? &model->supersampling_offered
                         : name == "antialiasing_offered" ? &model->antialiasing_offered
                         : name == "skip_fmv_offered"     ? &model->skip_fmv_offered
                         : name == "spu_hq_offered"       ? &model->spu_hq_offered
                         : name == "hide_linear_filter"   ? &model->hide_linear_filter
                         : name == "hide_smooth_motion"   ? &model->hide_smooth_motion
                                                          : &model->aspect_experimental;
        *field = 1;
    }
    if (bios_check_given) {
        model->bios_check = bios_check;
        model->bios_check_user = port;
        // Comes last because the callback and its user pointer have to be in the model before the
        // status is worked out again.
        launcher_model_refresh_bios_status(model);
    }
}

} // namespace test
