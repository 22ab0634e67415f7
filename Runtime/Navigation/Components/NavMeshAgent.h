#pragma once
// The behaviour that walks its game object on the scene's navigation mesh. While it is enabled and
// the world plays it owns one agent of the manager's crowd: it hands the crowd its size, speed and
// avoidance settings, asks for paths to destinations and, after each crowd update, copies the
// crowd's position (and a facing from the velocity) onto its transform. Outside the crowd it keeps
// its fields and the operations that need the crowd log which one was called. Main thread only.

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Navigation/Core/NavStatus.h"
#include "Runtime/Objects/Behaviour.h"

class NavCrowd;
struct NavCrowdAgent;
struct NavCrowdAgentParams;
struct NavMeshHit;
struct NavMeshPathData;
class Transform;

// One layout for native code and scripts.
struct OffMeshLinkData
{
    int32_t valid;
    int32_t activated;
    int32_t instanceID;  // the link's user value
    int32_t linkType;
    Vector3f start;
    Vector3f end;
};
static_assert(sizeof(OffMeshLinkData) == 40, "the managed link record");

class NavMeshAgent : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::NavMeshAgent;
    static constexpr NavPolyRef kNoTarget = 0xFFFFFFFFu;
    static constexpr int kAvoidanceTypeCount = 5;

    explicit NavMeshAgent(MemoryLabel label);
    ~NavMeshAgent() override;

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    // Radius, height and base offset from the object's local bounds when it has them.
    void Reset() override;
    void CheckConsistency() override;
    void OnLoaded(int mode) override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;
    DECLARE_OBJECT_SERIALIZE(NavMeshAgent)
    static void InitializeClass();

    bool SetDestination(const Vector3f& point);
    Vector3f GetDestination() const;
    float GetRemainingDistance() const;
    bool IsOnOffMeshLink() const;
    bool HasPath() const;
    bool IsPathPending() const;
    bool IsPathStale() const;
    int GetPathStatus() const;
    // The crowd's current target; outside the crowd the pathfinding destination.
    Vector3f GetPathEndPosition() const;
    uint32_t GetCurrentPolygonFlags() const;
    void SetNextPosition(const Vector3f& position);
    Vector3f GetNextPosition() const;
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetDesiredVelocity() const;
    Vector3f GetSteeringTarget() const;

    void SetUpdatePosition(bool on);
    void SetUpdateRotation(bool on);
    void SetAutoTraverseOffMeshLink(bool on);
    void SetAutoBraking(bool on);
    void SetAutoRepath(bool on) { m_AutoRepath = on; }
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetBaseOffset(float offset);
    void SetSpeed(float speed);
    void SetAngularSpeed(float speed);
    void SetAcceleration(float acceleration);
    void SetStoppingDistance(float distance) { m_StoppingDistance = distance; }
    void SetAvoidancePriority(int priority);
    void SetObstacleAvoidanceType(int type);
    void SetWalkableMask(uint32_t mask);

    int CalculatePolygonPath(const Vector3f& target, NavMeshPathData& path);
    bool SetPath(const NavMeshPathData& path);
    void ResetPath();
    void CopyPathTo(NavMeshPathData& path) const;
    bool DistanceToEdge(NavMeshHit& hit);
    bool Raycast(const Vector3f& target, NavMeshHit& hit);
    bool SamplePathPosition(uint32_t mask, float maximumDistance, NavMeshHit& hit);
    bool Warp(const Vector3f& position);
    void Move(const Vector3f& offset);
    void Stop(bool stopUpdates);
    void Resume();
    void CompleteOffMeshLink();
    void ActivateCurrentOffMeshLink(bool on);
    OffMeshLinkData GetCurrentOffMeshLinkData() const;
    OffMeshLinkData GetNextOffMeshLinkData() const;
    void SetLayerCost(unsigned layer, float cost);
    float GetLayerCost(unsigned layer);

    // For the navigation manager.
    void AddToCrowd();
    void RemoveFromCrowd();
    void ReplaceOnNavMesh();
    void UpdateState();
    void UpdateTransform(float deltaTime);
    void OnTransformChanged(int mask);
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }

    bool IsInCrowd() const { return m_CrowdHandle != -1; }
    int GetCrowdHandle() const { return m_CrowdHandle; }
    NavCrowdAgentParams GetCrowdParameters() const;
    void UpdateCrowdParameters();

    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    float GetBaseOffset() const { return m_BaseOffset; }
    float GetSpeed() const { return m_Speed; }
    float GetAngularSpeed() const { return m_AngularSpeed; }
    float GetAcceleration() const { return m_Acceleration; }
    float GetStoppingDistance() const { return m_StoppingDistance; }
    int GetAvoidancePriority() const { return m_AvoidancePriority; }
    int GetObstacleAvoidanceType() const { return m_ObstacleAvoidanceType; }
    uint32_t GetWalkableMask() const { return m_WalkableMask; }
    bool GetAutoTraverseOffMeshLink() const { return m_AutoTraverseOffMeshLink != 0; }
    bool GetAutoBraking() const { return m_AutoBraking != 0; }
    bool GetAutoRepath() const { return m_AutoRepath != 0; }
    bool GetUpdatePosition() const { return (m_StateFlags & kUpdatePosition) != 0; }
    bool GetUpdateRotation() const { return (m_StateFlags & kUpdateRotation) != 0; }
    bool IsWithinStoppingDistance() const { return (m_StateFlags & kWithinStoppingDistance) != 0; }
    NavPolyRef GetTargetPolygon() const { return m_TargetPolygon; }
    float GetCachedYaw() const { return m_CachedYaw; }

private:
    enum StateFlags : uint8_t
    {
        kUpdatePosition = 1,
        kUpdateRotation = 2,
        kWithinStoppingDistance = 4,
        kStopped = 8,
        kStoppedUpdates = 16,
        kDestinationRequested = 32,
    };

    Transform* GetOwnTransform() const;
    NavCrowd* Crowd() const;
    const NavCrowdAgent* CrowdAgent() const;
    // Logs the operation's message when the agent is not in the crowd.
    bool CheckInCrowd(const char* operation) const;
    // Refuses a vector that is not finite with an error naming the operation.
    bool CheckFinite(const char* operation, const char* what, const Vector3f& value) const;
    Vector3f FootPoint() const;
    // The crowd position less the base offset: where the transform's pivot goes.
    void PlaceTransformOnCrowdPosition(Transform& transform, int& changed);

    Vector3f m_PathfindingDestination;
    Vector3f m_RequestedDestination;
    float m_Radius;
    float m_Height;
    float m_BaseOffset;
    float m_Speed;
    float m_AngularSpeed;
    float m_CachedYaw;
    float m_Acceleration;
    float m_StoppingDistance;
    int m_CrowdHandle = -1;
    uint32_t m_OffMeshUserValue = 0;
    int m_ManagerIndex = -1;
    NavPolyRef m_TargetPolygon = kNoTarget;
    int m_ObstacleAvoidanceType;
    uint32_t m_WalkableMask;
    int m_AvoidancePriority;
    UInt8 m_AutoTraverseOffMeshLink;
    UInt8 m_AutoBraking;
    UInt8 m_AutoRepath;
    UInt8 m_StateFlags = 0;
};
