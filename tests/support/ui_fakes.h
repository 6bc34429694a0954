// Port tables for launcher tests: a mod provider, a netplay table and a save importer whose every slot can be
// switched off, whose answers are scripted and whose calls are logged, and a recording opener of addresses.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "launcher/model/launcher_ng_capi.h"

namespace test {

struct FakeCall {
    std::string slot;
    std::string arguments; // as "a|b|c"
    std::thread::id thread;
};

class FakeCallLog {
public:
    void add(const char* slot, std::string arguments);
    std::vector<FakeCall> calls() const;
    std::vector<std::string> slots() const; // the slot names in call order
    void clear();

private:
    mutable std::mutex lock_;
    std::vector<FakeCall> calls_;
};

// All 43 words of ZorvatLauncherCModProvider. Counts come from the rows; every other int slot answers
// `answer(slot)` (1 unless scripted). The asynchronous slots report once and answer on the calling thread.
class FakeModProvider {
public:
    FakeModProvider();
    ZorvatLauncherCModProvider table{};
    std::vector<ZorvatLauncherCModFeature> features;
    std::vector<ZorvatLauncherCModPreset> presets;
    // What preset_current answers, when scripted ("" for none); else the first preset's id.
    std::optional<std::string> current_preset;
    // A feature's options and an option's choices, by feature id and option id. A feature or option with
    // none listed answers `answer(slot)` without filling the record, as before.
    std::map<std::string, std::vector<ZorvatLauncherCModOption>> options;
    std::map<std::string, std::vector<ZorvatLauncherCModChoice>> choices;
    // With packages listed, the package slots count and fill from them; versions by package id, resources
    // and diagnostics by feature id, likewise.
    std::vector<ZorvatLauncherCModPackage> packages;
    std::map<std::string, std::vector<ZorvatLauncherCModVersion>> versions;
    std::map<std::string, std::vector<ZorvatLauncherCModResource>> resources;
    std::map<std::string, std::vector<ZorvatLauncherCModDiagnostic>> diagnostics;
    // A live catalog: an accepted switch, option value or resource path changes the rows, so that the next
    // frame shows it as a provider would.
    bool live = false;
    std::map<std::string, int> answers;
    std::map<std::string, int> calls; // of the slots that take answers by call ("feature_enable#3")
    std::string error_text;
    uint64_t revision_value = 1;
    FakeCallLog log;

    int answer(const char* slot) const;
    // Clears one word by its field name ("feature_get", "archive_extension" ...). False for an unknown name.
    bool clear_slot(const std::string& name);
};

// All 126 words of ZorvatLauncherCNetplayCallbacks. Slots the launcher core calls are typed and logged;
// the others hold a stand-in that only makes them present.
class FakeNetplay {
public:
    FakeNetplay();
    ZorvatLauncherCNetplayCallbacks table{};
    int parse_answer = 0;
    std::string parse_error;
    int settle_answer = 1;
    uint8_t match[248] = {}; // what settle writes
    std::string last_error_text;
    std::string display_name_text = "Player";
    std::string lobby_url_text;           // get_lobby_url answers it; set_lobby_url replaces it
    std::vector<NetplayLobbyRow> lobbies; // lobby_get fills from here; an index outside fails
    int join_answer = 0;                  // what join_lobby answers
    int lobby_active_answer = 0;
    int input_delay_answer = 3;
    int relay_answer = 0;
    int room_players_answer = 0;
    int room_size_answer = -1;
    int member_count_answer = 1; // the lobby's members, the local player among them
    int local_seat_answer = 0;
    FakeCallLog log;

    // Switches the slot at `byte` (8..1000) on or off.
    void set_slot(size_t byte, bool present);

private:
    std::map<size_t, void*> saved_;
};

// The port's save importer: logs each call with its thread, answers `answer`; each import takes `hold_ms`,
// so that the launcher draws frames while it runs.
class FakeSaveImport {
public:
    FakeSaveImport();
    ZorvatLauncherCSaveImportProvider table{};
    std::atomic<int> hold_ms{0};
    int answer = 1;
    std::string error_text;
    FakeCallLog log;
};

// Takes launcher_open_url for its lifetime and records what it was asked to open.
class RecordingUrlOpener {
public:
    RecordingUrlOpener();
    ~RecordingUrlOpener();
    std::vector<std::string> urls() const;
};

} // namespace test
