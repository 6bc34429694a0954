// What the card manager shows of one memory-card slot: a plain value rebuilt from the card service's
// description after every operation, so that nothing of the service's (whose texts live only until its next
// call) is kept. Views are touched on the launcher's UI thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/port/launcher_ng_capi.h"

namespace cardview {

constexpr int kBlocks = 15;           // data blocks of a card, 1..15
constexpr int kFramePixels = 16 * 16; // one icon frame
constexpr int kFrameBytes = kFramePixels * 4;
constexpr int kMaxFrames = 3;
// A card holds at most one save per block; a description that lists more than this is cut here.
constexpr uint64_t kMaxSaves = 64;
// Longest text kept of one service text (paths included): a longer one is cut at a character boundary.
constexpr size_t kMaxText = 4096;

struct Save {
    std::string file; // the name in the card's directory
    std::string title;
    std::string region;
    std::string game_id;
    std::string raw_title;       // Shift-JIS, as stored
    uint64_t size = 0;           // bytes
    std::vector<int32_t> blocks; // one entry per block the save occupies; only the length is read
    std::vector<std::array<uint8_t, kFrameBytes>> frames; // icon pixels as the service gives them
    friend bool operator==(const Save&, const Save&) = default;
};

struct Card {
    std::vector<Save> saves; // in the service's order
    std::vector<std::string> problems;
    bool used[kBlocks] = {}; // entry i: block i+1 holds save data
    int32_t free_blocks = 0;
    bool valid = false;
    bool structure_ok = false;
    friend bool operator==(const Card&, const Card&) = default;
};

struct View {
    std::filesystem::path path; // the card file; empty when no card is selected
    bool read_only = false;
    Card card;
    std::string reason; // non-empty: the slot cannot be used
    int32_t selection = -1;
    uint64_t revision = 0;
    bool loaded = false;
    bool dirty = false;
    bool writable = false;
    friend bool operator==(const View&, const View&) = default;
};

// A save being dragged or copied: where it comes from and the draft's revision when the drag began. It
// travels as the drag-and-drop payload "PS1_CARD_SAVE", exactly this many bytes.
struct Drag {
    int32_t slot;
    uint64_t index;
    uint64_t revision;
};
static_assert(sizeof(Drag) == 24 && offsetof(Drag, index) == 8 && offsetof(Drag, revision) == 16);
constexpr const char* kDragPayload = "PS1_CARD_SAVE";

// The path's text as UTF-8 bytes; a path that cannot be converted throws std::filesystem's conversion error.
std::string utf8_bytes(const std::filesystem::path& path);

// Refills `view` from a description; a null description leaves it untouched (false). A selection past the
// new list of saves is dropped.
bool rebuild(View& view, const ZorvatCardInfo* info);
// Asks the service for slot `slot` and rebuilds from its answer; without a service, handle or `card` entry
// nothing changes (false).
bool rebuild(View& view, const ZorvatCardServiceApi* api, void* handle, int slot);

} // namespace cardview
