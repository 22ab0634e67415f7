#pragma once
// Merging several meshes, each placed by a matrix, into one destination: the scripts' mesh
// combining and the static batching utility. A destination that cannot hold the result (more
// vertices than 16-bit indices reach) is refused with an error and left as it was; an input whose
// bone influences reach outside its own bind poses keeps its vertices but not its skin. Main thread
// only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"

class Mesh;
struct Vector3f;

struct CombineInstance
{
    Mesh* mesh = nullptr;
    int32_t subMesh = 0;
    Matrix4x4f transform = Matrix4x4f::identity;
    // Scale (x, y) and offset (z, w) of the second texture coordinates.
    Vector4f lightmapScaleOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    // The input's first destination vertex, read when indices are combined with explicit first
    // vertices.
    int32_t vertexOffset = 0;
};

// Usable inputs have a mesh with vertices and a valid sub-mesh; the others add nothing.
bool IsUsableCombineInstance(const CombineInstance& input);

// Checks the inputs and the destination, combines vertices and indices, recomputes the bounds and
// lays the vertices out for the device. False when it refused (the destination is unchanged).
bool CombineMeshes(const CombineInstance* inputs, size_t count, Mesh& destination, bool mergeSubMeshes,
                   bool useTransforms);
// Rebuilds the destination's vertices, skin, bind poses and bone name hashes; the name is given
// back after the destination is emptied.
bool CombineMeshVertices(const CombineInstance* inputs, size_t count, const std::string& name, Mesh& destination,
                         bool useTransforms);
// Rebuilds the destination's sub-meshes: one of every input's indices when merging, else one per
// input. With explicit first vertices each input's indices start at its vertexOffset; an input
// whose indices would then reach past the destination's vertices is skipped with an error.
void CombineMeshIndices(const CombineInstance* inputs, size_t count, Mesh& destination, bool mergeSubMeshes,
                        bool explicitFirstVertex);
// Appends one input's triangles, rebased, to out (reversed under a mirroring transform, so they
// stay front-facing); the running offset grows by the input's vertex count. False, with nothing
// appended, when the rebased indices would reach vertexLimit or beyond (an error names the input).
bool CopyCombineIndices(const CombineInstance& input, bool explicitFirstVertex, uint64_t& runningVertexOffset,
                        uint64_t vertexLimit, std::vector<uint16_t>& out);

// Area-weighted vertex normals of a triangle list; vertices no triangle touches get zero normals.
// Triangles with an index outside the vertices are skipped.
void RecalculateNormalsKernel(const Vector3f* positions, uint32_t vertexCount, const int32_t* triangles,
                              size_t indexCount, Vector3f* normals);
