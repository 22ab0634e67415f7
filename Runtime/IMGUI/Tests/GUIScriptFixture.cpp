/*
 * Lets native tests run managed OnGUI scripts and look at what they did. A global test environment
 * connects the modules, registers the test natives and starts the script runtime once for the
 * whole run, while the fixture sets up a screen and a dispatcher around each test. A test adds
 * scripts, writes their fields through Mono's embedding API, delivers events, and then reads
 * fields or the log back. The managed log is static and outlives a test, so SetUp empties it.
 */
#include "GUIScriptFixture.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/IMGUI/IMGUIConnection.h"
#include "Runtime/Text/TextClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ScriptFrames.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/ShaderClasses.h"

namespace
{
// Called from managed code, so the parameters and the result have to agree with the managed
// declaration; the focus type crosses as a plain int.
int Natives_GetControlID(int hint, int focusType)
{
    return GetGUIState().GetControlID(hint, focusType);
}

void Natives_SetDepth(int depth)
{
    GetGUIState().depth = depth;
}

// Mono finds an internal call by its full name, so these strings have to match the namespace,
// class and method in the managed assembly. The casts drop the function types, and the compiler
// won't notice when a signature differs from the managed one.
const InternalCallEntry kTestNatives[] = {
    {"IMGUITests.Natives::GetControlID", reinterpret_cast<const void*>(&Natives_GetControlID)},
    {"IMGUITests.Natives::SetDepth", reinterpret_cast<const void*>(&Natives_SetDepth)},
};

// Google Test runs SetUp before the first test and TearDown after the last. Mono cannot be started
// a second time in a process once it has been shut down, so the start belongs here and not in a
// fixture.
class Environment : public testing::Environment
{
public:
    void SetUp() override
    {
        ConnectGraphics();
        ConnectRendering();
        ConnectIMGUI();
        ConnectGUI();
        AddInternalCalls(kTestNatives, std::size(kTestNatives));
        // Catches what is logged while the runtime starts, so that a failed start prints it with
        // the assertion. A fatal failure here keeps Google Test from running the tests.
        LogCapture capture;
        const std::string folder = ScriptingHost::MakeTemporaryDataFolder(
            {"OrvunEngine.dll", "OrvunEngine.dll.mdb", "IMGUITestScripts.dll", "IMGUITestScripts.dll.mdb"});
        ASSERT_TRUE(ScriptingHost::Start(folder, {"OrvunEngine.dll", "", "IMGUITestScripts.dll"}, [] {
            AnnounceShaderClasses();
            AnnounceMeshesClasses();
            AnnounceRenderingClasses();
            AnnounceTextClasses();
        })) << capture.AllText();
    }

    void TearDown() override { ScriptingHost::Stop(); }
};

// The initialiser is there for its effect: it registers the environment before main runs. Google
// Test takes ownership of the object, so nothing here deletes it.
const testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new Environment);

// Looks the field up in the script's actual class. A misspelt name fails the test with that name
// in the message; EXPECT is used because ASSERT can't stand in a function that returns a value.
MonoClassField* Field(MonoBehaviour* script, const char* name)
{
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(script->GetInstance()), name);
    EXPECT_NE(nullptr, field) << name;
    return field;
}
}  // namespace

MonoClass* GUIScriptTest::TestClass(const char* name)
{
    return ScriptingHost::Manager().GetClassFromAssembly(name, "IMGUITests", "IMGUITestScripts.dll");
}

void GUIScriptTest::SetUp()
{
    m_LayoutScreen.SetScreenSize(1024.0f, 768.0f);
    SetScreenManager(&m_LayoutScreen);
    InitGuiEventDispatcher();
    // The result is dropped on purpose: this only clears entries that an earlier test left in the
    // shared runtime.
    TakeLog();
}

void GUIScriptTest::TearDown()
{
    // Instance IDs are kept instead of pointers, so an object that a test has already destroyed is
    // simply not found and is skipped.
    for (int instanceID : m_GameObjects)
        if (Object* object = GetInstanceIdMap()->Find(instanceID))
            Orvun::DestroyObjectWithChecks(object);
    CleanupGuiEventDispatcher();
    // The screen is a member of the fixture, so the global pointer to it has to be cleared before
    // the fixture is destroyed.
    SetScreenManager(nullptr);
}

MonoBehaviour* GUIScriptTest::AddScript(const char* className)
{
    Orvun::GameObject* gameObject = Orvun::CreateGameObject(className, "Transform", nullptr);
    // Recorded before the script is added, so TearDown removes the object even when adding the
    // component fails.
    m_GameObjects.push_back(gameObject->GetInstanceID());
    MonoBehaviour* script = AddScriptComponent(*gameObject, TestClass(className));
    EXPECT_NE(nullptr, script) << className;
    return script;
}

MonoBehaviour* GUIScriptTest::AddRecorder(const char* tag, bool layout)
{
    MonoBehaviour* script = AddScript("Recorder");
    mono_field_set_value(script->GetInstance(), Field(script, "label"), NewManagedStringOrEmpty(tag));
    script->SetUseGUILayout(layout);
    return script;
}

void GUIScriptTest::SetInt(MonoBehaviour* script, const char* field, int value)
{
    // For a value type Mono expects the address of the value, and the C++ type must have the size
    // of the managed field. SetString differs: a reference is passed as it is, not by address.
    mono_field_set_value(script->GetInstance(), Field(script, field), &value);
}

void GUIScriptTest::SetBool(MonoBehaviour* script, const char* field, bool value)
{
    // Converted to Mono's own boolean type first, because the runtime copies raw bytes from the
    // address it is given.
    MonoBoolean flag = value;
    mono_field_set_value(script->GetInstance(), Field(script, field), &flag);
}

void GUIScriptTest::SetFloat(MonoBehaviour* script, const char* field, float value)
{
    mono_field_set_value(script->GetInstance(), Field(script, field), &value);
}

void GUIScriptTest::SetString(MonoBehaviour* script, const char* field, const char* value)
{
    mono_field_set_value(script->GetInstance(), Field(script, field), NewManagedStringOrEmpty(value));
}

float GUIScriptTest::GetFloat(MonoBehaviour* script, const char* field)
{
    float value = 0.0f;
    mono_field_get_value(script->GetInstance(), Field(script, field), &value);
    return value;
}

int GUIScriptTest::GetInt(MonoBehaviour* script, const char* field)
{
    int value = 0;
    mono_field_get_value(script->GetInstance(), Field(script, field), &value);
    return value;
}

std::string GUIScriptTest::GetString(MonoBehaviour* script, const char* field)
{
    MonoString* value = nullptr;
    // Reading a reference field stores the object pointer itself, so the address of the pointer is
    // passed.
    mono_field_get_value(script->GetInstance(), Field(script, field), &value);
    return ConvertManagedString(value);
}

std::string GUIScriptTest::TakeLog()
{
    MonoClass* log = TestClass("Log");
    MonoMethod* take = mono_class_get_method_from_name(log, "Take", 0);
    MonoObject* exception = nullptr;
    // Take is static, hence no instance. With the last argument given, Mono hands back a managed
    // exception there instead of letting it go unhandled.
    MonoObject* text = mono_runtime_invoke(take, nullptr, nullptr, &exception);
    EXPECT_EQ(nullptr, exception);
    return ConvertManagedString(reinterpret_cast<MonoString*>(text));
}

std::string GUIScriptTest::CallCheck(const char* method, int argument, bool hasArgument)
{
    MonoClass* checks = TestClass("EventChecks");
    // The method is found by name and number of parameters, so hasArgument chooses between
    // overloads as well as deciding whether the argument is passed.
    MonoMethod* call = mono_class_get_method_from_name(checks, method, hasArgument ? 1 : 0);
    EXPECT_NE(nullptr, call) << method;
    void* arguments[] = {&argument};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(call, nullptr, hasArgument ? arguments : nullptr, &exception);
    EXPECT_EQ(nullptr, exception) << method;
    // A void method gives a null result, and one that threw has none to read; both answer an empty
    // string.
    if (!result || exception)
        return "";
    if (mono_object_get_class(result) == mono_get_string_class())
        return ConvertManagedString(reinterpret_cast<MonoString*>(result));
    // Whatever isn't a string is unboxed as an int, so a check should return one of the two.
    return std::to_string(*static_cast<int*>(mono_object_unbox(result)));
}

InputEvent GUIScriptTest::Mouse(int type, float x, float y, int button)
{
    InputEvent event;
    event.type = type;
    event.mousePosition = Vector2f(x, y);
    event.button = button;
    return event;
}

InputEvent GUIScriptTest::Key(int character, int modifiers)
{
    InputEvent event;
    event.type = InputEvent::kKeyDown;
    // Cut to one UTF-16 unit; a character above 0xFFFF would lose its upper bits.
    event.character = uint16_t(character);
    event.modifiers = modifiers;
    return event;
}

void GUIScriptTest::Deliver(const InputEvent& event)
{
    // Queued and dispatched at once, so the scripts have run when this returns. Events queued
    // earlier are dispatched along with it.
    Dispatcher().QueueEvent(event);
    Dispatcher().DispatchQueuedEvents();
}
