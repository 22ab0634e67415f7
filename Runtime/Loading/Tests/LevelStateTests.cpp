#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Loading/LevelState.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/Testing/SceneFixture.h"

namespace
{
class LevelStateTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        ResetLevelState();
    }
    void TearDown() override
    {
        GetLevelState() = LevelState();
        DestroyPreloadManager();
        SceneTest::TearDown();
    }

    static bool IsDontSave(Object* object) { return (object->GetHideFlags() & kHideFlagDontSave) != 0; }
    static bool Contains(const std::vector<int>& ids, Object* object)
    {
        return std::find(ids.begin(), ids.end(), object->GetInstanceID()) != ids.end();
    }
};
}

TEST_F(LevelStateTest, ResetStartsAtTheFirstLevelWithNothingKept)
{
    GetLevelState().currentLevelIndex = 5;
    GetLevelState().pendingLevelName = "Streamed";
    DontDestroyOnLoad(nullptr);
    ResetLevelState();
    EXPECT_EQ(0, GetLoadedLevelIndex());
    EXPECT_TRUE(GetLevelState().keptObjects.empty());
    EXPECT_TRUE(GetLevelState().pendingLevelName.empty());
    EXPECT_FALSE(IsLoadingLevel());
}

TEST_F(LevelStateTest, KeptObjectsAndWhatTheyReferenceAreProtectedOnlyForTheLoad)
{
    Orvun::GameObject* kept = NewGameObject("Kept");
    // Reached through the game object's strong component list.
    RecordingComponent* component = Add<RecordingComponent>(*kept);
    Orvun::GameObject* level = NewGameObject("Level");
    DontDestroyOnLoad(kept);

    const std::vector<int> protectedObjects = ProtectKeptObjectsForLevelLoad();
    EXPECT_TRUE(IsDontSave(kept));
    EXPECT_TRUE(IsDontSave(kept->GetTransform()));
    EXPECT_TRUE(IsDontSave(component));
    EXPECT_FALSE(IsDontSave(level));
    EXPECT_TRUE(Contains(protectedObjects, kept));
    EXPECT_TRUE(Contains(protectedObjects, component));
    EXPECT_TRUE(Contains(protectedObjects, kept->GetTransform()));
    EXPECT_TRUE(std::is_sorted(protectedObjects.begin(), protectedObjects.end()));

    UnprotectKeptObjects(protectedObjects);
    EXPECT_FALSE(IsDontSave(kept));
    EXPECT_FALSE(IsDontSave(component));
    EXPECT_EQ(std::vector<int>{kept->GetInstanceID()}, GetLevelState().keptObjects);
}

TEST_F(LevelStateTest, AnObjectThatWasDontSaveBeforeKeepsTheFlag)
{
    Orvun::GameObject* kept = NewGameObject("Kept");
    kept->SetHideFlags(kHideFlagDontSave);
    DontDestroyOnLoad(kept);
    const std::vector<int> protectedObjects = ProtectKeptObjectsForLevelLoad();
    EXPECT_FALSE(Contains(protectedObjects, kept));
    UnprotectKeptObjects(protectedObjects);
    EXPECT_TRUE(IsDontSave(kept));
}

TEST_F(LevelStateTest, KeptEntriesWhoseObjectIsGoneAreDroppedAtTheNextLoad)
{
    Orvun::GameObject* first = NewGameObject("First");
    Orvun::GameObject* gone = NewGameObject("Gone");
    Orvun::GameObject* last = NewGameObject("Last");
    DontDestroyOnLoad(first);
    DontDestroyOnLoad(gone);
    DontDestroyOnLoad(nullptr);
    DontDestroyOnLoad(last);
    const int goneTransform = gone->GetTransform()->GetInstanceID();
    DestroyAndDeleteObject(gone->GetTransform());
    DestroyAndDeleteObject(gone);
    ASSERT_EQ(nullptr, Object::IDToPointer(goneTransform));

    UnprotectKeptObjects(ProtectKeptObjectsForLevelLoad());
    // The last entry moved into each hole.
    const std::vector<int> expected = {first->GetInstanceID(), last->GetInstanceID()};
    EXPECT_EQ(expected, GetLevelState().keptObjects);
}
