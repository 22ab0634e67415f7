#pragma once
// Small meshes the query tests share: explicit polygons in one tile.

#include <initializer_list>
#include <vector>

#include "Runtime/Navigation/Core/Testing/NavTestTiles.h"

// One tile of cell (0, 0), size 10, whose polygons are given by their (x, y, z) corners.
inline NavTileWriterInput PolygonTileInput(const std::vector<std::vector<std::initializer_list<float>>>& polys)
{
    NavTileWriterInput input;
    input.bmin[1] = -10;
    input.bmax[0] = 10;
    input.bmax[1] = 10;
    input.bmax[2] = 10;
    for (const auto& corners : polys)
    {
        NavTileWriterPoly poly;
        for (const auto& corner : corners)
        {
            const float* c = corner.begin();
            uint16_t index = uint16_t(input.verts.size() / 3);
            for (size_t v = 0; v + 2 < input.verts.size(); v += 3)
                if (input.verts[v] == c[0] && input.verts[v + 1] == c[1] && input.verts[v + 2] == c[2])
                    index = uint16_t(v / 3);
            if (index == input.verts.size() / 3)
                input.verts.insert(input.verts.end(), c, c + 3);
            poly.verts[poly.vertCount++] = index;
        }
        input.polys.push_back(poly);
    }
    ComputeNeighbourCodes(input);
    return input;
}
