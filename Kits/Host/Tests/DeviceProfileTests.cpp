/*
 * Checks the device profile's defaults, its loading from JSON text or a file, and its list of
 * languages. A load either applies everything or is refused as a whole with a message naming the
 * bad key, and a load from a file adds the path to that message. The default model and screen
 * height serve as witnesses that a refused load changed nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Host/DeviceProfile.h"
#include "Testing/TempFolder.h"

namespace
{
TEST(DeviceProfileTest, DefaultsAreAPhoneSizedDevice)
{
    DeviceProfile profile;
    EXPECT_EQ("iPhone5,2", profile.GetModel());
    EXPECT_EQ("iPhone OS", profile.GetSystemName());
    EXPECT_EQ("7.1", profile.GetSystemVersion());
    EXPECT_FALSE(profile.GetDeviceName().empty());
    EXPECT_EQ(std::vector<std::string>{"en"}, profile.GetLanguages());
    EXPECT_EQ(1024, profile.GetSystemMemoryMB());
    EXPECT_EQ(2, profile.GetProcessorCount());
    EXPECT_EQ(640, profile.GetScreenWidth());
    EXPECT_EQ(1136, profile.GetScreenHeight());
    EXPECT_EQ(2.0f, profile.GetScreenScale());
    EXPECT_EQ(1.0, profile.GetAdvertLoadSeconds());
    EXPECT_EQ("", profile.GetAdvertError());
}

TEST(DeviceProfileTest, AFileOverridesTheKeysItNames)
{
    TempFolder folder("host");
    // Leaves out the system name on purpose, so that the check for "iPhone OS" below shows a key
    // that is not named keeping its default. The scale is written as the integer 2, which is
    // accepted for a fractional setting.
    folder.Write("ipad.json", "{\"model\":\"iPad3,4\",\"deviceName\":\"Tablet\",\"systemVersion\":\"6.1.3\","
                              "\"languages\":[\"pt-BR\",\"en\"],\"memoryMB\":512,\"processorCount\":4,"
                              "\"screenWidth\":1536,\"screenHeight\":2048,\"screenScale\":2,"
                              "\"advertLoadSeconds\":0.5,\"advertError\":\"offline\"}");
    DeviceProfile profile;
    std::string error;
    ASSERT_TRUE(profile.LoadFile(folder / "ipad.json", error)) << error;
    EXPECT_EQ("iPad3,4", profile.GetModel());
    EXPECT_EQ("Tablet", profile.GetDeviceName());
    EXPECT_EQ("iPhone OS", profile.GetSystemName());
    EXPECT_EQ("6.1.3", profile.GetSystemVersion());
    EXPECT_EQ((std::vector<std::string>{"pt-BR", "en"}), profile.GetLanguages());
    EXPECT_EQ(512, profile.GetSystemMemoryMB());
    EXPECT_EQ(4, profile.GetProcessorCount());
    EXPECT_EQ(1536, profile.GetScreenWidth());
    EXPECT_EQ(2048, profile.GetScreenHeight());
    EXPECT_EQ(2.0f, profile.GetScreenScale());
    EXPECT_EQ(0.5, profile.GetAdvertLoadSeconds());
    EXPECT_EQ("offline", profile.GetAdvertError());
}

TEST(DeviceProfileTest, ABadProfileIsRefusedWholeWithTheKey)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // Two neighbouring cases fail at different stages. 1e300 fits a double, so it parses and is
    // then refused by the range check, while 1e400 overflows a double and the JSON parser itself
    // rejects it. In the cut-off text the nine characters of {"model": are read, so the end is
    // reported at column 10. These messages are compared in full, parser wording included, so a
    // change in that wording fails the test.
    const Case cases[] = {
        {"[1]", "a device profile must be a JSON object"},
        {"{\"modle\":\"x\"}", "unknown key \"modle\""},
        {"{\"model\":\"\"}", "\"model\" must be a non-empty string"},
        {"{\"languages\":[]}", "\"languages\" must be a non-empty list of non-empty strings"},
        {"{\"languages\":[\"en\",3]}", "\"languages\" must be a non-empty list of non-empty strings"},
        {"{\"memoryMB\":0}", "\"memoryMB\" must be a whole number of 1 or more"},
        {"{\"processorCount\":2.5}", "\"processorCount\" must be a whole number of 1 or more"},
        {"{\"screenWidth\":-640}", "\"screenWidth\" must be a whole number of pixels, 1 or more"},
        {"{\"screenScale\":0}", "\"screenScale\" must be a number above 0 and at most 16"},
        {"{\"advertLoadSeconds\":-1}", "\"advertLoadSeconds\" must be a number from 0 to 3600"},
        {"{\"advertError\":false}", "\"advertError\" must be a string (empty: adverts load)"},
        {"{\"screenScale\":1e300}", "\"screenScale\" must be a number above 0 and at most 16"},
        {"{\"screenScale\":1e400}", "not valid JSON: number overflow parsing '1e400'"},
        {"{\"model\":", "not valid JSON: parse error at line 1, column 10: syntax error while parsing value - "
                        "unexpected end of input; expected '[', '{', or a literal"},
        // The good key before the bad one is not applied either.
        {"{\"model\":\"iPod5,1\",\"screenHeight\":\"tall\"}", "\"screenHeight\" must be a whole number of pixels, 1 or more"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A new profile for each case, so that the defaults checked below cannot have been
        // disturbed by an earlier one.
        DeviceProfile profile;
        std::string error;
        EXPECT_FALSE(profile.LoadText(c.text, error));
        EXPECT_EQ(c.error, error);
        // In the last case a valid "iPod5,1" stands before the bad height. Still finding the
        // default model shows that values are applied only after the whole text has been accepted.
        EXPECT_EQ("iPhone5,2", profile.GetModel());
        EXPECT_EQ(1136, profile.GetScreenHeight());
    }
}

TEST(DeviceProfileTest, FileErrorsNameTheFile)
{
    TempFolder folder("host");
    folder.Write("bad.json", "{\"memoryMB\":\"lots\"}");
    DeviceProfile profile;
    std::string error;
    EXPECT_FALSE(profile.LoadFile(folder / "bad.json", error));
    // The message that loading from text would give, with the path and a colon in front. The /
    // operator binds tighter than +, so the path is joined first.
    EXPECT_EQ(folder / "bad.json" + ": \"memoryMB\" must be a whole number of 1 or more", error);
    EXPECT_FALSE(profile.LoadFile(folder / "absent.json", error));
    // The reason after the path is the system's own wording for a missing file.
    EXPECT_EQ("cannot open " + (folder / "absent.json") + ": No such file or directory", error);
}

TEST(DeviceProfileTest, AChosenLanguageMovesToTheFront)
{
    DeviceProfile profile;
    ASSERT_TRUE(profile.SetLanguages({"en", "fr", "vi"}));
    // "vi" is already in the list, so it is moved and not repeated: en, fr, vi becomes vi, en, fr.
    // "ja" is not in the list, so it is inserted at the front and the list grows to four.
    profile.SetPreferredLanguage("vi");
    EXPECT_EQ((std::vector<std::string>{"vi", "en", "fr"}), profile.GetLanguages());
    profile.SetPreferredLanguage("ja");
    EXPECT_EQ((std::vector<std::string>{"ja", "vi", "en", "fr"}), profile.GetLanguages());
    // An empty list is refused and the four languages stay, so there is always a first language to
    // ask for here.
    EXPECT_FALSE(profile.SetLanguages({}));
    EXPECT_EQ(4u, profile.GetLanguages().size());
}
}
