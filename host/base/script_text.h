// Lines and numbers of the text files that script a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Far more than any script holds; a larger file fails with EFBIG.
constexpr size_t kScriptSizeLimit = size_t{64} << 20;

// The lines of a file, without their "\n" or "\r\n".
std::optional<std::vector<std::string>> script_read_lines(const char* path);

// `text` without its leading spaces and tabs.
std::string_view script_skip_blanks(std::string_view text);

// Takes a decimal number off the front of `text`, as strtol reads it; one beyond 32 bits saturates.
std::optional<int32_t> script_take_number(std::string_view* text);
// The same for a number that is all of `text`.
std::optional<int32_t> script_whole_number(std::string_view text);
