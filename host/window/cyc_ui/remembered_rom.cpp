// The remembered image, read as the launcher writes it. The two programs of one folder keep a file each: the
// one that plays only its own cartridge would refuse what the other played last.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/game/cyc_game_image.h"
#include "host/settings/cyc_settings.h"
#include "host/window/cyc_sdl.h"
#include "host/window/cyc_ui.h"
#include "native/game_cyc.h"
#include "util/file.h"
#include "util/ips_patch.h"
#include "util/sha256.h"
#include "util/text.h"

namespace {

constexpr char kOneCartridgeFile[] = "rom.cfg";
constexpr char kAnyImageFile[] = "rom-interp.cfg";
constexpr size_t kInesHeaderSize = 16;

// A build that carries a translation plays only the cartridge it was made from.
bool plays_one_cartridge() {
    return cyc_native_program_name != nullptr;
}

bool beside_settings(const char* settings_path, const char* name, char* path, size_t size) {
    return cyc_settings_beside(settings_path && *settings_path ? settings_path : "config.ini", name, path,
                               size);
}

// The first line of the file without its line end. A line that does not fit the buffer is no path: a cut
// one would name another file.
bool first_line(const char* path, char* buffer, size_t capacity) {
    buffer[0] = '\0';
    FILE* file = file_open(path, "rb").release();
    if (!file) return false;
    const bool read = std::fgets(buffer, static_cast<int>(capacity), file) != nullptr;
    const size_t length = read ? std::strlen(buffer) : 0;
    const bool ended = length && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r');
    // A line that fills the buffer exactly still fits when its line end comes next.
    const int next = read && !ended ? std::fgetc(file) : EOF;
    const bool more = next != EOF && next != '\n' && next != '\r';
    std::fclose(file);
    if (!read || more) {
        buffer[0] = '\0';
        return false;
    }
    buffer[std::strcspn(buffer, "\r\n")] = '\0';
    return buffer[0] != '\0';
}

bool line_of(const char* settings_path, const char* name, char* buffer, size_t capacity) {
    char path[1200];
    if (!beside_settings(settings_path, name, path, sizeof path)) {
        buffer[0] = '\0';
        return false;
    }
    return first_line(path, buffer, capacity);
}

// Whether the file is an image that this build refuses: by the digest the launcher verifies it with, that
// of what follows the iNES header, and then by the run's own check of the header, which another header on
// the same contents fails. A file that cannot be read is left to the run, which says why; a build that
// names no digest refuses nothing here.
bool refused_image(const char* path) {
    uint8_t expected[kSha256Size];
    if (!cyc_native_image_sha256 || !text_parse_hex(cyc_native_image_sha256, sizeof expected, expected))
        return false;
    const std::optional<std::vector<uint8_t>> bytes = file_read_all(path, kPatchedImageLimit);
    if (!bytes) return false;
    if (bytes->size() <= kInesHeaderSize || std::memcmp(bytes->data(), "NES\x1A", 4) != 0) return true;
    uint8_t digest[kSha256Size];
    zmod_sha256_compute(bytes->data() + kInesHeaderSize, bytes->size() - kInesHeaderSize, digest);
    if (std::memcmp(digest, expected, sizeof digest) != 0) return true;
    return cyc_image_file_fit(*bytes, cyc_sdl_region(), cyc_compiled_image()) != ImageFit::kPlays;
}

// The cartridge where the build left it beside the program, or where the install put it in the data folder,
// when it is there and is the one translated.
bool own_cartridge(char* buffer, size_t capacity) {
    if (!cyc_native_image_file || !*cyc_native_image_file) return false;
    const std::string path = (program_data_folder() / cyc_native_image_file).lexically_normal().string();
    if (path.size() >= capacity || file_kind(path) != FileKind::kRegular || refused_image(path.c_str()))
        return false;
    std::snprintf(buffer, capacity, "%s", path.c_str());
    return true;
}

} // namespace

const char* cyc_ui_remembered_rom_name() {
    return plays_one_cartridge() ? kOneCartridgeFile : kAnyImageFile;
}

bool cyc_ui_remembered_rom_path(const char* settings_path, char* path, size_t size) {
    return beside_settings(settings_path, cyc_ui_remembered_rom_name(), path, size);
}

bool cyc_ui_cached_rom(const char* settings_path, char* buffer, size_t capacity) {
    if (!buffer) return false;
    if (capacity) buffer[0] = '\0';
    if (capacity < 2) return false;
    if (!plays_one_cartridge())
        // What the other program remembers is an image this one runs too.
        return line_of(settings_path, kAnyImageFile, buffer, capacity) ||
               line_of(settings_path, kOneCartridgeFile, buffer, capacity);
    if (line_of(settings_path, kOneCartridgeFile, buffer, capacity) && !refused_image(buffer)) return true;
    buffer[0] = '\0';
    return own_cartridge(buffer, capacity);
}
