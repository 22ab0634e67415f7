#pragma once
// The base of the 3D colliders. A collider owns at most one kit shape and decides where it lives:
// on the actor of the nearest active rigid body on its game object or up its hierarchy, else on a
// static actor of its own in the physics scene. It keeps that shape in step with its stored
// settings, the game object's layer and activation and the transform; subclasses describe only
// their geometry.
//
// The kit shape's user data is this collider. Every path that ends a collider's life (destruction,
// deactivation, disabling, a rebuild) releases the shape first, so queries and reports never hand
// out a collider that is going away. Main thread only.

#include <cstdint>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics/PhysicsManager.h"

class NxCCDSkeleton;
class NxShape;
class PhysicMaterial;
struct NxPose;
struct NxShapeDesc;
class PhysicsBody;
struct RaycastHit;
class Transform;

class Collider : public Orvun::Component
{
public:
    typedef Orvun::Component Super;
    static constexpr ClassKind kClassKind = kAbstractClass;
    static constexpr int kClassID = ClassID::Collider;
    // The collider's own centre or axis changed (a private bit of the transform change masks).
    static constexpr uint32_t kCenterChanged = 0x80000000u;

    explicit Collider(MemoryLabel label) : Super(label) {}
    ~Collider() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    DECLARE_OBJECT_SERIALIZE(Collider)
    void SupportedMessagesChanged(uint32_t mask) override;
    void OnOwnerDestroying() override { ReleaseShape(); }
    void OnDeactivating(int) override { ReleaseShape(); }

    static void InitializeClass();

    bool GetEnabled() const { return m_Enabled; }
    virtual void SetEnabled(bool enabled);
    bool GetIsTrigger() const { return m_IsTrigger; }
    virtual void SetIsTrigger(bool trigger);
    virtual bool SupportsMaterial() const { return true; }
    PPtr<PhysicMaterialReference> GetMaterial() const { return m_Material; }
    void SetMaterial(PPtr<PhysicMaterialReference> material);
    // The collider's own copy of its material, made on the first call and set as its material,
    // so changing it changes this collider alone.
    PhysicMaterial* GetMaterialInstance();
    // The kit index of the resolved material; the scene's default, 0, without one.
    uint16_t GetMaterialIndex() const;

    // Centre and extents in world space; without a shape the transform's position and no extent.
    virtual AABB GetWorldBounds() const;
    void ClosestPointOnBounds(const Vector3f& position, Vector3f& point, float& sqrDistance) const;
    // This collider's shape alone; an infinite distance reaches any finite one.
    bool Raycast(const Ray& ray, float distance, RaycastHit& hit) const;
    // The texture coordinate of a ray hit at barycentric (u, v) of its triangle, from UV set 0 or 1;
    // (0, 0) for a collider without one.
    virtual Vector2f GetRaycastTextureCoord(const Vector2f& barycentric, const Vector3f& point, int triangleIndex,
                                            int uvSet) const;

    NxShape* GetShape() const { return m_Shape; }
    // Null without a shape or on the collider's own static actor.
    PhysicsBody* GetAttachedRigidbody() const;
    NxShape* CreateShapeIfNeeded();
    // Called by a rigid body that released its actor: the shape moves to another body or static.
    void CreateShapeIgnoring(PhysicsBody& body);
    void UpdateBodyMass();
    void UpdateCCDSkeleton();
    // "OnLayersChanged" and "ForceRecreateCollider".
    void UpdateLayer();
    void ForceRecreate();
    virtual void OnTransformMoved(uint32_t mask);
    // A rigid body releases its colliders' shapes before its actor goes.
    virtual void ReleaseShape();

protected:
    virtual void BuildShape(PhysicsBody* ignore) = 0;
    virtual void OnScaleChanged() = 0;
    virtual void RebuildShape();
    virtual bool GetRelativeToBodyPose(Transform& own, Transform& body, NxPose& pose) const;
    virtual void UpdateStaticPose();
    virtual NxCCDSkeleton* CreateCCDSkeleton(float) const { return nullptr; }
    // Raycast colliders do not count toward a body's mass.
    virtual bool AddsToBodyMass() const { return true; }

    void CreateShapeFromDesc(NxShapeDesc& desc, bool applyMaterial, PhysicsBody* ignore);
    PhysicsBody* FindNewAttachedRigidbody(PhysicsBody* ignore) const;
    bool IsOwnerActive() const;
    Transform* GetOwnTransform() const;
    // The world pose given as a rotation and position, relative to the body without its scale;
    // false (with the error) when it is not finite.
    static bool RelativeToBody(Transform& body, const Vector3f& position, const Quaternionf& rotation,
                               NxPose& pose);
    void SetGlobalPoseWithCenter(const Vector3f& center);
    bool GetRelativeToBodyPoseWithCenter(Transform& own, Transform& body, const Vector3f& center,
                                         NxPose& pose) const;
    // The transform handling the box, sphere and capsule share: re-attach after a parent change,
    // move the shape, refresh the body's mass, resize on a scale change.
    void MoveShapeWithTransform(uint32_t mask);
    // A kit hull from vertices and triangles in the shape's own frame.
    static NxCCDSkeleton* CreateHull(const Vector3f* vertices, int vertexCount, const uint32_t* triangles,
                                     int triangleCount);

    PPtr<PhysicMaterialReference> m_Material;
    NxShape* m_Shape = nullptr;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
};

// The hit collider's texture coordinate; (0, 0) for none.
Vector2f GetRaycastHitTextureCoord(Collider* collider, const Vector2f& barycentric, const Vector3f& point,
                                   int triangleIndex, int uvSet);
