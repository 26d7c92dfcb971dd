#include "platform/rtl/BigBlocks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ORLEX_BIG_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORLEX_BIG_FROM_HEAP 1
#endif
#endif

namespace orlex::rtl {

namespace {

// `size` bytes (a multiple of 2 MB) aligned to 2 MB and marked for huge pages. The memory is
// a mapping of its own, so that its first writes fault in huge pages whatever the heap holds
// (memory the heap gives back and takes again comes in 4 KB pages); under the address
// sanitizer it comes from the heap, where the sanitizer watches it.
void *MapAligned(size_t size)
{
#ifdef ORLEX_BIG_FROM_HEAP
    void *p = std::aligned_alloc(BigBlockSize, size);
    if (!p)
        throw std::bad_alloc();
    return p;
#else
    const size_t span = size + BigBlockSize;
    if (span < size)
        throw std::bad_alloc();
    void *m = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(m);
    const uintptr_t aligned = (start + BigBlockSize - 1) & ~uintptr_t(BigBlockSize - 1);
    if (aligned > start)
        munmap(m, aligned - start);
    if (const size_t tail = start + span - (aligned + size))
        munmap(reinterpret_cast<void *>(aligned + size), tail);
    void *p = reinterpret_cast<void *>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(p, size, MADV_HUGEPAGE); // a hint: one fault for each 2 MB
#endif
    return p;
#endif
}

void Unmap(void *p, size_t size) noexcept
{
#ifdef ORLEX_BIG_FROM_HEAP
    (void)size;
    std::free(p);
#else
    munmap(p, size);
#endif
}

// Every thread that runs lists is the UI thread (docs/architecture.md, Threads): no lock.
//
// The memory kept: stretches of whole 2 MB pages, by address, neighbours joined. A request
// takes the smallest stretch that holds it (its rest stays kept), so that the buffers of a
// run, given back in any order and size, serve the next run's in any other: the pages stay
// written, and a run writes no fresh page where the one before wrote as much. Under the
// address sanitizer the memory comes from the heap, which cannot be split or joined: only
// single blocks are kept there.
struct Stretch {
    char *P;
    size_t Size;
};
struct Kept {
    std::vector<Stretch> Stretches;
    size_t Bytes = 0;
};
Kept &KeptMemory()
{
    static auto *kept = new Kept; // outlives every static holder of blocks
    return *kept;
}

char *Take(size_t size)
{
    Kept &k = KeptMemory();
    auto best = k.Stretches.end();
    for (auto it = k.Stretches.begin(); it != k.Stretches.end(); ++it)
        if (it->Size >= size && (best == k.Stretches.end() || it->Size < best->Size))
            best = it;
    if (best == k.Stretches.end())
        return static_cast<char *>(MapAligned(size));
    char *p = best->P;
    if (best->Size == size)
        k.Stretches.erase(best);
    else {
        best->P += size;
        best->Size -= size;
    }
    k.Bytes -= size;
    return p;
}

void Give(char *p, size_t size) noexcept
{
    Kept &k = KeptMemory();
    // what the bound leaves room for is kept, the rest unmapped
    const size_t room = KeptBigBytes - k.Bytes;
    if (size > room) {
#ifdef ORLEX_BIG_FROM_HEAP
        Unmap(p, size);
        return;
#else
        Unmap(p + room, size - room);
        size = room;
        if (!size)
            return;
#endif
    }
    try {
        auto at = std::lower_bound(k.Stretches.begin(), k.Stretches.end(), p,
                                   [](const Stretch &s, const char *q) { return s.P < q; });
#ifndef ORLEX_BIG_FROM_HEAP
        const bool joinsBefore = at != k.Stretches.begin() && (at - 1)->P + (at - 1)->Size == p;
        const bool joinsAfter = at != k.Stretches.end() && p + size == at->P;
        if (joinsBefore && joinsAfter) {
            (at - 1)->Size += size + at->Size;
            k.Stretches.erase(at);
        } else if (joinsBefore)
            (at - 1)->Size += size;
        else if (joinsAfter) {
            at->P = p;
            at->Size += size;
        } else
#endif
            k.Stretches.insert(at, Stretch{p, size});
        k.Bytes += size;
    } catch (...) { // no room to note it: not kept
        Unmap(p, size);
    }
}

} // namespace

char *TakeBigBlock()
{
    return Take(BigBlockSize);
}

void GiveBigBlock(char *block)
{
    if (block)
        Give(block, BigBlockSize);
}

size_t KeptBigBlockBytes()
{
    return KeptMemory().Bytes;
}

namespace {

size_t Rounded(size_t bytes)
{
    const size_t size = (bytes + BigBlockSize - 1) & ~(BigBlockSize - 1);
    if (size < bytes)
        throw std::bad_alloc();
    return size;
}

} // namespace

// Below this, memory comes from the heap; from it on, in whole 2 MB pages (a quarter of a huge
// page costs about as many 4 KB faults as the zeroing of a whole one).
constexpr size_t MappedFrom = size_t(256) << 10;

void *AllocateBig(size_t bytes)
{
    if (bytes < MappedFrom) {
        if (void *p = std::malloc(bytes ? bytes : 1))
            return p;
        throw std::bad_alloc();
    }
    const size_t size = Rounded(bytes);
#ifdef ORLEX_BIG_FROM_HEAP
    if (size != BigBlockSize)
        return MapAligned(size);
#endif
    return Take(size);
}

void FreeBig(void *p, size_t bytes) noexcept
{
    if (!p)
        return;
    if (bytes < MappedFrom) {
        std::free(p);
        return;
    }
    const size_t size = (bytes + BigBlockSize - 1) & ~(BigBlockSize - 1);
#ifdef ORLEX_BIG_FROM_HEAP
    if (size != BigBlockSize) {
        Unmap(p, size);
        return;
    }
#endif
    Give(static_cast<char *>(p), size);
}

} // namespace orlex::rtl
