/*
 * Turns a JSON description of an avatar into a HumanDescription and has AvatarBuilder fill the
 * avatar from it and a game object's transforms. A description is either humanoid, with a list of
 * bones and optional settings, or generic, with a root motion bone. The path passed down grows
 * with each key and index, so an error names the exact value at fault. The code after a FailAt
 * relies on it not returning.
 */
#include "Tools/Content/AvatarContent.h"

#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/AvatarBuilder.h"
#include "Runtime/Objects/GameObject.h"
#include "Tools/Content/DescriptionError.h"
#include "Tools/Content/DescriptionValues.h"
#include "Tools/Content/FieldOverlay.h"

using nlohmann::json;

namespace
{
// Reads exactly three numbers. A bad second angle of a lower limit is reported at a path ending in
// ".min[1]".
Vector3f Degrees(const json& value, const std::string& path)
{
    if (!value.is_array() || value.size() != 3)
        FailAt(path, "must be 3 angles in degrees, x, y, z");
    return Vector3f(Number(value[0], path + "[0]"), Number(value[1], path + "[1]"), Number(value[2], path + "[2]"));
}

// Reads one pairing of a transform with a human bone. Both names must be non-empty; the limits are
// optional but come as a pair.
HumanBone ReadHumanBone(const json& entry, const std::string& path)
{
    CheckKeys(entry, path, {"bone", "human", "min", "max"}, "a human bone");
    HumanBone bone;
    bone.boneName = Text(entry, "bone", path);
    bone.humanName = Text(entry, "human", path);
    if (bone.boneName.empty() || bone.humanName.empty())
        FailAt(path, "needs the transform's name \"bone\" and the human bone's name \"human\"");
    const json* min = FindKey(entry, "min");
    const json* max = FindKey(entry, "max");
    // The negations turn the pointers into yes or no, so this holds when exactly one of the two
    // limits is given.
    if (!min != !max)
        FailAt(path, "a limit gives both \"min\" and \"max\"");
    if (min)
    {
        bone.limitMin = Degrees(*min, path + ".min");
        bone.limitMax = Degrees(*max, path + ".max");
        // Set only when limits were given; otherwise the bone keeps the values it was constructed
        // with.
        bone.modified = true;
    }
    return bone;
}

void ReadSettings(const json& settings, const std::string& path, HumanDescription& description)
{
    CheckKeys(settings, path,
              {"armTwist", "foreArmTwist", "upperLegTwist", "legTwist", "armStretch", "legStretch", "feetSpacing"},
              "the settings");
    // Pairs each key with the field it fills. The names must match the list given to CheckKeys
    // above: a key added only there would never reach a field.
    const std::pair<const char*, float*> fields[] = {
        {"armTwist", &description.armTwist},     {"foreArmTwist", &description.foreArmTwist},
        {"upperLegTwist", &description.upperLegTwist}, {"legTwist", &description.legTwist},
        {"armStretch", &description.armStretch}, {"legStretch", &description.legStretch},
        {"feetSpacing", &description.feetSpacing}};
    // A key that is left out leaves its field at the description's own default.
    for (const auto& [name, field] : fields)
        if (const json* value = FindKey(settings, name))
            *field = Number(*value, path + "." + name);
}
}  // namespace

// Checks the description's shape and fills the build input before the builder runs, so a malformed
// description fails before the avatar is built.
void BuildAvatarAsset(Avatar& avatar, const json& description, const std::string& path,
                      const ReferenceResolver& resolver)
{
    CheckKeys(description, path, {"root", "human", "settings", "generic"}, "an avatar");
    const json* root = FindKey(description, "root");
    if (!root)
        FailAt(path, "needs the \"root\" game object whose transforms the avatar is built from");
    Orvun::GameObject* gameObject =
        PPtr<Orvun::GameObject>(resolver.Resolve(*root, "PPtr<GameObject>", path + ".root")).Get();
    // Covers a reference that resolves to nothing as well as one that does not lead to a game
    // object.
    if (!gameObject)
        FailAt(path + ".root", "must name a game object");
    const json* human = FindKey(description, "human");
    const json* generic = FindKey(description, "generic");
    // Holds when both keys are given or neither is, so past this point exactly one of the pointers
    // is set and the else branch may use generic unchecked.
    if (!human == !generic)
        FailAt(path, "is either a humanoid (\"human\") or a generic rig (\"generic\")");
    HumanDescription built;
    if (human)
    {
        if (!human->is_array())
            FailAt(path + ".human", "must be a list of human bones");
        // The index goes into the path, so a mistake in the third bone is reported under
        // ".human[2]".
        for (size_t i = 0; i < human->size(); ++i)
            built.human.push_back(ReadHumanBone((*human)[i], path + ".human[" + std::to_string(i) + "]"));
        if (const json* settings = FindKey(description, "settings"))
            ReadSettings(*settings, path + ".settings", built);
    }
    else
    {
        // Settings on a generic rig are refused rather than silently ignored.
        if (FindKey(description, "settings"))
            FailAt(path + ".settings", "belongs to a humanoid");
        CheckKeys(*generic, path + ".generic", {"rootMotion"}, "a generic rig");
        built.rootMotionBoneName = Text(*generic, "rootMotion", path + ".generic");
    }
    std::string message;
    AvatarBuilder::BuildAvatar(message, avatar, *gameObject, built, human ? AvatarBuilder::kHuman : AvatarBuilder::kGeneric,
                               AvatarBuilder::kUseCurrentPose);
    // The builder reports failure through its message, and an empty one means success. The text is
    // passed on at the path of the whole avatar, since it is not tied to a single key.
    if (!message.empty())
        FailAt(path, message);
}
