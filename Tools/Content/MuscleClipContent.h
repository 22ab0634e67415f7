#pragma once
// The muscle clip an animator plays, compiled from a clip's keyframed curves: each curve group
// (a transform's position, rotation or scale, or one property) bound by its path's and property's
// CRC-32, its Hermite segments as streamed cubic keys, or its value as constant curves when every
// key holds the same value; the clip's loop and root settings from its description.

#include <string>

#include <nlohmann/json.hpp>

class AnimationClip;

// settings may be null; a fault throws DescriptionError at its JSON path.
void CompileGenericMuscleClip(AnimationClip& clip, const nlohmann::json* settings, const std::string& path);
