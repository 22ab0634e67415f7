#pragma once
// Sampling a clip's curves at a time. The streamed encoding is read forward through a per-animator
// ClipMemory that caches each curve's current key, so that sampling forward costs only the frames
// passed since the last sample; sampling backwards restarts from the first frame. Nothing here
// allocates except the create functions.

#include <cstdint>
#include <string>

#include "Runtime/Animation/Evaluation/Clips/Clip.h"
#include "Runtime/Animation/Evaluation/Memory/Allocator.h"

namespace kelvara
{
struct ClipMuscleConstant;

// A streamed curve's current key: its frame's time and the cubic's coefficients.
struct StreamedClipKey
{
    float m_Time;
    float m_Coefficient[4];
};

struct ClipMemory
{
    StreamedClipKey* m_KeyCache;
    uint32_t m_CacheCount;
    float m_LastSampleTime;
    // Byte offset of the first frame not yet read.
    uint32_t m_ReadPosition;
    uint32_t m_ConstantCurveCount;
};

struct ClipInput
{
    float m_Time;
};

struct ClipOutput
{
    float* m_Values;
};

ClipMemory* CreateClipMemory(const Clip& clip, int32_t totalCurveCount, memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* clipMemory, memory::Allocator& allocator);
// The key cache of s entries (none for 0); false when the allocator refuses.
bool InitStreamedClipMemory(const StreamedClip& clip, ClipMemory& clipMemory, memory::Allocator& allocator);
void ReleaseStreamedClipMemory(ClipMemory& clipMemory, memory::Allocator& allocator);
ClipOutput* CreateClipOutput(uint32_t curveCount, memory::Allocator& allocator);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator);

// Every curve in curve order: streamed, dense, then the memory's constant curves.
void SampleClip(const Clip& clip, const ClipInput& input, ClipMemory& clipMemory, ClipOutput& output);
float SampleClipCurve(const Clip& clip, const ClipInput& input, ClipMemory& clipMemory, uint32_t index);

void SeekStreamedClip(const StreamedClip& clip, ClipMemory& clipMemory, float time);
void SampleStreamedClip(const StreamedClip& clip, ClipMemory& clipMemory, float time, float* destination);
float SampleStreamedClipCurve(const StreamedClip& clip, ClipMemory& clipMemory, uint32_t index, float time);

// The two frames around the time and the fraction between them, which keeps the sign of the
// frame position: just before the first frame it is negative and values are extrapolated.
void FindDenseClipFrames(const DenseClip& clip, float time, int32_t& first, int32_t& second, float& fraction);
void SampleDenseClip(const DenseClip& clip, float time, float* destination);
float SampleDenseClipCurve(const DenseClip& clip, uint32_t index, float time);

void SampleConstantClip(const ConstantClip& clip, uint32_t count, float* destination);
float SampleConstantClipCurve(const ConstantClip& clip, uint32_t index);

// Empty when the constant's curves are safe to sample; otherwise what is wrong with them. The
// curve count is one per value delta: streamed, dense, then constant curves.
std::string CheckClipMuscleConstant(const ClipMuscleConstant& constant);
}  // namespace kelvara
