/*
 * Plays the services that a launcher UI reaches through tables of function pointers: mods,
 * netplay, room cartridges, save import, URL opening and memory cards. The functions in a table
 * find their fake, note the call in its log and answer from the lists, maps and scripted values a
 * test has put there; clear_slot takes single functions away. The log and the list of URLs are
 * locked, while the lists and maps a test sets are not. The URL opener and the card service hang
 * on globals, so one of each can serve at a time.
 */
#include "tests/support/ui_fakes.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "launcher/window/imgui_compat.h"
#include "util/text.h"

namespace test {

// --- Call log

void FakeCallLog::add(const char* slot, std::string arguments) {
    // The lock covers the whole push, which may move the vector's storage. The thread id lets a
    // test tell which thread made the call.
    std::lock_guard hold(lock_);
    calls_.push_back({slot, std::move(arguments), std::this_thread::get_id()});
}

// Hands out a copy made under the lock, so a test can walk it while other threads go on logging.
// slots and arguments_of build on it for the same reason and take no lock themselves.
std::vector<FakeCall> FakeCallLog::calls() const {
    std::lock_guard hold(lock_);
    return calls_;
}

std::vector<std::string> FakeCallLog::slots() const {
    std::vector<std::string> names;
    for (const FakeCall& call : calls())
        names.push_back(call.slot);
    return names;
}

// Keeps the order of the calls and repeated ones; a slot that was never called gives an empty
// list.
std::vector<std::string> FakeCallLog::arguments_of(const std::string& slot) const {
    std::vector<std::string> found;
    for (const FakeCall& call : calls())
        if (call.slot == slot) found.push_back(call.arguments);
    return found;
}

int FakeCallLog::count(const std::string& slot) const {
    return int(arguments_of(slot).size());
}

void FakeCallLog::clear() {
    std::lock_guard hold(lock_);
    calls_.clear();
}

namespace {

// Makes a null text loggable and comparable, as std::string cannot be built from null.
std::string s(const char* text) {
    return text ? text : "(null)";
}

// The bar goes in only once there is text before it, so empty parts at the front vanish: {"", "a"}
// gives "a", while {"a", "", "b"} gives "a||b".
std::string join(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : "|") + part;
    return text;
}

// --- Mod provider slots

FakeModProvider& P(void* user) {
    return *static_cast<FakeModProvider*>(user);
}

// Logs under the name of the enclosing function, so each function here must bear the name of the
// slot it fills; otherwise the log and the keys of `answers` would not match the table. It expects
// the fake in a local named p.
#define LOG(...) p.log.add(__func__, join({__VA_ARGS__}))

int package_count(void* user) {
    FakeModProvider& p = P(user);
    LOG();
    // Without packages the scripted answer serves, and that is 1 when nothing is scripted: a test
    // that wants no packages has to script 0.
    return p.packages.empty() ? p.answer("package_count") : int(p.packages.size());
}
int package_get(void* user, int index, ZorvatLauncherCModPackage* out) {
    FakeModProvider& p = P(user);
    LOG(std::to_string(index));
    if (p.packages.empty()) return p.answer("package_get");
    // A scripted 0 makes the call fail for a good index too. `out` is written on success alone.
    if (index < 0 || size_t(index) >= p.packages.size() || !p.answer("package_get")) return 0;
    *out = p.packages[size_t(index)];
    return 1;
}
// The record is left as it came even when the answer is success, so the caller sees what it had
// put there itself. choice_get does the same.
int option_get(void* user, const char* package, int index, ZorvatLauncherCModOption*) {
    FakeModProvider& p = P(user);
    LOG(s(package), std::to_string(index));
    return p.answer("option_get");
}
int choice_get(void* user, const char* package, const char* option, int index, ZorvatLauncherCModChoice*) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(option), std::to_string(index));
    return p.answer("choice_get");
}
int version_count(void* user, const char* package) {
    FakeModProvider& p = P(user);
    LOG(s(package));
    // A package with a list answers by that list, and an empty list gives 0; other packages take
    // the scripted answer.
    const auto listed = p.versions.find(s(package));
    return listed == p.versions.end() ? p.answer("version_count") : int(listed->second.size());
}
int version_get(void* user, const char* package, int index, ZorvatLauncherCModVersion* out) {
    FakeModProvider& p = P(user);
    LOG(s(package), std::to_string(index));
    const auto listed = p.versions.find(s(package));
    if (listed == p.versions.end()) return p.answer("version_get");
    // For a listed package the index alone decides, and a scripted "version_get" is not asked.
    if (index < 0 || size_t(index) >= listed->second.size()) return 0;
    *out = listed->second[size_t(index)];
    return 1;
}
// Like remove, enable, select, set_option and commit below, this only logs and answers: the fake's
// lists stay as they were, whatever the answer.
int install(void* user, const char* archive) {
    FakeModProvider& p = P(user);
    LOG(s(archive));
    return p.answer("install");
}
// Within this namespace the name hides the C library's remove, so the constructor's assignment
// takes this function.
int remove(void* user, const char* package, const char* version) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(version));
    return p.answer("remove");
}
int enable(void* user, const char* package, int on) {
    FakeModProvider& p = P(user);
    LOG(s(package), std::to_string(on));
    return p.answer("enable");
}
int select(void* user, const char* package, const char* version) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(version));
    return p.answer("select");
}
int set_option(void* user, const char* package, const char* option, const char* value) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(option), s(value));
    return p.answer("set_option");
}
int commit(void* user, const char* image) {
    FakeModProvider& p = P(user);
    LOG(s(image));
    return p.answer("commit");
}
const char* error(void* user) {
    FakeModProvider& p = P(user);
    LOG();
    // The pointer is into error_text, so it lasts until the test next changes that text.
    return p.error_text.c_str();
}
int feature_count(void* user) {
    FakeModProvider& p = P(user);
    LOG();
    // Unlike package_count, this has no scripted fallback: an empty list is 0 features.
    return int(p.features.size());
}
int feature_get(void* user, int index, ZorvatLauncherCModFeature* out) {
    FakeModProvider& p = P(user);
    LOG(std::to_string(index));
    // The index is tested first, so a scripted refusal matters only for features that exist.
    if (index < 0 || size_t(index) >= p.features.size() || !p.answer("feature_get")) return 0;
    *out = p.features[size_t(index)];
    return 1;
}
int feature_option_get(void* user, const char* package, const char* feature, int index,
                       ZorvatLauncherCModOption* out) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(feature), std::to_string(index));
    // Options are found by the feature's id alone, so features of the same id in two packages
    // share one list.
    const auto listed = p.options.find(s(feature));
    if (listed == p.options.end()) return p.answer("feature_option_get");
    if (index < 0 || size_t(index) >= listed->second.size()) return 0;
    *out = listed->second[size_t(index)];
    return 1;
}
int feature_choice_get(void* user, const char* package, const char* feature, const char* option, int index,
                       ZorvatLauncherCModChoice* out) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(feature), s(option), std::to_string(index));
    // Choices are found by the option's id alone; package and feature are logged but do not take
    // part.
    const auto listed = p.choices.find(s(option));
    if (listed == p.choices.end()) return p.answer("feature_choice_get");
    if (index < 0 || size_t(index) >= listed->second.size()) return 0;
    *out = listed->second[size_t(index)];
    return 1;
}
// An answer scripted as a list ("feature_enable#3" = 0) refuses the third call of that slot only.
int counted_answer(FakeModProvider& p, const char* slot) {
    // Calls count from 1 and the number is raised before the lookup, so "#1" means the first call.
    // Calls without an entry of their own take the slot's plain answer.
    const int call = ++p.calls[slot];
    const auto once = p.answers.find(std::string(slot) + "#" + std::to_string(call));
    return once != p.answers.end() ? once->second : p.answer(slot);
}
int feature_enable(void* user, const char* package, const char* feature, int on) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(feature), std::to_string(on));
    const int answer = counted_answer(p, "feature_enable");
    // With `live` set, an accepted change shows at the next feature_get. A refused one, or one on
    // a fake that is not live, leaves the features alone.
    if (answer && p.live)
        for (ZorvatLauncherCModFeature& f : p.features)
            if (s(package) == f.package_id && s(feature) == f.feature_id) f.enabled = on;
    return answer;
}
int feature_set_option(void* user, const char* package, const char* feature, const char* option,
                       const char* value) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(feature), s(option), s(value));
    const int answer = counted_answer(p, "feature_set_option");
    // Looking the list up with [] creates an empty one for a feature that had none. From then on
    // feature_option_get goes by that list and answers 0, where it gave the scripted answer
    // before. A long value is cut to the record's size.
    if (answer && p.live)
        for (ZorvatLauncherCModOption& o : p.options[s(feature)])
            if (s(option) == o.option_id) snprintf(o.value, sizeof o.value, "%s", s(value).c_str());
    return answer;
}
int diagnostic_count(void* user, const char* package, const char* feature) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(feature));
    // A feature without a list reports the scripted number, 1 by default. To give it no
    // diagnostics, list it with an empty vector or script 0.
    const auto listed = p.diagnostics.find(s(feature));
    return listed == p.diagnostics.end() ? p.answer("diagnostic_count") : int(listed->second.size());
}
int diagnostic_get(void* user, const char* package, const char* feature, int index,
                   ZorvatLauncherCModDiagnostic* out) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(feature), std::to_string(index));
    const auto listed = p.diagnostics.find(s(feature));
    // The scripted success does not fill the record, so a test that looks at the content has to
    // provide a list.
    if (listed == p.diagnostics.end()) return p.answer("diagnostic_get");
    if (index < 0 || size_t(index) >= listed->second.size()) return 0;
    *out = listed->second[size_t(index)];
    return 1;
}
int commit_netplay(void* user, const char* image) {
    FakeModProvider& p = P(user);
    LOG(s(image));
    return p.answer("commit_netplay");
}
int feature_resource_count(void* user, const char* package, const char* feature) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(feature));
    // Listed by feature id, like options and diagnostics; the package is only logged.
    const auto listed = p.resources.find(s(feature));
    return listed == p.resources.end() ? p.answer("feature_resource_count") : int(listed->second.size());
}
int feature_resource_get(void* user, const char* package, const char* feature, int index,
                         ZorvatLauncherCModResource* out) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(feature), std::to_string(index));
    const auto listed = p.resources.find(s(feature));
    if (listed == p.resources.end()) return p.answer("feature_resource_get");
    if (index < 0 || size_t(index) >= listed->second.size()) return 0;
    *out = listed->second[size_t(index)];
    return 1;
}
int feature_resource_set_path(void* user, const char* package, const char* feature, const char* resource,
                              const char* path) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(feature), s(resource), s(path));
    // Plain answers only: calls are not counted here, so a key such as
    // "feature_resource_set_path#2" has no effect.
    const int answer = p.answer("feature_resource_set_path");
    if (answer && p.live)
        for (ZorvatLauncherCModResource& r : p.resources[s(feature)])
            if (s(resource) == r.id) {
                snprintf(r.path, sizeof r.path, "%s", s(path).c_str());
                // A path with at least one character marks the resource as verified, whether or
                // not such a file exists; an empty or null one takes the mark away.
                r.verified = path && path[0];
            }
    return answer;
}
int catalog_diagnostic_count(void* user) {
    FakeModProvider& p = P(user);
    LOG();
    // No list stands behind the catalog's diagnostics: the count is what is scripted, 1 by
    // default, and catalog_diagnostic_get leaves its record unfilled.
    return p.answer("catalog_diagnostic_count");
}
int catalog_diagnostic_get(void* user, int index, ZorvatLauncherCModDiagnostic*) {
    FakeModProvider& p = P(user);
    LOG(std::to_string(index));
    return p.answer("catalog_diagnostic_get");
}
int prepare(void* user, const char* image) {
    FakeModProvider& p = P(user);
    LOG(s(image));
    return p.answer("prepare");
}
uint64_t revision(void* user) {
    FakeModProvider& p = P(user);
    LOG();
    // The fake does not raise this number itself, not even for a live change, so a test that wants
    // a new revision noticed has to set it.
    return p.revision_value;
}
int feature_set_quick(void* user, const char* package, const char* feature, int show) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(feature), std::to_string(show));
    return p.answer("feature_set_quick");
}
int commit_async(void* user, const char* image, ZorvatLauncherCModProgress progress, void* context) {
    FakeModProvider& p = P(user);
    LOG(s(image));
    // All the work happens within the call and on the caller's thread. Progress comes once, and a
    // 0 from it cancels: the function returns 0 without asking for the scripted answer.
    if (progress && !progress(context, 0.5f, "Committing")) return 0;
    return p.answer("commit_async");
}
int import_resource(void* user, const char* package, const char* feature, const char* resource,
                    const char* source, const char* image, ZorvatLauncherCModReport report, void* context,
                    char* error_out, size_t error_size) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(feature), s(resource), s(source), s(image));
    // Nothing the report does can stop the import, unlike the progress of commit_async.
    if (report) report(context, 0.5f, "Importing");
    int answer = p.answer("import_resource");
    // The error text is written on a refusal alone and cut to the buffer; on success the buffer
    // stays as the caller left it.
    if (!answer && error_out && error_size) snprintf(error_out, error_size, "%s", p.error_text.c_str());
    return answer;
}
int prepare_async(void* user, const char* image, ZorvatLauncherCModProgress progress, void* context) {
    FakeModProvider& p = P(user);
    LOG(s(image));
    if (progress && !progress(context, -1.0f, "Preparing")) return 0;
    return p.answer("prepare_async");
}
int preset_count(void* user) {
    FakeModProvider& p = P(user);
    LOG();
    return int(p.presets.size());
}
int preset_get(void* user, int index, ZorvatLauncherCModPreset* out) {
    FakeModProvider& p = P(user);
    LOG(std::to_string(index));
    if (index < 0 || size_t(index) >= p.presets.size()) return 0;
    *out = p.presets[size_t(index)];
    return 1;
}
const char* preset_current(void* user, const ZorvatLauncherCSettings*) {
    FakeModProvider& p = P(user);
    LOG();
    // A current_preset that is set wins, and an empty one means that no preset is current, which
    // is null. Unset, the first preset counts as current, or null when there are none.
    if (p.current_preset) return p.current_preset->empty() ? nullptr : p.current_preset->c_str();
    return p.presets.empty() ? nullptr : p.presets[0].preset_id;
}
int preset_apply(void* user, const char* preset, ZorvatLauncherCSettings*) {
    FakeModProvider& p = P(user);
    LOG(s(preset));
    // The settings stay untouched, so a test sees only that the call was made and how the caller
    // treats the answer.
    return p.answer("preset_apply");
}
int preset_store(void* user, const char* preset, const char* name, const ZorvatLauncherCSettings* settings) {
    FakeModProvider& p = P(user);
    // Notes whether settings came along, not what they held.
    LOG(s(preset), s(name), settings ? "settings" : "(null)");
    return p.answer("preset_store");
}
int preset_delete(void* user, const char* preset) {
    FakeModProvider& p = P(user);
    LOG(s(preset));
    return p.answer("preset_delete");
}

#undef LOG

// Word offsets by name, for switching slots off.
#define WORD(name)                                                                                           \
    { #name, offsetof(ZorvatLauncherCModProvider, name), sizeof(ZorvatLauncherCModProvider::name) }
// Where one member of the provider's table lies. The size is kept beside the offset because the
// table holds switches as well as pointers.
struct Word {
    const char* name;
    size_t offset, size;
};
// Holds a row for each slot the constructor fills, and for the switches conceal_features and
// prepare_supported, which it does not set. A new slot needs a row here, or clear_slot will not
// know its name, and the number in the constructor's assertion has to follow.
const Word kProviderWords[] = {
    WORD(package_count),
    WORD(package_get),
    WORD(option_get),
    WORD(choice_get),
    WORD(version_count),
    WORD(version_get),
    WORD(install),
    WORD(remove),
    WORD(enable),
    WORD(select),
    WORD(set_option),
    WORD(commit),
    WORD(error),
    WORD(feature_count),
    WORD(feature_get),
    WORD(feature_option_get),
    WORD(feature_choice_get),
    WORD(feature_enable),
    WORD(feature_set_option),
    WORD(diagnostic_count),
    WORD(diagnostic_get),
    WORD(archive_extension),
    WORD(archive_label),
    WORD(commit_netplay),
    WORD(feature_resource_count),
    WORD(feature_resource_get),
    WORD(feature_resource_set_path),
    WORD(catalog_diagnostic_count),
    WORD(catalog_diagnostic_get),
    WORD(conceal_features),
    WORD(prepare_supported),
    WORD(prepare),
    WORD(revision),
    WORD(feature_set_quick),
    WORD(commit_async),
    WORD(import_resource),
    WORD(prepare_async),
    WORD(preset_count),
    WORD(preset_get),
    WORD(preset_current),
    WORD(preset_apply),
    WORD(preset_store),
    WORD(preset_delete),
};
#undef WORD

} // namespace

// Fills the table with the functions above. `user` holds this object's address, so the fake must
// stay where it was built: a copy's table would still call the original.
FakeModProvider::FakeModProvider() {
    ZorvatLauncherCModProvider& t = table;
    t.user = this;
    t.package_count = package_count;
    t.package_get = package_get;
    t.option_get = option_get;
    t.choice_get = choice_get;
    t.version_count = version_count;
    t.version_get = version_get;
    t.install = install;
    t.remove = remove;
    t.enable = enable;
    t.select = select;
    t.set_option = set_option;
    t.commit = commit;
    t.error = error;
    t.feature_count = feature_count;
    t.feature_get = feature_get;
    t.feature_option_get = feature_option_get;
    t.feature_choice_get = feature_choice_get;
    t.feature_enable = feature_enable;
    t.feature_set_option = feature_set_option;
    t.diagnostic_count = diagnostic_count;
    t.diagnostic_get = diagnostic_get;
    t.archive_extension = ".nesmod";
    t.archive_label = "Mod package";
    t.commit_netplay = commit_netplay;
    t.feature_resource_count = feature_resource_count;
    t.feature_resource_get = feature_resource_get;
    t.feature_resource_set_path = feature_resource_set_path;
    t.catalog_diagnostic_count = catalog_diagnostic_count;
    t.catalog_diagnostic_get = catalog_diagnostic_get;
    t.prepare = prepare;
    t.revision = revision;
    t.feature_set_quick = feature_set_quick;
    t.commit_async = commit_async;
    t.import_resource = import_resource;
    t.prepare_async = prepare_async;
    t.preset_count = preset_count;
    t.preset_get = preset_get;
    t.preset_current = preset_current;
    t.preset_apply = preset_apply;
    t.preset_store = preset_store;
    t.preset_delete = preset_delete;
    static_assert(sizeof kProviderWords / sizeof kProviderWords[0] == 43); // the two switches share one word
}

// An unscripted slot succeeds, so a test need name only the refusals. FakeNetplay::answer has the
// opposite default.
int FakeModProvider::answer(const char* slot) const {
    auto found = answers.find(slot);
    return found == answers.end() ? 1 : found->second;
}

bool FakeModProvider::clear_slot(const std::string& name) {
    for (const Word& word : kProviderWords)
        if (name == word.name) {
            // Zero bytes make a null function, a null text or a switch that is off, so one memset
            // of the member's size serves all kinds. An unknown name leaves the table alone and
            // returns false.
            memset(reinterpret_cast<char*>(&table) + word.offset, 0, word.size);
            return true;
        }
    return false;
}

// --- Netplay

namespace {

FakeNetplay& N(void* user) {
    return *static_cast<FakeNetplay*>(user);
}

// A non-null value for slots that need only be present. It takes and returns nothing, so it serves
// a test for null and is not meant to be called through a slot of another type.
void present_only() {}

std::string n(int value) {
    return std::to_string(value);
}

// Notes a record that came in with a byte set, and fills it from the list when the index is in it.
template <typename Row>
int fill(FakeNetplay& f, const char* slot, int index, Row* out, const std::vector<Row>& rows) {
    // The bytes are inspected before the row is copied over them, and for an index outside the
    // list too. The caller therefore has to zero the whole record, padding included. A record
    // counts once, however many of its bytes are set.
    f.log.add(slot, n(index));
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(out);
    for (size_t i = 0; i < sizeof *out; ++i)
        if (bytes[i]) {
            ++f.dirty_records;
            break;
        }
    // A refused index leaves `out` as it came.
    if (index < 0 || size_t(index) >= rows.size() || f.failing(slot, index)) return 0;
    *out = rows[size_t(index)];
    return 1;
}

// snprintf always ends the text within `size`: "Player" into 4 bytes gives "Pla". Without a buffer
// nothing is written.
void copy_out(const std::string& text, char* out, int size) {
    if (out && size > 0) snprintf(out, size_t(size), "%s", text.c_str());
}

// The slots that the script "no-signin" empties together.
constexpr const char* kSignInSlots[] = {"signin_available", "begin_signin",        "signin_state",
                                        "signed_in_name",   "signed_in_handle",    "signin_message",
                                        "sign_out",         "display_name_refused"};

} // namespace

// clang-format off
#define NP_INT0(name) t.name = [](void* u) { N(u).log.add(#name, ""); return N(u).answer(#name); };
// Each macro sets one slot to a lambda without captures, because only such a lambda converts to a
// plain function pointer; the fake is reached through the user argument instead. #name makes the
// slot's own name the key for the log, `answers` and `texts`.
#define NP_VOID0(name) t.name = [](void* u) { N(u).log.add(#name, ""); };
#define NP_INT1(name) t.name = [](void* u, int v) { N(u).log.add(#name, n(v)); return N(u).answer(#name); };
#define NP_VOID1(name) t.name = [](void* u, int v) { N(u).log.add(#name, n(v)); };
#define NP_TEXT0(name) t.name = [](void* u) { N(u).log.add(#name, ""); return N(u).text(#name); };
#define NP_SEND(name) t.name = [](void* u, const char* v) { N(u).log.add(#name, s(v)); return N(u).answer(#name); };
// Row has to be the element type of the list, since fill takes the record and the list by one type
// parameter.
#define NP_GET(name, rows, Row) \
    t.name = [](void* u, int i, Row* out) { return fill(N(u), #name, i, out, N(u).rows); };
// A scripted number wins over the list's size, so a test can announce more rows than the matching
// get will hand out.
#define NP_COUNT(name, rows) \
    t.name = [](void* u) { N(u).log.add(#name, ""); return N(u).count(#name, N(u).rows.size()); };
// clang-format on

FakeNetplay::FakeNetplay() {
    ZorvatLauncherCNetplayCallbacks& t = table;
    // Treats the table as an array of pointers and gives each word but the first a non-null value.
    // This has to run before the assignments below, which it would overwrite.
    void** words = reinterpret_cast<void**>(&t);
    for (size_t i = 1; i < sizeof t / sizeof(void*); ++i)
        words[i] = reinterpret_cast<void*>(&present_only);
    t.user_data = this;
    // An unscripted slot answers 0, so defaults that differ from it have to be entered here. A
    // test may change them at any time, as they are looked up at each call.
    answers["take_match"] = 1;
    answers["get_input_delay"] = 3;
    answers["get_rollback"] = 1;
    answers["get_prediction"] = 10;
    answers["room_max_players"] = 0;
    answers["set_room_players"] = -1;
    texts["local_name"] = "Player";
    texts["get_lobby_url"] = "";

    NP_TEXT0(get_lobby_url)
    t.set_lobby_url = [](void* u, const char* url) {
        N(u).log.add("set_lobby_url", s(url));
        // get_lobby_url returns this text from now on. A pointer it gave out earlier may not
        // survive the assignment.
        N(u).texts["get_lobby_url"] = s(url);
    };
    NP_VOID0(connect)
    NP_INT0(is_connected)
    NP_VOID0(poll)
    t.set_player_name = [](void* u, const char* name) {
        N(u).log.add("set_player_name", s(name));
        // Kept under a key of its own: local_name goes on answering its own text, so setting a
        // name does not change it.
        N(u).texts["player_name"] = s(name);
    };
    NP_TEXT0(local_name)
    NP_VOID0(request_lobby_list)
    NP_COUNT(lobby_count, lobbies)
    NP_GET(lobby_get, lobbies, NetplayLobbyRow)
    t.local_address = [](void* u, char* out, int size) {
        FakeNetplay& f = N(u);
        f.log.add("local_address", n(size));
        copy_out(f.local_address_text, out, size);
        // Here the text decides the result. public_address answers what is scripted instead, which
        // is 0 by default even with a text set.
        return f.local_address_text.empty() ? 0 : 1;
    };
    t.public_address = [](void* u, char* out, int size) {
        FakeNetplay& f = N(u);
        f.log.add("public_address", n(size));
        copy_out(f.texts["public_address"], out, size);
        return f.answer("public_address");
    };
    t.create_lobby = [](void* u, const char* name, const char* endpoint, const char* password,
                        ZorvatLauncherCSettings*, int lan_only, int players) {
        // The password is not logged: the log stands for what a port could write down.
        N(u).log.add("create_lobby", s(name) + "|" + s(endpoint) + "|" +
                                         (password && *password ? "set" : "") + "|" + n(lan_only) + "|" +
                                         n(players));
        return N(u).answer("create_lobby");
    };
    t.join_lobby = [](void* u, const char* id, const char* password, const char* bind) {
        N(u).log.add("join_lobby", s(id) + "|" + s(password) + "|" + s(bind));
        return N(u).answer("join_lobby");
    };
    NP_VOID1(leave_lobby)
    NP_INT0(in_lobby)
    NP_INT0(is_host)
    NP_COUNT(member_count, members)
    NP_GET(member_get, members, NetplayMemberRow)
    t.host_move_member = [](void* u, int from, int to) {
        N(u).log.add("host_move_member", n(from) + "|" + n(to));
        return N(u).answer("host_move_member");
    };
    NP_VOID1(set_mods_present)
    t.start_match = [](void* u, ZorvatLauncherCSettings*) {
        N(u).log.add("start_match", "");
        return N(u).answer("start_match");
    };
    NP_INT0(match_ready)
    NP_VOID0(match_taken)
    t.take_match = [](void* u, void* block) {
        FakeNetplay& f = N(u);
        f.log.add("take_match", "");
        // No size comes with the block, so it must be at least as large as `match`: that many
        // bytes are read here and written below.
        const unsigned char* bytes = static_cast<const unsigned char*>(block);
        for (size_t i = 0; i < sizeof f.match; ++i)
            if (bytes[i]) {
                ++f.dirty_records;
                break;
            }
        // The copy happens whatever the scripted answer is, and only after the check, since it
        // overwrites the bytes that are checked.
        memcpy(block, f.match, sizeof f.match);
        return f.answer("take_match");
    };
    NP_GET(host_address, host_addresses, NetplayHostAddress)
    NP_VOID1(kick_member)
    NP_TEXT0(last_error)
    t.clear_last_error = [](void* u) {
        N(u).log.add("clear_last_error", "");
        // The entry is erased rather than emptied, so last_error returns null afterwards and not
        // an empty text.
        N(u).texts.erase("last_error");
    };
    NP_INT0(get_input_delay)
    NP_VOID1(set_input_delay)
    NP_INT0(match_switch_a)
    NP_INT0(room_size)
    NP_INT0(match_switch_b)
    NP_INT0(get_rollback)
    t.set_rollback = [](void* u, int on) {
        N(u).log.add("set_rollback", n(on));
        // get_rollback reads this back, whereas set_input_delay and set_prediction are only logged
        // and their getters keep the scripted values.
        N(u).answers["get_rollback"] = on;
    };
    NP_INT0(get_prediction)
    NP_VOID1(set_prediction)
    NP_INT0(get_multitap_analog)
    NP_VOID1(set_multitap_analog)
    NP_INT0(is_connecting)
    NP_VOID0(cancel_mod_downloads)
    NP_INT0(mod_download_progress)
    t.mod_transfer_error = [](void* u, char* out, int size) {
        FakeNetplay& f = N(u);
        f.log.add("mod_transfer_error", n(size));
        copy_out(f.texts["mod_transfer_error"], out, size);
        // The text alone decides: 1 when there is one, 0 otherwise, and a scripted answer under
        // this name has no effect.
        return f.texts["mod_transfer_error"].empty() ? 0 : 1;
    };
    NP_INT0(link_capable)
    NP_INT0(lobby_kind)
    NP_VOID1(set_lobby_kind)
    NP_VOID0(lobby_mods_changed)
    NP_COUNT(mod_plan_count, plan)
    NP_GET(mod_plan_get, plan, NetplayModPlanRow)
    NP_INT0(mod_plan_missing)
    NP_INT0(download_all_mods)
    NP_INT0(mod_downloads_offered)
    NP_INT1(download_mod)
    NP_INT1(mod_download_state)
    NP_INT1(move_self)
    NP_INT1(request_swap)
    t.incoming_swap = [](void* u, char* name, int size, int* seat) {
        FakeNetplay& f = N(u);
        f.log.add("incoming_swap", n(size));
        copy_out(f.texts["incoming_swap"], name, size);
        // The seat has a key of its own because the answer under the slot's name is already the
        // return value.
        if (seat) *seat = f.answer("incoming_swap_seat");
        return f.answer("incoming_swap");
    };
    NP_VOID1(answer_swap)
    NP_INT0(swap_state)
    NP_VOID0(swap_state_seen)
    NP_INT0(spectators_allowed)
    NP_VOID1(set_spectators_allowed)
    NP_INT0(spectators_offered)
    NP_INT0(spectator_capacity)
    NP_INT1(spectator_base)
    t.offer_memory_card = [](void* u, int has_card, int offered) {
        N(u).log.add("offer_memory_card", n(has_card) + "|" + n(offered));
    };
    NP_INT0(guest_cards_allowed)
    NP_VOID1(set_guest_cards_allowed)
    NP_SEND(lobby_chat_send)
    NP_COUNT(lobby_chat_count, lobby_chat)
    NP_GET(lobby_chat_get, lobby_chat, NetplayChatLine)
    NP_INT0(host_may_spectate)
    NP_COUNT(online_count, online)
    NP_GET(online_get, online, NetplayOnlinePlayer)
    NP_SEND(server_chat_send)
    NP_COUNT(server_chat_count, server_chat)
    NP_GET(server_chat_get, server_chat, NetplayChatLine)
    t.name_refused = [](void* u, const char* name) {
        FakeNetplay& f = N(u);
        f.log.add("name_refused", s(name));
        // Only an exact match is refused, so case and spaces count. display_name_refused goes by
        // the same list and differs in its log entry.
        for (const std::string& refused : f.refused_names)
            if (refused == s(name)) return 1;
        return 0;
    };
    NP_INT0(signin_available)
    NP_INT0(begin_signin)
    NP_INT0(signin_state)
    NP_TEXT0(signed_in_name)
    NP_TEXT0(signed_in_handle)
    NP_TEXT0(signin_message)
    NP_VOID0(sign_out)
    t.display_name_refused = [](void* u, const char* name) {
        FakeNetplay& f = N(u);
        f.log.add("display_name_refused", s(name));
        for (const std::string& refused : f.refused_names)
            if (refused == s(name)) return 1;
        return 0;
    };
    t.report_message = [](void* u, const char* const* ids, int count, const char* reason, const char* note) {
        std::string text;
        // Each id is followed by a comma, so the ids a and b are logged as "a,b," before the
        // reason. A null list is logged as no ids, whatever the count says.
        for (int i = 0; i < count && ids; ++i)
            text += s(ids[i]) + ",";
        N(u).log.add("report_message", text + "|" + s(reason) + "|" + s(note));
        return N(u).answer("report_message");
    };
    t.push_blocked = [](void* u, const char* ids) { N(u).log.add("push_blocked", s(ids)); };
    NP_VOID1(set_list_scope)
    NP_INT0(automatch_offered)
    NP_COUNT(queue_count, queues)
    NP_GET(queue_get, queues, NetplayQueueRow)
    NP_SEND(join_queue)
    NP_VOID0(leave_queue)
    NP_INT0(automatch_state)
    NP_INT0(queue_seconds)
    NP_INT0(queue_waiting)
    t.match_offer_get = [](void* u, NetplayMatchOffer* out) {
        FakeNetplay& f = N(u);
        f.log.add("match_offer_get", "");
        // Without an offer the record is left alone. Unlike fill, this does not check whether the
        // record came in zeroed.
        if (!f.offer) return 0;
        *out = *f.offer;
        return 1;
    };
    NP_VOID1(answer_offer)
    NP_TEXT0(automatch_message)
    NP_COUNT(connection_type_count, connection_types)
    t.connection_type_get = [](void* u, int i, int* id) -> const char* {
        FakeNetplay& f = N(u);
        f.log.add("connection_type_get", n(i));
        // The list holds pairs of id and label. The label's pointer is into that list, so it lasts
        // until the test changes it.
        if (i < 0 || size_t(i) >= f.connection_types.size()) return nullptr;
        if (id) *id = f.connection_types[size_t(i)].first;
        return f.connection_types[size_t(i)].second.c_str();
    };
    NP_INT0(connection_type)
    t.set_connection_type = [](void* u, int id) {
        N(u).log.add("set_connection_type", n(id));
        // connection_type answers this id from the next call on.
        N(u).answers["connection_type"] = id;
    };
    t.room_max_players = [](void* u, int lan, int players) {
        FakeNetplay& f = N(u);
        f.log.add("room_max_players", n(lan) + "|" + n(players));
        // A LAN room may seat fewer than an online one.
        if (lan && f.answers.count("room_max_players_lan")) return f.answer("room_max_players_lan");
        // A LAN room ends up here as well unless "room_max_players_lan" is scripted.
        return f.answer("room_max_players");
    };
    NP_INT1(set_room_players)
    t.parse_launch_record = [](void* u, const char* record, char* error_out, int size) {
        FakeNetplay& f = N(u);
        f.log.add("parse_launch_record", s(record));
        // The text is written whatever the answer, so an empty parse_error leaves the caller an
        // empty string.
        copy_out(f.parse_error, error_out, size);
        return f.answer("parse_launch_record");
    };
    NP_VOID1(browser_open_b)
    t.relay_info = [](void* u, char* out, int size) {
        FakeNetplay& f = N(u);
        f.log.add("relay_info", n(size));
        copy_out(f.texts["relay_info"], out, size);
        return f.answer("relay_info");
    };
    NP_VOID1(set_local_ready)
    NP_INT1(relay_guest_unconnected)
    NP_VOID1(browser_open_a)
    NP_TEXT0(connection_type_label)
}

#undef NP_INT0
#undef NP_VOID0
#undef NP_INT1
#undef NP_VOID1
#undef NP_TEXT0
#undef NP_SEND
#undef NP_GET
#undef NP_COUNT

// Unscripted means 0, so a fresh fake is not connected and in no room until a test or script says
// otherwise.
int FakeNetplay::answer(const char* slot) const {
    auto found = answers.find(slot);
    return found == answers.end() ? 0 : found->second;
}

// A missing key gives null, which a caller can tell from an empty text. The pointer lasts until
// that text is changed or erased.
const char* FakeNetplay::text(const char* slot) const {
    auto found = texts.find(slot);
    return found == texts.end() ? nullptr : found->second.c_str();
}

int FakeNetplay::count(const char* slot, size_t size) const {
    auto found = answers.find(slot);
    return found == answers.end() ? int(size) : found->second;
}

// "lobby_get#2" in `fails` refuses index 2, the third row, each time it is asked for. The number
// is an index from 0 here, while counted_answer numbers calls from 1.
bool FakeNetplay::failing(const char* slot, int index) const {
    const std::string key = std::string(slot) + "#" + std::to_string(index);
    for (const std::string& f : fails)
        if (f == key) return true;
    return false;
}

// Takes a slot away or puts it back by its byte offset, which must lie within the table. Offsets
// below 8, above 1000 or off an 8-byte step are ignored.
void FakeNetplay::set_slot(size_t byte, bool present) {
    if (byte < 8 || byte > 1000 || byte % 8) return;
    void** word = reinterpret_cast<void**>(reinterpret_cast<char*>(&table) + byte);
    if (!present) {
        // Clearing a slot twice keeps the pointer saved the first time, because a null word is not
        // saved over it.
        if (*word) saved_[byte] = *word;
        *word = nullptr;
    } else if (!*word) {
        // A slot that is null without having been cleared here has nothing to go back to; it gets
        // present_only, enough to count as present.
        auto found = saved_.find(byte);
        *word = found != saved_.end() ? found->second : reinterpret_cast<void*>(&present_only);
    }
}

// The table's own list of fields expands into one comparison for each, so the names follow its
// definition. Clearing goes through set_slot, which saves the function so that it can be put back.
bool FakeNetplay::clear_slot(const std::string& name) {
#define NP_SLOT_BYTE(field)                                                                                  \
    if (name == #field) {                                                                                    \
        set_slot(offsetof(ZorvatLauncherCNetplayCallbacks, field), false);                                   \
        return true;                                                                                         \
    }
    ZORVAT_LAUNCHER_NETPLAY_CALLBACKS_FIELDS(NP_SLOT_BYTE)
#undef NP_SLOT_BYTE
    return false;
}

// A script sets what it names and keeps the rest, so several can be applied one after another. An
// unknown name changes nothing and returns false.
bool FakeNetplay::script(const std::string& name) {
    if (name == "no-signin") {
        for (const char* slot : kSignInSlots)
            clear_slot(slot);
        return true;
    }
    if (name == "signed-in") {
        answers["signin_available"] = 1;
        answers["signin_state"] = 2;
        texts["signed_in_name"] = "Ana";
        return true;
    }
    if (name == "room") {
        auto member = [](int seat, const char* who, int ready, int host, int ping, int local, int spectator) {
            // The braces zero the record, so fields that are not set here stay 0.
            NetplayMemberRow row{};
            row.seat = seat;
            snprintf(row.name, sizeof row.name, "%s", who);
            snprintf(row.account_id, sizeof row.account_id, "acct-%s", who);
            row.ready = ready;
            row.host = host;
            row.ping_ms = ping;
            row.local = local;
            row.spectator = spectator;
            return row;
        };
        // Ana hosts from seat 0 and is the local player, Cy is the one who is not ready, and Dee
        // watches from seat 8, the first spectator seat by the spectator_base below.
        members = {member(0, "Ana", 1, 1, 0, 1, 0), member(1, "Bo", 1, 0, 48, 0, 0),
                   member(2, "Cy", 0, 0, 120, 0, 0), member(8, "Dee", 1, 0, 64, 0, 1)};
        answers["in_lobby"] = 1;
        answers["is_host"] = 1;
        // room_size is scripted apart from the list: it answers 12 while member_count gives the 4
        // members above.
        answers["room_size"] = 12;
        answers["spectators_offered"] = 1;
        answers["spectator_capacity"] = 2;
        answers["spectator_base"] = 8;
        texts["local_name"] = "Ana";
        return true;
    }
    return false;
}

// --- Room cartridges

namespace {
FakeRoomCartridges& C(void* user) {
    return *static_cast<FakeRoomCartridges*>(user);
}
// Kept outside install because use_summary alone puts it into the table. Without a summary it
// returns null.
const char* cart_summary_of(void* u) {
    C(u).log.add("cart_summary", "");
    return C(u).summary ? C(u).summary->c_str() : nullptr;
}
} // namespace

FakeRoomCartridges::FakeRoomCartridges() {
    install();
}

// Sets the slots below and leaves cart_summary, cart_count, cart_note and cart_transfer_pak as
// they are. Calling it again brings back slots that clear_slot emptied.
void FakeRoomCartridges::install() {
    ZorvatLauncherCRoomCartridges& t = table;
    t.user = this;
    t.cart_get = [](void* u, int index, char* name, int name_size, char* path, int path_size, int* verified) {
        FakeRoomCartridges& f = C(u);
        f.log.add("cart_get",
                  std::to_string(index) + "|" + std::to_string(name_size) + "|" + std::to_string(path_size));
        // For an index outside the list none of the outputs is written.
        if (index < 0 || size_t(index) >= f.carts.size()) return 0;
        copy_out(f.carts[size_t(index)].name, name, name_size);
        copy_out(f.carts[size_t(index)].path, path, path_size);
        if (verified) *verified = f.carts[size_t(index)].verified;
        return 1;
    };
    t.cart_set_path = [](void* u, int index, const char* path) {
        FakeRoomCartridges& f = C(u);
        f.log.add("cart_set_path", std::to_string(index) + "|" + s(path));
        // A bad index is logged and otherwise ignored. The new path leaves `verified` alone, so a
        // test has to change that itself.
        if (index >= 0 && size_t(index) < f.carts.size()) f.carts[size_t(index)].path = s(path);
    };
    t.cart_selected = [](void* u) {
        C(u).log.add("cart_selected", "");
        return C(u).selected;
    };
    t.cart_select = [](void* u, int n) {
        C(u).log.add("cart_select", std::to_string(n));
        // The number is kept unchecked, so a selection outside the list is read back as it came.
        C(u).selected = n;
    };
    t.cart_save_path = [](void* u) {
        C(u).log.add("cart_save_path", "");
        // The pointer is into save_path, so it may not survive the next cart_set_save_path.
        return C(u).save_path.c_str();
    };
    t.cart_set_save_path = [](void* u, const char* path) {
        C(u).log.add("cart_set_save_path", s(path));
        C(u).save_path = s(path);
    };
    t.cart_ready = [](void* u) {
        C(u).log.add("cart_ready", "");
        return C(u).ready;
    };
    t.cart_footer = [](void* u) {
        C(u).log.add("cart_footer", "");
        return C(u).footer.c_str();
    };
    t.cart_busy = [](void* u) {
        C(u).log.add("cart_busy", "");
        return C(u).busy;
    };
}

void FakeRoomCartridges::use_summary(const std::string& text) {
    summary = text;
    table.cart_summary = cart_summary_of;
}

// Nothing is saved for putting a slot back one by one, unlike in FakeNetplay; install restores
// them all. cart_summary is not among the names.
bool FakeRoomCartridges::clear_slot(const std::string& name) {
#define CART_SLOT(field)                                                                                     \
    if (name == #field) {                                                                                    \
        table.field = nullptr;                                                                               \
        return true;                                                                                         \
    }
    CART_SLOT(cart_get)
    CART_SLOT(cart_set_path)
    CART_SLOT(cart_selected)
    CART_SLOT(cart_select)
    CART_SLOT(cart_save_path)
    CART_SLOT(cart_set_save_path)
    CART_SLOT(cart_ready)
    CART_SLOT(cart_footer)
    CART_SLOT(cart_busy)
#undef CART_SLOT
    return false;
}

bool FakeRoomCartridges::script(const std::string& name) {
    if (name != "library" && name != "transfer-pak" && name != "no-get") return false;
    // This comes first because it restores what an earlier "no-get" took away; run at the end, it
    // would undo the clearing below.
    install();
    carts = {{"Red", "/carts/red.gb", 1}, {"Blue", "", 0}};
    // Nothing ties this number to `carts`, so it has to follow the two entries above by hand.
    table.cart_count = 2;
    footer = "Cartridges travel when the match starts.";
    note_ = "Only the host's copy is lent.";
    // The table holds only a pointer, so the text sits in a member that lives as long as the fake.
    table.cart_note = note_.c_str();
    table.cart_transfer_pak = name == "transfer-pak";
    // Leaves a table that still counts 2 cartridges but offers no function to read or select them.
    if (name == "no-get")
        for (const char* slot : {"cart_get", "cart_selected", "cart_select"})
            clear_slot(slot);
    return true;
}

// --- Save import

namespace {
FakeSaveImport& I(void* user) {
    return *static_cast<FakeSaveImport*>(user);
}
// Keeps the calling thread inside the import for hold_ms, so a test can watch the UI meanwhile.
// The time is read once per call, so changing it does not shorten a wait that has begun.
int held(FakeSaveImport& f) {
    std::this_thread::sleep_for(std::chrono::milliseconds(f.hold_ms.load()));
    return f.answer;
}
} // namespace

FakeSaveImport::FakeSaveImport() {
    table.user = this;
    table.get_entry = [](void* user, int source, SaveImportEntry*) {
        I(user).log.add("get_entry", std::to_string(source));
        // No source has an entry, and the record stays unfilled.
        return 0;
    };
    table.import_choice = [](void* user, int source, int choice) {
        I(user).log.add("import_choice", std::to_string(source) + "|" + std::to_string(choice));
        // The call is logged before the wait, so a test can see that the import has started while
        // it is still held.
        return held(I(user));
    };
    table.import_file = [](void* user, int source, const char* path) {
        I(user).log.add("import_file", std::to_string(source) + "|" + s(path));
        return held(I(user));
    };
    table.error = [](void* user) {
        I(user).log.add("error", "");
        return I(user).error_text.c_str();
    };
}

// --- URL opener

namespace {
// The hook receives the URL and nothing else, so what it records has to lie in globals instead of
// the object.
std::mutex g_url_lock;
std::vector<std::string> g_urls;
LauncherOpenUrl g_previous_opener = nullptr;
void record_url(const char* url) {
    std::lock_guard hold(g_url_lock);
    g_urls.push_back(url);
}
} // namespace

RecordingUrlOpener::RecordingUrlOpener() {
    // Each opener starts with an empty list. There is room for one previous hook, so openers must
    // follow one another and not nest: an inner one would overwrite the hook the outer one has to
    // restore.
    std::lock_guard hold(g_url_lock);
    g_urls.clear();
    g_previous_opener = launcher_set_open_url_hook(record_url);
}

RecordingUrlOpener::~RecordingUrlOpener() {
    launcher_set_open_url_hook(g_previous_opener);
}

// Copies under the lock, since URLs may arrive from another thread.
std::vector<std::string> RecordingUrlOpener::urls() const {
    std::lock_guard hold(g_url_lock);
    return g_urls;
}

// --- Memory-card service

namespace {
// card_create gets no argument to find its fake by, so it takes the one noted here.
FakeCardService* g_card_service = nullptr;

// The way in for calls on a handle, apart from destroy. It overwrites the texts handed out
// earlier, so what one call returned holds only until the next.
FakeCardService* card_handle(void* handle) {
    FakeCardService* c = static_cast<FakeCardService*>(handle);
    if (!c) return nullptr;
    // The handle is the fake itself, so a call after destroy can be counted here instead of
    // reaching freed memory.
    if (!c->alive_) ++c->dead_handle_calls;
    c->spend_texts();
    return c;
}

void* card_create() {
    FakeCardService* c = g_card_service;
    if (!c) return nullptr;
    c->log.add("create", c->create_fails ? "fails" : "");
    if (c->create_fails) return nullptr;
    // Every create returns the same object. The flag therefore tells of the last create or destroy
    // only, while live_handles above 1 shows a second create without a destroy between.
    c->alive_ = true;
    ++c->live_handles;
    return c;
}

void card_destroy(void* handle) {
    FakeCardService* c = static_cast<FakeCardService*>(handle);
    if (!c) return;
    // Logged before the flag is cleared, so "dead" marks a destroy that had no live handle. Such a
    // call does not lower live_handles.
    c->log.add("destroy", c->alive_ ? "" : "dead");
    if (c->alive_) --c->live_handles;
    c->alive_ = false;
}

const ZorvatCardInfo* card_card(void* handle, int slot) {
    FakeCardService* c = card_handle(handle);
    if (!c) return nullptr;
    c->log.add("card", std::to_string(slot));
    // A slot that is not present gives null, which the caller can tell from a card without saves.
    if (slot < 0 || slot > 1 || !c->slots[slot].present) return nullptr;
    return c->describe(slot);
}

int card_run(void* handle, const ZorvatCardRequest* request, char* error, size_t error_size) {
    FakeCardService* c = card_handle(handle);
    if (!c || !request) return 0;
    c->error_sizes.push_back(error_size);
    // The buffer has to arrive zeroed over its full size, and a null one is counted as unclean
    // too. This is checked before the answer's text is written into it.
    bool clean = error != nullptr;
    for (size_t i = 0; error && i < error_size; ++i)
        clean = clean && error[i] == 0;
    if (!clean) ++c->unclean_errors;
    const ZorvatCardRequest& r = *request;
    c->log.add("run", std::to_string(r.op) + "|" + std::to_string(r.slot) + "|" +
                          std::to_string(r.target_slot) + "|" + std::to_string(r.confirmed) + "|" +
                          std::to_string(r.index) + "|" + std::to_string(r.revision) + "|" + s(r.path));
    // Queued answers are used up one per run, in order; once the queue is empty the standing
    // answer serves.
    FakeCardService::Answer answer = c->answer;
    if (!c->answers.empty()) {
        answer = c->answers.front();
        c->answers.erase(c->answers.begin());
    }
    // The text goes out with a success as well, so a test can pair any result with any text.
    if (error && error_size > 0) text_copy_utf8(error, error_size, answer.error.c_str());
    // A refused request changes nothing, and without `acts` an accepted one does not either.
    if (answer.result && c->acts) c->act(r);
    return answer.result;
}

// Saves take their blocks one after another from block 1.
void recount(FakeCardService::Slot& slot) {
    uint32_t used = 0;
    for (const FakeCardService::Save& save : slot.saves)
        used += save.block_count;
    // A card has 15 blocks; a larger sum would set bits beyond them and make the free count
    // negative.
    used = std::min<uint32_t>(used, 15);
    // One bit for each used block, from bit 0 up: 5 blocks give (1 << 5) - 1 = 0x1F and leave 10
    // free.
    slot.used_blocks = static_cast<uint16_t>((1u << used) - 1);
    slot.free_blocks = static_cast<int32_t>(15 - used);
}

const char* card_backup_folder(void* handle, int which) {
    FakeCardService* c = card_handle(handle);
    if (!c) return nullptr;
    c->log.add("backup_folder", std::to_string(which));
    if (which < 0 || which > 1 || !c->backup[which]) return nullptr;
    // A copy goes out, because the next call overwrites it and the backup folder itself must keep
    // its text.
    c->texts_.push_back(std::make_unique<std::string>(*c->backup[which]));
    return c->texts_.back()->c_str();
}
} // namespace

FakeCardService::FakeCardService() {
    table.version = kZorvatCardServiceVersion;
    table.create = card_create;
    table.destroy = card_destroy;
    table.card = card_card;
    table.run = card_run;
    table.backup_folder = card_backup_folder;
    // The fake built last is the one card_create hands out.
    g_card_service = this;
}

FakeCardService::~FakeCardService() {
    // Cleared only when it is still this fake, so the end of an older one does not unhook a newer
    // one.
    if (g_card_service == this) g_card_service = nullptr;
}

FakeCardService* FakeCardService::current() {
    return g_card_service;
}

// A cleared slot stays empty for the rest of the fake's life, as only the constructor fills the
// table.
bool FakeCardService::clear_slot(const std::string& name) {
    if (name == "create")
        table.create = nullptr;
    else if (name == "destroy")
        table.destroy = nullptr;
    else if (name == "card")
        table.card = nullptr;
    else if (name == "run")
        table.run = nullptr;
    else if (name == "backup_folder")
        table.backup_folder = nullptr;
    else
        return false;
    return true;
}

// Every text handed out before this call is overwritten; the strings stay allocated until the fake goes,
// so a caller that kept a pointer reads "#..." instead of what it was shown.
void FakeCardService::spend_texts() {
    // Each string has its own allocation, so its address holds while the vector grows, and filling
    // it in place reaches whoever kept the pointer.
    for (std::unique_ptr<std::string>& text : texts_)
        std::fill(text->begin(), text->end(), '#');
    // Past 4096 texts the oldest 2048 are freed, which bounds the memory; the "#" can be read only
    // in those that remain.
    if (texts_.size() > 4096) texts_.erase(texts_.begin(), texts_.begin() + 2048);
}

const ZorvatCardInfo* FakeCardService::describe(int slot) {
    // An unset text becomes a null pointer, which keeps it apart from an empty one.
    auto text = [this](const std::optional<std::string>& value) -> const char* {
        if (!value) return nullptr;
        texts_.push_back(std::make_unique<std::string>(*value));
        return texts_.back()->c_str();
    };
    const Slot& from = slots[slot];
    std::vector<ZorvatCardSaveInfo>& records = records_[slot];
    // Every record starts from zero again. The two slots have vectors of their own, so describing
    // one leaves the other's records in place, while describing the same slot again replaces its
    // earlier ones.
    records.assign(from.saves.size(), ZorvatCardSaveInfo{});
    for (size_t i = 0; i < from.saves.size(); ++i) {
        const Save& save = from.saves[i];
        ZorvatCardSaveInfo& r = records[i];
        r.file = text(save.file);
        r.title = text(save.title);
        r.region = text(save.region);
        r.game_id = text(save.game_id);
        r.raw_title = text(save.raw_title);
        r.size = save.size;
        r.block_count = save.block_count;
        r.frame_count = save.frame_count;
        memcpy(r.frames, save.frames, sizeof r.frames);
    }
    ZorvatCardInfo& info = infos_[slot];
    // Reset first, so that no field keeps a value from the slot's previous description.
    info = {};
    info.path = text(from.path);
    info.reason = text(from.reason);
    info.problem = text(from.problem);
    info.loaded = from.loaded;
    info.valid = from.valid;
    info.structure_ok = from.structure_ok;
    info.writable = from.writable;
    info.dirty = from.dirty;
    info.free_blocks = from.free_blocks;
    info.used_blocks = from.used_blocks;
    info.revision = from.revision;
    // A test may announce a number that differs from the records; otherwise it is their true
    // count.
    info.save_count = from.save_count.value_or(records.size());
    // data() of an empty vector need not be null, so a card without saves is made null explicitly.
    info.saves = records.empty() ? nullptr : records.data();
    return &info;
}

void FakeCardService::act(const ZorvatCardRequest& r) {
    // slots and files_ have two entries, so any other number would index outside them.
    if (r.slot < 0 || r.slot > 1) return;
    Slot& slot = slots[r.slot];
    // What the editing operations share: the card becomes dirty, its revision rises, and the block
    // counts are worked out again from its saves.
    auto edited = [](Slot& draft) {
        draft.dirty = 1;
        ++draft.revision;
        recount(draft);
    };
    switch (r.op) {
    // Opening and both ways of saving do the same here: the slot as it stands becomes the state a
    // discard goes back to. The path of a save-as is not taken over.
    case ZORVAT_CARD_OP_OPEN:
    case ZORVAT_CARD_OP_SAVE:
    case ZORVAT_CARD_OP_SAVE_AS:
        slot.dirty = 0;
        files_[r.slot] = slot;
        break;
    case ZORVAT_CARD_OP_DISCARD: {
        // The file's copy carries an older revision, and the number must rise and not fall back. A
        // slot edited to revision 4 over a file of revision 1 therefore ends at 5, with the file's
        // content.
        const uint64_t revision = slot.revision;
        slot = files_[r.slot];
        slot.dirty = 0;
        slot.revision = revision + 1;
        break;
    }
    case ZORVAT_CARD_OP_COPY:
        // A bad target or index changes nothing, yet run still returns the answer it was given.
        if (r.target_slot < 0 || r.target_slot > 1 || r.index >= slot.saves.size()) return;
        slots[r.target_slot].saves.push_back(slot.saves[r.index]);
        // Only the target counts as edited; the card copied from keeps its revision and its dirty
        // flag.
        edited(slots[r.target_slot]);
        break;
    case ZORVAT_CARD_OP_DELETE:
        if (r.index >= slot.saves.size()) return;
        // The saves behind it move up by one, so an index the caller still holds now means the
        // next save.
        slot.saves.erase(slot.saves.begin() + static_cast<ptrdiff_t>(r.index));
        edited(slot);
        break;
    case ZORVAT_CARD_OP_IMPORT: {
        Save save;
        // The name comes from the path without folder and extension: "/x/quest.mcs" gives "quest".
        // The other fields keep their defaults.
        save.file = save.title = save.raw_title = std::filesystem::path(s(r.path)).stem().string();
        slot.saves.push_back(save);
        edited(slot);
        break;
    }
    default: break;
    }
}

bool FakeCardService::script(const std::string& name) {
    if (name != "two-cards") return false;
    Slot ready;
    // Both cards start from this loaded, valid and writable slot.
    ready.loaded = ready.valid = ready.structure_ok = ready.writable = 1;
    slots[0] = ready;
    slots[0].path = "a.mcd";
    slots[0].revision = 1;
    const char* titles[] = {"ALPHA", "BETA", "GAMMA"};
    for (int i = 0; i < 3; ++i) {
        Save save;
        // Gives the endings 1 to 3, in step with the game ids below.
        save.file = std::string("BASLUS-0000") + char('1' + i);
        save.title = save.raw_title = titles[i];
        save.region = "America";
        save.game_id = "SLUS-0000" + std::to_string(i + 1);
        // Each save's first frame is one plain colour: 0xFF000040, 0xFF004000 and 0xFF400000 in
        // turn, so a test can tell the icons apart by their pixels.
        for (uint32_t& pixel : save.frames[0])
            pixel = 0xFF000000u | (0x40u << (8 * i));
        slots[0].saves.push_back(save);
    }
    // Three used blocks in the form recount gives: 0x7 has bits 0 to 2 set, and 15 - 3 = 12 are
    // free.
    slots[0].used_blocks = 0x7;
    slots[0].free_blocks = 12;
    slots[1] = ready;
    slots[1].path = "b.mcd";
    slots[1].revision = 1;
    // The file state has to start equal to the slots, or a discard before the first save would
    // bring back a blank card.
    files_[0] = slots[0];
    files_[1] = slots[1];
    // From here on accepted requests change these cards, so a test can follow an edit through to
    // what the UI shows.
    acts = true;
    return true;
}

} // namespace test
