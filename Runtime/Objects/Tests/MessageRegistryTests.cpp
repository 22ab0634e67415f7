#include <gtest/gtest.h>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/MessageRegistry.h"

namespace
{
// The declarations of this test program; one name is declared twice, with other choices.
const MessageIdentifier kShiftLightmapIndex("ShiftLightmapIndex", kMessageSendToScripts, kMessageParameterInt);
const MessageIdentifier kOnApplicationPause("OnApplicationPause", kMessageSendToScripts, kMessageParameterBool);
const MessageIdentifier kOnDestroyedComponent("OnDestroyedComponent", kMessageNoID);
const MessageIdentifier kOnJointBreak("OnJointBreak", kMessageSendToScripts, kMessageParameterFloat);
const MessageIdentifier kForceRecreateCollider("ForceRecreateCollider", 0);
const MessageIdentifier kOnJointBreakAgain("OnJointBreak", kMessageEnabledOnly, kMessageParameterInt, "Joint");

class MessageRegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture capture;
        InitializeMessageRegistry();
        m_StartupMessages = capture.Messages();
    }
    void TearDown() override { DestroyMessageRegistry(); }

    std::vector<std::string> m_StartupMessages;
};

TEST_F(MessageRegistryTest, NumbersTheMessagesInNameOrder)
{
    const MessageRegistry& registry = *GetMessageRegistry();
    ASSERT_EQ(registry.GetMessageCount(), 4);
    const char* const names[] = {"ForceRecreateCollider", "OnApplicationPause", "OnJointBreak", "ShiftLightmapIndex"};
    for (int messageID = 0; messageID < 4; ++messageID)
    {
        SCOPED_TRACE(names[messageID]);
        EXPECT_STREQ(registry.GetMessageName(messageID), names[messageID]);
        EXPECT_EQ(registry.GetMessageRecord(messageID).messageID, messageID);
        EXPECT_EQ(registry.FindMessageID(names[messageID]), messageID);
    }
    EXPECT_EQ(kForceRecreateCollider.messageID, 0);
    EXPECT_EQ(kShiftLightmapIndex.messageID, 3);
    EXPECT_EQ(kOnJointBreakAgain.messageID, 2) << "every declaration of a name gets its ID";
    EXPECT_EQ(registry.GetParameterClassID(1), kMessageParameterBool);
}

TEST_F(MessageRegistryTest, LeavesOutMessagesThatTakeNoID)
{
    EXPECT_EQ(kOnDestroyedComponent.messageID, -1);
    EXPECT_EQ(GetMessageRegistry()->FindMessageID("OnDestroyedComponent"), -1);
    EXPECT_EQ(GetMessageRegistry()->FindMessageID("NoSuchMessage"), -1);
}

TEST_F(MessageRegistryTest, KeepsTheFirstOfConflictingDeclarations)
{
    const std::string conflict = "There are conflicting definitions of the message: OnJointBreak. The parameter of "
                                 "one message has to be the same across all definitions of that message.";
    EXPECT_EQ(m_StartupMessages,
              (std::vector<std::string>{conflict, conflict, "There are conflicting options of the message: OnJointBreak"}));
    const MessageIdentifier& kept = GetMessageRegistry()->GetMessageRecord(2);
    EXPECT_EQ(kept.parameterClassID, kMessageParameterFloat);
    EXPECT_EQ(kept.options, kMessageSendToScripts);
    EXPECT_EQ(kept.scriptParameterClassName, nullptr);
}
}  // namespace
