#pragma once
// A shape made of paths of 2D points, edited by the 2D polygon colliders. A new one is the
// square from (-1, -1) to (1, 1).

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"

class Sprite;

class Polygon2D
{
public:
    typedef std::vector<Vector2f> Path;

    Polygon2D();
    DECLARE_SERIALIZE(Polygon2D)

    // One path holding the points.
    void SetPoints(const Vector2f* points, int count);
    // New paths are empty.
    void SetPathCount(int count);
    int GetPathCount() const { return int(m_Paths.size()); }
    // Index 0 of a polygon without paths makes the first; other indices outside the paths log
    // and change nothing.
    void SetPath(int index, const Path& points);
    const Path& GetPath(int index) const { return m_Paths[index]; }
    const std::vector<Path>& GetPaths() const { return m_Paths; }
    // The sprite's outline, without extrusion, moved by the offset.
    void GenerateFromSprite(Sprite* sprite, const Vector2f& offset, float detail, uint8_t alphaTolerance,
                            bool holeDetection);

private:
    std::vector<Path> m_Paths;
};

template <class TransferFunction>
void Polygon2D::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Paths);
}
