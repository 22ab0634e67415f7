/*
 * Draws a camera's background as a big cube around it and picks the material for that. The render
 * loop enters through the function pointer set by ConnectSkybox, which leads to
 * Camera::RenderSkybox; that checks the clear flags, asks GetSkyboxMaterial for a material and
 * hands it to DrawSkybox. DrawSkybox swaps in its own world and projection matrices, then draws by
 * one of two routes depending on the material's pass count.
 */
#include "Runtime/Rendering/Skybox.h"

#include <cstring>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/ViewOperations.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

namespace
{
struct SkyVertex
{
    // Copied byte for byte into the vertex buffer, so the field order and 20-byte size have to
    // match kSkyChannels.
    float x, y, z, u, v;
};

// Per face, four corners in drawing order.
const SkyVertex kSkyboxCube[6][4] = {
    {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
    {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},
    {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},
};

constexpr uint32_t kSkyChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);

// The far plane at infinity, so that the cube never reaches it.
Matrix4x4f SkyboxProjection(const Camera& camera, float nearPlane)
{
    Matrix4x4f projection;
    if (camera.GetOrthographic())
        projection.SetIdentity();
    else
        projection.SetPerspective(camera.GetFov(), camera.GetAspect(), nearPlane, camera.GetFar());
    // With near plane n, a point at z = -n gets clip z = 0.999999n - 1.999999n = -n and w = n, so
    // depth -1. Far away the ratio approaches 0.999999, just short of the far limit of 1, so
    // nothing is clipped there.
    projection.Get(2, 2) = -0.999999f;
    projection.Get(2, 3) = -1.999999f * nearPlane;
    projection.Get(3, 2) = -1.0f;
    return projection;
}

void RenderCameraSkybox(Camera& camera)
{
    camera.RenderSkybox();
}
}  // namespace

template <class TransferFunction>
void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox", kMetaFlagScriptField);
}

IMPLEMENT_OBJECT_SERIALIZE(Skybox)

Orvun::Material* Skybox::GetMaterial() const
{
    return m_CustomSkybox;
}

void Skybox::SetMaterial(Orvun::Material* material)
{
    // Only the instance ID is kept; null is stored as ID 0.
    m_CustomSkybox = PPtr<Orvun::Material>(material ? material->GetInstanceID() : 0);
}

void DrawSkybox(Orvun::Material* material, const Camera& camera)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!material || !device)
        return;
    Shader* shader = material->GetShader();
    DeviceMatrixScope saved(*device);

    const float nearPlane = 0.01f * camera.GetNear();
    // Ten times the far distance would be cut away by the camera's own projection;
    // SkyboxProjection makes the size harmless.
    const float halfSize = 10.0f * camera.GetFar();
    Matrix4x4f world;
    world.SetScale(Vector3f(halfSize, halfSize, halfSize));
    const Vector3f position = camera.GetPosition();
    // The matrix has scale and translation but no rotation: the cube follows the camera's position
    // while its faces stay aligned with the world axes.
    world.Get(0, 3) = position.x;
    world.Get(1, 3) = position.y;
    world.Get(2, 3) = position.z;
    device->SetWorldMatrix(world);
    device->SetProjectionMatrix(SkyboxProjection(camera, nearPlane));

    const int passes = material->GetPassCount();
    const int subShader = shader ? shader->GetActiveSubShaderIndex() : 0;
    if (passes == 6)
    {
        DynamicVBO& buffer = device->GetDynamicVBO();
        for (int face = 0; face < 6; ++face)
        {
            void* vertices = nullptr;
            void* indices = nullptr;
            // Four vertices and no indices, because each face is one quad. If the buffer has no
            // room, the remaining faces are dropped too.
            if (!buffer.GetChunk(kSkyChannels, 4, 0, kDrawQuads, &vertices, &indices))
                break;
            std::memcpy(vertices, kSkyboxCube[face], sizeof(kSkyboxCube[face]));
            buffer.ReleaseChunk(4, 0);
            if (const VertexChannelBindings* channels = material->SetPassWithShader(face, shader, subShader))
                buffer.DrawChunk(*channels);
        }
    }
    else
    {
        for (int pass = 0; pass < passes; ++pass)
        {
            if (!material->SetPassWithShader(pass, shader, subShader))
                continue;
            // Each pass sends all 24 corners, and the corner position doubles as the lookup
            // direction.
            device->ImmediateBegin(kImmediateQuads);
            for (const auto& face : kSkyboxCube)
                for (const SkyVertex& corner : face)
                {
                    device->ImmediateTexCoordEveryUnit(corner.x, corner.y, corner.z);
                    device->ImmediateVertex(corner.x, corner.y, corner.z);
                }
            device->ImmediateEnd();
        }
    }
}

Orvun::Material* Camera::GetSkyboxMaterial() const
{
    if (Orvun::GameObject* gameObject = GetGameObject())
        if (Skybox* skybox = gameObject->QueryComponent<Skybox>(); skybox && skybox->GetEnabled())
            if (Orvun::Material* own = skybox->GetMaterial())
                return own;
    // Also reached when the component is disabled or has no material. The cast yields null if the
    // ID belongs to another kind of object.
    const RenderSettings* settings = GetRenderSettings();
    return settings ? dynamic_cast<Orvun::Material*>(Object::IDToPointer(settings->GetSkyboxMaterialInstanceID()))
                    : nullptr;
}

void Camera::RenderSkybox()
{
    if (m_ClearFlags != kClearSkybox)
        return;
    if (Orvun::Material* material = GetSkyboxMaterial())
        DrawSkybox(material, *this);
}

void ConnectSkybox()
{
    GetRenderLoopServices().renderSkybox = &RenderCameraSkybox;
}
