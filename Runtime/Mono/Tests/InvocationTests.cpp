/*
 * Calls managed test methods through ScriptingInvocation and checks what crosses between native
 * and managed code: arguments, results, exceptions and refusals. A test names a method, adds its
 * arguments in order, may ask Check whether the call is valid, and then invokes it. A null result
 * can stand for a refused call or a thrown exception, so the tests also look at the log, the
 * exception and, once, a managed call counter. The later tests call static methods by name and
 * raise exceptions in native code for C# to catch.
 */
#include <gtest/gtest.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingMethod.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "ScriptingTestEnvironment.h"

namespace
{
ScriptingMethod* TestMethod(const char* className, const char* methodName)
{
    return GetScriptingManager().GetScriptingMethodRegistry().GetMethod("ScriptingTests", className, methodName);
}

// The object must be a boxed Int32 and not null, as neither is checked here. Mono returns a
// pointer into the object, so the value is copied out at once.
int UnboxInt(MonoObject* boxed)
{
    return *static_cast<int*>(mono_object_unbox(boxed));
}

TEST(ScriptingInvocationTest, PassesEveryArgumentKind)
{
    ScriptingInvocation invocation("ScriptingTests", "Methods", "Describe");
    MonoArray* values = NewManagedArray(mono_get_int32_class(), 3);
    ScriptingArguments& arguments = invocation.Arguments();
    arguments.AddBoolean(true);
    arguments.AddInt(-7);
    arguments.AddFloat(2.5f);
    // The two escaped bytes are one accented letter in UTF-8; finding them again in the result
    // shows that the text survives the conversion both ways.
    arguments.AddString("h\xC3\xA9llo");
    arguments.AddObject(NewScriptingObject(ScriptingTestEnvironment::TestClass("Methods")));
    arguments.AddArray(values);
    ASSERT_TRUE(invocation.Check());
    MonoObject* result = invocation.Invoke();
    // Describe joins what it received with spaces: "Methods" stands for the object's class and 3
    // for the length of the array.
    EXPECT_EQ(ConvertManagedString(reinterpret_cast<MonoString*>(result)), "True -7 2.5 h\xC3\xA9llo Methods 3");
    EXPECT_EQ(invocation.exception, nullptr);
}

TEST(ScriptingInvocationTest, TakesTenArgumentsAndRefusesAnEleventh)
{
    ScriptingInvocation invocation("ScriptingTests", "Methods", "TenArguments");
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE(invocation.Arguments().AddInt(i));
    // 1 + 2 + ... + 10 = 55, so a lost or repeated argument would change the sum.
    EXPECT_EQ(UnboxInt(invocation.Invoke()), 55);

    // The managed side counts the calls to TenArguments. A null result alone would not prove that
    // the refused call never ran.
    ScriptingInvocation calls("ScriptingTests", "Methods", "GetTenArgumentCalls");
    const int callsBefore = UnboxInt(calls.Invoke());
    LogCapture capture;
    // The eleventh argument is not stored, yet it spoils the whole invocation: the ten good ones
    // remain, but Check and Invoke both refuse. The three refusals together log one message.
    EXPECT_FALSE(invocation.Arguments().AddInt(11));
    EXPECT_EQ(invocation.Arguments().GetCount(), 10);
    EXPECT_FALSE(invocation.Check());
    EXPECT_EQ(invocation.Invoke(), nullptr);
    EXPECT_EQ(UnboxInt(calls.Invoke()), callsBefore);
    EXPECT_EQ(capture.Messages(),
              std::vector<std::string>{"A call into managed code takes at most 10 arguments; the call will not be made"});
}

TEST(ScriptingInvocationTest, CheckRefusesMisuseWithItsMessage)
{
    ScriptingMethod* instanceMethod = TestMethod("Methods", "GetConstructed");
    ScriptingMethod* staticMethod = TestMethod("Methods", "Nothing");
    ASSERT_NE(instanceMethod, nullptr);
    ASSERT_NE(staticMethod, nullptr);
    MonoObject* object = NewScriptingObject(ScriptingTestEnvironment::TestClass("Methods"));
    struct Case
    {
        const char* name;
        ScriptingMethod* method;
        MonoObject* object;
        const char* message;
    };
    const Case cases[] = {
        {"no method", nullptr, nullptr, "Failed to call function because it was null"},
        {"instance without object", instanceMethod, nullptr,
         "Failed to call instance function GetConstructed because the no object was provided"},
        {"static with object", staticMethod, object, "Failed to call static function Nothing because an object was provided"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptingInvocation invocation(c.method);
        invocation.object = c.object;
        LogCapture capture;
        EXPECT_FALSE(invocation.Check());
        EXPECT_EQ(invocation.InvokeChecked(), nullptr);
        // InvokeChecked makes the same check again, so the message appears twice, once for each
        // call above.
        EXPECT_EQ(capture.Messages(), (std::vector<std::string>{c.message, c.message}));
    }
}

TEST(ScriptingInvocationTest, CheckMatchesArgumentCountAndObjectClasses)
{
    ScriptingInvocation invocation("ScriptingTests", "Methods", "TakesMethods");
    EXPECT_FALSE(invocation.Check());
    // The argument count now fits, but a string is no Methods object, so Check refuses for a
    // different reason than before.
    invocation.Arguments().AddObject(reinterpret_cast<MonoObject*>(StdStringToManaged("not a Methods")));
    EXPECT_FALSE(invocation.Check());

    ScriptingInvocation withNull("ScriptingTests", "Methods", "TakesMethods");
    // Null is accepted for an object parameter whatever its class. The method answers 0 for null
    // and 1 for a real object, which shows what arrived.
    withNull.Arguments().AddObject(nullptr);
    EXPECT_TRUE(withNull.Check());
    EXPECT_EQ(UnboxInt(withNull.Invoke()), 0);

    ScriptingInvocation withObject("ScriptingTests", "Methods", "TakesMethods");
    withObject.Arguments().AddObject(NewScriptingObject(ScriptingTestEnvironment::TestClass("Methods")));
    EXPECT_TRUE(withObject.Check());
    EXPECT_EQ(UnboxInt(withObject.Invoke()), 1);
}

TEST(ScriptingInvocationTest, AdjustArgumentCountDropsTrailingArguments)
{
    ScriptingInvocation invocation("ScriptingTests", "Methods", "IsPositive");
    invocation.Arguments().AddInt(5);
    invocation.Arguments().AddInt(-1);
    invocation.Arguments().AddInt(-2);
    // IsPositive takes one parameter, so three arguments shrink to one. It must be the first that
    // stays: 5 gives true, while -1 or -2 would give false.
    invocation.AdjustArgumentCount();
    EXPECT_EQ(invocation.Arguments().GetCount(), 1);
    MonoObject* exception = nullptr;
    EXPECT_TRUE(invocation.InvokeReturningBool(&exception));
    EXPECT_EQ(exception, nullptr);
}

TEST(ScriptingInvocationTest, ACalleeExceptionIsKeptLoggedOnceAndYieldsNull)
{
    for (bool logException : {true, false})
    {
        SCOPED_TRACE(logException);
        ScriptingInvocation invocation("ScriptingTests", "Thrower", "ThrowFromScript");
        // The flag decides about the log alone: with either setting Invoke returns null and hands
        // over the exception, both through the pointer and in the field.
        invocation.logException = logException;
        LogCapture capture;
        MonoObject* exception = nullptr;
        EXPECT_EQ(invocation.Invoke(&exception), nullptr);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(invocation.exception, exception);
        EXPECT_STREQ(mono_class_get_name(mono_object_get_class(exception)), "InvalidOperationException");
        EXPECT_EQ(capture.Count("InvalidOperationException: thrown by a script"), logException ? 1 : 0);
        // Counts entries of any text, so an extra message about the same exception would fail the
        // test too.
        EXPECT_EQ(capture.Entries().size(), logException ? 1u : 0u);
    }
}

TEST(ScriptingInvocationTest, RunsTheClassOwnDefaultConstructor)
{
    MonoObject* object = NewScriptingObject(ScriptingTestEnvironment::TestClass("Methods"));
    ScriptingInvocation read("ScriptingTests", "Methods", "GetConstructed");
    read.object = object;
    // Creating the object runs no constructor, so the value is still 0; the call below runs it on
    // the same object and the value becomes 42.
    EXPECT_EQ(UnboxInt(read.Invoke()), 0);
    CallDefaultConstructor(object);
    EXPECT_EQ(UnboxInt(read.Invoke()), 42);
    // A null object has to be tolerated; getting past this line is the whole check.
    CallDefaultConstructor(nullptr);
}

TEST(ScriptingInvocationTest, CallsStaticMethodsByNameAndReportsMissingOnes)
{
    int a = 2, b = 3;
    // Mono takes value-type arguments as pointers to the values, so a and b must stay alive until
    // the call returns.
    void* parameters[] = {&a, &b};
    MonoObject* sum = CallStaticMethodByName(ScriptingTestEnvironment::TestClass("Methods"), "Add", parameters);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(UnboxInt(sum), 5);

    LogCapture capture;
    EXPECT_EQ(CallStaticMethodByName(ScriptingTestEnvironment::TestClass("Methods"), "Nope", nullptr), nullptr);
    // Here the class is missing as well, and the message names the class instead of blaming the
    // method.
    EXPECT_EQ(CallStaticMethodByClassName("NoSuchClass", "Nope", nullptr), nullptr);
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{
                                      "Couldn't call method Nope in class Methods because it wasn't found.",
                                      "Couldn't call method Nope because the class NoSuchClass couldn't be found."}));
    EXPECT_NE(CallStaticMethodByClassName("StackTraceUtility", "ExtractStackTrace", nullptr), nullptr);
}

TEST(ManagedExceptionRaiseTest, RaisesEachExceptionWithItsMessage)
{
    struct Case
    {
        // Chooses which exception the native side raises. Catch returns its full type name and
        // message with a bar between them, or "none" when nothing was thrown.
        int which;
        std::string expected;
    };
    // Case 1 must arrive at exactly 5119 characters. Cases 5 and 6 keep two odd messages apart: an
    // empty one stays empty, while the other arrives as the text "(null)". Case 7 shows that Catch
    // does not report an exception when none is raised.
    const Case cases[] = {
        {0, "System.NullReferenceException|native null"},
        {1, "System.ArgumentException|" + std::string(5119, 'x')},
        {2, "System.IndexOutOfRangeException|index 7"},
        {3, "System.Security.SecurityException|not allowed"},
        {4, "OrvunEngine.OrvunException|engine said 3"},
        {5, "System.NullReferenceException|"},
        {6, "System.NullReferenceException|(null)"},
        {7, "none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.which);
        ScriptingInvocation invocation("ScriptingTests", "Natives", "Catch");
        invocation.Arguments().AddInt(c.which);
        EXPECT_EQ(ConvertManagedString(reinterpret_cast<MonoString*>(invocation.Invoke())), c.expected);
    }
}
}
