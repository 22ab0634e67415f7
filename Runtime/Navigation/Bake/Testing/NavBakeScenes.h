#pragma once
// Geometry to bake, shared by the bake and crowd tests and the navigation benchmark.

#include <cstdint>

#include "Runtime/Navigation/Bake/NavMeshBake.h"

// Adds an axis-aligned box (all six faces) of the given area.
void AddBox(NavBakeInput& input, const float* boxMin, const float* boxMax, uint8_t area);
// Adds a flat quad at height y from (x0, z0) to (x1, z1), facing up.
void AddFloor(NavBakeInput& input, float x0, float z0, float x1, float z1, float y, uint8_t area);
// Rooms of 6 x 6 on a grid of rooms x rooms, 8 apart, joined by 2-wide corridors: every room to
// the next along x, and along z where the seeded draw keeps the corridor. All floors at height 0.
NavBakeInput MakeRoomsAndCorridors(uint32_t seed, int rooms);
// The centre of a room.
void RoomCentre(int i, int j, float* centre);
// A maze of cells x cells square cells, 6 apart: each a 5 x 5 floor, neighbours joined by a 3-wide
// passage where the seeded depth-first walk opened the wall between them, so that one way leads
// from any cell to any other. All floors at height 0.
NavBakeInput MakeMaze(uint32_t seed, int cells);
// The centre of a maze cell.
void MazeCellCentre(int i, int j, float* centre);
// Where the k-th agent of a crowd crossing the maze starts and where it goes: cell k mod cells²
// of the maze, at one of 9 places 1.3 apart around its centre (k / cells² of them), bound for the
// mirrored place of the cell mirrored through the maze's centre.
void MazeCrowdPlace(int k, int cells, float* start, float* goal);
