#pragma once
// Where a newborn particle starts and which way it flies: a random point of a sphere, hemisphere,
// cone, box or mesh, and the shape's direction there, keeping the speed the initial module gave.
// Runs inside its system's job; its generator is seeded on the main thread only.

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemPlayState.h"
#include "Runtime/Particles/ParticleSystemSettings.h"

enum ParticleSystemShapeType
{
    kShapeSphereVolume = 0,
    kShapeSphereSurface = 1,
    kShapeHemisphereVolume = 2,
    kShapeHemisphereSurface = 3,
    kShapeConeBase = 4,
    kShapeBox = 5,
    kShapeMesh = 6,
    kShapeConeBaseEdge = 7,
    kShapeConeVolume = 8,
    kShapeConeSurface = 9,
};

enum ParticleSystemMeshPlacement
{
    kPlacementVertex = 0,
    kPlacementEdge = 1,
    kPlacementTriangle = 2,
};

class ShapeModule : public ParticleSystemModule
{
public:
    ShapeModule();

    static const char* GetTypeString() { return "ShapeModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(angle, "angle");
        transfer.Transfer(length, "length");
        transfer.Transfer(boxX, "boxX");
        transfer.Transfer(boxY, "boxY");
        transfer.Transfer(boxZ, "boxZ");
        transfer.Transfer(placementMode, "placementMode");
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(randomDirection, "randomDirection");
        transfer.Align();
        // The mesh cache and the generator are rebuilt and reseeded on load, so they are not stored.
    }

    void ResetSeed(const ParticleSystemSettings& settings) { m_Random.Seed(settings.randomSeed); }
    // Places and aims particles [first, count).
    void Start(ParticleBuffer& buffer, size_t first, const Matrix4x4f& emissionMatrix,
               const ParticleSystemPlayState& state);
    // Overwrites bounds with the region the shape reaches between the near and far distances.
    void ComputeProceduralBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Vector3f& emitterScale, float nearDistance,
                                 float farDistance) const;
    void CheckConsistency();

    int type;
    float radius;
    float angle;
    float length;
    float boxX, boxY, boxZ;
    int placementMode;
    bool randomDirection;

private:
    float Unit() { return RandomToFloat(m_Random.Next()); }
    Vector3f RandomUnitVector();
    // Cone direction at radial fraction s and azimuth phi.
    static Vector3f ConeDirection(float s, float phi, float sinAngle, float cosAngle);
    void PlaceParticle(ParticleBuffer& buffer, size_t i, const Vector3f& offset, Vector3f direction, bool random,
                       const Matrix4x4f& emissionMatrix, const Vector3f& emitterScale);

    PPtr<Mesh> m_Mesh;
    ParticleRandom m_Random;
};
