/*
 * Checks who owns the text behind a SharedName. Interned texts are pointed at directly, while
 * other texts live in a heap block whose 4-byte header holds the reference count in the low 16
 * bits and the memory label above it. The tests read that header directly, so each share and
 * release shows up as an exact number.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Objects/Testing/ObjectModelFixture.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/SharedName.h"

namespace
{
// Meaningful for heap copies alone, because it reads the four bytes in front of the text; call it
// after IsHeapCopy would be true.
uint32_t HeaderOf(const SharedName& name)
{
    uint32_t header;
    memcpy(&header, name.GetText() - sizeof(header), sizeof(header));
    return header;
}

class SharedNameTest : public ObjectModelTest
{
};

TEST_F(SharedNameTest, InternedTextsAllocateNothing)
{
    for (const char* text : {"", "TextMesh"})
    {
        SCOPED_TRACE(text);
        SharedName name;
        name.SetText(text, kMemBaseObject);
        EXPECT_FALSE(name.IsHeapCopy());
        EXPECT_EQ(InternedNames::Find(text), name.GetText());
        EXPECT_STREQ(text, name.GetText());
    }
    SharedName fresh;
    EXPECT_EQ(InternedNames::GetEmpty(), fresh.GetText());
    // The lookup is case-sensitive.
    EXPECT_EQ(nullptr, InternedNames::Find("textmesh"));
}

TEST_F(SharedNameTest, HeapCopyIsCountedAndCarriesItsLabel)
{
    SharedName first;
    first.SetText("Player", kMemBaseObject);
    ASSERT_TRUE(first.IsHeapCopy());
    EXPECT_STREQ("Player", first.GetText());
    // One reference plus label 35 in the upper half: 35 * 65536 + 1, or 0x230001.
    EXPECT_EQ(1u | (35u << 16), HeaderOf(first));
    // Text after a 4-byte header in a block aligned to 16.
    EXPECT_EQ(4u, reinterpret_cast<uintptr_t>(first.GetText()) % 16);

    SharedName second;
    second = first;
    EXPECT_EQ(first.GetText(), second.GetText());
    EXPECT_EQ(2u | (35u << 16), HeaderOf(first));
    {
        SharedName third(second);
        EXPECT_EQ(3u | (35u << 16), HeaderOf(first));
    }
    second.Release();
    EXPECT_EQ(nullptr, second.GetText());
    // The count went from 3 to 2 when third left its scope, and to 1 with this release.
    EXPECT_EQ(1u | (35u << 16), HeaderOf(first));
    first.Release();
    EXPECT_EQ(nullptr, first.GetText());
}

TEST_F(SharedNameTest, ReleasingZeroOrInternedOnlyClearsTheWord)
{
    SharedName name;
    name.Release();
    EXPECT_EQ(nullptr, name.GetText());
    name.Release();
    name.SetText("TextMesh", kMemBaseObject);
    name.Release();
    EXPECT_EQ(nullptr, name.GetText());
    EXPECT_STREQ("TextMesh", InternedNames::Find("TextMesh"));
}

TEST_F(SharedNameTest, SelfAssignmentAndOwnTextKeepTheName)
{
    SharedName name;
    name.SetText("Enemy", kMemResource);
    SharedName& alias = name;
    // The name holds the sole reference, so releasing it before taking the new one would free the
    // text being assigned.
    name = alias;
    EXPECT_STREQ("Enemy", name.GetText());
    EXPECT_EQ(1u | (kMemResource << 16), HeaderOf(name));
    // The argument points into the name's own block, which therefore has to outlive the call.
    name.SetText(name.GetText(), kMemResource);
    EXPECT_STREQ("Enemy", name.GetText());
    EXPECT_EQ(1u | (kMemResource << 16), HeaderOf(name));
}

// The count has 16 bits beside the label; sharing beyond that makes a second block instead of
// running into the label and freeing the text while it is still used.
TEST_F(SharedNameTest, SharingPastTheCountLimitMakesASecondCopy)
{
    SharedName original;
    original.SetText("Crowd", kMemBaseObject);
    // The original holds one reference and the vector the remaining ones, which fills the count
    // exactly.
    std::vector<SharedName> shares(SharedName::kMaxReferenceCount - 1, original);
    EXPECT_EQ(SharedName::kMaxReferenceCount | (35u << 16), HeaderOf(original));

    SharedName extra(original);
    EXPECT_NE(original.GetText(), extra.GetText());
    EXPECT_STREQ("Crowd", extra.GetText());
    EXPECT_EQ(1u | (35u << 16), HeaderOf(extra));

    shares.clear();
    EXPECT_EQ(1u | (35u << 16), HeaderOf(original));
    EXPECT_STREQ("Crowd", original.GetText());
}

TEST_F(SharedNameTest, CountsStayExactWhenThreadsShareOneName)
{
    SharedName name;
    name.SetText("Shared across threads", kMemBaseObject);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&name] {
            for (int i = 0; i < 20000; ++i)
            {
                // Each round takes two references and gives both back, so 80000 rounds must leave
                // the count at 1. A lost update would show as another number.
                SharedName copy(name);
                SharedName other;
                other = copy;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1u | (35u << 16), HeaderOf(name));
}
}  // namespace
