#pragma once
// What an Animator plays: a controller's constant, the binding set built for it, its clips in slot
// order and the names behind its IDs. Animators and override controllers link into its users and
// hear "OnDidModifyAnimatorController" when it or one of its clips changes, or when it goes.

#include <cstdint>
#include <string>

#include "Runtime/Animation/Animator/ControllerBindingSet.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Player/UserList.h"

class MessageIdentifier;

class RuntimeAnimatorController : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = ClassID::RuntimeAnimatorController;
    static constexpr ClassKind kClassKind = kAbstractClass;

    explicit RuntimeAnimatorController(MemoryLabel label);
    ~RuntimeAnimatorController() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(RuntimeAnimatorController)

    virtual const kelvara::ControllerConstant* GetControllerConstant() const = 0;
    virtual const ControllerBindingSet* GetBindingSet() = 0;
    // After any overrides.
    virtual AnimationClipVector GetAnimationClips() const = 0;
    // Empty for an ID the table does not hold.
    virtual std::string StringFromID(uint32_t id) const = 0;
    // Links this controller to every clip of GetDependentClips, so their changes reach it.
    virtual void RegisterClipDependencies();
    virtual AnimationClipVector GetDependentClips() const = 0;

    // Last user first.
    void NotifyControllerUsers(const MessageIdentifier& message);
    void AddUser(UserList& user) { UserList::AddUser(m_Users, user); }
    UserList& GetUsers() { return m_Users; }

protected:
    // Tells the users the controller goes, then unlinks everything; derived classes call it before
    // they release what their users read.
    void ReleaseUsers();

    UserList m_Users;
    UserList m_ClipDependencies;
};
