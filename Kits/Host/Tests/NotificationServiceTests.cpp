/*
 * Follows notifications from scheduling, or from a scenario line, to the delegate call they end
 * in. The tests move the clock by hand: Advance takes the run time, SetCalendarStart gives the
 * calendar time at run time 0, and a fire date is due once their sum reaches it. The delegate
 * writes each delivery as a string into one list, which Heard empties, so a check sees just what
 * came since the last one. What arrives before Launch is kept as a launch option instead of being
 * delivered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Kits/Host/Application.h"
#include "Kits/Host/NotificationService.h"
#include "Kits/Host/ScenarioParser.h"
#include "Kits/Host/Tests/RecordingDelegate.h"

namespace
{
// Hears the notifications: local ones by alert body, the rest by their JSON.
class NotificationDelegate : public RecordingDelegate
{
public:
    void DidReceiveLocalNotification(Application&, const LocalNotification& notification) override
    {
        // A notification without an alert body is recorded as "local " with nothing after it,
        // rather than reading an empty optional.
        heard.push_back("local " + notification.alertBody.value_or(""));
    }
    void DidReceiveRemoteNotification(Application&, const ApplicationPayload& payload) override
    {
        // dump() without an indent puts the JSON on one line with no spaces, the form the expected
        // strings have.
        heard.push_back("remote " + payload.dump());
    }
    void DidRegisterForRemoteNotifications(Application&, const ApplicationPayload& token) override
    {
        heard.push_back("token " + token.dump());
    }
    void DidFailToRegisterForRemoteNotifications(Application&, const ApplicationPayload& error) override
    {
        heard.push_back("error " + error.dump());
    }

    std::vector<std::string> heard;
};

// Sets just the text and the date, so two calls with the same arguments give equal notifications;
// the cancelling test relies on that.
LocalNotification Named(const char* body, double fireDate)
{
    LocalNotification notification;
    notification.alertBody = body;
    notification.fireDate = fireDate;
    return notification;
}

class NotificationServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The calendar origin for the fixture's tests: Advance(2.5) then means calendar time
        // 1002.5.
        service.SetCalendarStart(1000.0);
        // Launched before the test body runs, so that notifications go to the delegate and do not
        // become launch options.
        application.Launch(delegate);
    }

    std::vector<std::string> Heard()
    {
        std::vector<std::string> heard;
        // The swap hands over the entries and leaves the delegate's list empty; a second call
        // returns nothing unless more was delivered.
        heard.swap(delegate.heard);
        return heard;
    }

    Application application;
    NotificationDelegate delegate;
    NotificationService service{application};
};
}  // namespace

// The calendar is the start's real time plus the run's: due 2 s ahead fires at run time 2, not a
// frame before; what falls due together fires in its schedule order.
TEST_F(NotificationServiceTest, ScheduledNotificationsFireWhenTheCalendarReachesThem)
{
    service.Advance(0.5);
    EXPECT_DOUBLE_EQ(1000.5, service.GetCalendarNow());
    service.Schedule(Named("late", 1003.0));
    service.Schedule(Named("first", 1002.5));
    service.Schedule(Named("second", 1002.5));
    // Already overdue at 1000.5, but Schedule does not fire it: it joins the list and goes out at
    // the next Advance.
    service.Schedule(Named("past", 900.0));
    ASSERT_EQ(4u, service.GetScheduled().size());
    // The list is ordered by fire date, not by call: 900 comes first, and 1003 last although it
    // was scheduled first.
    EXPECT_EQ("past", *service.GetScheduled()[0].alertBody);
    EXPECT_EQ("late", *service.GetScheduled()[3].alertBody);

    service.Advance(0.5 + 1.0 / 60);
    EXPECT_EQ(std::vector<std::string>{"local past"}, Heard());
    // Calendar time 1002.4, a tenth of a second short of the two notifications due at 1002.5.
    service.Advance(2.4);
    EXPECT_TRUE(Heard().empty());
    // Calendar time is exactly 1002.5, and reaching the date is enough to fire.
    service.Advance(2.5);
    EXPECT_EQ((std::vector<std::string>{"local first", "local second"}), Heard());
    service.Advance(3.0);
    EXPECT_EQ(std::vector<std::string>{"local late"}, Heard());
    EXPECT_TRUE(service.GetScheduled().empty());
}

TEST_F(NotificationServiceTest, PresentingFiresAtOnceAndCancellingTakesOnlyTheSameNotification)
{
    // The fire date of 5000 plays no part here: the notification is delivered without any Advance.
    service.PresentNow(Named("now", 5000.0));
    EXPECT_EQ(std::vector<std::string>{"local now"}, Heard());

    service.Schedule(Named("a", 1001.0));
    service.Schedule(Named("b", 1001.0));
    service.Schedule(Named("a", 1001.0));
    LocalNotification other = Named("a", 1001.0);
    // Cancel compares more than the body and the date, so this one matches neither of the
    // scheduled "a" notifications.
    other.applicationIconBadgeNumber = 2;
    service.Cancel(other);
    EXPECT_EQ(3u, service.GetScheduled().size()) << "a different badge is another notification";
    // One call removes both equal notifications, which takes the list from 3 entries to 1.
    service.Cancel(Named("a", 1001.0));
    ASSERT_EQ(1u, service.GetScheduled().size());
    EXPECT_EQ("b", *service.GetScheduled()[0].alertBody);
    service.CancelAll();
    // Calendar time 1005 is past every date scheduled above, so anything left over would be heard.
    service.Advance(5.0);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(NotificationServiceTest, ARepeatingNotificationStaysScheduledForItsNextDate)
{
    struct Case
    {
        int unit;
        double start;
        // The date expected after start, both in calendar seconds; unit is the value put in
        // repeatInterval.
        double next;
    };
    // 2001-01-15 00:00 UTC is 1209600 s after the reference date; a month on is 2001-02-15.
    const Case cases[] = {
        {128, 1001.0, 1002.0},
        {16, 1001.0, 1001.0 + 86400},
        {256, 1001.0, 1001.0 + 7 * 86400},
        {8, 1209600.0, 1209600.0 + 31 * 86400},
        {4, 1209600.0, 1209600.0 + 365 * 86400},
    };
    // The month row adds 31 days because it starts in January, and the year row 365 because 2001
    // is not a leap year.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.unit);
        // A new service for each row, on the fixture's launched application, so its deliveries
        // still reach the same delegate and Heard().
        NotificationService repeating(application);
        // Starting one second early makes the first date due at run time 1, and a calendar date d
        // due at run time d - start + 1.
        repeating.SetCalendarStart(c.start - 1.0);
        LocalNotification notification = Named("again", c.start);
        notification.repeatInterval = c.unit;
        repeating.Schedule(notification);
        repeating.Advance(1.0);
        EXPECT_EQ(std::vector<std::string>{"local again"}, Heard());
        ASSERT_EQ(1u, repeating.GetScheduled().size());
        // Half a second short of the next date. For the first row this is run time 1.5, calendar
        // time 1001.5, with the next date at 1002.
        repeating.Advance(c.next - c.start + 0.5);
        EXPECT_TRUE(Heard().empty());
        repeating.Advance(c.next - c.start + 1.0);
        EXPECT_EQ(std::vector<std::string>{"local again"}, Heard());
    }
}

TEST(NotificationLaunchTest, WhatArrivesBeforeLaunchBecomesTheLaunchOption)
{
    Application application;
    NotificationService service(application);
    EXPECT_EQ(nullptr, application.GetLaunchLocalNotification());
    service.PresentNow(Named("woke", 0.0));
    ScenarioEvent remote;
    std::string reason;
    ASSERT_TRUE(ScenarioParser::ParseLine("{\"frame\":0,\"remoteNotification\":{\"id\":1}}", 1, remote, reason));
    service.Deliver(remote);

    // Made after both arrivals, so neither can have reached it directly; the application has to
    // hold them until Launch.
    NotificationDelegate delegate;
    application.Launch(delegate);
    ASSERT_NE(nullptr, application.GetLaunchLocalNotification());
    EXPECT_EQ("woke", *application.GetLaunchLocalNotification()->alertBody);
    ASSERT_NE(nullptr, application.GetLaunchRemoteNotification());
    EXPECT_EQ(1, (*application.GetLaunchRemoteNotification())["id"]);
    EXPECT_TRUE(delegate.heard.empty()) << "a launch option is not also delivered";
}

TEST_F(NotificationServiceTest, ScenarioLinesAnswerTheRegistrationAndBringPayloads)
{
    // The service keeps the given number as the enabled types, and unregistering at the end sets
    // it back to 0.
    service.RegisterForRemoteNotifications(7);
    EXPECT_EQ(7, service.GetEnabledRemoteNotificationTypes());
    for (const char* line : {"{\"frame\":1,\"remoteRegistration\":{\"token\":\"0a1b\"}}",
                             "{\"frame\":1,\"remoteRegistration\":{\"error\":\"offline\"}}",
                             "{\"frame\":1,\"remoteNotification\":{\"aps\":{\"badge\":3}}}"})
    {
        ScenarioEvent event;
        std::string reason;
        ASSERT_TRUE(ScenarioParser::ParseLine(line, 1, event, reason)) << reason;
        service.Deliver(event);
    }
    // The token's hexadecimal pairs 0a and 1b arrive as the numbers 10 and 27, the error text
    // becomes a description, and the remote payload comes through unchanged.
    EXPECT_EQ((std::vector<std::string>{"token {\"bytes\":[10,27],\"subtype\":null}", "error {\"description\":\"offline\"}",
                                        "remote {\"aps\":{\"badge\":3}}"}),
              Heard());
    service.UnregisterForRemoteNotifications();
    EXPECT_EQ(0, service.GetEnabledRemoteNotificationTypes());
}

TEST(NotificationTimeZoneTest, OnlyNamesOfTheInstalledDatabaseAreZones)
{
    for (const char* name : {"UTC", "Europe/Lisbon", "America/Sao_Paulo", "Etc/GMT+3"})
        EXPECT_TRUE(NotificationService::IsKnownTimeZone(name)) << name;
    // A name has to be a zone itself: "Europe" is a folder, "zone.tab" a table beside the zones,
    // and the trailing space is not trimmed. "Europe/../UTC" is refused although the path would
    // end at a real zone.
    for (const char* name : {"", "Nowhere/City", "Europe", "../../../etc/passwd", "/etc/localtime", "Europe/../UTC",
                             "Europe/Lisbon ", "zone.tab"})
        EXPECT_FALSE(NotificationService::IsKnownTimeZone(name)) << name;
}
