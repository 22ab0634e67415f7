#pragma once
// Render-time size over a particle's life and by its speed: the render size is multiplied by the
// curve, never below 0; the particle keeps its own size.

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class SizeModule : public ParticleSystemModule
{
public:
    static constexpr uint32_t kRandomOffset = 0x8d2c8431u;

    SizeModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "SizeModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
    }

    void Apply(const ParticleBuffer& buffer, float* sizes, size_t first, size_t end) const;

    MinMaxCurve curve;
};

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    static constexpr uint32_t kRandomOffset = 0xf3857f6fu;

    SizeBySpeedModule() : ParticleSystemModule(false), range(0.0f, 1.0f) {}
    static const char* GetTypeString() { return "SizeBySpeedModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range", kMetaFlagVectorValueType);
    }

    void Apply(const ParticleBuffer& buffer, float* sizes, size_t first, size_t end) const;
    // The lower end is kept below the upper one.
    void CheckConsistency();

    MinMaxCurve curve;
    Vector2f range;
};
