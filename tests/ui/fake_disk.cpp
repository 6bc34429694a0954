// Every call of host/game/cyc_fds.h, so that the linker takes these in place of the host's empty drive. The
// disk shortcut acts as a player sees it: the first press shows the drive for two seconds, a press while it
// shows swaps to the next side; choosing a side swaps to it.
#include "tests/ui/fake_disk.h"

#include <cstdio>

#include "host/game/cyc_fds.h"

namespace test {

// One drive serves the whole program, so what a test sets stays until reset() is called.
FakeDisk& FakeDisk::drive() {
    static FakeDisk disk;
    return disk;
}

} // namespace test

namespace {

using test::FakeDisk;

constexpr uint64_t kMessageMs = 2000;

FakeDisk& d() {
    return FakeDisk::drive();
}

// A negative side leaves the number out: "peek", but "eject 0".
void note(const char* what, int32_t side = -1) {
    char text[48];
    if (side >= 0) {
        std::snprintf(text, sizeof text, "%s %d", what, side);
    } else {
        std::snprintf(text, sizeof text, "%s", what);
    }
    d().log.emplace_back(text);
}

// Starts a swap and leaves it pending: the drive is empty and the target remembered. Nothing in
// this provider finishes it, as the per-frame call does no work; a test that wants the side in
// sets the fields or inserts it.
CycDiskActionKind swap_to(int32_t side, uint64_t milliseconds) {
    d().inserted = -1;
    d().swapping = true;
    d().target = side;
    d().message_until = milliseconds + kMessageMs;
    return kDiskActionSwap;
}

} // namespace

void (*cyc_fds_change_hook)(char, uint32_t);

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
    return d().sides;
}
int32_t cyc_fds_side() {
    return d().inserted;
}
// The side is logged before it is cleared, and an empty drive refuses without a log entry.
bool cyc_fds_eject() {
    if (d().inserted < 0) return false;
    note("eject", d().inserted);
    d().inserted = -1;
    return true;
}
// A side goes in only when the drive is empty, so changing sides takes an eject first.
bool cyc_fds_insert(uint32_t side) {
    if (side >= d().sides || d().inserted >= 0) return false;
    note("insert", static_cast<int32_t>(side));
    d().inserted = static_cast<int32_t>(side);
    return true;
}
bool cyc_fds_motor_on() {
    return d().motor;
}
bool cyc_fds_writing() {
    return d().writing;
}

// The length is set to zero along with the null result, so a caller that reads it never sees an
// old value.
const uint8_t* cyc_fds_side_stream(uint32_t, size_t* length) {
    if (length) *length = 0;
    return nullptr;
}
const uint8_t* cyc_fds_side_base(uint32_t, size_t* length) {
    if (length) *length = 0;
    return nullptr;
}
bool cyc_fds_set_side_stream(uint32_t, const uint8_t*, size_t) {
    return false;
}
uint32_t cyc_fds_disk_writes() {
    return 0;
}
uint32_t cyc_fds_disk_generation() {
    return 0;
}
size_t cyc_fds_audio_state(uint8_t*, size_t) {
    return 0;
}

uint32_t cyc_fds_bios_expected() {
    return 0;
}
CycFdsBiosStatus cyc_fds_bios_check(const char*, CycFdsBiosResult* result) {
    *result = {.status = kFdsBiosMissing};
    return result->status;
}
CycFdsBiosStatus cyc_fds_bios_locate(const char*, const char*, CycFdsBiosResult* result) {
    *result = {.status = kFdsBiosMissing};
    return result->status;
}

void cyc_fds_hle_configure(const CycHlePlan*) {}
bool cyc_fds_hle_loading() {
    return false;
}
void cyc_fds_hle_status(CycHleStatus* status) {
    *status = {};
}

// The action record is filled but not read by the calls below; their state lives in the shared
// drive, where a test can look at it.
void cyc_disk_action_init(CycDiskAction* action, const CycDiskDrive*) {
    *action = {.word_b = -1, .word_c = -1};
}
// With two sides and side 0 in, a press at 10000 only peeks and shows the message until 12000. A
// press at 11000 swaps to side 1 and extends the message to 13000. A press at exactly 12000 would
// have been a new peek.
CycDiskActionKind cyc_disk_action_press(CycDiskAction*, uint64_t milliseconds, int32_t) {
    if (milliseconds >= d().message_until) {
        note("peek");
        d().message_until = milliseconds + kMessageMs;
        return kDiskActionPeek;
    }
    // This has to come before the remainder below, which would divide by zero.
    if (d().sides == 0) return kDiskActionNone;
    note("swap");
    // During a swap the drive is empty, so a further press counts on from the pending target. With
    // neither a side nor a target, -1 + 1 gives side 0.
    const int32_t from = d().inserted >= 0 ? d().inserted : d().target;
    return swap_to(static_cast<int32_t>((from + 1) % d().sides), milliseconds);
}
CycDiskActionKind cyc_disk_action_frame(CycDiskAction*, uint64_t, int32_t) {
    return kDiskActionNone;
}
// Unlike a press, a choice swaps at once, whether or not the message shows. A side out of range
// changes nothing and is not logged.
CycDiskActionKind cyc_disk_action_choose(CycDiskAction*, uint64_t milliseconds, int32_t, int32_t side) {
    if (side < 0 || static_cast<uint32_t>(side) >= d().sides) return kDiskActionNone;
    note("choose", side);
    return swap_to(side, milliseconds);
}
void cyc_disk_action_cancel(CycDiskAction*) {
    // Logged only when a swap was pending, so a needless cancel leaves no trace in the log.
    if (d().swapping) note("cancel");
    d().swapping = false;
    d().target = -1;
}

// The toast is filled in even when the result is false; the result tells just whether the message
// time is still running.
bool cyc_disk_action_toast(const CycDiskAction*, uint64_t milliseconds, CycDiskToast* toast) {
    *toast = {.side = d().inserted,
              .swapping = d().swapping,
              .target = d().target,
              .write_pending = d().writing,
              .motor_on = d().motor};
    return milliseconds < d().message_until;
}
void cyc_disk_toast_text(const CycDiskToast*, const char*, char* title, size_t title_size, char* body,
                         size_t body_size) {
    if (title_size) title[0] = '\0';
    if (body_size) body[0] = '\0';
}
// Two sides make a disk: side 0 is "Disk 1 Side A" and side 3 is "Disk 2 Side B".
void cyc_disk_side_name(uint32_t side, char* name, size_t size) {
    std::snprintf(name, size, "Disk %u Side %c", side / 2 + 1, side % 2 ? 'B' : 'A');
}
