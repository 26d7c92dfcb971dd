#include "platform/rtl/BigBlocks.h"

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

constexpr size_t KeptBlocks = 32; // at most 64 MB kept for the next run

// Every thread that runs lists is the UI thread (docs/architecture.md, Threads): no lock.
std::vector<char *> &Kept()
{
    static auto *kept = new std::vector<char *>; // outlives every static holder of blocks
    return *kept;
}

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

} // namespace

char *TakeBigBlock()
{
    std::vector<char *> &kept = Kept();
    if (!kept.empty()) {
        char *b = kept.back();
        kept.pop_back();
        return b;
    }
    return static_cast<char *>(MapAligned(BigBlockSize));
}

void GiveBigBlock(char *block)
{
    if (!block)
        return;
    std::vector<char *> &kept = Kept();
    if (kept.size() < KeptBlocks) {
        kept.push_back(block);
        return;
    }
    Unmap(block, BigBlockSize);
}

size_t KeptBigBlockBytes()
{
    return Kept().size() * BigBlockSize;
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

// Below this, memory comes from the heap; from it on, in mappings of whole 2 MB pages (a
// quarter of a huge page costs about as many 4 KB faults as the zeroing of a whole one).
constexpr size_t MappedFrom = size_t(256) << 10;

void *AllocateBig(size_t bytes)
{
    if (bytes < MappedFrom) {
        if (void *p = std::malloc(bytes ? bytes : 1))
            return p;
        throw std::bad_alloc();
    }
    return MapAligned(Rounded(bytes));
}

void FreeBig(void *p, size_t bytes) noexcept
{
    if (!p)
        return;
    if (bytes < MappedFrom)
        std::free(p);
    else
        Unmap(p, (bytes + BigBlockSize - 1) & ~(BigBlockSize - 1));
}

} // namespace orlex::rtl
