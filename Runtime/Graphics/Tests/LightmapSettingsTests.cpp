/*
 * Checks the lightmap settings manager: the slot limit, the flat list of texture IDs derived from
 * the slots, the dual-lightmap flag, and the fields it stores. Each test installs its own settings
 * into the manager slot through the shared texture fixture. The ID list is a derived copy, so it
 * follows the textures only when it is rebuilt.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Tests/TextureFixture.h"

namespace
{
TEST_F(TextureTest, LightmapsStopAtTheLimitAndTheirIDsFollowTheTextures)
{
    LightmapSettings& settings = Install<LightmapSettings>(kLightmapSettingsSlot);
    EXPECT_EQ(&settings, GetLightmapSettings());
    Texture2D* lightmap = MakeTexture(4, 4, kTexFormatRGBA32);
    LightmapData slot;
    slot.m_Lightmap = lightmap;
    settings.SetLightmaps(std::vector<LightmapData>(250, slot));
    // Each slot takes three entries, 250 x 3 = 750. The last slot starts at 3 x 249 = 747 with its
    // `m_Lightmap`; the entry after it is 0 because only that texture was set.
    ASSERT_EQ(750u, settings.GetLightmapTextureIDs().size());
    EXPECT_EQ(int(lightmap->GetTextureID()), settings.GetLightmapTextureIDs()[747]);
    EXPECT_EQ(0, settings.GetLightmapTextureIDs()[748]);

    LogCapture log;
    // 250 + 10 would pass 254, so the first 4 are taken and the rest dropped with a message.
    settings.AppendLightmaps(std::vector<LightmapData>(10, slot));
    EXPECT_EQ(254, settings.GetLightmapSlotCount());
    EXPECT_EQ((std::vector<std::string>{"Can't append 10 lightmaps, since that would exceed the 254 lightmaps "
                                        "limit. Appending only 4 lightmaps. Objects that use lightmaps past that "
                                        "limit won't get proper lightmaps."}),
              log.Messages());
    // At the limit there is no room left, and the count must stay put.
    settings.AppendLightmaps(std::vector<LightmapData>(1, slot));
    EXPECT_EQ(254, settings.GetLightmapSlotCount());

    // Once the texture is gone, the next rebuild leaves 0 in its entries.
    DestroyObjectLocked(lightmap);
    // Loading is what triggers that rebuild here.
    settings.OnLoaded(kLoadModeDefault);
    EXPECT_EQ(0, settings.GetLightmapTextureIDs()[0]);
}

TEST_F(TextureTest, DualLightmapsInForwardOnlyInDualMode)
{
    LightmapSettings& settings = Install<LightmapSettings>(kLightmapSettingsSlot);
    settings.SetUseDualLightmapsInForward(true);
    EXPECT_TRUE(settings.GetUseDualLightmapsInForward());
    for (int mode : {0, 2})
    {
        // The flag was set to true above, so false here comes from the mode: the getter combines
        // both.
        settings.SetLightmapsMode(mode);
        EXPECT_FALSE(settings.GetUseDualLightmapsInForward()) << mode;
    }
    // Only a light-probe asset is kept as the probes; null clears them.
    settings.SetLightProbes(MakeTexture(1, 1, kTexFormatRGBA32));
    EXPECT_EQ(nullptr, settings.GetLightProbes());
    settings.SetLightProbes(nullptr);
    EXPECT_EQ(nullptr, settings.GetLightProbes());
}

TEST_F(TextureTest, LightmapSettingsStoreTheirSlotsAndProbeGroupsNothing)
{
    LightmapSettings& settings = Install<LightmapSettings>(kLightmapSettingsSlot);
    const std::vector<std::string> tree = DescribeTypeTree(BuildTypeTreeOf(settings));
    // Leading spaces show nesting depth, and -1 marks the vector's variable size. A `LightmapData`
    // is 16 bytes, two references of 8.
    const std::vector<std::string> expected = {
        "  m_LightProbes: PPtr<LightProbes> size=8",
        "  m_Lightmaps: vector size=-1",
        "      data: LightmapData size=16",
        "        m_Lightmap: PPtr<Texture2D> size=8",
        "        m_IndirectLightmap: PPtr<Texture2D> size=8",
        "  m_LightmapsMode: int size=4",
        "  m_BakedColorSpace: int size=4",
    };
    // Lines are searched for one by one, so order and additional fields are not checked, but name,
    // type, size and depth must match exactly.
    for (const std::string& line : expected)
        EXPECT_NE(tree.end(), std::find(tree.begin(), tree.end(), line)) << line;

    // A group is enabled as soon as it is created, with no further setup.
    LightProbeGroup* group = Create<LightProbeGroup>();
    EXPECT_TRUE(group->GetEnabled());
    EXPECT_EQ(220, group->GetClassID());
}
}  // namespace
