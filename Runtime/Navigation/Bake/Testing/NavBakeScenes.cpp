#include "Runtime/Navigation/Bake/Testing/NavBakeScenes.h"

#include <random>

namespace
{
constexpr float kRoomSpacing = 8;
constexpr float kRoomSize = 6;
constexpr float kCorridorWidth = 2;

int AddVertex(NavBakeInput& input, float x, float y, float z)
{
    input.verts.insert(input.verts.end(), {x, y, z});
    return int(input.verts.size() / 3) - 1;
}

void AddQuad(NavBakeInput& input, int a, int b, int c, int d, uint8_t area)
{
    input.triangles.insert(input.triangles.end(), {a, b, c, a, c, d});
    input.areas.insert(input.areas.end(), {area, area});
}
}

void AddFloor(NavBakeInput& input, float x0, float z0, float x1, float z1, float y, uint8_t area)
{
    // Wound so that Recast sees the face pointing up.
    const int a = AddVertex(input, x0, y, z0), b = AddVertex(input, x0, y, z1);
    const int c = AddVertex(input, x1, y, z1), d = AddVertex(input, x1, y, z0);
    AddQuad(input, a, b, c, d, area);
}

void AddBox(NavBakeInput& input, const float* lo, const float* hi, uint8_t area)
{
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
            if (j + 1 < rooms && random() % 3 != 0)
                AddFloor(input, cx - half, z + kRoomSize, cx + half, z + kRoomSpacing, 0, 0);
        }
    return input;
}
