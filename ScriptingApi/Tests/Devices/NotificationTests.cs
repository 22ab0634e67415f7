using System;
using System.Collections;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// Local and remote notifications over the shell's bindings: the records made from payloads and
// callbacks, the user info in both directions, the fire date against the platform's reference
// date, the calendars and the registration state. Delivery on the calendar clock is the player
// run's.
public class NotificationTests
{
    static LocalNotification Scheduled(int index)
    {
        return NotificationServices.scheduledLocalNotifications[index];
    }

    [Test]
    public void ARemotePayloadBecomesARecordThatOutlivesTheList()
    {
        NotificationServices.ClearRemoteNotifications();
        NotificationNatives.Remote("{\"aps\":{\"alert\":\"Hi\",\"badge\":3},\"id\":7}");
        NotificationNatives.Remote("{\"aps\":{\"alert\":{\"body\":\"Look\",\"show-view\":false},\"sound\":\"ding\"}}");
        Assert.AreEqual(2, NotificationServices.remoteNotificationCount);
        RemoteNotification first = NotificationServices.GetRemoteNotification(0);
        Assert.AreEqual("Hi", first.alertBody);
        Assert.AreEqual(true, first.hasAction);
        Assert.AreEqual(3, first.applicationIconBadgeNumber);
        Assert.AreEqual("", first.soundName);
        Assert.AreEqual(1, first.userInfo.Count);
        Assert.AreEqual(7, first.userInfo["id"]);
        RemoteNotification second = NotificationServices.remoteNotifications[1];
        Assert.AreEqual("Look", second.alertBody);
        Assert.AreEqual(false, second.hasAction);
        Assert.AreEqual("ding", second.soundName);
        Assert.AreEqual(0, second.userInfo.Count, "no other keys: an empty table");

        NotificationServices.ClearRemoteNotifications();
        Assert.AreEqual(0, NotificationServices.remoteNotificationCount);
        Assert.AreEqual("Hi", first.alertBody, "a copy");
    }

    [Test]
    public void AnIndexOutsideAReceivedListIsOutOfBounds()
    {
        NotificationServices.ClearLocalNotifications();
        NotificationServices.ClearRemoteNotifications();
        Assert.AreEqual(0, NotificationServices.localNotifications.Length);
        foreach (int index in new int[] {0, -1})
        {
            Assert.AreEqual("Index out of bounds.",
                            Assert.Throws<OrvunException>(() => NotificationServices.GetLocalNotification(index)).Message);
            Assert.AreEqual("Index out of bounds.",
                            Assert.Throws<OrvunException>(() => NotificationServices.GetRemoteNotification(index)).Message);
        }
    }

    // Each value keeps its kind on the platform and comes back as the same kind: a 64-bit integer
    // stays 64-bit, a byte list is data, an empty one an array.
    [Test]
    public void UserInfoKeepsEveryKindOfValueBothWays()
    {
        NotificationServices.CancelAllLocalNotifications();
        LocalNotification notification = new LocalNotification();
        Hashtable info = new Hashtable();
        info["n"] = 5;
        info["big"] = 1L << 40;
        info["f"] = 1.5f;
        info["d"] = 2.5;
        info["b"] = true;
        info["s"] = "text";
        info["date"] = new DateTime(2001, 1, 1, 0, 0, 1, DateTimeKind.Utc);
        info["bytes"] = new List<byte> {1, 2, 3};
        info["empty"] = new List<byte>();
        info["list"] = new ArrayList {1, "a", null};
        Hashtable nested = new Hashtable();
        nested["k"] = "v";
        info["nested"] = nested;
        notification.userInfo = info;
        NotificationServices.ScheduleLocalNotification(notification);
        Assert.AreEqual("b:c big:q bytes:data[3] d:d date:date(1.000000) empty:array[0] f:f list:array[2] n:i " +
                        "nested:dict[1] s:string", NotificationNatives.ScheduledUserInfo(0));

        IDictionary back = Scheduled(0).userInfo;
        Assert.AreEqual(5, back["n"]);
        Assert.AreEqual(1L << 40, back["big"]);
        Assert.AreEqual(1.5f, back["f"]);
        Assert.AreEqual(2.5, back["d"]);
        Assert.AreEqual(true, back["b"]);
        Assert.AreEqual("text", back["s"]);
        Assert.AreEqual(new DateTime(2001, 1, 1, 0, 0, 1).Ticks, ((DateTime)back["date"]).Ticks);
        ArrayList bytes = (ArrayList)back["bytes"];
        Assert.AreEqual("1 2 3", string.Join(" ", Array.ConvertAll(bytes.ToArray(), b => b.ToString())));
        Assert.AreEqual(typeof(byte), bytes[0].GetType());
        Assert.AreEqual(0, ((ArrayList)back["empty"]).Count);
        Assert.AreEqual(2, ((ArrayList)back["list"]).Count, "the null is left out");
        Assert.AreEqual("v", ((Hashtable)back["nested"])["k"]);
        NotificationServices.CancelAllLocalNotifications();
        Assert.AreEqual(0, new LocalNotification().userInfo.Count, "none: an empty table");
    }

    [Test]
    public void AKeyOrValueThePlatformCannotHoldIsAnInvalidType()
    {
        LocalNotification notification = new LocalNotification();
        Hashtable numberKey = new Hashtable();
        numberKey[1] = "one";
        Hashtable vector = new Hashtable();
        vector["v"] = new Vector3(1, 2, 3);
        Hashtable mixedBytes = new Hashtable();
        mixedBytes["m"] = new ArrayList {(byte)1, 2};
        foreach (Hashtable bad in new Hashtable[] {numberKey, vector, mixedBytes})
            Assert.AreEqual("Invalid key/value type.",
                            Assert.Throws<OrvunException>(() => notification.userInfo = bad).Message);
        Assert.AreEqual(0, notification.userInfo.Count, "nothing was kept");
    }

    [Test]
    public void TheFireDateCountsFromTheReferenceDateAndReadsBackInUniversalTime()
    {
        NotificationServices.CancelAllLocalNotifications();
        LocalNotification notification = new LocalNotification();
        Assert.AreEqual(new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc), notification.fireDate, "none: 2001");
        notification.fireDate = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc);
        NotificationServices.ScheduleLocalNotification(notification);
        notification.fireDate = new DateTime(2001, 1, 1, 0, 0, 1, DateTimeKind.Utc);
        NotificationServices.ScheduleLocalNotification(notification);
        Assert.AreEqual(0.0, NotificationNatives.ScheduledFireDate(0));
        Assert.AreEqual(1.0, NotificationNatives.ScheduledFireDate(1));
        NotificationServices.CancelAllLocalNotifications();

        DateTime local = new DateTime(2030, 6, 1, 12, 30, 0, DateTimeKind.Local);
        notification.fireDate = local;
        DateTime back = notification.fireDate;
        Assert.AreEqual(DateTimeKind.Utc, back.Kind);
        Assert.AreEqual(local.ToUniversalTime(), back);
        Assert.AreEqual(local, back.ToLocalTime(), "taken as local time it is not shifted");
    }

    [Test]
    public void TheRepeatCalendarTakesOnlyCodesTheSystemKnows()
    {
        LocalNotification notification = new LocalNotification();
        Assert.AreEqual(CalendarIdentifier.GregorianCalendar, notification.repeatCalendar, "the current calendar");
        notification.repeatCalendar = CalendarIdentifier.PersianCalendar;
        Assert.AreEqual(CalendarIdentifier.PersianCalendar, notification.repeatCalendar);
        notification.repeatCalendar = (CalendarIdentifier)11;
        notification.repeatCalendar = (CalendarIdentifier)(-1);
        Assert.AreEqual(CalendarIdentifier.PersianCalendar, notification.repeatCalendar, "11 and -1 change nothing");

        NotificationNatives.UseSystem("3.2");
        LocalNotification old = new LocalNotification();
        old.repeatCalendar = CalendarIdentifier.IndianCalendar;
        Assert.AreEqual(CalendarIdentifier.GregorianCalendar, old.repeatCalendar, "not known below 4.0");
        old.repeatCalendar = CalendarIdentifier.JapaneseCalendar;
        Assert.AreEqual(CalendarIdentifier.JapaneseCalendar, old.repeatCalendar);
        NotificationNatives.UseSystem("7.1");

        notification.repeatInterval = CalendarUnit.Week;
        Assert.AreEqual(CalendarUnit.Week, notification.repeatInterval);
    }

    [Test]
    public void TextsClearWithNullAndTimeZonesMustBeKnown()
    {
        LocalNotification notification = new LocalNotification();
        Assert.AreEqual(null, notification.alertBody);
        notification.alertBody = "Dance!";
        notification.alertAction = "play";
        notification.soundName = LocalNotification.defaultSoundName;
        Assert.AreEqual("Dance!", notification.alertBody);
        Assert.AreEqual("play", notification.alertAction);
        Assert.AreEqual("UILocalNotificationDefaultSoundName", notification.soundName);
        notification.alertBody = null;
        Assert.AreEqual(null, notification.alertBody);
        Assert.AreEqual(true, notification.hasAction);
        notification.applicationIconBadgeNumber = 4;
        Assert.AreEqual(4, notification.applicationIconBadgeNumber);

        Assert.AreEqual(null, notification.timeZone);
        notification.timeZone = "Europe/Lisbon";
        Assert.AreEqual("Europe/Lisbon", notification.timeZone);
        notification.timeZone = "Mars/Olympus";
        Assert.AreEqual(null, notification.timeZone, "an unknown name removes it");
        notification.timeZone = "Asia/Tokyo";
        notification.timeZone = null;
        Assert.AreEqual(null, notification.timeZone);
    }

    [Test]
    public void SchedulingKeepsCopiesUntilCancelled()
    {
        NotificationServices.CancelAllLocalNotifications();
        LocalNotification a = new LocalNotification();
        a.alertBody = "a";
        a.fireDate = DateTime.UtcNow.AddHours(1);
        LocalNotification b = new LocalNotification();
        b.alertBody = "b";
        b.fireDate = DateTime.UtcNow.AddHours(2);
        NotificationServices.ScheduleLocalNotification(b);
        NotificationServices.ScheduleLocalNotification(a);
        a.alertBody = "changed";
        LocalNotification[] scheduled = NotificationServices.scheduledLocalNotifications;
        Assert.AreEqual(2, scheduled.Length);
        Assert.AreEqual("a", scheduled[0].alertBody, "earliest first, as scheduled");
        Assert.AreEqual("b", scheduled[1].alertBody);
        NotificationServices.CancelLocalNotification(scheduled[0]);
        Assert.AreEqual("b", Scheduled(0).alertBody);
        Assert.AreEqual(1, NotificationServices.scheduledLocalNotifications.Length);
        NotificationServices.CancelAllLocalNotifications();
        Assert.AreEqual(0, NotificationServices.scheduledLocalNotifications.Length);
        Assert.AreEqual("(null)", Assert.Throws<NullReferenceException>(
                                      () => NotificationServices.ScheduleLocalNotification(null)).Message);
        Assert.Throws<NullReferenceException>(() => NotificationServices.PresentLocalNotificationNow(null));
        Assert.Throws<NullReferenceException>(() => NotificationServices.CancelLocalNotification(null));
    }

    [Test]
    public void TheDeviceTokenIsNullUntilTheRegistrationIsAnswered()
    {
        NotificationServices.RegisterForRemoteNotificationTypes(RemoteNotificationType.Alert | RemoteNotificationType.Badge);
        Assert.AreEqual(null, NotificationServices.deviceToken);
        Assert.AreEqual(null, NotificationServices.registrationError);
        Assert.AreEqual(RemoteNotificationType.Alert | RemoteNotificationType.Badge,
                        NotificationServices.enabledRemoteNotificationTypes);
        NotificationNatives.Token(new byte[] {0x0a, 0x1b});
        Assert.AreEqual("10 27", string.Join(" ", Array.ConvertAll(NotificationServices.deviceToken, b => b.ToString())));
        NotificationServices.deviceToken[0] = 99;
        Assert.AreEqual((byte)10, NotificationServices.deviceToken[0], "each read is a copy");

        NotificationServices.RegisterForRemoteNotificationTypes(RemoteNotificationType.Sound);
        Assert.AreEqual(null, NotificationServices.deviceToken, "registering again forgets it");
        NotificationNatives.Error("");
        Assert.AreEqual("unknown error", NotificationServices.registrationError);
        NotificationNatives.Error("The network is offline.");
        Assert.AreEqual("The network is offline.", NotificationServices.registrationError);
        NotificationServices.UnregisterForRemoteNotifications();
        Assert.AreEqual(null, NotificationServices.registrationError);
        Assert.AreEqual(RemoteNotificationType.None, NotificationServices.enabledRemoteNotificationTypes);
    }
}
}
