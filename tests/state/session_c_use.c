// A caller in C: records two segments through the flat interface. Compiled as C, so the header must be C.
#include "tests/state/session_c_use.h"

#include <string.h>

#include "state/session_c.h"

// Leaves the calling function with the line of the failed condition, so it fits functions that
// return int. The do/while makes it one statement, safe in an unbraced if.
#define CHECK(condition)                                                                                     \
    do {                                                                                                     \
        if (!(condition)) return __LINE__;                                                                   \
    } while (0)

int zorvat_c_record_two_segments(const char* folder) {
    ZorvatDiagSessionOptions options;
    zorvat_diag_session_streaming_profile(&options, folder, "c");
    options.extension = ".cycreplay";
    // With two frames to a segment, the four frames below open segment 1 at frame 0 and segment 2
    // at frame 2.
    options.frames_per_segment = 2;

    ZorvatDiagSession* session = zorvat_diag_session_create(&options);
    CHECK(session && zorvat_diag_session_recording(session) && !zorvat_diag_session_error(session));

    const ZorvatReplaySidecar writes[] = {{"mods\n", ".mods.toml"}};
    const ZorvatReplayPart part = {.data = "pad", .size = 3, .unchanged = false};
    for (uint64_t frame = 0; frame < 4; ++frame) {
        if (zorvat_diag_session_needs_segment(session, 0, 0)) {
            // This also runs before the first segment, so ending with none open must succeed.
            CHECK(zorvat_diag_session_end(session));
            CHECK(zorvat_diag_session_next_segment(session) == zorvat_diag_session_segment(session) + 1);
            CHECK(zorvat_diag_session_begin(session, "HEADER\n", NULL, 0, writes, 1));
            CHECK(zorvat_diag_session_snapshot_raw(session, "state", 5));
        }
        CHECK(zorvat_diag_session_line(session, "I\n") &&
              zorvat_diag_session_frame(session, frame, &part, 1));
        // Counts the frame towards the limit of two; without it the second segment would not come
        // due.
        zorvat_diag_session_completed_frame(session);
    }

    char path[1024];
    CHECK(zorvat_diag_session_segment_path(session, path, sizeof path));
    const char* name = strrchr(path, '/');
    // strrchr keeps the slash, so the comparison covers the whole file name, with the number
    // padded to six digits.
    CHECK(name && strcmp(name, "/c-000002.cycreplay") == 0);
    CHECK(zorvat_diag_session_oldest_segment(session) == 1 && zorvat_diag_session_gaps(session) == 0);
    // Destroy answers the session's error text, or null when there was none.
    CHECK(zorvat_diag_session_destroy(session) == NULL);
    return 0;
}
