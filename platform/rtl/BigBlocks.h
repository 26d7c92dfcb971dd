// Memory for the buffers that a list fills and empties with every run (the rows of a data set,
// the rows the engine sorts): aligned to 2 MB and marked for huge pages where the system allows
// it, so that the first write of 2 MB costs one page fault instead of 512. Blocks of 2 MB are
// kept after use, up to a bound for the whole process, for the next run; BigAllocator gives
// a container of 256 KB or more such memory of its own, in whole 2 MB pages.
#pragma once

#include "platform/rtl/Export.h"

#include <cstddef>
#include <new>

namespace orlex::rtl {

constexpr size_t BigBlockSize = size_t(2) << 20;

// A block of BigBlockSize bytes, from the kept ones when there are; throws std::bad_alloc.
ORLEX_PLATFORM_API char *TakeBigBlock();
// Gives a block of TakeBigBlock back: kept while the process keeps fewer than its bound
// (64 MB), else freed.
ORLEX_PLATFORM_API void GiveBigBlock(char *block);
// Bytes of the blocks kept for later use.
ORLEX_PLATFORM_API size_t KeptBigBlockBytes();

// Memory of `bytes` bytes: from 256 KB on, whole 2 MB pages aligned and marked for huge pages
// (a mapping of its own), below from the heap; throws std::bad_alloc. FreeBig frees it (given
// the same size).
ORLEX_PLATFORM_API void *AllocateBig(size_t bytes);
ORLEX_PLATFORM_API void FreeBig(void *p, size_t bytes) noexcept;

// The allocator of std::vector and the like that take AllocateBig's memory.
template <class T> struct BigAllocator {
    using value_type = T;
    BigAllocator() = default;
    template <class U> BigAllocator(const BigAllocator<U> &) noexcept {}
    T *allocate(size_t n)
    {
        if (n > size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T *>(AllocateBig(n * sizeof(T)));
    }
    void deallocate(T *p, size_t n) noexcept { FreeBig(p, n * sizeof(T)); }
    template <class U> bool operator==(const BigAllocator<U> &) const noexcept { return true; }
};

} // namespace orlex::rtl
