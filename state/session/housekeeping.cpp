// Whole-file reads and writes, and the pruning of families of files.
#include "state/session/housekeeping.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "util/file.h"

namespace fs = std::filesystem;

namespace zorvat::diagnostics {

std::vector<uint8_t> read(const fs::path& path) {
    const FileHandle file = file_open(path, "rb");
    struct stat status;
    if (!file || fstat(fileno(file.get()), &status) != 0 || S_ISDIR(status.st_mode))
        throw std::runtime_error("diagnostics report input unavailable");
    const uint64_t size = status.st_size;
    if (size > kMaxReadBytes) throw std::runtime_error("diagnostics report input too large");

    std::vector<uint8_t> bytes(size);
    if (size != 0 && std::fread(bytes.data(), 1, size, file.get()) != size)
        throw std::runtime_error("diagnostics report read failed");
    return bytes;
}

void write(const fs::path& path, std::span<const uint8_t> bytes) {
    if (!file_write_whole(path, bytes)) throw std::runtime_error("diagnostics storage write failed");
}

bool owned(const fs::directory_entry& entry, std::string_view prefix, std::string_view suffix) {
    std::error_code vanished;
    if (entry.is_symlink(vanished) || !entry.is_regular_file(vanished)) return false;
    const std::string name = entry.path().filename().string();
    return name.size() >= prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix);
}

std::vector<fs::path> list_owned(const fs::path& folder, std::string_view prefix, std::string_view suffix) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (owned(entry, prefix, suffix)) files.push_back(entry.path());
    std::ranges::sort(files);
    return files;
}

void prune_flat(const fs::path& folder, std::string_view prefix, std::string_view suffix, size_t keep) {
    const std::vector<fs::path> files = list_owned(folder, prefix, suffix);
    for (size_t oldest = 0; files.size() - oldest > keep; ++oldest)
        fs::remove(files[oldest]);
}

} // namespace zorvat::diagnostics
