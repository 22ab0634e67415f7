/*
 * Checks how a particle system is stored and read back, using real components on game objects.
 * Make builds the systems, WriteObjectToMemory turns one into bytes, and ReadObjectFromMemory
 * fills another from them, so a value can only reach the second system through the stored form.
 * The type tree is checked by turning its nodes into text lines and comparing or searching those.
 * Writing is not free of side effects here: it clamps the system it writes, so the order of writes
 * and field changes matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticlesClasses.h"
#include "Runtime/Player/Testing/PlayerFixture.h"

namespace
{
class ParticleSystemStoredFormTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        // The particle classes are announced before the base fixture starts, so that they are in
        // place by the time Make produces a component by its class ID.
        AnnounceParticlesModule();
        PlayerTest::SetUp();
    }

    // The component is produced from ParticleSystem::kClassID and then cast without a check, so
    // the ID and the cast type must stay the same class. The name given here matters: it is the
    // one a logged message is expected to carry.
    ParticleSystem* Make(const char* name)
    {
        Orvun::GameObject* gameObject = Orvun::CreateGameObject(name, "Transform", nullptr);
        return static_cast<ParticleSystem*>(
            Orvun::ProduceAndAddComponent(*gameObject, ParticleSystem::kClassID, nullptr));
    }
};

TEST_F(ParticleSystemStoredFormTest, TheTreeHoldsTheSettingsThenTheModulesInOrder)
{
    ParticleSystem* system = Make("Sparks");
    ASSERT_NE(nullptr, system);
    const std::vector<std::string> root = DescribeTypeTreeNode(BuildTypeTreeOf(*system), "");
    std::vector<std::string> names;
    // Cutting at " size" keeps the indent, field name and type, and drops the rest of the
    // description. The comparison below therefore holds the order and types only and does not
    // depend on sizes or flags.
    for (const std::string& line : root)
        names.push_back(line.substr(0, line.find(" size")));
    // The last 24 lines are 8 settings followed by 16 modules; whatever the tree holds before them
    // is not compared. A new setting or module changes this number along with the list.
    const std::vector<std::string> tail(names.end() - 24, names.end());
    EXPECT_EQ((std::vector<std::string>{"  lengthInSec: float", "  startDelay: float", "  speed: float",
                                        "  randomSeed: unsigned int", "  looping: bool", "  prewarm: bool",
                                        "  playOnAwake: bool", "  moveWithTransform: bool",
                                        "  InitialModule: InitialModule", "  ShapeModule: ShapeModule",
                                        "  EmissionModule: EmissionModule", "  SizeModule: SizeModule",
                                        "  RotationModule: RotationModule", "  ColorModule: ColorModule",
                                        "  UVModule: UVModule", "  VelocityModule: VelocityModule",
                                        "  ForceModule: ForceModule", "  ExternalForcesModule: ExternalForcesModule",
                                        "  ClampVelocityModule: ClampVelocityModule",
                                        "  SizeBySpeedModule: SizeBySpeedModule",
                                        "  RotationBySpeedModule: RotationBySpeedModule",
                                        "  ColorBySpeedModule: ColorBySpeedModule",
                                        "  CollisionModule: CollisionModule", "  SubModule: SubModule"}),
              tail);
    // Each speed range is a vector node whose flag its two children take.
    const std::vector<std::string> bySpeed =
        DescribeTypeTreeNode(BuildTypeTreeOf(*system), "RotationBySpeedModule");
    EXPECT_NE(bySpeed.end(), std::find_if(bySpeed.begin(), bySpeed.end(), [](const std::string& line) {
                  // Both texts must be on the same line: a range node without the flag, next to
                  // some other node that has it, does not pass.
                  return line.find("range: Vector2f") != std::string::npos &&
                         line.find("flags=0x200000") != std::string::npos;
              })) << ::testing::PrintToString(bySpeed);
}

TEST_F(ParticleSystemStoredFormTest, DamagedValuesAreClampedAndTooManyBurstsNameTheSystem)
{
    ParticleSystem* stored = Make("Sparks");
    // Four of these values lie outside their range and should come back clamped: length 0 as 0.1,
    // speed -2 as 0, lifetime 200000 as 100000 and angle 120 as 90. The seed of 5 and the rate of
    // 20 are valid and must come back unchanged, which shows that the clamping leaves good values
    // alone.
    stored->GetSettings().lengthInSec = 0.0f;
    stored->GetSettings().speed = -2.0f;
    stored->GetSettings().randomSeed = 5;
    stored->GetInitialModule().startLifetime.scalar = 200000.0f;
    stored->GetShapeModule().angle = 120.0f;
    stored->GetEmissionModule().GetData().rate.scalar = 20.0f;
    stored->GetEmissionModule().GetData().burstCount = 1;

    // The write walk clamps too: damage the bytes after writing instead, at the one byte that
    // differs from the same system written with three bursts.
    dynamic_array<UInt8> bytes(kMemSerialization), three(kMemSerialization);
    WriteObjectToMemory(*stored, bytes, 0);
    // The first write stored the damaged values as they were; keep them for the read.
    const dynamic_array<UInt8> damaged = bytes;
    // The first write has clamped the system by now, so this second one stores clamped values. It
    // has to be this one that is compared with the three-burst bytes: the first write still holds
    // the damaged length, and the search would stop there instead of at the burst count.
    WriteObjectToMemory(*stored, bytes, 0);
    stored->GetEmissionModule().GetData().burstCount = 3;
    WriteObjectToMemory(*stored, three, 0);
    ASSERT_EQ(bytes.size(), three.size());
    size_t burstCountAt = 0;
    // Counts of 1 and 3 differ in their lowest byte only, so the first difference is where the
    // burst count is stored.
    while (burstCountAt < bytes.size() && bytes[burstCountAt] == three[burstCountAt])
        ++burstCountAt;
    ASSERT_LT(burstCountAt, bytes.size());
    // Confirms that the offset found in the clamped bytes also fits the damaged ones: the burst
    // count of 1 must sit at the same place there.
    ASSERT_EQ(1, damaged[burstCountAt]);
    bytes = damaged;
    // 200 fits in a single byte, so changing this one is enough to turn the stored count from 1
    // into 200 without moving anything after it.
    bytes[burstCountAt] = 200;

    ParticleSystem* read = Make("Embers");
    // Capturing starts after the writes, so the message counted below comes from the read.
    LogCapture log;
    ASSERT_TRUE(ReadObjectFromMemory(*read, bytes, 0));
    // The stored game object reference came along: the system is named after the one it was written from.
    EXPECT_EQ(1, log.Count("Particle system 'Sparks' names 200 bursts; only 4 exist, so 4 are used.")) << log.AllText();
    EXPECT_EQ(4, read->GetEmissionModule().GetData().burstCount);
    EXPECT_EQ(0.1f, read->GetSettings().lengthInSec);
    EXPECT_EQ(0.0f, read->GetSettings().speed);
    EXPECT_EQ(5u, read->GetSettings().randomSeed);
    EXPECT_EQ(100000.0f, read->GetInitialModule().startLifetime.scalar);
    EXPECT_EQ(90.0f, read->GetShapeModule().angle);
    EXPECT_EQ(20.0f, read->GetEmissionModule().GetData().rate.scalar);
    // The test sets neither this flag nor the next one itself; both are expected to be on once the
    // read has finished.
    EXPECT_TRUE(read->GetEmissionModule().GetData().rate.isOptimized);
    EXPECT_TRUE(read->GetPlayState().proceduralInvalid);
}

TEST_F(ParticleSystemStoredFormTest, CollisionAndSubEmitterModulesKeepTheirFieldsAndReferences)
{
    ParticleSystem* stored = Make("Sparks");
    ParticleSystem* target = Make("Burst");
    // The target's own transform serves as the plane, as it is an existing object with an instance
    // ID to compare after the read.
    Transform* plane = target->GetGameObject()->GetTransform();
    CollisionModule& collision = stored->GetCollisionModule();
    collision.enabled = true;
    collision.type = 1;
    // Only slot 2 is filled. With slot 0 expected to come back empty, a reference that lands in
    // the wrong slot is noticed.
    collision.planes[2] = PPtr<Transform>(plane);
    // The float settings from here on all differ from one another, so two fields swapped between
    // writing and reading would show. They are compared exactly later, even 0.3 and 0.2, because a
    // stored float should come back bit for bit.
    collision.dampen = 0.25f;
    collision.bounce = 1.5f;
    collision.energyLossOnCollision = 0.5f;
    collision.minKillSpeed = 0.3f;
    collision.particleRadius = 0.2f;
    collision.collidesWith.m_Bits = 0x5u;
    collision.quality = 2;
    collision.voxelSize = 0.75f;
    collision.collisionMessages = true;
    SubModule& sub = stored->GetSubModule();
    sub.enabled = true;
    sub.targets[kSubEmitterDeath][1] = PPtr<ParticleSystem>(target);

    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*stored, bytes, 0);
    ParticleSystem* read = Make("Embers");
    ASSERT_TRUE(ReadObjectFromMemory(*read, bytes, 0));
    const CollisionModule& back = read->GetCollisionModule();
    EXPECT_TRUE(back.enabled);
    EXPECT_EQ(1, back.type);
    EXPECT_EQ(0, back.planes[0].GetInstanceID());
    EXPECT_EQ(plane->GetInstanceID(), back.planes[2].GetInstanceID());
    EXPECT_EQ(0.25f, back.dampen);
    EXPECT_EQ(1.5f, back.bounce);
    EXPECT_EQ(0.5f, back.energyLossOnCollision);
    EXPECT_EQ(0.3f, back.minKillSpeed);
    EXPECT_EQ(0.2f, back.particleRadius);
    EXPECT_EQ(0x5u, back.collidesWith.m_Bits);
    EXPECT_EQ(2, back.quality);
    EXPECT_EQ(0.75f, back.voxelSize);
    EXPECT_TRUE(back.collisionMessages);
    EXPECT_TRUE(read->GetSubModule().enabled);
    EXPECT_EQ(0, read->GetSubModule().targets[kSubEmitterDeath][0].GetInstanceID());
    EXPECT_EQ(target->GetInstanceID(), read->GetSubModule().targets[kSubEmitterDeath][1].GetInstanceID());
    ParticleSystem* deaths[2];
    // The target was stored in slot 1 and slot 0 is empty, yet it is expected at deaths[0]: the
    // list is packed, and the returned count tells how many of its entries to use.
    EXPECT_EQ(1, read->GetSubModule().GetDeathEmitters(deaths));
    EXPECT_EQ(target, deaths[0]);

    // The nodes: transform references, the layer mask under its own type, system references.
    const std::vector<std::string> nodes = DescribeTypeTreeNode(BuildTypeTreeOf(*stored), "CollisionModule");
    const std::string all = ::testing::PrintToString(nodes);
    // Plane 5 was never set. Its node is expected all the same, since the tree describes the
    // fields and not what they hold.
    EXPECT_NE(std::string::npos, all.find("plane5: PPtr<Transform>")) << all;
    EXPECT_NE(std::string::npos, all.find("collidesWith: BitField")) << all;
    const std::string subNodes = ::testing::PrintToString(DescribeTypeTreeNode(BuildTypeTreeOf(*stored), "SubModule"));
    EXPECT_NE(std::string::npos, subNodes.find("subEmitterDeath1: PPtr<ParticleSystem>")) << subNodes;
}
}  // namespace
