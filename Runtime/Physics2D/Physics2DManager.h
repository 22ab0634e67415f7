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
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/IPhysics2D.h"
#include "Runtime/Objects/ListNode.h"

class b2Body;
class b2World;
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
