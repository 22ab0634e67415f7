#pragma once
// Ages, moves and colours the particles of the legacy emitter on its game object, called by the
// emitter's step after emission; also destroys a finished effect's game object (autodestruct).

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Particles/Legacy/Particle.h"

class ParticleRandom;

class ParticleAnimator : public Orvun::Component
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = ClassID::ParticleAnimator;
    static constexpr int kColorKeys = 5;

    explicit ParticleAnimator(MemoryLabel label);
    static void InitializeClass();
    static void CleanupClass();
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(ParticleAnimator)

    void UpdateAnimator(ParticleArray& particles, EmitterFrameInfo& info, float deltaTime);
    bool CheckAutodestruct(const EmitterFrameInfo& info) const;

    void GetColorAnimation(ColorRGBA* colors) const;
    void SetColorAnimation(const ColorRGBA* colors);
    ColorRGBABytes* ColorKeys() { return m_ColorAnimation; }

    bool doesAnimateColor = true;
    Vector3f worldRotationAxis, localRotationAxis;
    float sizeGrow = 0.0f;
    Vector3f rndForce, force;
    // Share of the velocity kept per second; clamped to [0, 1] when stored fields are transferred.
    float damping = 1.0f;
    bool stopSimulation = false;
    // 0 off, 1 on, 2 on and the emitter has held particles since.
    int autodestruct = 0;

    static ParticleRandom& Random();

private:
    ColorRGBABytes m_ColorAnimation[kColorKeys];
};
