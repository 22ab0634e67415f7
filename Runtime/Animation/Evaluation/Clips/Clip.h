#pragma once
// The curves of a muscle clip in their three encodings. Curves are numbered streamed first, then
// dense, then constant.
//
// A streamed clip's words are frames in ascending time: time (float), key count k, then k keys of
// curve index and the four cubic coefficients c0..c3; a key's value at t is
// ((c0 x + c1) x + c2) x + c3 with x = t - frame time. A dense clip holds m_FrameCount frames of
// m_CurveCount values each, frame-major.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Memory/OffsetPtr.h"
#include "Runtime/Animation/Evaluation/Values/ValueArray.h"

namespace kelvara
{
struct StreamedClip
{
    BlobArray<uint32_t> data;
    uint32_t curveCount = 0;
};

struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0;
    float m_BeginTime = 0;
    BlobArray<float> m_SampleArray;
};

struct ConstantClip
{
    BlobArray<float> data;
};

struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    // The values the clip's curves bind, stored with the clip.
    OffsetPtr<ValueArrayConstant> m_Binding;
};
}  // namespace kelvara
