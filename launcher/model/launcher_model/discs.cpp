// The media beyond one image: a game on several discs (their paths, numbers, labels, the siblings found by
// name, the note on a disc's serial, the start-from choice that belongs to a disc), a game built from
// several source images through the port's provider, and the port's peripheral slots. Nothing here is cached:
// readiness follows files that appear or vanish while the launcher runs. Every path that becomes the game
// image goes through `launcher_model_set_rom`.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/model/launcher_model/internal.h"
#include "launcher/model/launcher_model/media.h"
#include "util/file.h"

namespace {

// A null model fails here too, so callers that pass this test can read `disc_paths[index]` and the
// like without another null check.
bool valid_disc(const LauncherModel* m, int index) {
    return m && index >= 0 && index < m->disc_count;
}

bool opens(const char* path) {
    return lm_file_opens(path);
}

// `error` is left out of the test because it is optional: its callers check it for null and fall
// back to a fixed message.
bool provider_complete(const LauncherModel* m) {
    const ZorvatLauncherCRomSourceProvider* p = m ? m->rom_sources : nullptr;
    return p && p->count && p->get && p->set;
}

// Zero stands for no usable provider as well as for a count outside 1 to 8. A port that reports 9
// sources gets none, not the first 8, so loops over this count simply do not run.
int source_count(const LauncherModel* m) {
    if (!provider_complete(m)) return 0;
    int count = m->rom_sources->count(m->rom_sources->user_data);
    return count >= 1 && count <= 8 ? count : 0;
}

// The disc-number text after `word` and `separator` in `source`, replaced by `number`; the case of the
// word as the source has it. Empty when nothing matched or the result is too long.
std::string replace_number(const std::string& source, const char* word, const char* separator, int anchor,
                           int number) {
    // `word` must be lower case, since only the source side is lowered. Every match in the whole
    // path is replaced, folders included: with anchor 1 and number 2, "Game (Disc 1)/Disc 1.cue"
    // becomes "Game (Disc 2)/Disc 2.cue".
    const std::string digits = std::to_string(anchor);
    const size_t word_length = strlen(word), separator_length = strlen(separator);
    const size_t pattern = word_length + separator_length + digits.size();
    std::string out;
    bool replaced = false;
    for (size_t i = 0; i < source.size();) {
        // This bound comes first because the comparisons after it index up to `pattern` characters
        // past `i`.
        bool match = i + pattern <= source.size();
        for (size_t k = 0; match && k < word_length; ++k)
            match = tolower(static_cast<unsigned char>(source[i + k])) == word[k];
        // The separator and digits must match exactly, and no further digit may follow. Without
        // that last test, anchor 1 would match inside "disc 12" and turn it into "disc 22" for
        // number 2.
        match = match && !source.compare(i + word_length, separator_length, separator) &&
                !source.compare(i + word_length + separator_length, digits.size(), digits) &&
                !(i + pattern < source.size() && isdigit(static_cast<unsigned char>(source[i + pattern])));
        if (match) {
            // The word is taken from the source, so "DISC 1" becomes "DISC 2". Skipping the whole
            // pattern afterwards keeps the inserted number from being scanned again.
            out += source.substr(i, word_length + separator_length) + std::to_string(number);
            i += pattern;
            replaced = true;
        } else {
            out += source[i++];
        }
    }
    return replaced && out.size() <= 511 ? out : "";
}

} // namespace

// --- Discs

int launcher_model_disc_count(const LauncherModel* m) {
    return m ? m->disc_count : 0;
}

// Returns -1 only when there are no discs. A `selected_disc` outside the range reads as the
// nearest valid index, while the stored field stays as it is.
int launcher_model_disc_selected(const LauncherModel* m) {
    if (!m || m->disc_count <= 0) return -1;
    return lm_clamp(m->selected_disc, 0, m->disc_count - 1);
}

// The number is what the disc is called, not its index. Without a positive number from the port,
// the position counts from one, so index 0 is disc 1. An invalid index gives 0, which no valid
// disc has.
int launcher_model_disc_number(const LauncherModel* m, int index) {
    if (!valid_disc(m, index)) return 0;
    return m->disc_set && m->disc_set[index].number > 0 ? m->disc_set[index].number : index + 1;
}

const char* launcher_model_disc_label(LauncherModel* m, int index) {
    if (!valid_disc(m, index)) return "";
    if (m->disc_set && !lm_empty(m->disc_set[index].label)) return m->disc_set[index].label;
    // The text lives in the model, one buffer for each disc, so labels of different discs can be
    // held at once. This write is why the model is not const here.
    snprintf(m->disc_labels[index], sizeof m->disc_labels[index], "Disc %d",
             launcher_model_disc_number(m, index));
    return m->disc_labels[index];
}

const char* launcher_model_disc_path(const LauncherModel* m, int index) {
    if (!valid_disc(m, index)) return "";
    // A path chosen in the launcher wins over the one in the port's disc set, and an empty slot
    // falls back to the port's. The result is never null.
    if (m->disc_paths[index][0]) return m->disc_paths[index];
    return m->disc_set && m->disc_set[index].path ? m->disc_set[index].path : "";
}

// Takes the name from the port's path even when another file has been chosen. Both slash kinds
// separate, so "discs\a/b.cue" gives "b.cue", and a path ending in a separator gives an empty
// name.
const char* launcher_model_disc_suggested_name(const LauncherModel* m, int index) {
    if (!valid_disc(m, index) || !m->disc_set || !m->disc_set[index].path) return "";
    const char* path = m->disc_set[index].path;
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\') name = c + 1;
    return name;
}

bool launcher_model_disc_ready(const LauncherModel* m, int index) {
    return valid_disc(m, index) && opens(launcher_model_disc_path(m, index));
}

// Opens each disc's file again on every call, so the cost grows with the number of discs.
int launcher_model_discs_ready_count(const LauncherModel* m) {
    int ready = 0;
    for (int i = 0; m && i < m->disc_count; ++i)
        ready += launcher_model_disc_ready(m, i);
    return ready;
}

void launcher_model_select_disc(LauncherModel* m, int index) {
    // Selecting the current disc again does nothing, so it does not send the image through
    // `launcher_model_set_rom` a second time.
    if (!valid_disc(m, index) || index == m->selected_disc) return;
    m->selected_disc = index;
    // A save state made on another disc cannot start this one.
    const int start = m->start_from_selected;
    if (m->start_from_offered && m->start_from && start >= 0 && start < m->start_from_count) {
        const LauncherStartEntry& entry = m->start_from[start];
        // `entry.disc` is a disc number and is compared with the number, not the index. An entry
        // with disc 0 is tied to no disc and survives the change.
        if (entry.kind == 1 && entry.disc > 0 && entry.disc != launcher_model_disc_number(m, index))
            m->start_from_selected = -1;
    }
    launcher_model_set_rom(m, launcher_model_disc_path(m, index));
}

// Returns `index` whether or not the entry was accepted, so the result tells nothing about
// success; `start_from_selected` does. A refused index clears any earlier choice to -1.
int launcher_model_select_start(LauncherModel* m, int index) {
    if (!m) return index;
    if (index < 0 || !m->start_from_offered || !m->start_from || index >= m->start_from_count ||
        (m->start_from[index].kind != 1 && m->start_from[index].kind != 2)) {
        m->start_from_selected = -1;
        return index;
    }
    const LauncherStartEntry entry = m->start_from[index];
    // An entry tied to a disc brings that disc in first, which also changes the game image.
    if (entry.kind == 1 && entry.disc > 0)
        for (int i = 0; i < m->disc_count; ++i)
            if (launcher_model_disc_number(m, i) == entry.disc) launcher_model_select_disc(m, i);
    // Starting from an entry switches replay recording off. A refused index returns earlier and
    // leaves that setting alone.
    m->settings.record_replay = 0;
    // Must come after the disc change: `launcher_model_select_disc` may reset this field to -1
    // when the previous choice belonged to the other disc.
    m->start_from_selected = index;
    return index;
}

void launcher_model_set_disc_path(LauncherModel* m, int index, const char* path) {
    if (!valid_disc(m, index)) return;
    char chosen[1024];
    size_t length = path ? strlen(path) : 0;
    // An SBI file is not a disc image but is applied to the disc already in this slot. For
    // "game.sbi", length 8, the dot is at 4 and the compared text starts at 5, in any letter case.
    if (length > 3 && path[length - 4] == '.' && lps_streq_ci(path + length - 3, "sbi")) {
        const char* disc = launcher_model_disc_path(m, index);
        if (!disc[0] || !m->sbi_apply) {
            lm_copy(m->media_notice, "Select a supported disc first, then select its matching SBI file.");
            return;
        }
        m->media_notice[0] = 0;
        char out[1024] = "";
        char image[1024];
        // `disc` can point into the model's own `disc_paths`, so the callback is handed a local
        // copy.
        lm_copy(image, disc);
        // On failure the slot keeps its old path and the callback's notice stays for display. The
        // terminators written after the call hold even if the callback filled its buffers to the
        // end.
        if (!m->sbi_apply(image, path, out, sizeof out, m->media_notice, sizeof m->media_notice)) {
            m->media_notice[sizeof m->media_notice - 1] = 0;
            return;
        }
        out[sizeof out - 1] = 0;
        // The path the callback wrote, not the SBI path, becomes the disc's path.
        lm_copy(chosen, out);
    } else if (length >= sizeof chosen) {
        // Cut, it would name another file.
        lm_copy(m->media_notice, "The disc image path is too long.");
        return;
    } else {
        lm_copy(chosen, path);
    }
    lm_copy(m->disc_paths[index], chosen);
    // Only the selected disc is the game image, so other slots change quietly. Reading the path
    // back through `launcher_model_disc_path` lets an emptied slot fall back to the port's path.
    if (index == m->selected_disc) launcher_model_set_rom(m, launcher_model_disc_path(m, index));
}

// The first disc whose file opens is the anchor, and its path is the pattern for the others.
// Returns how many slots were filled, 0 when no disc opens.
int launcher_model_autofill_sibling_discs(LauncherModel* m) {
    if (!m || !m->disc_set || m->disc_count < 2) return 0;
    int anchor = -1;
    for (int i = 0; i < m->disc_count && anchor < 0; ++i)
        if (opens(launcher_model_disc_path(m, i))) anchor = i;
    if (anchor < 0) return 0;
    const std::string source = launcher_model_disc_path(m, anchor);
    const int anchor_number = launcher_model_disc_number(m, anchor);
    int filled = 0;
    for (int i = 0; i < m->disc_count; ++i) {
        // A disc that already opens keeps its path, so a working choice is never replaced by a
        // guess.
        if (i == anchor || opens(launcher_model_disc_path(m, i))) continue;
        const int number = launcher_model_disc_number(m, i);
        // With equal numbers the replacement would give the anchor's own path, and one file would
        // serve two discs.
        if (number == anchor_number) continue;
        struct Variant {
            const char* word;
            const char* separator;
        };
        // The first spelling whose file exists wins. From "game_cd1.bin", disc 2 fails the first
        // three forms and the last one yields "game_cd2.bin".
        for (const Variant& v :
             {Variant{"disc", " "}, Variant{"disc", ""}, Variant{"cd", " "}, Variant{"cd", ""}}) {
            std::string candidate = replace_number(source, v.word, v.separator, anchor_number, number);
            if (candidate.empty() || !opens(candidate.c_str())) continue;
            // Going through the setter means that filling the selected disc also updates the game
            // image.
            launcher_model_set_disc_path(m, i, candidate.c_str());
            ++filled;
            break;
        }
    }
    return filled;
}

// Any state but 2 passes, so a serial that was read but not confirmed counts as well.
bool launcher_model_disc_serial_ok(const LauncherModel* m) {
    return m && m->disc_serial[0] && m->disc_serial_state != 2;
}

bool launcher_model_disc_serial_refused(const LauncherModel* m) {
    return m && m->rom_selected && m->disc_verdict == 3 && m->disc_serial_state == 2;
}

const char* launcher_model_disc_note(const LauncherModel* m, char* buffer, size_t size, bool* warn) {
    // Cleared before the early returns, so the caller never reads a stale warning.
    if (warn) *warn = false;
    if (!buffer || !size) return "";
    buffer[0] = 0;
    if (!m || !m->rom_selected) return buffer;
    // State 2 with neither serial known has nothing to name, so it falls through to the layout
    // note below.
    if (m->disc_serial_state == 2 && (m->disc_serial[0] || m->disc_expected_serial[0])) {
        if (warn) *warn = true;
        if (m->disc_serial[0] && m->disc_expected_serial[0])
            snprintf(buffer, size, "This disc is %s. This build needs %s.", m->disc_serial,
                     m->disc_expected_serial);
        else if (m->disc_serial[0])
            snprintf(buffer, size, "This disc is %s. This build is made for another disc.", m->disc_serial);
        else
            snprintf(buffer, size, "No serial was found on this disc. This build needs %s.",
                     m->disc_expected_serial);
    } else if (m->netplay_enabled && m->disc_layout_note[0] && !m->disc_tracks_ok) {
        // The layout note is information only: `warn` stays false, so
        // `launcher_model_disc_note_reveal` does not scroll to it.
        lm_copy(buffer, size, m->disc_layout_note);
    }
    return buffer;
}

// A new serial note answers true on two frames in a row: one to learn where it is drawn, one to scroll.
bool launcher_model_disc_note_reveal(LauncherModel* m) {
    if (!m) return false;
    char note[256];
    bool warn = false;
    launcher_model_disc_note(m, note, sizeof note, &warn);
    // Forgetting the shown text here lets the same warning be revealed again if it goes away and
    // returns.
    if (!warn) {
        m->disc_note_shown[0] = 0;
        m->disc_note_reveals = 0;
        return false;
    }
    if (strcmp(note, m->disc_note_shown) != 0) {
        lm_copy(m->disc_note_shown, note);
        m->disc_note_reveals = 1;
        return true;
    }
    if (m->disc_note_reveals > 0) {
        --m->disc_note_reveals;
        return true;
    }
    return false;
}

// Returns the distance to add to the scroll position: positive moves down, negative up, 0 stays.
// An item at 90 to 120 with margin 10 in a view of 0 to 100 widens to 80 to 130 and needs 30.
float launcher_model_scroll_into_view(float top, float bottom, float view_top, float view_bottom,
                                      float margin) {
    const float wide_top = top - margin, wide_bottom = bottom + margin;
    if (wide_bottom > view_bottom) {
        if (wide_top <= view_top) return 0;
        const float down = wide_bottom - view_bottom, to_top = wide_top - view_top;
        // An item taller than the view stops at its top instead of its end. At 20 to 300 with
        // margin 10 in a view of 0 to 100, `down` is 210 and `to_top` is 10, so 10 is returned.
        return down < to_top ? down : to_top;
    }
    if (wide_top < view_top) return wide_top - view_top;
    return 0;
}

// --- ROM sources

int launcher_model_rom_source_count(const LauncherModel* m) {
    return source_count(m);
}

bool launcher_model_rom_source_get(const LauncherModel* m, int index, ZorvatLauncherCRomSource* entry) {
    if (!entry || index < 0 || index >= source_count(m)) return false;
    *entry = {};
    // The entry was zeroed first, so fields the port leaves alone read as empty. The terminators
    // after this call bound text that fills its whole array.
    if (!m->rom_sources->get(m->rom_sources->user_data, index, entry)) return false;
    entry->label[sizeof entry->label - 1] = entry->path[sizeof entry->path - 1] = 0;
    entry->message[sizeof entry->message - 1] = entry->art[sizeof entry->art - 1] = 0;
    // The port's word that the game image verified stands only when the launcher's own check agrees.
    if (entry->primary && entry->state == 1 && launcher_model_rom_has_fingerprint(m) &&
        !launcher_model_rom_verified(m)) {
        entry->state = 2;
        lm_copy(entry->message,
                m->rom_report[0] ? m->rom_report : "The primary game image could not be verified.");
    }
    // A state outside 0 to 2 makes the call fail although `entry` is already filled, so callers
    // must test the result before using it.
    return entry->state >= 0 && entry->state <= 2;
}

// No provider means nothing to wait for and counts as ready, while a provider with missing
// callbacks or a bad count does not. Optional sources may be empty, but each one must still be
// readable.
bool launcher_model_rom_sources_ready(const LauncherModel* m) {
    if (!m || !m->rom_sources) return true;
    if (!source_count(m)) return false;
    int primaries = 0;
    for (int i = 0; i < source_count(m); ++i) {
        ZorvatLauncherCRomSource entry;
        if (!launcher_model_rom_source_get(m, i, &entry)) return false;
        if ((entry.required || entry.primary) && (!entry.path[0] || entry.state != 1)) return false;
        primaries += entry.primary != 0;
    }
    // Exactly one source must be the primary one; none or two leave the set not ready.
    return primaries == 1;
}

void launcher_model_set_rom_source(LauncherModel* m, int index, const char* path) {
    ZorvatLauncherCRomSource entry;
    // A null model is caught here as well, because its source count is 0 and no index is in range.
    if (!path || !launcher_model_rom_source_get(m, index, &entry)) return;
    if (entry.primary) {
        launcher_model_set_rom(m, path);
        return;
    }
    m->media_notice[0] = 0;
    if (m->rom_sources->set(m->rom_sources->user_data, index, path)) return;
    const char* error = m->rom_sources->error ? m->rom_sources->error(m->rom_sources->user_data) : nullptr;
    lm_copy(m->media_notice, lm_empty(error) ? "The game image was not accepted." : error);
}

// The chosen image offered to the primary source, unless that source already holds it.
void lm_offer_rom_to_sources(LauncherModel* m) {
    // Asks the provider directly, because `launcher_model_rom_source_get` may lower the state to 2
    // by the launcher's own check and the port's own state is needed here.
    for (int i = 0, n = source_count(m); i < n; ++i) {
        ZorvatLauncherCRomSource entry{};
        if (!m->rom_sources->get(m->rom_sources->user_data, i, &entry) || !entry.primary) continue;
        entry.path[sizeof entry.path - 1] = 0;
        // The same path is still offered again when the port reports state 2, or when a selected
        // image with a fingerprint to check is not verified.
        if (!strcmp(entry.path, m->rom_path) && entry.state != 2 &&
            (!m->rom_selected || !launcher_model_rom_has_fingerprint(m) || m->rom_verdict == kRomVerified))
            return;
        if (!m->rom_sources->set(m->rom_sources->user_data, i, m->rom_path)) {
            const char* error =
                m->rom_sources->error ? m->rom_sources->error(m->rom_sources->user_data) : nullptr;
            lm_copy(m->media_notice, lm_empty(error) ? "The game image was not accepted." : error);
        }
        // Only the first primary source is offered the image, whether or not it took it.
        return;
    }
}

// --- Peripherals

bool launcher_model_set_peripheral(LauncherModel* m, int row, const ZorvatLauncherCPeripheralConfig* choice) {
    if (!m || !m->peripherals || !m->peripheral_attach || !choice || row < 0 || row >= m->peripheral_count)
        return false;
    ZorvatLauncherCPeripheralSlot& slot = m->peripherals[row];
    // The choice may be the slot's own `current`, which the port may change while it attaches.
    const ZorvatLauncherCPeripheralConfig wanted = *choice;
    // `memchr` runs before `image[0]` is used and refuses an image path without a terminator, so
    // the attach callback always gets a bounded string. The image may be empty for devices that
    // need none.
    const bool valid = slot.devices && slot.device_count > 0 && wanted.device >= 0 &&
                       wanted.device < slot.device_count && memchr(wanted.image, 0, sizeof wanted.image) &&
                       (!slot.devices[wanted.device].needs_image || wanted.image[0]);
    if (!valid) {
        lm_copy(slot.error, "Select a valid device and image first.");
        return false;
    }
    // Cleared before the call so that a message found afterwards comes from this attempt.
    slot.error[0] = 0;
    const int attached = m->peripheral_attach(m->peripheral_user, row, &wanted, slot.error,
                                              static_cast<int>(sizeof slot.error));
    slot.error[sizeof slot.error - 1] = 0;
    if (!attached) {
        if (!slot.error[0]) lm_copy(slot.error, "The device could not be attached.");
        return false;
    }
    // Recorded only after success, so a failed attach leaves `current` as it was.
    slot.current = wanted;
    // A slot marked `rom_device` does not become ready here, so
    // `launcher_model_peripherals_attached` can still answer false after a successful attach.
    if (!slot.rom_device) slot.ready = 1;
    return true;
}

// Uses the same text field as attach errors, so each replaces the other; null clears it.
void launcher_model_set_peripheral_status(LauncherModel* m, int row, const char* text) {
    if (!m || !m->peripherals || row < 0 || row >= m->peripheral_count) return;
    lm_copy(m->peripherals[row].error, text ? text : "");
}

// The rows count only with the callback that attaches them: without it no slot can change.
namespace {
bool peripherals_offered(const LauncherModel* m) {
    return m && m->peripherals && m->peripheral_attach && m->peripheral_count > 0;
}
} // namespace

// Searches after `row`, and a negative `row` starts at the first one. To walk all rows of an
// owner, start with `launcher_model_peripheral_row_of` and pass each result back until -1.
int launcher_model_peripheral_next_row_of(const LauncherModel* m, int owner, int row) {
    if (!peripherals_offered(m)) return -1;
    for (int i = row < 0 ? 0 : row + 1; i < m->peripheral_count; ++i)
        if (m->peripherals[i].owner_port == owner) return i;
    return -1;
}

int launcher_model_peripheral_row_of(const LauncherModel* m, int owner) {
    return launcher_model_peripheral_next_row_of(m, owner, -1);
}

bool launcher_model_peripheral_live(const LauncherModel* m, int row) {
    if (!peripherals_offered(m) || row < 0 || row >= m->peripheral_count) return false;
    // Device 0 never counts as live, even when its slot is ready.
    return m->peripherals[row].current.device != 0 && m->peripherals[row].ready;
}

// Without slots nothing is pending, so the answer is true. One slot that is not ready is enough
// for false, whichever device it holds.
bool launcher_model_peripherals_attached(const LauncherModel* m) {
    for (int i = 0; m && m->peripherals && i < m->peripheral_count; ++i)
        if (!m->peripherals[i].ready) return false;
    return true;
}
