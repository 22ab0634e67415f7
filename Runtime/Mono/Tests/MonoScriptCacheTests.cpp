/*
 * Builds script caches from classes of the test assembly and checks what lands in them: the script
 * type, the methods in the engine slots and the methods for registered messages. A cache has one
 * method table, with the fixed engine slots first and the message slots behind them. ScriptFor
 * drives the path by naming a class and rebuilding the script, and Slot and MessageSlot then read
 * the result. Errors are logged during the rebuild, so a LogCapture has to exist before ScriptFor
 * is called.
 */
#include <gtest/gtest.h>
#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingMethod.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "ScriptingTestEnvironment.h"

namespace
{
// The engine messages of this test program, declared as the engine's modules declare theirs.
const MessageIdentifier kOnTestCamera("OnTestCamera", kMessageSendToScripts, 20);
const MessageIdentifier kOnTestFlag("OnTestFlag", kMessageSendToScripts, kMessageBoolParameter);
const MessageIdentifier kOnTestLevel("OnTestLevel", kMessageSendToScripts, kMessageIntParameter);
const MessageIdentifier kOnTestAmount("OnTestAmount", kMessageSendToScripts, kMessageFloatParameter);
const MessageIdentifier kOnTestCollision("OnTestCollision", kMessageSendToScripts, kMessageCollisionParameter);
const MessageIdentifier kOnTestQuit("OnTestQuit", kMessageSendToScripts, kMessageNoParameter);
// Without kMessageSendToScripts the message is registered and has an ID, but its slot in a
// script's table stays null.
const MessageIdentifier kOnTestInternal("OnTestInternal", 0, kMessageNoParameter);
// The last argument adds a type name to the int kind, so a script method has to match more than a
// plain int parameter.
const MessageIdentifier kOnTestPlayer("OnTestPlayer", kMessageSendToScripts, kMessageIntParameter, "NetworkPlayer");

class MonoScriptCacheTest : public ScriptingObjectTest
{
protected:
    MonoScript* ScriptFor(const char* className, bool isEditorScript = false)
    {
        MonoScript* script = Make<MonoScript>();
        // Init sets the names and Rebuild resolves them to a class and fills the cache, so the
        // order is fixed and the cache is read after both.
        script->Init(className, "ScriptingTests", "MonoTestScripts.dll", isEditorScript);
        script->Rebuild();
        return script;
    }

    // A message with ID 3 sits at index kScriptMethodSlotCount + 3. A name that is not registered
    // gives null, the same answer as an empty slot. The script must be of a usable type, since the
    // table of an unusable one is empty and can't be indexed.
    static ScriptingMethod* MessageSlot(MonoScript* script, const char* message)
    {
        const int messageID = GetMessageRegistry()->GetMessageID(message);
        return messageID < 0 ? nullptr : script->GetScriptCache()->methods[kScriptMethodSlotCount + messageID];
    }
    static ScriptingMethod* Slot(MonoScript* script, int slot) { return script->GetScriptCache()->methods[slot]; }
    // Names the class that declares the method, which may be a base of the script's class. The
    // method must not be null, so callers assert the slot first.
    static const char* DeclaringClass(ScriptingMethod* method)
    {
        return mono_class_get_name(mono_method_get_class(method->monoMethod));
    }
};

TEST_F(MonoScriptCacheTest, ClassifiesScriptClassesWithTheWarningForEach)
{
    struct Case
    {
        const char* className;
        bool isEditorScript;
        int scriptType;
        const char* warning;
    };
    // The texts are compared in full, and an empty one stands for a usable type. The backquote and
    // 1 in GenericScript is how the runtime spells a generic class with one type parameter. An
    // interface comes out as abstract, because the runtime marks interfaces as abstract too.
    const Case cases[] = {
        {"GoodScript", false, kScriptTypeMonoBehaviour, ""},
        {"AssetScript", false, kScriptTypeScriptableObject, ""},
        // An editor-only script is classified by its class like any other; the flag is kept for
        // the component code that refuses to add it.
        {"EditorOnlyScript", true, kScriptTypeMonoBehaviour, ""},
        {"AbstractScript", false, kScriptTypeAbstract,
         "The class in script file named 'AbstractScript' is abstract. The script class can't be abstract!"},
        {"IScriptInterface", false, kScriptTypeAbstract,
         "The class in script file named 'IScriptInterface' is abstract. The script class can't be abstract!"},
        {"GenericScript`1", false, kScriptTypeGeneric,
         "The class in script file named 'GenericScript`1' is generic. Generic MonoBehaviours are not supported!"},
        {"PlainClass", false, kScriptTypeNotDerived,
         "The class defined in the script file named 'PlainClass' is not derived from MonoBehaviour or "
         "ScriptableObject!"},
        {"NoSuchScript", false, kScriptTypeClassNotFound,
         "The class defined in script file named 'NoSuchScript' does not match the file name!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        // Nothing may be logged while these classes are classified. The warning text is produced
        // on request by GetScriptTypeWarning.
        LogCapture capture;
        MonoScript* script = ScriptFor(c.className, c.isEditorScript);
        ASSERT_NE(script->GetScriptCache(), nullptr);
        EXPECT_EQ(script->GetScriptType(), c.scriptType);
        EXPECT_EQ(IsUsableScriptType(c.scriptType), c.scriptType >= 0);
        EXPECT_EQ(script->IsEditorScript(), c.isEditorScript);
        // Starting with a text that is not empty shows that a usable type clears the string and
        // does not just leave it alone.
        std::string warning = "not set";
        GetScriptTypeWarning(warning, script->GetScriptType(), script->GetScriptClassName());
        EXPECT_EQ(warning, c.warning);
        EXPECT_TRUE(capture.Entries().empty()) << capture.AllText();
        // An unusable class still gets a cache object that carries its type, but no method table,
        // so its slots must not be indexed.
        if (c.scriptType < 0)
        {
            EXPECT_TRUE(script->GetScriptCache()->methods.empty());
        }
    }
}

TEST_F(MonoScriptCacheTest, WarnsForTheTypesNoBuildProduces)
{
    struct Case
    {
        int scriptType;
        const char* warning;
    };
    // The last two rows are values without a text of their own, and they have to clear the string
    // as well.
    const Case cases[] = {
        {kScriptTypeMissing, "The referenced script on this Behaviour is missing!"},
        {kScriptTypeInterface, "The class in script file named 'Thing' is an interface. The script can't be an interface!"},
        {kScriptTypeNotInitialized, "The class in script file named 'Thing' is not yet initialized!"},
        {2, ""},
        {-8, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scriptType);
        std::string warning = "not set";
        GetScriptTypeWarning(warning, c.scriptType, "Thing");
        EXPECT_EQ(warning, c.warning);
    }
    // The sign alone does not decide: 2 is usable and 3 is not, although neither is negative.
    EXPECT_TRUE(IsUsableScriptType(2));
    EXPECT_FALSE(IsUsableScriptType(3));
}

TEST_F(MonoScriptCacheTest, FillsTheEngineSlotsOfAGoodScript)
{
    MonoScript* script = ScriptFor("GoodScript");
    MonoScriptCache* cache = script->GetScriptCache();
    // The table has an entry for each engine slot and each registered message, whether or not the
    // script has such a method. Missing methods are null entries, so an index stays valid for any
    // usable script.
    ASSERT_EQ(cache->methods.size(), static_cast<size_t>(kScriptMethodSlotCount + GetMessageRegistry()->GetMessageCount()));
    EXPECT_EQ(cache->klass, ScriptingTestEnvironment::TestClass("GoodScript"));
    EXPECT_STREQ(cache->className, "GoodScript");

    const int filled[] = {kUpdateSlot, kAwakeSlot, kCoroutineStartSlot, kRenderImageSlot, kSerializeNetworkViewSlot,
                          kAudioFilterReadSlot};
    for (int slot : filled)
    {
        SCOPED_TRACE(slot);
        ASSERT_NE(Slot(script, slot), nullptr);
    }
    // The slot is chosen by the method's signature as well as its name: a Start that is a
    // coroutine is stored here under its plain name.
    EXPECT_STREQ(Slot(script, kCoroutineStartSlot)->GetName(), "Start");
    // A coroutine Start leaves the plain slot empty without a message.
    EXPECT_EQ(Slot(script, kStartSlot), nullptr);
    EXPECT_EQ(Slot(script, kLateUpdateSlot), nullptr);
    EXPECT_EQ(Slot(script, kNetworkInstantiateSlot), nullptr);
    // The index by name exists beside the slot table and is keyed by the method's own name.
    EXPECT_EQ(cache->methodsByName.count("Local"), 1u);
}

TEST_F(MonoScriptCacheTest, FillsTheMessageSlotsWhoseParametersFit)
{
    MonoScript* script = ScriptFor("GoodScript");
    // The list covers a parameter given by class ID, the bool, int, float and collision kinds, and
    // the int kind with a type name.
    for (const char* message :
         {"OnTestCamera", "OnTestFlag", "OnTestLevel", "OnTestAmount", "OnTestCollision", "OnTestPlayer"})
    {
        SCOPED_TRACE(message);
        ASSERT_NE(MessageSlot(script, message), nullptr);
        EXPECT_STREQ(MessageSlot(script, message)->GetName(), message);
    }
    EXPECT_EQ(MessageSlot(script, "OnTestInternal"), nullptr) << "the message is not sent to scripts";
    EXPECT_EQ(MessageSlot(script, "OnTestQuit"), nullptr) << "the script has no such method";
}

TEST_F(MonoScriptCacheTest, StartAndMainWithoutCoroutinesFillBothSlots)
{
    MonoScript* script = ScriptFor("PlainStart");
    // A Start that is no coroutine fills the plain slot and the coroutine slot, whereas the
    // coroutine Start of GoodScript fills the second one alone. An empty plain slot beside a
    // filled coroutine slot therefore marks a coroutine.
    for (int slot : {kStartSlot, kCoroutineStartSlot, kMainSlot, kCoroutineMainSlot})
    {
        SCOPED_TRACE(slot);
        EXPECT_NE(Slot(script, slot), nullptr);
    }
}

TEST_F(MonoScriptCacheTest, TheMostDerivedDeclarationWins)
{
    // Update is declared by the script's own class and has to win. LateUpdate comes from its base
    // class, so the inherited method must be found too.
    MonoScript* script = ScriptFor("OverridingUpdate");
    ASSERT_NE(Slot(script, kUpdateSlot), nullptr);
    EXPECT_STREQ(DeclaringClass(Slot(script, kUpdateSlot)), "OverridingUpdate");
    ASSERT_NE(Slot(script, kLateUpdateSlot), nullptr);
    EXPECT_STREQ(DeclaringClass(Slot(script, kLateUpdateSlot)), "BaseWithUpdate");
}

// Each wrong signature is reported once, attached to the script, and leaves its slot empty.
TEST_F(MonoScriptCacheTest, ReportsWrongSignaturesWithTheScriptErrorTexts)
{
    struct Case
    {
        const char* className;
        std::vector<int> emptySlots;
        std::vector<const char*> emptyMessageSlots;
        std::vector<std::string> errors;
    };
    // The errors are compared as a whole list, so their order counts. For BadMessages it is the
    // alphabetical order of the message names and not the order of declaration above:
    // OnTestCollision comes before OnTestFlag. Spacing counts too, as in the text for
    // OnAudioFilterRead, which has no blank before the bracket.
    const Case cases[] = {
        {"CoroutineUpdate",
         {kUpdateSlot, kGUISlot},
         {},
         {"Script error (CoroutineUpdate): Update() can not be a coroutine.",
          "Script error (CoroutineUpdate): OnGUI() can not be a coroutine."}},
        {"UpdateWithParameter", {kUpdateSlot}, {}, {"Script error (UpdateWithParameter): Update() can not take parameters."}},
        {"BadSignatures",
         {kRenderImageSlot, kNetworkInstantiateSlot, kAudioFilterReadSlot},
         {},
         {"Script error (BadSignatures): OnRenderImage.\nThe function must have exactly 2 parameters.\n"
          "The function will be ignored.",
          "Script error (BadSignatures): OnNetworkInstantiate.\nThe function must have exactly 1 parameters.\n"
          "The function will be ignored.",
          "Script error(BadSignatures): OnAudioFilterRead.\nThe function parameters have to be of type: Single[] and "
          "Int32.\nThe function will be ignored."}},
        {"BadMessages",
         {},
         {"OnTestCamera", "OnTestCollision", "OnTestFlag", "OnTestLevel", "OnTestPlayer", "OnTestQuit"},
         {"Script error: OnTestCamera\nThis message parameter has to be of type: Camera\nThe message will be ignored.",
          "Script error: OnTestCollision\nThis message parameter has to be of type: Collision\nThe message will be "
          "ignored.",
          // The type text of a value kind is the registered name of its pseudo class ID, which is empty.
          "Script error: OnTestFlag\nThis message parameter has to be of type: \nThe message will be ignored.",
          "Script error: OnTestLevel\nThe message must have 0 or 1 parameters.\nThe message will be ignored.",
          "Script error: OnTestPlayer\nThis message parameter has to be of type: \nThe message will be ignored.",
          "Script error: OnTestQuit\nThe message may not have any parameters.\nThe message will be ignored."}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        LogCapture capture;
        MonoScript* script = ScriptFor(c.className);
        // A wrong signature costs the script that one method and not its usable type. The slot
        // checks below depend on this, because an unusable script has no table to index.
        ASSERT_EQ(script->GetScriptType(), kScriptTypeMonoBehaviour);
        EXPECT_EQ(capture.Messages(), c.errors);
        // The file name line has to appear once per error, so six times for BadMessages. It is not
        // part of the texts that Messages returns.
        EXPECT_EQ(capture.Count("(Filename: Runtime/Mono/MonoScriptCache "), static_cast<int>(c.errors.size()));
        for (int slot : c.emptySlots)
            EXPECT_EQ(Slot(script, slot), nullptr) << "slot " << slot;
        for (const char* message : c.emptyMessageSlots)
            EXPECT_EQ(MessageSlot(script, message), nullptr) << message;
    }
}

// Filled by the registration callback, which captures nothing and so needs a global to write to.
std::vector<std::string> s_RPCs;

TEST_F(MonoScriptCacheTest, HandsTheRPCMethodsToTheNetworkingModuleInNameOrder)
{
    s_RPCs.clear();
    // The callback is set before ScriptFor because the names are handed over while the cache is
    // built. It is taken away right after, so scripts built by later tests don't append to the
    // list.
    SetRPCRegistrationCallback([](const char* name) { s_RPCs.push_back(name); });
    ScriptFor("GoodScript");
    SetRPCRegistrationCallback(nullptr);
    EXPECT_EQ(s_RPCs, (std::vector<std::string>{"RemoteA", "RemoteB"}));
}

TEST_F(MonoScriptCacheTest, ACacheLivesWhileAnyHolderKeepsIt)
{
    MonoScript* script = ScriptFor("GoodScript");
    MonoScriptCache* cache = script->GetScriptCache();
    EXPECT_EQ(cache->referenceCount.load(), 1);
    // The count goes from 1 to 2 here. Renew then drops the script's own reference, which leaves
    // 1, and the old cache keeps the type it was built with.
    cache->Retain(); // as a script component would
    script->Renew(ScriptingTestEnvironment::TestClass("AssetScript"));
    // The old cache is still held at this point, so the new one can't have been given the same
    // address and the comparison means something.
    EXPECT_NE(script->GetScriptCache(), cache);
    EXPECT_EQ(script->GetScriptType(), kScriptTypeScriptableObject);
    EXPECT_EQ(cache->referenceCount.load(), 1);
    EXPECT_EQ(cache->scriptType, kScriptTypeMonoBehaviour);
    // Gives back the last reference, so the cache pointer must not be used from here on.
    cache->Release();

    // Renewing with a null class replaces the earlier result: the type becomes class not found and
    // the former class is no longer returned.
    script->Renew(nullptr);
    EXPECT_EQ(script->GetScriptType(), kScriptTypeClassNotFound);
    EXPECT_EQ(script->GetClass(), nullptr);
}
}  // namespace
