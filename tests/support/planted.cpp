// Planted odd files and calls in a child.
#include "tests/support/planted.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;

namespace test {

namespace {

void must(bool done, const std::string& what) {
    if (!done) throw std::runtime_error(what + ": " + std::strerror(errno));
}

void make_special(const fs::path& at, mode_t kind) {
    const dev_t device = kind == S_IFCHR ? makedev(1, 3) : 0;
    must(mknod(at.c_str(), kind | 0666, device) == 0, "mknod " + at.string());
}

std::string describe_one(const fs::path& at, bool follow) {
    struct stat status;
    if ((follow ? stat : lstat)(at.c_str(), &status) != 0) return "absent";
    std::string kind = S_ISREG(status.st_mode)    ? "file"
                       : S_ISDIR(status.st_mode)  ? "folder"
                       : S_ISFIFO(status.st_mode) ? "fifo"
                       : S_ISCHR(status.st_mode)  ? "chardev"
                       : S_ISLNK(status.st_mode)  ? "link->" + fs::read_symlink(at).string()
                                                  : "other";
    kind += " " + std::to_string(status.st_ino) + " " + std::to_string(status.st_mode & 07777);
    if (S_ISREG(status.st_mode) && (status.st_mode & 0444)) kind += " " + read_text(at);
    return kind;
}

} // namespace

const char* name_of(Planted planted) {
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
        make_special(beside, S_IFIFO);
        fs::create_symlink(beside, at);
        break;
    case Planted::kLinkToDevice:
        make_special(beside, S_IFCHR);
        fs::create_symlink(beside.filename(), at);
        break;
    case Planted::kFifo: make_special(at, S_IFIFO); break;
    case Planted::kDevice: make_special(at, S_IFCHR); break;
    case Planted::kFolder: fs::create_directory(at); break;
    case Planted::kDanglingLink: fs::create_symlink(beside.filename(), at); break;
    case Planted::kUnreadable:
        write_text(at, "kept");
        fs::permissions(at, fs::perms::none);
        break;
    }
}

std::string describe(const fs::path& at) {
    return describe_one(at, false) + " / " + describe_one(at, true);
}

ChildOutcome run_in_child(const std::function<bool()>& call, bool as_nobody, int seconds) {
    int result[2] = {0, 0};
    const std::optional<std::string> answer = run_forked(
        [&] {
            errno = 0;
            result[0] = call() ? 1 : 0;
            result[1] = errno;
            return std::string(reinterpret_cast<const char*>(result), sizeof result);
        },
        as_nobody, seconds);
    if (!answer || answer->size() != sizeof result) return {};
    std::memcpy(result, answer->data(), sizeof result);
    return {.finished = true, .succeeded = result[0] != 0, .error = result[1]};
}

} // namespace test
