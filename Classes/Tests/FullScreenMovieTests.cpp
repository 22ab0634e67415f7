#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Classes/FullScreenMovie.h"

TEST(MovieColourTest, ChannelsBecomeRoundedBytes)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float colour[4];
        uint8_t bytes[4];
    };
    const Case cases[] = {
        {{1.2f, -0.5f, 0.5f, 1.0f}, {255, 0, 128, 255}},
        {{1.5f, -0.2f, std::nanf(""), 0.0f}, {255, 0, 0, 0}},
        {{inf, -inf, 1.0f / 255.0f, 0.998f}, {255, 0, 1, 254}},
        {{0.001f, 0.002f, 1.0f, 0.5019608f}, {0, 1, 255, 128}},
    };
    for (const Case& c : cases)
    {
        uint8_t bytes[4] = {};
        MovieColourBytes(c.colour, bytes);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.bytes[i], bytes[i]) << "channel " << i << " of " << c.colour[0] << "," << c.colour[1];
    }
}

TEST(MoviePathTest, PathsStayInTheirFolderAndAddressesAreHttpOnly)
{
    const std::string bundle = "/apps/Game.app";
    struct Case
    {
        const char* path;
        bool plays;
        const char* location;
        bool network;
    };
    const Case cases[] = {
        {"intro.mp4", true, "/apps/Game.app/Data/Raw/intro.mp4", false},
        {"Movies/intro.mp4", true, "/apps/Game.app/Data/Raw/Movies/intro.mp4", false},
        {"a/../intro.mp4", true, "/apps/Game.app/Data/Raw/intro.mp4", false},
        {"./intro.mp4", true, "/apps/Game.app/Data/Raw/intro.mp4", false},
        {"/intro.mp4", true, "/apps/Game.app/intro.mp4", false},
        {"/Data/Raw/intro.mp4", true, "/apps/Game.app/Data/Raw/intro.mp4", false},
        {"//intro.mp4", true, "/apps/Game.app/intro.mp4", false},
        {"my movie:1.mp4/../x.mp4", true, "/apps/Game.app/Data/Raw/x.mp4", false},
        {"http://127.0.0.1:8080/m.mp4", true, "http://127.0.0.1:8080/m.mp4", true},
        {"HTTPS://example.org/m.mp4", true, "HTTPS://example.org/m.mp4", true},
        {"../x.mp4", false, "", false},
        {"..", false, "", false},
        {".", false, "", false},
        {"a/../../x.mp4", false, "", false},
        {"/../x.mp4", false, "", false},
        {"/..", false, "", false},
        {"/", false, "", false},
        {"/Data/../../Other.app/x.mp4", false, "", false},
        {"ftp://127.0.0.1/m.mp4", false, "", false},
        {"file:///etc/passwd", false, "", false},
        {"rtmp://example.org/live", false, "", false},
        {"concat:a.mp4|b.mp4", false, "", false},
        {"pipe:0", false, "", false},
        {"file:intro.mp4", false, "", false},
        {"subfile,,start,0,end,0,,:intro.mp4", true, "/apps/Game.app/Data/Raw/subfile,,start,0,end,0,,:intro.mp4", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        MovieLocation resolved;
        std::string reason;
        EXPECT_EQ(c.plays, ResolveMoviePath(c.path, bundle, resolved, reason)) << reason;
        if (c.plays)
        {
            EXPECT_EQ(c.location, resolved.location);
            EXPECT_EQ(c.network, resolved.network);
        }
        else
            EXPECT_NE("", reason);
    }
}
