using System;
using System.Reflection;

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

    // Calls from *position on, keeping *position at the entry being called, so that native code
    // can log an exception that leaves a call and go on after it.
    static unsafe void Run(int* entries, int count, byte* live, int* position)
    {
        Action[] calls = s_Calls;
        for (int i = *position; i < count; ++i)
        {
            *position = i;
            int entry = entries[i];
            if (live[entry] == 0)
                continue;
            Action call = calls[entry];
            if (call != null)
                call();
        }
        *position = count;
    }
}
}
