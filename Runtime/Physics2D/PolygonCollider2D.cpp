/*
 * Stores a polygon collider's outlines and gives them their starting form. ResetDefaults sets the
 * plain pentagon without looking at the object, while Reset fits the outline to the sprite or the
 * bounds. Both only change m_Poly; CreatePrimitive also rebuilds the shapes.
 */
#include "Runtime/Physics2D/PolygonCollider2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/SpriteRenderer.h"

namespace
{
constexpr int kDefaultCorners = 5;
}  // namespace

PolygonCollider2D::PolygonCollider2D(MemoryLabel label) : Super(label) {}

template <class TransferFunction>
void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Poly);
}

IMPLEMENT_OBJECT_SERIALIZE(PolygonCollider2D)

void PolygonCollider2D::ResetDefaults()
{
    Super::ResetDefaults();
    MakeRegularPolygonPath(kDefaultCorners, Vector2f(1.0f, 1.0f), Vector2f());
}

void PolygonCollider2D::Reset()
{
    Super::Reset();
    Vector2f scale(1.0f, 1.0f);
    Vector2f offset;
    if (Orvun::GameObject* gameObject = GetGameObject())
    {
        SpriteRenderer* renderer = static_cast<SpriteRenderer*>(gameObject->GetComponent(SpriteRenderer::kClassID));
        if (Sprite* sprite = renderer ? renderer->GetSprite().Get() : nullptr)
        {
            m_Poly.GenerateFromSprite(sprite, Vector2f(), 0.25f, 200, true);
            // A sprite that yields no path falls through to the bounds below.
            if (m_Poly.GetPathCount() > 0)
                return;
        }
        AABB bounds;
        if (CalculateLocalAABB(*gameObject, bounds))
        {
            // The larger half-size serves both axes, so the pentagon stays regular: extents of 0.5
            // and 2 give radius 2. Flat zero bounds keep radius 1 but still move the centre.
            const float radius = std::max(bounds.m_Extent.x, bounds.m_Extent.y);
            scale = radius > 0.0f ? Vector2f(radius, radius) : scale;
            offset = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
        }
    }
    MakeRegularPolygonPath(kDefaultCorners, scale, offset);
}

void PolygonCollider2D::MakeRegularPolygonPath(int count, const Vector2f& scale, const Vector2f& offset)
{
    Polygon2D::Path path(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        const float angle = float(i) * 2.0f * float(M_PI) / float(count);
        // Sine on x and cosine on y start at the top and go clockwise: with 5 corners, unit scale
        // and no offset, point 0 is (0, 1) and point 1 about (0.951, 0.309).
        path[i] = Vector2f(offset.x + scale.x * std::sin(angle), offset.y + scale.y * std::cos(angle));
    }
    m_Poly.SetPoints(path.data(), count);
}

void PolygonCollider2D::CreatePrimitive(int count, const Vector2f& scale, const Vector2f& offset)
{
    MakeRegularPolygonPath(count, scale, offset);
    RecreateShapes(nullptr);
}
