// Feeds bytes to the stored-form readers of the flare asset, the lens flare, the halo, the
// projector, the skybox and the wind zone, then hands what was read to a small scene and draws a
// frame of it on the recording device: the flares and halos of a camera, the projector over one
// receiver, the skybox cube and the wind on a box. Whatever the bytes, nothing may crash. Half the
// inputs damage a valid stored object, so the run reaches past the first fields without a corpus.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target SceneFeatureReadFuzz
//   mkdir -p build/fuzz/corpus-scene && build/fuzz/Fuzz/SceneFeatureReadFuzz build/fuzz/corpus-scene -max_total_time=600

#include <cstdint>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/Flare.h"
#include "Runtime/Rendering/Halo.h"
#include "Runtime/Rendering/Projector.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Rendering/Skybox.h"
#include "Runtime/Rendering/WindZone.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderClasses.h"

namespace
{
// The position in this table is what the input chooses: the first byte modulo 6 picks the class,
// s_Valid keeps the valid bytes at the same position, and the test for index 0 in
// LLVMFuzzerTestOneInput stands for Flare. Flare must therefore stay first, and a seventh class
// means changing the array sizes, the loop in LLVMFuzzerInitialize and the modulo together.
const int kClasses[6] = {Flare::kClassID,     LensFlare::kClassID, Halo::kClassID,
                         Projector::kClassID, Skybox::kClassID,    WindZone::kClassID};
std::vector<UInt8> s_Valid[6];
RecordingGfxDevice* s_Device = nullptr;
Camera* s_Camera = nullptr;
// The scene components are made once and live for the whole run. Settings that DrawFrame copies
// into them stay for later inputs of other classes, so a frame can depend on the inputs before it.
LensFlare* s_Source = nullptr;
Halo* s_Halo = nullptr;
Projector* s_Projector = nullptr;
WindZone* s_Wind = nullptr;

// A receiver in front of the projector that draws nothing itself.
class Receiver : public BaseRenderer
{
public:
    Receiver() : BaseRenderer(kRendererMesh) {}
    void Render(int, const VertexChannelBindings&) override {}
    // The box is constant and takes nothing from a transform, so the receiver can be made with
    // plain new and no game object.
    void RefreshWorldData() override { SetWorldAABB(AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1))); }
    int GetLayerIndex() const override { return 0; }
    // One slot is reported, yet MaterialAt answers it with an empty reference, so code that walks
    // the slots meets a missing material.
    int MaterialCount() const override { return 1; }
    PPtr<Orvun::Material> MaterialAt(int) const override { return PPtr<Orvun::Material>(); }
};
Receiver* s_Receiver = nullptr;

// Both callers follow this with ResetDefaults and end with DestroyObjectLocked.
Object* New(int classID)
{
    return CreateObjectFromClassId(classID, 0, kMemBaseObject, kCreateObjectDefault);
}

// Adds nothing: it looks up a component that CreateGameObject has already attached. T must be
// among the class names given there, since the result is dereferenced at once.
template <class T>
T& Add(Orvun::GameObject& owner)
{
    return *static_cast<T*>(owner.GetComponent(T::kClassID));
}

// Makes the undamaged stored form of one class: a default object, with a few fields of Flare,
// Projector and WindZone moved off their defaults, is written to memory and destroyed. At most one
// of the casts succeeds; the other three classes are stored with defaults alone.
std::vector<UInt8> WriteValid(int index)
{
    Object* object = New(kClasses[index]);
    object->ResetDefaults();
    if (Flare* flare = dynamic_cast<Flare*>(object))
    {
        flare->SetTextureLayout(1);
        flare->GetElements().resize(3);
        flare->GetElements()[2].m_ImageIndex = 5;
        flare->GetElements()[2].m_Rotate = true;
    }
    if (Projector* projector = dynamic_cast<Projector*>(object))
        projector->SetOrthographic(true);
    if (WindZone* wind = dynamic_cast<WindZone*>(object))
        wind->SetMode(WindZone::kSpherical);
    dynamic_array<UInt8> bytes(kMemSerialization);
    // The options must match the 0 given to ReadObjectFromMemory later, or the bytes would be laid
    // out for a different read.
    WriteObjectToMemory(*object, bytes, 0);
    DestroyObjectLocked(object);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// The first two bytes are the place, high byte first, and the rest is what XorInto applies there:
// 01 20 FF means place 288 and the single byte FF. With fewer than two bytes the valid form comes
// back unchanged.
std::vector<UInt8> Damage(const std::vector<UInt8>& valid, const uint8_t* data, size_t size)
{
    if (size < 2)
        return valid;
    return XorInto(valid, size_t(data[0]) << 8 | data[1], data + 2, size - 2);
}

// One frame of the scene with what was read.
void DrawFrame(Object& read)
{
    // A flare is handed over as the object itself, while the lens flare, halo, projector and wind
    // zone only have their values copied into the scene's own components.
    if (Flare* flare = dynamic_cast<Flare*>(&read))
        s_Source->SetFlare(flare);
    if (LensFlare* lens = dynamic_cast<LensFlare*>(&read))
    {
        s_Source->SetBrightness(lens->GetBrightness());
        s_Source->SetFadeSpeed(lens->GetFadeSpeed());
        s_Source->SetColor(lens->GetColor());
        s_Source->SetIgnoreLayers(lens->GetIgnoreLayers());
        s_Source->SetDirectional(lens->GetDirectional());
    }
    if (Halo* halo = dynamic_cast<Halo*>(&read))
    {
        s_Halo->SetColor(halo->GetColor());
        s_Halo->SetSize(halo->GetSize());
    }
    if (Projector* projector = dynamic_cast<Projector*>(&read))
    {
        // As scripts may leave them: unchecked.
        s_Projector->SetNearClipPlane(projector->GetNearClipPlane());
        s_Projector->SetFarClipPlane(projector->GetFarClipPlane());
        s_Projector->SetFieldOfView(projector->GetFieldOfView());
        s_Projector->SetAspectRatio(projector->GetAspectRatio());
        s_Projector->SetOrthographic(projector->GetOrthographic());
        s_Projector->SetOrthographicSize(projector->GetOrthographicSize());
        s_Projector->SetIgnoreLayers(projector->GetIgnoreLayers());
    }
    if (WindZone* wind = dynamic_cast<WindZone*>(&read))
    {
        s_Wind->SetMode(wind->GetMode());
        s_Wind->SetRadius(wind->GetRadius());
        s_Wind->SetWindMain(wind->GetWindMain());
        s_Wind->SetWindTurbulence(wind->GetWindTurbulence());
        s_Wind->SetWindPulseMagnitude(wind->GetWindPulseMagnitude());
        s_Wind->SetWindPulseFrequency(wind->GetWindPulseFrequency());
    }

    // The flare and halo calls below take no camera, so the current one is set first.
    GetCameraRegistry().SetCurrentCamera(s_Camera);
    FlareManager::Get().RenderFlares();
    if (HaloManager* halos = GetHaloManager())
        halos->RenderRenderable(CullResults());
    // No culling runs here: the projector gets a hand-made result whose only node is the receiver.
    CullResults results;
    VisibleNode node;
    node.worldMatrix = Matrix4x4f::identity;
    node.worldAABB = s_Receiver->GetWorldAABB();
    node.renderer = s_Receiver;
    results.nodes.push_back(node);
    s_Projector->RenderRenderable(results);
    // Repaired as loading repairs it, and drawn again.
    s_Projector->CheckConsistency();
    s_Projector->RenderRenderable(results);
    // The skybox has no lasting counterpart in the scene, so its material is drawn straight from
    // the object read.
    if (Skybox* skybox = dynamic_cast<Skybox*>(&read))
        DrawSkybox(skybox->GetMaterial(), *s_Camera);
    ComputeTotalWind(GetWindZoneList(), AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)));
}
}  // namespace

// Order matters. Classes are announced and initialised before any object exists, because
// WriteValid creates objects by class ID and CreateGameObject by class name. The device, camera
// registry and halo manager are also in place before the scene's components are made.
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
    // Made only when there is none, so a registry from the earlier steps is kept.
    if (!GetCameraRegistryPointer())
        CameraRegistry::Create();
    SetGameManager(kHaloManagerSlot, CreateGameManagerFromCode(HaloManager::kClassID));
    for (int i = 0; i < 6; ++i)
        s_Valid[i] = WriteValid(i);

    Orvun::GameObject* eye = Orvun::CreateGameObject("Eye", "Transform", "Camera", "FlareLayer", nullptr);
    s_Camera = &Add<Camera>(*eye);
    Orvun::GameObject* source = Orvun::CreateGameObject("Source", "Transform", "LensFlare", "Halo", nullptr);
    source->GetTransform()->SetPosition(Vector3f(0.5f, 0.25f, 10));
    s_Source = &Add<LensFlare>(*source);
    s_Halo = &Add<Halo>(*source);
    Orvun::GameObject* slide = Orvun::CreateGameObject("Slide", "Transform", "Projector", "WindZone", nullptr);
    s_Projector = &Add<Projector>(*slide);
    s_Wind = &Add<WindZone>(*slide);
    s_Receiver = new Receiver();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Byte 9 gives 9 % 6 = 3, a Projector, and has bit 8 set, so its valid form is damaged; byte 3
    // gives the same class but takes the remaining bytes as they are. Both ways reach all six
    // classes: bytes 8 to 13 give 2, 3, 4, 5, 0, 1.
    const int index = data[0] % 6;
    const std::vector<UInt8> input = (data[0] & 8) ? Damage(s_Valid[index], data + 1, size - 1)
                                                   : std::vector<UInt8>(data + 1, data + size);
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(input.data(), input.data() + input.size());
    Object* object = New(kClasses[index]);
    // Defaults go in first, so a field the read does not reach still has a value when the frame is
    // drawn.
    object->ResetDefaults();
    // The result is ignored on purpose of coverage: a refused or partial read is still loaded and
    // drawn.
    ReadObjectFromMemory(*object, bytes, 0);
    object->OnLoaded(0);
    DrawFrame(*object);
    // The scene lets go of a read flare before it goes.
    if (index == 0)
        s_Source->SetFlare(nullptr);
    // Only after DrawFrame, which uses the object directly. The classes other than Flare need no
    // release first, since the scene holds copies of their values.
    DestroyObjectLocked(object);
    // The device outlives the input, so its recorded calls would otherwise pile up over the run.
    s_Device->ClearCalls();
    return 0;
}
