using System;
using System.Collections;
using System.Collections.Generic;
using OrvunEngine;

namespace NotificationGame
{
// Registers for remote notifications at the start; at frame 10 schedules a local notification two
// seconds ahead and presents another at once; logs, on lines starting "notes:", every received
// notification, token and registration error at the frame it first sees it.
public class NotificationProbe : MonoBehaviour
{
    int localSeen;
    int remoteSeen;
    string token = "null";
    string error = null;

    void Start()
    {
        NotificationServices.RegisterForRemoteNotificationTypes(RemoteNotificationType.Alert | RemoteNotificationType.Badge);
        Debug.Log("notes: registered, token " + Hex(NotificationServices.deviceToken));
    }

    static string Hex(byte[] bytes)
    {
        if (bytes == null)
            return "null";
        string text = "";
        foreach (byte b in bytes)
            text += b.ToString("x2");
        return text;
    }

    static string Describe(IDictionary info)
    {
        List<string> pairs = new List<string>();
        foreach (DictionaryEntry entry in info)
            pairs.Add(entry.Key + "=" + entry.Value);
        pairs.Sort();
        return string.Join(",", pairs.ToArray());
    }

    void Update()
    {
        if (Time.frameCount == 10)
        {
            LocalNotification later = new LocalNotification();
            later.alertBody = "later";
            later.fireDate = DateTime.UtcNow.AddSeconds(2);
            NotificationServices.ScheduleLocalNotification(later);
            Debug.Log("notes: scheduled at frame " + Time.frameCount);
            LocalNotification now = new LocalNotification();
            now.alertBody = "now";
            NotificationServices.PresentLocalNotificationNow(now);
        }
        while (localSeen < NotificationServices.localNotificationCount)
        {
            LocalNotification received = NotificationServices.GetLocalNotification(localSeen++);
            Debug.Log("notes: local " + received.alertBody + " at frame " + Time.frameCount);
        }
        while (remoteSeen < NotificationServices.remoteNotificationCount)
        {
            RemoteNotification received = NotificationServices.GetRemoteNotification(remoteSeen++);
            Debug.Log("notes: remote " + received.alertBody + " badge " + received.applicationIconBadgeNumber + " info " +
                      Describe(received.userInfo) + " at frame " + Time.frameCount);
        }
        string nowToken = Hex(NotificationServices.deviceToken);
        if (nowToken != token)
        {
            token = nowToken;
            Debug.Log("notes: token " + token + " at frame " + Time.frameCount);
        }
        if (NotificationServices.registrationError != error)
        {
            error = NotificationServices.registrationError;
            Debug.Log("notes: error " + error + " at frame " + Time.frameCount);
        }
    }
}
}
