#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Serialize/BlobWriter.h"
#include "Runtime/Core/Testing/LogCapture.h"

namespace
{
// A pointer as the source tree holds it; in the block it becomes an offset (and a zero slot).
template <class T>
struct TestOffsetPtr
{
    static constexpr size_t kBlobAlignment = 4;
    T* m_Target = nullptr;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        OffsetPtrSpan span;
        transfer.TransferOffsetPtr(m_Target != nullptr, span, BlobAlignment<T>::value);
        if (!m_Target)
            return;
        transfer.Transfer(*m_Target, "data");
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

template <class LeafType>
struct Root
{
    static constexpr size_t kBlobAlignment = 16;
    TestOffsetPtr<LeafType> m_Leaf;
    TestOffsetPtr<LeafType> m_Null;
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

struct ArrayRoot
{
    static constexpr size_t kBlobAlignment = 16;
    UInt32 m_CountA = 0;
    UInt32 m_CountB = 0;
    SInt32* m_A = nullptr;
    SInt32* m_B = nullptr;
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
    // Offset 24 and its zero slot; the null pointer as 0 and a zero slot; the values; the leaf.
    EXPECT_EQ(Words({24, 0, 0, 0, 7, 8, 5, 6}), Bytes(output));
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
    EXPECT_EQ(Words({32, 0, 0, 0, 7, 8, 0, 0, 5, 6}), Bytes(output));
}

TEST(BlobWriterTest, EightByteOffsetsForWideTargetsLowWordFirst)
{
    Leaf leaf{5, 6};
    Root<Leaf> root;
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

TEST(BlobWriterTest, ByteSwapReversesValuesAndOffsetsHighWordFirst)
{
    Leaf leaf{5, 6};
    Root<Leaf> root;
    root.m_Leaf.m_Target = &leaf;
    root.m_Value = 0x01020304;
    for (int target : {-2, 19})
    {
        SCOPED_TRACE(target);
        dynamic_array<UInt8> output;
        BlobWriter writer(output, target);
        writer.SetByteSwap(true);
        writer.Transfer(root, "Base");
        ASSERT_EQ(32u, output.size());
        const std::vector<UInt8> offset = target == 19 ? std::vector<UInt8>{0, 0, 0, 0, 0, 0, 0, 24}
                                                       : std::vector<UInt8>{0, 0, 0, 24, 0, 0, 0, 0};
        EXPECT_EQ(offset, std::vector<UInt8>(output.begin(), output.begin() + 8));
        EXPECT_EQ(std::vector<UInt8>({1, 2, 3, 4}), std::vector<UInt8>(output.begin() + 16, output.begin() + 20));
        EXPECT_EQ(std::vector<UInt8>({0, 0, 0, 5}), std::vector<UInt8>(output.begin() + 24, output.begin() + 28));
    }
}

TEST(BlobWriterTest, EqualArraysFoldOntoTheFirstWhenReducingCopies)
{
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
        // Counts and pointers (offset, slot) of the root; array A at 24; array B at 36 unless folded.
        if (reduce)
            EXPECT_EQ(Words({3, 20, 0, 3, 8, 0, 7, 8, 9}), Bytes(output));
        else
            EXPECT_EQ(Words({3, 20, 0, 3, 20, 0, 7, 8, 9, 7, 8, 9}), Bytes(output));
    }
}

TEST(BlobWriterTest, DifferentArraysStayApartAndEmptyArraysPlaceNothing)
{
    SInt32 first[] = {7, 8, 9};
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
    EXPECT_EQ(48u, output.size());

    ArrayRoot empty;
    dynamic_array<UInt8> emptyOutput;
    BlobWriter emptyWriter(emptyOutput, -2);
    emptyWriter.Transfer(empty, "Base");
    EXPECT_EQ(Words({0, 0, 0, 0, 0, 0}), Bytes(emptyOutput));
}

TEST(BlobWriterTest, NullSpanDoesNotReduce)
{
    dynamic_array<UInt8> output;
    BlobWriter writer(output, -2);
    writer.SetReduceCopies(true);
    writer.Push(8, nullptr, 16);
    OffsetPtrSpan span;
    writer.TransferOffsetPtr(false, span, 4);
    EXPECT_EQ(OffsetPtrSpan::kNullSpan, span.position);
    EXPECT_EQ(OffsetPtrSpan::kNullSpan, span.targetStart);
    EXPECT_EQ(OffsetPtrSpan::kNullSpan, span.lengthBeforeTarget);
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
    EXPECT_EQ(output.size(), output.capacity());
}
}
