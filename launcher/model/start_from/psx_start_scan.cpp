// The start-from scan. Save states are read for their first 36 bytes, thumbnails for their 12-byte header,
// the hash header for 2,047 bytes and a replay's text chunk for 1,024; pixels are never read here.
#include "launcher/model/start_from/psx_start_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "util/byte_order.h"
#include "util/text.h"

namespace psx_start {
namespace {

namespace fs = std::filesystem;

// Builds the start-from list out of two sources: save states in the per-BIOS folders and boot
// replays in "replays". Each file must pass a strict name parser before it is opened, then a
// header check, and a file that fails either is left out without stopping the scan.
// `psx_start_scan` first looks up the expected code-generation hash, which both kinds are compared
// with, then sorts and cuts each kind separately and joins them, states first. Nothing is kept
// between calls, and parsers write their outputs only on success.
constexpr uint32_t kStateMagic = 0x50535842; // "BXSP"
constexpr size_t kStateHeader = 36;
constexpr size_t kStateHashAt = 16;

constexpr uint32_t kThumbMagic = 0x48545350; // "PSTH"
constexpr uint32_t kThumbHeader = 12;
constexpr uint32_t kThumbMaxSide = 512;

constexpr char kReplayMagic[8] = {'P', 'S', 'X', 'R', 'T', 'I', '3', 0};
constexpr uint32_t kReplayHeader = 28;
constexpr uint32_t kReplayVersion = 3;
constexpr uint32_t kFrameRecord = 12;
constexpr uint32_t kMaxFrames = 1000000;
// With the frame limit this caps an accepted replay at 28 + 16,777,216 + 12,000,000 bytes, so an
// offset inside it fits the 32-bit cast made for the thumbnail.
constexpr uint32_t kMaxChunkArea = 16u << 20;

constexpr uint32_t kChunkStart = 769;
constexpr uint32_t kChunkStartFromPowerOn = 774;
constexpr uint32_t kChunkThumb = 0x80000304;
constexpr uint32_t kChunkTitle = 0x80000305;
constexpr uint32_t kChunkText = 0x80000308;
constexpr uint32_t kReplayThumbMaxSide = 256;
constexpr uint32_t kTitleMax = 96;
constexpr uint32_t kTextSearched = 1024;

constexpr std::string_view kExt = ".psxrpl";
constexpr std::string_view kBoot = "-boot-";
constexpr std::string_view kName = "PSX_OVERLAY_CODEGEN_HASH";
constexpr size_t kHashHeaderRead = 2047;

// Two kinds of 24 make 48, exactly `kStartEntriesMax`, so a full list of states cannot push
// replays out of the model's array.
constexpr size_t kKeptPerKind = 24;
constexpr size_t kPathCapacity = sizeof(LauncherStartEntry::path);

// Owns the handle for one scope, hence no copies: a second owner would close it twice. A failed
// open is not reported; it shows as failed or empty reads.
struct File {
    FILE* f = nullptr;
    explicit File(const fs::path& path) : f(fopen(path.c_str(), "rb")) {}
    ~File() {
        if (f) fclose(f);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    // Seeks from the start each time, so callers may read in any order. A short read counts as
    // failure, and the offset test keeps the cast to the signed `off_t` from going negative.
    bool read_at(uint64_t offset, void* out, size_t size) {
        return f && offset <= static_cast<uint64_t>(INT64_MAX) &&
               fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0 && fread(out, 1, size, f) == size;
    }
    // As many bytes as the file holds, up to `size`.
    size_t read_some(void* out, size_t size) { return f ? fread(out, 1, size, f) : 0; }
};

// The size and modification time of a regular file; false when there is none.
bool stat_file(const fs::path& path, uint64_t* size, int64_t* modified) {
    // `stat` follows symbolic links, so a link to a regular file is accepted, while a folder with
    // a matching name is not.
    struct stat s {};
    if (stat(path.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return false;
    *size = static_cast<uint64_t>(s.st_size);
    *modified = static_cast<int64_t>(s.st_mtime);
    return true;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

int hex_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Consumes the literal only when it matches, which lets the name parsers chain these calls with &&
// and stop at the first mismatch.
bool take(std::string_view& text, std::string_view literal) {
    if (!text.starts_with(literal)) return false;
    text.remove_prefix(literal.size());
    return true;
}

// 1 to `most` hexadecimal digits; a longer run is refused rather than wrapped.
bool take_hex(std::string_view& text, size_t most, uint32_t* value) {
    // Eight digits fill the 32 bits exactly, so with the callers' limit of 8 the shift loses
    // nothing. On failure neither `text` nor `value` changes.
    size_t n = 0;
    uint32_t v = 0;
    while (n < text.size() && hex_value(text[n]) >= 0) {
        if (n == most) return false;
        v = v << 4 | static_cast<uint32_t>(hex_value(text[n]));
        ++n;
    }
    if (n == 0) return false;
    *value = v;
    text.remove_prefix(n);
    return true;
}

// 1 to `most` decimal digits.
bool take_decimal(std::string_view& text, size_t most, int32_t* value) {
    // The largest limit in use is 9 digits, and 999,999,999 still fits an `int32_t`; a limit of 10
    // could overflow.
    size_t n = 0;
    int32_t v = 0;
    while (n < text.size() && is_digit(text[n])) {
        if (n == most) return false;
        v = v * 10 + (text[n] - '0');
        ++n;
    }
    if (n == 0) return false;
    *value = v;
    text.remove_prefix(n);
    return true;
}

void copy_text(char* out, size_t capacity, const std::string& text) {
    text_copy_utf8(out, capacity, text.c_str());
}

bool valid_thumb(const fs::path& file, uint32_t* width, uint32_t* height) {
    uint64_t size = 0;
    int64_t modified = 0;
    if (!stat_file(file, &size, &modified)) return false;
    File f(file);
    uint8_t header[kThumbHeader];
    if (!f.read_at(0, header, sizeof header) || load_le<uint32_t>(header) != kThumbMagic) return false;
    const uint32_t w = load_le<uint32_t>(header + 4), h = load_le<uint32_t>(header + 8);
    if (w < 1 || w > kThumbMaxSide || h < 1 || h > kThumbMaxSide) return false;
    // The file must hold the header and four bytes per pixel: 512 by 512 needs 12 + 1,048,576
    // bytes. The 64-bit product comes first in safety terms only through `4ull`, and longer files
    // are accepted.
    if (size < kThumbHeader + 4ull * w * h) return false;
    *width = w;
    *height = h;
    return true;
}

bool read_state(const fs::path& file, uint64_t size, uint32_t* hash) {
    // The caller passes the size it already has from `stat_file`, so an empty file is turned away
    // without being opened.
    if (size == 0) return false;
    File f(file);
    uint8_t header[kStateHeader];
    if (!f.read_at(0, header, sizeof header) || load_le<uint32_t>(header) != kStateMagic) return false;
    *hash = load_le<uint32_t>(header + kStateHashAt);
    return true;
}

// "codegen=" at the start of the text or of a line, then 1 to 8 hexadecimal digits.
bool codegen_in_text(std::string_view text, uint32_t* value) {
    constexpr std::string_view kKey = "codegen=";
    for (size_t at = 0; (at = text.find(kKey, at)) != std::string_view::npos; at += kKey.size()) {
        // A match inside a longer word does not count: "xcodegen=12" is passed over, while
        // "codegen=1A2B" after a line break gives 0x1A2B. A key without valid digits does not end
        // the search either; the next one is tried.
        if (at > 0 && text[at - 1] != '\n') continue;
        std::string_view rest = text.substr(at + kKey.size());
        if (take_hex(rest, 8, value)) return true;
    }
    return false;
}

void sort_and_cut(std::vector<LauncherStartEntry>& list, int32_t* dropped) {
    // Sorting must precede the cut so that the oldest entries are the ones lost. With 30 entries,
    // 24 stay and `dropped` becomes 6.
    std::sort(list.begin(), list.end(), newer);
    *dropped = 0;
    if (list.size() > kKeptPerKind) {
        *dropped = static_cast<int32_t>(list.size() - kKeptPerKind);
        list.resize(kKeptPerKind);
    }
}

// 0 means the comparison is impossible because either hash is missing, 1 the same hash, 2 a
// different one.
int32_t match_of(bool hash_known, uint32_t expected, bool known, uint32_t found) {
    if (!hash_known || !known) return 0;
    return found == expected ? 1 : 2;
}

std::vector<StateFile> find_states(const fs::path& saves) {
    std::vector<StateFile> found;
    // Walks the BIOS folders in the fixed order of `kBios` and the names in sorted order, so the
    // result, and with it the winner among equally new states, does not depend on the directory's
    // own order.
    for (const char* bios : kBios) {
        const fs::path folder = saves / bios;
        for (const std::string& name : files_of(folder)) {
            StateFile s;
            if (!parse_state_name(name, &s.game_id, &s.disc, &s.slot)) continue;
            s.bios = bios;
            s.path = folder / name;
            uint64_t size = 0;
            if (!stat_file(s.path, &size, &s.modified) || !read_state(s.path, size, &s.header_hash)) continue;
            found.push_back(std::move(s));
        }
    }
    return found;
}

std::vector<LauncherStartEntry> state_entries(const std::vector<StateFile>& states, bool hash_known,
                                              uint32_t expected, PsxStartScanInfo* info) {
    std::vector<LauncherStartEntry> list;
    if (states.empty()) return list;
    // The newest state names the game and BIOS last played; on equal times the first found wins.
    const StateFile* newest = &states[0];
    for (const StateFile& s : states)
        if (s.modified > newest->modified) newest = &s;
    for (const StateFile& s : states) {
        // States of another game or BIOS are only counted, so the list offers slots of a single
        // game. The disc is not compared: states of several discs of that game stay together.
        if (s.bios != newest->bios || s.game_id != newest->game_id) {
            ++info->other_states;
            continue;
        }
        LauncherStartEntry e{};
        e.kind = 1;
        e.slot = s.slot;
        e.disc = s.disc;
        e.modified = s.modified;
        e.match = match_of(hash_known, expected, true, s.header_hash);
        // Slots count from 0 in file names and from 1 on screen, so slot 3 reads "Slot 4";
        // `e.slot` keeps the 0-based number that is handed to the game.
        snprintf(e.label, sizeof e.label, "Slot %d", s.slot + 1);
        copy_text(e.path, sizeof e.path, to_utf8(s.path));
        fs::path thumb = s.path;
        // The thumbnail sits beside the state under the same stem. When it is absent or invalid,
        // the state is still listed and the thumbnail fields keep their zeros.
        thumb.replace_extension(".thumb");
        const std::string thumb_text = to_utf8(thumb);
        // A cut name would point at another file: a thumbnail whose path does not fit is left out.
        if (thumb_text.size() < sizeof e.thumb_path && valid_thumb(thumb, &e.thumb_width, &e.thumb_height)) {
            copy_text(e.thumb_path, sizeof e.thumb_path, thumb_text);
            e.thumb_offset = kThumbHeader;
        }
        list.push_back(e);
    }
    return list;
}

std::vector<LauncherStartEntry> replay_entries(const fs::path& saves, bool hash_known, uint32_t expected) {
    std::vector<LauncherStartEntry> list;
    std::error_code error;
    // The path ends up in an environment variable, and an absolute one does not depend on the
    // reader's working directory. If it cannot be resolved, the path is used as given.
    fs::path folder = fs::absolute(saves / "replays", error);
    if (error) folder = saves / "replays";
    for (const std::string& name : files_of(folder)) {
        if (!parse_replay_name(name)) continue;
        const fs::path file = folder / name;
        const std::string path = to_utf8(file);
        // Unlike an overlong thumbnail path, this drops the whole entry: the path is what the game
        // opens, so a cut one would be useless. The equal case is refused too, since the
        // terminator needs a byte.
        if (path.size() >= kPathCapacity) continue;
        uint64_t size = 0;
        int64_t modified = 0;
        ReplayInfo r;
        if (!stat_file(file, &size, &modified) || size == 0 || !read_replay(file, &r)) continue;
        LauncherStartEntry e{};
        e.kind = 2;
        e.slot = -1;
        e.from_power_on = r.from_power_on;
        e.frames = static_cast<int32_t>(r.frames);
        e.modified = modified;
        e.match = match_of(hash_known, expected, r.has_codegen, r.codegen);
        copy_text(e.label, sizeof e.label,
                  !r.label.empty()  ? r.label
                  : r.from_power_on ? "Replay from power-on"
                                    : "Replay");
        copy_text(e.path, sizeof e.path, path);
        // The picture lies inside the replay itself, so the thumbnail path is the replay's own and
        // the offset leads to the pixels. Offset 0 can stand for "none" because pixels start at
        // byte 40 at the earliest.
        if (r.thumb_offset > 0) {
            copy_text(e.thumb_path, sizeof e.thumb_path, path);
            e.thumb_offset = static_cast<uint32_t>(r.thumb_offset);
            e.thumb_width = r.thumb_width;
            e.thumb_height = r.thumb_height;
        }
        list.push_back(e);
    }
    return list;
}

} // namespace

// Tries the form with a disc first, then the one without. "state_1A2B_disc2_slot3.pst" gives id
// 0x1A2B, disc 2 and slot 3; without "_disc2" the disc is 0. An explicit "_disc0" fails both
// forms, so 0 always means that the name had no disc.
bool parse_state_name(std::string_view name, uint32_t* game_id, int32_t* disc, int32_t* slot) {
    uint32_t id = 0;
    int32_t d = 0, s = 0;
    std::string_view rest = name;
    const bool with_disc = take(rest, "state_") && take_hex(rest, 8, &id) && take(rest, "_disc") &&
                           take_decimal(rest, 9, &d) && d > 0 && take(rest, "_slot") &&
                           take_decimal(rest, 2, &s) && rest == ".pst";
    if (!with_disc) {
        d = 0;
        // The failed first attempt may have consumed part of `rest`, so the second must start
        // again from the full name.
        rest = name;
        if (!(take(rest, "state_") && take_hex(rest, 8, &id) && take(rest, "_slot") &&
              take_decimal(rest, 2, &s) && rest == ".pst"))
            return false;
    }
    // Two digits allow up to 99, but only slots 0 to 11 are accepted.
    if (s < 0 || s > 11) return false;
    *game_id = id;
    *disc = d;
    *slot = s;
    return true;
}

// Accepts names such as "abc-boot-00000000-000000Z-12.psxrpl": letters, digits or underscores, the
// marker, eight digits, a hyphen, six digits and Z. Digits are checked for shape only, not as a
// real date or time.
bool parse_replay_name(std::string_view name) {
    if (name.size() < 8 || !name.ends_with(kExt)) return false;
    const std::string_view stem = name.substr(0, name.size() - kExt.size());
    const size_t boot = stem.find(kBoot);
    if (boot == std::string_view::npos || boot == 0) return false;
    for (char c : stem.substr(0, boot))
        if (!(is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')) return false;
    const std::string_view when = stem.substr(boot + kBoot.size());
    if (when.size() < 16) return false;
    for (size_t i = 0; i < 16; ++i) {
        const bool ok = i == 8 ? when[i] == '-' : i == 15 ? when[i] == 'Z' : is_digit(when[i]);
        if (!ok) return false;
    }
    const std::string_view number = when.substr(16);
    // The optional counter runs from "-1" to "-99" without a leading zero, so "-0" and "-01" are
    // refused.
    if (number.empty()) return true;
    if (number.size() != 2 && number.size() != 3) return false;
    if (number[0] != '-' || number[1] < '1' || number[1] > '9') return false;
    return number.size() == 2 || is_digit(number[2]);
}

// Checks the container from front to back and collects what the list shows. `info` is filled from
// a local record only at the end, so a file refused halfway leaves it untouched.
bool read_replay(const fs::path& file, ReplayInfo* info) {
    uint64_t size = 0;
    int64_t modified = 0;
    if (!info || !stat_file(file, &size, &modified) || size == 0) return false;
    File f(file);
    uint8_t header[kReplayHeader];
    if (!f.read_at(0, header, sizeof header) || memcmp(header, kReplayMagic, sizeof kReplayMagic) != 0)
        return false;
    const uint32_t version = load_le<uint32_t>(header + 8), record = load_le<uint32_t>(header + 12);
    const uint32_t frames = load_le<uint32_t>(header + 16), reserved = load_le<uint32_t>(header + 20);
    const uint32_t area = load_le<uint32_t>(header + 24);
    if (version != kReplayVersion || record != kFrameRecord || frames < 1 || frames > kMaxFrames ||
        reserved != 0 || area == 0 || area % 4 != 0 || area > kMaxChunkArea)
        return false;
    // Header, chunk area and frame records must add up to the file size exactly, which refuses cut
    // and extended files alike. An area of 16 bytes with 100 frames needs 28 + 16 + 1,200 = 1,244
    // bytes.
    if (size != uint64_t{kReplayHeader} + area + uint64_t{kFrameRecord} * frames) return false;

    ReplayInfo r;
    int starts = 0;
    const uint64_t end = uint64_t{kReplayHeader} + area;
    uint64_t at = kReplayHeader;
    // `at` never passes `end`, because each payload is tested against the space left; the unsigned
    // subtractions here rely on that. Every step is at least 8 bytes, so the loop ends.
    while (at < end) {
        uint8_t chunk[8];
        if (end - at < sizeof chunk || !f.read_at(at, chunk, sizeof chunk)) return false;
        const uint32_t type = load_le<uint32_t>(chunk), length = load_le<uint32_t>(chunk + 4);
        // In 64 bits: a length near 2^32 must not wrap past the bounds test.
        const uint64_t padded = (uint64_t{length} + 3) & ~uint64_t{3};
        const uint64_t payload = at + sizeof chunk;
        if (padded > end - payload) return false;
        // The type decides how strict the walk is. Below 0x80000000 an unlisted type refuses the
        // whole file; from there up it is stepped over, except in the range 0x80000100 to
        // 0x800001FF, where again only listed types pass.
        if (type == kChunkStart || type == kChunkStartFromPowerOn) {
            ++starts;
            if (type == kChunkStartFromPowerOn) r.from_power_on = 1;
        } else if (type == 770 || type == 771 || type == 775) {
        } else if (type < 0x80000000u) {
            return false;
        } else if ((type >= 0x80000101u && type <= 0x80000105u) || type == 0x80000110u ||
                   type == 0x80000111u) {
        } else if (type >= 0x80000100u && type <= 0x800001FFu) {
            return false;
        } else if (type == kChunkThumb && r.thumb_offset == 0 && length >= 4) {
            uint8_t size_bytes[4];
            if (!f.read_at(payload, size_bytes, sizeof size_bytes)) return false;
            const uint32_t w = load_le<uint16_t>(size_bytes), h = load_le<uint16_t>(size_bytes + 2);
            // A picture with bad dimensions is ignored and the replay stays usable; a later
            // thumbnail chunk may still supply one. For 160 by 120 the length must be 76,804.
            // Limiting the sides first keeps the 32-bit product from overflowing.
            if (w >= 1 && w <= kReplayThumbMaxSide && h >= 1 && h <= kReplayThumbMaxSide &&
                length == 4 * w * h + 4) {
                r.thumb_offset = static_cast<int32_t>(payload + 4);
                r.thumb_width = w;
                r.thumb_height = h;
            }
        } else if (type == kChunkTitle && r.label.empty() && length >= 1 && length <= kTitleMax) {
            char title[kTitleMax];
            if (!f.read_at(payload, title, length)) return false;
            const bool clean = std::none_of(title, title + length, [](char c) {
                const auto b = static_cast<uint8_t>(c);
                return b < 32 || b == 127;
            });
            // A title with control bytes is dropped whole, so the label stays empty and the list
            // falls back to its generic text.
            if (clean) r.label.assign(title, length);
        } else if (type == kChunkText && !r.has_codegen) {
            char text[kTextSearched];
            // Only the start of a long text is searched, and a shorter one is read to its own
            // length, so that the read does not run on into the next chunk.
            const uint32_t n = std::min(length, kTextSearched);
            if (!f.read_at(payload, text, n)) return false;
            r.has_codegen = codegen_in_text(std::string_view(text, n), &r.codegen);
        }
        at = payload + padded;
    }
    // Exactly one start chunk is required: with none there is no starting point, and with two it
    // would be ambiguous.
    if (at != end || starts != 1) return false;
    r.frames = frames;
    *info = std::move(r);
    return true;
}

bool codegen_hash_in(const fs::path& file, uint32_t* hash) {
    File f(file);
    if (!f.f) return false;
    char bytes[kHashHeaderRead];
    const std::string_view text(bytes, f.read_some(bytes, sizeof bytes));
    for (size_t at = 0; (at = text.find(kName, at)) != std::string_view::npos; at += kName.size()) {
        std::string_view rest = text.substr(at + kName.size());
        // The name must be followed by a blank, so a longer identifier that begins with it, such
        // as an include guard, is passed over.
        if (rest.empty() || (rest[0] != ' ' && rest[0] != '\t')) continue;
        // Measures blanks, prefix and digits together: " 7" uses 2 characters and is refused, "
        // 12" uses 3 and " 0x7" uses 4, so both pass.
        const size_t before = rest.size();
        while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t'))
            rest.remove_prefix(1);
        if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X') &&
            hex_value(rest[2]) >= 0)
            rest.remove_prefix(2);
        uint32_t value = 0;
        // A bare digit after a single blank is too short to be a hash definition.
        if (take_hex(rest, 8, &value) && before - rest.size() > 2) {
            *hash = value;
            return true;
        }
    }
    return false;
}

std::vector<std::string> files_of(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // A missing folder only sets `error`, which skips the loop and returns an empty list. An error
    // while advancing likewise ends the walk and keeps the names found so far.
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code kind;
        if (!it->is_regular_file(kind)) continue;
        std::string name = it->path().filename().string();
        if (text_is_utf8(name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string to_utf8(const fs::path& path) {
    return path.string();
}

// Newest first. `std::sort` does not keep the order of equal elements, so the path breaks ties and
// the same files give the same list.
bool newer(const LauncherStartEntry& a, const LauncherStartEntry& b) {
    if (a.modified != b.modified) return a.modified > b.modified;
    return strncmp(a.path, b.path, sizeof a.path) < 0;
}

} // namespace psx_start

int psx_start_codegen_hash(const char* root, uint32_t* hash) {
    if (!root || !hash) return 0;
    const std::filesystem::path folder(root);
    // The toolchain's header is preferred; the one directly under `root` is read only when the
    // first yields no hash.
    for (const auto& file : {folder / "overlay_toolchain" / "include" / "overlay_codegen_hash.h",
                             folder / "overlay_codegen_hash.h"})
        if (psx_start::codegen_hash_in(file, hash)) return 1;
    return 0;
}

int psx_start_scan(const char* saves, const char* root, LauncherStartEntry* entries, int capacity,
                   PsxStartScanInfo* info) {
    using namespace psx_start;
    uint32_t expected = 0;
    const bool hash_known = psx_start_codegen_hash(root, &expected) != 0;
    PsxStartScanInfo found{};
    found.hash_known = hash_known;
    // Written before the early return, so the caller learns whether the hash is known even when
    // there is nothing to scan; the counts follow at the end.
    if (info) *info = found;
    if (!saves || !saves[0] || !entries || capacity < 1) return 0;
    const std::filesystem::path folder(saves);

    std::vector<LauncherStartEntry> list = state_entries(find_states(folder), hash_known, expected, &found);
    sort_and_cut(list, &found.states_dropped);
    std::vector<LauncherStartEntry> replays = replay_entries(folder, hash_known, expected);
    sort_and_cut(replays, &found.replays_dropped);
    list.insert(list.end(), replays.begin(), replays.end());

    // A smaller capacity cuts from the end, where the oldest replays are: 30 places for 24 states
    // and 24 replays keep all states and the 6 newest replays. This cut is not added to the
    // dropped counts.
    const size_t count = std::min(list.size(), static_cast<size_t>(capacity));
    std::copy_n(list.begin(), count, entries);
    if (info) *info = found;
    return static_cast<int>(count);
}
