#pragma once
// Builds an avatar from a game object's transform hierarchy: a humanoid from a description of which
// transform plays which human bone, or a generic rig with an optional root-motion transform. The
// description is checked against the hierarchy first; a failed check leaves the avatar untouched
// and says why in the message, which names come into only as arguments. Main thread only.

#include <string>
#include <vector>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

class Avatar;
class Transform;
namespace Orvun
{
class GameObject;
}

struct HumanBone
{
    // The transform's name and one of the 54 human bone names.
    std::string boneName;
    std::string humanName;
    // Degrees; the limit replaces the set-up's only when modified.
    Vector3f limitMin = Vector3f(0, 0, 0);
    Vector3f limitMax = Vector3f(0, 0, 0);
    Vector3f limitCenter = Vector3f(0, 0, 0);
    float axisLength = 0;
    bool modified = false;
};

struct SkeletonBone
{
    std::string name;
    Vector3f position = Vector3f(0, 0, 0);
    Quaternionf rotation = Quaternionf(0, 0, 0, 1);
    Vector3f scale = Vector3f(1, 1, 1);
    bool transformModified = false;
};

struct HumanDescription
{
    std::vector<HumanBone> human;
    std::vector<SkeletonBone> skeleton;
    float armTwist = 0.5f;
    float foreArmTwist = 0.5f;
    float upperLegTwist = 0.5f;
    float legTwist = 0.5f;
    float armStretch = 0.05f;
    float legStretch = 0.05f;
    float feetSpacing = 0;
    // Generic avatars only; empty for none.
    std::string rootMotionBoneName;
};

// One transform of the list an avatar skeleton is made from.
struct NamedTransform
{
    std::string name;
    std::string path;
    Transform* transform = nullptr;
};

class AvatarBuilder
{
public:
    enum Mode
    {
        kGeneric = 2,
        kHuman = 3,
    };
    enum Flags
    {
        // The avatar pose starts from the transforms' current local values.
        kUseCurrentPose = 1,
        // Only transforms named among the skeleton bones join the list.
        kFilterBySkeletonNames = 256,
    };

    // Empty message on success; otherwise "AvatarBuilder '<game object>': <reason>".
    static void BuildAvatar(std::string& message, Avatar& avatar, Orvun::GameObject& gameObject,
                            const HumanDescription& description, int mode, int flags);

    // Depth first, the transform before its children; paths are relative to the root (its own is
    // empty), as an animator on it binds them wherever the root hangs. A filtered-out transform's
    // children are still visited, their paths keeping its name.
    static void CollectTransforms(std::vector<NamedTransform>& list, Transform& root,
                                  const std::vector<std::string>* filter);
    // The reason the description does not fit the hierarchy, or empty with the list filled.
    static std::string GenerateTransformList(std::vector<NamedTransform>& list, Transform& root,
                                             const HumanDescription& description, int mode, int flags);
    static std::string CheckHumanDescription(const HumanDescription& description);
    static std::string CheckHumanHierarchy(const std::vector<NamedTransform>& list, const HumanDescription& description);
};
