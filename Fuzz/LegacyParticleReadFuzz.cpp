// Feeds bytes to the stored-form readers of the five legacy particle classes and of the mesh
// emitter's inline mesh, then steps the emitters through 30 frames of the player loop's legacy pass
// and draws every tenth through the renderer on the recording device. The first byte picks which of
// the valid stored objects (a mesh emitter spawning on a strip, its animator, collider and renderer
// on one game object; an ellipsoid emitter on another; the strip mesh) the rest of the input damages,
// so the run reaches past the first fields without a corpus. Whatever the bytes, the components must
// refuse cleanly (an error at worst) and end. An autodestruct the input sets is queued with the
// delayed-call manager, as in the player, and dropped at the input's end, so the game objects live
// across inputs.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target LegacyParticleReadFuzz
//   mkdir -p build/fuzz/corpus-legacy-particles
//   build/fuzz/Fuzz/LegacyParticleReadFuzz build/fuzz/corpus-legacy-particles -max_total_time=600

#include <cstdint>
#include <cstring>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/ParticleFuzzWorld.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/MeshParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"
#include "Runtime/Particles/Legacy/WorldParticleCollider.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
enum Stored
{
    kMeshEmitter,
    kAnimator,
    kCollider,
    kRenderer,
    kEllipsoid,
    kMesh,
    kStoredCount
};
std::vector<UInt8> s_Valid[kStoredCount];
Orvun::GameObject* s_Strip = nullptr;
Orvun::GameObject* s_Puff = nullptr;
RecordingGfxDevice* s_Device = nullptr;
TimeManager* s_Time = nullptr;
DelayedCallManager* s_Calls = nullptr;

template <class T>
T& AddTo(Orvun::GameObject& gameObject)
{
    return *static_cast<T*>(Orvun::ProduceAndAddComponent(gameObject, T::kClassID, nullptr));
}

std::vector<UInt8> Write(Object& object)
{
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(object, bytes, 0);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// The input's stored object: the valid one, damaged when the first byte picks it.
void Read(Object& object, Stored which, const uint8_t* data, size_t size)
{
    const bool damaged = (data[0] % (kStoredCount + 1)) == which || (data[0] & 0x80);
    const std::vector<UInt8> input = damaged ? XorInto(s_Valid[which], data[1], data + 2, size - 2) : s_Valid[which];
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(input.data(), input.data() + input.size());
    ReadObjectFromMemory(object, bytes, 0);
}

void Draw(ParticleRenderer& renderer)
{
    VertexChannelBindings channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    renderer.RefreshWorldData();
    renderer.Render(0, channels);
    s_Device->GetRecordingDynamicVBO().ForgetDraws();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const ParticleFuzzWorld world = StartParticleFuzzWorld();
    s_Time = world.time;
    s_Device = world.device;
    s_Calls = static_cast<DelayedCallManager*>(CreateGameManagerFromCode(DelayedCallManager::kClassID));
    s_Calls->SetClock(s_Time);
    SetGameManager(kDelayedCallManagerSlot, s_Calls);

    auto* mesh = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->ResetDefaults();
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}};
    mesh->SetVertices(positions, 5);
    const uint32_t strip[] = {0, 1, 2, 2, 3, 4};
    mesh->SetIndices(strip, 6, 0, kPrimitiveTriangleStrip);
    s_Valid[kMesh] = Write(*mesh);
    Orvun::DestroyObjectWithChecks(mesh);

    s_Strip = Orvun::CreateGameObject("Strip", "Transform", nullptr);
    MeshParticleEmitter& emitter = AddTo<MeshParticleEmitter>(*s_Strip);
    emitter.SetInterpolateTriangles(true);
    emitter.SetNormalVelocity(0.5f, 1.0f);
    emitter.GetSettings().maxEmission = 400.0f;
    ParticleAnimator& animator = AddTo<ParticleAnimator>(*s_Strip);
    animator.sizeGrow = 0.5f;
    animator.force = Vector3f(0, -1, 0);
    animator.worldRotationAxis = Vector3f(0, 1, 0);
    animator.autodestruct = 1;
    WorldParticleCollider& collider = AddTo<WorldParticleCollider>(*s_Strip);
    collider.sendCollisionMessage = true;
    ParticleRenderer& renderer = AddTo<ParticleRenderer>(*s_Strip);
    renderer.renderMode = kLegacySortedBillboard;
    renderer.SetUVAnimationXTile(4);
    renderer.SetUVAnimationYTile(2);
    s_Valid[kMeshEmitter] = Write(emitter);
    s_Valid[kAnimator] = Write(animator);
    s_Valid[kCollider] = Write(collider);
    s_Valid[kRenderer] = Write(renderer);

    s_Puff = Orvun::CreateGameObject("Puff", "Transform", nullptr);
    EllipsoidParticleEmitter& puff = AddTo<EllipsoidParticleEmitter>(*s_Puff);
    puff.SetMinEmitterRange(0.5f);
    puff.GetSettings().tangentVelocity = Vector3f(1, 2, 3);
    puff.GetSettings().useWorldSpace = false;
    AddTo<ParticleAnimator>(*s_Puff);
    s_Valid[kEllipsoid] = Write(puff);
    Orvun::DestroyObjectWithChecks(&puff);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    auto* mesh = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Read(*mesh, kMesh, data, size);
    mesh->OnLoaded(1);

    MeshParticleEmitter& emitter = *s_Strip->QueryComponent<MeshParticleEmitter>();
    ParticleAnimator& animator = *s_Strip->QueryComponent<ParticleAnimator>();
    WorldParticleCollider& collider = *s_Strip->QueryComponent<WorldParticleCollider>();
    ParticleRenderer& renderer = *s_Strip->QueryComponent<ParticleRenderer>();
    Read(emitter, kMeshEmitter, data, size);
    Read(animator, kAnimator, data, size);
    Read(collider, kCollider, data, size);
    Read(renderer, kRenderer, data, size);
    // The bytes name game objects of their own; the components stay on the one that lists them.
    for (Orvun::Component* component : {static_cast<Orvun::Component*>(&emitter), static_cast<Orvun::Component*>(&animator),
                                        static_cast<Orvun::Component*>(&collider), static_cast<Orvun::Component*>(&renderer)})
        component->SetGameObjectInternal(s_Strip);
    emitter.SetMesh(PPtr<Mesh>(mesh->GetInstanceID()));
    renderer.CheckConsistency();
    renderer.OnLoaded(1);
    emitter.OnLoaded(1);

    EllipsoidParticleEmitter& puff = AddTo<EllipsoidParticleEmitter>(*s_Puff);
    Read(puff, kEllipsoid, data, size);
    puff.SetGameObjectInternal(s_Puff);
    puff.OnLoaded(1);

    for (int frame = 0; frame < 30; ++frame)
    {
        if (frame == 10 && (data[0] & 2))
            emitter.Emit(data[1] % 64);
        if (frame == 20 && (data[0] & 4))
            puff.Simulate(0.25f);
        s_Time->Update();
        ParticleEmitter::UpdateAllEmitters();
        if (frame % 10 == 9)
            Draw(renderer);
    }
    emitter.ClearParticles();
    s_Calls->ClearAll();
    Orvun::DestroyObjectWithChecks(&puff);
    Orvun::DestroyObjectWithChecks(mesh);
    return 0;
}
