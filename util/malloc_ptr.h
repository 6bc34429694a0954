// Ownership of the malloc'd blocks that cross the flat interfaces.
#pragma once

#include <cstdlib>
#include <memory>

struct MallocDeleter {
    void operator()(void* block) const { std::free(block); }
};

template <class T>
using MallocPtr = std::unique_ptr<T, MallocDeleter>;
