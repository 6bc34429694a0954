// The signals that end a run the orderly way, headless or in a window. Main thread, but for the handler.
#pragma once

// From now on SIGINT, SIGTERM and SIGHUP (a closed terminal) only ask the run to end: it finishes its frame
// and writes its files, the battery save and the replay archive, then ends with the signal's code. One that
// comes a second or more after the first has its default effect.
void cyc_host_catch_stop_signals();
// Past the file-size limit a write then fails with EFBIG, so the durable store keeps the old file, instead of
// the process being killed in the middle.
void cyc_host_ignore_file_size_signal();
// The signal that asked the run to end, or 0.
int cyc_host_stop_signal();
