/*
 * Builds a running scene model on top of the object model fixture and lets test components write
 * what happens to them into one shared log. Each test class brings static registration functions,
 * which SceneTest::SetUp hands to the class registry before the core list is initialised; the
 * message handlers are built last. Handlers are plain functions that cast the receiver back to its
 * test class and append a line to the log. StoredBytes assembles serialized input by hand, which
 * ReadGameObject turns into an object.
 */
#include "Runtime/Objects/Testing/SceneFixture.h"

#include <algorithm>

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/TagManager.h"

std::vector<std::string>& SceneLog()
{
    // One log for the whole process, made at first use; SceneTest::SetUp clears it so that tests
    // do not see each other's lines.
    static std::vector<std::string> s_Log;
    return s_Log;
}

namespace
{
// Object "A" with label "x" and event "Update" gives "A.x:Update"; with an empty label the dot
// goes too and the line is "A:Update".
std::string Describe(const Orvun::Component& component, const std::string& label, const std::string& event)
{
    return std::string(component.GetName()) + (label.empty() ? "" : "." + label) + ":" + event;
}

void RecordMessage(RecordingComponent& component, const char* message)
{
    // Recorded before the hook runs, so whatever the hook causes is logged after the message that
    // caused it.
    component.Record(message);
    if (component.m_OnMessage)
        component.m_OnMessage(component);
}

void OnLayersChanged(Object* receiver, int, MessageData&)
{
    RecordMessage(*static_cast<RecordingComponent*>(receiver), "OnLayersChanged");
}

void OnDidAddComponent(Object* receiver, int, MessageData& data)
{
    // Calls Record directly, so m_OnMessage does not run for this message. The payload is read as
    // a component, which matches the parameter class given in RegisterHandlers.
    static_cast<RecordingComponent*>(receiver)->Record(std::string("OnDidAddComponent(") +
                                                       data.GetObject<Orvun::Component>()->GetClassName() + ")");
}

void OnApplicationQuit(Object* receiver, int, MessageData&)
{
    RecordMessage(*static_cast<RecordingComponent*>(receiver), "OnApplicationQuit");
}

void OnTransformChanged(Object* receiver, int, MessageData& data)
{
    const Orvun::Component& component = *static_cast<Orvun::Component*>(receiver);
    // The receiver is treated as a plain component and the label is left empty, because
    // TransformListener has none.
    SceneLog().push_back(Describe(component, "", "OnTransformChanged(" + std::to_string(data.GetInt()) + ")"));
}

void ScriptMessage(Object* receiver, int messageID, MessageData&)
{
    const Orvun::Component* component = static_cast<Orvun::Component*>(receiver);
    // One function serves all message IDs, so the name has to come from the registry; the fixed
    // label "script" sets these lines apart from those of the recording classes.
    SceneLog().push_back(Describe(*component, "script", GetMessageRegistry()->GetMessageName(messageID)));
}

bool ScriptHasMethod(Object*, int messageID, MessageData&)
{
    // The list is searched by name on each call, so the answer follows what the test has put into
    // Methods() by then.
    const std::vector<std::string>& methods = ScriptLikeComponent::Methods();
    return std::find(methods.begin(), methods.end(), GetMessageRegistry()->GetMessageName(messageID)) != methods.end();
}
}  // namespace

// RecordingComponent

void RecordingComponent::Record(const std::string& event) const
{
    SceneLog().push_back(Describe(*this, m_Label, event));
}

void RecordingComponent::OnLoaded(int mode)
{
    // The base class goes first, so the hook runs on a component whose base has already handled
    // the load.
    Orvun::Component::OnLoaded(mode);
    Record("OnLoaded(" + std::to_string(mode) + ")");
    if (m_OnLoaded)
        m_OnLoaded(*this);
}

void RecordingComponent::OnDeactivating(int mode)
{
    // Logged before the hook, so a hook that deactivates or destroys something else leaves its
    // lines after this one.
    Record("OnDeactivating(" + std::to_string(mode) + ")");
    if (m_OnDeactivating)
        m_OnDeactivating(*this);
}

void RecordingComponent::OnOwnerDestroying()
{
    Record("OnOwnerDestroying");
}

void RecordingComponent::SupportedMessagesChanged(uint32_t mask)
{
    Record("SupportedMessagesChanged(" + std::to_string(mask) + ")");
}

void RecordingComponent::RegisterClass()
{
    RegisterObjectClass<RecordingComponent, Orvun::Component>(RecordingComponent::GetTypeString());
}

void RecordingComponent::RegisterHandlers()
{
    RegisterMessageCallback(kClassID, kOnLayersChangedMessage, &OnLayersChanged, kMessageNoParameter);
    // The last argument declares the payload type; OnDidAddComponent relies on it being a
    // component when it calls GetObject.
    RegisterMessageCallback(kClassID, kOnDidAddComponentMessage, &OnDidAddComponent, Orvun::Component::kClassID);
    RegisterMessageCallback(kClassID, kOnApplicationQuitMessage, &OnApplicationQuit, kMessageNoParameter);
}

// RecordingBehaviour

void RecordingBehaviour::Record(const std::string& event) const
{
    SceneLog().push_back(Describe(*this, m_Label, event));
}

void RecordingBehaviour::Update()
{
    Record("Update");
    if (m_OnUpdate)
        m_OnUpdate(*this);
}

void RecordingBehaviour::FixedUpdate()
{
    Record("FixedUpdate");
}

void RecordingBehaviour::LateUpdate()
{
    Record("LateUpdate");
}

void RecordingBehaviour::RegisterWithManager()
{
    // Logs the registration state found on entry, before the lists are touched.
    Record(std::string("RegisterWithManager(") + (IsRegistered() ? "registered" : "unregistered") + ")");
    // Each manager gets a node of its own, so the behaviour can sit in all three lists at once.
    // They share m_ExecutionOrder, which a test has to set before the behaviour registers.
    GetBehaviourManager()->AddBehaviour(m_UpdateNode, m_ExecutionOrder);
    GetFixedBehaviourManager()->AddBehaviour(m_FixedUpdateNode, m_ExecutionOrder);
    GetLateBehaviourManager()->AddBehaviour(m_LateUpdateNode, m_ExecutionOrder);
}

void RecordingBehaviour::UnregisterFromManager()
{
    Record(std::string("UnregisterFromManager(") + (IsRegistered() ? "registered" : "unregistered") + ")");
    GetBehaviourManager()->RemoveBehaviour(m_UpdateNode);
    GetFixedBehaviourManager()->RemoveBehaviour(m_FixedUpdateNode);
    GetLateBehaviourManager()->RemoveBehaviour(m_LateUpdateNode);
}

void RecordingBehaviour::RegisterClass()
{
    RegisterObjectClass<RecordingBehaviour, Behaviour>(RecordingBehaviour::GetTypeString());
}

// ScriptLikeComponent

std::vector<std::string>& ScriptLikeComponent::Methods()
{
    // Shared by all instances of the class, so the components of a test all have the same methods;
    // SceneTest::SetUp empties it.
    static std::vector<std::string> s_Methods;
    return s_Methods;
}

void ScriptLikeComponent::RegisterClass()
{
    RegisterObjectClass<ScriptLikeComponent, Orvun::Component>(ScriptLikeComponent::GetTypeString());
}

void ScriptLikeComponent::RegisterHandlers()
{
    // Pairs the handler with the test of whether a method exists, in place of one callback for
    // each message.
    RegisterAllMessagesHandler(kClassID, &ScriptMessage, &ScriptHasMethod);
}

// TransformListener

void TransformListener::RegisterClass()
{
    RegisterObjectClass<TransformListener, Orvun::Component>(TransformListener::GetTypeString());
}

void TransformListener::RegisterHandlers()
{
    RegisterMessageCallback(kClassID, kOnTransformChangedMessage, &OnTransformChanged, kMessageIntParameter);
}

// SceneTest

void SceneTest::SetUp()
{
    ObjectModelTest::SetUp();
    // The log and the method list are statics that outlive a test, so both are emptied before
    // anything can write to them.
    SceneLog().clear();
    ScriptLikeComponent::Methods().clear();
    // The test classes are handed over before RegisterCoreClassTable runs the registry's passes,
    // so those passes include them.
    ClassRegistry::RegisterClassCallbacks(RecordingComponent::kClassID, &RecordingComponent::RegisterClass,
                                          &RecordingComponent::RegisterHandlers, nullptr, nullptr);
    ClassRegistry::RegisterClassCallbacks(RecordingBehaviour::kClassID, &RecordingBehaviour::RegisterClass, nullptr,
                                          nullptr, nullptr);
    ClassRegistry::RegisterClassCallbacks(ScriptLikeComponent::kClassID, &ScriptLikeComponent::RegisterClass,
                                          &ScriptLikeComponent::RegisterHandlers, nullptr, nullptr);
    ClassRegistry::RegisterClassCallbacks(TransformListener::kClassID, &TransformListener::RegisterClass,
                                          &TransformListener::RegisterHandlers, nullptr, nullptr);
    RegisterExtraClasses();
    // The camera's row of the core list only declares it; the stand-in takes its place first.
    RegisterObjectClass<TestCamera, Behaviour>();
    RegisterCoreClassTable();
    InitializeGameManagerTable();
    TagManager::StaticInitialize();
    // The registry has to exist before BuildMessageHandlers, which comes last, once the classes
    // and their initialise callbacks are done.
    InitializeMessageRegistry();
    ClassRegistry::CallInitializeCallbacks();
    BuildMessageHandlers();
}

void SceneTest::TearDown()
{
    // The base fixture deletes the remaining objects first, so the tag and layer tables are still
    // there while objects go away.
    ObjectModelTest::TearDown();
    TagManager::StaticDestroy();
}

Orvun::GameObject* SceneTest::NewGameObject(const char* name, bool activate)
{
    Orvun::GameObject* gameObject = static_cast<Orvun::GameObject*>(
        CreateObjectFromClassId(Orvun::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Defaults come before the name so that the reset cannot undo it. The transform is added
    // before activation, so the object already has one when it becomes active; passing false lets
    // a test add more components first.
    gameObject->ResetDefaults();
    gameObject->SetName(name);
    gameObject->OnLoaded(kLoadModeCreatedByCode);
    AddComponentOfClass(*gameObject, Transform::kClassID);
    if (activate)
        gameObject->Activate();
    return gameObject;
}

Orvun::Component* SceneTest::AddComponentOfClass(Orvun::GameObject& gameObject, int classID)
{
    std::string error;
    Orvun::Component* component = Orvun::ProduceAndAddComponent(gameObject, classID, &error);
    // A refused component fails the test with the reason that was given, and the null pointer is
    // still returned.
    EXPECT_NE(nullptr, component) << error;
    return component;
}

void SceneTest::Parent(Orvun::GameObject& child, Orvun::GameObject& parent)
{
    EXPECT_TRUE(child.GetTransform()->SetParent(parent.GetTransform()));
}

Orvun::GameObject* SceneTest::ReadGameObject(const StoredBytes& bytes)
{
    Orvun::GameObject* gameObject = static_cast<Orvun::GameObject*>(
        CreateObjectFromClassId(Orvun::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The fields come from the bytes alone: unlike NewGameObject, there is no ResetDefaults,
    // OnLoaded or added transform here.
    EXPECT_TRUE(ReadObjectFromMemory(*gameObject, bytes.Array(), kNoTransferOptions));
    return gameObject;
}

// StoredBytes

StoredBytes& StoredBytes::Append(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Copies the value as the host holds it in memory, so numbers come out little-endian on a
    // little-endian host.
    m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
    return *this;
}

StoredBytes& StoredBytes::String(const std::string& text)
{
    // The length counts the text without its padding: "Cube1" stores 4 bytes of length, 5 of text
    // and 3 zeros, 12 in all when started on a multiple of 4.
    Int32(static_cast<int32_t>(text.size()));
    Append(text.data(), text.size());
    return Align();
}

StoredBytes& StoredBytes::Align()
{
    // Padding is counted from the start of the buffer, not of the last value: 6 bytes grow to 8,
    // and 8 stay 8.
    while (m_Bytes.size() % 4)
        m_Bytes.push_back(0);
    return *this;
}

StoredBytes& StoredBytes::GameObject(const std::vector<std::pair<int, int>>& components, uint32_t layer,
                                     const std::string& name, uint16_t tag, bool active)
{
    Int32(static_cast<int32_t>(components.size()));
    // Each entry takes 12 bytes: the class ID, then the reference as two words, the second of them
    // zero.
    for (const auto& entry : components)
        Int32(entry.first).Int32(entry.second).Int32(0);
    Int32(static_cast<int32_t>(layer));
    String(name);
    UInt16(tag);
    // Nothing is aligned after the flag. One component and the name "Cam" make 4 + 12 + 4 + 8 + 2
    // + 1 = 31 bytes, so a caller that appends more must align first if its data needs it.
    return Byte(active ? 1 : 0);
}

dynamic_array<UInt8> StoredBytes::Array() const
{
    dynamic_array<UInt8> array(kMemSerialization);
    for (uint8_t byte : m_Bytes)
        array.push_back(byte);
    return array;
}

std::vector<uint8_t> ToVector(const dynamic_array<UInt8>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
