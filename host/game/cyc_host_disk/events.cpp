// Disk events that the command line and the input script schedule by frame.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "host/base/script_text.h"
#include "host/game/cyc_host_disk.h"
#include "host/game/cyc_host_disk/drive.h"
#include "util/text.h"

namespace {

using Kind = DiskEvent::Kind;

// Sides are numbered through all disks from 0, two to a disk: 0 is "1A", 1 is "1B", 2 is "2A".
constexpr int32_t kSidesPerDisk = 2;
constexpr int32_t kLastSide = 255;

struct EventName {
    std::string_view on_command_line, in_script;
    Kind kind;
};
constexpr EventName kEventNames[] = {
    {"eject", "DISK_EJECT", Kind::kEject},
    {"insert", "DISK_INSERT", Kind::kInsert},
    {"select", "DISK_SELECT", Kind::kSelect},
    {"action", "DISK_ACTION", Kind::kAction},
};

// Either spelling works from either source, but the match is exact: "Eject" is not found.
std::optional<Kind> parse_kind(std::string_view action) {
    for (const EventName& name : kEventNames)
        if (action == name.on_command_line || action == name.in_script) return name.kind;
    return std::nullopt;
}

// A side as its label names it: "1A" to "9B", or the letter alone for the first disk.
std::optional<int32_t> parse_label(std::string_view text) {
    // Stays 0 for a lone letter. "2B" gives disk 1 and letter "b", so 1 * 2 + 1 = 3; "9B" gives
    // 17. "0A" keeps both characters and fails the letter test.
    int32_t disk = 0;
    if (text.size() == 2 && text[0] >= '1' && text[0] <= '9') {
        disk = text[0] - '1';
        text.remove_prefix(1);
    }
    const std::string letter = text_lower(text);
    if (letter != "a" && letter != "b") return std::nullopt;
    return disk * kSidesPerDisk + (letter[0] - 'a');
}

// The text before and after the first `separator`.
std::pair<std::string, std::string> split_at(const std::string& text, char separator) {
    // Without a separator the whole text comes first and the second part is empty, which later
    // counts as no argument.
    const size_t position = text.find(separator);
    if (position == std::string::npos) return {text, ""};
    return {text.substr(0, position), text.substr(position + 1)};
}

const char* refusal(bool accepted) {
    return accepted ? "" : " (refused: drive not empty or no such side)";
}

// A side can be selected only while the drive is empty. add_disk_event lets no select through
// without a side, so `side` is 0 to 255 here, and cmp_less compares it with the unsigned count
// without a sign conversion.
void select_side(int32_t frame, int32_t side) {
    const bool accepted = cyc_fds_side() == kNoDiskSide && std::cmp_less(side, cyc_fds_side_count());
    if (accepted) host_disk.selected = side;
    std::printf("[cyc disk] f=%d select side %d%s\n", frame, side, refusal(accepted));
}

void insert_side(int32_t frame, uint32_t side) {
    // The insert itself happens while the arguments are evaluated, so the line already carries its
    // outcome.
    std::printf("[cyc disk] f=%d insert side %u%s\n", frame, side, refusal(disk_drive_insert(side)));
}

void run_event(const DiskEvent& event, int32_t frame) {
    switch (event.kind) {
    case Kind::kEject:
        std::printf("[cyc disk] f=%d eject%s\n", frame, disk_drive_eject() ? "" : " (drive already empty)");
        break;
    // Time comes from the frame number, not a real clock, so a scheduled press gets the same time
    // in every run: frame 60 gives 998 ms.
    case Kind::kAction: cyc_host_disk_press(cyc_host_frame_milliseconds(frame), frame); break;
    case Kind::kSelect: select_side(frame, event.side); break;
    case Kind::kInsert:
        // Without a side of its own, the event inserts the one last selected, inserted or ejected.
        insert_side(frame, event.side == kNoDiskSide ? host_disk.selected : event.side);
        break;
    }
}

} // namespace

int32_t parse_side(const char* text) {
    if (!text) return kNoDiskSide;
    // The label is tried first, then the whole text as a number. "2B" and "3" both give side 3;
    // "12" is no label and gives side 12; "256" gives kNoDiskSide.
    if (const auto side = parse_label(text)) return *side;
    const int32_t number = script_whole_number(text).value_or(kNoDiskSide);
    return number >= 0 && number <= kLastSide ? number : kNoDiskSide;
}

bool add_disk_event(int32_t frame, std::string_view action, const char* argument) {
    const std::optional<Kind> kind = parse_kind(action);
    if (!kind) return false;

    const bool has_argument = argument && *argument;
    const int32_t side = parse_side(argument);
    // A given argument must name a side, and an action takes none. An eject may carry one, but
    // run_event ignores it.
    if (has_argument && (side == kNoDiskSide || kind == Kind::kAction)) return false;
    if (!has_argument && kind == Kind::kSelect) return false;

    // Keeps the list sorted by frame, which disk_tick and disk_seek rely on. The upper bound puts
    // a new event behind those of the same frame, so "eject" and then "insert" for frame 100 run
    // in that order.
    host_disk.events.insert(std::ranges::upper_bound(host_disk.events, frame, {}, &DiskEvent::frame),
                            {frame, *kind, side});
    return true;
}

bool add_disk_event_option(const char* value) {
    // "120:insert=2B" becomes "120" and "insert=2B", then "insert" and "2B".
    const auto [frame_text, event] = split_at(value, ':');
    const auto [action, side] = split_at(event, '=');
    const std::optional<int32_t> frame = script_whole_number(frame_text);
    return frame && *frame >= 0 && add_disk_event(*frame, action, side.c_str());
}

void disk_tick(int32_t frame) {
    // Compares with <=, so an event whose frame was passed over runs late instead of getting lost.
    while (host_disk.event_next < host_disk.events.size() &&
           host_disk.events[host_disk.event_next].frame <= frame)
        run_event(host_disk.events[host_disk.event_next++], frame);
}

void disk_seek(int32_t frame) {
    // Lower bound, so events of `frame` itself are still due at the next disk_tick. With events at
    // 100, 200 and 300, seeking 200 gives index 1. Seeking back makes later events due again. No
    // event is run here, so the drive stays as it is.
    host_disk.event_next =
        std::ranges::lower_bound(host_disk.events, frame, {}, &DiskEvent::frame) - host_disk.events.begin();
}
