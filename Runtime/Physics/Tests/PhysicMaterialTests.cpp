/*
 * Takes physics materials through loading from stored bytes, setter changes, instancing per
 * collider, unloading and the move into a rebuilt scene. Many of the tests start from Loaded,
 * which sends values through the stored form and then calls OnLoaded, the step that makes the kit
 * material; before it, setters only store. They then compare what the PhysicMaterial returns with
 * what the kit's description, material index or scene holds. Two tests patch the serialized bytes
 * by hand, because the setters would clamp the very values they need.
 */
#include <cmath>
#include <cstring>

#include "Kits/Physics/NxMaterial.h"
#include "PhysicsSceneFixture.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/UnloadUnusedAssets.h"
#include "Runtime/Objects/GlobalCallbacks.h"
#include "Runtime/Physics/PhysicMaterial.h"

class PhysicMaterialTest : public PhysicsSceneTest
{
protected:
    // A material as loading makes one: the factory, stored values, then OnLoaded.
    PhysicMaterial* Loaded(const char* name, float bounciness = 0.0f)
    {
        PhysicMaterial* material = Create<PhysicMaterial>();
        material->ResetDefaults();
        material->SetName(name);
        // The values are set on a second object and carried over by the serializer, so the
        // returned material gets them by reading and not by its own setters.
        PhysicMaterial* source = Create<PhysicMaterial>();
        source->ResetDefaults();
        source->SetName(name);
        source->SetBounciness(bounciness);  // no kit material yet: only stored, clamped
        EXPECT_TRUE(CopyThroughStoredForm(*source, *material));
        // The kit material is made here from the values just read, so anything that looks at
        // GetKitMaterial has to come after this call.
        material->OnLoaded(0);
        return material;
    }
};

TEST_F(PhysicMaterialTest, ALoadedMaterialGetsItsOwnKitMaterial)
{
    // The capture starts before Loaded, so that a message given while loading would also fail the
    // empty check below.
    LogCapture log;
    PhysicMaterial* material = Loaded("Rubber");
    ASSERT_NE(material->GetKitMaterial(), nullptr);
    EXPECT_GT(material->GetMaterialIndex(), 2);  // after the default and the two extra
    // Shapes refer to a material by this index, so index and pointer must lead to the same kit
    // material. The kit takes the index as 16 bits, hence the cast.
    EXPECT_EQ(GetPhysicsScene()->getMaterialFromIndex(static_cast<uint16_t>(material->GetMaterialIndex())),
              material->GetKitMaterial());
    EXPECT_FLOAT_EQ(material->GetKitMaterial()->getDynamicFriction(), 0.4f);
    EXPECT_FLOAT_EQ(material->GetKitMaterial()->getStaticFriction(), 0.4f);
    EXPECT_TRUE(log.Entries().empty());
    // Counted before the release: a null pointer alone would not show that the kit material has
    // left the scene.
    const uint32_t count = GetPhysicsScene()->getNbMaterials();
    material->ReleaseMainThreadResources();
    EXPECT_EQ(material->GetKitMaterial(), nullptr);
    EXPECT_EQ(GetPhysicsScene()->getNbMaterials(), count - 1);
}

TEST_F(PhysicMaterialTest, StoredBouncinessIsClampedSilentlyAndSetBouncinessLogs)
{
    PhysicMaterial* material = Create<PhysicMaterial>();
    material->ResetDefaults();
    // The percent signs would be taken as conversions if the name were ever used as a format
    // string; the message expected at the end holds them unchanged.
    material->SetName("Bouncy %s%n");
    // Written into the stored form as 1.5 by a copy that bypasses the setter.
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*material, bytes, 0);
    const float zero = 0.0f, stored = 1.5f;
    // bounciness follows the two frictions of 0.4.
    const float run[3] = {0.4f, 0.4f, zero};
    // Looks for the twelve bytes of 0.4, 0.4, 0 in steps of four, so no offset is fixed here that
    // would shift with the length of the name. It relies on the floats starting at a multiple of
    // four. Without a match the loop ends past the last possible place and the assertion stops the
    // test before anything is written.
    size_t offset = 0;
    while (offset + sizeof run <= bytes.size() && std::memcmp(bytes.data() + offset, run, sizeof run) != 0)
        offset += 4;
    ASSERT_LE(offset + sizeof run, bytes.size());
    // Eight bytes skip the two frictions of four bytes each, so only bounciness changes.
    std::memcpy(bytes.data() + offset + 8, &stored, sizeof stored);
    PhysicMaterial* loaded = Create<PhysicMaterial>();
    ASSERT_TRUE(ReadObjectFromMemory(*loaded, bytes, 0));
    LogCapture log;
    loaded->OnLoaded(0);
    ASSERT_NE(loaded->GetKitMaterial(), nullptr);
    EXPECT_FLOAT_EQ(loaded->GetKitMaterial()->getRestitution(), 1.0f);
    EXPECT_TRUE(log.Entries().empty());

    // The same 1.5 given to the setter ends at the same limit of 1, but this time with one message
    // that quotes the rejected value.
    loaded->SetBounciness(1.5f);
    EXPECT_EQ(loaded->GetBounciness(), 1.0f);
    EXPECT_EQ(log.Count("Physics material Bouncy %s%n cannot have bounciness = 1.500000"), 1);
}

TEST_F(PhysicMaterialTest, NegativeValuesAreLoggedAndBecomeZero)
{
    PhysicMaterial* material = Loaded("Ice");
    LogCapture log;
    struct Case
    {
        // Member pointers let one loop run the same check over five setter and getter pairs; the
        // message names the property that belongs to the pair.
        void (PhysicMaterial::*set)(float);
        float (PhysicMaterial::*get)() const;
        const char* message;
    } cases[] = {
        {&PhysicMaterial::SetDynamicFriction, &PhysicMaterial::GetDynamicFriction,
         "Physics material Ice cannot have dynamicFriction = -2.000000"},
        {&PhysicMaterial::SetStaticFriction, &PhysicMaterial::GetStaticFriction,
         "Physics material Ice cannot have staticFriction = -2.000000"},
        {&PhysicMaterial::SetDynamicFriction2, &PhysicMaterial::GetDynamicFriction2,
         "Physics material Ice cannot have dynamicFriction2 = -2.000000"},
        {&PhysicMaterial::SetStaticFriction2, &PhysicMaterial::GetStaticFriction2,
         "Physics material Ice cannot have staticFriction2 = -2.000000"},
        {&PhysicMaterial::SetBounciness, &PhysicMaterial::GetBounciness,
         "Physics material Ice cannot have bounciness = -2.000000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        (material->*c.set)(-2.0f);
        EXPECT_EQ((material->*c.get)(), 0.0f);
        EXPECT_EQ(log.Count(c.message), 1);
    }
    // The kit material was made with frictions of 0.4, so zero here shows that the setters pass
    // the clamped value on to the kit and do not only store it.
    EXPECT_EQ(material->GetKitMaterial()->getDynamicFriction(), 0.0f);
    EXPECT_EQ(material->GetKitMaterial()->getDesc().staticFrictionV, 0.0f);
}

TEST_F(PhysicMaterialTest, AnisotropyNeedsADirectionOfLengthOneTenth)
{
    PhysicMaterial* material = Loaded("Grooved");
    // A length of 0.05 is under the limit: bit 0 of the flags stays clear and the direction does
    // not reach the kit.
    material->SetFrictionDirection2(Vector3f(0.05f, 0, 0));
    EXPECT_EQ(material->GetKitMaterial()->getDesc().flags & 1u, 0u);
    EXPECT_EQ(material->GetKitMaterial()->getDesc().dirOfAnisotropy.x, 0.0f);
    // The length is sqrt(0.09 + 0.16) = 0.5, so the kit receives the direction normalised, as (0,
    // 0.6, 0.8).
    material->SetFrictionDirection2(Vector3f(0, 0.3f, 0.4f));
    const NxMaterialDesc& desc = material->GetKitMaterial()->getDesc();
    EXPECT_EQ(desc.flags & 1u, 1u);
    EXPECT_NEAR(desc.dirOfAnisotropy.y, 0.6f, 1e-6f);
    EXPECT_NEAR(desc.dirOfAnisotropy.z, 0.8f, 1e-6f);
    // The limit itself counts as long enough.
    material->SetFrictionDirection2(Vector3f(0.1f, 0, 0));
    EXPECT_EQ(material->GetKitMaterial()->getDesc().flags & 1u, 1u);
}

TEST_F(PhysicMaterialTest, CombineModesExchangeMinAndMultiply)
{
    PhysicMaterial* material = Loaded("Combined");
    struct Case
    {
        // Value given to the setter, value kept and passed to the kit, value the getter returns. 1
        // and 2 change places on the way in and back again on the way out: setting 1 stores 2 and
        // reads 1. 0 and 3 stay as they are, and the out-of-range 7 and -1 fall back to 0.
        int set, stored, read;
    } cases[] = {{0, 0, 0}, {1, 2, 1}, {2, 1, 2}, {3, 3, 3}, {7, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.set);
        material->SetFrictionCombine(c.set);
        material->SetBounceCombine(c.set);
        EXPECT_EQ(material->GetStoredFrictionCombine(), c.stored);
        EXPECT_EQ(material->GetFrictionCombine(), c.read);
        EXPECT_EQ(material->GetBounceCombine(), c.read);
        // The kit's description takes the stored number, not the one the getters show.
        EXPECT_EQ(material->GetKitMaterial()->getDesc().frictionCombineMode, static_cast<uint32_t>(c.stored));
        EXPECT_EQ(material->GetKitMaterial()->getDesc().restitutionCombineMode, static_cast<uint32_t>(c.stored));
    }
}

TEST_F(PhysicMaterialTest, TheDefaultMaterialRefreshesKitMaterialZeroExceptForFriction)
{
    PhysicMaterial* material = Loaded("Default");
    // Naming the default material, by instance ID, copies its values onto kit material 0, which
    // therefore shows this material's friction of 0.4.
    m_Manager->SetDefaultMaterial(material->GetInstanceID());
    NxMaterial* zero = GetPhysicsScene()->getMaterialFromIndex(0);
    EXPECT_FLOAT_EQ(zero->getDynamicFriction(), 0.4f);
    // A friction setter leaves index 0 alone, so the old 0.4 stays there until something else
    // refreshes it.
    material->SetDynamicFriction(0.9f);
    EXPECT_FLOAT_EQ(zero->getDynamicFriction(), 0.4f);
    // Setting bounciness refreshes index 0 as a whole, so the friction of 0.9 from the earlier
    // call arrives together with the restitution.
    material->SetBounciness(0.5f);
    EXPECT_FLOAT_EQ(zero->getRestitution(), 0.5f);
    EXPECT_FLOAT_EQ(zero->getDynamicFriction(), 0.9f);
}

TEST_F(PhysicMaterialTest, ARefusedMaterialKeepsIndexZeroWithItsName)
{
    // A negative friction in the stored form reaches the kit unclamped, and the kit refuses it.
    PhysicMaterial* source = Create<PhysicMaterial>();
    source->ResetDefaults();
    source->SetName("Broken %d");
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*source, bytes, 0);
    const float run[3] = {0.4f, 0.4f, 0.0f};
    // The same search as in the bounciness test: the run of default values marks the place,
    // whatever the length of the name.
    size_t offset = 0;
    while (offset + sizeof run <= bytes.size() && std::memcmp(bytes.data() + offset, run, sizeof run) != 0)
        offset += 4;
    ASSERT_LE(offset + sizeof run, bytes.size());
    const float negative = -1.0f;
    // Written at the start of the run, so the first of the two frictions becomes -1 and the other
    // values stay valid.
    std::memcpy(bytes.data() + offset, &negative, sizeof negative);
    PhysicMaterial* material = Create<PhysicMaterial>();
    ASSERT_TRUE(ReadObjectFromMemory(*material, bytes, 0));
    LogCapture log;
    material->OnLoaded(0);
    EXPECT_EQ(material->GetKitMaterial(), nullptr);
    // Index 0 is the scene's default material, so a shape that takes this index still has a
    // material to use.
    EXPECT_EQ(material->GetMaterialIndex(), 0);
    EXPECT_EQ(log.Count("Invalid physics material Broken %d"), 1);
    // Setters only store without a kit material.
    material->SetBounciness(0.5f);
    EXPECT_EQ(material->GetBounciness(), 0.5f);
}

TEST_F(PhysicMaterialTest, EachColliderGetsOneInstanceOfItsMaterial)
{
    BoxCollider* plain = MakeCollider<BoxCollider>("Plain", Vector3f());
    // No material was assigned, so the instance is made from the default one, as its name shows.
    // The call also puts the instance on the shape, and the owner is recorded as the collider's
    // instance ID.
    PhysicMaterial* first = plain->GetMaterialInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "Default (Instance)");
    EXPECT_EQ(first->GetOwner(), plain->GetInstanceID());
    // A second request must return the existing instance and not copy again.
    EXPECT_EQ(plain->GetMaterialInstance(), first);
    EXPECT_EQ(plain->GetShape()->getMaterial(), first->GetMaterialIndex());

    // The bounciness and direction differ from the defaults, so an instance that lost them in
    // copying would be noticed.
    PhysicMaterial* shared = Loaded("Rubber", 0.7f);
    shared->SetFrictionDirection2(Vector3f(0, 0, 2));
    BoxCollider* other = MakeCollider<BoxCollider>("Other", Vector3f(3, 0, 0));
    PPtr<PhysicMaterialReference> reference;
    reference.SetInstanceID(shared->GetInstanceID());
    other->SetMaterial(reference);
    // Until an instance is asked for, the shape uses the shared material's own index.
    EXPECT_EQ(other->GetShape()->getMaterial(), shared->GetMaterialIndex());
    // The assigned material is not handed out itself: the caller gets a copy with equal values and
    // its own kit index, so that changes for one collider need not reach other users of the shared
    // one.
    PhysicMaterial* copy = other->GetMaterialInstance();
    ASSERT_NE(copy, shared);
    EXPECT_STREQ(copy->GetName(), "Rubber (Instance)");
    EXPECT_FLOAT_EQ(copy->GetBounciness(), 0.7f);
    // The material keeps the direction with its length of 2; normalising concerns only what the
    // kit receives.
    EXPECT_EQ(copy->GetFrictionDirection2(), Vector3f(0, 0, 2));
    EXPECT_NE(copy->GetMaterialIndex(), shared->GetMaterialIndex());
    EXPECT_EQ(other->GetMaterialInstance(), copy);
}

TEST_F(PhysicMaterialTest, TheOldBouncinessNameIsConverted)
{
    const FieldNameConversionTable* conversions = GetFieldNameConversionTable();
    ASSERT_NE(conversions, nullptr);
    // The table maps a class and its present field name to the set of older names that are
    // accepted when reading.
    auto found = conversions->find(std::make_pair("PhysicMaterial", "bounciness"));
    ASSERT_NE(found, conversions->end());
    EXPECT_EQ(found->second.count("bouncyness"), 1u);
}

// The collection reaches a material through the collider that names it, and only through it.
TEST_F(PhysicMaterialTest, AnUnusedAssetCollectionKeepsAColliderMaterialUntilTheColliderGoes)
{
    PhysicMaterial* material = Loaded("Felt");
    // IDs are kept because the pointers may dangle after a collection; looking up the ID of a
    // destroyed object gives null.
    const int materialID = material->GetInstanceID();
    PhysicMaterial* loose = Loaded("Loose");
    const int looseID = loose->GetInstanceID();
    BoxCollider* box = MakeCollider<BoxCollider>("Box", Vector3f());
    box->SetMaterial(PPtr<PhysicMaterialReference>(materialID));
    // The console output of the collection is caught and dropped. Only one stdout capture can be
    // active at a time, so each one is ended before the next begins.
    testing::internal::CaptureStdout();
    UnloadUnusedAssets(false);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(Object::IDToPointer(materialID), nullptr) << "the box collider holds it";
    EXPECT_EQ(Object::IDToPointer(looseID), nullptr) << "nothing names this one";
    Orvun::DestroyObjectWithChecks(box);
    testing::internal::CaptureStdout();
    const UnloadUnusedAssetsResult result = UnloadUnusedAssets(false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Object::IDToPointer(materialID), nullptr) << "the collider is gone, and with it the last use";
    // The loose material went in the first collection, so the collider's former material is the
    // only one left to unload.
    EXPECT_EQ(result.unloaded, 1);
}

// A grooved crate on ice: friction 0.8, but 0.05 along the grooves (its x axis). Pushed along
// them it slides on; pushed across, it brakes hard.
TEST_F(PhysicMaterialTest, ABodySlidesFurtherAlongItsMaterialsDirectionThanAcrossIt)
{
    PhysicMaterial* ice = Loaded("Ice");
    // Zero on the floor keeps the maximum equal to the crate's own values, 0.05 along and 0.8
    // across; the default 0.4 would win over the 0.05 and hide the difference.
    ice->SetDynamicFriction(0.0f);
    ice->SetStaticFriction(0.0f);
    PhysicMaterial* grooved = Loaded("Grooved");
    grooved->SetDynamicFriction(0.8f);
    grooved->SetStaticFriction(0.8f);
    grooved->SetDynamicFriction2(0.05f);
    grooved->SetStaticFriction2(0.05f);
    grooved->SetFrictionDirection2(Vector3f(1, 0, 0));
    grooved->SetFrictionCombine(3);  // maximum: the crate's friction decides
    BoxCollider* floor = MakeCollider<BoxCollider>("Floor", Vector3f(0, -0.5f, 0));
    floor->GetGameObject()->GetTransform()->SetLocalScale(Vector3f(60, 1, 60));
    floor->SetMaterial(PPtr<PhysicMaterialReference>(ice->GetInstanceID()));

    float slid[2] = {0, 0};
    const Vector3f pushes[2] = {Vector3f(4, 0, 0), Vector3f(0, 0, 4)};
    for (int i = 0; i < 2; ++i)
    {
        // Each push gets a fresh crate, so the second run starts at rest from the same spot.
        Orvun::GameObject& crate = Make(i ? "Across" : "Along", Vector3f(0, 0.5f, 0));
        Rigidbody* body = Add<Rigidbody>(crate);
        Add<BoxCollider>(crate)->SetMaterial(PPtr<PhysicMaterialReference>(grooved->GetInstanceID()));
        // Ten steps let the crate settle before its start position is read, so that settling does
        // not count as sliding.
        for (int step = 0; step < 10; ++step)
            m_Manager->FixedUpdate();
        const Vector3f start = crate.GetTransform()->GetPosition();
        body->SetVelocity(pushes[i]);
        for (int step = 0; step < 60; ++step)
            m_Manager->FixedUpdate();
        slid[i] = Magnitude(crate.GetTransform()->GetPosition() - start);
        Orvun::DestroyObjectWithChecks(&crate);
    }
    // Braking at 0.05 g the crate covers well over 3 units in the 60 steps; at 0.8 g it stops
    // after about one unit.
    EXPECT_GT(slid[0], 3.0f);
    // From 4 units a second, braking at 0.8 times 9.81 covers 16 / (2 * 7.85), or about 1.02
    // units. The lower bound catches a crate that hardly moved.
    EXPECT_LT(slid[1], 1.3f);
    EXPECT_GT(slid[1], 0.7f);
}

// A level load that finds the physics scene empty makes it anew; the materials move into the new
// scene with their values, and one destroyed afterwards releases its kit material there.
TEST_F(PhysicMaterialTest, MaterialsMoveIntoTheSceneALevelLoadMakesAnew)
{
    PhysicMaterial* ice = Loaded("Ice");
    ice->SetDynamicFriction(0.05f);
    ice->SetFrictionDirection2(Vector3f(0, 0, 2));
    PhysicMaterial* rubber = Loaded("Rubber", 0.8f);
    // Only a scene without actors is made anew, so the rest of the test depends on this.
    ASSERT_EQ(GetPhysicsScene()->getNbActors(), 0u);
    GetGlobalCallbacks()[kLevelObjectsDestroyedCallbacks].Invoke();
    // Fetched after the callback, because a scene pointer taken before it would refer to the
    // released scene.
    NxScene* scene = GetPhysicsScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getNbMaterials(), 5u) << "the three of every scene and the two materials'";
    for (PhysicMaterial* material : {ice, rubber})
    {
        ASSERT_NE(material->GetKitMaterial(), nullptr);
        // The kit material must belong to the new scene; a pointer kept from the old one would not
        // be null either.
        EXPECT_EQ(&material->GetKitMaterial()->getScene(), scene);
        EXPECT_EQ(scene->getMaterialFromIndex(static_cast<uint16_t>(material->GetMaterialIndex())),
                  material->GetKitMaterial());
    }
    NxMaterialDesc desc;
    ice->GetKitMaterial()->saveToDesc(desc);
    EXPECT_FLOAT_EQ(desc.dynamicFriction, 0.05f);
    EXPECT_TRUE((desc.flags & kNxMaterialAnisotropic) != 0);
    // The direction (0, 0, 2) is handed over again in normalised form, so z is 1.
    EXPECT_FLOAT_EQ(desc.dirOfAnisotropy.z, 1.0f);
    EXPECT_FLOAT_EQ(rubber->GetKitMaterial()->getRestitution(), 0.8f);

    // The release must happen in the new scene, whose count drops from five to four.
    DestroyObjectLocked(ice);
    EXPECT_EQ(scene->getNbMaterials(), 4u);
}
