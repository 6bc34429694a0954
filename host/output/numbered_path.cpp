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

std::vector<Protected>& protected_files() {
    static std::vector<Protected> files;
    return files;
}

std::set<fs::path>& written_by_run() {
    static std::set<fs::path> names;
    return names;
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
    protected_files().push_back({path, std::move(what)});
}

const char* numbered_refusal(const std::string& path) {
    for (const Protected& file : protected_files())
        if (file_same(file.path, path)) return file.what.c_str();
    const fs::path name = resolved(path);
    if (written_by_run().contains(name)) return nullptr;
    // A folder in the way is no file to lose; the write fails on it.
    std::error_code error;
    const fs::file_type type = fs::symlink_status(path, error).type();
    if (type != fs::file_type::not_found && type != fs::file_type::directory)
        return "a file of that name is there that this run did not write";
    written_by_run().insert(name);
    return nullptr;
}
