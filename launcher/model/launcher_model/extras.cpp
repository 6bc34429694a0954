// Features that only some ports offer: mod presets, MSU-1 packs, the solar sensor, integer scaling and HD
// packs, the light-gun switches and the game password.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "launcher/model/launcher_model/internal.h"
#include "util/atomic_file.h"
#include "util/file.h"

namespace {

// Optional features mostly follow one pattern: check that the port offers the feature, limit the
// value, then write it into the model's settings. Preset calls go to the hooks of `mod_provider`,
// and the outcome of applying, storing or deleting ends as text in `mod_status`. The game password
// lives either in a checked record inside a battery save or as one line of a text file, and the
// save path wins when both are set. Committing a password ends with a reload, so `password` shows
// what the file holds and not what was typed.
const ZorvatLauncherCModProvider* preset_provider(const LauncherModel* m) {
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    if (!p || !p->preset_count || !p->preset_get || !p->preset_current || !p->preset_apply) return nullptr;
    return p;
}

// Needs a model that is not null. Success clears the text left by an earlier failure; a failure
// shows the port's own reason and uses the fallback when the port has no error hook or gives an
// empty reason.
void set_status(LauncherModel* m, int ok, const char* fallback) {
    if (ok) {
        m->mod_status[0] = 0;
        return;
    }
    const ZorvatLauncherCModProvider* p = m->mod_provider;
    const char* reason = p && p->error ? p->error(p->user) : nullptr;
    lm_copy(m->mod_status, lm_empty(reason) ? fallback : reason);
}

// Blanks and tabs off both ends, then at most capacity - 1 bytes.
void store_trimmed(char* out, size_t capacity, const char* text) {
    if (!text) text = "";
    while (*text == ' ' || *text == '\t')
        ++text;
    size_t length = strlen(text);
    while (length && (text[length - 1] == ' ' || text[length - 1] == '\t'))
        --length;
    // Capacity must be at least 1, since capacity - 1 would wrap at zero. Trimming comes first, so
    // blanks around the text never use up room: with capacity 8, "  ABCDEFGHIJ " is stored as
    // "ABCDEFG".
    if (length > capacity - 1) length = capacity - 1;
    memcpy(out, text, length);
    out[length] = 0;
}

// Record layout, counted from the record offset: bytes 0 to 7 hold this mark, byte 8 holds 1,
// bytes 9 to 20 hold the digits as values 1 to 8 (not as characters), and byte 21 holds the check
// byte. Reload and commit must agree on it.
constexpr char kMagic[8] = {'V', 'R', 'D', 'L', 'S', 'A', 'V', 0};
constexpr int kDefaultSaveSize = 2048;

// A negative offset counts as 0, so the cast cannot turn it into a huge position.
size_t record_offset(const LauncherModel* m) {
    return m->password_record_offset > 0 ? static_cast<size_t>(m->password_record_offset) : 0;
}

// Twelve digits 1 to 8 from the text; blanks and "-" are skipped, anything else refuses it.
bool parse_digits(const char* text, uint8_t digits[12]) {
    int count = 0;
    for (const char* c = text; *c; ++c) {
        if (*c == '\t' || *c == '\n' || *c == '\r' || *c == ' ' || *c == '-') continue;
        // The count test refuses a thirteenth digit before it could be written past the array.
        // "1234-5678-1234" passes, while "1230-5678-1234" fails at the 0. After a refusal the
        // array may be partly filled and must not be used.
        if (*c < '1' || *c > '8' || count == 12) return false;
        digits[count++] = static_cast<uint8_t>(*c - '0');
    }
    return count == 12;
}

} // namespace

// --- Presets

int launcher_model_preset_count(const LauncherModel* m) {
    const ZorvatLauncherCModProvider* p = preset_provider(m);
    if (!p) return 0;
    int count = p->preset_count(p->user);
    // A count outside 1 to 64 is treated as no presets rather than cut down: 65 gives 0, not 64.
    return count >= 1 && count <= 64 ? count : 0;
}

bool launcher_model_preset_get(const LauncherModel* m, int index, ZorvatLauncherCModPreset* record) {
    if (!record) return false;
    // Zeroed before the hook is asked, so a caller that ignores a false result still sees empty
    // strings.
    memset(record, 0, sizeof *record);
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    if (!p || !p->preset_get || !p->preset_get(p->user, index, record)) return false;
    // The port fills these fixed arrays, so the last byte of each is forced to zero before
    // anything here treats them as strings.
    record->preset_id[sizeof record->preset_id - 1] = 0;
    record->name[sizeof record->name - 1] = 0;
    record->description[sizeof record->description - 1] = 0;
    return true;
}

// Looks the id up among the listed presets first, so the port is asked to apply only an id it has
// just reported. An unlisted id returns 0 and leaves `mod_status` as it was. The hook is handed
// the model's own settings, not a copy.
int launcher_model_apply_preset(LauncherModel* m, const char* preset_id) {
    const ZorvatLauncherCModProvider* p = preset_provider(m);
    if (!p || !preset_id) return 0;
    int count = launcher_model_preset_count(m);
    ZorvatLauncherCModPreset record;
    for (int i = 0; i < count; ++i) {
        if (!launcher_model_preset_get(m, i, &record) || strcmp(record.preset_id, preset_id) != 0) continue;
        int answer = p->preset_apply(p->user, preset_id, &m->settings);
        set_status(m, answer, "Unable to apply preset");
        return answer;
    }
    return 0;
}

int launcher_model_store_preset(LauncherModel* m, const char* preset_id, const char* name,
                                int with_settings) {
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    if (!p || !p->preset_store) return 0;
    // A null settings pointer tells the hook that the preset is to be stored without settings.
    int answer = p->preset_store(p->user, preset_id, name, with_settings ? &m->settings : nullptr);
    set_status(m, answer, "Unable to save preset");
    return answer;
}

int launcher_model_delete_preset(LauncherModel* m, const char* preset_id) {
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    if (!p || !p->preset_delete) return 0;
    int answer = p->preset_delete(p->user, preset_id);
    set_status(m, answer, "Unable to delete preset");
    return answer;
}

// --- MSU-1 packs

int launcher_model_set_msu1_pack(LauncherModel* m, const char* name) {
    if (!m || !m->msu1_available || !m->msu1_packs) return 0;
    if (lm_empty(name)) {
        m->settings.msu1_pack[0] = 0;
        return 1;
    }
    // Refused before the search, because a cut copy would no longer equal the listed name.
    if (strlen(name) >= sizeof m->settings.msu1_pack) return 0;
    auto entries = static_cast<const uint8_t*>(m->msu1_packs);
    for (int i = 0; i < m->msu1_pack_count; ++i) {
        const char* pack;
        // Entries are 16 bytes apart and begin with a pointer to the pack's name, so entry 2
        // starts at byte 32. The pointer is copied out because the list is typed as raw bytes
        // here.
        memcpy(&pack, entries + 16 * i, sizeof pack);
        if (pack && strcmp(pack, name) == 0) {
            lm_copy(m->settings.msu1_pack, name);
            return 1;
        }
    }
    return 0;
}

void launcher_model_toggle_msu1(LauncherModel* m) {
    if (m && m->msu1_available) m->settings.msu1_enabled = !m->settings.msu1_enabled;
}

// Stored whether or not the port offers MSU-1, unlike the toggle and the pack choice.
void launcher_model_set_msu1_dir(LauncherModel* m, const char* folder) {
    if (m) lm_copy(m->settings.msu1_dir, folder);
}

// --- Solar sensor

void launcher_model_set_solar_zip(LauncherModel* m, const char* text) {
    if (m && m->solar_offered) store_trimmed(m->settings.solar_zip, sizeof m->settings.solar_zip, text);
}

void launcher_model_set_solar_country(LauncherModel* m, const char* text) {
    if (m && m->solar_offered)
        store_trimmed(m->settings.solar_country, sizeof m->settings.solar_country, text);
}

void launcher_model_set_solar_source(LauncherModel* m, int value) {
    if (m && m->solar_offered) m->settings.solar_source = value != 0;
}

void launcher_model_set_solar_manual_step(LauncherModel* m, int value) {
    if (m && m->solar_offered) m->settings.solar_fixed_level = lm_clamp(value, 0, 8);
}

void launcher_model_set_solar_full_sun(LauncherModel* m, int value) {
    // Values outside the range move to its nearer end: 2000 becomes 1200 and 0 becomes 300.
    if (m && m->solar_offered) m->settings.solar_full_sun = lm_clamp(value, 300, 1200);
}

// --- Picture and light gun

void launcher_model_toggle_integer_scale(LauncherModel* m) {
    if (m && m->integer_scale_offered) m->settings.integer_scale = !m->settings.integer_scale;
}

void launcher_model_toggle_hdpack(LauncherModel* m) {
    if (m && m->hdpack_offered) m->settings.hdpack_enabled = !m->settings.hdpack_enabled;
}

void launcher_model_set_hdpack_dir(LauncherModel* m, const char* folder) {
    if (m) lm_copy(m->settings.hdpack_dir, folder);
}

// --- Game password

uint8_t launcher_password_check_byte(const uint8_t digits[12]) {
    unsigned h = 0x9Au ^ digits[0];
    for (int i = 1; i < 12; ++i)
        h = (h * 33u) ^ digits[i];
    return static_cast<uint8_t>(h);
}

void launcher_model_password_reload(LauncherModel* m) {
    if (!m) return;
    // Cleared first, so every early return below leaves an empty password instead of a stale one.
    m->password[0] = 0;
    if (!lm_empty(m->password_save_path)) {
        FileHandle file = file_open(m->password_save_path, "rb");
        if (!file) return;
        uint8_t record[kPasswordRecordSize];
        size_t offset = record_offset(m);
        if (offset && fseeko(file.get(), static_cast<off_t>(offset), SEEK_SET) != 0) return;
        if (fread(record, 1, sizeof record, file.get()) != sizeof record) return;
        if (memcmp(record, kMagic, sizeof kMagic) != 0 || record[8] != 1) return;
        const uint8_t* d = record + 9;
        // The digits are checked as well as the check byte, which has only 256 values and cannot
        // rule out a damaged record by itself.
        for (int i = 0; i < 12; ++i)
            if (d[i] < 1 || d[i] > 8) return;
        if (launcher_password_check_byte(d) != record[21]) return;
        snprintf(m->password, sizeof m->password, "%u%u%u%u-%u%u%u%u-%u%u%u%u", d[0], d[1], d[2], d[3], d[4],
                 d[5], d[6], d[7], d[8], d[9], d[10], d[11]);
        return;
    }
    if (lm_empty(m->password_text_path)) return;
    FileHandle file = file_open(m->password_text_path, "rb");
    if (!file || !fgets(m->password, sizeof m->password, file.get())) {
        m->password[0] = 0;
        return;
    }
    // Cuts the line at its newline, then drops carriage returns before it, so a file with Windows
    // line ends gives the same password.
    size_t length = strcspn(m->password, "\n");
    m->password[length] = 0;
    while (length && m->password[length - 1] == '\r')
        m->password[--length] = 0;
}

// Both files are replaced whole, so that a crash while writing leaves the battery save as it was.
bool launcher_model_password_commit(LauncherModel* m, const char* text) {
    if (!m) return false;
    if (lm_empty(m->password_save_path)) {
        if (lm_empty(m->password_text_path)) return false;
        // The text form is stored as typed, without the digit check; null writes an empty line,
        // which reads back as no password.
        std::string line = text ? text : "";
        line += '\n';
        bool ok = zorvat_atomic_file_store(m->password_text_path, line.data(), line.size());
        launcher_model_password_reload(m);
        return ok;
    }
    uint8_t digits[12];
    if (lm_empty(text) || !parse_digits(text, digits)) return false;

    std::vector<uint8_t> bytes;
    if (std::optional<std::vector<uint8_t>> old = file_read_all(m->password_save_path)) {
        // Only a save that does not exist may start from an empty buffer. On any other read error,
        // going on would replace the player's save with zeros around the record.
        bytes = std::move(*old);
    } else if (errno != ENOENT) {
        return false;
    }
    size_t offset = record_offset(m);
    size_t least = static_cast<size_t>(m->password_save_size > 0 ? m->password_save_size : kDefaultSaveSize);
    // Grows the size so that the record always fits. A longer existing save keeps its length, and
    // a shorter one is padded with zeros; bytes outside the record are kept.
    if (least < offset + kPasswordRecordSize) least = offset + kPasswordRecordSize;
    if (bytes.size() < least) bytes.resize(least, 0);

    uint8_t* record = bytes.data() + offset;
    memcpy(record, kMagic, sizeof kMagic);
    record[8] = 1;
    memcpy(record + 9, digits, sizeof digits);
    record[21] = launcher_password_check_byte(digits);
    bool ok = zorvat_atomic_file_store(m->password_save_path, bytes.data(), bytes.size());
    launcher_model_password_reload(m);
    return ok;
}
