// The path report: "[path] " lines that say which implementations a run used and which fallbacks it took.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdio>

// The tag "exit" adds the statistics of the whole run, and prints nothing unless another report came first.
void cyc_path_report_print(FILE* stream, const char* tag);
// The lines of a report, cut to fit. Returns their length.
size_t cyc_path_report_text(char* buffer, size_t capacity, bool is_exit);

// The run has left its fast or usual path. Printed to standard output at once, and again by every report.
[[gnu::format(printf, 1, 2)]] void cyc_path_report_fallback(const char* format, ...);

// Returns whether it wrote a line, without a line feed, into `text`.
using CycPathReportLine = bool (*)(void* user, bool is_exit, char* text, size_t capacity);
// Adds a line to every report, or replaces the one of that name. The name is kept, not copied. Room for 32.
bool cyc_path_report_register(const char* name, CycPathReportLine line, void* user);
