/*
 * Checks how the message registry numbers the declared messages, attaches handlers to classes and
 * dispatches to them. The order of calls matters: InitializeMessageRegistry assigns the IDs,
 * RegisterMessageCallback or RegisterAllMessagesHandler records handlers, and BuildMessageHandlers
 * works them out per class, after which support can be queried and messages dispatched. The
 * fixture registers a base handler class, one derived from it and an unrelated one. The handlers
 * append text to s_Calls, which shows which of them ran and in what order, while LogCapture
 * collects the reports expected for conflicts and failed registrations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/Testing/ObjectModelFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"

namespace
{
// Classes for the handler tables: a component class, one derived from it and an unrelated one.
constexpr int kBaseClassID = 231;
constexpr int kDerivedClassID = 232;
constexpr int kScriptClassID = 233;

std::vector<std::string> s_Calls;

// Writes the message name, the receiver's instance ID and the integer, such as "native
// OnLevelWasLoaded 0 7" for a receiver with ID 0 and data made from 7. The name comes from the
// registry, which must therefore exist when this runs.
void RecordNative(Object* receiver, int messageID, MessageData& data)
{
    s_Calls.push_back(std::string("native ") + GetMessageRegistry()->GetMessageName(messageID) + " " +
                      std::to_string(receiver->GetInstanceID()) + " " + std::to_string(data.GetInt()));
}

void RecordDerived(Object*, int messageID, MessageData&)
{
    s_Calls.push_back(std::string("derived ") + GetMessageRegistry()->GetMessageName(messageID));
}

void RecordScript(Object*, int messageID, MessageData&)
{
    s_Calls.push_back(std::string("script ") + GetMessageRegistry()->GetMessageName(messageID));
}

// Tells the registry whether one object's script takes the message, here just OnApplicationQuit.
// It logs before answering, so a test can tell a refusal from a question that was never put.
bool ScriptHasOnlyApplicationQuit(Object*, int messageID, MessageData&)
{
    s_Calls.push_back(std::string("asked ") + GetMessageRegistry()->GetMessageName(messageID));
    return messageID == kOnApplicationQuitMessage.messageID;
}

class MessageRegistryTest : public ObjectModelTest
{
protected:
    // The three classes are abstract and have no factory, because no instance of them is created:
    // the tests pass a class ID to the registry and use a plain Object as receiver. The first
    // callback also registers Component's classes, which 231 and 233 name as their base.
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        s_Calls.clear();
        ClassRegistry::RegisterClassCallbacks(
            kBaseClassID,
            [] {
                RegisterListedClasses<Orvun::Component>();
                ClassRegistry::RegisterClass(kBaseClassID, Orvun::Component::kClassID, "BaseHandler", 8, nullptr, true);
            },
            nullptr, nullptr, nullptr);
        ClassRegistry::RegisterClassCallbacks(
            kDerivedClassID,
            [] { ClassRegistry::RegisterClass(kDerivedClassID, kBaseClassID, "DerivedHandler", 8, nullptr, true); },
            nullptr, nullptr, nullptr);
        ClassRegistry::RegisterClassCallbacks(
            kScriptClassID,
            [] {
                ClassRegistry::RegisterClass(kScriptClassID, Orvun::Component::kClassID, "ScriptHandler", 8, nullptr,
                                             true);
            },
            nullptr, nullptr, nullptr);
        RegisterCoreClassTable();
    }

    // Dereferences the current registry, so InitializeMessageRegistry has to run first.
    static const MessageRegistry& Registry() { return *GetMessageRegistry(); }
};

// An ID is the position of a name in the sorted list, so a new or renamed message shifts those
// after it. ForceRecreateCollider gets 0 because F sorts before O. OnCollisionEnter is 9,
// OnCollisionEnter2D 10 and OnCollisionExit 11, as a prefix sorts before the longer name and n
// before x.
TEST_F(MessageRegistryTest, IdsFollowTheByteOrderOfTheNames)
{
    struct Case
    {
        const MessageIdentifier* message;
        int id;
    };
    const Case cases[] = {
        {&kOnTriggerEnterMessage, 43},
        {&kOnTriggerExitMessage, 45},
        {&kOnTriggerStayMessage, 47},
        {&kOnCollisionEnterMessage, 9},
        {&kOnCollisionExitMessage, 11},
        {&kOnCollisionStayMessage, 13},
        {&kOnCollisionEnter2DMessage, 10},
        {&kOnCollisionExit2DMessage, 12},
        {&kOnCollisionStay2DMessage, 14},
        {&kOnTriggerEnter2DMessage, 44},
        {&kOnTriggerExit2DMessage, 46},
        {&kOnTriggerStay2DMessage, 48},
        {&kOnJointBreakMessage, 30},
        {&kOnTransformChangedMessage, 42},
        {&kOnParticleCollisionMessage, 34},
        {&kOnDidModifyMeshValidityMessage, 23},
        {&kOnDidModifyMeshDeleteMessage, 22},
        {&kOnDidModifyMeshBoundsMessage, 21},
        {&kOnDidModifyMeshMessage, 20},
        {&kOnLayersChangedMessage, 31},
        {&kOnDestroyedComponentMessage, -1},
        {&kOnDidAddComponentMessage, 17},
        {&kOnBecameVisibleMessage, 8},
        {&kOnBecameInvisibleMessage, 7},
        {&kOnWillRenderObjectMessage, 49},
        {&kOnPreCullMessage, 38},
        {&kOnPostRenderMessage, 37},
        {&kOnPreRenderMessage, 39},
        {&kOnControllerColliderHitMessage, 16},
        {&kOnAnimatorMoveMessage, 2},
        {&kOnAnimatorMoveBuiltinMessage, 3},
        {&kOnAnimatorIKMessage, 1},
        {&kForceRecreateColliderMessage, 0},
        {&kRecreateRigidBodyDependencies2DMessage, 50},
        {&kOnServerInitializedMessage, 40},
        {&kOnPlayerConnectedMessage, 35},
        {&kOnConnectedToServerMessage, 15},
        {&kOnPlayerDisconnectedMessage, 36},
        {&kOnDisconnectedFromServerMessage, 27},
        {&kOnFailedToConnectMessage, 28},
        {&kOnFailedToConnectToMasterServerMessage, 29},
        {&kOnDisconnectedFromMasterServerMessage, 26},
        {&kOnMasterServerEventMessage, 33},
        {&kOnLevelWasLoadedMessage, 32},
        {&kOnApplicationPauseMessage, 5},
        {&kOnApplicationFocusMessage, 4},
        {&kOnApplicationQuitMessage, 6},
        {&kOnTerrainChangedMessage, 41},
        {&kSetLightmapIndexMessage, 51},
        {&kShiftLightmapIndexMessage, 52},
        {&kOnDidModifyAnimatorControllerMessage, 18},
        {&kOnDidModifyMotionMessage, 24},
        {&kOnDidVelocityChangeMessage, 25},
        {&kOnDidModifyAvatarMessage, 19},
    };
    // There are 54 declarations but 53 IDs, 0 to 52: OnDestroyedComponent stays at -1 and is left
    // out of the message count.
    ASSERT_EQ(54u, sizeof(cases) / sizeof(cases[0]));

    LogCapture capture;
    InitializeMessageRegistry();
    EXPECT_TRUE(capture.Entries().empty()) << capture.AllText();
    EXPECT_EQ(53, Registry().GetMessageCount());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message->name);
        EXPECT_EQ(c.id, c.message->messageID);
        EXPECT_EQ(c.id, Registry().GetMessageID(c.message->name));
        // A message without an ID has no record to fetch, so the checks for -1 end with the two
        // lookups.
        if (c.id < 0)
            continue;
        const MessageRecord record = Registry().GetMessageRecord(c.id);
        EXPECT_STREQ(c.message->name, record.name);
        EXPECT_EQ(c.id, record.messageID);
        EXPECT_EQ(c.message->parameterClassID, record.parameterClassID);
        EXPECT_EQ(c.message->options, record.options);
    }
    // In the table above, 28 is OnFailedToConnect, 32 OnLevelWasLoaded, 3 OnAnimatorMoveBuiltin
    // and 52 the last name. A message without a script parameter class gives null, not an empty
    // string.
    EXPECT_STREQ("NetworkConnectionError", Registry().GetMessageRecord(28).scriptParameterClassName);
    EXPECT_EQ(nullptr, Registry().GetMessageRecord(32).scriptParameterClassName);
    EXPECT_EQ(100006, Registry().GetParameterClassID(3));
    EXPECT_STREQ("ShiftLightmapIndex", Registry().GetMessageName(52));
}

// The first two cases clash in the parameter, the third in the options alone. Each clash is
// reported once, and the declaration that was there first goes on deciding the stored parameter
// and options.
TEST_F(MessageRegistryTest, ConflictingDeclarationsAreReportedAndTheFirstKept)
{
    struct Case
    {
        const char* name;
        uint32_t options;
        int parameter;
        const char* scriptType;
        const char* expected;
    };
    const Case cases[] = {
        {"OnJointBreak", kMessageSendToScripts, kMessageIntParameter, nullptr,
         "There are conflicting definitions of the message: OnJointBreak. The parameter of one message has to be "
         "the same across all definitions of that message."},
        {"OnServerInitialized", kMessageSendToScripts, kMessageIntParameter, "NetworkDisconnection",
         "There are conflicting definitions of the message: OnServerInitialized. The parameter of one message has "
         "to be the same across all definitions of that message."},
        {"OnJointBreak", 0, kMessageFloatParameter, nullptr,
         "There are conflicting options of the message: OnJointBreak"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        // Lives for one pass of the loop. Every pass expects exactly one report, so the
        // declaration from the pass before must no longer take part when the registry is
        // initialized again.
        MessageIdentifier second(c.name, c.options, c.parameter, c.scriptType);
        LogCapture capture;
        InitializeMessageRegistry();
        EXPECT_EQ(std::vector<std::string>{c.expected}, capture.Messages());
        const int id = Registry().GetMessageID(c.name);
        // The std::string makes this compare the text; two char pointers would be compared by
        // address.
        const MessageIdentifier& first =
            c.name == std::string("OnJointBreak") ? kOnJointBreakMessage : kOnServerInitializedMessage;
        EXPECT_EQ(first.parameterClassID, Registry().GetParameterClassID(id));
        EXPECT_EQ(first.options, Registry().GetMessageRecord(id).options);
        EXPECT_EQ(id, second.messageID) << "every declaration of a name shares its ID";
        EXPECT_EQ(53, Registry().GetMessageCount());
    }
}

// Both names sort before ForceRecreateCollider. AAA is left out, so AAB gets 0,
// ForceRecreateCollider moves from 0 to 1 and the count rises from 53 to 54. Had AAA been
// numbered, AAB would have been 1.
TEST_F(MessageRegistryTest, MessagesLeftOutOfAssignmentNeverGetAnId)
{
    MessageIdentifier never("AAA", kMessageWithoutID, kMessageNoParameter);
    MessageIdentifier counted("AAB", 0, kMessageNoParameter);
    InitializeMessageRegistry();
    EXPECT_EQ(-1, never.messageID);
    EXPECT_EQ(-1, Registry().GetMessageID("AAA"));
    EXPECT_EQ(0, counted.messageID);
    EXPECT_EQ(1, kForceRecreateColliderMessage.messageID) << "a new name shifts the names after it";
    EXPECT_EQ(54, Registry().GetMessageCount());
}

// OnLevelWasLoaded is handled in the base class alone, which shows inheritance; OnLayersChanged is
// handled in both, which shows the derived handler replacing the inherited one. Support spreads
// down to derived classes, not up to Component or across to the script class.
TEST_F(MessageRegistryTest, HandlersReachTheirClassAndTheClassesDerivedFromIt)
{
    InitializeMessageRegistry();
    RegisterMessageCallback(kBaseClassID, kOnLevelWasLoadedMessage, &RecordNative, kMessageIntParameter);
    RegisterMessageCallback(kBaseClassID, kOnLayersChangedMessage, &RecordNative, kMessageNoParameter);
    RegisterMessageCallback(kDerivedClassID, kOnLayersChangedMessage, &RecordDerived, kMessageNoParameter);
    LogCapture capture;
    BuildMessageHandlers();
    EXPECT_TRUE(capture.Entries().empty()) << capture.AllText();

    const int levelLoaded = kOnLevelWasLoadedMessage.messageID;
    const int layers = kOnLayersChangedMessage.messageID;
    EXPECT_TRUE(Registry().IsSupported(kBaseClassID, levelLoaded));
    EXPECT_TRUE(Registry().IsSupported(kDerivedClassID, levelLoaded));
    EXPECT_FALSE(Registry().IsSupported(Orvun::Component::kClassID, levelLoaded)) << "bases inherit nothing";
    EXPECT_FALSE(Registry().IsSupported(kScriptClassID, levelLoaded));
    EXPECT_FALSE(Registry().IsSupported(kBaseClassID, kOnApplicationQuitMessage.messageID));
    EXPECT_FALSE(Registry().IsSupported(ClassRegistry::kClassCount, levelLoaded)) << "beyond the tables";

    // This object's instance ID is 0, the first number in the expected native lines. The class ID
    // argument selects the handler, not the receiver's own class: the same object reaches the
    // inherited, the overriding and the base handler in turn.
    Object object(kMemBaseObject);
    MessageData data = MessageData::FromInt(7);
    Registry().Dispatch(kDerivedClassID, &object, levelLoaded, data);
    Registry().Dispatch(kDerivedClassID, &object, layers, data);
    Registry().Dispatch(kBaseClassID, &object, layers, data);
    EXPECT_EQ((std::vector<std::string>{"native OnLevelWasLoaded 0 7", "derived OnLayersChanged",
                                        "native OnLayersChanged 0 7"}),
              s_Calls);
}

// A module pauses a message for one class while it moves transforms itself, then resumes it; a
// class that never handled the message is not switched on.
TEST_F(MessageRegistryTest, SupportSwitchedOffForOneClassReturnsOnlyWhereAHandlerIs)
{
    InitializeMessageRegistry();
    RegisterMessageCallback(kBaseClassID, kOnLevelWasLoadedMessage, &RecordNative, kMessageIntParameter);
    BuildMessageHandlers();
    const int levelLoaded = kOnLevelWasLoadedMessage.messageID;
    MessageRegistry& registry = *GetMessageRegistry();
    // Support is held per class once the handlers are built, so switching it off for the derived
    // class leaves the base class as it was.
    registry.SetSupported(kDerivedClassID, levelLoaded, false);
    EXPECT_FALSE(Registry().IsSupported(kDerivedClassID, levelLoaded));
    EXPECT_TRUE(Registry().IsSupported(kBaseClassID, levelLoaded));
    // The handler is kept while support is off, so switching on restores it. The script class has
    // no handler to restore and kClassCount lies outside the tables, so those later calls change
    // nothing.
    registry.SetSupported(kDerivedClassID, levelLoaded, true);
    EXPECT_TRUE(Registry().IsSupported(kDerivedClassID, levelLoaded));
    registry.SetSupported(kScriptClassID, levelLoaded, true);
    EXPECT_FALSE(Registry().IsSupported(kScriptClassID, levelLoaded));
    registry.SetSupported(ClassRegistry::kClassCount, levelLoaded, true);
    EXPECT_FALSE(Registry().IsSupported(ClassRegistry::kClassCount, levelLoaded));
}

// The handler is registered with kind 53 while the message declares 56. The mismatch is found for
// class 231 and again for 232, which would inherit the handler; hence two reports, and neither
// class supports the message.
TEST_F(MessageRegistryTest, AHandlerWithAnotherParameterKindIsReportedAndNotUsed)
{
    InitializeMessageRegistry();
    RegisterMessageCallback(kBaseClassID, kOnTriggerEnterMessage, &RecordNative, 53);
    LogCapture capture;
    BuildMessageHandlers();
    EXPECT_EQ((std::vector<std::string>{"The message: OnTriggerEnter in the class with classID: 231 uses a parameter "
                                        "type that is different from the message's parameter type: 53 != 56.",
                                        "The message: OnTriggerEnter in the class with classID: 232 uses a parameter "
                                        "type that is different from the message's parameter type: 53 != 56."}),
              capture.Messages());
    EXPECT_FALSE(Registry().IsSupported(kBaseClassID, kOnTriggerEnterMessage.messageID));
    EXPECT_FALSE(Registry().IsSupported(kDerivedClassID, kOnTriggerEnterMessage.messageID));
}

// The catch-all handler covers messages meant for scripts, so OnCollisionEnter is supported and
// OnTransformChanged is not. OnLayersChanged has a native callback of its own, which wins over the
// catch-all both in CanHandle and in Dispatch.
TEST_F(MessageRegistryTest, AllMessagesHandlersTakeOnlyMessagesForScriptsUnlessNativelyHandled)
{
    InitializeMessageRegistry();
    RegisterAllMessagesHandler(kScriptClassID, &RecordScript, &ScriptHasOnlyApplicationQuit);
    RegisterMessageCallback(kScriptClassID, kOnLayersChangedMessage, &RecordNative, kMessageNoParameter);
    BuildMessageHandlers();

    EXPECT_TRUE(Registry().IsSupported(kScriptClassID, kOnCollisionEnterMessage.messageID));
    EXPECT_FALSE(Registry().IsSupported(kScriptClassID, kOnTransformChangedMessage.messageID));
    EXPECT_TRUE(Registry().IsSupported(kScriptClassID, kOnLayersChangedMessage.messageID));
    EXPECT_FALSE(Registry().IsSupported(kBaseClassID, kOnCollisionEnterMessage.messageID));

    Object object(kMemBaseObject);
    // CanHandle narrows the support of a class to one object by asking the predicate, which
    // accepts Quit and refuses Pause. OnTransformChanged is turned down before any question, so
    // two questions are logged for four calls.
    EXPECT_TRUE(Registry().CanHandle(kScriptClassID, &object, kOnApplicationQuitMessage.messageID));
    EXPECT_FALSE(Registry().CanHandle(kScriptClassID, &object, kOnApplicationPauseMessage.messageID));
    EXPECT_TRUE(Registry().CanHandle(kScriptClassID, &object, kOnLayersChangedMessage.messageID));
    EXPECT_FALSE(Registry().CanHandle(kScriptClassID, &object, kOnTransformChangedMessage.messageID));
    EXPECT_EQ((std::vector<std::string>{"asked OnApplicationQuit", "asked OnApplicationPause"}), s_Calls)
        << "a native handler answers without asking the script";

    s_Calls.clear();
    MessageData data;
    // Dispatch does not consult the predicate: no "asked" line appears. The default MessageData
    // reads as 0, the last number in the native line.
    Registry().Dispatch(kScriptClassID, &object, kOnApplicationQuitMessage.messageID, data);
    Registry().Dispatch(kScriptClassID, &object, kOnLayersChangedMessage.messageID, data);
    EXPECT_EQ((std::vector<std::string>{"script OnApplicationQuit", "native OnLayersChanged 0 0"}), s_Calls);
}

// Has to start without a registry, so none may be left over from an earlier test. The first two
// calls report that and return. After initialization a registration can still fail, because
// OnDestroyedComponent has the ID -1 and so no place to attach a handler.
TEST_F(MessageRegistryTest, RegistrationNeedsTheRegistryAndAMessageId)
{
    LogCapture capture;
    RegisterMessageCallback(kBaseClassID, kOnLayersChangedMessage, &RecordNative, 0);
    BuildMessageHandlers();
    InitializeMessageRegistry();
    RegisterMessageCallback(kBaseClassID, kOnDestroyedComponentMessage, &RecordNative, 0);
    EXPECT_EQ((std::vector<std::string>{
                  "RegisterMessageCallback: the message registry is not initialized.",
                  "BuildMessageHandlers: the message registry is not initialized.",
                  "RegisterMessageCallback: the message OnDestroyedComponent has no message ID.",
              }),
              capture.Messages());
}
}  // namespace
