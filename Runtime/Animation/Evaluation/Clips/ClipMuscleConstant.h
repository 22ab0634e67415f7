#pragma once
// The compiled form of a clip that the animator plays: a blob in the clip's chained allocator whose
// records link with offset pointers. The stored form spells every array out (fixed arrays with
// their full capacity) and stores the targets of links in their place.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Clips/Clip.h"
#include "Runtime/Animation/Evaluation/Human/HumanPose.h"
#include "Runtime/Animation/Evaluation/Memory/Allocator.h"

namespace kelvara
{
struct ValueDelta
{
    DECLARE_SERIALIZE(ValueDelta)
    float m_Start = 0;
    float m_Stop = 0;
};

struct alignas(16) ClipMuscleConstant
{
    static constexpr int kIndexCount = 134;

    ClipMuscleConstant();
    // Reads allocate the blob's records from the allocator; a refused allocation leaves its part
    // empty.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer, memory::Allocator& allocator);
    static const char* GetTypeString() { return "ClipMuscleConstant"; }

    HumanPose m_DeltaPose;
    xform m_StartX;
    xform m_LeftFootStartX;
    xform m_RightFootStartX;
    xform m_MotionStartX;
    xform m_MotionStopX;
    float4 m_AverageSpeed;
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0;
    float m_StopTime = 1;
    float m_OrientationOffsetY = 0;
    float m_Level = 0;
    float m_CycleOffset = 0;
    float m_AverageAngularSpeed = 0;
    int32_t m_IndexArray[kIndexCount];
    BlobArray<ValueDelta> m_ValueArrayDelta;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;
};

// A default constant in the allocator's memory, or null when it refuses.
ClipMuscleConstant* CreateClipMuscleConstant(memory::Allocator& allocator);

template <class TransferFunction>
void ValueDelta::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Start);
    TRANSFER(m_Stop);
}
}  // namespace kelvara
