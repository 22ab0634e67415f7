#pragma once
// The CPU work of skinning one mesh: blend-shape deltas on a copy of the bind-pose vertices, then
// positions, normals and tangents deformed by the weighted bone matrices. One request is one job;
// it reads the mesh's data and writes only its own destination, so no locks are taken.

#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

class Matrix4x4f;
struct BlendShapeData;
struct MeshBlendShape;

// Blend-shape weights and frame contributions at or below this are skipped.
constexpr float kBlendShapeEpsilon = 0.0001f;

// One skinning request, filled by the skinning pipeline.
struct SkinMeshInfo
{
    int32_t bonesPerVertex = 0;
    const void* compactSkin = nullptr; // int32 per vertex, BoneWeights2 or BoneWeights4, by bonesPerVertex
    int32_t boneCount = 0;
    const void* inVertices = nullptr;
    void* outVertices = nullptr;
    int32_t inStride = 0;
    int32_t outStride = 0;
    int32_t normalOffset = 0;
    int32_t tangentOffset = 0;
    bool skinNormals = false;
    bool skinTangents = false;
    int32_t vertexCount = 0;
    void* allocatedBuffer = nullptr;
    Matrix4x4f* boneMatrices = nullptr;
    float* blendshapeWeights = nullptr;
    int32_t blendshapeCount = 0;
    const BlendShapeData* blendshapes = nullptr;
    bool useDevice = false;
    void* deviceSkin = nullptr;
};

// The one allocation of a request: boneCount matrices (64-byte aligned) followed by
// blendshapeCount weights; none when both counts are 0.
void AllocateSkinBuffers(SkinMeshInfo& info, MemoryLabel label);
void FreeSkinBuffers(SkinMeshInfo& info, MemoryLabel label);

// Blend shapes, then bone skinning, from the source to the destination.
void DeformSkinnedMesh(SkinMeshInfo& info);
// Copies the source vertices to the destination and adds every weighted channel's deltas.
void ApplyBlendShapes(const SkinMeshInfo& info, uint8_t* destination);
void ApplyBlendShapeFrame(const MeshBlendShape& frame, const BlendShapeData& data, float weight,
                          const SkinMeshInfo& info, uint8_t* destination);

// The portable kernel: any stride, normal and tangent at the info's offsets. Every vertex is
// first copied whole, so the channels it does not skin keep their values.
void SkinVerticesStrided(const SkinMeshInfo& info, const uint8_t* source);

class VBO;

// One batch of CPU skinning: one job group for every request of the batch, each destination
// buffer's stream 0 mapped once and written in place, unmapped when the batch ends. Main thread.
class SkinningBatch
{
public:
    void BeginSkinning(int count);
    // Takes a copy of the request (and with it its allocation). With a buffer the destination is
    // its mapped stream 0; without one it is the request's own. False when the buffer does not
    // map: the request's allocation is freed and nothing is skinned.
    bool SkinOnCPU(const SkinMeshInfo& info, VBO* buffer);
    // Waits for the group, then unmaps the buffers and frees the requests' allocations.
    void EndSkinning();
    // Job groups begun so far, for checking that a frame's skinning is one batch.
    static int GetGroupsBegun();

private:
    struct Pending
    {
        SkinMeshInfo info;
        VBO* buffer;
    };
    Pending* m_Pending = nullptr;
    int m_Capacity = 0;
    int m_Count = 0;
    int m_Group = -1;
};
