// A bug report as the writer's thread packs it: a ZIP of stored members.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/session/impl.h"
#include "util/file.h"

namespace zorvat::diagnostics {

constexpr uint64_t kMaxZipMemberBytes = 128 * 1024 * 1024;
constexpr uint32_t kMaxZipMembers = 65535;
constexpr uint32_t kMaxPictureSide = 4096;

// The screenshot member: a binary PPM of 0x00RRGGBB pixels. Empty unless the picture is 1..4096 pixels each
// way and `pixel_count` says the same.
std::vector<uint8_t> portable_pixmap(const uint32_t* pixels, uint64_t pixel_count, uint32_t width,
                                     uint32_t height);

// Writes members as they come and the central directory at the end. No compression, no time stamps, and
// nothing beyond what 32-bit offsets reach.
class Zip {
public:
    // Creates or empties the file, but never through a link.
    explicit Zip(const std::filesystem::path& path);

    void put(std::string_view name, std::span<const uint8_t> data);
    // Writes the central directory and closes the file.
    void finish();

private:
    FileHandle out_;
    std::vector<uint8_t> central_;
    uint32_t offset_ = 0; // where the next local header starts
    uint32_t count_ = 0;
};

// The job that a report request queues. It owns everything it packs but the session's log and segments,
// which it reads from the disk once the writer has flushed them.
struct ReportJob {
    DiagnosticSession::Impl* session;
    std::filesystem::path path;
    std::vector<uint8_t> state;
    std::vector<uint8_t> screenshot;
    std::string note;
    std::vector<std::filesystem::path> files; // of the newest segments, oldest first

    // Throws on any failure, and then leaves no temporary file.
    void operator()() const;
};

} // namespace zorvat::diagnostics
