// Save states copy the chip records byte for byte, so their layouts are a file format. These pin them.
#pragma once

#include <cstddef>
#include <type_traits>

#define ASSERT_STORED_SIZE(Record, bytes)                                                                    \
    static_assert(std::is_trivially_copyable_v<Record> && sizeof(Record) == (bytes),                         \
                  #Record " is a stored format: its size must not change")

#define ASSERT_STORED_OFFSET(Record, field, offset)                                                          \
    static_assert(offsetof(Record, field) == (offset),                                                       \
                  #Record " is a stored format: " #field " must not move")
