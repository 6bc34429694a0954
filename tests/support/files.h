// Files and text for tests. Every function throws when the file system refuses.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace test {

using Bytes = std::vector<uint8_t>;

// A fresh folder that is removed, with everything in it, at the end of the scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The names directly in `folder`, sorted.
std::vector<std::string> file_names(const std::filesystem::path& folder);

Bytes read_bytes(const std::filesystem::path& path);
std::string read_text(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);
void write_text(const std::filesystem::path& path, std::string_view text);
// A PNG of 33 bytes, its signature and an IHDR chunk that claims the size with 8-bit RGBA, and no pixels: a
// decoder that believed the header would take 4 bytes a pixel.
void write_png_header_only(const std::filesystem::path& path, uint32_t width, uint32_t height);

// Everything below `folder` by relative path: files with their contents, and folders as "NAME/" with none.
std::map<std::string, std::string> read_tree(const std::filesystem::path& folder);

inline Bytes bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

// The lines of `text` without their "\n".
std::vector<std::string> split_lines(std::string_view text);

// What `print` writes to the stream it is given.
std::string printed(const std::function<void(FILE*)>& print);

} // namespace test
