#pragma once
// The legacy emitter that spawns on the vertices or triangle surfaces of a mesh, optionally pushing
// particles along the surface normal. An unusable or damaged mesh spawns at the emitter's origin.

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"

class MeshParticleEmitter : public ParticleEmitter
{
public:
    typedef ParticleEmitter Super;
    static constexpr int kClassID = ClassID::MeshParticleEmitter;

    explicit MeshParticleEmitter(MemoryLabel label);
    static void InitializeClass();
    static void CleanupClass();
    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(MeshParticleEmitter)

    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    void SetInterpolateTriangles(bool on) { m_InterpolateTriangles = on; }
    void SetSystematic(bool on) { m_Systematic = on; }
    void SetNormalVelocity(float minimum, float maximum)
    {
        m_MinNormalVelocity = minimum;
        m_MaxNormalVelocity = maximum;
    }
    int GetVertexIndex() const { return m_VertexIndex; }
    static ParticleRandom& Random();

protected:
    void SetupParticles(ParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                        int firstIndex) override;

private:
    bool m_InterpolateTriangles = false;
    bool m_Systematic = false;
    float m_MinNormalVelocity = 0.0f;
    float m_MaxNormalVelocity = 0.0f;
    PPtr<Mesh> m_Mesh;
    int m_VertexIndex = 0;
};
