using System;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
[ComponentRequirement(typeof(Transform))]
public class NeedsOneDirectly : MonoBehaviour
{
}

public class PlainScript : MonoBehaviour
{
}

[ComponentRequirement(typeof(Transform))]
public class NeedsOneTwoLevelsDown : PlainScript
{
}

[ComponentRequirement(typeof(Transform), typeof(Camera))]
[ComponentRequirement(typeof(Light))]
public class NeedsTwoAttributesDirectly : MonoBehaviour
{
}

[ComponentRequirement(typeof(Light), null, typeof(Camera))]
public class NeedsMoreBelow : NeedsOneDirectly
{
}

[ExecuteInEditMode]
public class RunsInEditMode : MonoBehaviour
{
}

public class BelowAnEditModeScript : RunsInEditMode
{
}

public class ReflectionTarget
{
    public int calls;
    public object received;

    int Parameterless()
    {
        ++calls;
        return 41 + calls;
    }

    public string WithArgument(object value)
    {
        received = value;
        return "took " + value;
    }

    static string Twice(string text)
    {
        return text + text;
    }

    public static int Answer()
    {
        return 42;
    }
}

public class EngineReflectionHelperTests
{
    const BindingFlags kStatic = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;

    static object Call(string className, string method, params object[] arguments)
    {
        Type helper = typeof(MonoBehaviour).Assembly.GetType("OrvunEngine." + className, true);
        try
        {
            return helper.GetMethod(method, kStatic).Invoke(null, arguments);
        }
        catch (TargetInvocationException raised)
        {
            throw raised.InnerException;
        }
    }

    static Type[] Required(Type script)
    {
        return (Type[])Call("AttributeHelperEngine", "GetRequiredComponents", script);
    }

    static string Names(Type[] types)
    {
        if (types == null)
            return "null";
        string[] names = new string[types.Length];
        for (int i = 0; i < types.Length; ++i)
            names[i] = types[i] == null ? "-" : types[i].Name;
        return string.Join(",", names);
    }

    [Test]
    public void RequiredComponentsFollowTheClassChain()
    {
        object[][] cases = {
            new object[] { typeof(NeedsOneDirectly), "Transform,-,-" },
            new object[] { typeof(NeedsOneTwoLevelsDown), "Transform" },
            new object[] { typeof(PlainScript), "null" },
            new object[] { typeof(MonoBehaviour), "null" },
            new object[] { typeof(NeedsMoreBelow), "Light,Camera,Transform" },
        };
        foreach (object[] row in cases)
            Assert.AreEqual(row[1], Names(Required((Type)row[0])), ((Type)row[0]).Name);
        Assert.AreEqual("null", Names(Required(null)), "no class");
        // Two attributes on one class: a list of the non-empty entries of both, in some order.
        string both = Names(Required(typeof(NeedsTwoAttributesDirectly)));
        Assert.IsTrue(both == "Transform,Camera,Light" || both == "Light,Transform,Camera", both);
    }

    [Test]
    public void TheEditModeMarkerCountsOnTheClassAndItsBasesAboveMonoBehaviour()
    {
        object[][] cases = {
            new object[] { typeof(RunsInEditMode), true },
            new object[] { typeof(BelowAnEditModeScript), true },
            new object[] { typeof(PlainScript), false },
            new object[] { typeof(MonoBehaviour), false },
        };
        foreach (object[] row in cases)
            Assert.AreEqual(row[1], Call("AttributeHelperEngine", "CheckIsEditorScript", row[0]), ((Type)row[0]).Name);
    }

    [Test]
    public void InvokeMemberCallsInstanceMethodsWithNoneOrOneArgument()
    {
        ReflectionTarget target = new ReflectionTarget();
        Assert.AreEqual(42, Call("SetupCoroutine", "InvokeMember", target, "Parameterless", null));
        Assert.AreEqual(1, target.calls, "the parameterless method ran once");
        Assert.AreEqual("took 5", Call("SetupCoroutine", "InvokeMember", target, "WithArgument", 5));
        Assert.AreEqual(5, target.received);
        Assert.Throws<MissingMethodException>(() => Call("SetupCoroutine", "InvokeMember", target, "Answer", null));
    }

    [Test]
    public void InvokeStaticCallsStaticMethodsOfTheClass()
    {
        Assert.AreEqual("abab", Call("SetupCoroutine", "InvokeStatic", typeof(ReflectionTarget), "Twice", "ab"));
        Assert.AreEqual(42, Call("SetupCoroutine", "InvokeStatic", typeof(ReflectionTarget), "Answer", null));
        Assert.Throws<MissingMethodException>(
            () => Call("SetupCoroutine", "InvokeStatic", typeof(ReflectionTarget), "WithArgument", "x"));
    }
}
}
