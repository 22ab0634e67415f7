#include "Runtime/Objects/Transform.h"

#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
// Shorter quaternions are no rotation; smaller scale components are no scale.
constexpr float kQuaternionEpsilon = 1e-5f;
constexpr float kScaleEpsilon = 1e-5f;
// A local reset changes position, rotation, scale and counts as a new parent.
constexpr int kResetChangeMask = kPositionChanged | kRotationChanged | kScaleChanged | kParentChanged;
constexpr int kScaleChangeMask = kPositionChanged | kRotationChanged | kScaleChanged;

Quaternionf NormalizeSafe(const Quaternionf& q)
{
    const float length = Magnitude(q);
    return length < kQuaternionEpsilon ? Quaternionf::identity : q / length;
}

Matrix3x3f RotationAndScale(const Quaternionf& rotation, const Vector3f& scale)
{
    Matrix3x3f result;
    QuaternionToMatrix3x3(rotation, result);
    Matrix3x3f scaling;
    scaling.SetScale(scale);
    result *= scaling;
    return result;
}

bool IsBeingDestroyed(const Transform* transform)
{
    Orvun::GameObject* gameObject = transform ? transform->GetGameObject() : nullptr;
    return gameObject && gameObject->IsDestroying();
}

bool IsBeingActivated(const Transform* transform)
{
    Orvun::GameObject* gameObject = transform ? transform->GetGameObject() : nullptr;
    return gameObject && gameObject->IsActivating();
}
}  // namespace

Transform::Transform(MemoryLabel label)
    : Super(label),
      m_LocalPosition(Vector3f::zero),
      m_LocalScale(Vector3f::zero),
      m_Children(kMemDynamicArray)
{
}

void Transform::ResetDefaults()
{
    m_LocalRotation = Quaternionf::identity;
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
    if (GetGameObject())
        NotifyTransformChanged(kResetChangeMask);
}

bool Transform::SetParent(Transform* parent)
{
    Transform* oldParent = GetParent();
    if (IsBeingDestroyed(this) || IsBeingDestroyed(parent))
        return false;
    if (IsBeingActivated(oldParent) || IsBeingActivated(parent))
    {
        ErrorStringObject("Cannot change GameObject hierarchy while activating or deactivating the parent.",
                          GetInstanceID());
        return false;
    }
    for (const Transform* ancestor = parent; ancestor; ancestor = ancestor->GetParent())
    {
        if (ancestor == this)
            return false;
    }

    const Vector3f worldPosition = GetPosition();
    const Quaternionf worldRotation = GetRotation();
    const Matrix3x3f worldRotationAndScale = GetWorldRotationAndScale();

    RemoveFromParent();
    if (parent)
    {
        LazyObjectReference<Transform> link;
        link.SetObject(this);
        parent->m_Children.push_back(link);
    }
    m_Father.SetObject(parent);

    SetRotation(NormalizeSafe(worldRotation));
    SetPosition(worldPosition);
    SetWorldRotationAndScale(worldRotationAndScale);
    NotifyTransformChanged(kParentChanged);
    return true;
}

void Transform::RemoveFromParent()
{
    Transform* parent = GetParent();
    if (!parent)
        return;
    dynamic_array<LazyObjectReference<Transform>>& siblings = parent->m_Children;
    if (!siblings.empty() && siblings.back().Get() == this)
    {
        siblings.resize_uninitialized(siblings.size() - 1);
        return;
    }
    for (size_t i = 0; i < siblings.size(); ++i)
    {
        if (siblings[i].Get() != this)
            continue;
        memmove(&siblings[i], &siblings[i + 1], (siblings.size() - i - 1) * sizeof(siblings[i]));
        siblings.resize_uninitialized(siblings.size() - 1);
        return;
    }
}

void Transform::SetLocalPosition(const Vector3f& position)
{
    m_LocalPosition = position;
    NotifyTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizeSafe(rotation);
    NotifyTransformChanged(kRotationChanged);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    NotifyTransformChanged(kScaleChangeMask);
}

Vector3f Transform::GetPosition() const
{
    Vector3f position = m_LocalPosition;
    for (const Transform* ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent())
        position = RotateVectorByQuat(ancestor->m_LocalRotation, Scale(ancestor->m_LocalScale, position)) +
                   ancestor->m_LocalPosition;
    return position;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf rotation = m_LocalRotation;
    for (const Transform* ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent())
        rotation = ancestor->m_LocalRotation * rotation;
    return rotation;
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    Matrix3x3f result;
    if (const Transform* parent = GetParent())
        result = parent->GetWorldRotationAndScale();
    else
        result.SetIdentity();
    result *= RotationAndScale(m_LocalRotation, m_LocalScale);
    return result;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    const Transform* parent = GetParent();
    Vector3f local = parent ? parent->InverseTransformPoint(point) : point;
    local = RotateVectorByQuat(Conjugate(m_LocalRotation), local - m_LocalPosition);
    for (int axis = 0; axis < 3; ++axis)
        local[axis] = Abs(m_LocalScale[axis]) <= kScaleEpsilon ? 0.0f : local[axis] / m_LocalScale[axis];
    return local;
}

void Transform::SetPosition(const Vector3f& position)
{
    const Transform* parent = GetParent();
    m_LocalPosition = parent ? parent->InverseTransformPoint(position) : position;
    NotifyTransformChanged(kPositionChanged);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    const Transform* parent = GetParent();
    m_LocalRotation = NormalizeSafe(parent ? Conjugate(parent->GetRotation()) * rotation : rotation);
    NotifyTransformChanged(kRotationChanged);
}

void Transform::SetWorldRotationAndScale(const Matrix3x3f& rotationAndScale)
{
    m_LocalScale = Vector3f::one;
    Matrix3x3f inverse = GetWorldRotationAndScale();
    inverse.Invert();
    inverse *= rotationAndScale;
    m_LocalScale = Vector3f(inverse.Get(0, 0), inverse.Get(1, 1), inverse.Get(2, 2));
    NotifyTransformChanged(kScaleChangeMask);
}

void Transform::NotifyTransformChanged(int mask)
{
    if (mask & kParentChanged)
    {
        if (Orvun::GameObject* gameObject = GetGameObject())
            gameObject->RecheckActivation();
    }
    // Children move with any change of an ancestor.
    for (int i = 0; i < GetChildrenCount(); ++i)
    {
        if (Transform* child = GetChild(i))
            child->NotifyTransformChanged(mask | kPositionChanged);
    }
}

void Transform::RegisterClass()
{
    if (!ClassRegistry::FindClass(Orvun::Component::kClassID))
        Orvun::Component::RegisterClass();
    ClassRegistry::RegisterClass(kClassID, Orvun::Component::kClassID, "Transform", sizeof(Transform),
                                 &ProduceObject<Transform>, false);
}
