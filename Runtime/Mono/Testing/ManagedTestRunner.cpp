// The script runtime starts as the engine starts it, the engine assembly and the test assembly load
// from a "Managed" folder, and each test runs through the engine's own invocation, so a failure is
// logged with the test's file and line like any script exception.

#include "Runtime/Mono/Testing/ManagedTestRunner.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Threads/MainThreadReleases.h"
#include "Runtime/Mono/Bindings/DebugBindings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ScriptFrames.h"
#include "Runtime/Mono/Testing/ResourcesTestNatives.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"
#include "Runtime/Mono/Testing/ValueTypeNatives.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"

// Resolved by the tests through [DllImport("__Internal")]; the runner is linked to export it.
extern "C" __attribute__((visibility("default"))) int orvun_managed_tests_add(int a, int b)
{
    return a + b;
}

namespace
{
// Takes the text through both conversions, UTF-16 to UTF-8 and back. A null string comes back as
// an empty one, because ConvertManagedString turns null into empty text.
MonoString* Natives_RoundTripString(MonoString* text)
{
    return StdStringToManaged(ConvertManagedString(text));
}

MonoArray* Natives_ReverseInts(MonoArray* values)
{
    const size_t length = GetManagedArrayLength(values);
    MonoArray* reversed = NewManagedArray(mono_get_int32_class(), length);
    // Both element pointers are taken after the allocation above, so neither is held across a
    // collection that it may trigger.
    const int* in = GetManagedArrayStart<int>(values);
    int* out = GetManagedArrayStart<int>(reversed);
    // With the values 1, 2, 3 the first step reads in[2] and the last in[0], giving 3, 2, 1; an
    // empty array skips the loop.
    for (size_t i = 0; i < length; ++i)
        out[i] = in[length - 1 - i];
    return reversed;
}

void Natives_RaiseArgument(MonoString* text)
{
    RaiseMessage message;
    // The converted std::string is a temporary that is gone at the end of this statement, so none
    // is alive when the exception is raised. The text is an argument to "%s" here and below, so a
    // percent sign in it is not read as a format.
    message.Format("%s", ConvertManagedString(text).c_str());
    RaiseArgumentException("%s", message.Text());
}

void Natives_RaiseOrvun(MonoString* text)
{
    RaiseMessage message;
    message.Format("%s", ConvertManagedString(text).c_str());
    // Raised from the copy in the message, for the same reasons as in Natives_RaiseArgument.
    RaiseOrvunException("%s", message.Text());
}

int64_t Natives_HeapBytesInUse()
{
    // Only the kMemNewDelete allocator is asked, so this is not the process's whole memory use.
    return int64_t(GetAllocatorRegistry().GetAllocator(kMemNewDelete)->UsedBytes());
}

// What the engine logs between the two calls, so that tests assert the messages they expect.
LogCapture* s_LogCapture = nullptr;

void Natives_BeginLogCapture()
{
    // A capture still open is dropped with its messages before the new one starts, so two never
    // overlap.
    delete s_LogCapture;
    s_LogCapture = new LogCapture();
}

MonoArray* Natives_EndLogCapture()
{
    // The messages are copied out before the capture is deleted. Without a matching begin the
    // result is an empty array.
    const std::vector<std::string> messages = s_LogCapture ? s_LogCapture->Messages() : std::vector<std::string>();
    delete s_LogCapture;
    s_LogCapture = nullptr;
    return StringVectorToManagedArray(messages);
}

// Not null for as long as RecordDebugLine is installed as the watcher, which is why that function
// uses it unchecked; the begin and end functions below order their steps to keep this so.
std::vector<std::string>* s_DebugLines = nullptr;

void RecordDebugLine(const DebugLine& line)
{
    char text[256];
    // A line from (0,0,0) to (1,2,3) in opaque white, lasting 0.5 with depth test, becomes "(0 0
    // 0)-(1 2 3) 1 1 1 1 0.5 1". Since %g prints six significant digits and no trailing zeros,
    // expected texts must be written in that form.
    std::snprintf(text, sizeof text, "(%g %g %g)-(%g %g %g) %g %g %g %g %g %d", line.start.x, line.start.y,
                  line.start.z, line.end.x, line.end.y, line.end.z, line.color.r, line.color.g, line.color.b,
                  line.color.a, line.duration, line.depthTest ? 1 : 0);
    s_DebugLines->push_back(text);
}

void Natives_BeginDebugLineCapture()
{
    delete s_DebugLines;
    // The list exists before the watcher is set, as the first line may be recorded right after
    // that.
    s_DebugLines = new std::vector<std::string>();
    SetDebugLineWatcher(RecordDebugLine);
}

MonoArray* Natives_EndDebugLineCapture()
{
    // The watcher goes first, so that no line can be recorded into the list once it is deleted.
    SetDebugLineWatcher(nullptr);
    const std::vector<std::string> lines = s_DebugLines ? *s_DebugLines : std::vector<std::string>();
    delete s_DebugLines;
    s_DebugLines = nullptr;
    return StringVectorToManagedArray(lines);
}

// The delayed calls' clock: tests move it on by hand.
ScriptFrameClock s_Clock;

// Makes the delayed call manager and puts it in its slot, then registers the default tags and
// layers. It must run before any test, because Natives_RunDelayedCalls and Natives_RunFrame fetch
// the manager without checking for it.
void StartDelayedCalls()
{
    DelayedCallManager* manager = CheckedObjectCast<DelayedCallManager>(
        CreateObjectFromClassId(DelayedCallManager::kClassID, 0, kMemManager, kCreateObjectDefault));
    // The clock is set before the manager is published in its slot. It is a static object, so its
    // address stays valid until the process ends.
    manager->SetClock(&s_Clock);
    SetGameManager(kDelayedCallManagerSlot, manager);
    RegisterDefaultTagsAndLayers();
}

// One frame later by the given time: the calls due by then run as after Update.
void Natives_RunDelayedCalls(float seconds)
{
    // The clock moves before the update, so calls are judged against the new time: from time 1 in
    // frame 10, a step of 0.5 runs the update at time 1.5 in frame 11.
    s_Clock.time += seconds;
    ++s_Clock.frame;
    GetDelayedCallManager().Update(kRunDynamicFrameRate);
}

// One frame in the player loop's script order, later by the time, with the fixed steps given.
void Natives_RunFrame(float seconds, int fixedSteps)
{
    // The clock is not moved here, unlike in Natives_RunDelayedCalls; it is handed on together
    // with the time and the number of fixed steps.
    RunScriptFrame(GetDelayedCallManager(), s_Clock, seconds, fixedSteps);
}

// What finalisers left for the main thread, and the frame's step that releases it.
int Natives_QueuedReleases() { return int(CountQueuedMainThreadReleases()); }
void Natives_ReleaseFinalizedRecords() { RunQueuedMainThreadReleases(); }

// A script component of the type added through the component rules; null when it was refused.
MonoObject* Natives_AddScript(MonoObject* gameObject, MonoReflectionType* type)
{
    // A null type gives a null class, which is passed on to the component rules. The registry is
    // used so that the component gets the same class handle as the engine's other lookups through
    // it.
    MonoClass* klass = ScriptingClassFromSystemType(GetScriptingManager().GetScriptingTypeRegistry(), type);
    MonoBehaviour* behaviour = AddScriptComponent(*ManagedObjectToNative<Orvun::GameObject>(gameObject), klass);
    // The script instance is itself the component's wrapper; NativeObjectToManaged would answer
    // null for a script component.
    return behaviour ? behaviour->GetInstance() : nullptr;
}

MonoObject* Natives_NewGameObject(MonoString* name)
{
    // The Transform is asked for by its class name; Natives_SetParent depends on both of its
    // objects having one.
    return NativeObjectToManaged(Orvun::CreateGameObject(ConvertManagedString(name).c_str(), "Transform", nullptr));
}

void Natives_SetParent(MonoObject* child, MonoObject* parent)
{
    // Null or destroyed objects raise a NullReferenceException on either side, so passing a null
    // parent cannot be used to detach a child.
    ManagedObjectToNative<Orvun::GameObject>(child)->GetTransform()->SetParent(
        ManagedObjectToNative<Orvun::GameObject>(parent)->GetTransform());
}

void Natives_SetSelfActive(MonoObject* gameObject, bool active)
{
    ManagedObjectToNative<Orvun::GameObject>(gameObject)->SetActive(active);
}

// A text asset as if loaded from a content file when persistent.
MonoObject* Natives_NewTextAsset(MonoString* name, MonoString* text, bool persistent)
{
    TextAsset* asset =
        CheckedObjectCast<TextAsset>(CreateObjectFromClassId(TextAsset::kClassID, 0, kMemTextAsset, kCreateObjectDefault));
    asset->SetName(ConvertManagedString(name).c_str());
    // The asset receives the text as UTF-8 bytes, so "é" is stored as two bytes. Name, bytes and
    // persistence are all set before the wrapper is made and scripts can see the asset.
    asset->SetScriptBytes(ConvertManagedString(text));
    asset->SetIsPersistent(persistent);
    return NativeObjectToManaged(asset);
}

// As if the object belonged to a content file (a prefab asset) when persistent.
void Natives_SetPersistent(MonoObject* object, bool persistent)
{
    // Resolved as the base class Object, so any engine object is accepted here, where the
    // neighbouring functions take only game objects.
    ManagedObjectToNative<Object>(object)->SetIsPersistent(persistent);
}

void Natives_SetTag(MonoObject* gameObject, int tag)
{
    // The tag is cut to 16 bits: 0 to 65535 arrive unchanged, while 65536 would become 0.
    ManagedObjectToNative<Orvun::GameObject>(gameObject)->SetTag(static_cast<uint16_t>(tag));
}

// A script asset for the test class, as a game's content would bring it.
void Natives_RegisterScript(MonoReflectionType* type)
{
    // The type must not be null: it goes straight to the runtime, without the null check that
    // ScriptingClassFromSystemType makes.
    ScriptingHost::Manager().CreateMonoScriptForClass(mono_class_from_mono_type(mono_reflection_type_get_type(type)));
}

// The entries captured so far as "<console kind>:<text with its file and line>".
MonoArray* Natives_CapturedLogEntries()
{
    std::vector<std::string> entries;
    // Reading leaves the capture running, so a test can look several times before
    // Natives_EndLogCapture. An entry of kind 2 with the text "x" reads "2:x"; with no capture
    // open the array is empty.
    if (s_LogCapture)
        for (const LogCapture::Entry& entry : s_LogCapture->Entries())
            entries.push_back(std::to_string(entry.kind) + ":" + entry.text);
    return StringVectorToManagedArray(entries);
}

// Each name must match the managed declaration as "Namespace.Class::Method". The casts drop the
// function types, so nothing checks that parameters and results agree with the C# side: change
// both together. AddInternalCalls keeps only a pointer to the entries until the runtime starts,
// which this static table outlives.
const InternalCallEntry kRunnerInternalCalls[] = {
    {"OrvunEngineTests.SceneNatives::RegisterScript", reinterpret_cast<const void*>(Natives_RegisterScript)},
    {"OrvunEngineTests.SceneNatives::CapturedLogEntries", reinterpret_cast<const void*>(Natives_CapturedLogEntries)},
    {"OrvunEngineTests.SceneNatives::RunDelayedCalls", reinterpret_cast<const void*>(Natives_RunDelayedCalls)},
    {"OrvunEngineTests.SceneNatives::NewGameObject", reinterpret_cast<const void*>(Natives_NewGameObject)},
    {"OrvunEngineTests.SceneNatives::RunFrame", reinterpret_cast<const void*>(Natives_RunFrame)},
    {"OrvunEngineTests.SceneNatives::QueuedReleases", reinterpret_cast<const void*>(Natives_QueuedReleases)},
    {"OrvunEngineTests.SceneNatives::ReleaseFinalizedRecords",
     reinterpret_cast<const void*>(Natives_ReleaseFinalizedRecords)},
    {"OrvunEngineTests.SceneNatives::AddScript", reinterpret_cast<const void*>(Natives_AddScript)},
    {"OrvunEngineTests.SceneNatives::SetParent", reinterpret_cast<const void*>(Natives_SetParent)},
    {"OrvunEngineTests.SceneNatives::SetSelfActive", reinterpret_cast<const void*>(Natives_SetSelfActive)},
    {"OrvunEngineTests.SceneNatives::NewTextAsset", reinterpret_cast<const void*>(Natives_NewTextAsset)},
    {"OrvunEngineTests.SceneNatives::SetTag", reinterpret_cast<const void*>(Natives_SetTag)},
    {"OrvunEngineTests.SceneNatives::SetPersistent", reinterpret_cast<const void*>(Natives_SetPersistent)},
    {"OrvunEngineTests.Natives::RoundTripString", reinterpret_cast<const void*>(Natives_RoundTripString)},
    {"OrvunEngineTests.Natives::ReverseInts", reinterpret_cast<const void*>(Natives_ReverseInts)},
    {"OrvunEngineTests.Natives::RaiseArgument", reinterpret_cast<const void*>(Natives_RaiseArgument)},
    {"OrvunEngineTests.Natives::RaiseOrvun", reinterpret_cast<const void*>(Natives_RaiseOrvun)},
    {"OrvunEngineTests.Natives::BeginLogCapture", reinterpret_cast<const void*>(Natives_BeginLogCapture)},
    {"OrvunEngineTests.Natives::EndLogCapture", reinterpret_cast<const void*>(Natives_EndLogCapture)},
    {"OrvunEngineTests.Natives::BeginDebugLineCapture", reinterpret_cast<const void*>(Natives_BeginDebugLineCapture)},
    {"OrvunEngineTests.Natives::EndDebugLineCapture", reinterpret_cast<const void*>(Natives_EndDebugLineCapture)},
    {"OrvunEngineTests.Natives::HeapBytesInUse", reinterpret_cast<const void*>(Natives_HeapBytesInUse)},
};

// Calls the test assembly's own registry and prints one "TEST <name>" line per entry to standard
// output. Returns the process's exit code: 0 when a list came back, even an empty one, and 1 when
// the class is missing or the call gave null.
int ListTests(MonoManager& manager, const std::string& assembly)
{
    MonoClass* registry = manager.GetClassFromAssembly("TestRegistry", "OrvunEngine.Testing", assembly);
    if (!registry)
    {
        ErrorString("The test assembly has no OrvunEngine.Testing.TestRegistry");
        return 1;
    }
    ScriptingInvocation list(registry, "ListTests");
    MonoArray* names = reinterpret_cast<MonoArray*>(list.Invoke());
    if (!names)
        return 1;
    for (size_t i = 0; i < GetManagedArrayLength(names); ++i)
        printf("TEST %s\n", ConvertManagedString(GetManagedStringArrayElement(names, i)).c_str());
    return 0;
}

// Runs a single test on a new fixture and prints "PASSED" or "FAILED" with its name. The result is
// 0 only for a test that ended without an exception; a malformed or unknown name is logged and
// gives 1.
int RunTest(MonoManager& manager, const std::string& assembly, const std::string& test)
{
    // The name is split from its end, as a namespace may hold dots itself. "A.B.C.M" has its
    // method dot at 5 and its class dot at 3, which gives namespace "A.B", class "C" and method
    // "M". "C.M" has no second dot and is refused, so a test class needs a namespace.
    const size_t methodDot = test.rfind('.');
    const size_t classDot = methodDot == std::string::npos ? std::string::npos : test.rfind('.', methodDot - 1);
    if (classDot == std::string::npos)
    {
        ErrorString("A test is named Namespace.Class.Method: " + test);
        return 1;
    }
    const std::string nameSpace = test.substr(0, classDot);
    const std::string className = test.substr(classDot + 1, methodDot - classDot - 1);
    MonoClass* klass = manager.GetClassFromAssembly(className.c_str(), nameSpace.c_str(), assembly);
    // The lookup is skipped for an unknown class, so a wrong class name and a wrong method name
    // end in the same message below.
    ScriptingMethod* method =
        klass ? manager.GetScriptingMethodRegistry().GetMethod(klass, test.substr(methodDot + 1).c_str(),
                                                               kScriptingMethodInstanceOnly |
                                                                   kScriptingMethodNoParameters |
                                                                   kScriptingMethodThisClassOnly)
              : nullptr;
    if (!method)
    {
        ErrorString("No such test: " + test);
        return 1;
    }
    MonoObject* fixture = NewScriptingObject(klass);
    // Creating the object and running its constructor are separate steps; the fixture's C# field
    // initialisers run only in the second, so it must come before the test.
    CallDefaultConstructor(fixture);
    ScriptingInvocation invocation(method);
    invocation.object = fixture;
    MonoObject* exception = nullptr;
    // The exception is received here instead of passing on, and whether one arrived is what
    // decides the test's outcome.
    invocation.Invoke(&exception);
    printf("%s %s\n", exception ? "FAILED" : "PASSED", test.c_str());
    return exception ? 1 : 0;
}
}

// Joins the names of all tables into one managed array, table after table and in entry order;
// duplicates are kept.
MonoArray* BindingTableNames(const std::vector<BindingTable>& tables)
{
    std::vector<std::string> names;
    for (const BindingTable& table : tables)
        for (size_t i = 0; i < table.count; ++i)
            names.push_back(table.entries[i].name);
    return StringVectorToManagedArray(names);
}

// Runs the whole program: hands in the bindings, starts the host, lists or runs tests, and stops
// the host. Returns 2 for wrong usage, 1 when loading or the test failed, and 0 for success.
int RunManagedTests(int argc, char** argv, const ManagedTestHost& host)
{
    // The program's own name counts too, so this means exactly three arguments.
    if (argc != 4)
    {
        fprintf(stderr, "usage: %s <Managed folder> <Assembly.dll> (--list | <Namespace.Class.Method>)\n", argv[0]);
        return 2;
    }
    const std::string managed = argv[1];
    const std::string assembly = argv[2];
    // This and the other bindings added below must come before ScriptingHost::Start, because
    // AddInternalCalls refuses entries once the runtime has started.
    AddInternalCalls(kRunnerInternalCalls, sizeof(kRunnerInternalCalls) / sizeof(kRunnerInternalCalls[0]));
    AddValueTypeTestNatives();
    CallService(host.addBindings);
    AddResourcesTestNatives();
    // Stays 1 unless a list or a test sets it, so a failed start is reported as a failure.
    int result = 1;
    std::vector<std::string> assemblies = {"OrvunEngine.dll", ""};
    assemblies.insert(assemblies.end(), host.scriptAssemblies.begin(), host.scriptAssemblies.end());
    // The test assembly goes last, behind the engine's and the host's assemblies.
    assemblies.push_back(assembly);
    // The host gets the parent of the "Managed" folder: "/game/Managed" becomes "/game". The
    // argument must not end in a slash, as "/game/Managed/" would only lose that slash. The
    // manager is asked for the class only if the start succeeded.
    if (ScriptingHost::Start(managed.substr(0, managed.find_last_of('/')), assemblies, host.announceClasses) &&
        ScriptingHost::Manager().GetClassFromAssembly("TestRegistry", "OrvunEngine.Testing", assembly))
    {
        MonoManager& manager = ScriptingHost::Manager();
        // The delayed call manager and the default tags are in place before the host's own
        // managers start.
        StartDelayedCalls();
        CallService(host.startManagers);
        result = std::string(argv[3]) == "--list" ? ListTests(manager, assembly) : RunTest(manager, assembly, argv[3]);
        // Reached after a failed test as well, and it comes before the runtime stops, so the
        // managers can still use it.
        CallService(host.stopManagers);
    }
    else
        ErrorString("The test assembly " + assembly + " did not load");
    // Runs on both paths, also when the start failed or the test assembly was not found.
    ScriptingHost::Stop();
    return result;
}
