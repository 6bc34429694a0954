// The two ends of a replay session's recovery folder: a fresh session name with its empty "NAME.partial"
// folder before recording, and at quit the kept segments packed into "NAME.zip" beside it. Both run on the
// main thread and raise nothing; paths and names are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>

// Settles a session name that no earlier session in `folder` used and creates "NAME.partial" there (one
// level only), held by this process until `cyc_archive_finish` has packed or removed it, or the process ends.
// `name` holds the wanted name and receives the one used; `partial_path` receives the recovery folder with
// "/" separators. Prints nothing; false when a name or path does not fit its capacity, after 1000 taken
// names, or on any other file-system error.
bool cyc_archive_begin(const char* folder, char* name, size_t name_capacity, char* partial_path,
                       size_t partial_capacity);

// Packs segments `first` to `last` of the recovery folder, and the session log when `log_path` is not
// empty, into "NAME.zip" beside the folder, then deletes what it packed and the folder. `last` 0 only
// removes the empty folder. A range that cannot come from a session (first 0, first after last, more
// than 360 segments) answers false and touches nothing. Any other failure prints
// "[replay] archive failed: ..." and keeps every recovery file.
bool cyc_archive_finish(const char* partial_folder, const char* name, uint32_t first, uint32_t last,
                        const char* log_path);
// Lets recovery take the folder now: for a recording that ends without its archive.
void cyc_archive_release(const char* partial_folder);

// Settles what killed runs and failed archives left in `folder`: each "NAME.partial" that no live process
// holds has its files packed into "NAME.zip" beside it (or "NAME-recovered-N.zip" when that name is taken)
// and is then removed, or is only removed when it holds nothing. Finished bug reports ("*.zip") stay where
// they are. A folder that cannot be packed stays whole and is named in one "[replay] ..." line on standard
// error. Returns how many folders were packed or removed.
int cyc_archive_recover(const char* folder);
