// Feeds bytes to mesh combining: two meshes read from damaged stored forms (or taken as they are),
// then combine records built from the input, through the scripts' combine and through both static
// batching steps (vertices into a new mesh, then indices at explicit first vertices). Whatever the
// records and meshes hold, combining must refuse or skip what it cannot take and never read or
// write outside a mesh. The static-batch records are read as the bindings read them (84 and 80
// bytes).
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target CombineMeshFuzz
//   mkdir -p build/fuzz/corpus-combine && build/fuzz/Fuzz/CombineMeshFuzz build/fuzz/corpus-combine -max_total_time=600

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshCombine.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
std::vector<UInt8> s_ValidMesh;
RecordingGfxDevice* s_Device = nullptr;

Mesh* NewMesh()
{
    return static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// A skinned quad with two sub-meshes, normals, tangents, both uv sets and colours.
std::vector<UInt8> WriteValidMesh()
{
    Mesh* mesh = NewMesh();
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const Vector4f tangents[] = {{1, 0, 0, 1}, {1, 0, 0, -1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    const Vector2f uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const ColorRGBABytes colors[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 9}};
    mesh->SetVertices(positions, 4);
    mesh->SetTangents(tangents, 4);
    mesh->SetUv(0, uv, 4);
    mesh->SetUv(1, uv, 4);
    mesh->SetColors32(colors, 4);
    mesh->SetSubMeshCount(2);
    const uint32_t first[] = {0, 1, 2};
    const uint32_t second[] = {0, 2, 3};
    mesh->SetIndices(first, 3, 0, kPrimitiveTriangles);
    mesh->SetIndices(second, 3, 1, kPrimitiveTriangles);
    mesh->RecalculateNormals();
    std::vector<BoneInfluence> skin(4);
    for (int v = 0; v < 4; ++v)
    {
        skin[size_t(v)].weight[0] = 1.0f;
        skin[size_t(v)].boneIndex[0] = v % 2;
    }
    mesh->SetBoneWeights(skin.data(), 4);
    const Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    mesh->SetBindposes(poses, 2);
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*mesh, bytes, 0);
    DestroyObjectLocked(mesh);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// Reads what is left of the input, zero-filled past its end.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    void Read(void* out, size_t bytes)
    {
        std::memset(out, 0, bytes);
        const size_t n = m_At < m_Size ? std::min(bytes, m_Size - m_At) : 0;
        std::memcpy(out, m_Data + m_At, n);
        m_At += bytes;
    }
    template <class T>
    T Get()
    {
        T value;
        Read(&value, sizeof(value));
        return value;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

// A mesh from the valid stored form damaged by up to 24 bytes at an offset the input picks.
Mesh* ReadMesh(Reader& reader)
{
    std::vector<UInt8> bytes = s_ValidMesh;
    const uint16_t offset = reader.Get<uint16_t>();
    const uint8_t count = reader.Get<uint8_t>() % 25;
    for (uint8_t i = 0; i < count; ++i)
        bytes[(size_t(offset) + i) % bytes.size()] ^= reader.Get<uint8_t>();
    dynamic_array<UInt8> stored(kMemSerialization);
    stored.assign(bytes.data(), bytes.data() + bytes.size());
    Mesh* mesh = NewMesh();
    ReadObjectFromMemory(*mesh, stored, 0);
    mesh->OnLoaded(0);
    return mesh;
}

#pragma pack(push, 4)
struct StaticBatchMesh
{
    int32_t mesh;
    Matrix4x4f transform;
    Vector4f lightmapScaleOffset;
};
struct StaticBatchSubMesh
{
    int32_t mesh;
    int32_t vertexOffset;
    int32_t gameObject;
    int32_t subMesh;
    Matrix4x4f transform;
};
#pragma pack(pop)
static_assert(sizeof(StaticBatchMesh) == 84 && sizeof(StaticBatchSubMesh) == 80, "the managed records");

// Records name meshes by small numbers: 0 none, 1 and 2 the read meshes, 3 the destination.
Mesh* Pick(int32_t which, Mesh* const* meshes)
{
    return meshes[uint32_t(which) % 4];
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzObjectModel();
    RegisterListedClasses<Mesh>();
    ClassRegistry::InitializeAllClasses();
    s_Device = new RecordingGfxDevice();
    SetCurrentGfxDevice(s_Device);
    s_ValidMesh = WriteValidMesh();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader reader(data, size);
    const uint8_t flags = reader.Get<uint8_t>();
    Mesh* destination = NewMesh();
    Mesh* meshes[4] = {nullptr, ReadMesh(reader), ReadMesh(reader), destination};
    const size_t count = reader.Get<uint8_t>() % 9;

    std::vector<CombineInstance> inputs(count);
    for (CombineInstance& input : inputs)
    {
        input.mesh = Pick(reader.Get<int32_t>(), meshes);
        input.subMesh = reader.Get<int32_t>() % 4;
        reader.Read(&input.transform, sizeof(input.transform));
    }
    CombineMeshes(inputs.data(), inputs.size(), *destination, (flags & 1) != 0, (flags & 2) != 0);
    destination->RecalculateNormals();

    std::vector<CombineInstance> batch(count);
    for (CombineInstance& input : batch)
    {
        StaticBatchMesh record;
        reader.Read(&record, sizeof(record));
        input.mesh = Pick(record.mesh % 3, meshes);
        input.transform = record.transform;
        input.lightmapScaleOffset = record.lightmapScaleOffset;
    }
    Mesh* combined = NewMesh();
    CombineMeshVertices(batch.data(), batch.size(), "batch", *combined, true);

    std::vector<CombineInstance> subsets(count);
    for (CombineInstance& input : subsets)
    {
        StaticBatchSubMesh record;
        reader.Read(&record, sizeof(record));
        input.mesh = Pick(record.mesh % 3, meshes);
        input.vertexOffset = record.vertexOffset;
        input.subMesh = record.subMesh;
        input.transform = record.transform;
    }
    CombineMeshIndices(subsets.data(), subsets.size(), *combined, false, true);
    combined->SetIsReadable(false);
    combined->SetKeepIndices(true);
    combined->OnLoaded(0);
    combined->RecalculateBounds();

    for (Mesh* mesh : {meshes[1], meshes[2], destination, combined})
        DestroyObjectLocked(mesh);
    s_Device->ClearCalls();
    return 0;
}
