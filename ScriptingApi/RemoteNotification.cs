using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A remote notification the application received (a copy), made only by NotificationServices.
public sealed class RemoteNotification
{
    // The native copy, set and read by the engine only.
#pragma warning disable 169
    private IntPtr notificationWrapper;
#pragma warning restore 169

    private RemoteNotification() {}

    ~RemoteNotification() { Destroy(); }

    public extern string alertBody
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    public extern bool hasAction
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    public extern int applicationIconBadgeNumber
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    public extern string soundName
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    // The payload's keys other than "aps"; empty when it had none.
    public extern IDictionary userInfo
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Destroy();
}
}
