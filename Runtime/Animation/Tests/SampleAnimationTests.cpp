// SampleAnimation without an Animator on a renderer's hierarchy: material curves reach the
// renderer's own material copy, and activity curves switch only objects below the sampled one.

#include <gtest/gtest.h>

#include "AnimationFixture.h"
#include "Runtime/Animation/SampleAnimation.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Builds a parent with one child that carries a renderer, whose only slot holds a material the
// tests can compare against.
class SampleAnimationTest : public AnimationTest
{
protected:
    void RegisterExtraClasses() override
    {
        // SetUp creates a MeshRenderer and a Material by class id, which needs their classes
        // announced first.
        AnnounceRendererClasses();
        AnimationTest::RegisterExtraClasses();
    }

    void SetUp() override
    {
        AnimationTest::SetUp();
        m_GameObject = NewGameObject("Dancer");
        m_Body = NewGameObject("Body");
        Parent(*m_Body, *m_GameObject);
        m_Renderer = static_cast<MeshRenderer*>(AddComponentOfClass(*m_Body, MeshRenderer::kClassID));
        ASSERT_NE(nullptr, m_Renderer);
        m_Shared = static_cast<Orvun::Material*>(
            CreateObjectFromClassId(Orvun::Material::kClassID, 0, kMemShader, kCreateObjectDefault));
        // The slot has to exist before a material can be put in it.
        m_Renderer->SetMaterialCount(1);
        m_Renderer->SetMaterial(PPtr<Orvun::Material>(m_Shared->GetInstanceID()), 0);
    }

    void TearDown() override
    {
        // The hierarchy goes first, before the base fixture takes down what it set up.
        Orvun::DestroyObjectWithChecks(m_GameObject);
        AnimationTest::TearDown();
    }

    Orvun::GameObject* m_GameObject = nullptr;
    Orvun::GameObject* m_Body = nullptr;
    MeshRenderer* m_Renderer = nullptr;
    Orvun::Material* m_Shared = nullptr;
};
}  // namespace

// Samples a curve that climbs from 0 to 2 over one second, so the expected value is twice the
// time: 0.5 at 0.25 and 1.5 at 0.75.
TEST_F(SampleAnimationTest, AMaterialCurveWritesTheRenderersOwnMaterialAtTheSampledTime)
{
    AnimationClip* clip = EmptyClip("Glow");
    clip->GetFloatCurves().push_back(LinearFloat("Body", ClassID::Material, "_Glossiness", 1, 0, 2));
    // Called after the curve list is edited directly, so that the clip takes account of the new
    // curve.
    clip->ClipWasModified(false);
    for (const float time : {0.25f, 0.75f})
    {
        SCOPED_TRACE(time);
        SampleAnimation(*m_GameObject, *clip, time, 0);
        // Fetched again after sampling, because the slot then holds the renderer's copy instead of
        // the shared material.
        Orvun::Material* own = m_Renderer->MaterialAt(0).Get();
        ASSERT_NE(nullptr, own);
        EXPECT_NE(m_Shared, own) << "the shared material is copied, not written";
        EXPECT_FLOAT_EQ(2 * time, own->GetFloat(FastPropertyName("_Glossiness")));
    }
    EXPECT_FLOAT_EQ(0.0f, m_Shared->GetFloat(FastPropertyName("_Glossiness")));
}

// Both curves hold 0, meaning inactive, throughout. The one with the empty path aims at the
// sampled object itself and must have no effect, while the one for "Body" switches the child off.
TEST_F(SampleAnimationTest, AnActivityCurveSwitchesAChildButNeverTheSampledObject)
{
    AnimationClip* clip = EmptyClip("Hide");
    clip->GetFloatCurves().push_back(LinearFloat("", ClassID::GameObject, "m_IsActive", 1, 0, 0));
    clip->GetFloatCurves().push_back(LinearFloat("Body", ClassID::GameObject, "m_IsActive", 1, 0, 0));
    clip->ClipWasModified(false);
    SampleAnimation(*m_GameObject, *clip, 0.5f, 0);
    EXPECT_TRUE(m_GameObject->IsSelfActive());
    EXPECT_FALSE(m_Body->IsSelfActive());
}
