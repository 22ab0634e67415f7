/*
 * Serves a height field to Bullet as scaled triangles built from the field's samples. A box or ray
 * query is mapped into the centred grid of Bullet's own terrain shape, which finds the cells;
 * Forward then turns each triangle found back into a cell half, skips holes and has emit pass on
 * the kit's triangle. The grid has columns along x and rows along z, while the shape's frame has
 * rows along x and columns along z, so toGrid swaps the two. The face index made in emit is the
 * one getFaceMaterial takes apart.
 */
#include "Kits/Physics/HeightFieldShape.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <cmath>

#include "Kits/Physics/NxMeshes.h"

namespace PhysicsKit
{
// Bullet's triangles tell which cell and which half of it they stand for; the kit's own triangle
// of that half goes on to the caller.
class HeightFieldShape::Forward : public btTriangleCallback
{
public:
    Forward(const HeightFieldShape& shape, btTriangleCallback* target) : m_Shape(shape), m_Target(target) {}

    void processTriangle(btVector3* corners, int, int) override
    {
        const NxHeightField& field = *m_Shape.m_Field;
        // The centroid lies well inside its cell half, so rounding cannot move it into a
        // neighbour. Grid corners (3, 2), (4, 3), (3, 3) average to column 3.33, row 2.67: cell
        // row 2, column 3, and 0.67 > 0.33 selects side 0.
        const btVector3 centre = (corners[0] + corners[1] + corners[2]) / 3.0f + gridCentre(field);
        const float column = std::floor(centre.x());
        const float row = std::floor(centre.z());
        // N samples make N - 1 cells. The test has to precede the casts, as converting a negative
        // float to unsigned is undefined.
        if (column < 0.0f || row < 0.0f || column >= static_cast<float>(field.getNbColumns() - 1) ||
            row >= static_cast<float>(field.getNbRows() - 1))
            return;
        // The half on the next row's side lies below the diagonal in (column, row).
        const Face face{static_cast<uint32_t>(row), static_cast<uint32_t>(column),
                        centre.z() - row > centre.x() - column ? 0u : 1u};
        if (!m_Shape.isHole(face))
            m_Shape.emit(m_Target, face);
    }

    // Bullet centres its terrain on the origin, in height as well; adding this returns to sample
    // numbering. Five columns give a centre of 2.
    static btVector3 gridCentre(const NxHeightField& field)
    {
        return btVector3(0.5f * static_cast<float>(field.getNbColumns() - 1),
                         0.5f * (field.getLowestHeight() + field.getHighestHeight()),
                         0.5f * static_cast<float>(field.getNbRows() - 1));
    }

private:
    const HeightFieldShape& m_Shape;
    btTriangleCallback* m_Target;
};

// Keeps a plain pointer to the field, so the field has to outlive the shape. The scales must be
// nonzero, which NxShapeDesc::isValid ensures.
HeightFieldShape::HeightFieldShape(const NxShapeDesc& desc)
    : m_Field(desc.heightField),
      m_Scale(desc.rowScale, desc.heightScale, desc.columnScale),
      m_HighBits(desc.materialIndexHighBits),
      m_HoleMaterial(desc.holeMaterial)
{
    // A concave kind Bullet treats as plain triangles: its terrain kind is cast to its own field
    // by some of its queries.
    m_shapeType = FAST_CONCAVE_MESH_PROXYTYPE;
}

// With a row scale of 2 and a column scale of 4, local x = 6, z = 20 becomes column 5, row 3
// before the centre is subtracted.
btVector3 HeightFieldShape::toGrid(const btVector3& local) const
{
    return btVector3(local.z() / m_Scale.z(), local.y() / m_Scale.y(), local.x() / m_Scale.x()) -
           Forward::gridCentre(*m_Field);
}

btVector3 HeightFieldShape::corner(uint32_t row, uint32_t column) const
{
    return btVector3(static_cast<float>(row) * m_Scale.x(), m_Field->getHeight(row, column) * m_Scale.y(),
                     static_cast<float>(column) * m_Scale.z());
}

void HeightFieldShape::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const
{
    const btVector3 low(0.0f, m_Field->getLowestHeight() * m_Scale.y(), 0.0f);
    const btVector3 high(static_cast<float>(m_Field->getNbRows() - 1) * m_Scale.x(),
                         m_Field->getHighestHeight() * m_Scale.y(),
                         static_cast<float>(m_Field->getNbColumns() - 1) * m_Scale.z());
    btTransformAabb(low, high, getMargin(), t, aabbMin, aabbMax);
}

// Only the low seven bits are compared; the remaining bits of the sample's index do not affect the
// result.
bool HeightFieldShape::isHole(const Face& face) const
{
    const NxHeightFieldSample& sample = m_Field->getSample(face.row, face.column);
    return ((face.side == 0 ? sample.materialIndex0 : sample.materialIndex1) & 0x7F) == m_HoleMaterial;
}

void HeightFieldShape::emit(btTriangleCallback* callback, const Face& face) const
{
    const uint32_t r = face.row, c = face.column;
    // Wound so that the face's normal points up.
    btVector3 corners[3] = {corner(r, c), corner(r + 1, c + 1), face.side == 0 ? corner(r + 1, c) : corner(r, c + 1)};
    // Side 1 has its third corner across the diagonal from side 0's, so the same order would turn
    // its normal downwards.
    if (face.side == 1)
        std::swap(corners[1], corners[2]);
    // With five columns, row 2, column 3, side 1 gives 2 * (2 * 4 + 3) + 1 = 23.
    const uint32_t index = 2 * (r * (m_Field->getNbColumns() - 1) + c) + face.side;
    // The corners live on this stack frame, so a callback that needs them later has to copy them.
    callback->processTriangle(corners, 0, static_cast<int>(index));
}

// Undoes the numbering of emit: with four cells per row, face 23 is cell 11, hence row 2, column
// 3, side 1. An index past the last cell yields the high bits alone, and that early return also
// keeps a single-column field from dividing by zero.
uint16_t HeightFieldShape::getFaceMaterial(uint32_t face) const
{
    const uint32_t cellsPerRow = m_Field->getNbColumns() - 1;
    if (face / 2 >= cellsPerRow * (m_Field->getNbRows() - 1))
        return m_HighBits;
    const NxHeightFieldSample& sample = m_Field->getSample(face / 2 / cellsPerRow, face / 2 % cellsPerRow);
    return static_cast<uint16_t>(m_HighBits | ((face % 2 == 0 ? sample.materialIndex0 : sample.materialIndex1) & 0x7F));
}

void HeightFieldShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                           const btVector3& aabbMax) const
{
    // Every scale is positive, so the box's corners stay its corners on the grid.
    Forward forward(*this, callback);
    m_Field->bulletShape()->processAllTriangles(&forward, toGrid(aabbMin), toGrid(aabbMax));
}

// The mapping to the grid is affine, so the segment stays straight and crosses the same cells
// there.
void HeightFieldShape::processRayTriangles(btTriangleCallback* callback, const btVector3& from,
                                           const btVector3& to) const
{
    Forward forward(*this, callback);
    m_Field->bulletShape()->performRaycast(&forward, toGrid(from), toGrid(to));
}
}  // namespace PhysicsKit
