/*
 * Manages the Box2D fixtures that stand for one collider. RecreateShapes is the centre of it: it
 * drops the old fixtures, finds the body to attach to (that of a Rigidbody2D, or the shared ground
 * body) and lets the derived class's BuildShapes make the geometry, which returns through
 * CreateFixtures or CreateChainFixtures. Both record the fixtures in m_Shapes, then renew the
 * body's mass and remember the local pose. Later transform messages are weighed against that pose
 * and against m_OnGround to decide whether a rebuild is needed.
 */
#include "Runtime/Physics2D/Collider2D.h"

#include <cmath>
#include <string>

#include "Kits/Physics2D/Physics2DKit.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Physics2D/Physics2DValues.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/Physics2DContacts.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
// Gives null for an object that is not a Collider2D, and the message handler then does nothing.
Collider2D* AsCollider2D(Object* object) { return dynamic_cast<Collider2D*>(object); }

// The manager switches delivery off through the registry while it writes poses back.
void OnColliderTransformChanged(Object* receiver, int, MessageData& data)
{
    if (Collider2D* collider = AsCollider2D(receiver))
        collider->OnTransformChanged(static_cast<uint32_t>(data.GetInt()));
}

// The cast is unchecked, so a body's user data must be either null or a Rigidbody2D pointer. Null
// means there is no rigid body whose mass needs renewing.
Rigidbody2D* RigidbodyOf(const b2Body& body) { return static_cast<Rigidbody2D*>(Physics2DKit::GetUserData(body)); }
}  // namespace

// The angle in radians, from the first column of the matrix, which is where the x axis ends up. A
// quarter turn has 1 at (1, 0) and 0 at (0, 0), giving about 1.571.
float ZAngleOfMatrix(const Matrix4x4f& matrix) { return std::atan2(matrix.Get(1, 0), matrix.Get(0, 0)); }

Collider2D::~Collider2D()
{
    DestroyShapes();
    // No record may keep naming a collider that is gone.
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->RemoveColliderContacts(*this);
}

void Collider2D::InitializeClass()
{
    // The message is registered with an int parameter because the handler reads the change mask
    // from it.
    RegisterMessageCallback(kClassID, kOnTransformChangedMessage, &OnColliderTransformChanged, kMessageIntParameter);
}

template <class TransferFunction>
void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Material);
    TRANSFER(m_IsTrigger);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Collider2D)

void Collider2D::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Shapes are rebuilt from the loaded values; an inactive owner gets none at this point.
    if (IsOwnerActive())
        RecreateShapes(nullptr);
}

void Collider2D::ResetDefaults()
{
    Super::ResetDefaults();
    m_Material = PPtr<PhysicsMaterial2D>();
    m_IsTrigger = false;
}

void Collider2D::OnDeactivating(int mode)
{
    Super::OnDeactivating(mode);
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->RemoveColliderContacts(*this);
    DestroyShapes();
}

void Collider2D::RegisterWithManager()
{
    // Shapes may already exist by now, for instance from OnLoaded, and building them again would
    // drop their contacts for nothing.
    if (m_Shapes.empty())
        RecreateShapes(nullptr);
}

void Collider2D::UnregisterFromManager() { DestroyShapes(); }

Transform* Collider2D::GetOwnTransform() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject ? gameObject->GetTransform() : nullptr;
}

bool Collider2D::IsOwnerActive() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject && gameObject->IsActive();
}

// Asked at the last step, in both fixture functions. RecreateShapes itself tests only the owner,
// so a disabled collider goes through the whole build and ends with no fixtures.
bool Collider2D::CanCreateFixtures() const { return IsOwnerActive() && GetEnabled(); }

void Collider2D::ShapeRefused(const std::string& problem) const
{
    ErrorStringObject(FormatString("%s on '%s' has no shape: %s.", ClassRegistry::ClassIdToName(GetClassID()),
                                   GetName(), problem.c_str()),
                      GetInstanceID());
}

// Shared by derived colliders, which pass their own centre field as stored. That field must be
// updated before RecreateShapes, because BuildShapes reads it. A refused centre changes neither
// the field nor the existing shapes.
void Collider2D::SetShapeCenter(Vector2f& stored, const Vector2f& center)
{
    if (center == stored)
        return;
    if (!IsFinite(center))
    {
        ShapeRefused(FormatString("the centre (%g, %g) is not finite; it stays (%g, %g)", center.x, center.y,
                                  stored.x, stored.y));
        return;
    }
    stored = center;
    RecreateShapes(nullptr);
}

void Collider2D::RecreateShapes(Rigidbody2D* skip)
{
    // Comes before every test, so each early return below leaves the collider with no shapes and
    // not with outdated ones.
    DestroyShapes();
    Transform* transform = GetOwnTransform();
    if (!IsOwnerActive() || !transform)
        return;
    Matrix4x4f matrix;
    bool onGround = false;
    b2Body* body = FindBodyAndMatrix(skip, matrix, onGround);
    if (!body)
        return;
    // The matrices leave the scale out, so it is fetched separately and handed to BuildShapes.
    // Only x and y are tested, being the axes of the 2D plane.
    const Vector3f scale = transform->GetWorldScaleLossy();
    if (!std::isfinite(scale.x) || !std::isfinite(scale.y))
    {
        ShapeRefused(FormatString("the scale (%g, %g) is not finite", scale.x, scale.y));
        return;
    }
    BuildShapes(*body, matrix, scale);
}

// Chooses among three cases. A rigid body on the same object gives identity, one found elsewhere
// gives the collider's pose relative to it, and none gives the world pose on the ground body. A
// rigid body passed as skip is left out of the search.
b2Body* Collider2D::FindBodyAndMatrix(Rigidbody2D* skip, Matrix4x4f& matrix, bool& onGround) const
{
    onGround = false;
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* transform = GetOwnTransform();
    if (!gameObject || !transform)
        return nullptr;
    const Matrix4x4f world = transform->GetLocalToWorldMatrixNoScale();
    Rigidbody2D* rigidbody = FindAttachedRigidbody2D(*gameObject, skip);
    if (rigidbody && rigidbody->GetGameObject() == gameObject)
    {
        matrix = Matrix4x4f::identity;
        return rigidbody->GetBody();
    }
    if (rigidbody)
    {
        Transform* bodyTransform = rigidbody->GetGameObject()->GetTransform();
        // Takes the collider's pose from world space into the body's space. With neither of them
        // rotated, a body at (5, 0) and a collider at (7, 1) give an offset of (2, 1).
        MultiplyMatrices4x4(bodyTransform->GetWorldToLocalMatrixNoScale(), world, matrix);
        return rigidbody->GetBody();
    }
    matrix = world;
    onGround = true;
    return GetPhysics2DGroundBody();
}

void Collider2D::CreateFixtures(const b2Shape& shape, b2Body& body)
{
    if (!CanCreateFixtures())
        return;
    const SurfaceValues surface = GetSurfaceValues(m_Material);
    b2FixtureDef def;
    // The definition only points at the caller's shape. Box2D makes its own copy when the fixture
    // is created, so a local variable will do.
    def.shape = &shape;
    def.density = 1.0f;
    def.friction = surface.friction;
    def.restitution = surface.restitution;
    def.isSensor = m_IsTrigger;
    // Ties the fixture back to its collider, so code that is handed a fixture can find the
    // component.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    std::string problem;
    b2Fixture* fixture = Physics2DKit::CreateFixture(body, def, problem);
    if (!fixture)
    {
        ShapeRefused(problem);
        return;
    }
    // Recorded before the follow-up work, so m_Shapes is already complete when the mass is
    // renewed.
    m_Shapes.push_back(fixture);
    AfterFixturesCreated(body);
}

void Collider2D::CreateChainFixtures(const b2Vec2* points, int count, b2Body& body)
{
    if (!CanCreateFixtures())
        return;
    // The definition is left without a shape here. The points go to CreateChain, which is also
    // given m_Shapes to record the fixtures in.
    const SurfaceValues surface = GetSurfaceValues(m_Material);
    b2FixtureDef def;
    def.density = 1.0f;
    def.friction = surface.friction;
    def.restitution = surface.restitution;
    def.isSensor = m_IsTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    std::string problem;
    if (!Physics2DKit::CreateChain(body, def, points, count, m_Shapes, problem))
    {
        ShapeRefused(problem);
        return;
    }
    AfterFixturesCreated(body);
}

void Collider2D::AfterFixturesCreated(b2Body& body)
{
    // Ground colliders are the ones whose own transform places them in the world;
    // OnTransformChanged relies on this flag.
    m_OnGround = &body == GetPhysics2DGroundBody();
    if (Rigidbody2D* rigidbody = RigidbodyOf(body))
        rigidbody->UpdateMass();
    CacheTransform();
}

void Collider2D::DestroyShapes()
{
    if (!m_Shapes.empty())
    {
        // A collider built again reports entering again. Dropped before the fixtures go, so the
        // library's end-of-contact calls leave the records alone: while objects are unloaded the
        // other collider's game object may already be gone.
        if (CollisionListener2D* listener = GetCollisionListener2D())
            listener->InvalidateColliderContacts(*this);
        // Fetched now because the fixture it is read from will be destroyed, while the body is
        // still needed afterwards to renew its mass. That happens once, after the loop, and not
        // for each fixture.
        b2Body* body = m_Shapes.front()->GetBody();
        std::string problem;
        for (b2Fixture* fixture : m_Shapes)
            if (!Physics2DKit::DestroyFixture(*fixture->GetBody(), *fixture, problem))
            {
                // The world keeps the fixture, but it no longer names this collider.
                Physics2DKit::SetUserData(*fixture, nullptr);
                ShapeRefused(problem);
            }
        m_Shapes.clear();
        if (Rigidbody2D* rigidbody = RigidbodyOf(*body))
            rigidbody->UpdateMass();
    }
    m_OnGround = false;
}

// Drops the pointers only: no fixture is destroyed, no contact record is touched and no mass is
// renewed. The caller has to have dealt with the fixtures itself.
void Collider2D::ForgetShapes()
{
    m_Shapes.clear();
    m_OnGround = false;
}

// Brings the shapes in line with the current state: rebuilt when active and enabled, removed
// otherwise.
void Collider2D::Refresh(Rigidbody2D* skip)
{
    if (IsOwnerActive() && GetEnabled())
        RecreateShapes(skip);
    else
        DestroyShapes();
}

// Answers from the body the fixtures really sit on, not from the hierarchy, so a collider without
// shapes has no attached rigid body.
Rigidbody2D* Collider2D::GetAttachedRigidbody() const
{
    return m_Shapes.empty() ? nullptr : RigidbodyOf(*m_Shapes.front()->GetBody());
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    if (!IsOwnerActive())
        return false;
    // A collider may own several fixtures, and one that contains the point is enough.
    for (const b2Fixture* fixture : m_Shapes)
        if (fixture->TestPoint(b2Vec2(point.x, point.y)))
            return true;
    return false;
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    m_IsTrigger = trigger;
    // The flag goes into the fixture definition, so existing fixtures are replaced to take it on.
    // Otherwise it is just stored for the next build.
    if (IsOwnerActive() && GetEnabled())
        RecreateShapes(nullptr);
}

void Collider2D::CacheTransform()
{
    Transform* transform = GetOwnTransform();
    m_CachedTransformValid = transform != nullptr;
    if (!transform)
        return;
    m_CachedLocalPosition = transform->GetLocalPosition();
    m_CachedLocalRotation = transform->GetLocalRotation();
}

bool Collider2D::TransformChangedSinceBuild() const
{
    // Without a remembered pose or a transform there is nothing to compare, so the answer is that
    // it changed, which leads to a rebuild. The rotation is compared exactly, component by
    // component.
    Transform* transform = GetOwnTransform();
    if (!m_CachedTransformValid || !transform)
        return true;
    const Quaternionf& rotation = transform->GetLocalRotation();
    return !(transform->GetLocalPosition() == m_CachedLocalPosition) || rotation.x != m_CachedLocalRotation.x ||
           rotation.y != m_CachedLocalRotation.y || rotation.z != m_CachedLocalRotation.z ||
           rotation.w != m_CachedLocalRotation.w;
}

void Collider2D::OnTransformChanged(uint32_t mask)
{
    Physics2DManager* manager = GetPhysics2DManager();
    Orvun::GameObject* gameObject = GetGameObject();
    if (!manager || !manager->GetTransformMessagesEnabled() || !gameObject)
        return;
    // A new parent matters only if it leads to a different rigid body. If the body is the same,
    // the remaining bits of the mask are still examined below.
    if (mask & kParentChanged)
    {
        if (GetAttachedRigidbody() != FindAttachedRigidbody2D(*gameObject))
        {
            RecreateShapes(nullptr);
            return;
        }
    }
    // Scale is baked into the geometry, so a change of it always rebuilds. For movement, a ground
    // collider rebuilds each time, while a collider below a body rebuilds only if its own local
    // pose differs from the one it was built with; being carried along by its parent leaves that
    // pose as it was.
    if (mask & kScaleChanged)
        RecreateShapes(nullptr);
    else if (mask & (kPositionChanged | kRotationChanged))
    {
        // A body moves its own object's transform, not the reverse.
        if (m_OnGround)
            RecreateShapes(nullptr);
        else if (!gameObject->GetComponent(Rigidbody2D::kClassID) && TransformChangedSinceBuild())
            RecreateShapes(nullptr);
    }
}
