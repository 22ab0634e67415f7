/*
 * Holds a mesh's vertices in one memory block, divided into streams of interleaved channels, and
 * converts them between layouts. ComputeLayout alone decides where streams and channels lie;
 * Resize and ApplyStoredLayout both go through it, so offsets, strides and data size follow from
 * masks, formats and the vertex count. It does not touch the block, so its callers must follow it
 * with a block of matching size. Resize does that and moves the shared channels across with
 * CopyChannels, while a read from storage applies the checked layout first and allocates
 * afterwards. The object owns its block and frees it on destruction.
 */
#include "Runtime/Meshes/MeshVertexData.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
constexpr size_t kVertexDataAlignment = 32;
// Vector code may read a whole register past the last vertex.
constexpr uint32_t kVertexDataPadding = 16;

// Rounds up to the next multiple of 16: 36 becomes 48, and 48 stays 48. Values within 15 of the
// 32-bit limit would wrap.
uint32_t AlignTo16(uint32_t value)
{
    return (value + 15u) & ~15u;
}

// Stream offsets are part of the comparison. When a new vertex count shifts a later stream, the
// layouts differ and Resize takes the copying path.
bool SameLayout(const ChannelInfo* a, const StreamInfo* b, const ChannelInfo* channels, const StreamInfo* streams)
{
    for (int i = 0; i < kShaderChannelCount; ++i)
        if (std::memcmp(&a[i], &channels[i], sizeof(ChannelInfo)) != 0)
            return false;
    for (int k = 0; k < kMaxVertexStreams; ++k)
    {
        const StreamInfo& x = b[k];
        const StreamInfo& y = streams[k];
        if (x.channelMask != y.channelMask || x.offset != y.offset || x.stride != y.stride ||
            x.dividerOp != y.dividerOp || x.frequency != y.frequency)
            return false;
    }
    return true;
}

// Components that the source lacks are written as 0: two halves widened to three floats give x, y
// and 0. Surplus source components are dropped. The local array limits the destination to four
// components.
template <typename Convert>
void WidenComponents(const uint8_t* source, uint32_t sourceStride, uint32_t sourceDimension, uint32_t sourceSize,
                     uint8_t* destination, uint32_t destinationStride, uint32_t destinationDimension,
                     uint32_t vertexCount, Convert convert)
{
    const uint32_t kept = std::min(sourceDimension, destinationDimension);
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        float values[4] = {};
        for (uint32_t c = 0; c < kept; ++c)
            values[c] = convert(source + c * sourceSize);
        std::memcpy(destination, values, destinationDimension * sizeof(float));
        source += sourceStride;
        destination += destinationStride;
    }
}

void CopyAsIs(const uint8_t* source, uint32_t sourceStride, uint8_t* destination, uint32_t destinationStride,
              uint32_t size, uint32_t vertexCount)
{
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        std::memcpy(destination, source, size);
        source += sourceStride;
        destination += destinationStride;
    }
}
} // namespace

// Works on the bits: the sign moves from bit 15 to bit 31, and the exponent bias changes from 15
// to 127, hence the 112. 0x3C00 has exponent 15, which becomes 127, and the result is 1.0.
// Exponent 0x1F stays infinity or NaN.
float HalfToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & 0x8000u) << 16;
    uint32_t exponent = (half >> 10) & 0x1Fu;
    uint32_t mantissa = half & 0x3FFu;
    uint32_t bits;
    if (exponent == 0x1F)
        bits = sign | 0x7F800000u | (mantissa << 13);
    else if (exponent != 0)
        bits = sign | ((exponent + 112u) << 23) | (mantissa << 13);
    else if (mantissa == 0)
        bits = sign;
    else
    {
        // A denormal: shift the mantissa up until its leading one is the implicit bit.
        exponent = 113;
        // The mantissa is not 0 here, so the loop ends. The smallest value, 0x0001, takes ten
        // shifts, which brings the exponent to 103 and the result to 2 to the power of -24.
        while ((mantissa & 0x400u) == 0)
        {
            mantissa <<= 1;
            --exponent;
        }
        bits = sign | (exponent << 23) | ((mantissa & 0x3FFu) << 13);
    }
    float result;
    std::memcpy(&result, &bits, sizeof(result));
    return result;
}

// The byte is taken as signed, so 0x7F gives 1 and 0x40 gives 64/127, about 0.504.
float NormalizedByteToFloat(uint8_t stored)
{
    // -128 and -127 both read as -1.
    return std::max(float(int8_t(stored)) / 127.0f, -1.0f);
}

MeshVertexData::~MeshVertexData()
{
    Deallocate();
}

// Frees only the block; the layout, vertex count and data size stay, and the caller replaces or
// reuses them. The pointer is nulled because the destructor calls this again.
void MeshVertexData::Deallocate()
{
    if (m_Data != nullptr)
        ORVUN_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
}

// Streams are laid out one after another, each starting on a multiple of 16. Take 3 vertices with
// two three-float channels in stream 0 and one two-float channel in stream 1: the strides are 24
// and 8, stream 0 takes 72 bytes, stream 1 starts at 80 and the data size is 104. A channel may
// appear in one stream only, and a stride must fit 8 bits. Wanted channels that no stream lists
// are left out of m_CurrentChannels.
void MeshVertexData::ComputeLayout(uint32_t channelMask, uint32_t vertexCount, const StreamsLayout& streams,
                                   const ChannelsLayout& channels)
{
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_VertexSize = 0;
    uint32_t running = 0;
    for (int k = 0; k < kMaxVertexStreams; ++k)
    {
        StreamInfo& stream = m_Streams[k];
        stream = StreamInfo();
        const uint32_t mask = channelMask & streams.channelMasks[k];
        if (mask == 0)
            continue;
        m_CurrentChannels |= mask;
        stream.channelMask = mask;
        uint32_t stride = 0;
        for (int i = 0; i < kShaderChannelCount; ++i)
        {
            if ((mask & (1u << i)) == 0)
                continue;
            const ChannelFormatAndDimension& layout = channels.channels[i];
            m_Channels[i] = {uint8_t(k), uint8_t(stride), layout.format, layout.dimension};
            stride += GetChannelFormatSize(layout.format) * layout.dimension;
        }
        stream.stride = uint8_t(stride);
        // Rounding happens before a stream and not after it, so the data size ends with the last
        // vertex of the last stream.
        running = AlignTo16(running);
        stream.offset = running;
        m_VertexSize += stride;
        running += vertexCount * stride;
    }
    // Channels that no stream took are reset, so nothing from an earlier layout stays behind.
    for (int i = 0; i < kShaderChannelCount; ++i)
        if ((m_CurrentChannels & (1u << i)) == 0)
            m_Channels[i] = ChannelInfo();
    m_DataSize = running;
}

// Keeps the values of vertices and channels present both before and after. New vertices and new
// channels get no values here; the caller has to fill them, as Mesh::EnsureColorChannel does for
// color.
void MeshVertexData::Resize(uint32_t vertexCount, uint32_t channelMask, const StreamsLayout& streams,
                            const ChannelsLayout& channels)
{
    // old first takes the description without the block. If the early return below is taken, its
    // destructor has nothing to free, and the reallocated block stays with this object.
    MeshVertexData old;
    std::copy(m_Channels, m_Channels + kShaderChannelCount, old.m_Channels);
    std::copy(m_Streams, m_Streams + kMaxVertexStreams, old.m_Streams);
    old.m_CurrentChannels = m_CurrentChannels;
    old.m_VertexCount = m_VertexCount;
    old.m_DataSize = m_DataSize;
    old.m_VertexSize = m_VertexSize;

    ComputeLayout(channelMask, vertexCount, streams, channels);
    const size_t size = size_t(m_DataSize) + kVertexDataPadding;
    if (m_Data != nullptr && SameLayout(old.m_Channels, old.m_Streams, m_Channels, m_Streams))
    {
        // Only stream 0 holds channels, so the kept vertices stay where they were.
        m_Data = static_cast<uint8_t*>(ReallocateWithLabel(m_Data, size, kVertexDataAlignment, kMemVertexData,
                                                           kAllocateOptionNone, __FILE__, __LINE__));
        return;
    }
    // From here old owns the previous block together with the layout that describes it, which is
    // what CopyChannels needs to read it.
    old.m_Data = m_Data;
    m_Data = static_cast<uint8_t*>(AllocateWithLabel(size, kMemVertexData, kVertexDataAlignment, __FILE__, __LINE__));
    ClearStreamGaps();
    if (old.m_Data != nullptr)
        CopyChannels(std::min(old.m_VertexCount, m_VertexCount), old.m_CurrentChannels & m_CurrentChannels, old,
                     *this);
    // old frees the previous block.
}

// Zeroes the bytes between the end of one stream and the aligned start of the next, such as bytes
// 72 to 79 when the first stream takes 72. CopyChannels does not write them, yet the whole block
// is stored on a write, so they would otherwise carry leftover memory. Relies on streams lying in
// ascending order, as ComputeLayout places them.
void MeshVertexData::ClearStreamGaps()
{
    uint32_t end = 0;
    for (const StreamInfo& stream : m_Streams)
    {
        if (stream.channelMask == 0)
            continue;
        std::memset(m_Data + end, 0, stream.offset - end);
        end = stream.offset + m_VertexCount * stream.stride;
    }
}

// Copies between equal formats and widens half floats and signed bytes to floats. Another pair
// logs an error and leaves that channel of the destination as it was. Both sides must hold at
// least vertexCount vertices, and channels missing on either side are skipped.
void MeshVertexData::CopyChannels(uint32_t vertexCount, uint32_t channelMask, const MeshVertexData& source,
                                  MeshVertexData& destination)
{
    for (int i = 0; i < kShaderChannelCount; ++i)
    {
        if ((channelMask & (1u << i)) == 0 || !source.HasChannel(i) || !destination.HasChannel(i))
            continue;
        const ChannelInfo& from = source.m_Channels[i];
        const ChannelInfo& to = destination.m_Channels[i];
        const uint8_t* sourceBytes = source.GetChannelPointer(i);
        uint8_t* destinationBytes = destination.GetChannelPointer(i);
        const uint32_t sourceStride = source.GetChannelStride(i);
        const uint32_t destinationStride = destination.GetChannelStride(i);
        // The smaller dimension limits the copy, so a four-component source does not spill into
        // the channel after a three-component destination.
        if (from.format == to.format)
            CopyAsIs(sourceBytes, sourceStride, destinationBytes, destinationStride,
                     std::min(from.dimension, to.dimension) * GetChannelFormatSize(from.format), vertexCount);
        else if (from.format == kChannelFormatFloat16 && to.format == kChannelFormatFloat)
            WidenComponents(sourceBytes, sourceStride, from.dimension, 2, destinationBytes, destinationStride,
                            to.dimension, vertexCount, [](const uint8_t* p) {
                                // The bytes are copied out because a half need not lie on an even
                                // address, for example after a channel of three bytes.
                                uint16_t half;
                                std::memcpy(&half, p, sizeof(half));
                                return HalfToFloat(half);
                            });
        else if (from.format == kChannelFormatByte && to.format == kChannelFormatFloat)
            WidenComponents(sourceBytes, sourceStride, from.dimension, 1, destinationBytes, destinationStride,
                            to.dimension, vertexCount, [](const uint8_t* p) { return NormalizedByteToFloat(*p); });
        else
            ErrorString("Unsupported conversion of vertex formats");
    }
}

// The block moves together with the fields that describe it, so each destructor frees the block
// its object ends up with. Swapping with a new object is how a mesh's vertices are dropped. A new
// member must be added here too.
void MeshVertexData::Swap(MeshVertexData& a, MeshVertexData& b)
{
    std::swap(a.m_Channels, b.m_Channels);
    std::swap(a.m_Streams, b.m_Streams);
    std::swap(a.m_VertexSize, b.m_VertexSize);
    std::swap(a.m_Data, b.m_Data);
    std::swap(a.m_CurrentChannels, b.m_CurrentChannels);
    std::swap(a.m_VertexCount, b.m_VertexCount);
    std::swap(a.m_DataSize, b.m_DataSize);
}

// Returns only the masks, since ComputeLayout derives offsets and strides again.
StreamsLayout MeshVertexData::GetStreamsLayout() const
{
    StreamsLayout layout;
    for (int k = 0; k < kMaxVertexStreams; ++k)
        layout.channelMasks[k] = m_Streams[k].channelMask;
    return layout;
}

ChannelsLayout MeshVertexData::GetChannelsLayout() const
{
    ChannelsLayout layout;
    for (int i = 0; i < kShaderChannelCount; ++i)
        layout.channels[i] = {m_Channels[i].format, m_Channels[i].dimension};
    return layout;
}

// Points at the channel's value in the first vertex; later ones follow at GetChannelStride. A
// channel at offset 12 in a stream that starts at 80 begins at byte 92. Null means the channel is
// absent or there is no block.
const uint8_t* MeshVertexData::GetChannelPointer(int channel) const
{
    const ChannelInfo& info = m_Channels[channel];
    if (info.dimension == 0 || m_Data == nullptr)
        return nullptr;
    return m_Data + m_Streams[info.stream].offset + info.offset;
}

uint8_t* MeshVertexData::GetChannelPointer(int channel)
{
    return const_cast<uint8_t*>(static_cast<const MeshVertexData*>(this)->GetChannelPointer(channel));
}

// This is the stride of the whole stream, not the channel's own size: a three-float channel in a
// 24-byte stream returns 24.
uint32_t MeshVertexData::GetChannelStride(int channel) const
{
    const ChannelInfo& info = m_Channels[channel];
    return info.dimension == 0 ? 0 : m_Streams[info.stream].stride;
}

// Rebuilds the layout from the stored masks, formats and dimensions. Stored offsets and strides
// are not used, so they cannot lead outside the block. Returns null on success, or a phrase naming
// the problem.
const char* MeshVertexData::ApplyStoredLayout(const ChannelInfo* channels, size_t channelCount,
                                              const StreamInfo* streams, size_t streamCount)
{
    const uint32_t vertexCount = m_VertexCount;
    const uint32_t storedChannels = m_CurrentChannels;
    // Both are cleared before the first check, so an early return leaves no vertices or channels
    // claimed. ComputeLayout sets them again on success.
    m_CurrentChannels = 0;
    m_VertexCount = 0;
    if (vertexCount > 65535)
        return "more than 65535 vertices";
    ChannelsLayout layout;
    if (channelCount == kShaderChannelCount)
        for (int i = 0; i < kShaderChannelCount; ++i)
            layout.channels[i] = {channels[i].format, channels[i].dimension};
    StreamsLayout masks;
    if (streamCount == kMaxVertexStreams)
        for (int k = 0; k < kMaxVertexStreams; ++k)
            masks.channelMasks[k] = streams[k].channelMask;
    uint32_t all = 0;
    for (int k = 0; k < kMaxVertexStreams; ++k)
    {
        const uint32_t mask = masks.channelMasks[k];
        // Masks 0b011 and 0b110 share 0b010 and are refused, because a channel has a single entry
        // and the later stream would overwrite it.
        if ((mask & ~kAllChannelsMask) != 0 || (mask & all) != 0)
            return "a stream names an unknown channel or one another stream holds";
        all |= mask;
        // Four components at most, so no stream outgrows its 8-bit stride.
        for (int i = 0; i < kShaderChannelCount; ++i)
        {
            const ChannelFormatAndDimension& c = layout.channels[i];
            // Only channels that a stream names are checked. The format test relies on
            // kChannelFormatByte being the last known format, and the limit of four matches the
            // local array in WidenComponents.
            if ((mask & (1u << i)) != 0 && (c.format > kChannelFormatByte || c.dimension == 0 || c.dimension > 4))
                return "a channel has an unknown format or dimension";
        }
    }
    // Without usable stream masks, the stored channel mask is laid out in the default single
    // stream, with unknown bits removed.
    if (all != 0)
        ComputeLayout(all, vertexCount, masks, layout);
    else
        // Written without stream descriptions.
        ComputeLayout(storedChannels & kAllChannelsMask, vertexCount, StreamsLayoutSingle, ChannelsLayoutDefault);
    return nullptr;
}

// Layout and count are copied, but data still points into this object's block, so the description
// goes stale after a Resize or Deallocate.
VertexData MeshVertexData::GetBufferDescription() const
{
    VertexData description;
    std::copy(m_Channels, m_Channels + kShaderChannelCount, description.channels);
    std::copy(m_Streams, m_Streams + kMaxVertexStreams, description.streams);
    description.vertexCount = m_VertexCount;
    description.data = m_Data;
    return description;
}

// Resize first carries over this object's own earlier values, and the copy then replaces them with
// those of source. source must be another object, or the copy would run from a range onto itself.
void MeshVertexData::CopyAsFloats(const MeshVertexData& source)
{
    Resize(source.GetVertexCount(), source.GetChannelMask(), StreamsLayoutSingle, ChannelsLayoutDefault);
    CopyChannels(source.GetVertexCount(), source.GetChannelMask(), source, *this);
}
