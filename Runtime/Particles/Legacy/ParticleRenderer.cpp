/*
 * Turns an emitter's particle records into quads for the current camera. Render picks the quad
 * axes for the mode, builds one matrix from particle space to view space, writes four corners per
 * particle into a dynamic chunk and draws it under an identity view matrix, then puts the old one
 * back. The tile table it reads is filled by BuildUVTiles on load and on a grid change, or by
 * SetUVTiles. RefreshWorldData derives the bounds from the emitter's box, and
 * UpdateSceneRegistration hides the renderer while the emitter holds no particles.
 */
#include "Runtime/Particles/Legacy/ParticleRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/VBO.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"

namespace
{
// Position, normal, colour and first texture coordinate.
constexpr uint32_t kLegacyQuadChannels = 0x0F;
// Half the square root of two: a square of side 2 has its corners 1.414 from the centre, however
// it is turned.
constexpr float kHalfDiagonal = 0.70710677f;
// Frames beyond this are no different on any sheet; keeps the conversion to an integer defined.
constexpr float kMaxUVFrames = 1073741824.0f;

// Render casts the chunk's memory to an array of these, so member order and size are the vertex
// format: 12 + 12 + 4 + 8 bytes with no padding.
struct LegacyQuadVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBABytes color;
    Vector2f uv;
};
static_assert(sizeof(LegacyQuadVertex) == 36, "the chunk's stride for its four channels");

// The view-space depths of the sorted mode, kept between draws.
dynamic_array<float>& SortDepths()
{
    static dynamic_array<float> depths(kMemParticles);
    return depths;
}

// Far to near: the most negative view depth first. Each swap moves the particle records too, so
// the emitter's own array keeps the order for the next frame, when little is out of place.
void GnomeSortByDepth(ParticleArray& particles, const Matrix4x4f& m)
{
    const size_t count = particles.size();
    dynamic_array<float>& depths = SortDepths();
    depths.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f& p = particles[i].position;
        // The translation of m is left out: it would add the same amount to each depth and leave
        // the order unchanged.
        depths[i] = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z;
    }
    size_t i = 0;
    // Written as i + 1 < count because count - 1 would wrap for an empty array. After a swap the
    // walk steps back to recheck the pair before: -1, -3, -2 becomes -3, -1, -2 and then -3, -2,
    // -1. The strict comparison leaves equal depths alone, so the walk ends.
    while (i + 1 < count)
    {
        if (depths[i + 1] < depths[i])
        {
            std::swap(depths[i], depths[i + 1]);
            std::swap(particles[i], particles[i + 1]);
            if (i > 0)
                --i;
        }
        else
            ++i;
    }
}

struct QuadWriter
{
    // Next vertex to fill; Write moves it on by four, so the chunk must hold four per particle.
    LegacyQuadVertex* out;
    void Write(const Vector3f corners[4], ColorRGBABytes color, const Rectf& tile)
    {
        // Texture corners run top left, top right, bottom right, bottom left with v growing
        // upwards, and the corners passed in must follow that order.
        const Vector2f uvs[4] = {Vector2f(tile.x, tile.y + tile.height), Vector2f(tile.x + tile.width, tile.y + tile.height),
                                 Vector2f(tile.x + tile.width, tile.y), Vector2f(tile.x, tile.y)};
        for (int c = 0; c < 4; ++c)
            *out++ = LegacyQuadVertex{corners[c], Vector3f(0.0f, 0.0f, 1.0f), color, uvs[c]};
    }
};
}  // namespace

ParticleRenderer::ParticleRenderer(MemoryLabel label) : Super(label, kRendererParticle)
{
    // Shown once the emitter holds particles (UpdateSceneRegistration).
    SetVisible(false);
}

template <class TransferFunction>
void UVAnimation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(xTile, "x Tile", kMetaFlagScriptField);
    transfer.Transfer(yTile, "y Tile", kMetaFlagScriptField);
    transfer.Transfer(cycles, "cycles", kMetaFlagScriptField);
}

template <class TransferFunction>
void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(cameraVelocityScale, "m_CameraVelocityScale");
    // Stored as a plain int, so a value outside the enum can arrive here; the default case in
    // Render takes it.
    transfer.Transfer(renderMode, "m_StretchParticles", kMetaFlagScriptField);
    transfer.Transfer(lengthScale, "m_LengthScale", kMetaFlagScriptField);
    transfer.Transfer(velocityScale, "m_VelocityScale");
    transfer.Transfer(maxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_UVAnimation, "UV Animation");
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleRenderer)

void ParticleRenderer::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // The tile table is not part of Transfer, so it is rebuilt from the grid once the stored
    // values are in. Rectangles given through SetUVTiles do not survive a load.
    BuildUVTiles();
}

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    maxParticleSize = std::max(maxParticleSize, 0.0f);
    if (m_UVAnimation.xTile < 2)
        m_UVAnimation.xTile = 1;
    if (m_UVAnimation.yTile < 2)
        m_UVAnimation.yTile = 1;
    // The negated test also catches NaN, which a plain "less than zero" would let through.
    if (!(m_UVAnimation.cycles > 0.0f))
        m_UVAnimation.cycles = 0.0f;
}

void ParticleRenderer::ResetDefaults()
{
    Super::ResetDefaults();
    renderMode = kLegacyBillboard;
    lengthScale = 2.0f;
    velocityScale = 0.0f;
    maxParticleSize = 0.25f;
    cameraVelocityScale = 0.0f;
    m_UVAnimation = UVAnimation();
    m_UVTiles.clear();
}

void ParticleRenderer::BuildUVTiles()
{
    m_UVAnimation.xTile = std::max(m_UVAnimation.xTile, 1);
    m_UVAnimation.yTile = std::max(m_UVAnimation.yTile, 1);
    // Multiplied in 64 bits: 65536 x 65536 would overflow an int before the limit could be tested.
    int64_t count = int64_t(m_UVAnimation.xTile) * int64_t(m_UVAnimation.yTile);
    if (count > kMaxUVTiles)
    {
        WarningStringObject("Particle renderer '" + std::string(GetGameObject() ? GetGameObject()->GetName() : "") +
                                "' asks for " + std::to_string(count) + " texture sheet tiles; only the first " +
                                std::to_string(kMaxUVTiles) + " are used.",
                            GetInstanceID());
        count = kMaxUVTiles;
    }
    m_UVTiles.clear();
    // A 1 x 1 grid keeps the table empty, which Render takes as the whole texture.
    if (count == 1)
        return;
    m_UVTiles.resize_uninitialized(size_t(count));
    // The cell size comes from the full grid even when the count was cut, so the remaining tiles
    // keep their place on the sheet.
    const float w = 1.0f / float(m_UVAnimation.xTile), h = 1.0f / float(m_UVAnimation.yTile);
    // Tiles run left to right and from the top row down. On a 4 x 2 sheet tile 5 is column 1, row
    // 1: x = 0.25, y = 1 - 0.5 - 0.5 = 0.
    for (int64_t i = 0; i < count; ++i)
        m_UVTiles[size_t(i)] = Rectf(float(i % m_UVAnimation.xTile) * w, 1.0f - h - float(i / m_UVAnimation.xTile) * h, w, h);
}

void ParticleRenderer::SetUVTiles(const Rectf* tiles, size_t count)
{
    if (count > size_t(kMaxUVTiles))
    {
        WarningStringObject("Particle renderer '" + std::string(GetGameObject() ? GetGameObject()->GetName() : "") +
                                "' was given " + std::to_string(count) + " texture sheet tiles; only the first " +
                                std::to_string(kMaxUVTiles) + " are used.",
                            GetInstanceID());
        count = size_t(kMaxUVTiles);
    }
    // The grid numbers stay as they are, so the next BuildUVTiles overwrites these rectangles. A
    // single rectangle is kept, unlike a 1 x 1 grid.
    m_UVTiles.assign(tiles, tiles + count);
}

void ParticleRenderer::SetUVAnimationXTile(int tiles)
{
    // Clamped before the comparison, so 0 on a one-column sheet counts as no change and leaves the
    // table alone.
    tiles = std::max(tiles, 1);
    if (tiles == m_UVAnimation.xTile)
        return;
    m_UVAnimation.xTile = tiles;
    BuildUVTiles();
}

void ParticleRenderer::SetUVAnimationYTile(int tiles)
{
    tiles = std::max(tiles, 1);
    if (tiles == m_UVAnimation.yTile)
        return;
    m_UVAnimation.yTile = tiles;
    BuildUVTiles();
}

void ParticleRenderer::SetUVAnimationCycles(float cycles)
{
    // Needs no rebuild, because Render multiplies the cycles in at draw time.
    m_UVAnimation.cycles = std::max(cycles, 0.0f);
}

ParticleEmitter* ParticleRenderer::Emitter() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject ? gameObject->QueryComponent<ParticleEmitter>() : nullptr;
}

void ParticleRenderer::RefreshWorldData()
{
    // The quads are written in view space.
    SetWorldMatrix(Matrix4x4f::identity, 0, 1.0f);
    ParticleEmitter* emitter = Emitter();
    Transform* transform = GetTransformForRendering();
    if (!emitter || !transform || emitter->GetFrameInfo().aabb.IsEmpty())
    {
        SetLocalAABB(AABB::zero);
        SetWorldAABB(AABB::zero);
        return;
    }
    // A copy, so that growing it leaves the emitter's own box untouched.
    AABBMinMax box = emitter->GetFrameInfo().aabb;
    // In this mode the quad reaches back from the particle against its velocity, so the tail end
    // has to be inside the box too.
    if (renderMode == kLegacyStretchedBackward)
        for (const Particle& p : emitter->GetParticleArray())
        {
            const float speed2 = SqrMagnitude(p.velocity);
            if (speed2 > 1e-05f)
                box.Encapsulate(p.position - p.velocity * (velocityScale + lengthScale * p.size / std::sqrt(speed2)));
        }
    // This is the frame info's largest particle size, not the renderer's member of the same name,
    // which limits the size on screen.
    box.Expand(emitter->GetFrameInfo().maxParticleSize * kHalfDiagonal);
    const AABB bounds(box);
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    AABB other;
    // The box is in the particles' space, so one of the two bounds is the box itself and the other
    // is derived from it. Position and rotation alone are applied, matching the unscaled matrix in
    // Render.
    if (emitter->GetSettings().useWorldSpace)
    {
        InverseTransformAABBByPositionRotation(bounds, position, rotation, other);
        SetLocalAABB(other);
        SetWorldAABB(bounds);
    }
    else
    {
        TransformAABBByPositionRotation(bounds, position, rotation, other);
        SetLocalAABB(bounds);
        SetWorldAABB(other);
    }
}

void ParticleRenderer::UpdateSceneRegistration()
{
    if (ParticleEmitter* emitter = Emitter())
    {
        const bool hasParticles = !emitter->GetParticleArray().empty();
        // Comes before the base call so that the registration done there works with the new
        // visibility.
        SetVisible(hasParticles);
        if (hasParticles)
            SetDirty();
    }
    else
        SetPendingUpdate(false);
    Super::UpdateSceneRegistration();
    // SetVisible queued the renderer for the registration just done.
    SetPendingUpdate(false);
}

void ParticleRenderer::Render(int, const VertexChannelBindings& channels)
{
    ParticleEmitter* emitter = Emitter();
    Camera* camera = GetCameraRegistry().GetCurrentCamera();
    if (!emitter || emitter->GetParticleArray().empty() || !camera)
        return;
    ParticleArray& particles = emitter->GetParticleArray();
    const bool world = emitter->GetSettings().useWorldSpace;
    Transform* transform = GetTransformForRendering();
    GfxDevice& device = *CurrentGfxDevice();
    const Matrix4x4f view = device.GetViewMatrix();

    Vector3f axisA, axisB;
    // Both axes are in particle space, so the quads of a local-space emitter turn with it.
    if (renderMode == kLegacyHorizontalBillboard)
    {
        axisA = Vector3f(1.0f, 0.0f, 0.0f);
        axisB = Vector3f(0.0f, 0.0f, 1.0f);
    }
    else if (renderMode == kLegacyVerticalBillboard)
    {
        axisB = Vector3f(0.0f, 1.0f, 0.0f);
        Orvun::GameObject* cameraObject = camera->GetGameObject();
        Transform* cameraTransform = cameraObject ? cameraObject->GetTransform() : nullptr;
        const Vector3f f = cameraTransform ? RotateVectorByQuat(cameraTransform->GetRotation(), Vector3f::zAxis)
                                           : Vector3f::zAxis;
        // The camera's forward turned a quarter in the x-z plane: looking along (0, 0, 1) gives
        // (1, 0, 0). Looking straight up or down leaves no direction, and the zero axis then
        // yields quads without area.
        const Vector3f a(f.z, 0.0f, -f.x);
        const float length = Magnitude(a);
        axisA = length > 1e-05f ? a / length : Vector3f::zero;
    }

    Matrix4x4f m = view;
    Vector3f cameraVelocity = camera->GetVelocity();
    if (!world && transform)
    {
        m *= transform->GetLocalToWorldMatrixNoScale();
        // Particle velocities are in emitter space here, so the camera's must be too before the
        // stretched modes subtract it.
        cameraVelocity = transform->InverseTransformDirection(cameraVelocity);
    }
    const float width = camera->GetFarPlaneWorldWidth();
    const bool orthographic = camera->GetOrthographic();
    // Limits a quad to a fraction of the view's width at its depth, which is negative in front of
    // the camera. With far 100, far width 200 and limit 0.25 the slope is -0.5, so at depth -10
    // the largest size is 5, a quarter of the 20 visible there. An orthographic view has one
    // width, hence the constant.
    const float slope = orthographic ? 0.0f : -width * maxParticleSize / camera->GetFar();
    const float flat = orthographic ? width * maxParticleSize : 0.0f;
    auto halfSize = [&](float size, float depth) { return std::min(size, depth * slope + flat) * 0.5f; };

    // Has to run before the write loop, since the quads go into the chunk in array order.
    if (renderMode == kLegacySortedBillboard)
        GnomeSortByDepth(particles, m);

    const size_t count = particles.size();
    DynamicVBO& buffer = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // Quads need no indices. On failure the view matrix has not been changed yet, so there is
    // nothing to restore.
    if (!buffer.GetChunk(kLegacyQuadChannels, uint32_t(4 * count), 0, kDrawQuads, &vertices, &indices))
        return;
    QuadWriter writer{static_cast<LegacyQuadVertex*>(vertices)};
    const size_t tileCount = m_UVTiles.size();
    const float frames = std::min(float(tileCount) * m_UVAnimation.cycles, kMaxUVFrames);
    // NaN fails the comparison and becomes 0; converting it or a negative value to unsigned would
    // be undefined.
    const unsigned frameCount = unsigned(frames > 0.0f ? frames : 0.0f);
    bool rotated = false;
    for (const Particle& p : particles)
    {
        Rectf tile(0.0f, 0.0f, 1.0f, 1.0f);
        if (tileCount >= 1)
        {
            float life = p.energy / p.startEnergy;
            // A zero start energy gives NaN or infinity above; NaN ends as 0 and infinity as 1.
            life = life > 0.0f ? std::min(life, 1.0f) : 0.0f;
            // With 16 tiles and 2 cycles, a quarter of the life left gives 0.75 x 32 = 24, and 24
            // % 16 is tile 8. The modulo also keeps the index in the table at life 0.
            tile = m_UVTiles[unsigned((1.0f - life) * float(frameCount)) % tileCount];
        }
        if (!rotated && p.rotation != 0.0f)
            rotated = true;
        const Vector3f centre = m.MultiplyPoint3(p.position);
        Vector3f corners[4];
        switch (renderMode)
        {
            case kLegacyBillboard:
            case kLegacySortedBillboard:
            {
                const float h = halfSize(p.size, centre.z);
                const float offsets[4][2] = {{-h, h}, {h, h}, {h, -h}, {-h, -h}};
                // Sine and cosine are skipped until the first turned particle; after that an angle
                // of 0 gives 1 and 0, the same quad.
                const float c = rotated ? std::cos(p.rotation) : 1.0f;
                const float s = rotated ? std::sin(p.rotation) : 0.0f;
                for (int k = 0; k < 4; ++k)
                {
                    const float a = offsets[k][0], b = offsets[k][1];
                    // Positive angles turn clockwise on screen: at 90 degrees the top left offset
                    // (-h, h) becomes (h, h).
                    corners[k] = centre + Vector3f(a * c + b * s, -a * s + b * c, 0.0f);
                }
                break;
            }
            case kLegacyHorizontalBillboard:
            case kLegacyVerticalBillboard:
            {
                const Vector3f& q = p.position;
                if (!rotated)
                {
                    const float h = halfSize(p.size, centre.z - kHalfDiagonal * p.size);
                    corners[0] = q - axisA * h + axisB * h;
                    corners[1] = q + axisA * h + axisB * h;
                    corners[2] = q + axisA * h - axisB * h;
                    corners[3] = q - axisA * h - axisB * h;
                }
                else
                {
                    const float h = halfSize(p.size, centre.z);
                    const float c = std::cos(p.rotation), s = std::sin(p.rotation);
                    const Vector3f u = (axisA * c + axisB * s) * h;
                    const Vector3f v = (axisB * c - axisA * s) * h;
                    corners[0] = q + u;
                    corners[1] = q + v;
                    corners[2] = q - u;
                    corners[3] = q - v;
                }
                // These corners were built in particle space and still need the step to view
                // space.
                for (Vector3f& corner : corners)
                    corner = m.MultiplyPoint3(corner);
                break;
            }
            case kLegacyStretched:
            case kLegacyStretchedBackward:
            {
                const Vector3f v = p.velocity - cameraVelocity * cameraVelocityScale;
                const float speed2 = SqrMagnitude(v);
                // The stretch v * k has length velocityScale x speed + lengthScale x size: at
                // speed 4, size 0.5 and scales 0 and 2, k is 0.25 and the length 1. Near
                // standstill k is 0, the ends coincide and the quad has no area.
                const float k = speed2 > 1e-05f ? velocityScale + lengthScale * p.size / std::sqrt(speed2) : 0.0f;
                const Vector3f& head = centre;
                const bool forward = renderMode == kLegacyStretched;
                const Vector3f tail = m.MultiplyPoint3(forward ? p.position + v * k : p.position - v * k);
                const float h = halfSize(p.size, tail.z);
                Vector3f o;
                if (forward)
                {
                    float dx = tail.x - head.x, dy = tail.y - head.y;
                    // A streak pointing along the view axis has no direction on screen; a
                    // horizontal one stands in and avoids dividing by zero.
                    if (dx * dx + dy * dy < 1e-05f)
                        dx = 1.0f, dy = 0.0f;
                    const float length = std::sqrt(dx * dx + dy * dy);
                    // Perpendicular to the streak on screen: (dx, dy) = (3, 4) with h = 0.5 gives
                    // (-0.4, 0.3).
                    o = Vector3f(-dy / length * h, dx / length * h, 0.0f);
                }
                else
                {
                    // The x and y of the cross product tail x head. The eye is the origin of view
                    // space, so this is perpendicular to the streak as seen in perspective; it is
                    // zero when the streak points at the eye.
                    o = Vector3f(head.z * tail.y - head.y * tail.z, head.x * tail.z - head.z * tail.x, 0.0f);
                    const float length = Magnitude(o);
                    if (length != 0.0f)
                        o *= h / length;
                }
                corners[0] = head + o;
                corners[1] = tail + o;
                corners[2] = tail - o;
                corners[3] = head - o;
                break;
            }
            default:
                // An unknown mode still writes four vertices, so the chunk is filled to the count
                // reserved.
                corners[0] = corners[1] = corners[2] = corners[3] = Vector3f::zero;
        }
        writer.Write(corners, p.color, tile);
    }
    buffer.ReleaseChunk(uint32_t(4 * count), 0);
    // The corners already are in view space; the camera's view matrix would be applied to them a
    // second time.
    device.SetViewMatrix(Matrix4x4f::identity);
    if (GetCustomProperties())
        ApplyCustomProperties(device);
    buffer.DrawChunk(channels);
    device.SetViewMatrix(view);
}
