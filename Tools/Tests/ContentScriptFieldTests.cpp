/*
 * Builds a small level whose script components carry stored field values, loads it back with Mono
 * running, and compares the managed instances with the description. Performers() is the shared
 * input, and the fault test edits copies of it. The loading tests follow one order: Build writes
 * the data folder, StartScripts starts the scripting runtime on it and reads the script assets,
 * and Load then brings in the performer by path ID. Those path IDs follow from the order of
 * objects and assets in the description, so a change there shifts the numbers used below. The
 * fault test stops at Build, which must refuse the description with one precise message.
 */
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <functional>
#include <thread>

#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "Runtime/Objects/GameObject.h"
#include "Tools/Common/ToolScripting.h"
#include "Tools/Tests/ContentFixture.h"
#include "Tools/Tests/ManagedFields.h"

using nlohmann::json;

namespace
{
// One level: a performer with script fields and a dancer, the scripts and a script object.
json Performers()
{
    // The four assets take path IDs 2 to 5 of sharedassets0.assets in the order listed: three
    // scripts, then the settings object. Some values are left out on purpose: the move "jump" and
    // the "lead" entry have no beat, so that the tests can tell a zero value from a class default.
    // "partner" and "rival" name the same game object, and the added "component" key makes the
    // second one point at its script instead.
    return json::parse(R"({
        "managed": [{"file": "OrvunEngine.dll", "source": "OrvunEngine.dll"},
                    {"file": "ContentTestScripts.dll", "source": "ContentTestScripts.dll"}],
        "managers": {"MonoManager": {"m_AssemblyNames": ["OrvunEngine.dll", "", "ContentTestScripts.dll"]}},
        "levels": [{
            "scene": "Assets/Stage.scene",
            "objects": [
                {"name": "Lead", "components": [
                    {"class": "MonoBehaviour", "id": "performer", "fields": {
                        "m_Script": {"ref": "performerScript"},
                        "score": 7, "speed": 2.25, "title": "Lead", "ready": true, "offset": [1, 2, 3],
                        "steps": [3, 1, 4], "moves": [{"name": "spin", "beat": 0.5}, {"name": "jump"}],
                        "lead": {"name": "bow"}, "partner": {"ref": "Partner"},
                        "rival": {"ref": "Partner", "component": "MonoBehaviour"},
                        "settings": {"ref": "settings"}}}]},
                {"name": "Partner", "components": [
                    {"class": "MonoBehaviour", "fields": {"m_Script": {"ref": "dancerScript"}}}]}
            ],
            "assets": [
                {"class": "MonoScript", "id": "performerScript",
                 "fields": {"m_Name": "Performer", "m_ClassName": "Performer", "m_Namespace": "Game",
                            "m_AssemblyName": "ContentTestScripts.dll"}},
                {"class": "MonoScript", "id": "dancerScript",
                 "fields": {"m_Name": "Dancer", "m_ClassName": "Dancer", "m_Namespace": "Game",
                            "m_AssemblyName": "ContentTestScripts.dll"}},
                {"class": "MonoScript", "id": "settingsScript",
                 "fields": {"m_Name": "Settings", "m_ClassName": "Settings", "m_Namespace": "Game",
                            "m_AssemblyName": "ContentTestScripts.dll"}},
                {"class": "MonoBehaviour", "id": "settings",
                 "fields": {"m_Script": {"ref": "settingsScript"}, "m_Name": "Easy", "label": "easy", "level": 2}}
            ]
        }]
    })");
}

// Adds the start of the scripting runtime to the content fixture. The ToolScripting object belongs
// to the test, which declares it after Build because Start reads the built folder.
class ContentScriptTest : public ContentTest
{
protected:
    // The built folder's scripts running, with the script assets read, as the preload data has
    // them read before the level.
    bool StartScripts(ToolScripting& scripting)
    {
        // The names repeat the description's m_AssemblyNames entry for entry, so the two lists
        // have to be changed together.
        if (!scripting.Start(m_Data, {"OrvunEngine.dll", "", "ContentTestScripts.dll"}))
            return false;
        // Path IDs 2 to 4 are the three MonoScripts. The settings object at 5 is left unread,
        // because the loading thread test needs it to be absent from memory when it starts.
        for (int asset = 2; asset <= 4; ++asset)
            Load("sharedassets0.assets", asset);
        return true;
    }
};

// The global managers, then the level: Lead, its transform, the performer, Partner, ...
constexpr int kPerformerPathID = 17 + 3;

// Covers one field of each kind: plain values, an array, a list of objects, a nested object, and
// references to a game object, to a script component and to a script asset.
TEST_F(ContentScriptTest, ScriptFieldsAreSetByTheirStoredNamesAndReadBack)
{
    ASSERT_TRUE(Build(Performers()));
    ToolScripting scripting;
    ASSERT_TRUE(StartScripts(scripting));
    MonoBehaviour* performer = CheckedObjectCast<MonoBehaviour>(Load("mainData", kPerformerPathID));
    ASSERT_NE(performer, nullptr);
    MonoObject* instance = performer->GetInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(ManagedValue<SInt32>(instance, "score"), 7);
    EXPECT_EQ(ManagedValue<float>(instance, "speed"), 2.25f);
    EXPECT_EQ(ManagedText(instance, "title"), "Lead");
    EXPECT_TRUE(ManagedValue<bool>(instance, "ready"));
    // ManagedField hands back a plain object, so the array has to be cast. The length is asserted
    // first, since element 2 is then read straight from the array's memory.
    MonoArray* steps = reinterpret_cast<MonoArray*>(ManagedField(instance, "steps"));
    ASSERT_EQ(GetManagedArrayLength(steps), 3u);
    EXPECT_EQ(GetManagedArrayStart<SInt32>(steps)[2], 4);
    // A managed List keeps its elements in the array _items and its count in _size. The array may
    // be longer than the list, so the count is taken from _size and not from the array's length.
    MonoObject* moves = ManagedField(instance, "moves");
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(ManagedValue<SInt32>(moves, "_size"), 2);
    MonoObject* second = GetManagedObjectArrayElement(reinterpret_cast<MonoArray*>(ManagedField(moves, "_items")), 1);
    EXPECT_EQ(ManagedText(second, "name"), "jump");
    EXPECT_EQ(ManagedValue<float>(second, "beat"), 0.0f) << "elements past the default ones start from zero values";
    EXPECT_EQ(ManagedValue<float>(ManagedField(instance, "lead"), "beat"), 1.0f) << "a field left out keeps the class's default";
    EXPECT_EQ(ManagedText(ManagedField(instance, "lead"), "name"), "bow");

    MonoObject* partner = ManagedField(instance, "partner");
    ASSERT_NE(partner, nullptr);
    // The managed game object is a wrapper. Its cached pointer leads to the native object, whose
    // name shows that the reference reached the right target.
    Orvun::GameObject* partnerObject = CheckedObjectCast<Orvun::GameObject>(GetManagedCachedPtr(partner));
    ASSERT_NE(partnerObject, nullptr);
    EXPECT_STREQ(partnerObject->GetName(), "Partner");
    MonoObject* rival = ManagedField(instance, "rival");
    ASSERT_NE(rival, nullptr) << "a script component is referenced as its script instance";
    EXPECT_STREQ(mono_class_get_name(mono_object_get_class(rival)), "Dancer");
    // StartScripts stops short of this asset and the test never loads it by itself, so its values
    // can be here only because reading the performer followed the reference.
    MonoObject* settings = ManagedField(instance, "settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(ManagedText(settings, "label"), "easy");
    EXPECT_EQ(ManagedValue<SInt32>(settings, "level"), 2);
}

// Reads the performer on a second thread and checks the settings reference at two moments: before
// integration, when the field already holds its target but the ID map has no entry, and after it,
// when both lead to the same object.
TEST_F(ContentScriptTest, AReferenceReadOnTheLoadingThreadLoadsItsTargetThere)
{
    ASSERT_TRUE(Build(Performers()));
    ToolScripting scripting;
    ASSERT_TRUE(StartScripts(scripting));
    // Both instance IDs are worked out on the main thread beforehand. Asking for an ID does not
    // load the object, which the assertion on settingsID confirms.
    const int performerID = Manager().InstanceIdForPathAndPathId("mainData", kPerformerPathID);
    const int settingsID = Manager().InstanceIdForPathAndPathId("sharedassets0.assets", 5);
    ASSERT_EQ(Object::IDToPointer(settingsID), nullptr);
    MonoBehaviour* performer = nullptr;
    bool resolvedWhileParked = false;
    std::thread loading([&] {
        // A thread has to be attached to the Mono runtime before it touches managed objects, and
        // detached again before it ends. The field is therefore read between the two calls.
        AttachCurrentThreadToScripting(mono_get_root_domain());
        performer = CheckedObjectCast<MonoBehaviour>(Manager().LoadObjectThreaded(performerID));
        // The target was read on this thread: the field holds it, the map does not yet.
        resolvedWhileParked = performer && ManagedField(performer->GetInstance(), "settings") &&
                              !Object::IDToPointer(settingsID);
        DetachCurrentThreadFromScripting();
    });
    // The thread writes performer and resolvedWhileParked without a lock, so they may be read only
    // after the join. A failed load shows up here as a null performer, as the lambda itself
    // asserts nothing.
    loading.join();
    ASSERT_NE(performer, nullptr);
    EXPECT_TRUE(resolvedWhileParked);
    // Moves the objects read on the other thread into the ID map. Without this step the last
    // comparison would find no pointer for settingsID.
    Manager().IntegrateAllThreadLoadedObjects();
    MonoObject* settings = ManagedField(performer->GetInstance(), "settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(ManagedText(settings, "label"), "easy");
    EXPECT_EQ(GetManagedCachedPtr(settings), Object::IDToPointer(settingsID));
}

// The script changed since the level was built: its stored fields no longer match the class.
TEST_F(ContentScriptTest, AStoredLayoutThatNoLongerMatchesItsScriptIsReported)
{
    ASSERT_TRUE(Build(Performers()));
    ToolScripting scripting;
    ASSERT_TRUE(StartScripts(scripting));
    MonoScript* performerScript = CheckedObjectCast<MonoScript>(Load("sharedassets0.assets", 2));
    ASSERT_NE(performerScript, nullptr);
    // Gives the performer's script the class of the script at path ID 3, Dancer. The performer's
    // stored bytes are then read against Dancer's fields, which produces the mismatch. This has to
    // come before the performer is loaded.
    performerScript->Renew(CheckedObjectCast<MonoScript>(Load("sharedassets0.assets", 3))->GetClass());
    // Path IDs count from 1 and the object table from 0, so path ID 20 is entry 19. The size is
    // looked up because it changes with the values in Performers(), while the bytes read stand as
    // 24 in the expected text.
    const int stored = Open("mainData")->GetObjects()[kPerformerPathID - 1].byteSize;
    // The capture starts after the scripts are loaded, so the count covers the performer's load
    // alone.
    LogCapture log;
    MonoBehaviour* performer = CheckedObjectCast<MonoBehaviour>(Load("mainData", kPerformerPathID));
    ASSERT_NE(performer, nullptr) << "the object is kept";
    EXPECT_EQ(log.Count("A script behaviour has a different serialization layout when loading. (Read 24 bytes but "
                        "expected " + std::to_string(stored) + " bytes)"),
              1)
        << log.AllText();
}

// Each case breaks one thing in the valid description and expects the whole message: the path to
// the faulty place, what is wrong there and, where it helps, which names would have been accepted.
TEST_F(ContentScriptTest, ScriptFaultsNameWhatIsWrong)
{
    struct Case
    {
        const char* name;
        // Edits the description in place. It receives a fresh copy of Performers(), so it can rely
        // on the indices of the unchanged layout.
        std::function<void(json&)> change;
        const char* message;
    };
    // Faults of a script class are reported at the component that uses the script, not at the
    // MonoScript asset that was edited. Editing assets[1], the Dancer script, is thus reported at
    // objects[1].components[0]. Without assemblies both components would fail, and the message
    // names the first, objects[0].
    const Case cases[] = {
        {"unknown field", [](json& d) { d["levels"][0]["objects"][0]["components"][0]["fields"]["scores"] = 1; },
         "Invalid content description at levels[0].objects[0].components[0].fields: has no field 'scores'; its "
         "fields are m_GameObject, m_Enabled, m_Script, m_Name, score, speed, title, ready, offset, steps, moves, "
         "lead, partner, rival, settings"},
        {"missing class", [](json& d) { d["levels"][0]["assets"][1]["fields"]["m_ClassName"] = "Nobody"; },
         "Invalid content description at levels[0].objects[1].components[0]: the script class 'Game.Nobody' of the "
         "MonoScript 'Dancer' was not found in the assembly 'ContentTestScripts.dll'; its script classes (m_Namespace "
         "and m_ClassName) are Game.Dancer, Game.Performer, Game.Settings"},
        {"class in another namespace", [](json& d) { d["levels"][0]["assets"][1]["fields"]["m_Namespace"] = ""; },
         "Invalid content description at levels[0].objects[1].components[0]: the script class 'Dancer' of the "
         "MonoScript 'Dancer' was not found in the assembly 'ContentTestScripts.dll'; its script classes (m_Namespace "
         "and m_ClassName) are Game.Dancer, Game.Performer, Game.Settings"},
        {"assembly not loaded",
         [](json& d) { d["levels"][0]["assets"][1]["fields"]["m_AssemblyName"] = "Other.dll"; },
         "Invalid content description at levels[0].objects[1].components[0]: the script class 'Game.Dancer' of the "
         "MonoScript 'Dancer' was not found in the assembly 'Other.dll': no assembly of that file name is loaded (the "
         "MonoManager's m_AssemblyNames list the files of \"managed\" it loads)"},
        {"no assemblies", [](json& d) { d.erase("managed"); },
         "Invalid content description at levels[0].objects[0].components[0]: the script class 'Game.Performer' of "
         "the MonoScript 'Performer' was not found in the assembly 'ContentTestScripts.dll': no assembly of that file "
         "name is loaded (the MonoManager's m_AssemblyNames list the files of \"managed\" it loads)"},
        {"reference of another managed class",
         [](json& d) { d["levels"][0]["objects"][0]["components"][0]["fields"]["rival"] = {{"ref", "settings"}}; },
         "Invalid content description at levels[0].objects[0].components[0].fields.rival: refers to a Settings "
         "where a Dancer is expected"},
        {"game object for a script",
         [](json& d) { d["levels"][0]["objects"][0]["components"][0]["fields"]["rival"] = {{"ref", "Partner"}}; },
         "Invalid content description at levels[0].objects[0].components[0].fields.rival: refers to a GameObject "
         "where a Dancer is expected"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Parsed anew for each case, so that one case's change cannot leak into the next.
        json description = Performers();
        c.change(description);
        LogCapture log;
        EXPECT_FALSE(Build(description));
        // Exactly one: a fault reported twice, once for the asset and once for its user for
        // example, fails as well.
        EXPECT_EQ(log.Count(c.message), 1) << log.AllText();
        // The reason alone: no warning of the engine's comes with it.
        for (const LogCapture::Entry& entry : log.Entries())
            EXPECT_TRUE(entry.kind == kConsolePlain || entry.text.find(c.message) != std::string::npos) << entry.text;
        // A refused build must leave no data folder behind. As no case here succeeds, an earlier
        // one cannot have left the folder either.
        EXPECT_FALSE(IsDirectory(m_Data));
    }
}
}  // namespace
