#pragma once
// Turns a polyline of world points into a ribbon facing one camera: two vertices a point, pushed
// apart sideways in the camera's view plane by half the width there, with a colour and a texture
// coordinate running from the first point (0) to the last (1). The vertices are in that camera's
// space, so the strip is drawn with its camera-to-world matrix. Line and trail renderers share it.

#include <cstddef>

#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Graphics/VertexChannelBindings.h"

class BaseRenderer;
class VertexChannelBindings;

// 24 bytes: the layout of the dynamic buffer's position, colour and uv channels.
struct StripVertex
{
    Vector3f position;
    ColorRGBABytes color;
    Vector2f uv;
};
static_assert(sizeof(StripVertex) == 24, "the dynamic buffer's stride for position, colour and uv");
// The channels of that layout; halos and flares are chunks of it too.
constexpr uint32_t kStripChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

struct StripBounds
{
    Vector3f min;
    Vector3f max;
};

struct LineParameters
{
    StripVertex* vertexOutput = nullptr;
    StripBounds* bounds = nullptr;
    // Five colours from the first point to the last; null uses the start and end colours.
    const ColorRGBABytes* colorTable = nullptr;
    ColorRGBABytes startColor;
    ColorRGBABytes endColor;
    // World to camera; only its affine part is read.
    Matrix4x4f viewMatrix = Matrix4x4f::identity;
    float startWidth = 1.0f;
    float endWidth = 1.0f;

    // The stored part: the widths and the two colours.
    static const char* GetTypeString() { return "LineParameters"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(startWidth, "startWidth", kMetaFlagScriptField);
        transfer.Transfer(endWidth, "endWidth", kMetaFlagScriptField);
        transfer.Transfer(startColor, "m_StartColor", kMetaFlagScriptField);
        transfer.Transfer(endColor, "m_EndColor", kMetaFlagScriptField);
    }
};

// count must be at least 2. Writes 2 x count vertices and grows the bounds by the points alone.
void StripBuilder(const LineParameters& parameters, const Vector3f* points, size_t count);

// The colour of a five-colour table at t (0 to 1), in whole bytes.
ColorRGBABytes StripTableColor(const ColorRGBABytes* table, float t);

// Builds the strip of the world points for the current camera into the device's dynamic buffer
// and draws it as a non-indexed triangle strip with the renderer's property block. Nothing
// without two points, a current camera, a device or a chunk; false then.
bool DrawStrip(LineParameters& parameters, const Vector3f* points, size_t count, StripBounds& bounds,
               const BaseRenderer& renderer, const VertexChannelBindings& channels);

// Scratch room for count points: on the stack when small, else on the heap.
class StripPoints
{
public:
    explicit StripPoints(size_t count);
    ~StripPoints();
    StripPoints(const StripPoints&) = delete;
    StripPoints& operator=(const StripPoints&) = delete;
    Vector3f* Data() { return m_Points; }
    bool IsOnHeap() const { return m_Heap != nullptr; }

private:
    static constexpr size_t kStackBytes = 1999;
    alignas(16) unsigned char m_Stack[kStackBytes + 1];
    void* m_Heap = nullptr;
    Vector3f* m_Points;
};
