#pragma once
// One closed outline of a sprite in the pixel-corner frame of its block (x right, y up the rows):
// outer outlines run counter-clockwise, holes clockwise, so every vertex normal points away from the
// covered area. Simplification removes vertices without ever uncovering a solid pixel.

#include <vector>

struct SpriteOutlinePoint
{
    float x;
    float y;
    float normalX;
    float normalY;
    int cornerKind; // -1 outward (convex) corner, +1 inward
    float penalty; // area already added here by removals of neighbours
    float cost; // area that removing this vertex would add; -1 when it cannot be removed
    float displacement; // outward corners: how far both neighbours move along their normals
};

enum SpriteOutlineKind
{
    kSpriteOutlineOuter = '+',
    kSpriteOutlineHole = '-',
};

// Neighbour offsets by direction code: 0 (-1, 0), 1 (-1, -1), 2 (0, -1), 3 (1, -1), 4 (1, 0),
// 5 (1, 1), 6 (0, 1), 7 (-1, 1).
extern const int kSpriteOutlineDirections[8][2];

// One step past the direction from q back to p (only the signs of p - q count); -1 when equal.
int NeighbourDirection(float px, float py, float qx, float qy);
inline int NeighbourDirection(const SpriteOutlinePoint& p, const SpriteOutlinePoint& q)
{
    return NeighbourDirection(p.x, p.y, q.x, q.y);
}

class SpriteOutlinePath
{
public:
    SpriteOutlinePath();

    // A fresh path of a traced contour: staircases reduced, points pushed `offset` along their
    // normals, bounds computed, and the result kept as the base points.
    void Build(const std::vector<SpriteOutlinePoint>& contour, int width, int height, int kind, float area,
               float offset);
    void ReduceStaircases(float offset);
    // False when the path has fewer than 3 points.
    bool ComputeNormal(int index);
    void UpdateBounds();

    // Starts again from the base points and removes the fraction `reduction` of them (at least 5
    // stay), then clips outer outlines to their bounds.
    void Simplify(float reduction);
    void ComputeCorner(int index);
    bool InwardCornerCost(int index);
    bool OutwardCornerCost(int index);
    // The removable vertex with the least cost plus penalty; -1 when none is removable.
    int CheapestVertex() const;
    bool CollapseCheapest();
    // Whether the segment a-c meets an edge of the outline that does not share its end points.
    // The `replacedCount` edges from vertex `firstReplaced` on are left out: a removal replaces them.
    bool SegmentCrosses(float ax, float ay, float cx, float cy, int firstReplaced = 0, int replacedCount = 0) const;
    void ClipToBounds();

    std::vector<SpriteOutlinePoint>& GetPoints() { return m_Points; }
    const std::vector<SpriteOutlinePoint>& GetPoints() const { return m_Points; }
    const std::vector<SpriteOutlinePoint>& GetBasePoints() const { return m_BasePoints; }
    const std::vector<int>& GetDirtyIndices() const { return m_DirtyIndices; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetKind() const { return m_Kind; }
    // The traced polygon's doubled area, never negative.
    float GetArea() const { return m_Area; }
    float GetMinX() const { return m_MinX; }
    float GetMinY() const { return m_MinY; }
    float GetMaxX() const { return m_MaxX; }
    float GetMaxY() const { return m_MaxY; }

private:
    int Wrap(int index) const;
    void ReduceRun(int a, int b, std::vector<int>& kept) const;
    void ClipSide(int side, float bound);

    std::vector<SpriteOutlinePoint> m_Points;
    int m_Width;
    int m_Height;
    int m_Kind;
    float m_Area;
    float m_MinX;
    float m_MinY;
    float m_MaxX;
    float m_MaxY;
    std::vector<SpriteOutlinePoint> m_BasePoints;
    std::vector<int> m_DirtyIndices;
};
