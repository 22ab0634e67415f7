/*
 * Joins a scene object's transform to one agent of the crowd simulation. Placing the agent hands
 * the crowd a foot point and a set of parameters and gets back a handle; the calls that steer or
 * query the agent go through that handle, and a missing agent means a quiet default or a logged
 * error. Destinations are projected onto the mesh and remembered, so UpdateState can search again
 * when the path fails. UpdateTransform copies the simulated position and heading to the transform,
 * while OnTransformChanged carries outside edits the other way, and the two must not answer each
 * other.
 */
#include "Runtime/Navigation/Components/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Navigation/Components/NavMesh.h"
#include "Runtime/Navigation/Components/NavMeshLayers.h"
#include "Runtime/Navigation/Components/NavMeshManager.h"
#include "Runtime/Navigation/Components/NavMeshSettings.h"
#include "Runtime/Navigation/Components/OffMeshLink.h"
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
// Floor for radius and height, applied both to the stored values and again after scaling, so a
// zero scale still gives the crowd a positive size.
constexpr float kMinimumSize = 1e-5f;
// Turns an infinite speed into a finite one before it reaches the crowd.
constexpr float kMaximumSpeed = 1e15f;

void OnAgentTransformChanged(Object* receiver, int, MessageData& data)
{
    // A receiver of another type gives null here and the message is dropped.
    if (NavMeshAgent* agent = dynamic_cast<NavMeshAgent*>(receiver))
        agent->OnTransformChanged(data.GetInt());
}

// Reads three consecutive floats, the form in which the crowd keeps its points and velocities.
Vector3f ToVector(const float* v) { return Vector3f(v[0], v[1], v[2]); }

// NaN fails the comparison too, so it comes out as 0.
float AtLeastZero(float value) { return value > 0.0f ? value : 0.0f; }
}  // namespace

// Both destinations stay infinite until AddToCrowd places the agent or a destination is set, and
// GetDestination returns that infinity meanwhile.
NavMeshAgent::NavMeshAgent(MemoryLabel label)
    : Super(label), m_PathfindingDestination(Vector3f::infinity), m_RequestedDestination(Vector3f::infinity)
{
    ResetDefaults();
}

NavMeshAgent::~NavMeshAgent()
{
    // Leaves the crowd before the manager entry goes. After UnregisterFromManager the handle is
    // already -1, so this does nothing the second time.
    RemoveFromCrowd();
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->UnregisterAgent(m_ManagerIndex);
}

void NavMeshAgent::InitializeClass()
{
    // UpdateTransform switches this same class and message pair off and on again around its own
    // notification.
    RegisterMessageCallback(kClassID, kOnTransformChangedMessage, &OnAgentTransformChanged, kMessageIntParameter);
}

void NavMeshAgent::ResetDefaults()
{
    Super::ResetDefaults();
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_Speed = 3.5f;
    m_AngularSpeed = 120.0f;
    // Infinity marks the yaw as unknown; UpdateTransform then reads it from the transform before
    // turning.
    m_CachedYaw = kInfinity;
    m_Acceleration = 8.0f;
    m_StoppingDistance = 0.0f;
    m_ObstacleAvoidanceType = 4;
    m_WalkableMask = 0xFFFFFFFFu;
    m_AvoidancePriority = 50;
    m_AutoTraverseOffMeshLink = m_AutoBraking = m_AutoRepath = 1;
    // Turns position and rotation updates on and clears the stopped-updates flag; the remaining
    // run-time flags keep their values.
    m_StateFlags = static_cast<UInt8>((m_StateFlags & ~(kUpdatePosition | kUpdateRotation | kStoppedUpdates)) |
                                      kUpdatePosition | kUpdateRotation);
}

// Fits the agent to the object's local bounds when there are some, otherwise falls back to the
// default size. Speeds, mask and flags are not derived from the bounds.
void NavMeshAgent::Reset()
{
    Super::Reset();
    AABB bounds;
    Orvun::GameObject* gameObject = GetGameObject();
    if (gameObject && CalculateLocalAABB(*gameObject, bounds))
    {
        const Vector3f& c = bounds.m_Center;
        const Vector3f& e = bounds.m_Extent;
        // A box centred on the pivot with extents (0.5, 1, 0.5) gives radius 0.5, height 2 and
        // base offset 1, which puts the foot point one unit below the pivot.
        m_Radius = std::max(std::max(e.x + c.x, e.z + c.z), kMinimumSize);
        m_Height = std::max(2.0f * (e.y + c.y), kMinimumSize);
        m_BaseOffset = e.y + c.y;
        return;
    }
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
}

// Brings the stored values into the ranges the crowd parameters rely on. UpdateCrowdParameters
// runs it first, so a setter may store a raw value and leave the clamping to this.
void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    // The range 0 to 99 keeps the rank computed in GetCrowdParameters, 99 minus this, within 0 to
    // 99 as well.
    m_AvoidancePriority = std::min(std::max(m_AvoidancePriority, 0), 99);
    m_Speed = std::min(AtLeastZero(m_Speed), kMaximumSpeed);
    m_StoppingDistance = AtLeastZero(m_StoppingDistance);
    m_Acceleration = AtLeastZero(m_Acceleration);
    m_AngularSpeed = AtLeastZero(m_AngularSpeed);
    m_Height = std::max(m_Height, kMinimumSize);
    m_Radius = std::max(m_Radius, kMinimumSize);
    // It indexes the crowd's five avoidance sets.
    m_ObstacleAvoidanceType = std::min(std::max(m_ObstacleAvoidanceType, 0), kAvoidanceTypeCount - 1);
}

// The order and names of these fields are the stored layout, so moving or renaming one affects
// data already saved.
template <class TransferFunction>
void NavMeshAgent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Radius);
    TRANSFER(m_Speed);
    TRANSFER(m_Acceleration);
    transfer.Transfer(m_AvoidancePriority, "avoidancePriority");
    TRANSFER(m_AngularSpeed);
    TRANSFER(m_StoppingDistance);
    transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink", kMetaFlagBoolean);
    transfer.Transfer(m_AutoBraking, "m_AutoBraking", kMetaFlagBoolean);
    transfer.Transfer(m_AutoRepath, "m_AutoRepath", kMetaFlagBoolean);
    // Pads after the three flags so that the floats that follow start on an aligned offset.
    transfer.Align();
    TRANSFER(m_Height);
    TRANSFER(m_BaseOffset);
    TRANSFER(m_WalkableMask);
    TRANSFER(m_ObstacleAvoidanceType);
    // The crowd handle, destinations and state flags belong to the run.
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)

void NavMeshAgent::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Clamps the loaded values even when the agent is not in the crowd yet, since the consistency
    // check comes before the crowd test.
    UpdateCrowdParameters();
}

// Registration does not depend on placement: when AddToCrowd finds no mesh nearby the agent stays
// registered without a crowd handle, and ReplaceOnNavMesh can place it later.
void NavMeshAgent::RegisterWithManager()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->RegisterAgent(*this, m_ManagerIndex);
    AddToCrowd();
}

void NavMeshAgent::UnregisterFromManager()
{
    RemoveFromCrowd();
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->UnregisterAgent(m_ManagerIndex);
}

Transform* NavMeshAgent::GetOwnTransform() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject ? gameObject->GetTransform() : nullptr;
}

NavCrowd* NavMeshAgent::Crowd() const
{
    NavMeshManager* manager = GetNavMeshManager();
    return manager ? manager->GetCrowd() : nullptr;
}

// The common test for "placed on the mesh". It is null without a handle or without a crowd, and
// the pointer is looked up afresh on each call instead of being stored.
const NavCrowdAgent* NavMeshAgent::CrowdAgent() const
{
    NavCrowd* crowd = IsInCrowd() ? Crowd() : nullptr;
    return crowd ? crowd->GetAgent(m_CrowdHandle) : nullptr;
}

// For operations that make no sense without a crowd agent: logs an error naming the operation.
// Getters with a sensible fallback test CrowdAgent() directly and stay quiet.
bool NavMeshAgent::CheckInCrowd(const char* operation) const
{
    if (CrowdAgent())
        return true;
    ErrorStringObject(FormatString("\"%s\" can only be called on an active agent that has been placed on a NavMesh.",
                                   operation),
                      GetInstanceID());
    return false;
}

// Keeps NaN and infinity out of the simulation. Callers test before changing anything, which is
// what makes the message's last words true.
bool NavMeshAgent::CheckFinite(const char* operation, const char* what, const Vector3f& value) const
{
    if (NavIsFinite(&value.x))
        return true;
    ErrorStringObject(FormatString("\"%s\" was given %s (%g, %g, %g) that is not finite; the agent stays as it was.",
                                   operation, what, value.x, value.y, value.z),
                      GetInstanceID());
    return false;
}

// The crowd works with the point on the ground, the transform with its pivot. For an unrotated,
// unscaled transform at height 5 with base offset 1, the foot is at height 4.
Vector3f NavMeshAgent::FootPoint() const
{
    Transform* transform = GetOwnTransform();
    return transform ? transform->TransformPoint(Vector3f(0.0f, -m_BaseOffset, 0.0f)) : Vector3f();
}

// Translates the component's settings into the crowd's terms, with the transform's world scale
// applied. Expects values already clamped by CheckConsistency.
NavCrowdAgentParams NavMeshAgent::GetCrowdParameters() const
{
    Transform* transform = GetOwnTransform();
    const Vector3f scale = transform ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    NavCrowdAgentParams params;
    // The wider horizontal axis decides, and the absolute value handles mirrored objects: radius
    // 0.5 under scale (2, 1, -3) becomes 1.5.
    params.radius = std::max(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z)), kMinimumSize);
    params.height = std::max(m_Height * std::fabs(scale.y), kMinimumSize);
    params.maxAcceleration = m_Acceleration;
    params.maxSpeed = m_Speed;
    // The rank runs opposite to the priority: priority 0 gives rank 99, priority 50 gives 49 and
    // priority 99 gives 0.
    params.avoidanceRank = 99 - m_AvoidancePriority;
    // Avoidance type 0 clears the avoidance flag, so it acts as "off" and not merely as the first
    // quality set.
    params.updateFlags = static_cast<uint8_t>((m_ObstacleAvoidanceType != 0 ? kNavCrowdObstacleAvoidance : 0) |
                                              (m_AutoTraverseOffMeshLink ? kNavCrowdAutoTraverseOffMesh : 0) |
                                              (m_AutoBraking ? kNavCrowdAutoBraking : 0));
    params.avoidanceType = static_cast<uint8_t>(m_ObstacleAvoidanceType);
    params.walkableMask = m_WalkableMask;
    return params;
}

// Common end of the setters and of loading. An unplaced agent just keeps the clamped values, and
// AddToCrowd passes them on when it is placed.
void NavMeshAgent::UpdateCrowdParameters()
{
    CheckConsistency();
    if (CrowdAgent())
        Crowd()->UpdateAgentParameters(m_CrowdHandle, GetCrowdParameters());
}

void NavMeshAgent::AddToCrowd()
{
    // Agents exist in the crowd only while the world plays, and an agent already holding a handle
    // is not added twice.
    if (!IsWorldPlaying() || IsInCrowd())
        return;
    NavMeshManager* manager = GetNavMeshManager();
    if (!manager || !manager->GetQuery())
    {
        WarningString("Failed to create agent because there is no valid NavMesh");
        return;
    }
    NavCrowd* crowd = manager->GetCrowd();
    const Vector3f foot = FootPoint();
    int handle = -1;
    // The foot point, not the pivot, has to be close to the mesh. On failure m_CrowdHandle is not
    // touched, so the agent still counts as unplaced.
    if (!crowd->AddAgent(handle, &foot.x, GetCrowdParameters()))
    {
        WarningStringObject("Failed to create agent because it is not close enough to the NavMesh", GetInstanceID());
        return;
    }
    m_CrowdHandle = handle;
    const NavCrowdAgent* agent = crowd->GetAgent(handle);
    m_TargetPolygon = agent->corridor.GetFirstPoly();
    // Starts from where the crowd put the agent, which may differ from the foot point asked for.
    // This also replaces any destination kept from an earlier placement.
    m_PathfindingDestination = m_RequestedDestination = ToVector(agent->position);
    m_CachedYaw = kInfinity;
    // The agent gets its own copy of the layer costs here, so costs set through SetLayerCost are
    // lost when it is removed and added again, as Warp does.
    float costs[NavMeshLayers::kLayerCount];
    CopyNavMeshLayerCosts(costs);
    crowd->SetAgentAreaCosts(handle, costs, NavMeshLayers::kLayerCount);
}

void NavMeshAgent::RemoveFromCrowd()
{
    if (IsInCrowd())
        if (NavCrowd* crowd = Crowd())
            crowd->RemoveAgent(m_CrowdHandle);
    // Cleared even when the crowd is already gone, so a dead handle is not kept and the call can
    // be repeated.
    m_CrowdHandle = -1;
    m_TargetPolygon = kNoTarget;
}

// Finds the agent a place on the mesh again, keeping its crowd entry when it has one and adding it
// anew otherwise.
void NavMeshAgent::ReplaceOnNavMesh()
{
    if (!CrowdAgent())
    {
        // AddToCrowd returns early for an agent that holds a handle, so a handle that no longer
        // leads to an agent must go first.
        m_CrowdHandle = -1;
        AddToCrowd();
        return;
    }
    // The old polygon reference must not be matched against a new one; without a target,
    // SetDestination below searches a full path instead of adjusting the old one.
    m_TargetPolygon = kNoTarget;
    if (!Crowd()->RelocateAgent(m_CrowdHandle))
    {
        RemoveFromCrowd();
        return;
    }
    if (m_AutoRepath && (m_StateFlags & kDestinationRequested))
        SetDestination(m_RequestedDestination);
}

// Projects the point onto the mesh and either requests a new path or just shifts the end of the
// current one. True means the crowd accepted the request; the path itself may still be pending.
bool NavMeshAgent::SetDestination(const Vector3f& point)
{
    if (!CheckInCrowd("SetDestination"))
        return false;
    // Recorded before anything can fail, so that UpdateState can try the same point again if no
    // polygon or path is found now.
    m_RequestedDestination = point;
    m_StateFlags |= kDestinationRequested;
    NavCrowd* crowd = Crowd();
    NavPolyRef ref = 0;
    Vector3f nearest;
    // Searches within the crowd's query extents and through the agent's own filter, so a polygon
    // the agent may not walk on is not chosen as the goal.
    crowd->GetQuery()->FindNearestPoly(&point.x, crowd->GetQueryExtents(), crowd->GetAgentFilter(m_CrowdHandle), &ref,
                                       &nearest.x);
    if (!ref)
        return false;
    // An idle agent has no path whose end could be moved, so it searches one.
    if (ref != m_TargetPolygon || m_TargetPolygon == kNoTarget || IsPathStale() ||
        CrowdAgent()->state == kNavAgentIdle)
    {
        // The full search. m_TargetPolygon changes only once the crowd accepts, so a refusal
        // leaves the previous target recorded.
        if (!crowd->RequestMoveTarget(m_CrowdHandle, ref, &nearest.x))
            return false;
        m_TargetPolygon = ref;
    }
    else if (!crowd->AdjustMoveTarget(m_CrowdHandle, m_TargetPolygon, &nearest.x))
        return false;
    // Holds the projected point, while m_RequestedDestination keeps the point as given; a later
    // repath projects that one afresh.
    m_PathfindingDestination = nearest;
    // A successful new destination also ends an earlier Stop, including the hold on position
    // updates.
    if (m_StateFlags & kStopped)
    {
        m_StateFlags &= ~kStopped;
        SetUpdatePosition(true);
    }
    return true;
}

Vector3f NavMeshAgent::GetDestination() const
{
    // With a settled path this is the corridor's actual end; while a search is pending the
    // corridor may still describe the old path, so the last accepted point is returned.
    if (HasPath() && !IsPathPending())
        return ToVector(CrowdAgent()->corridor.GetTarget());
    return m_PathfindingDestination;
}

// Infinity for an unplaced agent, so a comparison such as "remaining < limit" does not take it for
// arrived.
float NavMeshAgent::GetRemainingDistance() const
{
    if (!CheckInCrowd("GetRemainingDistance"))
        return kInfinity;
    return Crowd()->GetRemainingDistance(m_CrowdHandle);
}

bool NavMeshAgent::IsOnOffMeshLink() const
{
    const NavCrowdAgent* agent = CrowdAgent();
    return agent && agent->state == kNavAgentOnOffMesh;
}

bool NavMeshAgent::HasPath() const
{
    const NavCrowdAgent* agent = CrowdAgent();
    // After ResetPath the corridor can still exist, so the missing target is what says that there
    // is no path.
    if (!agent || m_TargetPolygon == kNoTarget)
        return false;
    // Being on a link or waiting at one counts as having a path without any corners; a walking
    // agent needs at least one corner ahead.
    return agent->state == kNavAgentOnOffMesh || agent->state == kNavAgentWaitingAtLink ||
           (agent->state == kNavAgentWalking && agent->cornerCount > 0);
}

bool NavMeshAgent::IsPathPending() const
{
    const NavCrowdAgent* agent = CrowdAgent();
    return agent && agent->movePending;
}

bool NavMeshAgent::IsPathStale() const
{
    const NavCrowdAgent* agent = CrowdAgent();
    return agent && agent->corridor.IsStale();
}

// The numbers are those of NavMeshPathData::Status, since CopyPathTo stores the result unchanged:
// 2 invalid, 1 partial, 0 complete.
int NavMeshAgent::GetPathStatus() const
{
    const NavCrowdAgent* agent = CrowdAgent();
    if (!agent || !agent->corridor.IsValid())
        return 2;
    return agent->corridor.IsPartial() ? 1 : 0;
}

Vector3f NavMeshAgent::GetPathEndPosition() const
{
    const NavCrowdAgent* agent = CrowdAgent();
    return agent ? ToVector(agent->corridor.GetTarget()) : m_PathfindingDestination;
}

uint32_t NavMeshAgent::GetCurrentPolygonFlags() const
{
    const NavCrowdAgent* agent = CrowdAgent();
    NavMeshManager* manager = GetNavMeshManager();
    if (!agent || !manager->GetMesh())
        return 0;
    NavPolyRef ref = agent->corridor.GetFirstPoly();
    // While a link is being crossed, the polygon underfoot is the link itself, which the animation
    // names, and not the corridor's first entry.
    if (agent->state == kNavAgentOnOffMesh)
        if (const NavOffMeshAnimation* animation = Crowd()->GetAgentAnimation(m_CrowdHandle))
            ref = animation->ref;
    return ref ? manager->GetMesh()->GetPolyFlags(ref) : 0;
}

void NavMeshAgent::SetNextPosition(const Vector3f& position)
{
    if (!CheckFinite("SetNextPosition", "a position", position) || !CrowdAgent())
        return;
    Transform* transform = GetOwnTransform();
    // The vector from pivot to foot under the current rotation and scale. With base offset 1 on an
    // upright, unscaled object it is (0, -1, 0), so a position at height 6 puts the foot at height
    // 5.
    const Vector3f offset = transform->TransformPoint(Vector3f(0.0f, -m_BaseOffset, 0.0f)) - transform->GetPosition();
    const Vector3f foot = position + offset;
    Crowd()->SetAgentPosition(m_CrowdHandle, &foot.x);
}

// The reverse of SetNextPosition: finds the pivot position that puts the foot on the crowd agent.
// Unplaced agents report the transform's position.
Vector3f NavMeshAgent::GetNextPosition() const
{
    const NavCrowdAgent* agent = CrowdAgent();
    Transform* transform = GetOwnTransform();
    if (!agent)
        return transform ? transform->GetPosition() : Vector3f();
    return transform->GetPositionWithLocalOffset(ToVector(agent->position), Vector3f(0.0f, -m_BaseOffset, 0.0f));
}

Vector3f NavMeshAgent::GetVelocity() const
{
    const NavCrowdAgent* agent = CrowdAgent();
    // After an update the previous position holds the measured velocity.
    return agent ? ToVector(agent->previousPosition) : Vector3f();
}

void NavMeshAgent::SetVelocity(const Vector3f& velocity)
{
    if (!CheckFinite("SetVelocity", "a velocity", velocity) || !CrowdAgent())
        return;
    Crowd()->SetAgentVelocity(m_CrowdHandle, &velocity.x);
}

Vector3f NavMeshAgent::GetDesiredVelocity() const
{
    const NavCrowdAgent* agent = CrowdAgent();
    return agent ? ToVector(agent->newVelocity) : Vector3f();
}

Vector3f NavMeshAgent::GetSteeringTarget() const
{
    if (!CrowdAgent())
    {
        Transform* transform = GetOwnTransform();
        return transform ? transform->GetPosition() : Vector3f();
    }
    Vector3f target;
    Crowd()->GetSteeringTarget(m_CrowdHandle, &target.x);
    return target;
}

void NavMeshAgent::SetUpdatePosition(bool on)
{
    if (on == GetUpdatePosition())
        return;
    if (on)
        m_StateFlags |= kUpdatePosition;
    else
        m_StateFlags &= ~kUpdatePosition;
    // While updates were off the crowd agent may have moved away from the object. It is brought
    // back to the foot point, or the next UpdateTransform would make the object jump to it.
    if (on && CrowdAgent())
    {
        const Vector3f foot = FootPoint();
        Crowd()->MoveAgent(m_CrowdHandle, &foot.x);
    }
}

void NavMeshAgent::SetUpdateRotation(bool on)
{
    if (on == GetUpdateRotation())
        return;
    if (on)
    {
        m_StateFlags |= kUpdateRotation;
        // The object may have been turned by others while updates were off; starting from the old
        // cached yaw would snap it back.
        if (Transform* transform = GetOwnTransform())
            m_CachedYaw = QuaternionToEuler(transform->GetRotation()).y;
    }
    else
        m_StateFlags &= ~kUpdateRotation;
}

void NavMeshAgent::SetAutoTraverseOffMeshLink(bool on)
{
    m_AutoTraverseOffMeshLink = on;
    UpdateCrowdParameters();
}

void NavMeshAgent::SetAutoBraking(bool on)
{
    m_AutoBraking = on;
    UpdateCrowdParameters();
}

void NavMeshAgent::SetRadius(float radius)
{
    m_Radius = std::max(radius, kMinimumSize);
    UpdateCrowdParameters();
}

void NavMeshAgent::SetHeight(float height)
{
    m_Height = std::max(height, kMinimumSize);
    UpdateCrowdParameters();
}

// The crowd agent stays where it is and the transform shifts instead, so the foot remains on the
// same point. With position updates off the transform is left alone.
void NavMeshAgent::SetBaseOffset(float offset)
{
    m_BaseOffset = offset;
    const NavCrowdAgent* agent = CrowdAgent();
    Transform* transform = GetOwnTransform();
    if (!agent || !GetUpdatePosition() || !transform)
        return;
    transform->SetPositionWithLocalOffset(ToVector(agent->position), Vector3f(0.0f, -m_BaseOffset, 0.0f));
}

void NavMeshAgent::SetSpeed(float speed)
{
    m_Speed = std::min(AtLeastZero(speed), kMaximumSpeed);
    UpdateCrowdParameters();
}

void NavMeshAgent::SetAngularSpeed(float speed)
{
    // Stored raw; the consistency check inside UpdateCrowdParameters turns a negative value into
    // 0. Acceleration works the same way.
    m_AngularSpeed = speed;
    UpdateCrowdParameters();
}

void NavMeshAgent::SetAcceleration(float acceleration)
{
    m_Acceleration = acceleration;
    UpdateCrowdParameters();
}

void NavMeshAgent::SetAvoidancePriority(int priority)
{
    // Also stored raw: 150 becomes 99 in the update below and reaches the crowd as rank 0.
    m_AvoidancePriority = priority;
    UpdateCrowdParameters();
}

void NavMeshAgent::SetObstacleAvoidanceType(int type)
{
    m_ObstacleAvoidanceType = type;
    UpdateCrowdParameters();
}

void NavMeshAgent::SetWalkableMask(uint32_t mask)
{
    if (mask == m_WalkableMask)
        return;
    m_WalkableMask = mask;
    UpdateCrowdParameters();
}

// Computes a path from the agent's crowd position with the agent's own filter and writes it to the
// record. The agent does not start following it; SetPath does that.
int NavMeshAgent::CalculatePolygonPath(const Vector3f& target, NavMeshPathData& path)
{
    if (!CheckInCrowd("CalculatePolygonPath"))
        return 0;
    NavMesh* navMesh = GetSceneNavMesh();
    if (!navMesh)
        return 0;
    return navMesh->CalculatePolygonPath(ToVector(CrowdAgent()->position), target,
                                         *Crowd()->GetAgentFilter(m_CrowdHandle), path);
}

bool NavMeshAgent::SetPath(const NavMeshPathData& path)
{
    if (!CheckInCrowd("SetPath"))
        return false;
    // Comes before the checks, so a refused path still leaves the agent with none. It also clears
    // the requested destination, which keeps UpdateState from replacing the given path by a search
    // of its own.
    ResetPath();
    if (path.status == NavMeshPathData::kInvalid || path.polygonCount <= 0)
        return false;
    // Bounds the count to the size of the record's array; the test above makes it at least 1, so
    // the last index is valid.
    const int count = std::min(path.polygonCount, static_cast<int32_t>(NavMeshPathData::kMaxPolygons));
    Crowd()->SetAgentPath(m_CrowdHandle, &path.start.x, &path.end.x, path.polygons, count,
                          path.status == NavMeshPathData::kPartial);
    // The crowd's call is judged by its outcome: if the corridor does not end in the path's last
    // polygon the path was not taken over, and the target stays unset from ResetPath.
    if (CrowdAgent()->corridor.GetLastPoly() != path.polygons[count - 1])
        return false;
    m_TargetPolygon = path.polygons[count - 1];
    return true;
}

void NavMeshAgent::ResetPath()
{
    if (!CheckInCrowd("ResetPath"))
        return;
    Crowd()->ResetMoveTarget(m_CrowdHandle);
    // Dropping kDestinationRequested is what stops automatic repathing; otherwise UpdateState
    // could search the old destination again.
    m_StateFlags &= ~(kWithinStoppingDistance | kStopped | kDestinationRequested);
    m_TargetPolygon = kNoTarget;
}

void NavMeshAgent::CopyPathTo(NavMeshPathData& path) const
{
    const NavCrowdAgent* agent = CrowdAgent();
    if (!agent)
    {
        path.polygonCount = 0;
        path.status = NavMeshPathData::kInvalid;
        return;
    }
    const NavCorridor& corridor = agent->corridor;
    // A corridor longer than the record is cut to its first 256 polygons, while the end point
    // copied below is still the corridor's target.
    const int count = std::min(corridor.GetPathCount(), static_cast<int>(NavMeshPathData::kMaxPolygons));
    std::copy(corridor.GetPath(), corridor.GetPath() + count, path.polygons);
    path.polygonCount = count;
    path.start = ToVector(corridor.GetPosition());
    path.end = ToVector(corridor.GetTarget());
    path.status = GetPathStatus();
}

bool NavMeshAgent::DistanceToEdge(NavMeshHit& hit)
{
    // An agent not placed leaves the caller's hit as it was.
    if (!CheckInCrowd("DistanceToEdge"))
        return false;
    hit.Reset();
    NavMesh* navMesh = GetSceneNavMesh();
    return navMesh &&
           navMesh->DistanceToEdge(hit, ToVector(CrowdAgent()->position), *Crowd()->GetAgentFilter(m_CrowdHandle));
}

bool NavMeshAgent::Raycast(const Vector3f& target, NavMeshHit& hit)
{
    if (!CheckInCrowd("Raycast"))
        return false;
    hit.Reset();
    NavMesh* navMesh = GetSceneNavMesh();
    return navMesh &&
           navMesh->Raycast(hit, ToVector(CrowdAgent()->position), target, *Crowd()->GetAgentFilter(m_CrowdHandle));
}

// Walks along the corners ahead of the agent for at most the given distance. True means the way is
// blocked by a polygon outside the mask; false means the walk reached the limit or ran out of
// corners, or that there was nothing to walk.
bool NavMeshAgent::SamplePathPosition(uint32_t mask, float maximumDistance, NavMeshHit& hit)
{
    if (!CheckInCrowd("SamplePathPosition"))
        return false;
    hit.Reset();
    const NavCrowdAgent* agent = CrowdAgent();
    // A copy, so narrowing the mask affects this query and not the agent's own movement.
    NavAreaFilter filter = *Crowd()->GetAgentFilter(m_CrowdHandle);
    filter.includeMask &= mask;
    const Vector3f position = ToVector(agent->position);
    // Fills the hit with the agent's own place at distance 0; the flag serves as the return value
    // as well.
    auto atAgent = [&](uint32_t hitFlag) {
        hit.position = position;
        hit.normal = Vector3f(0.0f, 0.0f, 0.0f);
        hit.distance = 0.0f;
        hit.mask = GetCurrentPolygonFlags();
        hit.hit = hitFlag;
        return hitFlag != 0;
    };
    // Written with the negation so that a NaN distance also ends here.
    if (agent->cornerCount == 0 || !(maximumDistance > 0.0f))
        return atAgent(0);
    // Standing on an excluded polygon already counts as blocked, at distance 0.
    if (!Crowd()->GetQuery()->PassesFilter(agent->corridor.GetFirstPoly(), &filter))
        return atAgent(1);
    NavMesh* navMesh = GetSceneNavMesh();
    if (!navMesh)
        return false;
    const TiledNavMesh* mesh = GetNavMeshManager()->GetMesh();
    Vector3f current = position;
    float accumulated = 0.0f;
    for (int i = 0; i < agent->cornerCount; ++i)
    {
        const Vector3f corner = ToVector(&agent->corners[i * 3]);
        // A hit beyond the limit is not reported; the leg is then treated by the length test
        // below.
        if (navMesh->Raycast(hit, current, corner, filter) && accumulated + hit.distance <= maximumDistance)
        {
            // The ray measures from the start of its own leg, so the earlier legs are added to
            // give the distance along the path.
            hit.distance += accumulated;
            return true;
        }
        const float length = Magnitude(corner - current);
        if (accumulated + length > maximumDistance)
        {
            // With legs of 4 and 3 and a limit of 5, the second leg gives t = (5 - 4) / 3, a third
            // of the way. The sum so far never exceeds the limit, so getting here means the length
            // is above 0.
            const float t = (maximumDistance - accumulated) / length;
            hit.position = current + (corner - current) * t;
            hit.normal = Vector3f(0.0f, 0.0f, 0.0f);
            hit.distance = maximumDistance;
            hit.mask = agent->cornerRefs[i] && mesh ? mesh->GetPolyFlags(agent->cornerRefs[i]) : 0;
            hit.hit = 0;
            return false;
        }
        accumulated += length;
        current = corner;
    }
    return false;
}

bool NavMeshAgent::Warp(const Vector3f& position)
{
    if (!CheckFinite("Warp", "a position", position))
        return false;
    // Removed before the transform moves, so the resulting change message finds no crowd agent to
    // drag along. The transform must move before AddToCrowd, which starts from its foot point. If
    // no mesh is near, the object still stays at the new position and the result is false.
    RemoveFromCrowd();
    if (Transform* transform = GetOwnTransform())
        transform->SetPosition(position);
    AddToCrowd();
    return IsInCrowd();
}

void NavMeshAgent::Move(const Vector3f& offset)
{
    if (!CheckInCrowd("Move") || !CheckFinite("Move", "an offset", offset))
        return;
    // The offset is applied to the crowd position, not the transform's, so the move also works
    // while position updates are off.
    const Vector3f target = ToVector(CrowdAgent()->position) + offset;
    Crowd()->SetAgentPosition(m_CrowdHandle, &target.x);
    if (!GetUpdatePosition())
        return;
    // The object follows at once instead of waiting for the next UpdateTransform.
    if (Transform* transform = GetOwnTransform())
    {
        int changed = 0;
        PlaceTransformOnCrowdPosition(*transform, changed);
    }
}

// Without stopUpdates only the flag is set, and UpdateState passes it to the crowd. With it, the
// velocity is zeroed as well and the transform stops following in both position and rotation.
void NavMeshAgent::Stop(bool stopUpdates)
{
    if (!CheckInCrowd("Stop"))
        return;
    m_StateFlags |= kStopped;
    if (!stopUpdates)
        return;
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    Crowd()->SetAgentVelocity(m_CrowdHandle, &zero.x);
    SetUpdatePosition(false);
    m_StateFlags |= kStoppedUpdates;
}

void NavMeshAgent::Resume()
{
    if (!CheckInCrowd("Resume"))
        return;
    m_StateFlags &= ~kStopped;
    // Brings the crowd agent back to the object if updates had been held. kStoppedUpdates is
    // cleared by the next UpdateState, once kStopped is gone.
    SetUpdatePosition(true);
}

void NavMeshAgent::CompleteOffMeshLink()
{
    if (!CheckInCrowd("CompleteOffMeshLink"))
        return;
    Crowd()->CompleteOffMeshLink(m_CrowdHandle);
}

// Switches the link being crossed. Its user value is tried as the instance ID of an OffMeshLink
// component; when none is found, the connection in the mesh is switched directly.
void NavMeshAgent::ActivateCurrentOffMeshLink(bool on)
{
    if (!IsOnOffMeshLink())
        return;
    TiledNavMesh* mesh = GetNavMeshManager()->GetMesh();
    const NavOffMeshAnimation* animation = Crowd()->GetAgentAnimation(m_CrowdHandle);
    if (!mesh || !animation)
        return;
    uint32_t userValue = 0;
    if (on)
    {
        // Switching on takes back the value remembered by the earlier switch-off and forgets it,
        // so it serves for one activation.
        userValue = m_OffMeshUserValue;
        m_OffMeshUserValue = 0;
    }
    else
    {
        mesh->GetOffMeshUserValue(animation->ref, &userValue);
        m_OffMeshUserValue = userValue;
    }
    if (OffMeshLink* link = CheckedObjectCast<OffMeshLink>(ResolveInstanceID(static_cast<int>(userValue))))
        link->SetActivated(on);
    else
        mesh->SetOffMeshConnectionActive(animation->ref, on ? 1 : 0);
}

// A zeroed record, with valid at 0, is the answer whenever the agent is not on a link or the mesh
// has no link data for it.
OffMeshLinkData NavMeshAgent::GetCurrentOffMeshLinkData() const
{
    OffMeshLinkData data = {};
    if (!IsOnOffMeshLink())
        return data;
    const NavOffMeshAnimation* animation = Crowd()->GetAgentAnimation(m_CrowdHandle);
    const TiledNavMesh* mesh = GetNavMeshManager()->GetMesh();
    uint32_t userValue = 0;
    uint16_t linkKind = 0;
    int active = 0;
    if (!animation || !mesh || !mesh->GetOffMeshLinkInfo(animation->ref, &userValue, &linkKind, &active))
        return data;
    data.valid = 1;
    data.activated = active;
    data.instanceID = static_cast<int32_t>(userValue);
    data.linkType = linkKind;
    data.start = ToVector(animation->start);
    data.end = ToVector(animation->end);
    return data;
}

OffMeshLinkData NavMeshAgent::GetNextOffMeshLinkData() const
{
    OffMeshLinkData data = {};
    const NavCrowdAgent* agent = CrowdAgent();
    const TiledNavMesh* mesh = agent ? GetNavMeshManager()->GetMesh() : nullptr;
    if (!mesh || !agent->corridor.IsValid())
        return data;
    const NavCorridor& corridor = agent->corridor;
    // Starts at 1 because the end points depend on the polygon from which the link is entered,
    // which is the entry before it.
    for (int i = 1; i < corridor.GetPathCount(); ++i)
    {
        const NavPolyRef ref = corridor.GetPath()[i];
        uint32_t userValue = 0;
        uint16_t linkKind = 0;
        int active = 0;
        if (!mesh->GetOffMeshLinkInfo(ref, &userValue, &linkKind, &active))
            continue;
        // The failed call may have written part of the end points, so a fresh empty record is
        // returned instead of data.
        if (mesh->GetOffMeshEndPoints(corridor.GetPath()[i - 1], ref, &data.start.x, &data.end.x) != kNavSuccess)
            return OffMeshLinkData{};
        data.valid = 1;
        data.activated = active;
        data.instanceID = static_cast<int32_t>(userValue);
        data.linkType = linkKind;
        return data;
    }
    return data;
}

void NavMeshAgent::SetLayerCost(unsigned layer, float cost)
{
    if (!CheckInCrowd("SetLayerCost"))
        return;
    // The unsigned type lets one comparison catch negative arguments too, as they wrap to large
    // values.
    if (layer >= static_cast<unsigned>(NavMeshLayers::kLayerCount))
    {
        ErrorString("Index out of bounds");
        return;
    }
    Crowd()->SetAgentAreaCost(m_CrowdHandle, static_cast<int>(layer), cost);
}

float NavMeshAgent::GetLayerCost(unsigned layer)
{
    if (!CheckInCrowd("GetLayerCost"))
        return 0.0f;
    if (layer >= static_cast<unsigned>(NavMeshLayers::kLayerCount))
    {
        ErrorString("Index out of bounds");
        return 0.0f;
    }
    return Crowd()->GetAgentFilter(m_CrowdHandle)->areaCost[layer];
}

// Decides whether the agent should stand still, then whether its path needs a new search. The stop
// state goes to the crowd before any early return.
void NavMeshAgent::UpdateState()
{
    const NavCrowdAgent* agent = CrowdAgent();
    if (!agent)
        return;
    const float remaining = GetRemainingDistance();
    // The comparison is strict, so a stopping distance of 0 does not set the flag even at a
    // remaining distance of 0.
    if (remaining < m_StoppingDistance && HasPath())
        m_StateFlags |= kWithinStoppingDistance;
    else
        m_StateFlags &= ~kWithinStoppingDistance;
    // The hold on rotation may not outlast the stop it came from; UpdateTransform turns the object
    // again once this is cleared.
    if (!(m_StateFlags & kStopped))
        m_StateFlags &= ~kStoppedUpdates;
    Crowd()->SetAgentStopped(m_CrowdHandle, (m_StateFlags & (kWithinStoppingDistance | kStopped)) != 0);
    if (!m_AutoRepath || !(m_StateFlags & kDestinationRequested))
        return;
    const NavCorridor& corridor = agent->corridor;
    // An invalid corridor is searched again right away. A partial one must also be stale and
    // walked to within a radius of its end, so the agent first uses up what it has, and a link
    // crossing is not interrupted.
    const bool repath = !corridor.IsValid() || (agent->state != kNavAgentOnOffMesh && corridor.IsPartial() &&
                                                corridor.IsStale() && remaining <= agent->params.radius);
    if (repath)
    {
        // Without this, a destination in the same polygon could be handled by moving the old
        // path's end instead of searching.
        m_TargetPolygon = kNoTarget;
        SetDestination(m_RequestedDestination);
    }
}

void NavMeshAgent::PlaceTransformOnCrowdPosition(Transform& transform, int& changed)
{
    const Vector3f position =
        transform.GetPositionWithLocalOffset(ToVector(CrowdAgent()->position), Vector3f(0.0f, -m_BaseOffset, 0.0f));
    // An unmoved object is not marked, so agents at rest cause no change message.
    if (position == transform.GetPosition())
        return;
    // Written silently; UpdateTransform sends one notification for position and rotation together.
    transform.SetPositionWithoutNotify(position);
    transform.MarkSubtreeChanged();
    changed |= kPositionChanged;
}

void NavMeshAgent::UpdateTransform(float deltaTime)
{
    const NavCrowdAgent* agent = CrowdAgent();
    Transform* transform = GetOwnTransform();
    if (!agent || !transform)
        return;
    int changed = 0;
    if (GetUpdatePosition())
        PlaceTransformOnCrowdPosition(*transform, changed);
    if (GetUpdateRotation() && !(m_StateFlags & kStoppedUpdates))
    {
        if (m_CachedYaw == kInfinity)
            m_CachedYaw = QuaternionToEuler(transform->GetRotation()).y;
        const float vx = agent->velocity[0], vz = agent->velocity[2];
        const float speedSquared = vx * vx + vz * vz;
        // Below roughly 0.03 units per second the direction of the velocity is unreliable, so the
        // object keeps its heading.
        if (speedSquared > 0.001f)
        {
            float delta = std::atan2(vx, vz) - m_CachedYaw;
            // Wraps the difference into 0 to a full turn, and the next step takes the short way
            // round. From yaw 3.0 to heading -3.0 the raw -6.0 becomes about 0.28, a small turn
            // and not nearly a full circle. It also copes with a cached yaw that has grown past a
            // full turn.
            delta -= std::floor(delta / kTwoPI) * kTwoPI;
            if (delta > kPI)
                delta -= kTwoPI;
            // The angular speed is in degrees per second, the rest in radians. The second term
            // eases the turn out: 0.1 radians off at speed 3 allows 0.4 radians per second, well
            // under the 2.09 of the default 120 degrees.
            const float turnRate = std::min(m_AngularSpeed / 360.0f * kTwoPI,
                                            std::fabs(delta) * (std::sqrt(speedSquared) + 1.0f));
            // Limited to the angle left, so a long frame cannot overshoot the heading.
            const float turn = std::min(std::fabs(delta), deltaTime * turnRate);
            m_CachedYaw += delta < 0.0f ? -turn : turn;
            // Built from yaw alone, so any pitch or roll of the object is set to zero while the
            // agent turns it.
            transform->SetRotationWithoutNotify(EulerToQuaternion(Vector3f(0.0f, m_CachedYaw, 0.0f)));
            transform->MarkSubtreeChanged();
            changed |= kRotationChanged;
        }
    }
    if (!changed)
        return;
    // The agent's own handler would move the crowd agent back onto the transform.
    MessageRegistry* registry = GetMessageRegistry();
    // The earlier state is remembered and restored rather than assumed to be on. The switch is per
    // class, so other agents are deaf to this message too until it is put back.
    const bool listening = registry && registry->IsSupported(kClassID, kOnTransformChangedMessage.messageID);
    if (registry)
        registry->SetSupported(kClassID, kOnTransformChangedMessage.messageID, false);
    transform->NotifyTransformChanged(changed);
    if (registry)
        registry->SetSupported(kClassID, kOnTransformChangedMessage.messageID, listening);
}

void NavMeshAgent::OnTransformChanged(int mask)
{
    if (!CrowdAgent())
        return;
    // The object was moved from outside, so the crowd agent is taken to its new foot point.
    if (mask & kPositionChanged)
    {
        const Vector3f foot = FootPoint();
        Crowd()->MoveAgent(m_CrowdHandle, &foot.x);
    }
    // Makes UpdateTransform read the yaw again, so turning continues from the rotation set from
    // outside.
    if (mask & kRotationChanged)
        m_CachedYaw = kInfinity;
    // The crowd's radius and height include the world scale and must be computed again.
    if (mask & kScaleChanged)
        UpdateCrowdParameters();
}
