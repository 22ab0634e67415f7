#include "Runtime/Graphics/Sprites/SpriteOutlineGenerator.h"

#include <algorithm>
#include <cmath>

namespace
{
// Bits 0x39D55555 (about 4.0690103e-4).
constexpr float kAutoReductionScale = 0x1.aaaaaap-12f;

SpriteOutlinePoint CornerPoint(int x, int y)
{
    SpriteOutlinePoint point = {};
    point.x = static_cast<float>(x);
    point.y = static_cast<float>(y);
    return point;
}
} // namespace

void SpriteOutlineGenerator::GenerateOutlines(const uint8_t* pixels, int width, int height, float reduction,
                                              uint32_t alphaTolerance, int holeDetection, uint32_t extrusion,
                                              float offset)
{
    m_Paths.clear();
    // An empty block has no outlines.
    if (pixels == nullptr || width <= 0 || height <= 0)
    {
        m_SolidGrid = CornerGrid();
        m_SearchGrid = CornerGrid();
        return;
    }
    m_SolidGrid = BuildCornerGrid(pixels, width, height, alphaTolerance, extrusion);
    m_SearchGrid = m_SolidGrid;
    m_SearchStart = 0;

    float areaSum = 0;
    TracedContour contour;
    while (TraceNextContour(contour))
    {
        if (contour.kind == kSpriteOutlineHole)
        {
            if (holeDetection != 1)
                continue;
            // The automatic factor also drops small holes.
            if (reduction < 0 && contour.area < static_cast<float>(width * height) * 0.25f)
                continue;
        }
        m_Paths.emplace_back();
        m_Paths.back().Build(contour.points, width, height, contour.kind, contour.area, offset);
        areaSum += contour.kind == kSpriteOutlineOuter ? contour.area : -contour.area;
    }
    if (reduction < 0)
        reduction = AutoReduction(areaSum);
    for (SpriteOutlinePath& path : m_Paths)
        path.Simplify(reduction);
    for (SpriteOutlinePath& path : m_Paths)
        for (SpriteOutlinePoint& point : path.GetPoints())
        {
            point.x = std::floor(point.x + 0.5f);
            point.y = std::floor(point.y + 0.5f);
        }
}

float SpriteOutlineGenerator::AutoReduction(float areaSum) const
{
    int weight = 0;
    for (const SpriteOutlinePath& path : m_Paths)
        weight += path.GetKind() == kSpriteOutlineOuter ? static_cast<int>(path.GetPoints().size()) - 2 : 2;
    if (weight <= 0)
        return 0;
    const float v = 1.0f - kAutoReductionScale * areaSum / static_cast<float>(weight);
    return v < 0 ? 0.0f : std::min(1.0f, v);
}

bool SpriteOutlineGenerator::TraceNextContour(TracedContour& contour)
{
    const int gridWidth = m_SearchGrid.GetWidth();
    // A trace that runs longer than every (previous, current) state of the grid is circling without
    // reaching its start; it ends there like a trace that finds no next point.
    const long long stepLimit = 8LL * gridWidth * m_SearchGrid.GetHeight() + 8;
    for (;;)
    {
        const int start = m_SearchGrid.FindNextSet(m_SearchStart);
        if (start < 0)
            return false;
        m_SearchStart = start;
        const int startX = start % gridWidth;
        const int startY = start / gridWidth;
        contour.kind = m_SolidGrid.Get(startX, startY) ? kSpriteOutlineOuter : kSpriteOutlineHole;
        contour.points.clear();

        int previousX = startX - 1, previousY = startY;
        int currentX = startX, currentY = startY;
        double area = 0;
        for (long long step = 0; step < stepLimit; ++step)
        {
            contour.points.push_back(CornerPoint(currentX, currentY));
            int nextX, nextY;
            if (!TraceStep(previousX, previousY, currentX, currentY, nextX, nextY))
                break;
            area += static_cast<double>(currentX) * nextY - static_cast<double>(currentY) * nextX;
            if (nextX == startX && nextY == startY)
                break;
            previousX = currentX;
            previousY = currentY;
            currentX = nextX;
            currentY = nextY;
        }
        RemoveTracedRegion(contour.points);
        // Specks and thin lines.
        if (std::fabs(area) < 4.0)
            continue;
        // Outer outlines counter-clockwise (positive), holes clockwise.
        if ((contour.kind == kSpriteOutlineHole && area > 0) || (contour.kind == kSpriteOutlineOuter && area < 0))
            std::reverse(contour.points.begin(), contour.points.end());
        contour.area = static_cast<float>(std::fabs(area));
        return true;
    }
}

// The first set neighbour, scanning in direction order from one step past the way back to the
// previous point, so that the previous point itself is the last candidate.
bool SpriteOutlineGenerator::TraceStep(int previousX, int previousY, int currentX, int currentY, int& nextX,
                                       int& nextY) const
{
    const int back = NeighbourDirection(static_cast<float>(previousX), static_cast<float>(previousY),
                                        static_cast<float>(currentX), static_cast<float>(currentY));
    for (int i = 0; i < 8; ++i)
    {
        const int k = (back + i) & 7;
        const int x = currentX + kSpriteOutlineDirections[k][0];
        const int y = currentY + kSpriteOutlineDirections[k][1];
        if (m_SearchGrid.Get(x, y))
        {
            nextX = x;
            nextY = y;
            return true;
        }
    }
    nextX = -1;
    nextY = -1;
    return false;
}

// Toggles, row by row, the bits between the contour and the column of its first point: the traced
// region is cleared and any unset area inside it (a hole) becomes set, to be traced next.
void SpriteOutlineGenerator::RemoveTracedRegion(const std::vector<SpriteOutlinePoint>& contour)
{
    const int n = static_cast<int>(contour.size());
    if (n == 0)
        return;
    auto xAt = [&](int i) { return static_cast<int>(contour[i].x); };
    auto yAt = [&](int i) { return static_cast<int>(contour[i].y); };
    const int x0 = xAt(0);
    int previousRow = yAt(n - 1);
    int i = 0;
    for (;;)
    {
        int runX = xAt(i);
        const int y = yAt(i);
        int j = i;
        while (j + 1 < n && yAt(j + 1) == y)
        {
            const int x = xAt(j + 1);
            if ((x > runX && previousRow < y) || (x < runX && previousRow > y))
                runX = x;
            ++j;
        }
        const int low = std::min(x0, runX);
        const int high = std::max(x0, runX);
        for (int x = low; x < high; ++x)
            m_SearchGrid.Toggle(x, y);
        // The outline returns to the row it came from: the span is not inside, undo it.
        if (j + 1 < n && previousRow != y && yAt(j + 1) == previousRow && low < high)
            for (int x = low; x < high; ++x)
                m_SearchGrid.Toggle(x, y);
        if (j + 1 >= n)
            break;
        previousRow = y;
        i = j + 1;
    }
    for (const SpriteOutlinePoint& point : contour)
        m_SearchGrid.Clear(static_cast<int>(point.x), static_cast<int>(point.y));
}

bool SpriteOutlineGenerator::GetBounds(Rectf& bounds) const
{
    if (m_Paths.empty())
        return false;
    float minX = m_Paths[0].GetMinX(), minY = m_Paths[0].GetMinY();
    float maxX = m_Paths[0].GetMaxX(), maxY = m_Paths[0].GetMaxY();
    for (const SpriteOutlinePath& path : m_Paths)
    {
        minX = std::min(minX, path.GetMinX());
        minY = std::min(minY, path.GetMinY());
        maxX = std::max(maxX, path.GetMaxX());
        maxY = std::max(maxY, path.GetMaxY());
    }
    bounds = Rectf(minX, minY, maxX - minX, maxY - minY);
    return true;
}
