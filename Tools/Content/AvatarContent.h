#pragma once
// Avatars built by the tool from a level's transforms, as scripts build them at run time: a
// humanoid from the bones each transform plays, or a generic rig with an optional root-motion
// transform. The transforms' local values are the reference pose.

#include <string>

#include <nlohmann/json.hpp>

class Avatar;
class ReferenceResolver;

// Fills the avatar from the "avatar" value at path; a fault, and any message of the builder,
// throws DescriptionError at its JSON path.
void BuildAvatarAsset(Avatar& avatar, const nlohmann::json& description, const std::string& path,
                      const ReferenceResolver& resolver);
