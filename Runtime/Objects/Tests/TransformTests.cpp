/*
 * Checks the live behaviour of Transform: parenting, change notification, path lookup, conversion
 * between local and world space, and the cached world matrix. The tests build small trees of game
 * objects and compare getters, or the text that listeners append to the shared SceneLog, with
 * values worked out by hand. Since the log gathers everything, it is cleared just before the step
 * under test. SetParent keeps the world placement and rewrites the local one, so tests that need
 * given local values set them after parenting.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/Testing/SceneFixture.h"

using Orvun::GameObject;

namespace
{
// Half of 90 degrees is 45, whose sine and cosine are both 0.7071, giving y and w. The turn takes
// +X to -Z and +Z to +X.
const Quaternionf kQuarterTurnY(0, 0.70710678f, 0, 0.70710678f);

class TransformTest : public SceneTest
{
protected:
    static Transform* NewTransform(const char* name) { return NewGameObject(name)->GetTransform(); }
};

// The child's local (0, 0, 5), turned by the old parent and moved by (1, 2, 3), lies at world (6,
// 2, 3). Under the new parent at (-4, 0, 1) with scale 2 that becomes local (5, 1, 1), with a
// local scale of 0.5.
TEST_F(TransformTest, ReparentingKeepsTheWorldPlacement)
{
    Transform* oldParent = NewTransform("Old");
    oldParent->SetLocalPosition(Vector3f(1, 2, 3));
    oldParent->SetLocalRotation(kQuarterTurnY);
    Transform* newParent = NewTransform("New");
    newParent->SetLocalPosition(Vector3f(-4, 0, 1));
    newParent->SetLocalScale(Vector3f(2, 2, 2));
    Transform* child = NewTransform("Child");
    ASSERT_TRUE(child->SetParent(oldParent));
    // Set after parenting, because SetParent would otherwise work out a new local position to keep
    // the child where it was.
    child->SetLocalPosition(Vector3f(0, 0, 5));
    const Vector3f position = child->GetPosition();
    const Quaternionf rotation = child->GetRotation();

    ASSERT_TRUE(child->SetParent(newParent));
    EXPECT_TRUE(CompareApproximately(position, child->GetPosition()));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1 instead of the components.
    EXPECT_NEAR(1.0f, Abs(Dot(rotation, child->GetRotation())), 1e-5f);
    EXPECT_TRUE(CompareApproximately(Vector3f(0.5f, 0.5f, 0.5f), child->GetLocalScale()));
    EXPECT_EQ(newParent, child->GetParent());
    EXPECT_EQ(0, oldParent->GetChildrenCount());
    ASSERT_EQ(1, newParent->GetChildrenCount());
    EXPECT_EQ(child, newParent->GetChild(0));

    // A root's world placement is its local one.
    ASSERT_TRUE(child->SetParent(nullptr));
    EXPECT_TRUE(CompareApproximately(position, child->GetLocalPosition()));
    // Back to 1, as the 0.5 from before is multiplied by the parent's 2 when the link goes.
    EXPECT_TRUE(CompareApproximately(Vector3f::one, child->GetLocalScale()));
}

TEST_F(TransformTest, UnderANonUniformlyScaledParentTheLocalScaleIsTheDerivedDiagonal)
{
    Transform* parent = NewTransform("Parent");
    parent->SetLocalScale(Vector3f(2, 4, 8));
    Transform* child = NewTransform("Child");
    ASSERT_TRUE(child->SetParent(parent));
    // The child had world scale 1, so each local component is the reciprocal of the parent's: 1/2,
    // 1/4 and 1/8.
    EXPECT_TRUE(CompareApproximately(Vector3f(0.5f, 0.25f, 0.125f), child->GetLocalScale()));
}

TEST_F(TransformTest, LoopsAreRefusedAndTheCurrentParentMovesTheChildToTheEnd)
{
    Transform* root = NewTransform("Root");
    Transform* a = NewTransform("A");
    Transform* b = NewTransform("B");
    ASSERT_TRUE(a->SetParent(root));
    ASSERT_TRUE(b->SetParent(root));
    // Accepting either call would close a loop in the parent links, and a walk to the root would
    // never end.
    EXPECT_FALSE(root->SetParent(a)) << "a descendant";
    EXPECT_FALSE(root->SetParent(root)) << "itself";
    EXPECT_EQ(nullptr, root->GetParent());

    // Not a refusal and not a no-op: the current parent is accepted again and the children go from
    // A, B to B, A.
    ASSERT_TRUE(a->SetParent(root));
    ASSERT_EQ(2, root->GetChildrenCount());
    EXPECT_EQ(b, root->GetChild(0));
    EXPECT_EQ(a, root->GetChild(1));

    // Edits one side, the parent's list. A caller who wants a fully detached transform uses
    // SetParent(nullptr), which clears both sides.
    b->RemoveFromParent();
    ASSERT_EQ(1, root->GetChildrenCount());
    EXPECT_EQ(a, root->GetChild(0));
    EXPECT_EQ(root, b->GetParent()) << "the parent link stays";
}

TEST_F(TransformTest, ReparentingIsRefusedWhileEitherSideIsActivatedOrDestroyed)
{
    GameObject* parent = NewGameObject("Parent");
    GameObject* child = NewGameObject("Child");
    GameObject* other = NewGameObject("Other");
    RecordingComponent* recorder = Add<RecordingComponent>(*parent);
    // Starts as true so that the check below also fails if the callback never runs.
    bool moved = true;
    // Runs in the middle of the parent's deactivation, the moment at which its list of children
    // must not change.
    recorder->m_OnDeactivating = [&](RecordingComponent&) {
        moved = child->GetTransform()->SetParent(parent->GetTransform());
    };
    LogCapture capture;
    parent->Deactivate(kDeactivateNormal);
    EXPECT_FALSE(moved);
    EXPECT_EQ((std::vector<std::string>{"Cannot change GameObject hierarchy while activating or deactivating the "
                                        "parent."}),
              capture.Messages());

    capture.Clear();
    // From here on the object counts as being destroyed, so it can neither take a child nor be
    // moved under another parent.
    other->WillDestroyGameObject();
    EXPECT_FALSE(child->GetTransform()->SetParent(other->GetTransform()));
    EXPECT_FALSE(other->GetTransform()->SetParent(child->GetTransform()));
    EXPECT_TRUE(capture.Entries().empty()) << "refused silently";
    EXPECT_EQ(nullptr, child->GetTransform()->GetParent());
}

TEST_F(TransformTest, ResettingGivesTheIdentityPlacement)
{
    Transform* transform = NewTransform("T");
    transform->SetLocalPosition(Vector3f(1, 1, 1));
    // All four components are zero, which cannot be normalised; the setter stores the identity
    // instead, and the comparison is exact.
    transform->SetLocalRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(Quaternionf::identity, transform->GetLocalRotation()) << "a zero quaternion is no rotation";
    transform->SetLocalScale(Vector3f(3, 3, 3));
    transform->ResetDefaults();
    EXPECT_EQ(Vector3f::zero, transform->GetLocalPosition());
    EXPECT_EQ(Quaternionf::identity, transform->GetLocalRotation());
    EXPECT_EQ(Vector3f::one, transform->GetLocalScale());
}

TEST_F(TransformTest, AChangeReachesExactlyTheListenersOfTheSubtree)
{
    GameObject* parent = NewGameObject("P");
    GameObject* child = NewGameObject("C");
    GameObject* grandchild = NewGameObject("G");
    Parent(*child, *parent);
    Parent(*grandchild, *child);
    // The listener sits on the middle object, so changes above it, on it and below it can be told
    // apart. The second listener lies outside the tree and must stay silent throughout.
    AddComponentOfClass(*child, TransformListener::kClassID);
    AddComponentOfClass(*NewGameObject("Elsewhere"), TransformListener::kClassID);
    parent->GetTransform()->SetHasChanged(false);
    grandchild->GetTransform()->SetHasChanged(false);
    Matrix4x4f matrix;
    // Fills the matrix cache first, so that finding it invalid at the end proves that the changes
    // reached the grandchild.
    grandchild->GetTransform()->CalculateLocalToWorldMatrix(matrix);
    ASSERT_TRUE(grandchild->GetTransform()->IsMatrixCacheValid());

    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> log;
    };
    Transform* p = parent->GetTransform();
    // In the mask 1 stands for position, 2 for rotation and 8 for scale. Turning the parent also
    // moves what lies below, so the child hears 3 = 2 + 1, and after a scale change 11 = 8 + 2 +
    // 1. Notification goes downwards, so a change to the grandchild does not reach the child.
    const Case cases[] = {
        {"position", [&] { p->SetLocalPosition(Vector3f(1, 0, 0)); }, {"C:OnTransformChanged(1)"}},
        {"rotation", [&] { p->SetLocalRotation(kQuarterTurnY); }, {"C:OnTransformChanged(3)"}},
        {"scale", [&] { p->SetLocalScale(Vector3f(2, 2, 2)); }, {"C:OnTransformChanged(11)"}},
        {"own", [&] { child->GetTransform()->SetLocalPosition(Vector3f(0, 1, 0)); }, {"C:OnTransformChanged(1)"}},
        {"below", [&] { grandchild->GetTransform()->SetLocalPosition(Vector3f(0, 1, 0)); }, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Drops the text of the previous case, as the cases share one tree and one log.
        SceneLog().clear();
        c.change();
        EXPECT_EQ(c.log, SceneLog());
    }
    // The grandchild has no listener, yet its flag is set and its cache dropped: the marking does
    // not depend on who listens.
    EXPECT_TRUE(grandchild->GetTransform()->GetHasChanged());
    EXPECT_FALSE(grandchild->GetTransform()->IsMatrixCacheValid());
}

// What a worker job marks and lists, then the main thread tells, is what one notification does.
TEST_F(TransformTest, AJobsMarkingSetsTheSubtreesFlagsAndListsTheListenersANotificationTells)
{
    GameObject* parent = NewGameObject("P");
    // Holds C, G, D and E in that order. P gets the children C and D, C gets G, and D gets E.
    std::vector<GameObject*> below;
    for (const char* name : {"C", "G", "D", "E"})
        below.push_back(NewGameObject(name));
    Parent(*below[0], *parent);
    Parent(*below[1], *below[0]);
    Parent(*below[2], *parent);
    Parent(*below[3], *below[2]);
    // D is left out on purpose: it must not appear among those told, but the walk has to pass
    // through it to reach E.
    for (GameObject* listening : {parent, below[0], below[1], below[3]})
        AddComponentOfClass(*listening, TransformListener::kClassID);
    Transform& p = *parent->GetTransform();
    // Brings the tree back to unmarked flags, filled caches and an empty log, so that the direct
    // notification and the job's marking start from the same state.
    auto reset = [&] {
        Matrix4x4f matrix;
        for (GameObject* gameObject : below)
        {
            gameObject->GetTransform()->SetHasChanged(false);
            gameObject->GetTransform()->CalculateLocalToWorldMatrix(matrix);
        }
        p.SetHasChanged(false);
        SceneLog().clear();
    };
    struct Case
    {
        int mask;
        bool descendantsOnly;
        std::vector<std::string> told;
    };
    // The transform where a notification starts gets the mask as given, and those further down get
    // the position bit added: a rotation is 2 for P and 3 below. With descendantsOnly each child
    // of P is a start, so C hears 10 while G and E hear 11.
    const Case cases[] = {
        {kPositionChanged, false,
         {"P:OnTransformChanged(1)", "C:OnTransformChanged(1)", "G:OnTransformChanged(1)", "E:OnTransformChanged(1)"}},
        {kRotationChanged, false,
         {"P:OnTransformChanged(2)", "C:OnTransformChanged(3)", "G:OnTransformChanged(3)", "E:OnTransformChanged(3)"}},
        {kScaleChanged | kRotationChanged, true,
         {"C:OnTransformChanged(10)", "G:OnTransformChanged(11)", "E:OnTransformChanged(11)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        reset();
        // There is no single call for this on the notifying side, so each direct child is notified
        // in turn and P itself stays unmarked.
        if (c.descendantsOnly)
            for (int i = 0; i < p.GetChildrenCount(); ++i)
                p.GetChild(i)->NotifyTransformChanged(c.mask);
        else
            p.NotifyTransformChanged(c.mask);
        EXPECT_EQ(c.told, SceneLog());

        reset();
        std::vector<TransformChangeListener> listeners;
        // Sets flags and drops caches at once but sends nothing. The listeners to tell are
        // collected as a transform ID with its own mask, which is why the log must still be empty
        // on the next line.
        ASSERT_TRUE(p.MarkSubtreeChangedFromJob(c.mask, c.descendantsOnly, listeners));
        EXPECT_TRUE(SceneLog().empty());
        EXPECT_EQ(!c.descendantsOnly, p.GetHasChanged());
        // Includes D, which has no listener but must be marked all the same.
        for (GameObject* gameObject : below)
        {
            EXPECT_TRUE(gameObject->GetTransform()->GetHasChanged()) << gameObject->GetName();
            EXPECT_FALSE(gameObject->GetTransform()->IsMatrixCacheValid()) << gameObject->GetName();
        }
        // Each ID is resolved to its transform only when the message is sent. Following the list
        // in order must give the same log as the direct notification, in the same order.
        for (const TransformChangeListener& listener : listeners)
            CheckedObjectCast<Transform>(Object::IDToPointer(listener.transformID))
                ->SendTransformChangedMessage(listener.mask);
        EXPECT_EQ(c.told, SceneLog());
    }
}

TEST_F(TransformTest, TheListenerFlagFollowsTheComponents)
{
    GameObject* gameObject = NewGameObject("L");
    Transform* transform = gameObject->GetTransform();
    // No component takes the message yet, so the mask is empty; adding and removing components has
    // to keep it up to date.
    EXPECT_EQ(0u, transform->GetSupportedMessageMask());
    Orvun::Component* listener = AddComponentOfClass(*gameObject, TransformListener::kClassID);
    EXPECT_EQ(kSupportsTransformChanged, transform->GetSupportedMessageMask());
    SceneLog().clear();
    transform->SetPosition(Vector3f(1, 2, 3));
    EXPECT_EQ((std::vector<std::string>{"L:OnTransformChanged(1)"}), SceneLog());

    // Removal detaches the component without deleting it, so the test deletes it on the next line.
    // The index is looked up first because removal works by position.
    gameObject->RemoveComponentAtIndex(gameObject->GetComponentIndex(listener));
    DestroyAndDeleteObject(listener);
    SceneLog().clear();
    transform->SetPosition(Vector3f(3, 2, 1));
    EXPECT_TRUE(SceneLog().empty());
}

// A second class that takes "OnTransformChanged" (its handler inherited), left on while the first
// is paused, as a renderer is while physics writes poses back.
class OtherTransformListener : public TransformListener
{
public:
    static constexpr int kClassID = 225;  // free in the engine's table
    static const char* GetTypeString() { return "OtherTransformListener"; }

    explicit OtherTransformListener(MemoryLabel label) : TransformListener(label) {}
    int GetClassID() const override { return kClassID; }

    static void RegisterClass()
    {
        // Naming TransformListener as the base is what lets this class take the message through
        // the inherited handler.
        RegisterObjectClass<OtherTransformListener, TransformListener>(OtherTransformListener::GetTypeString());
    }
};

// Adds a second listening class and a switch per class, so that receivers can be paused and
// resumed while components come and go.
class PausedListenerTest : public TransformTest
{
protected:
    void RegisterExtraClasses() override
    {
        ClassRegistry::RegisterClassCallbacks(OtherTransformListener::kClassID, &OtherTransformListener::RegisterClass,
                                              nullptr, nullptr, nullptr);
    }
    static void SetListening(int classID, bool listening)
    {
        // The switch belongs to the class, not to one component: it affects each object that holds
        // a component of that class.
        GetMessageRegistry()->SetSupported(classID, kOnTransformChangedMessage.messageID, listening);
    }
    // The log of one move.
    static std::vector<std::string> Move(Transform& transform)
    {
        // Cleared first and returned by value, so the result covers a single move and survives the
        // clearing by the next one.
        SceneLog().clear();
        transform.SetPosition(transform.GetPosition() + Vector3f(1, 0, 0));
        return SceneLog();
    }
};

TEST_F(PausedListenerTest, AMoveReachesTheReceiversThatAreNotPausedWhenTheyComeAndGo)
{
    // Both classes log the same text, as the handler is inherited. One entry therefore means that
    // one receiver was told, and two active receivers would not match.
    const std::vector<std::string> reached{"L:OnTransformChanged(1)"};
    GameObject* gameObject = NewGameObject("L");
    Transform& transform = *gameObject->GetTransform();
    AddComponentOfClass(*gameObject, TransformListener::kClassID);
    EXPECT_EQ(reached, Move(transform)) << "before any pause";

    SetListening(TransformListener::kClassID, false);
    // The component is still attached, so the answer has to take the paused state of its class
    // into account and not just look for a component.
    EXPECT_FALSE(gameObject->HasTransformChangedReceiver());
    EXPECT_TRUE(Move(transform).empty()) << "its only receiver paused";

    // Added while the first class is paused: the object must count as having a receiver again,
    // although the paused one stays silent.
    Orvun::Component* other = AddComponentOfClass(*gameObject, OtherTransformListener::kClassID);
    EXPECT_TRUE(gameObject->HasTransformChangedReceiver());
    EXPECT_EQ(reached, Move(transform)) << "a receiver added during the pause";

    SetListening(OtherTransformListener::kClassID, false);
    EXPECT_TRUE(Move(transform).empty()) << "both paused";
    // Resuming must be noticed by objects that already exist, without a component being added or
    // removed.
    SetListening(OtherTransformListener::kClassID, true);
    EXPECT_EQ(reached, Move(transform)) << "the added one resumed";

    // The object is left with the paused listener alone, so the answer must fall back to no
    // receiver instead of remembering the one that left.
    gameObject->RemoveComponentAtIndex(gameObject->GetComponentIndex(other));
    DestroyAndDeleteObject(other);
    EXPECT_TRUE(Move(transform).empty()) << "the added one gone during the pause";
    SetListening(TransformListener::kClassID, true);
    EXPECT_EQ(reached, Move(transform)) << "the first resumed";
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivatesTheComponents)
{
    GameObject* parent = NewGameObject("Parent");
    parent->SetActive(false);
    GameObject* child = NewGameObject("Child");
    Add<RecordingComponent>(*child);
    // Cleared after the component is added, so that the log holds just what the reparenting
    // causes.
    SceneLog().clear();
    // The child was active itself; it becomes inactive through its new parent, and its component
    // is told once.
    Parent(*child, *parent);
    EXPECT_FALSE(child->IsActive());
    EXPECT_EQ((std::vector<std::string>{"Child:OnDeactivating(0)"}), SceneLog());
}

TEST_F(TransformTest, TheScaleKind)
{
    struct Case
    {
        Vector3f scale;
        int kind;
    };
    // A difference of 0.00005 still counts as 1. Mirrored means an odd number of negative
    // components: (-1, -1, -1) and (-1, 2, 3) qualify, while in (-1, -2, 3) the two signs cancel,
    // leaving a plain non-uniform scale.
    const Case cases[] = {
        {Vector3f(1, 1, 1), kUnitScale},       {Vector3f(1, 1.00005f, 1), kUnitScale},
        {Vector3f(2, 2, 2), kUniformScale},    {Vector3f(-1, -1, -1), kMirroredScale},
        {Vector3f(1, 2, 3), kNonUniformScale}, {Vector3f(-1, 2, 3), kMirroredScale},
        {Vector3f(-1, -2, 3), kNonUniformScale},
    };
    Transform* transform = NewTransform("S");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.scale.x << " " << c.scale.y << " " << c.scale.z);
        transform->SetLocalScale(c.scale);
        EXPECT_EQ(c.kind, transform->GetLocalScaleKind());
    }
}

TEST_F(TransformTest, TheTreeQueries)
{
    GameObject* root = NewGameObject("Root");
    GameObject* middle = NewGameObject("Middle");
    GameObject* leaf = NewGameObject("Leaf");
    Parent(*middle, *root);
    Parent(*leaf, *middle);
    Transform* t = leaf->GetTransform();
    EXPECT_EQ(root->GetTransform(), t->GetRoot());
    // Counts the links up to the root, so a root has depth 0 and the leaf, two links down, has 2.
    EXPECT_EQ(2, t->GetDepth());
    // A transform counts as a child of itself, which callers who want true descendants must rule
    // out themselves.
    EXPECT_TRUE(t->IsChildOf(*t));
    EXPECT_TRUE(t->IsChildOf(*root->GetTransform()));
    EXPECT_FALSE(root->GetTransform()->IsChildOf(*t));
    // With nullptr the path starts with the root's name. With an ancestor given, that ancestor's
    // own name is left out, so the path of a transform relative to itself is empty.
    EXPECT_EQ("Root/Middle/Leaf", t->CalculateTransformPath(nullptr));
    EXPECT_EQ("Middle/Leaf", t->CalculateTransformPath(root->GetTransform()));
    EXPECT_EQ("", t->CalculateTransformPath(t));
    std::string path;
    // No separator goes in front of the first name; the second call turns "a" into "a/b".
    AppendTransformPath(path, "a");
    AppendTransformPath(path, "b");
    EXPECT_EQ("a/b", path);
}

class TransformFindTest : public TransformTest
{
protected:
    void SetUp() override
    {
        TransformTest::SetUp();
        // Root / a (no b) ; Root / a / b ; Root / .hidden ; Camera, Cam, a non-root "Root".
        m_Root = NewGameObject("Root");
        // Two siblings share the name, and just the second has the child "b", so a search that
        // settles on the first match would miss "a/b".
        m_FirstA = NewGameObject("a");
        m_SecondA = NewGameObject("a");
        m_B = NewGameObject("b");
        m_Hidden = NewGameObject(".hidden");
        Parent(*m_FirstA, *m_Root);
        Parent(*m_SecondA, *m_Root);
        Parent(*m_B, *m_SecondA);
        Parent(*m_Hidden, *m_Root);
        m_Holder = NewGameObject("Holder");
        // Has the same name as the top-level object but lies under the holder, to tell a search of
        // the roots from one of all objects.
        m_NestedRoot = NewGameObject("Root");
        Parent(*m_NestedRoot, *m_Holder);
        m_Camera = NewGameObject("Camera");
        // A name that is the beginning of "Camera": names have to match in full, not by prefix.
        NewGameObject("Cam");
    }

    GameObject* m_Root = nullptr;
    GameObject* m_FirstA = nullptr;
    GameObject* m_SecondA = nullptr;
    GameObject* m_B = nullptr;
    GameObject* m_Hidden = nullptr;
    GameObject* m_Holder = nullptr;
    GameObject* m_NestedRoot = nullptr;
    GameObject* m_Camera = nullptr;
};

TEST_F(TransformFindTest, RelativePaths)
{
    Transform* root = m_Root->GetTransform();
    struct Case
    {
        Transform* from;
        const char* path;
        GameObject* found;
    };
    // An empty path gives the start itself. "a/b" fails under the first "a" and goes on to the
    // second. A name that begins with a dot is an ordinary name, ".." above a root finds nothing,
    // and "b" is not found from Root because one step looks at direct children only. A leading "/"
    // leaves the start behind and searches from the roots.
    const Case cases[] = {
        {root, "", m_Root},           {root, "a", m_FirstA},          {root, "a/b", m_B},
        {root, "a/c", nullptr},       {root, ".hidden", m_Hidden},    {root, "..", nullptr},
        {root, "../x", nullptr},      {m_B->GetTransform(), "..", m_SecondA},
        {m_B->GetTransform(), "../../a", m_FirstA},                    {root, "/Camera", m_Camera},
        {root, "b", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        Transform* found = c.from->Find(c.path);
        EXPECT_EQ(c.found ? c.found->GetTransform() : nullptr, found);
    }
}

TEST_F(TransformFindTest, AbsolutePaths)
{
    struct Case
    {
        const char* path;
        GameObject* found;
    };
    // "/Root" must give the top-level object, not the one below the holder. "Came" is merely part
    // of a name and "/" names nothing, so both find nothing.
    const Case cases[] = {
        {"/Root", m_Root},        {"/Root/a/b", m_B}, {"Camera", m_Camera}, {"/", nullptr},
        {"/Holder/Root", m_NestedRoot}, {"Came", nullptr},  {"Missing", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.found ? c.found->GetTransform() : nullptr, FindByAbsolutePath(c.path));
    }

    // Without the leading "/" a non-root object of the name may start the search.
    GameObject* leaf = NewGameObject("Leaf");
    Parent(*leaf, *m_NestedRoot);
    // The top-level "Root" has no child "Leaf", so the answer comes through the one below the
    // holder. With the leading "/" that start is not allowed, and the same names find nothing.
    EXPECT_EQ(leaf->GetTransform(), FindByAbsolutePath("Root/Leaf"));
    EXPECT_EQ(nullptr, FindByAbsolutePath("/Root/Leaf"));
    // An inactive answer is no answer.
    m_Camera->SetActive(false);
    EXPECT_EQ(nullptr, FindByAbsolutePath("Camera"));
}

TEST_F(TransformTest, PointsAndDirections)
{
    Transform* parent = NewTransform("Parent");
    parent->SetLocalScale(Vector3f(2, 2, 2));
    Transform* child = NewTransform("Child");
    ASSERT_TRUE(child->SetParent(parent));
    // Parenting left a local scale of 0.5 here to keep the world scale at 1. Setting it to 1 lets
    // the parent's 2 take effect, so local x = 1 lies at world x = 2.
    child->SetLocalScale(Vector3f::one);
    EXPECT_TRUE(CompareApproximately(Vector3f(2, 0, 0), child->TransformPoint(Vector3f(1, 0, 0))));
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 0, 0), child->InverseTransformPoint(Vector3f(2, 0, 0))));

    parent->SetLocalRotation(kQuarterTurnY);
    parent->SetLocalPosition(Vector3f(0, 5, 0));
    // Directions are turned but neither scaled nor moved: the length stays 1 in spite of the world
    // scale 2 and the offset (0, 5, 0).
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, -1), child->TransformDirection(Vector3f(1, 0, 0))));
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 0, 0), child->InverseTransformDirection(Vector3f(0, 0, -1))));
    const Vector3f point(0.25f, -1.5f, 3);
    // Going to world space and back must return the point, with rotation, scale and offset all in
    // play.
    EXPECT_TRUE(CompareApproximately(point, child->InverseTransformPoint(child->TransformPoint(point))));
    EXPECT_TRUE(CompareApproximately(Vector3f(2, 2, 2), child->GetWorldScaleLossy()));

    // A zero scale component gives 0 rather than a division by zero.
    parent->SetLocalScale(Vector3f(2, 0, 2));
    // With y scaled to 0 the original y cannot be recovered, so 0 is the agreed result; dividing 9
    // by 0 would give infinity.
    const Vector3f local = parent->InverseTransformPoint(Vector3f(0, 9, 0));
    EXPECT_EQ(0.0f, local.y);

    Transform* root = NewTransform("Root");
    root->SetPosition(Vector3f(4, 5, 6));
    // Compared exactly: with no parent there is no conversion that could round the values.
    EXPECT_EQ(Vector3f(4, 5, 6), root->GetLocalPosition()) << "a root stores the world position unchanged";
}

TEST_F(TransformTest, WorldSetters)
{
    Transform* parent = NewTransform("Parent");
    // A turned, shifted and non-uniformly scaled parent, so that the world setters have to undo
    // each part to arrive at the right local values.
    parent->SetLocalTRS(Vector3f(1, 2, 3), kQuarterTurnY, Vector3f(1, 2, 1));
    Transform* child = NewTransform("Child");
    ASSERT_TRUE(child->SetParent(parent));

    child->SetPositionAndRotation(Vector3f(-3, 1, 7), Quaternionf::identity);
    EXPECT_TRUE(CompareApproximately(Vector3f(-3, 1, 7), child->GetPosition()));
    EXPECT_NEAR(1.0f, Abs(Dot(Quaternionf::identity, child->GetRotation())), 1e-5f);

    child->SetRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(Quaternionf::identity, child->GetLocalRotation()) << "a zero quaternion is no rotation";

    // Places the transform so that its local point (1, 0, 0), not its origin, comes to lie at (10,
    // 10, 10).
    child->SetPositionWithLocalOffset(Vector3f(10, 10, 10), Vector3f(1, 0, 0));
    EXPECT_TRUE(CompareApproximately(Vector3f(10, 10, 10), child->TransformPoint(Vector3f(1, 0, 0))));

    Transform* spinner = NewTransform("Spinner");
    AddComponentOfClass(*spinner->GetGameObject(), TransformListener::kClassID);
    SceneLog().clear();
    // A zero axis gives no direction to turn about. Both calls must return without changing the
    // rotation and without telling the listener.
    spinner->RotateAround(Vector3f::zero, 1.0f);
    spinner->RotateAroundLocal(Vector3f::zero, 1.0f);
    EXPECT_TRUE(SceneLog().empty()) << "a zero axis changes nothing";
    EXPECT_EQ(Quaternionf::identity, spinner->GetLocalRotation());
    // The axis has length 2, yet the turn is exactly the angle given in radians, so the axis must
    // be normalised first.
    spinner->RotateAround(Vector3f(0, 2, 0), kPI / 2);
    EXPECT_NEAR(1.0f, Abs(Dot(kQuarterTurnY, spinner->GetLocalRotation())), 1e-5f);
    // One message with the rotation bit alone: the turn leaves the position where it is.
    EXPECT_EQ((std::vector<std::string>{"Spinner:OnTransformChanged(2)"}), SceneLog());
    // After a turn about Y the local Y axis still equals the world's, so the opposite angle undoes
    // the first turn.
    spinner->RotateAroundLocal(Vector3f(0, 1, 0), -kPI / 2);
    EXPECT_NEAR(1.0f, Abs(Dot(Quaternionf::identity, spinner->GetLocalRotation())), 1e-5f);
}

TEST_F(TransformTest, EulerAnglesInDegrees)
{
    Transform* transform = NewTransform("E");
    transform->SetLocalEulerAngles(Vector3f(0, 90, 0));
    EXPECT_NEAR(1.0f, Abs(Dot(kQuarterTurnY, transform->GetLocalRotation())), 1e-5f);
    // Converting to a quaternion and back loses some precision, hence the wider tolerance in
    // degrees.
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 90, 0), transform->GetLocalEulerAngles(), 1e-3f));
}

// The world matrix as the plain product of the local TRS matrices from the root down.
Matrix4x4f ChainProduct(const Transform& t)
{
    // Uses the public local getters and no cache, so it is an independent reference for the cached
    // matrices. The recursion ends at the root, whose local matrix is already its world matrix.
    Matrix4x4f local;
    local.SetTRS(t.GetLocalPosition(), t.GetLocalRotation(), t.GetLocalScale());
    if (!t.GetParent())
        return local;
    Matrix4x4f result;
    // The parent's product is the left factor: a point goes through the local matrix first and
    // then through those of its ancestors. Swapping the two would give a different matrix.
    MultiplyMatrices4x4(ChainProduct(*t.GetParent()), local, result);
    return result;
}

TEST_F(TransformTest, TheWorldMatrixIsCachedAlongTheChain)
{
    // Longer than the cached chain, so the base beyond it is computed directly.
    std::vector<Transform*> chain{NewTransform("0")};
    for (int i = 1; i < 40; ++i)
    {
        chain.push_back(NewTransform(std::to_string(i).c_str()));
        ASSERT_TRUE(chain[i]->SetParent(chain[i - 1]));
        // Set after parenting, which would otherwise replace the local values in order to keep the
        // world ones.
        chain[i]->SetLocalTRS(Vector3f(0.1f * i, 1, 0), Quaternionf(0, 0.1f, 0, 1), Vector3f(1, 1, 1));
    }
    // The uniform scale at index 3 and the mirrored one at index 7 split the chain: indices 3 to 6
    // are uniformly scaled, and from 7 on the matrix is non-uniform with an odd number of negative
    // signs.
    chain[3]->SetLocalScale(Vector3f(2, 2, 2));
    chain[7]->SetLocalScale(Vector3f(1, -1, 1));
    Transform* leaf = chain.back();
    Matrix4x4f matrix;
    const int type = leaf->CalculateLocalToWorldMatrix(matrix);
    EXPECT_TRUE(CompareApproximately(ChainProduct(*leaf), matrix, 1e-3f));
    // The leaf's own scale is 1, so its type comes entirely from what its ancestors add.
    EXPECT_EQ(kNonUniformScaleTransform | kOddNegativeScaleTransform, type);
    // One request for the leaf fills the caches of the whole chain, including the part beyond the
    // cached length.
    for (Transform* t : chain)
        EXPECT_TRUE(t->IsMatrixCacheValid());
    // Lies below the scale of 2 but above the mirrored one, so it must not take on the type found
    // for the leaf.
    EXPECT_EQ(kUniformScaleTransform, chain[5]->CalculateLocalToWorldMatrix(matrix));

    // A change invalidates the subtree only; the next request reuses the ancestors' caches.
    chain[20]->SetLocalPosition(Vector3f(0, 0, 1));
    // Index 19 is the parent of the changed transform and keeps its cache, while 20 and the leaf
    // at 39 lose theirs.
    EXPECT_TRUE(chain[19]->IsMatrixCacheValid());
    EXPECT_FALSE(chain[20]->IsMatrixCacheValid());
    EXPECT_FALSE(leaf->IsMatrixCacheValid());
    EXPECT_TRUE(CompareApproximately(ChainProduct(*leaf), leaf->GetLocalToWorldMatrix(), 1e-3f));

    Matrix4x4f product;
    // The two matrices must be inverses of each other, so their product is the identity within the
    // tolerance; the pair without scale is held to the same rule.
    MultiplyMatrices4x4(leaf->GetLocalToWorldMatrix(), leaf->GetWorldToLocalMatrix(), product);
    EXPECT_TRUE(product.IsIdentity(1e-3f));
    MultiplyMatrices4x4(leaf->GetLocalToWorldMatrixNoScale(), leaf->GetWorldToLocalMatrixNoScale(), product);
    EXPECT_TRUE(product.IsIdentity(1e-3f));
}

TEST_F(TransformTest, TheWorldMatrixSplitIntoPlacementAndScale)
{
    Transform* parent = NewTransform("Parent");
    parent->SetLocalTRS(Vector3f(1, 2, 3), kQuarterTurnY, Vector3f(2, 2, 2));
    Transform* child = NewTransform("Child");
    ASSERT_TRUE(child->SetParent(parent));
    child->SetLocalTRS(Vector3f(0, 1, 0), Quaternionf::identity, Vector3f(3, 3, 3));

    Matrix4x4f matrix, scale;
    float factor = 0;
    // With a uniform scale nothing is split off: the matrix keeps the scale, the scale matrix
    // stays the identity, and the factor reports 2 * 3 = 6.
    EXPECT_EQ(kUniformScaleTransform, child->GetWorldMatrixAndScale(matrix, scale, factor));
    EXPECT_TRUE(CompareApproximately(child->GetLocalToWorldMatrix(), matrix, 1e-4f));
    EXPECT_TRUE(scale.IsIdentity());
    EXPECT_FLOAT_EQ(6.0f, factor);
    Matrix3x4f scale3x4;
    // Unlike the call above, this one gives the scale as a matrix even when it is uniform: 6 on
    // the diagonal and no translation.
    EXPECT_EQ(kUniformScaleTransform, child->GetWorldScaleMatrix(scale3x4));
    EXPECT_NEAR(6.0f, scale3x4.Get(0, 0), 1e-4f);
    EXPECT_NEAR(6.0f, scale3x4.Get(2, 2), 1e-4f);
    EXPECT_NEAR(0.0f, scale3x4.Get(0, 3), 1e-4f);

    child->SetLocalScale(Vector3f(1, 2, 3));
    // With a non-uniform scale the matrix holds rotation and position only, the factor is 1, and
    // the scale matrix carries the world scale, here 2 * (1, 2, 3) = (2, 4, 6).
    EXPECT_EQ(kNonUniformScaleTransform, child->GetWorldMatrixAndScale(matrix, scale, factor));
    EXPECT_FLOAT_EQ(1.0f, factor);
    Matrix4x4f rebuilt;
    // The scale is the right factor, as it applies to a point before rotation and position; in
    // this order the product gives back the full world matrix.
    MultiplyMatrices4x4(matrix, scale, rebuilt);
    EXPECT_TRUE(CompareApproximately(child->GetLocalToWorldMatrix(), rebuilt, 1e-4f));
    EXPECT_TRUE(CompareApproximately(child->GetLocalToWorldMatrixNoScale(), matrix, 1e-5f));
}
}  // namespace
