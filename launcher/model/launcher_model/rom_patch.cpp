// A patch applied to the verified image at Play, cached under a name made of both digests so that the same
// source and patch always give the same file; and the MSU-1 audio patch that the game panel offers for an
// image matching the expected CRC-32. Every file here is written whole through the durable store, so a
// failure never leaves a partial image under the final name.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/model/launcher_model/internal.h"
#include "launcher/model/launcher_model/media.h"
#include "util/atomic_file.h"
#include "util/crc32.h"
#include "util/ips_patch.h"
#include "util/sha1.h"

namespace {

// The longest path accepted, without the closing zero. The buffers are two bytes larger than the
// limit, and a longer result is refused rather than used in its cut form.
constexpr size_t kCacheNameLimit = 511;
constexpr size_t kMsu1NameLimit = 599;

// Frees the buffer that a reader or patcher stored in it, on each way out of the function. The
// data must come from malloc or be null. Copying one would free the same buffer twice, so they
// stay locals that are passed by the address of their fields.
struct Owned {
    uint8_t* data = nullptr;
    size_t size = 0;
    ~Owned() { free(data); }
};

// Returns false so that a caller can set the status and leave in one statement.
bool fail(LauncherModel* m, const char* why) {
    lm_copy(m->rom_patch_status, why);
    return false;
}

std::string sha1_hex(const uint8_t* data, size_t size) {
    uint8_t digest[kSha1Size];
    char text[kSha1HexSize];
    zorvatui_sha1_compute(data, size, digest);
    zorvatui_sha1_hex(digest, text);
    return text;
}

// The extension of the last component with its dot, or "" without one.
const char* extension_of(const char* path) {
    // Starting from the last component keeps a dot in a folder name out of it: "roms.v1/game"
    // gives "" and not ".v1/game". Both kinds of slash count on all platforms.
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\') name = c + 1;
    const char* dot = strrchr(name, '.');
    return dot ? dot : "";
}

} // namespace

void launcher_model_set_rom_patch(LauncherModel* m, const char* path) {
    if (!m || !m->rom_patch_offered) return;
    lm_copy(m->rom_patch_path, path);
    // The prepared output belongs to the patch chosen before, so it is dropped until
    // launcher_model_prepare_rom_patch makes a new one.
    m->rom_patch_output[0] = m->rom_patch_output_sha1[0] = 0;
    // Choosing a file switches the patch on at once; an empty path switches it off.
    m->rom_patch_enabled = m->rom_patch_path[0] != 0;
    m->rom_patch_status[0] = 0;
}

// Works even when patches are not offered, unlike the setter and the toggle, so it can be used to
// reset the state.
void launcher_model_clear_rom_patch(LauncherModel* m) {
    if (!m) return;
    m->rom_patch_enabled = 0;
    m->rom_patch_path[0] = m->rom_patch_source[0] = 0;
    m->rom_patch_result_sha1[0] = m->rom_patch_result_crc32[0] = 0;
    m->rom_patch_output[0] = m->rom_patch_output_sha1[0] = 0;
    m->rom_patch_status[0] = 0;
}

void launcher_model_toggle_rom_patch(LauncherModel* m) {
    if (!m || !m->rom_patch_offered) return;
    if (!m->rom_patch_path[0]) {
        lm_copy(m->rom_patch_status, "Select a patch file first.");
        m->rom_patch_enabled = 0;
        return;
    }
    // Dropped when switching either way, so an output made under the earlier setting is not taken
    // for a current one.
    m->rom_patch_output[0] = m->rom_patch_output_sha1[0] = 0;
    m->rom_patch_enabled = !m->rom_patch_enabled;
}

// True means that Play may go on, which includes the case with no patch to apply; false leaves the
// reason in rom_patch_status. The output fields are filled after the image has been stored, so a
// path there names a file that was written.
bool launcher_model_prepare_rom_patch(LauncherModel* m) {
    if (!m) return true;
    if (!m->rom_patch_offered || !m->rom_patch_enabled) {
        m->rom_patch_output[0] = m->rom_patch_output_sha1[0] = 0;
        lm_copy(m->rom_patch_source, m->rom_path);
        m->rom_patch_result_sha1[0] = m->rom_patch_result_crc32[0] = 0;
        return true;
    }
    // The digest of the source becomes part of the cache name, so an image that has not been
    // verified could be filed under a digest that is not its own.
    if (!launcher_model_rom_verified(m) || !m->rom_sha1_hex[0])
        return fail(m, "The source ROM must verify before applying a patch.");
    if (!m->rom_patch_path[0] || lm_empty(m->rom_patch_cache_dir))
        return fail(m, "Patch file or cache directory is unavailable.");
    Owned source, patch, patched;
    if (!lm_read_whole_file(m->rom_path, &source.data, &source.size, kPatchedImageLimit) ||
        !lm_read_whole_file(m->rom_patch_path, &patch.data, &patch.size, kPatchedImageLimit))
        return fail(m, "Could not read the source ROM or patch file.");
    if (!rom_patch_apply(source.data, source.size, patch.data, patch.size, &patched.data, &patched.size))
        return fail(m, "Patch rejected: wrong source, invalid data, or checksum failure.");
    const std::string patch_sha1 = sha1_hex(patch.data, patch.size);
    const std::string result_sha1 = sha1_hex(patched.data, patched.size);
    // Compared as text, so the expected digest must use the letter case that zorvatui_sha1_hex
    // writes. With no expected digest, any result is accepted.
    if (!lm_empty(m->rom_patch_expected_sha1) && result_sha1 != m->rom_patch_expected_sha1)
        return fail(m, "This executable was built for a different patch release.");
    snprintf(m->rom_patch_result_crc32, sizeof m->rom_patch_result_crc32, "%08x",
             zorvatui_crc32_compute(patched.data, patched.size));

    const char* folder = m->rom_patch_cache_dir;
    const size_t folder_length = strlen(folder);
    // Reading the last character is possible because an empty folder was refused above.
    const bool ends = folder[folder_length - 1] == '/' || folder[folder_length - 1] == '\\';
    const char* extension = extension_of(m->rom_path);
    // The length includes the dot, so up to 12 characters such as ".sfc" are kept, while a missing
    // or longer extension becomes ".rom".
    if (!extension[0] || strlen(extension) >= 13) extension = ".rom";
    char cache[kCacheNameLimit + 2];
    int length = snprintf(cache, sizeof cache, "%s%s%s-%s%s", folder, ends ? "" : "/", m->rom_sha1_hex,
                          patch_sha1.c_str(), extension);
    if (length < 0 || static_cast<size_t>(length) > kCacheNameLimit)
        return fail(m, "The patched-ROM cache path is too long.");
    // The durable store writes a temporary file beside the target and renames it over the old one.
    if (!zorvat_atomic_file_store(cache, patched.data, patched.size))
        return fail(m, errno == EEXIST || errno == EXDEV ? "Could not publish the patched-ROM cache."
                                                         : "Could not write the patched-ROM cache.");
    lm_copy(m->rom_patch_output, cache);
    lm_copy(m->rom_patch_output_sha1, result_sha1.c_str());
    lm_copy(m->rom_patch_result_sha1, result_sha1.c_str());
    lm_copy(m->rom_patch_source, m->rom_path);
    lm_copy(m->rom_patch_status, "Patch prepared and checksum-verified.");
    return true;
}

// Relies on msu1_offered for the match of the image and does not compute the CRC-32 again.
// Failures leave the selected ROM as it was, and one while reading leaves without a message.
void launcher_model_apply_msu1_patch(LauncherModel* m) {
    if (!m || !m->msu1_offered || !m->rom_selected || lm_empty(m->msu1_patch_path)) return;
    Owned image, patch, patched;
    if (!lm_read_whole_file(m->rom_path, &image.data, &image.size, kPatchedImageLimit) ||
        !lm_read_whole_file(m->msu1_patch_path, &patch.data, &patch.size, kPatchedImageLimit))
        return;
    if (!ips_apply(image.data, image.size, patch.data, patch.size, &patched.data, &patched.size)) {
        fprintf(stderr, "launcher: IPS patch failed (%s)\n", m->msu1_patch_path);
        return;
    }
    // The image's folder and name, ".msu1", then its own extension.
    const char* name = m->rom_path;
    for (const char* c = m->rom_path; *c; ++c)
        if (*c == '/' || *c == '\\') name = c + 1;
    const char* extension = strrchr(name, '.');
    // Without a dot the extension points at the closing zero, so the whole name is kept and
    // nothing follows ".msu1".
    if (!extension) extension = name + strlen(name);
    char out[kMsu1NameLimit + 2];
    // For "roms/game.sfc" the pieces are "roms/", "game" and ".sfc", which gives
    // "roms/game.msu1.sfc". The precision arguments cut the path without changing it.
    int length = snprintf(out, sizeof out, "%.*s%.*s.msu1%s", static_cast<int>(name - m->rom_path),
                          m->rom_path, static_cast<int>(extension - name), name, extension);
    if (length < 0 || static_cast<size_t>(length) > kMsu1NameLimit) {
        fprintf(stderr, "launcher: cannot write %s\n", out);
        return;
    }
    if (!zorvat_atomic_file_store(out, patched.data, patched.size)) {
        fprintf(stderr,
                errno == ENOSPC || errno == EIO ? "launcher: short write to %s\n"
                                                : "launcher: cannot write %s\n",
                out);
        return;
    }
    fprintf(stderr, "launcher: wrote MSU-1 patched ROM: %s\n", out);
    // Set before the new ROM is selected, so code reached from launcher_model_set_rom already sees
    // the patch as dealt with.
    m->msu1_applied = 1;
    launcher_model_set_rom(m, out);
}

void launcher_model_skip_msu1_patch(LauncherModel* m) {
    if (!m || !m->msu1_offered) return;
    m->msu1_offered = 0;
    // Also set when the player declines, so the flag means that the question is settled and not
    // that a patched file exists.
    m->msu1_applied = 1;
}
