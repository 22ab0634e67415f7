using System;
using System.Runtime.CompilerServices;
using OrvunEngine;

namespace ScriptingTests
{
public class Thrower
{
    // Kept out of line so that its own frame, not its caller's, carries the location.
    [MethodImpl(MethodImplOptions.NoInlining)]
    public static void ThrowFromScript()
    {
        throw new InvalidOperationException("thrown by a script"); // THROW-LINE
    }

    public static void ThrowWrapped()
    {
        try
        {
            ThrowFromScript();
        }
        catch (Exception inner)
        {
            throw new ArgumentException("wrapped", inner);
        }
    }

    // The engine calls back into the script, which throws there.
    public static void ThrowInsideEngineCallback(Font font)
    {
        font.rebuildCallback = delegate { throw new NotSupportedException("from a callback"); }; // CALLBACK-LINE
    }
}
}

namespace ScriptingTests
{
// A behaviour whose every Update throws from the script code above.
public class ThrowingUpdate : MonoBehaviour
{
    void Update()
    {
        Thrower.ThrowFromScript();
    }
}
}
