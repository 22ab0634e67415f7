using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// Internal calls and native functions that the test runner provides.
public static partial class Natives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string RoundTripString(string text);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int[] ReverseInts(int[] values);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RaiseArgument(string message);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RaiseOrvun(string message);
    [DllImport("__Internal")] public extern static int orvun_managed_tests_add(int a, int b);
}

public class NativeBridgeTests
{
    [Test]
    public void StringsRoundTripThroughAnInternalCall()
    {
        string[] texts = { "", "plain ascii", new string('a', 256), new string('b', 257), "h\u00e9llo w\u00f6rld",
                           "\u65e5\u672c\u8a9e", "smile \ud83d\ude00" };
        foreach (string text in texts)
            Assert.AreEqual(text, Natives.RoundTripString(text));
        Assert.AreEqual("", Natives.RoundTripString(null));
    }

    [Test]
    public void ArraysAreReadAndWrittenInPlaceByNativeCode()
    {
        int[] reversed = Natives.ReverseInts(new int[] { 1, 2, 3, int.MaxValue });
        Assert.AreEqual(4, reversed.Length);
        Assert.AreEqual(int.MaxValue, reversed[0]);
        Assert.AreEqual(1, reversed[3]);
        Assert.AreEqual(0, Natives.ReverseInts(new int[0]).Length);
    }

    [Test]
    public void NativeCodeRaisesManagedExceptions()
    {
        ArgumentException argument = Assert.Throws<ArgumentException>(delegate { Natives.RaiseArgument("bad value 7"); });
        Assert.AreEqual("bad value 7", argument.Message);
        OrvunEngine.OrvunException engine =
            Assert.Throws<OrvunEngine.OrvunException>(delegate { Natives.RaiseOrvun("engine refused"); });
        Assert.AreEqual("engine refused", engine.Message);
        Assert.AreEqual(unchecked((int)0x80004003), engine.HResult);
    }

    [Test]
    public void NativeFunctionsOfTheHostResolveByInternalImport()
    {
        Assert.AreEqual(42, Natives.orvun_managed_tests_add(40, 2));
    }
}
}
