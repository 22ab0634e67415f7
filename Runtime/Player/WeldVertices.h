#pragma once
// Merges vertices that are exactly alike (the collision mesh's preparation): equal positions and,
// when given, equal skin weights (within 0.000001) and bone indices. A position that is not a
// number or infinite is never welded. Linear in the vertices whatever their positions (the skins
// of one position are compared with each other).

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Vector3f.h"

// The skin of one vertex: four weights, then four bone indices.
struct VertexWeights
{
    float weight[4];
    int boneIndex[4];
};

// Keeps the first of each group of alike vertices in order, cuts the arrays to the kept ones and
// rewrites the indices. False, changing nothing, when every vertex is unique. A remap given receives,
// for each vertex, the kept vertex it became (in either case).
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<VertexWeights>* weights,
                  dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>* remapOut = nullptr);
