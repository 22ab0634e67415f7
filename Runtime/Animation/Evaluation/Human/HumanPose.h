/*
 * Holds one human pose as nested plain structs: HumanPose embeds its goals and both hands by
 * value, with no pointers between them. Muscle values and weights start at 0. Each struct has a
 * templated Transfer that hands its members to the transfer object in declaration order, and
 * fixed-size arrays go through TransferStaticArray.
 */
#pragma once
// A human pose as a muscle clip stores it: root, look-at, four goals, two hands and the muscle
// values.

#include "Runtime/Animation/Evaluation/Math/Xform.h"
#include "Runtime/Animation/Evaluation/Memory/StaticArrayTransfer.h"

namespace kelvara
{
struct HumanGoal
{
    DECLARE_SERIALIZE(HumanGoal)
    xform m_X;
    float m_WeightT = 0;
    float m_WeightR = 0;
};

struct HandPose
{
    DECLARE_SERIALIZE(HandPose)
    static constexpr int kDoFCount = 20;
    xform m_GrabX;
    float m_DoFArray[kDoFCount] = {};
    float m_Override = 0;
    float m_CloseOpen = 0;
    float m_InOut = 0;
    float m_Grab = 0;
};

struct HumanPose
{
    DECLARE_SERIALIZE(HumanPose)
    static constexpr int kGoalCount = 4;
    // Positions in this array carry meaning elsewhere: HumanPoseMask gives muscle m the bit 1 + m,
    // and HumanPoseMirror swaps fixed index ranges, so changing the count or order means changing
    // both.
    static constexpr int kDoFCount = 52;
    xform m_RootX;
    float4 m_LookAtPosition;
    float4 m_LookAtWeight;
    HumanGoal m_GoalArray[kGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kDoFCount] = {};
};

template <class TransferFunction>
void HumanGoal::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_X);
    TRANSFER(m_WeightT);
    TRANSFER(m_WeightR);
}

template <class TransferFunction>
void HandPose::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_GrabX);
    TransferStaticArray(transfer, m_DoFArray, "m_DoFArray");
    TRANSFER(m_Override);
    TRANSFER(m_CloseOpen);
    TRANSFER(m_InOut);
    TRANSFER(m_Grab);
}

template <class TransferFunction>
void HumanPose::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_RootX);
    TRANSFER(m_LookAtPosition);
    TRANSFER(m_LookAtWeight);
    // The name is a hand-written string here, so renaming the member does not rename it.
    TransferStaticArray(transfer, m_GoalArray, "m_GoalArray");
    TRANSFER(m_LeftHandPose);
    TRANSFER(m_RightHandPose);
    TransferStaticArray(transfer, m_DoFArray, "m_DoFArray");
}
}  // namespace kelvara
