#include "tests/util/without_proc.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/support/process.h"

namespace test {

namespace {

constexpr int kLimitSeconds = 60;   // only a hung child reaches it
constexpr char kRefused[] = "\x01"; // the answer's first byte when no namespace could be made

// A namespace of mounts, in a namespace of users when only root may make the first; its mounts propagate
// nowhere else before /proc is covered.
const char* hide_proc() {
    if (unshare(CLONE_NEWNS) != 0 && (errno != EPERM || unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0))
        return "no mount namespace may be made here";
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "the mounts cannot be made private here";
    if (mount("none", "/proc", "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
        return "/proc cannot be covered here";
    return nullptr;
}

} // namespace

WithoutProc run_without_proc(const std::function<std::string()>& body) {
    const std::optional<std::string> answer = run_forked(
        [&] {
            if (const char* why_not = hide_proc()) return kRefused + std::string(why_not);
            if (access("/proc/self", F_OK) == 0) return kRefused + std::string("/proc is still there");
            return body();
        },
        false, kLimitSeconds);
    if (!answer) return {.allowed = true, .answer = "the child without /proc ended badly"};
    if (answer->starts_with(kRefused)) return {.allowed = false, .answer = answer->substr(1)};
    return {.allowed = true, .answer = *answer};
}

} // namespace test
