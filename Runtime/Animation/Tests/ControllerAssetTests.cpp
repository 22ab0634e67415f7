// The controller assets: the stored controller with its blob, table of strings and clips, and the
// override controller's pairs over a base, with the messages both send to their users.

#include <gtest/gtest.h>

#include <cstring>

#include "ControllerFixture.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/AnimatorOverrideController.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"

using namespace kelvara;

// Builds controllers from a constant, a table of strings and clips, stores and reads them, and
// listens as a user for the messages they send. Reading and loading are separate steps: Read fills
// the object and checks it, and a test calls OnLoaded itself when it needs what loading adds, the
// binding set or the link to a base. Some tests change stored bytes at fixed offsets, so they
// depend on the order of the stored fields. The override tests further down reuse these helpers
// over a base controller.
class ControllerAssetTest : public ControllerTest
{
protected:
    template <class T>
    T* New(const char* name)
    {
        T* object = static_cast<T*>(CreateObjectFromClassId(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        object->SetName(name);
        return object;
    }
    AnimatorController* NewController(const char* name, uint32_t states, const AnimationClipVector& clips,
                                      const std::map<uint32_t, std::string>& table = {})
    {
        AnimatorController* controller = New<AnimatorController>(name);
        // The constant is built inside the call, with the allocator that SetController passes in.
        // The callback captures states by reference, so it is good only while this method runs.
        controller->SetController([&](memory::Allocator& allocator) { return Controller(states, 1, &allocator); },
                                  table, clips);
        return controller;
    }
    template <class T>
    T* Read(const dynamic_array<UInt8>& bytes)
    {
        T* read = New<T>("");
        ReadObjectFromMemory(*read, bytes, 0);
        read->CheckConsistency();
        return read;
    }
    static dynamic_array<UInt8> Bytes(Object& object)
    {
        dynamic_array<UInt8> bytes(kMemSerialization);
        WriteObjectToMemory(object, bytes, 0);
        return bytes;
    }
    static bool Same(const AnimationClipVector& clips, std::initializer_list<const AnimationClip*> expected)
    {
        // Compares the order too: a clip's place in the list is its slot.
        return clips == AnimationClipVector(expected.begin(), expected.end());
    }
};

TEST_F(ControllerAssetTest, AStoredControllerReadsBackAndBuildsItsBindingSetWhenLoaded)
{
    AnimationClip* walk = Clip({Position(7)}, 3);
    // Animates another path than walk does, which is why the binding set below counts two
    // transforms.
    AnimationClip* run = Clip({Rotation(9)}, 4);
    AnimatorController* controller = NewController("Dancer", 2, {walk, run}, {{42, "Base Layer"}, {7, "Idle"}});
    ASSERT_NE(nullptr, controller->GetBindingSet());
    EXPECT_GT(controller->GetControllerSize(), 0u);

    AnimatorController* read = Read<AnimatorController>(Bytes(*controller));
    ASSERT_NE(nullptr, read->GetControllerConstant());
    EXPECT_EQ(1u, read->GetControllerConstant()->m_LayerArray.count);
    EXPECT_EQ(controller->GetControllerSize(), read->GetControllerSize());
    EXPECT_EQ("Base Layer", read->StringFromID(42));
    EXPECT_EQ("Idle", read->StringFromID(7));
    // An ID that is not in the table answers with an empty string, not an error.
    EXPECT_EQ("", read->StringFromID(8));
    // Clips are stored as references, so the controller that was read names the same clip objects.
    EXPECT_TRUE(Same(read->GetAnimationClips(), {walk, run}));
    EXPECT_TRUE(Same(read->GetDependentClips(), {walk, run}));
    // Reading builds nothing; loading builds the set once.
    EXPECT_EQ(nullptr, read->GetBindingSet());
    read->OnLoaded(0);
    const ControllerBindingSet* set = read->GetBindingSet();
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(2u, set->m_AnimatedTransformCount);
    read->OnLoaded(0);
    // The same pointer proves that loading a second time kept the set instead of replacing it.
    EXPECT_EQ(set, read->GetBindingSet());

    TypeTree tree;
    BuildObjectTypeTree(*read, tree, 0);
    EXPECT_EQ("AnimatorController", tree.m_Type);
    EXPECT_EQ(2, tree.m_Version);
    // This order is the stored layout. The tests that patch bytes count on the size following the
    // name and the constant following the size.
    const char* const order[] = {"m_Name", "m_ControllerSize", "m_Controller", "m_TOS", "m_AnimationClips"};
    ASSERT_EQ(std::size(order), tree.m_Children.size());
    for (size_t k = 0; k < std::size(order); ++k)
        EXPECT_EQ(order[k], tree.m_Children[k]->m_Name);
    EXPECT_EQ("ControllerConstant", tree.m_Children[2]->m_Type);
    EXPECT_EQ("map", tree.m_Children[3]->m_Type);
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(ControllerAssetTest, AStatesPathIDStoredUnderItsOldNameLoads)
{
    const FieldNameConversionTable& table = *GetFieldNameConversionTable();
    const auto found = table.find(std::make_pair("StateConstant", "m_PathID"));
    ASSERT_NE(table.end(), found);
    EXPECT_EQ(1u, found->second.count("m_ID"));
}

TEST_F(ControllerAssetTest, ARepeatedTableKeyKeepsItsFirstString)
{
    AnimatorController* controller = NewController("Dancer", 1, {}, {{41, "First"}, {42, "Second"}});
    dynamic_array<UInt8> bytes = Bytes(*controller);
    // The second pair's key, followed by its string's length.
    const uint32_t pattern[] = {42, 6};
    size_t at = 0;
    // The bound is checked before the comparison. Without a match the loop ends with fewer than 8
    // bytes left, which the assertion below catches.
    while (at + 8 <= bytes.size() && std::memcmp(bytes.data() + at, pattern, 8) != 0)
        at += 4;
    ASSERT_LT(at + 8, bytes.size());
    // Changes the low byte of the key, turning 42 into 41 and so repeating the first pair's key.
    bytes[at] = 41;
    AnimatorController* read = Read<AnimatorController>(bytes);
    EXPECT_EQ("First", read->StringFromID(41));
    // The second string is lost altogether: it is not kept under its former key either.
    EXPECT_EQ("", read->StringFromID(42));
}

TEST_F(ControllerAssetTest, ADamagedBlobLoadsNoConstantNorSetAndIsReportedOnce)
{
    AnimatorController* controller = NewController("Dancer", 2, {Clip({Position(7)}, 3)});
    const dynamic_array<UInt8> good = Bytes(*controller);
    // "Dancer" takes 12 bytes, the size 4, the layer count 4: then layer 0's state machine index.
    const size_t machineIndex = 20;
    // Guards the offset: the index of the only state machine is 0, and the 4 bytes before it hold
    // the layer count, 1. If the stored layout changes, the test stops here instead of damaging
    // some other field.
    ASSERT_EQ(0u, good[machineIndex]);
    ASSERT_EQ(1u, good[machineIndex - 4]);
    const struct
    {
        const char* name;
        size_t size;
        // 0 means that no byte is changed.
        size_t damagedByte;
        const char* message;
    } cases[] = {
        {"cut short", good.size() / 2, 0, "The file 'MemoryStream' is corrupted!"},
        {"a layer playing a machine that is not there", good.size(), machineIndex,
         "The animator controller 'Dancer' is damaged and is not loaded: layer 0 plays state machine 5 of 1."},
    };
    for (const auto& c : cases)
    {
        dynamic_array<UInt8> bytes = good;
        // Shrinking keeps the leading bytes, so the first case ends in the middle of the blob.
        bytes.resize_uninitialized(c.size);
        if (c.damagedByte)
            bytes[c.damagedByte] = 5;
        m_Log.Clear();
        AnimatorController* read = Read<AnimatorController>(bytes);
        // Loading still runs after a failed read and must cope with having no constant.
        read->OnLoaded(0);
        EXPECT_EQ(nullptr, read->GetControllerConstant()) << c.name;
        // A binding set without its constant would be of no use, so neither may be there.
        EXPECT_EQ(nullptr, read->GetBindingSet()) << c.name;
        // Reported once: by the stream when it runs out, else by the controller.
        EXPECT_EQ(int(m_Log.Entries().size()), m_Log.Count(c.message)) << c.name << "\n" << m_Log.AllText();
        // When the bytes run out the controller adds no message of its own to the stream's; when
        // they are complete but wrong it is the one that reports.
        EXPECT_EQ(c.damagedByte ? 1 : 0, m_Log.Count("The animator controller 'Dancer'")) << m_Log.AllText();
    }
    m_Log.Clear();
}

TEST_F(ControllerAssetTest, AStoredSizeBeyondTheBytesReservesOnlyWhatIsLeft)
{
    AnimatorController* controller = NewController("Dancer", 2, {});
    dynamic_array<UInt8> bytes = Bytes(*controller);
    // Close to the largest 32-bit number. It goes to offset 12, just behind the name, where the
    // size is stored.
    const uint32_t huge = 0xFFFFFFF0u;
    std::memcpy(bytes.data() + 12, &huge, 4);
    AnimatorController* read = Read<AnimatorController>(bytes);
    ASSERT_NE(nullptr, read->GetControllerConstant());
    // The constant is read in full, both states included: a wrong size affects only how much is
    // reserved.
    EXPECT_EQ(2u, read->GetControllerConstant()->m_StateMachineArray.data.Get()[0]->m_StateConstantArray.count);
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(ControllerAssetTest, AClipChangeReachesTheUsersAndAnUnresolvedClipIsSkipped)
{
    AnimationClip* gone = Clip({Position(7)}, 3);
    AnimationClip* walk = Clip({Position(8)}, 3);
    // Made while both clips exist, so the list keeps a reference to gone after it is destroyed.
    const AnimationClipVector clips{gone, walk};
    DestroyObjectLocked(gone);
    AnimatorController* controller = NewController("Dancer", 2, clips);
    ControllerUser* user = NewUser(*controller);
    // The message travels from the clip through the controller to its user, and the dead reference
    // in front of walk must not stop it.
    walk->ClipWasModified(false);
    EXPECT_EQ(std::vector<std::string>{"OnDidModifyAnimatorController"}, user->m_Messages);
}

TEST_F(ControllerAssetTest, DestroyingAControllerTellsItsUsersOnceWhileItsBlobIsThere)
{
    AnimatorController* controller = NewController("Dancer", 2, {Clip({Position(7)}, 3)});
    ControllerUser* user = NewUser(*controller);
    // Starts as false, so the test also fails if the user is never told.
    bool blobThere = false;
    // Runs while the controller is being destroyed. Users may still look at the constant and the
    // binding set at that moment, so the message has to go out before they are freed.
    user->m_OnMessage = [&] { blobThere = controller->GetControllerConstant() && controller->GetBindingSet(); };
    DestroyObjectLocked(controller);
    EXPECT_EQ(std::vector<std::string>{"OnDidModifyAnimatorController"}, user->m_Messages);
    EXPECT_TRUE(blobThere);
}

// Sets an override controller without pairs over a base that plays Walk and Run. A pair ties a
// clip of the base to its replacement and is found by the clip's name, so the names given here
// matter. Skip is not in the base, which makes it the usual replacement and also the example of an
// unknown name. Tests edit pairs or bases, then compare the original clips with the effective ones
// slot by slot.
class OverrideControllerTest : public ControllerAssetTest
{
protected:
    void SetUp() override
    {
        // Comes first, since the clips and controllers below are made with the helpers of the
        // inherited fixtures.
        ControllerAssetTest::SetUp();
        walk = Clip({Position(7)}, 3, {}, "Walk");
        run = Clip({Rotation(9)}, 4, {}, "Run");
        skip = Clip({Position(11)}, 3, {}, "Skip");
        base = NewController("Base", 2, {walk, run});
        over = NewOverride("Over", base);
    }
    AnimatorOverrideController* NewOverride(const char* name, RuntimeAnimatorController* controller)
    {
        AnimatorOverrideController* created = New<AnimatorOverrideController>(name);
        created->SetController(controller);
        return created;
    }

    AnimationClip* walk = nullptr;
    AnimationClip* run = nullptr;
    // Some tests destroy this clip; after that the pointer must not be used.
    AnimationClip* skip = nullptr;
    AnimatorController* base = nullptr;
    AnimatorOverrideController* over = nullptr;
};

TEST_F(OverrideControllerTest, AClipWithoutAPairReadsNullAndAPairOverridesItsSlot)
{
    // The flag asks for the original when the replacement is missing, but that needs a pair:
    // without one both forms give null.
    EXPECT_EQ(nullptr, over->GetClipByName("Walk", true).Get());
    EXPECT_EQ(nullptr, over->GetClipByName("Walk", false).Get());
    EXPECT_TRUE(Same(over->GetAnimationClips(), {walk, run}));
    over->SetClipByName("Walk", skip);
    EXPECT_EQ(skip, over->GetClipByName("Walk", false).Get());
    EXPECT_EQ(skip, over->GetClip(walk, true).Get());
    // The replacement takes over walk's slot, so the order of the base is kept and run stays
    // second.
    EXPECT_TRUE(Same(over->GetAnimationClips(), {skip, run}));
    EXPECT_TRUE(Same(over->GetOriginalClips(), {walk, run}));
    // Not a clip of the base: nothing changes.
    over->SetClipByName("Skip", walk);
    EXPECT_EQ(1u, over->GetClips().size());
    // The override has no constant of its own; it hands out the base's.
    EXPECT_EQ(base->GetControllerConstant(), over->GetControllerConstant());

    // The set is built on request, from the clips after overrides.
    const ControllerBindingSet* set = over->GetBindingSet();
    ASSERT_NE(nullptr, set);
    ASSERT_EQ(2u, set->m_TransformBindingCount);
    // Path 11 comes from skip and 9 from run. Path 7 belongs to walk, which is no longer played.
    EXPECT_EQ(11u, set->m_TransformBindings[0].path);
    EXPECT_EQ(9u, set->m_TransformBindings[1].path);
}

TEST_F(OverrideControllerTest, ADeletedOverrideFallsBackToTheOriginal)
{
    over->SetClipByName("Walk", skip);
    DestroyObjectLocked(skip);
    EXPECT_TRUE(Same(over->GetAnimationClips(), {walk, run}));
    // These are the references as held, not the clips that play: slot 0 still names the dead
    // replacement and reads null, while the effective list above has gone back to walk.
    const AnimationClipVector stored = over->GetDependentClips();
    EXPECT_EQ(nullptr, stored[0].Get());
    EXPECT_EQ(run, stored[1].Get());
    // The pair is still there, so the flag now makes the difference: true gives the original,
    // false the missing replacement.
    EXPECT_EQ(walk, over->GetClipByName("Walk", true).Get());
    EXPECT_EQ(nullptr, over->GetClipByName("Walk", false).Get());
}

TEST_F(OverrideControllerTest, TwoBaseClipsOfOneNameEditThePairOfTheFirst)
{
    AnimationClip* secondWalk = Clip({Position(8)}, 3, {}, "Walk");
    AnimatorController* twins = NewController("Twins", 2, {walk, secondWalk});
    over->SetController(twins);
    // The clip is looked up by its name, and the first Walk of the base answers, even though the
    // second one was passed in.
    over->SetClip(secondWalk, skip);
    ASSERT_EQ(1u, over->GetClips().size());
    EXPECT_EQ(walk, over->GetClips()[0].m_OriginalClip.Get());
    // Only the first slot changes; the second clip called Walk keeps playing.
    EXPECT_TRUE(Same(over->GetAnimationClips(), {skip, secondWalk}));
}

TEST_F(OverrideControllerTest, EditsTellTheUsersButTheSameControllerAgainSendsNothing)
{
    ControllerUser* user = NewUser(*over);
    // Already the base, so there is nothing to tell.
    over->SetController(base);
    EXPECT_TRUE(user->m_Messages.empty());
    over->SetClipByName("Run", skip);
    EXPECT_EQ(1u, user->m_Messages.size());
    // A change of the base or of a clip it plays reaches the override's users.
    run->ClipWasModified(false);
    // run still counts although skip replaces it: the change goes through the base, which holds
    // run, to the override and its user.
    EXPECT_EQ(2u, user->m_Messages.size());
    // Asks for the set again, since it is built on request, so that skip changes after a build.
    over->GetBindingSet();
    skip->ClipWasModified(false);
    EXPECT_EQ(3u, user->m_Messages.size());
    over->SetController(NewController("Other", 1, {run}));
    EXPECT_EQ(4u, user->m_Messages.size());
}

TEST_F(OverrideControllerTest, AnOverrideBaseGivesItsEffectiveClips)
{
    over->SetClipByName("Walk", skip);
    AnimatorOverrideController* outer = NewOverride("Outer", over);
    // The outer override sees skip where the base has walk, so its own pairs would be looked up
    // under "Skip" and "Run".
    EXPECT_TRUE(Same(outer->GetOriginalClips(), {skip, run}));
    outer->SetClipByName("Run", walk);
    EXPECT_TRUE(Same(outer->GetAnimationClips(), {skip, walk}));
    // The constant is passed on through both levels.
    EXPECT_EQ(base->GetControllerConstant(), outer->GetControllerConstant());
    EXPECT_NE(nullptr, outer->GetBindingSet());
}

TEST_F(OverrideControllerTest, ABaseWhoseChainLeadsBackIsRefusedAndNothingChanges)
{
    AnimatorOverrideController* outer = NewOverride("Outer", over);
    ControllerUser* user = NewUser(*over);
    // The first is the shortest loop, the controller playing itself; the second leads back through
    // outer, which plays over.
    for (AnimatorOverrideController* loop : {over, outer})
    {
        m_Log.Clear();
        over->SetController(loop);
        EXPECT_EQ(1, m_Log.Count(std::string("The animator override controller 'Over' cannot play '") +
                                 loop->GetName() + "': its chain of controllers leads back to the override controller"))
            << m_Log.AllText();
        // The refusal comes before anything is changed: the old base stays, and the user hears
        // nothing.
        EXPECT_EQ(base, over->GetController());
    }
    m_Log.Clear();
    EXPECT_TRUE(user->m_Messages.empty());
    EXPECT_TRUE(Same(outer->GetAnimationClips(), {walk, run}));
}

TEST_F(OverrideControllerTest, AStoredCycleOfOverridesPlaysNothingAndIsReported)
{
    // Outer plays Over; Over is then read from the stored form of one that plays Outer.
    AnimatorOverrideController* outer = NewOverride("Outer", over);
    // A third object with the same name. Its chain runs through outer and over to the base and
    // does not come back to itself, so SetController accepts it.
    AnimatorOverrideController* pointer = NewOverride("Over", outer);
    const dynamic_array<UInt8> bytes = Bytes(*pointer);
    // Reading puts the reference in directly, without the test that SetController makes. Now over
    // plays outer and outer plays over, and loading has to find the loop.
    ReadObjectFromMemory(*over, bytes, 0);
    over->OnLoaded(0);
    EXPECT_EQ(1, m_Log.Count("The animator override controller 'Over' plays 'Outer', whose chain of controllers "
                             "leads back to itself; it plays nothing until its controller is set again"))
        << m_Log.AllText();
    m_Log.Clear();
    EXPECT_EQ(nullptr, over->GetController());
    // The loop is broken at over, which plays nothing. For outer this is a chain without a base,
    // so it gives no clips, no set and an empty string.
    EXPECT_TRUE(over->GetAnimationClips().empty());
    EXPECT_TRUE(outer->GetAnimationClips().empty());
    EXPECT_EQ(nullptr, outer->GetBindingSet());
    EXPECT_EQ("", outer->StringFromID(42));
    // Set again to a sound base, it plays.
    over->SetController(base);
    // Mending over is enough: outer was never changed and plays again through it.
    EXPECT_TRUE(Same(outer->GetAnimationClips(), {walk, run}));
}

TEST_F(OverrideControllerTest, WithoutABaseThePairsStayAndOnlyNoSetIsBuilt)
{
    over->SetClipByName("Walk", skip);
    // Taking the base away keeps the pairs, so the replacement of walk is in force again once the
    // base is back.
    over->SetController(nullptr);
    EXPECT_EQ(nullptr, over->GetBindingSet());
    EXPECT_EQ(nullptr, over->GetControllerConstant());
    EXPECT_EQ("", over->StringFromID(42));
    ASSERT_EQ(1u, over->GetClips().size());
    over->SetController(base);
    EXPECT_TRUE(Same(over->GetAnimationClips(), {skip, run}));
    ASSERT_NE(nullptr, over->GetBindingSet());
}

TEST_F(OverrideControllerTest, TheStoredFormKeepsTheBaseAndThePairs)
{
    over->SetClipByName("Walk", skip);
    // A null replacement makes a pair as well. It is stored with the other one and plays the
    // original clip.
    over->SetClipByName("Run", nullptr);
    AnimatorOverrideController* read = Read<AnimatorOverrideController>(Bytes(*over));
    read->OnLoaded(0);
    EXPECT_EQ(base, read->GetController());
    ASSERT_EQ(2u, read->GetClips().size());
    EXPECT_EQ(walk, read->GetClips()[0].m_OriginalClip.Get());
    EXPECT_EQ(skip, read->GetClips()[0].m_OverrideClip.Get());
    EXPECT_EQ(nullptr, read->GetClips()[1].m_OverrideClip.Get());
    // The pair for Run has no replacement, so its slot falls back to run.
    EXPECT_TRUE(Same(read->GetAnimationClips(), {skip, run}));
    // Linked to its base when loaded: the base's change reaches the read one's users.
    ControllerUser* user = NewUser(*read);
    // Sent by the base itself; it arrives only if the override that was read has been linked to
    // the base.
    base->NotifyControllerUsers(kOnDidModifyAnimatorControllerMessage);
    EXPECT_EQ(1u, user->m_Messages.size());
    TypeTree tree;
    BuildObjectTypeTree(*read, tree, 0);
    ASSERT_EQ(3u, tree.m_Children.size());
    // Typed as the general controller, so the base may be another override.
    EXPECT_EQ("PPtr<RuntimeAnimatorController>", tree.m_Children[1]->m_Type);
    // Goes down from the list to its array and then to the array's second child, the element.
    EXPECT_EQ("AnimationClipOverride", tree.m_Children[2]->m_Children[0]->m_Children[1]->m_Type);
}
