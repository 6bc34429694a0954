// Port tables for launcher tests: a mod provider, a netplay table and a save importer whose every slot can be
// switched off, whose answers are scripted and whose calls are logged, and a recording opener of addresses.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "launcher/port/launcher_ng_capi.h"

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
    std::vector<std::string> slots() const;                               // the slot names in call order
    std::vector<std::string> arguments_of(const std::string& slot) const; // that slot's calls in order
    int count(const std::string& slot) const;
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

// All 126 words of ZorvatLauncherCNetplayCallbacks. Every slot the launcher calls is typed and logged (its
// arguments as "a|b"); the never-called `slot_NNN` words hold a stand-in that only makes them present. Int
// slots answer `answers[slot]` (0 when absent; room_max_players answers "room_max_players_lan" for a LAN room
// when that is set), text slots `texts[slot]` (null when absent), "get" slots fill
// from the lists below (an index outside, or one named in `fails` as "lobby_get#2", fails). A "get" slot
// that receives a record with a byte not zeroed counts it in `dirty_records`.
class FakeNetplay {
public:
    FakeNetplay();
    ZorvatLauncherCNetplayCallbacks table{};
    std::map<std::string, int> answers;
    std::map<std::string, std::string> texts; // set_lobby_url and set_player_name keep theirs here too
    std::vector<NetplayLobbyRow> lobbies;
    std::vector<NetplayMemberRow> members; // member_count counts them unless answers has member_count
    std::vector<NetplayHostAddress> host_addresses;
    std::vector<NetplayOnlinePlayer> online;
    std::vector<NetplayChatLine> server_chat, lobby_chat;
    std::vector<NetplayModPlanRow> plan;
    std::vector<std::pair<int, std::string>> connection_types; // id and name
    std::vector<NetplayQueueRow> queues;                       // queue_count counts them
    std::optional<NetplayMatchOffer> offer;                    // what match_offer_get fills, when set
    std::vector<std::string> refused_names;                    // name_refused and display_name_refused say 1
    std::vector<std::string> fails;
    std::string local_address_text; // local_address: 1 and this text when it is not empty
    std::string parse_error;
    uint8_t match[248] = {}; // what take_match writes
    int dirty_records = 0;
    FakeCallLog log;

    int answer(const char* slot) const;
    const char* text(const char* slot) const;
    int count(const char* slot, size_t size) const;
    bool failing(const char* slot, int index) const;
    // Switches the slot at `byte` (8..1000) on or off; clear_slot by its name.
    void set_slot(size_t byte, bool present);
    bool clear_slot(const std::string& name);
    // A scripted service: "no-signin" (every slot but the sign-in ones), "signed-in" (state 2 as "Ana"),
    // "room" (in a room of `room_size` 12 hosted by the local Ana in seat 0, Bo ready in seat 1, Cy not ready
    // in seat 2, and two spectator places from seat 8 with Dee). False for an unknown name.
    bool script(const std::string& name);

private:
    std::map<size_t, void*> saved_;
};

// The port's room-cartridge table. Every call is logged with its arguments; `cart_get` fills from `carts`,
// `cart_set_path`, `cart_select` and `cart_set_save_path` change what the next frame reads.
class FakeRoomCartridges {
public:
    struct Cart {
        std::string name, path;
        int verified = 0;
    };
    FakeRoomCartridges();
    ZorvatLauncherCRoomCartridges table{};
    std::vector<Cart> carts; // cart_count is set from them by `script`, and stays as set otherwise
    int selected = 0;
    std::string save_path, footer, note;
    std::optional<std::string> summary; // what cart_summary answers; the slot is absent until use_summary
    int ready = 1, busy = 0;
    FakeCallLog log;

    // Clears one slot by its field name ("cart_get", "cart_selected" ...). False for an unknown name.
    bool clear_slot(const std::string& name);
    // Makes cart_summary present, answering the text.
    void use_summary(const std::string& text);
    // Every function slot present again, then "library" (cartridges "Red" verified and "Blue" not, the
    // library above the seats), "transfer-pak" (the same as the side panel's tab), "no-get" (two cartridges
    // counted and no cart_get, cart_selected or cart_select). False for an unknown name.
    bool script(const std::string& name);

private:
    void install(); // every function slot present
    std::string note_;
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

// The port's memory-card service. The two slots' descriptions are scripted in `slots`; `run` takes the next
// scripted answer (else `answer`) and logs every field of the request ("op|slot|target_slot|confirmed|index|
// revision|path") together with the error buffer it got (`error_sizes`, `unclean_errors`). Texts handed out
// are scribbled over ("#") on the next call on the handle, as a service's own may be, so that a caller
// keeping them shows. The table's functions take no user word: the fake made last is the one `create` makes.
class FakeCardService {
public:
    struct Save {
        std::string file, title, region, game_id, raw_title;
        uint64_t size = 8192;
        uint32_t block_count = 1;
        uint32_t frame_count = 1;
        uint32_t frames[3][256] = {};
    };
    struct Slot {
        bool present = true;                              // false: `card` answers null
        std::optional<std::string> path, reason, problem; // nullopt is null
        int32_t loaded = 0, valid = 0, structure_ok = 0, writable = 0, dirty = 0, free_blocks = 15;
        uint16_t used_blocks = 0;
        uint64_t revision = 0;
        std::vector<Save> saves;
        std::optional<uint64_t> save_count; // what the description claims, when not the list's length
    };
    struct Answer {
        int result = 1;
        std::string error; // written into the caller's buffer, cut to it
    };

    FakeCardService();
    ~FakeCardService();
    ZorvatCardServiceApi table{};
    Slot slots[2];
    std::vector<Answer> answers; // taken in order by `run`
    Answer answer;               // when none is left
    bool create_fails = false;
    std::optional<std::string> backup[2];
    FakeCallLog log;
    std::vector<size_t> error_sizes; // of each `run`
    int unclean_errors = 0;          // `run` buffers that were not zero-filled
    int live_handles = 0;
    int dead_handle_calls = 0; // calls on a handle after `destroy`

    // Clears one entry by its field name ("card", "run" ...). False for an unknown name.
    bool clear_slot(const std::string& name);
    // A scripted pair of cards: "two-cards" (slot 0 "a.mcd" with ALPHA, BETA, GAMMA on blocks 1-3, slot 1 an
    // empty "b.mcd"), acting. False for an unknown name.
    bool script(const std::string& name);
    // Acting, each successful `run` changes the slots as a service's drafts would: an open or a save takes
    // the slot as its file, a discard goes back to it, a copy, delete or import edits the draft (dirty, the
    // revision one up, the blocks recounted). Otherwise the slots change only when a test changes them.
    bool acts = false;
    void act(const ZorvatCardRequest& request);
    Slot files_[2]; // what an acting fake's drafts were opened or saved from
    // The fake behind the handles `create` hands out.
    static FakeCardService* current();

    // For the table's functions.
    void spend_texts();
    const ZorvatCardInfo* describe(int slot);
    std::vector<std::unique_ptr<std::string>> texts_;
    std::vector<ZorvatCardSaveInfo> records_[2];
    ZorvatCardInfo infos_[2] = {};
    bool alive_ = false;
};

// Takes launcher_open_url for its lifetime and records what it was asked to open.
class RecordingUrlOpener {
public:
    RecordingUrlOpener();
    ~RecordingUrlOpener();
    std::vector<std::string> urls() const;
};

} // namespace test
