/*
 * Cuts the sprite's rectangle out of the texture's pixels, has the block outlined, and converts
 * the result into the outputs the caller asked for. Outlines and mesh vertices leave the generator
 * in block pixels; one shared conversion takes both into sprite units, so they line up. Texture
 * coordinates instead go from block pixels back to image pixels. The generator must have made its
 * outlines before paths, triangles or bounds are read from it.
 */
#include "Runtime/Graphics/Sprites/SpriteShape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteOutlineGenerator.h"
#include "Runtime/Graphics/Texture2D.h"

namespace
{
constexpr uint32_t kMaxExtrude = 32;
// The highest index is then 65534, which fits in 16 bits.
constexpr size_t kMaxSpriteVertices = 65535;
}  // namespace

bool GenerateSpriteShape(Texture2D* texture, float pixelsToUnits, const Rectf& rect, const Vector2f& offset,
                         float detail, uint8_t alphaTolerance, bool holeDetection, uint32_t extrude,
                         std::vector<std::vector<Vector2f>>* paths, std::vector<SpriteVertex>* vertices,
                         std::vector<uint16_t>* indices, Rectf* shape)
{
    if (!texture)
        return true;
    // The pixels exist at the image's size; a padded or scaled device copy is bigger or smaller.
    const int imageWidth = texture->ImageWidth();
    const int imageHeight = texture->ImageHeight();
    // Rounding outwards takes in partly covered pixels: x 2.5 with width 3 spans 2.5 to 5.5 and
    // gives the columns 2 to 5.
    const int x0 = std::max(int(std::floor(rect.x)), 0);
    const int y0 = std::max(int(std::floor(rect.y)), 0);
    const int x1 = std::min(int(std::ceil(rect.x + rect.width)), imageWidth);
    const int y1 = std::min(int(std::ceil(rect.y + rect.height)), imageHeight);
    const int w = x1 - x0;
    const int h = y1 - y0;
    // Also keeps negative sizes from the size_t products below, where they would turn into huge
    // counts.
    if (w <= 0 || h <= 0)
        return true;
    dynamic_array<ColorRGBABytes> image(kMemTempAlloc);
    image.resize_uninitialized(size_t(imageWidth) * imageHeight);
    if (!texture->GetPixels32(0, image.data()))
        return true;
    dynamic_array<ColorRGBABytes> block(kMemTempAlloc);
    block.resize_uninitialized(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(&block[size_t(y) * w], &image[size_t(y0 + y) * imageWidth + x0], size_t(w) * 4);
    image.clear();

    // A detail of 0.25 becomes a tolerance of 0.75, and 1 or more becomes 0. Negative values pass
    // through unchanged as the request for automatic simplification.
    const float tolerance = detail < 0.0f ? detail : 1.0f - std::min(detail, 1.0f);
    SpriteOutlineGenerator generator;
    generator.GenerateOutlines(reinterpret_cast<const uint8_t*>(block.data()), w, h, tolerance, alphaTolerance,
                               holeDetection ? 1 : 0, std::min(extrude, kMaxExtrude), 1.0f);
    const float ox = w * 0.5f + offset.x - (rect.x - x0);
    const float oy = h * 0.5f + offset.y - (rect.y - y0);
    const auto toSprite = [&](float px, float py) {
        return Vector2f((px - ox) / pixelsToUnits, (py - oy) / pixelsToUnits);
    };
    if (paths)
    {
        const std::vector<SpriteOutlinePath>& generated = generator.GetPaths();
        paths->resize(generated.size());
        for (size_t i = 0; i < generated.size(); ++i)
        {
            (*paths)[i].clear();
            for (const SpriteOutlinePoint& point : generated[i].GetPoints())
                (*paths)[i].push_back(toSprite(point.x, point.y));
        }
    }
    bool fits = true;
    if (vertices && indices)
    {
        std::vector<Vector2f> points;
        std::vector<int> triangles;
        generator.Triangulate(points, triangles);
        fits = points.size() <= kMaxSpriteVertices;
        if (!triangles.empty() && fits)
        {
            const float deviceWidth = float(texture->DeviceWidth());
            const float deviceHeight = float(texture->DeviceHeight());
            vertices->clear();
            // Reading the list backwards flips the winding of the triangles: 0 1 2, 3 4 5 becomes
            // 5 4 3, 2 1 0. The narrowing to 16 bits relies on the check of fits above.
            indices->assign(triangles.rbegin(), triangles.rend());
            for (const Vector2f& point : points)
            {
                SpriteVertex vertex;
                const Vector2f local = toSprite(point.x, point.y);
                vertex.pos = Vector3f(local.x, local.y, 0.0f);
                vertex.uv = Vector2f((point.x + x0) / deviceWidth, (point.y + y0) / deviceHeight);
                vertices->push_back(vertex);
            }
        }
    }
    // Without bounds from the generator the shape is the whole block.
    if (shape && !generator.GetBounds(*shape))
        *shape = Rectf(0, 0, float(w), float(h));
    return fits;
}
