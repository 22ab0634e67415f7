/*
 * Keeps a box's size and centre within usable values and turns them into one Box2D polygon
 * fixture. Loading, resetting and the setters only change the stored values; the setters then call
 * RecreateShapes, which comes back to BuildShapes with the body, matrix and scale to use.
 * BuildShapes makes the polygon and leaves the fixture to CreateFixtures.
 */
#include "Runtime/Physics2D/BoxCollider2D.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Kits/Physics2D/Physics2DKit.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Physics2D/Physics2DValues.h"
#include "Runtime/Rendering/Renderer.h"

template <class TransferFunction>
void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Size, "m_Size", kMetaFlagVectorValueType);
    transfer.Transfer(m_Center, "m_Center", kMetaFlagVectorValueType);
}

IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)

void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Finiteness comes first because std::max(NaN, kMinimumSize) returns the NaN, which the clamp
    // would then let through.
    m_Size = FiniteOr(m_Size, Vector2f(1.0f, 1.0f));
    m_Size = Vector2f(std::max(m_Size.x, kMinimumSize), std::max(m_Size.y, kMinimumSize));
    m_Center = FiniteOr(m_Center, Vector2f());
}

void BoxCollider2D::ResetDefaults()
{
    Super::ResetDefaults();
    m_Size = Vector2f(1.0f, 1.0f);
    m_Center = Vector2f();
}

void BoxCollider2D::Reset()
{
    Super::Reset();
    AABB bounds;
    Orvun::GameObject* gameObject = GetGameObject();
    if (gameObject && CalculateLocalAABB(*gameObject, bounds))
    {
        // An extent is half a side, hence the doubling: an extent of 1.5 gives a side of 3.
        m_Size = Vector2f(2.0f * bounds.m_Extent.x, 2.0f * bounds.m_Extent.y);
        m_Center = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
        return;
    }
    m_Size = Vector2f(1.0f, 1.0f);
    m_Center = Vector2f();
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    const Vector2f finite = FiniteOr(size, Vector2f(1.0f, 1.0f));
    const Vector2f clamped(std::max(finite.x, kMinimumSize), std::max(finite.y, kMinimumSize));
    // The clamped value is compared, so asking for 0 on a box already at the minimum rebuilds
    // nothing.
    if (clamped == m_Size)
        return;
    m_Size = clamped;
    RecreateShapes(nullptr);
}

void BoxCollider2D::SetCenter(const Vector2f& center)
{
    SetShapeCenter(m_Center, center);
}

void BoxCollider2D::BuildShapes(b2Body& body, const Matrix4x4f& matrix, const Vector3f& scale)
{
    // A mirrored scale still needs a positive side: size 2 with scale -3 gives a half width of 3.
    // The minimum is applied again because a small scale can shrink a valid size below it.
    const float halfWidth = std::max(std::fabs(m_Size.x * scale.x), kMinimumSize) / 2.0f;
    const float halfHeight = std::max(std::fabs(m_Size.y * scale.y), kMinimumSize) / 2.0f;
    // The matrix holds no scale, so the centre is scaled beforehand.
    const Vector3f center = matrix.MultiplyPoint3(Vector3f(m_Center.x * scale.x, m_Center.y * scale.y, 0.0f));
    b2PolygonShape shape;
    std::string problem;
    if (!Physics2DKit::MakeBox(shape, halfWidth, halfHeight, b2Vec2(center.x, center.y), ZAngleOfMatrix(matrix),
                               problem))
    {
        ShapeRefused(problem);
        return;
    }
    CreateFixtures(shape, body);
}
