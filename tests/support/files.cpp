/*
 * Gives tests scratch folders, whole-file reads and writes, sorted listings and captured stdio
 * output, as strings, byte vectors and maps that compare directly. The byte variants lean on the
 * text ones: read_bytes goes through read_text, and write_png_header_only through write_bytes to
 * write_text. Opening in binary mode and throwing on failure therefore sit in one place for each
 * direction.
 */
#include "tests/support/files.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "util/crc32.h"

namespace fs = std::filesystem;

namespace test {

TempDir::TempDir() {
    std::string name = fs::temp_directory_path() / "neszorvat-test-XXXXXX";
    // mkdtemp overwrites the six X's in the string's own buffer, so path_ can only be taken from
    // it afterwards.
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot create " + name);
    path_ = name;
}

TempDir::~TempDir() {
    // The overload with an error code reports failure without throwing, since an exception leaving
    // a destructor would end the process.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::vector<std::string> file_names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    // Directory iteration has no specified order; sorting makes the result comparable.
    std::ranges::sort(names);
    return names;
}

std::string read_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << file.rdbuf();
    return std::move(text).str();
}

Bytes read_bytes(const fs::path& path) {
    return bytes_of(read_text(path));
}

void write_png_header_only(const fs::path& path, uint32_t width, uint32_t height) {
    uint8_t bytes[33] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (int i = 0; i < 4; ++i) {
        // PNG integers are big-endian: a width of 640 (0x280) becomes 00 00 02 80.
        bytes[16 + i] = uint8_t(width >> (24 - 8 * i));
        bytes[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    bytes[24] = 8; // depth
    bytes[25] = 6; // RGBA
    // The CRC covers the chunk's type and data but not its length, 4 + 13 = 17 bytes from offset
    // 12, so every field must be filled in first.
    const uint32_t crc = crc32_compute(bytes + 12, 17);
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = uint8_t(crc >> (24 - 8 * i));
    write_bytes(path, bytes);
}

void write_text(const fs::path& path, std::string_view text) {
    std::ofstream file(path, std::ios::binary);
    // Without the flush a full disk could show only when the destructor closes the file, which
    // reports nothing.
    if (!(file << text << std::flush)) throw std::runtime_error("cannot write " + path.string());
}

void write_bytes(const fs::path& path, std::span<const uint8_t> bytes) {
    write_text(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

std::map<std::string, std::string> read_tree(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder);
        if (entry.is_directory())
            tree[name + "/"] = "";
        else
            tree[name] = read_text(entry);
    }
    return tree;
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::istringstream stream{std::string(text)};
    // A final newline adds no empty line, but inner ones count: "a\n\nb\n" gives "a", "" and "b".
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

std::string printed(const std::function<void(FILE*)>& print) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    if (!stream) throw std::runtime_error("cannot open a memory stream");
    print(stream);
    // Closing settles both buffer and size; the buffer then belongs to the caller, hence the free
    // below.
    std::fclose(stream);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

} // namespace test
