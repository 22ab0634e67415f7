/*
 * Keeps a circle's radius and centre in range and turns them into one Box2D circle fixture. Stored
 * values pass through ClampRadius when loaded, fitted or set, and the scaled radius passes through
 * it once more in BuildShapes. The base class chooses the body and matrix and creates the fixture
 * from the finished shape.
 */
#include "Runtime/Physics2D/CircleCollider2D.h"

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

namespace
{
// The one place that holds the radius limits and the 0.5 default, so that loading, fitting,
// setting and building agree.
float ClampRadius(float radius)
{
    return ClampOrDefault(radius, CircleCollider2D::kMinimumRadius, CircleCollider2D::kMaximumRadius, 0.5f);
}
}  // namespace

template <class TransferFunction>
void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Radius);
    transfer.Transfer(m_Center, "m_Center", kMetaFlagVectorValueType);
}

IMPLEMENT_OBJECT_SERIALIZE(CircleCollider2D)

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = ClampRadius(m_Radius);
    m_Center = FiniteOr(m_Center, Vector2f());
}

void CircleCollider2D::ResetDefaults()
{
    Super::ResetDefaults();
    m_Radius = 0.5f;
    m_Center = Vector2f();
}

void CircleCollider2D::Reset()
{
    Super::Reset();
    AABB bounds;
    Orvun::GameObject* gameObject = GetGameObject();
    if (gameObject && CalculateLocalAABB(*gameObject, bounds))
    {
        // Takes the larger half side: extents of 1 and 2 give radius 2. The circle spans the
        // longer side but does not reach the corners of a square.
        m_Radius = ClampRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.y));
        m_Center = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
        return;
    }
    m_Radius = 0.5f;
    m_Center = Vector2f();
}

void CircleCollider2D::SetRadius(float radius)
{
    const float clamped = ClampRadius(radius);
    if (clamped == m_Radius)
        return;
    m_Radius = clamped;
    // Without shapes the new radius is only stored, and the next build reads it.
    if (!GetShapes().empty())
        RecreateShapes(nullptr);
}

void CircleCollider2D::SetCenter(const Vector2f& center)
{
    SetShapeCenter(m_Center, center);
}

void CircleCollider2D::BuildShapes(b2Body& body, const Matrix4x4f& matrix, const Vector3f& scale)
{
    // A circle cannot become an ellipse, so the larger absolute scale applies to both axes: radius
    // 0.5 with scale (2, -3) gives 1.5.
    const float radius = ClampRadius(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y)));
    const Vector3f center = matrix.MultiplyPoint3(Vector3f(m_Center.x * scale.x, m_Center.y * scale.y, 0.0f));
    b2CircleShape shape;
    std::string problem;
    if (!Physics2DKit::MakeCircle(shape, radius, b2Vec2(center.x, center.y), problem))
    {
        ShapeRefused(problem);
        return;
    }
    CreateFixtures(shape, body);
}
