/*
 * Checks the registry that gives shader keywords their indices and the 64-bit sets that hold them.
 * Registry and global set are shared by the process, so the fixture cleans up around each test;
 * the indices expected below hold only in a fresh registry.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"

namespace
{
class ShaderKeywordTest : public testing::Test
{
protected:
    void SetUp() override { CleanupShaderKeywords(); }
    void TearDown() override
    {
        CleanupShaderKeywords();
        GetGlobalShaderKeywordSet().Reset();
    }
};

TEST_F(ShaderKeywordTest, BuiltinNamesHaveFixedIndicesInAFreshRegistry)
{
    // Asked for first, yet it gets 11: built-in indices do not depend on the order of requests.
    // They take 0 to 18, so the first new name gets 19.
    EXPECT_EQ(11, CreateShaderKeyword("SHADOWS_NATIVE"));
    EXPECT_EQ(0, CreateShaderKeyword("SPOT"));
    EXPECT_EQ(18, CreateShaderKeyword("HDR_LIGHT_PREPASS_ON"));
    EXPECT_EQ(19, CreateShaderKeyword("MY_KEYWORD"));
    EXPECT_EQ(19, CreateShaderKeyword("MY_KEYWORD"));
}

TEST_F(ShaderKeywordTest, NamesPastTheSixtyFourthGetNoKeywordAndChangeNoSet)
{
    // Fills the 45 indices left after the built-in names, 19 to 63.
    for (int i = 19; i < 64; ++i)
        EXPECT_EQ(i, CreateShaderKeyword(("K" + std::to_string(i)).c_str()));
    const ShaderKeyword overflow = CreateShaderKeyword("ONE_TOO_MANY");
    EXPECT_EQ(kNoShaderKeyword, overflow);
    EXPECT_EQ(kNoShaderKeyword, CreateShaderKeyword("ONE_TOO_MANY")) << "not added";
    EXPECT_EQ(63, CreateShaderKeyword("K63"));

    ShaderKeywordSet& global = GetGlobalShaderKeywordSet();
    const ShaderKeywordSet before = global;
    // Enabling the missing keyword must leave every bit alone, hence the comparison with a copy.
    global.Enable(overflow);
    EXPECT_EQ(before, global);
    EXPECT_FALSE(global.IsEnabled(overflow));
}

// After a clean-up the next registry hands its indices out anew: a kept index would name another
// keyword, and the global set's bits would turn on whatever took them.
TEST_F(ShaderKeywordTest, AKeptKeywordAndTheGlobalSetFollowARegistryThatStartedAgain)
{
    CachedShaderKeyword kept("KEPT");
    EXPECT_EQ(19, kept.Get());
    EXPECT_EQ(19, kept.Get()) << "kept while the registry lives";
    GetGlobalShaderKeywordSet().Enable(kept.Get());

    CleanupShaderKeywords();
    EXPECT_EQ(0u, GetGlobalShaderKeywordSet().GetMask()) << "no bit outlives the registry";
    // Takes 19, the index "KEPT" had, so a stale cached value would now name this keyword.
    EXPECT_EQ(19, CreateShaderKeyword("FIRST_IN_THE_NEW_REGISTRY"));
    EXPECT_EQ(20, kept.Get());
    EXPECT_EQ(20, CreateShaderKeyword("KEPT")) << "the same index the registry gives the name";
}

TEST_F(ShaderKeywordTest, KeywordsAboveThirtyOneLiveInTheSecondWord)
{
    ShaderKeywordSet set;
    set.Enable(40);
    EXPECT_EQ(0u, set.GetWord(0));
    // Keyword 40 is bit 40 - 32 = 8 of the second word.
    EXPECT_EQ(1u << 8, set.GetWord(1));
    EXPECT_TRUE(set.IsEnabled(40));
    set.Enable(3);
    set.Disable(40);
    EXPECT_EQ(1u << 3, set.GetWord(0));
    EXPECT_EQ(0u, set.GetWord(1));
}
}  // namespace
