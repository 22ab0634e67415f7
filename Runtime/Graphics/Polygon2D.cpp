/*
 * Edits a list of point paths in place, either path by path or by replacing the whole list from
 * points or a sprite outline.
 */
#include "Runtime/Graphics/Polygon2D.h"

#include <algorithm>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/Sprites/Sprite.h"

Polygon2D::Polygon2D()
    : m_Paths{{Vector2f(-1.0f, -1.0f), Vector2f(-1.0f, 1.0f), Vector2f(1.0f, 1.0f), Vector2f(1.0f, -1.0f)}}
{
}

void Polygon2D::SetPoints(const Vector2f* points, int count)
{
    // A negative count gives one empty path, not zero paths. The temporary is built before the old
    // paths go, so points may lie inside this polygon.
    m_Paths.assign(1, Path(points, points + std::max(count, 0)));
}

void Polygon2D::SetPathCount(int count)
{
    m_Paths.resize(size_t(std::max(count, 0)));
}

void Polygon2D::SetPath(int index, const Path& points)
{
    if (index == 0 && m_Paths.empty())
        m_Paths.emplace_back();
    if (index < 0 || index >= GetPathCount())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    m_Paths[index] = points;
}

void Polygon2D::GenerateFromSprite(Sprite* sprite, const Vector2f& offset, float detail, uint8_t alphaTolerance,
                                   bool holeDetection)
{
    // Cleared before the null check, so a null sprite leaves a polygon without paths instead of
    // the old shape.
    m_Paths.clear();
    if (!sprite)
        return;
    sprite->GenerateOutline(detail, alphaTolerance, holeDetection, m_Paths, 0);
    if (offset.x == 0.0f && offset.y == 0.0f)
        return;
    for (Path& path : m_Paths)
        for (Vector2f& point : path)
        {
            point.x += offset.x;
            point.y += offset.y;
        }
}
