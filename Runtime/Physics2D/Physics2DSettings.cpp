/*
 * Keeps the 2D physics settings in their valid ranges and passes gravity on to the live world.
 * Loading fills the fields directly, after which OnLoaded sends the gravity through SetGravity,
 * the one place here that writes it to the world. The layer matrix is held at 32 words, one for
 * each layer, by the constructor, the reset and the read path alike.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/LayerCollisionMatrix.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

namespace
{
// A matrix word with every bit set: its layer collides with all 32.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
const Vector2f kDefaultGravity(0.0f, -9.81f);

// Keeps a bad layer number from reaching the matrix as an index; logs the error itself, so callers
// simply return.
bool CheckLayers(int layer1, int layer2)
{
    if (layer1 >= 0 && layer1 < Physics2DSettings::kLayerCount && layer2 >= 0 &&
        layer2 < Physics2DSettings::kLayerCount)
        return true;
    ErrorString(FormatString("layer numbers must be between 0 and %d", Physics2DSettings::kLayerCount));
    return false;
}
}  // namespace

Physics2DSettings::Physics2DSettings(MemoryLabel label)
    : Super(label), m_Gravity(kDefaultGravity), m_LayerCollisionMatrix(kLayerCount, kAllLayers)
{
}

void Physics2DSettings::InitializeClass() { InitializePhysics2D(); }

void Physics2DSettings::CleanupClass() { CleanupPhysics2D(); }

// Sets the gravity field without telling the world. Matrix words already present keep their
// values, since the resize only appends or drops words.
void Physics2DSettings::ResetDefaults()
{
    Super::ResetDefaults();
    m_Gravity = kDefaultGravity;
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    BringMatrixToLayerCount();
}

// Loaded counts arrive without passing the setters, so the same lower limit of 1 is applied here.
void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_VelocityIterations = std::max(m_VelocityIterations, 1);
    m_PositionIterations = std::max(m_PositionIterations, 1);
}

// The loaded gravity is so far only in the field; the setter carries it into the world and wakes
// the bodies.
void Physics2DSettings::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    SetGravity(m_Gravity);
}

// From 30 words, two are appended that collide with everything; from 40, the last eight are
// dropped.
void Physics2DSettings::BringMatrixToLayerCount() { m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers); }

// One template serves reading and writing, so a changed name or order applies to both directions;
// the length repair runs on reading alone.
template <class TransferFunction>
void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity", kMetaFlagVectorValueType);
    TRANSFER(m_DefaultMaterial);
    TRANSFER(m_VelocityIterations);
    TRANSFER(m_PositionIterations);
    TRANSFER(m_RaycastsHitTriggers);
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kMetaFlagHidden);
    // Every reader indexes words 0..31: a stored matrix of another length gets them.
    if (transfer.IsReading() && m_LayerCollisionMatrix.size() != static_cast<size_t>(kLayerCount))
    {
        WarningString(FormatString("The 2D layer collision matrix holds %d words instead of 32; missing words "
                                   "collide with every layer and extra words are dropped",
                                   static_cast<int>(m_LayerCollisionMatrix.size())));
        BringMatrixToLayerCount();
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Physics2DSettings)

void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y))
    {
        ErrorStringObject(FormatString("The 2D gravity (%g, %g) is not finite; gravity stays (%g, %g).", gravity.x,
                                       gravity.y, m_Gravity.x, m_Gravity.y),
                          GetInstanceID());
        return;
    }
    m_Gravity = gravity;
    // Without a world the value stays in the field only.
    b2World* world = GetPhysics2DWorld();
    if (!world)
        return;
    world->SetGravity(b2Vec2(gravity.x, gravity.y));
    if (gravity == Vector2f())
        return;
    // Box2D does not wake bodies when gravity changes, and a sleeping body is not moved by the
    // step, so it would hang where it rests. Static and kinematic bodies, and those with a gravity
    // scale of 0, do not respond to gravity and are left asleep.
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f && !body->IsAwake())
            body->SetAwake(true);
}

void Physics2DSettings::SetVelocityIterations(int iterations)
{
    // Anything below 1 is stored as 1, so 0 and -5 both give one iteration.
    if (iterations != m_VelocityIterations)
        m_VelocityIterations = std::max(iterations, 1);
}

void Physics2DSettings::SetPositionIterations(int iterations)
{
    if (iterations != m_PositionIterations)
        m_PositionIterations = std::max(iterations, 1);
}

void Physics2DSettings::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (!CheckLayers(layer1, layer2))
        return;
    // The matrix records which layers collide, the opposite of ignoring, so the flag is inverted
    // here and again in the getter.
    SetLayersCollide(m_LayerCollisionMatrix, layer1, layer2, !ignore);
}

bool Physics2DSettings::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (!CheckLayers(layer1, layer2))
        return false;
    return !LayersCollide(m_LayerCollisionMatrix, layer1, layer2);
}

// Dereferences the slot unchecked, so the manager must already exist. Code that may run without it
// uses the pointer form below and tests for null, as the query filter does.
Physics2DSettings& GetPhysics2DSettings()
{
    return static_cast<Physics2DSettings&>(*GetGameManager(kPhysics2DSettingsSlot));
}

Physics2DSettings* GetPhysics2DSettingsIfExists()
{
    return static_cast<Physics2DSettings*>(GetGameManagerIfExists(kPhysics2DSettingsSlot));
}
