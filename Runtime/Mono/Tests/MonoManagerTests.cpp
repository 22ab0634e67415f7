/*
 * Exercises the one script manager of the test process: its registration as a global manager, the
 * stored form of its script set and assembly names, its script lookups, and what a second load
 * does to live wrappers. The fixture snapshots the manager into bytes before a test body and reads
 * them back afterwards, so a test may replace the set freely. Tests that need a known set feed one
 * in through ReadScripts, which uses the same stored form, and compare it through ScriptIDs.
 */
#include <gtest/gtest.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "ScriptingTestEnvironment.h"
#include "StoredForm.h"

namespace
{
MonoManager& Manager()
{
    return ScriptingTestEnvironment::Manager();
}

// The manager is shared by every test, so its stored state is put back after each.
class MonoManagerStateTest : public ScriptingObjectTest
{
protected:
    void SetUp() override { m_Saved = WriteStored(Manager()); }
    // A read replaces the whole set, so scripts that a test registered drop out here and no test
    // has to undo its registrations.
    void TearDown() override
    {
        ASSERT_TRUE(ReadStored(Manager(), m_Saved));
        ScriptingObjectTest::TearDown();
    }

    // Replaces the manager's script set and keeps its assembly names.
    void ReadScripts(const std::vector<int>& instanceIDs)
    {
        // The stored form is written by hand: a count, two ints per script, then the names.
        // ReadScripts({8}) therefore writes 1, 8, 0 in front of the names.
        StoredBytes bytes;
        bytes.Int(static_cast<SInt32>(instanceIDs.size()));
        for (int instanceID : instanceIDs)
            bytes.Int(instanceID).Int(0);
        // One read covers both fields of the manager, so the current names have to follow the
        // scripts. Without them the input would end before the second field.
        AppendNames(bytes);
        ASSERT_TRUE(ReadStored(Manager(), bytes.Array()));
    }
    // Writes the count and the strings from the live manager, so hand-built input and expected
    // output both match whatever assemblies the environment has loaded.
    static void AppendNames(StoredBytes& bytes)
    {
        bytes.Int(static_cast<SInt32>(Manager().GetAssemblyNames().size()));
        for (const std::string& name : Manager().GetAssemblyNames())
            bytes.String(name);
    }
    // Lists the IDs in the set's own iteration order, so a comparison with a vector checks the
    // order as well as the content.
    static std::vector<int> ScriptIDs()
    {
        std::vector<int> instanceIDs;
        for (const PPtr<MonoScript>& script : Manager().GetScripts())
            instanceIDs.push_back(script.GetInstanceID());
        return instanceIDs;
    }
    // Names a script and registers it without a Rebuild, so the class, namespace and assembly may
    // be invented and need not exist in a loaded assembly.
    MonoScript* NamedScript(const char* className, const char* nameSpace = "", const char* assembly = "")
    {
        MonoScript* script = Make<MonoScript>();
        script->Init(className, nameSpace, assembly, false);
        Manager().RegisterScript(script);
        return script;
    }

private:
    dynamic_array<UInt8> m_Saved{kMemSerialization};
};

TEST(MonoManagerClassTest, IsTheGlobalManagerOfSlotFive)
{
    const ClassRecord* record = ClassRegistry::FindClass(MonoManager::kClassID);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->className, "MonoManager");
    EXPECT_EQ(ClassRegistry::GetSuperClassId(MonoManager::kClassID), 6);
    EXPECT_NE(record->factory, nullptr);
    // The slot table and the two global getters are separate ways to the manager, and they have to
    // end at the same object.
    EXPECT_EQ(GetGameManagerIfExists(kMonoManagerSlot), &Manager());
    EXPECT_EQ(GetScriptingManagerPtr(), &Manager());
    EXPECT_EQ(GetMonoManagerPtr(), &Manager());
    EXPECT_TRUE(Manager().IsDerivedFrom(6));
    EXPECT_STREQ(Manager().GetName(), "MonoManager");

    struct Case
    {
        int classID;
        const char* name;
        int baseClassID;
        bool hasFactory;
    };
    // The rows form a chain of base classes: 115 derives from 49, 49 from 130 and 130 from 18.
    // Class 130 is registered without a factory, so that field is expected to be null.
    const Case cases[] = {{49, "TextAsset", 130, true}, {115, "MonoScript", 49, true}, {130, "NamedObject", 18, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ClassRecord* each = ClassRegistry::FindClass(c.classID);
        ASSERT_NE(each, nullptr);
        EXPECT_STREQ(each->className, c.name);
        EXPECT_EQ(ClassRegistry::GetSuperClassId(c.classID), c.baseClassID);
        EXPECT_EQ(each->factory != nullptr, c.hasFactory);
    }
}

TEST_F(MonoManagerStateTest, StoresItsScriptsThenItsAssemblyNames)
{
    // Starting from an empty set makes the expected count exactly 2, whatever the environment had
    // registered before.
    ReadScripts({});
    MonoScript* first = NamedScript("First");
    MonoScript* second = NamedScript("Second");
    // Runtime IDs count down, so the second script comes first in the set.
    StoredBytes expected;
    expected.Int(2).Int(second->GetInstanceID()).Int(0).Int(first->GetInstanceID()).Int(0);
    AppendNames(expected);
    EXPECT_EQ(AsText(WriteStored(Manager())), expected.Text());
    EXPECT_EQ(Manager().GetAssemblyNames()[0], "OrvunEngine.dll");
}

TEST_F(MonoManagerStateTest, ReadingReplacesTheSetAndDropsDuplicates)
{
    // The stored count is 4, but the second 8 is dropped and the rest is sorted, which gives 4, 6,
    // 8. The later read of a single 2 leaves nothing of these, so reading does not merge.
    ReadScripts({8, 4, 8, 6});
    EXPECT_EQ(ScriptIDs(), (std::vector<int>{4, 6, 8}));
    ReadScripts({2});
    EXPECT_EQ(ScriptIDs(), std::vector<int>{2});
}

// Adds 1000 to an ID, far enough from the small IDs of the test that a remapped reference can't be
// mistaken for an untouched one.
class AddThousand : public GenerateIDFunctor
{
public:
    SInt32 GenerateInstanceID(SInt32 instanceID, int metaFlags) override
    {
        seenFlags |= metaFlags;
        return instanceID + 1000;
    }
    int seenFlags = 0;
};

TEST_F(MonoManagerStateTest, RemapsEveryScriptReference)
{
    ReadScripts({2, 4});
    AddThousand functor;
    // The second argument decides whether the IDs returned by the functor are written back into
    // the references. With false the set stays at 2 and 4, with true it becomes 1002 and 1004.
    PPtrRemapTransfer observe(kNoTransferOptions, false);
    observe.SetGenerateIDFunctor(&functor);
    Manager().RemapReferences(observe);
    EXPECT_EQ(ScriptIDs(), (std::vector<int>{2, 4})) << "without write-back the functor only observes";
    PPtrRemapTransfer remap(kNoTransferOptions, true);
    remap.SetGenerateIDFunctor(&functor);
    Manager().RemapReferences(remap);
    EXPECT_EQ(ScriptIDs(), (std::vector<int>{1002, 1004}));
}

// Describing the stored form leaves the manager's state alone, so this test does without the
// snapshot fixture.
TEST(MonoManagerStoredFormTest, DescribesASetOfScriptReferencesAndAVectorOfNames)
{
    const TypeTree tree = StoredTypeTree(Manager());
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "MonoManager");
    EXPECT_EQ(tree.m_Version, 2);
    ASSERT_EQ(tree.m_Children.size(), 2u);
    struct Node
    {
        const char* path;
        const char* type;
    };
    // Set and vector are laid out alike, as an Array node with a size and a data child. A string
    // is itself an array of char, which is why the last path goes through Array.data twice.
    const Node nodes[] = {
        {"m_Scripts", "set"},
        {"m_Scripts.Array", "Array"},
        {"m_Scripts.Array.size", "int"},
        {"m_Scripts.Array.data", "PPtr<MonoScript>"},
        {"m_Scripts.Array.data.m_FileID", "int"},
        {"m_Scripts.Array.data.m_PathID", "int"},
        {"m_AssemblyNames", "vector"},
        {"m_AssemblyNames.Array.data", "string"},
        {"m_AssemblyNames.Array.data.Array.data", "char"},
    };
    for (const Node& node : nodes)
    {
        SCOPED_TRACE(node.path);
        const TypeTree* found = FindTypeTreeNodeByPath(tree, node.path);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->m_Type, node.type);
    }
    // The flags are tested with a mask, so other bits may be set on the same node without failing
    // the test.
    EXPECT_TRUE(FindTypeTreeNodeByPath(tree, "m_Scripts.Array.data.m_FileID")->m_MetaFlag & kMetaFlagHidden);
    EXPECT_TRUE(FindTypeTreeNodeByPath(tree, "m_Scripts.Array.data.m_PathID")->m_MetaFlag & kMetaFlagHidden);
    EXPECT_TRUE(FindTypeTreeNodeByPath(tree, "m_AssemblyNames.Array.data.Array")->m_MetaFlag & kMetaFlagAlignBytes);
}

TEST_F(MonoManagerStateTest, FindsScriptsByNameAndForgetsDestroyedOnes)
{
    ReadScripts({});
    // Two scripts share a class name. The search by class name alone takes the first match in ID
    // order, while the full search also compares namespace and assembly and so reaches the older
    // one.
    MonoScript* older = NamedScript("Alpha", "Game", "Game.dll");
    MonoScript* newer = NamedScript("Alpha", "Other", "Game.dll");
    MonoScript* beta = NamedScript("Beta");
    EXPECT_EQ(Manager().FindRuntimeScript("Alpha"), newer) << "the lower instance ID comes first";
    EXPECT_EQ(Manager().FindScript("Alpha", "Game", "Game.dll"), older);
    EXPECT_EQ(Manager().FindScript("Alpha", "Game", "Other.dll"), nullptr);
    EXPECT_EQ(Manager().FindRuntimeScript("Beta"), beta);
    EXPECT_EQ(Manager().FindRuntimeScript("Gamma"), nullptr);

    // The ID is copied before the destruction, because the message below still prints it when
    // newer no longer points to an object.
    const int newerID = newer->GetInstanceID();
    DestroyObjectLocked(newer);
    // This search has to run before the IDs are compared, since it is the search that removes the
    // dead entry. In the remaining set beta precedes older because it was created later.
    EXPECT_EQ(Manager().FindRuntimeScript("Alpha"), older);
    EXPECT_EQ(ScriptIDs(), (std::vector<int>{beta->GetInstanceID(), older->GetInstanceID()}))
        << "the destroyed script's entry " << newerID << " is erased during the search";
    DestroyObjectLocked(older);
    EXPECT_EQ(Manager().FindRuntimeScript("Alpha"), nullptr);
    EXPECT_EQ(ScriptIDs(), std::vector<int>{beta->GetInstanceID()});
}

TEST_F(MonoManagerStateTest, CreatesAScriptAssetForARuntimeClass)
{
    MonoClass* klass = ScriptingTestEnvironment::TestClass("GoodScript");
    MonoScript* script = Manager().CreateMonoScriptForClass(klass);
    ASSERT_NE(script, nullptr);
    const int instanceID = script->GetInstanceID();
    EXPECT_LT(instanceID, 0);
    EXPECT_EQ(script->GetScriptClassName(), "GoodScript");
    EXPECT_EQ(script->GetNameSpace(), "ScriptingTests");
    // A search backwards from position 0 can match at the start only, so a result of 0 means the
    // name begins with this text. The version number itself stays open.
    EXPECT_EQ(script->GetAssemblyName().rfind("MonoTestScripts, Version=", 0), 0u) << script->GetAssemblyName();
    EXPECT_FALSE(script->IsEditorScript());
    // The display name finds the loaded assembly again, so the cache holds the class.
    EXPECT_EQ(script->GetClass(), klass);
    EXPECT_EQ(script->GetScriptType(), kScriptTypeMonoBehaviour);
    EXPECT_EQ(Manager().FindMonoScriptForClass(klass), script);
    // The lookup finds existing script assets and creates none: the class AssetScript exists, but
    // no script was made for it.
    EXPECT_EQ(Manager().FindMonoScriptForClass(ScriptingTestEnvironment::TestClass("AssetScript")), nullptr);
    EXPECT_EQ(Manager().GetClassFromAssembly("GoodScript", "ScriptingTests", script->GetAssemblyName()), klass);
    // This script came from the manager and not from Make, so the test destroys it itself.
    DestroyObjectLocked(script);
}

// The drain callback captures nothing, so it exchanges its values with the test through these
// globals.
bool s_WrapperBoundWhileDraining = false;
int s_DrainCount = 0;
int s_DrainedObject = 0;

// A second load unbinds every wrapper after the loading thread was drained, and reports the
// script objects that should not exist yet.
TEST_F(MonoManagerStateTest, ReloadingDrainsTheLoadingThreadAndUnbindsWrappers)
{
    TextAsset* asset = Make<TextAsset>();
    // This otherwise unused script object is the one that the reload reports below.
    Make<MonoScript>();
    MonoObject* wrapper = NativeObjectToManaged(asset);
    // The pinned handle keeps the old managed object alive and in place, because it is still read
    // after the reload has cut its link to the asset.
    const uint32_t keep = mono_gchandle_new(wrapper, true);
    s_DrainCount = 0;
    s_DrainedObject = asset->GetInstanceID();
    // Runs in the middle of OnLoaded. Finding the wrapper still bound here proves that draining
    // comes before unbinding.
    SetLoadingThreadDrain([] {
        ++s_DrainCount;
        s_WrapperBoundWhileDraining = Object::IDToPointer(s_DrainedObject)->GetManagedWrapper() != nullptr;
    });

    LogCapture capture;
    Manager().OnLoaded(1);
    SetLoadingThreadDrain(nullptr);
    EXPECT_EQ(s_DrainCount, 1);
    EXPECT_TRUE(s_WrapperBoundWhileDraining);
    EXPECT_EQ(asset->GetManagedWrapper(), nullptr);
    EXPECT_EQ(asset->GetGCHandle(), 0u);
    // The old managed object loses its native pointer but keeps the instance ID, so it can still
    // tell which object it stood for.
    EXPECT_EQ(GetManagedCachedPtr(wrapper), nullptr);
    EXPECT_EQ(GetManagedInstanceID(wrapper), asset->GetInstanceID());
    EXPECT_EQ(capture.Count("Begin MonoManager ReloadAssembly"), 1);
    EXPECT_EQ(capture.Count("Reload Assembly may not be called multiple times in the player"), 1);
    EXPECT_EQ(capture.Count("Object::FindAllDerivedObjects (ClassID(MonoScript), NULL) != 0"), 1);
    EXPECT_EQ(capture.Count("ClassID(MonoBehaviour)"), 0);
    EXPECT_EQ(capture.Count("Unable to find"), 0);
    EXPECT_EQ(capture.Count("- Completed reload, in "), 1);

    // Asking for the wrapper again binds one to the asset anew. Whether it is the same managed
    // object as before is left open.
    MonoObject* rebound = NativeObjectToManaged(asset);
    EXPECT_NE(rebound, nullptr);
    EXPECT_EQ(GetManagedCachedPtr(rebound), asset);
    mono_gchandle_free(keep);
}
}  // namespace
