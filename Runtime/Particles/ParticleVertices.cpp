/*
 * Turns simulated particles into vertex data, either four view-space corners each or one
 * transformed copy of a mesh. For quads, a QuadFrameContext is built first from the camera and
 * settings; GenerateParticleVertices then picks a generator by render mode, and a QuadWriter fills
 * in colour, sheet coordinates and normals corner by corner. Positions stay in view space while
 * normals are carried back to world space through the inverse view matrix. The mesh path does not
 * use that context: ParticleInstanceRotation builds a matrix, and WriteMeshInstance applies it
 * with the size and packs the bytes.
 */
#include "Runtime/Particles/ParticleVertices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Rendering/Camera.h"

namespace
{
bool IsAxisMode(int mode)
{
    return mode == kRenderHorizontalBillboard || mode == kRenderVerticalBillboard;
}

// Vectors too short to give a reliable direction become zero, which also avoids dividing by zero;
// callers then get a quad without width or a normal without a facing part.
Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0, 0, 0);
}

// Texture coordinates of one sheet frame's corners K0 to K3.
struct SheetFrame
{
    float u0, u1, vBottom, vTop;
};

// Frames count along a row from the left, then down the rows. On a 4 by 2 sheet, frame 5 is row 1,
// column 1: u runs from 0.25 to 0.5 and v from 0 to 0.5.
SheetFrame FrameRect(const QuadFrameContext& c, int frame)
{
    const int row = frame / c.tilesX;
    const int column = frame - row * c.tilesX;
    SheetFrame rect;
    rect.u0 = float(column) * c.tileWidth;
    rect.u1 = rect.u0 + c.tileWidth;
    // v grows upwards while rows count downwards, so row 0 takes the highest v.
    rect.vBottom = (1.0f - c.tileHeight) - float(row) * c.tileHeight;
    rect.vTop = rect.vBottom + c.tileHeight;
    return rect;
}

// Begin must run for a particle before its Corner calls, since it loads the colour and frames they
// share. The context and arrays are held by reference and must outlive the writer.
class QuadWriter
{
public:
    QuadWriter(const QuadFrameContext& context, const ParticleRenderArrays& arrays)
        : m_Context(context), m_Arrays(arrays)
    {
    }

    // Colour and the sheet's coordinates of particle i.
    void Begin(size_t i)
    {
        m_Color = m_Arrays.colors[i];
        // Without a sheet both frames are the whole texture and the blend is 0.
        m_Current = {0.0f, 1.0f, 0.0f, 1.0f};
        m_Next = m_Current;
        m_Blend = 0.0f;
        if (!m_Context.hasSheet)
            return;
        // The whole part picks the frame and the fraction is the blend towards the next. With 8
        // frames, a position of 0.3 gives 2.4: frame 2, blended 0.4 into frame 3.
        const float f = m_Arrays.sheetPositions[i] * float(m_Context.frameCount);
        const int frame = int(f);
        m_Current = FrameRect(m_Context, frame);
        // The index is not wrapped. After the last frame this is the row below the sheet, at
        // column 0 with v from minus one tile height to 0, which a repeating texture shows as
        // frame 0.
        m_Next = FrameRect(m_Context, frame + 1);
        m_Blend = f - float(frame);
    }

    // Corner k (0 to 3) at position with the given world-space normal.
    void Corner(ParticleQuadVertex& vertex, int k, const Vector3f& position, const Vector3f& normal) const
    {
        // K0 is the texture's top left, K1 top right, K2 bottom right and K3 bottom left.
        const bool right = k == 1 || k == 2;
        const bool top = k < 2;
        vertex.position = position;
        vertex.normal = normal;
        vertex.color = m_Color;
        vertex.uv = Vector2f(right ? m_Current.u1 : m_Current.u0, top ? m_Current.vTop : m_Current.vBottom);
        vertex.nextUV[0] = right ? m_Next.u1 : m_Next.u0;
        vertex.nextUV[1] = top ? m_Next.vTop : m_Next.vBottom;
        vertex.blend = m_Blend;
        vertex.zero = 0.0f;
    }

    // The normal towards a corner direction is the base plus this; the opposite corner's, the base
    // less it (the same bits as bending the opposite direction).
    Vector3f Bend(const Vector3f& cornerDirection) const
    {
        return m_Context.inverseView.MultiplyVector3(cornerDirection * m_Context.bendFactor);
    }
    const Vector3f& NormalBase() const { return m_Context.normalBase; }

private:
    const QuadFrameContext& m_Context;
    const ParticleRenderArrays& m_Arrays;
    ColorRGBABytes m_Color;
    SheetFrame m_Current, m_Next;
    float m_Blend = 0.0f;
};

// The view-space centre and the half side of particle i, its size limited on screen.
float HalfSize(const QuadFrameContext& c, const ParticleRenderArrays& arrays, const Vector3f& centre, size_t i)
{
    // Visible points have negative z in view space, and so is the perspective slope, making the
    // limit grow with distance. With a slope of -1, a particle at z = -10 is held to size 10. In
    // an orthographic view the slope is 0 and the limit constant.
    const float limit = centre.z * c.sizeSlope + c.sizeOffset;
    return std::min(arrays.sizes[i], limit) * 0.5f;
}

// Quads whose corners K0 to K3 lie at the centre plus the half size times two directions and
// their opposites (K2 opposite K0, K3 opposite K1), which are also the directions their normals
// bend to: each product is formed once a particle and negated for the opposite corner.
template <class Directions>
void GenerateCenteredQuads(const QuadFrameContext& c, const ParticleBuffer& p, const ParticleRenderArrays& arrays,
                           ParticleQuadVertex* out, size_t first, size_t count, Directions directionsOf)
{
    QuadWriter writer(c, arrays);
    const Vector3f& base = writer.NormalBase();
    for (size_t i = first; i < first + count; ++i, out += 4)
    {
        writer.Begin(i);
        const Vector3f centre = c.viewLocal.MultiplyPoint3(p.position[i]);
        const float h = HalfSize(c, arrays, centre, i);
        Vector3f d0, d1;
        directionsOf(p.rotation[i], d0, d1);
        // Only the positions use the half size; the normals bend by the unscaled directions, so
        // particle size does not affect shading.
        const Vector3f reach0 = d0 * h, reach1 = d1 * h;
        const Vector3f bend0 = writer.Bend(d0), bend1 = writer.Bend(d1);
        writer.Corner(out[0], 0, centre + reach0, base + bend0);
        writer.Corner(out[1], 1, centre + reach1, base + bend1);
        writer.Corner(out[2], 2, centre - reach0, base - bend0);
        writer.Corner(out[3], 3, centre - reach1, base - bend1);
    }
}

void GenerateBillboardQuads(const QuadFrameContext& c, const ParticleBuffer& p, const ParticleRenderArrays& arrays,
                            ParticleQuadVertex* out, size_t first, size_t count)
{
    GenerateCenteredQuads(c, p, arrays, out, first, count, [](float rotation, Vector3f& d0, Vector3f& d1) {
        const float cs = std::cos(rotation), sn = std::sin(rotation);
        // At rotation 0 these are (-1, 1) and (1, 1), so the side equals the full size, and
        // positive rotation turns clockwise on screen. Their length is the square root of 2, which
        // bendFactor cancels for this mode.
        d0 = Vector3f(sn - cs, sn + cs, 0.0f);
        d1 = Vector3f(sn + cs, cs - sn, 0.0f);
    });
}

void GenerateAxisQuads(const QuadFrameContext& c, const ParticleBuffer& p, const ParticleRenderArrays& arrays,
                       ParticleQuadVertex* out, size_t first, size_t count)
{
    GenerateCenteredQuads(c, p, arrays, out, first, count, [&c](float rotation, Vector3f& d0, Vector3f& d1) {
        // The added 45 degrees points the directions at corners instead of edge middles. They have
        // unit length when the axes do, so a corner lies exactly the half size from the centre and
        // bendFactor needs no correction.
        const float a = rotation + 0.7853982f;
        d0 = c.axisQ * std::cos(a) + c.axisP * std::sin(a);
        d1 = c.axisP * std::cos(a) - c.axisQ * std::sin(a);
    });
}

void GenerateStretchedQuads(const QuadFrameContext& c, const ParticleBuffer& p, const ParticleRenderArrays& arrays,
                            ParticleQuadVertex* out, size_t first, size_t count)
{
    QuadWriter writer(c, arrays);
    const ParticleQuadSettings& s = c.settings;
    for (size_t i = first; i < first + count; ++i, out += 4)
    {
        writer.Begin(i);
        const Vector3f head = c.viewLocal.MultiplyPoint3(p.position[i]);
        const float h = HalfSize(c, arrays, head, i);
        // Both velocities must be in view space before subtracting; cameraVelocity was already
        // converted by the context.
        const Vector3f d = c.viewLocal.MultiplyVector3(p.velocity[i] + p.animatedVelocity[i]) -
                           c.cameraVelocity * s.cameraVelocityScale;
        Vector3f tail = head, side(1, 0, 0);
        const float squared = SqrMagnitude(d);
        // At rest relative to the camera the quad has no length, so nothing shows.
        if (squared > 1e-5f)
        {
            // Dividing by the speed makes the length term independent of it. At speed 4,
            // velocityScale 0.5, lengthScale 2 and size 1, k is 1 and the quad is 4 long: 2 from
            // speed and 2 from size. The size here is the one before the screen limit.
            const float k = s.velocityScale + s.lengthScale * arrays.sizes[i] / std::sqrt(squared);
            tail = head - d * k;
            // The eye is the view-space origin, so this cross product is perpendicular to the
            // plane through the eye, head and tail. Dropping z keeps the width parallel to the
            // screen. If the three points line up, the side is zero and the quad has no width.
            const Vector3f across = Cross(tail, head);
            side = NormalizeOrZero(Vector3f(across.x, across.y, 0.0f));
        }
        const Vector3f bend = writer.Bend(side), reach = side * h;
        const Vector3f out0 = writer.NormalBase() + bend, out1 = writer.NormalBase() - bend;
        // K0 and K3 sit at the head, K1 and K2 at the tail, so the texture's u runs from head to
        // tail.
        writer.Corner(out[0], 0, head + reach, out0);
        writer.Corner(out[1], 1, tail + reach, out0);
        writer.Corner(out[2], 2, tail - reach, out1);
        writer.Corner(out[3], 3, head - reach, out1);
    }
}
}  // namespace

ParticleCameraView ParticleCameraView::Of(const Camera& camera)
{
    // The values are matched by position, so their order must follow the struct's fields.
    return {camera.GetVelocity(), camera.GetFarPlaneWorldWidth(), camera.GetFar(), camera.GetOrthographic()};
}

// Tile counts are raised to at least 1 because they divide below and in FrameRect. The inverse
// view, and the axes in the two axis modes, must be set before normalBase is derived from them.
QuadFrameContext::QuadFrameContext(const ParticleQuadSettings& quadSettings, const Matrix4x4f& viewMatrix,
                                   const Matrix4x4f& localToWorld, const ParticleCameraView& camera, int sheetTilesX,
                                   int sheetTilesY, bool sheet)
    : settings(quadSettings), view(viewMatrix), viewLocal(viewMatrix), tilesX(std::max(sheetTilesX, 1)),
      tilesY(std::max(sheetTilesY, 1)), hasSheet(sheet)
{
    viewLocal *= localToWorld;
    Matrix4x4f::InvertAffine(view, inverseView);
    cameraVelocity = view.MultiplyVector3(camera.velocity);
    const float width = camera.farPlaneWorldWidth;
    if (camera.orthographic)
    {
        sizeSlope = 0.0f;
        sizeOffset = width * settings.maxParticleSize;
    }
    else
    {
        // The viewport's width shrinks linearly from the far plane to the eye. A width of 200 at
        // far clip 100 with maxParticleSize 0.5 gives -1, so the limit at depth 10 is 10, half of
        // the 20 visible there.
        sizeSlope = -(width * settings.maxParticleSize) / camera.farClip;
        sizeOffset = 0.0f;
    }
    frameCount = tilesX * tilesY;
    tileWidth = 1.0f / float(tilesX);
    tileHeight = 1.0f / float(tilesY);

    axisQ = axisP = Vector3f(0, 0, 0);
    if (settings.renderMode == kRenderHorizontalBillboard)
    {
        axisQ = view.MultiplyVector3(Vector3f(-1, 0, 0));
        axisP = view.MultiplyVector3(Vector3f(0, 0, 1));
    }
    else if (settings.renderMode == kRenderVerticalBillboard)
    {
        axisP = view.MultiplyVector3(Vector3f(0, 1, 0));
        const Vector3f backward = inverseView.MultiplyVector3(Vector3f(0, 0, 1));
        const Vector3f across = Cross(Vector3f(0, 1, 0), backward);
        // Looking straight up or down leaves no side to face.
        axisQ = Magnitude(across) > 1e-5f ? view.MultiplyVector3(Normalize(across)) : Vector3f(0, 0, 0);
    }
    // Sine weighs the facing normal and cosine the corner direction. At normalDirection 1 the
    // corner part all but vanishes, at 0 the facing part does, and at 0.5 both weigh about 0.707.
    const float theta = settings.normalDirection * 90.0f * 0.017453292f;
    bendFactor = std::cos(theta) * (settings.renderMode == kRenderBillboard ? 0.70710677f : 1.0f);
    const Vector3f facing =
        IsAxisMode(settings.renderMode) ? NormalizeOrZero(Cross(axisQ, axisP)) : Vector3f(0, 0, 1);
    normalBase = inverseView.MultiplyVector3(facing * std::sin(theta));
}

// Output starts at vertices[0] whatever first is, so the array needs room for four times count
// vertices. The particle buffer and render arrays share one index.
void GenerateParticleVertices(const QuadFrameContext& context, const ParticleBuffer& buffer,
                              const ParticleRenderArrays& arrays, ParticleQuadVertex* vertices, size_t first,
                              size_t count)
{
    switch (context.settings.renderMode)
    {
    case kRenderBillboard:
        return GenerateBillboardQuads(context, buffer, arrays, vertices, first, count);
    case kRenderStretchedBillboard:
        return GenerateStretchedQuads(context, buffer, arrays, vertices, first, count);
    case kRenderHorizontalBillboard:
    case kRenderVerticalBillboard:
        return GenerateAxisQuads(context, buffer, arrays, vertices, first, count);
    default:
        return;
    }
}

Matrix4x4f ParticleInstanceRotation(const Vector3f& position, float rotation, Vector3f axis)
{
    // The quaternion below is a pure rotation only for a unit axis.
    axis = Magnitude(axis) > 1e-5f ? Normalize(axis) : Vector3f(0, 1, 0);
    const float half = rotation * 0.5f;
    const float sn = std::sin(half);
    Matrix4x4f matrix;
    matrix.SetTR(position, Quaternionf(axis.x * sn, axis.y * sn, axis.z * sn, std::cos(half)));
    return matrix;
}

// Vertices are packed without padding, in the order position, normal, colour, texture coordinate,
// tangent. The caller provides room for vertexCount times the stride. Positions must be present;
// the other mesh arrays may be null and get defaults.
size_t WriteMeshInstance(const ParticleMeshData& mesh, ColorRGBABytes particleColor, float size,
                         const Matrix4x4f& rotation, int channels, uint8_t* out)
{
    // Checked before anything is written, so a refused request leaves the output untouched.
    // Tangents without normals, mask 2, are refused too.
    if (channels != kMeshChannelsPlain && channels != kMeshChannelsNormals &&
        channels != kMeshChannelsNormalsAndTangents)
    {
        ErrorString("Invalid normalTangentMask");
        return 0;
    }
    // Only the upper 3 by 3 part is scaled, leaving the particle's position alone. The unscaled
    // rotation is kept for normals and tangents so that the size does not change their length.
    Matrix4x4f instance = rotation;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            instance.Get(row, column) *= size;
    const uint8_t* start = out;
    auto put = [&out](const void* value, size_t bytes) {
        std::memcpy(out, value, bytes);
        out += bytes;
    };
    for (int v = 0; v < mesh.vertexCount; ++v)
    {
        const Vector3f position = instance.MultiplyPoint3(mesh.positions[v]);
        put(&position, sizeof(position));
        if (channels != kMeshChannelsPlain)
        {
            const Vector3f normal = rotation.MultiplyVector3(mesh.normals ? mesh.normals[v] : Vector3f(0, 1, 0));
            put(&normal, sizeof(normal));
        }
        // A vertex colour of 255 keeps the particle's.
        const ColorRGBABytes m = mesh.colors ? mesh.colors[v] : ColorRGBABytes(255, 255, 255, 255);
        // Adding 1 lets a shift replace a division by 255 while keeping both ends exact: 200 with
        // 255 stays 200, with 127 gives 200 * 128 >> 8 = 100, and with 0 gives 0.
        const ColorRGBABytes color(uint8_t((particleColor.r * (m.r + 1)) >> 8), uint8_t((particleColor.g * (m.g + 1)) >> 8),
                                   uint8_t((particleColor.b * (m.b + 1)) >> 8), uint8_t((particleColor.a * (m.a + 1)) >> 8));
        put(&color, sizeof(color));
        const Vector2f uv = mesh.uvs ? mesh.uvs[v] : Vector2f(0, 0);
        put(&uv, sizeof(uv));
        if (channels == kMeshChannelsNormalsAndTangents)
        {
            const float* t = mesh.tangents ? mesh.tangents[v] : nullptr;
            const Vector3f turned = rotation.MultiplyVector3(t ? Vector3f(t[0], t[1], t[2]) : Vector3f(1, 0, 0));
            // Handedness is a sign, not a direction, so it is copied without rotation.
            const float tangent[4] = {turned.x, turned.y, turned.z, t ? t[3] : 1.0f};
            put(tangent, sizeof(tangent));
        }
    }
    return size_t(out - start);
}
