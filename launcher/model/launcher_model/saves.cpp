// The player's battery save brought over the game's own: checked for its size, copied beside the target,
// the old save kept as "%s.bak", and then moved into place in one rename, so that a failure at any step
// leaves the save the game had. Then the host's save import, for ports whose host reads other saves: what
// the host found per ROM source, the player's choice, the "Import save?" confirmation and the request that
// the frame loop's worker carries out.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <string>

#include "launcher/model/launcher_model/internal.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/model/launcher_provider_jobs.h"
#include "util/atomic_file.h"
#include "util/file.h"

namespace fs = std::filesystem;

namespace {

// Side names must stay below this length. The import adds ".import.tmp", 11 characters, so its
// target can have at most 588; clearing a save adds just ".bak" and allows 595.
constexpr size_t kSideNameLimit = 600;
constexpr size_t kBlock = 8192;

// A native size of 0 means that the port expects no particular size, so the message then speaks of
// an empty or unreadable file. The size can be -1 here, when the source could not be measured.
void reject(LauncherModel* m, const char* source, const char* target, long size) {
    if (m->native_save_size)
        snprintf(m->save_import_status, sizeof m->save_import_status,
                 "Save import rejected: %ld bytes; expected %zu native save bytes.", size,
                 static_cast<size_t>(m->native_save_size));
    else
        lm_copy(m->save_import_status, "Save import rejected: the file is empty or unreadable.");
    fprintf(stderr, "[launcher:save-import] rejected source=\"%s\" target=\"%s\" bytes=%ld expected=%zu\n",
            source, target, size, static_cast<size_t>(m->native_save_size));
}

// The target's copy of the old save, replaced whole: a second import must not find the first one's backup
// in its way.
bool back_up(const std::string& target, const std::string& backup) {
    FileHandle old = file_open(target, "rb");
    // No old save means nothing to keep, which counts as success; other open errors stop the
    // caller before it touches the save.
    if (!old) return errno == ENOENT;
    ZorvatAtomicFile* out = zorvat_atomic_file_begin(backup.c_str(), UINT64_MAX);
    if (!out) return false;
    uint8_t block[kBlock];
    for (;;) {
        size_t got = fread(block, 1, sizeof block, old.get());
        if (got && !zorvat_atomic_file_write(out, block, got)) break;
        // A short read is either the end or an error, and ferror tells them apart before the
        // commit. A save of 16384 bytes takes two full blocks and then a read of 0, which commits;
        // an empty save commits an empty backup.
        if (got < sizeof block) {
            if (ferror(old.get())) break;
            return zorvat_atomic_file_commit(out);
        }
    }
    // Reached after a read or write error; the unfinished backup is given up, so an earlier one
    // keeps its place.
    zorvat_atomic_file_abort(out);
    return false;
}

} // namespace

// Gives -1 for an empty path, for anything but a regular file, and for a size that does not fit a
// long. An empty file gives 0, which the import refuses itself.
long launcher_native_save_size(const char* path) {
    if (lm_empty(path) || file_kind(path) != FileKind::kRegular) return -1;
    FileHandle file = file_open(path, "rb");
    if (!file || fseeko(file.get(), 0, SEEK_END) != 0) return -1;
    off_t size = ftello(file.get());
    return size < 0 || size > LONG_MAX ? -1 : static_cast<long>(size);
}

const char* launcher_model_native_save_path(const LauncherModel* m) {
    if (!m) return nullptr;
    // A path callback takes precedence over the fixed path, since the save may depend on the
    // selected ROM. Its result is passed on unchanged, so callers test it with lm_empty.
    if (m->save_path) return m->save_path(m->save_path_context, m->rom_path);
    return m->native_save_path ? m->native_save_path : "";
}

// Takes over both files and closes them in all cases, even when one of them is null, so a caller
// must not use or close them afterwards.
bool lm_copy_open_files(FILE* source, FILE* target) {
    if (!source || !target) {
        if (source) fclose(source);
        if (target) fclose(target);
        return false;
    }
    uint8_t block[kBlock];
    bool ok = true;
    for (;;) {
        size_t got = fread(block, 1, sizeof block, source);
        if (got && fwrite(block, 1, got, target) != got) {
            ok = false;
            break;
        }
        if (got < sizeof block) break;
    }
    // The error flag has to be read before fclose, after which the stream can no longer be used.
    ok = ok && !ferror(source);
    // The close stands to the left of && so that it runs even when the copy has already failed;
    // the other way round, the handle would leak.
    ok = fclose(source) == 0 && ok;
    // Buffered bytes may reach the disk as late as this close, so its failure means an incomplete
    // copy.
    ok = fclose(target) == 0 && ok;
    return ok;
}

// Turns UTF-8 into a newly allocated wide text that the caller releases with free. On failure it
// returns null with errno set to EINVAL for a null or malformed path, or to ENOMEM.
wchar_t* lm_native_save_path_wide(const char* path) {
    if (!path) {
        errno = EINVAL;
        return nullptr;
    }
    // Strict: no overlong forms, no surrogates, nothing above U+10FFFF.
    size_t length = strlen(path);
    // One wide character for each input byte is enough, because a code point takes at least one
    // byte.
    wchar_t* out = static_cast<wchar_t*>(malloc((length + 1) * sizeof(wchar_t)));
    if (!out) {
        errno = ENOMEM;
        return nullptr;
    }
    size_t n = 0;
    bool bad = false;
    const unsigned char* c = reinterpret_cast<const unsigned char*>(path);
    while (*c && !bad) {
        uint32_t code = *c;
        // The high bits of the first byte tell how many continuation bytes follow. A stray
        // continuation byte such as 0x80, or a byte from 0xF8 up, fits no pattern and gives -1.
        int extra = code < 0x80             ? 0
                    : (code & 0xE0) == 0xC0 ? 1
                    : (code & 0xF0) == 0xE0 ? 2
                    : (code & 0xF8) == 0xF0 ? 3
                                            : -1;
        if (extra < 0) {
            bad = true;
            break;
        }
        // Keeps the payload bits of the first byte; each continuation byte then adds six. For C3
        // A9, 0xC3 leaves 3, and 3 << 6 | 0x29 gives 0xE9.
        code &= extra == 0 ? 0x7F : extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07;
        ++c;
        int i = 0;
        // The closing zero is not a continuation byte, so a sequence cut off at the end stops here
        // without reading past the text.
        for (; i < extra && (*c & 0xC0) == 0x80; ++i, ++c)
            code = code << 6 | (*c & 0x3F);
        // The smallest code point that needs this many continuation bytes. C0 80 decodes to 0,
        // which is below 0x80, and is refused as overlong.
        static const uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        if (i < extra || code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            bad = true;
            break;
        }
        out[n++] = static_cast<wchar_t>(code);
    }
    if (bad) {
        free(out);
        errno = EINVAL;
        return nullptr;
    }
    out[n] = 0;
    return out;
}

// The old save stays in place until the last rename. Names, source and folder are checked before
// anything is written beside the target; then come the temporary copy, the backup and the move. If
// the move itself fails, the backup has been renewed but the save is unchanged.
bool lm_import_file_atomic(const char* source, const char* target) {
    if (lm_empty(source) || lm_empty(target)) return false;
    // It lies in the target's folder so that the final move stays within one file system and can
    // be a plain rename.
    const std::string temporary = std::string(target) + ".import.tmp";
    const std::string backup = std::string(target) + ".bak";
    if (temporary.size() >= kSideNameLimit || backup.size() >= kSideNameLimit) return false;
    FileHandle in = file_open(source, "rb");
    if (!in) return false;
    std::error_code error;
    // A bare file name has no parent path; making it absolute first gives a real folder to check
    // and to sync.
    const fs::path folder = fs::absolute(target, error).lexically_normal().parent_path();
    if (error) return false;
    if (!fs::is_directory(folder, error)) fs::create_directories(folder, error);
    // The folder is looked at again instead of trusting the result of the creation, so one that
    // another process made meanwhile is accepted too.
    if (!fs::is_directory(folder, error)) return false;
    // A crash may have left the temporary file; it holds nothing anyone needs.
    if (file_kind(temporary) == FileKind::kRegular) file_remove(temporary);
    FileDescriptor descriptor = file_create_new(temporary, kFileOwnerOnly);
    if (!descriptor) return false;
    FileHandle out = file_open(std::move(descriptor), "wb");
    if (!out) {
        file_remove(temporary);
        return false;
    }
    // The order carries the guarantee: the copy closes both files, so the data has left the stream
    // buffers; the backup follows; and the move comes last. Each step runs only if the one before
    // it succeeded. release() is needed because lm_copy_open_files closes the handles itself.
    if (!lm_copy_open_files(in.release(), out.release()) || !back_up(target, backup) ||
        !file_move_over(temporary, target)) {
        file_remove(temporary);
        return false;
    }
    // The rename is an entry in the folder, so the folder is synced for the new save to survive a
    // power loss.
    file_sync_folder(folder);
    return true;
}

void launcher_model_import_sram(LauncherModel* m, const char* source, const char*) {
    if (!m) return;
    const char* target = launcher_model_native_save_path(m);
    if (lm_empty(target) || lm_empty(source)) return;
    // Catches the same spelling of the path alone. Without it, the save would be backed up over
    // the previous backup and then replaced by itself.
    if (!strcmp(source, target)) {
        lm_copy(m->save_import_status, "That file is already the current save.");
        return;
    }
    long size = launcher_native_save_size(source);
    // The first test covers both the unreadable file, -1, and the empty one, 0. A port with a
    // native size of 8192 takes exactly 8192 bytes, and a port with 0 takes any file that is not
    // empty.
    if (size <= 0 || (m->native_save_size && static_cast<uint64_t>(size) != m->native_save_size))
        return reject(m, source, target, size);
    if (lm_import_file_atomic(source, target)) {
        snprintf(m->save_import_status, sizeof m->save_import_status, "Imported %ld native save bytes.",
                 size);
        fprintf(stderr, "[launcher:save-import] imported source=\"%s\" target=\"%s\" bytes=%ld\n", source,
                target, size);
    } else {
        lm_copy(m->save_import_status, "Could not import the save; the existing save was kept.");
        fprintf(stderr, "[launcher:save-import] failed source=\"%s\" target=\"%s\"\n", source, target);
    }
}

void launcher_model_clear_sram(LauncherModel* m) {
    if (!m) return;
    const char* target = launcher_model_native_save_path(m);
    if (lm_empty(target) || file_kind(target) != FileKind::kRegular) return;
    const std::string backup = std::string(target) + ".bak";
    if (backup.size() >= kSideNameLimit) return;
    // The save is removed only once its backup is complete; if the backup fails, the save stays.
    if (back_up(target, backup)) file_remove(target);
}

// --- Host save import

namespace {

// Tells whether a fixed-size text ends inside its array, so that later string calls cannot run
// past it.
bool terminated(const char* text, size_t size) {
    return memchr(text, 0, size) != nullptr;
}

// The two job pointers may be null, which counts as not running.
bool jobs_running(const LauncherModel* m) {
    return m->prep_running || (s_save_import && s_save_import->active) ||
           (s_launch_commit && s_launch_commit->job.active);
}

// The requests the player may make now: not resuming, nothing running, no launch on its way.
bool may_request(const LauncherModel* m) {
    return !m->resume_mode && !jobs_running(m) && !launcher_model_launch_announced(m) &&
           !m->save_import_request;
}

// Gives the choice with this id if it is enabled, else null. An id of 0 stands for no choice and
// matches nothing. The pointer leads into the entry's own list and is valid no longer than that
// list.
const SaveImportChoice* enabled_choice(const SaveImportEntry& entry, int id) {
    for (int i = 0; id > 0 && i < entry.choice_count; ++i)
        if (entry.choices[i].id == id) return entry.choices[i].enabled ? &entry.choices[i] : nullptr;
    return nullptr;
}

bool usable_with_choices(const LauncherModel* m, int source, SaveImportEntry* entry) {
    return launcher_model_save_import_get(m, source, entry) && entry->state == 2;
}

} // namespace

// Returns 0 when idle, 1 after a preview request and 2 after a confirmed import.
int launcher_model_save_import_busy(const LauncherModel* m) {
    return m ? m->save_import_request : 0;
}

// Asks the host for one source's entry and checks it before the other functions use it. All three
// callbacks must be present, even though one is called here, so an entry is not shown that could
// not be imported. After false the entry may be partly filled and must not be used.
bool launcher_model_save_import_get(const LauncherModel* m, int source, SaveImportEntry* entry) {
    if (!m || !entry) return false;
    const ZorvatLauncherCSaveImportProvider* p = m->save_import_provider;
    if (!p || !p->get_entry || !p->import_choice || !p->import_file) return false;
    const int sources = launcher_model_rom_source_count(m);
    if (sources < 1 || source < 0 || source >= sources) return false;
    memset(entry, 0, sizeof *entry);
    if (!p->get_entry(p->user, source, entry)) return false;
    // These texts lie in the caller's own entry and can be cut to end inside their arrays. The
    // choices sit behind a pointer set by the host, so they are checked below and the entry is
    // refused instead.
    entry->source[sizeof entry->source - 1] = 0;
    entry->note[sizeof entry->note - 1] = 0;
    if (!entry->valid || entry->choice_count < 0 || entry->state < 0 || entry->state > 3) return false;
    if (entry->state == 2 && !entry->source[0]) return false;
    if (entry->choice_count > 0 && !entry->choices) return false;
    for (int i = 0; i < entry->choice_count; ++i) {
        const SaveImportChoice& c = entry->choices[i];
        if (c.id <= 0 || !terminated(c.label, sizeof c.label) || !terminated(c.note, sizeof c.note))
            return false;
        // The player's choice is remembered by id, so two choices with one id could not be told
        // apart.
        for (int k = 0; k < i; ++k)
            if (entry->choices[k].id == c.id) return false;
    }
    return true;
}

void launcher_model_save_import_preview(LauncherModel* m, int source, const char* path) {
    SaveImportEntry entry;
    if (!m || !may_request(m) || !launcher_model_save_import_get(m, source, &entry)) return;
    // A path that does not fit is refused, since a cut one could name another file. The source is
    // still recorded so that the message can be tied to it.
    if (path && strlen(path) >= sizeof m->save_import_file) {
        m->save_import_request_source = source;
        lm_copy(m->save_import_message, "The save path is too long.");
        return;
    }
    lm_copy(m->save_import_file, path ? path : "");
    m->save_import_request_source = source;
    // The id belongs to the list from before this preview and may mean something else in the next
    // one.
    m->save_import_choice[source] = 0;
    m->modals.save_import = 0;
    m->save_import_message[0] = 0;
    m->save_import_request = 1;
    // Set when a path came along; launcher_model_save_import_finished then opens the confirmation
    // by itself.
    m->save_import_scroll = !lm_empty(path);
}

bool launcher_model_save_import_select_file(LauncherModel* m, int source, int choice_id) {
    SaveImportEntry entry;
    if (!m || m->save_import_request || !usable_with_choices(m, source, &entry) ||
        !enabled_choice(entry, choice_id))
        return false;
    m->save_import_choice[source] = choice_id;
    // An open confirmation must follow the new choice, because launcher_model_save_import_confirm
    // demands that both ids agree.
    if (m->modals.save_import) m->save_import_request_choice = choice_id;
    return true;
}

bool launcher_model_save_import_request_confirm(LauncherModel* m, int source) {
    SaveImportEntry entry;
    if (!m || !may_request(m) || !usable_with_choices(m, source, &entry) || entry.choice_count <= 0)
        return false;
    int chosen = m->save_import_choice[source];
    // A stored id that has vanished or been disabled stops the dialog. With nothing chosen yet, it
    // opens if at least one choice is enabled, and the request choice stays 0 until the player
    // selects one.
    if (!enabled_choice(entry, chosen)) {
        bool any_enabled = false;
        for (int i = 0; i < entry.choice_count; ++i)
            any_enabled = any_enabled || entry.choices[i].enabled;
        if (chosen != 0 || !any_enabled) return false;
        chosen = 0; // none chosen yet
    }
    m->save_import_request_source = source;
    m->save_import_request_choice = chosen;
    // Remembers which file the dialog was opened for, so the confirmation can notice that the
    // host's entry has changed since.
    lm_copy(m->save_import_file, entry.source);
    m->modals.save_import = 1;
    m->save_import_message[0] = 0;
    return true;
}

bool launcher_model_save_import_confirm(LauncherModel* m, int source) {
    SaveImportEntry entry;
    // The range of source is tested here because save_import_choice is indexed by it before
    // launcher_model_save_import_get gets to check it.
    if (!m || !m->modals.save_import || !m->save_import_request_choice || source < 0 || source > 7 ||
        source != m->save_import_request_source ||
        m->save_import_request_choice != m->save_import_choice[source] ||
        !launcher_model_save_import_get(m, source, &entry) || strcmp(entry.source, m->save_import_file) != 0)
        return false;
    // Runs the opening checks once more, as a job may have started or the choice may have been
    // disabled while the dialog was up. It must come before the request is set, since it refuses
    // while one is pending, and the dialog it reopens is closed again below.
    if (!launcher_model_save_import_request_confirm(m, source)) return false;
    m->save_import_request = 2;
    m->modals.save_import = 0;
    m->save_import_scroll = 1;
    return true;
}

void launcher_model_save_import_finished(LauncherModel* m, int source, int ok) {
    if (!m || !ok) return;
    SaveImportEntry entry;
    // The request must have been cleared before this call; while it is set, neither the
    // preselection here nor the confirmation below takes place.
    if (!m->save_import_request && usable_with_choices(m, source, &entry)) {
        const SaveImportChoice* only = nullptr;
        int enabled = 0;
        for (int i = 0; i < entry.choice_count; ++i)
            if (entry.choices[i].enabled) {
                only = &entry.choices[i];
                ++enabled;
            }
        // A single enabled choice leaves nothing to decide, so it is selected for the player; with
        // two or more, the stored choice stays as it is.
        if (enabled == 1) {
            m->save_import_choice[source] = only->id;
            if (m->modals.save_import) m->save_import_request_choice = only->id;
        }
    }
    if (m->save_import_scroll && source == m->save_import_request_source)
        launcher_model_save_import_request_confirm(m, source);
}

// Closes the dialog and keeps the chosen id, so it can be opened again with the same choice.
void launcher_model_save_import_cancel(LauncherModel* m) {
    if (m) m->modals.save_import = 0;
}
