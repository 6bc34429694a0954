// Planted odd files and calls in a child.
#include "tests/support/planted.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace fs = std::filesystem;

namespace test {

namespace {

// Only for calls that set errno, and `what` is built before the call returns here.
void must(bool done, const std::string& what) {
    if (!done) throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Tries it out, since privileges alone do not tell: a container or a mount may forbid device nodes
// even to root. The trial node goes with its folder.
bool may_make_devices() {
    const TempDir folder;
    return mknod((folder / "node").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

// Gives kind, inode, decimal mode and contents: a file with inode 42, mode 0644 and the text
// "kept" reads "file 42 420 kept". The inode reveals a replacement that has the same bytes.
std::string describe_one(const fs::path& at, bool follow) {
    struct stat status;
    // For a dangling link lstat succeeds and stat fails, so only the followed view says "absent".
    if ((follow ? stat : lstat)(at.c_str(), &status) != 0) return "absent";
    std::string kind = S_ISREG(status.st_mode)    ? "file"
                       : S_ISDIR(status.st_mode)  ? "folder"
                       : S_ISFIFO(status.st_mode) ? "fifo"
                       : S_ISCHR(status.st_mode)  ? "chardev"
                       : S_ISLNK(status.st_mode)  ? "link->" + fs::read_symlink(at).string()
                                                  : "other";
    kind += " " + std::to_string(status.st_ino) + " " + std::to_string(status.st_mode & 07777);
    // Only regular files are read, as opening a FIFO without a writer would block. One without any
    // read bit is described by its inode and mode alone.
    if (S_ISREG(status.st_mode) && (status.st_mode & 0444)) kind += " " + read_text(at);
    return kind;
}

} // namespace

const char* name_of(Planted planted) {
    // Indexed by the enum's value, so the order must match that of Planted.
    constexpr const char* kNames[] = {"link to a FIFO", "link to a device", "FIFO",      "device",
                                      "folder",         "dangling link",    "unreadable"};
    return kNames[static_cast<int>(planted)];
}

std::string test_name_of(Planted planted) {
    std::string name = name_of(planted);
    std::erase(name, ' ');
    return name;
}

int read_error_of(Planted planted) {
    switch (planted) {
    case Planted::kLinkToFifo:
    case Planted::kFifo: return ESPIPE;
    case Planted::kLinkToDevice:
    case Planted::kDevice: return ENODEV;
    case Planted::kFolder: return EISDIR;
    case Planted::kDanglingLink: return ENOENT;
    case Planted::kUnreadable: return EACCES;
    }
    return 0;
}

void plant(const fs::path& at, Planted planted) {
    const fs::path beside = at.string() + ".planted";
    switch (planted) {
    case Planted::kLinkToFifo:
        must(mkfifo(beside.c_str(), 0666) == 0, "mkfifo " + beside.string());
        fs::create_symlink(beside, at);
        break;
    case Planted::kLinkToDevice:
        plant_device(beside, Device::kNull);
        // A relative target is resolved from the link's own folder, where `beside` stands too.
        // kDanglingLink uses the same name but creates nothing there.
        fs::create_symlink(beside.filename(), at);
        break;
    case Planted::kFifo: must(mkfifo(at.c_str(), 0666) == 0, "mkfifo " + at.string()); break;
    case Planted::kDevice: plant_device(at, Device::kNull); break;
    case Planted::kFolder: fs::create_directory(at); break;
    case Planted::kDanglingLink: fs::create_symlink(beside.filename(), at); break;
    case Planted::kUnreadable:
        write_text(at, "kept");
        // Comes after the write, which needs permission to open the file.
        fs::permissions(at, fs::perms::none);
        break;
    }
}

void plant_device(const fs::path& at, Device device) {
    constexpr unsigned kMinors[] = {3, 5, 7};
    // The device's place in the enum picks the minor number: kZero is 1, which gives 1,5.
    const dev_t number = makedev(1, kMinors[static_cast<int>(device)]);
    must(mknod(at.c_str(), S_IFCHR | 0666, number) == 0, "mknod " + at.string());
}

bool device_nodes_allowed() {
    // Tried once per process and then remembered, so the message appears once. If the lambda
    // throws, the static stays uninitialised and the next call tries again.
    static const bool allowed = [] {
        if (may_make_devices()) return true;
        if (running_in_ci()) throw std::runtime_error("device nodes cannot be made, which CI needs");
        std::fprintf(stderr, "Device nodes cannot be made outside root: what needs one is left out.\n");
        return false;
    }();
    return allowed;
}

// Both views are needed: the first shows a link being replaced, the second a change to what it
// leads to.
std::string describe(const fs::path& at) {
    return describe_one(at, false) + " / " + describe_one(at, true);
}

ChildOutcome run_in_child(const std::function<bool()>& call, bool as_nobody, int seconds) {
    // Carries the call's answer and errno out of the child as raw bytes; both ends are the same
    // program, so the layout agrees.
    int result[2] = {0, 0};
    const std::optional<std::string> answer = run_forked(
        [&] {
            // Successful calls do not reset errno, so an older value could pass for this call's.
            errno = 0;
            result[0] = call() ? 1 : 0;
            result[1] = errno;
            return std::string(reinterpret_cast<const char*>(result), sizeof result);
        },
        as_nobody, seconds);
    // No answer, or one of the wrong length, leaves the defaults, with finished false.
    if (!answer || answer->size() != sizeof result) return {};
    std::memcpy(result, answer->data(), sizeof result);
    return {.finished = true, .succeeded = result[0] != 0, .error = result[1]};
}

} // namespace test
