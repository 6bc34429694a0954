// Memory-card slots: card files that the launcher creates and the port's inspection reads, and host cards
// that the port's service keeps. The paths and switches travel in the settings record; what the launcher
// learnt of each card lives in the model and is asked again at every change and before Play.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "launcher/model/launcher_cards.h"
#include "launcher/model/launcher_model/gate_queries.h"
#include "launcher/model/launcher_model/internal.h"
#include "util/file.h"
#include "util/memcard_format.h"

namespace {

// A card path must fit the settings' 512-byte field whole: a cut one names another file.
constexpr size_t kCardPathLimit = sizeof(ZorvatLauncherCSettings::memcard_path[0]);
constexpr const char* kPathTooLong = "The memory-card path is too long.";

// Covers the null model as well, so callers can use the model and its two-entry slot arrays
// straight after it.
bool valid_slot(const LauncherModel* m, int slot) {
    return m && slot >= 0 && slot <= 1;
}

// 3 stands for cards kept by the host service; the setters treat every other kind as a card file,
// including the 0 returned without a profile.
int save_kind(const LauncherModel* m) {
    return m && m->profile ? m->profile->card_kind : 0;
}

// 511 characters fit and 512 do not, since the terminator needs a byte. Null passes, so callers
// handle it separately.
bool path_fits(const char* path) {
    return !path || strnlen(path, kCardPathLimit) < kCardPathLimit;
}

// The service counts only with its slots, its select callback and one or two slots, on a host-card profile.
const ZorvatLauncherCHostCards* host_service(const LauncherModel* m) {
    const ZorvatLauncherCHostCards* h = m ? m->host_cards : nullptr;
    // Callers take a null result as "no host cards" and may otherwise rely on a count of 1 or 2
    // and on slots and select being set.
    if (save_kind(m) != 3 || !h || !h->slots || !h->select || h->count < 1 || h->count > 2) return nullptr;
    return h;
}

// After a port wrote into one of our texts: whatever it did, the text ends inside its buffer.
template <size_t N>
void terminate(char (&text)[N]) {
    text[N - 1] = 0;
}

// Asks the port's inspection about the slot's card file; without one, or for an empty path, nothing is known.
void inspect_card_file(LauncherModel* m, int slot) {
    // Cleared before anything can fail, so each early return below leaves the card unknown and not
    // described by the previous file's data.
    m->card_fresh[slot] = m->card_blocks_known[slot] = m->card_formatted[slot] = 0;
    m->card_block_mask[slot] = 0;
    const char* path = m->settings.memcard_path[slot];
    if (!m->card_inspect_cb || !path[0]) return;
    CardInspection inspection;
    memset(&inspection, 0, sizeof inspection);
    if (!m->card_inspect_cb(path, &inspection)) return;
    // Bit n stands for block n: a card with blocks 0 and 3 in use gives 1 + 8 = 9.
    uint16_t mask = 0;
    for (int block = 0; block < 15; ++block)
        if (inspection.used[block]) mask = static_cast<uint16_t>(mask | 1u << block);
    m->card_block_mask[slot] = mask;
    m->card_blocks_known[slot] = 1;
    m->card_formatted[slot] = inspection.formatted != 0;
}

void set_card_file(LauncherModel* m, int slot, const char* path) {
    // A refused path leaves the old card and what is known of it in place; only the message
    // changes.
    if (!path_fits(path)) {
        lm_copy(m->card_messages[slot], kPathTooLong);
        return;
    }
    m->card_messages[slot][0] = 0;
    lm_copy(m->settings.memcard_path[slot], path);
    inspect_card_file(m, slot);
}

// The file is created first and chosen only if that worked, so a failure keeps the slot's present
// path.
void new_card_file(LauncherModel* m, int slot, const char* path) {
    if (lm_empty(path)) return;
    if (!path_fits(path)) {
        lm_copy(m->card_messages[slot], kPathTooLong);
        return;
    }
    // Cleared so that an error left by an earlier call is not reported as the reason. If the
    // formatter fails without setting errno, EIO stands in.
    errno = 0;
    if (zorvatui_memcard_format_file(path) != 0) {
        const int reason = errno ? errno : EIO;
        snprintf(m->card_messages[slot], sizeof m->card_messages[slot],
                 "The memory card could not be created: %s.", file_folder_failure_reason(reason));
        return;
    }
    // The new-card mark must come after this call, because the inspection inside it clears the
    // mark.
    set_card_file(m, slot, path);
    m->card_fresh[slot] = 1;
}

// Whether the slot takes part: always without a switch, else while switched on.
bool host_slot_active(const ZorvatLauncherCHostCards* h, const LauncherModel* m, int slot) {
    return !h->switch_offered || m->settings.memcard_enabled[slot] > 0;
}

} // namespace

// --- Tabs and slots

int launcher_model_card_tabs(const LauncherModel* m) {
    if (!m || !m->profile || !m->profile->card_tabs) return 0;
    switch (save_kind(m)) {
    case 3: {
        const ZorvatLauncherCHostCards* h = host_service(m);
        return h ? h->count : 0;
    }
    case 2: {
        const int count = m->profile->card_slots;
        // A profile count other than 1 or 2 is taken as 2, and the slot limit can only lower that:
        // 4 slots with a limit of 1 give one tab.
        const int tabs = count == 1 || count == 2 ? count : 2;
        return m->card_slot_limit > 0 && m->card_slot_limit < tabs ? m->card_slot_limit : tabs;
    }
    default: return 0;
    }
}

// The stored tab is limited on reading and not changed. If only one tab is left, a stored 1 reads
// as 0, and it counts again once the second tab is back.
int launcher_model_card_tab(const LauncherModel* m) {
    const int tabs = launcher_model_card_tabs(m);
    if (tabs == 0 || m->card_tab < 0) return 0;
    return m->card_tab < tabs - 1 ? m->card_tab : tabs - 1;
}

void launcher_model_set_card_tab(LauncherModel* m, int tab) {
    if (m) m->card_tab = tab <= 0 ? 0 : 1;
}

// A limit of 0 or less means no limit.
int launcher_model_memcard_slot_count(const LauncherModel* m, int count) {
    if (!m) return 0;
    return m->card_slot_limit > 0 && m->card_slot_limit < count ? m->card_slot_limit : count;
}

void launcher_model_toggle_memcard(LauncherModel* m, int slot) {
    if (!valid_slot(m, slot)) return;
    int32_t& enabled = m->settings.memcard_enabled[slot];
    enabled = enabled ? 0 : 1;
}

// Returns a bit mask of the used blocks, not their number: 9 means blocks 0 and 3. What the
// inspection found comes first; the profile's own reader is asked only when the port has no
// inspection and the card is not new.
int launcher_model_memcard_blocks_used(LauncherModel* m, int slot) {
    if (!valid_slot(m, slot)) return 0;
    if (m->card_blocks_known[slot]) return m->card_block_mask[slot];
    // A new card is empty; one the inspection could not read shows empty too.
    if (m->card_fresh[slot] || m->card_inspect_cb) return 0;
    // The callback's result only says whether it worked; the mask itself is then taken from the
    // model.
    if (m->profile && m->profile->card_block_count && m->profile->card_block_count(m, slot))
        return m->card_block_mask[slot];
    // Without any way to read the card its use is unknown, not made up.
    return 0;
}

// Separates an empty card from one whose use is unknown, as launcher_model_memcard_blocks_used
// returns 0 for both.
bool launcher_model_memcard_blocks_known(const LauncherModel* m, int slot) {
    if (!valid_slot(m, slot)) return false;
    return m->card_blocks_known[slot] || m->card_fresh[slot] || (m->profile && m->profile->card_block_count);
}

void launcher_model_set_memcard_path(LauncherModel* m, int slot, const char* path) {
    if (!valid_slot(m, slot)) return;
    // The last argument is the mode of launcher_model_select_card_path: 0 selects an existing
    // card, 1 creates one first and 2 imports one first.
    if (save_kind(m) == 3)
        launcher_model_select_card_path(m, slot, path, 0);
    else
        set_card_file(m, slot, path);
}

void launcher_model_new_memcard(LauncherModel* m, int slot, const char* path) {
    if (!valid_slot(m, slot)) return;
    if (save_kind(m) == 3)
        launcher_model_select_card_path(m, slot, path, 1);
    else
        new_card_file(m, slot, path);
}

// Host cards are left out because their state comes from launcher_model_refresh_host_cards.
void lm_init_memcards(LauncherModel* m) {
    if (!m || save_kind(m) == 3) return;
    for (int slot = 0; slot < 2; ++slot)
        if (m->settings.memcard_path[slot][0]) inspect_card_file(m, slot);
}

// --- Host cards

int launcher_model_host_card_slot_count(const LauncherModel* m) {
    const ZorvatLauncherCHostCards* h = host_service(m);
    return h ? h->count : 0;
}

bool launcher_model_host_card_has_switch(const LauncherModel* m) {
    const ZorvatLauncherCHostCards* h = host_service(m);
    return h && h->switch_offered;
}

// Without a host service a valid slot counts as enabled, since there is no switch that could turn
// it off.
bool launcher_model_host_card_enabled(const LauncherModel* m, int slot) {
    if (!valid_slot(m, slot)) return false;
    const ZorvatLauncherCHostCards* h = host_service(m);
    return !h || host_slot_active(h, m, slot);
}

void launcher_model_toggle_host_card(LauncherModel* m, int slot) {
    const ZorvatLauncherCHostCards* h = host_service(m);
    if (!h || !h->switch_offered || slot < 0 || slot >= h->count || m->resume_mode) return;
    int32_t& enabled = m->settings.memcard_enabled[slot];
    // Negative values count as off, as in host_slot_active(): -1 turns into 1, not 0.
    const bool on = enabled <= 0;
    enabled = on ? 1 : 0;
    // A slot switched on without a card gets its default card at once.
    if (on && !m->settings.memcard_path[slot][0] && h->prepare_default) lm_inspect_host_card(m, slot);
}

// Runs the optional create or import step, then the service's select, and stores the path only
// once all of them succeed. On failure it returns 0, the slot's path stays, and the slot's message
// says why.
int launcher_model_select_card_path(LauncherModel* m, int slot, const char* path, int mode) {
    if (!valid_slot(m, slot)) return 0;
    char* message = m->card_messages[slot];
    const size_t message_size = sizeof m->card_messages[slot];
    message[0] = 0;
    const ZorvatLauncherCHostCards* h = host_service(m);
    if (!h || slot >= h->count) {
        lm_copy(message, message_size, "Host memory-card paths are unavailable.");
        return 0;
    }
    if (m->resume_mode) {
        lm_copy(message, message_size, "Close the game before changing memory cards.");
        return 0;
    }
    if (!path) path = "";
    if (!path_fits(path)) {
        lm_copy(message, message_size, kPathTooLong);
        return 0;
    }
    char imported[kCardPathLimit] = {};
    bool ok = true;
    // Without an import callback, or with an empty path, an import request goes on as a plain
    // selection.
    if (mode == 2 && path[0] && h->import) {
        ok = h->import(h->user, slot, path, imported, int(sizeof imported), message, int(message_size)) == 0;
        imported[sizeof imported - 1] = 0;
        // An import that reports success but names no card counts as failed, since selecting an
        // empty path would drop the slot's card. On success path points into imported, so that
        // buffer must live until the settings copy below.
        if (ok && !imported[0]) ok = false;
        if (ok) path = imported;
    } else if (mode == 1) {
        if (!h->create || !path[0]) {
            lm_copy(message, message_size, "Creating memory cards is unavailable.");
            return 0;
        }
        ok = h->create(h->user, slot, path, message, int(message_size)) == 0;
    }
    // The callbacks write into the slot's message directly, so it is ended inside its buffer after
    // each of these steps.
    message[message_size - 1] = 0;
    if (ok) {
        ok = h->select(h->user, slot, path, message, int(message_size)) == 0;
        message[message_size - 1] = 0;
    }
    if (!ok) {
        if (!message[0]) lm_copy(message, message_size, "The host rejected this memory card.");
        return 0;
    }
    lm_copy(m->settings.memcard_path[slot], path);
    message[0] = 0;
    // The path must be stored first, because the inspection reads it from the settings. An empty
    // path can lead from there to the default card.
    lm_inspect_host_card(m, slot);
    return 1;
}

int launcher_model_import_card_path(LauncherModel* m, int slot, const char* path) {
    return launcher_model_select_card_path(m, slot, path, 2);
}

// A slot beyond the service's count is only cleared. While a game is suspended nothing is asked,
// and the last known state stays.
void launcher_model_refresh_host_cards(LauncherModel* m) {
    if (!m || m->resume_mode) return;
    lm_inspect_host_card(m, 0);
    lm_inspect_host_card(m, 1);
}

// Returns the first slot that holds up Play, or -1. With slot 0 switched off and slot 1 naming a
// card known to be absent, the result is 1. A card whose state is unknown does not block.
int launcher_model_host_card_blocking_slot(const LauncherModel* m) {
    const ZorvatLauncherCHostCards* h = host_service(m);
    if (!h || m->resume_mode) return -1;
    for (int slot = 0; slot < h->count; ++slot) {
        if (!host_slot_active(h, m, slot)) continue;
        const bool expects = m->settings.memcard_path[slot][0] || h->prepare_default;
        if (expects && m->host_card_info_valid[slot] && !m->host_card_info[slot].present) return slot;
    }
    return -1;
}

bool launcher_model_host_cards_allow_play(const LauncherModel* m) {
    return launcher_model_host_card_blocking_slot(m) < 0;
}

// The info is reset first, so a return without an answer leaves it marked as unknown.
void lm_inspect_host_card(LauncherModel* m, int slot) {
    if (!valid_slot(m, slot)) return;
    m->host_card_info[slot] = {};
    m->host_card_info_valid[slot] = 0;
    const ZorvatLauncherCHostCards* h = m->host_cards;
    if (!h || slot >= h->count) return;
    const char* path = m->settings.memcard_path[slot];
    // This function and launcher_model_select_card_path call each other. It ends after one round:
    // only a non-empty default is selected, and its path is stored before the second inspection,
    // which then skips this block.
    if (!m->resume_mode && host_service(m) && h->prepare_default && !path[0]) {
        // A switched-off slot gets no card.
        if (h->switch_offered && m->settings.memcard_enabled[slot] <= 0) return;
        char* message = m->card_messages[slot];
        message[0] = 0;
        char prepared[kCardPathLimit] = {};
        const bool ready = h->prepare_default(h->user, slot, prepared, int(sizeof prepared), message,
                                              int(sizeof m->card_messages[slot])) == 0;
        prepared[sizeof prepared - 1] = 0;
        terminate(m->card_messages[slot]);
        // Choosing the default card inspects it.
        if (ready && prepared[0] && launcher_model_select_card_path(m, slot, prepared, 0)) return;
        // Marked as valid although no card exists: present is 0 after the reset, so
        // launcher_model_host_card_blocking_slot stops Play, and the text carries the reason.
        lm_copy(m->host_card_info[slot].text,
                message[0] ? message : "The default memory card could not be prepared.");
        m->host_card_info_valid[slot] = 1;
        return;
    }
    if (!h->inspect || !path[0]) return;
    HostCardInfo info;
    memset(&info, 0, sizeof info);
    if (h->inspect(h->user, slot, path, &info) != 0) return;
    terminate(info.text);
    // The port's numbers are brought into range before they are stored: 20 used of 15 becomes 15,
    // and a negative total makes both 0.
    info.present = info.present ? 1 : 0;
    if (info.total < 0) info.total = 0;
    info.used = info.total > 0 ? lm_clamp(info.used, 0, info.total) : 0;
    m->host_card_info[slot] = info;
    m->host_card_info_valid[slot] = 1;
}
