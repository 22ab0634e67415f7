#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "SerializeTestSupport.h"

namespace
{
// Records every reference it is handed and moves each ID by 1000.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    SInt32 GenerateInstanceID(SInt32 instanceID, int metaFlags) override
    {
        m_Seen.push_back({instanceID, metaFlags});
        return instanceID + 1000;
    }
    std::vector<std::pair<SInt32, int>> m_Seen;
};

TEST(PPtrRemapTransferTest, VisitsEveryReferenceInWalkOrderWithItsFlags)
{
    SerializeTestRecord record = MakeSampleRecord(2);
    RecordingFunctor functor;
    PPtrRemapTransfer transfer(kNoTransferOptions, true);
    transfer.SetGenerateIDFunctor(&functor);
    transfer.Transfer(record, "Base");
    const std::vector<std::pair<SInt32, int>> expected = {
        {1234, kMetaFlagStrongReference}, {-10, 0}, {0, 0}, {88, 0}};
    EXPECT_EQ(expected, functor.m_Seen);
    EXPECT_EQ(2234, record.m_Texture.GetInstanceID());
    EXPECT_EQ(990, record.m_Textures[0].GetInstanceID());
    EXPECT_EQ(1088, record.m_Textures[2].GetInstanceID());
    EXPECT_EQ(0, transfer.GetMetaFlags());
}

TEST(PPtrRemapTransferTest, WithoutWriteBackReferencesStayAsTheyWere)
{
    SerializeTestRecord record = MakeSampleRecord(2);
    RecordingFunctor functor;
    PPtrRemapTransfer transfer(kNoTransferOptions, false);
    transfer.SetGenerateIDFunctor(&functor);
    transfer.Transfer(record, "Base");
    EXPECT_EQ(4u, functor.m_Seen.size());
    EXPECT_EQ(1234, record.m_Texture.GetInstanceID());
    EXPECT_EQ(88, record.m_Textures[2].GetInstanceID());
}

TEST(PPtrRemapTransferTest, MetaFlagsAccumulateOnTheStack)
{
    PPtrRemapTransfer transfer(kNoTransferOptions, true);
    transfer.PushMetaFlag(kMetaFlagStrongReference);
    transfer.PushMetaFlag(kMetaFlagHidden);
    EXPECT_EQ(kMetaFlagStrongReference | kMetaFlagHidden, transfer.GetMetaFlags());
    transfer.PopMetaFlag();
    EXPECT_EQ(kMetaFlagStrongReference, transfer.GetMetaFlags());
    transfer.PopMetaFlag();
    EXPECT_EQ(0, transfer.GetMetaFlags());
    LogCapture capture;
    transfer.PopMetaFlag();
    EXPECT_EQ(std::vector<std::string>{"PopMetaFlag called without a matching PushMetaFlag"}, capture.Messages());
    EXPECT_EQ(0, transfer.GetMetaFlags());
}

// A little object graph: each node holds one strong and one weak reference.
struct GraphNode
{
    DECLARE_SERIALIZE(GraphNode)
    TestObjectRef m_Strong;
    TestObjectRef m_Weak;
};
template <class TransferFunction>
void GraphNode::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Strong, "m_Strong", kMetaFlagStrongReference);
    TRANSFER(m_Weak);
}

std::map<SInt32, GraphNode> s_Graph;
std::vector<SInt32> s_Walked;

const ReferenceWalk kGraphWalk = {
    [](SInt32 instanceID) -> void* {
        auto found = s_Graph.find(instanceID);
        return found == s_Graph.end() ? nullptr : &found->second;
    },
    [](void* object, PPtrRemapTransfer& transfer) {
        GraphNode& node = *static_cast<GraphNode*>(object);
        for (auto& entry : s_Graph)
            if (&entry.second == &node)
                s_Walked.push_back(entry.first);
        transfer.Transfer(node, "Base");
    },
};

TEST(CollectReferencedObjectsTest, FollowsStrongReferencesOnceThroughCycles)
{
    // 2 → 4 → 6 → 2 strongly; 4 also refers weakly to 8; 6 strongly to the missing 10.
    s_Graph = {{2, {{4}, {0}}}, {4, {{6}, {8}}}, {6, {{2}, {0}}}, {8, {{0}, {0}}}};
    s_Graph[6].m_Weak.m_InstanceID = 10;
    s_Walked.clear();
    std::set<SInt32> found;
    CollectReferencedObjects(2, found, kGraphWalk);
    EXPECT_EQ(std::set<SInt32>({2, 4, 6}), found);
    EXPECT_EQ(std::vector<SInt32>({2, 4, 6}), s_Walked);
    // The walk only observes.
    EXPECT_EQ(4, s_Graph[2].m_Strong.GetInstanceID());
}

TEST(CollectReferencedObjectsTest, MissingObjectIsNotCollected)
{
    s_Graph.clear();
    s_Walked.clear();
    std::set<SInt32> found;
    CollectReferencedObjects(12, found, kGraphWalk);
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(s_Walked.empty());
}
}
