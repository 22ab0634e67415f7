#pragma once
// What the particle fuzzers start from: the object model with the graphics, shader, rendering,
// particles, meshes and player classes, the managers and messages, a time manager at 60 frames a
// second, and the recording device as seen by the current camera at (0, 0, -10) looking down +z.

#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticlesClasses.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/ShaderClasses.h"

struct ParticleFuzzWorld
{
    TimeManager* time;
    RecordingGfxDevice* device;
};

inline ParticleFuzzWorld StartParticleFuzzWorld()
{
    StartFuzzObjectModel();
    InternedNames::StaticInitialize();
    AnnounceGraphicsClasses();
    AnnounceShaderClasses();
    AnnounceRenderingClasses();
    AnnounceParticlesModule();
    AnnounceMeshesClasses();
    AnnouncePlayerClasses();
    RegisterCoreClasses();
    ClassRegistry::InitializeAllClasses();
    InitializeGameManagerTable();
    InitializeConversionTables();
    InitializeMessageRegistry();
    ClassRegistry::CallInitializeCallbacks();
    BuildMessageHandlers();
    ParticleFuzzWorld world;
    world.time = static_cast<TimeManager*>(CreateGameManagerFromCode(TimeManager::kClassID));
    SetGameManager(kTimeManagerSlot, world.time);
    world.time->SetCaptureFramerate(60);
    world.device = new RecordingGfxDevice();
    SetCurrentGfxDevice(world.device);
    Orvun::GameObject* eye = Orvun::CreateGameObject("Eye", "Transform", "Camera", nullptr);
    eye->GetTransform()->SetPosition(Vector3f(0, 0, -10));
    Camera* camera = eye->QueryComponent<Camera>();
    GetCameraRegistry().SetCurrentCamera(camera);
    world.device->SetViewMatrix(camera->GetWorldToCameraMatrix());
    return world;
}
