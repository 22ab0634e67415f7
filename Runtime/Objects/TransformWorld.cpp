// World-space values of a transform, derived from the parent chain, and the world-space setters
// that write them back as local values.

#include <cmath>

#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Objects/Transform.h"

namespace
{
// Turns local position, rotation and scale into world values by walking from a transform up to its
// root, and turns world values back into local ones through the parent. Most getters work out
// their answer anew from the local values, whereas the local-to-world matrix is cached per
// transform together with its scale type, and a cached ancestor ends that walk early. The setters
// convert through the parent and store the local value, and those that notify do so last, when the
// new value is in place.
constexpr float kQuaternionEpsilon = 1e-5f;
constexpr float kScaleEpsilon = 1e-5f;
// Compared with squared lengths, so an axis shorter than about 0.0032 counts as no axis.
constexpr float kAxisEpsilon = 1e-5f;
constexpr int kScaleChangeMask = kPositionChanged | kRotationChanged | kScaleChanged;
// Longer chains take the matrix of the ancestor beyond as their base.
constexpr int kMaxCachedChain = 30;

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

// A flattened axis gets 0 instead of an infinite factor: 0.5 gives 2, while 0 gives 0, so the
// inverse transforms yield 0 along that axis.
float InverseScale(float scale)
{
    return Abs(scale) <= kScaleEpsilon ? 0.0f : 1.0f / scale;
}

// The scale bits are merged, and non-uniform scale displaces uniform. The mirror bit is combined
// by exclusive or, since two mirrorings cancel out.
int CombineTransformType(int parentType, int localKind)
{
    int type = ((parentType | localKind) & (kUniformScaleTransform | kNonUniformScaleTransform)) |
               ((parentType ^ localKind) & kOddNegativeScaleTransform);
    if (type & kNonUniformScaleTransform)
        type &= ~kUniformScaleTransform;
    return type;
}

// Needs a unit axis and an angle in radians. A turn of pi about y gives (0, 1, 0, 0).
Quaternionf AxisAngle(const Vector3f& unitAxis, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return Quaternionf(unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(angle * 0.5f));
}
}  // namespace

// Carries the local position through each ancestor: scale, rotate, then add its position. A local
// (1, 0, 0) under an unrotated root at (5, 0, 0) with scale 2 ends at (7, 0, 0).
Vector3f Transform::GetPosition() const
{
    Vector3f position = m_LocalPosition;
    for (const Transform* a = GetParent(); a; a = a->GetParent())
        position = RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, position)) + a->m_LocalPosition;
    return position;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf rotation = m_LocalRotation;
    for (const Transform* a = GetParent(); a; a = a->GetParent())
        rotation = a->m_LocalRotation * rotation;
    return rotation;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    for (const Transform* a = GetParent(); a; a = a->GetParent())
    {
        position = RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, position)) + a->m_LocalPosition;
        rotation = a->m_LocalRotation * rotation;
    }
}

// Starts at this transform and not at its parent, so its own scale and rotation count too.
Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f p = point;
    for (const Transform* a = this; a; a = a->GetParent())
        p = RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p)) + a->m_LocalPosition;
    return p;
}

// Recurses to the root first, because the outermost transform was applied last and has to be
// undone first. Each level then removes translation, rotation and scale, in that order.
Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    const Transform* parent = GetParent();
    Vector3f local = parent ? parent->InverseTransformPoint(point) : point;
    local = RotateVectorByQuat(Conjugate(m_LocalRotation), local - m_LocalPosition);
    if (m_LocalScaleKind != kUnitScale)
    {
        for (int axis = 0; axis < 3; ++axis)
            local[axis] *= InverseScale(m_LocalScale[axis]);
    }
    return local;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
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

// Strips the world rotation and keeps the diagonal, which loses shear: a child turned 45 degrees
// about z under a parent scaled (2, 1, 1) yields (1.5, 1.5, 1).
Vector3f Transform::GetWorldScaleLossy() const
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(Conjugate(GetRotation()), m);
    m *= GetWorldRotationAndScale();
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

// Matrices

Matrix4x4f Transform::LocalMatrix() const
{
    Matrix4x4f m;
    // The kind alone decides whether the scale is used, so it has to be updated whenever
    // m_LocalScale changes.
    if (m_LocalScaleKind == kUnitScale)
        m.SetTR(m_LocalPosition, m_LocalRotation);
    else
        m.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return m;
}

// The arguments must belong to the direct parent's world matrix, or a wrong product would be
// marked valid.
void Transform::StoreMatrixCache(const Matrix4x4f& parentMatrix, int parentType)
{
    MultiplyMatrices4x4(parentMatrix, LocalMatrix(), m_CachedLocalToWorld);
    m_CachedTransformType = static_cast<uint8_t>(CombineTransformType(parentType, m_LocalScaleKind));
    m_CacheValid = true;
}

// The product of the whole chain from the root, stored as this transform's cache.
int Transform::ComputeChainMatrix(Matrix4x4f& matrix)
{
    // The recursion ends at the first valid cache, and on the way back each transform below it
    // stores its own.
    if (!m_CacheValid)
    {
        Matrix4x4f parentMatrix;
        int parentType = 0;
        if (Transform* parent = GetParent())
            parentType = parent->ComputeChainMatrix(parentMatrix);
        else
            parentMatrix.SetIdentity();
        StoreMatrixCache(parentMatrix, parentType);
    }
    matrix = m_CachedLocalToWorld;
    return m_CachedTransformType;
}

// Collects uncached transforms upward into a fixed array, then multiplies downward from the
// nearest known matrix, which avoids deep recursion for chains of ordinary length.
int Transform::CalculateLocalToWorldMatrix(Matrix4x4f& matrix)
{
    if (!m_CacheValid)
    {
        Transform* chain[kMaxCachedChain + 1];
        int count = 0;
        Transform* base = nullptr;
        for (Transform* t = this; t; t = t->GetParent())
        {
            if (t->m_CacheValid)
            {
                base = t;
                break;
            }
            // With 31 transforms stored, the next one up becomes the base. For 40 uncached
            // transforms, ComputeChainMatrix fills the upper 9 and the loop below the other 31.
            if (count == kMaxCachedChain + 1)
            {
                base = t;
                break;
            }
            chain[count++] = t;
        }
        Matrix4x4f baseMatrix;
        int baseType = 0;
        if (base)
            baseType = base->ComputeChainMatrix(baseMatrix);
        else
            baseMatrix.SetIdentity();
        // The array runs from child to ancestor, so it is read backwards: each product needs its
        // parent's finished matrix.
        for (int i = count - 1; i >= 0; --i)
        {
            chain[i]->StoreMatrixCache(baseMatrix, baseType);
            baseMatrix = chain[i]->m_CachedLocalToWorld;
            baseType = chain[i]->m_CachedTransformType;
        }
    }
    matrix = m_CachedLocalToWorld;
    return m_CachedTransformType;
}

Matrix4x4f Transform::GetLocalToWorldMatrix()
{
    Matrix4x4f matrix;
    CalculateLocalToWorldMatrix(matrix);
    return matrix;
}

// Multiplies inverse scale, inverse rotation and negated translation, then the parent's inverse on
// the right, which therefore acts on a point first. Nothing is cached here.
Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f result;
    result.SetIdentity();
    if (m_LocalScaleKind != kUnitScale)
        result.SetScale(Vector3f(InverseScale(m_LocalScale.x), InverseScale(m_LocalScale.y),
                                 InverseScale(m_LocalScale.z)));
    Matrix4x4f rotation;
    QuaternionToMatrix4x4(Conjugate(m_LocalRotation), rotation);
    result *= rotation;
    result.Translate(-m_LocalPosition);
    if (const Transform* parent = GetParent())
        result *= parent->GetWorldToLocalMatrix();
    return result;
}

namespace
{
// inverse(world TR) * world, with the translation cleared.
Matrix4x4f ScaleLeftOver(const Matrix4x4f& worldTR, const Matrix4x4f& world)
{
    Matrix4x4f inverse;
    Matrix4x4f::InvertAffine(worldTR, inverse);
    Matrix4x4f scale;
    MultiplyMatrices4x4(inverse, world, scale);
    scale.SetPosition(Vector3f::zero);
    return scale;
}
}  // namespace

// Without non-uniform scale, matrix keeps the scale and uniformScale is the product of the x
// scales, so 2 under 3 gives 6. Otherwise matrix is rigid, scale holds the remainder and
// uniformScale is 1.
int Transform::GetWorldMatrixAndScale(Matrix4x4f& matrix, Matrix4x4f& scale, float& uniformScale) const
{
    Matrix4x4f world = LocalMatrix();
    uniformScale = m_LocalScale.x;
    int type = m_LocalScaleKind;
    for (const Transform* a = GetParent(); a; a = a->GetParent())
    {
        Matrix4x4f product;
        MultiplyMatrices4x4(a->LocalMatrix(), world, product);
        world = product;
        uniformScale *= a->m_LocalScale.x;
        type = CombineTransformType(type, a->m_LocalScaleKind);
    }
    if ((type & kNonUniformScaleTransform) == 0)
    {
        matrix = world;
        scale.SetIdentity();
        return type;
    }
    matrix = GetLocalToWorldMatrixNoScale();
    scale = ScaleLeftOver(matrix, world);
    uniformScale = 1.0f;
    return type;
}

// Fills the matrix cache on the way, so it cannot be const. The remainder is worked out only if
// the type has a scale bit.
int Transform::GetWorldScaleMatrix(Matrix3x4f& scale)
{
    Matrix4x4f world;
    const int type = CalculateLocalToWorldMatrix(world);
    Matrix4x4f result;
    if (type & (kUniformScaleTransform | kNonUniformScaleTransform))
        result = ScaleLeftOver(GetLocalToWorldMatrixNoScale(), world);
    else
        result.SetIdentity();
    scale = Matrix3x4f(result);
    return type;
}

// Ancestor scales still shape the position; only the axes are free of scale.
Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTR(position, rotation);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTRInverse(position, rotation);
    return m;
}

// World setters

Vector3f Transform::LocalPositionFromWorld(const Vector3f& position) const
{
    const Transform* parent = GetParent();
    // Under a parent flattened along an axis the local coordinate there becomes 0, so the
    // requested world position may not be reached.
    return parent ? parent->InverseTransformPoint(position) : position;
}

Quaternionf Transform::LocalRotationFromWorld(const Quaternionf& rotation) const
{
    const Transform* parent = GetParent();
    return parent ? Conjugate(parent->GetRotation()) * rotation : rotation;
}

void Transform::SetPosition(const Vector3f& position)
{
    m_LocalPosition = LocalPositionFromWorld(position);
    NotifyTransformChanged(kPositionChanged);
}

// Normalising keeps rounding errors from piling up over repeated calls, and turns a near-zero
// input into the identity.
void Transform::SetRotation(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizeSafe(LocalRotationFromWorld(rotation));
    NotifyTransformChanged(kRotationChanged);
}

void Transform::SetRotationWithoutNormalize(const Quaternionf& rotation)
{
    m_LocalRotation = LocalRotationFromWorld(rotation);
    NotifyTransformChanged(kRotationChanged);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationWithoutNotify(position, rotation);
    NotifyTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetPositionAndRotationWithoutNormalize(const Vector3f& position, const Quaternionf& rotation)
{
    m_LocalPosition = LocalPositionFromWorld(position);
    m_LocalRotation = LocalRotationFromWorld(rotation);
    NotifyTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetPositionAndRotationWithoutNotify(const Vector3f& position, const Quaternionf& rotation)
{
    m_LocalPosition = LocalPositionFromWorld(position);
    m_LocalRotation = NormalizeSafe(LocalRotationFromWorld(rotation));
}

void Transform::SetPositionWithoutNotify(const Vector3f& position)
{
    m_LocalPosition = LocalPositionFromWorld(position);
}

// Stores the product without normalising it, unlike SetPositionAndRotationWithoutNotify.
void Transform::SetRotationWithoutNotify(const Quaternionf& rotation)
{
    m_LocalRotation = LocalRotationFromWorld(rotation);
}

// Solves for the local scale and leaves the local rotation alone. Under an unrotated parent of
// scale 2, a wanted scale of 6 gives 3. Only the diagonal is kept, so shear in the input is
// dropped.
void Transform::SetWorldRotationAndScale(const Matrix3x3f& rotationAndScale)
{
    // With the scale at one, the product below holds just the parent chain and the local rotation;
    // otherwise the old scale would be divided out of the new one.
    m_LocalScale = Vector3f::one;
    Matrix3x3f inverse = GetWorldRotationAndScale();
    inverse.Invert();
    inverse *= rotationAndScale;
    m_LocalScale = Vector3f(inverse.Get(0, 0), inverse.Get(1, 1), inverse.Get(2, 2));
    UpdateTransformScaleKind();
    NotifyTransformChanged(kScaleChangeMask);
}

// Finds the position that brings the local point offset onto target. At (1, 0, 0) with scale 2 and
// no rotation, offset (1, 0, 0) lies at (3, 0, 0), so a target of (10, 0, 0) gives (8, 0, 0).
Vector3f Transform::GetPositionWithLocalOffset(const Vector3f& target, const Vector3f& offset) const
{
    return target - TransformPoint(offset) + GetPosition();
}

void Transform::SetPositionWithLocalOffset(const Vector3f& target, const Vector3f& offset)
{
    SetPosition(GetPositionWithLocalOffset(target, offset));
}

// Multiplies from the left, which turns about an axis given in the parent's space. Too short an
// axis changes nothing and sends no notification.
void Transform::RotateAroundLocal(const Vector3f& localAxis, float angle)
{
    if (SqrMagnitude(localAxis) <= kAxisEpsilon)
        return;
    m_LocalRotation = NormalizeSafe(AxisAngle(Normalize(localAxis), angle) * m_LocalRotation);
    NotifyTransformChanged(kRotationChanged);
}

// Brings the world axis into the transform's own space and multiplies from the right, which equals
// a turn about that axis in the world.
void Transform::RotateAround(const Vector3f& worldAxis, float angle)
{
    const Vector3f axis = InverseTransformDirection(worldAxis);
    if (SqrMagnitude(axis) <= kAxisEpsilon)
        return;
    m_LocalRotation = NormalizeSafe(m_LocalRotation * AxisAngle(Normalize(axis), angle));
    NotifyTransformChanged(kRotationChanged);
}
