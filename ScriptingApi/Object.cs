using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The base of every engine object's managed wrapper. Native code reads and writes these two
// fields at the offsets the runtime reports for them, so they stay the first instance fields.
public class Object
{
#pragma warning disable 169
    int m_InstanceID;
    IntPtr m_CachedPtr;
#pragma warning restore 169

    // Null and destroyed objects are equal; live ones are equal when they are the same object.
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool CompareBaseObjectsInternal(Object lhs, Object rhs);
}
}
