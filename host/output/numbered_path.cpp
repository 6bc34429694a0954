#include "host/output/numbered_path.h"

#include <set>
#include <utility>
#include <vector>

#include "util/file.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace {

struct Protected {
    fs::path path;
    std::string what;
};

// The files a run must not write over and those it wrote. Every writer of the run asks with no context, so
// the program has one, made at its first use.
struct RunFiles {
    std::vector<Protected> protected_files;
    std::set<fs::path> written;
};

RunFiles& run_files() {
    static RunFiles files;
    return files;
}

fs::path resolved(const fs::path& path) {
    std::error_code error;
    const fs::path full = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? path : full;
}

} // namespace

std::string numbered_path(std::filesystem::path path, long frame) {
    const std::string extension = path.has_extension() ? path.extension().string() : ".png";
    return text_format("%s_%05ld%s", path.replace_extension().c_str(), frame, extension.c_str());
}

void numbered_protect(const std::filesystem::path& path, std::string what) {
    run_files().protected_files.push_back({path, std::move(what)});
}

const char* numbered_refusal(const std::string& path) {
    for (const Protected& file : run_files().protected_files)
        if (file_same(file.path, path)) return file.what.c_str();
    const fs::path name = resolved(path);
    if (run_files().written.contains(name)) return nullptr;
    // A folder in the way is no file to lose; the write fails on it.
    std::error_code error;
    const fs::file_type type = fs::symlink_status(path, error).type();
    if (type != fs::file_type::not_found && type != fs::file_type::directory)
        return "a file of that name is there that this run did not write";
    run_files().written.insert(name);
    return nullptr;
}
