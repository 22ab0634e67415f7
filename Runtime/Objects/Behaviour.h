#pragma once
// A component that can be switched on and off. While it is enabled and its game object is active
// in the hierarchy it is registered with the behaviour managers that its subclass joins, and the
// player loop calls its Update, FixedUpdate or LateUpdate through them.

#include <cstdint>

#include "Runtime/Objects/Component.h"

class Behaviour : public Orvun::Component
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = ClassID::Behaviour;

    explicit Behaviour(MemoryLabel label);

    int GetClassID() const override { return kClassID; }
    // Registers or unregisters to match the enabled flag and the game object's active state.
    void OnLoaded(int mode) override;
    void OnDeactivating(int mode) override;
    DECLARE_OBJECT_SERIALIZE(Behaviour)

    // Called by the managers a subclass joined.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    // Nothing when the value is the current one; otherwise stores it and registers or unregisters.
    virtual void SetEnabled(bool enabled);
    // A subclass adds its manager links here and removes them in UnregisterFromManager; many
    // behaviours derive only for the enabled switch and join no manager.
    virtual void RegisterWithManager() {}
    virtual void UnregisterFromManager() {}

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsRegistered() const { return m_Registered; }
    // Registered exactly while enabled and active; the flag changes before the virtual call.
    void SyncRegistration(bool active);


private:
    UInt8 m_Enabled;
    // Not stored.
    bool m_Registered;
};
