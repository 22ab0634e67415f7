#pragma once
// A T-pose figure of game objects named as the human bones (the fingers optional), the description
// that maps every bone onto its namesake, and avatars to build into.

#include <map>
#include <string>

#include "AnimationFixture.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/AvatarBuilder.h"

// Uses an avatar and counts the "OnDidModifyAvatar" it hears.
class AvatarUserProbe : public NamedObject
{
public:
    static constexpr int kClassID = 230;  // free in the engine's table
    static const char* GetTypeString() { return "AvatarUserProbe"; }

    explicit AvatarUserProbe(MemoryLabel label) : NamedObject(label), m_Users(this) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void RegisterHandlers();

    UserList m_Users;
    int m_Heard = 0;
};

class AvatarBuilderTest : public AnimationTest
{
protected:
    void RegisterExtraClasses() override;
    // "Figure" with the Hips as its child, every bone at its global T-pose place without rotation.
    Orvun::GameObject* Figure(bool fingers = false);
    // Every bone of the figure, by its own name; fingers only when asked.
    static HumanDescription Describe(bool fingers = false);
    static Avatar* NewAvatar(const char* name = "Built");
    // Built as the human binding builds (filter on), message expected empty.
    Avatar* BuildHuman(Orvun::GameObject& figure, const HumanDescription& description, int flags = 0);
    static kelvara::float4 BonePosition(int bone);

    std::map<std::string, Orvun::GameObject*> m_Bones;
};
