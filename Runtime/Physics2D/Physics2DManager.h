#pragma once
// The process's one 2D world and the manager that steps it in the fixed steps, writes the awake
// bodies' poses back into their transforms, reports the contacts, and interpolates the poses between
// steps. The world, its
// static ground body (carrying every collider without a rigid body, in world coordinates) and the
// manager live from InitializePhysics2D (the settings' class set-up) to CleanupPhysics2D.
//
// Main thread only: the library is not thread-safe and calls back only from inside a step, a
// query or a destruction.

#include <vector>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/IPhysics2D.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Physics2D/Physics2DQueries.h"

class b2Body;
class b2World;
class Collider2D;
class CollisionListener2D;
class Rigidbody2D;

// A rigid body's pose at the last fixed step, for blending towards the current one. Owned by its
// rigid body and linked into the manager's list while the body has a library body and a mode other
// than None.
struct InterpolationRecord
{
    explicit InterpolationRecord(Rigidbody2D& body) : node(this), owner(&body) {}

    ListNode<InterpolationRecord> node;
    Vector3f previousPosition;
    Quaternionf previousRotation = Quaternionf::identity;
    Rigidbody2D* owner;
    // Non-zero: the next Interpolate leaves the transform alone (new, or moved by hand).
    int skip = 1;
};

class Physics2DManager : public IPhysics2D
{
public:
    Physics2DManager();

    void FixedUpdate() override;
    void Interpolate() override;
    void ResetInterpolation() override;

    // Switches the colliders' "OnTransformChanged" delivery off while the manager writes poses;
    // rigid bodies read the flag themselves.
    void SetTransformMessagesEnabled(bool on);
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }

    // At the front of the list.
    void AddInterpolationRecord(InterpolationRecord& record);
    const List<InterpolationRecord>& GetInterpolationRecords() const { return m_InterpolationRecords; }
    void UnlinkInterpolationRecords() { m_InterpolationRecords.Clear(); }

    // Queries. Each returns its result count; the All forms replace the list's contents, the others
    // copy the first `capacity` results. Hits come by increasing fraction, colliders by increasing
    // depth. Triggers answer only while the settings let rays hit them; a depth range given the
    // wrong way round is swapped.
    int LinecastAll(const Vector2f& start, const Vector2f& end, int mask, float minDepth, float maxDepth,
                    std::vector<RaycastHit2D>& hits) const;
    int Linecast(const Vector2f& start, const Vector2f& end, int mask, float minDepth, float maxDepth,
                 RaycastHit2D* hits, int capacity) const;
    // An infinite distance casts 100000 along the direction and answers distances, not fractions.
    int RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int mask, float minDepth,
                   float maxDepth, std::vector<RaycastHit2D>& hits) const;
    int Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int mask, float minDepth,
                float maxDepth, RaycastHit2D* hits, int capacity) const;
    // The colliders a 3D ray (a normalised direction) passes through at their own depth, in the
    // order the ray meets their depths.
    int GetRayIntersectionAll(const Ray& ray, float distance, int mask, std::vector<RaycastHit2D>& hits) const;
    int GetRayIntersection(const Ray& ray, float distance, int mask, RaycastHit2D* hits, int capacity) const;
    int OverlapPointAll(const Vector2f& point, int mask, float minDepth, float maxDepth,
                        std::vector<Collider2D*>& colliders) const;
    int OverlapPoint(const Vector2f& point, int mask, float minDepth, float maxDepth, Collider2D** colliders,
                     int capacity) const;
    // A radius below 0.00001 is a point.
    int OverlapCircleAll(const Vector2f& centre, float radius, int mask, float minDepth, float maxDepth,
                         std::vector<Collider2D*>& colliders) const;
    int OverlapCircle(const Vector2f& centre, float radius, int mask, float minDepth, float maxDepth,
                      Collider2D** colliders, int capacity) const;
    // The box spanned by the two corners, in either order.
    int OverlapAreaAll(const Vector2f& pointA, const Vector2f& pointB, int mask, float minDepth, float maxDepth,
                       std::vector<Collider2D*>& colliders) const;
    int OverlapArea(const Vector2f& pointA, const Vector2f& pointB, int mask, float minDepth, float maxDepth,
                    Collider2D** colliders, int capacity) const;

private:
    void WriteBackPoses();
    void SetRigidbodyTransformMessages(bool on);

    std::vector<int> m_ColliderClasses;
    bool m_TransformMessagesEnabled = true;
    List<InterpolationRecord> m_InterpolationRecords;
};

// Null before InitializePhysics2D and after CleanupPhysics2D.
Physics2DManager* GetPhysics2DManager();
b2World* GetPhysics2DWorld();
b2Body* GetPhysics2DGroundBody();
CollisionListener2D* GetCollisionListener2D();

void InitializePhysics2D();
void CleanupPhysics2D();

// The fraction of a fixed step the frame time has run past the last fixed step, 0..1, the times
// subtracted in double so that it keeps its precision in long runs.
float InterpolationFraction(double now, double lastFixedTime, float fixedDeltaTime);
