// The big blocks: aligned to 2 MB, kept for the next use up to 64 MB for the process, and the
// allocator of containers that takes memory of that kind from 256 KB on.
#include "platform/rtl/BigBlocks.h"

#include <gtest/gtest.h>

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
    for (int i = 0; i < 40; ++i)
        taken.push_back(TakeBigBlock());
    for (char *b : taken) {
        EXPECT_TRUE(OnBoundary(b));
        b[0] = 1;
        b[BigBlockSize - 1] = 2;
    }
    for (char *b : taken)
        GiveBigBlock(b);
    EXPECT_EQ(KeptBigBlockBytes(), 32 * BigBlockSize);
    // the last block given back is the next one taken
    char *again = TakeBigBlock();
    EXPECT_EQ(again, taken[31]);
    EXPECT_EQ(KeptBigBlockBytes(), 31 * BigBlockSize);
    GiveBigBlock(again);
    GiveBigBlock(nullptr);
    EXPECT_EQ(KeptBigBlockBytes(), 32 * BigBlockSize);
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

} // namespace
