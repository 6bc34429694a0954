// The host's own disk code: scheduled disk events and the drive as the menus and shortcuts work it. It runs
// over whatever provider stands behind host/game/cyc_fds.h. What it does to the drive it reports on standard
// output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/game/cyc_fds.h"

// --- cyc_host_disk/events.cpp ---

struct DiskEvent {
    enum class Kind : char { kEject = 'E', kInsert = 'I', kSelect = 'S', kAction = 'A' };

    int32_t frame;
    Kind kind;
    int32_t side; // or kNoDiskSide
};

// The disk drive as the host works it. The drive's table, the menus and the input script reach it without a
// context, so the program has one (cyc_host_disk/drive.cpp).
struct CycHostDisk {
    std::vector<DiskEvent> events; // in frame order; events of one frame in the order they were added
    size_t event_next;
    int32_t selected; // the side last selected or inserted
    CycDiskAction action;
    bool action_ready;
};
extern CycHostDisk host_disk;

// "1A" to "9B", "A", "B" or a number up to 255; kNoDiskSide for anything else.
int32_t parse_side(const char* text);

// `action` is "eject", "insert", "select" or "action", or the input script's "DISK_EJECT" and so on.
// `argument` is a side, or null or empty for none.
bool add_disk_event(int32_t frame, std::string_view action, const char* argument);
// The value of --fds-event: FRAME:ACTION or FRAME:ACTION=SIDE. Prints nothing.
bool add_disk_event_option(const char* value);

// Before every frame: runs the events that are due.
void disk_tick(int32_t frame);
// After a state was loaded: skips the events before `frame`.
void disk_seek(int32_t frame);

// --- cyc_host_disk/drive.cpp ---

int32_t cyc_host_disk_selected();
// Ignores a side that does not exist. Returns the number of sides.
uint32_t cyc_host_disk_select(uint32_t side);
bool cyc_host_disk_eject(int32_t frame);
bool cyc_host_disk_insert(int32_t frame, uint32_t side);
void cyc_host_disk_ejected();
const char* cyc_host_disk_save_status();

CycDiskAction* cyc_host_disk_action();
CycDiskActionKind cyc_host_disk_press(uint64_t milliseconds, int32_t frame);
CycDiskActionKind cyc_host_disk_choose(uint64_t milliseconds, int32_t frame, int32_t side);
// Before every frame, after disk_tick.
CycDiskActionKind cyc_host_disk_frame(uint64_t milliseconds, int32_t frame);

// --- cyc_host_disk/loading.cpp: the loading shortcuts and what they mean for pacing ---

const CycHlePlan* cyc_host_hle_plan();
const CycHleStatus* cyc_host_hle_request();
const CycHleStatus* cyc_host_hle_text();
const CycHleStatus* cyc_host_hle_toggle();
void cyc_host_hle_user_set();

double cyc_host_frame_seconds();
// The clock of a run that has no other: the time that `frames` NTSC frames take.
uint64_t cyc_host_frame_milliseconds(int32_t frames);
// The frame loop should not wait, because a fast load is under way.
bool cyc_host_frame_unpaced();
void cyc_host_frame_done();
