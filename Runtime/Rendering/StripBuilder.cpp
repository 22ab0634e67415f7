/*
 * Builds and draws a camera-facing ribbon in one pass over its points. DrawStrip takes a vertex
 * chunk from the device, lends it and the caller's bounds to the parameters together with the
 * current camera's view matrix, has StripBuilder write straight into it, then releases and draws
 * it. Colours come from integer blending in a table or from a float mix of the two end colours.
 * StripPoints is separate scratch storage for point arrays.
 */
#include "Runtime/Rendering/StripBuilder.h"

#include <cmath>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/VBO.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"

namespace
{

// x * f / 256 rounded down, for negative differences too.
int FloorScaled(int difference, int f)
{
    const int product = difference * f;
    // Integer division cuts towards zero, so the negative case rounds the magnitude up: -1 * 128
    // gives -((128 + 255) / 256) = -1, not 0.
    return product >= 0 ? product / 256 : -((-product + 255) / 256);
}

uint8_t Blend(uint8_t from, uint8_t to, int f)
{
    return uint8_t(from + FloorScaled(int(to) - int(from), f));
}

uint8_t Mix(uint8_t start, uint8_t end, float t)
{
    return ColorRGBABytes::ToByte(start / 255.0f * (1.0f - t) + end / 255.0f * t);
}
}  // namespace

ColorRGBABytes StripTableColor(const ColorRGBABytes* table, float t)
{
    // 262143 is 4 * 65536 - 1: the top bits pick one of four segments, the next eight the
    // fraction. At t = 1 this gives index 3 and f = 255, so index + 1 stops at entry 4, the last.
    const uint32_t v = uint32_t(t * 262143.0);
    const uint32_t index = v >> 16;
    const int f = int((v >> 8) & 0xFF);
    const ColorRGBABytes& a = table[index];
    const ColorRGBABytes& b = table[index + 1];
    return ColorRGBABytes(Blend(a.r, b.r, f), Blend(a.g, b.g, f), Blend(a.b, b.b, f), Blend(a.a, b.a, f));
}

void StripBuilder(const LineParameters& parameters, const Vector3f* points, size_t count)
{
    const Matrix4x4f& view = parameters.viewMatrix;
    StripVertex* out = parameters.vertexOutput;
    StripBounds& bounds = *parameters.bounds;
    // A count of 1 would make this 0 and t below 0 / 0.
    const float last = float(count - 1);
    Vector3f direction(0.0f, 0.0f, 0.0f);
    Vector3f position = view.MultiplyPoint3(points[0]);
    for (size_t i = 0; i < count; ++i)
    {
        // The last point has no successor, so direction keeps the value of the final segment.
        Vector3f next = position;
        if (i + 1 < count)
        {
            next = view.MultiplyPoint3(points[i + 1]);
            direction = position - next;
        }
        const float t = float(i) / last;
        // The x and y of position cross direction, at right angles to the segment as the camera at
        // the origin sees it. Position (0, 0, -5) and direction (-1, 0, 0) give (0, 5), so a width
        // of 1 makes side (0, 0.5, 0).
        const float cx = position.y * direction.z - position.z * direction.y;
        const float cy = position.z * direction.x - position.x * direction.z;
        const float lengthSquared = cx * cx + cy * cy;
        Vector3f side(0.0f, 0.0f, 0.0f);
        // Zero when the segment points straight at the camera or has no length; both vertices then
        // fall on the point itself.
        if (lengthSquared != 0.0f)
        {
            const float k = 1.0f / std::sqrt(lengthSquared);
            const float h = (parameters.startWidth * (1.0f - t) + parameters.endWidth * t) * 0.5f;
            side = Vector3f(cx * k * h, cy * k * h, 0.0f);
        }
        ColorRGBABytes color;
        if (parameters.colorTable)
            color = StripTableColor(parameters.colorTable, t);
        else
        {
            const ColorRGBABytes& s = parameters.startColor;
            const ColorRGBABytes& e = parameters.endColor;
            color = ColorRGBABytes(Mix(s.r, e.r, t), Mix(s.g, e.g, t), Mix(s.b, e.b, t), Mix(s.a, e.a, t));
        }
        out[2 * i] = StripVertex{position - side, color, Vector2f(t, 1.0f)};
        out[2 * i + 1] = StripVertex{position + side, color, Vector2f(t, 0.0f)};
        // The bounds take the untransformed points, not the camera-space vertices, and keep
        // whatever the caller put in them before.
        bounds.min = Min(bounds.min, points[i]);
        bounds.max = Max(bounds.max, points[i]);
        position = next;
    }
}

bool DrawStrip(LineParameters& parameters, const Vector3f* points, size_t count, StripBounds& bounds,
               const BaseRenderer& renderer, const VertexChannelBindings& channels)
{
    // The upper limit keeps count * 2 within 32 bits: 0x7FFFFFFF points make 0xFFFFFFFE vertices.
    if (count < 2 || count > 0x7FFFFFFF)
        return false;
    GfxDevice* device = CurrentGfxDevice();
    CameraRegistry* registry = GetCameraRegistryPointer();
    Camera* camera = registry ? registry->GetCurrentCamera() : nullptr;
    if (!device || !camera)
        return false;
    DynamicVBO& buffer = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    const uint32_t vertexCount = uint32_t(count * 2);
    if (!buffer.GetChunk(kStripChannels, vertexCount, 0, kDrawTriangleStrip, &vertices, &indices))
        return false;
    parameters.vertexOutput = static_cast<StripVertex*>(vertices);
    parameters.bounds = &bounds;
    parameters.viewMatrix = camera->GetWorldToCameraMatrix();
    StripBuilder(parameters, points, count);
    buffer.ReleaseChunk(vertexCount, 0);
    // Both pointers were only lent for the build; clearing them keeps the caller's parameters from
    // pointing into a released chunk.
    parameters.vertexOutput = nullptr;
    parameters.bounds = nullptr;
    device->SetWorldMatrix(camera->GetCameraToWorldMatrix());
    renderer.ApplyCustomProperties(*device);
    buffer.DrawChunk(channels);
    return true;
}

StripPoints::StripPoints(size_t count)
{
    // With 12-byte points, 165 need 1995 bytes and stay on the stack; 166 need 2007 and go to the
    // heap.
    const size_t bytes = count * sizeof(Vector3f) + 15;
    if (bytes <= kStackBytes)
        m_Points = reinterpret_cast<Vector3f*>(m_Stack);
    else
    {
        m_Heap = ORVUN_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16);
        m_Points = static_cast<Vector3f*>(m_Heap);
    }
}

StripPoints::~StripPoints()
{
    if (m_Heap)
        ORVUN_FREE(kMemTempAlloc, m_Heap);
}
