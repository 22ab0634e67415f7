#pragma once
// Four-lane vectors and transforms as the constants store them: 16-byte aligned, so that value
// parts and poses are walked four lanes at a time.

#include "Runtime/Core/Serialize/SerializeTraits.h"

namespace kelvara
{
struct alignas(16) float4
{
    DECLARE_SERIALIZE(float4)
    float x = 0, y = 0, z = 0, w = 0;
};

// A point of a blend node's parameter plane.
struct float2
{
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    float x = 0, y = 0;
};

// Translation, rotation (x, y, z, w with w real) and per-axis scale.
struct xform
{
    DECLARE_SERIALIZE(xform)
    float4 t;
    float4 q{0, 0, 0, 1};
    float4 s{1, 1, 1, 1};
};

template <class TransferFunction>
void float2::Transfer(TransferFunction& transfer)
{
    TRANSFER(x);
    TRANSFER(y);
}

template <class TransferFunction>
void float4::Transfer(TransferFunction& transfer)
{
    TRANSFER(x);
    TRANSFER(y);
    TRANSFER(z);
    TRANSFER(w);
}

template <class TransferFunction>
void xform::Transfer(TransferFunction& transfer)
{
    TRANSFER(t);
    TRANSFER(q);
    TRANSFER(s);
}
}  // namespace kelvara
