// The mesh's device buffer: a lazy mirror of its vertices and indices.

#include <algorithm>
#include <cstring>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Meshes/Mesh.h"

namespace
{
constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}
} // namespace

VBO* Mesh::GetVertexBuffer(uint32_t wantedChannels)
{
    if (wantedChannels == 0)
        wantedChannels = Bit(kShaderChannelVertex);
    if (m_VertexBuffer != nullptr)
    {
        // A replaced context loses the device copies.
        if (m_VertexBuffer->IsVertexBufferLost())
            m_VerticesDirty = true;
        if (m_VertexBuffer->IsIndexBufferLost())
            m_IndicesDirty = true;
    }
    if ((wantedChannels & ~m_UploadedChannels) != 0 || m_VerticesDirty || m_IndicesDirty)
        UpdateVertexBuffer(wantedChannels);
    return m_VertexBuffer;
}

void Mesh::UpdateVertexBuffer(uint32_t wantedChannels)
{
    if (m_IndexBuffer.empty())
    {
        ReleaseVertexBuffer();
        return;
    }
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    if (m_VertexBuffer == nullptr)
        m_VertexBuffer = device->CreateVBO();
    const uint32_t channels = wantedChannels | m_UploadedChannels;
    if (m_VerticesDirty || (wantedChannels & ~m_UploadedChannels) != 0)
    {
        if (m_Dynamic)
            m_VertexBuffer->SetVertexStreamMode(0, kStreamModeDynamic);
        m_VertexBuffer->UpdateVertexData(FillVertexBufferData(channels));
    }
    if (m_IndicesDirty)
    {
        if (m_Dynamic)
            m_VertexBuffer->SetIndicesDynamic(true);
        IndexData indices;
        indices.indices = reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
        indices.count = uint32_t(m_IndexBuffer.size() / 2);
        m_VertexBuffer->UpdateIndexData(indices);
    }
    m_VerticesDirty = false;
    m_IndicesDirty = false;
    m_UploadedChannels = channels;
}

void Mesh::ReleaseVertexBuffer()
{
    if (m_VertexBuffer == nullptr)
        return;
    if (GfxDevice* device = CurrentGfxDevice())
        device->DeleteVBO(m_VertexBuffer);
    else
        delete m_VertexBuffer;
    m_VertexBuffer = nullptr;
    m_UploadedChannels = 0;
}

void Mesh::EnsureColorChannel()
{
    if (m_VertexData.HasChannel(kShaderChannelColor) || GetVertexCount() == 0)
        return;
    ResizeVerticesForLayout(GetVertexCount(), GetAvailableChannels() | Bit(kShaderChannelColor));
    InitChannelsToDefault(0, GetVertexCount(), Bit(kShaderChannelColor));
}

VertexData Mesh::FillVertexBufferData(uint32_t wantedChannels)
{
    if ((wantedChannels & Bit(kShaderChannelColor)) != 0)
        EnsureColorChannel();
    VertexData data = m_VertexData.GetBufferDescription();
    ChannelInfo& uv = data.channels[kShaderChannelTexCoord0];
    ChannelInfo& uv2 = data.channels[kShaderChannelTexCoord1];
    if (uv2.dimension == 0 && uv.dimension != 0)
    {
        uv2 = uv;
        data.streams[uv.stream].channelMask |= Bit(kShaderChannelTexCoord1);
    }
    return data;
}

void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    if (markNoLongerReadable)
        m_IsReadable = false;
    DropSkinCaches();
    UpdateVertexLayout();
    if (m_Skin.empty())
        UpdateVertexBuffer(GetAvailableChannels());
}

int Mesh::GetMaxBoneIndex()
{
    if (m_MaxBoneIndex == -1)
    {
        m_MaxBoneIndex = 0;
        for (const BoneInfluence& influence : m_Skin)
            for (int32_t bone : influence.boneIndex)
                m_MaxBoneIndex = std::max(m_MaxBoneIndex, int(bone));
    }
    return m_MaxBoneIndex;
}
