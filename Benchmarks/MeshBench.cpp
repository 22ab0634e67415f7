// The mesh's hot paths beside copies of the same bytes: reading a 65,535-vertex plain mesh from
// its stored form, reading the same mesh packed (decompression) beside that, and a per-frame rebuild of a 1,000-vertex mesh (vertices, uv, colours,
// triangles, upload to a recording device).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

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
// The caller owns the mesh and ends it with DestroyObjectLocked, as the benchmarks below do. The
// classes have to be registered first, which GetScene does.
Mesh* NewMesh()
{
    return static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

struct Scene
{
    Scene()
    {
        Thread::RecordMainThread();
        ThreadInitializeAllocators();
        Object::StaticInitialize();
        EventManager::StaticInitialize();
        RegisterListedClasses<Mesh>();
        ClassRegistry::InitializeAllClasses();
        // The current device is a plain pointer to a member, so the scene has to outlive the
        // meshes that use it; GetScene keeps it in a static.
        SetCurrentGfxDevice(&device);
    }
    RecordingGfxDevice device;
};

// Benchmarks call this before making a mesh. The static runs the registration once, however many
// of them are selected.
Scene& GetScene()
{
    static Scene s_Scene;
    return s_Scene;
}

// A grid mesh of count vertices with normals, uv and a triangle per three vertices, written at
// the compression level.
dynamic_array<UInt8> StoredGrid(uint32_t count, int compression)
{
    Mesh* mesh = NewMesh();
    std::vector<Vector3f> positions(count), normals(count, Vector3f(0, 0, 1));
    std::vector<Vector2f> uv(count);
    // Rounds down to whole triangles. 65,535 vertices divide evenly into 21,845 triangles, so
    // there are as many indices as vertices.
    std::vector<uint32_t> indices(count / 3 * 3);
    // Rows of 256: the last of 65,535 vertices, number 65,534, lands at (254, 255).
    for (uint32_t i = 0; i < count; ++i)
        positions[i] = Vector3f(float(i % 256), float(i / 256), 0);
    // No vertex is shared between triangles. The highest index is 65,534, which still fits in 16
    // bits.
    for (uint32_t i = 0; i < indices.size(); ++i)
        indices[i] = i;
    mesh->SetVertices(positions.data(), count);
    mesh->SetNormals(normals.data(), count);
    mesh->SetUv(0, uv.data(), count);
    mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    // Has to come before the write, which stores the mesh at the level set at that moment.
    mesh->SetMeshCompression(compression);
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*mesh, bytes, 0);
    DestroyObjectLocked(mesh);
    return bytes;
}

// The stored bytes are made once, outside the timing. An iteration reads them into a fresh mesh,
// so creating and destroying that mesh is part of the measured time.
void ReadStoredGrid(benchmark::State& state, int compression)
{
    GetScene();
    const dynamic_array<UInt8> bytes = StoredGrid(65535, compression);
    for (auto _ : state)
    {
        Mesh* mesh = NewMesh();
        ReadObjectFromMemory(*mesh, bytes, 0);
        benchmark::DoNotOptimize(mesh->GetVertexData().GetData());
        DestroyObjectLocked(mesh);
    }
    // Counts stored bytes, which differ between compression levels. Compare the plain and packed
    // reads by time per iteration, not by bytes per second.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void MeshRead(benchmark::State& state)
{
    ReadStoredGrid(state, 0);
}
BENCHMARK(MeshRead);

// Level 2: positions in 16 bits, uv in 10 plus their range, normals in 8.
void MeshReadCompressed(benchmark::State& state)
{
    ReadStoredGrid(state, 2);
}
BENCHMARK(MeshReadCompressed);

void MeshReadBaselineMemcpy(benchmark::State& state)
{
    GetScene();
    // Level 0, so these are the same bytes MeshRead takes in.
    const dynamic_array<UInt8> bytes = StoredGrid(65535, 0);
    std::vector<UInt8> copy(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(MeshReadBaselineMemcpy);

struct FrameData
{
    std::vector<Vector3f> positions = std::vector<Vector3f>(1000);
    std::vector<Vector2f> uv = std::vector<Vector2f>(1000);
    std::vector<ColorRGBABytes> colors = std::vector<ColorRGBABytes>(1000, ColorRGBABytes(1, 2, 3, 4));
    // 999 is the largest multiple of three within 1,000 vertices: 333 triangles.
    std::vector<uint32_t> triangles = std::vector<uint32_t>(999);
    FrameData()
    {
        for (uint32_t i = 0; i < triangles.size(); ++i)
            triangles[i] = i;
    }
    // Position, uv and colour take 24 bytes a vertex, the indices 4 each: 24,000 + 3,996 = 27,996
    // bytes per frame.
    size_t Bytes() const { return 1000 * (12 + 8 + 4) + triangles.size() * 4; }
};

void MeshRebuildPerFrame(benchmark::State& state)
{
    GetScene();
    FrameData frame;
    Mesh* mesh = NewMesh();
    // Set once, before the first rebuild, since one mesh is refilled in every iteration.
    mesh->MarkDynamic();
    for (auto _ : state)
    {
        // Changes the data between frames, so no two successive rebuilds get identical positions.
        frame.positions[0].x += 1;
        mesh->SetVertices(frame.positions.data(), 1000);
        mesh->SetUv(0, frame.uv.data(), 1000);
        mesh->SetColors32(frame.colors.data(), 1000);
        mesh->SetIndices(frame.triangles.data(), uint32_t(frame.triangles.size()), 0, kPrimitiveTriangles);
        // Asking for the vertex buffer with the channels the mesh has brings the upload into the
        // timed frame; the setters alone would leave the frame without its last step.
        benchmark::DoNotOptimize(mesh->GetVertexBuffer(mesh->GetAvailableChannels()));
    }
    DestroyObjectLocked(mesh);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.Bytes()));
}
BENCHMARK(MeshRebuildPerFrame);

void MeshRebuildBaselineMemcpy(benchmark::State& state)
{
    // Only plain arrays are touched here, so no scene is needed.
    FrameData frame;
    std::vector<uint8_t> target(frame.Bytes());
    for (auto _ : state)
    {
        uint8_t* out = target.data();
        // The offsets follow the array sizes in FrameData: positions end at 12,000, uv at 20,000,
        // colours at 24,000, and the indices fill the rest up to Bytes(). Change them together
        // with the vertex count there, or the copies overrun the target or leave gaps.
        std::memcpy(out, frame.positions.data(), 12000);
        std::memcpy(out + 12000, frame.uv.data(), 8000);
        std::memcpy(out + 20000, frame.colors.data(), 4000);
        std::memcpy(out + 24000, frame.triangles.data(), frame.triangles.size() * 4);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.Bytes()));
}
BENCHMARK(MeshRebuildBaselineMemcpy);
} // namespace

BENCHMARK_MAIN();
