/*
 * Draws the interactive cloth found on the same game object, using vertices that are already in
 * world space. Render refills a vertex buffer from the cloth's drawn arrays when the kit has
 * delivered results, when a requested channel is not in the buffer, or when the buffer was lost.
 * Fresh results first pass through SyncCloth, which brings in torn vertices, marks the results as
 * taken and recomputes the bounds. RefreshWorldData hands those bounds to the base renderer, and
 * the visibility notifications suspend and resume the cloth.
 */
#include "Runtime/Physics/ClothRenderer.h"

#include <cstring>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/VBO.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/InteractiveCloth.h"

namespace
{
constexpr uint32_t Bit(int channel) { return 1u << channel; }
// Positions, normals and colours are always there to write (colours default to white).
constexpr uint32_t kAlwaysAvailable = Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal) | Bit(kShaderChannelColor);
// The order of channels within a vertex. The write loop in UpdateVertexBuffer spells out the same
// order by hand, so a change here needs the same change there.
constexpr int kChannelOrder[] = {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelColor,
                                 kShaderChannelTexCoord0, kShaderChannelTexCoord1, kShaderChannelTangent};

// Copies the raw bytes of one value and returns the position just after it, so calls chain into a
// tightly packed vertex. Going through memcpy means the destination needs no particular alignment.
template <class T>
uint8_t* Put(uint8_t* out, const T& value)
{
    std::memcpy(out, &value, sizeof(value));
    return out + sizeof(value);
}
}  // namespace

ClothRenderer::ClothRenderer(MemoryLabel label) : Super(label, kRendererCloth) {}

// The buffer is released through the device, which may be absent by now, hence the check.
ClothRenderer::~ClothRenderer()
{
    if (m_VertexBuffer)
        if (GfxDevice* device = CurrentGfxDevice())
            device->DeleteVBO(m_VertexBuffer);
}

void ClothRenderer::ResetDefaults()
{
    Super::ResetDefaults();
    m_PauseWhenNotVisible = true;
}

template <class TransferFunction>
void ClothRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PauseWhenNotVisible, "m_PauseWhenNotVisible");
}

IMPLEMENT_OBJECT_SERIALIZE(ClothRenderer)

void ClothRenderer::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Loading again keeps the existing buffer; clearing the channel masks below makes the next
    // Render that asks for any channel fill it anew.
    if (!m_VertexBuffer)
        if (GfxDevice* device = CurrentGfxDevice())
        {
            m_VertexBuffer = device->CreateVBO();
            m_VertexBuffer->SetVertexStreamMode(0, kStreamModeDynamic);
            m_VertexBuffer->SetIndicesDynamic(true);
        }
    m_WrittenChannels = 0;
    m_MissingChannels = 0;
}

// Looks the component up on each call, so no pointer to the cloth is kept that could go stale.
// Gives null without a game object or without the component, and callers have to check.
InteractiveCloth* ClothRenderer::FindCloth() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject ? static_cast<InteractiveCloth*>(gameObject->GetComponent(ClassID::InteractiveCloth)) : nullptr;
}

void ClothRenderer::Render(int, const VertexChannelBindings& channels)
{
    InteractiveCloth* cloth = FindCloth();
    if (!cloth || !m_VertexBuffer || (cloth->GetSimulationVertexCount() == 0 && cloth->GetKitVertexCount() == 0))
        return;
    const uint32_t requested = channels.GetSourceMask();
    const bool fresh = cloth->GetKitVertexCount() != 0;
    if ((requested & ~m_WrittenChannels) != 0 || fresh || m_VertexBuffer->IsVertexBufferLost())
    {
        // Must come before the upload, so that the buffer is filled with torn vertices included.
        // The flag was read earlier because SyncCloth sets the kit count back to 0.
        if (fresh)
            SyncCloth();
        UpdateVertexBuffer(requested);
    }
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    ApplyCustomProperties(*device);
    // The count uploaded with the indices, so every index drawn is one that was handed over.
    m_VertexBuffer->DrawVBO(channels, 0, cloth->GetRenderIndexCount(), kPrimitiveTriangles, 0,
                            cloth->GetRenderVertexCount());
}

void ClothRenderer::SyncCloth()
{
    InteractiveCloth* cloth = FindCloth();
    if (!cloth)
        return;
    cloth->SyncTornVertices();
    cloth->ClearKitVertexCount();
    // Comes after the torn vertices are in, so the box is computed from the updated drawn arrays.
    UpdateBounds();
}

void ClothRenderer::UpdateBounds()
{
    InteractiveCloth* cloth = FindCloth();
    m_ClothBounds = AABB();
    if (cloth && cloth->GetSimulationVertexCount() != 0)
    {
        const dynamic_array<Vector3f>& positions = cloth->GetDrawnPositions();
        const uint32_t count = std::min<uint32_t>(cloth->GetRenderVertexCount(), static_cast<uint32_t>(positions.size()));
        if (count > 0)
        {
            // Starting from a real vertex keeps the default box from stretching the result.
            m_ClothBounds = AABB(positions[0], Vector3f());
            for (uint32_t i = 0; i < count; ++i)
                m_ClothBounds.Encapsulate(positions[i]);
        }
    }
    SetDirty();
    m_ClothBoundsDirty = false;
}

void ClothRenderer::UpdateVertexBuffer(uint32_t requestedChannels)
{
    InteractiveCloth* cloth = FindCloth();
    if (!cloth || !m_VertexBuffer)
        return;
    const dynamic_array<Vector3f>& positions = cloth->GetDrawnPositions();
    const dynamic_array<Vector3f>& normals = cloth->GetDrawnNormals();
    // This is the length of the arrays, which can exceed the number of vertices in use. Optional
    // channels count as available only when their array has exactly this length, which keeps the
    // indexing in the write loop in range. Normals are not checked and must be at least as long as
    // the vertices drawn.
    const size_t n = positions.size();
    dynamic_array<ColorRGBABytes>& colors = cloth->GetColors();
    if (colors.size() != n)
        colors.resize_initialized(n, ColorRGBABytes(255, 255, 255, 255));
    uint32_t available = kAlwaysAvailable;
    if (cloth->GetUv0().size() == n)
        available |= Bit(kShaderChannelTexCoord0);
    if (cloth->GetUv1().size() == n)
        available |= Bit(kShaderChannelTexCoord1);
    if (cloth->GetTangents().size() == n)
        available |= Bit(kShaderChannelTangent);
    m_MissingChannels = requestedChannels & ~available;
    const uint32_t used = requestedChannels & available;

    VertexData layout;
    uint32_t offset = 0;
    // Offsets add up over the channels in use only. With positions, normals and the first texture
    // coordinates at 12, 12 and 8 bytes, they start at 0, 12 and 24 and the stride is 32. The
    // default channel sizes must equal the sizes of the types written below, or the data shifts
    // against the layout.
    for (int channel : kChannelOrder)
        if (used & Bit(channel))
        {
            layout.channels[channel].stream = 0;
            layout.channels[channel].offset = static_cast<uint8_t>(offset);
            layout.channels[channel].format = static_cast<uint8_t>(GetDefaultChannelFormat(channel));
            layout.channels[channel].dimension = static_cast<uint8_t>(GetDefaultChannelDimension(channel));
            offset += static_cast<uint32_t>(GetDefaultChannelByteSize(channel));
        }
    layout.streams[0].channelMask = used;
    layout.streams[0].stride = static_cast<uint8_t>(offset);
    const uint32_t vertexCount = std::min<uint32_t>(cloth->GetRenderVertexCount(), static_cast<uint32_t>(n));
    layout.vertexCount = vertexCount;
    m_VertexBuffer->SetVertexStreamMode(0, kStreamModeKeepCopy);
    m_VertexBuffer->UpdateVertexData(layout);
    IndexData indices;
    indices.indices = cloth->GetDrawnIndices().data();
    indices.count = cloth->GetRenderIndexCount();

    VertexStreamData mapped;
    if (!m_VertexBuffer->MapVertexStream(mapped, 0))
        return;
    uint8_t* out = mapped.buffer;
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        if (used & Bit(kShaderChannelVertex))
            out = Put(out, positions[i]);
        if (used & Bit(kShaderChannelNormal))
            out = Put(out, normals[i]);
        if (used & Bit(kShaderChannelColor))
            out = Put(out, colors[i]);
        if (used & Bit(kShaderChannelTexCoord0))
            out = Put(out, cloth->GetUv0()[i]);
        if (used & Bit(kShaderChannelTexCoord1))
            out = Put(out, cloth->GetUv1()[i]);
        if (used & Bit(kShaderChannelTangent))
            out = Put(out, cloth->GetTangents()[i]);
    }
    m_VertexBuffer->UnmapVertexStream(0);
    // Records what the buffer now holds; Render compares later requests with this mask.
    m_WrittenChannels = used;
    m_VertexBuffer->UpdateIndexData(indices);
}

void ClothRenderer::RefreshWorldData()
{
    // The vertices are in world space already, so any other matrix would move the cloth twice.
    Matrix4x4f identity;
    identity.SetIdentity();
    SetWorldMatrix(identity, 0, 1.0f);
    if (m_ClothBoundsDirty)
        SyncCloth();
    SetWorldAABB(m_ClothBounds);
    AABB local = m_ClothBounds;
    // The local box is the world box carried into the transform's space without scale, not a new
    // fit around the vertices. Without a transform it equals the world box.
    if (Transform* transform = GetGameObject() ? GetGameObject()->GetTransform() : nullptr)
        TransformAABB(m_ClothBounds, transform->GetWorldToLocalMatrixNoScale(), local);
    SetLocalAABB(local);
}

void ClothRenderer::NotifyBecameInvisible()
{
    Super::NotifyBecameInvisible();
    InteractiveCloth* cloth = FindCloth();
    if (cloth && m_PauseWhenNotVisible)
    {
        m_PausedByVisibility = true;
        cloth->ChangeSuspendCount(true);
    }
}

// Tests the flag rather than the setting, so a cloth suspended on becoming invisible is resumed
// even if pausing was switched off in the meantime, and a cloth not suspended here keeps its
// count.
void ClothRenderer::NotifyBecameVisible()
{
    Super::NotifyBecameVisible();
    InteractiveCloth* cloth = FindCloth();
    if (cloth && m_PausedByVisibility)
    {
        m_PausedByVisibility = false;
        cloth->ChangeSuspendCount(false);
    }
}
