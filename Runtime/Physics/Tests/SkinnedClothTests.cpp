// Skinned cloth over the kit's cloth scenes: its coefficients and their fading, the inertia of the
// root bone, re-creation for a new mesh, the teleport of the first skinning, and the cloth pass
// that skins, steps and writes back into the renderer's copy.

#include "SkinnedClothFixture.h"

#include <cstring>
#include <limits>
#include <set>

#include "Runtime/Physics/PhysicsModule.h"

namespace
{
std::vector<Vector3f> VerticesOf(const Mesh& mesh)
{
    std::vector<Vector3f> vertices(mesh.GetVertexCount());
    mesh.GetVertices(vertices.data());
    return vertices;
}

TEST_F(SkinnedClothTest, CoefficientsFitTheWeldedVerticesWithDefaultsForMissingOnes)
{
    // 10 columns and a seam over 10 rows: 110 mesh vertices, 100 welded.
    Mesh* mesh = Skirt(10, 10);
    ASSERT_EQ(mesh->GetVertexCount(), 110u);
    const Dancer dancer = DancerOf(mesh);
    ASSERT_NE(dancer.cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(dancer.renderer->GetCloth(), dancer.cloth);
    const std::vector<ClothConstrainCoefficients>& stored = dancer.cloth->GetCoefficients();
    ASSERT_EQ(stored.size(), 100u);
    for (const ClothConstrainCoefficients& entry : stored)
    {
        EXPECT_EQ(entry.maxDistance, 0.05f);
        EXPECT_EQ(entry.maxDistanceBias, 0.0f);
        EXPECT_EQ(entry.collisionSphereRadius, 0.5f);
        EXPECT_EQ(entry.collisionSphereDistance, 0.0f);
    }
    // The cloth lives in a cloth scene, with collision off.
    EXPECT_NE(&dancer.cloth->GetKitCloth()->getScene(), GetPhysicsScene());
    EXPECT_TRUE(dancer.cloth->GetKitCloth()->getFlags() & kNxClothDisableCollision);
}

TEST_F(SkinnedClothTest, ANewClothFadesInOverATenthOfASecond)
{
    const Dancer dancer = DancerOf(Skirt(8, 4));
    ASSERT_NE(dancer.cloth->GetKitCloth(), nullptr);
    // Max distance x fade reaches the kit, from 0; each 0.02-s frame adds 0.2.
    for (float distance : KitMaxDistances(*dancer.cloth))
        EXPECT_EQ(distance, 0.0f);
    for (int frame = 1; frame <= 6; ++frame)
    {
        Frame();
        const float fade = std::min(0.2f * float(frame), 1.0f);
        EXPECT_NEAR(dancer.cloth->GetFade(), fade, 1e-6f) << frame;
        for (float distance : KitMaxDistances(*dancer.cloth))
            EXPECT_NEAR(distance, 0.05f * fade, 1e-7f) << frame;
    }
    EXPECT_EQ(KitMaxDistances(*dancer.cloth)[0], 0.05f);
}

TEST_F(SkinnedClothTest, FadingOutLowersTheFadeByDeltaOverTimeAndDisablesAtZero)
{
    struct Case
    {
        float time;
        int framesToDisable;
    };
    // A negative or NaN time completes the fade in the next frame.
    for (const Case& c : {Case{1.0f, 50}, Case{0.0f, 1}, Case{-1.0f, 1},
                          Case{std::numeric_limits<float>::quiet_NaN(), 1}})
    {
        const Dancer dancer = DancerOf(Skirt(8, 4));
        Frame(6);
        ASSERT_EQ(dancer.cloth->GetFade(), 1.0f);
        dancer.cloth->SetEnabledFading(false, c.time);
        EXPECT_EQ(dancer.cloth->GetFadeTarget(), 0.0f);
        Frame();
        if (c.time == 1.0f)
        {
            EXPECT_NEAR(dancer.cloth->GetFade(), 0.98f, 1e-6f);
            EXPECT_NEAR(KitMaxDistances(*dancer.cloth)[3], 0.05f * 0.98f, 1e-7f);
        }
        int frames = 1;
        while (dancer.cloth->GetEnabled() && frames < 100)
        {
            Frame();
            ++frames;
        }
        // 1 / 0.02 steps, give or take the last one's rounding.
        EXPECT_NEAR(frames, c.framesToDisable, 1) << c.time;
        EXPECT_EQ(dancer.cloth->GetFade(), 0.0f) << c.time;
        EXPECT_FALSE(dancer.cloth->GetEnabled()) << c.time;
        EXPECT_EQ(dancer.renderer->GetCloth(), nullptr) << c.time;
        EXPECT_FALSE(std::isnan(KitMaxDistances(*dancer.cloth)[0])) << c.time;
        // Fading in again enables it first, from 0 towards 1 over the given time.
        dancer.cloth->SetEnabledFading(true, 0.5f);
        EXPECT_TRUE(dancer.cloth->GetEnabled());
        EXPECT_EQ(dancer.renderer->GetCloth(), dancer.cloth);
        EXPECT_EQ(dancer.cloth->GetFade(), 0.0f);
        EXPECT_EQ(dancer.cloth->GetFadeTarget(), 1.0f);
        EXPECT_EQ(dancer.cloth->GetFadeTime(), 0.5f);
        Frame();
        EXPECT_NEAR(dancer.cloth->GetFade(), 0.04f, 1e-6f);
        Orvun::DestroyObjectWithChecks(dancer.body);
    }
    // Fading out before the fade in has begun still ends disabled.
    const Dancer early = DancerOf(Skirt(8, 4));
    early.cloth->SetEnabled(false);
    early.cloth->SetEnabled(true);
    ASSERT_EQ(early.cloth->GetFade(), 0.0f);
    early.cloth->SetEnabledFading(false, 0.1f);
    Frame();
    EXPECT_FALSE(early.cloth->GetEnabled());
}

TEST_F(SkinnedClothTest, TheRootBonesMotionAddsDragAgainstItsVelocity)
{
    const Dancer dancer = DancerOf(Skirt(8, 4));
    dancer.cloth->SetExternalAcceleration(Vector3f(0, -1, 0));
    dancer.cloth->SetRandomAcceleration(Vector3f(2, 0, 0));
    // The cloth update rescales the acceleration for its step: it is read before that.
    const auto lateUpdate = [&] {
        GetTimeManager().Update();
        GetLateBehaviourManager()->Update();
        const NxVec3 a = dancer.cloth->GetKitCloth()->getExternalAcceleration();
        return Vector3f(a.x, a.y, a.z);
    };
    // Standing still: only the external and the random acceleration.
    for (int frame = 0; frame < 3; ++frame)
    {
        const Vector3f still = lateUpdate();
        EXPECT_GE(still.x, -2.0f);
        EXPECT_LE(still.x, 2.0f);
        EXPECT_EQ(still.y, -1.0f);
        EXPECT_EQ(still.z, 0.0f);
    }
    // At a constant w = (0, 0, 1.5) once the velocity is known: -0.5 x |w| x w, no acceleration.
    dancer.cloth->SetRandomAcceleration(Vector3f());
    const Vector3f w(0, 0, 1.5f);
    for (int frame = 1; frame <= 3; ++frame)
    {
        dancer.hips->SetPosition(w * (0.02f * float(frame)));
        const Vector3f moving = lateUpdate();
        if (frame == 1)
            continue;
        EXPECT_NEAR(moving.x, 0.0f, 1e-4f);
        EXPECT_NEAR(moving.y, -1.0f, 1e-4f);
        EXPECT_NEAR(moving.z, -0.5f * 1.5f * 1.5f, 1e-3f) << frame;
    }
}

TEST_F(SkinnedClothTest, ANewRendererMeshRecreatesTheClothAtTheNextSkinning)
{
    const Dancer dancer = DancerOf(Skirt(8, 4));
    Frame();
    const NxCloth* before = dancer.cloth->GetKitCloth();
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(dancer.cloth->GetCoefficients().size(), 32u);
    dancer.renderer->SetMesh(Skirt(6, 3, false));
    EXPECT_EQ(dancer.cloth->GetKitCloth(), before);
    LogCapture log;
    Frame();
    // The skin reaches the new kit cloth whole.
    EXPECT_EQ(log.AllText(), "");
    ASSERT_NE(dancer.cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(dancer.cloth->GetCoefficients().size(), 18u);
    EXPECT_EQ(dancer.cloth->GetKitCloth()->getNumberOfParticles(), 18u);
    // The old kit cloth went with its scene's count.
    uint32_t cloths = 0;
    for (NxScene* scene : GetClothSceneSlots())
        cloths += scene ? scene->getNbCloths() : 0;
    EXPECT_EQ(cloths, 1u);
}

TEST_F(SkinnedClothTest, TheFirstSkinningAfterEnablingTeleportsTheSimulatedVertices)
{
    Mesh* mesh = Skirt(8, 3, false);
    const Dancer dancer = DancerOf(mesh);
    NxCloth* kit = dancer.cloth->GetKitCloth();
    ASSERT_NE(kit, nullptr);
    // Skinned vertices 5 units up from the mesh's own, at a stride of position and normal.
    std::vector<Vector3f> skinned;
    for (const Vector3f& vertex : VerticesOf(*mesh))
        skinned.insert(skinned.end(), {vertex + Vector3f(0, 5, 0), Vector3f(1, 0, 0)});
    const int stride = int(2 * sizeof(Vector3f));
    dancer.cloth->TakeSkinnedVertices(skinned.data(), skinned.data() + 1, nullptr, stride);
    EXPECT_EQ(kit->getPosition(7).y, skinned[14].y);
    // Later skinnings only move the constraints.
    for (size_t i = 0; i < skinned.size(); i += 2)
        skinned[i].y += 1.0f;
    dancer.cloth->TakeSkinnedVertices(skinned.data(), skinned.data() + 1, nullptr, stride);
    EXPECT_EQ(kit->getPosition(7).y, skinned[14].y - 1.0f);
    // Enabling again teleports again.
    dancer.cloth->SetEnabled(false);
    dancer.cloth->SetEnabled(true);
    dancer.cloth->TakeSkinnedVertices(skinned.data(), skinned.data() + 1, nullptr, stride);
    EXPECT_EQ(kit->getPosition(7).y, skinned[14].y);
}

TEST_F(SkinnedClothTest, TheClothPassWritesTheResultsBackIntoTheRenderersCopyInItsRootSpace)
{
    // The hips turned 90 degrees about y and moved: a cloth held on its skin (max distance 0)
    // gives back the mesh's own vertices turned back by the root rotation: world positions
    // without the turn, which the renderer draws with the turn as its matrix.
    Mesh* mesh = Skirt(8, 3);
    const Dancer dancer = DancerOf(mesh, Vector3f(1, 2, 3));
    const Quaternionf quarter(0, 0.70710678f, 0, 0.70710678f);
    dancer.hips->SetRotation(quarter);
    std::vector<ClothConstrainCoefficients> held(dancer.cloth->GetCoefficients().size());
    for (ClothConstrainCoefficients& entry : held)
        entry.maxDistance = 0.0f;
    dancer.cloth->SetCoefficients(held.data());
    Frame(3);
    const std::vector<uint8_t>& copy = dancer.renderer->GetClothCopy();
    ASSERT_FALSE(copy.empty());
    const size_t stride = copy.size() / mesh->GetVertexCount();
    Matrix3x3f back;
    QuaternionToMatrix3x3(Conjugate(quarter), back);
    const std::vector<Vector3f> vertices = VerticesOf(*mesh);
    for (uint32_t i = 0; i < mesh->GetVertexCount(); ++i)
    {
        Vector3f drawn;
        std::memcpy(&drawn, copy.data() + i * stride, sizeof(drawn));
        const Vector3f world = dancer.hips->GetLocalToWorldMatrix().MultiplyPoint3(vertices[i]);
        const Vector3f expected = back.MultiplyVector3(world);
        EXPECT_NEAR(drawn.x, expected.x, 1e-5f) << i;
        EXPECT_NEAR(drawn.y, expected.y, 1e-5f) << i;
        EXPECT_NEAR(drawn.z, expected.z, 1e-5f) << i;
    }
    // With room to move, the skirt sags under gravity below its skin, within its max distance.
    for (ClothConstrainCoefficients& entry : held)
        entry.maxDistance = 0.2f;
    dancer.cloth->SetCoefficients(held.data());
    Frame(30);
    Vector3f lowest;
    std::memcpy(&lowest, copy.data() + (mesh->GetVertexCount() - 1) * stride, sizeof(lowest));
    const Vector3f world = dancer.hips->GetLocalToWorldMatrix().MultiplyPoint3(vertices.back());
    EXPECT_LT(lowest.y, back.MultiplyVector3(world).y - 0.1f);
    EXPECT_GT(lowest.y, back.MultiplyVector3(world).y - 0.2f - 1e-4f);
}

TEST_F(SkinnedClothTest, DisablingTheClothLeavesTheRendererToPlainSkinning)
{
    const Dancer dancer = DancerOf(Skirt(8, 3));
    Frame();
    EXPECT_TRUE(dancer.renderer->SkinsForCloth());
    EXPECT_FALSE(dancer.renderer->GetClothCopy().empty());
    dancer.cloth->SetEnabled(false);
    EXPECT_FALSE(dancer.renderer->SkinsForCloth());
    // Deactivation releases the kit cloth; destruction of the renderer's game object with a
    // linked cloth leaves nothing behind.
    dancer.cloth->SetEnabled(true);
    dancer.body->Deactivate(kDeactivateNormal);
    EXPECT_EQ(dancer.cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(dancer.renderer->GetCloth(), nullptr);
    dancer.body->Activate();
    ASSERT_NE(dancer.cloth->GetKitCloth(), nullptr);
    Frame();
    Orvun::DestroyObjectWithChecks(dancer.body);
    Frame();
}
}  // namespace

namespace
{
TEST_F(SkinnedClothTest, FourClothScenesStepTheSameOnOneWorkerAsOnFour)
{
    const auto run = [&](int workers, float sway) {
        JobScheduler scheduler(workers);
        Cloth::ResetRandom();
        std::vector<Dancer> dancers;
        std::set<const NxScene*> scenes;
        for (int i = 0; i < 4; ++i)
        {
            dancers.push_back(DancerOf(Skirt(10, 5), Vector3f(float(i), 0, 0)));
            dancers.back().cloth->SetRandomAcceleration(Vector3f(1, 0, 1));
            std::vector<ClothConstrainCoefficients> loose(dancers.back().cloth->GetCoefficients().size());
            for (ClothConstrainCoefficients& entry : loose)
                entry.maxDistance = 0.2f;
            dancers.back().cloth->SetCoefficients(loose.data());
            scenes.insert(&dancers.back().cloth->GetKitCloth()->getScene());
        }
        EXPECT_EQ(scenes.size(), std::min<size_t>(4, GetClothSceneSlots().size()));
        std::vector<uint8_t> copies;
        for (int frame = 0; frame < 30; ++frame)
        {
            // The hips sway along x, each dancer at its own pace.
            for (int i = 0; i < 4; ++i)
                dancers[size_t(i)].hips->SetPosition(
                    Vector3f(float(i) + sway * std::sin(0.3f * float(frame * (i + 1))), 0, 0));
            GetTimeManager().Update();
            GetLateBehaviourManager()->Update();
            m_Manager->BeginClothJobs(&scheduler);
            m_Manager->EndClothJobs();
        }
        for (const Dancer& dancer : dancers)
        {
            const std::vector<uint8_t>& copy = dancer.renderer->GetClothCopy();
            copies.insert(copies.end(), copy.begin(), copy.end());
            Orvun::DestroyObjectWithChecks(dancer.body);
        }
        return copies;
    };
    const std::vector<uint8_t> serial = run(1, 0.2f);
    const std::vector<uint8_t> parallel = run(4, 0.2f);
    ASSERT_FALSE(serial.empty());
    EXPECT_TRUE(serial == parallel);
    // The sway is in the results.
    EXPECT_FALSE(serial == run(4, 0.0f));
}
}  // namespace

namespace
{
TEST_F(SkinnedClothTest, ReleasingTheClothScenesReleasesTheirCloths)
{
    // A level load with an empty physics scene rebuilds every scene: the skirt's kit cloth goes
    // with its cloth scene instead of being left pointing into it.
    const Dancer dancer = DancerOf(Skirt(8, 3));
    ASSERT_NE(dancer.cloth->GetKitCloth(), nullptr);
    PhysicsManager::RecreateSceneIfEmpty();
    EXPECT_EQ(dancer.cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(dancer.renderer->GetCloth(), nullptr);
    for (NxScene* scene : GetClothSceneSlots())
        EXPECT_EQ(scene, nullptr);
    Frame(2);
}
}  // namespace
