#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "Runtime/Core/Memory/TLSF.h"
#include "Runtime/Core/Logging/FormatString.h"

namespace
{
struct WalkedBlock
{
    void* pointer;
    size_t size;
    bool used;
    bool operator==(const WalkedBlock& other) const
    {
        return pointer == other.pointer && size == other.size && used == other.used;
    }
};

class TlsfTest : public testing::Test
{
protected:
    // 8-aligned memory for a heap of the given size.
    tlsf_t CreateHeap(size_t bytes)
    {
        m_Memory.assign((bytes + 7) / 8, 0);
        return tlsf_create(m_Memory.data(), bytes);
    }

    static std::vector<WalkedBlock> Blocks(tlsf_t heap)
    {
        std::vector<WalkedBlock> blocks;
        tlsf_walk_blocks(heap, [](void* pointer, size_t size, int used, void* user) {
            static_cast<std::vector<WalkedBlock>*>(user)->push_back({pointer, size, used != 0});
        }, &blocks);
        return blocks;
    }

    std::vector<uint64_t> m_Memory;
};

TEST_F(TlsfTest, FiguresFor64BitWords)
{
    EXPECT_EQ(8u, kTlsfAlignment);
    EXPECT_EQ(24u, kTlsfMinBlockSize);
    EXPECT_EQ(size_t(1) << 30, kTlsfMaxBlockSize);
    EXPECT_EQ(6280u, kTlsfControlSize);
    EXPECT_EQ(6296u, kTlsfPoolOverhead);
    EXPECT_EQ(6320u, kTlsfMinHeapBytes);
    EXPECT_EQ(1073748120u, kTlsfMaxHeapBytes);
}

TEST_F(TlsfTest, CreateRejectsMemoryBelowTheSmallestHeap)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(nullptr, CreateHeap(kTlsfMinHeapBytes - 1));
    EXPECT_EQ("tlsf_create: Pool size must be between 6320 and 1073748120 bytes.\n",
              testing::internal::GetCapturedStdout());
}

TEST_F(TlsfTest, SmallestHeapHoldsOneBlockOfTheMinimumSize)
{
    tlsf_t heap = CreateHeap(kTlsfMinHeapBytes);
    ASSERT_NE(nullptr, heap);
    const std::vector<WalkedBlock> blocks = Blocks(heap);
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(kTlsfMinBlockSize, blocks[0].size);
    EXPECT_FALSE(blocks[0].used);
    EXPECT_EQ(static_cast<char*>(heap) + kTlsfControlSize + sizeof(size_t), blocks[0].pointer);
    EXPECT_EQ(0, tlsf_check_heap(heap));
}

TEST_F(TlsfTest, AllocationRoundsUpToTheMinimumBlockAndRefusesZero)
{
    tlsf_t heap = CreateHeap(64 * 1024);
    EXPECT_EQ(nullptr, tlsf_allocate(heap, 0));
    EXPECT_EQ(nullptr, tlsf_allocate(heap, kTlsfMaxBlockSize));
    void* block = tlsf_allocate(heap, 1);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % kTlsfAlignment);
    const std::vector<WalkedBlock> blocks = Blocks(heap);
    ASSERT_EQ(2u, blocks.size());
    EXPECT_EQ((WalkedBlock{block, kTlsfMinBlockSize, true}), blocks[0]);
    EXPECT_FALSE(blocks[1].used);
    EXPECT_EQ(0, tlsf_check_heap(heap));
}

TEST_F(TlsfTest, ReleasedNeighboursCoalesceImmediately)
{
    tlsf_t heap = CreateHeap(64 * 1024);
    const size_t wholePool = Blocks(heap)[0].size;
    void* first = tlsf_allocate(heap, 100);
    void* middle = tlsf_allocate(heap, 200);
    void* third = tlsf_allocate(heap, 300);

    tlsf_release(heap, middle);
    EXPECT_EQ(0, tlsf_check_heap(heap));
    tlsf_release(heap, first);
    std::vector<WalkedBlock> blocks = Blocks(heap);
    ASSERT_EQ(3u, blocks.size());
    EXPECT_EQ((WalkedBlock{first, 104 + 200 + sizeof(size_t), false}), blocks[0]);
    EXPECT_EQ((WalkedBlock{third, 304, true}), blocks[1]);
    EXPECT_EQ(0, tlsf_check_heap(heap));

    tlsf_release(heap, third);
    blocks = Blocks(heap);
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ((WalkedBlock{first, wholePool, false}), blocks[0]);
    EXPECT_EQ(0, tlsf_check_heap(heap));
}

TEST_F(TlsfTest, ResizeGrowsInPlaceIntoAFreeNeighbour)
{
    tlsf_t heap = CreateHeap(64 * 1024);
    char* block = static_cast<char*>(tlsf_allocate(heap, 100));
    memset(block, 0x5A, 100);
    EXPECT_EQ(block, tlsf_resize(heap, block, 1000));
    EXPECT_EQ(std::vector<char>(100, 0x5A), std::vector<char>(block, block + 100));
    EXPECT_EQ(1000u, Blocks(heap)[0].size);
    EXPECT_EQ(0, tlsf_check_heap(heap));
}

TEST_F(TlsfTest, ResizeMovesTheContentWhenTheNeighbourIsUsed)
{
    tlsf_t heap = CreateHeap(64 * 1024);
    char* block = static_cast<char*>(tlsf_allocate(heap, 100));
    void* neighbour = tlsf_allocate(heap, 100);
    memset(block, 0x3C, 100);
    char* moved = static_cast<char*>(tlsf_resize(heap, block, 1000));
    ASSERT_NE(nullptr, moved);
    EXPECT_NE(block, moved);
    EXPECT_EQ(std::vector<char>(100, 0x3C), std::vector<char>(moved, moved + 100));
    EXPECT_FALSE(Blocks(heap)[0].used);
    EXPECT_EQ(neighbour, Blocks(heap)[1].pointer);
    EXPECT_EQ(0, tlsf_check_heap(heap));
}

TEST_F(TlsfTest, ResizeShrinksInPlaceAndFreesTheRest)
{
    tlsf_t heap = CreateHeap(64 * 1024);
    void* block = tlsf_allocate(heap, 1000);
    void* neighbour = tlsf_allocate(heap, 100);
    EXPECT_EQ(block, tlsf_resize(heap, block, 200));
    const std::vector<WalkedBlock> blocks = Blocks(heap);
    ASSERT_GE(blocks.size(), 3u);
    EXPECT_EQ((WalkedBlock{block, 200, true}), blocks[0]);
    EXPECT_EQ(1000u - 200 - sizeof(size_t), blocks[1].size);
    EXPECT_FALSE(blocks[1].used);
    EXPECT_EQ(neighbour, blocks[2].pointer);
    EXPECT_EQ(0, tlsf_check_heap(heap));
}

TEST_F(TlsfTest, ResizeToZeroReleasesAndNullAllocates)
{
    tlsf_t heap = CreateHeap(64 * 1024);
    void* block = tlsf_resize(heap, nullptr, 50);
    ASSERT_NE(nullptr, block);
    EXPECT_TRUE(Blocks(heap)[0].used);
    EXPECT_EQ(nullptr, tlsf_resize(heap, block, 0));
    EXPECT_EQ(1u, Blocks(heap).size());
    EXPECT_EQ(0, tlsf_check_heap(heap));
}

TEST_F(TlsfTest, ResizeBeyondTheLargestBlockFailsAndKeepsTheBlock)
{
    tlsf_t heap = CreateHeap(64 * 1024);
    void* block = tlsf_allocate(heap, 100);
    EXPECT_EQ(nullptr, tlsf_resize(heap, block, kTlsfMaxBlockSize));
    EXPECT_EQ((WalkedBlock{block, 104, true}), Blocks(heap)[0]);
    EXPECT_EQ(0, tlsf_check_heap(heap));
}

TEST_F(TlsfTest, SearchRoundingPassesOverABlockOfExactlyTheRequestedSize)
{
    tlsf_t heap = CreateHeap(kTlsfPoolOverhead + 1000);
    ASSERT_EQ(1000u, Blocks(heap)[0].size);
    // 1000 lies inside its list (992 to 1007); a search must start at the next list.
    EXPECT_EQ(nullptr, tlsf_allocate(heap, 1000));
    EXPECT_NE(nullptr, tlsf_allocate(heap, 992));
    EXPECT_EQ(0, tlsf_check_heap(heap));
}

TEST_F(TlsfTest, CheckHeapCountsDamagedBlocks)
{
    tlsf_t heap = CreateHeap(64 * 1024);
    void* first = tlsf_allocate(heap, 100);
    void* second = tlsf_allocate(heap, 100);
    tlsf_release(heap, first);
    ASSERT_EQ(0, tlsf_check_heap(heap));
    // Claim the previous block is used although it is free.
    size_t* sizeWord = reinterpret_cast<size_t*>(second) - 1;
    *sizeWord &= ~size_t(2);
    EXPECT_LT(tlsf_check_heap(heap), 0);
    *sizeWord |= 2;
    EXPECT_EQ(0, tlsf_check_heap(heap));
}

TEST_F(TlsfTest, PrintingWalkerWritesOneLinePerBlock)
{
    tlsf_t heap = CreateHeap(64 * 1024);
    void* block = tlsf_allocate(heap, 40);
    const std::vector<WalkedBlock> blocks = Blocks(heap);
    ASSERT_EQ(2u, blocks.size());
    std::string expected;
    for (const WalkedBlock& b : blocks)
        expected += FormatString("\t%p %s size: %x (%p)\n", b.pointer, b.used ? "used" : "free",
                                 static_cast<unsigned>(b.size), static_cast<void*>(static_cast<char*>(b.pointer) - 16));
    testing::internal::CaptureStdout();
    tlsf_walk_blocks(heap, nullptr, nullptr);
    EXPECT_EQ(expected, testing::internal::GetCapturedStdout());
    EXPECT_NE(std::string::npos, expected.find(" used size: 28 ("));
    tlsf_release(heap, block);
}

// Thousands of random operations from a fixed seed, each checked against a model of the contents.
TEST_F(TlsfTest, RandomOperationsKeepTheHeapConsistent)
{
    tlsf_t heap = CreateHeap(256 * 1024);
    std::mt19937 random(20261219);
    std::map<char*, std::pair<size_t, char>> live;
    auto fill = [](char* block, size_t size, char value) { memset(block, value, size); };
    auto intact = [](char* block, size_t size, char value) {
        for (size_t i = 0; i < size; ++i)
            if (block[i] != value)
                return false;
        return true;
    };
    for (int step = 0; step < 20000; ++step)
    {
        const int operation = random() % 3;
        const size_t size = 1 + random() % (random() % 8 == 0 ? 8000 : 300);
        const char value = static_cast<char>(step);
        if (operation == 0 || live.empty())
        {
            char* block = static_cast<char*>(tlsf_allocate(heap, size));
            if (!block)
                continue;
            ASSERT_EQ(0u, live.count(block));
            fill(block, size, value);
            live[block] = {size, value};
            continue;
        }
        auto it = live.begin();
        std::advance(it, random() % live.size());
        ASSERT_TRUE(intact(it->first, it->second.first, it->second.second)) << "step " << step;
        if (operation == 1)
        {
            tlsf_release(heap, it->first);
            live.erase(it);
            continue;
        }
        char* resized = static_cast<char*>(tlsf_resize(heap, it->first, size));
        if (!resized)
            continue;
        const std::pair<size_t, char> old = it->second;
        live.erase(it);
        ASSERT_TRUE(intact(resized, std::min(old.first, size), old.second)) << "step " << step;
        fill(resized, size, value);
        live[resized] = {size, value};
        if (step % 100 == 0)
        {
            ASSERT_EQ(0, tlsf_check_heap(heap)) << "step " << step;
        }
    }
    EXPECT_EQ(0, tlsf_check_heap(heap));
    for (auto& entry : live)
        tlsf_release(heap, entry.first);
    EXPECT_EQ(1u, Blocks(heap).size());
    EXPECT_EQ(0, tlsf_check_heap(heap));
}
}
