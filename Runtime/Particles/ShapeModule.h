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

struct ShapeMeshVertex
{
    Vector3f position;
    // Zero without a normal channel.
    Vector3f normal;
    // Opaque white without a colour channel.
    ColorRGBABytes color;
};

struct ShapeMeshTriangle
{
    float area;
    uint16_t indices[3];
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
    ~ShapeModule();
    ShapeModule(const ShapeModule&) = delete;
    ShapeModule& operator=(const ShapeModule&) = delete;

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
        transfer.Transfer(mesh, "m_Mesh");
        transfer.Transfer(randomDirection, "randomDirection");
        transfer.Align();
        // The mesh cache and the generator are rebuilt and reseeded on load, so they are not stored.
    }

    // Resolves the mesh, joins its user list under owner (whose messages reach OnDidModifyMesh and
    // OnMeshDeleted), rebuilds the cache and reseeds. Main thread, with no job of owner running.
    void OnLoaded(Object& owner, const ParticleSystemSettings& settings);
    void ResetSeed(const ParticleSystemSettings& settings) { m_Random.Seed(settings.randomSeed); }
    // The mesh's vertices and its first sub-mesh's triangles, largest first. A sub-mesh that is no
    // triangle list or strip, or an index past the vertices, leaves the mesh unused.
    void BuildMeshCache();
    // The lists stay but are no longer used.
    void OnMeshDeleted() { m_CachedMesh = nullptr; }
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
    PPtr<Mesh> mesh;
    bool randomDirection;

private:
    float Unit() { return RandomToFloat(m_Random.Next()); }
    Vector3f RandomUnitVector();
    // Cone direction at radial fraction s and azimuth phi.
    static Vector3f ConeDirection(float s, float phi, float sinAngle, float cosAngle);
    void PlaceParticle(ParticleBuffer& buffer, size_t i, const Vector3f& offset, Vector3f direction, bool random,
                       const Matrix4x4f& emissionMatrix, const Vector3f& emitterScale);

    void RandomMeshVertex(Vector3f& position, Vector3f& normal, ColorRGBABytes& color);
    void RandomMeshSurfacePoint(bool onEdge, Vector3f& position, Vector3f& normal, ColorRGBABytes& color);
    void ClearMeshCache();

    Mesh* m_CachedMesh;
    dynamic_array<ShapeMeshVertex> m_Vertices;
    dynamic_array<ShapeMeshTriangle> m_Triangles;
    float m_TotalArea;
    MeshUserNode m_MeshNode;
    ParticleRandom m_Random;
};
