#pragma once
// The packed form of a rotation curve: key times as steps of 0.01 s, each key's rotation in 32
// bits, and every slope in 6 bits over the range of all slopes. Key times before 0 come back
// shifted so that the curve starts at 0: the offset is not part of the form.

#include <cstdint>
#include <string>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Utilities/PackedBitVector.h"

struct QuaternionCurve
{
    DECLARE_SERIALIZE(QuaternionCurve)
    AnimationCurveQuat curve;
    std::string path;
    // The binding's key for the path, computed on first use; 0 until then. Copied, never stored.
    uint32_t hash = 0;
};

template <class TransferFunction>
void QuaternionCurve::Transfer(TransferFunction& transfer)
{
    TRANSFER(curve);
    TRANSFER(path);
}

class CompressedQuaternionCurve
{
public:
    DECLARE_SERIALIZE(CompressedAnimationCurve)

    static constexpr int kSlopeBits = 6;

    void Compress(const QuaternionCurve& source);
    // A vector too short for the keys it describes is left out with an error: without times or
    // values the curve has no keys, without slopes its slopes are 0.
    void Decompress(QuaternionCurve& target) const;

    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int m_PreInfinity = 0;
    int m_PostInfinity = 0;
    std::string m_Path;
};

template <class TransferFunction>
void CompressedQuaternionCurve::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Path);
    TRANSFER(m_Times);
    TRANSFER(m_Values);
    TRANSFER(m_Slopes);
    TRANSFER(m_PreInfinity);
    TRANSFER(m_PostInfinity);
}
