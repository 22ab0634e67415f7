#pragma once
// The base of the 2D colliders. A collider gives its game object library shapes on one body: its
// own rigid body's, the nearest active ancestor rigid body's, or the world's static ground body (in
// world coordinates). It builds them from its geometry, the transform's pose and lossy scale, its
// material and trigger switch, and keeps them in step with enabling, activation and transform
// changes. Subclasses supply only the geometry.
//
// A collider has shapes exactly while its game object is active, it is enabled and its last build
// succeeded. Each fixture's user data is this collider. Main thread only.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

class b2Body;
class b2Fixture;
class b2Shape;
struct b2Vec2;
class Rigidbody2D;
class Transform;

class Collider2D : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr ClassKind kClassKind = kAbstractClass;
    static constexpr int kClassID = ClassID::Collider2D;

    explicit Collider2D(MemoryLabel label) : Super(label) {}
    ~Collider2D() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void ResetDefaults() override;
    void OnDeactivating(int mode) override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;
    DECLARE_OBJECT_SERIALIZE(Collider2D)
    static void InitializeClass();

    // Destroys the shapes, then, on an active object, builds them anew on the body FindBodyAndMatrix
    // chooses (never skip's).
    void RecreateShapes(Rigidbody2D* skip);
    void DestroyShapes();
    // The world is going with every fixture in it: drop the pointers without touching the library.
    void ForgetShapes();
    // Rebuilds on an active object while enabled, else destroys.
    void Refresh(Rigidbody2D* skip);
    // The body the shapes belong on and the matrix from the collider's space (without scale) to
    // that body's; onGround tells whether it is the ground body.
    b2Body* FindBodyAndMatrix(Rigidbody2D* skip, Matrix4x4f& matrix, bool& onGround) const;

    // Null on the ground or without shapes.
    Rigidbody2D* GetAttachedRigidbody() const;
    // What scripts see as the collider's shape count.
    virtual int GetShapeCount() const { return static_cast<int>(m_Shapes.size()); }
    const std::vector<b2Fixture*>& GetShapes() const { return m_Shapes; }
    bool IsOnGround() const { return m_OnGround; }
    bool OverlapPoint(const Vector2f& point) const;

    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    const PPtr<PhysicsMaterial2D>& GetMaterial() const { return m_Material; }
    // Existing shapes keep their surface until rebuilt.
    void SetMaterial(const PPtr<PhysicsMaterial2D>& material) { m_Material = material; }

    void OnTransformChanged(uint32_t mask);

protected:
    // Makes the class's shapes on the body, the geometry mapped by the matrix and scaled by the
    // lossy world scale, through CreateFixtures or CreateChainFixtures.
    virtual void BuildShapes(b2Body& body, const Matrix4x4f& matrix, const Vector3f& scale) = 0;
    // One fixture of the shape (or the chain's edges) with the collider's surface and trigger;
    // nothing unless the object is active and the collider enabled.
    void CreateFixtures(const b2Shape& shape, b2Body& body);
    void CreateChainFixtures(const b2Vec2* points, int count, b2Body& body);
    // Logs a refused shape with the object named.
    void ShapeRefused(const std::string& problem) const;
    // Moves a shape's centre and remakes the shapes; a centre that is not finite is refused and the
    // stored one kept.
    void SetShapeCenter(Vector2f& stored, const Vector2f& center);
    bool IsOwnerActive() const;
    Transform* GetOwnTransform() const;

private:
    bool CanCreateFixtures() const;
    void AfterFixturesCreated(b2Body& body);
    void CacheTransform();
    bool TransformChangedSinceBuild() const;

    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger = false;
    std::vector<b2Fixture*> m_Shapes;
    bool m_OnGround = false;
    // The transform's local pose at the last build, to tell a child collider's own move.
    Vector3f m_CachedLocalPosition;
    Quaternionf m_CachedLocalRotation;
    bool m_CachedTransformValid = false;
};

// The z Euler angle of the matrix's rotation, in radians.
float ZAngleOfMatrix(const Matrix4x4f& matrix);
