/*
 * Checks that the will-render message makes a tree write the wind into a mesh renderer's property
 * block and leave another kind of renderer alone. Each test builds a game object with a Tree
 * component, sends it the message through Render, then reads the renderer's custom properties. No
 * wind zone is created here, so the expected wind is zero.
 */
#include "Runtime/Graphics/MaterialPropertyBlock.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Rendering/WindZone.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Terrain/Tree.h"
#include "TerrainFixture.h"

class TreeTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        AnnounceMeshesClasses();
        AnnounceRenderingClasses();
        TerrainTest::SetUp();
    }
    // Sending the message, rather than calling the component directly, also exercises the callback
    // that Tree::InitializeClass registers.
    static void Render(Orvun::GameObject& gameObject)
    {
        MessageData none;
        gameObject.SendMessage(kOnWillRenderObjectMessage, none);
    }
};

TEST_F(TreeTest, OnlyAMeshRendererGetsTheWind)
{
    // Another kind of renderer is left alone.
    Orvun::GameObject* tree = Orvun::CreateGameObject("Tree", "Transform", "SpriteRenderer", "Tree", nullptr);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->GetComponent(Tree::kClassID), nullptr);
    BaseRenderer* sprite = dynamic_cast<BaseRenderer*>(tree->GetComponent(ClassID::SpriteRenderer));
    ASSERT_NE(sprite, nullptr);
    Render(*tree);
    // Null shows that the handler returned before it reached GetOrCreatePropertyBlock, which would
    // have left a block behind.
    EXPECT_EQ(sprite->GetCustomProperties(), nullptr);
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(TreeTest, WithoutWindZonesTheWindIsZeroAndOtherPropertiesGo)
{
    Orvun::GameObject* tree = Orvun::CreateGameObject("Tree", "Transform", "MeshRenderer", "Tree", nullptr);
    MeshRenderer* renderer = static_cast<MeshRenderer*>(tree->GetComponent(MeshRenderer::kClassID));
    // Planted beforehand so that the checks below can tell a cleared block from one merely added
    // to: the size of 1 counts the wind alone.
    renderer->GetOrCreatePropertyBlock().AddPropertyFloat(FastPropertyName("_Other").index, 3.0f);
    Render(*tree);
    const MaterialPropertyBlock* block = renderer->GetCustomProperties();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->FindFloat(FastPropertyName("_Other").index), nullptr);
    EXPECT_EQ(block->GetProperties().size(), 1u);
    const float* wind = block->FindVector(FastPropertyName("_Wind").index);
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(Vector4f(wind[0], wind[1], wind[2], wind[3]), Vector4f(0, 0, 0, 0));
    EXPECT_NE(renderer->GetCustomPropertiesHash(), 0u);
}
