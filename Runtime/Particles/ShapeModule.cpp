/*
 * Places new particles on or in a shape and turns their velocity along the shape's direction.
 * OnLoaded has to run before a mesh shape can emit, because it fills the cache of vertices and
 * triangles that Start samples. Start draws an offset and a direction for each new particle and
 * hands them to PlaceParticle, which applies scale and matrix. ComputeProceduralBounds describes
 * the same shapes as a box, so a change to a shape in Start usually needs a matching change there.
 */
#include "Runtime/Particles/ShapeModule.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Meshes/TriangleStrips.h"

namespace
{
const float kPi = 3.1415927f;

float Azimuth(float u)
{
    // Runs backwards, from 2π at u = 0 down to 0 at u = 1; u = 0.25 gives 1.5π.
    return 2.0f * kPi * (1.0f - u);
}

float InRange(float low, float high, float u)
{
    // Also reversed: u = 0 gives high and u = 1 gives low. From −2 to 2, u = 0.25 gives −0.5 + 1.5
    // = 1.
    return low * u + high * (1.0f - u);
}

// The zero vector for lengths of 1e-5 or less.
Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0, 0, 0);
}

Vector3f OnSphere(float z, float phi)
{
    // The max guards the square root against a z that rounding has pushed just past ±1.
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vector3f(ring * std::cos(phi), ring * std::sin(phi), z);
}

// (cos φ, sin φ) normalised, for the kinds that put particles on the rim.
Vector3f RimPoint(float phi)
{
    return NormalizeOrZero(Vector3f(std::cos(phi), std::sin(phi), 0.0f));
}
} // namespace

ShapeModule::ShapeModule()
    : ParticleSystemModule(true),
      type(kShapeConeBase),
      radius(1.0f),
      angle(25.0f),
      length(5.0f),
      boxX(1.0f),
      boxY(1.0f),
      boxZ(1.0f),
      placementMode(kPlacementVertex),
      randomDirection(false),
      m_CachedMesh(nullptr),
      m_Vertices(kMemParticles),
      m_Triangles(kMemParticles),
      m_TotalArea(0.0f)
{
}

ShapeModule::~ShapeModule()
{
    // Takes the node off the mesh's user list, which must not keep pointing into a destroyed
    // module.
    m_MeshNode.RemoveFromList();
}

void ShapeModule::OnLoaded(Object& owner, const ParticleSystemSettings& settings)
{
    // Unlinks first, so that a repeated load with another mesh does not leave the node in the old
    // mesh's list.
    m_MeshNode.RemoveFromList();
    m_MeshNode.SetOwner(&owner);
    m_CachedMesh = mesh.Get();
    if (m_CachedMesh)
        m_CachedMesh->AddUser(m_MeshNode);
    // Called without a mesh too, in which case it empties the cache left by an earlier load.
    BuildMeshCache();
    ResetSeed(settings);
}

void ShapeModule::ClearMeshCache()
{
    // Dropping the pointer along with the arrays makes Start skip mesh particles and the bounds
    // fall back to an empty box until the next OnLoaded.
    m_CachedMesh = nullptr;
    m_Vertices.clear();
    m_Triangles.clear();
    m_TotalArea = 0.0f;
}

void ShapeModule::BuildMeshCache()
{
    // Triangles come from submesh 0 alone, but the whole vertex array is copied because the
    // indices point into it. Every early exit goes through ClearMeshCache, so the cache is either
    // complete or empty.
    Mesh* mesh = m_CachedMesh;
    m_Vertices.clear();
    m_Triangles.clear();
    m_TotalArea = 0.0f;
    if (!mesh || mesh->GetSubMeshCount() == 0)
        return ClearMeshCache();
    const SubMesh& subMesh = mesh->GetSubMesh(0);
    const uint16_t* indices = mesh->GetSubMeshBuffer16(0);
    std::vector<uint16_t> expanded;
    uint32_t indexCount = 0;
    if (subMesh.topology == kPrimitiveTriangles)
    {
        // Rounds down to whole triangles, 10 indices to 9; a missing index buffer counts as none.
        indexCount = indices ? subMesh.indexCount / 3 * 3 : 0;
    }
    else if (subMesh.topology == kPrimitiveTriangleStrip)
    {
        if (indices)
        {
            // Strips are expanded to three indices per triangle so that the code below handles a
            // single layout.
            expanded.resize(3 * size_t(CountTrianglesInStrip(indices, subMesh.indexCount)));
            Destripify(indices, subMesh.indexCount, expanded.data());
        }
        indices = expanded.data();
        indexCount = uint32_t(expanded.size());
    }
    else
    {
        return ClearMeshCache();
    }

    const uint32_t vertexCount = mesh->GetVertexCount();
    for (uint32_t i = 0; i < indexCount; ++i)
    {
        // A damaged index list must not send sampling outside the vertices.
        if (indices[i] >= vertexCount)
        {
            ErrorStringObject(std::string("Particle shape mesh '") + mesh->GetName() + "' has vertex index " +
                                  std::to_string(indices[i]) + " but only " + std::to_string(vertexCount) +
                                  " vertices; the mesh is not used.",
                              mesh->GetInstanceID());
            return ClearMeshCache();
        }
    }

    const MeshVertexData& data = mesh->GetVertexData();
    const bool hasNormals = data.HasChannel(kShaderChannelNormal);
    const bool hasColors = data.HasChannel(kShaderChannelColor);
    StrideIterator<Vector3f> positions = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    StrideIterator<Vector3f> normals = data.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    StrideIterator<ColorRGBABytes> colors = data.MakeStrideIterator<ColorRGBABytes>(kShaderChannelColor);
    m_Vertices.resize_uninitialized(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v, ++positions)
    {
        m_Vertices[v].position = *positions;
        m_Vertices[v].normal = hasNormals ? *normals : Vector3f(0, 0, 0);
        // A missing colour channel becomes white, which the tint in Start treats as no change.
        // Iterators of missing channels are neither read nor advanced.
        m_Vertices[v].color = hasColors ? *colors : ColorRGBABytes(255, 255, 255, 255);
        if (hasNormals)
            ++normals;
        if (hasColors)
            ++colors;
    }

    m_Triangles.resize_uninitialized(indexCount / 3);
    for (uint32_t t = 0; t < indexCount / 3; ++t)
    {
        ShapeMeshTriangle& triangle = m_Triangles[t];
        for (int k = 0; k < 3; ++k)
            triangle.indices[k] = indices[3 * t + k];
        const Vector3f& a = m_Vertices[triangle.indices[0]].position;
        // Half the length of the cross product of two edges: edges (2, 0, 0) and (0, 3, 0) give 6
        // / 2 = 3.
        triangle.area = 0.5f * Magnitude(Cross(m_Vertices[triangle.indices[1]].position - a,
                                               m_Vertices[triangle.indices[2]].position - a));
        m_TotalArea += triangle.area;
    }
    // Largest first, so that the linear search in RandomMeshSurfacePoint tends to stop after few
    // steps.
    std::sort(m_Triangles.begin(), m_Triangles.end(),
              [](const ShapeMeshTriangle& x, const ShapeMeshTriangle& y) { return x.area > y.area; });
}

void ShapeModule::RandomMeshVertex(Vector3f& position, Vector3f& normal, ColorRGBABytes& color)
{
    // Needs at least one vertex, or the remainder divides by zero; Start checks this before
    // calling. Each cached vertex can be picked, whatever the size of the triangles around it.
    const ShapeMeshVertex& vertex = m_Vertices[m_Random.Next() % uint32_t(m_Vertices.size())];
    position = vertex.position;
    normal = vertex.normal;
    color = vertex.color;
}

void ShapeModule::RandomMeshSurfacePoint(bool onEdge, Vector3f& position, Vector3f& normal, ColorRGBABytes& color)
{
    // Picks a triangle with a chance proportional to its area. With areas 6, 3 and 1, a draw of
    // 0.3 gives the target 7; the running sums are 6, then 9, so the second triangle is taken.
    const float target = (1.0f - Unit()) * m_TotalArea;
    // The fallback matters when rounding leaves the sum just short of the target: the total was
    // added up before the sort, in another order.
    const ShapeMeshTriangle* picked = &m_Triangles[0];
    float sum = 0.0f;
    for (const ShapeMeshTriangle& triangle : m_Triangles)
    {
        sum += triangle.area;
        if (target <= sum)
        {
            picked = &triangle;
            break;
        }
    }
    float a = Unit(), b = Unit();
    // Two free draws cover a parallelogram, so the half outside the triangle is folded back to
    // keep the points evenly spread. Draws of 0.8 and 0.6 become 0.2 and 0.4, leaving c = 0.4.
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    float c = 1.0f - a - b;
    // Moves the point to an edge by sharing one corner's weight equally between the other two, so
    // the weights still add up to 1. Weights 0.2, 0.4, 0.4 become 0.4, 0, 0.6 in the first case.
    // The dropped weight has to be zeroed last, after both halves are taken. The three edges are
    // equally likely, whatever their length.
    if (onEdge)
    {
        switch (m_Random.Next() % 3)
        {
        case 0:  // first to third
            a += b / 2.0f, c += b / 2.0f, b = 0.0f;
            break;
        case 1:  // second to third
            b += a / 2.0f, c += a / 2.0f, a = 0.0f;
            break;
        default:  // first to second
            a += c / 2.0f, b += c / 2.0f, c = 0.0f;
            break;
        }
    }
    const ShapeMeshVertex& p1 = m_Vertices[picked->indices[0]];
    const ShapeMeshVertex& p2 = m_Vertices[picked->indices[1]];
    const ShapeMeshVertex& p3 = m_Vertices[picked->indices[2]];
    position = p1.position * a + p2.position * b + p3.position * c;
    normal = p1.normal * a + p2.normal * b + p3.normal * c;
    auto channel = [&](uint8_t x, uint8_t y, uint8_t z) {
        return (x / 255.0f) * a + (y / 255.0f) * b + (z / 255.0f) * c;
    };
    color = ColorRGBABytes::FromFloats(channel(p1.color.r, p2.color.r, p3.color.r), channel(p1.color.g, p2.color.g, p3.color.g),
                                       channel(p1.color.b, p2.color.b, p3.color.b), channel(p1.color.a, p2.color.a, p3.color.a));
}

Vector3f ShapeModule::RandomUnitVector()
{
    // A z spread evenly over −1 to 1, with an even azimuth, covers the sphere evenly, because
    // equal slices of height have equal surface.
    const float z = 1.0f - 2.0f * Unit();
    return OnSphere(z, Azimuth(Unit()));
}

Vector3f ShapeModule::ConeDirection(float s, float phi, float sinAngle, float cosAngle)
{
    // The tilt grows with s: 0 points along the axis, 1 leans by the full angle. The result is
    // shorter than 1 for s between those ends, so callers that need a length normalise it.
    return Vector3f(s * std::cos(phi) * sinAngle, s * std::sin(phi) * sinAngle, cosAngle);
}

void ShapeModule::Start(ParticleBuffer& buffer, size_t first, const Matrix4x4f& emissionMatrix,
                        const ParticleSystemPlayState& state)
{
    // Particles of an unknown type keep the position and velocity they came with.
    if (type < kShapeSphereVolume || type > kShapeConeSurface)
        return;
    const float alpha = angle / 360.0f * 2.0f * kPi;
    const float sinAngle = std::sin(alpha), cosAngle = std::cos(alpha);
    // Only the particles from first onwards are new; earlier ones must not be placed again, since
    // PlaceParticle adds to the position.
    for (size_t i = first; i < buffer.array_size(); ++i)
    {
        Vector3f offset, direction;
        bool random = randomDirection;
        switch (type)
        {
        case kShapeSphereVolume:
        case kShapeSphereSurface:
        case kShapeHemisphereVolume:
        case kShapeHemisphereSurface:
        {
            const float z = 1.0f - 2.0f * Unit();
            const float phi = Azimuth(Unit());
            const bool volume = type == kShapeSphereVolume || type == kShapeHemisphereVolume;
            // Volume grows with the cube of the radius, so the cube root keeps the density even: a
            // draw of 0.125 lands at half the radius.
            const float r = volume ? radius * std::cbrt(Unit()) : radius;
            offset = OnSphere(z, phi) * r;
            // Mirrors the lower half upwards. This has to precede the copy into direction, so that
            // the particles also fly upwards.
            if (type == kShapeHemisphereVolume || type == kShapeHemisphereSurface)
                offset.z = std::fabs(offset.z);
            direction = offset;
            break;
        }
        case kShapeConeBase:
        {
            const float phi = Azimuth(Unit());
            // The square root spreads points evenly over the disc: a draw of 0.75 gives s = 0.5,
            // and a quarter of the area lies inside half the radius.
            const float s = std::sqrt(1.0f - Unit());
            offset = Vector3f(std::cos(phi), std::sin(phi), 0.0f) * (radius * s);
            direction = ConeDirection(s, phi, sinAngle, cosAngle);
            // A random direction for the cone's base is still one within the cone, just unrelated
            // to the particle's place on the disc. Clearing random below stops PlaceParticle from
            // replacing it with one from the whole sphere.
            if (randomDirection)
            {
                const float phi2 = Azimuth(Unit());
                direction = ConeDirection(std::sqrt(1.0f - Unit()), phi2, sinAngle, cosAngle);
            }
            random = false;
            break;
        }
        case kShapeBox:
        {
            const float x = InRange(-boxX / 2.0f, boxX / 2.0f, Unit());
            const float y = InRange(-boxY / 2.0f, boxY / 2.0f, Unit());
            const float z = InRange(-boxZ / 2.0f, boxZ / 2.0f, Unit());
            offset = Vector3f(x, y, z);
            direction = Vector3f(0, 0, 1);
            break;
        }
        case kShapeConeBaseEdge:
        {
            const Vector3f rim = RimPoint(Azimuth(Unit()));
            offset = rim * radius;
            direction = Vector3f(rim.x * sinAngle, rim.y * sinAngle, cosAngle);
            if (randomDirection)
            {
                const float phi2 = Azimuth(Unit());
                direction = ConeDirection(std::sqrt(1.0f - Unit()), phi2, sinAngle, cosAngle);
            }
            random = false;
            break;
        }
        case kShapeConeVolume:
        {
            const float phi = Azimuth(Unit());
            const float s = std::sqrt(1.0f - Unit());
            const float t = Unit();
            direction = ConeDirection(s, phi, sinAngle, cosAngle);
            // The direction is normalised first so that length · t is a true distance along the
            // slant. Unlike at the base, random stays set, so a random direction here may point
            // anywhere while the offset still follows the cone.
            offset = Vector3f(std::cos(phi), std::sin(phi), 0.0f) * (radius * s) + NormalizeOrZero(direction) * (length * t);
            break;
        }
        case kShapeConeSurface:
        {
            const Vector3f rim = RimPoint(Azimuth(Unit()));
            direction = Vector3f(rim.x * sinAngle, rim.y * sinAngle, cosAngle);
            offset = rim * radius + NormalizeOrZero(direction) * (length * Unit());
            break;
        }
        default:
        {
            // The continue belongs to the particle loop, so without a usable cache the particle is
            // left as it was.
            if (!m_CachedMesh || m_Vertices.empty() || m_Triangles.empty() || placementMode < kPlacementVertex ||
                placementMode > kPlacementTriangle)
                continue;
            ColorRGBABytes picked;
            if (placementMode == kPlacementVertex)
                RandomMeshVertex(offset, direction, picked);
            else
                RandomMeshSurfacePoint(placementMode == kPlacementEdge, offset, direction, picked);
            // Placed here because the tint follows; the continue after it avoids the shared call
            // below, which would add the offset a second time.
            PlaceParticle(buffer, i, offset, direction, random, emissionMatrix, state.emitterScale);
            // A picked 255 leaves the channel as it was.
            ColorRGBABytes& color = buffer.color[i];
            // Adding 1 lets a shift by 8 stand in for a division by 255: picked 127 on 200 gives
            // 128·200 >> 8 = 100.
            color.r = uint8_t(((picked.r + 1) * color.r) >> 8);
            color.g = uint8_t(((picked.g + 1) * color.g) >> 8);
            color.b = uint8_t(((picked.b + 1) * color.b) >> 8);
            color.a = uint8_t(((picked.a + 1) * color.a) >> 8);
            continue;
        }
        }
        PlaceParticle(buffer, i, offset, direction, random, emissionMatrix, state.emitterScale);
    }
}

void ShapeModule::PlaceParticle(ParticleBuffer& buffer, size_t i, const Vector3f& offset, Vector3f direction,
                                bool random, const Matrix4x4f& emissionMatrix, const Vector3f& emitterScale)
{
    // Replaces the direction alone; the offset drawn from the shape stays.
    if (random)
        direction = RandomUnitVector();
    direction = NormalizeOrZero(direction);
    // The emitter scale stretches the offset but not the direction, so it does not change the
    // particle's speed.
    const Vector3f placed = emissionMatrix.MultiplyVector3(Scale(offset, emitterScale));
    buffer.position[i] += placed;
    // The incoming velocity supplies only its magnitude; its own direction is discarded.
    buffer.velocity[i] = emissionMatrix.MultiplyVector3(direction * Magnitude(buffer.velocity[i]));
    if (!buffer.usesAxisOfRotation)
        return;
    // The axis is perpendicular to z and the direction. For a unit direction the squared length is
    // the squared sine of their angle, so 0.01 rejects directions within about 6° of the z axis.
    // The placed offset is tried next and the y axis last, so Normalize gets a vector of usable
    // length.
    Vector3f axis = Cross(Vector3f(0, 0, 1), direction);
    if (SqrMagnitude(axis) <= 0.01f)
        axis = Cross(Vector3f(0, 0, 1), placed);
    if (SqrMagnitude(axis) <= 0.01f)
        axis = Vector3f(0, 1, 0);
    buffer.axisOfRotation[i] = Normalize(axis);
}

void ShapeModule::ComputeProceduralBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Vector3f& emitterScale,
                                          float nearDistance, float farDistance) const
{
    // Builds two boxes, low to high for the starting offsets and dLow to dHigh for the components
    // of the direction, then joins them with the distances travelled.
    const float alpha = angle / 360.0f * 2.0f * kPi;
    const float sinAngle = std::sin(alpha);
    Vector3f low(0, 0, 0), high(0, 0, 0);
    Vector3f dLow(-1, -1, -1), dHigh(1, 1, 1);
    // Sideways a normalised cone direction reaches at most the sine of the angle; upwards it
    // reaches 1, for a particle on the axis.
    const Vector3f coneLow(-sinAngle, -sinAngle, 0.0f), coneHigh(sinAngle, sinAngle, 1.0f);
    switch (type)
    {
    case kShapeSphereVolume:
    case kShapeSphereSurface:
        low = Vector3f(-radius, -radius, -radius);
        high = Vector3f(radius, radius, radius);
        break;
    case kShapeHemisphereVolume:
    case kShapeHemisphereSurface:
        low = Vector3f(-radius, -radius, 0.0f);
        high = Vector3f(radius, radius, radius);
        dLow = Vector3f(-1, -1, 0);
        break;
    case kShapeConeBase:
    case kShapeConeBaseEdge:
        low = Vector3f(-radius, -radius, 0.0f);
        high = Vector3f(radius, radius, 0.0f);
        dLow = coneLow;
        dHigh = coneHigh;
        break;
    case kShapeBox:
        high = Vector3f(boxX / 2.0f, boxY / 2.0f, boxZ / 2.0f);
        low = -high;
        dLow = Vector3f(0, 0, 0);
        dHigh = Vector3f(0, 0, 1);
        break;
    case kShapeConeVolume:
    case kShapeConeSurface:
    {
        // The slant widens the base radius: radius 1, length 5 and 30° give 1 + 5·0.5 = 3.5.
        const float top = radius + length * sinAngle;
        // Inside the volume the particles near the axis travel the whole length straight up.
        const float height = type == kShapeConeVolume ? length : length * std::cos(alpha);
        low = Vector3f(-top, -top, 0.0f);
        high = Vector3f(top, top, height);
        dLow = coneLow;
        dHigh = coneHigh;
        break;
    }
    default:
        // Uses the submesh that the cache was built from; without a mesh the starting box stays a
        // point at the origin.
        if (m_CachedMesh && m_CachedMesh->GetSubMeshCount() > 0)
        {
            low = m_CachedMesh->GetSubMesh(0).localAABB.GetMin();
            high = m_CachedMesh->GetSubMesh(0).localAABB.GetMax();
        }
        break;
    }
    low = Scale(low, emitterScale);
    high = Scale(high, emitterScale);
    // These two kinds keep even a random direction inside the cone, as Start clears random for
    // them, so their narrower direction box still holds.
    const bool cone = type == kShapeConeBase || type == kShapeConeBaseEdge;
    if (randomDirection && !cone)
    {
        dLow = Vector3f(-1, -1, -1);
        dHigh = Vector3f(1, 1, 1);
        // With directions both ways the sign of a distance means nothing, and low + dLow ·
        // farDistance moves outwards only for a positive distance.
        nearDistance = std::fabs(nearDistance);
        farDistance = std::fabs(farDistance);
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        const float nearLow = dLow[axis] * nearDistance, nearHigh = dHigh[axis] * nearDistance;
        // With low −1, directions −1 to 1, near 2 and far 4, the minimum is taken over −2, 2, −5
        // and −1, giving −5. Including low itself keeps the starting box inside when the travel
        // leads away from it.
        boundsMin[axis] = std::min({nearLow, nearHigh, low[axis] + dLow[axis] * farDistance, low[axis]});
        boundsMax[axis] = std::max({nearLow, nearHigh, high[axis] + dHigh[axis] * farDistance, high[axis]});
    }
}

void ShapeModule::CheckConsistency()
{
    // Clamps to the range that Start tests for, so a stored value outside it becomes the nearest
    // valid kind instead of being skipped.
    type = std::min(std::max(type, int(kShapeSphereVolume)), int(kShapeConeSurface));
    placementMode = std::min(std::max(placementMode, int(kPlacementVertex)), int(kPlacementTriangle));
    angle = angle < 0.0f ? 0.0f : std::min(angle, 90.0f);
    // Phrased so that a NaN fails the comparison and takes the lower limit, as in the lines below.
    radius = radius > 0.01f ? radius : 0.01f;
    length = length > 0.0f ? length : 0.0f;
    boxX = boxX > 0.0f ? boxX : 0.0f;
    boxY = boxY > 0.0f ? boxY : 0.0f;
    boxZ = boxZ > 0.0f ? boxZ : 0.0f;
}
