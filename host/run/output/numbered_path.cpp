/*
 * Copies the extension before replace_extension strips it, then rebuilds the name around a
 * five-digit, zero-padded frame.
 */
#include "host/run/output/numbered_path.h"

#include "util/text.h"

std::string numbered_path(std::filesystem::path path, long frame) {
    const std::string extension = path.has_extension() ? path.extension().string() : ".png";
    return text_format("%s_%05ld%s", path.replace_extension().c_str(), frame, extension.c_str());
}
