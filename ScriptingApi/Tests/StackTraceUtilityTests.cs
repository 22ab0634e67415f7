using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class StackTraceUtilityTests
{
    static object CallPrivate(string name, params object[] arguments)
    {
        MethodInfo method = typeof(StackTraceUtility).GetMethod(name, BindingFlags.Static | BindingFlags.NonPublic);
        return method.Invoke(null, arguments);
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    static void Fail(int value)
    {
        throw new InvalidOperationException("failed with " + value);
    }

    [Test]
    public void ExtractStackTraceNamesTheCallerWithItsLocation()
    {
        string trace = StackTraceUtility.ExtractStackTrace();
        Assert.Contains("OrvunEngineTests.StackTraceUtilityTests:ExtractStackTraceNamesTheCallerWithItsLocation() " +
                        "(at ScriptingApi/Tests/StackTraceUtilityTests.cs:", trace);
        Assert.IsTrue(!trace.Contains("ExtractStackTrace()"), "the utility's own frame is skipped");
    }

    [Test]
    public void ExceptionTextNamesTheInnermostExceptionFirst()
    {
        Exception caught = null;
        try
        {
            try
            {
                Fail(3);
            }
            catch (Exception inner)
            {
                throw new ArgumentException("outer", inner);
            }
        }
        catch (Exception e)
        {
            caught = e;
        }
        object[] arguments = { caught, null, null };
        typeof(StackTraceUtility).GetMethod("ExtractStringFromExceptionInternal", BindingFlags.Static | BindingFlags.NonPublic)
            .Invoke(null, arguments);
        Assert.AreEqual("InvalidOperationException: failed with 3", arguments[1]);
        string trace = (string)arguments[2];
        Assert.Contains("StackTraceUtilityTests.Fail", trace);
        Assert.Contains("Rethrow as ArgumentException: outer", trace);
        Assert.IsTrue(trace.IndexOf("StackTraceUtilityTests.Fail") < trace.IndexOf("Rethrow as"),
                      "inner frames come first");
    }

    [Test]
    public void PostprocessingGivesEachFrameItsLocation()
    {
        string raw = "  at Game.Jump (System.Int32 h) [0x0000c] in C:\\Game\\Jump.cs:21 \n" +
                     "  at (wrapper runtime-invoke) object.runtime_invoke_void (object) [0x00020] in <a1b2>:0 \n" +
                     "  at Game.Corlib () [0x00001] in <5f3a9b>:0 \n";
        Assert.AreEqual("Game.Jump (System.Int32 h) (at C:/Game/Jump.cs:21)\nGame.Corlib ()\n",
                        CallPrivate("PostprocessStacktrace", raw, false));
        Assert.AreEqual("", CallPrivate("PostprocessStacktrace", null, true));
    }

    [Test]
    public void ExtractingTextOfANullExceptionThrows()
    {
        object[] arguments = { null, null, null };
        TargetInvocationException wrapped = Assert.Throws<TargetInvocationException>(delegate {
            typeof(StackTraceUtility).GetMethod("ExtractStringFromExceptionInternal", BindingFlags.Static | BindingFlags.NonPublic)
                .Invoke(null, arguments);
        });
        Assert.IsTrue(wrapped.InnerException is ArgumentException, "an ArgumentException inside");
    }
}
}
