#pragma once
// The four primitive colliders: a kit box, sphere, capsule along one local axis, and the raycast
// collider's very thin capsule along local Y. Each stores its sizes in local units and a local
// centre; the kit shape always gets world-sized dimensions from the transform's lossy scale, placed
// at the transformed centre. Radii, heights and lengths never go below 0.00001.

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Physics/Collider.h"

struct NxPose;

class BoxCollider : public Collider
{
public:
    typedef Collider Super;
    static constexpr int kClassID = ClassID::BoxCollider;

    explicit BoxCollider(MemoryLabel label) : Super(label) {}
    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void ResetDefaults() override;
    // Fits the game object's local bounds, else the defaults.
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE(BoxCollider)

    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    // Half extents at world size.
    Vector3f GetWorldExtents() const;
    void OnTransformMoved(uint32_t mask) override { MoveShapeWithTransform(mask); }

protected:
    void BuildShape(PhysicsBody* ignore) override;
    void OnScaleChanged() override;
    bool GetRelativeToBodyPose(Transform& own, Transform& body, NxPose& pose) const override;
    void UpdateStaticPose() override { SetGlobalPoseWithCenter(m_Center); }
    NxCCDSkeleton* CreateCCDSkeleton(float shrink) const override;

private:
    Vector3f m_Size;
    Vector3f m_Center;
};

class SphereCollider : public Collider
{
public:
    typedef Collider Super;
    static constexpr int kClassID = ClassID::SphereCollider;

    explicit SphereCollider(MemoryLabel label) : Super(label) {}
    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void ResetDefaults() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE(SphereCollider)

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetWorldRadius() const;
    AABB GetWorldBounds() const override;
    void OnTransformMoved(uint32_t mask) override { MoveShapeWithTransform(mask); }

protected:
    void BuildShape(PhysicsBody* ignore) override;
    void OnScaleChanged() override;
    bool GetRelativeToBodyPose(Transform& own, Transform& body, NxPose& pose) const override;
    void UpdateStaticPose() override { SetGlobalPoseWithCenter(m_Center); }
    NxCCDSkeleton* CreateCCDSkeleton(float shrink) const override;

private:
    float m_Radius = 0.5f;
    Vector3f m_Center;
};

class CapsuleCollider : public Collider
{
public:
    typedef Collider Super;
    static constexpr int kClassID = ClassID::CapsuleCollider;

    explicit CapsuleCollider(MemoryLabel label) : Super(label) {}
    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void ResetDefaults() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE(CapsuleCollider)

    float GetRadius() const { return m_Radius; }
    // The live shape's cylinder follows on the next height, scale change or rebuild.
    void SetRadius(float radius);
    // The whole height, caps included.
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    // 0 x, 1 y, 2 z.
    int GetDirection() const { return m_Direction; }
    void SetDirection(int direction);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetWorldRadius() const;
    // Between the centres of the end spheres.
    float GetWorldCylinderHeight() const;
    AABB GetWorldBounds() const override;
    void OnTransformMoved(uint32_t mask) override { MoveShapeWithTransform(mask); }

protected:
    void BuildShape(PhysicsBody* ignore) override;
    void OnScaleChanged() override;
    bool GetRelativeToBodyPose(Transform& own, Transform& body, NxPose& pose) const override;
    void UpdateStaticPose() override;
    NxCCDSkeleton* CreateCCDSkeleton(float shrink) const override;

private:
    void GetWorldPose(Vector3f& position, Quaternionf& rotation) const;

    float m_Radius = 0.5f;
    float m_Height = 1.0f;
    int m_Direction = 1;
    Vector3f m_Center;
};

// A ray of the given length down the local Y axis from the centre; a trigger's capsule is thicker
// (radius 0.05) so that triggers notice it.
class RaycastCollider : public Collider
{
public:
    typedef Collider Super;
    static constexpr int kClassID = ClassID::RaycastCollider;

    explicit RaycastCollider(MemoryLabel label) : Super(label) {}
    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void ResetDefaults() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE(RaycastCollider)

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetLength() const { return m_Length; }
    void SetLength(float length);
    float GetWorldLength() const;
    // No re-attaching and no mass: the ray only moves and stretches with its transform.
    void OnTransformMoved(uint32_t mask) override;

protected:
    void BuildShape(PhysicsBody* ignore) override;
    void OnScaleChanged() override;
    bool GetRelativeToBodyPose(Transform& own, Transform& body, NxPose& pose) const override;
    void UpdateStaticPose() override;
    bool AddsToBodyMass() const override { return false; }

private:
    void GetWorldPose(Vector3f& position, Quaternionf& rotation) const;

    Vector3f m_Center;
    float m_Length = 1.0f;
};
