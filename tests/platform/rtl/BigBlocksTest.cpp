// The big blocks: aligned to 2 MB, kept for the next use up to a bound for the process, and the
// allocator of containers that takes memory of that kind from 256 KB on, kept with the blocks.
#include "platform/rtl/BigBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using namespace orlex::rtl;

bool OnBoundary(const void *p)
{
    return reinterpret_cast<uintptr_t>(p) % BigBlockSize == 0;
}

TEST(BigBlocks, AreAlignedAndKeptUpToTheBound)
{
    std::vector<char *> taken;
    while (KeptBigBlockBytes() > 0) // the kept ones first
        taken.push_back(TakeBigBlock());
    const size_t bound = KeptBigBytes / BigBlockSize;
    for (size_t i = 0; i < bound + 8; ++i)
        taken.push_back(TakeBigBlock());
    for (char *b : taken) {
        EXPECT_TRUE(OnBoundary(b));
        b[0] = 1;
        b[BigBlockSize - 1] = 2;
    }
    for (char *b : taken)
        GiveBigBlock(b);
    EXPECT_EQ(KeptBigBlockBytes(), KeptBigBytes);
    // the first given back are the ones kept, and the next one taken is one of them
    char *again = TakeBigBlock();
    const auto kept = taken.begin() + ptrdiff_t(bound);
    EXPECT_NE(std::find(taken.begin(), kept, again), kept);
    EXPECT_EQ(KeptBigBlockBytes(), KeptBigBytes - BigBlockSize);
    GiveBigBlock(again);
    GiveBigBlock(nullptr);
    EXPECT_EQ(KeptBigBlockBytes(), KeptBigBytes);
}

TEST(BigBlocks, AllocatorGivesAlignedMemoryFromAQuarterOfABlock)
{
    struct Case {
        size_t Count;
        bool Aligned;
    };
    const Case cases[] = {{0, false},
                          {1, false},
                          {BigBlockSize / 8 - 1, false},
                          {BigBlockSize / 8, true},
                          {3 * BigBlockSize / 8 + 5, true}};
    for (const Case &c : cases) {
        std::vector<uint64_t, BigAllocator<uint64_t>> v(c.Count, 7);
        for (size_t i = 0; i < c.Count; i += 4096)
            EXPECT_EQ(v[i], 7u);
        if (c.Count) {
            v.back() = 9;
            EXPECT_EQ(v.back(), 9u);
        }
        if (c.Aligned) {
            EXPECT_TRUE(OnBoundary(v.data())) << c.Count;
        }
    }
    EXPECT_THROW(BigAllocator<uint64_t>().allocate(size_t(-1) / 4), std::bad_alloc);
}

// Memory given back serves the next requests of any size: a buffer's pages as blocks, blocks
// side by side as a buffer, a smaller buffer from a larger one's pages (the memory a run wrote
// is what the next one writes).
TEST(BigBlocks, MemoryGivenBackServesRequestsOfAnySize)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "from the heap under the address sanitizer: only blocks are kept";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "from the heap under the address sanitizer: only blocks are kept";
#endif
#endif
    std::vector<char *> drained;
    while (KeptBigBlockBytes() > 0)
        drained.push_back(TakeBigBlock());
    const size_t three = 3 * BigBlockSize;
    char *buffer = static_cast<char *>(AllocateBig(three - 100));
    EXPECT_TRUE(OnBoundary(buffer));
    buffer[three - 1] = 1;
    FreeBig(buffer, three - 100);
    EXPECT_EQ(KeptBigBlockBytes(), three);
    // its pages as blocks
    char *blocks[3];
    for (char *&b : blocks) {
        b = TakeBigBlock();
        EXPECT_TRUE(b >= buffer && b < buffer + three);
    }
    EXPECT_EQ(KeptBigBlockBytes(), 0u);
    // the blocks back side by side: a buffer again, and a smaller one from it
    for (char *b : blocks)
        GiveBigBlock(b);
    char *again = static_cast<char *>(AllocateBig(three));
    EXPECT_EQ(again, buffer);
    FreeBig(again, three);
    char *smaller = static_cast<char *>(AllocateBig(BigBlockSize + 1));
    EXPECT_TRUE(smaller >= buffer && smaller < buffer + three);
    EXPECT_EQ(KeptBigBlockBytes(), BigBlockSize);
    FreeBig(smaller, BigBlockSize + 1);
    EXPECT_EQ(KeptBigBlockBytes(), three);
    for (char *b : drained)
        GiveBigBlock(b);
}

} // namespace
