#pragma once
// An open polyline through its points, in the collider's space and scaled by the lossy world
// scale. Points closer than about 0.007 to the one kept before them are dropped; with fewer than
// two left there is no shape. The edges are fixtures of their own but count as one shape.

#include <vector>

#include "Runtime/Physics2D/Collider2D.h"

class EdgeCollider2D : public Collider2D
{
public:
    typedef Collider2D Super;
    static constexpr int kClassID = ClassID::EdgeCollider2D;
    static constexpr float kMinimumSquaredDistance = 5.0249997e-5f;

    explicit EdgeCollider2D(MemoryLabel label);

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    // Across the object's local bounds when they are wide enough.
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE(EdgeCollider2D)

    int GetShapeCount() const override { return GetShapes().empty() ? 0 : 1; }
    const std::vector<Vector2f>& GetPoints() const { return m_Points; }
    int GetPointCount() const { return static_cast<int>(m_Points.size()); }
    int GetEdgeCount() const { return m_Points.empty() ? 0 : GetPointCount() - 1; }
    // False, changing nothing, for fewer than 2 points.
    bool SetPoints(const Vector2f* points, int count);

protected:
    void BuildShapes(b2Body& body, const Matrix4x4f& matrix, const Vector3f& scale) override;

private:
    std::vector<Vector2f> m_Points;
};
