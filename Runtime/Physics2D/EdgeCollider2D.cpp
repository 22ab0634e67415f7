/*
 * Builds a chain of edge fixtures from a stored polyline that starts as a flat unit-wide segment.
 * SetPoints and Reset replace the points, and SetPoints remakes the shapes through the base class.
 * BuildShapes then scales, maps and thins the points before handing them to CreateChainFixtures.
 * The stored points are never thinned, so a later build at a larger scale can keep more of them.
 */
#include "Runtime/Physics2D/EdgeCollider2D.h"

#include <array>

#include "Kits/Physics2D/Physics2DKit.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Rendering/Renderer.h"

namespace
{
const Vector2f kDefaultPoints[] = {Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)};
// Most edges are short polylines: their points stay on the stack.
constexpr size_t kStackPoints = 64;
}  // namespace

EdgeCollider2D::EdgeCollider2D(MemoryLabel label)
    : Super(label), m_Points(std::begin(kDefaultPoints), std::end(kDefaultPoints))
{
}

template <class TransferFunction>
void EdgeCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Points);
}

IMPLEMENT_OBJECT_SERIALIZE(EdgeCollider2D)

void EdgeCollider2D::ResetDefaults()
{
    Super::ResetDefaults();
    m_Points.assign(std::begin(kDefaultPoints), std::end(kDefaultPoints));
}

void EdgeCollider2D::Reset()
{
    Super::Reset();
    AABB bounds;
    Orvun::GameObject* gameObject = GetGameObject();
    if (gameObject && CalculateLocalAABB(*gameObject, bounds) && bounds.m_Extent.x >= kMinimumSquaredDistance)
    {
        const float e = bounds.m_Extent.x;
        // The extent is a half width: centre (1, 2) with extent 3 gives the edge from (-2, 2) to
        // (4, 2).
        const Vector2f points[] = {Vector2f(bounds.m_Center.x - e, bounds.m_Center.y),
                                   Vector2f(bounds.m_Center.x + e, bounds.m_Center.y)};
        SetPoints(points, 2);
        return;
    }
    m_Points.assign(std::begin(kDefaultPoints), std::end(kDefaultPoints));
}

bool EdgeCollider2D::SetPoints(const Vector2f* points, int count)
{
    if (count < 2)
        return false;
    m_Points.assign(points, points + count);
    RecreateShapes(nullptr);
    return true;
}

void EdgeCollider2D::BuildShapes(b2Body& body, const Matrix4x4f& matrix, const Vector3f& scale)
{
    std::array<b2Vec2, kStackPoints> onStack;
    std::vector<b2Vec2> onHeap;
    b2Vec2* kept = onStack.data();
    if (m_Points.size() > kStackPoints)
    {
        onHeap.resize(m_Points.size());
        kept = onHeap.data();
    }
    int count = 0;
    for (const Vector2f& point : m_Points)
    {
        const Vector3f p = matrix.MultiplyPoint3(Vector3f(point.x * scale.x, point.y * scale.y, 0.0f));
        const b2Vec2 mapped(p.x, p.y);
        // The distance is taken to the last kept point, not the previous source point, so small
        // steps add up. With x at 0, 0.005 and 0.01, the second is dropped (0.000025) and the
        // third kept (0.0001).
        if (count > 0 && b2DistanceSquared(mapped, kept[count - 1]) <= kMinimumSquaredDistance)
            continue;
        kept[count++] = mapped;
    }
    if (count < 2)
        return;
    CreateChainFixtures(kept, count, body);
}
