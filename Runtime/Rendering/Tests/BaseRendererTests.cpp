/*
 * Checks the state a renderer keeps for itself, with no scene or camera around it: the lightmap
 * index, the block of custom properties with its hash, and the cached world box. A bare node is
 * driven through the base class's setters and read back. Logged errors are compared through a log
 * capture, and the way from the block to the device is watched on a recording device.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Core/Utilities/MurmurHash.h"
#include "Runtime/Rendering/BaseRenderer.h"

namespace
{
class Node : public BaseRenderer
{
public:
    Node() : BaseRenderer(kRendererMesh) {}
    void Render(int, const VertexChannelBindings&) override {}
    void RefreshWorldData() override { ++m_Refreshes; }
    int GetLayerIndex() const override { return 0; }
    int MaterialCount() const override { return 0; }
    PPtr<Orvun::Material> MaterialAt(int) const override { return PPtr<Orvun::Material>(); }
    // Counts the recomputations the base class asks for, which shows whether its cached box was
    // reused.
    int m_Refreshes = 0;
};

TEST(BaseRendererTest, LightmapIndicesOutsideTheByteMeanNone)
{
    struct Case
    {
        int set;
        int read;
        bool error;
    };
    // -1 and 255 both read back as -1 without a message, while 256 and -2 do not fit the byte:
    // they log the error and also end up as -1.
    const Case cases[] = {{-1, -1, false}, {255, -1, false}, {256, -1, true}, {-2, -1, true},
                          {0, 0, false},   {254, 254, false}, {17, 17, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.set);
        LogCapture log;
        Node node;
        node.SetLightmapIndex(c.set);
        EXPECT_EQ(c.read, node.GetLightmapIndexInt());
        EXPECT_EQ(c.error ? std::vector<std::string>{"Lightmap index must be less than 256"} : std::vector<std::string>{},
                  log.Messages());
    }
    Node node;
    // 254 is stored and counts as an index, yet not as being lightmapped; 253 counts as both.
    node.SetLightmapIndex(254);
    EXPECT_FALSE(node.IsLightmapped());
    EXPECT_TRUE(node.HasLightmapIndex());
    node.SetLightmapIndex(253);
    EXPECT_TRUE(node.IsLightmapped());
}

TEST(BaseRendererTest, ThePropertyHashIsMurmurOfTheValuesAndZeroWithoutABlock)
{
    Node node;
    EXPECT_EQ(0u, node.ComputeCustomPropertiesHash());
    MaterialPropertyBlock* block = new MaterialPropertyBlock();
    block->AddPropertyFloat(1, 0.5f);
    node.SetCustomProperties(block);
    const uint32_t hash = node.ComputeCustomPropertiesHash();
    const float value = 0.5f;
    // The hash covers the four bytes of the float alone; the property's name, 1, takes no part in
    // it.
    EXPECT_EQ(MurmurHash2(&value, 4, kCustomPropertiesHashSeed), hash);
    EXPECT_EQ(hash, node.GetCustomPropertiesHash());
    // The change is made through the test's own pointer and still alters the hash, so the node
    // works on this very block and not on a copy.
    block->ReplacePropertyFloat(1, 0.25f);
    EXPECT_NE(hash, node.ComputeCustomPropertiesHash());
    node.SetCustomProperties(nullptr);
    EXPECT_EQ(0u, node.ComputeCustomPropertiesHash());
}

TEST(BaseRendererTest, TheBlockReachesTheDeviceAndNoMaterial)
{
    RecordingGfxDevice device;
    Node node;
    node.ApplyCustomProperties(device);
    EXPECT_TRUE(device.GetMaterialPropertyEntries().empty());
    MaterialPropertyBlock* block = new MaterialPropertyBlock();
    block->AddPropertyVector(9, Vector4f(0.5f, 0.5f, 0.5f, 1.0f));
    node.SetCustomProperties(block);
    node.ApplyCustomProperties(device);
    ASSERT_EQ(1u, device.GetMaterialPropertyEntries().size());
    EXPECT_EQ(9, device.GetMaterialPropertyEntries()[0].nameID);
    // A vector arrives as one entry of four columns under its name index.
    EXPECT_EQ(4, device.GetMaterialPropertyEntries()[0].cols);
}

TEST(BaseRendererTest, TheWorldBoundsRefreshOnlyWhenDirty)
{
    Node node;
    node.GetWorldAABB();
    node.GetWorldAABB();
    // The box starts out dirty: the first read refreshes it and the second uses the cached one.
    EXPECT_EQ(1, node.m_Refreshes);
    node.SetTransformDirty();
    node.GetWorldAABB();
    EXPECT_EQ(2, node.m_Refreshes);
    node.SetBoundsDirty();
    node.GetWorldAABB();
    EXPECT_EQ(3, node.m_Refreshes);
    const Vector4f defaults(1, 1, 0, 0);
    EXPECT_EQ(defaults.x, node.GetLightmapST().x);
    EXPECT_EQ(-1, node.GetLightmapIndexInt());
    EXPECT_TRUE(node.GetCastShadows() && node.GetReceiveShadows());
}
}  // namespace
