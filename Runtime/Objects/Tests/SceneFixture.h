#pragma once
// A started object model with scene classes: the core class list, the message registry with the
// test classes' handlers, the behaviour managers, the tag tables and the active lists, plus
// components that record what the scene does to them.

#include <functional>
#include <string>
#include <vector>

#include "ObjectModelFixture.h"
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

// Stands for the camera component, so that main-camera lookups have something to find.
class TestCamera : public Behaviour
{
public:
    static constexpr int kClassID = 20;
    static const char* GetTypeString() { return "Camera"; }

    explicit TestCamera(MemoryLabel label) : Behaviour(label) {}
    int GetClassID() const override { return kClassID; }
};

class SceneTest : public ObjectModelTest
{
protected:
    void SetUp() override;
    void TearDown() override;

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
};
