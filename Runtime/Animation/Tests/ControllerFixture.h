#pragma once
// Controllers and clips made in code: a controller constant of states that each play one clip per
// motion set, clips of animated and constant curves with their bindings, and a user that records
// what its controller tells it.

#include <functional>
#include <string>
#include <vector>

#include "AnimationClipFixture.h"
#include "Runtime/Animation/Animator/ControllerBindingSet.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Memory/KelvaraAllocator.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Player/UserList.h"

class RuntimeAnimatorController;

GenericBinding TransformBinding(uint32_t path, uint32_t attribute);
GenericBinding Position(uint32_t path);
GenericBinding Rotation(uint32_t path);
GenericBinding Property(uint16_t classID, uint32_t attribute, uint32_t path = 0, uint8_t customType = 0);

constexpr uint32_t kSpeed = 0x5EED;

// Links into a controller's users as an animator does and records the messages it hears.
class ControllerUser : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = 97;  // free in the engine's table
    static const char* GetTypeString() { return "ControllerUser"; }

    explicit ControllerUser(MemoryLabel label) : NamedObject(label), m_Users(this) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void RegisterHandlers();

    UserList m_Users;
    std::vector<std::string> m_Messages;
    // Run while a message is heard, before it is recorded.
    std::function<void()> m_OnMessage;
};

class ControllerTest : public AnimationClipTest
{
protected:
    void RegisterTestClasses() override;
    void TearDown() override;

    // In the allocator given, or the suite's.
    kelvara::ControllerConstant* Controller(uint32_t states, uint32_t motionSets = 1,
                                            kelvara::memory::Allocator* allocator = nullptr);
    // A clip of animated (dense) curves followed by constant curves with these values.
    AnimationClip* Clip(const std::vector<GenericBinding>& bindings, uint32_t animated,
                        const std::vector<float>& constants = {}, const char* name = "Walk");
    const ControllerBindingSet& Build(const kelvara::ControllerConstant* constant, const AnimationClipVector& clips);
    const kelvara::AnimationSet::Clip& Slot(uint32_t layer, uint32_t slot) const;
    std::vector<uint32_t> ValueIDs(uint32_t type) const;
    ControllerUser* NewUser(RuntimeAnimatorController& controller);

    kelvara::memory::ChainedAllocator m_Constants{4096};
    kelvara::memory::KelvaraAllocator m_SetAllocator{kMemAnimation};
    ControllerBindingSet* m_Set = nullptr;
};

typedef ControllerTest ControllerBindingSetTest;
