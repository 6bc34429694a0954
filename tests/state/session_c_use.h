// The part of the flat interface's test that is written in C.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// 0 when every step answered as it should, else the line of the first that did not.
int zorvat_c_record_two_segments(const char* folder);

#ifdef __cplusplus
}
#endif
