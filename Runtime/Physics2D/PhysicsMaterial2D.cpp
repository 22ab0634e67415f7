/*
 * Keeps a surface's friction and bounciness in range and picks the pair of values for a shape.
 * Transfer stores whatever the stream holds, and CheckConsistency passes those raw fields through
 * the clamping setters. GetSurfaceValues reads a material through its getters, so what it returns
 * is as good as the last clamp.
 */
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DValues.h"

void PhysicsMaterial2D::ResetDefaults()
{
    Super::ResetDefaults();
    m_Friction = kDefaultFriction;
    m_Bounciness = 0.0f;
}

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Each field goes back in through its own setter: a stored friction of -2 becomes 0, and a
    // stored bounciness of 1.5 becomes 1.
    SetFriction(m_Friction);
    SetBounciness(m_Bounciness);
}

template <class TransferFunction>
void PhysicsMaterial2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Friction, "friction", kMetaFlagScriptField);
    transfer.Transfer(m_Bounciness, "bounciness", kMetaFlagScriptField);
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsMaterial2D)

void PhysicsMaterial2D::SetFriction(float friction)
{
    m_Friction = ClampOrDefault(friction, 0.0f, kMaximumFriction, kDefaultFriction);
}

void PhysicsMaterial2D::SetBounciness(float bounciness)
{
    m_Bounciness = ClampOrDefault(bounciness, 0.0f, 1.0f, 0.0f);
}

SurfaceValues GetSurfaceValues(const PPtr<PhysicsMaterial2D>& colliderMaterial)
{
    const PhysicsMaterial2D* material = colliderMaterial.Get();
    if (!material)
        if (const Physics2DSettings* settings = GetPhysics2DSettingsIfExists())
            material = settings->GetDefaultMaterial().Get();
    // Starts at the built-in pair, which stands when neither reference yields a material.
    SurfaceValues values;
    if (material)
    {
        values.friction = material->GetFriction();
        values.restitution = material->GetBounciness();
    }
    return values;
}
