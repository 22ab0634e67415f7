#pragma once
// Animation clips given as a plain description: curves by transform path, component class and
// property, keys with optional slopes (or linear tangents from neighbouring keys), and events.
// Generic clips compile into their muscle clip at once; humanoid ones once their avatar is built.

#include <string>

#include <nlohmann/json.hpp>

class AnimationClip;
class ReferenceResolver;

// Fills the clip from the "clip" value at path; a fault throws DescriptionError at its JSON path.
void BuildClip(AnimationClip& clip, const nlohmann::json& description, const std::string& path,
               const ReferenceResolver& resolver);
// Compiles a humanoid clip's muscle clip against its avatar, which must be built; other clips are
// left as they are.
void BuildHumanoidClip(AnimationClip& clip, const nlohmann::json& description, const std::string& path,
                       const ReferenceResolver& resolver);
