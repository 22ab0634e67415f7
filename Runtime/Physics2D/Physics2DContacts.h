#pragma once
// Which 2D shapes may touch, and what touched: one record per pair of colliders, turned into the
// six 2D collision and trigger messages after each fixed step.
//
// Records are kept, and reported, in the order they were made, so that two runs of one scene send
// the same messages in the same order. Main thread only: the callbacks run inside a step, a shape
// destruction or ReportContacts.

#include <list>
#include <unordered_map>
#include <utility>

#include <box2d/b2_world_callbacks.h>

#include "Runtime/Core/Math/Vector2f.h"

class Collider2D;
class Rigidbody2D;

// Both colliders enabled and their layers' bit set in the 2D layer collision matrix.
class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};

// In a namespace of its own: the 3D module's ContactRecord is another type in the same program.
namespace physics2d
{
struct ContactRecord
{
    enum State
    {
        kDrop = 0,
        kEnter = 1,
        kExit = 2,
        kStay = 3,
    };

    Rigidbody2D* rigidbodyA = nullptr;  // null on the ground
    Rigidbody2D* rigidbodyB = nullptr;
    Collider2D* colliderA = nullptr;  // of the library's A shape of the contact that made the record
    Collider2D* colliderB = nullptr;
    int pointCount = 0;
    int touchingCount = 0;  // shape pairs of the two colliders touching now
    Vector2f normal;        // world, from A to B
    Vector2f points[2];
    Vector2f relativeVelocity;  // B's body minus A's at the first point
    int state = kEnter;
    bool perspectiveA = false;  // true while the message goes to colliderA's object
    bool isTrigger = false;
};
}  // namespace physics2d

class CollisionListener2D : public b2ContactListener
{
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    // Sends each record's message to both colliders' objects, A's first, with immediate
    // destruction deferred, then advances or erases it.
    void ReportContacts();
    // The collider's records are erased without a message at the next report.
    void InvalidateColliderContacts(const Collider2D& collider);
    // Erases the collider's records; while reporting they are dropped after the walk instead, so a
    // handler never erases the record being delivered.
    void RemoveColliderContacts(const Collider2D& collider);

    typedef std::pair<const Collider2D*, const Collider2D*> Key;
    struct Entry
    {
        Key key;  // lower instance ID first
        physics2d::ContactRecord record;
    };
    // In creation order.
    const std::list<Entry>& GetEntries() const { return m_Entries; }

private:
    struct KeyHash
    {
        size_t operator()(const Key& key) const;
    };
    static Key KeyOf(const Collider2D& a, const Collider2D& b);
    physics2d::ContactRecord* Find(b2Contact& contact);
    std::list<Entry>::iterator Erase(std::list<Entry>::iterator entry);
    void Deliver(physics2d::ContactRecord& record);

    std::list<Entry> m_Entries;
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> m_Table;
    bool m_Reporting = false;
    // Whether a record may be entering: only then does a pre-solve have data to capture.
    bool m_Entering = false;
};
