// Memory for the buffers that a list fills and empties with every run (the rows of a data set,
// the rows the engine sorts and the arrays it sorts them with): aligned to 2 MB and marked for
// huge pages where the system allows it, so that the first write of 2 MB costs one page fault
// instead of 512. What is given back is kept, up to a bound for the whole process, for the next
// run's blocks and buffers of any size, so that a run writes pages already written instead of
// fresh ones; BigAllocator gives a container of 256 KB or more such memory, in whole 2 MB pages.
#pragma once

#include "platform/rtl/Export.h"

#include <cstddef>
#include <new>

namespace orlex::rtl {

constexpr size_t BigBlockSize = size_t(2) << 20;
// The memory kept for the next run, at most: what a list of the follow-up desk's size (about
// 200,000 rows) writes in one run, its rows read and then in the order served, and the arrays
// it sorts them with.
constexpr size_t KeptBigBytes = size_t(128) << 20;

// A block of BigBlockSize bytes, from the kept memory when there is; throws std::bad_alloc.
ORLEX_PLATFORM_API char *TakeBigBlock();
// Gives a block of TakeBigBlock back: kept while the process keeps less than KeptBigBytes,
// else freed.
ORLEX_PLATFORM_API void GiveBigBlock(char *block);
// Bytes of the memory kept for later use.
ORLEX_PLATFORM_API size_t KeptBigBlockBytes();

// Memory of `bytes` bytes: from 256 KB on, whole 2 MB pages aligned and marked for huge pages
// (from the kept memory, or a mapping of its own), below from the heap; throws std::bad_alloc.
// FreeBig gives it back (given the same size), kept as GiveBigBlock keeps a block.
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
