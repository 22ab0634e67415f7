/*
 * Keeps a table of flare sources and draws them as textured quads for cameras that have a
 * brightness array. LensFlare components take a slot from the manager and push their settings into
 * it when they change; FlareLayer components open and close the array of the camera on their game
 * object. Drawing starts in Camera::RenderFlaresOfLayer, goes through RenderFlares, which updates
 * the fades and walks the entries, and ends in DrawFlare, which writes one quad for each element
 * of the Flare asset. Entries and brightness arrays share one index, so they must grow together.
 */
#include "Runtime/Rendering/Flare.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/IRaycast.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/BuiltinMaterial.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/StripBuilder.h"
#include "Runtime/Rendering/ViewOperations.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"

namespace
{
// A directional source is far behind anything the ray can hit.
constexpr float kDirectionalRayLength = 10000.0f;

// Registered for LensFlare's class ID, which is what makes the downcast valid.
void OnLensFlareTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<LensFlare*>(receiver)->UpdateFlare();
}

ColorRGBA Multiply(const ColorRGBA& x, const ColorRGBA& y)
{
    return ColorRGBA(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a);
}
}  // namespace

template <class TransferFunction>
void FlareElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex", kMetaFlagScriptField);
    transfer.Transfer(m_Position, "m_Position", kMetaFlagScriptField);
    transfer.Transfer(m_Size, "m_Size", kMetaFlagScriptField);
    transfer.Transfer(m_Color, "m_Color", kMetaFlagScriptField);
    TRANSFER(m_UseLightColor);
    TRANSFER(m_Rotate);
    TRANSFER(m_Zoom);
    TRANSFER(m_Fade);
    transfer.Align();
}

FlareImageRect FlareImageRectangle(int layout, UInt32 image, float hx, float hy)
{
    // Layout 0: image 0 fills one half, the others sit two to a row in the other half. Image 4
    // gives k = 3, col 1, row 1: u from 0.5 to 1 and v from 0.75 to 1, less the inset.
    if (layout == 0)
    {
        if (image == 0)
            return {hx, 1.0f - hx, hy, 0.5f - hy};
        const UInt32 k = image - 1, col = k % 2, row = k / 2;
        return {0.5f * col + hx, 0.5f * (col + 1) - hx, 0.5f + 0.25f * row + hy, 0.5f + 0.25f * (row + 1) - hy};
    }
    if (layout == 1)
    {
        if (image == 0)
            return {0.0f, 1.0f - hx, 0.0f, 0.5f - hy};
        if (image == 1)
            return {0.0f, 0.5f - hx, 0.5f, 0.75f - hy};
        if (image == 2)
            return {0.0f, 0.5f - hx, 0.75f, 1.0f - hy};
        // From image 3 on the cells are 0.25 wide and 0.125 high. Image 8 gives k = 5, col 1, row
        // 2: u from 0.75 to 1 and v from 0.75 to 0.875, less the inset.
        const UInt32 k = image - 3, col = k % 2, row = k / 2;
        return {0.5f + 0.25f * col + hx, 0.5f + 0.25f * (col + 1) - hx, 0.5f + 0.125f * row + hy,
                0.5f + 0.125f * (row + 1) - hy};
    }
    // A stored layout below 0 has no grid; it is read as the single image of a 1 x 1 grid.
    const UInt32 n = layout >= 2 ? UInt32(layout - 1) : 1u;
    // Layouts from 2 up are square grids with layout - 1 cells a side, counted row by row. Layout
    // 4 with image 5 gives n = 3, col 2, row 1: u from 2/3 to 1, v from 1/3 to 2/3.
    const UInt32 col = image % n, row = image / n;
    const float cell = 1.0f / float(n);
    return {col * cell + hx, (col + 1) * cell - hx, row * cell + hy, (row + 1) * cell - hy};
}

void Flare::ResetDefaults()
{
    Super::ResetDefaults();
    FlareElement element;
    element.m_Size = 0.5f;
    element.m_Color = ColorRGBA(1, 1, 1, 0);
    element.m_UseLightColor = true;
    element.m_Zoom = true;
    element.m_Fade = true;
    m_Elements.assign(1, element);
    m_UseFog = true;
    m_TextureLayout = 0;
}

template <class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture", kMetaFlagScriptField);
    transfer.Transfer(m_TextureLayout, "m_TextureLayout", kMetaFlagScriptField);
    transfer.Transfer(m_Elements, "m_Elements", kMetaFlagScriptField);
    TRANSFER(m_UseFog);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Flare)

void Flare::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // -1 marks the half texel as not yet worked out; ResolveHalfTexel looks for it.
    m_HalfTexelX = m_HalfTexelY = -1.0f;
}

Texture* Flare::GetTexture() const
{
    return m_FlareTexture;
}

void Flare::SetTexture(Texture* texture)
{
    m_FlareTexture = PPtr<Texture>(texture ? texture->GetInstanceID() : 0);
    m_HalfTexelX = m_HalfTexelY = -1.0f;
}

void Flare::ResolveHalfTexel(float& hx, float& hy)
{
    if (m_HalfTexelX == -1.0f)
    {
        // Zero is stored before the lookup, so without a texture the inset stays 0 and is not
        // tried again until SetTexture or OnLoaded marks it. A texel size of 1/256 gives an inset
        // of 1/512.
        m_HalfTexelX = m_HalfTexelY = 0.0f;
        if (Texture* texture = GetTexture())
        {
            texture->GetTexelSize(m_HalfTexelX, m_HalfTexelY);
            m_HalfTexelX *= 0.5f;
            m_HalfTexelY *= 0.5f;
        }
    }
    hx = m_HalfTexelX;
    hy = m_HalfTexelY;
}

FlareManager& FlareManager::Get()
{
    static FlareManager s_Manager;
    return s_Manager;
}

FlareManager::FlareManager() = default;

// Handles are plain indices and slots are never erased, so a handle keeps pointing at the same
// slot however many sources come and go.
int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (!m_Entries[i].used)
        {
            // A reused slot goes back to default settings and zero brightness in each camera, or
            // the new source would start with the old one's glow. The defaults ignore all layers,
            // so UpdateVisibility passes over the entry until UpdateFlare fills it.
            m_Entries[i] = FlareEntry();
            for (auto& camera : m_Brightness)
                camera.second[i] = 0.0f;
            return int(i);
        }
    // Each camera's array grows with the table; UpdateVisibility and RenderFlares index it by
    // entry without a bounds check.
    m_Entries.push_back(FlareEntry());
    for (auto& camera : m_Brightness)
        camera.second.push_back(0.0f);
    return int(m_Entries.size() - 1);
}

void FlareManager::UpdateFlare(int handle, int flare, const Vector3f& position, bool directional, float brightness,
                               const ColorRGBA& color, float fadeSpeed, UInt32 layers, UInt32 ignoreLayers)
{
    if (handle < 0 || size_t(handle) >= m_Entries.size() || !m_Entries[size_t(handle)].used)
        return;
    FlareEntry& entry = m_Entries[size_t(handle)];
    entry.flare = flare;
    entry.position = position;
    entry.directional = directional;
    entry.brightness = brightness;
    entry.color = color;
    entry.fadeSpeed = fadeSpeed;
    entry.layers = layers;
    entry.ignoreLayers = ignoreLayers;
}

// Only frees the slot, since erasing it would shift later entries away from their handles. Once
// the slot has been given out again, a repeated delete would free the new owner's entry.
void FlareManager::DeleteFlare(int handle)
{
    if (handle >= 0 && size_t(handle) < m_Entries.size())
        m_Entries[size_t(handle)].used = false;
}

// Sized to the present table, free slots included. Adding a camera again restarts its fades from
// 0.
void FlareManager::AddCamera(const Camera& camera)
{
    m_Brightness[camera.GetInstanceID()].assign(m_Entries.size(), 0.0f);
}

void FlareManager::RemoveCamera(int cameraInstanceID)
{
    m_Brightness.erase(cameraInstanceID);
}

const std::vector<float>* FlareManager::GetBrightness(const Camera& camera) const
{
    auto found = m_Brightness.find(camera.GetInstanceID());
    return found == m_Brightness.end() ? nullptr : &found->second;
}

// Each render of a camera moves its fades one step, as RenderFlares calls this first. Without a
// time manager the step is 0 and the brightness stands still.
void FlareManager::UpdateVisibility(const Camera& camera)
{
    auto found = m_Brightness.find(camera.GetInstanceID());
    if (found == m_Brightness.end())
        return;
    std::vector<float>& brightness = found->second;
    const TimeManager* time = GetTimeManagerPtr();
    const float delta = time ? time->GetDeltaTime() : 0.0f;
    const Vector3f eye = camera.GetPosition();
    // Without a physics module nothing hides a flare.
    IRaycast* raycast = GetRaycastInterface();
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const FlareEntry& entry = m_Entries[i];
        // A source whose own layer is among its ignored ones is passed over. LensFlare's default
        // bits, 6, cover layers 1 and 2: a source on layer 1 has mask 2, and 2 & ~6 is 0.
        if (!entry.used || (entry.layers & ~entry.ignoreLayers) == 0)
            continue;
        const float step = entry.fadeSpeed * delta;
        const Vector3f target = entry.directional ? eye + entry.position : entry.position;
        const Vector3f q = camera.WorldToViewportPoint(target);
        float visible = 0.0f;
        // A point behind the camera projects mirrored onto the screen; it is not in view.
        const bool inDepth = entry.directional || (q.z > 0.0f && q.z < camera.GetFar());
        if (inDepth && q.x > 0.0f && q.x < 1.0f && q.y > 0.0f && q.y < 1.0f)
        {
            visible = 1.0f;
            if (raycast)
            {
                // A directional entry holds the forward axis, so the ray runs against it.
                Vector3f direction = -entry.position;
                float length = kDirectionalRayLength;
                if (!entry.directional)
                {
                    // The ray is only as long as the way to the source, so things behind the
                    // source do not hide it.
                    direction = entry.position - eye;
                    length = Magnitude(direction);
                }
                const float norm = Magnitude(direction);
                RaycastServiceHit hit;
                if (norm > 0.0f &&
                    raycast->Raycast(Ray(eye, direction / norm), length, ~entry.ignoreLayers, hit))
                    visible = 0.0f;
            }
        }
        // Brightening takes the full step, dimming half of it. A fade speed of 3 and a delta of
        // 0.02 make a step of 0.06: a flare gains 0.06 or loses 0.03 a frame, held between 0 and
        // 1.
        float& b = brightness[i];
        if (b < visible)
            b = std::min(1.0f, b + step);
        else if (b > visible)
            b = std::max(0.0f, b - step / 2.0f);
    }
}

void FlareManager::RenderFlares()
{
    Orvun::Material* material = m_Material.Get();
    GfxDevice* device = CurrentGfxDevice();
    const CameraRegistry* registry = GetCameraRegistryPointer();
    const Camera* camera = registry ? registry->GetCurrentCamera() : nullptr;
    if (!material || !device || !camera)
        return;
    UpdateVisibility(*camera);
    const std::vector<float>* brightness = GetBrightness(*camera);
    if (!brightness)
        return;

    // View and world are identity while flares are drawn, because DrawFlare's vertices are already
    // in camera space.
    DeviceMatrixScope saved(*device);
    device->SetViewMatrix(Matrix4x4f::identity);
    device->SetWorldMatrix(Matrix4x4f::identity);
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    Texture* previous = nullptr;
    const VertexChannelBindings* channels = nullptr;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const FlareEntry& entry = m_Entries[i];
        const float b = (*brightness)[i];
        // The entry keeps an instance ID, not a pointer; an ID that leads to no Flare gives null
        // and is skipped.
        Flare* flare = dynamic_cast<Flare*>(Object::IDToPointer(entry.flare));
        if (!entry.used || !(b > 0.0f) || !flare)
            continue;
        // A directional source has no place of its own, so it is put against its forward axis at
        // twice the near distance, beyond the near plane's distance. With near at 0.3 that is 0.6
        // from the eye.
        const Vector3f p = entry.directional
                               ? worldToCamera.MultiplyVector3(-entry.position * (2.0f * camera->GetNear()))
                               : worldToCamera.MultiplyPoint3(entry.position);
        Texture* texture = flare->GetTexture();
        if (!texture)
            continue;
        // Neighbouring entries with the same texture share one pass set-up. The global texture is
        // set first, so that the pass is set up with it.
        if (texture != previous)
        {
            ShaderLab::SetGlobalTexture("_FlareTexture", texture);
            channels = material->SetPass(0, 0);
            previous = texture;
        }
        if (channels)
            DrawFlare(*flare, p, b * entry.brightness, entry, *channels);
    }
}

void FlareManager::DrawFlare(Flare& flare, const Vector3f& p, float brightness, const FlareEntry& entry,
                             const VertexChannelBindings& channels)
{
    float hx, hy;
    flare.ResolveHalfTexel(hx, hy);
    float dx = 1.0f, dy = 0.0f;
    const float lengthSquared = p.x * p.x + p.y * p.y;
    // The direction from the screen centre to the source, for rotated elements. A source almost at
    // the centre has none, so the x axis is used and a division by zero avoided.
    if (lengthSquared > 0.00001f)
    {
        const float length = std::sqrt(lengthSquared);
        dx = p.x / length;
        dy = p.y / length;
    }
    float B = brightness;
    if (flare.GetUseFog())
        if (const RenderSettings* settings = GetRenderSettings())
            B *= 1.0f - settings->CalculateFlareFog(p.z);

    const std::vector<FlareElement>& elements = flare.GetElements();
    if (elements.empty())
        return;
    GfxDevice* device = CurrentGfxDevice();
    DynamicVBO& buffer = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    const uint32_t count = uint32_t(elements.size() * 4);
    if (!buffer.GetChunk(kStripChannels, count, 0, kDrawQuads, &vertices, &indices))
        return;
    StripVertex* out = static_cast<StripVertex*>(vertices);
    for (const FlareElement& element : elements)
    {
        const FlareImageRect rect = FlareImageRectangle(flare.GetTextureLayout(), element.m_ImageIndex, hx, hy);
        // Scaling by depth cancels the perspective division, so the quad keeps its screen size
        // whatever the distance. Size 0.5 at depth 10 without zoom gives 0.5 * 10 * 0.01 = 0.05;
        // with zoom it also follows B.
        const float k = element.m_Zoom ? B * 0.01f : 0.01f;
        const float r = element.m_Size * p.z * k;
        float a = r, b = r;
        if (element.m_Rotate)
        {
            // Puts the corners along and across the line to the centre, about as far out as the
            // upright square's, 1.4 being near the square root of 2. Direction (1, 0) gives a = 0
            // and b = 1.4 r, a square on its corner.
            a = dy * 1.4f * r;
            b = dx * 1.4f * r;
        }
        // Position 0 is on the source, 1 at the screen centre, 2 mirrored beyond it: x = 4 with
        // position 1.5 gives 4 * -0.5 = -2.
        const float cx = p.x * (1.0f - element.m_Position), cy = p.y * (1.0f - element.m_Position);
        // m_Fade counts only for elements that take the light's colour; the others scale with B
        // regardless.
        ColorRGBA color = element.m_Color * B;
        if (element.m_UseLightColor)
        {
            color = Multiply(element.m_Color, entry.color);
            if (element.m_Fade)
                color = color * B;
        }
        const ColorRGBABytes packed = ColorRGBABytes::FromFloats(color.r, color.g, color.b, color.a);
        *out++ = StripVertex{Vector3f(cx - b, cy - a, p.z), packed, Vector2f(rect.umax, 1.0f - rect.vmin)};
        *out++ = StripVertex{Vector3f(cx + a, cy - b, p.z), packed, Vector2f(rect.umin, 1.0f - rect.vmin)};
        *out++ = StripVertex{Vector3f(cx + b, cy + a, p.z), packed, Vector2f(rect.umin, 1.0f - rect.vmax)};
        *out++ = StripVertex{Vector3f(cx - a, cy + b, p.z), packed, Vector2f(rect.umax, 1.0f - rect.vmax)};
    }
    buffer.ReleaseChunk(count, 0);
    buffer.DrawChunk(channels);
}

LensFlare::~LensFlare()
{
    if (m_Handle != -1)
        FlareManager::Get().DeleteFlare(m_Handle);
}

void LensFlare::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChangedMessage, &OnLensFlareTransformChanged,
                            kMessageIntParameter);
}

void LensFlare::ResetDefaults()
{
    Super::ResetDefaults();
    m_Color = ColorRGBA(1, 1, 1, 0);
    m_Brightness = 1.0f;
    m_FadeSpeed = 3.0f;
    m_IgnoreLayers.m_Bits = 6;
    m_Directional = false;
}

template <class TransferFunction>
void LensFlare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Flare, "m_Flare", kMetaFlagScriptField);
    transfer.Transfer(m_Color, "m_Color", kMetaFlagScriptField);
    TRANSFER(m_Brightness);
    TRANSFER(m_FadeSpeed);
    TRANSFER(m_IgnoreLayers);
    TRANSFER(m_Directional);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(LensFlare)

void LensFlare::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Before registration UpdateFlare returns at once, and RegisterWithManager sends the loaded
    // settings instead.
    if ((mode & 1) == 0)
        UpdateFlare();
}

void LensFlare::RegisterWithManager()
{
    m_Handle = FlareManager::Get().AddFlare();
    UpdateFlare();
}

void LensFlare::UnregisterFromManager()
{
    if (m_Handle != -1)
        FlareManager::Get().DeleteFlare(m_Handle);
    // Forgotten so that the destructor does not delete the slot again after another source has
    // taken it.
    m_Handle = -1;
}

void LensFlare::UpdateFlare()
{
    if (m_Handle == -1)
        return;
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    if (!transform)
        return;
    const Vector3f position =
        m_Directional ? transform->TransformDirection(Vector3f(0, 0, 1)) : transform->GetPosition();
    // The layer is sent as a one-bit mask, layer 3 as 8, to be tested against the ignored bits.
    FlareManager::Get().UpdateFlare(m_Handle, m_Flare.GetInstanceID(), position, m_Directional, m_Brightness, m_Color,
                                    m_FadeSpeed, 1u << gameObject->GetLayer(), m_IgnoreLayers.m_Bits);
}

// The manager draws from its own copy of the settings, so this and the setters below must send
// each change on.
void LensFlare::SetFlare(Flare* flare)
{
    m_Flare = PPtr<Flare>(flare ? flare->GetInstanceID() : 0);
    UpdateFlare();
}

void LensFlare::SetBrightness(float brightness)
{
    m_Brightness = brightness;
    UpdateFlare();
}

void LensFlare::SetFadeSpeed(float speed)
{
    m_FadeSpeed = speed;
    UpdateFlare();
}

void LensFlare::SetColor(const ColorRGBA& color)
{
    m_Color = color;
    UpdateFlare();
}

void LensFlare::SetIgnoreLayers(UInt32 layers)
{
    m_IgnoreLayers.m_Bits = layers;
    UpdateFlare();
}

void LensFlare::SetDirectional(bool directional)
{
    m_Directional = directional;
    UpdateFlare();
}

FlareLayer::~FlareLayer()
{
    // Destroyed while still drawing flares: its camera's brightness goes with it.
    if (m_Camera != 0)
        FlareManager::Get().RemoveCamera(m_Camera);
}

void FlareLayer::RegisterWithManager()
{
    Orvun::GameObject* gameObject = GetGameObject();
    Camera* camera = gameObject ? gameObject->QueryComponent<Camera>() : nullptr;
    if (!camera)
        return;
    // The ID is kept so that unregistering needs no camera lookup, when the component may already
    // be gone.
    m_Camera = camera->GetInstanceID();
    FlareManager::Get().AddCamera(*camera);
}

void FlareLayer::UnregisterFromManager()
{
    if (m_Camera != 0)
        FlareManager::Get().RemoveCamera(m_Camera);
    // Cleared so that the destructor does not drop an array opened later for the same camera.
    m_Camera = 0;
}

// The layer is looked up on this camera, while RenderFlares draws for the registry's current one,
// so this camera must be current when the call is made.
void Camera::RenderFlaresOfLayer()
{
    Orvun::GameObject* gameObject = GetGameObject();
    const FlareLayer* layer = gameObject ? gameObject->QueryComponent<FlareLayer>() : nullptr;
    if (layer && layer->GetEnabled())
        FlareManager::Get().RenderFlares();
}
