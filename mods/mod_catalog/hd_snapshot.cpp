// The HD pack of the committed features, prepared for a renderer: its folder checked to hold only ordinary
// files within the limits, an identity digest over its contents, and the cartridge body patched by the pack's
// IPS patch, which may change nothing before the header's end (or the trainer's) and never grows the image.
#include <algorithm>

#include "mods/mod_catalog.h"
#include "mods/mod_runtime.h"
#include "util/crc32.h"
#include "util/sha1.h"
#include "util/text.h"

namespace NESZorvat {

namespace {

// Turns the selected HD pack feature into the descriptor a renderer reads, with one short-lived
// Snapshot for a call of snapshot_hd_pack. run() picks the pack, find_source() settles where its
// files and patch lie, and walk() lists the files under that folder. Names and digests of those
// files, then of the patch, go into one identity string whose SHA-1 becomes the content id.
// patch() leaves the patched and original bodies in the Snapshot, and run() moves them into the
// Runtime only once no check is left that could refuse the pack.
constexpr size_t kMaxEntries = 4096;
constexpr int kMaxDepth = 8;
constexpr uint64_t kMaxBytes = 256u << 20;
constexpr size_t kMaxDirectoryText = 511;
constexpr size_t kHeaderSize = 16;
constexpr size_t kTrainerSize = 512;

constexpr char kNotOrdinary[] = "HD pack assets must be ordinary files and directories";
constexpr char kBadPatch[] = "Invalid or incompatible HD pack IPS patch";

// One Walk is passed down the whole recursion, so the entry and byte limits hold for the entire
// tree and not for a single folder.
struct Walk {
    std::vector<fs::path> files;
    uint64_t bytes = 0;
    size_t entries = 0;
    std::string error;
};

// The pack folder is depth 0, so a file may lie under up to eight nested folders; an entry inside
// a ninth is refused. Folders count as entries too. On false the error is already set, by
// whichever level failed.
bool walk(const fs::path& folder, int depth, Walk& walk_state) {
    std::error_code code;
    fs::directory_iterator entries(folder, code);
    for (const fs::directory_iterator end; !code && entries != end; entries.increment(code)) {
        const fs::path path = entries->path();
        std::error_code link_error;
        if (depth > kMaxDepth || ++walk_state.entries > kMaxEntries || hd_path_is_link(path, link_error)) {
            walk_state.error = kNotOrdinary;
            return false;
        }
        // A failed status query gives a type that is neither directory nor regular file, so it
        // ends in the refusal below, as sockets and devices do.
        const fs::file_status status = fs::symlink_status(path, link_error);
        if (fs::is_directory(status)) {
            if (!walk(path, depth + 1, walk_state)) return false;
        } else if (fs::is_regular_file(status)) {
            const uintmax_t size = fs::file_size(path, link_error);
            // The error is tested first because a failed file_size returns the largest uintmax_t,
            // which must not reach the sum.
            if (link_error || (walk_state.bytes += size) > kMaxBytes) {
                walk_state.error = "HD pack exceeds package asset limits";
                return false;
            }
            walk_state.files.push_back(path);
        } else {
            walk_state.error = kNotOrdinary;
            return false;
        }
    }
    // A listing error ends the loop just as the last entry does; only this code tells a partial
    // list from a complete one.
    if (code) walk_state.error = "Cannot inspect HD pack assets: " + code.message();
    return !code;
}

// The closing zero byte keeps field borders in the digest: "ab","c" and "a","bc" would otherwise
// give the same input.
void add_field(std::string& input, std::string_view field) {
    input += field;
    input += '\0';
}

uint32_t big_endian(std::span<const uint8_t> bytes) {
    uint32_t value = 0;
    for (const uint8_t byte : bytes)
        value = value << 8 | byte;
    return value;
}

// Applies the patch to `image` in place; false for any shape outside the rules.
bool apply_ips(std::vector<uint8_t>& image, std::span<const uint8_t> patch, size_t protected_prefix) {
    // Eight bytes are the smallest patch, "PATCH" followed at once by "EOF"; it leaves the image
    // unchanged. From here on `at` never passes patch.size(), so the subtractions below cannot
    // wrap.
    if (patch.size() < 8 || !std::equal(patch.begin(), patch.begin() + 5, "PATCH")) return false;
    size_t at = 5;
    while (true) {
        if (patch.size() - at < 3) return false;
        // The end mark is looked for before an offset is read, so a record at offset 0x454F46
        // (4542278), whose bytes spell "EOF", is taken as the end.
        if (std::equal(patch.begin() + at, patch.begin() + at + 3, "EOF")) {
            at += 3;
            if (at == patch.size()) return true;
            // Three bytes after the mark state a final length, accepted only if it equals the
            // present one: for an image of 40976 bytes they must be 00 A0 10.
            return patch.size() - at == 3 && big_endian(patch.subspan(at, 3)) == image.size();
        }
        if (patch.size() - at < 5) return false;
        const size_t offset = big_endian(patch.subspan(at, 3));
        size_t size = big_endian(patch.subspan(at + 3, 2));
        at += 5;
        // A zero size marks a run: a two-byte length and one fill byte follow in place of literal
        // data.
        const bool run = size == 0;
        if (run) {
            if (patch.size() - at < 3) return false;
            size = big_endian(patch.subspan(at, 2));
            if (size == 0) return false;
        } else if (patch.size() - at < size) {
            return false;
        }
        // The offset is compared with the image size before the subtraction, which would wrap
        // otherwise. With 40976 bytes, offset 40970 takes a size of 6 but not 7.
        if (offset < protected_prefix || offset > image.size() || size > image.size() - offset) return false;
        if (run) {
            std::fill_n(image.begin() + offset, size, patch[at + 2]);
            at += 3;
        } else {
            std::copy_n(patch.begin() + at, size, image.begin() + offset);
            at += size;
        }
    }
}

// overlay_ and unpatched_ are filled together by patch() and have equal length; both stay empty
// for a pack without a patch.
class Snapshot {
public:
    Snapshot(Runtime& runtime, const fs::path& image) : runtime_(runtime), image_(image) {}

    bool run(std::string& error);

private:
    // Where the pack's files and patch are, and what an imported pack asks of the original image.
    struct Source {
        fs::path folder;
        Package home; // resolves the patch
        std::string patch;
        std::string patch_rom_sha1;
        std::vector<std::string> supported_roms;
        const NESModHdArtworkProvider* artwork_provider = nullptr;
    };
    bool find_source(const Package& package, const HdPack& pack, Source& source, std::string& error);
    bool patch(const HdPack& pack, const Source& source, std::string& identity, std::string& error);
    bool supports_image(const Source& source) const;

    Runtime& runtime_;
    fs::path image_;
    std::vector<uint8_t> overlay_, unpatched_;
};

bool Snapshot::find_source(const Package& package, const HdPack& pack, Source& source, std::string& error) {
    // For a pack from the package itself, patch_rom_sha1, supported_roms and artwork_provider keep
    // their empty defaults, so the checks that use them pass.
    if (pack.source != "mesen") {
        if (!hd_asset_path(package, pack.directory, source.folder, &error)) return false;
        source.home = package;
        source.patch = pack.patch;
        return true;
    }
    // An imported pack: the player's download, verified again and found by its import.
    const RomCheck check = verify_hd_source(runtime_, package, pack, true);
    const auto imported =
        runtime_.imported_hd_packs.find(external_rom_key(package.id, pack.feature, pack.resource_id));
    if (!check.ok || imported == runtime_.imported_hd_packs.end()) {
        error = pack.label + ": " + check.status;
        return false;
    }
    const ImportedHdPack& found = imported->second;
    source.folder = found.root;
    // Only the root is set, so that the patch path is resolved against the download and not the
    // package.
    source.home.root = found.root;
    source.patch = pack.artwork_provider.empty() ? found.patch : pack.patch;
    source.patch_rom_sha1 = found.patch_rom_sha1;
    source.supported_roms = found.supported_roms;
    source.artwork_provider = found.artwork_provider;
    return true;
}

bool Snapshot::supports_image(const Source& source) const {
    // An empty list means no restriction, and then the image is not even read.
    if (source.supported_roms.empty()) return true;
    std::vector<uint8_t> image;
    return !image_.empty() && read_file(image_, image, nullptr) &&
           std::find(source.supported_roms.begin(), source.supported_roms.end(), sha1_hex(image)) !=
               source.supported_roms.end();
}

bool Snapshot::patch(const HdPack& pack, const Source& source, std::string& identity, std::string& error) {
    fs::path patch_path;
    std::vector<uint8_t> patch, image;
    if (!hd_asset_path(source.home, source.patch, patch_path, &error) ||
        !read_file(patch_path, patch, &error))
        return false;
    // The patch may lie outside the walked folder, so its name and digest are added here;
    // otherwise changing it could leave the content id the same.
    add_field(identity, source.patch);
    add_field(identity, sha1_hex(patch));
    if (image_.empty() || !read_file(image_, image, nullptr) || image.size() < kHeaderSize ||
        !std::equal(image.begin(), image.begin() + 4, "NES\x1A")) {
        error = "HD overlay requires the verified original iNES image";
        return false;
    }
    if (!source.patch_rom_sha1.empty() && sha1_hex(image) != source.patch_rom_sha1) {
        error = "The selected Mesen pack requires a different original ROM revision";
        return false;
    }
    const bool trainer = image[6] & 0x04;
    // With a trainer at least 16 + 512 = 528 bytes are needed; a shorter image would put the
    // prefix iterators below past its end.
    if (trainer && image.size() <= kHeaderSize + kTrainerSize - 1) {
        error = "The original image has a truncated trainer";
        return false;
    }
    const size_t prefix = trainer ? kHeaderSize + kTrainerSize : kHeaderSize;
    // A refused patch may already have written some records, so it works on a copy and the
    // original stays whole for unpatched_.
    std::vector<uint8_t> patched = image;
    if (!apply_ips(patched, patch, prefix)) {
        error = kBadPatch;
        return false;
    }
    // The checksum starts right after the 16-byte header and so includes a trainer, while the
    // bodies kept below start after it.
    const uint32_t crc = crc32_compute(patched.data() + kHeaderSize, patched.size() - kHeaderSize);
    // This compares text: 0xAB12CD becomes "00ab12cd", so a declared value must have eight digits
    // in lower case.
    if (!pack.patched_rom_crc32.empty() && text_format("%08x", crc) != pack.patched_rom_crc32) {
        error = "HD overlay does not match its declared CRC32";
        return false;
    }
    overlay_.assign(patched.begin() + prefix, patched.end());
    unpatched_.assign(image.begin() + prefix, image.end());
    return true;
}

bool Snapshot::run(std::string& error) {
    const auto& plugins = runtime_.validation.plugins;
    const auto entry = std::find_if(plugins.begin(), plugins.end(), [](const ResolvedPlugin& plugin) {
        return plugin.plugin_id == kHdPackPlugin;
    });
    // No HD feature selected counts as success, and the runtime's HD fields are left as they were.
    if (entry == plugins.end()) return true;
    const Package* package = selected_package(runtime_, entry->package_id);
    // Stays null if the package is not found or no pack carries the feature; if several do, the
    // last one wins.
    const HdPack* pack = nullptr;
    if (package)
        for (const HdPack& candidate : package->hd_packs)
            if (candidate.feature == entry->feature_id) pack = &candidate;
    if (!pack) {
        error = "HD pack feature has no asset descriptor";
        return false;
    }
    Source source;
    if (!find_source(*package, *pack, source, error)) return false;
    const fs::path& folder = source.folder;
    std::error_code code;
    // symlink_status does not follow a final link, so a linked folder or hires.txt is refused
    // here.
    if (!fs::is_directory(fs::symlink_status(folder, code)) ||
        !fs::is_regular_file(fs::symlink_status(folder / "hires.txt", code))) {
        error = "HD pack directory must contain hires.txt";
        return false;
    }
    Walk files;
    if (!walk(folder, 0, files)) {
        error = files.error;
        return false;
    }
    // Directory order is unspecified; without the sort the same files could give different content
    // ids.
    std::sort(files.files.begin(), files.files.end());

    std::string identity;
    for (const std::string_view field :
         {std::string_view(package->id), std::string_view(package->version),
          std::string_view(entry->feature_id), std::string_view(runtime_.game_id),
          std::string_view(runtime_.target_crc32), std::string_view(pack->directory),
          std::string_view(pack->patched_rom_crc32)})
        add_field(identity, field);
    if (source.artwork_provider) add_field(identity, source.artwork_provider->id);
    for (const fs::path& file : files.files) {
        std::vector<uint8_t> bytes;
        if (!read_file(file, bytes, &error)) return false;
        add_field(identity, file.lexically_relative(folder).generic_string());
        add_field(identity, sha1_hex(bytes));
    }
    if (!source.patch.empty()) {
        if (!patch(*pack, source, identity, error)) return false;
    } else if (pack->require_patch || !pack->patched_rom_crc32.empty()) {
        error = "The selected Mesen pack is missing its required IPS patch";
        return false;
    } else if (!supports_image(source)) {
        error = "The selected Mesen pack does not support this original ROM revision";
        return false;
    }
    const std::string directory = folder.string();
    // The length is in bytes, and 511 still passes. This is the last check, made before the
    // runtime is touched.
    if (directory.size() > kMaxDirectoryText) {
        error = "HD pack directory path is too long for the renderer";
        return false;
    }

    runtime_.hd_key = package->id + ":" + package->version + ":" + entry->feature_id;
    runtime_.hd_directory = directory;
    runtime_.hd_overlay = std::move(overlay_);
    runtime_.hd_unpatched = std::move(unpatched_);
    NESModHdPack& descriptor = runtime_.hd_descriptor;
    descriptor = {};
    // The descriptor borrows its directory and image pointers from the runtime's members, so those
    // are assigned first and must not change while it is in use.
    descriptor.directory = runtime_.hd_directory.c_str();
    zorvatui_sha1_compute(identity.data(), identity.size(), descriptor.content_id);
    descriptor.artwork_provider = source.artwork_provider;
    // An empty vector's data() need not be null, so null is set explicitly.
    descriptor.patched_image = runtime_.hd_overlay.empty() ? nullptr : runtime_.hd_overlay.data();
    descriptor.unpatched_image = runtime_.hd_unpatched.empty() ? nullptr : runtime_.hd_unpatched.data();
    descriptor.image_size = static_cast<uint32_t>(runtime_.hd_overlay.size());
    return true;
}

} // namespace

bool snapshot_hd_pack(Runtime& runtime, const fs::path& image, std::string* error) {
    std::string message;
    if (Snapshot(runtime, image).run(message)) return true;
    if (error) *error = std::move(message);
    return false;
}

} // namespace NESZorvat
