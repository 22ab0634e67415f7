#pragma once
// The one entry from a sprite's rectangle of texture pixels to its traced outlines and tight mesh,
// in sprite space (local units around the pivot) with texture coordinates.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"

class Texture2D;
struct SpriteVertex;

// Outputs not wanted are null; the vertex and index outputs come together. detail below 0 asks
// for automatic simplification, 0 to 1 sets the tolerance; extrude is used up to 32. The
// rectangle is clipped to the texture's image; an empty one, or pixels that cannot be read,
// produce nothing. The mesh outputs stay as they were when nothing is triangulated, and also when
// the mesh needs more vertices than 16-bit indices reach: only then the result is false.
bool GenerateSpriteShape(Texture2D* texture, float pixelsToUnits, const Rectf& rect, const Vector2f& offset,
                         float detail, uint8_t alphaTolerance, bool holeDetection, uint32_t extrude,
                         std::vector<std::vector<Vector2f>>* paths, std::vector<SpriteVertex>* vertices,
                         std::vector<uint16_t>* indices, Rectf* shape);
