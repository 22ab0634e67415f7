/*
 * Checks how the list of always-included shaders is stored and read back. Settings objects are
 * filled with shader references, copied over one another through the stored form and compared, and
 * the type tree of that form is matched line by line. The rendering classes are announced before
 * the player fixture sets up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Rendering/GraphicsSettings.h"
#include "Runtime/Rendering/RenderingClasses.h"

namespace
{
class GraphicsSettingsTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        AnnounceRenderingClasses();
        PlayerTest::SetUp();
    }
};

TEST_F(GraphicsSettingsTest, ReadingReplacesTheListWhateverItHeld)
{
    GraphicsSettings& three = *Create<GraphicsSettings>();
    GraphicsSettings& five = *Create<GraphicsSettings>();
    for (int id : {10, 20, 30})
        three.GetAlwaysIncludedShaders().push_back(ShaderReference(id));
    for (int id : {1, 2, 3, 4, 5})
        five.GetAlwaysIncludedShaders().push_back(ShaderReference(id));
    // Three entries are read over five. Appending would give eight, and overwriting without
    // shrinking would leave the last two behind.
    ASSERT_TRUE(CopyThroughStoredForm(three, five));
    ASSERT_EQ(3u, five.GetAlwaysIncludedShaders().size());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(three.GetAlwaysIncludedShaders()[i].GetInstanceID(), five.GetAlwaysIncludedShaders()[i].GetInstanceID());

    GraphicsSettings& empty = *Create<GraphicsSettings>();
    ASSERT_TRUE(CopyThroughStoredForm(empty, five));
    EXPECT_TRUE(five.GetAlwaysIncludedShaders().empty());
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(empty, bytes, 0);
    EXPECT_EQ(4u, bytes.size()) << "an empty list stores its count alone";
}

TEST_F(GraphicsSettingsTest, TheStoredFormIsAVectorOfShaderReferences)
{
    GraphicsSettings& settings = *Create<GraphicsSettings>();
    // A reference takes 8 bytes, two 4-byte IDs. The levels that contain the variable-length list
    // show -1 as their size.
    const std::vector<std::string> expected = {
        "Base: GraphicsSettings size=-1",
        "  m_AlwaysIncludedShaders: vector size=-1",
        "    Array: Array size=-1",
        "      size: int size=4",
        "      data: PPtr<Shader> size=8",
        "        m_FileID: int size=4 flags=0x1",
        "        m_PathID: int size=4 flags=0x1",
    };
    EXPECT_EQ(expected, DescribeTypeTree(BuildTypeTreeOf(settings)));
}
}  // namespace
