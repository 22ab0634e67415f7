/*
 * Holds the constant vertex layout tables and the lookups into them. A streams layout says which
 * channels share a stream; a channels layout gives format and dimension by shader channel number,
 * in the order position, normal, colour, uv, uv2, tangent.
 */
#include "Runtime/Meshes/VertexLayouts.h"

namespace
{
// Indexed by the channel format value; the assertion below fails the build if the table's length
// stops matching the last format.
constexpr uint32_t kChannelFormatSizes[] = {4, 2, 4, 1};
static_assert(sizeof(kChannelFormatSizes) / sizeof(kChannelFormatSizes[0]) == kChannelFormatByte + 1);

constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}
} // namespace

const StreamsLayout StreamsLayoutSingle = {{kAllChannelsMask, 0, 0, 0}};
// The two masks do not overlap and together cover the six channels, so a channel has exactly one
// stream.
const StreamsLayout StreamsLayoutSkinned = {
    {Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal) | Bit(kShaderChannelTangent),
     Bit(kShaderChannelColor) | Bit(kShaderChannelTexCoord0) | Bit(kShaderChannelTexCoord1), 0, 0}};

// One vertex takes 12 + 12 + 4 + 8 + 8 + 16 = 60 bytes.
const ChannelsLayout ChannelsLayoutDefault = {{{kChannelFormatFloat, 3},
                                               {kChannelFormatFloat, 3},
                                               {kChannelFormatColor, 1},
                                               {kChannelFormatFloat, 2},
                                               {kChannelFormatFloat, 2},
                                               {kChannelFormatFloat, 4}}};
// 12 + 8 + 4 + 4 + 4 + 8 = 40 bytes. The normal has four half floats, since three would take 6
// bytes and break the 4-byte steps.
const ChannelsLayout ChannelsLayoutCompressed = {{{kChannelFormatFloat, 3},
                                                  {kChannelFormatFloat16, 4},
                                                  {kChannelFormatColor, 1},
                                                  {kChannelFormatFloat16, 2},
                                                  {kChannelFormatFloat16, 2},
                                                  {kChannelFormatFloat16, 4}}};
// Byte normals and tangents bring a vertex to 12 + 4 + 4 + 4 + 4 + 4 = 32 bytes.
const ChannelsLayout ChannelsLayoutCompressedAggressive = {{{kChannelFormatFloat, 3},
                                                            {kChannelFormatByte, 4},
                                                            {kChannelFormatColor, 1},
                                                            {kChannelFormatFloat16, 2},
                                                            {kChannelFormatFloat16, 2},
                                                            {kChannelFormatByte, 4}}};

const ChannelsLayout& GetChannelsLayoutFor(int streamCompression, bool deviceHasHalfFloatVertices)
{
    // Tested before the setting because both compressed tables contain half-float channels.
    if (!deviceHasHalfFloatVertices)
        return ChannelsLayoutDefault;
    switch (streamCompression)
    {
    case kChannelsLayoutCompressed: return ChannelsLayoutCompressed;
    case kChannelsLayoutCompressedAggressive: return ChannelsLayoutCompressedAggressive;
    default: return ChannelsLayoutDefault;
    }
}

uint32_t GetChannelFormatSize(uint32_t format)
{
    // The range test comes before the read, so an unknown format never indexes past the table.
    return format <= kChannelFormatByte ? kChannelFormatSizes[format] : 0;
}
