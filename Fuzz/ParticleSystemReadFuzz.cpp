// Feeds bytes to the particle system's stored-form reader, loads what was read (its shape module
// may sample a mesh), plays it, emits and simulates as the input says, and steps it through 30
// frames of the player loop's particle entries, drawing every tenth through its renderer (read from
// the same bytes when the input asks) on the recording device, alone and as a batch. Half the
// inputs damage a valid stored system with a mesh shape, plane collision against a transform and
// sub-emitters into a second system, so the run reaches past the first fields without a corpus;
// the input may also make the read system its own collision target and the second system emit back
// into it. Whatever the bytes, the systems and the renderer must refuse cleanly (an error at
// worst).
//
// Three stored values cost what they ask for by design, so the target bounds them after the read: a
// particle cap of billions would take that much memory, a playback speed of 1e20 that many sub-
// steps, and a prewarm simulates the longest start lifetime in fixed steps, which a lifetime curve's
// keys can make any length (prewarm is therefore off; Simulate's times stay within 10 s).
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target ParticleSystemReadFuzz
//   mkdir -p build/fuzz/corpus-particles
//   build/fuzz/Fuzz/ParticleSystemReadFuzz build/fuzz/corpus-particles -max_total_time=600

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/ParticleFuzzWorld.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticleSystemScheduler.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
std::vector<UInt8> s_Valid;
std::vector<UInt8> s_ValidRenderer;
Orvun::GameObject* s_Owner = nullptr;
// The valid system's collision plane and sub-emitter target, which live across inputs.
Transform* s_Plane = nullptr;
ParticleSystem* s_Target = nullptr;
RecordingGfxDevice* s_Device = nullptr;
TimeManager* s_Time = nullptr;

float FloatAt(const uint8_t* data, size_t size, size_t at)
{
    float value = 0.0f;
    if (at + sizeof(value) <= size)
        std::memcpy(&value, data + at, sizeof(value));
    return value;
}

Mesh* MakeSlab()
{
    auto* mesh = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->ResetDefaults();
    mesh->SetName("Slab");
    const Vector3f positions[] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
    mesh->SetVertices(positions, 4);
    const uint32_t triangles[] = {0, 2, 1, 0, 3, 2};
    mesh->SetIndices(triangles, 6, 0, kPrimitiveTriangles);
    return mesh;
}

// A mesh-surface system off its defaults, with a burst and gravity.
std::vector<UInt8> WriteValid(Mesh& slab)
{
    auto* system = static_cast<ParticleSystem*>(
        Orvun::ProduceAndAddComponent(*s_Owner, ParticleSystem::kClassID, nullptr));
    system->GetSettings().lengthInSec = 2.0f;
    system->GetSettings().randomSeed = 9;
    system->GetSettings().prewarm = true;
    system->SetEmissionRate(50.0f);
    system->SetStartLifetime(1.5f);
    system->SetGravityModifier(0.5f);
    ShapeModule& shape = system->GetShapeModule();
    shape.type = kShapeMesh;
    shape.placementMode = kPlacementTriangle;
    shape.mesh = &slab;
    ParticleSystemEmissionData& emission = system->GetEmissionModule().GetData();
    emission.burstCount = 2;
    emission.burstTime[1] = 1.0f;
    CollisionModule& collision = system->GetCollisionModule();
    collision.enabled = true;
    collision.planes[0] = PPtr<Transform>(s_Plane);
    collision.bounce = 0.5f;
    collision.energyLossOnCollision = 0.25f;
    collision.collisionMessages = true;
    SubModule& sub = system->GetSubModule();
    sub.enabled = true;
    sub.targets[kSubEmitterBirth][0] = PPtr<ParticleSystem>(s_Target);
    sub.targets[kSubEmitterCollision][1] = PPtr<ParticleSystem>(s_Target);
    sub.targets[kSubEmitterDeath][0] = PPtr<ParticleSystem>(s_Target);
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*system, bytes, 0);
    Orvun::DestroyObjectWithChecks(system);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

void Frame()
{
    s_Time->Update();
    ParticleSystemsBeginUpdate(nullptr);
    ParticleSystemsEndUpdate();
}
}  // namespace

// Sorted mesh particles from the slab in the renderer's second slot.
std::vector<UInt8> WriteValidRenderer(Mesh& slab)
{
    ParticleSystemRenderer& renderer = *s_Owner->QueryComponent<ParticleSystemRenderer>();
    renderer.SetRenderMode(kRenderMesh);
    renderer.SetSortMode(kSortByDepth);
    renderer.SetMesh(1, PPtr<Mesh>(slab.GetInstanceID()));
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(renderer, bytes, 0);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// A frame of the camera's draw of the renderer, alone and as a batch of one.
void Draw(ParticleSystemRenderer& renderer)
{
    VertexChannelBindings channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    renderer.Render(0, channels);
    const RenderBatcher::Entry entry{Matrix4x4f::identity, &renderer, 0, 0};
    ParticleSystemRenderer::RenderParticleBatch(&entry, 1, channels);
    s_Device->GetRecordingDynamicVBO().ForgetDraws();
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const ParticleFuzzWorld world = StartParticleFuzzWorld();
    s_Time = world.time;
    s_Device = world.device;
    s_Owner = Orvun::CreateGameObject("Spray", "Transform", nullptr);
    s_Plane = Orvun::CreateGameObject("Ground", "Transform", nullptr)->GetTransform();
    s_Plane->SetPosition(Vector3f(0, -0.5f, 0));
    s_Target = static_cast<ParticleSystem*>(Orvun::ProduceAndAddComponent(
        *Orvun::CreateGameObject("Burst", "Transform", nullptr), ParticleSystem::kClassID, nullptr));
    s_Target->SetEmissionRate(20.0f);
    s_Target->SetMaxParticles(1000);
    ParticleSystemEmissionData& burst = s_Target->GetEmissionModule().GetData();
    burst.burstCount = 1;
    burst.burstParticleCount[0] = 3;
    Mesh* slab = MakeSlab();
    s_Valid = WriteValid(*slab);
    s_ValidRenderer = WriteValidRenderer(*slab);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const std::vector<UInt8> input =
        (data[0] & 1) ? XorInto(s_Valid, data[1], data + 2, size - 2) : std::vector<UInt8>(data + 1, data + size);
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(input.data(), input.data() + input.size());
    auto* system = static_cast<ParticleSystem*>(
        Orvun::ProduceAndAddComponent(*s_Owner, ParticleSystem::kClassID, nullptr));
    ReadObjectFromMemory(*system, bytes, 0);
    // The bytes name a game object of their own; the system stays on the one that lists it.
    system->SetGameObjectInternal(s_Owner);
    InitialModule& initial = system->GetInitialModule();
    initial.maxNumParticles = std::min(initial.maxNumParticles, 10000);
    system->GetSettings().speed = std::min(system->GetSettings().speed, 100.0f);
    system->GetSettings().prewarm = false;
    // As a level load awakens it: the shape finds its mesh, and a system set to play plays.
    system->OnLoaded(1);
    // References among the fuzzed systems: itself as a collision target, and the target emitting
    // back into it, both of which the targets' resolution refuses.
    SubModule& back = s_Target->GetSubModule();
    back.enabled = (data[0] & 64) != 0;
    back.targets[kSubEmitterDeath][0] = PPtr<ParticleSystem>(system);
    if (data[0] & 128)
        system->GetSubModule().targets[kSubEmitterCollision][0] = PPtr<ParticleSystem>(system);
    ParticleSystemRenderer& renderer = *s_Owner->QueryComponent<ParticleSystemRenderer>();
    const std::vector<UInt8> rendererInput = (data[0] & 32) ? XorInto(s_ValidRenderer, data[1], data + 2, size - 2)
                                                            : s_ValidRenderer;
    dynamic_array<UInt8> rendererBytes(kMemSerialization);
    rendererBytes.assign(rendererInput.data(), rendererInput.data() + rendererInput.size());
    ReadObjectFromMemory(renderer, rendererBytes, 0);
    renderer.SetGameObjectInternal(s_Owner);
    renderer.CheckConsistency();
    renderer.OnLoaded(1);
    s_Owner->GetTransform()->SetPosition(Vector3f(FloatAt(data, size, 2), 0.0f, 0.0f));
    for (int frame = 0; frame < 30; ++frame)
    {
        if (frame == 10 && (data[0] & 2))
            system->Emit(data[1] % 64);
        if (frame == 20 && (data[0] & 4))
            system->Simulate(std::min(std::max(FloatAt(data, size, 6), -10.0f), 10.0f), (data[0] & 8) != 0);
        if (frame == 25 && (data[0] & 16))
            system->Play();
        Frame();
        if (frame % 10 == 9)
            Draw(renderer);
    }
    Orvun::DestroyObjectWithChecks(system);
    s_Target->Clear(true);
    return 0;
}
