/*
 * Looks at the key name tables from four sides: known pairs read in both directions, names and
 * codes that must give nothing, a sweep over the whole code range, and the life of the tables
 * across a repeated build and a cleanup. A miss is answered with 0 or an empty string, never with
 * an error, so the tests treat these two values as "no such key".
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Player/KeyNames.h"
#include "Runtime/Player/Testing/PlayerFixture.h"

namespace
{
typedef PlayerTest KeyNamesTest;

struct KeyCase
{
    int code;
    const char* name;
};

// Both directions hold for every pair.
const KeyCase kKeyCases[] = {
    {8, "backspace"},
    {9, "tab"},
    {12, "clear"},
    {13, "return"},
    {19, "pause"},
    {27, "escape"},
    {32, "space"},
    {33, "!"},
    {34, "\""},
    {36, "$"},
    {38, "&"},
    {48, "0"},
    {57, "9"},
    {64, "@"},
    {91, "["},
    {92, "\\"},
    {96, "`"},
    {97, "a"},
    {122, "z"},
    {127, "delete"},
    {160, "world 0"},
    {255, "world 95"},
    {256, "[0]"},
    {265, "[9]"},
    {266, "[.]"},
    {270, "[+]"},
    {271, "enter"},
    {272, "equals"},
    {273, "up"},
    {274, "down"},
    {275, "right"},
    {276, "left"},
    {281, "page down"},
    {282, "f1"},
    {296, "f15"},
    {300, "numlock"},
    {306, "left ctrl"},
    {308, "left alt"},
    {310, "left cmd"},
    {313, "alt gr"},
    {322, "undo"},
    {323, "mouse 0"},
    {324, "mouse 1"},
    {329, "mouse 6"},
    {330, "joystick button 0"},
    {333, "joystick button 3"},
    {349, "joystick button 19"},
    {350, "joystick 1 button 0"},
    {412, "joystick 4 button 2"},
    {569, "joystick 11 button 19"},
};

TEST_F(KeyNamesTest, NamesAndCodesMapBothWays)
{
    for (const KeyCase& c : kKeyCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.code, StringToKey(c.name));
        EXPECT_EQ(c.name, KeyToString(c.code));
    }
}

TEST_F(KeyNamesTest, UnknownNamesAndCodesGiveNothing)
{
    // Names match exactly, so a different case is a miss. The numbered names stop right after the
    // pairs above: "f15", "mouse 6", "joystick button 19" and joystick 11.
    for (const char* name : {"Space", "A", "%", "", "f16", "mouse 7", "joystick 12 button 0", "joystick button 20"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(0, StringToKey(name));
    }
    // These codes lie in gaps or just past a run: 159 comes before "world 0" at 160, 297 after
    // "f15" at 296, and 570 after the last pair at 569.
    for (int code : {0, 37, 65, 90, 128, 159, 297, 299, 570, -1})
    {
        SCOPED_TRACE(code);
        EXPECT_EQ("", KeyToString(code));
    }
}

TEST_F(KeyNamesTest, TheCodeSpaceHas478UniqueNames)
{
    std::set<std::string> names;
    int named = 0;
    for (int code = 0; code < kKeyCodeCount; ++code)
    {
        const std::string name = KeyToString(code);
        if (name.empty())
            continue;
        ++named;
        names.insert(name);
        EXPECT_EQ(code, StringToKey(name)) << name;
    }
    EXPECT_EQ(478, named);
    // The set drops duplicates, so equal counts mean that no two codes share a name.
    EXPECT_EQ(478u, names.size());
}

TEST_F(KeyNamesTest, BuildingTheTablesAgainChangesNothing)
{
    KeyNameTable();
    EXPECT_EQ(412, StringToKey("joystick 4 button 2"));
    EXPECT_EQ("world 7", KeyToString(167));
}

TEST_F(KeyNamesTest, TablesAreGoneAfterTheClassCleanupAndComeBackWithTheInitialisation)
{
    CleanupKeyNameTable();
    {
        LogCapture capture;
        EXPECT_EQ(0, StringToKey("space"));
        EXPECT_EQ("", KeyToString(32));
        // One message for the lookup by name and one for the lookup by code.
        EXPECT_EQ(2, capture.Count("Key names are used before the input manager's class initialisation built them."));
    }
    KeyNameTable();
    EXPECT_EQ(32, StringToKey("space"));
}
}  // namespace
