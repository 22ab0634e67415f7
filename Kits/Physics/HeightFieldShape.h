#pragma once
// The Bullet side of a height-field shape: the triangles of a kit height field in the shape's
// frame, sample (0, 0) at its origin, scaled by the shape's row, column and height scales. Bullet's
// own field, centred on its grid, finds the cells a box or a ray meets; the triangles handed on are
// built from the samples, with holes left out and each triangle's face index (two per cell, cell
// by cell along the rows: 2 * (row * (columns - 1) + column), + 1 for the triangle on the next
// column's side). Reads the field only, so threads may share it.

#include <btBulletCollisionCommon.h>

#include "Kits/Physics/PhysicsKit.h"

namespace PhysicsKit
{
class HeightFieldShape : public btConcaveShape
{
public:
    explicit HeightFieldShape(const NxShapeDesc& desc);

    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
    // Triangles whose box meets [aabbMin, aabbMax] (shape frame), part 0 and the face index.
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;
    // Triangles of the cells the segment from..to crosses (shape frame), as above.
    void processRayTriangles(btTriangleCallback* callback, const btVector3& from, const btVector3& to) const;
    // The face's material: the high bits with its 7-bit index.
    uint16_t getFaceMaterial(uint32_t face) const;

    void calculateLocalInertia(btScalar, btVector3& inertia) const override { inertia.setValue(0, 0, 0); }
    void setLocalScaling(const btVector3& scaling) override { m_Scaling = scaling; }
    const btVector3& getLocalScaling() const override { return m_Scaling; }
    const char* getName() const override { return "KitHeightField"; }

private:
    struct Face
    {
        uint32_t row, column, side;
    };
    class Forward;
    // Bullet's grid point for a point of the shape's frame, and back.
    btVector3 toGrid(const btVector3& local) const;
    btVector3 corner(uint32_t row, uint32_t column) const;
    bool isHole(const Face& face) const;
    void emit(btTriangleCallback* callback, const Face& face) const;

    const NxHeightField* m_Field;
    btVector3 m_Scale;  // x: row scale, y: height scale, z: column scale
    uint16_t m_HighBits;
    uint16_t m_HoleMaterial;
    btVector3 m_Scaling{1, 1, 1};
};
}  // namespace PhysicsKit
