#pragma once
// Outlines cut into convex pieces the 2D world accepts: GLU's tessellator fills the outlines under
// the odd winding rule (nested outlines are holes, crossings are split at new points), and its
// triangles are merged greedily into convex polygons of at most b2_maxPolygonVertices corners.

#include <string>
#include <vector>

#include <box2d/b2_math.h>

namespace Physics2DKit
{
typedef std::vector<b2Vec2> Outline;

// Replaces pieces by the cut; each piece winds counter-clockwise. An outline of no points is
// accepted and adds nothing. False, with no pieces and the problem, when the tessellator fails.
bool CutIntoConvexPieces(const std::vector<Outline>& outlines, std::vector<Outline>& pieces, std::string& problem);
}  // namespace Physics2DKit
