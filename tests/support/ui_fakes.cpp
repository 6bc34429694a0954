#include "tests/support/ui_fakes.h"

#include <chrono>
#include <cstring>

#include "launcher/window/imgui_compat.h"
#include "util/text.h"

namespace test {

// --- Call log

void FakeCallLog::add(const char* slot, std::string arguments) {
    std::lock_guard hold(lock_);
    calls_.push_back({slot, std::move(arguments), std::this_thread::get_id()});
}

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

void FakeCallLog::clear() {
    std::lock_guard hold(lock_);
    calls_.clear();
}

namespace {

std::string s(const char* text) {
    return text ? text : "(null)";
}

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

#define LOG(...) p.log.add(__func__, join({__VA_ARGS__}))

int package_count(void* user) {
    FakeModProvider& p = P(user);
    LOG();
    return p.packages.empty() ? p.answer("package_count") : int(p.packages.size());
}
int package_get(void* user, int index, ZorvatLauncherCModPackage* out) {
    FakeModProvider& p = P(user);
    LOG(std::to_string(index));
    if (p.packages.empty()) return p.answer("package_get");
    if (index < 0 || size_t(index) >= p.packages.size() || !p.answer("package_get")) return 0;
    *out = p.packages[size_t(index)];
    return 1;
}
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
    const auto listed = p.versions.find(s(package));
    return listed == p.versions.end() ? p.answer("version_count") : int(listed->second.size());
}
int version_get(void* user, const char* package, int index, ZorvatLauncherCModVersion* out) {
    FakeModProvider& p = P(user);
    LOG(s(package), std::to_string(index));
    const auto listed = p.versions.find(s(package));
    if (listed == p.versions.end()) return p.answer("version_get");
    if (index < 0 || size_t(index) >= listed->second.size()) return 0;
    *out = listed->second[size_t(index)];
    return 1;
}
int install(void* user, const char* archive) {
    FakeModProvider& p = P(user);
    LOG(s(archive));
    return p.answer("install");
}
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
    return p.error_text.c_str();
}
int feature_count(void* user) {
    FakeModProvider& p = P(user);
    LOG();
    return int(p.features.size());
}
int feature_get(void* user, int index, ZorvatLauncherCModFeature* out) {
    FakeModProvider& p = P(user);
    LOG(std::to_string(index));
    if (index < 0 || size_t(index) >= p.features.size()) return 0;
    *out = p.features[size_t(index)];
    return 1;
}
int feature_option_get(void* user, const char* package, const char* feature, int index,
                       ZorvatLauncherCModOption* out) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(feature), std::to_string(index));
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
    const auto listed = p.choices.find(s(option));
    if (listed == p.choices.end()) return p.answer("feature_choice_get");
    if (index < 0 || size_t(index) >= listed->second.size()) return 0;
    *out = listed->second[size_t(index)];
    return 1;
}
// An answer scripted as a list ("feature_enable#3" = 0) refuses the third call of that slot only.
int counted_answer(FakeModProvider& p, const char* slot) {
    const int call = ++p.calls[slot];
    const auto once = p.answers.find(std::string(slot) + "#" + std::to_string(call));
    return once != p.answers.end() ? once->second : p.answer(slot);
}
int feature_enable(void* user, const char* package, const char* feature, int on) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(feature), std::to_string(on));
    const int answer = counted_answer(p, "feature_enable");
    if (answer && p.live)
        for (ZorvatLauncherCModFeature& f : p.features)
            if (s(package) == f.package_id && s(feature) == f.feature_id) f.enabled = on;
    return answer;
}
int feature_set_option(void* user, const char* package, const char* feature, const char* option,
                       const char* value) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(feature), s(option), s(value));
    const int answer = p.answer("feature_set_option");
    if (answer && p.live)
        for (ZorvatLauncherCModOption& o : p.options[s(feature)])
            if (s(option) == o.option_id) snprintf(o.value, sizeof o.value, "%s", s(value).c_str());
    return answer;
}
int diagnostic_count(void* user, const char* package, const char* feature) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(feature));
    const auto listed = p.diagnostics.find(s(feature));
    return listed == p.diagnostics.end() ? p.answer("diagnostic_count") : int(listed->second.size());
}
int diagnostic_get(void* user, const char* package, const char* feature, int index,
                   ZorvatLauncherCModDiagnostic* out) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(feature), std::to_string(index));
    const auto listed = p.diagnostics.find(s(feature));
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
    const int answer = p.answer("feature_resource_set_path");
    if (answer && p.live)
        for (ZorvatLauncherCModResource& r : p.resources[s(feature)])
            if (s(resource) == r.id) {
                snprintf(r.path, sizeof r.path, "%s", s(path).c_str());
                r.verified = path && path[0];
            }
    return answer;
}
int catalog_diagnostic_count(void* user) {
    FakeModProvider& p = P(user);
    LOG();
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
    if (progress && !progress(context, 0.5f, "Committing")) return 0;
    return p.answer("commit_async");
}
int import_resource(void* user, const char* package, const char* feature, const char* resource,
                    const char* source, const char* image, ZorvatLauncherCModReport report, void* context,
                    char* error_out, size_t error_size) {
    FakeModProvider& p = P(user);
    LOG(s(package), s(feature), s(resource), s(source), s(image));
    if (report) report(context, 0.5f, "Importing");
    int answer = p.answer("import_resource");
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
    if (p.current_preset) return p.current_preset->empty() ? nullptr : p.current_preset->c_str();
    return p.presets.empty() ? nullptr : p.presets[0].preset_id;
}
int preset_apply(void* user, const char* preset, ZorvatLauncherCSettings*) {
    FakeModProvider& p = P(user);
    LOG(s(preset));
    return p.answer("preset_apply");
}
int preset_store(void* user, const char* preset, const char* name, const ZorvatLauncherCSettings* settings) {
    FakeModProvider& p = P(user);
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
struct Word {
    const char* name;
    size_t offset, size;
};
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

int FakeModProvider::answer(const char* slot) const {
    auto found = answers.find(slot);
    return found == answers.end() ? 1 : found->second;
}

bool FakeModProvider::clear_slot(const std::string& name) {
    for (const Word& word : kProviderWords)
        if (name == word.name) {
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

void present_only() {}

} // namespace

FakeNetplay::FakeNetplay() {
    ZorvatLauncherCNetplayCallbacks& t = table;
    void** words = reinterpret_cast<void**>(&t);
    for (size_t i = 1; i < sizeof t / sizeof(void*); ++i)
        words[i] = reinterpret_cast<void*>(&present_only);
    t.user = this;
    t.get_lobby_url = [](void* user) {
        N(user).log.add("get_lobby_url", "");
        return N(user).lobby_url_text.c_str();
    };
    t.set_lobby_url = [](void* user, const char* url) {
        N(user).log.add("set_lobby_url", s(url));
        N(user).lobby_url_text = s(url);
    };
    t.lobby_get = [](void* user, int index, NetplayLobbyRow* out) {
        FakeNetplay& n = N(user);
        n.log.add("lobby_get", std::to_string(index));
        if (index < 0 || size_t(index) >= n.lobbies.size()) return 0;
        *out = n.lobbies[size_t(index)];
        return 1;
    };
    t.join_lobby = [](void* user, const char* id, const char* password, const char* bind) {
        N(user).log.add("join_lobby", s(id) + "|" + s(password) + "|" + s(bind));
        return N(user).join_answer;
    };
    t.display_name = [](void* user) {
        N(user).log.add("display_name", "");
        return N(user).display_name_text.c_str();
    };
    t.lobby_active = [](void* user) {
        N(user).log.add("lobby_active", "");
        return N(user).lobby_active_answer;
    };
    t.match_settled = [](void* user) { N(user).log.add("match_settled", ""); };
    t.member_count = [](void* user) {
        N(user).log.add("member_count", "");
        return N(user).member_count_answer;
    };
    t.local_seat = [](void* user) {
        N(user).log.add("local_seat", "");
        return N(user).local_seat_answer;
    };
    t.leave = [](void* user, int value) { N(user).log.add("leave", std::to_string(value)); };
    t.settle = [](void* user, void* record) {
        FakeNetplay& n = N(user);
        n.log.add("settle", "");
        memcpy(record, n.match, sizeof n.match);
        return n.settle_answer;
    };
    t.last_error = [](void* user) {
        N(user).log.add("last_error", "");
        return N(user).last_error_text.c_str();
    };
    t.input_delay = [](void* user) {
        N(user).log.add("input_delay", "");
        return N(user).input_delay_answer;
    };
    t.relay = [](void* user) {
        N(user).log.add("relay", "");
        return N(user).relay_answer;
    };
    t.room_players = [](void* user, int which) {
        N(user).log.add("room_players", std::to_string(which));
        return N(user).room_players_answer;
    };
    t.room_size = [](void* user, int players) {
        N(user).log.add("room_size", std::to_string(players));
        return N(user).room_size_answer;
    };
    t.parse_launch = [](void* user, const char* record, char* error_out, int size) {
        FakeNetplay& n = N(user);
        n.log.add("parse_launch", s(record));
        if (error_out && size > 0) snprintf(error_out, size_t(size), "%s", n.parse_error.c_str());
        return n.parse_answer;
    };
}

void FakeNetplay::set_slot(size_t byte, bool present) {
    if (byte < 8 || byte > 1000 || byte % 8) return;
    void** word = reinterpret_cast<void**>(reinterpret_cast<char*>(&table) + byte);
    if (!present) {
        if (*word) saved_[byte] = *word;
        *word = nullptr;
    } else if (!*word) {
        auto found = saved_.find(byte);
        *word = found != saved_.end() ? found->second : reinterpret_cast<void*>(&present_only);
    }
}

// --- Save import

namespace {
FakeSaveImport& I(void* user) {
    return *static_cast<FakeSaveImport*>(user);
}
int held(FakeSaveImport& f) {
    std::this_thread::sleep_for(std::chrono::milliseconds(f.hold_ms.load()));
    return f.answer;
}
} // namespace

FakeSaveImport::FakeSaveImport() {
    table.user = this;
    table.get_entry = [](void* user, int source, SaveImportEntry*) {
        I(user).log.add("get_entry", std::to_string(source));
        return 0;
    };
    table.import_choice = [](void* user, int source, int choice) {
        I(user).log.add("import_choice", std::to_string(source) + "|" + std::to_string(choice));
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
std::mutex g_url_lock;
std::vector<std::string> g_urls;
LauncherOpenUrl g_previous_opener = nullptr;
void record_url(const char* url) {
    std::lock_guard hold(g_url_lock);
    g_urls.push_back(url);
}
} // namespace

RecordingUrlOpener::RecordingUrlOpener() {
    std::lock_guard hold(g_url_lock);
    g_urls.clear();
    g_previous_opener = launcher_set_open_url_hook(record_url);
}

RecordingUrlOpener::~RecordingUrlOpener() {
    launcher_set_open_url_hook(g_previous_opener);
}

std::vector<std::string> RecordingUrlOpener::urls() const {
    std::lock_guard hold(g_url_lock);
    return g_urls;
}

} // namespace test
