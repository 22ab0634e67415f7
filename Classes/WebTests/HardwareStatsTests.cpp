#include <gtest/gtest.h>

#include <string>

#include "Classes/HardwareStats.h"

namespace
{
TEST(HardwareStatsTest, FormValuesAreEncodedAndPlainOnesKept)
{
    const std::pair<std::string, std::string> cases[] = {
        {"a b&c", "a+b%26c"},
        {"iPhone5,2", "iPhone5,2"},
        {"6F9619FF-8B86-D011-B42D-00CF4FC964FF", "6F9619FF-8B86-D011-B42D-00CF4FC964FF"},
        {"@&;:<>=?\"'/\\!#%+", "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b"},
        {std::string("\x01\x7f\xc3\xa9", 4), "%01%7f%c3%a9"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, UrlEncodeFormValue(c.first)) << c.first;
}

TEST(HardwareStatsTest, TheDriverTextLeavesTheVersionWithTheCharacterBeforeIt)
{
    struct Case
    {
        const char* version;
        const char* driver;
        const char* reported;
    };
    const Case cases[] = {
        {"OpenGL ES 2.0 IMGSGX543-73.16", "IMGSGX543-73.16", "OpenGL ES 2.0"},
        {"OpenGL ES 2.0 Mesa 22.3.6 (core)", "Mesa 22.3.6", "OpenGL ES 2.0 (core)"},
        // At the start, or just after it, the text stays.
        {"IMG OpenGL ES", "IMG", "IMG OpenGL ES"},
        {"xIMG OpenGL ES", "IMG", "xIMG OpenGL ES"},
        {"OpenGL ES 2.0", "", "OpenGL ES 2.0"},
        {"OpenGL ES 2.0", "absent", "OpenGL ES 2.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.reported, VersionWithoutDriver(c.version, c.driver)) << c.version;
}
}  // namespace
