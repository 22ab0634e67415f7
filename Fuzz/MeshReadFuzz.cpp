// Feeds bytes to the mesh's stored-form reader, then loads the mesh (layout by the current rules,
// upload to a recording device) and walks its triangles. Whatever the bytes, the read must end
// with a mesh that is safe to use (an error at worst), and that mesh, packed, must read back safe. Half the inputs damage a valid stored mesh
// (two sub-meshes, skin), written plain or packed by turns, so the run reaches past the first
// fields and into the packed vectors without a corpus.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target MeshReadFuzz
//   mkdir -p build/fuzz/corpus-mesh && build/fuzz/Fuzz/MeshReadFuzz build/fuzz/corpus-mesh -max_total_time=600

#include <cstdint>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
std::vector<UInt8> s_ValidMeshes[2]; // plain, packed
RecordingGfxDevice* s_Device = nullptr;

Mesh* NewMesh()
{
    return static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

std::vector<UInt8> WriteValidMesh(int compression)
{
    Mesh* mesh = NewMesh();
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const Vector2f uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vector4f tangents[] = {{1, 0, 0, 1}, {1, 0, 0, -1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    const ColorRGBABytes colors[] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    mesh->SetVertices(positions, 4);
    mesh->SetUv(0, uv, 4);
    mesh->SetUv(1, uv, 4);
    mesh->SetTangents(tangents, 4);
    mesh->SetColors32(colors, 4);
    mesh->RecalculateNormals();
    mesh->SetSubMeshCount(2);
    const uint32_t first[] = {0, 1, 2};
    const uint32_t second[] = {0, 2, 3, 1};
    mesh->SetIndices(first, 3, 0, kPrimitiveTriangles);
    mesh->SetIndices(second, 4, 1, kPrimitiveQuads);
    std::vector<BoneInfluence> skin(4);
    skin[2].weight[0] = 1;
    skin[2].boneIndex[0] = 1;
    skin[3].weight[0] = skin[3].weight[1] = skin[3].weight[2] = skin[3].weight[3] = 0.25f;
    skin[3].boneIndex[3] = 1;
    mesh->SetBoneWeights(skin.data(), 4);
    const Matrix4x4f poses[] = {Matrix4x4f::identity, Matrix4x4f::identity};
    mesh->SetBindposes(poses, 2);
    mesh->SetMeshCompression(compression);
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*mesh, bytes, 0);
    DestroyObjectLocked(mesh);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// data[0]'s high bit picks the mesh; its other bits and data[1] the first damaged byte; the rest
// is XORed in from there.
std::vector<UInt8> Damage(const uint8_t* data, size_t size)
{
    if (size < 2)
        return s_ValidMeshes[0];
    return XorInto(s_ValidMeshes[data[0] >> 7], size_t(data[0] & 0x7F) << 8 | data[1], data + 2, size - 2);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzObjectModel();
    RegisterListedClasses<Mesh>();
    ClassRegistry::InitializeAllClasses();
    s_Device = new RecordingGfxDevice();
    SetCurrentGfxDevice(s_Device);
    s_ValidMeshes[0] = WriteValidMesh(0);
    s_ValidMeshes[1] = WriteValidMesh(2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<UInt8> input = size > 0 && (data[0] & 1) ? Damage(data + 1, size - 1)
                                                               : std::vector<UInt8>(data, data + size);
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(input.data(), input.data() + input.size());
    Mesh* mesh = NewMesh();
    ReadObjectFromMemory(*mesh, bytes, 0);
    mesh->OnLoaded(0);
    mesh->GetVertexBuffer(kAllChannelsMask);
    std::vector<int32_t> triangles;
    mesh->GetTriangles(triangles);
    for (int32_t index : triangles)
        if (uint32_t(index) >= mesh->GetVertexCount())
            __builtin_trap();
    mesh->RecalculateBounds();
    mesh->GetCachedBonesBounds();
    mesh->GetSkinInfluences(Mesh::kTwoBones);
    // Whatever was loaded (not-a-number positions included) packs and reads back safely.
    mesh->SetMeshCompression(1 + (size > 0 ? data[0] : 0) % 3);
    dynamic_array<UInt8> packed(kMemSerialization);
    WriteObjectToMemory(*mesh, packed, 0);
    Mesh* unpacked = NewMesh();
    ReadObjectFromMemory(*unpacked, packed, 0);
    unpacked->GetTriangles(triangles);
    for (int32_t index : triangles)
        if (uint32_t(index) >= unpacked->GetVertexCount())
            __builtin_trap();
    DestroyObjectLocked(unpacked);
    DestroyObjectLocked(mesh);
    s_Device->ClearCalls();
    return 0;
}
