#pragma once
// Small meshes the query tests share: explicit polygons in one tile, and grid tiles with a
// blocked column joined by an off-mesh connection.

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

// A 10 x 10 grid with column 5 blocked; a connection of area 3 joins cell (3, 5) to cell (7, 5).
inline GridTileLayout SplitGridSpec()
{
    GridTileLayout layout;
    layout.blocked.assign(100, false);
    for (int j = 0; j < 10; ++j)
        layout.blocked[size_t(j * 10 + 5)] = true;
    return layout;
}

inline NavTileWriterInput SplitGridWithConnection(float costOverride)
{
    NavTileWriterInput input = MakeGridTileInput(SplitGridSpec());
    NavTileWriterConnection con;
    con.start[0] = 3.5f;
    con.start[2] = 5.5f;
    con.end[0] = 7.5f;
    con.end[2] = 5.5f;
    con.area = 3;
    con.flags = 1u << 3;
    con.costOverride = costOverride;
    input.connections.push_back(con);
    return input;
}
