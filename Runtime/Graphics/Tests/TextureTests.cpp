/*
 * Checks Texture's settings, global limits and links to other objects through what a recording
 * device and a recording environment receive. A typical test makes a texture through the fixture,
 * clears the device's records, acts, and then counts parameter calls, uploads or deletions. The
 * anisotropy mode, the limits, the master texture limit and the procedural reload slot are static
 * on Texture, so a change to one can touch several textures at once. Records add up until they are
 * cleared, so where the clearing stands decides what a count covers.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/TextureEnvironmentLink.h"
#include "Runtime/Graphics/TextureObjectMap.h"
#include "Runtime/Player/SettingsHooks.h"
#include "Tests/TextureFixture.h"

namespace
{
class RecordingEnvironment : public TextureEnvironmentLink
{
public:
    void SetTextureBackPointer(Texture* texture, int index) override
    {
        m_Texture = texture;
        m_Index = index;
    }
    void SetMipBias(float bias) override { m_MipBias = bias; }
    void SetUVScale(float x, float y) override
    {
        m_UVScaleX = x;
        m_UVScaleY = y;
    }

    Texture* m_Texture = nullptr;
    // -1 is no valid index, so a link made at index 0 can be told from no link.
    int m_Index = -1;
    float m_MipBias = 0.0f;
    float m_UVScaleX = 0.0f;
    float m_UVScaleY = 0.0f;
};

TEST_F(TextureTest, EqualSettingsNeverReachTheDevice)
{
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32);
    // Drops whatever making the texture recorded, so the empty check below covers the setters
    // alone.
    m_Device->ClearTextureRecords();
    // These six values are the ones a new texture already holds; a changed default would show up
    // here as an extra device call.
    texture->SetFilterMode(1);
    texture->SetWrapMode(0);
    texture->SetAnisoLevel(1);
    texture->SetMipMapBias(0.0f);
    texture->SetLightmapFormat(0);
    texture->SetStoredColorSpace(0);
    EXPECT_TRUE(m_Device->GetTextureParams().empty());
    texture->SetFilterMode(2);
    ASSERT_EQ(1u, m_Device->GetTextureParams().size());
    EXPECT_EQ(2, m_Device->GetTextureParams()[0].filter);
    EXPECT_EQ(texture->GetTextureID(), m_Device->GetTextureParams()[0].texture);
}

TEST_F(TextureTest, AnisotropyUnderEachMode)
{
    struct Case
    {
        const char* name;
        int mode;
        int aniso;
        int filter;
        int expected;
    };
    // Mode 1 takes the texture's own level, capped at 16 (20 gives 16). Mode 2 raises it to at
    // least 9 (4 gives 9) under the same cap, and mode 0 gives 1. A level of 0 or point filtering
    // gives 1 even when forced.
    const Case cases[] = {
        {"per texture", 1, 4, 1, 4},     {"per texture, above 16", 1, 20, 1, 16}, {"forced, below", 2, 4, 1, 9},
        {"forced, above", 2, 20, 2, 16}, {"disabled", 0, 8, 1, 1},                 {"aniso 0, forced", 2, 0, 1, 1},
        {"point filter, forced", 2, 8, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32);
        // Written through the reference, past the setters, so the mode call below has to send the
        // values. Neighbouring cases repeat a mode, so it must do so even when the mode stays the
        // same.
        texture->GetSettings().m_Aniso = c.aniso;
        texture->GetSettings().m_FilterMode = c.filter;
        Texture::SetAnisoFilteringMode(c.mode, true);
        const RecordingGfxDevice::TextureParams* params = LastParams(texture->GetTextureID());
        ASSERT_NE(nullptr, params);
        EXPECT_EQ(c.expected, params->anisoLevel);
        DestroyObjectLocked(texture);
    }
}

TEST_F(TextureTest, GlobalLimitsReapplyOnlyWhenTheyChange)
{
    Texture2D* first = MakeTexture(4, 4, kTexFormatRGBA32);
    Texture2D* second = MakeTexture(4, 4, kTexFormatRGBA32);
    first->GetSettings().m_Aniso = 16;
    m_Device->ClearTextureRecords();
    // This pair changes nothing in force, so no texture is sent again.
    Texture::SetGlobalAnisoLimits(-1, -1);
    EXPECT_TRUE(m_Device->GetTextureParams().empty());
    // The first texture asks for 16 and comes down to the new maximum of 8.
    Texture::SetGlobalAnisoLimits(2, 8);
    ASSERT_NE(nullptr, LastParams(first->GetTextureID()));
    ASSERT_NE(nullptr, LastParams(second->GetTextureID()));
    EXPECT_EQ(8, LastParams(first->GetTextureID())->anisoLevel);
    int minimum = 0;
    int maximum = 0;
    Texture::GetUserAnisoLimits(minimum, maximum);
    // The minimum reads back as 1, not the 2 just passed, while the maximum follows the 8.
    EXPECT_EQ(1, minimum);
    EXPECT_EQ(8, maximum);
}

TEST_F(TextureTest, UserLimitsOutOfRangeAreLoggedAndKept)
{
    LogCapture log;
    // Both values lie outside 1 to 16: each is logged, minimum first, and stored without clamping.
    Texture::SetUserAnisoLimits(0, 17);
    EXPECT_EQ((std::vector<std::string>{"gUserMinAniso < 1", "gUserMaxAniso > 16"}), log.Messages());
    int minimum = 1;
    int maximum = 1;
    Texture::GetUserAnisoLimits(minimum, maximum);
    EXPECT_EQ(0, minimum);
    EXPECT_EQ(17, maximum);
}

TEST_F(TextureTest, MasterTextureLimitTwiceReuploadsOnce)
{
    // Mip levels are needed here, since a limit of 1 skips the 16 x 16 level and starts at 8 x 8.
    Texture2D* texture = MakeTexture(16, 16, kTexFormatRGBA32, Texture2D::kMipMapFlag);
    texture->Apply(false, false);
    m_Device->ClearTextureRecords();
    Texture::SetMasterTextureLimit(1, true);
    Texture::SetMasterTextureLimit(1, true);
    ASSERT_EQ(1u, m_Device->GetTextureUploads().size());
    EXPECT_EQ(1, m_Device->GetTextureUploads()[0].skipMipLevels);
    EXPECT_EQ(1u, m_Device->GetDeletedTextures().size());
    EXPECT_EQ(1, Texture::GetMasterTextureLimit());
}

TEST_F(TextureTest, ReloadAllReachesEveryTextureAndTheProceduralSlot)
{
    // The lambda captures nothing, so its results go through statics. Starting at -1 tells "not
    // called" from false.
    static int s_Unload = -1;
    static int s_Upload = -1;
    Texture::SetProceduralReload([](bool unload, bool upload) {
        s_Unload = unload;
        s_Upload = upload;
    });
    MakeTexture(4, 4, kTexFormatRGBA32)->Apply(false, false);
    MakeTexture(8, 8, kTexFormatRGB24)->Apply(false, false);
    m_Device->ClearTextureRecords();
    Texture::ReloadAll(true, false);
    EXPECT_EQ(2u, m_Device->GetDeletedTextures().size());
    EXPECT_TRUE(m_Device->GetTextureUploads().empty());
    EXPECT_EQ(1, s_Unload);
    EXPECT_EQ(0, s_Upload);
    // The records were not cleared in between, but the first pass uploaded nothing, so the 2
    // belongs to this pass.
    Texture::ReloadAll(false, true);
    EXPECT_EQ(2u, m_Device->GetTextureUploads().size());
    EXPECT_EQ(1, s_Upload);
}

TEST_F(TextureTest, ReleaseLeavesTheObjectMap)
{
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32);
    texture->Apply(false, false);
    // Read now, because the texture can't be asked for its ID once destroyed.
    const TextureID id = texture->GetTextureID();
    EXPECT_EQ(texture, TextureObjectMap::Find(id));
    DestroyObjectLocked(texture);
    EXPECT_EQ(nullptr, TextureObjectMap::Find(id));
}

TEST_F(TextureTest, EnvironmentsKeepTheirBackPointersAndFollowChanges)
{
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32);
    RecordingEnvironment environments[3];
    for (RecordingEnvironment& environment : environments)
        texture->AddTexEnvUser(&environment);
    EXPECT_EQ(2, environments[2].m_Index);
    // Removing entry 0 of three moves the last entry into the gap: environment 2 goes from index 2
    // to 0 and must be told, while environment 1 keeps its place.
    texture->RemoveTexEnvUser(&environments[0], 0);
    EXPECT_EQ(nullptr, environments[0].m_Texture);
    EXPECT_EQ(texture, environments[2].m_Texture);
    EXPECT_EQ(0, environments[2].m_Index);
    EXPECT_EQ(2u, texture->GetTexEnvUserCount());
    texture->SetMipMapBias(-0.5f);
    EXPECT_EQ(-0.5f, environments[1].m_MipBias);
    texture->SetUVScale(2.0f, 3.0f);
    texture->NotifyUVScaleChanged();
    EXPECT_EQ(3.0f, environments[2].m_UVScaleY);
    // The environments outlive the texture, so destroying it must clear the pointers they still
    // hold.
    DestroyObjectLocked(texture);
    EXPECT_EQ(nullptr, environments[1].m_Texture);
    EXPECT_EQ(nullptr, environments[2].m_Texture);
}

TEST_F(TextureTest, SettingsConsistencyClampsFilterAndWrap)
{
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32);
    // Filter -3 becomes 0 and wrap 7 becomes 1. The level of 99 stays in the settings; the cap of
    // 16 applies to what the device is given.
    texture->GetSettings() = TextureSettings{-3, 99, 4.0f, 7};
    texture->CheckConsistency();
    EXPECT_EQ(0, texture->GetFilterMode());
    EXPECT_EQ(1, texture->GetWrapMode());
    EXPECT_EQ(99, texture->GetAnisoLevel());
    EXPECT_EQ(4.0f, texture->GetMipMapBias());
}

TEST_F(TextureTest, SettingsHooksReachTheTextureControls)
{
    const SettingsHooks& hooks = GetSettingsHooks();
    ASSERT_NE(nullptr, hooks.setAnisoFilteringMode);
    ASSERT_NE(nullptr, hooks.setMasterTextureLimit);
    hooks.setAnisoFilteringMode(2);
    EXPECT_EQ(2, Texture::GetAnisoFilteringMode());
    hooks.setMasterTextureLimit(3, false);
    EXPECT_EQ(3, Texture::GetMasterTextureLimit());
    EXPECT_TRUE(hooks.hasGfxDevice());
}
}  // namespace
