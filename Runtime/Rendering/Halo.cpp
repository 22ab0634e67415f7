#include "Runtime/Rendering/Halo.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/BuiltinMaterial.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/StripBuilder.h"
#include "Runtime/Rendering/ViewOperations.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

namespace
{
constexpr int kHaloQueue = 3000;
constexpr int kVerticesPerHalo = 21;

BuiltinMaterial s_HaloMaterial{"Internal-Halo.shader"};

void OnHaloTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Halo*>(receiver)->OnTransformChanged();
}

// Nearer than twice its size a halo darkens towards its size's distance.
ColorRGBABytes FadedColor(ColorRGBABytes color, float z, float size)
{
    if (z <= -2.0f * size)
        return color;
    const int k = int(std::floor((-255.0f * z) / size - 255.0f + 0.5f));
    for (int i = 0; i < 4; ++i)
        color[i] = uint8_t(color[i] * (k + 1) / 256);
    return color;
}

// A fan around the raised centre as one strip: centre, rim point, centre, ... closing on the first.
StripVertex* WriteHalo(StripVertex* out, const Vector3f& p, float s, ColorRGBABytes color)
{
    const StripVertex centre{Vector3f(p.x, p.y, p.z + 0.333f * s), color, Vector2f(0.5f, 0.5f)};
    static const float kRim[9][4] = {{-1, 0, 0, 0.5f}, {-1, -1, 0, 0}, {0, -1, 0.5f, 0}, {1, -1, 1, 0},
                                     {1, 0, 1, 0.5f},  {1, 1, 1, 1},   {0, 1, 0.5f, 1}, {-1, 1, 0, 1},
                                     {-1, 0, 0, 0.5f}};
    *out++ = centre;
    for (const float* rim : kRim)
    {
        *out++ = centre;
        *out++ = StripVertex{Vector3f(p.x + rim[0] * s, p.y + rim[1] * s, p.z), color, Vector2f(rim[2], rim[3])};
    }
    *out++ = centre;
    *out++ = centre;
    return out;
}
}  // namespace

HaloManager* GetHaloManager()
{
    return dynamic_cast<HaloManager*>(GetGameManagerIfExists(kHaloManagerSlot));
}

Orvun::Material* GetHaloMaterial()
{
    return s_HaloMaterial.Get();
}

HaloManager::~HaloManager()
{
    if (m_Listed)
        if (CameraRegistry* registry = GetCameraRegistryPointer())
            registry->RemoveRenderObject(this);
}

void HaloManager::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if (m_Listed)
        return;
    if (CameraRegistry* registry = GetCameraRegistryPointer())
    {
        registry->AddRenderObject(kHaloQueue, this);
        m_Listed = true;
    }
}

int HaloManager::AddHalo()
{
    // Halos of lights need the material as much as those of components.
    GetHaloMaterial();
    HaloEntry entry;
    entry.handle = m_Entries.empty() ? 1 : m_Entries.back().handle + 1;
    m_Entries.push_back(entry);
    return entry.handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, ColorRGBABytes color, float size, UInt32 layers)
{
    for (HaloEntry& entry : m_Entries)
        if (entry.handle == handle)
        {
            entry.position = position;
            entry.color = color;
            entry.size = size;
            entry.layers = layers;
            return;
        }
}

void HaloManager::DeleteHalo(int handle)
{
    auto found = std::find_if(m_Entries.begin(), m_Entries.end(),
                              [handle](const HaloEntry& entry) { return entry.handle == handle; });
    if (found != m_Entries.end())
        m_Entries.erase(found);
}

void HaloManager::RenderRenderable(const CullResults& cullResults)
{
    // Without halos the material is not looked up: a bundle without the halo shader would report
    // it missing on every frame.
    if (m_Entries.empty())
        return;
    // Drawn only with the material made for halos: its kept ID may name another object after the
    // object registry started over.
    Orvun::Material* material = s_HaloMaterial.Made();
    GfxDevice* device = CurrentGfxDevice();
    const CameraRegistry* registry = GetCameraRegistryPointer();
    const Camera* camera = registry ? registry->GetCurrentCamera() : nullptr;
    if (!material || !device || !camera || m_Entries.empty() || cullResults.replacementShader != 0)
        return;

    const size_t count = std::min(m_Entries.size(), size_t(kMaxDrawnHalos));
    DynamicVBO& buffer = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!buffer.GetChunk(kStripChannels, uint32_t(count * kVerticesPerHalo), 0, kDrawTriangleStrip, &vertices,
                         &indices))
        return;
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const UInt32 cullingMask = camera->GetCullingMask();
    StripVertex* begin = static_cast<StripVertex*>(vertices);
    StripVertex* out = begin;
    for (size_t i = 0; i < count; ++i)
    {
        const HaloEntry& entry = m_Entries[i];
        const Vector3f p = worldToCamera.MultiplyPoint3(entry.position);
        const float s = entry.size;
        // Also skips a NaN depth.
        if (!(p.z <= -s) || (entry.layers & cullingMask) == 0)
            continue;
        out = WriteHalo(out, p, s, FadedColor(entry.color, p.z, s));
    }
    const uint32_t written = uint32_t(out - begin);
    buffer.ReleaseChunk(written, 0);
    if (written == 0)
        return;

    DeviceMatrixScope saved(*device);
    device->SetViewMatrix(Matrix4x4f::identity);
    device->SetWorldMatrix(Matrix4x4f::identity);
    if (const VertexChannelBindings* channels = material->SetPass(0, 0))
        buffer.DrawChunk(*channels);
}

Halo::~Halo()
{
    // Destroyed without unregistering first: the entry must not outlive the component.
    if (m_Handle != 0)
        if (HaloManager* manager = GetHaloManager())
            manager->DeleteHalo(m_Handle);
}

void Halo::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChangedMessage, &OnHaloTransformChanged, kMessageIntParameter);
}

void Halo::ResetDefaults()
{
    Super::ResetDefaults();
    m_Color = ColorRGBABytes(128, 128, 128, 255);
    m_Size = 5.0f;
}

template <class TransferFunction>
void Halo::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Color, "m_Color", kMetaFlagScriptField);
    transfer.Transfer(m_Size, "m_Size", kMetaFlagScriptField);
}

IMPLEMENT_OBJECT_SERIALIZE(Halo)

void Halo::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if ((mode & 1) == 0 && m_Handle != 0)
        Refresh();
    GetHaloMaterial();
}

void Halo::RegisterWithManager()
{
    HaloManager* manager = GetHaloManager();
    if (!manager)
        return;
    m_Handle = manager->AddHalo();
    Refresh();
}

void Halo::UnregisterFromManager()
{
    if (m_Handle != 0)
        if (HaloManager* manager = GetHaloManager())
            manager->DeleteHalo(m_Handle);
    m_Handle = 0;
}

void Halo::OnTransformChanged()
{
    if (m_Handle != 0)
        Refresh();
}

void Halo::SetColor(ColorRGBABytes color)
{
    m_Color = color;
    if (m_Handle != 0)
        Refresh();
}

void Halo::SetSize(float size)
{
    m_Size = size;
    if (m_Handle != 0)
        Refresh();
}

void Halo::Refresh()
{
    HaloManager* manager = GetHaloManager();
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    if (!manager || !transform)
        return;
    manager->UpdateHalo(m_Handle, transform->GetPosition(), m_Color, m_Size, 1u << gameObject->GetLayer());
}
