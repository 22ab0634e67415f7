/*
 * Checks the physics manager against the kit it controls: what start-up builds, how settings are
 * stored, read back and applied, and what the player loop entries and the level callback do to the
 * scene. The main fixture announces the module, lets the base fixture start it and then installs
 * the time and physics managers. Tests change the manager or the kit and look at the other side.
 * Some settings live only in the SDK, so managers share them and reading one manager changes them
 * for the rest. Other fixtures cover a kit that fails to start and data without a manager, while
 * plain tests cover the interpolation maths, the error stream and the allocator.
 */
#include <cmath>
#include <cstring>

#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxMaterial.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Core/Jobs/UsableProcessors.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/GlobalCallbacks.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsKitCallbacks.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
class PhysicsManagerTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        // The module must be announced before the base SetUp, because that call starts it: a scene
        // exists after these two calls even when no manager is installed.
        AnnouncePhysicsModule();
        PlayerTest::SetUp();
        Install<TimeManager>(kTimeManagerSlot);
        m_Manager = &Install<PhysicsManager>(kPhysicsManagerSlot);
    }

    // Makes an actor directly in the kit, with no game object behind it. The dimensions are half
    // extents, so each box is a cube with sides of 1.
    NxActor* Box(NxVec3 position, bool dynamic)
    {
        NxShapeDesc shape;
        shape.dimensions = {0.5f, 0.5f, 0.5f};
        NxBodyDesc body;
        NxActorDesc desc;
        desc.globalPose.position = position;
        desc.shapes.push_back(shape);
        // The description only points at the body, so body must live until createActor returns.
        // Without a body the actor is static.
        desc.body = dynamic ? &body : nullptr;
        return GetPhysicsScene()->createActor(desc);
    }

    PhysicsManager* m_Manager = nullptr;
};

// Keeps the event bits of each contact notification in the order of arrival, so a test can check
// both how many came and what they said.
class CountingContacts : public NxUserContactReport
{
public:
    void onContactNotify(const NxContactPair&, uint32_t events) override { seen.push_back(events); }
    std::vector<uint32_t> seen;
};
}  // namespace

TEST_F(PhysicsManagerTest, InitialisationBuildsTheSdkScenesAndMaterials)
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    ASSERT_NE(sdk, nullptr);
    NxScene* scene = GetPhysicsScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(GetInactiveBodyScene(), nullptr);
    EXPECT_NE(GetInactiveBodyScene(), scene);
    EXPECT_EQ(sdk->getParameter(kNxSkinWidth), 0.01f);
    EXPECT_EQ(sdk->getParameter(kNxContinuousCollision), 1.0f);
    EXPECT_EQ(sdk->getParameter(kNxContinuousEpsilon), 0.01f);
    EXPECT_EQ(sdk->getParameter(kNxAdaptiveForce), 0.0f);
    float step;
    uint32_t iterations;
    int method;
    scene->getTiming(step, iterations, method);
    EXPECT_EQ(step, 1.0f);
    EXPECT_EQ(iterations, 8u);
    EXPECT_EQ(method, 1);
    EXPECT_EQ(scene->getDesc().maxTimestep, 1.0f / 60.0f);
    EXPECT_EQ(scene->getDesc().maxSubSteps, 8u);
    EXPECT_FLOAT_EQ(scene->getGravity().y, -9.81f);
    // Which contact events are reported depends on the two groups: none for 0 with 0, bits 1 and 2
    // for 1 with 0 (2 + 4 = 6), and bit 3 in addition for 1 with 2 (6 + 8 = 14).
    EXPECT_EQ(scene->getActorGroupPairFlags(0, 0), 0u);
    EXPECT_EQ(scene->getActorGroupPairFlags(1, 0), 6u);
    EXPECT_EQ(scene->getActorGroupPairFlags(1, 2), 14u);
    // Every scene has three materials of its own at indices 0 to 2, which is why loaded materials
    // come after them.
    ASSERT_NE(scene->getMaterialFromIndex(2), nullptr);
    EXPECT_EQ(scene->getMaterialFromIndex(2)->getDesc().flags, 0x10u);
    EXPECT_EQ(scene->getMaterialFromIndex(1)->getDynamicFriction(), 0.0f);
    EXPECT_EQ(scene->getMaterialFromIndex(0)->getDynamicFriction(), 0.6f);
    EXPECT_EQ(scene->getMaterialFromIndex(0)->getStaticFriction(), 0.6f);
    // The number of slots depends on the machine, so it is compared with the function's own
    // answer; the table below then pins the function to fixed numbers.
    EXPECT_EQ(GetClothSceneSlots().size(),
              static_cast<size_t>(PhysicsManager::ClothSlotCount(UsableProcessorCount())));
    // Processors and expected slots. None or one gives a single slot; from two on the listed
    // counts are four times the processors, up to 32: 4 gives 16, 8 gives 32 and 64 still gives
    // 32.
    const int slots[][2] = {{0, 1}, {1, 1}, {2, 8}, {4, 16}, {8, 32}, {64, 32}};
    for (const auto& c : slots)
        EXPECT_EQ(PhysicsManager::ClothSlotCount(c[0]), c[1]) << c[0];
    // The five loop entries are the module's.
    for (int entry : {kPhysicsFixedStep, kPhysicsInterpolation, kPhysicsZeroTimeStep, kPhysicsCloth,
                      kPhysicsResetInterpolation})
        EXPECT_NE(GetPlayerLoopCallbacks()[entry], nullptr) << entry;
}

TEST_F(PhysicsManagerTest, ConstructionAndResetDefaults)
{
    EXPECT_EQ(m_Manager->GetGravity(), Vector3f(0.0f, -9.81f, 0.0f));
    EXPECT_EQ(m_Manager->GetSolverIterationCount(), 6);
    EXPECT_TRUE(m_Manager->GetRaycastsHitTriggers());
    EXPECT_TRUE(m_Manager->GetColliderTransformMessages());
    EXPECT_EQ(m_Manager->GetLayerCollisionMatrix(), std::vector<uint32_t>(32, 0xffffffffu));

    m_Manager->SetGravity(Vector3f(0, -1, 0));
    m_Manager->SetSolverIterationCount(20);
    // Three rows on purpose: ResetDefaults has to lengthen the matrix to 32, filling the 29 new
    // rows with ones, while gravity and the solver count go back to their defaults.
    std::vector<uint32_t> rows(3, 0x5u);
    m_Manager->SetLayerCollisionMatrix(rows);
    m_Manager->ResetDefaults();
    EXPECT_EQ(m_Manager->GetGravity(), Vector3f(0.0f, -9.81f, 0.0f));
    EXPECT_EQ(m_Manager->GetSolverIterationCount(), 6);
    std::vector<uint32_t> expected(32, 0xffffffffu);
    expected[0] = expected[1] = expected[2] = 0x5u;  // rows that were there keep their bits
    EXPECT_EQ(m_Manager->GetLayerCollisionMatrix(), expected);
}

TEST_F(PhysicsManagerTest, OnLoadedAppliesGravityAndTheUpperTriangleOfTheMatrix)
{
    std::vector<uint32_t> rows(32, 0xffffffffu);
    rows[4] &= ~(1u << 9);   // upper triangle: read
    rows[12] &= ~(1u << 5);  // lower triangle: never read
    m_Manager->SetLayerCollisionMatrix(rows);
    m_Manager->SetGravity(Vector3f(0, -2, 0));
    m_Manager->OnLoaded(0);
    NxScene* scene = GetPhysicsScene();
    EXPECT_EQ(scene->getGravity().y, -2.0f);
    // Row 4, bit 9 lies above the diagonal, so it switches the pair off, and the kit gives the
    // same answer in either order. The pair 5 and 12 is decided by row 5, bit 12, which is still
    // set, so the bit cleared in row 12 has no effect.
    EXPECT_FALSE(scene->getGroupCollisionFlag(4, 9));
    EXPECT_FALSE(scene->getGroupCollisionFlag(9, 4));
    EXPECT_TRUE(scene->getGroupCollisionFlag(5, 12));
}

TEST_F(PhysicsManagerTest, StoredFormHoldsTheFieldsInOrder)
{
    std::vector<std::string> fields;
    for (const std::string& line : DescribeTypeTreeNode(BuildTypeTreeOf(*m_Manager), ""))
        fields.push_back(line.substr(line.find_first_not_of(' '), line.find(" size=") - line.find_first_not_of(' ')));
    const std::vector<std::string> expected = {
        "m_Gravity: Vector3f",          "m_DefaultMaterial: PPtr<PhysicMaterial>",
        "m_BounceThreshold: float",     "m_SleepVelocity: float",
        "m_SleepAngularVelocity: float", "m_MaxAngularVelocity: float",
        "m_MinPenetrationForPenalty: float", "m_SolverIterationCount: int",
        "m_RaycastsHitTriggers: bool",  "m_LayerCollisionMatrix: vector"};
    ASSERT_GE(fields.size(), expected.size());
    // Only the tail is compared, so whatever the tree lists ahead of the manager's own fields does
    // not matter. The matrix has to stay last: the test with damaged data computes the place of
    // its count from the end of the bytes.
    EXPECT_EQ(std::vector<std::string>(fields.end() - static_cast<long>(expected.size()), fields.end()), expected);
    const FieldNameConversionTable* conversions = GetFieldNameConversionTable();
    ASSERT_NE(conversions, nullptr);
    auto found = conversions->find(std::make_pair("PhysicsManager", "m_BounceThreshold"));
    ASSERT_NE(found, conversions->end());
    // Data written with the older spelling of the name is still accepted.
    EXPECT_EQ(found->second.count("m_BounceTreshold"), 1u);
}

TEST_F(PhysicsManagerTest, ReadingClampsTheSolverCountAndHandsKitValuesOver)
{
    // After a trip through the stored form the count lies between 1 and 100: 0 and -3 become 1,
    // 500 becomes 100, and values inside the range stay.
    struct Case
    {
        int stored;
        int loaded;
    } cases[] = {{0, 1}, {1, 1}, {6, 6}, {100, 100}, {500, 100}, {-3, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        m_Manager->SetSolverIterationCount(c.stored);
        PhysicsManager& copy = *Create<PhysicsManager>();
        ASSERT_TRUE(CopyThroughStoredForm(*m_Manager, copy));
        EXPECT_EQ(copy.GetSolverIterationCount(), c.loaded);
    }
    // The kit-held settings live only in the SDK: written from it, read back into it.
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    sdk->setParameter(kNxSleepLinearVelocitySquared, 0.09f);
    sdk->setParameter(kNxBounceThreshold, -3.0f);
    m_Manager->SetGravity(Vector3f(1, 2, 3));
    PhysicsManager& copy = *Create<PhysicsManager>();
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*m_Manager, bytes, 0);
    // Both parameters are changed after writing, so finding 0.09 and -3 again can only be the work
    // of the read below.
    sdk->setParameter(kNxSleepLinearVelocitySquared, 1.0f);
    sdk->setParameter(kNxBounceThreshold, -1.0f);
    // Reading into the copy sets the SDK that m_Manager uses too, since these values have no place
    // in either manager.
    ASSERT_TRUE(ReadObjectFromMemory(copy, bytes, 0));
    EXPECT_NEAR(sdk->getParameter(kNxSleepLinearVelocitySquared), 0.09f, 1e-6f);
    EXPECT_EQ(sdk->getParameter(kNxBounceThreshold), -3.0f);
    EXPECT_EQ(copy.GetGravity(), Vector3f(1, 2, 3));
}

TEST_F(PhysicsManagerTest, AShortOrLongMatrixIsBroughtTo32RowsWithAWarning)
{
    for (size_t count : {20u, 40u})
    {
        SCOPED_TRACE(count);
        std::vector<uint32_t> rows(count, 0x3u);
        m_Manager->SetLayerCollisionMatrix(rows);
        PhysicsManager& copy = *Create<PhysicsManager>();
        // The setter accepts any number of rows. The correction and its warning belong to reading,
        // so the capture starts just before that.
        LogCapture log;
        ASSERT_TRUE(CopyThroughStoredForm(*m_Manager, copy));
        ASSERT_EQ(copy.GetLayerCollisionMatrix().size(), 32u);
        // With 20 rows, 0 to 19 keep their 0x3 and 20 to 31 are filled with ones, which lets those
        // layers collide with everything. With 40 rows the surplus is cut off and row 31 still
        // holds its 0x3.
        EXPECT_EQ(copy.GetLayerCollisionMatrix()[19], 0x3u);
        EXPECT_EQ(copy.GetLayerCollisionMatrix()[31], count == 20 ? 0xffffffffu : 0x3u);
        EXPECT_EQ(log.Count("holds " + std::to_string(count) + " rows instead of 32"), 1);
    }
}

TEST_F(PhysicsManagerTest, DeepHierarchiesShareTheLastBucket)
{
    PhysicsBodyNode shallow, deep, deeper;
    LogCapture log;
    // Depth 62 is the deepest level without a warning. 63 and 64 both go to the last bucket, and
    // each of the two calls logs, hence the count of two.
    m_Manager->AddToDepthBucket(62, shallow);
    EXPECT_EQ(log.Entries().size(), 0u);
    m_Manager->AddToDepthBucket(63, deep);
    m_Manager->AddToDepthBucket(64, deeper);
    EXPECT_EQ(log.Count("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"), 2);
    EXPECT_TRUE(deeper.depthNode.IsInList());
    // Sharing the bucket, the deeper node follows the deep one.
    deep.depthNode.RemoveFromList();
    EXPECT_TRUE(deeper.depthNode.IsInList());
}

TEST_F(PhysicsManagerTest, FixedStepWritesSimulatedPosesBack)
{
    // The null pointer ends the list of component names.
    Orvun::GameObject* go = Orvun::CreateGameObject("Body", "Transform", "Rigidbody", "BoxCollider", nullptr);
    ASSERT_NE(go, nullptr);
    go->GetTransform()->SetPosition(Vector3f(0, 10, 0));
    const NxActor* actor = go->QueryComponent<Rigidbody>()->GetActor();
    ASSERT_NE(actor, nullptr);
    const uint64_t before = GetPhysicsScene()->getSimulationCount();
    // Calls the loop entry directly for one fixed step, so the simulation count must rise by
    // exactly one.
    GetPlayerLoopCallbacks()[kPhysicsFixedStep]();
    EXPECT_EQ(GetPhysicsScene()->getSimulationCount(), before + 1);
    const float y = go->GetTransform()->GetPosition().y;
    EXPECT_LT(y, 10.0f);
    // Compared exactly, because the transform takes over the actor's position as it is, with no
    // interpolation in this entry.
    EXPECT_EQ(y, actor->getGlobalPosition().y);
}

TEST(PhysicsInterpolation, FactorIsClampedAndSubtractedInDouble)
{
    // The factor is the time since the last fixed step divided by the step of 0.02 and limited to
    // 0 to 1: 0.01 / 0.02 gives 0.5, -0.01 gives -0.5 and so 0, and 0.1 gives 5 and so 1.
    struct Case
    {
        double time, fixedTime;
        float expected;
    } cases[] = {
        {1.01, 1.0, 0.5f}, {0.99, 1.0, 0.0f}, {1.1, 1.0, 1.0f},
        // After a long run float times cannot tell these apart (their spacing is 1/16 s).
        {1e6 + 0.01, 1e6, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        EXPECT_NEAR(PhysicsManager::InterpolationFactor(c.time, c.fixedTime, 0.02f), c.expected, 1e-4f);
    }
}

TEST(PhysicsInterpolation, ExtrapolationRotationMatchesTheHalfAngleFormula)
{
    // Half a turn a second about z, for half a second: a quarter turn.
    const float pi = 3.14159265f;
    // The half angle is h = pi * 0.5 / 2 = pi / 4. The vector part is the axis times sin h, and w
    // is cos h.
    Quaternionf q = PhysicsManager::ExtrapolationRotation(Vector3f(0, 0, pi), 0.5f);
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.z, std::sin(pi / 4), 1e-6f);
    EXPECT_NEAR(q.w, std::cos(pi / 4), 1e-6f);
    // (1, 2, 2) has length 3; 0.2 s gives h = 0.3.
    q = PhysicsManager::ExtrapolationRotation(Vector3f(1, 2, 2), 0.2f);
    // The axis is (1/3, 2/3, 2/3), so x takes one third of sin 0.3 and y two thirds.
    EXPECT_NEAR(q.x, std::sin(0.3f) / 3.0f, 1e-6f);
    EXPECT_NEAR(q.y, 2.0f * std::sin(0.3f) / 3.0f, 1e-6f);
    EXPECT_NEAR(q.w, std::cos(0.3f), 1e-6f);
    // Here h would be 5e-6 and x about the same. The exact zero shows that so slow a spin counts
    // as none and gives the identity, without dividing by a tiny length.
    q = PhysicsManager::ExtrapolationRotation(Vector3f(1e-6f, 0, 0), 10.0f);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);
}

TEST_F(PhysicsManagerTest, PausedUpdateStillReportsContacts)
{
    Box({0, 0, 0}, false);
    // The centres are 0.99 apart and the cubes have sides of 1, so they overlap by 0.01 and the
    // first step has a touch to report.
    NxActor* body = Box({0, 0.99f, 0}, true);
    // Two actors in group 0 have no report flags between them, so the body must leave that group
    // for a contact to be notified.
    body->setGroup(2);
    CountingContacts contacts;
    // In place of the manager's own report for a while; it is put back afterwards.
    NxUserContactReport* installed = GetPhysicsScene()->getUserContactReport();
    ASSERT_NE(installed, nullptr);
    GetPhysicsScene()->setUserContactReport(&contacts);
    GetPlayerLoopCallbacks()[kPhysicsFixedStep]();
    // Without a report from the normal step, the check of the paused one would prove nothing. The
    // list is then cleared so that only the paused entry's events remain.
    ASSERT_FALSE(contacts.seen.empty());
    contacts.seen.clear();
    const NxPose pose = body->getGlobalPose();
    GetPlayerLoopCallbacks()[kPhysicsZeroTimeStep]();
    // Exactly one notification with only the touch event: the pair is still in contact and has
    // neither begun nor ended.
    EXPECT_EQ(contacts.seen, std::vector<uint32_t>{kNxNotifyOnTouch});
    EXPECT_EQ(body->getGlobalPose().position.y, pose.position.y) << "a zero step moves nothing";
    // contacts is a local object, so the scene would be left with a dangling pointer if the
    // earlier report were not put back.
    GetPhysicsScene()->setUserContactReport(installed);
}

TEST_F(PhysicsManagerTest, LevelLoadRebuildsOnlyAnEmptyScene)
{
    NxActor* actor = Box({0, 0, 0}, false);
    NxScene* scene = GetPhysicsScene();
    // One actor is enough to keep the scene: both the pointer and the actor count stay the same.
    GetGlobalCallbacks()[kLevelObjectsDestroyedCallbacks].Invoke();
    EXPECT_EQ(GetPhysicsScene(), scene);
    EXPECT_EQ(GetPhysicsScene()->getNbActors(), 1u);

    // With the last actor released the scene counts as empty, and the next callback replaces it.
    // From then on the local scene pointer is stale, so the checks below fetch the scene again.
    scene->releaseActor(*actor);
    m_Manager->SetGravity(Vector3f(0, -3, 0));
    GetGlobalCallbacks()[kLevelObjectsDestroyedCallbacks].Invoke();
    ASSERT_NE(GetPhysicsScene(), nullptr);
    EXPECT_EQ(GetPhysicsScene()->getNbMaterials(), 3u);
    EXPECT_EQ(GetPhysicsScene()->getGravity().y, -3.0f) << "the manager's settings are applied again";
}

TEST(PhysicsErrorStream, KitTextIsLoggedVerbatimAndChatterDropped)
{
    ErrorStream stream;
    LogCapture log;
    stream.reportError(kNxErrorDebugInfo, "chatter", "kit.cpp", 3);
    EXPECT_EQ(log.Entries().size(), 0u);
    // The kit's text contains conversions such as %s and %n. It must reach the log as plain text,
    // because as a format string it would read arguments that do not exist.
    stream.reportError(kNxErrorInvalidParameter, "bad %s %d %n value", "kit.cpp", 7);
    EXPECT_EQ(log.Count("bad %s %d %n value"), 1);
    EXPECT_TRUE(log.Contains("kit.cpp"));
    EXPECT_EQ(stream.reportAssertViolation("broken", "kit.cpp", 9), 0);
    EXPECT_EQ(log.Count("broken"), 1);
}

TEST(PhysicsAllocator, BlocksAreAlignedAndReturned)
{
    NovodexAllocator allocator;
    // One block from each way of asking, with sizes such as 3 and 7 that are no multiple of 16, so
    // the alignment cannot come from the size. All four go back through the same free.
    void* blocks[] = {allocator.malloc(3), allocator.malloc(24, 1), allocator.mallocDEBUG(100, "f", 1),
                      allocator.mallocDEBUG(7, "f", 2, "Class", 3)};
    for (void* block : blocks)
    {
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        allocator.free(block);
    }
}

namespace
{
class FailingKitTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        // The failures are switched on before the base SetUp, since the kit is started there.
        NxSetFailuresForTesting(true, true);
        AnnouncePhysicsModule();
        // Created here and not as a plain member, so that it records the start-up messages but
        // nothing from before the set-up.
        m_Log = std::make_unique<LogCapture>();
        PlayerTest::SetUp();
        Install<TimeManager>(kTimeManagerSlot);
        m_Manager = &Install<PhysicsManager>(kPhysicsManagerSlot);
    }
    void TearDown() override
    {
        // The base fixture is taken down while the kit still fails; then the switches are reset,
        // as they would otherwise spoil later tests in the same process.
        PlayerTest::TearDown();
        NxSetFailuresForTesting(false, false);
    }
    std::unique_ptr<LogCapture> m_Log;
    PhysicsManager* m_Manager = nullptr;
};
}  // namespace

TEST_F(FailingKitTest, WithoutAKitEveryEntryReturnsAtOnce)
{
    const std::vector<std::string> messages = m_Log->Messages();
    // The two messages differ only in a trailing space, so whole texts are compared; a search for
    // a part would find the first inside the second.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Couldn't load physics"), 1);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Couldn't load physics "), 1);
    EXPECT_EQ(GetPhysicsSDK(), nullptr);
    EXPECT_EQ(GetPhysicsScene(), nullptr);
    // Emptied after the start-up messages, so that the calls below can be shown to log nothing at
    // all.
    m_Log->Clear();
    for (int entry : {kPhysicsFixedStep, kPhysicsInterpolation, kPhysicsZeroTimeStep, kPhysicsCloth,
                      kPhysicsResetInterpolation})
        GetPlayerLoopCallbacks()[entry]();
    m_Manager->OnLoaded(0);
    m_Manager->SetGravity(Vector3f(0, 1, 0));
    m_Manager->ResetDefaults();
    EXPECT_EQ(m_Manager->GetGravity(), Vector3f(0, 1, 0)) << "ResetDefaults returns at once too";
    GetGlobalCallbacks()[kLevelObjectsDestroyedCallbacks].Invoke();
    // Callers must expect null here, as there is no cloth scene to hand out without a kit.
    EXPECT_EQ(m_Manager->AcquireClothScene(), nullptr);
    EXPECT_EQ(m_Log->Entries().size(), 0u);
    // The stored form still reads and writes; the kit-held values are dropped.
    PhysicsManager& copy = *Create<PhysicsManager>();
    EXPECT_TRUE(CopyThroughStoredForm(*m_Manager, copy));
}

TEST_F(PhysicsManagerTest, DamagedStoredSettingsAreRefused)
{
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*m_Manager, bytes, 0);
    // The offset computed further down counts back over 32 rows and their count, so the bytes must
    // be longer than the rows alone.
    ASSERT_GT(bytes.size(), 32u * 4u);
    struct Case
    {
        const char* name;
        size_t keep;       // bytes kept from the start
        // Keeping 6 bytes ends in the middle of a float. Dropping 9 removes the last two rows and
        // one byte of the row before them, so the count promises more than is left.
        bool hugeMatrix;   // the matrix count claims more rows than any file holds
    } cases[] = {{"cut inside the gravity", 6, false}, {"cut inside the matrix", bytes.size() - 9, false},
                 {"matrix count too large", bytes.size(), true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dynamic_array<UInt8> damaged(kMemSerialization);
        damaged.assign(bytes.begin(), bytes.begin() + static_cast<long>(c.keep));
        if (c.hugeMatrix)
        {
            // The matrix is the last field: a count of 4 bytes followed by 32 rows of 4 bytes, so
            // the count begins 132 bytes before the end.
            const size_t countAt = bytes.size() - 4 - 32 * 4;
            const uint32_t huge = 0x7fffffffu;
            std::memcpy(damaged.data() + countAt, &huge, 4);
        }
        PhysicsManager& copy = *Create<PhysicsManager>();
        LogCapture log;
        EXPECT_FALSE(ReadObjectFromMemory(copy, damaged, 0));
        // A refused read may still have changed the copy, but the claimed count must not have
        // enlarged the matrix beyond 32 rows.
        EXPECT_LE(copy.GetLayerCollisionMatrix().size(), 32u);
    }
}

// Data without a physics manager still gets a physics scene when the module starts: scripts'
// physics calls then reach no manager, and the first of them says why; with one they reach it
// and nothing is said.
class PhysicsWithoutManagerTest : public PlayerTest
{
protected:
    // No managers are installed after the base SetUp, which is the whole difference from the main
    // fixture.
    void SetUp() override
    {
        AnnouncePhysicsModule();
        PlayerTest::SetUp();
    }
};

TEST_F(PhysicsWithoutManagerTest, ScriptsFindNoManagerAndTheFirstCallSaysSo)
{
    ASSERT_NE(nullptr, GetPhysicsScene());
    LogCapture log;
    EXPECT_EQ(nullptr, GetPhysicsManagerForScripts());
    EXPECT_EQ(nullptr, GetPhysicsManagerForScripts());
    // Two calls but one message: the explanation is given for the first call and not repeated.
    EXPECT_EQ(1, log.Count("has no physics settings (PhysicsManager)")) << log.AllText();
}

TEST_F(PhysicsManagerTest, ScriptsReachTheManagerWithoutAWord)
{
    LogCapture log;
    // The same function returns the installed manager itself, so scripts change the settings that
    // the player uses.
    EXPECT_EQ(m_Manager, GetPhysicsManagerForScripts());
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
}
