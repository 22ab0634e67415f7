/*
 * Checks which references keep a script object alive when unused assets are unloaded. Each case
 * makes a script object that no native object holds, lets a static field, a coroutine's local or
 * nothing refer to its managed wrapper, and then runs UnloadUnusedAssets with or without the
 * managed scan. Survival is judged by looking the instance ID up again, since the native pointer
 * may no longer be valid after the unload.
 */
#include <string>

#include "Runtime/Loading/UnloadUnusedAssets.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "ScriptComponentFixture.h"

namespace
{
// What refers to the wrapper while the unload runs.
enum class Hold
{
    kNothing,
    kStatic,
    kCoroutineLocal,
};

struct HoldCase
{
    const char* name;
    Hold hold;
    // Handed to UnloadUnusedAssets; when false, references held by scripts do not count.
    bool managedScan;
    bool survives;
};

class UnusedAssetsScanTest : public ScriptComponentTest, public testing::WithParamInterface<HoldCase>
{
protected:
    // The static reference goes first, so it does not outlive the case. The object is then looked
    // up by ID, because the unload has already deleted it in some cases and a kept pointer would
    // dangle.
    void TearDown() override
    {
        CallStaticMethodByName(ScriptingTestEnvironment::TestClass("LiveKeeper"), "Release", nullptr);
        if (Object* object = Object::IDToPointer(m_ScriptObjectID))
            DestroyObjectLocked(object);
        ScriptComponentTest::TearDown();
    }

    // A script object of the class Settings, with no game object and held by nothing native.
    MonoBehaviour* MakeScriptObject()
    {
        MonoClass* klass = ScriptingTestEnvironment::TestClass("Settings");
        // An earlier case may already have created the script asset for this class, so it is
        // looked up before one is made.
        MonoScript* asset = GetMonoManager().FindMonoScriptForClass(klass);
        if (!asset)
            asset = GetMonoManager().CreateMonoScriptForClass(klass);
        MonoBehaviour* script = CheckedObjectCast<MonoBehaviour>(
            CreateObjectFromClassId(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        script->SetScript(asset);
        script->OnLoaded(kLoadModeDefault);
        m_ScriptObjectID = script->GetInstanceID();
        return script;
    }

    int m_ScriptObjectID = 0;
};

TEST_P(UnusedAssetsScanTest, AScriptObjectLivesExactlyAsLongAsScriptsReachIt)
{
    const HoldCase& c = GetParam();
    MonoBehaviour* held = MakeScriptObject();
    MonoObject* wrapper = held->GetInstance();
    ASSERT_NE(wrapper, nullptr);
    Orvun::GameObject& keeperObject = MakeGameObject("Keeper");
    // The keeper sits on a game object and must survive in every case, which shows that the unload
    // spares scene components.
    MonoBehaviour* keeper = AddScript(keeperObject, "LiveKeeper");
    ASSERT_NE(keeper, nullptr);
    if (c.hold == Hold::kStatic)
    {
        void* parameters[] = {wrapper};
        CallStaticMethodByName(ScriptingTestEnvironment::TestClass("LiveKeeper"), "HoldInStatic", parameters);
    }
    else if (c.hold == Hold::kCoroutineLocal)
    {
        ASSERT_NE(StartCoroutineManaged(*keeper, "HoldInLocal", wrapper), nullptr);
        // A coroutine that had already finished would hold no local, and the case would then test
        // nothing.
        ASSERT_FALSE(keeper->GetActiveCoroutines().IsEmpty());
    }
    // Discards the events logged so far, so that the next TakeEvents starts with what the unload
    // caused.
    TakeEvents();

    testing::internal::CaptureStdout();
    UnloadUnusedAssets(c.managedScan);
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(Object::IDToPointer(m_ScriptObjectID) != nullptr, c.survives);
    EXPECT_NE(Object::IDToPointer(keeper->GetInstanceID()), nullptr) << "a scene component";
    if (!c.survives)
    {
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the first event is OnDisable.
        EXPECT_EQ(TakeEvents().rfind("OnDisable", 0), 0u) << "disabled before it was deleted";
    }
    EXPECT_NE(printed.find("unused Assets to reduce memory usage"), std::string::npos);
}

// Both kinds of reference appear with and without the scan, and only the scan changes the outcome.
// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Holds, UnusedAssetsScanTest,
    testing::Values(HoldCase{"Unreferenced", Hold::kNothing, true, false},
                    HoldCase{"StaticWithTheScan", Hold::kStatic, true, true},
                    HoldCase{"StaticWithoutTheScan", Hold::kStatic, false, false},
                    HoldCase{"CoroutineLocalWithTheScan", Hold::kCoroutineLocal, true, true},
                    HoldCase{"CoroutineLocalWithoutTheScan", Hold::kCoroutineLocal, false, false}),
    [](const testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.name); });
}  // namespace
