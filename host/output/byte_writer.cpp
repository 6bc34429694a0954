// The operations of ByteWriter that do not depend on a field's width.
#include "host/output/byte_writer.h"

#include <algorithm>

// Appends by making room with grow at the end of one vector and copying into it; write_to sends
// the whole block and keeps it.
ByteWriter& ByteWriter::bytes(std::span<const uint8_t> values) {
    std::ranges::copy(values, grow(values.size()));
    return *this;
}

ByteWriter& ByteWriter::text(std::string_view characters) {
    std::ranges::copy(characters, grow(characters.size()));
    return *this;
}

bool ByteWriter::write_to(FILE* file) const {
    return std::fwrite(bytes_.data(), 1, bytes_.size(), file) == bytes_.size();
}

uint8_t* ByteWriter::grow(size_t count) {
    const size_t old_size = bytes_.size();
    // May move the buffer, so pointers from earlier calls end here.
    bytes_.resize(old_size + count);
    return bytes_.data() + old_size;
}
