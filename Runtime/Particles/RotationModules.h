#pragma once
// Angular speed over a particle's life and by its speed, added to the sub-step's rotational speed
// (which the initial module zeroes first). Both act only when the buffer keeps rotational speed.

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class RotationModule : public ParticleSystemModule
{
public:
    static constexpr uint32_t kRandomOffset = 0x6aed452eu;

    RotationModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "RotationModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
    }

    void Update(ParticleBuffer& buffer, size_t first, size_t end) const;
    // The angle turned since birth, in closed form.
    void UpdateProcedural(ParticleBuffer& buffer) const;

    MinMaxCurve curve;
};

class RotationBySpeedModule : public ParticleSystemModule
{
public:
    static constexpr uint32_t kRandomOffset = 0xdec4aea1u;

    RotationBySpeedModule() : ParticleSystemModule(false), range(0.0f, 1.0f) {}
    static const char* GetTypeString() { return "RotationBySpeedModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range", kMetaFlagVectorValueType);
    }

    void Update(ParticleBuffer& buffer, size_t first, size_t end) const;
    // The upper end is kept above the lower one.
    void CheckConsistency();

    MinMaxCurve curve;
    Vector2f range;
};
