// File chores in a diagnostic session's folder. They share no state, and throw when the file system refuses.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace zorvat::diagnostics {

constexpr uint64_t kMaxReadBytes = 128 * 1024 * 1024;

std::vector<uint8_t> read(const std::filesystem::path& path);
void write(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// Whether the entry belongs to a family of files: a regular file, not a link to one, named PREFIX...SUFFIX.
bool owned(const std::filesystem::directory_entry& entry, std::string_view prefix, std::string_view suffix);

// The family's files directly in `folder`, by name. Names carry padded numbers or dates, so: oldest first.
std::vector<std::filesystem::path> list_owned(const std::filesystem::path& folder, std::string_view prefix,
                                              std::string_view suffix);

// Deletes the family's oldest files until at most `keep` remain.
void prune_flat(const std::filesystem::path& folder, std::string_view prefix, std::string_view suffix,
                size_t keep);

} // namespace zorvat::diagnostics
