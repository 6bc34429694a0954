// The drive as the menus, the disk shortcut and the disk actions work it.
#include "host/game/cyc_host_disk/drive.h"

#include <cstdio>

#include "hardware/cyc_cartridge.h"
#include "host/game/cyc_host_disk.h"

namespace {

// Indexed by CycDiskActionKind in cyc_host_disk_press, so the order must follow that enumeration
// and a new kind needs a name here.
constexpr const char* kActionNames[] = {"none", "peek", "swap", "next side", "insert"};
constexpr const char* kByDiskAction = " (disk action)";

// Prints after the eject, when `selected` already holds the side that came out. A refused eject
// prints nothing.
bool eject_and_report(int32_t frame, const char* cause) {
    if (!disk_drive_eject()) return false;
    std::printf("[cyc disk] f=%d eject side %d%s\n", frame, host_disk.selected, cause);
    return true;
}

bool insert_and_report(int32_t frame, uint32_t side, const char* cause) {
    if (!disk_drive_insert(side)) return false;
    std::printf("[cyc disk] f=%d insert side %u%s\n", frame, side, cause);
    return true;
}

uint32_t dd_count() {
    return cyc_is_fds() ? cyc_fds_side_count() : 0;
}

// Reached through kDrive by the disk action itself. Unlike cyc_host_disk_eject it does not cancel
// the action, which would cut off the very one that is calling.
bool dd_eject(int32_t frame) {
    return eject_and_report(frame, kByDiskAction);
}

bool dd_insert(int32_t frame, uint32_t side) {
    return insert_and_report(frame, side, kByDiskAction);
}

// The action is given a pointer to this table, so it needs static storage.
constexpr CycDiskDrive kDrive = {
    .side = cyc_fds_side,
    .count = dd_count,
    .eject = dd_eject,
    .insert = dd_insert,
    .motor = cyc_fds_motor_on,
    .writing = cyc_fds_writing,
    .save = cyc_host_disk_save_status,
};

} // namespace

// See CycHostDisk: the drive's table, the menus and the input script reach it without a context.
CycHostDisk host_disk;

// The side is read before the eject, because an empty drive no longer has one to report. Keeping
// it in `selected` lets a later insert event without a side put the same one back: eject side 2,
// and a bare "insert" brings back side 2.
bool disk_drive_eject() {
    const int32_t side = cyc_fds_side();
    if (!cyc_fds_eject()) return false;
    host_disk.selected = side;
    return true;
}

// A refused insert leaves the earlier selection alone.
bool disk_drive_insert(uint32_t side) {
    if (!cyc_fds_insert(side)) return false;
    host_disk.selected = side;
    return true;
}

int32_t cyc_host_disk_selected() {
    return host_disk.selected;
}

// Changes only the remembered side; the drive is not touched. With 2 sides, 0 and 1 are taken,
// while 2 leaves the selection as it was.
uint32_t cyc_host_disk_select(uint32_t side) {
    const uint32_t count = cyc_fds_side_count();
    if (side < count) host_disk.selected = side;
    return count;
}

bool cyc_host_disk_eject(int32_t frame) {
    // A disk action still under way could work the drive again after this manual step, so it is
    // dropped first, even if the eject is then refused.
    cyc_disk_action_cancel(cyc_host_disk_action());
    return eject_and_report(frame, "");
}

bool cyc_host_disk_insert(int32_t frame, uint32_t side) {
    cyc_disk_action_cancel(cyc_host_disk_action());
    return insert_and_report(frame, side, "");
}

void cyc_host_disk_ejected() {}

const char* cyc_host_disk_save_status() {
    return "";
}

// Sets the action up on first use, so callers need no start-up call and may cancel before anything
// was pressed.
CycDiskAction* cyc_host_disk_action() {
    if (!host_disk.action_ready) cyc_disk_action_init(&host_disk.action, &kDrive);
    host_disk.action_ready = true;
    return &host_disk.action;
}

CycDiskActionKind cyc_host_disk_press(uint64_t milliseconds, int32_t frame) {
    const CycDiskActionKind action = cyc_disk_action_press(cyc_host_disk_action(), milliseconds, frame);
    CycDiskToast toast;
    // Asked after the press, so the sides printed are those that the press led to.
    cyc_disk_action_toast(cyc_host_disk_action(), milliseconds, &toast);
    std::printf("[cyc disk] f=%d disk action: %s (side %d, target %d)\n", frame, kActionNames[action],
                toast.side, toast.target);
    std::fflush(stdout);
    return action;
}

CycDiskActionKind cyc_host_disk_choose(uint64_t milliseconds, int32_t frame, int32_t side) {
    return cyc_disk_action_choose(cyc_host_disk_action(), milliseconds, frame, side);
}

// Without the disk system the action is neither advanced nor set up.
CycDiskActionKind cyc_host_disk_frame(uint64_t milliseconds, int32_t frame) {
    return cyc_is_fds() ? cyc_disk_action_frame(cyc_host_disk_action(), milliseconds, frame)
                        : kDiskActionNone;
}
