#pragma once
// The fixed tables a mesh lays its vertices out by: which channels share a stream, and each
// channel's format and dimension. The same inputs always give the same vertex bytes.

#include <cstdint>

#include "Runtime/Graphics/VBO.h"

struct ChannelFormatAndDimension
{
    uint8_t format = 0; // VertexChannelFormat
    uint8_t dimension = 0;
};

// The four stream masks.
struct StreamsLayout
{
    uint32_t channelMasks[kMaxVertexStreams] = {};
};

struct ChannelsLayout
{
    ChannelFormatAndDimension channels[kShaderChannelCount];
};

enum ChannelsLayoutKind
{
    kChannelsLayoutDefault = 0,
    kChannelsLayoutCompressed = 1,
    kChannelsLayoutCompressedAggressive = 2,
    kChannelsLayoutKindCount
};

constexpr uint32_t kAllChannelsMask = (1u << kShaderChannelCount) - 1;

extern const StreamsLayout StreamsLayoutSingle;
// Positions, normals and tangents apart from the rest, so a deformed copy of stream 0 draws with
// the untouched stream 1.
extern const StreamsLayout StreamsLayoutSkinned;
extern const ChannelsLayout ChannelsLayoutDefault;
extern const ChannelsLayout ChannelsLayoutCompressed;
extern const ChannelsLayout ChannelsLayoutCompressedAggressive;

// The table of a stream-compression value; values the device cannot draw fall back to the default
// table: half-float channels need the device's half-float vertex support.
const ChannelsLayout& GetChannelsLayoutFor(int streamCompression, bool deviceHasHalfFloatVertices);

// Bytes per component: float 4, float16 2, colour 4, byte 1; 0 for an unknown format.
uint32_t GetChannelFormatSize(uint32_t format);
