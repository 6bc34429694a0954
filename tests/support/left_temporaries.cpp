/*
 * Plants decoy temporaries around a run and afterwards checks which survived. Both steps build the
 * names with foreign_names and the contents with bytes_of_planted, so nothing has to be carried
 * between them. They must therefore get the same folder, own and neighbour.
 */
#include "tests/support/left_temporaries.h"

#include <chrono>
#include <system_error>

#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace test {

namespace {

// Names of other programs' files: a date is eight hex digits too.
constexpr const char* kForeignNames[] = {"letter.odt.tmp-0badf00d", "draft.tmp-20241231",
                                         "report.txt.tmp-deadbeef", "movie.mkv.tmp-deadbeef",
                                         "report.tmp-12345678"};
constexpr const char* kNeighbourDigits = ".tmp-2468ace0";
constexpr const char* kOwnDigits = ".tmp-0123abcd";

std::vector<std::string> foreign_names(const std::string& neighbour) {
    std::vector<std::string> names(std::begin(kForeignNames), std::end(kForeignNames));
    names.push_back(neighbour + kNeighbourDigits);
    return names;
}

std::string bytes_of_planted(const std::string& name) {
    // Including the name makes every file's contents differ, so one file copied over another shows
    // as changed. The control byte and 0xFF catch handling as text.
    return "the user's own " + name + "\n\x01\xFF";
}

void plant(const fs::path& at) {
    write_text(at, bytes_of_planted(at.filename()));
    // Has to follow the write, which would set the time to now again.
    fs::last_write_time(at, fs::last_write_time(at) - std::chrono::hours(1));
}

} // namespace

void plant_left_temporaries(const fs::path& folder, const std::string& own, const std::string& neighbour) {
    for (const std::string& name : foreign_names(neighbour))
        plant(folder / name);
    plant(folder / (own + kOwnDigits));
}

std::vector<std::string> left_temporaries_faults(const fs::path& folder, const std::string& own,
                                                 const std::string& neighbour) {
    std::vector<std::string> faults;
    for (const std::string& name : foreign_names(neighbour)) {
        // With an error code a failed lookup counts as "is gone" and does not throw, so the
        // remaining names are still checked.
        std::error_code error;
        if (!fs::is_regular_file(folder / name, error))
            faults.push_back(name + " is gone");
        else if (read_text(folder / name) != bytes_of_planted(name))
            faults.push_back(name + " changed");
    }
    // symlink_status does not follow links, so even a dangling link left under this name is
    // reported.
    if (fs::exists(fs::symlink_status(folder / (own + kOwnDigits))))
        faults.push_back(own + kOwnDigits + " is still there");
    return faults;
}

} // namespace test
