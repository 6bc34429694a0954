// What may sit at the name of the shipped font (a copy of DejaVu Sans): cuts of it, bytes that are no font,
// and names that are no regular file. Each test plants them in a folder of its own.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/random_data.h"
#include "tests/support/test_data.h"

namespace test {

struct PlantedFont {
    const char* name;
    // Puts it at `at`, made from the sound font's bytes where it is a cut of them.
    std::function<void(const std::filesystem::path& at, const Bytes& sound)> plant;
    std::string reason; // how the line's reason starts after "it "; empty: some damage of the tables
};

inline std::vector<PlantedFont> planted_fonts() {
    namespace fs = std::filesystem;
    auto cut = [](std::function<size_t(size_t)> keep) {
        return [keep](const fs::path& at, const Bytes& sound) {
            write_bytes(at, std::span(sound).first(std::min(keep(sound.size()), sound.size())));
        };
    };
    return {
        {"cut to 12 bytes", cut([](size_t) { return 12; }), "ends inside its table directory"},
        {"cut to 3000 bytes", cut([](size_t) { return 3000; }), ""},
        {"cut to 100000 bytes", cut([](size_t) { return 100000; }), ""},
        {"cut to half", cut([](size_t size) { return size / 2; }), ""},
        {"cut one byte short", cut([](size_t size) { return size - 1; }), ""},
        {"5 MB of random bytes",
         [](const fs::path& at, const Bytes&) { write_bytes(at, Random(7).bytes(5'000'000)); },
         "is not a TrueType or OpenType font"},
        {"no bytes", [](const fs::path& at, const Bytes&) { write_bytes(at, {}); }, "is empty"},
        {"4 KiB of zero bytes", [](const fs::path& at, const Bytes&) { write_bytes(at, Bytes(4096)); },
         "is not a TrueType or OpenType font"},
        {"a FIFO", [](const fs::path& at, const Bytes&) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
         "is a FIFO, not a regular file"},
        {"a folder", [](const fs::path& at, const Bytes&) { fs::create_directory(at); },
         "is a folder, not a regular file"},
        {"a link to a FIFO",
         [](const fs::path& at, const Bytes&) {
             ASSERT_EQ(mkfifo((at.parent_path() / "planted-pipe").c_str(), 0600), 0);
             fs::create_symlink("planted-pipe", at);
         },
         "is a FIFO, not a regular file"},
    };
}

// Plants each kind in turn at `at`, in a folder emptied for it, made from the shipped font's bytes, and calls
// `run` with it.
inline void for_each_planted_font(const std::filesystem::path& at,
                                  const std::function<void(const PlantedFont&)>& run) {
    const Bytes sound = read_bytes(build_path("assets/fonts/LatoLatin-Regular.ttf"));
    for (const PlantedFont& kind : planted_fonts()) {
        SCOPED_TRACE(kind.name);
        std::filesystem::remove_all(at.parent_path());
        std::filesystem::create_directories(at.parent_path());
        kind.plant(at, sound);
        run(kind);
    }
}

// A run's standard error names the planted font once, with its reason, and says the built-in font serves.
inline void expect_one_font_line(const std::string& err, const std::filesystem::path& at,
                                 const PlantedFont& kind) {
    const std::string line = "[Fonts] Could not use " + at.string() + ": it " + kind.reason;
    const size_t first = err.find(line);
    EXPECT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find("[Fonts]", first + 1), std::string::npos) << err;
    EXPECT_THAT(err, ::testing::HasSubstr("; using ImGui's built-in font\n"));
}

} // namespace test
