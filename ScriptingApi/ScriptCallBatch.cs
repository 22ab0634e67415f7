using System;
using System.Reflection;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Runs a frame's script Updates (and fixed and late ones) in one crossing from native code: each
// entry is a script method bound to its instance once; native code hands over the entries of a
// walk in order with a flag per entry that it clears when the behaviour leaves the walk, and
// empties an entry's slot itself when the behaviour loses its instance.
internal static class ScriptCallBatch
{
    static Action[] s_Calls = new Action[256];

    // False when the method cannot be called as a parameterless action on the target.
    static bool Bind(int entry, object target, MethodInfo method)
    {
        if (entry >= s_Calls.Length)
            Array.Resize(ref s_Calls, Math.Max(entry + 1, s_Calls.Length * 2));
        Action call = Delegate.CreateDelegate(typeof(Action), target, method, false) as Action;
        s_Calls[entry] = call;
        return call != null;
    }

    // An exception ends only its own call, and is logged as a native call's would be.
    static unsafe void Run(int* entries, int count, byte* live)
    {
        Action[] calls = s_Calls;
        for (int i = 0; i < count; ++i)
        {
            int entry = entries[i];
            if (live[entry] == 0)
                continue;
            Action call = calls[entry];
            if (call == null)
                continue;
            try
            {
                call();
            }
            catch (Exception exception)
            {
                LogException(exception, entry);
            }
        }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void LogException(Exception exception, int entry);
}
}
