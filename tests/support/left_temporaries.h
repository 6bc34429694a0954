// Files shaped like the durable store's temporaries, as a killed write leaves them: an hour old, unlocked and
// the user's own. Those of names the store does not write in a folder belong to someone else, whatever their
// names look like, and must outlive every run; the one of the file a run writes is its own and goes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test {

// Plants in `folder` the temporaries of other programs' files, one of `neighbour` (a file of this program's
// in that folder that the run does not write) and the one that a killed write of `own` left.
void plant_left_temporaries(const std::filesystem::path& folder, const std::string& own,
                            const std::string& neighbour);

// What is amiss after the run, a line each: a planted file removed or changed, or the one of `own` still
// there. Empty when all is well.
std::vector<std::string> left_temporaries_faults(const std::filesystem::path& folder, const std::string& own,
                                                 const std::string& neighbour);

} // namespace test
