/*
 * Checks how behaviours join, leave and are called by the behaviour managers, by comparing a
 * shared text log with expected entries. Recording behaviours log their update calls and
 * registration changes, and the tests clear the log right before the step they measure. A walk
 * goes bucket by bucket in execution order, and hooks run from inside an update change the
 * membership in mid-walk. The later tests install a call batch that takes members out of the walk
 * to call them together, or repeats the start of a bucket itself.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/Objects/Testing/SceneFixture.h"

using Orvun::GameObject;

namespace
{
typedef std::vector<std::string> Log;

class BehaviourTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        m_Object = NewGameObject("A");
    }

    // Switches the behaviour off before writing its execution order, because the order picks the
    // bucket at registration and writing the field moves nothing. Enabling then appends it to that
    // bucket, so within a bucket the order of these calls is the order of the updates.
    RecordingBehaviour* AddBehaviour(const char* label, int executionOrder = 0, bool enabled = true)
    {
        RecordingBehaviour* behaviour = Add<RecordingBehaviour>(*m_Object, label);
        behaviour->SetEnabled(false);
        behaviour->m_ExecutionOrder = executionOrder;
        behaviour->SetEnabled(enabled);
        return behaviour;
    }

    // The labels the Update pass called, in order.
    static Log RunUpdate()
    {
        // Drops what set-up or an earlier step logged. The result is a copy, so a later clear does
        // not touch it.
        SceneLog().clear();
        GetBehaviourManager()->Update();
        return SceneLog();
    }

    GameObject* m_Object = nullptr;
};

TEST_F(BehaviourTest, EnablingTwiceOrDisablingTwiceCallsNothing)
{
    RecordingBehaviour* behaviour = AddBehaviour("b");
    EXPECT_TRUE(behaviour->IsRegistered());
    SceneLog().clear();
    behaviour->SetEnabled(true);
    EXPECT_TRUE(SceneLog().empty());
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(false);
    // The flag is changed before the virtual call.
    EXPECT_EQ((Log{"A.b:UnregisterFromManager(unregistered)"}), SceneLog());
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsRegistered());
}

TEST_F(BehaviourTest, RegistrationFollowsTheActiveStateOfTheGameObject)
{
    // Registration needs both the enabled flag and an active game object. Here the flag ends up
    // true while the behaviour stays unregistered until Activate supplies the other half.
    GameObject* inactive = NewGameObject("I", false);
    RecordingBehaviour* behaviour = Add<RecordingBehaviour>(*inactive, "b");
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsRegistered());

    SceneLog().clear();
    inactive->Activate();
    EXPECT_EQ((Log{"I.b:RegisterWithManager(registered)"}), SceneLog());
    SceneLog().clear();
    inactive->Deactivate(kDeactivateNormal);
    EXPECT_EQ((Log{"I.b:UnregisterFromManager(unregistered)"}), SceneLog());
    SceneLog().clear();
    // The log is already cleared, so the final check covers both disabling on an inactive object
    // and activating with a disabled behaviour.
    behaviour->SetEnabled(false);
    inactive->Activate();
    EXPECT_TRUE(SceneLog().empty()) << "a disabled behaviour stays out of the managers";
}

TEST_F(BehaviourTest, BucketsRunByExecutionOrderAndMembersByRegistrationOrder)
{
    // Joined as 5, -1, 0, 0 but called as -1, 0, 0, 5: the bucket decides first, then the order of
    // joining.
    AddBehaviour("five", 5);
    AddBehaviour("minus", -1);
    AddBehaviour("zero", 0);
    AddBehaviour("zero2", 0);
    EXPECT_EQ((Log{"A.minus:Update", "A.zero:Update", "A.zero2:Update", "A.five:Update"}), RunUpdate());

    SceneLog().clear();
    GetFixedBehaviourManager()->Update();
    GetLateBehaviourManager()->Update();
    EXPECT_EQ((Log{"A.minus:FixedUpdate", "A.zero:FixedUpdate", "A.zero2:FixedUpdate", "A.five:FixedUpdate",
                   "A.minus:LateUpdate", "A.zero:LateUpdate", "A.zero2:LateUpdate", "A.five:LateUpdate"}),
              SceneLog());
}

TEST_F(BehaviourTest, AMemberRegisteringAgainGoesToTheEndOfItsBucket)
{
    AddBehaviour("a");
    RecordingBehaviour* b = AddBehaviour("b");
    AddBehaviour("c");
    RunUpdate();
    // Off and on again unlinks b and appends it, so a, b, c becomes a, c, b with the execution
    // order unchanged.
    b->SetEnabled(false);
    b->SetEnabled(true);
    EXPECT_EQ((Log{"A.a:Update", "A.c:Update", "A.b:Update"}), RunUpdate());
}

TEST_F(BehaviourTest, MembersRegisteredDuringAWalkStartWithTheNextOne)
{
    RecordingBehaviour* first = AddBehaviour("first");
    // One member joins the bucket being walked, the others join orders 3 and 9, which the walk has
    // not reached yet. Even those wait for the next walk, so a hook that adds members cannot
    // prolong the current one.
    RecordingBehaviour* sameBucket = AddBehaviour("same", 0, false);
    RecordingBehaviour* laterBucket = AddBehaviour("later", 3, false);
    RecordingBehaviour* newBucket = AddBehaviour("new", 9, false);
    RunUpdate();
    first->m_OnUpdate = [&](RecordingBehaviour& self) {
        sameBucket->SetEnabled(true);
        laterBucket->SetEnabled(true);
        newBucket->SetEnabled(true);
        self.m_OnUpdate = nullptr;
    };
    EXPECT_EQ((Log{"A.first:Update", "A.same:RegisterWithManager(registered)",
                   "A.later:RegisterWithManager(registered)", "A.new:RegisterWithManager(registered)"}),
              RunUpdate());
    EXPECT_EQ((Log{"A.first:Update", "A.same:Update", "A.later:Update", "A.new:Update"}), RunUpdate());
}

TEST_F(BehaviourTest, MembersRemovedDuringAWalkAreSkippedOrSimplyLeave)
{
    RecordingBehaviour* a = AddBehaviour("a");
    RecordingBehaviour* b = AddBehaviour("b");
    RecordingBehaviour* c = AddBehaviour("c");
    RecordingBehaviour* d = AddBehaviour("d", 4);
    // b switches off itself, a (already called) and c and d (still waiting).
    b->m_OnUpdate = [&](RecordingBehaviour&) {
        a->SetEnabled(false);
        b->SetEnabled(false);
        c->SetEnabled(false);
        d->SetEnabled(false);
    };
    EXPECT_EQ((Log{"A.a:Update", "A.b:Update", "A.a:UnregisterFromManager(unregistered)",
                   "A.b:UnregisterFromManager(unregistered)", "A.c:UnregisterFromManager(unregistered)",
                   "A.d:UnregisterFromManager(unregistered)"}),
              RunUpdate());
    EXPECT_TRUE(RunUpdate().empty());
}

TEST_F(BehaviourTest, AMemberDestroyedWhileWaitingIsSkipped)
{
    RecordingBehaviour* a = AddBehaviour("a");
    RecordingBehaviour* b = AddBehaviour("b");
    AddBehaviour("c");
    a->m_OnUpdate = [&](RecordingBehaviour& self) {
        // The component is detached from its game object before it is deleted, so the object keeps
        // no pointer to freed memory.
        m_Object->RemoveComponentAtIndex(m_Object->GetComponentIndex(b));
        DestroyAndDeleteObject(b);
        // b is gone now, so the hook must not run again in the second walk, where it would use a
        // dangling pointer.
        self.m_OnUpdate = nullptr;
    };
    EXPECT_EQ((Log{"A.a:Update", "A.c:Update"}), RunUpdate());
    EXPECT_EQ((Log{"A.a:Update", "A.c:Update"}), RunUpdate());
}

TEST_F(BehaviourTest, TheUpdateManagerRunsWhatJoinsIt)
{
    SceneLog().clear();
    GetUpdateManager()->Update();
    EXPECT_TRUE(SceneLog().empty());

    RecordingBehaviour* behaviour = AddBehaviour("b");
    // Enabling does not put a behaviour into the update manager, and its m_UpdateNode is already
    // linked elsewhere, so a separate node is needed. This one is a local and has to leave the
    // list before the scope ends.
    BehaviourListNode node(behaviour);
    GetUpdateManager()->AddBehaviour(node, 0);
    SceneLog().clear();
    GetUpdateManager()->Update();
    EXPECT_EQ((Log{"A.b:Update"}), SceneLog());
    GetUpdateManager()->RemoveBehaviour(node);
    // Removing a node that is in no list is allowed and changes nothing.
    GetUpdateManager()->RemoveBehaviour(node);
    EXPECT_FALSE(node.IsInList());
}

TEST_F(BehaviourTest, ManagersExistBetweenTheClassCallbacksAndReleaseTheirMembers)
{
    std::vector<BaseBehaviourManager*> managers = {GetBehaviourManager(), GetFixedBehaviourManager(),
                                                   GetLateBehaviourManager(), GetUpdateManager()};
    for (BaseBehaviourManager* manager : managers)
        EXPECT_NE(nullptr, manager);
    EXPECT_EQ(4u, std::set<BaseBehaviourManager*>(managers.begin(), managers.end()).size());

    RecordingBehaviour* behaviour = AddBehaviour("b");
    EXPECT_TRUE(behaviour->m_UpdateNode.IsInList());
    // Destroying the managers unlinks members that are still registered, so the surviving
    // behaviour holds no links into deleted lists.
    DestroyBehaviourManagers();
    EXPECT_EQ(nullptr, GetBehaviourManager());
    EXPECT_EQ(nullptr, GetUpdateManager());
    EXPECT_FALSE(behaviour->m_UpdateNode.IsInList());
    EXPECT_FALSE(behaviour->m_LateUpdateNode.IsInList());
    // Makes the managers again, so teardown does not run with null ones.
    CreateBehaviourManagers();
}
}  // namespace

namespace
{
// A batch that takes the members whose label starts with "s" and, when flushed, calls those
// still in their list; for a repeat it only logs the bucket.
class LabelBatch : public BehaviourCallBatch
{
public:
    bool BeginWalk(const BaseBehaviourManager&, BehaviourPhase, bool mayRepeat) override
    {
        // Records what the manager offers for each walk. A repeat happens only if the manager
        // allows it and the test has set acceptRepeat.
        repeatsAllowed.push_back(mayRepeat);
        return mayRepeat && acceptRepeat;
    }
    void RepeatBucket(int executionOrder) override { SceneLog().push_back("repeat " + std::to_string(executionOrder)); }
    void EndBucket(int) override { Flush(); }
    void EndWalk() override {}
    bool Defer(Behaviour& member, BehaviourPhase) override
    {
        // The cast holds because these tests register nothing but RecordingBehaviour. Answering
        // false hands the member back to the manager, which flushes the waiting members and then
        // calls it itself.
        RecordingBehaviour& recording = static_cast<RecordingBehaviour&>(member);
        if (recording.m_Label[0] != 's')
            return false;
        m_Deferred.push_back(&recording);
        return true;
    }
    bool HasDeferred() const override { return !m_Deferred.empty(); }
    void Flush() override
    {
        // The list is emptied before the first call, so nothing an Update triggers can see or
        // extend the list being walked. The node check skips a member that an earlier call of the
        // same flush took out of its manager.
        std::vector<RecordingBehaviour*> taken;
        taken.swap(m_Deferred);
        if (!taken.empty())
            SceneLog().push_back("flush");
        for (RecordingBehaviour* member : taken)
            if (member->m_UpdateNode.IsInList())
                member->Update();
    }

    std::vector<bool> repeatsAllowed;
    bool acceptRepeat = false;

private:
    std::vector<RecordingBehaviour*> m_Deferred;
};

class BatchedBehaviourTest : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        SetBehaviourCallBatch(&m_Batch);
    }
    void TearDown() override
    {
        // The batch is a member of the fixture, so the global pointer to it has to be cleared
        // before the fixture goes away.
        SetBehaviourCallBatch(nullptr);
        BehaviourTest::TearDown();
    }

    LabelBatch m_Batch;
};

TEST_F(BatchedBehaviourTest, TakenMembersAreCalledInOrderBeforeAnyOtherMemberAndAtTheEndOfEachBucket)
{
    // s1 and s2 wait until n is refused, which forces the first flush; s3 waits for the end of
    // bucket 0 and s4 for the end of bucket 5.
    AddBehaviour("s1");
    AddBehaviour("s2");
    AddBehaviour("n");
    AddBehaviour("s3");
    AddBehaviour("s4", 5);
    EXPECT_EQ((Log{"flush", "A.s1:Update", "A.s2:Update", "A.n:Update", "flush", "A.s3:Update", "flush",
                   "A.s4:Update"}),
              RunUpdate());
}

TEST_F(BatchedBehaviourTest, AMemberFreedByATakenMembersCallIsNeverCalled)
{
    RecordingBehaviour* s1 = AddBehaviour("s1");
    RecordingBehaviour* n = AddBehaviour("n");
    AddBehaviour("s2");
    // n has already been refused when the flush before its call runs s1, which deletes n. The
    // manager therefore has to look again after the flush instead of using the member it held.
    s1->m_OnUpdate = [&](RecordingBehaviour& self) {
        m_Object->RemoveComponentAtIndex(m_Object->GetComponentIndex(n));
        DestroyAndDeleteObject(n);
        self.m_OnUpdate = nullptr;
    };
    EXPECT_EQ((Log{"flush", "A.s1:Update", "flush", "A.s2:Update"}), RunUpdate());
}

// Joining keeps the order of the last walk's calls; leaving or moving through the manager may not.
// Members join straight through the manager here: the test behaviours leave through it when
// disabled.
TEST_F(BatchedBehaviourTest, ARepeatIsAllowedOnlyWhileNoMemberWasReAddedOrRemovedThroughTheManager)
{
    BaseBehaviourManager& manager = *GetBehaviourManager();
    RecordingBehaviour* s1 = AddBehaviour("s1");
    RecordingBehaviour* s2 = AddBehaviour("s2", 0, false);
    RunUpdate();
    RunUpdate();
    // Joining leaves the earlier calls in place, so the third walk may still repeat. Disabling s1
    // costs one full walk, joining it again costs none, and moving it from bucket 0 to bucket 3
    // costs one more.
    manager.AddBehaviour(s2->m_UpdateNode, 0);
    RunUpdate();
    s1->SetEnabled(false);
    RunUpdate();
    RunUpdate();
    manager.AddBehaviour(s1->m_UpdateNode, 0);
    RunUpdate();
    manager.AddBehaviour(s1->m_UpdateNode, 3);
    RunUpdate();
    RunUpdate();
    // What joined in a walk without the batch is settled for no batch.
    SetBehaviourCallBatch(nullptr);
    RunUpdate();
    SetBehaviourCallBatch(&m_Batch);
    RunUpdate();
    RunUpdate();
    EXPECT_EQ((std::vector<bool>{false, true, true, false, true, true, false, true, false, true}),
              m_Batch.repeatsAllowed);
}

TEST_F(BatchedBehaviourTest, ARepeatWalksOnlyWhatFollowsABucketsFirstRefusalAndWhatJoinedInTheirOrder)
{
    AddBehaviour("s1");
    AddBehaviour("s2");
    AddBehaviour("n");
    AddBehaviour("s3");
    AddBehaviour("s4", 5);
    RecordingBehaviour* s5 = AddBehaviour("s5", 0, false);
    RecordingBehaviour* s6 = AddBehaviour("s6", 5, false);
    RunUpdate();
    m_Batch.acceptRepeat = true;
    // n is the first refusal in bucket 0, so the batch repeats s1 and s2 while the manager walks n
    // and s3. Nothing was refused in bucket 5, so its repeat covers s4 completely.
    EXPECT_EQ((Log{"repeat 0", "A.n:Update", "flush", "A.s3:Update", "repeat 5"}), RunUpdate());
    // s5 lands behind n and is walked every time. s6 is walked once as a newcomer, then belongs to
    // the repeated part of bucket 5.
    GetBehaviourManager()->AddBehaviour(s5->m_UpdateNode, 0);
    GetBehaviourManager()->AddBehaviour(s6->m_UpdateNode, 5);
    EXPECT_EQ((Log{"repeat 0", "A.n:Update", "flush", "A.s3:Update", "A.s5:Update", "repeat 5", "flush", "A.s6:Update"}),
              RunUpdate());
    EXPECT_EQ((Log{"repeat 0", "A.n:Update", "flush", "A.s3:Update", "A.s5:Update", "repeat 5"}), RunUpdate())
        << "s6 settled";
    m_Batch.acceptRepeat = false;
    EXPECT_EQ((Log{"flush", "A.s1:Update", "A.s2:Update", "A.n:Update", "flush", "A.s3:Update", "A.s5:Update", "flush",
                   "A.s4:Update", "A.s6:Update"}),
              RunUpdate());
}
}  // namespace
