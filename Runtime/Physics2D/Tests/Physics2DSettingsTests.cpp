/*
 * Checks the 2D physics settings and the physics material: the ranges their setters enforce, the
 * layer matrix, and how gravity and the default material reach the live world and its shapes. The
 * installed m_Settings serves for effects on the world, while separate objects from Create are
 * written to bytes, altered there and read back. Those byte edits count their offsets from the end
 * of the stored form, so they rely on the layer matrix being its last field and on the order of
 * the fields before it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Physics2DFixture.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class Physics2DSettingsTest : public Physics2DTest
{
};

// A set bit means the two layers collide. A pair is kept twice, as bit 5 of row 3 and bit 3 of row
// 5, and both must change together or the answer would depend on the order of the arguments.
// Ignoring (3, 5) leaves 0xFFFFFFDF in row 3 and 0xFFFFFFF7 in row 5.
TEST_F(Physics2DSettingsTest, IgnoringALayerPairClearsBothBitsAndReadsBackEitherWay)
{
    m_Settings->IgnoreLayerCollision(3, 5, true);
    // A reference, so the checks after the second call see the restored rows without fetching the
    // matrix again.
    const std::vector<uint32_t>& matrix = m_Settings->GetLayerCollisionMatrix();
    EXPECT_EQ(0xFFFFFFFFu & ~(1u << 5), matrix[3]);
    EXPECT_EQ(0xFFFFFFFFu & ~(1u << 3), matrix[5]);
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(5, 3));
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(3, 5));
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(3, 4));
    m_Settings->IgnoreLayerCollision(5, 3, false);
    EXPECT_EQ(0xFFFFFFFFu, matrix[3]);
    EXPECT_EQ(0xFFFFFFFFu, matrix[5]);
}

TEST_F(Physics2DSettingsTest, LayersOutsideTheMatrixAreRefusedWithTheirError)
{
    // A copy, unlike a reference, can show that the refused calls changed nothing.
    const std::vector<uint32_t> before = m_Settings->GetLayerCollisionMatrix();
    LogCapture log;
    m_Settings->IgnoreLayerCollision(32, 0, true);
    m_Settings->IgnoreLayerCollision(-1, 0, true);
    // The query refuses a bad layer too: it answers false and logs the third message. Valid layers
    // are 0 to 31, so 32 is already outside.
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(0, 40));
    EXPECT_EQ(3, log.Count("layer numbers must be between 0 and 32"));
    EXPECT_EQ(before, m_Settings->GetLayerCollisionMatrix());
}

TEST_F(Physics2DSettingsTest, IterationsStayAtLeastOne)
{
    // Values below one are raised to 1 and not refused, so the earlier count does not survive.
    m_Settings->SetVelocityIterations(0);
    m_Settings->SetPositionIterations(-4);
    EXPECT_EQ(1, m_Settings->GetVelocityIterations());
    EXPECT_EQ(1, m_Settings->GetPositionIterations());
    m_Settings->SetVelocityIterations(12);
    EXPECT_EQ(12, m_Settings->GetVelocityIterations());
}

TEST_F(Physics2DSettingsTest, NewGravityWakesSleepersThatFeelIt)
{
    Rigidbody2D* feels = MakeCrate("Feels", Vector3f(0, 5, 0));
    Rigidbody2D* floats = MakeCrate("Floats", Vector3f(3, 5, 0));
    // With a gravity scale of 0 this body feels no gravity, so a change of it is no reason to wake
    // it.
    floats->SetGravityScale(0.0f);
    feels->SetSleeping(true);
    floats->SetSleeping(true);

    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    // Zero gravity pulls on nothing and wakes nobody, yet the world has taken it.
    EXPECT_TRUE(feels->IsSleeping());
    EXPECT_TRUE(floats->IsSleeping());
    EXPECT_EQ(b2Vec2(0, 0), GetPhysics2DWorld()->GetGravity());

    m_Settings->SetGravity(Vector2f(0.0f, -20.0f));
    EXPECT_FALSE(feels->IsSleeping());
    EXPECT_TRUE(floats->IsSleeping());
    EXPECT_EQ(b2Vec2(0, -20.0f), GetPhysics2DWorld()->GetGravity());
    // It falls at the new gravity: v = g t after one fixed step.
    RunFrames(1);
    // With a 0.02 s step this is -20 * 0.02 = -0.4.
    EXPECT_NEAR(-20.0f * m_Time->GetFixedDeltaTime(), feels->GetVelocity().y, 1e-4f);
}

TEST_F(Physics2DSettingsTest, GravityThatIsNotFiniteIsRefused)
{
    LogCapture log;
    m_Settings->SetGravity(Vector2f(kNaN, 1.0f));
    // One NaN component refuses the whole vector, so the valid 1 is dropped too, and neither the
    // settings nor the world change.
    EXPECT_EQ(1, log.Count("The 2D gravity (nan, 1) is not finite; gravity stays (0, -9.81)."));
    EXPECT_EQ(Vector2f(0.0f, -9.81f), m_Settings->GetGravity());
    EXPECT_FLOAT_EQ(-9.81f, GetPhysics2DWorld()->GetGravity().y);
}

TEST_F(Physics2DSettingsTest, LoadingTheSettingsPushesTheirGravityIntoTheWorld)
{
    Physics2DSettings* source = Create<Physics2DSettings>();
    source->ResetDefaults();
    source->SetGravity(Vector2f(1.0f, -3.0f));
    Physics2DSettings* copy = Create<Physics2DSettings>();
    // Puts the world at a known gravity that differs from the source's, so the next checks can
    // tell reading the fields, which leaves the world alone, from OnLoaded, which pushes them into
    // it.
    m_Settings->SetGravity(Vector2f(0.0f, -9.81f));
    ASSERT_TRUE(CopyThroughStoredForm(*source, *copy));
    EXPECT_EQ(b2Vec2(0.0f, -9.81f), GetPhysics2DWorld()->GetGravity());
    copy->OnLoaded(kLoadedOnMainThread);
    EXPECT_EQ(b2Vec2(1.0f, -3.0f), GetPhysics2DWorld()->GetGravity());
}

TEST_F(Physics2DSettingsTest, StoredFormFollowsTheFieldTable)
{
    const std::vector<std::string> lines = DescribeTypeTree(BuildTypeTreeOf(*m_Settings));
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    // Each text is searched from the start, so this checks that the fields are there with their
    // types and sizes, not their order.
    for (const char* expected :
         {"m_Gravity: Vector2f size=8 flags=0x200000", "m_DefaultMaterial: PPtr<PhysicsMaterial2D>",
          "m_FileID: int size=4 flags=0x1", "m_VelocityIterations: int size=4", "m_PositionIterations: int size=4",
          "m_RaycastsHitTriggers: bool size=1", "m_LayerCollisionMatrix: vector", "data: unsigned int size=4"})
        EXPECT_NE(std::string::npos, text.find(expected)) << expected << "\n" << text;
    const std::vector<std::string> material = DescribeTypeTree(BuildTypeTreeOf(*Create<PhysicsMaterial2D>()));
    std::string materialText;
    for (const std::string& line : material)
        materialText += line + "\n";
    EXPECT_NE(std::string::npos, materialText.find("friction: float size=4 flags=0x800")) << materialText;
    EXPECT_NE(std::string::npos, materialText.find("bounciness: float size=4 flags=0x800")) << materialText;
}

// The matrix is the stored form's last field: a count, then the words.
TEST_F(Physics2DSettingsTest, AStoredMatrixOfAnotherLengthIsReadAsThirtyTwoWordsWithAWarning)
{
    m_Settings->IgnoreLayerCollision(1, 2, true);
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*m_Settings, bytes, 0);
    // The count and its 32 words are the last 33 * 4 = 132 bytes. The check for 32 below proves
    // the offset before bytes are changed there.
    const size_t countAt = bytes.size() - 33 * sizeof(uint32_t);
    uint32_t count = 0;
    std::memcpy(&count, bytes.data() + countAt, sizeof(count));
    ASSERT_EQ(32u, count);
    struct Case
    {
        uint32_t words;
        const char* warning;
    };
    // One matrix too short and one too long; both reads succeed and give 32 rows.
    for (const Case& c : {Case{20, "holds 20 words instead of 32"}, Case{40, "holds 40 words instead of 32"}})
    {
        SCOPED_TRACE(c.words);
        dynamic_array<UInt8> changed(kMemSerialization);
        // Everything before the count, then the count and its words: 84 bytes for 20 words, 164
        // for 40.
        changed.resize_uninitialized(countAt + (1 + c.words) * sizeof(uint32_t));
        std::memcpy(changed.data(), bytes.data(), countAt);
        std::memcpy(changed.data() + countAt, &c.words, sizeof(uint32_t));
        for (uint32_t w = 0; w < c.words; ++w)
        {
            // In the long case words 32 to 39 are zeros that the reader has to drop.
            const uint32_t word = w < 32 ? m_Settings->GetLayerCollisionMatrix()[w] : 0u;
            std::memcpy(changed.data() + countAt + (1 + w) * sizeof(uint32_t), &word, sizeof(word));
        }
        Physics2DSettings* read = Create<Physics2DSettings>();
        LogCapture log;
        ASSERT_TRUE(ReadObjectFromMemory(*read, changed, 0));
        EXPECT_EQ(1, log.Count(c.warning));
        ASSERT_EQ(32u, read->GetLayerCollisionMatrix().size());
        EXPECT_TRUE(read->GetIgnoreLayerCollision(1, 2));
        // With 20 stored words row 31 was missing, so it has to come out as colliding with
        // everything, not as zero.
        EXPECT_EQ(0xFFFFFFFFu, read->GetLayerCollisionMatrix()[31]);
    }
}

TEST_F(Physics2DSettingsTest, ReadSettingsAreBroughtIntoRange)
{
    Physics2DSettings* read = Create<Physics2DSettings>();
    read->ResetDefaults();
    // 5 is neither the zero written below nor the 1 it is raised to, so it cannot be mistaken for
    // either.
    read->SetVelocityIterations(5);
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*read, bytes, 0);
    // Gravity (8 bytes) and the reference (4 + 8) come first after the base's fields.
    const int32_t zero = 0;
    // Counted back from the end: 132 bytes of matrix, 4 for the trigger flag with its padding, and
    // the two iteration counts, 144 in all. That lands on the velocity iterations.
    const size_t velocityAt = bytes.size() - 33 * sizeof(uint32_t) - 4 - 2 * sizeof(int32_t);
    std::memcpy(bytes.data() + velocityAt, &zero, sizeof(zero));
    Physics2DSettings* copy = Create<Physics2DSettings>();
    ASSERT_TRUE(ReadObjectFromMemory(*copy, bytes, 0));
    // Reading takes the stored zero as it is; CheckConsistency is what raises it to 1, so it has
    // to run before the value is used.
    EXPECT_EQ(0, copy->GetVelocityIterations());
    copy->CheckConsistency();
    EXPECT_EQ(1, copy->GetVelocityIterations());
    // The neighbouring count keeps its default, which shows that the edit hit the velocity field
    // alone.
    EXPECT_EQ(3, copy->GetPositionIterations());
}

TEST_F(Physics2DSettingsTest, MaterialValuesAreClamped)
{
    PhysicsMaterial2D* material = Create<PhysicsMaterial2D>();
    material->ResetDefaults();
    struct Case
    {
        float friction, bounciness, expectedFriction, expectedBounciness;
    };
    // One material goes through the cases in turn. The NaN row comes after 0.7 and 0.3, so its 0.4
    // and 0 show that NaN gives the standard values and does not keep the previous ones.
    const Case cases[] = {
        {-1.0f, -0.5f, 0.0f, 0.0f}, {1e9f, 2.0f, 100000.0f, 1.0f}, {0.7f, 0.3f, 0.7f, 0.3f}, {kNaN, kNaN, 0.4f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.friction);
        material->SetFriction(c.friction);
        material->SetBounciness(c.bounciness);
        EXPECT_FLOAT_EQ(c.expectedFriction, material->GetFriction());
        EXPECT_FLOAT_EQ(c.expectedBounciness, material->GetBounciness());
    }
}

// The shape's surface: its own material, the settings' default, or 0.4 and 0; an object of another
// class in either reference counts as none.
TEST_F(Physics2DSettingsTest, ShapesTakeTheirMaterialThenTheDefaultThenTheStandardValues)
{
    PhysicsMaterial2D* own = Create<PhysicsMaterial2D>();
    own->ResetDefaults();
    own->SetFriction(0.9f);
    own->SetBounciness(0.5f);
    PhysicsMaterial2D* fallback = Create<PhysicsMaterial2D>();
    fallback->ResetDefaults();
    fallback->SetFriction(0.1f);
    // Its instance ID goes into the material references below, where it must not be taken for a
    // material.
    Physics2DSettings* notAMaterial = Create<Physics2DSettings>();
    struct Case
    {
        const char* name;
        int colliderMaterial;
        int defaultMaterial;
        float friction, restitution;
    };
    // An ID of 0 means no reference. The fallback sets friction alone, so its row expects the
    // default restitution of 0.
    const Case cases[] = {
        {"none", 0, 0, 0.4f, 0.0f},
        {"the default", 0, fallback->GetInstanceID(), 0.1f, 0.0f},
        {"its own", own->GetInstanceID(), fallback->GetInstanceID(), 0.9f, 0.5f},
        {"another class as its own", notAMaterial->GetInstanceID(), 0, 0.4f, 0.0f},
        {"another class as the default", 0, notAMaterial->GetInstanceID(), 0.4f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before the box is made, since a shape takes its surface values when it is built.
        m_Settings->SetDefaultMaterial(PPtr<PhysicsMaterial2D>(c.defaultMaterial));
        BoxCollider2D* box = Add<BoxCollider2D>(Make("Box"));
        box->SetMaterial(PPtr<PhysicsMaterial2D>(c.colliderMaterial));
        box->SetIsTrigger(true);  // a rebuild reads the material again
        ASSERT_EQ(1u, box->GetShapes().size());
        EXPECT_FLOAT_EQ(c.friction, box->GetShapes()[0]->GetFriction());
        EXPECT_FLOAT_EQ(c.restitution, box->GetShapes()[0]->GetRestitution());
    }
}
}  // namespace
