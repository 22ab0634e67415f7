#pragma once
// A mesh drawn at once with the pass a caller has set up, outside the cameras' render: seen from
// the current camera when there is one, the device's view and world matrices kept.

struct Quaternionf;
struct Vector3f;
class Matrix4x4f;
class Mesh;
class VertexChannelBindings;

// A sub-mesh index past the last draws the last; a mesh without sub-meshes draws nothing.
void DrawMeshSubset(const VertexChannelBindings& channels, Mesh& mesh, int subMeshIndex);
// subMeshIndex -1 draws every sub-mesh; transformFlags as SetObjectMatrix's transform type.
void DrawMeshNow(const VertexChannelBindings& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex,
                 int transformFlags);
void DrawMeshNowTR(const VertexChannelBindings& channels, Mesh& mesh, const Vector3f& position,
                   const Quaternionf& rotation, int subMeshIndex);
