// The GUI's, the styles' and the GUI elements' internal calls, called from C# as the managed
// classes declare them (Tests/Managed/GUIBindingChecks.cs, GUIElementChecks.cs), on real
// components with the sample's built-in resources.

#include <cstddef>
#include <string>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "GUIScriptFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/IMGUI/Bindings/GUIStyleBindings.h"
#include "Runtime/Mono/Bindings/NativeWrapperBindings.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Rendering/CameraRegistry.h"

namespace
{
// Shared by the window rectangle and the argument of HitTests, so that the two agree.
constexpr int kWindowWidth = 200;

class GUIBindingTest : public GUIScriptTest
{
protected:
    static void SetUpTestSuite() { UseSampleBuiltinResources(); }

    // The window rectangle is set again before each test, after the base fixture's own set-up,
    // whereas the resources are redirected once for the suite.
    void SetUp() override
    {
        GUIScriptTest::SetUp();
        GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, float(kWindowWidth), 100.0f));
    }

    // Invokes a static C# method without parameters and returns its result as text, so that the
    // tables below can compare strings. A missing method or a managed exception is recorded as a
    // failure and gives an empty string; a null result gives one too, but without a failure of its
    // own. A check has to return a string, a float or an int, because any other boxed value would
    // be read as an int.
    static std::string Check(const char* klass, const char* method)
    {
        MonoClass* checks = TestClass(klass);
        MonoMethod* call = mono_class_get_method_from_name(checks, method, 0);
        EXPECT_NE(nullptr, call) << method;
        MonoObject* exception = nullptr;
        MonoObject* result = call ? mono_runtime_invoke(call, nullptr, nullptr, &exception) : nullptr;
        if (exception)
        {
            // Receives an exception thrown by ToString itself, which would otherwise propagate.
            MonoObject* text = nullptr;
            ADD_FAILURE() << method << ": " << ConvertManagedString(mono_object_to_string(exception, &text));
        }
        if (!result || exception)
            return "";
        MonoClass* type = mono_object_get_class(result);
        if (type == mono_get_string_class())
            return ConvertManagedString(reinterpret_cast<MonoString*>(result));
        // Gives six decimals, so a float of 2 reads "2.000000", as the FlashSpeed case expects.
        if (type == mono_get_single_class())
            return std::to_string(*static_cast<float*>(mono_object_unbox(result)));
        return std::to_string(*static_cast<int*>(mono_object_unbox(result)));
    }
};

TEST_F(GUIBindingTest, TheGUIAndUtilityCallsAnswerFromTheGUIState)
{
    struct Case
    {
        const char* method;
        const char* expected;
    };
    const Case cases[] = {
        {"Tooltip", "tip null"},
        {"BuiltinSkins", "null null null null"},  // the sample ships no skin
        {"ClipRoundTrip", "12.5,-3"},
        {"WindowsBeforeAny", "0,0,0,0 0,0,0,0 False"},
        {"DrawArgumentsOffset", "8"},
        {"SelectionArgumentsOffset", "8"},
        {"FlashSpeed", "2.000000"},
    };
    // The clip calls work inside a clip pass, as in an OnGUI.
    GUIState& state = GetGUIState();
    state.clipState.BeginOnGUI(*state.currentEvent);
    // EXPECT does not leave the function on a mismatch, so the remaining cases still run and the
    // clip pass begun above is still ended.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Check("BindingChecks", c.method)) << c.method;
    state.clipState.EndOnGUI(*state.currentEvent);
    // The DrawArgumentsOffset case checks the managed offset at run time and this checks the
    // native one at compile time, so moving the field on one side alone is noticed.
    static_assert(offsetof(InternalDrawArguments, position) == 8, "as the managed record on 64-bit");
}

TEST_F(GUIBindingTest, PermanentIDsAreConsecutiveAcrossFrames)
{
    // Later IDs are compared with this one, not with fixed numbers: if it is 5, the next must be
    // 6, and the one after a mouse event and a repaint 7. A failed Check returns an empty string,
    // on which stoi throws and ends the test.
    const int first = std::stoi(Check("BindingChecks", "PermanentID"));
    EXPECT_EQ(first + 1, std::stoi(Check("BindingChecks", "PermanentID")));
    Deliver(Mouse(InputEvent::kMouseDown));
    Dispatcher().Repaint();
    EXPECT_EQ(first + 2, std::stoi(Check("BindingChecks", "PermanentID")));
}

TEST_F(GUIBindingTest, StylesStatesAndOffsetsReadAndWriteTheirRecords)
{
    const std::string black = "0001";
    // Ends up as the three flags followed by eight copies of 0001, each after a space.
    std::string defaults = "True True False";
    for (int i = 0; i < 8; ++i)
        defaults += " " + black;
    struct Case
    {
        const char* method;
        std::string expected;
    };
    // In OffsetRoundTrip the first two rectangles differ by the last two numbers: 30 + 8 = 38 wide
    // and 40 + 18 = 58 high. The corner moves from 10,20 to 7,13, that is by 3 and 7, which leaves
    // 5 and 11 for the far sides.
    const Case cases[] = {
        {"NewStyle", defaults},
        {"CopyName", "box box button NullReferenceException[]"},
        {"OffsetRoundTrip", "7,13,38,58 10,20,30,40 8 18"},
        {"DestroyedBackground", "True none"},
        {"DisposedStyle",
         "none NullReferenceException[] NullReferenceException[] NullReferenceException[]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Check("BindingChecks", c.method)) << c.method;
}

TEST_F(GUIBindingTest, AnAddressInsideAStyleGivenToCleanupFreesNothing)
{
    // A baseline, since records from elsewhere may already be counted.
    const size_t owned = CountOwnedWrapperRecords();
    const std::string seen = Check("BindingChecks", "InteriorPointerCleanup");
    const std::string outside = "IndexOutOfRangeException[Index was outside the bounds of the array.]";
    EXPECT_EQ("kept 1 " + outside + " " + outside + " " + outside, seen);
    // The four are one style, two states and one offset. More records are accepted, but fewer
    // would mean that one of these had lost its own.
    EXPECT_GE(CountOwnedWrapperRecords(), owned + 4) << "the style, two states and an offset still own theirs";
}

TEST_F(GUIBindingTest, GUIElementMembersReachTheirComponents)
{
    struct Case
    {
        const char* method;
        std::string expected;
    };
    const Case cases[] = {
        {"TextColour", "1 0 128 1 0"},
        {"TextFields", "Zeit 1:05|3,-4|1,4,1.5,8,21,2,False"},
        {"TextFontAndMaterial", "Arial True True True True True"},
        {"TextureBorderAndFields", "0 9 NullReferenceException[] 1,2,3,4 0.2 True"},
        {"LayerMiss", "null"},
    };
    // Lives across the whole loop, so a failure prints the log of the earlier cases as well as its
    // own.
    LogCapture capture;
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Check("ElementChecks", c.method)) << c.method << "\n" << capture.AllText();
}

TEST_F(GUIBindingTest, AnElementIsHitOnTheWholeWindowWithoutACamera)
{
    MonoClass* checks = TestClass("ElementChecks");
    MonoMethod* call = mono_class_get_method_from_name(checks, "HitTests", 1);
    // Mono takes a value-type argument as the address of the raw value, not as a boxed object, so
    // this needs a local that lives through the call.
    int width = kWindowWidth;
    void* arguments[] = {&width};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(call, nullptr, arguments, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ("0,0,100,100 True True False NullReferenceException[]",
              ConvertManagedString(reinterpret_cast<MonoString*>(result)))
        << "left edge in, right edge out";
}
}  // namespace
