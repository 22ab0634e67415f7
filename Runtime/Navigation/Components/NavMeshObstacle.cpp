/*
 * Makes a game object an obstacle to agents in one of two ways, chosen by m_Carve: as a moving
 * obstacle in the crowd, or as an entry of the carver that cuts a hole in the mesh.
 * UpdateCarveRegistration switches between the two, and a handle or index of -1 means the obstacle
 * has no place there. Transform changes go straight to the crowd but reach the carver only as
 * flags, which its next update reads and MarkCarved clears. Handles are given back through the
 * manager, so they must be released while its crowd exists.
 */
#include "Runtime/Navigation/Components/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Navigation/Components/NavMeshCarving.h"
#include "Runtime/Navigation/Components/NavMeshManager.h"
#include "Runtime/Navigation/Core/NavCrowd.h"
#include "Runtime/Navigation/Core/NavGeometry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Renderer.h"

namespace
{
constexpr float kMinimumSize = 1e-5f;

// Null for a receiver of another class, which the callbacks then ignore.
NavMeshObstacle* AsObstacle(Object* receiver) { return dynamic_cast<NavMeshObstacle*>(receiver); }

void OnObstacleTransformChanged(Object* receiver, int, MessageData& data)
{
    if (NavMeshObstacle* obstacle = AsObstacle(receiver))
        obstacle->OnTransformChanged(data.GetInt());
}

void OnObstacleVelocityChange(Object* receiver, int, MessageData& data)
{
    if (NavMeshObstacle* obstacle = AsObstacle(receiver))
        obstacle->SetVelocity(*data.GetObject<Vector3f>());
}

NavCrowd* ManagerCrowd()
{
    NavMeshManager* manager = GetNavMeshManager();
    return manager ? manager->GetCrowd() : nullptr;
}
}  // namespace

NavMeshObstacle::NavMeshObstacle(MemoryLabel label) : Super(label) {}

NavMeshObstacle::~NavMeshObstacle()
{
    // Repeats the steps of UnregisterFromManager; if that has already run, the handle and both
    // indices are -1 and nothing happens twice.
    ReleaseCrowdObstacle();
    if (NavMeshManager* manager = GetNavMeshManager())
    {
        manager->UnregisterObstacle(m_ManagerIndex);
        if (m_CarvingIndex != -1 && manager->GetCarving())
            manager->GetCarving()->RemoveObstacle(m_CarvingIndex);
    }
}

void NavMeshObstacle::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChangedMessage, &OnObstacleTransformChanged, kMessageIntParameter);
    RegisterMessageCallback(kClassID, kOnDidVelocityChangeMessage, &OnObstacleVelocityChange,
                            kMessageVelocityChangeParameter);
}

void NavMeshObstacle::ResetDefaults()
{
    Super::ResetDefaults();
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_MoveThreshold = 0.0f;
    m_Carve = 0;
}

void NavMeshObstacle::Reset()
{
    Super::Reset();
    AABB bounds;
    Orvun::GameObject* gameObject = GetGameObject();
    if (gameObject && CalculateLocalAABB(*gameObject, bounds))
    {
        const Vector3f& c = bounds.m_Center;
        const Vector3f& e = bounds.m_Extent;
        // The setters are used instead of the fields so that the minimum size holds and a crowd
        // obstacle is updated at once.
        SetRadius(std::max(c.x + e.x, c.z + e.z));
        SetHeight(2.0f * (c.y + e.y));
        return;
    }
    SetRadius(0.5f);
    SetHeight(2.0f);
}

void NavMeshObstacle::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = std::max(m_Radius, kMinimumSize);
    m_Height = std::max(m_Height, kMinimumSize);
    // The carver squares the threshold, so a stored -0.5 would act like 0.5; here it becomes 0.
    m_MoveThreshold = std::max(m_MoveThreshold, 0.0f);
}

template <class TransferFunction>
void NavMeshObstacle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Radius);
    TRANSFER(m_Height);
    TRANSFER(m_MoveThreshold);
    transfer.Transfer(m_Carve, "m_Carve", kMetaFlagBoolean);
    // Pads after the single byte of m_Carve so that what follows in the stream starts aligned.
    transfer.Align();
    // The crowd obstacle, the carve entry and the velocity belong to the run.
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshObstacle)

Transform* NavMeshObstacle::GetOwnTransform() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject ? gameObject->GetTransform() : nullptr;
}

float NavMeshObstacle::GetScaledRadius() const
{
    Transform* transform = GetOwnTransform();
    const Vector3f scale = transform ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    // The crowd takes one radius for all directions, so the larger horizontal scale wins, whatever
    // its sign: radius 0.5 with scale (2, 1, -3) gives 1.5.
    return m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
}

float NavMeshObstacle::GetScaledHeight() const
{
    Transform* transform = GetOwnTransform();
    const Vector3f scale = transform ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    return m_Height * std::fabs(scale.y);
}

void NavMeshObstacle::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // The load may have changed m_Carve, so a registered obstacle may have to change sides between
    // crowd and carver.
    if (m_ManagerIndex != -1)
        UpdateCarveRegistration();
    RefreshCrowdObstacle();
}

void NavMeshObstacle::RegisterWithManager()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->RegisterObstacle(*this, m_ManagerIndex);
    // Does nothing for a carving obstacle, which gets its carver entry from the next call instead.
    AddToCrowd();
    UpdateCarveRegistration();
}

void NavMeshObstacle::UnregisterFromManager()
{
    ReleaseCrowdObstacle();
    NavMeshManager* manager = GetNavMeshManager();
    if (!manager)
        return;
    manager->UnregisterObstacle(m_ManagerIndex);
    // The carver sets m_CarvingIndex to -1 through the reference and queues the box for restoring,
    // so the hole closes on a later update.
    if (m_CarvingIndex != -1 && manager->GetCarving())
        manager->GetCarving()->RemoveObstacle(m_CarvingIndex);
}

void NavMeshObstacle::AddToCrowd()
{
    NavCrowd* crowd = ManagerCrowd();
    // Only in play, with a crowd bound to a mesh, and never while carving, so that an obstacle is
    // not both a hole and a crowd obstacle. The handle test keeps a repeated call from taking a
    // second place.
    if (!IsWorldPlaying() || !crowd || !crowd->GetQuery() || m_CrowdHandle != -1 || m_Carve)
        return;
    int handle = -1;
    // On failure the handle stays -1 and the obstacle goes without a place until something calls
    // AddToCrowd again, such as the next mesh binding.
    if (!crowd->AddObstacle(handle))
        return;
    m_CrowdHandle = handle;
    RefreshCrowdObstacle();
    // Hands over a velocity that was set before the obstacle had a place. The crowd gets a pointer
    // to x and reads on from there, so x, y and z must lie next to each other.
    crowd->SetObstacleVelocity(m_CrowdHandle, &m_Velocity.x);
}

void NavMeshObstacle::RefreshCrowdObstacle()
{
    NavCrowd* crowd = ManagerCrowd();
    Transform* transform = GetOwnTransform();
    if (m_CrowdHandle == -1 || !crowd || !transform)
        return;
    const Vector3f position = transform->GetPosition();
    crowd->SetObstaclePosition(m_CrowdHandle, &position.x);
    // The crowd knows nothing of the transform's scale, so it gets sizes already scaled.
    crowd->SetObstacleShape(m_CrowdHandle, GetScaledRadius(), GetScaledHeight());
}

void NavMeshObstacle::ReleaseCrowdObstacle()
{
    if (m_CrowdHandle != -1)
        if (NavCrowd* crowd = ManagerCrowd())
            crowd->RemoveObstacle(m_CrowdHandle);
    // Cleared even when the crowd is gone, because a handle means nothing to a crowd made later
    // and would block AddToCrowd.
    m_CrowdHandle = -1;
}

void NavMeshObstacle::OnMeshBound()
{
    // An obstacle that registered before the manager's first binding has no carve entry yet.
    UpdateCarveRegistration();
    // Needed for obstacles that do not carve: they lost their handle if the former crowd was
    // destroyed. One that carves or still has a handle is turned away.
    AddToCrowd();
}

void NavMeshObstacle::UpdateCarveRegistration()
{
    NavMeshManager* manager = GetNavMeshManager();
    NavMeshCarving* carving = manager ? manager->GetCarving() : nullptr;
    if (m_Carve && m_CarvingIndex == -1 && carving)
    {
        m_CarvingIndex = carving->AddObstacle(*this);
        // The entry now stands for the obstacle, so its place in the crowd is given up.
        ReleaseCrowdObstacle();
    }
    else if (!m_Carve && m_CarvingIndex != -1 && carving)
    {
        carving->RemoveObstacle(m_CarvingIndex);
        // Works only because m_Carve is already false here; SetCarving changes it before calling.
        AddToCrowd();
    }
    // Set in every case, also when the registration stays the same, so that a newly bound mesh or
    // freshly loaded values lead to a carve even if the obstacle has not moved.
    m_CarveFlags |= kForceCarve;
}

void NavMeshObstacle::SetCarving(bool carve)
{
    if (carve == GetCarving())
        return;
    m_Carve = carve;
    UpdateCarveRegistration();
}

void NavMeshObstacle::SetRadius(float radius)
{
    m_Radius = std::max(radius, kMinimumSize);
    RefreshCrowdObstacle();
}

void NavMeshObstacle::SetHeight(float height)
{
    m_Height = std::max(height, kMinimumSize);
    RefreshCrowdObstacle();
}

void NavMeshObstacle::SetVelocity(const Vector3f& velocity)
{
    // A value that is not finite would spread through the crowd's arithmetic, so the last good
    // velocity stays in use.
    if (!NavIsFinite(&velocity.x))
    {
        ErrorStringObject(FormatString("\"SetVelocity\" was given a velocity (%g, %g, %g) that is not finite; the "
                                       "obstacle keeps (%g, %g, %g).",
                                       velocity.x, velocity.y, velocity.z, m_Velocity.x, m_Velocity.y, m_Velocity.z),
                          GetInstanceID());
        return;
    }
    // Stored even without a place in the crowd; AddToCrowd passes it on later.
    m_Velocity = velocity;
    if (m_CrowdHandle != -1)
        if (NavCrowd* crowd = ManagerCrowd())
            crowd->SetObstacleVelocity(m_CrowdHandle, &m_Velocity.x);
}

void NavMeshObstacle::OnTransformChanged(int mask)
{
    // A turn changes the hole without changing the position, so it skips the distance test.
    // Assigning drops kMoved without loss, as the carver accepts kForceCarve alone. The other
    // branch adds its flag and so keeps a forced carve that is still waiting.
    if (mask & kRotationChanged)
        m_CarveFlags = kForceCarve;
    else
        m_CarveFlags |= kMoved;
    NavCrowd* crowd = ManagerCrowd();
    Transform* transform = GetOwnTransform();
    if (m_CrowdHandle == -1 || !crowd || !transform)
        return;
    // Only what changed is sent. Rotation is left out because the crowd's obstacle has just a
    // radius and a height.
    if (mask & kPositionChanged)
    {
        const Vector3f position = transform->GetPosition();
        crowd->SetObstaclePosition(m_CrowdHandle, &position.x);
    }
    if (mask & kScaleChanged)
        crowd->SetObstacleShape(m_CrowdHandle, GetScaledRadius(), GetScaledHeight());
}

CarveShape NavMeshObstacle::BuildCarveShape() const
{
    CarveShape shape;
    Transform* transform = GetOwnTransform();
    // The matrix already contains the object's scale, so the half sizes below stay in local units;
    // GetScaledRadius here would apply the scale twice.
    shape.matrix = transform ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    AABB bounds;
    Orvun::GameObject* gameObject = GetGameObject();
    if (gameObject && CalculateLocalAABB(*gameObject, bounds))
        shape.halfSize = bounds.m_Extent;
    else
        shape.halfSize = Vector3f(m_Radius, m_Height, m_Radius);
    return shape;
}

Vector3f NavMeshObstacle::GetCarvePosition() const
{
    Transform* transform = GetOwnTransform();
    return transform ? transform->GetPosition() : Vector3f();
}

void NavMeshObstacle::MarkCarved(const Vector3f& position)
{
    // This position is the new origin for the move threshold. Both flags are cleared together, so
    // the obstacle is passed over until its transform or registration changes again.
    m_LastCarvedPosition = position;
    m_CarveFlags = 0;
}
