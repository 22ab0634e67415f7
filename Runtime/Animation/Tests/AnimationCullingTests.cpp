// Culling by renderers: a component that animates only while one of its hierarchy's renderers is
// visible, told so by the renderers' visibility events.

#include <gtest/gtest.h>

#include "AnimationFixture.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Rendering/MeshRenderer.h"

namespace
{
class AnimationCullingTest : public AnimationTest
{
protected:
    void RegisterExtraClasses() override
    {
        AnnounceRendererClasses();
        AnimationTest::RegisterExtraClasses();
    }

    void SetUp() override
    {
        AnimationTest::SetUp();
        m_GameObject = NewGameObject("Dancer");
        Orvun::GameObject* body = NewGameObject("Body");
        Parent(*body, *m_GameObject);
        m_Renderer = static_cast<MeshRenderer*>(AddComponentOfClass(*body, MeshRenderer::kClassID));
        ASSERT_NE(nullptr, m_Renderer);
        m_Animation = AddAnimation(*m_GameObject, {MovingClip("Walk", 10)});
    }

    // The dancer goes as a scene's game objects go, its child and their components with it, before
    // the fixture deletes what is left one object at a time.
    void TearDown() override
    {
        Orvun::DestroyObjectWithChecks(m_GameObject);
        AnimationTest::TearDown();
    }

    float X() const { return m_GameObject->GetTransform()->GetLocalPosition().x; }

    Orvun::GameObject* m_GameObject = nullptr;
    MeshRenderer* m_Renderer = nullptr;
    Animation* m_Animation = nullptr;
};
}  // namespace

TEST_F(AnimationCullingTest, AnInvisibleComponentIsUnlinkedAndJumpsToTheCurrentTimeWhenSeen)
{
    m_Animation->SetCullingType(kCullingBasedOnRenderers);
    m_Animation->Play("Walk", kStopSameLayer);
    ASSERT_EQ(1u, m_Animation->GetCullingRenderers().size());
    EXPECT_EQ(m_Renderer, m_Animation->GetCullingRenderers()[0]);
    EXPECT_FALSE(m_Animation->GetVisible());
    EXPECT_FALSE(m_Animation->IsLinked());

    // Time went on while it was culled (here: set ahead); becoming visible links it and poses it
    // at once where it stands now, without waiting for the next frame.
    m_Animation->GetState("Walk")->SetTime(2);
    m_Renderer->NotifyBecameVisible();
    EXPECT_TRUE(m_Animation->GetVisible());
    EXPECT_TRUE(m_Animation->IsLinked());
    EXPECT_FLOAT_EQ(2.0f, X());

    m_Renderer->NotifyBecameInvisible();
    EXPECT_FALSE(m_Animation->IsLinked());
}

TEST_F(AnimationCullingTest, ARendererThatGoesAwayLeavesTheList)
{
    m_Animation->SetCullingType(3);
    EXPECT_EQ(kCullingBasedOnRenderers, m_Animation->GetCullingType());
    m_Animation->BuildAnimationStates();
    ASSERT_EQ(1u, m_Animation->GetCullingRenderers().size());
    Orvun::DestroyObjectWithChecks(m_Renderer);
    EXPECT_TRUE(m_Animation->GetCullingRenderers().empty());
    EXPECT_FALSE(m_Animation->GetVisible());
    m_Animation->SetCullingType(kCullingAlwaysAnimate);
    EXPECT_TRUE(m_Animation->IsLinked());
}
