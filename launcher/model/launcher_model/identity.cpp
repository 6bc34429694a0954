// Which image the player chose, and whether it is the dump the game was made from. A choice goes through
// `launcher_model_set_rom`; adopting it reads the file once, hashes the cartridge bytes with CRC-32, SHA-1
// and SHA-256 and compares them with the description's expected digests and known dumps. The verdict, its
// headline and the report are what the game panel, the footer and the launch gate read.
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/model/launcher_model/internal.h"
#include "launcher/model/launcher_model/media.h"
#include "util/crc32.h"
#include "util/file.h"
#include "util/ips_patch.h"
#include "util/sha1.h"
#include "util/sha256.h"

namespace {

// Turns a chosen path into a verdict stored on the model. `launcher_model_set_rom` parks the path
// as pending when the host prepares images, and otherwise passes it to `lm_adopt_rom`. Adoption
// clears the old results, reads the image, settles which disc of the set it is, runs the disc
// check and lets the port's acceptance hook overrule a verified image. Cartridge bytes are judged
// in `lm_identify_rom`, while disc systems fill the separate disc fields in `run_verify`. The
// headline and report functions only read these fields, so they are meaningful once adoption has
// finished.
constexpr size_t kPathLimit = 1024;
constexpr const char* kTooLong = "The game image path is too long.";
// The serial of a disc that nothing else names: the family's placeholder.
constexpr const char* kDefaultSerial = "ZRVT-00001";

const char* noun(const LauncherModel* m) {
    return lm_empty(m->media_noun) ? "ROM" : m->media_noun;
}

const char* game_title(const LauncherModel* m) {
    return lm_empty(m->title) ? "This game" : m->title;
}

// Gives an empty string rather than null, so callers can pass the result straight to strcmp.
const char* system_id(const LauncherModel* m) {
    return m->profile && m->profile->id ? m->profile->id : "";
}

bool equal_ci(const char* a, const char* b) {
    return lps_streq_ci(a, b);
}

bool has_expected_digest(const LauncherModel* m) {
    return m->has_expected_crc32 || m->expected_sha256_count || m->expected_sha1_count;
}

bool any_accepted_row(const LauncherModel* m) {
    for (int i = 0; i < m->known_dump_count; ++i)
        if (m->known_dumps[i].accepted) return true;
    return false;
}

// Needs 2 * count + 1 bytes of output: each step writes two digits and a terminator that the next
// step overwrites. A SHA-256 of 32 bytes takes 65.
void hex(const uint8_t* bytes, size_t count, char* out) {
    for (size_t i = 0; i < count; ++i)
        snprintf(out + 2 * i, 3, "%02x", bytes[i]);
}

// A row matches when it gives at least one digest and every digest it gives is the image's.
bool row_matches(const LauncherModel* m, const KnownDumpRow& row) {
    struct Pair {
        const char* expected;
        const char* computed;
    };
    const Pair pairs[] = {
        {row.sha256, m->rom_sha256_hex}, {row.sha1, m->rom_sha1_hex}, {row.crc32, m->rom_crc32_hex}};
    bool any = false;
    for (const Pair& pair : pairs) {
        if (lm_empty(pair.expected)) continue;
        // Case is ignored because a row may be written either way, while the computed SHA digests
        // are lower case and the CRC is upper case.
        if (!equal_ci(pair.expected, pair.computed)) return false;
        any = true;
    }
    return any;
}

// Goes by the leading signature and not the file name, so a renamed archive is still found. The
// three PK forms are a normal, an empty and a spanned ZIP. Each test checks the size before it
// reads the bytes.
const char* archive_kind(const uint8_t* data, size_t size) {
    if (size >= 4 && data[0] == 'P' && data[1] == 'K' &&
        ((data[2] == 3 && data[3] == 4) || (data[2] == 5 && data[3] == 6) || (data[2] == 7 && data[3] == 8)))
        return "ZIP";
    static const uint8_t k7z[6] = {0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C};
    static const uint8_t kRar[6] = {'R', 'a', 'r', '!', 0x1A, 0x07};
    if (size >= 6 && !memcmp(data, k7z, 6)) return "7-Zip";
    if (size >= 6 && !memcmp(data, kRar, 6)) return "RAR";
    if (size >= 2 && data[0] == 0x1F && data[1] == 0x8B) return "gzip";
    return nullptr;
}

// One Mbit is 131072 bytes, so 524288 bytes read "0.50 MB (4 Mbit)". The Mbit figure drops any
// remainder, which also hides a small header.
void size_text(LauncherModel* m, unsigned long long size) {
    snprintf(m->rom_size_text, sizeof m->rom_size_text, "%.2f MB (%llu Mbit)", size / 1048576.0,
             size / 131072);
}

void unreadable(LauncherModel* m, const char* why) {
    // The first verdict stands: a failure is recorded only while nothing else has been decided
    // about the image.
    if (m->rom_verdict != kRomNone) return;
    m->rom_verdict = kRomUnreadable;
    lm_copy(m->rom_report, why);
}

// The size of a file that opens, or -1. Pipes and devices are not opened at all: a read of one would
// wait on the UI thread for as long as nothing writes to it.
long long regular_file_size(const char* path, bool* opened) {
    *opened = false;
    FileKind kind = file_kind(path);
    if (kind == FileKind::kAbsent || kind == FileKind::kUnknown) return -1;
    *opened = true;
    // Something that exists but is not a regular file reports opened with size -1, which lets the
    // caller tell it from a missing file.
    if (kind != FileKind::kRegular) return -1;
    FileHandle file = file_open(path, "rb");
    if (!file) {
        *opened = false;
        return -1;
    }
    if (fseeko(file.get(), 0, SEEK_END) != 0) return -1;
    return ftello(file.get());
}

// Takes one of three routes: discs and "ps2" images get only their size, a port with a load hook
// supplies the bytes itself, and otherwise the file is read here. Only the last two can end in
// `lm_identify_rom`.
void read_image(LauncherModel* m) {
    // These images are never hashed here, so their digest fields stay empty and `rom_verdict`
    // stays at `kRomNone`.
    const bool sizes_only = lm_disc_system(m) || !strcmp(system_id(m), "ps2");
    if (sizes_only) {
        bool opened = false;
        long long size = regular_file_size(m->rom_path, &opened);
        if (size > 0) size_text(m, static_cast<unsigned long long>(size));
        return;
    }
    if (m->load_image_cb) {
        void* data = nullptr;
        size_t size = 0;
        char error[1024] = "";
        int ok = m->load_image_cb(m->image_cb_user, m->rom_path, &data, &size, error, sizeof error);
        // The hook may have filled the whole buffer, so termination is forced before the text is
        // used.
        error[sizeof error - 1] = 0;
        if (ok && data && size) {
            snprintf(m->rom_size_text, sizeof m->rom_size_text, "%.2f MB (%zu Mbit)", size / 1048576.0,
                     size / 131072);
            lm_identify_rom(m, static_cast<const uint8_t*>(data), size);
        } else {
            unreadable(m, error[0] ? error : "This file could not be read.");
        }
        // Runs after failure too, since the hook may hand back data and still report an error. A
        // port that sets the load hook must therefore set the matching free hook. Identification
        // must be over by now, as it reads this memory.
        if (data) m->free_image_cb(m->image_cb_user, data);
        return;
    }
    bool opened = false;
    long long size = regular_file_size(m->rom_path, &opened);
    if (!opened) return unreadable(m, "This file could not be opened. It may have been moved or deleted.");
    // Tested before the size, because a folder or device also gives -1 and would otherwise be
    // reported as empty.
    if (file_kind(m->rom_path) != FileKind::kRegular) return unreadable(m, "This file could not be read.");
    if (size <= 0) return unreadable(m, "This file is empty.");
    size_text(m, static_cast<unsigned long long>(size));
    // A cartridge larger than any image the host runs is not read into memory at all.
    const size_t limit = !strcmp(system_id(m), "nes") ? kPatchedImageLimit : SIZE_MAX;
    uint8_t* data = nullptr;
    size_t read = 0;
    if (!lm_read_whole_file(m->rom_path, &data, &read, limit))
        return unreadable(m, "This file could not be read.");
    lm_identify_rom(m, data, read);
    free(data);
}

const char* disc_path_of(const LauncherModel* m, int index) {
    return launcher_model_disc_path(m, index);
}

// Which disc of the set the chosen path is: the same path, else the one disc of the same name.
void choose_disc(LauncherModel* m) {
    // Without a disc set the selection is -1 and the number 0; with one, `selected_disc` is a
    // valid index from here on.
    if (m->disc_count <= 0) {
        m->selected_disc = -1;
        m->disc_number = 0;
        return;
    }
    if (m->selected_disc < 0 || m->selected_disc >= m->disc_count) m->selected_disc = 0;
    char key[512], other[512];
    bool found = false;
    // Keys ignore case, slash direction and extension, so "Game.cue" and "game.bin" in one folder
    // count as the same disc. A path too long for a key just skips this step.
    if (lm_path_key(m->rom_path, key))
        for (int i = 0; i < m->disc_count && !found; ++i)
            if (lm_path_key(disc_path_of(m, i), other) && !strcmp(key, other)) {
                m->selected_disc = i;
                found = true;
            }
    if (!found && m->rom_path[0]) {
        char stem[128], disc_stem[128];
        lm_path_stem(m->rom_path, stem);
        int match = -1, matches = 0;
        for (int i = 0; i < m->disc_count; ++i) {
            lm_path_stem(disc_path_of(m, i), disc_stem);
            if (disc_stem[0] && !strcmp(stem, disc_stem)) {
                match = i;
                ++matches;
            }
        }
        // Folders are ignored in this second attempt, so a moved set is still recognised. Two
        // discs with the same name would make the answer a guess, and then neither is taken.
        if (matches == 1) {
            m->selected_disc = match;
            found = true;
        }
    }
    // A chosen image that matches no disc takes over the path of the selected slot, so the set and
    // `rom_path` agree.
    if (!found && m->rom_selected) lm_copy(m->disc_paths[m->selected_disc], m->rom_path);
    m->disc_number = launcher_model_disc_number(m, m->selected_disc);
}

// Run before each disc check, so that nothing from the previous disc survives a check that fills
// in less.
void clear_disc_identity(LauncherModel* m) {
    m->disc_serial[0] = m->disc_region[0] = 0;
    m->disc_region_ok = 0;
    m->disc_verdict = m->disc_track_count = m->disc_tracks_ok = 0;
    m->disc_layout_id[0] = m->disc_layout_note[0] = 0;
    m->disc_sbi_state = m->disc_serial_state = 0;
    m->disc_expected_serial[0] = 0;
}

// A disc's subchannel companion goes to the port, which may answer with the image to choose instead.
void take_sbi(LauncherModel* m, const char* path) {
    m->media_notice[0] = 0;
    if (!m->rom_selected || !m->sbi_apply) {
        lm_copy(m->media_notice, "Select a supported disc first, then select its matching SBI file.");
        return;
    }
    char out[1024] = "";
    char image[1024];
    // The hook works on a copy of the path, so nothing it does to that buffer reaches `rom_path`.
    lm_copy(image, m->rom_path);
    int ok = m->sbi_apply(image, path, out, sizeof out, m->media_notice, sizeof m->media_notice);
    out[sizeof out - 1] = 0;
    m->media_notice[sizeof m->media_notice - 1] = 0;
    // The answer goes back through the normal entry point, so pinning, the length limit and host
    // preparation apply to it too. When the hook fails, the current image stays and its notice
    // remains.
    if (ok) launcher_model_set_rom(m, out);
}

bool ends_with_sbi(const char* path) {
    size_t length = path ? strlen(path) : 0;
    return length >= 4 && path[length - 4] == '.' && equal_ci(path + length - 3, "sbi");
}

} // namespace

bool lm_disc_system(const LauncherModel* m) {
    return m && m->profile && m->profile->media_kind == kMediaDisc;
}

// Appends to a string that is already terminated. Text that does not fit is cut and the result
// stays terminated: with size 8 and "abc" in the buffer, adding "defgh" gives "abcdefg". A full
// buffer is left alone, so callers can chain calls without checking.
void lm_appendf(char* buffer, size_t size, const char* format, ...) {
    size_t used = strnlen(buffer, size);
    if (used + 1 >= size) return;
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(buffer + used, size - used, format, arguments);
    va_end(arguments);
}

// On success the caller owns the bytes and releases them with free. On failure neither output is
// written. The limit is inclusive, and it is checked before memory is requested.
bool lm_read_whole_file(const char* path, uint8_t** data, size_t* size, size_t limit) {
    if (lm_empty(path) || file_kind(path) != FileKind::kRegular) return false;
    FileHandle file = file_open(path, "rb");
    if (!file || fseeko(file.get(), 0, SEEK_END) != 0) return false;
    off_t length = ftello(file.get());
    if (length < 0 || static_cast<unsigned long long>(length) > limit || fseeko(file.get(), 0, SEEK_SET) != 0)
        return false;
    size_t count = static_cast<size_t>(length);
    // An empty file still gets one byte, because malloc(0) may return null and would look like a
    // failure. The reported size stays 0.
    uint8_t* bytes = static_cast<uint8_t*>(malloc(count ? count : 1));
    if (!bytes) return false;
    if (fread(bytes, 1, count, file.get()) != count) {
        free(bytes);
        return false;
    }
    *data = bytes;
    *size = count;
    return true;
}

// The buffer must hold 512 bytes; empty paths and paths over 511 bytes return false.
// "C:\Games\Foo.CUE" becomes "c:/games/foo".
bool lm_path_key(const char* path, char* buffer) {
    size_t length = path ? strlen(path) : 0;
    if (!length || length > 511) return false;
    memcpy(buffer, path, length + 1);
    for (char* c = buffer; *c; ++c)
        *c = *c == '\\' ? '/' : static_cast<char>(tolower(static_cast<unsigned char>(*c)));
    char* component = strrchr(buffer, '/');
    component = component ? component + 1 : buffer;
    // Searched within the last component only, so a dot in a folder name cuts nothing. A leading
    // dot is part of the name: ".data" stays whole.
    char* dot = strrchr(component, '.');
    if (dot && dot != component) *dot = 0;
    return true;
}

// The buffer must hold 128 bytes, and longer names are cut to 127. "D:/Set/Disc 1.bin" gives "disc
// 1". Null gives an empty stem, which the disc matching does not accept as a match.
void lm_path_stem(const char* path, char* buffer) {
    buffer[0] = 0;
    if (!path) return;
    const char* component = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\') component = c + 1;
    const char* dot = strrchr(component, '.');
    size_t length = dot && dot != component ? static_cast<size_t>(dot - component) : strlen(component);
    if (length > 127) length = 127;
    for (size_t i = 0; i < length; ++i)
        buffer[i] = static_cast<char>(tolower(static_cast<unsigned char>(component[i])));
    buffer[length] = 0;
}

void launcher_model_set_rom(LauncherModel* m, const char* path) {
    if (!m) return;
    // A pinned image can be chosen again, which repeats the checks, but it cannot be replaced or
    // cleared.
    if (m->image_pinned && (!path || strcmp(path, m->rom_path) != 0)) return;
    const bool empty = lm_empty(path);
    // A path that does not fit is refused whole: cutting it would choose another file.
    if (!empty && strlen(path) >= kPathLimit && (!m->host_prepares_image || !m->prep_running)) {
        lm_copy(m->media_notice, kTooLong);
        return;
    }
    m->rom_chosen = 1;
    if (!m->host_prepares_image) {
        m->rom_pending = 0;
        lm_adopt_rom(m, path);
        return;
    }
    // A choice made during a running preparation is ignored, so the pending path does not change
    // under it.
    if (m->prep_running) return;
    // Clearing the choice leaves nothing to prepare, so it is adopted at once and any pending
    // image is forgotten.
    if (empty) {
        m->rom_pending = 0;
        lm_adopt_rom(m, path);
        return;
    }
    // Only recorded here: the model keeps its current image and verdict until the path is adopted.
    lm_copy(m->rom_pending_path, path);
    m->rom_pending = 1;
    m->media_notice[0] = m->prep_label[0] = 0;
}

void lm_adopt_rom(LauncherModel* m, const char* path) {
    if (!m) return;
    // Handled before any field changes, since a companion file belongs to the image already chosen
    // and must not replace it.
    if (ends_with_sbi(path)) return take_sbi(m, path);
    m->media_notice[0] = 0;
    // Worked out now because the copy below overwrites the old path it compares with.
    const bool reselect_refused = m->disc_refused && path && !strcmp(path, m->rom_path);

    m->rom_selected = !lm_empty(path);
    lm_copy(m->rom_path, path);
    m->rom_sha1_hex[0] = 0;
    // Output patched from the previous image must go, or `launcher_model_effective_rom_path` would
    // keep returning it for the new choice.
    m->rom_patch_output[0] = m->rom_patch_output_sha1[0] = 0;

    const char* name = m->rom_path;
    for (const char* c = m->rom_path; *c; ++c)
        if (*c == '/' || *c == '\\') name = c + 1;
    lm_copy(m->rom_file_name, m->rom_selected ? name : "(none)");
    m->rom_size_text[0] = 0;
    m->rom_crc32_match = m->rom_sha256_match = m->rom_sha1_match = 0;
    // Has to be reset before the read, because `unreadable` records a failure only over
    // `kRomNone`.
    m->rom_verdict = kRomNone;
    m->rom_sha256_hex[0] = m->rom_crc32_hex[0] = m->rom_dump_label[0] = m->rom_report[0] = 0;

    if (m->rom_selected) read_image(m);
    if (!m->rom_size_text[0]) lm_copy(m->rom_size_text, "--");

    choose_disc(m);
    if (lm_disc_system(m)) run_verify(m);
    // Adoption can keep this flag but never raise it: it survives only when the same refused path
    // is chosen again and the check gives verdict 3 once more.
    m->disc_refused = reselect_refused && m->disc_verdict == 3;

    // The hook hears about every adoption: with the path when the image is verified, and with
    // nulls when there is nothing acceptable. After it refuses a path it is called again with
    // nulls, so both outcomes end in the same call.
    if (m->image_accepted_cb) {
        if (m->rom_selected && m->rom_verdict == kRomVerified) {
            char reason[sizeof m->rom_report] = "";
            if (!m->image_accepted_cb(m->rom_path, reason, sizeof reason)) {
                reason[sizeof reason - 1] = 0;
                // A reason means the port read the image and will not start it: the right contents in a
                // file that is otherwise wrong for it (another header, say), so the page says why.
                m->rom_verdict = reason[0] ? kRomWrong : kRomUnreadable;
                lm_copy(m->rom_report, reason[0] ? reason : "The selected file could not be read again.");
                m->image_accepted_cb(nullptr, nullptr, 0);
            }
        } else {
            m->image_accepted_cb(nullptr, nullptr, 0);
        }
    }
    // Depends on the CRC-32 match in particular, so an image verified by a SHA digest or a known
    // row alone is not offered the patch.
    m->msu1_offered = m->msu1_available && !lm_empty(m->msu1_patch_path) && m->rom_selected &&
                      m->rom_crc32_match && !m->msu1_applied;
    // The steps from here on come last because the acceptance hook above may still have changed
    // the verdict.
    if (m->bios_applies) launcher_model_refresh_bios_status(m);
    lm_offer_rom_to_sources(m);
}

void lm_identify_rom(LauncherModel* m, const uint8_t* data, size_t size) {
    if (!m || (!data && size)) return;
    // The cartridge bytes: after an iNES header, or after a copier's 512-byte header.
    const uint8_t* bytes = data;
    size_t count = size;
    // At most one header is removed, and "3ds" images are hashed whole. A file of 524800 bytes
    // leaves 512 when divided by 1024, so 524288 bytes are hashed; the iNES mark is tested first
    // and takes off 16 bytes instead.
    if (strcmp(system_id(m), "3ds") != 0 && size > 16) {
        if (data[0] == 'N' && data[1] == 'E' && data[2] == 'S' && data[3] == 0x1A) {
            bytes += 16;
            count -= 16;
        } else if (size % 1024 == 512) {
            bytes += 512;
            count -= 512;
        }
    }
    const uint32_t crc = zorvatui_crc32_compute(bytes, count);
    uint8_t sha256[kSha256Size], sha1[kSha1Size];
    zorvatui_sha256_compute(bytes, count, sha256);
    zorvatui_sha1_compute(bytes, count, sha1);
    hex(sha256, sizeof sha256, m->rom_sha256_hex);
    snprintf(m->rom_crc32_hex, sizeof m->rom_crc32_hex, "%08X", crc);
    zorvatui_sha1_hex(sha1, m->rom_sha1_hex);

    m->rom_crc32_match = m->has_expected_crc32 && crc == m->expected_crc32;
    m->rom_sha256_match = 0;
    // The listed digests are alternatives, so one equal entry is enough.
    for (uint64_t i = 0; i < m->expected_sha256_count; ++i)
        m->rom_sha256_match |= !memcmp(m->expected_sha256[i], sha256, sizeof sha256);
    m->rom_sha1_match = 0;
    for (uint64_t i = 0; i < m->expected_sha1_count; ++i)
        m->rom_sha1_match |= !lm_empty(m->expected_sha1[i]) && equal_ci(m->expected_sha1[i], m->rom_sha1_hex);

    const KnownDumpRow* best = nullptr;
    for (int i = 0; i < m->known_dump_count; ++i) {
        const KnownDumpRow& row = m->known_dumps[i];
        if (!row_matches(m, row)) continue;
        // The first matching row is kept unless a later one is accepted and it is not. An accepted
        // dump therefore wins wherever it stands in the table, and among equals the earlier row
        // supplies the label.
        if (!best || (row.accepted && !best->accepted)) best = &row;
    }
    m->rom_dump_label[0] = 0;
    if (best) lm_copy(m->rom_dump_label, best->label);

    // Each kind of digest that the description gives must match. With a CRC-32 and two SHA-1
    // values, the image needs that CRC and either of the SHA-1 values. With no digest at all this
    // is false, so an empty description verifies nothing.
    const bool digest_match = has_expected_digest(m) && (!m->has_expected_crc32 || m->rom_crc32_match) &&
                              (!m->expected_sha256_count || m->rom_sha256_match) &&
                              (!m->expected_sha1_count || m->rom_sha1_match);
    const bool something_to_check = has_expected_digest(m) || any_accepted_row(m);
    char requirement[640];
    lm_rom_requirement(m, requirement);
    m->rom_report[0] = 0;
    const char* archive = nullptr;
    // An accepted row is enough by itself, even when the expected digests differ. The order of the
    // branches matters: a known dump is judged by its row before the archive and unknown cases are
    // considered.
    if (digest_match || (best && best->accepted)) {
        m->rom_verdict = kRomVerified;
    } else if (best && something_to_check) {
        m->rom_verdict = kRomWrong;
        snprintf(m->rom_report, sizeof m->rom_report, "This is %s. %s needs %s.",
                 lm_empty(best->label) ? "a different ROM" : best->label, game_title(m), requirement);
        if (!lm_empty(best->note)) lm_appendf(m->rom_report, sizeof m->rom_report, " %s", best->note);
    } else if (best) {
        m->rom_verdict = kRomNotVerified;
    } else if ((archive = archive_kind(data, size))) {
        m->rom_verdict = kRomArchive;
        snprintf(m->rom_report, sizeof m->rom_report,
                 "This is a %s archive, not a %s. Extract it first, then select the %s file that was inside.",
                 archive, noun(m), noun(m));
    } else if (something_to_check) {
        m->rom_verdict = kRomUnknown;
        char named[256] = "";
        // The hook gets the bytes without their header. Its text is terminated before the first
        // character is tested, and an empty answer falls back to the general wording.
        if (m->identify_unknown_cb &&
            m->identify_unknown_cb(m->identify_unknown_user, bytes, count, named, sizeof named) &&
            (named[sizeof named - 1] = 0, named[0]))
            snprintf(m->rom_report, sizeof m->rom_report, "This file matches no known dump. %s %s needs %s.",
                     named, game_title(m), requirement);
        else
            snprintf(m->rom_report, sizeof m->rom_report,
                     "This file matches no known dump: it may be another revision or region, a hack, a "
                     "translation or a bad dump. %s needs %s.",
                     game_title(m), requirement);
    } else {
        m->rom_verdict = kRomNotVerified;
    }
    if ((m->rom_verdict == kRomWrong || m->rom_verdict == kRomUnknown) && !lm_empty(m->identity_note))
        lm_appendf(m->rom_report, sizeof m->rom_report, " %s", m->identity_note);
}

// The buffer must hold 640 bytes. Accepted rows are joined with " or ", each with the first digest
// it has in the order SHA-256, SHA-1, CRC-32. The expected digests are used only when no row is
// accepted, and the text stays empty when there is nothing to require.
void lm_rom_requirement(const LauncherModel* m, char* buffer) {
    constexpr size_t kSize = 640;
    buffer[0] = 0;
    bool first = true;
    for (int i = 0; i < m->known_dump_count; ++i) {
        const KnownDumpRow& row = m->known_dumps[i];
        if (!row.accepted) continue;
        lm_appendf(buffer, kSize, "%s%s", first ? "" : " or ",
                   lm_empty(row.label) ? "the supported ROM" : row.label);
        first = false;
        if (!lm_empty(row.sha256))
            lm_appendf(buffer, kSize, " (SHA-256 %s)", row.sha256);
        else if (!lm_empty(row.sha1))
            lm_appendf(buffer, kSize, " (SHA-1 %s)", row.sha1);
        else if (!lm_empty(row.crc32))
            lm_appendf(buffer, kSize, " (CRC32 %s)", row.crc32);
    }
    if (!first) return;
    // One digest is named even when several are expected; the strongest kind present is chosen,
    // and its first entry.
    if (m->expected_sha256_count) {
        char digest[65];
        hex(m->expected_sha256[0], 32, digest);
        snprintf(buffer, kSize, "the ROM it was built from (SHA-256 %s)", digest);
    } else if (m->expected_sha1_count && !lm_empty(m->expected_sha1[0])) {
        snprintf(buffer, kSize, "the ROM it was built from (SHA-1 %s)", m->expected_sha1[0]);
    } else if (m->has_expected_crc32) {
        snprintf(buffer, kSize, "the ROM it was built from (CRC32 %08X)", m->expected_crc32);
    }
}

void run_verify(LauncherModel* m) {
    if (!m) return;
    clear_disc_identity(m);
    if (m->disc_check_cb && m->rom_selected) {
        // Zeroed first, so a field the hook leaves alone reads as 0 or an empty string.
        ZorvatLauncherCDiscCheckResult result{};
        if (m->disc_check_cb(m->rom_path, &result)) {
            lm_copy(m->disc_serial, result.serial);
            lm_copy(m->disc_region, result.region);
            m->disc_region_ok = result.region_ok != 0;
            m->disc_verdict = result.verdict;
            m->disc_track_count = result.track_count;
            m->disc_tracks_ok = result.tracks_ok;
            lm_copy(m->disc_layout_id, result.layout_id);
            lm_copy(m->disc_layout_note, result.layout_note);
            m->disc_sbi_state = result.sbi_state;
            m->disc_serial_state = result.serial_state;
            lm_copy(m->disc_expected_serial, result.expected_serial);
            // The hook can ask for the launcher to close; the request is only recorded here, and
            // the fields copied above remain filled.
            if (result.close_launcher) {
                m->early_exit = 1;
                m->exit_request = 2;
            }
            return;
        }
    }
    if (!m->rom_selected) return;
    // Reached when there is no check hook or it returned false. The disc then gets the placeholder
    // serial, the model's region or "NTSC-U", and verdict 1, without its contents being examined.
    lm_copy(m->disc_serial, kDefaultSerial);
    lm_copy(m->disc_region, lm_empty(m->region) ? "NTSC-U" : m->region);
    m->disc_region_ok = 1;
    m->disc_verdict = 1;
}

// Returns the length the full text needs, as snprintf does, so a result of size or more means the
// text was cut. A null model or an empty buffer gives 0 and writes nothing.
int launcher_model_rom_headline(const LauncherModel* m, char* buffer, size_t size) {
    if (!m || !buffer || !size) return 0;
    const char* n = noun(m);
    switch (m->rom_verdict) {
    case kRomVerified: return snprintf(buffer, size, "%s verified", n);
    case kRomNotVerified: return snprintf(buffer, size, "%s not verified", n);
    case kRomWrong: return snprintf(buffer, size, "Wrong %s", n);
    case kRomArchive: return snprintf(buffer, size, "Archive, not a %s", n);
    case kRomUnreadable: return snprintf(buffer, size, "%s unreadable", n);
    case kRomNone:
        // `kRomNone` also occurs with an image selected, as for discs that are never hashed; those
        // fall through to "not recognized".
        if (!m->rom_selected) return snprintf(buffer, size, "No %s loaded", n);
        [[fallthrough]];
    default: return snprintf(buffer, size, "%s not recognized", n);
    }
}

int launcher_model_rom_report(const LauncherModel* m, char* buffer, size_t size) {
    if (!buffer || !size) return 0;
    buffer[0] = 0;
    if (!m) return 0;
    char headline[256];
    launcher_model_rom_headline(m, headline, sizeof headline);
    lm_appendf(buffer, size, "%s: %s\n", lm_empty(m->title) ? "" : m->title, headline);
    lm_appendf(buffer, size, "File: %s\n", m->rom_selected ? m->rom_path : "(none)");
    // One test covers all three digests, because identification fills them together and adoption
    // clears them together.
    if (m->rom_sha256_hex[0])
        lm_appendf(buffer, size, "SHA-256: %s\nSHA-1: %s\nCRC32: %s\n", m->rom_sha256_hex, m->rom_sha1_hex,
                   m->rom_crc32_hex);
    if (m->rom_dump_label[0]) lm_appendf(buffer, size, "Identified as: %s\n", m->rom_dump_label);
    char requirement[640];
    lm_rom_requirement(m, requirement);
    if (requirement[0]) lm_appendf(buffer, size, "Required: %s\n", requirement);
    if (m->rom_report[0]) lm_appendf(buffer, size, "%s\n", m->rom_report);
    // This is the length actually stored, unlike the headline's result, so it stays below size
    // even when the report was cut.
    return static_cast<int>(strlen(buffer));
}

// Tells whether verification is possible at all: without an expected digest or an accepted row, no
// image can reach `kRomVerified`.
bool launcher_model_rom_has_fingerprint(const LauncherModel* m) {
    return m && (has_expected_digest(m) || any_accepted_row(m));
}

bool launcher_model_rom_verified(const LauncherModel* m) {
    return m && m->rom_selected && m->rom_verdict == kRomVerified;
}

const char* launcher_model_rom_path(const LauncherModel* m) {
    return m ? m->rom_path : "";
}

// The patched output takes precedence while there is one; adopting an image clears it and brings
// back the chosen path.
const char* launcher_model_effective_rom_path(const LauncherModel* m) {
    if (!m) return "";
    return m->rom_patch_output[0] ? m->rom_patch_output : m->rom_path;
}
