/*
 * Tests the class registry: how classes get their ID, name, base and factory, how objects are made
 * from an ID, and how per-class callbacks run. Some fixtures load the core class table first and
 * check its answers; others start without it and register just the classes they need. Registration
 * comes first, then the initialize passes, then clean-up, which also empties the callback table.
 * The last tests cover class list lines, which turn the static members of a class into a set of
 * callbacks and, where the class has no registration function, supply one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/Testing/ObjectModelFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/Transform.h"

namespace
{
class ClassRegistryTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        // Loads the core classes on top of the base set-up, so tests on this fixture can look them
        // up by ID.
        RegisterCoreClassTable();
    }
};

struct DerivationCase
{
    const char* name;
    int derived;
    int base;
    bool expected;
};

// The rows cover direct and distant bases, the reversed question, a class against itself, and IDs
// that are unregistered, too large or negative. The last three have to answer false without
// reading outside the table.
const DerivationCase kDerivationCases[] = {
    {"transform is a component", 4, 2, true},
    {"transform is an editor extension", 4, 18, true},
    {"transform is an object", 4, 0, true},
    {"component is no transform", 2, 4, false},
    {"a class derives from itself", 4, 4, true},
    {"cubemap through two texture levels", 89, 130, true},
    {"procedural material is a material", 185, 21, true},
    {"time manager is a global manager", 5, 6, true},
    {"render settings is a level manager", 104, 3, true},
    {"render settings is no global manager", 104, 6, false},
    {"game object is no component", 1, 2, false},
    {"an unregistered class derives from nothing", 7, 0, false},
    {"nothing derives from an unregistered class", 4, 7, false},
    {"IDs beyond the table are refused", 300, 0, false},
    {"negative IDs are refused", -1, 0, false},
};

TEST_F(ClassRegistryTest, IsDerivedFromAnswersTheCoreClassTable)
{
    for (const DerivationCase& c : kDerivationCases)
    {
        // Adds the row's name to a failure message, since the loop reports the same source line
        // for each row.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, ClassRegistry::IsDerivedFrom(c.derived, c.base));
    }
}

TEST_F(ClassRegistryTest, FindAllDerivedClassesListsConcreteBehavioursInAscendingId)
{
    std::vector<int> classes;
    // With true, abstract classes are left out. Class 133 shows the difference: it is missing here
    // although its subclasses 131 and 132 are listed, while the call with false below returns it
    // together with them.
    ClassRegistry::FindAllDerivedClasses(8, classes, true);
    EXPECT_EQ((std::vector<int>{20, 45, 92, 108, 114, 119, 122, 123, 124, 125, 131, 132, 148, 182, 220}), classes);

    classes.clear();
    ClassRegistry::FindAllDerivedClasses(133, classes, false);
    EXPECT_EQ((std::vector<int>{131, 132, 133}), classes);
}

TEST_F(ClassRegistryTest, NamesAndIdsMapExactly)
{
    EXPECT_EQ(21, ClassRegistry::ClassNameToId("Material"));
    // Lookup takes the bare name with exact case; a namespace prefix or other case gives -1. An
    // unknown ID gives an empty string, not null, so the result can be used as text.
    EXPECT_EQ(-1, ClassRegistry::ClassNameToId("Orvun::Material"));
    EXPECT_EQ(-1, ClassRegistry::ClassNameToId("gameobject"));
    EXPECT_EQ(1, ClassRegistry::ClassNameToId(std::string("GameObject")));
    EXPECT_EQ(0, ClassRegistry::ClassNameToId("Object"));
    EXPECT_STREQ("NamedObject", ClassRegistry::ClassIdToName(130));
    EXPECT_STREQ("", ClassRegistry::ClassIdToName(7));
    EXPECT_EQ(27, ClassRegistry::GetSuperClassId(28));
    // The root class answers its own ID as its base, so a loop up the bases has to stop at 0 and
    // cannot wait for an invalid ID.
    EXPECT_EQ(0, ClassRegistry::GetSuperClassId(0));
}

// Does nothing when called; it only makes registerClass non-null, so that the next refusal has
// another cause.
void RegisterNothing()
{
}

TEST_F(ClassRegistryTest, OnlyCoreListClassesWithARegistrationTakeCallbacks)
{
    LogCapture capture;
    CoreClassCallbacks callbacks;
    // Class 5 is in the core list but the callbacks lack a registration function. Class 7 then
    // fails with that function present, because it is not in the list.
    EXPECT_FALSE(SetCoreClassCallbacks(5, callbacks));
    callbacks.registerClass = &RegisterNothing;
    EXPECT_FALSE(SetCoreClassCallbacks(7, callbacks));
    EXPECT_EQ((std::vector<std::string>{"Class ID 5 cannot take callbacks: its registration is missing.",
                                        "Class ID 7 cannot take callbacks: it is not in the core class list."}),
              capture.Messages());
    // Nothing was handed over, so the time manager is still a declared class without a factory.
    EXPECT_EQ(nullptr, CreateObjectFromClassId(5, 0, kMemBaseObject, kCreateObjectDefault));
}

TEST_F(ClassRegistryTest, CreatingAbstractOrUnknownClassesAnswersNull)
{
    EXPECT_EQ(nullptr, CreateObjectFromClassId(9, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(nullptr, CreateObjectFromClassId(0, 0, kMemBaseObject, kCreateObjectDefault));
    // Class 7 lies inside the table but is unregistered, and 500 lies beyond it. Both give null,
    // as the abstract root does.
    EXPECT_EQ(nullptr, CreateObjectFromClassId(7, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(nullptr, CreateObjectFromClassId(500, 0, kMemBaseObject, kCreateObjectDefault));
    // The count is still 0, so the failed attempts left no object behind. Null for the output list
    // asks for the count alone.
    EXPECT_EQ(0, Object::FindAllDerivedObjects(0, nullptr, false));
}

TEST_F(ClassRegistryTest, CreatedObjectGetsANewIdTheMapFinds)
{
    // Passing 0 as the instance ID asks for a new one. New IDs are negative, and the object can be
    // found under its ID as soon as the call returns.
    Object* object = CreateObjectFromClassId(18, 0, kMemResource, kCreateObjectDefault);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(-12, object->GetInstanceID());
    EXPECT_EQ(object, Object::IDToPointer(-12));
    EXPECT_EQ(kMemResource, object->GetMemoryLabel());
    EXPECT_NE(nullptr, CheckedObjectCast<EditorExtension>(object));
    // Factories align every instance to 16 bytes.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(object) % 16);
}

TEST_F(ClassRegistryTest, RegisteringAClassTwiceKeepsTheFirst)
{
    // A repeated RegisterClass is ignored as a whole: ID 18 keeps its name, and the new name is
    // not mapped either. RegisterClassCallbacks differs, as there the later call wins.
    ClassRegistry::RegisterClass(18, 0, "Other", 8, nullptr, true);
    EXPECT_STREQ("EditorExtension", ClassRegistry::ClassIdToName(18));
    EXPECT_EQ(-1, ClassRegistry::ClassNameToId("Other"));
}

// Module classes come from their own modules, so their slots stay unused with the core list alone.
TEST_F(ClassRegistryTest, ManagerSlotsOfModuleClassesStayUnusedWithTheCoreListAlone)
{
    InitializeGameManagerTable();
    const GameManagerTable& table = GetGameManagerTable();
    EXPECT_EQ(129, table.classIDs[kPlayerSettingsSlot]);
    EXPECT_EQ(78, table.classIDs[kTagManagerSlot]);
    EXPECT_EQ(104, table.classIDs[kRenderSettingsSlot]);
    // A slot whose class is not registered holds -1, so code that reads the table has to check for
    // it before using the ID. The slot's class name is printed on failure.
    for (int slot : {kAudioManagerSlot, kPhysicsManagerSlot, kNavMeshLayersSlot, kPhysics2DSettingsSlot,
                     kNavMeshSettingsSlot})
        EXPECT_EQ(-1, table.classIDs[slot]) << GetManagerSlotClassName(slot);
    // Classes without their native implementation yet cannot be made.
    EXPECT_EQ(nullptr, CreateGameManagerFromCode(5));
}

class ClassCallbackTest : public ObjectModelTest
{
protected:
    // The callbacks are plain function pointers without an object, so they share this static list.
    // It outlives a test, which is why SetUp clears it.
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> s_Calls;
        return s_Calls;
    }
    // The ID is a template argument, so each ID gets a function of its own and the log shows which
    // one ran.
    template <int kID>
    static void Initialize()
    {
        Calls().push_back("initialize " + std::to_string(kID));
    }
    template <int kID>
    static void AfterGraphics()
    {
        Calls().push_back("after graphics " + std::to_string(kID));
    }
    template <int kID>
    static void Cleanup()
    {
        Calls().push_back("cleanup " + std::to_string(kID));
    }
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        Calls().clear();
    }
};

TEST_F(ClassCallbackTest, PassesRunInAscendingClassId)
{
    // 18 is registered before 5, yet the passes run 5 first, clean-up included. Null entries are
    // skipped: 5 has no registration function and 18 has no step after graphics.
    ClassRegistry::RegisterClassCallbacks(18, ClassRegistrationOf<EditorExtension>(), &Initialize<18>, nullptr,
                                          &Cleanup<18>);
    ClassRegistry::RegisterClassCallbacks(5, nullptr, &Initialize<5>, &AfterGraphics<5>, &Cleanup<5>);
    ClassRegistry::InitializeAllClasses();
    EXPECT_NE(nullptr, ClassRegistry::FindClass(0)) << "EditorExtension registers its base first";
    EXPECT_TRUE(ClassRegistry::IsDerivedFrom(18, 0));

    ClassRegistry::CallInitializeCallbacks();
    ClassRegistry::CallInitializeAfterGraphicsCallbacks();
    ClassRegistry::CleanupAllClasses();
    EXPECT_EQ((std::vector<std::string>{"initialize 5", "initialize 18", "after graphics 5", "cleanup 5",
                                        "cleanup 18"}),
              Calls());

    // The callback table is gone after clean-up.
    Calls().clear();
    // Clean-up dropped the callbacks, so a further pass finds nothing to call and has to be
    // preceded by new registrations.
    ClassRegistry::CallInitializeCallbacks();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ClassCallbackTest, SecondRegistrationForAnIdIsReportedAndReplacesTheFirst)
{
    LogCapture capture;
    // Both calls use ID 5, but with different functions, so the log tells which one was kept:
    // "initialize 2" means the later one.
    ClassRegistry::RegisterClassCallbacks(5, nullptr, &Initialize<1>, nullptr, nullptr);
    ClassRegistry::RegisterClassCallbacks(5, nullptr, &Initialize<2>, nullptr, nullptr);
    EXPECT_EQ(1, capture.Count("ClassID: 5 is already registered. ClassID's have to be unique"));
    EXPECT_EQ(1u, capture.Entries().size());
    ClassRegistry::CallInitializeCallbacks();
    EXPECT_EQ((std::vector<std::string>{"initialize 2"}), Calls());
}

TEST_F(ClassCallbackTest, ClassIdsOutsideTheTableAreRefused)
{
    LogCapture capture;
    // Valid IDs run from 0 to 234, so 235 is the first one refused. Both calls report the ID and
    // store nothing, neither a callback nor a name.
    ClassRegistry::RegisterClassCallbacks(235, nullptr, &Initialize<235>, nullptr, nullptr);
    ClassRegistry::RegisterClass(240, 0, "Beyond", 8, nullptr, false);
    EXPECT_EQ(1, capture.Count("ClassID: 235 is out of range. ClassID's have to be below 235"));
    EXPECT_EQ(1, capture.Count("Class 'Beyond' has the class ID 240 outside 0 to 234."));
    ClassRegistry::CallInitializeCallbacks();
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(-1, ClassRegistry::ClassNameToId("Beyond"));
}
}  // namespace

namespace
{
// A base with every callback and a derived class that declares only its registration and its own
// clean-up, as module classes stand in a class list.
struct ListedBase
{
    static constexpr int kClassID = 1001;
    static void RegisterClass() {}
    static void InitializeClass() {}
    static void InitializeClassAfterGraphics() {}
    static void CleanupClass() {}
};
// InitializeClass can also be named through this type, because it is inherited. That the name
// exists is therefore no proof that the class declares it, and ListClass has to tell the two
// apart.
struct ListedDerived : ListedBase
{
    typedef ListedBase Super;
    static constexpr int kClassID = 1002;
    static void RegisterClass() {}
    static void CleanupClass() {}
};
}  // namespace

// A class list line hands over what the class declares itself: a callback it only inherits would
// run a second time, under the derived class's ID.
TEST(ClassListTest, ALineTakesTheCallbacksTheClassDeclaresItself)
{
    const ListedClass base = ListClass<ListedBase>();
    EXPECT_EQ(1001, base.classID);
    EXPECT_EQ(&ListedBase::RegisterClass, base.callbacks.registerClass);
    EXPECT_EQ(&ListedBase::InitializeClass, base.callbacks.initialize);
    EXPECT_EQ(&ListedBase::InitializeClassAfterGraphics, base.callbacks.initializeAfterGraphics);
    EXPECT_EQ(&ListedBase::CleanupClass, base.callbacks.cleanup);
    const ListedClass derived = ListClass<ListedDerived>();
    EXPECT_EQ(1002, derived.classID);
    EXPECT_EQ(&ListedDerived::RegisterClass, derived.callbacks.registerClass);
    // Taking the address through ListedDerived would give the base's function. Null shows that
    // inherited callbacks are left out, while RegisterClass and CleanupClass are the derived
    // class's own.
    EXPECT_EQ(nullptr, derived.callbacks.initialize);
    EXPECT_EQ(nullptr, derived.callbacks.initializeAfterGraphics);
    EXPECT_EQ(&ListedDerived::CleanupClass, derived.callbacks.cleanup);
}

namespace
{
// Adds nothing to the base fixture, in particular no core class table, so the test sees what the
// list lines register themselves.
class ListedRegistrationTest : public ObjectModelTest
{
};

// The name serves both as the expected class name and as the trace text. isAbstract also tells
// whether a factory is expected.
struct RegisteredCase
{
    const char* name;
    int classID;
    int baseClassID;
    bool isAbstract;
};
}  // namespace

// A class without a registration of its own is registered by its line from its static members and
// its row: name, base, kind and size, with a factory only for a concrete class, its missing bases
// first.
TEST_F(ListedRegistrationTest, ALineRegistersAClassWithoutItsOwnRegistrationFromItsRow)
{
    // One call registers four classes: Transform needs Component, which needs EditorExtension,
    // which needs Object. The NamedObject call then finds its base in place and adds just itself.
    ListClass<Transform>().callbacks.registerClass();
    ListClass<NamedObject>().callbacks.registerClass();
    const RegisteredCase cases[] = {
        {"Transform", ClassID::Transform, ClassID::Component, false},
        {"Component", ClassID::Component, ClassID::EditorExtension, false},
        {"EditorExtension", ClassID::EditorExtension, ClassID::Object, false},
        {"Object", ClassID::Object, ClassID::Object, true},
        {"NamedObject", ClassID::NamedObject, ClassID::EditorExtension, true},
    };
    for (const RegisteredCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ClassRecord* record = ClassRegistry::FindClass(c.classID);
        // Stops the test on a missing record, as the following lines read through the pointer.
        ASSERT_NE(nullptr, record);
        EXPECT_STREQ(c.name, record->className);
        EXPECT_EQ(c.baseClassID, ClassRegistry::GetSuperClassId(c.classID));
        EXPECT_EQ(c.isAbstract, record->isAbstract);
        // A factory is missing exactly when the class is abstract, which is why creating a
        // NamedObject below gives null.
        EXPECT_EQ(c.isAbstract, record->factory == nullptr);
    }
    EXPECT_EQ(int(sizeof(Transform)), ClassRegistry::FindClass(ClassID::Transform)->size);
    ClassRegistry::InitializeAllClasses();
    Object* made = CreateObjectFromClassId(ClassID::Transform, 0, kMemBaseObject, kCreateObjectDefault);
    EXPECT_NE(nullptr, CheckedObjectCast<Transform>(made));
    EXPECT_EQ(nullptr, CreateObjectFromClassId(ClassID::NamedObject, 0, kMemBaseObject, kCreateObjectDefault));
    DestroyObjectLocked(made);
}

// The object model's own list registers its classes as their rows say; none of them has a
// registration function of its own.
TEST_F(ClassRegistryTest, TheCoreListRegistersTheObjectModelClassesAsTheirRowsSay)
{
    // Unlike class 5, which is declared without a factory, the concrete classes in these rows must
    // have one. The loop checks isAbstract through the missing factory.
    const RegisteredCase cases[] = {
        {"GameObject", ClassID::GameObject, ClassID::EditorExtension, false},
        {"Behaviour", ClassID::Behaviour, ClassID::Component, true},
        {"LevelGameManager", ClassID::LevelGameManager, ClassID::GameManager, true},
        {"TagManager", ClassID::TagManager, ClassID::GlobalGameManager, false},
        {"DelayedCallManager", ClassID::DelayedCallManager, ClassID::GlobalGameManager, false},
    };
    for (const RegisteredCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ClassRecord* record = ClassRegistry::FindClass(c.classID);
        ASSERT_NE(nullptr, record);
        EXPECT_STREQ(c.name, record->className);
        EXPECT_EQ(c.baseClassID, ClassRegistry::GetSuperClassId(c.classID));
        EXPECT_EQ(c.isAbstract, record->factory == nullptr);
    }
}
