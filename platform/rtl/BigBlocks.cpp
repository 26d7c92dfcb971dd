#include "platform/rtl/BigBlocks.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace orlex::rtl {

namespace {

constexpr size_t KeptBlocks = 32; // at most 64 MB kept for the next run

// Every thread that runs lists is the UI thread (docs/architecture.md, Threads): no lock.
std::vector<char *> &Kept()
{
    static auto *kept = new std::vector<char *>; // outlives every static holder of blocks
    return *kept;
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
    void *p = std::aligned_alloc(BigBlockSize, BigBlockSize);
    if (!p)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(p, BigBlockSize, MADV_HUGEPAGE); // a hint: one fault for the whole block
#endif
    return static_cast<char *>(p);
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
    std::free(block);
}

size_t KeptBigBlockBytes()
{
    return Kept().size() * BigBlockSize;
}

void *AllocateBig(size_t bytes)
{
    if (bytes < BigBlockSize) {
        if (void *p = std::malloc(bytes ? bytes : 1))
            return p;
        throw std::bad_alloc();
    }
    const size_t size = (bytes + BigBlockSize - 1) & ~(BigBlockSize - 1);
    if (size < bytes)
        throw std::bad_alloc();
    void *p = std::aligned_alloc(BigBlockSize, size);
    if (!p)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(p, size, MADV_HUGEPAGE);
#endif
    return p;
}

void FreeBig(void *p, size_t) noexcept
{
    std::free(p);
}

} // namespace orlex::rtl
