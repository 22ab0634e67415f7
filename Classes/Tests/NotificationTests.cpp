// Remote payloads as the received notifications read them, and the calendar codes. The managed
// side of both (user info, bounds, the bindings) is in the device classes' C# tests; delivery in
// the player is in the shell services' run.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/CalendarCodes.h"
#include "Classes/RemoteNotificationRecord.h"
#include "Classes/SystemVersion.h"
#include "Runtime/Core/Testing/LogCapture.h"

namespace
{
using nlohmann::json;

// Parsing real JSON text matters here, because the parser picks a signed, unsigned or floating
// number from how the literal is written, and the cases below depend on that choice. Malformed
// text throws from the parse and fails the test before any record exists.
RemoteNotificationRecord Read(const char* payload)
{
    return RemoteNotificationRecord::FromPayload(json::parse(payload));
}
}  // namespace

TEST(RemoteNotificationRecordTest, ReadsTheApsKeysAndKeepsTheOthersAsUserInfo)
{
    // An alert that is a bare string becomes the body, and with no show-view key the record keeps
    // its action. The aps dictionary itself is consumed, which leaves id as the single user info
    // entry.
    const RemoteNotificationRecord plain = Read(R"({"aps":{"alert":"Hi","badge":3},"id":7})");
    EXPECT_EQ("Hi", plain.alertBody);
    EXPECT_TRUE(plain.hasAction);
    EXPECT_EQ(3, plain.badgeNumber);
    EXPECT_EQ("", plain.soundName);
    ASSERT_EQ(PlatformValue::Kind::kDictionary, plain.userInfo.kind);
    // These two checks stop the test on failure, since the entry at index 0 is read right after
    // them.
    ASSERT_EQ(1u, plain.userInfo.entries.size());
    EXPECT_EQ("id", plain.userInfo.entries[0].first);
    // The type code follows the value's size and kind: 7 fits 32 bits and is 'i', 1099511627776 is
    // 2 to the 40th and needs 'q', and a boolean is a 'c' number, with true stored as 1.
    EXPECT_EQ(PlatformValue::Number('i', 7), plain.userInfo.entries[0].second);

    const RemoteNotificationRecord full =
        Read(R"({"aps":{"alert":{"body":"Come back","show-view":false},"sound":"ding.caf","badge":2.9},
                 "big":1099511627776,"list":[1,"a",{"x":true}]})");
    EXPECT_EQ("Come back", full.alertBody);
    EXPECT_FALSE(full.hasAction);
    EXPECT_EQ(2, full.badgeNumber) << "the integer value of a fraction";
    EXPECT_EQ("ding.caf", full.soundName);
    ASSERT_NE(nullptr, full.userInfo.Find("big"));
    EXPECT_EQ(PlatformValue::Number('q', 1099511627776LL), *full.userInfo.Find("big"));
    const PlatformValue* list = full.userInfo.Find("list");
    // Find answers with a pointer that is null for an absent key, so it is checked before it is
    // dereferenced.
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(3u, list->elements.size());
    EXPECT_EQ(PlatformValue::String("a"), list->elements[1]);
    EXPECT_EQ(PlatformValue::Number('c', 1), *list->elements[2].Find("x"));

    // The badge saturates rather than wrapping.
    const std::pair<const char*, int32_t> badges[] = {{R"({"aps":{"badge":-5}})", -5},
                                                      {R"({"aps":{"badge":1e12}})", INT32_MAX},
                                                      {R"({"aps":{"badge":18446744073709551615}})", INT32_MAX},
                                                      {R"({"aps":{"badge":-3000000000}})", INT32_MIN}};
    // The rows reach the limits through different JSON number types: 1e12 is a floating value,
    // 18446744073709551615 fits only an unsigned 64-bit one, and -3000000000 is signed and lies
    // below the 32-bit minimum of -2147483648. The -5 row shows that a negative badge in range is
    // kept as it is.
    for (const auto& badge : badges)
        EXPECT_EQ(badge.second, Read(badge.first).badgeNumber) << badge.first;

    const RemoteNotificationRecord bare = Read(R"({"aps":{}})");
    EXPECT_EQ(PlatformValue::Kind::kNull, bare.userInfo.kind) << "no other keys, no user info";
}

// A value of the wrong kind is skipped with a warning naming its key; the rest is still read.
TEST(RemoteNotificationRecordTest, AWronglyTypedValueIsSkippedWithAWarningNamingItsKey)
{
    struct Case
    {
        // The payload has one wrong value in each row. The other columns are what must still come
        // out: the neighbours that were read, and the default for the value that was skipped.
        const char* payload;
        const char* warning;
        const char* body;
        int badge;
        const char* sound;
    };
    const Case cases[] = {
        {R"({"aps":{"alert":"Hi","badge":"3"}})", "\"badge\" is not a number", "Hi", 0, ""},
        {R"({"aps":{"alert":"Hi","badge":{"n":3}}})", "\"badge\" is not a number", "Hi", 0, ""},
        {R"({"aps":{"alert":{"body":4},"badge":1}})", "\"body\" is not a text", "", 1, ""},
        {R"({"aps":{"alert":12,"sound":"s"}})", "\"alert\" is not a text or a dictionary", "", 0, "s"},
        {R"({"aps":{"alert":"Hi","sound":{"name":"s"}}})", "\"sound\" is not a text", "Hi", 0, ""},
        {R"({"aps":{"alert":{"body":"Hi","show-view":"no"}}})", "\"show-view\" is not a boolean", "Hi", 0, ""},
        {R"({"aps":[1],"id":1})", "\"aps\" is not a dictionary", "", 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.payload);
        // The capture has to exist before the payload is read, because the warning is logged
        // during the conversion.
        LogCapture log;
        const RemoteNotificationRecord record = Read(c.payload);
        EXPECT_EQ(c.body, record.alertBody);
        EXPECT_EQ(c.badge, record.badgeNumber);
        EXPECT_EQ(c.sound, record.soundName);
        // This holds for the show-view row too: the text "no" is not taken as false, so the
        // default of true stays.
        EXPECT_TRUE(record.hasAction);
        // Exactly one entry means that a bad value is reported once and that skipping it causes no
        // further warnings.
        ASSERT_EQ(1u, log.Entries().size()) << log.AllText();
        EXPECT_TRUE(log.Contains(std::string("The remote notification's ") + c.warning + "; it is skipped."))
            << log.AllText();
    }
}

TEST(CalendarCodesTest, TheLaterCalendarsExistFromSystem40AndOtherCodesAreRefused)
{
    // The calendar answers depend on the process-wide system version, so it is set before each
    // group of questions.
    SetOSVersionFlags("3.2");
    EXPECT_STREQ("japanese", CalendarIdentifierForCode(6));
    EXPECT_EQ(nullptr, CalendarIdentifierForCode(8)) << "code 8 below system 4.0";
    EXPECT_EQ(0, CalendarCodeForIdentifier("persian"));
    SetOSVersionFlags("4.0");
    EXPECT_STREQ("persian", CalendarIdentifierForCode(8));
    EXPECT_EQ(8, CalendarCodeForIdentifier("persian"));
    EXPECT_EQ(10, CalendarCodeForIdentifier("iso8601"));
    // Codes below the range, just past the last known code of 10, and far beyond it must give null
    // rather than index outside a table.
    for (int code : {-1, -100, 11, 1 << 30})
        EXPECT_EQ(nullptr, CalendarIdentifierForCode(code)) << code;
    EXPECT_EQ(0, CalendarCodeForIdentifier("coptic"));
    // The current calendar shares the answer 0 with unknown names such as coptic, so a caller
    // cannot tell the two apart by the code alone.
    EXPECT_EQ(0, CalendarCodeForIdentifier(CurrentCalendarIdentifier()));
    // The version outlives the test, so tests that run later in the same process start from 7.1
    // and not from the 4.0 set above.
    SetOSVersionFlags("7.1");
}
