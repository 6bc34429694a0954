// The linker's --wrap sends this program's calls of NAME to __wrap_NAME; __real_NAME is the C library's.
#include "tests/util/system_faults.h"

#include <cerrno>

namespace {

std::string_view failing_function;
int failing_error = 0;
int passes_left = 0;
int failures_left = -1; // below zero: no end

bool fails(std::string_view function) {
    if (function != failing_function) return false;
    if (passes_left > 0) {
        --passes_left;
        return false;
    }
    if (failures_left == 0) return false;
    if (failures_left > 0) --failures_left;
    errno = failing_error;
    return true;
}

} // namespace

extern "C" {

int __real_close(int descriptor);
int __real_fsync(int descriptor);
int __real_renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned flags);
int __real_flock(int descriptor, int operation);

int __wrap_close(int descriptor) {
    const int result = __real_close(descriptor); // a close that fails still gives the descriptor up
    return fails("close") ? -1 : result;
}

int __wrap_fsync(int descriptor) {
    return fails("fsync") ? -1 : __real_fsync(descriptor);
}

int __wrap_renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned flags) {
    return fails("renameat2") ? -1 : __real_renameat2(from_folder, from, to_folder, to, flags);
}

int __wrap_flock(int descriptor, int operation) {
    return fails("flock") ? -1 : __real_flock(descriptor, operation);
}

} // extern "C"

namespace test {

FailingCall::FailingCall(std::string_view function, int error, int passes, int failures) {
    failing_function = function;
    failing_error = error;
    passes_left = passes;
    failures_left = failures;
}

FailingCall::~FailingCall() {
    failing_function = {};
}

} // namespace test
