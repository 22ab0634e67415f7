// Skinned cloth drawn on Mesa's OpenGL ES 2.0 device: a skirt held on its skin (max distance 0),
// whose cloth pass skins into world space and writes back turned by the inverse root rotation,
// covers exactly the pixels plain skinning covers, with the root bone turned 90 degrees and moved
// away from the origin.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Physics/Testing/SkirtMesh.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/SkinnedMeshRenderer.h"
#include "Runtime/Rendering/Testing/OrthographicMesaFixture.h"
#include "Runtime/Shaders/Material.h"

namespace
{
class SkinnedClothDrawGLES20Test : public OrthographicMesaTest
{
protected:
    void SetUp() override
    {
        AnnouncePhysicsModule();
        OrthographicMesaTest::SetUp();
        Install<TimeManager>(kTimeManagerSlot).SetCaptureFramerate(50);
        m_Manager = &Install<PhysicsManager>(kPhysicsManagerSlot);
    }

    // The player loop's order: late update, cloth update, skinning, render.
    void ClothFrame()
    {
        GetTimeManager().Update();
        GetLateBehaviourManager()->Update();
        m_Manager->BeginClothJobs();
        m_Manager->EndClothJobs();
        UpdateAllRenderers();
        GetPlayerLoopServices().skinMeshes();
        GetCameraRegistry().RenderOnscreenCameras();
    }

    static std::vector<uint32_t> Pixels()
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                pixels.push_back(GLES20TestContext::Shared().ReadPixel(x, y));
        return pixels;
    }

    PhysicsManager* m_Manager = nullptr;
};

TEST_F(SkinnedClothDrawGLES20Test, ASkirtHeldOnItsSkinDrawsThePixelsOfPlainSkinning)
{
    Mesh& mesh = *Create<Mesh>();
    FillSkirt(mesh, 12, 6, true);
    const Vector3f place(0.3f, 0.2f, 0.0f);
    Orvun::GameObject& body = NewGameObject("dancer", place);
    Orvun::GameObject& hips = NewGameObject("hips", place);
    hips.GetTransform()->SetParent(body.GetTransform());
    // 90 degrees about z: the skirt's band lies across the view instead of along it.
    hips.GetTransform()->SetLocalRotation(Quaternionf(0, 0, 0.70710678f, 0.70710678f));
    hips.Activate();
    body.Activate();
    SkinnedMeshRenderer& renderer = *static_cast<SkinnedMeshRenderer*>(AddComponent(body, SkinnedMeshRenderer::kClassID));
    renderer.SetMesh(&mesh);
    const TransformReference root(hips.GetTransform()->GetInstanceID());
    renderer.SetBones({root});
    renderer.SetRootBone(root);
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(SpriteMaterial(), 0);
    SkinnedCloth& cloth = *static_cast<SkinnedCloth*>(AddComponent(body, SkinnedCloth::kClassID));
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    std::vector<ClothConstrainCoefficients> held(cloth.GetCoefficients().size());
    for (ClothConstrainCoefficients& entry : held)
        entry.maxDistance = 0.0f;
    cloth.SetCoefficients(held.data());

    for (int frame = 0; frame < 3; ++frame)
        ClothFrame();
    ASSERT_TRUE(renderer.SkinsForCloth());
    ASSERT_FALSE(renderer.GetClothCopy().empty());
    const std::vector<uint32_t> withCloth = Pixels();

    cloth.SetEnabled(false);
    for (int frame = 0; frame < 2; ++frame)
        ClothFrame();
    ASSERT_FALSE(renderer.SkinsForCloth());
    const std::vector<uint32_t> plain = Pixels();
    int covered = 0;
    for (uint32_t pixel : plain)
        covered += pixel != kClear ? 1 : 0;
    EXPECT_GT(covered, 10);
    EXPECT_LT(covered, kSize * kSize / 2);
    EXPECT_EQ(withCloth, plain);
}
}  // namespace
