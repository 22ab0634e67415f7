/*
 * Checks the mapping between shader property names and integer indices, in both directions. Names
 * go in through ID, which builds a FastPropertyName, and come back through GetName or FindByHash.
 * The registry is shared by the whole process, so the tests compare indices relative to one taken
 * first instead of using fixed numbers; the death test, which needs an untouched registry, runs in
 * a process of its own. The type tree test covers the stored form.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Graphics/ShaderPropertyNames.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"

namespace
{
// Constructing the FastPropertyName is what interns the name, so calling this with a new name
// changes the registry.
int ID(const char* name)
{
    return FastPropertyName(name).index;
}

TEST(FastPropertyNameTest, UserNamesAreNumberedInOrderOfFirstUseAndCaseMatters)
{
    const int first = ID("_MainTex");
    EXPECT_EQ(first, ID("_MainTex"));
    // Consecutive numbers hold only if neither this name nor "_maintex" was interned earlier in
    // the process.
    EXPECT_EQ(first + 1, ID("_BumpMap"));
    EXPECT_EQ(first + 2, ID("_maintex")) << "letter case makes another property";
    EXPECT_STREQ("_maintex", FastPropertyName::GetName(first + 2));
    EXPECT_STREQ("_MainTex", FastPropertyName::GetName(first));
}

TEST(FastPropertyNameTest, BuiltinNamesGetTheirTaggedIndicesAndGiveBackTheirPrimaryNames)
{
    const struct
    {
        const char* name;
        // Unsigned because the tag sits in the top two bits: 0x4000004C is tag 01 with number 76,
        // while tags 10 and 11 turn negative once cast to int.
        uint32_t id;
        // Differs from name for aliases: "glstate_light2_position" comes back as
        // "orvun_LightPosition2", so a built-in name need not survive the round trip.
        const char* primary;
    } cases[] = {
        {"orvun_World2Shadow0", 0x80000005u, "_World2Shadow"},
        {"white", 0xC0000000u, "white"},
        {"orvun_FogColor", 0x4000004Cu, "orvun_FogColor"},
        {"glstate_light2_position", 0x4000000Au, "orvun_LightPosition2"},
    };
    const int before = ID("a name interned before");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(int(c.id), ID(c.name));
        EXPECT_STREQ(c.primary, FastPropertyName::GetName(int(c.id)));
    }
    EXPECT_EQ(before + 1, ID("a name interned after")) << "built-in names take no user ID";
}

TEST(FastPropertyNameTest, IDsThatNameNothingGiveNoninit)
{
    const int issued = ID("the last issued name");
    // Covers a negative index, a user index far past the last one issued, and numbers without a
    // name under each of the three built-in tags.
    for (int id : {-1, issued + 1000, int(0x40000000u | 118), int(0x80000000u | 15), int(0xC0000000u | 14),
                   int(0xBFFFFFFFu)})
    {
        SCOPED_TRACE(id);
        EXPECT_STREQ("<noninit>", FastPropertyName::GetName(id));
    }
}

TEST(FastPropertyNameTest, NameHashIsTheLow28BitsOfTheCrcAndFindsTheLastNameInNameOrder)
{
    EXPECT_EQ(0u, FastPropertyName::NameHash(""));
    EXPECT_EQ(0x0D6A83C9u, FastPropertyName::NameHash("_MainTex"));

    // Earlier tests may have interned "_MainTex", so the registry has to go before the lookup can
    // miss.
    FastPropertyName::Cleanup();
    EXPECT_EQ(-1, FastPropertyName::FindByHash(FastPropertyName::NameHash("_MainTex"))) << "no registry yet";
    const int mainTex = ID("_MainTex");
    EXPECT_EQ(mainTex, FastPropertyName::FindByHash(0x0D6A83C9u));
    EXPECT_EQ(-1, FastPropertyName::FindByHash(0x0D6A83C8u));
}

TEST(FastPropertyNameTest, CleanupKeepsNumberingUserNamesOnward)
{
    const int before = ID("_Color");
    FastPropertyName::Cleanup();
    EXPECT_STREQ("<noninit>", FastPropertyName::GetName(before));
    // A larger index after Cleanup means that a stale one held by a caller cannot come to name a
    // different property.
    EXPECT_LT(before, ID("_Color"));
    EXPECT_EQ(int(0xC0000000u), ID("white")) << "the built-in tables come back with the registry";
}

TEST(FastPropertyNameTest, TheDeviceSlotAnswersMinusOneForTheEmptyNameWhichInitStillInterns)
{
    SetShaderPropertyNameToIDFunction(&ShaderPropertyNameToIDForDevice);
    EXPECT_EQ(-1, ShaderPropertyNameToID(""));
    EXPECT_EQ(ID("_Glossiness"), ShaderPropertyNameToID("_Glossiness"));
    EXPECT_NE(-1, ID(""));
    EXPECT_STREQ("", FastPropertyName::GetName(ID("")));
    // The slot is global and would otherwise keep the device function for later tests.
    SetShaderPropertyNameToIDFunction(nullptr);
}

TEST(FastPropertyNameTest, TwoThreadsInterningOverlappingNamesAgree)
{
    constexpr int kNames = 2000;
    std::vector<std::string> names;
    for (int i = 0; i < kNames; ++i)
        names.push_back("_Threaded" + std::to_string(i));
    // Each thread fills its own vector and just reads names, which leaves the registry as the one
    // thing they both change.
    std::vector<int> forward(kNames), backward(kNames);
    std::thread loading([&] {
        for (int i = 0; i < kNames; ++i)
            forward[i] = ID(names[i].c_str());
    });
    std::thread scripts([&] {
        // Running backward makes the threads meet midway, so either one may be first to intern a
        // given name.
        for (int i = kNames - 1; i >= 0; --i)
            backward[i] = ID(names[i].c_str());
    });
    loading.join();
    scripts.join();
    EXPECT_EQ(forward, backward);
    for (int i = 0; i < kNames; ++i)
        EXPECT_STREQ(names[i].c_str(), FastPropertyName::GetName(forward[i]));
}
}  // namespace

namespace
{
struct NamedProperty
{
    FastPropertyName property;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(property, "m_Property");
    }
};

TEST(FastPropertyNameTest, FilesStoreTheNameAsAString)
{
    NamedProperty holder;
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &holder, sizeof(holder));
    transfer.BeginNode("Base", "NamedProperty", &holder, kNoMetaFlags);
    holder.Transfer(transfer);
    transfer.EndNode();
    const TypeTree* node = FindTypeTreeNodeByPath(tree, "m_Property");
    ASSERT_NE(nullptr, node);
    EXPECT_EQ("FastPropertyName", node->m_Type);
    const TypeTree* name = FindTypeTreeNodeByPath(tree, "m_Property.name");
    ASSERT_NE(nullptr, name);
    EXPECT_EQ("string", name->m_Type);
}

TEST(FastPropertyNameDeathTest, TheFirstUserNameOfAProcessGetsZero)
{
    // The threadsafe style runs the statement in a newly started copy of this program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process reports through its exit code, since its memory is not visible to the
    // parent.
    EXPECT_EXIT(
        {
            const bool numbered = ID("_MainTex") == 0 && ID("_MainTex") == 0 && ID("_Next") == 1;
            std::exit(numbered ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
}  // namespace
