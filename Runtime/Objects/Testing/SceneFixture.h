#pragma once
// A started object model with scene classes: the core class list, the message registry with the
// test classes' handlers, the behaviour managers, the tag tables and the active lists, plus
// components that record what the scene does to them.

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Objects/Testing/ObjectModelFixture.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"

// What the recording classes saw, in order: "<game object>[.<label>]:<event>[(<argument>)]".
std::vector<std::string>& SceneLog();

// A component that records its life-cycle calls and the messages it handles: "OnLayersChanged",
// "OnDidAddComponent" (with the added component's name) and "OnApplicationQuit".
class RecordingComponent : public Orvun::Component
{
public:
    static constexpr int kClassID = 231;
    static const char* GetTypeString() { return "RecordingComponent"; }

    explicit RecordingComponent(MemoryLabel label) : Orvun::Component(label) {}
    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void OnDeactivating(int mode) override;
    void OnOwnerDestroying() override;
    uint32_t GetSupportedMessageMask() const override { return m_SupportedMask; }
    void SupportedMessagesChanged(uint32_t mask) override;

    void Record(const std::string& event) const;

    static void RegisterClass();
    static void RegisterHandlers();

    std::string m_Label;
    uint32_t m_SupportedMask = 0;
    std::function<void(RecordingComponent&)> m_OnLoaded;
    std::function<void(RecordingComponent&)> m_OnDeactivating;
    // Runs after "OnLayersChanged" or "OnApplicationQuit" was recorded.
    std::function<void(RecordingComponent&)> m_OnMessage;
};

// A behaviour in all three per-frame managers with its own execution order.
class RecordingBehaviour : public Behaviour
{
public:
    static constexpr int kClassID = 232;
    static const char* GetTypeString() { return "RecordingBehaviour"; }

    explicit RecordingBehaviour(MemoryLabel label) : Behaviour(label) {}
    int GetClassID() const override { return kClassID; }
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

    static void RegisterClass();

    std::string m_Label;
    int m_ExecutionOrder = 0;
    std::function<void(RecordingBehaviour&)> m_OnUpdate;
    BehaviourListNode m_UpdateNode{this};
    BehaviourListNode m_FixedUpdateNode{this};
    BehaviourListNode m_LateUpdateNode{this};

private:
    void Record(const std::string& event) const;
};

// A component that takes messages the way script components do: one all-messages handler and a
// test of the methods it has.
class ScriptLikeComponent : public Orvun::Component
{
public:
    static constexpr int kClassID = 233;
    static const char* GetTypeString() { return "ScriptLikeComponent"; }

    explicit ScriptLikeComponent(MemoryLabel label) : Orvun::Component(label) {}
    int GetClassID() const override { return kClassID; }

    static void RegisterClass();
    static void RegisterHandlers();
    // The message names its "script" has methods for.
    static std::vector<std::string>& Methods();
};

// Handles "OnTransformChanged" and records it with the mask: "<game object>:OnTransformChanged(<mask>)".
class TransformListener : public Orvun::Component
{
public:
    static constexpr int kClassID = 234;
    static const char* GetTypeString() { return "TransformListener"; }

    explicit TransformListener(MemoryLabel label) : Orvun::Component(label) {}
    int GetClassID() const override { return kClassID; }

    static void RegisterClass();
    static void RegisterHandlers();
};

// Stands for the camera component, so that main-camera lookups have something to find.
class TestCamera : public Behaviour
{
public:
    static constexpr int kClassID = ClassID::Camera;
    static const char* GetTypeString() { return "Camera"; }

    explicit TestCamera(MemoryLabel label) : Behaviour(label) {}
    int GetClassID() const override { return kClassID; }
};

// Bytes as the binary visitors store them: little-endian values, strings as a 32-bit length and
// the bytes, aligned to 4 from the start.
class StoredBytes
{
public:
    StoredBytes& Int32(int32_t value) { return Append(&value, sizeof(value)); }
    StoredBytes& UInt16(uint16_t value) { return Append(&value, sizeof(value)); }
    StoredBytes& Byte(uint8_t value) { return Append(&value, sizeof(value)); }
    StoredBytes& Float(float value) { return Append(&value, sizeof(value)); }
    StoredBytes& String(const std::string& text);
    StoredBytes& Align();
    // The stored form of a game object: (class ID, reference) entries, then its own fields.
    StoredBytes& GameObject(const std::vector<std::pair<int, int>>& components, uint32_t layer, const std::string& name,
                            uint16_t tag, bool active);

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    dynamic_array<UInt8> Array() const;

private:
    StoredBytes& Append(const void* data, size_t size);
    std::vector<uint8_t> m_Bytes;
};

class SceneTest : public ObjectModelTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs before the core class list is registered, for suites that bring classes of their own.
    virtual void RegisterExtraClasses() {}

    // Created as code creates game objects: reset, named, a transform, activated when asked.
    static Orvun::GameObject* NewGameObject(const char* name, bool activate = true);
    template <class T>
    static T* Add(Orvun::GameObject& gameObject, const char* label = "")
    {
        T* component = static_cast<T*>(AddComponentOfClass(gameObject, T::kClassID));
        component->m_Label = label;
        return component;
    }
    static Orvun::Component* AddComponentOfClass(Orvun::GameObject& gameObject, int classID);
    static void Parent(Orvun::GameObject& child, Orvun::GameObject& parent);
    // A game object read from its stored form (no file conversion), not yet checked or awakened.
    static Orvun::GameObject* ReadGameObject(const StoredBytes& bytes);
};

std::vector<uint8_t> ToVector(const dynamic_array<UInt8>& bytes);
