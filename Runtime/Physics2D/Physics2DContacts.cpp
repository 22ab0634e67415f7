/*
 * Decides which 2D shapes may touch and turns the library's contact callbacks into messages.
 * During a step, BeginContact, PreSolve and EndContact only update records; ReportContacts sends
 * the messages afterwards, when handlers may change the scene. A list holds the records in
 * creation order and a hash table finds them by collider pair, so the two must change together.
 * The state in each record drives the rest: it picks the message, and it tells the walk whether to
 * keep or erase the record.
 */
#include "Runtime/Physics2D/Physics2DContacts.h"

#include <functional>

#include "Kits/Physics2D/Physics2DKit.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

namespace
{
Collider2D* ColliderOf(const b2Fixture* fixture)
{
    return fixture ? static_cast<Collider2D*>(Physics2DKit::GetUserData(*fixture)) : nullptr;
}

bool IsActiveAndEnabled(const Collider2D& collider)
{
    const Orvun::GameObject* gameObject = collider.GetGameObject();
    return gameObject && gameObject->IsActive() && collider.GetEnabled();
}

// Any state but enter and exit gives the stay message, so dropped records have to be sorted out
// before this is called.
const MessageIdentifier& MessageFor(const physics2d::ContactRecord& record)
{
    if (record.isTrigger)
        return record.state == physics2d::ContactRecord::kEnter  ? kOnTriggerEnter2DMessage
               : record.state == physics2d::ContactRecord::kExit ? kOnTriggerExit2DMessage
                                                      : kOnTriggerStay2DMessage;
    return record.state == physics2d::ContactRecord::kEnter  ? kOnCollisionEnter2DMessage
           : record.state == physics2d::ContactRecord::kExit ? kOnCollisionExit2DMessage
                                                  : kOnCollisionStay2DMessage;
}

// Restores the previous setting however the walk ends.
struct DeferImmediateDestroy
{
    DeferImmediateDestroy() : previous(GetDisableImmediateDestroy()) { SetDisableImmediateDestroy(true); }
    ~DeferImmediateDestroy() { SetDisableImmediateDestroy(previous); }
    bool previous;
};
}  // namespace

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    const Collider2D* a = ColliderOf(fixtureA);
    const Collider2D* b = ColliderOf(fixtureB);
    if (!a || !b || !a->GetEnabled() || !b->GetEnabled())
        return false;
    const Orvun::GameObject* objectA = a->GetGameObject();
    const Orvun::GameObject* objectB = b->GetGameObject();
    if (!objectA || !objectB)
        return false;
    // With no settings object there is no matrix to ask, and every enabled pair may collide.
    const Physics2DSettings* settings = GetPhysics2DSettingsIfExists();
    if (!settings)
        return true;
    const std::vector<uint32_t>& matrix = settings->GetLayerCollisionMatrix();
    const uint32_t layerA = objectA->GetLayer();
    const uint32_t layerB = objectB->GetLayer();
    // Shifts the row of A's layer down to the bit of B's: with layers 8 and 3, a row of 0x8 gives
    // 1 and they collide. Only A's row is read, so the answer is independent of the fixture order
    // only while the matrix is symmetric. Layers outside the matrix or the 32 bits never collide.
    return layerA < matrix.size() && layerB < 32 && (matrix[layerA] >> layerB & 1u) != 0;
}

// The mix depends on the order of the two pointers, which is why keys have to come from KeyOf.
size_t CollisionListener2D::KeyHash::operator()(const Key& key) const
{
    const size_t first = std::hash<const void*>()(key.first);
    return first ^ (std::hash<const void*>()(key.second) + 0x9e3779b97f4a7c15ull + (first << 6) + (first >> 2));
}

CollisionListener2D::Key CollisionListener2D::KeyOf(const Collider2D& a, const Collider2D& b)
{
    // The library may name the two fixtures in either order. Colliders with IDs 40 and 12 give the
    // key (12, 40) both ways, so they share one record.
    return a.GetInstanceID() <= b.GetInstanceID() ? Key(&a, &b) : Key(&b, &a);
}

physics2d::ContactRecord* CollisionListener2D::Find(b2Contact& contact)
{
    const Collider2D* a = ColliderOf(contact.GetFixtureA());
    const Collider2D* b = ColliderOf(contact.GetFixtureB());
    if (!a || !b)
        return nullptr;
    auto found = m_Table.find(KeyOf(*a, *b));
    return found == m_Table.end() ? nullptr : &found->second->record;
}

std::list<CollisionListener2D::Entry>::iterator CollisionListener2D::Erase(std::list<Entry>::iterator entry)
{
    // The table goes first because the key is read from the list node, which the next line frees.
    // The returned iterator lets a walk go on after erasing.
    m_Table.erase(entry->key);
    return m_Entries.erase(entry);
}

void CollisionListener2D::BeginContact(b2Contact* contact)
{
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b)
        return;
    m_Entering = true;
    if (physics2d::ContactRecord* record = Find(*contact))
    {
        // Colliders can have several shapes, and each touching shape pair counts here. Three
        // touching pairs make 3, and the record can only exit when EndContact has brought that
        // back to 0.
        record->touchingCount += 1;
        record->state = record->state == physics2d::ContactRecord::kExit ? physics2d::ContactRecord::kStay : physics2d::ContactRecord::kEnter;
        return;
    }
    Entry entry;
    entry.key = KeyOf(*a, *b);
    physics2d::ContactRecord& record = entry.record;
    record.rigidbodyA = a->GetAttachedRigidbody();
    record.rigidbodyB = b->GetAttachedRigidbody();
    record.colliderA = a;
    record.colliderB = b;
    record.touchingCount = 1;
    // One sensor is enough to make the whole pair a trigger.
    record.isTrigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    m_Entries.push_back(entry);
    // List iterators stay valid while other entries come and go, so the table can keep them.
    m_Table[entry.key] = std::prev(m_Entries.end());
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    // Handlers can end contacts, for example by destroying a shape. The records' states belong to
    // the walk in ReportContacts then, and RemoveColliderContacts marks what has to go.
    if (m_Reporting)
        return;
    physics2d::ContactRecord* record = Find(*contact);
    if (!record || --record->touchingCount > 0 || record->state == physics2d::ContactRecord::kDrop)
        return;
    // An exit message is due only if both colliders are still active and enabled; otherwise the
    // record goes silently at the next report.
    record->state = IsActiveAndEnabled(*record->colliderA) && IsActiveAndEnabled(*record->colliderB)
                        ? physics2d::ContactRecord::kExit
                        : physics2d::ContactRecord::kDrop;
}

// Called for every touching contact of every step: the lookup waits until some record enters.
void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    if (!m_Entering)
        return;
    // Only entering records capture contact data, so later stay messages carry the values from the
    // entry. The library makes no pre-solve for sensors, whose records keep a pointCount of 0.
    physics2d::ContactRecord* record = Find(*contact);
    if (!record || record->state != physics2d::ContactRecord::kEnter)
        return;
    b2WorldManifold manifold;
    Physics2DKit::GetWorldManifold(*contact, manifold);
    record->pointCount = contact->GetManifold()->pointCount;
    // Normal and points as the library gives them, from the contact's A shape to its B shape;
    // flipped when the record's A collider is the contact's B.
    const bool flipped = ColliderOf(contact->GetFixtureA()) != record->colliderA;
    // A normal of (0, 1) becomes (0, -1) when flipped; the points are world positions and need no
    // change.
    const float sign = flipped ? -1.0f : 1.0f;
    record->normal = Vector2f(manifold.normal.x * sign, manifold.normal.y * sign);
    for (int i = 0; i < record->pointCount && i < 2; ++i)
        record->points[i] = Vector2f(manifold.points[i].x, manifold.points[i].y);
    const b2Body* bodyA = contact->GetFixtureA()->GetBody();
    const b2Body* bodyB = contact->GetFixtureB()->GetBody();
    if (flipped)
        std::swap(bodyA, bodyB);
    const b2Vec2 point(record->points[0].x, record->points[0].y);
    // Velocity at the contact point, so spin counts as well as linear motion. It is read before
    // this contact is solved: with A at rest and B falling at 5, it gives (0, -5).
    const b2Vec2 velocity = bodyB->GetLinearVelocityFromWorldPoint(point) - bodyA->GetLinearVelocityFromWorldPoint(point);
    record->relativeVelocity = Vector2f(velocity.x, velocity.y);
}

void CollisionListener2D::Deliver(physics2d::ContactRecord& record)
{
    // Chosen once, so both sides get the same message even if the first handler changes the
    // record's state.
    const MessageIdentifier& message = MessageFor(record);
    if (record.isTrigger)
    {
        MessageData toA = MessageData::FromObject(Collider2D::kClassID, record.colliderB);
        record.colliderA->SendMessage(message, toA);
        // A's handler may have removed either collider, so B hears nothing about a dropped pair.
        if (record.state == physics2d::ContactRecord::kDrop)
            return;
        MessageData toB = MessageData::FromObject(Collider2D::kClassID, record.colliderA);
        record.colliderB->SendMessage(message, toB);
        return;
    }
    // The message carries the record's own address, so perspectiveA has to be set before each send
    // for the receiver to know which side it is on.
    MessageData data(kMessageCollision2DParameter, reinterpret_cast<intptr_t>(&record));
    record.perspectiveA = true;
    record.colliderA->SendMessage(message, data);
    record.perspectiveA = false;
    if (record.state == physics2d::ContactRecord::kDrop)
        return;
    record.colliderB->SendMessage(message, data);
}

void CollisionListener2D::ReportContacts()
{
    // Keeps colliders alive while handlers run; a handler destroying one at once would leave the
    // record's pointers dangling in the middle of a delivery.
    DeferImmediateDestroy defer;
    m_Reporting = true;
    for (auto entry = m_Entries.begin(); entry != m_Entries.end();)
    {
        physics2d::ContactRecord& record = entry->record;
        if (record.state != physics2d::ContactRecord::kDrop)
            Deliver(record);
        // A handler may have dropped the record (or any other) meanwhile.
        if (record.state == physics2d::ContactRecord::kDrop || record.state == physics2d::ContactRecord::kExit)
            entry = Erase(entry);
        else
        {
            record.state = physics2d::ContactRecord::kStay;
            ++entry;
        }
    }
    // Every record left is staying.
    m_Entering = false;
    m_Reporting = false;
}

void CollisionListener2D::InvalidateColliderContacts(const Collider2D& collider)
{
    // Compares pointers without following them and erases nothing, so it can run inside the walk
    // of ReportContacts.
    for (Entry& entry : m_Entries)
        if (entry.record.colliderA == &collider || entry.record.colliderB == &collider)
            entry.record.state = physics2d::ContactRecord::kDrop;
}

void CollisionListener2D::RemoveColliderContacts(const Collider2D& collider)
{
    if (m_Reporting)
    {
        InvalidateColliderContacts(collider);
        return;
    }
    for (auto entry = m_Entries.begin(); entry != m_Entries.end();)
        if (entry->record.colliderA == &collider || entry->record.colliderB == &collider)
            entry = Erase(entry);
        else
            ++entry;
}
