#pragma once
// The polygon collider with its outlines stored: by default one pentagon of radius 1.

#include "Runtime/Physics2D/PolygonColliderBase2D.h"

class PolygonCollider2D : public PolygonColliderBase2D
{
public:
    typedef PolygonColliderBase2D Super;
    static constexpr int kClassID = ClassID::PolygonCollider2D;

    explicit PolygonCollider2D(MemoryLabel label);

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    // The object's sprite outline, else a pentagon over its local bounds, else the default.
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE(PolygonCollider2D)

    const std::vector<Polygon2D::Path>& GetPaths() const override { return m_Poly.GetPaths(); }
    // Editing goes through the polygon, then RecreateShapes.
    Polygon2D& GetPolygon() { return m_Poly; }
    // One path of n points on the ellipse of the scale about the offset, the first straight above.
    void MakeRegularPolygonPath(int count, const Vector2f& scale, const Vector2f& offset);
    void CreatePrimitive(int count, const Vector2f& scale, const Vector2f& offset);

private:
    Polygon2D m_Poly;
};
