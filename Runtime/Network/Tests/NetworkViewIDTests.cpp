/*
 * Checks the packed form of a network view ID, its text and comparison, and the allocator that
 * hands IDs out in batches. The ID tests write to a bit stream and then look at the bit count, the
 * exact bits or the value read back. The allocator tests feed batches in and allocate, with an
 * unassigned ID as the sign that the supply has run out. Where a test runs a table, SCOPED_TRACE
 * names the failing row.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "Kits/Net/BitStream.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"

namespace
{
// Reads bits from the most significant end of each byte and stops at the used count, so the unused
// tail of the last byte stays out of the text.
std::string BitsOf(const NetKit::BitStream& stream)
{
    std::string bits;
    for (size_t i = 0; i < stream.GetNumberOfBitsUsed(); ++i)
        bits += (stream.GetData()[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
    return bits;
}

TEST(NetworkViewIDTest, EachIDTakesTheSmallestFormThatHoldsItAndReadsBackTheSame)
{
    struct Case
    {
        const char* name;
        NetworkViewID id;
        size_t bits;
    };
    // The short forms take 2 flag bits plus 4 of prefix and 10 of scene ID, or 14 of allocated ID,
    // 16 in all. The long ones take 3 flag bits plus 15 of prefix and 14 of scene ID, or 29 of
    // allocated ID, 32 in all. So 1023 is the last scene ID for the short form, and a prefix of 16
    // forces the long one even for scene 5.
    const Case cases[] = {
        {"short scene", NetworkViewID(0, 1023, 1), 16},
        {"scene ID past ten bits", NetworkViewID(0, 1024, 1), 32},
        {"prefix past four bits", NetworkViewID(16, 5, 1), 32},
        {"largest long scene", NetworkViewID(0x7FFF, 0x3FFF, 1), 32},
        {"short allocated", NetworkViewID(0, 16383, 0), 16},
        {"allocated past fourteen bits", NetworkViewID(0, 16384, 0), 32},
        {"largest allocated", NetworkViewID(0, (1u << 29) - 1, 0), 32},
        {"unassigned", NetworkViewID(), 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NetKit::BitStream stream;
        c.id.Write(stream);
        EXPECT_EQ(c.bits, stream.GetNumberOfBitsUsed());
        // Starts with values no row uses, so a field that Read leaves untouched fails the
        // comparison.
        NetworkViewID read(9, 9, 9);
        ASSERT_TRUE(read.Read(stream));
        EXPECT_EQ(c.id, read);
        // A reader that took fewer bits than were written would shift every value after the ID.
        EXPECT_EQ(0u, stream.GetNumberOfUnreadBits());
    }
}

TEST(NetworkViewIDTest, FieldsGoLowByteFirstWithTheLastBitsRightAligned)
{
    struct Case
    {
        const char* name;
        NetworkViewID id;
        const char* bits;
    };
    // Flags, then each field's low 8 bits (most significant first), then its remaining high bits.
    const Case cases[] = {
        {"short scene 0x203 prefix 5", NetworkViewID(5, 0x203, 1), "00" "0101" "00000011" "10"},
        {"short allocated 0x1234", NetworkViewID(0, 0x1234, 0), "01" "00110100" "010010"},
        {"long allocated 0x10203", NetworkViewID(0, 0x10203, 0), "101" "00000011" "00000010" "00000001" "00000"},
        {"long scene 0x102 prefix 0x81", NetworkViewID(0x81, 0x0102, 1),
         "100" "10000001" "0000000" "00000010" "000001"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NetKit::BitStream stream;
        c.id.Write(stream);
        EXPECT_EQ(c.bits, BitsOf(stream));
    }
}

TEST(NetworkViewIDTest, TooFewBitsOrA64BitFormReadAsFalseAndTheZeroID)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t bits;
    };
    // The first two rows stop one bit before the end of their form. The last has all its 64 bits,
    // so it is refused for its form and not for its length.
    const Case cases[] = {
        {"fifteen bits", {0x40, 0x02}, 15},
        // A 32-bit form whose fields need 30 bits after its two flags, with 29 left.
        {"long form one bit short", {0xA0, 0x00, 0x00, 0x00}, 31},
        {"64-bit form", std::vector<uint8_t>(8, 0xE0), 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NetKit::BitStream cut;
        for (size_t i = 0; i < c.bits; ++i)
            cut.WriteBit((c.bytes[i / 8] >> (7 - i % 8)) & 1);
        // Starts as an assigned ID, so the check below proves that a failed Read resets the ID as
        // well as returning false.
        NetworkViewID read(1, 2, 1);
        EXPECT_FALSE(read.Read(cut));
        EXPECT_TRUE(read.IsUnassigned());
    }
}

TEST(NetworkViewIDTest, AnIDNoFormHoldsGoesAsTheUnassignedIDWithAnError)
{
    // One row for each way to be unpackable: a scene ID needing 15 bits, a prefix needing 16, an
    // allocated ID needing 30, and a type that is neither 0 (allocated) nor 1 (scene).
    const NetworkViewID unpackable[] = {NetworkViewID(0, 16384, 1), NetworkViewID(32768, 1, 1),
                                        NetworkViewID(0, 1u << 29, 0), NetworkViewID(0, 7, 2)};
    for (const NetworkViewID& id : unpackable)
    {
        SCOPED_TRACE(id.ToString());
        LogCapture log;
        NetKit::BitStream stream;
        id.Write(stream);
        // Follows in the same stream, so an unpackable ID that wrote nothing or only part of a
        // form would spoil this one too.
        NetworkViewID(0, 3, 0).Write(stream);
        ASSERT_EQ(1u, log.Messages().size());
        EXPECT_EQ("The network view ID " + id.ToString() + " is out of range; the unassigned ID is sent instead.",
                  log.Messages()[0]);
        // The reader stays in step: the next ID reads as written.
        NetworkViewID read;
        ASSERT_TRUE(read.Read(stream));
        EXPECT_TRUE(read.IsUnassigned());
        ASSERT_TRUE(read.Read(stream));
        EXPECT_EQ(NetworkViewID(0, 3, 0), read);
    }
}

TEST(NetworkViewIDTest, TextFormsComparisonAndSetters)
{
    EXPECT_EQ("SceneID: 7 Level Prefix: 3", NetworkViewID(3, 7, 1).ToString());
    EXPECT_EQ("AllocatedID: 51", NetworkViewID(0, 51, 0).ToString());
    // The printed words stay 32-bit on a 64-bit build.
    EXPECT_EQ("AllocatedID: -1", NetworkViewID(0, 0xFFFFFFFFu, 0).ToString());
    // The same bits print as -1 for an allocated ID and unsigned for a scene ID.
    EXPECT_EQ("SceneID: 4294967295 Level Prefix: 0", NetworkViewID(0, 0xFFFFFFFFu, 1).ToString());

    NetworkViewID id;
    EXPECT_TRUE(id.IsUnassigned());
    // The setters change the type along with the number: SetSceneID makes it 1 and SetAllocatedID
    // puts it back to 0.
    id.SetSceneID(12);
    EXPECT_EQ(NetworkViewID(0, 12, 1), id);
    id.SetAllocatedID(12);
    EXPECT_EQ(NetworkViewID(0, 12, 0), id);
    // Each unequal ID differs from id in a single field, so comparison has to look at type, prefix
    // and number alike.
    EXPECT_NE(NetworkViewID(0, 12, 1), id);
    EXPECT_NE(NetworkViewID(1, 12, 0), id);
    EXPECT_NE(NetworkViewID(0, 13, 0), id);
}

TEST(NetworkViewIDAllocatorTest, AServerHandsOutFromOneThenFromItsNextBatch)
{
    NetworkViewIDAllocator allocator;
    // Batches of 50 IDs, with 100 as the minimum to keep in hand.
    allocator.Clear(50, 100, 0, -1);
    allocator.FeedAvailableBatchOnServer(allocator.AllocateBatch(0));
    // Batch 0 spans 0 to 49, but 0 is the unassigned ID, so it yields 49 IDs and not 50.
    for (uint32_t expected = 1; expected <= 49; ++expected)
        ASSERT_EQ(NetworkViewID(0, expected, 0), allocator.AllocateViewID());
    EXPECT_TRUE(allocator.AllocateViewID().IsUnassigned());
    allocator.FeedAvailableBatchOnServer(allocator.AllocateBatch(0));
    EXPECT_EQ(NetworkViewID(0, 50, 0), allocator.AllocateViewID());
    // Ownership is recorded by AllocateBatch and stays after the IDs of a batch are used up.
    EXPECT_EQ(2, allocator.CountBatchesOwnedBy(0));
}

TEST(NetworkViewIDAllocatorTest, BatchesWantedCountFreeIDsAndRequestsAgainstTheMinimum)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> clientBatches;
        int requested;
        uint32_t minimum;
        int wanted;
    };
    // The shortfall is the minimum less the free IDs and less 50 for each batch already requested,
    // rounded up to whole batches. With one batch and a minimum of 51, 1 ID is missing, so 1 batch
    // is wanted. Batch 0 is left out here because it would count as 49.
    const Case cases[] = {
        {"nothing held", {}, 0, 100, 2},
        {"one batch", {1}, 0, 100, 1},
        {"exactly the minimum", {1, 2}, 0, 100, 0},
        {"requests count as held", {1}, 1, 100, 0},
        {"one short of a batch", {1}, 0, 51, 1},
        {"minimum 101 from 100", {1, 2}, 0, 101, 1},
        {"minimum 0", {}, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NetworkViewIDAllocator allocator;
        allocator.Clear(50, c.minimum, 0, 4);
        for (uint32_t batch : c.clientBatches)
            allocator.FeedAvailableBatchOnClient(batch);
        allocator.AddRequestedBatches(c.requested);
        EXPECT_EQ(c.wanted, allocator.ShouldRequestMoreBatches());
    }

    // A server with its 49 IDs of batch 0 wants two more to reach 100.
    NetworkViewIDAllocator server;
    // Without a Clear call the allocator works with the values it was constructed with. It lacks
    // 51 IDs, which rounds up to 2 batches.
    server.FeedAvailableBatchOnServer(server.AllocateBatch(0));
    EXPECT_EQ(2, server.ShouldRequestMoreBatches());
}

TEST(NetworkViewIDAllocatorTest, OwnersAsTheServerAndAsAClientSeeThem)
{
    NetworkViewIDAllocator server;
    server.Clear(50, 100, 0, -1);
    // Batches are numbered in the order of these calls: batch 0 goes to owner 0, batches 1 and 2
    // to owner 4, batch 3 to owner 7.
    const int owners[] = {0, 4, 4, 7};
    for (int owner : owners)
        server.AllocateBatch(owner);
    NetworkViewIDAllocator client;
    client.Clear(50, 100, 0, 4);
    client.FeedAvailableBatchOnClient(1);
    client.FeedAvailableBatchOnClient(2);

    struct Case
    {
        NetworkViewID id;
        int onServer;
        int onClient;
    };
    // The owner follows from the ID divided by 50: 149 is in batch 2, 175 in batch 3. A client
    // knows only the batches fed to it, so it answers 0 for 175, while the server answers -1 for
    // 1000, whose batch 20 was never allocated. A scene ID belongs to 0 even when its number, 75,
    // falls within a batch.
    const Case cases[] = {
        {NetworkViewID(0, 10, 0), 0, 0},
        {NetworkViewID(0, 75, 0), 4, 4},
        {NetworkViewID(0, 149, 0), 4, 4},
        {NetworkViewID(0, 175, 0), 7, 0},
        {NetworkViewID(0, 1000, 0), -1, 0},
        {NetworkViewID(0, 75, 1), 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id.ToString());
        EXPECT_EQ(c.onServer, server.FindOwner(c.id));
        EXPECT_EQ(c.onClient, client.FindOwner(c.id));
    }
}

TEST(NetworkViewIDAllocatorTest, NoIDPastTheWireRangeIsHandedOut)
{
    NetworkViewIDAllocator allocator;
    allocator.Clear(50, 100, 0, 3);
    // The batch that straddles the limit: 536870911 / 50 gives 10737418, which starts at
    // 536870900. Only 12 of its 50 IDs fit in 29 bits, so the allocator must stop partway through
    // it.
    const uint32_t lastBatch = ((1u << 29) - 1) / 50;
    allocator.FeedAvailableBatchOnClient(lastBatch);
    uint32_t handedOut = 0;
    for (NetworkViewID id = allocator.AllocateViewID(); !id.IsUnassigned(); id = allocator.AllocateViewID())
    {
        EXPECT_TRUE(id.IsPackable());
        ++handedOut;
    }
    EXPECT_EQ((1u << 29) - lastBatch * 50, handedOut);
}

// Random feeds and allocations against a model of the free IDs: every ID comes out once, oldest
// batch first, and the owner of each is the one it was fed for.
TEST(NetworkViewIDAllocatorTest, RandomFeedsAndAllocationsMatchAModel)
{
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 random(155);
    NetworkViewIDAllocator server;
    server.Clear(50, 100, 0, -1);
    std::vector<uint32_t> model;
    std::map<uint32_t, int> ownerOfBatch;
    // The model is only appended to. Entries before next have been handed out and the rest are
    // free.
    size_t next = 0;
    for (int step = 0; step < 5000; ++step)
    {
        if (random() % 60 == 0)
        {
            const int owner = int(random() % 5);
            const uint32_t batch = server.AllocateBatch(owner);
            ownerOfBatch[batch] = owner;
            server.FeedAvailableBatchOnServer(batch);
            for (uint32_t id = batch == 0 ? 1 : batch * 50; id < batch * 50 + 50; ++id)
                model.push_back(id);
            continue;
        }
        const NetworkViewID id = server.AllocateViewID();
        // The model is empty at this point, so the allocator must be empty too.
        if (next == model.size())
        {
            ASSERT_TRUE(id.IsUnassigned());
            continue;
        }
        ASSERT_EQ(NetworkViewID(0, model[next], 0), id);
        EXPECT_EQ(ownerOfBatch[model[next] / 50], server.FindOwner(id));
        ++next;
    }
    // Guards against a run that passes because it hardly allocated anything.
    EXPECT_GT(next, 1000u);
}
}  // namespace
