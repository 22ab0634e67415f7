/*
 * Checks that a tree of records linked by offsets can be written into one block of bytes and then
 * read in place as the same structs. Each test builds a source tree, passes it through WriteBlob,
 * copies the bytes to 16-byte aligned memory and hands the copy to ExpectTreeWithin. That helper
 * has the expected values built in, so every source tree must hold the same ones. The tests vary
 * where the copy lies, whether its pages can be written, and how far apart the source records are.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>

#include "Runtime/Animation/Evaluation/Math/Xform.h"
#include "Runtime/Animation/Evaluation/Memory/OffsetPtr.h"

namespace
{
using namespace kelvara;

// A record tree with every kind of link: to a record, null, to an array of records that hold
// arrays themselves, to an array of vectors; bools and a 16-byte aligned member after them.
struct Leaf
{
    float m_Value = 0;
    BlobArray<int32_t> m_Ints;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Value);
        TransferBlobArray(transfer, m_Ints);
    }
};

struct Root
{
    uint32_t m_Count = 0;
    OffsetPtr<Leaf> m_Leaf;
    OffsetPtr<Leaf> m_None;
    BlobArray<Leaf> m_Leaves;
    bool m_Flag = false;
    xform m_X;
    BlobArray<float4> m_Points;

    // The fields go in declaration order, because the written bytes are later read back as the
    // struct itself. After the one-byte flag the writer has to leave the same padding before m_X
    // as the compiler does.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Count);
        TransferOffsetPtr(transfer, m_Leaf);
        TransferOffsetPtr(transfer, m_None);
        TransferBlobArray(transfer, m_Leaves);
        TRANSFER(m_Flag);
        TRANSFER(m_X);
        TransferBlobArray(transfer, m_Points);
    }
};

// The links point at other members of the same object, so it must stay alive until WriteBlob has
// followed them. Nothing sets m_None or the rotation of m_X, which covers a null link and a
// default value.
struct SourceTree
{
    SourceTree()
    {
        root.m_Count = 3;
        leaf.m_Value = 1.5f;
        ints[0] = 10;
        ints[1] = -20;
        leaf.m_Ints.count = 2;
        leaf.m_Ints.data.Set(ints);
        root.m_Leaf.Set(&leaf);
        for (int i = 0; i < 2; ++i)
        {
            leaves[i].m_Value = 7.0f + i;
            leaves[i].m_Ints.count = 1;
            // These ints are already linked from leaf, so the writer meets the same memory through
            // two owners.
            leaves[i].m_Ints.data.Set(&ints[i]);
        }
        root.m_Leaves.count = 2;
        root.m_Leaves.data.Set(leaves);
        root.m_Flag = true;
        root.m_X.t = {1, 2, 3, 0};
        points[0] = {4, 5, 6, 7};
        points[1] = {8, 9, 10, 11};
        root.m_Points.count = 2;
        root.m_Points.data.Set(points);
    }
    Root root;
    Leaf leaf;
    Leaf leaves[2];
    int32_t ints[2];
    float4 points[2];
};

// The result is a plain byte vector with no promise of 16-byte alignment, so callers read it by
// index or memcpy until they have copied it to aligned memory.
std::vector<uint8_t> WriteBlob(Root& root)
{
    dynamic_array<UInt8> bytes;
    BlobWriter writer(bytes, -2);
    writer.Transfer(root, "Base");
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Every link of the tree at this address resolves inside [start, start + size).
void ExpectTreeWithin(const Root& root, const uint8_t* start, size_t size)
{
    // A link that still led to the source tree would read the right values, so the values alone
    // prove nothing; the address has to lie in the copy too.
    auto inside = [start, size](const void* pointer) {
        const uint8_t* at = static_cast<const uint8_t*>(pointer);
        return at >= start && at < start + size;
    };
    EXPECT_EQ(3u, root.m_Count);
    // The ASSERT forms leave this helper before a bad link is followed.
    ASSERT_TRUE(inside(root.m_Leaf.Get()));
    EXPECT_EQ(1.5f, root.m_Leaf->m_Value);
    ASSERT_EQ(2u, root.m_Leaf->m_Ints.count);
    ASSERT_TRUE(inside(root.m_Leaf->m_Ints.data.Get()));
    EXPECT_EQ(10, root.m_Leaf->m_Ints.data.Get()[0]);
    EXPECT_EQ(-20, root.m_Leaf->m_Ints.data.Get()[1]);
    EXPECT_TRUE(root.m_None.IsNull());
    ASSERT_EQ(2u, root.m_Leaves.count);
    const Leaf* leaves = root.m_Leaves.data.Get();
    ASSERT_TRUE(inside(leaves));
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(7.0f + i, leaves[i].m_Value);
        ASSERT_TRUE(inside(leaves[i].m_Ints.data.Get()));
        EXPECT_EQ(i == 0 ? 10 : -20, leaves[i].m_Ints.data.Get()[0]);
    }
    EXPECT_TRUE(root.m_Flag);
    EXPECT_EQ(2.0f, root.m_X.t.y);
    EXPECT_EQ(1.0f, root.m_X.q.w);
    ASSERT_TRUE(inside(root.m_Points.data.Get()));
    // This holds only if the copy itself starts on a 16-byte boundary, which each caller arranges.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(root.m_Points.data.Get()) % 16);
    EXPECT_EQ(11.0f, root.m_Points.data.Get()[1].w);
}

TEST(BlobLayoutTest, TheWritersBytesAreTheRecordsAndResolveToWhereverTheyAreCopied)
{
    SourceTree source;
    const std::vector<uint8_t> blob = WriteBlob(source.root);
    ASSERT_GE(blob.size(), sizeof(Root));
    // The root's own fields sit where the compiler puts them.
    uint32_t count;
    std::memcpy(&count, blob.data() + offsetof(Root, m_Count), 4);
    EXPECT_EQ(3u, count);
    EXPECT_EQ(1, blob[offsetof(Root, m_Flag)]);
    float y;
    std::memcpy(&y, blob.data() + offsetof(Root, m_X) + 4, 4);
    EXPECT_EQ(2.0f, y);
    uint32_t points;
    std::memcpy(&points, blob.data() + offsetof(Root, m_Points), 4);
    EXPECT_EQ(2u, points);

    // The shifts are multiples of 16 to keep that alignment. The four spare elements, 64 bytes,
    // cover the largest shift of 48 plus the up to 15 bytes lost when the size is divided by 16.
    for (size_t shift : {0, 16, 48})
    {
        SCOPED_TRACE(shift);
        std::vector<float4> buffer(blob.size() / 16 + 4);
        uint8_t* copy = reinterpret_cast<uint8_t*>(buffer.data()) + shift;
        std::memcpy(copy, blob.data(), blob.size());
        ExpectTreeWithin(*reinterpret_cast<Root*>(copy), copy, blob.size());
    }
}

// Constants are read by the animator jobs of every worker at once, so following a link must not
// write: a blob on pages that refuse writes reads like any other.
TEST(BlobLayoutTest, ABlobOnReadOnlyPagesResolvesWithoutWriting)
{
    SourceTree source;
    const std::vector<uint8_t> blob = WriteBlob(source.root);
    // Rounds up to whole 4096-byte pages: a blob of 5000 bytes gives 9095 before masking and 8192
    // after.
    const size_t size = (blob.size() + 4095) & ~size_t(4095);
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, pages);
    std::memcpy(pages, blob.data(), blob.size());
    // Protection can only change once the bytes are in place. From here a write while following a
    // link would fault and end the test process.
    ASSERT_EQ(0, mprotect(pages, size, PROT_READ));
    const uint8_t* copy = static_cast<const uint8_t*>(pages);
    ExpectTreeWithin(*reinterpret_cast<const Root*>(copy), copy, blob.size());
    munmap(pages, size);
}

// Two mappings far more than 2 GiB apart at fixed addresses, or none when the address space
// there is taken.
struct FarMappings
{
    FarMappings()
    {
        const size_t size = 1 << 16;
        // Tries bases 1 TiB apart, from 32 TiB up to but not including 64 TiB, and stops at the
        // first pair that fits. MAP_FIXED_NOREPLACE makes mmap fail on an occupied range instead
        // of replacing what is mapped there.
        for (uintptr_t base = uintptr_t(0x200000000000); base < uintptr_t(0x400000000000) && !near;
             base += uintptr_t(0x10000000000))
        {
            void* first = mmap(reinterpret_cast<void*>(base), size, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
            if (first == MAP_FAILED)
                continue;
            // 6 GiB is beyond the reach of any 32-bit byte offset, signed or unsigned. The cast
            // comes before the shift because 6 << 30 does not fit an int.
            void* second = mmap(reinterpret_cast<void*>(base + (uintptr_t(6) << 30)), size, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
            if (second == MAP_FAILED)
            {
                // Giving the first mapping back keeps the pair both or none, which is why the
                // destructor tests near alone.
                munmap(first, size);
                continue;
            }
            near = static_cast<uint8_t*>(first);
            far = static_cast<uint8_t*>(second);
        }
    }
    ~FarMappings()
    {
        if (near)
        {
            munmap(near, 1 << 16);
            munmap(far, 1 << 16);
        }
    }
    uint8_t* near = nullptr;
    uint8_t* far = nullptr;
};

TEST(BlobLayoutTest, RecordsMoreThanTwoGigabytesApartAreLinkedAndWrittenIntoOneBlob)
{
    FarMappings mappings;
    ASSERT_NE(nullptr, mappings.near) << "no room for two fixed mappings 6 GiB apart";
    // Root and points live in the near mapping, the leaves and ints in the far one, so links of
    // both short and long reach are written. Placement new is needed although fresh pages are
    // zero, since the default rotation expected later has w = 1.
    Root* root = new (mappings.near) Root();
    root->m_Count = 3;
    Leaf* leaf = new (mappings.far) Leaf();
    leaf->m_Value = 1.5f;
    int32_t* ints = reinterpret_cast<int32_t*>(mappings.far + 64);
    ints[0] = 10;
    ints[1] = -20;
    leaf->m_Ints.count = 2;
    leaf->m_Ints.data.Set(ints);
    root->m_Leaf.Set(leaf);
    // The long links must already resolve in place, before the writer follows them.
    EXPECT_EQ(leaf, root->m_Leaf.Get());
    EXPECT_EQ(1.5f, root->m_Leaf->m_Value);
    EXPECT_FALSE(root->m_Leaf.IsNull());
    Leaf* leaves = reinterpret_cast<Leaf*>(mappings.far + 128);
    for (int i = 0; i < 2; ++i)
    {
        new (&leaves[i]) Leaf();
        leaves[i].m_Value = 7.0f + i;
        leaves[i].m_Ints.count = 1;
        leaves[i].m_Ints.data.Set(&ints[i]);
    }
    root->m_Leaves.count = 2;
    root->m_Leaves.data.Set(leaves);
    root->m_Flag = true;
    root->m_X.t = {1, 2, 3, 0};
    float4* points = reinterpret_cast<float4*>(mappings.near + 512);
    points[0] = {4, 5, 6, 7};
    points[1] = {8, 9, 10, 11};
    root->m_Points.count = 2;
    root->m_Points.data.Set(points);

    const std::vector<uint8_t> blob = WriteBlob(*root);
    std::vector<float4> buffer(blob.size() / 16 + 1);
    std::memcpy(buffer.data(), blob.data(), blob.size());
    const uint8_t* copy = reinterpret_cast<const uint8_t*>(buffer.data());
    ExpectTreeWithin(*reinterpret_cast<const Root*>(copy), copy, blob.size());
}
}  // namespace
