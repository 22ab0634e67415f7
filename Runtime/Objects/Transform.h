#pragma once
// The placement of a game object relative to its parent and its place in the parent-child tree.
// This holds what game objects rely on: the local placement, the parent and the ordered children,
// re-parenting that keeps the world placement, and the parent-change notification that re-checks
// activation. Cached matrices, "OnTransformChanged", path search and the stored form of the
// placement and links come with the rest of the transform.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Component.h"

// Bits of the change mask.
enum TransformChangeMask
{
    kPositionChanged = 1,
    kRotationChanged = 2,
    kScaleChanged = 8,
    kParentChanged = 0x20,
};

class Transform : public Orvun::Component
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = 4;
    static const char* GetTypeString() { return "Transform"; }

    explicit Transform(MemoryLabel label);

    int GetClassID() const override { return kClassID; }
    // Identity placement; an owned transform is notified of the change.
    void ResetDefaults() override;

    // Both resolve the references in place.
    Transform* GetParent() const { return m_Father.Get(); }
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    // index within 0 .. count - 1; callers check.
    Transform* GetChild(int index) const { return m_Children[index].Get(); }

    // Keeps the world placement; null makes the transform a root. False, changing nothing, while
    // either game object is being destroyed or activated (the latter reported), and when the new
    // parent is this transform or one of its descendants.
    bool SetParent(Transform* parent);
    // Leaves the parent's child list; the parent link itself stays.
    void RemoveFromParent();

    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);

    // World placement from the parent chain.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    // Derives the local scale that gives the world rotation-and-scale matrix.
    void SetWorldRotationAndScale(const Matrix3x3f& rotationAndScale);

    static void RegisterClass();

private:
    // A change of this transform or an ancestor; a parent change re-checks the activation of the
    // subtree's game objects.
    void NotifyTransformChanged(int mask);

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    // Mutable: resolving a reference stores the answer back.
    mutable dynamic_array<LazyObjectReference<Transform>> m_Children;
    mutable LazyObjectReference<Transform> m_Father;
};
