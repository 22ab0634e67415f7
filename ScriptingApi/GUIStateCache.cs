using System;
using System.Collections.Generic;

namespace OrvunEngine
{
// One state object per GUI control ID, kept for the whole run: text fields keep their editors here,
// sliders and scroll views their drag state.
internal static class GUIStateCache
{
    static readonly Dictionary<int, object> s_States = new Dictionary<int, object>();

    // The object of exactly that type under the ID, or a new one replacing whatever was there.
    internal static object GetOrCreateState(Type t, int controlID)
    {
        object state;
        if (s_States.TryGetValue(controlID, out state) && state.GetType() == t)
            return state;
        state = Activator.CreateInstance(t);
        s_States[controlID] = state;
        return state;
    }

    // Null when the stored object is not a t; an ID that never had one raises KeyNotFoundException.
    internal static object FindState(Type t, int controlID)
    {
        object state = s_States[controlID];
        return t.IsInstanceOfType(state) ? state : null;
    }
}
}
