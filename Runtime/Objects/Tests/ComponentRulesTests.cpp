/*
 * Builds game objects through the public Orvun functions and compares their component lists, error
 * texts and log entries with exact expected values. The rules under test name physics and audio
 * classes by ID, so the fixture first registers the rows of kStandIns as minimal component
 * classes. After that, a test adds components by name, then removes or destroys them and reads the
 * result back. A refusal shows up either in an error string or in the log, and the tests tell the
 * two apart. SceneLog and DeletionLog outlive a single action, so they are cleared just before the
 * action being measured.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ComponentRequirements.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Testing/SceneFixture.h"

using Orvun::Component;
using Orvun::GameObject;

namespace
{
// Stand-ins for the physics and audio components of other modules: registered by name and base,
// so that the rule tables find them.
struct StandInClass
{
    int classID;
    int baseClassID;
    const char* name;
    bool isAbstract;
};

// Must be constexpr, because the IDs in the rows become template arguments. A new row has to come
// after the row of its base: BoxCollider (65) follows Collider (56). RegisterExtraClasses names
// 50, the lowest ID here, as a literal, so a row with a lower ID means changing that too.
constexpr StandInClass kStandIns[] = {
    {54, 2, "Rigidbody", false},       {56, 2, "Collider", true},         {65, 56, "BoxCollider", false},
    {57, 2, "Joint", true},            {59, 57, "HingeJoint", false},     {50, 2, "Rigidbody2D", false},
    {53, 2, "Collider2D", true},       {61, 53, "BoxCollider2D", false},  {228, 2, "Joint2D", true},
    {229, 228, "HingeJoint2D", false}, {180, 2, "AudioBehaviour", true},  {82, 180, "AudioSource", false},
    {81, 180, "AudioListener", false}, {169, 2, "AudioLowPassFilter", false},
};

// The ID is part of the type, so each row gets a distinct class whose GetClassID needs no stored
// member.
template <int kID>
class StandInComponent : public Component
{
public:
    explicit StandInComponent(MemoryLabel label) : Component(label) {}
    int GetClassID() const override { return kID; }
};

// The row index is a template parameter and not a function argument, since row.classID has to be a
// constant expression to name StandInComponent<row.classID>.
template <int kIndex>
void RegisterStandIn()
{
    constexpr StandInClass row = kStandIns[kIndex];
    // An abstract row is registered without a producer. Collider (56) still gets a size and a
    // place in the class tree, so BoxCollider can derive from it, but no instance can be made
    // through the registry.
    ClassRegistry::RegisterClass(row.classID, row.baseClassID, row.name, sizeof(StandInComponent<row.classID>),
                                 row.isAbstract ? nullptr : &ProduceObject<StandInComponent<row.classID>>,
                                 row.isAbstract);
}

// In table order, bases before the classes derived from them.
template <int... kIndices>
void RegisterStandIns(std::integer_sequence<int, kIndices...>)
{
    (RegisterStandIn<kIndices>(), ...);
}

void RegisterAllStandIns()
{
    // The element count is taken from the table, so 14 rows give indices 0 to 13 and a new row is
    // picked up without a change here.
    RegisterStandIns(std::make_integer_sequence<int, sizeof(kStandIns) / sizeof(kStandIns[0])>());
}

// The function-local static is built on first use and keeps its entries between tests, so a test
// has to clear it before it relies on the contents.
std::vector<std::string>& DeletionLog()
{
    static std::vector<std::string> log;
    return log;
}

// Entries have the form "Class:Name". A component reports the name of its game object, which is
// why the Transform of B appears as "Transform:B". Events other than the destruction event are
// ignored.
void RecordDeletion(void*, Object* sender, int eventType)
{
    if (eventType == kWillDestroyEvent)
        DeletionLog().push_back(std::string(sender->GetClassName()) + ":" + sender->GetName());
}

class ComponentRulesTest : public SceneTest
{
protected:
    void RegisterExtraClasses() override
    {
        // Under the lowest stand-in ID, after the component class.
        ClassRegistry::RegisterClassCallbacks(50, &RegisterAllStandIns, nullptr, nullptr, nullptr);
    }

    // Keeps the order of the component list, so a comparison with the result also checks where a
    // component was inserted.
    static std::vector<std::string> ComponentNames(GameObject& gameObject)
    {
        std::vector<std::string> names;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            names.push_back(gameObject.GetComponentAtIndex(i)->GetClassName());
        return names;
    }
    // Clears the error first, so that a message left by an earlier call can't satisfy a later
    // check.
    static Component* AddByName(GameObject& gameObject, const char* name, std::string& error)
    {
        error.clear();
        return Orvun::AddComponentByName(gameObject, name, &error);
    }
};

TEST_F(ComponentRulesTest, RequiredComponentsAreAddedFirst)
{
    GameObject* gameObject = NewGameObject("Hinge");
    std::string error;
    ASSERT_NE(nullptr, AddByName(*gameObject, "HingeJoint2D", error)) << error;
    EXPECT_EQ((std::vector<std::string>{"Transform", "Rigidbody2D", "HingeJoint2D"}), ComponentNames(*gameObject));
    // Already there: nothing is added twice.
    ASSERT_NE(nullptr, AddByName(*gameObject, "HingeJoint2D", error)) << "a multiple-instance class";
    // Transform, one Rigidbody2D and two HingeJoint2D. A second automatic Rigidbody2D would make
    // it 5.
    EXPECT_EQ(4, gameObject->GetComponentCount());
    EXPECT_EQ((std::vector<int>{4, 50}), Orvun::FindRequiredComponents(229)) << "inherited from Joint2D";
}

TEST_F(ComponentRulesTest, RefusedAdditions)
{
    GameObject* gameObject = NewGameObject("Body");
    std::string error;
    // The name is accepted with its namespace prefix and gives the same class as the bare name:
    // the first case below is refused as a duplicate of this component.
    ASSERT_NE(nullptr, AddByName(*gameObject, "OrvunEngine.Rigidbody", error)) << error;
    ASSERT_NE(nullptr, AddByName(*gameObject, "BoxCollider", error));
    ASSERT_NE(nullptr, AddByName(*gameObject, "BoxCollider", error)) << "colliders may appear more than once";
    GameObject* flat = NewGameObject("Flat");
    ASSERT_NE(nullptr, AddByName(*flat, "BoxCollider2D", error));
    GameObject* empty = NewGameObject("Empty");

    struct Case
    {
        GameObject* gameObject;
        const char* name;
        const char* error;
    };
    // Each row breaks a different rule: duplicate, conflict with a 2D component, unknown class,
    // class outside the component tree, abstract class. The messages are compared in full,
    // including the object's name where they contain it.
    const Case cases[] = {
        {gameObject, "Rigidbody",
         "Can't add component 'Rigidbody' to Body because such a component is already added to the game object!"},
        {flat, "Rigidbody",
         "Can't add component 'Rigidbody' to Flat because it conflicts with the existing 'BoxCollider2D' derived "
         "component!"},
        {gameObject, "Nothing", "Can't add component because class 'Nothing' doesn't exist!"},
        {gameObject, "Material", "Can't add component because 'Material' is not derived from Component."},
        {empty, "Collider",
         "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived "
         "from 'Collider' instead."},
    };
    LogCapture capture;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The count is taken anew for each case, because a refusal must leave the object as it
        // was, without a half-finished addition.
        const int count = c.gameObject->GetComponentCount();
        EXPECT_EQ(nullptr, AddByName(*c.gameObject, c.name, error));
        EXPECT_EQ(c.error, error);
        EXPECT_EQ(count, c.gameObject->GetComponentCount());
    }
    EXPECT_TRUE(capture.Entries().empty()) << "the caller reports";
}

// Unlike the refusals above, this one leaves the error string empty and goes to the log. The
// required class, AudioBehaviour, is abstract and can't be added automatically, so the message
// offers its concrete subclasses. AudioListener comes first there although AudioSource is
// registered before it.
TEST_F(ComponentRulesTest, AnAbstractRequirementIsLoggedWithTheClassesThatWouldDo)
{
    GameObject* gameObject = NewGameObject("Quiet");
    std::string error;
    LogCapture capture;
    EXPECT_EQ(nullptr, AddByName(*gameObject, "AudioLowPassFilter", error));
    EXPECT_EQ("", error);
    EXPECT_EQ((std::vector<std::string>{"Adding component failed. Add required component of type 'AudioListener' or "
                                        "'AudioSource' to the game object 'Quiet' first."}),
              capture.Messages());
    EXPECT_EQ(1, gameObject->GetComponentCount());
}

TEST_F(ComponentRulesTest, RemovingAComponentOthersDependOnIsRefused)
{
    GameObject* gameObject = NewGameObject("Door");
    std::string error;
    Component* body = AddByName(*gameObject, "HingeJoint", error);
    ASSERT_NE(nullptr, body) << error;
    // The variable body holds the joint. Its Rigidbody was added along with it as a requirement
    // and is fetched here by class ID.
    Component* rigidbody = gameObject->GetComponent(54);
    EXPECT_FALSE(Orvun::CanRemoveComponent(*rigidbody, -1, &error));
    EXPECT_EQ("Can't remove Rigidbody because HingeJoint depends on it", error);
    EXPECT_FALSE(Orvun::CanRemoveComponent(*gameObject->GetTransform(), -1, &error));
    EXPECT_EQ("Can't destroy Transform component of 'Door'. If you want to destroy the game object, please call "
              "'Destroy' on the game object instead. Destroying the transform component is not allowed.",
              error);

    LogCapture capture;
    // The same rule now applies to a real destruction, where the refusal text goes to the log and
    // the component stays. The 3 components are Transform, Rigidbody and HingeJoint.
    Orvun::DestroyObjectWithChecks(rigidbody);
    EXPECT_EQ((std::vector<std::string>{"Can't remove Rigidbody because HingeJoint depends on it"}),
              capture.Messages());
    EXPECT_EQ(3, gameObject->GetComponentCount());

    // With a second rigid body the first may go.
    ASSERT_NE(nullptr, Orvun::ProduceAndAddComponent(*gameObject, 54, &error));
    EXPECT_TRUE(Orvun::CanRemoveComponent(*rigidbody, -1, &error));
    EXPECT_EQ("", error);
    Orvun::DestroyObjectWithChecks(rigidbody);
    // The first Rigidbody stood ahead of the joint. The one left is the second, appended after it,
    // which shows that the right instance was removed.
    EXPECT_EQ((std::vector<std::string>{"Transform", "HingeJoint", "Rigidbody"}), ComponentNames(*gameObject));
}

TEST_F(ComponentRulesTest, DestroyingAComponentDeactivatesAndRemovesIt)
{
    GameObject* gameObject = NewGameObject("Holder");
    RecordingComponent* recorder = Add<RecordingComponent>(*gameObject);
    // Drops whatever adding the component logged, so that only the destruction is compared.
    SceneLog().clear();
    Orvun::DestroyObjectWithChecks(recorder);
    EXPECT_EQ((std::vector<std::string>{"Holder:OnDeactivating(2)", "Holder:OnOwnerDestroying"}), SceneLog());
    EXPECT_EQ(1, gameObject->GetComponentCount());
}

TEST_F(ComponentRulesTest, ImmediateDestructionRefusals)
{
    GameObject* gameObject = NewGameObject("Busy");
    RecordingComponent* recorder = Add<RecordingComponent>(*gameObject);
    LogCapture capture;
    // The switch is global and has to be turned off again. Left on, it would refuse the
    // destructions further down for the wrong reason.
    SetDisableImmediateDestroy(true);
    Orvun::DestroyObjectWithChecks(recorder);
    Orvun::DestroyObjectWithChecks(gameObject);
    SetDisableImmediateDestroy(false);
    EXPECT_EQ((std::vector<std::string>{
                  "Destroying components immediately is not permitted during physics trigger/contact, animation "
                  "event callbacks or OnValidate. You must use Destroy instead.",
                  "Destroying GameObjects immediately is not permitted during physics trigger/contact, animation "
                  "event callbacks or OnValidate. You must use Destroy instead.",
              }),
              capture.Messages());

    capture.Clear();
    // The handler runs from inside SetActive(false), so both attempts come while the object is
    // changing state. Each is refused with its own message.
    recorder->m_OnDeactivating = [&](RecordingComponent& self) {
        Orvun::DestroyObjectWithChecks(&self);
        Orvun::DestroyObjectWithChecks(gameObject);
    };
    gameObject->SetActive(false);
    EXPECT_EQ((std::vector<std::string>{"Cannot destroy Component while GameObject is being activated or "
                                        "deactivated.",
                                        "Cannot destroy GameObject while it is being activated or deactivated."}),
              capture.Messages());
    EXPECT_EQ(2, gameObject->GetComponentCount());
}

TEST_F(ComponentRulesTest, AHierarchyIsDestroyedChildrenFirstAndComponentsBeforeTheirObject)
{
    GameObject* outside = NewGameObject("Outside");
    GameObject* root = NewGameObject("Root");
    GameObject* a = NewGameObject("A");
    GameObject* b = NewGameObject("B");
    GameObject* c = NewGameObject("C");
    // The tree is Outside > Root, Root > A and C, A > B. Only Root is destroyed, so Outside has to
    // survive and lose its child.
    Parent(*root, *outside);
    Parent(*a, *root);
    Parent(*b, *a);
    Parent(*c, *root);
    Add<RecordingComponent>(*root);
    Add<RecordingComponent>(*b);
    for (GameObject* gameObject : {root, a, b, c})
    {
        // Observers belong to single objects, so the game object and its components are each given
        // one.
        gameObject->AddEvent(&RecordDeletion, nullptr);
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            gameObject->GetComponentAtIndex(i)->AddEvent(&RecordDeletion, nullptr);
    }
    // The ID is saved now because the pointer can't be used once the object is gone.
    const int rootID = root->GetInstanceID();
    DeletionLog().clear();
    SceneLog().clear();
    Orvun::DestroyObjectWithChecks(root);

    // Deactivation covers the whole tree before any owner is reported as being destroyed. It
    // reaches B before Root, while OnOwnerDestroying goes from Root down to B.
    EXPECT_EQ((std::vector<std::string>{"B:OnDeactivating(3)", "Root:OnDeactivating(3)", "Root:OnOwnerDestroying",
                                        "B:OnOwnerDestroying"}),
              SceneLog());
    // Children go first, in the order B, A, C, Root. Within one object the components go in list
    // order and the game object last.
    EXPECT_EQ((std::vector<std::string>{"Transform:B", "RecordingComponent:B", "GameObject:B", "Transform:A",
                                        "GameObject:A", "Transform:C", "GameObject:C", "Transform:Root",
                                        "RecordingComponent:Root", "GameObject:Root"}),
              DeletionLog());
    EXPECT_EQ(nullptr, Object::IDToPointer(rootID));
    EXPECT_EQ(0, outside->GetTransform()->GetChildrenCount());
}

TEST_F(ComponentRulesTest, CreatingGameObjects)
{
    LogCapture capture;
    // The list of class names ends at the null pointer. Naming Transform gives no second one, and
    // the unknown name is only logged: the object is still made with the components that were
    // found.
    GameObject* gameObject = Orvun::CreateGameObject("Made", "Transform", "OrvunEngine.Rigidbody", "Nope", nullptr);
    ASSERT_NE(nullptr, gameObject);
    EXPECT_STREQ("Made", gameObject->GetName());
    EXPECT_TRUE(gameObject->IsActive());
    EXPECT_EQ((std::vector<std::string>{"Transform", "Rigidbody"}), ComponentNames(*gameObject));
    EXPECT_EQ((std::vector<std::string>{"Can't add component because class 'Nope' doesn't exist!"}),
              capture.Messages());

    // A null name gives the default name, and the Transform is added without being asked for.
    GameObject* plain = Orvun::CreateGameObjectWithTransform(nullptr);
    EXPECT_STREQ("New Game Object", plain->GetName());
    EXPECT_EQ((std::vector<std::string>{"Transform"}), ComponentNames(*plain));

    GameObject* hidden = Orvun::CreateGameObjectWithHideFlags("Hidden", false, 1, "Transform", nullptr);
    EXPECT_FALSE(hidden->IsActive());
    EXPECT_EQ(1, hidden->GetHideFlags());
}
}  // namespace
