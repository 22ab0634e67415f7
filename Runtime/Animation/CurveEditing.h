#pragma once
// Editing of keyframed curves for scripts and for cutting clips: keys added with automatic
// tangents, moved, smoothed; a time window of every curve of a clip copied into another clip
// (optionally closed by a loop frame); rotation curves made continuous; one float curve written
// into one component of a Vector3 or quaternion curve. Every edit invalidates the curve's caches.
// The Vector3 and quaternion forms do per component what the float form does.

#include "Runtime/Core/Math/AnimationCurve.h"

class AnimationClip;

// Index of the new key (slopes smoothed with its neighbours), or -1 when a key of that time exists.
int AddKeySmoothed(AnimationCurve& curve, float time, float value);
// The key at index replaced by key; a time within 1e-5 of a neighbour keeps the old time. The
// new index, or -1 when a key of exactly that time exists (the old key then stays as it was).
int MoveKey(AnimationCurve& curve, int index, const AnimationCurve::Keyframe& key);

template <class T>
void SmoothTangents(AnimationCurveTpl<T>& curve, int index, float weight);
// As SmoothTangents, with the neighbours taken in loop order (key 0 follows the last but one).
template <class T>
void SmoothTangentsLooped(AnimationCurveTpl<T>& curve, int index, float weight);
// A key at time repeating key 0, for curves that loop.
template <class T>
void AddLoopFrame(AnimationCurveTpl<T>& curve, float time);
// The window [from, to] of source as the destination's keys, starting at time 0; false (the
// destination untouched) with fewer than 2 keys or a window shorter than 0.001 s.
template <class T>
bool ExtractCurveRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float from, float to);
// The Hermite key of the segment k0 .. k1 at time, with in and out slope equal.
template <class T>
KeyframeTpl<T> InterpolateKey(const KeyframeTpl<T>& k0, const KeyframeTpl<T>& k1, float time);
// The key nearest to time, the earlier one on a tie; the last key when all are earlier.
template <class T>
int FindClosestKeyIndex(const AnimationCurveTpl<T>& curve, float time);

// The window [min(a, b), max(a, b)] of every keyframed curve of source appended to destination's
// lists; a loop frame one sample after the window's end when asked.
void CopyClipRange(AnimationClip& source, AnimationClip& destination, float a, float b, bool addLoopFrame);

// Flips every quaternion lying in the other hemisphere from its predecessor (key 0's predecessor
// being the last key), then smooths all tangents.
void EnsureContinuity(AnimationCurveQuat& curve);

// Component 0..2 (x, y, z) of destination set from source, keys added where source has them.
void SetVector3CurveComponent(const AnimationCurve& source, int component, AnimationCurveVec3& destination);
// Component 0..3 (x, y, z, w).
void SetQuaternionCurveComponent(const AnimationCurve& source, int component, AnimationCurveQuat& destination);
