// The host's side of a build without a disk-system provider: a drive that is always empty and takes no disk.
#include "host/game/cyc_fds.h"

namespace {

// Shared answer of both stream getters: a null pointer with a length of 0, so a caller that tests
// either one finds no data. `length` may be null.
const uint8_t* no_stream(size_t* length) {
    if (length) *length = 0;
    return nullptr;
}

// Replaces the whole result, so nothing from an earlier check survives beside the status. `result`
// must point to a record, since it is written without a test.
CycFdsBiosStatus no_bios(CycFdsBiosResult* result) {
    *result = {.status = kFdsBiosMissing};
    return result->status;
}

// With a size of 0 nothing is written, so `text` may then be null.
void write_empty_text(char* text, size_t size) {
    if (size > 0) text[0] = '\0';
}

} // namespace

// The disk provider's change hook, which carries no user pointer; the replay host sets it.
void (*cyc_fds_change_hook)(char, uint32_t);

// Names the boot side alone; the other fields take their defaults.
void cyc_fds_default_options(CycFdsOptions* options) {
    *options = {.boot_side = kNoDiskSide};
}
bool cyc_fds_image_file(const char*) {
    return false;
}
bool cyc_fds_load_media(const uint8_t*, size_t, const CycFdsOptions*) {
    return false;
}

uint32_t cyc_fds_side_count() {
    return 0;
}
int32_t cyc_fds_side() {
    return kNoDiskSide;
}
bool cyc_fds_eject() {
    return false;
}
bool cyc_fds_insert(uint32_t) {
    return false;
}
bool cyc_fds_motor_on() {
    return false;
}
bool cyc_fds_writing() {
    return false;
}

const uint8_t* cyc_fds_side_stream(uint32_t, size_t* length) {
    return no_stream(length);
}
const uint8_t* cyc_fds_side_base(uint32_t, size_t* length) {
    return no_stream(length);
}
bool cyc_fds_set_side_stream(uint32_t, const uint8_t*, size_t) {
    return false;
}
uint32_t cyc_fds_disk_writes() {
    return 0;
}
// Constant, so a caller that compares two readings sees no change of disk.
uint32_t cyc_fds_disk_generation() {
    return 0;
}

// Leaves the buffer untouched and reports 0 bytes.
size_t cyc_fds_audio_state(uint8_t*, size_t) {
    return 0;
}

uint32_t cyc_fds_bios_expected() {
    return 0;
}
CycFdsBiosStatus cyc_fds_bios_check(const char*, CycFdsBiosResult* result) {
    return no_bios(result);
}
CycFdsBiosStatus cyc_fds_bios_locate(const char*, const char*, CycFdsBiosResult* result) {
    return no_bios(result);
}

void cyc_fds_hle_configure(const CycHlePlan*) {}
bool cyc_fds_hle_loading() {
    return false;
}
void cyc_fds_hle_status(CycHleStatus* status) {
    *status = {};
}

// Words b and c start at -1 and the other fields at their defaults. Press, frame, choose and
// cancel ignore the record, so it keeps these values.
void cyc_disk_action_init(CycDiskAction* action, const CycDiskDrive*) {
    *action = {.word_b = -1, .word_c = -1};
}
CycDiskActionKind cyc_disk_action_press(CycDiskAction*, uint64_t, int32_t) {
    return kDiskActionNone;
}
CycDiskActionKind cyc_disk_action_frame(CycDiskAction*, uint64_t, int32_t) {
    return kDiskActionNone;
}
CycDiskActionKind cyc_disk_action_choose(CycDiskAction*, uint64_t, int32_t, int32_t) {
    return kDiskActionNone;
}
void cyc_disk_action_cancel(CycDiskAction*) {}

// Clears the toast as well as returning false, so reading it anyway shows nothing left over.
bool cyc_disk_action_toast(const CycDiskAction*, uint64_t, CycDiskToast* toast) {
    *toast = {};
    return false;
}
// Each buffer is ended under its own size, so one may have size 0 while the other is still
// written.
void cyc_disk_toast_text(const CycDiskToast*, const char*, char* title, size_t title_size, char* body,
                         size_t body_size) {
    write_empty_text(title, title_size);
    write_empty_text(body, body_size);
}
void cyc_disk_side_name(uint32_t, char* name, size_t size) {
    write_empty_text(name, size);
}
