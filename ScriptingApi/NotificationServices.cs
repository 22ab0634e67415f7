using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Schedules local notifications, and gives the notifications the application received (oldest
// first) and its registration for remote ones.
public sealed class NotificationServices
{
    private NotificationServices() {}

    public static extern int localNotificationCount
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern LocalNotification GetLocalNotification(int index);

    public static LocalNotification[] localNotifications
    {
        get
        {
            LocalNotification[] list = new LocalNotification[localNotificationCount];
            for (int i = 0; i < list.Length; ++i)
                list[i] = GetLocalNotification(i);
            return list;
        }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void ScheduleLocalNotification(LocalNotification notification);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void PresentLocalNotificationNow(LocalNotification notification);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void CancelLocalNotification(LocalNotification notification);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void CancelAllLocalNotifications();

    public static extern LocalNotification[] scheduledLocalNotifications
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    public static extern int remoteNotificationCount
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern RemoteNotification GetRemoteNotification(int index);

    public static RemoteNotification[] remoteNotifications
    {
        get
        {
            RemoteNotification[] list = new RemoteNotification[remoteNotificationCount];
            for (int i = 0; i < list.Length; ++i)
                list[i] = GetRemoteNotification(i);
            return list;
        }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void ClearLocalNotifications();
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void ClearRemoteNotifications();

    // The answer comes later: deviceToken or registrationError stay null until it does.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void RegisterForRemoteNotificationTypes(RemoteNotificationType notificationTypes);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void UnregisterForRemoteNotifications();

    public static extern RemoteNotificationType enabledRemoteNotificationTypes
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    public static extern byte[] deviceToken
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    public static extern string registrationError
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }
}
}
