#include "Runtime/Particles/ShapeModule.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kPi = 3.1415927f;

float Azimuth(float u)
{
    return 2.0f * kPi * (1.0f - u);
}

float InRange(float low, float high, float u)
{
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
      randomDirection(false)
{
}

Vector3f ShapeModule::RandomUnitVector()
{
    const float z = 1.0f - 2.0f * Unit();
    return OnSphere(z, Azimuth(Unit()));
}

Vector3f ShapeModule::ConeDirection(float s, float phi, float sinAngle, float cosAngle)
{
    return Vector3f(s * std::cos(phi) * sinAngle, s * std::sin(phi) * sinAngle, cosAngle);
}

void ShapeModule::Start(ParticleBuffer& buffer, size_t first, const Matrix4x4f& emissionMatrix,
                        const ParticleSystemPlayState& state)
{
    if (type < kShapeSphereVolume || type > kShapeConeSurface)
        return;
    const float alpha = angle / 360.0f * 2.0f * kPi;
    const float sinAngle = std::sin(alpha), cosAngle = std::cos(alpha);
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
            const float r = volume ? radius * std::cbrt(Unit()) : radius;
            offset = OnSphere(z, phi) * r;
            if (type == kShapeHemisphereVolume || type == kShapeHemisphereSurface)
                offset.z = std::fabs(offset.z);
            direction = offset;
            break;
        }
        case kShapeConeBase:
        {
            const float phi = Azimuth(Unit());
            const float s = std::sqrt(1.0f - Unit());
            offset = Vector3f(std::cos(phi), std::sin(phi), 0.0f) * (radius * s);
            direction = ConeDirection(s, phi, sinAngle, cosAngle);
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
            // Mesh placement needs the mesh cache; without one particles keep their start values.
            continue;
        }
        PlaceParticle(buffer, i, offset, direction, random, emissionMatrix, state.emitterScale);
    }
}

void ShapeModule::PlaceParticle(ParticleBuffer& buffer, size_t i, const Vector3f& offset, Vector3f direction,
                                bool random, const Matrix4x4f& emissionMatrix, const Vector3f& emitterScale)
{
    if (random)
        direction = RandomUnitVector();
    direction = NormalizeOrZero(direction);
    const Vector3f placed = emissionMatrix.MultiplyVector3(Scale(offset, emitterScale));
    buffer.position[i] += placed;
    buffer.velocity[i] = emissionMatrix.MultiplyVector3(direction * Magnitude(buffer.velocity[i]));
    if (!buffer.usesAxisOfRotation)
        return;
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
    const float alpha = angle / 360.0f * 2.0f * kPi;
    const float sinAngle = std::sin(alpha);
    Vector3f low(0, 0, 0), high(0, 0, 0);
    Vector3f dLow(-1, -1, -1), dHigh(1, 1, 1);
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
        // The mesh shape's box comes from its mesh cache; without one it is the zero box.
        break;
    }
    low = Scale(low, emitterScale);
    high = Scale(high, emitterScale);
    const bool cone = type == kShapeConeBase || type == kShapeConeBaseEdge;
    if (randomDirection && !cone)
    {
        dLow = Vector3f(-1, -1, -1);
        dHigh = Vector3f(1, 1, 1);
        nearDistance = std::fabs(nearDistance);
        farDistance = std::fabs(farDistance);
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        const float nearLow = dLow[axis] * nearDistance, nearHigh = dHigh[axis] * nearDistance;
        boundsMin[axis] = std::min({nearLow, nearHigh, low[axis] + dLow[axis] * farDistance, low[axis]});
        boundsMax[axis] = std::max({nearLow, nearHigh, high[axis] + dHigh[axis] * farDistance, high[axis]});
    }
}

void ShapeModule::CheckConsistency()
{
    type = std::min(std::max(type, int(kShapeSphereVolume)), int(kShapeConeSurface));
    placementMode = std::min(std::max(placementMode, int(kPlacementVertex)), int(kPlacementTriangle));
    angle = angle < 0.0f ? 0.0f : std::min(angle, 90.0f);
    radius = radius > 0.01f ? radius : 0.01f;
    length = length > 0.0f ? length : 0.0f;
    boxX = boxX > 0.0f ? boxX : 0.0f;
    boxY = boxY > 0.0f ? boxY : 0.0f;
    boxZ = boxZ > 0.0f ? boxZ : 0.0f;
}
