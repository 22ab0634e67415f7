using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using OrvunEngine;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// The rendering host's back buffer (16 x 16, cleared to opaque black) and its binding tables.
public static class RenderingNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int ReadPixel(int x, int y);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] RegisteredNames();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Mesh HalfUvMesh();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void ForbidScreenRead();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void AnisoLimits(out int minimum, out int maximum);
}

public static class Rendering
{
    public static string[] Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return Natives.EndLogCapture();
    }

    // A private internal call of an engine class, by name; what it raises comes out unwrapped.
    public static object Call(Type type, string name, object target, params object[] arguments)
    {
        MethodInfo method = type.GetMethod(name, BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static |
                                                     BindingFlags.Instance);
        try
        {
            return method.Invoke(target, arguments);
        }
        catch (TargetInvocationException thrown)
        {
            throw thrown.InnerException;
        }
    }

    // Opaque RGBA as the back buffer's word: red in the low byte.
    public const int Black = unchecked((int)0xFF000000);
    public const int Red = unchecked((int)0xFF0000FF);
    public const int Green = unchecked((int)0xFF00FF00);
}
}
