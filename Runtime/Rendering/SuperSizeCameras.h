#pragma once
// The cameras' side of a frame rendered at a multiple of its size, one tile at a time: each tile
// is the whole frame with every projection moved by a fraction of a pixel, so that the tiles
// interleave into the large picture. Main thread only.

#include "Runtime/Core/Math/Matrix4x4f.h"

// The projection moved for tile (column, row) of superSize x superSize over a viewport of
// width x height pixels: by dx = (column / s - 0.5) / (width / 2) and the same dy, taken from the
// translation of an orthographic projection and added to the z column of a perspective one.
Matrix4x4f OffsetProjectionForTile(const Matrix4x4f& projection, bool orthographic, float width, float height,
                                   int column, int row, int superSize);

// Keeps every camera's normalized viewport.
void SaveCamerasForSuperSize();
// Every camera's projection recomputed from its settings and moved for the tile; then every camera rendered.
void RenderCamerasForTile(int column, int row, int superSize);
// The kept viewports back, each projection again from its camera's settings.
void RestoreCamerasAfterSuperSize();
