/*
 * Builds small trees of records linked by pointers, lets BlobWriter flatten them into one block,
 * and compares the result byte for byte. A link's offset counts from the link's own position to
 * its target, and targets are placed behind the root. The link and root types come in two layouts,
 * one for the running program and one with 8-byte offsets, and the tests choose the layout that
 * fits the writer's target number. The expected sizes assume 8-byte pointers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Serialize/BlobWriter.h"
#include "Runtime/Core/Testing/LogCapture.h"

namespace
{
// A pointer as the source tree holds it; in the block it becomes an offset. In the running
// program's layout a link is laid out as records hold it: the offset and a resolved-address slot.
template <class T, bool kInMemory>
struct TestLink
{
    // One 8-byte pointer is as wide as the offset written for target 19, so the record and the
    // block agree on the link's size.
    static constexpr size_t kBlobAlignment = 4;
    T* m_Target = nullptr;
};
template <class T>
struct TestLink<T, true>
{
    T* m_Target = nullptr;
    // With this slot the link takes 16 bytes, which makes the in-memory Root 16 + 16 + 4 + 4 = 40
    // bytes.
    void* m_Slot = nullptr;
};

// Transfers a link in three steps: the offset first, then the target's contents, then a chance for
// the writer to fold the target onto an equal earlier one. The span filled by the first step tells
// the last one which link and target are meant.
template <class T, bool kInMemory = true>
struct TestOffsetPtr : TestLink<T, kInMemory>
{
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The base class depends on the template parameters, so its member is found only through
        // this->.
        T* target = this->m_Target;
        OffsetPtrSpan span;
        transfer.TransferOffsetPtr(target != nullptr, span, BlobAlignment<T>::value);
        // A null link has its offset written by now but has no target to visit or fold.
        if (!target)
            return;
        transfer.Transfer(*target, "data");
        transfer.ReduceCopy(span, BlobAlignment<T>::value);
    }
};

struct Leaf
{
    SInt32 a = 0;
    SInt32 b = 0;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(a);
        TRANSFER(b);
    }
};

// Same fields as Leaf, but with a 16-byte alignment, so that the target cannot directly follow a
// 40-byte root.
struct WideLeaf
{
    static constexpr size_t kBlobAlignment = 16;
    SInt32 a = 0;
    SInt32 b = 0;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(a);
        TRANSFER(b);
    }
};

template <class LeafType, bool kInMemory = true>
struct Root
{
    static constexpr size_t kBlobAlignment = 16;
    TestOffsetPtr<LeafType, kInMemory> m_Leaf;
    // Stays null in all tests here, to show that a null link still takes up its room between the
    // first link and the values.
    TestOffsetPtr<LeafType, kInMemory> m_Null;
    SInt32 m_Value = 0;
    SInt32 m_Other = 0;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Leaf);
        TRANSFER(m_Null);
        TRANSFER(m_Value);
        TRANSFER(m_Other);
    }
};

// Each count followed by its link (offset and slot), as the running program's records hold them.
struct ArrayRoot
{
    static constexpr size_t kBlobAlignment = 16;
    UInt32 m_CountA = 0;
    SInt32* m_A = nullptr;
    void* m_SlotA = nullptr;
    UInt32 m_CountB = 0;
    SInt32* m_B = nullptr;
    void* m_SlotB = nullptr;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_CountA);
        transfer.TransferArray(m_A, m_CountA, 4);
        TRANSFER(m_CountB);
        transfer.TransferArray(m_B, m_CountB, 4);
    }
};

std::vector<UInt8> Bytes(const dynamic_array<UInt8>& data)
{
    return std::vector<UInt8>(data.begin(), data.end());
}

// Spells out the expected block as 32-bit words, low byte first whatever the host's byte order: 40
// becomes 40, 0, 0, 0. The cast to unsigned comes before the shift so that negative words shift in
// zeros.
std::vector<UInt8> Words(std::initializer_list<SInt32> words)
{
    std::vector<UInt8> bytes;
    for (SInt32 word : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<UInt8>(static_cast<UInt32>(word) >> (8 * i)));
    return bytes;
}

TEST(BlobWriterTest, RootAtZeroPointerTargetAfterItAndNullPointerReserved)
{
    Leaf leaf{5, 6};
    Root<Leaf> root;
    root.m_Leaf.m_Target = &leaf;
    root.m_Value = 7;
    root.m_Other = 8;
    dynamic_array<UInt8> output;
    BlobWriter writer(output, -2);
    EXPECT_TRUE(writer.HasOffsetPtrDirectPointer());
    writer.Transfer(root, "Base");
    // Offset 40 with its padding and zero slot; the null link as 0 and a zero slot; the values;
    // the leaf.
    EXPECT_EQ(Words({40, 0, 0, 0, 0, 0, 0, 0, 7, 8, 5, 6}), Bytes(output));
}

TEST(BlobWriterTest, TargetGoesToItsAlignmentWithZerosBetween)
{
    WideLeaf leaf{5, 6};
    Root<WideLeaf> root;
    root.m_Leaf.m_Target = &leaf;
    root.m_Value = 7;
    root.m_Other = 8;
    dynamic_array<UInt8> output;
    BlobWriter writer(output, -2);
    writer.Transfer(root, "Base");
    // The root ends at 40 and the next multiple of 16 is 48, hence two zero words before the leaf.
    EXPECT_EQ(Words({48, 0, 0, 0, 0, 0, 0, 0, 7, 8, 0, 0, 5, 6}), Bytes(output));
}

TEST(BlobWriterTest, EightByteOffsetsForWideTargetsLowWordFirst)
{
    Leaf leaf{5, 6};
    Root<Leaf, false> root;
    root.m_Leaf.m_Target = &leaf;
    root.m_Value = 7;
    root.m_Other = 8;
    dynamic_array<UInt8> output;
    BlobWriter writer(output, 19);
    EXPECT_FALSE(writer.HasOffsetPtrDirectPointer());
    EXPECT_EQ(8u, writer.GetOffsetWidth());
    writer.Transfer(root, "Base");
    // Root of 24 bytes: the 8-byte offset 24, the 8-byte null, the two values; then the leaf.
    EXPECT_EQ(Words({24, 0, 0, 0, 7, 8, 5, 6}), Bytes(output));
}

// Written for a target, byte swapped: the offset's bytes, then the value's and the leaf's first
// bytes at the target's positions.
template <bool kInMemory>
void ExpectSwapped(int target, const std::vector<UInt8>& offset, size_t valueAt, size_t leafAt, size_t size)
{
    SCOPED_TRACE(target);
    Leaf leaf{5, 6};
    Root<Leaf, kInMemory> root;
    root.m_Leaf.m_Target = &leaf;
    root.m_Value = 0x01020304;
    dynamic_array<UInt8> output;
    BlobWriter writer(output, target);
    writer.SetByteSwap(true);
    writer.Transfer(root, "Base");
    ASSERT_EQ(size, output.size());
    // The first 8 bytes hold either a 4-byte offset with its padding or one 8-byte offset.
    // Swapping thus puts the 40 into byte 3 in the first layout and the 24 into byte 7 in the
    // second.
    EXPECT_EQ(offset, std::vector<UInt8>(output.begin(), output.begin() + 8));
    EXPECT_EQ(std::vector<UInt8>({1, 2, 3, 4}), std::vector<UInt8>(output.begin() + valueAt, output.begin() + valueAt + 4));
    EXPECT_EQ(std::vector<UInt8>({0, 0, 0, 5}), std::vector<UInt8>(output.begin() + leafAt, output.begin() + leafAt + 4));
}

TEST(BlobWriterTest, ByteSwapReversesValuesAndOffsetsHighWordFirst)
{
    ExpectSwapped<true>(-2, {0, 0, 0, 40, 0, 0, 0, 0}, 32, 40, 48);
    ExpectSwapped<false>(19, {0, 0, 0, 0, 0, 0, 0, 24}, 16, 24, 32);
}

TEST(BlobWriterTest, EqualArraysFoldOntoTheFirstWhenReducingCopies)
{
    // Two separate arrays with equal contents, so a fold can only come from comparing the bytes,
    // not the addresses.
    SInt32 first[] = {7, 8, 9};
    SInt32 second[] = {7, 8, 9};
    ArrayRoot root;
    root.m_CountA = root.m_CountB = 3;
    root.m_A = first;
    root.m_B = second;
    for (bool reduce : {false, true})
    {
        SCOPED_TRACE(reduce);
        dynamic_array<UInt8> output;
        BlobWriter writer(output, -2);
        writer.SetReduceCopies(reduce);
        writer.Transfer(root, "Base");
        // Counts and links (offset, padding, slot) of the root; array A at 48; array B at 60 unless
        // folded onto A.
        if (reduce)
            EXPECT_EQ(Words({3, 0, 40, 0, 0, 0, 3, 0, 16, 0, 0, 0, 7, 8, 9}), Bytes(output));
        else
            EXPECT_EQ(Words({3, 0, 40, 0, 0, 0, 3, 0, 28, 0, 0, 0, 7, 8, 9, 7, 8, 9}), Bytes(output));
    }
}

TEST(BlobWriterTest, DifferentArraysStayApartAndEmptyArraysPlaceNothing)
{
    SInt32 first[] = {7, 8, 9};
    // Differs from the first array in the last element alone, so a comparison that stops early
    // would fold them. Unfolded, the block is 48 + 12 + 12 = 72 bytes.
    SInt32 second[] = {7, 8, 10};
    ArrayRoot root;
    root.m_CountA = 3;
    root.m_CountB = 3;
    root.m_A = first;
    root.m_B = second;
    dynamic_array<UInt8> output;
    BlobWriter writer(output, -2);
    writer.SetReduceCopies(true);
    writer.Transfer(root, "Base");
    EXPECT_EQ(72u, output.size());

    ArrayRoot empty;
    dynamic_array<UInt8> emptyOutput;
    BlobWriter emptyWriter(emptyOutput, -2);
    emptyWriter.Transfer(empty, "Base");
    // Zero counts and null links leave just the root, all zeros.
    EXPECT_EQ(std::vector<UInt8>(sizeof(ArrayRoot), 0), Bytes(emptyOutput));
}

TEST(BlobWriterTest, NullSpanDoesNotReduce)
{
    dynamic_array<UInt8> output;
    BlobWriter writer(output, -2);
    writer.SetReduceCopies(true);
    // Opens an 8-byte area by hand so that the link has a place to go without a root record; Pop
    // closes it again.
    writer.Push(8, nullptr, 16);
    OffsetPtrSpan span;
    writer.TransferOffsetPtr(false, span, 4);
    EXPECT_EQ(OffsetPtrSpan::kNullSpan, span.position);
    EXPECT_EQ(OffsetPtrSpan::kNullSpan, span.targetStart);
    EXPECT_EQ(OffsetPtrSpan::kNullSpan, span.lengthBeforeTarget);
    // The span carries the null marker in its three fields, and the call must leave the block as
    // it is.
    writer.ReduceCopy(span, 4);
    writer.Pop();
    EXPECT_EQ(8u, output.size());
}

TEST(BlobWriterTest, OutputCapacityIsExactlyTheBlockSize)
{
    Leaf leaf{1, 2};
    Root<Leaf> root;
    root.m_Leaf.m_Target = &leaf;
    dynamic_array<UInt8> output;
    BlobWriter writer(output, -2);
    writer.Transfer(root, "Base");
    // The finished block keeps no spare room from growing.
    EXPECT_EQ(output.size(), output.capacity());
}
}
