#pragma once
// Colliders made of closed outlines, concave and with holes. The world takes only small convex
// polygons, so the outlines are cut into convex pieces under the odd winding rule (nested outlines
// are holes) and every valid piece becomes a polygon shape of its own. Subclasses supply the
// outlines.

#include <string>
#include <vector>

#include <box2d/b2_polygon_shape.h>

#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Physics2D/Collider2D.h"

class PolygonColliderBase2D : public Collider2D
{
public:
    typedef Collider2D Super;
    static constexpr ClassKind kClassKind = kAbstractClass;
    static constexpr int kClassID = ClassID::PolygonColliderBase2D;

    explicit PolygonColliderBase2D(MemoryLabel label) : Super(label) {}

    int GetClassID() const override { return kClassID; }

    virtual const std::vector<Polygon2D::Path>& GetPaths() const = 0;

protected:
    void BuildShapes(b2Body& body, const Matrix4x4f& matrix, const Vector3f& scale) override;
};

// The paths' shapes in the body's space: each path of at least 3 points mapped by the matrix after
// the scale, cut into pieces, and the pieces that stay valid after dropping near-repeated corners.
// False, with the tessellator's problem, when the cut failed.
bool BuildPolygonShapes(const std::vector<Polygon2D::Path>& paths, const Matrix4x4f& matrix, const Vector3f& scale,
                        std::vector<b2PolygonShape>& shapes, std::string& problem);
// The path's points mapped and scaled, each at least 0.005 from the one kept before it; none when
// a mapped point is not finite or farther than 1e6 from the origin.
std::vector<b2Vec2> TransformPolygonPath(const Polygon2D::Path& path, const Matrix4x4f& matrix,
                                         const Vector3f& scale);
// 3 to 8 corners whose convex hull has more than 2 corners and a finite area above float epsilon.
bool IsValidPolygonPiece(const b2Vec2* vertices, int count);
