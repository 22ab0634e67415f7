#pragma once
// Appending one mesh's 16-bit indices to a batch. A strip batch joins every mesh after the first
// with two degenerate indices (the last index stored, then the mesh's first index), and a mesh
// with an odd index count repeats its last index so that the next mesh keeps its winding. Every
// index gets `rebase` added with wrapping 16-bit arithmetic.

#include <cstdint>

// Indices the append will write; the batch's stored count decides whether a join is needed.
uint32_t BatchIndicesNeeded(uint32_t storedCount, uint32_t indexCount, bool strip);

// Writes after the storedCount indices already at batch; answers how many were written.
uint32_t AppendBatchIndices(uint16_t* batch, uint32_t storedCount, const uint16_t* source, uint32_t indexCount,
                            bool strip, uint16_t rebase);

// Each quad a, b, c, d becomes a, b, c, a, c, d; a trailing partial quad is dropped.
uint32_t AppendQuadsAsTriangles(uint16_t* destination, const uint16_t* source, uint32_t indexCount, uint16_t rebase);
