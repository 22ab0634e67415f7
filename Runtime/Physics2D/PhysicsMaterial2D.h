#pragma once
// The asset that gives 2D colliders their surface: friction and bounciness. Read only when a
// collider builds its shapes, so a change reaches existing shapes at their next rebuild.

#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

class PhysicsMaterial2D : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = ClassID::PhysicsMaterial2D;
    static constexpr float kDefaultFriction = 0.4f;
    static constexpr float kMaximumFriction = 100000.0f;

    explicit PhysicsMaterial2D(MemoryLabel label) : Super(label) {}

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    void CheckConsistency() override;
    DECLARE_OBJECT_SERIALIZE(PhysicsMaterial2D)

    float GetFriction() const { return m_Friction; }
    // 0..100000; a NaN takes the default.
    void SetFriction(float friction);
    float GetBounciness() const { return m_Bounciness; }
    // 0..1; a NaN takes the default.
    void SetBounciness(float bounciness);

private:
    float m_Friction = kDefaultFriction;
    float m_Bounciness = 0.0f;
};

struct SurfaceValues
{
    float friction = PhysicsMaterial2D::kDefaultFriction;
    float restitution = 0.0f;
};
// A shape's friction and restitution: the collider's material, else the settings' default
// material, else 0.4 and 0. A reference to an object of another class counts as none.
SurfaceValues GetSurfaceValues(const PPtr<PhysicsMaterial2D>& colliderMaterial);
