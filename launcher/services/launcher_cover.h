// Cover pictures fetched by a disc's serial from the address template a port names: the serial rules, the
// fetch through the system's curl program (HTTPS only), the picture check, and one background job that the
// pages poll.
#pragma once

#include <cstddef>

// Answers 0 fetched (HTTP 200), 1 not found (HTTP 404), 2 failed, 3 no program to fetch with.
using LauncherCoverFetch = int (*)(void* context, const char* address, const char* output_path);

int launcher_cover_template_ok(const char* cover_template);
int launcher_cover_fetch_offered(const char* cover_template, int already_fetched);
// Four upper-case letters, "-", five digits: writes 11 bytes.
int launcher_cover_serial(const char* serial, char* out);
int launcher_cover_url(const char* cover_template, const char* serial, char* out, size_t out_size);
int launcher_cover_tool_available();
int launcher_cover_fetch_curl(void* context, const char* address, const char* output_path);
int launcher_cover_check_file(const char* path, int* width, int* height);
// A state from 2 to 9 (see launcher_cover_state_text).
int launcher_cover_fetch_sync(const char* cover_template, const char* const* serials, int count,
                              const char* destination, LauncherCoverFetch fetch, void* context,
                              char* out_serial);
int launcher_cover_job_start(const char* cover_template, const char* const* serials, int count,
                             const char* destination, LauncherCoverFetch fetch, void* context);
// 0 no job has run, 1 running, else the finished job's state; `out_serial` takes 16 bytes.
int launcher_cover_job_poll(char* out_serial);
int launcher_cover_job_take_finished();
const char* launcher_cover_state_text(int state);

// The program the fetch runs ("/usr/bin/curl"), and how long it may take before it is killed and how long
// the kill may take (30 and 5 seconds). For tests.
void launcher_cover_set_tool(const char* path);
void launcher_cover_set_timeouts(int run_ms, int kill_ms);
