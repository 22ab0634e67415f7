using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The round trip to one address, measured in the background; the record is shared with the ping
// worker and freed when both have let it go.
public sealed class Ping
{
    internal IntPtr m_Ptr;

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Ping(string address);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void DestroyPing();

    ~Ping()
    {
        DestroyPing();
    }

    public extern bool isDone
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern int time
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern string ip
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }
}
}
