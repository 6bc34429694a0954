// Odd files planted where the program looks for its own, and calls tried on them in a child that may not
// hang the test: a FIFO, a device node, a folder, links to them, a file that may not be read.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

namespace test {

enum class Planted { kLinkToFifo, kLinkToDevice, kFifo, kDevice, kFolder, kDanglingLink, kUnreadable };

inline constexpr Planted kEveryPlanted[] = {
    Planted::kLinkToFifo, Planted::kLinkToDevice, Planted::kFifo,      Planted::kDevice,
    Planted::kFolder,     Planted::kDanglingLink, Planted::kUnreadable};

const char* name_of(Planted planted);
// The name without its spaces, for a parameterised test's name.
std::string test_name_of(Planted planted);

// The errno that a reader of a regular file gets there: ESPIPE, ENODEV, EISDIR, ENOENT or EACCES.
int read_error_of(Planted planted);

// Makes it at `at`. What a link leads to is made beside `at`, as "AT.planted"; the device is a null device.
// An unreadable file holds "kept" with no permissions at all.
void plant(const std::filesystem::path& at, Planted planted);

// A test never makes a link, a FIFO or a device node at a system path, nor links to one: it makes its own
// copy of the system's device in its own folder, so that a writer that replaced it would replace only a copy.
enum class Device { kNull, kZero, kFull }; // 1,3  1,5  1,7: reads nothing, endless zeros; writes ENOSPC
void plant_device(const std::filesystem::path& at, Device device);

// Whether this run may make device nodes, which only root may. Outside root a test leaves out what needs one,
// which the first call says on standard error; under CI=true, which runs as root, the call throws instead.
bool device_nodes_allowed();

// What stands at `at` and at what its link leads to: kinds, inodes and a regular file's bytes. Two equal
// descriptions mean that nothing was replaced.
std::string describe(const std::filesystem::path& at);

struct ChildOutcome {
    bool finished = false;  // within the time limit
    bool succeeded = false; // what `call` answered
    int error = 0;          // errno after it
};

// Runs `call` in a child, as the user "nobody" when `as_nobody`, which a root test needs for the
// permissions of kUnreadable to hold; a child still running after `seconds` is killed.
ChildOutcome run_in_child(const std::function<bool()>& call, bool as_nobody, int seconds = 5);

} // namespace test
