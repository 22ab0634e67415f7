#pragma once
// The placement of a game object relative to its parent and its place in the parent-child tree.
// Only local values are stored; world values are derived from the parent chain, and the
// local-to-world matrix is cached until the next change of the transform or an ancestor. Every
// change runs through one notification, which keeps the caches right, re-checks activation when
// the parent changes and tells the components that asked for "OnTransformChanged".

#include <string>
#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix3x4f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Component.h"

struct MessageData;
class MessageIdentifier;

// Bits of the change mask.
enum TransformChangeMask
{
    kPositionChanged = 1,
    kRotationChanged = 2,
    kScaleChanged = 8,
    kParentChanged = 0x20,
};

// Transform-type bits of a world matrix; along a chain 1 and 2 combine by OR, 4 by exclusive OR,
// and 1 is dropped whenever 2 is present.
enum TransformType
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
    kOddNegativeScaleTransform = 4,
};

// Kinds of local scale: unit, uniform, non-uniform, mirrored (non-uniform | odd negative).
enum TransformScaleKind
{
    kUnitScale = 0,
    kUniformScale = 1,
    kNonUniformScale = 2,
    kMirroredScale = 6,
};

// A transform whose object may listen to its changes, with the mask it is to hear.
struct TransformChangeListener
{
    int transformID;
    int mask;
};

class Transform : public Orvun::Component
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = ClassID::Transform;

    explicit Transform(MemoryLabel label);

    int GetClassID() const override { return kClassID; }
    // The owner, then the caches; unless bit 0 of the mode is set, the subtree is notified.
    void OnLoaded(int mode) override;
    // After loading: finite, normalised placement and parent and child links that agree.
    void CheckConsistency() override;
    // The link part of CheckConsistency alone: no transform is its own ancestor, the parent lists
    // this transform, and every listed child names this transform as its parent.
    void RepairHierarchyLinks();
    // Identity placement; an owned transform is notified of the change.
    void ResetDefaults() override;
    uint32_t GetSupportedMessageMask() const override;
    void SupportedMessagesChanged(uint32_t mask) override;
    DECLARE_OBJECT_SERIALIZE(Transform)

    // Both resolve the references in place.
    Transform* GetParent() const { return m_Father.Get(); }
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    // index within 0 .. count - 1; callers check.
    Transform* GetChild(int index) const { return m_Children[index].Get(); }
    Transform* GetRoot();
    // True when other is this transform or one of its ancestors.
    bool IsChildOf(const Transform& other) const;
    int GetDepth() const;

    // Keeps the world placement; null makes the transform a root. False, changing nothing, while
    // either game object is being destroyed or activated (the latter reported), and when the new
    // parent is this transform or one of its descendants.
    bool SetParent(Transform* parent);
    // Leaves the parent's child list; the parent link itself stays.
    void RemoveFromParent();
    // Leaves the parent's child list and clears the parent link, keeping the local placement.
    void DetachFromParent();
    // For copies being built: links the child at the end, without placement or notification.
    void AppendChildWithoutNotify(Transform& child);

    // By names of the children's game objects, "/" separated; ".." is the parent and a leading "/"
    // searches from the roots. Null when nothing matches or the search nests too deep.
    Transform* Find(const char* path);
    // The names from this transform up to, not including, root, outermost first.
    std::string CalculateTransformPath(const Transform* root) const;
    // To this game object, then each child's subtree in child order.
    void BroadcastMessageDown(const MessageIdentifier& message, MessageData& data);

    // Invalidates the caches and sets hasChanged on this transform and every descendant, sends
    // "OnTransformChanged" to those that listen and re-checks activation on a parent change.
    void NotifyTransformChanged(int mask);
    // The caches and flags of NotifyTransformChanged alone, without messages.
    void MarkSubtreeChanged();
    // For a worker job that owns this subtree: the caches and flags NotifyTransformChanged(mask)
    // sets (below this transform only, when descendantsOnly, as if each child were notified), and
    // the transforms that may listen, in the order NotifyTransformChanged would tell them. False
    // at the first child reference not yet resolved, since resolving is the main thread's.
    bool MarkSubtreeChangedFromJob(int mask, bool descendantsOnly, std::vector<TransformChangeListener>& listeners);
    // The message NotifyTransformChanged sends this transform's object when it listens.
    void SendTransformChangedMessage(int mask);
    void UpdateTransformScaleKind();
    int GetLocalScaleKind() const { return m_LocalScaleKind; }
    bool GetHasChanged() const { return m_HasChanged; }
    void SetHasChanged(bool changed) { m_HasChanged = changed; }
    bool IsMatrixCacheValid() const { return m_CacheValid; }

    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    // In degrees.
    void SetLocalEulerAngles(const Vector3f& degrees);
    Vector3f GetLocalEulerAngles() const;
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // The local values alone, for writers on worker threads that notify later on the main thread;
    // the rotation is stored as given.
    void SetLocalPositionWithoutNotify(const Vector3f& position) { m_LocalPosition = position; }
    void SetLocalRotationWithoutNotify(const Quaternionf& rotation) { m_LocalRotation = rotation; }
    void SetLocalScaleWithoutNotify(const Vector3f& scale)
    {
        m_LocalScale = scale;
        UpdateTransformScaleKind();
    }

    // World space, derived from the parent chain.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Vector3f TransformPoint(const Vector3f& point) const;
    // A scale component of 1e-5 or less gives 0 instead of a division by zero.
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Vector3f GetWorldScaleLossy() const;

    // Cached; recomputed only from the first ancestor whose cache is invalid. Answers the
    // transform-type bits.
    int CalculateLocalToWorldMatrix(Matrix4x4f& matrix);
    Matrix4x4f GetLocalToWorldMatrix();
    Matrix4x4f GetWorldToLocalMatrix() const;
    // Without a non-uniform scale in the chain: the full matrix, an identity scale matrix and the
    // product of the x scales. Otherwise the world rotation and translation, the scale left over
    // (translation cleared) and a factor of 1. Answers the transform-type bits.
    int GetWorldMatrixAndScale(Matrix4x4f& matrix, Matrix4x4f& scale, float& uniformScale) const;
    // The scale left over by the world rotation and translation; identity without scale.
    int GetWorldScaleMatrix(Matrix3x4f& scale);
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;

    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationWithoutNormalize(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationWithoutNormalize(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationWithoutNotify(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionWithoutNotify(const Vector3f& position);
    void SetRotationWithoutNotify(const Quaternionf& rotation);
    // Derives the local scale that gives the world rotation-and-scale matrix.
    void SetWorldRotationAndScale(const Matrix3x3f& rotationAndScale);
    // Moves the transform so that its local point offset lands on target.
    void SetPositionWithLocalOffset(const Vector3f& target, const Vector3f& offset);
    Vector3f GetPositionWithLocalOffset(const Vector3f& target, const Vector3f& offset) const;
    // Angles in radians; a zero axis changes nothing.
    void RotateAroundLocal(const Vector3f& localAxis, float angle);
    void RotateAround(const Vector3f& worldAxis, float angle);


private:
    Quaternionf LocalRotationFromWorld(const Quaternionf& rotation) const;
    Vector3f LocalPositionFromWorld(const Vector3f& position) const;
    Matrix4x4f LocalMatrix() const;
    int ComputeChainMatrix(Matrix4x4f& matrix);
    void StoreMatrixCache(const Matrix4x4f& parentMatrix, int parentType);
    void EraseChildAt(size_t index);
    void RepairChildLinks();
    bool IsInParentCycle() const;

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    Matrix4x4f m_CachedLocalToWorld;
    uint8_t m_CachedTransformType;
    bool m_CacheValid;
    bool m_HasChanged;
    uint8_t m_LocalScaleKind;
    bool m_SendTransformChanged;
    // Mutable: resolving a reference stores the answer back.
    mutable dynamic_array<LazyObjectReference<Transform>> m_Children;
    mutable LazyObjectReference<Transform> m_Father;
};

// A leading "/" asks for a root; the candidates are the active game objects, tagged ones first.
Transform* FindByAbsolutePath(const char* path);
// Appends "/" and the name, or assigns the name to an empty path.
void AppendTransformPath(std::string& path, const char* name);
