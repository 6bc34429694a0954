// The quick save-state slot: one file per image name and content in "saves" beside the program, and the loads
// that keep the loop's frame count, the game and the sound in step with the restored machine.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/game/cyc_session.h"
#include "host/window/cyc_sdl.h"
#include "host/window/cyc_sdl/state.h"
#include "native/cyc_run.h"
#include "state/cyc_state.h"
#include "util/file.h"

namespace {

constexpr size_t kBaseNameLimit = 511;
constexpr size_t kFolderSize = 1100;
constexpr size_t kStateErrorSize = 256;

// The save-state layer said why; the machine is as the state left it.
void after_load(CycWindow* w) {
    w->frames_done = static_cast<int32_t>(cyc_ring_frame);
    cyc_session_state_loaded();
}

} // namespace

size_t cyc_slot_base_name(const char* image, char* name, size_t size) {
    const char* start = image ? image : "";
    for (const char* c = start; *c; ++c)
        if (*c == '/' || *c == '\\') start = c + 1;
    size_t length = std::strlen(start);
    if (length == 0) {
        start = "game";
        length = 4;
    }
    if (length > kBaseNameLimit) length = kBaseNameLimit;
    // ".nes" alone is a name, not an extension.
    for (size_t i = length; i-- > 1;) {
        if (start[i] != '.') continue;
        length = i;
        break;
    }
    return static_cast<size_t>(std::snprintf(name, size, "%.*s", static_cast<int>(length), start));
}

void cyc_sdl_image_crc(uint32_t crc) {
    s_window.image_crc = crc;
}

bool quick_slot_path(CycWindow* w, char* path, size_t size, bool to_load) {
    char folder[kFolderSize];
    int written = std::snprintf(folder, sizeof folder, "%s/saves", program_folder(UserFolder::kData).c_str());
    if (written < 0 || static_cast<size_t>(written) >= sizeof folder) return false;
    if (mkdir(folder, 0777) != 0 && errno != EEXIST) return false;

    // Named after the image and its content, so that two games of one file name keep a slot each; a slot
    // kept under the image's name alone is still loaded until the first save under the new name.
    char name[kBaseNameLimit + 1];
    cyc_slot_base_name(w->image, name, sizeof name);
    const char* extension = w->fds ? "state" : "cycstate";
    written = std::snprintf(path, size, "%s/%s-%08X.%s", folder, name, w->image_crc, extension);
    if (written < 0 || static_cast<size_t>(written) >= size) return false;
    if (!to_load || file_kind(path) != FileKind::kAbsent) return true;
    char older[kCycSlotPathSize];
    written = std::snprintf(older, sizeof older, "%s/%s.%s", folder, name, extension);
    if (written >= 0 && static_cast<size_t>(written) < sizeof older && file_kind(older) == FileKind::kRegular)
        std::snprintf(path, size, "%s", older);
    return true;
}

bool save_state_slot(CycWindow* w) {
    char path[kCycSlotPathSize];
    char error[kStateErrorSize] = "cannot write the save state file";
    const bool saved =
        quick_slot_path(w, path, sizeof path) && cyc_state_save_file(path, error, sizeof error);
    if (saved)
        note(w, "STATE SAVED", nullptr);
    else
        note(w, "STATE NOT SAVED", error);
    return saved;
}

bool load_state_slot(CycWindow* w) {
    char path[kCycSlotPathSize];
    char error[kStateErrorSize] = "no save state there";
    if (!quick_slot_path(w, path, sizeof path, true) || !cyc_state_load_file(path, error, sizeof error)) {
        note(w, "STATE NOT LOADED", error);
        return false;
    }
    after_load(w);
    cyc_ui_slots.states_reset();
    cyc_sdl_audio_reset(&w->sound);
    note(w, "STATE LOADED", nullptr);
    return true;
}

bool restore_state_blob(CycWindow* w, const uint8_t* data, size_t size, char* error, size_t capacity) {
    if (!cyc_state_load(data, size, error, capacity)) return false;
    after_load(w);
    cyc_sdl_audio_reset(&w->sound);
    return true;
}
