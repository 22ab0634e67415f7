// Feeds bytes to the mesh's stored-form reader, then deforms the loaded mesh on the CPU as the
// skinning pipeline does: blend shapes at weights taken from the input, then one, two or four
// (or an unserved three) bones per vertex through both kernel paths. Whatever the bytes, loading
// must leave data the deformation can walk. Most inputs damage a valid skinned mesh with
// multi-frame blend shapes, so the run reaches the skin and the shapes without a corpus. Other
// inputs are a skinned mesh renderer's stored bytes (damaged or whole) read into a renderer that
// is then skinned in the frame's batch, has its bounds refreshed and is baked; or curve attribute
// names, as clips give them, bound to that renderer by its animation bindings and driven.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target SkinnedMeshFuzz
//   mkdir -p build/fuzz/corpus-skin && build/fuzz/Fuzz/SkinnedMeshFuzz build/fuzz/corpus-skin -max_total_time=600

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/FuzzSetup.h"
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
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/AnimationBindingCache.h"
#include "Runtime/Objects/IAnimationBinding.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Rendering/SkinnedMeshRenderer.h"
#include "Runtime/Shaders/ShaderClasses.h"

namespace
{
std::vector<UInt8> s_ValidMesh;
std::vector<UInt8> s_ValidRenderer;
RecordingGfxDevice* s_Device = nullptr;
// Kept for the whole run: damaged renderers are read into one renderer again and again, and bake
// into one mesh; their references reach the source's mesh and bones, or whatever the damage names.
SkinnedMeshRenderer* s_Loaded = nullptr;
Mesh* s_Baked = nullptr;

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

// A renderer on "Hips" with its child "Chest" as the two bones, drawing the valid mesh.
std::vector<UInt8> WriteValidRenderer()
{
    dynamic_array<UInt8> meshBytes(kMemSerialization);
    meshBytes.assign(s_ValidMesh.data(), s_ValidMesh.data() + s_ValidMesh.size());
    Mesh* mesh = NewMesh();
    ReadObjectFromMemory(*mesh, meshBytes, 0);
    mesh->OnLoaded(0);
    Orvun::GameObject* hips = Orvun::CreateGameObject("Hips", "Transform", "SkinnedMeshRenderer", nullptr);
    Orvun::GameObject* chest = Orvun::CreateGameObject("Chest", "Transform", nullptr);
    chest->GetTransform()->SetParent(hips->GetTransform());
    chest->GetTransform()->SetLocalPosition(Vector3f(0, 1, 0));
    chest->GetTransform()->SetLocalRotation(Quaternionf(0, 0, 0.70710678f, 0.70710678f));
    SkinnedMeshRenderer* renderer = static_cast<SkinnedMeshRenderer*>(hips->GetComponent(SkinnedMeshRenderer::kClassID));
    renderer->SetMesh(mesh);
    renderer->SetBones({TransformReference(hips->GetTransform()->GetInstanceID()),
                        TransformReference(chest->GetTransform()->GetInstanceID())});
    renderer->SetBlendShapeWeight(0, 40.0f);
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*renderer, bytes, 0);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

void SkinStoredRenderer(const std::vector<UInt8>& input)
{
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(input.data(), input.data() + input.size());
    if (!ReadObjectFromMemory(*s_Loaded, bytes, 0))
        return;
    s_Loaded->OnLoaded(0);
    s_Loaded->NotifyBecameVisible();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
    s_Loaded->RefreshWorldData();
    s_Loaded->BakeMesh(*s_Baked);
    s_Loaded->NotifyBecameInvisible();
}

// The attribute through each renderer binding: generated, bound to the loaded renderer, written
// with the value, read back and turned into a stored path.
void DriveCurve(const std::string& attribute, bool pptrCurve, float value)
{
    AnimationBindingCache& cache = GetAnimationBindingCache();
    for (int type : {20, 21, 22})
    {
        IAnimationBinding* binding = cache.GetIAnimationBinding(type);
        GenericBinding generic;
        generic.customType = uint8_t(type);
        if (!binding || !binding->GenerateBinding(attribute, pptrCurve, generic))
            continue;
        BoundCurve bound;
        if (cache.BindCustomTarget(generic, *s_Loaded, bound) == kBindNothing)
            continue;
        binding->SetFloatValue(bound, value);
        binding->GetFloatValue(bound);
        binding->SetPPtrValue(bound, s_Baked->GetInstanceID());
        binding->GetPPtrValue(bound);
        binding->CurveAttributeToSerializedPath(bound);
        binding->SerializedPropertyPathToCurveAttribute(*s_Loaded, attribute);
    }
}

// data[0] and data[1] pick the first damaged byte; the rest is XORed in from there.
std::vector<UInt8> Damage(const std::vector<UInt8>& valid, const uint8_t* data, size_t size)
{
    if (size < 2)
        return valid;
    return XorInto(valid, size_t(data[0]) << 8 | data[1], data + 2, size - 2);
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
    StartFuzzObjectModel();
    InternedNames::StaticInitialize();
    AnnounceGraphicsClasses();
    AnnounceShaderClasses();
    AnnounceMeshesClasses();
    AnnounceRenderingClasses();
    AnnouncePlayerClasses();
    RegisterCoreClasses();
    ClassRegistry::InitializeAllClasses();
    InitializeGameManagerTable();
    InitializeConversionTables();
    InitializeMessageRegistry();
    ClassRegistry::CallInitializeCallbacks();
    BuildMessageHandlers();
    s_Device = new RecordingGfxDevice();
    SetCurrentGfxDevice(s_Device);
    s_ValidMesh = WriteValidMesh();
    s_ValidRenderer = WriteValidRenderer();
    s_Loaded = static_cast<SkinnedMeshRenderer*>(
        CreateObjectFromClassId(SkinnedMeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    s_Baked = NewMesh();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 18)
        return 0;
    // The first byte picks the bones per vertex, whether the rest is a damage or the bytes
    // themselves, and whether they are a mesh's or a renderer's; the next sixteen are four
    // blend-shape weights.
    const int bonesPerVertex = (data[0] & 3) == 3 ? 4 : (data[0] & 3) == 0 ? 3 : (data[0] & 3);
    float weights[4];
    std::memcpy(weights, data + 1, sizeof(weights));
    const uint8_t* rest = data + 17;
    const size_t restSize = size - 17;
    if (data[0] & 16)
    {
        DriveCurve(std::string(reinterpret_cast<const char*>(rest), restSize), data[0] & 32, weights[0]);
        return 0;
    }
    const bool renderer = data[0] & 8;
    const std::vector<UInt8> input = (data[0] & 4) ? std::vector<UInt8>(rest, rest + restSize)
                                                   : Damage(renderer ? s_ValidRenderer : s_ValidMesh, rest, restSize);
    if (renderer)
    {
        SkinStoredRenderer(input);
        s_Device->ClearCalls();
        return 0;
    }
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
