/*
 * Checks how text with one JSON object per line becomes a list of events, and how each bad line
 * becomes an error with its line number and reason. Parse and ParseFile fill the parser's two
 * lists, events and errors, and return false when there is an error; ParseLine takes a single line
 * and hands its reason back through an argument. One struct serves all kinds of event: the kind
 * says which fields count, and some fields, such as text, are shared by several kinds. Reasons are
 * compared word for word, so a message changed in the parser must be changed here too.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "Kits/Host/ScenarioParser.h"
#include "Testing/TempFolder.h"

namespace
{
// Each line, alone, is refused with its reason.
void ExpectEachRefused(std::initializer_list<std::pair<const char*, const char*>> lines)
{
    // Each line gets a fresh event and reason, so nothing left by one refusal can make the next
    // one pass.
    for (const auto& [line, expected] : lines)
    {
        SCOPED_TRACE(line);
        ScenarioEvent event;
        std::string reason;
        // The line number passed in does not show up in the reason; Parse keeps the number beside
        // the reason, and FormatErrors joins the two.
        EXPECT_FALSE(ScenarioParser::ParseLine(line, 1, event, reason));
        EXPECT_EQ(expected, reason);
    }
}

TEST(ScenarioParserTest, ReadsEveryKindOfEvent)
{
    // Neighbouring literals join into one string, so the \n marks, not the source rows, divide the
    // events: the gyroscope and location events each span two rows.
    const std::string text =
        "{\"frame\":1,\"touch\":{\"phase\":\"began\",\"finger\":2,\"x\":10.5,\"y\":20,\"taps\":2}}\n"
        "{\"time\":0.25,\"accelerometer\":[0.1,-0.2,-1]}\n"
        "{\"frame\":3,\"gyroscope\":{\"rotationRate\":[1,2,3],\"gravity\":[0,0,-1],"
        "\"userAcceleration\":[0.5,0,0],\"attitude\":[0,0,0.70710677,0.70710677]}}\n"
        "{\"frame\":4,\"location\":{\"latitude\":21.0285,\"longitude\":105.8542,\"altitude\":12,"
        "\"horizontalAccuracy\":5,\"verticalAccuracy\":8,\"timestamp\":1400000000}}\n"
        "{\"frame\":5,\"heading\":{\"magnetic\":10,\"true\":12,\"raw\":[1,2,3],\"timestamp\":7}}\n"
        "{\"frame\":6,\"language\":\"pt-BR\"}\n"
        "{\"frame\":7,\"keyboard\":{\"text\":\"Zoë\",\"action\":\"done\"}}\n"
        "{\"frame\":8,\"lifecycle\":\"resignActive\"}\n"
        "{\"frame\":9,\"orientation\":\"landscapeLeft\"}\n"
        "{\"frame\":10,\"alert\":{\"button\":1}}\n"
        "{\"frame\":11,\"webPage\":{\"body\":\"loginResult|{\\\"username\\\":\\\"a\\\"}\"}}\n"
        "{\"frame\":120,\"screenshot\":\"out.png\"}\n"
        "{\"frame\":600,\"quit\":true}\n";
    ScenarioParser parser;
    ASSERT_TRUE(parser.Parse(text)) << parser.FormatErrors("scenario");
    const std::vector<ScenarioEvent>& events = parser.GetEvents();
    ASSERT_EQ(13u, events.size());
    for (size_t i = 0; i < events.size(); ++i)
    {
        EXPECT_EQ(static_cast<int>(i) + 1, events[i].line);
        // The text lists the kinds in the order of the enum, from touch as 0 to quit as 12.
        // Reordering the enum, or putting a new kind before quit, breaks this check; kinds after
        // quit have their own tests below.
        EXPECT_EQ(static_cast<ScenarioEventKind>(i), events[i].kind) << "line " << i + 1;
    }

    const TouchReading& touch = events[0].touch;
    EXPECT_FALSE(events[0].stampedByTime);
    EXPECT_EQ(1, events[0].frame);
    EXPECT_EQ(TouchPhase::kBegan, touch.phase);
    EXPECT_EQ(2, touch.finger);
    EXPECT_FLOAT_EQ(10.5f, touch.x);
    EXPECT_FLOAT_EQ(20.0f, touch.y);
    EXPECT_EQ(2, touch.tapCount);

    // A time stamp sets this flag and fills time, in seconds; a frame stamp leaves the flag false
    // and fills frame, as the touch event shows.
    EXPECT_TRUE(events[1].stampedByTime);
    EXPECT_DOUBLE_EQ(0.25, events[1].time);
    EXPECT_FLOAT_EQ(0.1f, events[1].acceleration.x);
    EXPECT_FLOAT_EQ(-0.2f, events[1].acceleration.y);
    EXPECT_FLOAT_EQ(-1.0f, events[1].acceleration.z);

    const MotionReading& motion = events[2].motion;
    EXPECT_FLOAT_EQ(3.0f, motion.rotationRate.z);
    EXPECT_FLOAT_EQ(-1.0f, motion.gravity.z);
    EXPECT_FLOAT_EQ(0.5f, motion.userAcceleration.x);
    // The four attitude numbers are read as x, y, z, w, so the last one in the array is w.
    EXPECT_FLOAT_EQ(0.70710677f, motion.attitude.z);
    EXPECT_FLOAT_EQ(0.70710677f, motion.attitude.w);

    const LocationReading& location = events[3].location;
    EXPECT_DOUBLE_EQ(21.0285, location.latitude);
    EXPECT_DOUBLE_EQ(105.8542, location.longitude);
    // Written as 12 in the text: a whole number is accepted where a fraction is allowed.
    EXPECT_DOUBLE_EQ(12.0, location.altitude);
    EXPECT_DOUBLE_EQ(5.0, location.horizontalAccuracy);
    EXPECT_DOUBLE_EQ(8.0, location.verticalAccuracy);
    EXPECT_DOUBLE_EQ(1400000000.0, location.timestamp);

    const HeadingReading& heading = events[4].heading;
    EXPECT_DOUBLE_EQ(10.0, heading.magneticHeading);
    EXPECT_DOUBLE_EQ(12.0, heading.trueHeading);
    EXPECT_FLOAT_EQ(2.0f, heading.raw.y);
    EXPECT_DOUBLE_EQ(7.0, heading.timestamp);

    // The text field holds the language here, the typed text for the keyboard, the body for a web
    // page and the path for a screenshot.
    EXPECT_EQ("pt-BR", events[5].text);
    EXPECT_EQ("Zoë", events[6].text);
    EXPECT_EQ(KeyboardAction::kDone, events[6].keyboardAction);
    EXPECT_EQ(LifecycleEvent::kResignActive, events[7].lifecycle);
    // The orientation is kept as a plain number, not an enum value; the name landscapeLeft gives
    // 3.
    EXPECT_EQ(3, events[8].orientation);
    EXPECT_EQ(1, events[9].alertButton);
    EXPECT_EQ(WebPageEvent::kLoaded, events[10].webPage);
    // JSON escapes are undone once. The object inside the body stays plain text and is not parsed
    // any further.
    EXPECT_EQ("loginResult|{\"username\":\"a\"}", events[10].text);
    // Frames may jump between lines: this one follows frame 11 directly.
    EXPECT_EQ(120, events[11].frame);
    EXPECT_EQ("out.png", events[11].text);
    EXPECT_EQ(600, events[12].frame);
}

TEST(ScenarioParserTest, OptionalFieldsTakeTheirDefaults)
{
    ScenarioParser parser;
    // Frame 0 is a valid stamp, and any number of lines may share a frame.
    ASSERT_TRUE(parser.Parse("{\"frame\":0,\"touch\":{\"phase\":\"ended\",\"x\":1,\"y\":2}}\n"
                             "{\"frame\":0,\"heading\":{\"magnetic\":33}}\n"
                             "{\"frame\":0,\"gyroscope\":{\"rotationRate\":[1,0,0]}}\n"
                             "{\"frame\":0,\"location\":{\"latitude\":1,\"longitude\":2}}\n"
                             "{\"frame\":0,\"keyboard\":{\"action\":\"cancel\"}}\n"
                             "{\"frame\":0,\"keyboard\":{\"text\":\"a\"}}\n"
                             "{\"frame\":0,\"keyboard\":{\"composition\":\"ka\"}}\n"
                             "{\"frame\":0,\"keyboard\":{\"composition\":\"\"}}\n"
                             "{\"frame\":0,\"keyboard\":{\"erase\":2,\"text\":\"b\"}}\n"))
        << parser.FormatErrors("scenario");
    const std::vector<ScenarioEvent>& events = parser.GetEvents();
    ASSERT_EQ(9u, events.size());
    EXPECT_EQ(0, events[0].touch.finger);
    // A touch without "taps" counts as a single tap, while a missing "finger" means finger 0.
    EXPECT_EQ(1, events[0].touch.tapCount);
    EXPECT_EQ(TouchPhase::kEnded, events[0].touch.phase);
    // Without a true heading the magnetic one stands for it.
    EXPECT_DOUBLE_EQ(33.0, events[1].heading.trueHeading);
    EXPECT_FLOAT_EQ(0.0f, events[1].heading.raw.x);
    EXPECT_FLOAT_EQ(0.0f, events[2].motion.gravity.z);
    // An attitude left out has w at 1, as the identity rotation has; other missing readings, such
    // as gravity, are zero.
    EXPECT_FLOAT_EQ(1.0f, events[2].motion.attitude.w);
    EXPECT_DOUBLE_EQ(0.0, events[3].location.altitude);
    EXPECT_EQ(KeyboardAction::kCancel, events[4].keyboardAction);
    // An action may come without text, and text without an action; the missing half is then empty
    // or kNone.
    EXPECT_TRUE(events[4].text.empty());
    EXPECT_EQ(KeyboardAction::kNone, events[5].keyboardAction);
    // Typing leaves the composition alone; an empty one ends it.
    EXPECT_FALSE(events[5].composes);
    // The flag is needed because an empty composition is a value of its own: events 5 and 7 both
    // have no composition text, but only event 7 ends one.
    EXPECT_TRUE(events[6].composes);
    EXPECT_EQ("ka", events[6].composition);
    EXPECT_TRUE(events[6].text.empty());
    EXPECT_TRUE(events[7].composes);
    EXPECT_EQ("", events[7].composition);
    EXPECT_EQ(0, events[5].erase);
    // Erasing and typing can share a line; both fields are then set on the same event.
    EXPECT_EQ(2, events[8].erase);
    EXPECT_EQ("b", events[8].text);
}

TEST(ScenarioParserTest, WebPagesCanLoadFailOrClose)
{
    ScenarioParser parser;
    ASSERT_TRUE(parser.Parse("{\"frame\":1,\"webPage\":{\"error\":\"offline\"}}\n"
                             "{\"frame\":2,\"webPage\":{\"close\":true}}\n"
                             "{\"frame\":3,\"webPage\":{\"body\":\"b\",\"url\":\"http://other/page\"}}\n"
                             "{\"frame\":4,\"webPage\":{\"body\":\"c\"}}\n"));
    ASSERT_EQ(4u, parser.GetEvents().size());
    // Which of the keys "error", "close" or "body" is given decides the web page event; for an
    // error the reason goes into text.
    EXPECT_EQ(WebPageEvent::kFailed, parser.GetEvents()[0].webPage);
    EXPECT_EQ("offline", parser.GetEvents()[0].text);
    EXPECT_EQ(WebPageEvent::kClosed, parser.GetEvents()[1].webPage);
    EXPECT_EQ("b", parser.GetEvents()[2].text);
    EXPECT_EQ("http://other/page", parser.GetEvents()[2].webPageUrl);
    // Without a "url" the address is an empty string, not an optional value as the extra keys of
    // openURL are.
    EXPECT_EQ("", parser.GetEvents()[3].webPageUrl);
}

TEST(ScenarioParserTest, AWebPageAddressGoesOnlyWithABody)
{
    // In turn: an address beside an error, an address with nothing to load, and an address that is
    // not a string.
    const char* const lines[] = {
        "{\"frame\":1,\"webPage\":{\"error\":\"x\",\"url\":\"http://a/\"}}\n",
        "{\"frame\":1,\"webPage\":{\"url\":\"http://a/\"}}\n",
        "{\"frame\":1,\"webPage\":{\"body\":\"b\",\"url\":3}}\n",
    };
    for (const char* line : lines)
    {
        // A parser for each line, so that one refusal cannot hide another line being accepted.
        ScenarioParser parser;
        EXPECT_FALSE(parser.Parse(line)) << line;
    }
}

TEST(ScenarioParserTest, AMicrophoneHasANameAndAFile)
{
    ScenarioParser parser;
    ASSERT_TRUE(parser.Parse("{\"frame\":1,\"microphone\":{\"name\":\"Headset\",\"file\":\"voice.wav\"}}\n"));
    ASSERT_EQ(1u, parser.GetEvents().size());
    EXPECT_EQ(ScenarioEventKind::kMicrophone, parser.GetEvents()[0].kind);
    // The name takes the shared text field, which is why the path of the recording has a field of
    // its own.
    EXPECT_EQ("Headset", parser.GetEvents()[0].text);
    EXPECT_EQ("voice.wav", parser.GetEvents()[0].file);
}

TEST(ScenarioParserTest, AScreenConnectsWithItsSizeAndScaleOrDisconnects)
{
    ScenarioParser parser;
    // The value has two forms: an object with the size connects a screen, and the word
    // "disconnect" takes it away.
    ASSERT_TRUE(parser.Parse("{\"frame\":2,\"screen\":{\"width\":800,\"height\":600}}\n"
                             "{\"frame\":3,\"screen\":{\"width\":1024,\"height\":768,\"scale\":2}}\n"
                             "{\"frame\":4,\"screen\":\"disconnect\"}\n"));
    const std::vector<ScenarioEvent>& events = parser.GetEvents();
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(ScenarioEventKind::kScreen, events[0].kind);
    EXPECT_FALSE(events[0].screen.disconnect);
    EXPECT_EQ(800, events[0].screen.width);
    EXPECT_EQ(600, events[0].screen.height);
    // The scale may be left out and is then 1; width and height are both required.
    EXPECT_EQ(1.0f, events[0].screen.scale);
    EXPECT_EQ(2.0f, events[1].screen.scale);
    EXPECT_TRUE(events[2].screen.disconnect);
}

TEST(ScenarioParserTest, AnAdvertLineFinishesTheAdvertsAction)
{
    ScenarioParser parser;
    // The line carries nothing but its kind, so the kind is all there is to check. The stamp may
    // be a time, as for any other event.
    ASSERT_TRUE(parser.Parse("{\"time\":2.5,\"advert\":\"finish\"}\n"));
    ASSERT_EQ(1u, parser.GetEvents().size());
    EXPECT_EQ(ScenarioEventKind::kAdvert, parser.GetEvents()[0].kind);
}

TEST(ScenarioParserTest, RemoteNotificationLinesCarryATokenAnErrorOrAPayload)
{
    ScenarioParser parser;
    // The token mixes upper and lower case digits, and both are read: 0a, 1B and fF give the bytes
    // 0x0a, 0x1b and 0xff.
    ASSERT_TRUE(parser.Parse("{\"frame\":3,\"remoteRegistration\":{\"token\":\"0a1BfF\"}}\n"
                             "{\"frame\":4,\"remoteRegistration\":{\"error\":\"no network\"}}\n"
                             "{\"frame\":5,\"remoteNotification\":{\"aps\":{\"alert\":\"Hi\"},\"id\":7}}\n"))
        << parser.FormatErrors("s");
    const std::vector<ScenarioEvent>& events = parser.GetEvents();
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(ScenarioEventKind::kRemoteRegistration, events[0].kind);
    EXPECT_FALSE(events[0].registrationFailed);
    EXPECT_EQ((std::vector<uint8_t>{0x0a, 0x1b, 0xff}), events[0].bytes);
    // Token and error lines share one kind, so this flag tells them apart; the error's text is
    // then in text and the token's bytes in bytes.
    EXPECT_TRUE(events[1].registrationFailed);
    EXPECT_EQ("no network", events[1].text);
    EXPECT_EQ(ScenarioEventKind::kRemoteNotification, events[2].kind);
    // The payload is passed on whole as JSON text, without being checked for particular keys or
    // split into fields.
    EXPECT_EQ("{\"aps\":{\"alert\":\"Hi\"},\"id\":7}", events[2].text);

    // A token can fail by an odd number of digits, a character that is not hexadecimal, or by
    // being empty, and all three share one reason. An unknown key is named before the missing
    // token or error is noticed, so a misspelt key is reported as itself.
    ExpectEachRefused({
        {"{\"frame\":1,\"remoteRegistration\":{\"token\":\"0a1\"}}",
         "remoteRegistration: \"token\" must be an even number of hexadecimal digits"},
        {"{\"frame\":1,\"remoteRegistration\":{\"token\":\"zz\"}}",
         "remoteRegistration: \"token\" must be an even number of hexadecimal digits"},
        {"{\"frame\":1,\"remoteRegistration\":{\"token\":\"\"}}",
         "remoteRegistration: \"token\" must be an even number of hexadecimal digits"},
        {"{\"frame\":1,\"remoteRegistration\":{\"token\":12}}", "remoteRegistration: \"token\" must be a string"},
        {"{\"frame\":1,\"remoteRegistration\":{\"token\":\"00\",\"error\":\"x\"}}",
         "remoteRegistration: needs exactly one of \"token\" (the device token in hexadecimal) or \"error\""},
        {"{\"frame\":1,\"remoteRegistration\":{}}",
         "remoteRegistration: needs exactly one of \"token\" (the device token in hexadecimal) or \"error\""},
        {"{\"frame\":1,\"remoteRegistration\":{\"why\":1}}", "remoteRegistration: unknown key \"why\""},
        {"{\"frame\":1,\"remoteNotification\":[1]}",
         "remoteNotification must be an object (the notification's payload)"},
    });
}

TEST(ScenarioParserTest, AnOpenURLLineCarriesTheURLAndOnlyTheKeysItGives)
{
    ScenarioParser parser;
    ASSERT_TRUE(parser.Parse("{\"frame\":3,\"openURL\":{\"url\":\"orvun://shop/cap\",\"sourceApplication\":\"com.example.mail\","
                             "\"annotation\":\"\"}}\n"
                             "{\"frame\":4,\"openURL\":{\"url\":\"https://example.org/?a=1\"}}\n"))
        << parser.FormatErrors("s");
    const std::vector<ScenarioEvent>& events = parser.GetEvents();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(ScenarioEventKind::kOpenURL, events[0].kind);
    EXPECT_EQ("orvun://shop/cap", events[0].text);
    EXPECT_EQ(std::optional<std::string>("com.example.mail"), events[0].urlSource);
    // An empty annotation is one given, unlike one left out.
    EXPECT_EQ(std::optional<std::string>(""), events[0].urlAnnotation);
    EXPECT_EQ("https://example.org/?a=1", events[1].text);
    // A key that was left out gives an optional without a value, so later code can pass on just
    // what the line gave.
    EXPECT_FALSE(events[1].urlSource);
    EXPECT_FALSE(events[1].urlAnnotation);

    // A missing "url" gets the same reason as one of the wrong type, while an empty one has its
    // own. A misspelt key such as "source" is refused rather than ignored.
    ExpectEachRefused({
        {"{\"frame\":1,\"openURL\":\"orvun://a\"}", "openURL: must be an object"},
        {"{\"frame\":1,\"openURL\":{}}", "openURL: \"url\" must be a string"},
        {"{\"frame\":1,\"openURL\":{\"url\":\"\"}}", "openURL: \"url\" must not be empty"},
        {"{\"frame\":1,\"openURL\":{\"url\":\"orvun://a\",\"annotation\":{}}}", "openURL: \"annotation\" must be a string"},
        {"{\"frame\":1,\"openURL\":{\"url\":\"orvun://a\",\"sourceApplication\":1}}",
         "openURL: \"sourceApplication\" must be a string"},
        {"{\"frame\":1,\"openURL\":{\"url\":\"orvun://a\",\"source\":\"x\"}}", "openURL: unknown key \"source\""},
    });
}

TEST(ScenarioParserTest, ALocationLineCanSayThePositionIsUnknown)
{
    ScenarioParser parser;
    ASSERT_TRUE(parser.Parse("{\"frame\":1,\"location\":{\"error\":\"denied\"}}\n"));
    ASSERT_EQ(1u, parser.GetEvents().size());
    // The failure is a flag on the location itself, and the kind of event stays the same; the
    // reason goes into the shared text field.
    EXPECT_TRUE(parser.GetEvents()[0].location.failed);
    EXPECT_EQ("denied", parser.GetEvents()[0].text);
    // An error that is not a string is refused; the message itself is not checked here.
    EXPECT_FALSE(parser.Parse("{\"frame\":1,\"location\":{\"error\":3}}\n"));
}

TEST(ScenarioParserTest, EveryBadLineIsReportedWithItsNumberAndReason)
{
    // A line and the exact reason expected for it. The place in the table also counts, since the
    // expected line number is worked out from it.
    struct Case
    {
        const char* line;
        const char* reason;
    };
    // The number rows probe different limits. 1e400 is too large for a double, so the JSON library
    // itself refuses it. 1e308 fits a double but not a float, so the range check refuses it, as it
    // does -1e39 on the negative side. 18446744073709551615 is 2^64 - 1, which a signed 64-bit
    // frame cannot hold, and 1.5 is no whole number. The string "2" is not converted to a number.
    const Case cases[] = {
        {"[1,2]", "an event must be a JSON object"},
        {"{\"quit\":true}", "needs a \"frame\" or a \"time\" stamp"},
        {"{\"frame\":1,\"time\":2,\"quit\":true}", "has both a \"frame\" and a \"time\" stamp"},
        {"{\"frame\":-1,\"quit\":true}", "\"frame\" must be a whole number of 0 or more"},
        {"{\"frame\":1.5,\"quit\":true}", "\"frame\" must be a whole number of 0 or more"},
        {"{\"frame\":1e400,\"quit\":true}", "not valid JSON: number overflow parsing '1e400'"},
        {"{\"frame\":18446744073709551615,\"quit\":true}", "\"frame\" must be a whole number of 0 or more"},
        {"{\"frame\":1,\"touch\":{\"phase\":\"began\",\"x\":1e308,\"y\":2}}",
         "touch: \"x\" must be a number from -3.4e38 to 3.4e38"},
        {"{\"frame\":1,\"accelerometer\":[0,-1e39,0]}",
         "accelerometer: the reading must be a number from -3.4e38 to 3.4e38"},
        {"{\"frame\":1,\"gyroscope\":{\"attitude\":[0,0,0,1e300]}}",
         "gyroscope: \"attitude\" must be a number from -3.4e38 to 3.4e38"},
        {"{\"time\":\"soon\",\"quit\":true}", "\"time\" must be a number of seconds, 0 or more"},
        {"{\"frame\":1}", "has no event (events are touch, accelerometer, gyroscope, location, heading, language, "
                          "keyboard, lifecycle, orientation, alert, webPage, screenshot, quit, microphone, screen, gameCenter, "
                          "advert, remoteRegistration, remoteNotification, openURL)"},
        {"{\"frame\":1,\"tuoch\":{}}", "unknown key \"tuoch\" (events are touch, accelerometer, gyroscope, location, "
                                       "heading, language, keyboard, lifecycle, orientation, alert, webPage, "
                                       "screenshot, quit, microphone, screen, gameCenter, advert, remoteRegistration, "
                                       "remoteNotification, openURL)"},
        {"{\"frame\":1,\"language\":\"en\",\"quit\":true}",
         "has two events, \"language\" and \"quit\"; write one per line"},
        {"{\"frame\":1,\"touch\":{\"phase\":\"begin\",\"x\":1,\"y\":1}}",
         "touch: \"phase\" must be one of began, moved, stationary, ended, cancelled"},
        {"{\"frame\":1,\"touch\":{\"phase\":\"began\",\"x\":1}}", "touch: needs \"y\""},
        {"{\"frame\":1,\"touch\":{\"phase\":\"began\",\"x\":1,\"y\":\"2\"}}", "touch: \"y\" must be a number"},
        {"{\"frame\":1,\"touch\":{\"phase\":\"began\",\"x\":1,\"y\":2,\"finger\":-1}}",
         "touch: \"finger\" must be a whole number of 0 or more"},
        {"{\"frame\":1,\"touch\":{\"phase\":\"began\",\"x\":1,\"y\":2,\"z\":3}}", "touch: unknown key \"z\""},
        {"{\"frame\":1,\"touch\":[1]}", "touch: must be an object"},
        {"{\"frame\":1,\"accelerometer\":[1,2]}", "accelerometer: the reading must be an array of 3 numbers"},
        {"{\"frame\":1,\"gyroscope\":{}}",
         "gyroscope: needs at least one of rotationRate, gravity, userAcceleration, attitude"},
        {"{\"frame\":1,\"gyroscope\":{\"attitude\":[0,0,1]}}", "gyroscope: \"attitude\" must be an array of 4 numbers"},
        {"{\"frame\":1,\"location\":{\"latitude\":1}}", "location: needs \"longitude\""},
        {"{\"frame\":1,\"heading\":{\"true\":1}}", "heading: needs \"magnetic\""},
        {"{\"frame\":1,\"language\":\"\"}", "language must be a non-empty string"},
        {"{\"frame\":1,\"keyboard\":{}}", "keyboard: needs \"text\", \"action\", \"composition\" or \"erase\""},
        {"{\"frame\":1,\"keyboard\":{\"composition\":3}}", "keyboard: \"composition\" must be a string"},
        {"{\"frame\":1,\"keyboard\":{\"action\":\"ok\"}}", "keyboard: \"action\" must be one of done, cancel"},
        {"{\"frame\":1,\"lifecycle\":\"sleep\"}",
         "lifecycle must be one of resignActive, becomeActive, enterBackground, enterForeground, memoryWarning, "
         "terminate"},
        {"{\"frame\":1,\"orientation\":3}",
         "orientation must be one of portrait, portraitUpsideDown, landscapeLeft, landscapeRight, faceUp, faceDown"},
        {"{\"frame\":1,\"alert\":{}}", "alert: needs \"button\""},
        {"{\"frame\":1,\"microphone\":{\"name\":\"Headset\"}}", "microphone: \"file\" must be a string"},
        {"{\"frame\":1,\"microphone\":{\"name\":\"Headset\",\"file\":\"\"}}",
         "microphone: \"file\" must name a WAV file"},
        {"{\"frame\":1,\"webPage\":{\"body\":\"a\",\"close\":true}}",
         "webPage: needs exactly one of \"body\" (a page loaded), \"error\" (a page failed) or \"close\""},
        {"{\"frame\":1,\"webPage\":{\"close\":false}}", "webPage: \"close\" must be true"},
        {"{\"frame\":1,\"screenshot\":7}", "screenshot must be a non-empty string"},
        {"{\"frame\":1,\"quit\":false}", "quit must be true"},
        {"{\"frame\":1,\"gameCenter\":\"open\"}", "gameCenter must be \"close\""},
        {"{\"frame\":1,\"advert\":\"close\"}", "advert must be \"finish\""},
        {"{\"frame\":1,\"screen\":\"away\"}", "screen: must be an object"},
        {"{\"frame\":1,\"screen\":{\"width\":800}}", "screen: needs \"height\""},
        {"{\"frame\":1,\"screen\":{\"width\":0,\"height\":600}}",
         "screen: \"width\" and \"height\" must be 1 to 16384 pixels"},
        {"{\"frame\":1,\"screen\":{\"width\":99999,\"height\":600}}",
         "screen: \"width\" and \"height\" must be 1 to 16384 pixels"},
        {"{\"frame\":1,\"screen\":{\"width\":800,\"height\":600,\"scale\":0}}",
         "screen: \"scale\" must be above 0 and at most 8"},
        {"{\"frame\":1,\"screen\":{\"width\":800,\"height\":600,\"dpi\":2}}", "screen: unknown key \"dpi\""},
    };
    // A good line comes first, to show that the errors after it do not cost the events that could
    // be read.
    std::string text = "{\"frame\":1,\"quit\":true}\n";
    for (const Case& c : cases)
        text += std::string(c.line) + "\n";
    ScenarioParser parser;
    // One bad line is enough for false, yet the good event stays in the list.
    EXPECT_FALSE(parser.Parse(text));
    EXPECT_EQ(1u, parser.GetEvents().size());
    // Exactly one error for each bad line. An assertion, because the loop below indexes the errors
    // by row and must not run past their end.
    ASSERT_EQ(std::size(cases), parser.GetErrors().size());
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].line);
        EXPECT_EQ(static_cast<int>(i) + 2, parser.GetErrors()[i].line);
        EXPECT_EQ(cases[i].reason, parser.GetErrors()[i].reason);
    }
}

TEST(ScenarioParserTest, SyntaxErrorsNameTheColumn)
{
    ScenarioParser parser;
    EXPECT_FALSE(parser.Parse("\n\n{\"frame\":1,\"quit\":tru}\n"));
    ASSERT_EQ(1u, parser.GetErrors().size());
    EXPECT_EQ(3, parser.GetErrors()[0].line);
    const std::string& reason = parser.GetErrors()[0].reason;
    // Position 0 means the reason starts this way. The column itself and the library's own wording
    // after it are left open.
    EXPECT_EQ(0u, reason.find("not valid JSON at column ")) << reason;
    // The reason also has to quote the broken word, so that it can be found in a long line.
    EXPECT_NE(std::string::npos, reason.find("tru")) << reason;
    // Each error is written as source name, line number and reason, ended by a line break; the
    // name is whatever the caller passes.
    EXPECT_EQ("walk.jsonl:3: " + reason + "\n", parser.FormatErrors("walk.jsonl"));
}

TEST(ScenarioParserTest, BlankLinesAreSkippedButCounted)
{
    ScenarioParser parser;
    // An empty line, one with only spaces, and Windows line ends all have to be accepted; the \r
    // must not reach the JSON as an error.
    ASSERT_TRUE(parser.Parse("\n   \r\n{\"frame\":2,\"quit\":true}\r\n\n"));
    ASSERT_EQ(1u, parser.GetEvents().size());
    EXPECT_EQ(3, parser.GetEvents()[0].line);
}

TEST(ScenarioParserTest, ReadsFilesAndNamesAMissingOne)
{
    TempFolder folder("host");
    folder.Write("walk.jsonl", "{\"frame\":5,\"lifecycle\":\"memoryWarning\"}\n");
    ScenarioParser parser;
    // The same parser is used again below, so this first result is what a failed read has to clear
    // away.
    ASSERT_TRUE(parser.ParseFile(folder / "walk.jsonl"));
    ASSERT_EQ(1u, parser.GetEvents().size());
    EXPECT_EQ(LifecycleEvent::kMemoryWarning, parser.GetEvents()[0].lifecycle);

    EXPECT_FALSE(parser.ParseFile(folder / "absent.jsonl"));
    // The event from walk.jsonl is gone: a parse starts from empty lists, even when the file
    // cannot be opened.
    EXPECT_TRUE(parser.GetEvents().empty());
    // An error about the file as a whole has no line to name, so it is written without the
    // "name:line:" in front. The end is the system's own text for a missing file.
    EXPECT_EQ("cannot open " + (folder / "absent.jsonl") + ": No such file or directory\n",
              parser.FormatErrors(folder / "absent.jsonl"));
}
}
