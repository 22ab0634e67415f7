#pragma once
// Render-time colour over a particle's life and by its speed: each channel of the render colour
// is multiplied by the gradient's, in eight bits (255 leaves it as it is); the particle keeps its
// own colour.

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ColorModule : public ParticleSystemModule
{
public:
    static constexpr uint32_t kRandomOffset = 0x591bc05cu;

    ColorModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ColorModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(gradient, "gradient");
    }

    void Apply(const ParticleBuffer& buffer, ColorRGBABytes* colors, size_t first, size_t end) const;

    MinMaxGradient gradient;
};

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    static constexpr uint32_t kRandomOffset = 0x40eb95e4u;

    ColorBySpeedModule() : ParticleSystemModule(false), range(0.0f, 1.0f) {}
    static const char* GetTypeString() { return "ColorBySpeedModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(range, "range", kMetaFlagVectorValueType);
    }

    void Apply(const ParticleBuffer& buffer, ColorRGBABytes* colors, size_t first, size_t end) const;
    // The lower end is kept below the upper one.
    void CheckConsistency();

    MinMaxGradient gradient;
    Vector2f range;
};
