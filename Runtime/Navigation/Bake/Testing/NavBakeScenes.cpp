/*
 * Builds triangle lists with an area per triangle, every shape going through AddVertex and AddQuad
 * so that vertices, indices and areas grow in step. The room and maze builders lay flat floors
 * that meet edge to edge without sharing vertices, and draw from a generator seeded by the caller,
 * so the same seed and size give the same scene again. The centre functions use the builders' own
 * spacing constants, which lets callers aim at a floor without searching the geometry.
 */
#include "Runtime/Navigation/Bake/Testing/NavBakeScenes.h"

#include <random>
#include <utility>
#include <vector>

namespace
{
constexpr float kRoomSpacing = 8;
constexpr float kRoomSize = 6;
constexpr float kCorridorWidth = 2;
constexpr float kMazeSpacing = 6;
constexpr float kMazeCellSize = 5;
constexpr float kMazePassageWidth = 3;

int AddVertex(NavBakeInput& input, float x, float y, float z)
{
    input.verts.insert(input.verts.end(), {x, y, z});
    return int(input.verts.size() / 3) - 1;
}

void AddQuad(NavBakeInput& input, int a, int b, int c, int d, uint8_t area)
{
    // Splits the quad along a-c and keeps the winding of its corners. Two triangles need two
    // areas, or each later area would fall to the wrong triangle.
    input.triangles.insert(input.triangles.end(), {a, b, c, a, c, d});
    input.areas.insert(input.areas.end(), {area, area});
}
}

void AddFloor(NavBakeInput& input, float x0, float z0, float x1, float z1, float y, uint8_t area)
{
    // Wound so that Recast sees the face pointing up.
    const int a = AddVertex(input, x0, y, z0), b = AddVertex(input, x0, y, z1);
    // With x0 < x1 and z0 < z1 the normal (b - a) x (c - a) points to +y; swapping one pair of
    // bounds would turn the floor face down.
    const int c = AddVertex(input, x1, y, z1), d = AddVertex(input, x1, y, z0);
    AddQuad(input, a, b, c, d, area);
}

void AddBox(NavBakeInput& input, const float* lo, const float* hi, uint8_t area)
{
    // The bits of a corner's index choose its bounds, 1 for x, 2 for y and 4 for z: v[6] is low x,
    // high y, high z.
    int v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = AddVertex(input, (i & 1) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2]);
    AddQuad(input, v[2], v[6], v[7], v[3], area);  // top
    AddQuad(input, v[0], v[1], v[5], v[4], area);  // bottom
    AddQuad(input, v[0], v[2], v[3], v[1], area);  // -z
    AddQuad(input, v[4], v[5], v[7], v[6], area);  // +z
    AddQuad(input, v[0], v[4], v[6], v[2], area);  // -x
    AddQuad(input, v[1], v[3], v[7], v[5], area);  // +x
}

void RoomCentre(int i, int j, float* centre)
{
    centre[0] = float(i) * kRoomSpacing + kRoomSize / 2;
    centre[1] = 0;
    centre[2] = float(j) * kRoomSpacing + kRoomSize / 2;
}

NavBakeInput MakeRoomsAndCorridors(uint32_t seed, int rooms)
{
    std::mt19937 random(seed);
    NavBakeInput input;
    const float half = kCorridorWidth / 2;
    for (int j = 0; j < rooms; ++j)
        for (int i = 0; i < rooms; ++i)
        {
            const float x = float(i) * kRoomSpacing, z = float(j) * kRoomSpacing;
            AddFloor(input, x, z, x + kRoomSize, z + kRoomSize, 0, 0);
            const float cx = x + kRoomSize / 2, cz = z + kRoomSize / 2;
            if (i + 1 < rooms)
                AddFloor(input, x + kRoomSize, cz - half, x + kRoomSpacing, cz + half, 0, 0);
            // About two draws in three keep the corridor. All those between two rows can be
            // dropped, which leaves the rows with no way across.
            if (j + 1 < rooms && random() % 3 != 0)
                AddFloor(input, cx - half, z + kRoomSize, cx + half, z + kRoomSpacing, 0, 0);
        }
    return input;
}

void MazeCellCentre(int i, int j, float* centre)
{
    centre[0] = float(i) * kMazeSpacing + kMazeCellSize / 2;
    centre[1] = 0;
    centre[2] = float(j) * kMazeSpacing + kMazeCellSize / 2;
}

NavBakeInput MakeMaze(uint32_t seed, int cells)
{
    std::mt19937 random(seed);
    NavBakeInput input;
    std::vector<bool> visited(size_t(cells * cells), false);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    visited[0] = true;
    const float half = kMazePassageWidth / 2;
    while (!stack.empty())
    {
        // Copied out, since the push below may reallocate the stack. A cell stays on it until no
        // neighbour is unvisited, which is how the walk returns to earlier branches.
        const auto [i, j] = stack.back();
        std::pair<int, int> open[4];
        int openCount = 0;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps)
        {
            const int ni = i + step[0], nj = j + step[1];
            if (ni >= 0 && nj >= 0 && ni < cells && nj < cells && !visited[size_t(nj * cells + ni)])
                open[openCount++] = {ni, nj};
        }
        if (openCount == 0)
        {
            stack.pop_back();
            continue;
        }
        const auto [ni, nj] = open[random() % uint32_t(openCount)];
        visited[size_t(nj * cells + ni)] = true;
        stack.push_back({ni, nj});
        float a[3], b[3];
        // Ordering the pair keeps the passage's bounds ascending whichever way the walk stepped.
        // Between cells 0 and 1 the centres are 2.5 and 8.5, so it fills 5 to 6.
        MazeCellCentre(std::min(i, ni), std::min(j, nj), a);
        MazeCellCentre(std::max(i, ni), std::max(j, nj), b);
        if (nj == j)
            AddFloor(input, a[0] + kMazeCellSize / 2, a[2] - half, b[0] - kMazeCellSize / 2, a[2] + half, 0, 0);
        else
            AddFloor(input, a[0] - half, a[2] + kMazeCellSize / 2, a[0] + half, b[2] - kMazeCellSize / 2, 0, 0);
    }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
        {
            float c[3];
            MazeCellCentre(i, j, c);
            AddFloor(input, c[0] - kMazeCellSize / 2, c[2] - kMazeCellSize / 2, c[0] + kMazeCellSize / 2,
                     c[2] + kMazeCellSize / 2, 0, 0);
        }
    return input;
}

void MazeCrowdPlace(int k, int cells, float* start, float* goal)
{
    // With 4 cells a side, k = 20 gives cell 4 and place 1: from cell (0, 1) to cell (3, 2),
    // shifted in z by -1.3 and +1.3.
    const int cell = k % (cells * cells), place = (k / (cells * cells)) % 9;
    const int i = cell % cells, j = cell / cells;
    MazeCellCentre(i, j, start);
    MazeCellCentre(cells - 1 - i, cells - 1 - j, goal);
    const float dx = float(place % 3 - 1) * 1.3f, dz = float(place / 3 - 1) * 1.3f;
    start[0] += dx;
    start[2] += dz;
    goal[0] -= dx;
    goal[2] -= dz;
}
