// Feeds bytes to the stored-form readers of the interactive cloth (with its attachments) and the
// cloth renderer, or of the skinned cloth (with its coefficients), builds an inline mesh from the
// rest of the input (positions, triangles and sometimes uv, floats and indices as they come), and
// hands what was read to a live cloth through its setters with that mesh. An interactive cloth is
// stepped 20 times in the physics scene under two posts it may be attached to, drawn every fifth
// step on the recording device; a skinned cloth, its mesh skinned to a swaying hip bone, runs 20
// frames of the late update and the cloth jobs. Half the inputs damage a valid stored object, so
// the run reaches past the first fields without a corpus. Whatever the bytes, the cloth must
// refuse cleanly (an error at worst).
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target ClothReadFuzz
//   mkdir -p build/fuzz/corpus-cloth
//   build/fuzz/Fuzz/ClothReadFuzz build/fuzz/corpus-cloth -max_total_time=600

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Rendering/SkinnedMeshRenderer.h"
#include "Runtime/Shaders/ShaderClasses.h"

namespace
{
// Written once by WriteValid and not changed afterwards. Each input damages its own copy, so one
// run can't affect the next.
std::vector<UInt8> s_ValidCloth, s_ValidRenderer, s_ValidSkinned;
// The stored cloth refers to these two colliders, so they are made before WriteValid runs and are
// kept for the whole process. Destroying them between inputs would leave the valid form's
// attachments pointing at nothing.
BoxCollider* s_Posts[2] = {};
RecordingGfxDevice* s_Device = nullptr;

// The caller owns the result and ends it with DestroyObjectLocked. Objects made here belong to no
// game object: they hold values to write or values just read, or are the mesh. The simulated
// components come from ProduceAndAddComponent instead.
Object* New(int classID)
{
    Object* object = CreateObjectFromClassId(classID, 0, kMemBaseObject, kCreateObjectDefault);
    // WriteValid sets only some of the fields, so the rest of each valid form comes from these
    // defaults.
    object->ResetDefaults();
    return object;
}

std::vector<UInt8> Write(Object& object)
{
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(object, bytes, 0);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// Stored forms with values off their defaults, the cloth attached to both posts.
void WriteValid()
{
    InteractiveCloth* cloth = static_cast<InteractiveCloth*>(New(InteractiveCloth::kClassID));
    cloth->SetBendingStiffness(0.5f);
    cloth->SetDamping(0.2f);
    cloth->SetTearFactor(1.0f);
    cloth->SetPressure(0.5f);
    cloth->SetRandomAcceleration(Vector3f(1, 0, 1));
    // The two flags are mirrored between the posts, so each flag is stored once as true and once
    // as false.
    cloth->SetAttachedColliders({ClothAttachment{s_Posts[0], false, true}, ClothAttachment{s_Posts[1], true, false}});
    s_ValidCloth = Write(*cloth);
    DestroyObjectLocked(cloth);
    ClothRenderer* renderer = static_cast<ClothRenderer*>(New(ClothRenderer::kClassID));
    renderer->SetPauseWhenNotVisible(false);
    s_ValidRenderer = Write(*renderer);
    DestroyObjectLocked(renderer);
    SkinnedCloth* skinned = static_cast<SkinnedCloth*>(New(SkinnedCloth::kClassID));
    skinned->SetBendingStiffness(0.5f);
    skinned->SetWorldVelocityScale(0.25f);
    skinned->SetWorldAccelerationScale(0.75f);
    skinned->SetRandomAcceleration(Vector3f(0, 0, 1));
    s_ValidSkinned = Write(*skinned);
    DestroyObjectLocked(skinned);
}

// Hands out the input from front to back and never fails: once the bytes run out, the values are
// zero. m_At never passes m_Size, which keeps the subtraction in Get from wrapping.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    template <class T>
    T Get()
    {
        // Zeroed first because the copy may be partial. A four-byte read with two bytes left fills
        // two and leaves the other two at zero.
        T value{};
        const size_t take = std::min(sizeof(T), m_Size - m_At);
        std::memcpy(&value, m_Data + m_At, take);
        m_At += take;
        return value;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

// Up to 64 vertices and 96 triangles as the bytes give them; indices may point past the vertices.
Mesh* MeshFrom(Reader& reader, bool withUv)
{
    Mesh* mesh = static_cast<Mesh*>(New(Mesh::kClassID));
    // Gives 3 to 64 vertices: a byte of 200 leaves 14 after the modulo, hence 17 vertices.
    const uint32_t vertices = 3 + reader.Get<uint8_t>() % 62;
    std::vector<Vector3f> positions(vertices);
    std::vector<Vector2f> uv(vertices);
    for (uint32_t i = 0; i < vertices; ++i)
    {
        // Small numbers keep most meshes simulable; a flag lets raw floats through.
        const uint8_t kind = reader.Get<uint8_t>();
        // Raw floats may be NaN, infinite or huge. The other branch stays between -6.4 and 6.35 in
        // steps of 0.05, so a signed byte of -20 becomes -1.
        if (kind & 1)
            positions[i] = Vector3f(reader.Get<float>(), reader.Get<float>(), reader.Get<float>());
        else
            positions[i] = Vector3f(reader.Get<int8_t>() * 0.05f, reader.Get<int8_t>() * 0.05f, reader.Get<int8_t>() * 0.05f);
        // Read even when withUv is false, so that flipping the flag doesn't shift the bytes that
        // the triangles are built from.
        uv[i] = Vector2f(reader.Get<uint8_t>() / 255.0f, reader.Get<uint8_t>() / 255.0f);
    }
    const uint32_t triangles = 1 + reader.Get<uint8_t>() % 96;
    std::vector<uint32_t> indices(triangles * 3);
    // The modulo allows two values past the last vertex. With 3 vertices the indices run from 0 to
    // 4, and 3 and 4 name no vertex. An exhausted input gives one triangle with all corners at
    // vertex 0.
    for (uint32_t& index : indices)
        index = reader.Get<uint8_t>() % (vertices + 2);
    mesh->SetVertices(positions.data(), vertices);
    if (withUv)
        mesh->SetUv(0, uv.data(), vertices);
    mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles);
    return mesh;
}

// What every cloth stores, from the read object to the live one.
void CopyClothSettings(const Cloth& stored, Cloth& cloth)
{
    // The values go through the setters, so a live cloth meets them as it would meet a caller's.
    // The enabled state is left out because both callers set it themselves, once the object is
    // active.
    cloth.SetBendingStiffness(stored.GetBendingStiffness());
    cloth.SetStretchingStiffness(stored.GetStretchingStiffness());
    cloth.SetDamping(stored.GetDamping());
    cloth.SetThickness(stored.GetThickness());
    cloth.SetUseGravity(stored.GetUseGravity());
    cloth.SetSelfCollision(stored.GetSelfCollision());
    cloth.SetExternalAcceleration(stored.GetExternalAcceleration());
    cloth.SetRandomAcceleration(stored.GetRandomAcceleration());
}

// Builds a live cloth and its renderer from the stored pair, steps and draws them, then destroys
// the game object. The mesh stays the caller's and must outlive this call.
void Run(const InteractiveCloth& stored, const ClothRenderer& storedRenderer, Mesh* mesh, bool withNormals)
{
    if (withNormals)
        mesh->RecalculateNormals();
    Orvun::GameObject* gameObject = Orvun::CreateGameObject("Cloth", "Transform", nullptr);
    // Kept inactive while the components are added and filled, so activation finds the mesh, the
    // attachments and the settings already in place.
    gameObject->Deactivate(kDeactivateNormal);
    InteractiveCloth* cloth = static_cast<InteractiveCloth*>(
        Orvun::ProduceAndAddComponent(*gameObject, InteractiveCloth::kClassID, nullptr));
    CopyClothSettings(stored, *cloth);
    cloth->SetFriction(stored.GetFriction());
    cloth->SetDensity(stored.GetDensity());
    cloth->SetPressure(stored.GetPressure());
    cloth->SetCollisionResponse(stored.GetCollisionResponse());
    cloth->SetAttachmentTearFactor(stored.GetAttachmentTearFactor());
    cloth->SetAttachmentResponse(stored.GetAttachmentResponse());
    cloth->SetTearFactor(stored.GetTearFactor());
    // The undamaged form names both posts; damaged or raw bytes may name something else, or give a
    // list of another length.
    cloth->SetAttachedColliders(stored.GetAttachedColliders());
    cloth->SetMesh(mesh->GetInstanceID());
    ClothRenderer* renderer = static_cast<ClothRenderer*>(
        Orvun::ProduceAndAddComponent(*gameObject, ClothRenderer::kClassID, nullptr));
    renderer->SetPauseWhenNotVisible(storedRenderer.GetPauseWhenNotVisible());
    gameObject->Activate();
    cloth->SetEnabled(stored.GetEnabled());
    VertexChannelBindings channels;
    // MeshFrom sets no colours, and uv and normals depend on the flags, so the draw can ask for
    // channels the source mesh doesn't have.
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    for (int step = 0; step < 20; ++step)
    {
        GetFixedBehaviourManager()->Update();
        GetPhysicsManager().FixedUpdate();
        // True at steps 4, 9, 14 and 19, each time after that step's simulation.
        if (step % 5 == 4)
        {
            renderer->Render(0, channels);
            renderer->RefreshWorldData();
        }
        // Steps 11 to 19 then run with the renderer told it is out of sight, which is where the
        // copied pause setting matters. The draws at 14 and 19 still happen.
        if (step == 10)
            renderer->NotifyBecameInvisible();
    }
    renderer->NotifyBecameVisible();
    Orvun::DestroyObjectWithChecks(gameObject);
}

// Like Run, but for a cloth that follows a skinned mesh: the mesh gets a one-bone skin, the bone
// is moved each frame, and the cloth jobs run after the late update.
void RunSkinned(const SkinnedCloth& stored, Mesh* mesh, bool withNormals)
{
    if (withNormals)
        mesh->RecalculateNormals();
    std::vector<BoneInfluence> skin(mesh->GetVertexCount());
    for (BoneInfluence& influence : skin)
    {
        // Full weight on bone 0 makes the whole mesh follow the hips rigidly. It is the only valid
        // index, since there is one bind pose and one bone.
        influence.weight[0] = 1;
        influence.boneIndex[0] = 0;
    }
    mesh->SetBoneWeights(skin.data(), static_cast<uint32_t>(skin.size()));
    mesh->SetBindposes(&Matrix4x4f::identity, 1);
    mesh->RecalculateBounds();
    Orvun::GameObject* body = Orvun::CreateGameObject("Dancer", "Transform", nullptr);
    body->Deactivate(kDeactivateNormal);
    Orvun::GameObject* hips = Orvun::CreateGameObject("Hips", "Transform", nullptr);
    hips->GetTransform()->SetParent(body->GetTransform());
    SkinnedMeshRenderer* renderer = static_cast<SkinnedMeshRenderer*>(
        Orvun::ProduceAndAddComponent(*body, SkinnedMeshRenderer::kClassID, nullptr));
    renderer->SetMesh(mesh);
    renderer->SetBones({TransformReference(hips->GetTransform()->GetInstanceID())});
    renderer->SetRootBone(TransformReference(hips->GetTransform()->GetInstanceID()));
    SkinnedCloth* cloth =
        static_cast<SkinnedCloth*>(Orvun::ProduceAndAddComponent(*body, SkinnedCloth::kClassID, nullptr));
    CopyClothSettings(stored, *cloth);
    cloth->SetWorldVelocityScale(stored.GetWorldVelocityScale());
    cloth->SetWorldAccelerationScale(stored.GetWorldAccelerationScale());
    body->Activate();
    renderer->NotifyBecameVisible();
    // The stored list is as long as it says; the cloth takes as many as it has vertices.
    std::vector<ClothConstrainCoefficients> coefficients = stored.GetCoefficients();
    // SetCoefficients takes a bare pointer, so the buffer must hold at least as many entries as
    // the live cloth expects. With 2 stored and 17 expected it grows to 17; with 40 stored it
    // stays at 40. The live count is asked for after activation.
    coefficients.resize(std::max(coefficients.size(), cloth->GetCoefficients().size()));
    if (!coefficients.empty())
        cloth->SetCoefficients(coefficients.data());
    cloth->SetEnabled(stored.GetEnabled());
    for (int frame = 0; frame < 20; ++frame)
    {
        // The hips move from 0 to 0.4 in steps of 0.1 and jump back to 0 on every fifth frame, so
        // the cloth sees both steady motion and sudden changes.
        hips->GetTransform()->SetLocalPosition(Vector3f(0.1f * float(frame % 5), 0, 0));
        GetTimeManager().Update();
        GetLateBehaviourManager()->Update();
        // Begin and End are paired within the frame, so the jobs are finished before the next
        // frame moves the hips.
        GetPhysicsManager().BeginClothJobs();
        GetPhysicsManager().EndClothJobs();
        // Nine more frames follow, so the jobs also run after the fade is requested, even on a
        // cloth stored as disabled.
        if (frame == 10)
            cloth->SetEnabledFading(false, 0.1f);
    }
    Orvun::DestroyObjectWithChecks(body);
}
}  // namespace

// The order matters: classes are announced and registered before they are initialized, the device
// and the managers exist before any collider is made, and the posts exist before WriteValid refers
// to them.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzObjectModel();
    InternedNames::StaticInitialize();
    AnnounceGraphicsClasses();
    AnnounceShaderClasses();
    AnnounceRenderingClasses();
    AnnounceMeshesClasses();
    AnnouncePhysicsModule();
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
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
    SetGameManager(kPhysicsManagerSlot, CreateGameManagerFromCode(PhysicsManager::kClassID));
    for (int i = 0; i < 2; ++i)
    {
        Orvun::GameObject* post = Orvun::CreateGameObject("Post", "Transform", "BoxCollider", nullptr);
        // The posts stand at x = -1 and x = 1, within reach of the small-number positions from
        // MeshFrom.
        post->GetTransform()->SetPosition(Vector3f(i ? 1.0f : -1.0f, 0.0f, 0.0f));
        s_Posts[i] = post->QueryComponent<BoxCollider>();
        s_Posts[i]->SetSize(Vector3f(0.5f, 0.5f, 0.5f));
    }
    WriteValid();
    return 0;
}

// Byte 0 holds flags, byte 1 the stored length, then come the stored bytes and the mesh bytes.
// Flag 2 adds uv, 4 normals, 8 damages the valid cloth instead of taking raw bytes, 32 damages the
// renderer, and 64 picks the skinned cloth.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const uint8_t flags = data[0];
    // At most 255, and never more than what follows the two leading bytes. With 100 bytes of
    // input, a length of 30 leaves 68 for the mesh; a length of 200 is cut to 98 and leaves none,
    // so the mesh is three vertices at the origin.
    const size_t storedSize = std::min<size_t>(size - 2, data[1]);
    const uint8_t* stored = data + 2;
    const std::vector<UInt8> clothBytes =
        (flags & 8) ? XorInto(s_ValidCloth, data[1], stored, storedSize) : std::vector<UInt8>(stored, stored + storedSize);
    // The renderer is never read from raw input: it is the valid form, either whole or damaged
    // with at most 8 of the same bytes the cloth uses.
    const std::vector<UInt8> rendererBytes =
        (flags & 32) ? XorInto(s_ValidRenderer, data[1], stored, std::min<size_t>(storedSize, 8)) : s_ValidRenderer;
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(clothBytes.data(), clothBytes.data() + clothBytes.size());
    InteractiveCloth* cloth = static_cast<InteractiveCloth*>(New(InteractiveCloth::kClassID));
    ReadObjectFromMemory(*cloth, bytes, 0);
    bytes.assign(rendererBytes.data(), rendererBytes.data() + rendererBytes.size());
    ClothRenderer* renderer = static_cast<ClothRenderer*>(New(ClothRenderer::kClassID));
    ReadObjectFromMemory(*renderer, bytes, 0);
    Reader reader(stored + storedSize, size - 2 - storedSize);
    Mesh* mesh = MeshFrom(reader, (flags & 2) != 0);
    if (flags & 64)
    {
        // clothBytes is reused only when flag 8 is clear, and then it is the raw input. When the
        // flag is set it would be a damaged interactive cloth, so the skinned form is damaged
        // afresh from the same bytes.
        const std::vector<UInt8> skinnedBytes =
            (flags & 8) ? XorInto(s_ValidSkinned, data[1], stored, storedSize) : clothBytes;
        bytes.assign(skinnedBytes.data(), skinnedBytes.data() + skinnedBytes.size());
        SkinnedCloth* skinned = static_cast<SkinnedCloth*>(New(SkinnedCloth::kClassID));
        ReadObjectFromMemory(*skinned, bytes, 0);
        RunSkinned(*skinned, mesh, (flags & 4) != 0);
        DestroyObjectLocked(skinned);
    }
    else
        Run(*cloth, *renderer, mesh, (flags & 4) != 0);
    // Destroyed only now because the live cloth used it by reference; Run and RunSkinned have
    // already destroyed their game objects.
    DestroyObjectLocked(mesh);
    DestroyObjectLocked(renderer);
    DestroyObjectLocked(cloth);
    return 0;
}
