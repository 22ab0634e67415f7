/*
 * Links buffer objects into a circular list and keeps a packed CPU copy of a mesh's vertex
 * streams. BufferVertexData chooses the streams by mode, lays them end to end and copies them;
 * mapping and the channel getters then compute addresses from that packed layout, not from the
 * source's offsets. UnbufferVertexData frees the bytes but keeps the layout. The functions at the
 * end describe the default vertex layout and turn quads into triangles.
 */
#include "Runtime/Graphics/VBO.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"

VBO::~VBO()
{
    if (m_List)
        m_List->Remove(*this);
}

// The head links to itself when the list is empty, so Add and Remove need no null checks at the
// ends.
VBOList::VBOList()
{
    m_Head.prev = &m_Head;
    m_Head.next = &m_Head;
}

VBOList::~VBOList()
{
    Clear();
}

void VBOList::Add(VBO& vbo)
{
    if (vbo.m_List)
        vbo.m_List->Remove(vbo);
    VBOListNode& node = vbo.m_ListNode;
    node.owner = &vbo;
    node.prev = m_Head.prev;
    node.next = &m_Head;
    m_Head.prev->next = &node;
    m_Head.prev = &node;
    vbo.m_List = this;
}

void VBOList::Remove(VBO& vbo)
{
    if (vbo.m_List != this)
        return;
    VBOListNode& node = vbo.m_ListNode;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node = VBOListNode();
    vbo.m_List = nullptr;
}

void VBOList::Clear()
{
    while (m_Head.next != &m_Head)
        Remove(*m_Head.next->owner);
}

size_t VBOList::Size() const
{
    size_t count = 0;
    for (const VBOListNode* node = m_Head.next; node != &m_Head; node = node->next)
        ++count;
    return count;
}

// The next link is read after ForgetBuffers returns, so an override must not unlink or destroy its
// own buffer.
void VBOList::NotifyAll()
{
    for (VBOListNode* node = m_Head.next; node != &m_Head; node = node->next)
        node->owner->ForgetBuffers();
}

// Stream modes start as static, so without the channel mask test an unused stream would count as a
// static one.
bool VBO::HasStreamWithMode(VertexStreamMode mode) const
{
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
        if (m_StreamModes[stream] == mode && m_Streams[stream].channelMask != 0)
            return true;
    return false;
}

BufferedVBO::~BufferedVBO()
{
    UnbufferVertexData();
}

void BufferedVBO::BufferAllVertexData(const VertexData& data)
{
    const bool all[3] = {true, true, true};
    BufferVertexData(data, all);
}

void BufferedVBO::BufferVertexData(const VertexData& data, const bool acceptedModes[3])
{
    std::copy(std::begin(data.channels), std::end(data.channels), m_Channels);
    uint32_t size = 0;
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
    {
        const StreamInfo& source = data.streams[stream];
        const uint8_t mode = m_StreamModes[stream];
        // The mode is range-checked first because it indexes the three accepted flags. A skipped
        // stream gets an empty layout, which also keeps it out of the copy below.
        if (mode > kStreamModeDynamic || !acceptedModes[mode] || source.channelMask == 0)
        {
            m_BufferedStreams[stream] = StreamInfo();
            continue;
        }
        m_BufferedStreams[stream] = source;
        m_BufferedStreams[stream].offset = size;
        // Sizes round up to 16: three vertices of stride 20 take 60 bytes, so the next stream
        // starts 64 further on.
        size += (uint32_t(source.stride) * data.vertexCount + 15u) & ~15u;
    }
    // An unchanged size reuses the block; otherwise it is replaced, and pointers from earlier
    // mapping or channel getters become invalid. After UnbufferVertexData the stored size is 0, so
    // the block is allocated again.
    if (size + 16 != m_AllocatedSize)
    {
        UnbufferVertexData();
        m_AllocatedSize = size + 16;
        m_Buffer = static_cast<uint8_t*>(AllocateWithLabel(m_AllocatedSize, kMemVertexData, 32, __FILE__, __LINE__));
    }
    m_DataSize = size;
    m_VertexCount = data.vertexCount;
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
    {
        const StreamInfo& buffered = m_BufferedStreams[stream];
        // Without source data the layout is still set up, but no bytes are written.
        if (buffered.channelMask != 0 && data.data)
            std::memcpy(m_Buffer + buffered.offset, data.data + data.streams[stream].offset,
                        size_t(buffered.stride) * data.vertexCount);
    }
}

void BufferedVBO::UnbufferVertexData()
{
    if (m_Buffer)
        FreeWithLabel(m_Buffer, kMemVertexData);
    m_Buffer = nullptr;
    m_AllocatedSize = 0;
}

bool BufferedVBO::MapVertexStream(VertexStreamData& outData, int stream)
{
    if (m_StreamModes[stream] == kStreamModeStatic || !m_Buffer)
        return false;
    const StreamInfo& info = m_BufferedStreams[stream];
    outData.buffer = m_Buffer + info.offset;
    outData.channelMask = info.channelMask;
    outData.stride = info.stride;
    outData.vertexCount = m_VertexCount;
    m_StreamMapped[stream] = true;
    return true;
}

const uint8_t* BufferedVBO::GetChannelDataAndStride(int channel, uint32_t& outStride) const
{
    const ChannelInfo& info = m_Channels[channel];
    if (info.dimension == 0 || !m_Buffer)
    {
        outStride = 0;
        return nullptr;
    }
    // A channel at offset 12 in a stream placed at 64 starts at byte 76 of the copy.
    const StreamInfo& stream = m_BufferedStreams[info.stream];
    outStride = stream.stride;
    return m_Buffer + stream.offset + info.offset;
}

void BufferedVBO::GetChannelDataAndStrides(const uint8_t* outData[kShaderChannelCount],
                                           uint32_t outStrides[kShaderChannelCount]) const
{
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        outData[channel] = GetChannelDataAndStride(channel, outStrides[channel]);
}

void BufferedVBO::GetChannelOffsetsAndStrides(uintptr_t outOffsets[kShaderChannelCount],
                                              uint32_t outStrides[kShaderChannelCount]) const
{
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& info = m_Channels[channel];
        const StreamInfo& stream = m_BufferedStreams[info.stream];
        outOffsets[channel] = stream.offset + info.offset;
        outStrides[channel] = stream.stride;
    }
}

namespace
{
// The two tables go together: each byte size is four times the dimension at the same index, so 3
// gives 12 and 1 gives 4.
const int kDefaultChannelByteSizes[kShaderChannelCount] = {12, 12, 4, 8, 8, 16};
const int kDefaultChannelDimensions[kShaderChannelCount] = {3, 3, 1, 2, 2, 4};

bool IsChannel(int channel)
{
    OrvunAssert(channel >= 0 && channel < kShaderChannelCount);
    return channel >= 0 && channel < kShaderChannelCount;
}
}

int GetDefaultChannelByteSize(int channel)
{
    return IsChannel(channel) ? kDefaultChannelByteSizes[channel] : 0;
}

int GetDefaultChannelFormat(int channel)
{
    return IsChannel(channel) && channel == kShaderChannelColor ? kChannelFormatColor : kChannelFormatFloat;
}

int GetDefaultChannelDimension(int channel)
{
    return IsChannel(channel) ? kDefaultChannelDimensions[channel] : 0;
}

// Mask 5 picks channels 0 and 2, giving 12 + 4 = 16; bits beyond the last channel are ignored.
uint32_t GetDefaultChannelsStride(uint32_t channelMask)
{
    uint32_t stride = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (channelMask & (1u << channel))
            stride += uint32_t(kDefaultChannelByteSizes[channel]);
    return stride;
}

// A quad fills six 16-bit indices, 12 bytes, so 30 bytes hold two quads. Quad 4, 5, 6, 7 becomes
// 4, 5, 6, 4, 6, 7. A result below quadCount means the destination was too small.
uint32_t ExpandQuadIndices(uint16_t* destination, uint32_t destinationBytes, const uint16_t* quads,
                           uint32_t quadCount)
{
    const uint32_t count = std::min(destinationBytes / 12u, quadCount);
    for (uint32_t quad = 0; quad < count; ++quad, quads += 4, destination += 6)
    {
        destination[0] = quads[0];
        destination[1] = quads[1];
        destination[2] = quads[2];
        destination[3] = quads[0];
        destination[4] = quads[2];
        destination[5] = quads[3];
    }
    return count;
}
