// Feeds bytes to the mesh's stored-form reader, cooks what it reads as a triangle mesh and as a
// convex mesh, makes kit meshes and shapes of them and casts rays and a sweep at them. Half the
// inputs damage a valid stored mesh, a quarter damage its cooked stream before the kit reads it
// back, so the run reaches the cooking and the kit's stream checks without a corpus. Whatever the
// bytes, cooking and the kit must refuse cleanly (an error at worst) and hits must lie on the mesh.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target MeshColliderFuzz
//   mkdir -p build/fuzz/corpus-meshcollider && build/fuzz/Fuzz/MeshColliderFuzz build/fuzz/corpus-meshcollider -max_total_time=600

#include <cmath>
#include <cstdint>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/FuzzSetup.h"
#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxMeshes.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/NxShape.h"
#include "Kits/Physics/Testing/MallocAllocator.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsModule.h"

namespace
{
class Silent : public NxUserOutputStream
{
public:
    void reportError(int, const char*, const char*, int) override {}
    int reportAssertViolation(const char*, const char*, int) override { return 0; }
    void print(const char*) override {}
};

MallocAllocator s_Allocator;
Silent s_Output;
NxPhysicsSDK* s_SDK = nullptr;
NxScene* s_Scene = nullptr;
PhysicsModule s_Module;
std::vector<UInt8> s_ValidMesh;

Mesh* NewMesh()
{
    return static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// A wedge and a strip beside it.
std::vector<UInt8> WriteValidMesh()
{
    Mesh* mesh = NewMesh();
    const Vector3f positions[] = {{-1, 0, -1}, {1, 0, -1}, {1, 1, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 1, 1}, {3, 0, 0}};
    mesh->SetVertices(positions, 7);
    mesh->SetSubMeshCount(2);
    const uint32_t wedge[] = {0, 2, 1, 3, 4, 5, 0, 3, 5, 0, 5, 2, 1, 2, 5, 1, 5, 4};
    const uint32_t strip[] = {1, 4, 6, 4};
    mesh->SetIndices(wedge, 18, 0, kPrimitiveTriangles);
    mesh->SetIndices(strip, 4, 1, kPrimitiveTriangleStrip);
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*mesh, bytes, 0);
    DestroyObjectLocked(mesh);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

bool Within(const NxVec3& point, const NxBounds3& box)
{
    const float slack = 1e-3f * (1.0f + std::fabs(box.max.x - box.min.x) + std::fabs(box.max.y - box.min.y) +
                                 std::fabs(box.max.z - box.min.z));
    return point.x >= box.min.x - slack && point.x <= box.max.x + slack && point.y >= box.min.y - slack &&
           point.y <= box.max.y + slack && point.z >= box.min.z - slack && point.z <= box.max.z + slack;
}

// Rays from six sides at the shape's box, a sweep through it: hits lie in the box.
void Probe(NxShape& shape)
{
    NxBounds3 box;
    shape.getWorldBounds(box);
    const NxVec3 centre{0.5f * (box.min.x + box.max.x), 0.5f * (box.min.y + box.max.y), 0.5f * (box.min.z + box.max.z)};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f})
        {
            NxVec3 direction;
            (&direction.x)[axis] = sign;
            NxVec3 origin = centre;
            (&origin.x)[axis] -= sign * 100.0f;
            NxRaycastHit hit;
            if (shape.raycast(NxRay{origin, direction}, 1000.0f, hit) && std::isfinite(hit.worldImpact.x) &&
                !Within(hit.worldImpact, box))
                __builtin_trap();
        }
    NxSweepQueryHit hits[4];
    s_Scene->linearCapsuleSweep(NxCapsule{{centre.x, centre.y + 50, centre.z}, {centre.x, centre.y + 50, centre.z}, 0.25f},
                                NxVec3{0, -100, 0}, kNxSweepStatics | kNxSweepAllHits, 4, hits);
    s_Scene->checkOverlapSphere(NxSphere{centre, 0.5f});
}

void MakeAndProbe(int kind, MemoryStream& cooked)
{
    NxShapeDesc desc;
    if (kind == kPhysicsConvexMesh)
    {
        desc.type = kNxShapeConvex;
        desc.convexMesh = s_SDK->createConvexMesh(cooked);
        if (!desc.convexMesh)
            return;
    }
    else
    {
        desc.type = kNxShapeMesh;
        desc.triangleMesh = s_SDK->createTriangleMesh(cooked);
        if (!desc.triangleMesh)
            return;
    }
    NxActorDesc actorDesc;
    actorDesc.shapes.push_back(desc);
    NxActor* actor = s_Scene->createActor(actorDesc);
    kind == kPhysicsConvexMesh ? s_SDK->releaseConvexMesh(*desc.convexMesh) : s_SDK->releaseTriangleMesh(*desc.triangleMesh);
    if (!actor)
        return;
    Probe(*actor->getShapes()[0]);
    s_Scene->releaseActor(*actor);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzObjectModel();
    RegisterListedClasses<Mesh>();
    ClassRegistry::InitializeAllClasses();
    s_SDK = NxCreatePhysicsSDK(kNxSDKVersion, &s_Allocator, &s_Output, NxPhysicsSDKDesc(), nullptr);
    s_Scene = s_SDK->createScene(NxSceneDesc());
    s_ValidMesh = WriteValidMesh();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int mode = data[0] & 3;
    std::vector<UInt8> meshBytes = mode == 0 ? std::vector<UInt8>(data + 1, data + size)
                                             : (mode == 1 ? XorInto(s_ValidMesh, data[1], data + 2, size - 2) : s_ValidMesh);
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(meshBytes.data(), meshBytes.data() + meshBytes.size());
    Mesh* mesh = NewMesh();
    ReadObjectFromMemory(*mesh, bytes, 0);
    // Scaled and mirrored by the input's second byte.
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.Get(0, 0) = (data[1] & 1) ? -2.0f : 1.0f;
    const int transformKind = (data[1] & 1) ? (2 | kPhysicsMirroredScale) : 0;
    for (int kind : {kPhysicsTriangleMesh, kPhysicsConvexMesh})
    {
        MemoryStream cooked;
        if (!s_Module.CookMesh(*mesh, kind, matrix, transformKind, cooked))
            continue;
        if (mode >= 2)
        {
            // The cooked stream damaged before the kit reads it back.
            std::vector<UInt8> stream(cooked.GetData(), cooked.GetData() + cooked.GetSize());
            stream = XorInto(stream, size_t(data[1]) * 7, data + 2, size - 2);
            MemoryStream damaged(stream.data(), static_cast<uint32_t>(stream.size()));
            MakeAndProbe(kind, damaged);
        }
        else
            MakeAndProbe(kind, cooked);
    }
    DestroyObjectLocked(mesh);
    return 0;
}
