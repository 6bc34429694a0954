#include "launcher/pages/cards/card_view.h"

#include <algorithm>
#include <cstring>

namespace cardview {
namespace {

// A service text as our own copy: null is empty, and a text longer than `kMaxText` is cut without leaving
// half a UTF-8 character behind.
std::string copy_text(const char* text) {
    if (!text) return {};
    size_t length = strnlen(text, kMaxText + 1);
    if (length > kMaxText) {
        length = kMaxText;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    return std::string(text, length);
}

Save copy_save(const ZorvatCardSaveInfo& info) {
    Save save;
    save.file = copy_text(info.file);
    save.title = copy_text(info.title);
    save.region = copy_text(info.region);
    save.game_id = copy_text(info.game_id);
    save.raw_title = copy_text(info.raw_title);
    save.size = info.size;
    // A save cannot span more blocks than the card has; a larger count is the service's fault.
    save.blocks.assign(std::min<uint32_t>(info.block_count, kBlocks), 0);
    // The record holds three frames: a larger count would read past them.
    uint32_t frames = std::min<uint32_t>(info.frame_count, kMaxFrames);
    save.frames.resize(frames);
    for (uint32_t f = 0; f < frames; ++f)
        memcpy(save.frames[f].data(), info.frames[f], kFrameBytes);
    return save;
}

} // namespace

std::string utf8_bytes(const std::filesystem::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool rebuild(View& view, const ZorvatCardInfo* info) {
    if (!info) return false;
    view.path = std::filesystem::path(copy_text(info->path));
    view.read_only = info->writable == 0;
    view.reason = copy_text(info->reason);
    view.loaded = info->loaded != 0;
    view.dirty = info->dirty != 0;
    view.writable = info->writable != 0;
    view.revision = info->revision;

    Card& card = view.card;
    card.saves.clear();
    card.problems.clear();
    for (int i = 0; i < kBlocks; ++i)
        card.used[i] = (info->used_blocks >> i) & 1;
    card.free_blocks = info->free_blocks;
    card.valid = info->valid != 0;
    card.structure_ok = info->structure_ok != 0;
    if (info->problem && info->problem[0]) card.problems.push_back(copy_text(info->problem));
    if (info->saves) {
        uint64_t count = std::min(info->save_count, kMaxSaves);
        card.saves.reserve(count);
        for (uint64_t i = 0; i < count; ++i)
            card.saves.push_back(copy_save(info->saves[i]));
    }
    if (view.selection >= 0 && static_cast<size_t>(view.selection) >= card.saves.size()) view.selection = -1;
    return true;
}

bool rebuild(View& view, const ZorvatCardServiceApi* api, void* handle, int slot) {
    if (!api || !handle || !api->card) return false;
    return rebuild(view, api->card(handle, slot));
}

} // namespace cardview
