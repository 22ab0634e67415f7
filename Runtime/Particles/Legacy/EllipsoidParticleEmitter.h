#pragma once
// The legacy emitter that spawns inside an ellipsoid shell around itself.

#include "Runtime/Particles/Legacy/ParticleEmitter.h"

class EllipsoidParticleEmitter : public ParticleEmitter
{
public:
    typedef ParticleEmitter Super;
    static constexpr int kClassID = ClassID::EllipsoidParticleEmitter;

    explicit EllipsoidParticleEmitter(MemoryLabel label);
    static void InitializeClass();
    static void CleanupClass();
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(EllipsoidParticleEmitter)

    void SetEllipsoid(const Vector3f& halfAxes) { m_Ellipsoid = halfAxes; }
    // 0 fills the whole ellipsoid, 1 spawns on its surface.
    void SetMinEmitterRange(float range) { m_MinEmitterRange = range; }
    static ParticleRandom& Random();

protected:
    void SetupParticles(ParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                        int firstIndex) override;

private:
    Vector3f m_Ellipsoid{1.0f, 1.0f, 1.0f};
    float m_MinEmitterRange = 0.0f;
};
