/*
 * Checks how TextAsset and MonoScript keep their text, how they are written to bytes and read
 * back, and when a script builds its cache. The storage tests fill an object, write it with
 * WriteStored, compare the bytes with a layout built by hand, then read them into a second object,
 * so what the copy reports can only have come from the bytes. They also compare the type tree with
 * the same field order, because bytes and tree have to describe one layout. The last test drives
 * the load callbacks by hand, and there the order of the calls is what is being tested.
 */
#include <gtest/gtest.h>

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "ScriptingTestEnvironment.h"
#include "StoredForm.h"

namespace
{
class TextAssetTest : public ScriptingObjectTest
{
};

TEST_F(TextAssetTest, KeepsValidTextAndOnlyTheReadableBytesOfOtherText)
{
    struct Case
    {
        // Names the case in a failure, through SCOPED_TRACE.
        const char* name;
        std::string text;
        bool keepBytes;
        std::string stored;
    };
    // The literals are split because a hex escape swallows every hex digit after it, so "\xFFb"
    // would be read as one escape. In the second case the eight bytes a FF b 80 c 7F ~ newline
    // keep five: FF, 80 and also the control character 7F go, while the newline stays. With
    // keepBytes set, the same kind of input is stored untouched.
    const Case cases[] = {
        {"UTF-8 with accents", "d\xC3\xA9j\xC3\xA0 vu", false, "d\xC3\xA9j\xC3\xA0 vu"},
        {"not UTF-8", std::string("a\xFF" "b\x80" "c\x7F" "~\n", 8), false, "abc~\n"},
        {"not UTF-8, bytes kept", std::string("a\xFF" "b\x80", 4), true, std::string("a\xFF" "b\x80", 4)},
        {"empty", "", false, ""},
    };
    TextAsset* asset = Make<TextAsset>();
    // One asset serves all cases, so each call must also replace the text the previous case left;
    // the last one replaces it with nothing.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The result is true even when bytes were dropped, so it does not tell a caller that the
        // text was changed.
        EXPECT_TRUE(asset->SetScript(c.text, c.keepBytes));
        EXPECT_EQ(asset->GetScript(), c.stored);
    }
    EXPECT_TRUE(asset->SetScriptText("plain"));
    EXPECT_EQ(asset->GetScript(), "plain");
    // The explicit length is needed, since a string built from the bare literal would end before
    // the zero byte.
    asset->SetScriptBytes(std::string("\xFF\x00", 2));
    EXPECT_EQ(asset->GetScript(), std::string("\xFF\x00", 2));
    EXPECT_EQ(asset->GetDeclaredName(), "");
}

TEST_F(TextAssetTest, StoresNameTextAndPathEachAlignedToFour)
{
    TextAsset* asset = Make<TextAsset>();
    asset->SetName("Notes");
    asset->SetScriptText("abc");
    const dynamic_array<UInt8> data = WriteStored(*asset);
    // "Notes" has five bytes and "abc" three, neither a multiple of four, so a missing alignment
    // would shift whatever follows. The path was never set and is still written, as an empty
    // string.
    EXPECT_EQ(AsText(data), StoredBytes().String("Notes").String("abc").String("").Text());

    TextAsset* copy = Make<TextAsset>();
    ASSERT_TRUE(ReadStored(*copy, data));
    EXPECT_STREQ(copy->GetName(), "Notes");
    EXPECT_EQ(copy->GetScript(), "abc");
    EXPECT_EQ(copy->GetPathName(), "");

    const TypeTree tree = StoredTypeTree(*asset);
    EXPECT_EQ(tree.m_Type, "TextAsset");
    // An assertion that stops the test, because the loop below indexes three children.
    ASSERT_EQ(tree.m_Children.size(), 3u);
    const char* const names[] = {"m_Name", "m_Script", "m_PathName"};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(names[i]);
        const TypeTree& field = *tree.m_Children[i];
        EXPECT_EQ(field.m_Name, names[i]);
        EXPECT_EQ(field.m_Type, "string");
        EXPECT_TRUE(field.m_MetaFlag & kMetaFlagHidden);
        ASSERT_EQ(field.m_Children.size(), 1u);
        EXPECT_EQ(field.m_Children[0]->m_Type, "Array");
        // The alignment flag sits on the Array inside the string, not on the string field itself.
        EXPECT_TRUE(field.m_Children[0]->m_MetaFlag & kMetaFlagAlignBytes);
    }
}

TEST_F(TextAssetTest, AScriptStoresItsClassNamesButNoText)
{
    MonoScript* script = Make<MonoScript>();
    script->SetName("Player");
    script->Init("PlayerScript", "Game", "Game.dll", true);
    script->SetExecutionOrder(-5);
    // Text is given to the script only to show that writing leaves it out; the copy below has to
    // come back with an empty one.
    script->SetScriptBytes("never stored");
    const dynamic_array<UInt8> data = WriteStored(*script);
    // The two numbers after the name are the execution order and the properties hash, which is
    // still zero here. The editor flag is a single byte at the very end.
    const std::string expected = StoredBytes()
                                     .String("Player")
                                     .Int(-5)
                                     .Int(0)
                                     .String("PlayerScript")
                                     .String("Game")
                                     .String("Game.dll")
                                     .Byte(1)
                                     .Text();
    EXPECT_EQ(AsText(data), expected) << "no alignment after the last flag";

    MonoScript* copy = Make<MonoScript>();
    ASSERT_TRUE(ReadStored(*copy, data));
    EXPECT_STREQ(copy->GetName(), "Player");
    EXPECT_EQ(copy->GetScriptClassName(), "PlayerScript");
    EXPECT_EQ(copy->GetNameSpace(), "Game");
    EXPECT_EQ(copy->GetAssemblyName(), "Game.dll");
    EXPECT_EQ(copy->GetExecutionOrder(), -5);
    EXPECT_TRUE(copy->IsEditorScript());
    EXPECT_EQ(copy->GetScript(), "");
    // The namespace and the class name are joined by a dot. The last test covers the empty
    // namespace, where "Loose" gets no leading dot.
    EXPECT_EQ(copy->GetFullClassName(), "Game.PlayerScript");
    EXPECT_EQ(copy->GetDeclaredName(), "PlayerScript");
    EXPECT_EQ(copy->GetScriptCache(), nullptr) << "reading alone builds no cache";

    const TypeTree tree = StoredTypeTree(*script);
    EXPECT_EQ(tree.m_Type, "MonoScript");
    EXPECT_EQ(tree.m_Version, 4);
    struct Field
    {
        const char* name;
        const char* type;
        int metaFlag;
    };
    const Field fields[] = {
        {"m_Name", "string", kMetaFlagHidden},
        {"m_ExecutionOrder", "int", kMetaFlagNotEditable},
        {"m_PropertiesHash", "unsigned int", kMetaFlagNotEditable},
        {"m_ClassName", "string", kMetaFlagNotEditable},
        {"m_Namespace", "string", kMetaFlagNotEditable},
        {"m_AssemblyName", "string", kMetaFlagNotEditable},
        {"m_IsEditorScript", "bool", kMetaFlagHidden},
    };
    // Stops the test on a mismatch, because the loop runs over the tree's children and uses the
    // same index in the table.
    ASSERT_EQ(tree.m_Children.size(), sizeof(fields) / sizeof(fields[0]));
    for (size_t i = 0; i < tree.m_Children.size(); ++i)
    {
        SCOPED_TRACE(fields[i].name);
        EXPECT_EQ(tree.m_Children[i]->m_Name, fields[i].name);
        EXPECT_EQ(tree.m_Children[i]->m_Type, fields[i].type);
        // Apart from the masked bit the flags must match exactly, so an unexpected extra flag
        // fails as well as a missing one.
        EXPECT_EQ(tree.m_Children[i]->m_MetaFlag & ~kMetaFlagAnyChildAligned, fields[i].metaFlag);
    }
    EXPECT_EQ(tree.m_Children.back()->m_ByteSize, 1);
    EXPECT_FALSE(tree.m_Children.back()->m_MetaFlag & kMetaFlagAlignBytes);
}

TEST_F(TextAssetTest, AScriptBuildsItsCacheWhenLoadedUnlessItWasBuiltOnTheLoadingThread)
{
    MonoScript* script = Make<MonoScript>();
    script->Init("GoodScript", "ScriptingTests", "MonoTestScripts.dll", false);
    // Init only records the names; the class behind them is not resolved until a load callback
    // runs.
    EXPECT_EQ(script->GetScriptType(), kScriptTypeNotInitialized);
    script->OnLoaded(3); // integration after a read on the loading thread
    EXPECT_EQ(script->GetScriptCache(), nullptr);
    // This call builds the cache, and from then on the script type and class are known.
    script->OnLoadedOnWorkerThread();
    EXPECT_EQ(script->GetScriptType(), kScriptTypeMonoBehaviour);
    MonoScriptCache* workerCache = script->GetScriptCache();
    workerCache->Retain(); // so that a new cache cannot take its place in memory
    // A cache already exists at this point and is replaced all the same, whereas the call with 3
    // above built none.
    script->OnLoaded(1);
    EXPECT_NE(script->GetScriptCache(), workerCache);
    // Balances the Retain above, and comes after the comparison because the old address must stay
    // taken until then.
    workerCache->Release();
    EXPECT_EQ(script->GetClass(), ScriptingTestEnvironment::TestClass("GoodScript"));

    MonoScript* plain = Make<MonoScript>();
    plain->Init("Loose", "", "", false);
    EXPECT_EQ(plain->GetFullClassName(), "Loose");
    EXPECT_TRUE(plain->IgnoreInLiveObjectScan());
}
}  // namespace
