// The two older generations that the rotating format keeps of a segment's files.
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "state/replay_writer/segment_files.h"
#include "util/text.h"

namespace zorvat::diagnostics {
namespace {

constexpr int kOldestGeneration = 2;
constexpr std::string_view kFirstLine = "GENESISREPLAY 1\n";
// A copied sidecar's note, "SUFFIX.unread", goes with its segment as the copy would.
constexpr const char* kSuffixes[] = {
    "", ".sav", ".config.ini", ".config.ini.unread", ".mods.toml", ".mods.toml.unread", ".mods.txt"};

std::string generation_path(const std::string& path, int generation) {
    return generation == 0 ? path : text_format("%s.previous-%d", path.c_str(), generation);
}

bool starts_like_a_replay(const FileHandle& file) {
    char start[kFirstLine.size()];
    // Only the bytes actually read are compared, so a file shorter than the 16 of the first line
    // is simply unequal.
    return std::string_view(start, std::fread(start, 1, sizeof start, file.get())) == kFirstLine;
}

bool age_generation(const std::string& path, int generation) {
    const std::string text_path = generation_path(path, generation);
    const FileHandle text = file_open_any_kind(text_path, "rb");
    // Without a text file this generation does not exist and there is nothing to age. Any other
    // reason for a failed open stops the rotation.
    if (!text) return errno == ENOENT;
    // A file that does not begin as a replay is neither moved nor deleted; the rotation fails
    // instead.
    if (!starts_like_a_replay(text)) return false;

    const std::string older_path = generation_path(path, generation + 1);
    for (const char* suffix : kSuffixes) {
        const std::string file = text_path + suffix;
        const bool done =
            generation == kOldestGeneration ? file_remove(file) : file_move_over(file, older_path + suffix);
        // A segment need not have every sidecar, so a missing one is no failure.
        if (!done && errno != ENOENT) return false;
    }
    return true;
}

} // namespace

bool rotate_generations(const std::string& path) {
    // Oldest first, to free each place before it is filled: generation 2 is deleted, 1 becomes 2,
    // then the current files become 1. The other way round, the current files would overwrite
    // generation 1 before it had moved.
    for (int generation = kOldestGeneration; generation >= 0; --generation)
        if (!age_generation(path, generation)) return false;
    return true;
}

} // namespace zorvat::diagnostics
