/*
 * Checks the kit's setup and bookkeeping: descriptors built from raw words, creation and its
 * refusals, tuning parameters, group tables, and counts of actors, shapes and materials. The plain
 * TEST cases build what they need themselves, while those on KitTest start with an SDK and a scene
 * already made. Refused calls are judged by their return value and, in many cases, by the state
 * left behind and the errors gathered in the stream. On KitTest those error counts are totals for
 * the whole test, so adding a refused call there changes the number expected at its end.
 */
#include <cmath>
#include <cstring>

#include "KitFixture.h"

namespace
{
// Copies the float's bits instead of converting its value, so 1.0f gives 0x3f800000 and not 1.
// memcpy does this without the undefined behaviour of reading a float through an integer pointer.
uint32_t FloatWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}
}  // namespace

TEST(PhysicsKitDescriptors, SdkWordsMapToTheirFields)
{
    const uint32_t words[NxPhysicsSDKDesc::kWordCount] = {65536, 256, 2048, 0, 0x80000000u, 128, 0xffffffffu};
    const NxPhysicsSDKDesc desc = NxPhysicsSDKDesc::FromWords(words);
    EXPECT_EQ(desc.memoryPageSize, 65536u);
    EXPECT_EQ(desc.memoryPageCount, 256u);
    EXPECT_EQ(desc.convexMeshLimit, 2048u);
    EXPECT_EQ(desc.cookingThreadMask, 0u);
    EXPECT_EQ(desc.flags, 0x80000000u);
    EXPECT_EQ(desc.maxContactsPerPair, 128u);
    // The word 0xffffffff is read as a signed number here, hence -1.
    EXPECT_EQ(desc.hardwareVersion, -1);
    EXPECT_TRUE(desc.isValid());
}

TEST(PhysicsKitDescriptors, SceneWordsMapToTheirFields)
{
    // Words not set below stay 0, which is why gravity.y reads 0 and the descriptor still counts
    // as valid.
    uint32_t words[NxSceneDesc::kWordCount] = {};
    words[11] = FloatWord(1.0f / 60.0f);
    words[12] = 8;
    words[19] = 64;
    words[22] = words[26] = words[29] = 2;
    words[32] = 5;
    words[33] = 4;
    words[35] = 100;
    words[41] = FloatWord(-0.2f);
    words[43] = 32;
    NxSceneDesc desc;
    ASSERT_TRUE(NxSceneDesc::FromWords(words, desc));
    // Exact comparison is right here: the float's bits travel through the word unchanged, so no
    // rounding can creep in.
    EXPECT_EQ(desc.maxTimestep, 1.0f / 60.0f);
    EXPECT_EQ(desc.maxSubSteps, 8u);
    EXPECT_EQ(desc.broadphaseSubdivision, 64u);
    EXPECT_EQ(desc.timeStepMethod, 2u);
    EXPECT_EQ(desc.simulationType, 2u);
    EXPECT_EQ(desc.threadMode, 2u);
    EXPECT_EQ(desc.solverBatchSize, 5u);
    EXPECT_EQ(desc.treeRebuildRateHint, 4u);
    EXPECT_EQ(desc.maxActorGroups, 100u);
    EXPECT_EQ(desc.bounceThresholdHint, -0.2f);
    EXPECT_EQ(desc.collisionGroupCount, 32u);
    EXPECT_EQ(desc.gravity.y, 0.0f);
    EXPECT_TRUE(desc.isValid());

    // A word the kit has no field for must stay 0, or a caller's layout is off by one.
    words[13] = 7;
    NxSceneDesc untouched;
    // The 3 differs from the 8 held in words[12], so a refusal that had already written some
    // fields would show.
    untouched.maxSubSteps = 3;
    EXPECT_FALSE(NxSceneDesc::FromWords(words, untouched));
    EXPECT_EQ(untouched.maxSubSteps, 3u);
}

TEST(PhysicsKitSdk, CreationRefusalsAnswerNullAndSaySo)
{
    // No fixture here: an SDK that already existed would have creation refused with
    // kNxErrorInvalidOperation, hiding the codes expected below.
    CountingAllocator allocator;
    RecordingStream stream;
    struct Case
    {
        const char* name;
        uint32_t version;
        NxUserAllocator* allocator;
        bool failHook;
        int expectedCode;
    } cases[] = {
        {"wrong version", 0x2070000, &allocator, false, kNxErrorInvalidParameter},
        {"no allocator", kNxSDKVersion, nullptr, false, kNxErrorInvalidParameter},
        {"failure hook", kNxSDKVersion, &allocator, true, kNxErrorInternal},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count of 1 below belongs to this refusal alone.
        stream.errors.clear();
        NxSetFailuresForTesting(c.failHook, false);
        // Declared afresh in each round: the first two cases expect the same code, and one left
        // over from the first would let the second pass.
        int code = 0;
        EXPECT_EQ(NxCreatePhysicsSDK(c.version, c.allocator, &stream, NxPhysicsSDKDesc(), &code), nullptr);
        EXPECT_EQ(code, c.expectedCode);
        EXPECT_EQ(stream.errors.size(), 1u);
    }
    // The second switch makes cooking fail. The same call succeeds once it is off, so the refusal
    // came from the switch and not from the null argument.
    NxSetFailuresForTesting(false, true);
    EXPECT_FALSE(NxInitCooking(nullptr, &stream));
    NxSetFailuresForTesting(false, false);
    EXPECT_TRUE(NxInitCooking(nullptr, &stream));
    NxShutdownKit();
}

TEST_F(KitTest, OnlyOneSdkAtATime)
{
    // The fixture's SDK is still alive and the arguments are otherwise good, so its existence
    // alone causes the refusal.
    int code = 0;
    EXPECT_EQ(NxCreatePhysicsSDK(kNxSDKVersion, &allocator, &stream, NxPhysicsSDKDesc(), &code), nullptr);
    EXPECT_EQ(code, kNxErrorInvalidOperation);
}

TEST_F(KitTest, BulletAllocatesThroughTheKitAllocatorAligned)
{
    // Read after the fixture's own setup, so only the bodies and steps below can raise the total.
    const long before = allocator.total.load();
    // Boxes 1 high are placed 1.1 apart, with centres at 1.0, 2.1, 3.2 and so on, so they start
    // with gaps of 0.1.
    for (int i = 0; i < 20; ++i)
        DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {0.0f, 1.0f + i * 1.1f, 0.0f});
    Step(10);
    EXPECT_GT(allocator.total.load(), before);
    EXPECT_EQ(allocator.misaligned.load(), 0);
    // TearDown checks that releasing the SDK returned every block.
}

TEST_F(KitTest, ParametersRoundTripAsStored)
{
    const struct
    {
        int parameter;
        float value;
    } cases[] = {{kNxSleepLinearVelocitySquared, 0.0225f}, {kNxSleepAngularVelocitySquared, 0.0196f},
                 {kNxBounceThreshold, -2.5f},          {kNxSkinWidth, 0.01f},
                 {kNxMaxAngularVelocity, 9.0f},        {kNxContinuousCollision, 1.0f},
                 {kNxContinuousEpsilon, 0.01f},        {kNxAdaptiveForce, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.parameter);
        EXPECT_TRUE(sdk->setParameter(c.parameter, c.value));
        EXPECT_EQ(sdk->getParameter(c.parameter), c.value);
    }
    // An unknown parameter and a NaN are each refused with one error. The bounce threshold keeps
    // the -2.5 stored by the loop, whose eight valid calls added no errors.
    EXPECT_FALSE(sdk->setParameter(5, 1.0f));
    EXPECT_FALSE(sdk->setParameter(kNxBounceThreshold, std::nanf("")));
    EXPECT_EQ(sdk->getParameter(kNxBounceThreshold), -2.5f);
    EXPECT_EQ(stream.errors.size(), 2u);
}

TEST_F(KitTest, GroupCollisionTableIsSymmetricOver32Groups)
{
    for (int i = 0; i < kNxGroupCount; ++i)
        for (int j = 0; j < kNxGroupCount; ++j)
            ASSERT_TRUE(scene->getGroupCollisionFlag(i, j));
    // Switch off a pattern: (i + j) % 3 == 0.
    for (int i = 0; i < kNxGroupCount; ++i)
        for (int j = i; j < kNxGroupCount; ++j)
            scene->setGroupCollisionFlag(i, j, (i + j) % 3 != 0);
    // Only pairs with j >= i were written, but both orders are read. For example (5, 1) must be
    // off because (1, 5) was switched off, 6 being divisible by 3.
    for (int i = 0; i < kNxGroupCount; ++i)
        for (int j = 0; j < kNxGroupCount; ++j)
        {
            SCOPED_TRACE(testing::Message() << i << "," << j);
            EXPECT_EQ(scene->getGroupCollisionFlag(i, j), (i + j) % 3 != 0);
        }
    // Groups run from 0 to 31, so 32 is the first index refused. It adds the only error and leaves
    // the table as it was.
    scene->setGroupCollisionFlag(32, 0, false);
    EXPECT_EQ(stream.errors.size(), 1u);
    EXPECT_TRUE(scene->getGroupCollisionFlag(0, 1));
}

TEST_F(KitTest, ActorGroupPairFlagsAreSymmetric)
{
    // Each pair gets the OR of its two groups' entries: groups 1 and 2 give 6 | 14 = 14, and group
    // 0 adds nothing. A pair never set, such as (5, 7), reads 0.
    const uint32_t t[3] = {0, 6, 14};
    for (uint16_t i = 0; i < 3; ++i)
        for (uint16_t j = 0; j < 3; ++j)
            scene->setActorGroupPairFlags(i, j, t[i] | t[j]);
    EXPECT_EQ(scene->getActorGroupPairFlags(0, 0), 0u);
    EXPECT_EQ(scene->getActorGroupPairFlags(1, 0), 6u);
    EXPECT_EQ(scene->getActorGroupPairFlags(0, 2), 14u);
    EXPECT_EQ(scene->getActorGroupPairFlags(2, 1), 14u);
    EXPECT_EQ(scene->getActorGroupPairFlags(5, 7), 0u);
}

TEST_F(KitTest, InvalidDescriptorsAndPosesAreRefused)
{
    NxActorDesc nanPose;
    nanPose.globalPose.position.x = std::nanf("");
    nanPose.shapes.push_back(BoxShape({1, 1, 1}));
    EXPECT_EQ(scene->createActor(nanPose), nullptr);

    NxActorDesc badGroup;
    badGroup.shapes.push_back(BoxShape({1, 1, 1}));
    badGroup.shapes.back().group = 32;
    EXPECT_EQ(scene->createActor(badGroup), nullptr);

    NxActorDesc noShape;
    EXPECT_EQ(scene->createActor(noShape), nullptr);
    EXPECT_EQ(scene->getNbActors(), 0u);

    NxActor* box = DynamicActor(BoxShape({1, 1, 1}), {0, 5, 0});
    ASSERT_NE(box, nullptr);
    NxPose pose;
    // A quaternion of length zero describes no rotation. The pose is refused as a whole, so the
    // box also keeps its height of 5.
    pose.rotation = NxQuat{0, 0, 0, 0};
    EXPECT_FALSE(box->setGlobalPose(pose));
    EXPECT_EQ(box->getGlobalPosition().y, 5.0f);
    EXPECT_FALSE(box->getShapes()[0]->setGroup(40));

    NxMaterialDesc material;
    material.restitution = 2.0f;
    EXPECT_EQ(scene->createMaterial(material), nullptr);
    // One error for each refusal: three actors, the pose, the shape's group and the material.
    EXPECT_EQ(stream.errors.size(), 6u);
}

TEST_F(KitTest, EmptinessCountsFollowActors)
{
    EXPECT_EQ(scene->getNbActors() + scene->getNbStaticShapes() + scene->getNbDynamicShapes(), 0u);
    NxActor* ground = StaticActor(BoxShape({5, 1, 5}), {0, -1, 0});
    NxActor* box = DynamicActor(BoxShape({1, 1, 1}), {0, 3, 0});
    // A shape added later counts as dynamic because its actor is, giving two dynamic shapes but
    // still two actors in all.
    box->createShape(SphereShape(0.5f));
    EXPECT_EQ(scene->getNbActors(), 2u);
    EXPECT_EQ(scene->getNbStaticShapes(), 1u);
    EXPECT_EQ(scene->getNbDynamicShapes(), 2u);
    // Releasing an actor takes its shapes along, including the added sphere, so the shape counts
    // fall to 0 too.
    scene->releaseActor(*box);
    scene->releaseActor(*ground);
    EXPECT_EQ(scene->getNbActors() + scene->getNbStaticShapes() + scene->getNbDynamicShapes(), 0u);
    EXPECT_EQ(scene->getNbCloths(), 0u);
}

TEST_F(KitTest, MaterialsKeepTheirIndices)
{
    NxMaterialDesc desc;
    desc.flags = 0x10;
    NxMaterial* first = scene->createMaterial(NxMaterialDesc());
    NxMaterial* second = scene->createMaterial(desc);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Numbering starts at 1 because the scene already holds a material at index 0.
    EXPECT_EQ(first->getMaterialIndex(), 1);
    EXPECT_EQ(second->getMaterialIndex(), 2);
    EXPECT_EQ(scene->getMaterialFromIndex(2)->getDesc().flags, 0x10u);
    // The release leaves a gap at 1 instead of moving later materials down. Shapes refer to
    // materials by index, so a shift would give them another material.
    scene->releaseMaterial(*first);
    EXPECT_EQ(scene->getMaterialFromIndex(1), nullptr);
    EXPECT_EQ(scene->getMaterialFromIndex(2), second);
    // Material 0 outlasts a request to release it, so index 0 still finds a material.
    scene->releaseMaterial(*scene->getMaterialFromIndex(0));
    EXPECT_NE(scene->getMaterialFromIndex(0), nullptr);
}
