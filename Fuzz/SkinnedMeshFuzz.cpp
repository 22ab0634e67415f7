// Feeds bytes to the mesh's stored-form reader, then deforms the loaded mesh on the CPU as the
// skinning pipeline does: blend shapes at weights taken from the input, then one, two or four
// (or an unserved three) bones per vertex through both kernel paths. Whatever the bytes, loading
// must leave data the deformation can walk. Most inputs damage a valid skinned mesh with
// multi-frame blend shapes, so the run reaches the skin and the shapes without a corpus.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target SkinnedMeshFuzz
//   mkdir -p build/fuzz/corpus-skin && build/fuzz/Fuzz/SkinnedMeshFuzz build/fuzz/corpus-skin -max_total_time=600

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshDeform.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
std::vector<UInt8> s_ValidMesh;
RecordingGfxDevice* s_Device = nullptr;

int DiscardConsole(int, const char*, va_list)
{
    return 0;
}

Mesh* NewMesh()
{
    return static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

std::vector<UInt8> WriteValidMesh()
{
    Mesh* mesh = NewMesh();
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 0}};
    const Vector4f tangents[] = {{1, 0, 0, 1}, {1, 0, 0, -1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}};
    mesh->SetVertices(positions, 5);
    mesh->SetTangents(tangents, 5);
    mesh->RecalculateNormals();
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3, 3, 2, 4};
    mesh->SetIndices(indices, 9, 0, kPrimitiveTriangles);
    std::vector<BoneInfluence> skin(5);
    for (int v = 0; v < 5; ++v)
    {
        skin[size_t(v)].weight[0] = 0.6f;
        skin[size_t(v)].weight[1] = 0.4f;
        skin[size_t(v)].boneIndex[0] = v % 2;
        skin[size_t(v)].boneIndex[1] = 1;
    }
    mesh->SetBoneWeights(skin.data(), 5);
    Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    poses[1].SetTranslate(Vector3f(0, -1, 0));
    mesh->SetBindposes(poses, 2);
    BlendShapeData shapes;
    shapes.channels.push_back({"lift", 0, 0, 3});
    shapes.channels.push_back({"push", 0, 3, 1});
    for (uint32_t f = 0; f < 4; ++f)
    {
        shapes.shapes.push_back({f * 2, 2, f % 2 == 0, f == 0});
        shapes.fullWeights.push_back(f < 3 ? 25.0f * float(f + 1) : 100.0f);
        shapes.vertices.push_back({Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0), f});
        shapes.vertices.push_back({Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), 4 - f});
    }
    mesh->SetBlendShapes(shapes);
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*mesh, bytes, 0);
    DestroyObjectLocked(mesh);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// data[0] and data[1] pick the first damaged byte; the rest is XORed in from there.
std::vector<UInt8> Damage(const uint8_t* data, size_t size)
{
    std::vector<UInt8> bytes = s_ValidMesh;
    if (size < 2)
        return bytes;
    const size_t offset = (size_t(data[0]) << 8 | data[1]) % bytes.size();
    for (size_t i = 2; i < size && offset + i - 2 < bytes.size(); ++i)
        bytes[offset + i - 2] ^= data[i];
    return bytes;
}

// The request the pipeline would make of the mesh; false when it would not skin it.
bool FillRequest(Mesh& mesh, int bonesPerVertex, const float* weights, SkinMeshInfo& info)
{
    const MeshVertexData& vertices = mesh.GetVertexData();
    const ChannelInfo& position = vertices.GetChannel(kShaderChannelVertex);
    if (mesh.GetVertexCount() == 0 || position.stream != 0 || position.format != kChannelFormatFloat ||
        position.dimension < 3)
        return false;
    // Without usable bones the request blends only, as the pipeline's does.
    const bool skin = !mesh.GetSkin().empty() && mesh.GetSkin().size() >= mesh.GetVertexCount() &&
                      mesh.GetMaxBoneIndex() < int(mesh.GetBindposes().size());
    const int boneCount = skin ? int(mesh.GetBindposes().size()) : 0;
    const StreamInfo& stream = vertices.GetStream(0);
    info.bonesPerVertex = bonesPerVertex;
    info.compactSkin = mesh.GetSkinInfluences(bonesPerVertex);
    info.boneCount = boneCount;
    info.inVertices = vertices.GetData() + stream.offset;
    info.inStride = info.outStride = stream.stride;
    auto skinned = [&vertices](int channel) {
        const ChannelInfo& c = vertices.GetChannel(channel);
        return c.dimension >= 3 && c.stream == 0 && c.format == kChannelFormatFloat;
    };
    info.skinNormals = skinned(kShaderChannelNormal);
    info.skinTangents = skinned(kShaderChannelTangent);
    info.normalOffset = vertices.GetChannel(kShaderChannelNormal).offset;
    info.tangentOffset = vertices.GetChannel(kShaderChannelTangent).offset;
    info.vertexCount = int32_t(mesh.GetVertexCount());
    info.blendshapeCount = int32_t(std::min<size_t>(mesh.GetBlendShapes().channels.size(), 4));
    info.blendshapes = &mesh.GetBlendShapes();
    AllocateSkinBuffers(info, kMemSkinning);
    for (int b = 0; b < boneCount; ++b)
    {
        info.boneMatrices[b].SetTRS(Vector3f(float(b), 0.5f, -1), Quaternionf(0, 0, 0.38268343f, 0.92387953f),
                                    Vector3f(1, 2, 1));
    }
    for (int i = 0; i < info.blendshapeCount; ++i)
        info.blendshapeWeights[i] = weights[i];
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsolePrintHook(DiscardConsole);
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
    Object::StaticInitialize();
    EventManager::StaticInitialize();
    RegisterListedClasses<Mesh>();
    ClassRegistry::InitializeAllClasses();
    s_Device = new RecordingGfxDevice();
    SetCurrentGfxDevice(s_Device);
    s_ValidMesh = WriteValidMesh();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 18)
        return 0;
    // The first byte picks the bones per vertex and whether the rest is a damage or the mesh;
    // the next sixteen are four blend-shape weights.
    const int bonesPerVertex = (data[0] & 3) == 3 ? 4 : (data[0] & 3) == 0 ? 3 : (data[0] & 3);
    float weights[4];
    std::memcpy(weights, data + 1, sizeof(weights));
    const uint8_t* rest = data + 17;
    const size_t restSize = size - 17;
    const std::vector<UInt8> input = (data[0] & 4) ? std::vector<UInt8>(rest, rest + restSize) : Damage(rest, restSize);
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(input.data(), input.data() + input.size());
    Mesh* mesh = NewMesh();
    ReadObjectFromMemory(*mesh, bytes, 0);
    mesh->OnLoaded(0);
    SkinMeshInfo info;
    if (FillRequest(*mesh, bonesPerVertex, weights, info))
    {
        std::vector<uint8_t> out(size_t(info.outStride) * size_t(info.vertexCount) + 16);
        info.outVertices = out.data();
        DeformSkinnedMesh(info);
        // The same request through the portable kernel, into a wider destination.
        std::vector<uint8_t> wide(size_t(info.outStride + 4) * size_t(info.vertexCount));
        info.outVertices = wide.data();
        info.outStride += 4;
        DeformSkinnedMesh(info);
        FreeSkinBuffers(info, kMemSkinning);
    }
    mesh->GetCachedBonesBounds();
    DestroyObjectLocked(mesh);
    s_Device->ClearCalls();
    return 0;
}
