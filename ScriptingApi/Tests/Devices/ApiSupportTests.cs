using System;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class ApiSupportTests
{
    [Test]
    public void TokensBecomeSixteenHexDigits()
    {
        Assert.AreEqual("", ApiSupport.TokenToText(null));
        Assert.AreEqual("", ApiSupport.TokenToText(new byte[7]));
        Assert.AreEqual("00ff10abcdef0709", ApiSupport.TokenToText(new byte[] { 0, 255, 16, 171, 205, 239, 7, 9 }));
        Assert.AreEqual("0102030405060708", ApiSupport.TokenToText(new byte[] { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
    }

    [Test]
    public void TypesAndMethodsAreLookedUp()
    {
        Assert.AreEqual(typeof(Application), ApiSupport.LoadTypeFromAssembly("OrvunEngine.Application", "OrvunEngine"));
        Assert.AreEqual(null, ApiSupport.LoadTypeFromAssembly("OrvunEngine.Application", "NoSuchAssembly"));
        Assert.AreEqual(null, ApiSupport.LoadTypeFromAssembly("OrvunEngine.NoSuchType", "OrvunEngine"));
        Assert.AreEqual(null, ApiSupport.LoadTypeFromAssembly(null, "OrvunEngine"));
        MethodInfo method = ApiSupport.FindFixedTypeMethod("OpenURL");
        Assert.AreEqual(typeof(Application), method.DeclaringType);
        Exception missing = Assert.Throws<MissingMethodException>(() => ApiSupport.FindFixedTypeMethod("NoSuchMethod"));
        Assert.AreEqual("Method not found: NoSuchMethod", missing.Message);
    }

    [Test]
    public void TheConstantAnswers()
    {
        Assert.AreEqual(false, ApiSupport.Accepts(1));
        Assert.AreEqual(true, ApiSupport.Accepts(1, "two"));
        Assert.AreEqual(true, ApiSupport.Accepts(null, null, null));
    }

    class Marked
    {
        [ValueBounds(-2.5f, 10f)] public float speed = 0f;
        [TextLines] public string notes = "";
        [TextLines(7)] public string story = "";
    }

    static T On<T>(string field) where T : Attribute
    {
        return (T)Attribute.GetCustomAttribute(typeof(Marked).GetField(field), typeof(T));
    }

    [Test]
    public void TheAttributesKeepTheirArguments()
    {
        Assert.AreEqual(-2.5f, On<ValueBoundsAttribute>("speed").min);
        Assert.AreEqual(10f, On<ValueBoundsAttribute>("speed").max);
        Assert.AreEqual(3, On<TextLinesAttribute>("notes").lines);
        Assert.AreEqual(7, On<TextLinesAttribute>("story").lines);
    }

    class BaseState { }
    class DerivedState : BaseState { }
    class OtherState { }

    static object Call(string name, Type type, int id)
    {
        Type cache = typeof(GUIUtility).Assembly.GetType("OrvunEngine.GUIStateCache");
        MethodInfo method = cache.GetMethod(name, BindingFlags.Static | BindingFlags.NonPublic);
        try
        {
            return method.Invoke(null, new object[] { type, id });
        }
        catch (TargetInvocationException e)
        {
            throw e.InnerException;
        }
    }

    [Test]
    public void TheGuiStateCacheKeepsOneObjectPerControl()
    {
        object first = Call("GetOrCreateState", typeof(DerivedState), 41);
        Assert.AreEqual(first, Call("GetOrCreateState", typeof(DerivedState), 41));
        object replaced = Call("GetOrCreateState", typeof(OtherState), 41);
        Assert.AreEqual(true, replaced is OtherState, "replaced by another class");
        Assert.AreEqual(replaced, Call("FindState", typeof(OtherState), 41));
        Call("GetOrCreateState", typeof(DerivedState), 42);
        Assert.AreEqual(true, Call("FindState", typeof(BaseState), 42) is DerivedState, "found through its base class");
        Assert.AreEqual(null, Call("FindState", typeof(OtherState), 42));
        Assert.Throws<System.Collections.Generic.KeyNotFoundException>(() => Call("FindState", typeof(OtherState), 43));
    }
}
}
