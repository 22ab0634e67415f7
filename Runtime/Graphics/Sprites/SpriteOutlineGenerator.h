#pragma once
// Turns a block of RGBA pixels into closed outlines around every pixel whose alpha exceeds a
// tolerance (optionally grown, with or without holes), simplifies them, and triangulates the area
// they cover. Everything is in the block's pixel-corner frame.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Graphics/Sprites/CornerGrid.h"
#include "Runtime/Graphics/Sprites/SpriteOutlinePath.h"

class SpriteOutlineGenerator
{
public:
    // pixels: width x height RGBA pixels, rows without padding. reduction: the fraction of each
    // outline's vertices to remove, negative for the automatic factor. holeDetection: 1 keeps holes.
    // extrusion: growth in pixels (callers keep it to 32 or less). offset: how far every outline
    // point moves along its normal.
    void GenerateOutlines(const uint8_t* pixels, int width, int height, float reduction, uint32_t alphaTolerance,
                          int holeDetection, uint32_t extrusion, float offset);
    // Triangles covering the outlines under the non-zero winding rule, three indices per triangle.
    // Without outlines the lists are left as they are.
    void Triangulate(std::vector<Vector2f>& vertices, std::vector<int>& indices) const;
    // The union of the outlines' bounds as traced; false without outlines.
    bool GetBounds(Rectf& bounds) const;

    std::vector<SpriteOutlinePath>& GetPaths() { return m_Paths; }
    const std::vector<SpriteOutlinePath>& GetPaths() const { return m_Paths; }
    // The reduction that a negative request stands for, from the paths and the signed area sum
    // (outer areas minus hole areas).
    float AutoReduction(float areaSum) const;

private:
    struct TracedContour
    {
        std::vector<SpriteOutlinePoint> points;
        int kind;
        float area;
    };

    bool TraceNextContour(TracedContour& contour);
    bool TraceStep(int previousX, int previousY, int currentX, int currentY, int& nextX, int& nextY) const;
    void RemoveTracedRegion(const std::vector<SpriteOutlinePoint>& contour);

    std::vector<SpriteOutlinePath> m_Paths;
    CornerGrid m_SolidGrid; // not changed once built
    CornerGrid m_SearchGrid; // consumed by tracing
    // Tracing never sets a bit before the start of the contour it traces, so the scan resumes there.
    int m_SearchStart = 0;
};
